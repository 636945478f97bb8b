/*
 * Moves exercise documents between files and the Exercise table. ImportExerciseDocument loads the
 * file text and scans its header. It rejects a document that is cut short or has no name or
 * options, and settles a name clash by the overwrite mode. Only then does StoreExercise delete and
 * insert inside one transaction. ExportExerciseDocument writes a stored document through a file
 * replacer that puts the new content in place only at Commit. Messages appear only when the caller
 * is not silent, except the confirmation of omAsk.
 */
#include "hvnExercises.h"

#include "DBQuery.h"
#include "FileReplace.h"
#include "Unicode.h"
#include "keConvEncodingConvert.h"
#include "keDialogs.h"
#include "keStringsTextFiles.h"
#include "vekDocWalk.h"
#include "vekExerciseDoc.h"
#include "vekExerciseImport.h"

namespace {

// "Вправа \"<name>\"" and the rest of a message about that exercise.
std::string AboutExercise(const std::string& Before, const std::string& Name, const std::string& After) {
  // With Name Drill the result is Before, then Drill in double quotes, then After.
  return Before + "\"" + Name + "\"" + After;
}

// Selects a constant, so it only tells whether any row already carries this Caption.
bool CaptionExists(TDBConnection& Connection, const std::string& Caption) {
  TDBQuery Q(&Connection);
  Q.SQL.SetText("select 1 from `Exercise` where Caption=:Caption");
  Q.ParamByName("Caption").Value = Caption;
  Q.Open();
  return !Q.IsEmpty();
}

// Returns what ExecSQL reports; StoreExercise reads it as the number of rows the statement
// affected.
int64_t Exec(TDBConnection& Connection, std::string_view SQL, const TDBParamValues& Params) {
  TDBQuery Q(&Connection);
  Q.SQL.SetText(SQL);
  Q.SetParams(Params);
  return Q.ExecSQL();
}

// Replaces the exercise of the header's name (and the row ReplaceID) by a new
// row in one transaction; the new idExercise, or -1 when no row was inserted.
int64_t StoreExercise(TDBConnection& Connection, const TVekExerciseHeader& Header, const std::string& XML,
                      int64_t ReplaceID) {
  // Both deletes and the insert share this transaction, so the old rows disappear only together
  // with a stored new one.
  Connection.StartTransaction();
  try {
    // Removes the edited row even when the document now has another name, so a rename leaves no
    // old row behind.
    if (ReplaceID >= 0) Exec(Connection, "delete from `Exercise` where idExercise=:ID", {{"ID", ReplaceID}});
    // Also removes any row already holding the new name, so the inserted row does not sit beside
    // an older one of that name.
    Exec(Connection, "delete from `Exercise` where Caption=:Caption", {{"Caption", Header.Name}});
    const int64_t Inserted = Exec(Connection, SInsertExercise, ExerciseRowParams(Header, XML));
    // An insert that affected no row rolls back, which restores the deleted rows, and reports -1.
    if (Inserted < 1) {
      Connection.Rollback();
      return -1;
    }
    // Read before Commit, on the same connection that made the insert.
    const int64_t ID = static_cast<int64_t>(Connection.LastInsertID());
    Connection.Commit();
    return ID;
  } catch (...) {
    // Rolls back only if the transaction is still open, since a Rollback or Commit inside the try
    // may already have ended it; the exception then goes on to the caller.
    if (Connection.InTransaction()) Connection.Rollback();
    throw;
  }
}

}  // namespace

int32_t ImportExerciseDocument(TDBConnection& Connection, const std::string& FileName, int32_t Mode,
                               bool Silent, int64_t ReplaceID, const std::function<void()>& OnStored,
                               std::string* LeftOpen) {
  // Cleared first, so the caller sees an empty string for every outcome except a cut-short
  // document.
  if (LeftOpen) LeftOpen->clear();
  std::u16string Text;
  // An empty text is treated as a load failure, just like an error from the loader.
  if (LoadExerciseFileText(FileName, Text, CP_UTF8) < 0 || Text.empty()) {
    if (!Silent) ShowError("Помилка завантаження файлу", "ПОМИЛКА");
    return ImportFailed;
  }
  TVekExerciseHeader Header;
  if (!ScanExerciseHeaderText(Text, Header)) {
    if (!Silent) ShowError("Некоректний документ вправи", "ПОМИЛКА");
    return ImportFailed;
  }
  // Read as far as it goes, a document cut short would be stored as if whole.
  if (!Header.LeftOpen.empty()) {
    if (LeftOpen) *LeftOpen = DocTagsText(Header.LeftOpen);
    if (!Silent)
      ShowFileError("Документ вправи обривається, не дійшовши до кінця (не закрито: " + DocTagsText(Header.LeftOpen) +
                        "), тому його не додано",
                    FileName, "ПОМИЛКА");
    // ImportSkipped rather than ImportFailed, so a truncated document can be told apart from an
    // unreadable one.
    return ImportSkipped;
  }
  // A name written as a single tag (an empty name) is no name.
  if (!Header.HasName || !Header.HasOptions) return ImportFailed;

  // omReplace skips this lookup because StoreExercise deletes a same-name row anyway.
  if (Mode != omReplace && CaptionExists(Connection, Header.Name)) {
    if (Mode == omSkip) {
      if (!Silent) ShowError(AboutExercise("Вправа ", Header.Name, " існує і не може бути замінена"), "ПОМИЛКА");
      return ImportSkipped;
    }
    // Asked even when Silent; a negative answer skips the document.
    if (!Confirm(AboutExercise("Вправа ", Header.Name, " існує. бажаєте її замінити?"), "Запит"))
      return ImportSkipped;
  }

  // The whole document text is stored as UTF-8, not just the header fields.
  const int64_t ID = StoreExercise(Connection, Header, EncodeUtf8(Text), ReplaceID);
  if (ID < 0) {
    if (!Silent) ShowError("Помика при додаванні вправи в БД: " + Connection.LastError(), "ПОМИЛКА");
    return ImportFailed;
  }
  // Runs only after a committed insert, never on a skip or failure.
  if (OnStored) OnStored();
  if (!Silent) ShowInfo(AboutExercise("Вправу ", Header.Name, " успішно додано."), "Інформація");
  // A stored id is 0 or more, so it can never be mistaken for ImportSkipped or ImportFailed.
  return static_cast<int32_t>(ID);
}

bool ExportExerciseDocument(const std::string& XML, const std::string& FileName) {
  // An empty name reports an error and returns false without touching any file.
  if (FileName.empty()) {
    ShowError("Помилка збереження файлу", "ПОМИЛКА");
    return false;
  }
  TFileReplacer File(FileName, {.RefuseReadOnly = true});
  // An empty XML produces an empty file, without the mark.
  if (!XML.empty()) {
    File.Write("\xEF\xBB\xBF");
    File.Write(XML);
  }
  // This is the step that puts the new content in place of FileName.
  File.Commit();
  return true;
}
