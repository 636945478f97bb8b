// A range view and its dispatcher on the simulated radio module as a test
// fixture, for window tests that drive the devices end to end: the test adds
// its devices, starts the dispatcher and steps the hand-driven clock until
// they have answered. The first target number of the session is 1 meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "RangeFixtures.h"
#include "vekSession.h"

class TRadioRangeTest : public ::testing::Test, protected TRadioRange {
 protected:
  TRadioRangeTest() : FSavedStart(SessionParams.StartTargetID) { SessionParams.StartTargetID = 1; }
  ~TRadioRangeTest() override {
    D.reset();
    SessionParams.StartTargetID = FSavedStart;
  }

  // A target of that number (serial $1000 + number) with its own radio node.
  static radiosim::TSimDevice SimTarget(uint8_t Number) { return NewDevice(Number); }
  // Two directions, and the dispatcher started.
  void StartDispatcher() {
    MakeDispatcher(2);
    D->Start();
  }

 private:
  int32_t FSavedStart;
};
