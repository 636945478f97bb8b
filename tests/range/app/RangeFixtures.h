// Ranges for the window tests of the range program: a range view with its
// dispatcher over an in-memory gear whose send queue keeps every message
// (the dispatcher thread does not run). Time comes from the hand-driven test
// clock; a command's wait moves it on. The range over the simulated radio
// module is the radio range of the test support (RadioRange.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MemoryGear.h"
#include "RangeTestBytes.h"
#include "RadioRange.h"
#include "TestClock.h"
#include "vekDispatcher.h"
#include "vekExercise.h"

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
    D->OnWaitIdle = [] { TTestClock::Advance(100); };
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
