// mskExercises: the commands that move the Exercise and Template tables
// between the database and a folder - one file per row.
//
// Imports read every file of the folder (and of its sub-folders when
// Recursive), whatever its name, and insert one row per file; a file that
// cannot be read, is not an exercise document or is refused by the server
// is reported and skipped; so is an exercise document cut short (its text
// ends with tags left open) and a template whose text would hold a zero
// character. An exercise row gets the name and option texts of the
// document's header (ScanExerciseHeaderText, vekExerciseDoc). Exports write
// one file per row into the folder, named by ExportFileName (mskFiles) and
// holding the document or template whole as UTF-8 after a byte-order mark;
// an existing file of that name is replaced in one step, a symbolic link of
// that name or a file that the user may not write is refused, and nothing is
// written outside the folder.
#pragma once

#include <string>

void ImportExercises(const std::string& Dir, bool Clear, bool Recursive);
void ExportExercises(const std::string& Dir);
// Every imported template serves all sub-unit types and all weapons ("*").
void ImportTemplates(const std::string& Dir, bool Clear, bool Recursive);
void ExportTemplates(const std::string& Dir);
