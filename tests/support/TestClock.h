// A hand-driven clock behind Now() for the tests of timed behaviour: it
// stands still until the test moves it, so a run of minutes takes as long as
// the test's steps. One clock per process; a test installs it for its scope.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

#include "DateUtils.h"

class TTestClock {
 public:
  // 1 March 2025, noon.
  static constexpr TDateTime Base = 45717.5;

  TTestClock() {
    Ms() = 0;
    SetNowHook(&Now);
  }
  ~TTestClock() { SetNowHook(nullptr); }
  TTestClock(const TTestClock&) = delete;
  TTestClock& operator=(const TTestClock&) = delete;

  // Milliseconds since Base.
  static std::atomic<int64_t>& Ms() {
    static std::atomic<int64_t> Value{0};
    return Value;
  }
  static TDateTime Now() { return Base + static_cast<double>(Ms().load()) / MSecsPerDay; }
  // The clock's milliseconds at T.
  static int64_t MsOf(TDateTime T) { return std::llround((T - Base) * MSecsPerDay); }
  static void Advance(int64_t Milliseconds) { Ms() += Milliseconds; }
};
