/*
 * Tests the stopwatch by swapping its clock for a hand-driven counter, so every elapsed value is
 * exact. The fixture installs FakeClock in SetUp and restores the previous clock in TearDown. Each
 * fixture test therefore starts at 1,000,000, and only its own advances of FakeNow can count. The
 * tests cover repeated Start and Stop, accumulation across runs, Restart, Reset and unit
 * conversion. A last test outside the fixture checks the real stamp against CLOCK_MONOTONIC.
 */
#include <gtest/gtest.h>
#include <time.h>

#include "keStopwatch.h"

namespace {

// A hand-driven clock in 100-ns units.
int64_t FakeNow = 0;
int64_t FakeClock() { return FakeNow; }

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeNow = 1'000'000;
    // SetStopwatchClock returns the clock it replaced; keeping it lets TearDown put it back, so
    // later tests do not read the fake counter.
    Previous = SetStopwatchClock(FakeClock);
  }
  void TearDown() override { SetStopwatchClock(Previous); }
  TStopwatchClock Previous = nullptr;
};

TEST_F(StopwatchTest, NewStopwatchReadsZero) {
  TStopwatch S = TStopwatch::Create();
  FakeNow += 50'000;
  EXPECT_FALSE(S.Running);
  EXPECT_EQ(0, S.GetElapsed());
  EXPECT_EQ(0, S.GetElapsedMilliseconds());
}

TEST_F(StopwatchTest, DoubleStartKeepsFirstStartAndDoubleStopAddsOnce) {
  TStopwatch S = TStopwatch::StartNew();
  FakeNow += 30'000;
  S.Start();  // ignored: already running
  FakeNow += 20'000;
  S.Stop();
  FakeNow += 70'000;
  S.Stop();  // ignored: already stopped
  // Only the 30,000 plus 20,000 between StartNew and the first Stop count: the second Start kept
  // the first start stamp, and the 70,000 fell after Stop.
  EXPECT_EQ(50'000, S.GetElapsed());
  FakeNow += 10'000;
  EXPECT_EQ(50'000, S.GetElapsed()) << "a stopped stopwatch must not move";
}

TEST_F(StopwatchTest, RunsAccumulateAndRestartStartsFromZero) {
  TStopwatch S = TStopwatch::StartNew();
  FakeNow += 40'000;
  S.Stop();
  FakeNow += 999'999;  // not running: not counted
  S.Start();
  FakeNow += 25'000;
  EXPECT_TRUE(S.Running);
  // 40,000 from the first run plus 25,000 from the current one; the 999,999 gap while stopped is
  // excluded.
  EXPECT_EQ(65'000, S.GetElapsed()) << "running: earlier runs plus the current one";

  S.Restart();
  EXPECT_TRUE(S.Running);
  EXPECT_EQ(0, S.GetElapsed());
  FakeNow += 12'000;
  EXPECT_EQ(12'000, S.GetElapsed());

  S.Reset();
  EXPECT_FALSE(S.Running);
  EXPECT_EQ(0, S.StartStamp);
  EXPECT_EQ(0, S.GetElapsed());
}

TEST_F(StopwatchTest, TicksAreUnscaledAndUnitsTruncateTowardZero) {
  struct Case {
    int64_t Ticks, Ms, Us;
  } Cases[] = {
      {0, 0, 0},          {9, 0, 0},          {10, 0, 1},         {9'999, 0, 999},
      {10'000, 1, 1'000}, {19'999, 1, 1'999}, {-19'999, -1, -1'999},
      {123'456'789'012, 12'345'678, 12'345'678'901},
  };
  // Elapsed is set directly, so no clock is read; in 100-ns ticks, 10 make 1 us and 10,000 make 1
  // ms, and -19,999 gives -1 and -1,999 rather than -2, showing truncation toward zero.
  for (const auto& C : Cases) {
    TStopwatch S;
    S.Elapsed = C.Ticks;
    EXPECT_EQ(C.Ticks, S.GetElapsedTicks()) << C.Ticks;
    EXPECT_EQ(C.Ms, S.GetElapsedMilliseconds()) << C.Ticks;
    EXPECT_EQ(C.Us, S.GetElapsedMicroseconds()) << C.Ticks;
  }
}

TEST(StopwatchClock, TimeStampIsTheMonotonicClockIn100ns) {
  InitStopwatchClock();
  auto Now100ns = [] {
    timespec Ts{};
    clock_gettime(CLOCK_MONOTONIC, &Ts);
    // Nanoseconds divided by 100 give the stopwatch unit, e.g. 1 s and 500 ns is 1,000,000,500 ns,
    // which is 10,000,005.
    return (static_cast<int64_t>(Ts.tv_sec) * 1'000'000'000 + Ts.tv_nsec) / 100;
  };
  int64_t Before = Now100ns();
  int64_t Stamp = TStopwatch::GetTimeStamp();
  int64_t After = Now100ns();
  // A stamp between two monotonic reads in the same unit pins down both the clock source and the
  // scale.
  EXPECT_LE(Before, Stamp);
  EXPECT_GE(After, Stamp);
  EXPECT_LE(Stamp, TStopwatch::GetTimeStamp());
}

}  // namespace
