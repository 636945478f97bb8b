// The fixture of the report and result window tests: a scratch database
// with the schema, the data module dmoMain on it, the session parameters
// reading through it, the per-user folder in a temporary folder, a fixed
// clock, and recorded message boxes, dialogs and browser starts.
#pragma once

#include <string>

#include "RangeDbTest.h"
#include "DateUtils.h"
#include "RecordingDialogs.h"
#include "RecordingPrompter.h"
#include "SessionParamsReset.h"
#include "TestEnv.h"
#include "keFileUtils.h"
#include "vekReport.h"
#include "vekSession.h"
#include "vekUserFiles.h"

class TReportDbTest : public TRangeDbTest {
 protected:
  // 5 March 2025, 10:30.
  static TDateTime FixedNow() { return EncodeDateTime(2025, 3, 5, 10, 30, 0, 0); }

  void SetUp() override {
    TRangeDbTest::SetUp();
    if (HasFatalFailure()) return;
    dmoMain = &Data;
    SessionParams.Data = &Data;
    FSavedUserDataDir = UserDataDir;
    UserDataDir = Tmp / "Krovel";
    SetNowHook(FixedNow);
  }

  void TearDown() override {
    SetNowHook(nullptr);
    UserDataDir = FSavedUserDataDir;
    ResetSessionParams();
    dmoMain = nullptr;
    TRangeDbTest::TearDown();
  }


  void Exec(const std::string& SQL) { Data.ExecSQL(SQL); }

  void AddTemplate(const std::string& SubUnitTypes, const std::string& Weapons, const std::string& Value) {
    auto Q = Data.NewQuery();
    Q->SQL.SetText("insert into Template (SubUnitTypeIdents, WeaponIdents, Value) values (:S, :W, :V)");
    Q->SetParams({{"S", SubUnitTypes}, {"W", Weapons}, {"V", Value}});
    Q->ExecSQL();
  }

  // The report file's bytes; "(none)" when there is no file.
  std::string ReportBytes() const {
    const std::string F = ReportFileName();
    return FileExistsAnsi(F) ? testenv::ReadFileBytes(F) : "(none)";
  }

  // The browser was opened once, on the report file.
  void ExpectReportOpened() const {
    ASSERT_EQ(1u, Dialogs.Started.size());
    EXPECT_EQ(testenv::TStartKind::File, Dialogs.Started[0].Kind);
    EXPECT_EQ(Tmp / "Krovel/export.html", Dialogs.Started[0].Target);
  }

  testenv::TempDir Tmp;
  testenv::TRecordingDialogs Dialogs;
  testenv::TRecordingPrompter Prompter;

 private:
  std::string FSavedUserDataDir;
};
