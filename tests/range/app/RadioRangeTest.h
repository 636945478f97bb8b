// A range view and its dispatcher on the simulated radio module, for window
// tests that drive the devices end to end: the test adds its devices, starts
// the dispatcher and steps the hand-driven clock until they have answered.
// The first target number of the session is 1 meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../core/TestClock.h"
#include "RadioSim.h"
#include "TestEnv.h"
#include "daxZNet.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekGround.h"
#include "vekSession.h"

class TRadioRangeTest : public ::testing::Test {
 protected:
  TRadioRangeTest() : FSavedStart(SessionParams.StartTargetID), Link(Dir / "ttyUSB0"), Module(Link) {
    SessionParams.StartTargetID = 1;
    ::setenv("KROVEL_SERIAL_DEVICES", Link.c_str(), 1);
    Module.SetClock([] { return TTestClock::Ms().load(); });
  }
  ~TRadioRangeTest() override {
    D.reset();
    ::unsetenv("KROVEL_SERIAL_DEVICES");
    SessionParams.StartTargetID = FSavedStart;
  }

  // A target of that number (serial $1000 + number) with its own radio node.
  static radiosim::TSimDevice SimTarget(uint8_t Number) {
    radiosim::TSimDevice Dev;
    Dev.Number = Number;
    Dev.Serial = 0x1000u + Number;
    Dev.Address64 = 0x0013A20041000000ull + Number;
    Dev.Address16 = static_cast<uint16_t>(0x100 + Number);
    return Dev;
  }
  // Two directions; the dispatcher's waits move the clock on.
  void StartDispatcher() {
    Ground.Init(2, &Exercise);
    Ground.Resize(800, 600);
    D = std::make_unique<TVekDispatcher>(Ground, true, Invoker);
    dynamic_cast<TDaxGearZNet&>(D->Gear()).Serial().FrameTimeout = 100;
    D->PurposeOf = [](uint8_t) { return tpGround; };
    D->LinkedTargets = nullptr;
    D->OnWaitIdle = [] { TTestClock::Advance(100); };
    D->Start();
  }
  // Serves the main thread's calls until Done holds (a generous bound, so
  // that a fault fails instead of hanging).
  bool WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs = 10000) {
    const int64_t End = radiosim::SteadyMs() + TimeoutMs;
    Invoker.ServeUntil([&] { return Done() || radiosim::SteadyMs() > End; });
    return Done();
  }
  // Moves the clock on in steps until Done holds (at most a minute of it).
  bool StepUntil(const std::function<bool()>& Done) {
    for (int T = 0; T <= 60000; T += 250) {
      if (WaitUntil(Done, 30)) return true;
      TTestClock::Advance(250);
      const int64_t Turns = D->Turns();
      WaitUntil([&] { return D->Turns() >= Turns + 2; });
    }
    return false;
  }
  // The device is on the range view, answers, and has sent its information.
  bool Ready(uint8_t Number) {
    TVekTargetsLock L(Ground.Lock());
    TVekTarget* T = Ground.FindTargetByAddress(Number);
    return T && T->IsConnected() && T->Version() != 0;
  }

 private:
  int32_t FSavedStart;

 protected:
  testenv::TempDir Dir;
  std::string Link;
  radiosim::TSimModule Module;
  TTestClock Clock;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  std::unique_ptr<TVekDispatcher> D;
};
