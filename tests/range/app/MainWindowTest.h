// The fixture of the main window's tests on the private server: the
// sub-unit of AppDbTest.h (three shooters and a commander), a session of it
// on two directions over a small exercise (one target per direction), the
// hand-driven clock, and - when a test asks for it - the radio range of the
// test support (RadioRange.h) with its targets. Without it the gear is
// pointed at a device that does not exist, so that no test opens a real port.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "AppDbTest.h"
#include "RadioRange.h"
#include "TestClock.h"
#include "vekCommon.h"
#include "vekDispatcher.h"
#include "vekGround.h"
#include "vekMain.h"
#include "vekSession.h"
#include "vekStaff.h"

// One target per direction at 100 m, shown 1 s after the start for 60 s;
// the run ends after 20 s. Ratings: 0..9 bad, 10..19 low, 20..29 middle,
// 30 and more high.
inline const char* MainTestExercise = R"(<?xml version="1.0" encoding="UTF-8"?>
<exercise>
  <name>Контрольна вправа</name>
  <options weapons="AP" stopon="T" duration="20"/>
  <targets>
    <target type="T" milestone="100" rate="10" duration="60" delay="1" count="1" downonhit="0"/>
  </targets>
  <ratings>
    <rating mark="bad" valuemin="0" valuemax="9"/>
    <rating mark="low" valuemin="10" valuemax="19"/>
    <rating mark="mid" valuemin="20" valuemax="29"/>
    <rating mark="high" valuemin="30" valuemax="65535"/>
  </ratings>
</exercise>
)";

class TMainWindowTest : public TAppDbTest {
 protected:
  void SetUp() override {
    TAppDbTest::SetUp();
    if (HasFatalFailure()) return;
    FClock = std::make_unique<TTestClock>();
    SeedUnits();
    FSerialDevices = std::make_unique<testenv::ScopedEnv>("KROVEL_SERIAL_DEVICES", Tmp / "no-such-port");
  }
  void TearDown() override {
    Form.reset();
    Module = nullptr;
    Radio.reset();
    FSerialDevices.reset();
    FClock.reset();
    TAppDbTest::TearDown();
  }

  // A new session of sub-unit 1 (a Session row) in SessionParams (RangeSession.h).
  void NewSession(int Directions = 2, bool Expert = false, const char* Exercise = MainTestExercise) {
    ASSERT_TRUE(testenv::NewSession(Data, Directions, Expert, Exercise));
  }
  // A stored result of the session.
  void StoreResult(int Seq, const std::string& FirstName, const std::string& LastName, int Rank,
                   const std::string& Hits = "", int Mark = 0) {
    Exec("insert into `Result` (idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, FirstName, LastName, "
         "HitTagets, Mark) values (" + std::to_string(SessionParams.SessionID) + ", " + std::to_string(Rank) +
         ", 'стрілець', 'A', 'АК-74', " + std::to_string(Seq) + ", '" + FirstName + "', '" + LastName + "', '" +
         Hits + "', " + std::to_string(Mark) + ")");
  }

  // The radio range of the test support with targets numbered 1..Count
  // (serial $2000 + number).
  void StartRadio(int Count) {
    FSerialDevices.reset();
    Radio = std::make_unique<TRadioRange>();
    Module = &Radio->Module;
    for (int I = 1; I <= Count; ++I) Module->AddDevice(TRadioRange::NewDevice(static_cast<uint8_t>(I), 'T', 0x2000));
  }

  // The main window over the session; the dispatcher's waits do what the
  // window has them do and move the clock on (over the radio range, once it
  // has settled).
  void OpenWindow() {
    Form = std::make_unique<TfrmMain>();
    TVekDispatcher& D = Form->Dispatcher();
    SetUpTestDispatcher(D);
    std::function<void()> Events = D.OnWaitIdle;
    if (Radio) {
      Radio->Attach(D, MainInvoker(), Events);
    } else {
      D.OnWaitIdle = [Events] {
        TTestClock::Advance(100);
        Events();
      };
    }
  }

  // Serves the main thread's calls and the window's events until Done holds
  // (a generous bound, so that a fault fails instead of hanging).
  bool WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs = TRadioRange::WaitBoundMs) {
    if (Radio) return Radio->WaitUntil(Done, TimeoutMs);
    const int64_t End = radiosim::SteadyMs() + TimeoutMs;
    while (!Done() && radiosim::SteadyMs() < End) {
      QCoreApplication::processEvents();
      const int64_t Until = radiosim::SteadyMs() + 10;
      MainInvoker().ServeUntil([&] { return Done() || radiosim::SteadyMs() >= Until; });
    }
    return Done();
  }
  // Moves the clock on in steps, each on a settled radio range, until Done
  // holds (at most a minute of it).
  bool StepUntil(const std::function<bool()>& Done) { return Radio->StepUntil(Done); }
  // The target answers and has sent its information.
  bool Ready(uint8_t Number) { return Radio->Ready(Number); }
  // The idle handler has run and Action is enabled.
  bool EnabledAfterIdle(QAction* Action) {
    Form->AppIdle();
    return Action->isEnabled();
  }

  // The texts of a grid row (grid rows from 1), columns joined by "|".
  static std::string RowText(QTableView* Grid, int Row) {
    std::string S;
    for (int C = 0; C < Grid->model()->columnCount(); ++C)
      S += (C ? "|" : "") + Grid->model()->index(Row - 1, C).data().toString().toStdString();
    return S;
  }

  testenv::TempDir Tmp;
  std::unique_ptr<TRadioRange> Radio;
  radiosim::TSimModule* Module = nullptr;  // the radio range's
  std::unique_ptr<TfrmMain> Form;

 private:
  std::unique_ptr<TTestClock> FClock;
  std::unique_ptr<testenv::ScopedEnv> FSerialDevices;
};
