// hvnExercises: exercise documents moved between files and the Exercise
// table - the import that stores a document whole with the header values the
// range program filters by, replacing, skipping or asking about an exercise
// of the same name, and the export of a stored document to a file.
//
// A document is read and checked before the table is touched; the delete of
// the exercise it replaces and the insert of the new row run in one
// transaction, so a failed import leaves the table as it was. Every value
// from the document reaches the statements as a bound parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "DBConnection.h"

// What ImportExerciseFile does when an exercise of the document's name exists.
enum TOverwriteMode : int32_t {
  omReplace = 0,  // replace it without asking
  omSkip = 1,     // keep it, skip the document
  omAsk = 2       // ask the operator (also in a silent import)
};

// Results of ImportExerciseFile besides a new row's idExercise (0 or more).
inline constexpr int32_t ImportSkipped = -1;
inline constexpr int32_t ImportFailed = std::numeric_limits<int32_t>::min();

// Imports the exercise document FileName into the Exercise table of
// Connection with the overwrite Mode. Silent suppresses every message except
// the question of omAsk. A document cut short (its text ends with tags left
// open) is not stored: ImportSkipped, and unless Silent an error box that
// names the file and the tags left open (LeftOpen, when given, := those tags
// as the box names them, "<exercise>, <targets>"; "" for any other
// document). ReplaceID, when 0 or more, names a row that the new
// one replaces whatever its name (the exercise renamed in the editor); it is
// deleted only together with a successful insert. OnStored runs after a row
// was stored, before the success message. Returns the new idExercise,
// ImportSkipped or ImportFailed; database errors raise EDatabaseError (the
// transaction rolled back).
int32_t ImportExerciseDocument(TDBConnection& Connection, const std::string& FileName, int32_t Mode,
                               bool Silent, int64_t ReplaceID = -1,
                               const std::function<void()>& OnStored = {}, std::string* LeftOpen = nullptr);

// Writes the stored document text XML to FileName as UTF-8 after the mark EF
// BB BF, in one step (an older file stays whole until the new one takes its
// place; a file that the user may not write is refused). An empty file name
// shows "Помилка збереження файлу" and gives False; file errors raise.
bool ExportExerciseDocument(const std::string& XML, const std::string& FileName);
