/*
 * Runs the start-up in order: the copy check, then the data module, then the session, which is
 * either the newest Session row continued or one set up in the dialog. RunStartup stops at the
 * first step that does not give Ready, so a copy that is refused or fails never creates the data
 * module and never connects.
 */
#include "vekStartup.h"

#include <cstdio>

#include "keDialogs.h"
#include "keSysUtils.h"
#include "vekConnect.h"
#include "vekInit.h"
#include "vekResult.h"
#include "vekSession.h"

TStartResult CheckInstance(int32_t ReloadWaitMs) {
  if (IsFirstInstance()) return TStartResult::Ready;
  // IsFirstInstance has already counted this copy in, so a count of zero means the counter could
  // not be attached at all.
  if (InstanceCount() == 0) {
    std::fputs("Krovel: the instance counter is not available; other running copies are not detected\n", stderr);
    return TStartResult::Ready;
  }
  // With "--reload" the operator is not asked; the copy waits up to ReloadWaitMs for the others to
  // end.
  if (ParamExists("--reload")) {
    if (WaitForSingleInstance(ReloadWaitMs)) return TStartResult::Ready;
    ShowStartError(
        "Попередній екземпляр Krovel не завершився. Схоже процес завис. Перевірте і завершіть процес вручну",
        "ERROR");
    return TStartResult::Failed;
  }
  return Confirm("Krovel вже запущено. Ви хочете запустити ще один екземпляр?", "Query") ? TStartResult::Ready
                                                                                         : TStartResult::Declined;
}

TStartResult StartSession(const std::string& ConfigFile) {
  if (!ConnectFromConfig(dmoMain->DBConnection, ConfigFile)) return TStartResult::Failed;

  // The dialog is destroyed last, storing its last choices.
  auto Init = std::make_unique<TfrmInit>();
  auto Query = dmoMain->NewReadOnlyQuery();
  Query->SQL.SetText("select * from `Session` order by idSession desc limit 1");
  Query->Open();

  bool Continued = false;
  bool Ready = false;
  // Only the newest row is looked at: an empty table or a finished session goes straight to the
  // set-up dialog.
  if (!Query->IsEmpty() && !Query->FieldByName("Completed").AsBoolean()) {
    if (Confirm("Попередній сеанс стрільб не був завершений.\r" + GetSessionInfoText(*Query) +
                    "\r\rЧи бажаєте продовжити попередній незавершений сеанс?",
                "Попередній сеанс")) {
      Continued = true;
      Init->LoadSession(*Query);
      // A continued session that is not complete after loading still reaches the dialog below, so
      // the operator can finish setting it up.
      Ready = Init->SessionComplete();
      if (!Ready) ShowError("Не вдалось завантажити попередній сеанс", "ПОМИЛКА");
    } else {
      DeleteSession(Query->FieldByName("idSession").AsInteger());
    }
  }
  // SetUp decides how the session is written. A new session is inserted. A continued session that
  // was complete writes nothing. A continued session that went through the dialog is updated.
  const bool SetUp = !Ready;
  if (SetUp) Ready = Init->exec() == QDialog::Accepted;
  if (!Ready) return TStartResult::Declined;
  Init->ApplySession();
  if (!Continued)
    Init->InsertSession();
  else if (SetUp)
    Init->UpdateSession();
  return TStartResult::Ready;
}

TStartResult RunStartup(std::unique_ptr<TdmoMain>& DataModule, const std::string& ConfigFile, int32_t ReloadWaitMs) {
  const TStartResult Instance = CheckInstance(ReloadWaitMs);
  if (Instance != TStartResult::Ready) return Instance;
  DataModule = std::make_unique<TdmoMain>();
  dmoMain = DataModule.get();
  return StartSession(ConfigFile);
}
