// The radio range of the test support (RadioRange.h) with its own range view
// and dispatcher as a test fixture, for the pages and dialogs that drive the
// devices end to end: the test adds its devices, starts the dispatcher and
// steps the hand-driven clock until they have answered. The first target
// number of the session is 1 meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "RadioRange.h"
#include "TestClock.h"
#include "vekSession.h"

class TRadioRangeTest : public ::testing::Test, protected TRadioRange {
 protected:
  TRadioRangeTest() : FSavedStart(SessionParams.StartTargetID) { SessionParams.StartTargetID = 1; }
  ~TRadioRangeTest() override {
    D.reset();  // while the clock still runs
    SessionParams.StartTargetID = FSavedStart;
  }

  // A target of that number (serial $1000 + number) with its own radio node.
  static radiosim::TSimDevice SimTarget(uint8_t Number) { return NewDevice(Number); }
  // The range view on that many directions, and the dispatcher started.
  void StartDispatcher(int32_t Directions = 2) {
    MakeDispatcher(Directions);
    D->Start();
  }

  TTestClock Clock;

 private:
  int32_t FSavedStart;
};
