// The fixture of the range program's window tests on the private server: a
// scratch database with the schema, the data module on it, a per-user
// configuration folder of the test's own, a fixed clock, and the recording
// message boxes and dialogs; with helpers that seed units, staff, exercises
// and localities and read rows back.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RangeDbTest.h"
#include "DateUtils.h"
#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "RangeSession.h"
#include "RecordingPrompter.h"
#include "TestEnv.h"
#include "SessionParamsReset.h"
#include "vekInit.h"

// The operator picks the item of that text from the list.
inline void Choose(QComboBox* C, const std::string& Item) {
  const int I = C->findText(QString::fromStdString(Item));
  ASSERT_GE(I, 0) << Item;
  C->setCurrentIndex(I);
  emit C->activated(I);
}

class TAppDbTest : public TRangeDbTest {
 protected:
  void SetUp() override {
    TRangeDbTest::SetUp();
    if (HasFatalFailure()) return;
    dmoMain = &Data;
    FConfigHome = std::make_unique<testenv::ScopedEnv>("XDG_CONFIG_HOME", Config.Path());
    InitUserDataDir();
    SetClock(EncodeDateTime(2025, 3, 20, 12, 10, 0, 0));
  }
  void TearDown() override {
    ResetSessionParams();
    SetNowHook(nullptr);
    FConfigHome.reset();
    InitUserDataDir();
    dmoMain = nullptr;
    TRangeDbTest::TearDown();
  }

  // Now() gives Value from here on.
  static void SetClock(TDateTime Value) {
    ClockValue() = Value;
    SetNowHook([] { return ClockValue(); });
  }
  static TDateTime& ClockValue() {
    static TDateTime V = 0;
    return V;
  }

  void Exec(const std::string& SQL) { Data.ExecSQL(SQL); }
  // The rows of SQL, each row's columns joined by "|".
  std::vector<std::string> Rows(const std::string& SQL) {
    auto Q = Data.NewReadOnlyQuery();
    Q->SQL.SetText(SQL);
    Q->Open();
    std::vector<std::string> R;
    for (; !Q->Eof(); Q->Next()) {
      std::string Row;
      for (int32_t I = 0; I < Q->FieldCount(); ++I) Row += (I ? "|" : "") + Q->Field(I).AsString();
      R.push_back(Row);
    }
    return R;
  }
  int Count(const std::string& Table) { return std::stoi(Value("select count(*) from `" + Table + "`")); }

  // The units of RangeSession.h.
  void SeedUnits() { testenv::SeedUnits(Data); }
  // Kyiv (id 1) and Lviv (id 2).
  void SeedLocalities() {
    Exec("insert into Locality (idLocality, Name, NameEN, Latitude, Longitude) values "
         "(1, 'Київ', 'Kyiv', 50.4501, 30.5234), (2, 'Львів', 'Lviv', 49.8397, 24.0297)");
  }
  void SeedNames() {
    Exec("insert into HeadShooting (Name) values ('Коваленко'), ('Бойко')");
    Exec("insert into Operator (Name) values ('Мороз'), ('Антонюк')");
  }
  // Everything the set-up dialog offers but the exercises: units, localities, names.
  void SeedSetUpChoices() {
    SeedUnits();
    SeedLocalities();
    SeedNames();
  }
  // An exercise with its filter columns and a small document of that name.
  int AddExercise(const std::string& Caption, const std::string& SubUnitTypes, const std::string& Weapons,
                  const char* TimesOfDay) {
    auto Q = Data.NewQuery();
    Q->SQL.SetText(
        "insert into Exercise (Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) values "
        "(:Caption, :SubUnitTypes, :WeaponTypes, :TimesOfDay, :XML)");
    Q->SetParams({{"Caption", Caption},
                  {"SubUnitTypes", SubUnitTypes},
                  {"WeaponTypes", Weapons},
                  {"TimesOfDay", TimesOfDay ? TDBValue(TimesOfDay) : TDBValue()},
                  {"XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<exercise>\n  <name>" + Caption +
                                    "</name>\n  <targets>\n  </targets>\n</exercise>\n"}});
    Q->ExecSQL();
    return static_cast<int>(Data.LastInsertID());
  }
  // Writes the LastSession section of the per-user file.
  void WriteLastSession(const std::string& Lines) {
    testenv::WriteFileBytes(UserConfigFile, "[LastSession]\n" + Lines);
  }

  testenv::TempDir Config;
  testenv::TRecordingPrompter Prompter;
  testenv::TRecordingDialogs Dialogs;

 private:
  std::unique_ptr<testenv::ScopedEnv> FConfigHome;
};
