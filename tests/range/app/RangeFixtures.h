// Ranges for the window tests of the range program: a range view with its
// dispatcher, either over an in-memory gear whose send queue keeps every
// message (the dispatcher thread does not run), or over the radio gear and
// the simulated radio module with its devices (the thread runs). Time comes
// from the hand-driven test clock; a command's wait moves it on.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/MemoryGear.h"
#include "../core/RangeTestBytes.h"
#include "../core/TestClock.h"
#include "RadioSim.h"
#include "TestEnv.h"
#include "daxZNet.h"
#include "vekDispatcher.h"
#include "vekExercise.h"

// Puts the common settings on a new dispatcher: every target on the ground,
// no links, and a wait that moves the clock on.
inline void SetUpTestDispatcher(TVekDispatcher& D) {
  D.PurposeOf = [](uint8_t) { return tpGround; };
  D.LinkedTargets = nullptr;
  D.OnWaitIdle = [] { TTestClock::Advance(100); };
}

// Over an in-memory gear of type TGear (a TDaxGear of TMemoryGearOf), its
// link up.
template <class TGear>
class TMemoryRange {
 protected:
  explicit TMemoryRange(int32_t Directions = 3) {
    auto G = std::make_unique<TGear>(Invoker);
    Gear = G.get();
    Gear->Link();
    Ground.Init(Directions, &Exercise);
    Ground.Resize(800, 600);
    D = std::make_unique<TVekDispatcher>(Ground, std::move(G), true, Invoker);
    SetUpTestDispatcher(*D);
  }

  // The messages queued since the last call, as hex.
  std::vector<std::string> Sent() {
    std::vector<std::string> R;
    while (auto P = Gear->SendQueue().Pop()) R.push_back(Hex(StreamBytes(*P)));
    return R;
  }

  TTestClock Clock;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  TGear* Gear = nullptr;
  std::unique_ptr<TVekDispatcher> D;
};

// Over the simulated radio module, which the serial scan finds alone.
class TRadioRange {
 protected:
  TRadioRange() : Link(Dir / "ttyUSB0"), Module(Link) {
    ::setenv("KROVEL_SERIAL_DEVICES", Link.c_str(), 1);
    Module.SetClock([] { return TTestClock::Ms().load(); });
  }
  ~TRadioRange() {
    D.reset();
    ::unsetenv("KROVEL_SERIAL_DEVICES");
  }

  // A device of that number and kind letter with serial $1000 + Number and
  // radio addresses of its own.
  static radiosim::TSimDevice NewDevice(uint8_t Number, char Kind = 'T') {
    radiosim::TSimDevice Dev;
    Dev.Number = Number;
    Dev.Kind = Kind;
    Dev.Serial = 0x1000u + Number;
    Dev.Address64 = 0x0013A20041000000ull + Number;
    Dev.Address16 = static_cast<uint16_t>(0x100 + Number);
    return Dev;
  }
  // The range view on that many directions and its dispatcher, not started.
  void MakeDispatcher(int32_t Directions) {
    Ground.Init(Directions, &Exercise);
    Ground.Resize(800, 600);
    D = std::make_unique<TVekDispatcher>(Ground, true, Invoker);
    dynamic_cast<TDaxGearZNet&>(D->Gear()).Serial().FrameTimeout = 100;
    SetUpTestDispatcher(*D);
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
  // The RF data the module received that begin with Prefix (hex), as hex.
  std::vector<std::string> Messages(const std::string& Prefix) {
    const std::string P = Unhex(Prefix);
    std::vector<std::string> R;
    for (const std::string& M : Module.Messages())
      if (M.compare(0, P.size(), P) == 0) R.push_back(Hex(M));
    return R;
  }

  testenv::TempDir Dir;
  std::string Link;
  radiosim::TSimModule Module;
  TTestClock Clock;
  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  std::unique_ptr<TVekDispatcher> D;
};
