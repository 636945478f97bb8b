/*
 * Gives TStopwatch its timestamps in 100-nanosecond units: nanoseconds from the monotonic clock,
 * or millisecond ticks scaled up when that clock's resolution reads as failed or has no nanosecond
 * part. The clock info is read once, at start-up through ClockReady or on first use.
 * SetStopwatchClock can install a test clock that every GetTimeStamp call reads instead. Start
 * stores a stamp, Stop adds the run to Elapsed, and the getters divide that one count.
 */
#include "keStopwatch.h"

#include <sys/time.h>
#include <time.h>

#include <atomic>

namespace {

struct TClockInfo {
  bool HighResolution = false;
  double ResolutionFactor = 0;  // nanoseconds per clock step; set with HighResolution
};

TClockInfo ReadClockInfo() {
  TClockInfo Info;
  timespec Res{};
  if (clock_getres(CLOCK_MONOTONIC, &Res) == 0 && Res.tv_nsec != 0) {
    Info.HighResolution = true;
    Info.ResolutionFactor = static_cast<double>(Res.tv_nsec);
  }
  return Info;
}

// Set on first use, read-only afterwards.
const TClockInfo& ClockInfo() {
  static const TClockInfo Info = ReadClockInfo();
  return Info;
}

// The millisecond tick count of the platform: the monotonic clock, or the
// wall clock when that cannot be read.
int64_t TickCountMs() {
  timespec Ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &Ts) == 0)
    return static_cast<int64_t>(Ts.tv_sec) * 1000 + Ts.tv_nsec / 1000000;
  timeval Tv{};
  gettimeofday(&Tv, nullptr);
  return static_cast<int64_t>(Tv.tv_sec) * 1000 + Tv.tv_usec / 1000;
}

int64_t SystemTimeStamp() {
  if (ClockInfo().HighResolution) {
    timespec Ts{};
    clock_gettime(CLOCK_MONOTONIC, &Ts);
    // Nanoseconds divided by 100; for example 1 s and 550 ns give 10000005.
    return (static_cast<int64_t>(Ts.tv_sec) * 1000000000 + Ts.tv_nsec) / 100;
  }
  // Milliseconds times 10000 are 100-ns units: 5 ms gives 50000.
  return TickCountMs() * 10000;
}

std::atomic<TStopwatchClock> TestClock{nullptr};

// Module start-up.
const bool ClockReady = (InitStopwatchClock(), true);

}  // namespace

void InitStopwatchClock() { (void)ClockInfo(); }

TStopwatchClock SetStopwatchClock(TStopwatchClock Clock) { return TestClock.exchange(Clock); }

int64_t TStopwatch::GetTimeStamp() {
  TStopwatchClock Clock = TestClock.load(std::memory_order_relaxed);
  return Clock ? Clock() : SystemTimeStamp();
}

TStopwatch TStopwatch::Create() { return TStopwatch{}; }

TStopwatch TStopwatch::StartNew() {
  TStopwatch S;
  S.Start();
  return S;
}

void TStopwatch::Start() {
  if (Running) return;
  StartStamp = GetTimeStamp();
  Running = true;
}

void TStopwatch::Stop() {
  if (!Running) return;
  Elapsed += GetTimeStamp() - StartStamp;
  Running = false;
}

void TStopwatch::Reset() {
  Elapsed = 0;
  Running = false;
  StartStamp = 0;
}

void TStopwatch::Restart() {
  Reset();
  Start();
}

int64_t TStopwatch::GetElapsed() const {
  // A running stopwatch adds its current run: Elapsed 300, started at 1000, read at 1500, gives
  // 800.
  return Running ? Elapsed + (GetTimeStamp() - StartStamp) : Elapsed;
}

int64_t TStopwatch::GetElapsedTicks() const { return GetElapsed(); }

// Integer division truncates: 25000 ticks give 2 ms.
int64_t TStopwatch::GetElapsedMilliseconds() const { return GetElapsedTicks() / 10000; }

int64_t TStopwatch::GetElapsedMicroseconds() const { return GetElapsedTicks() / 10; }
