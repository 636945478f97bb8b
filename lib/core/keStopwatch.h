// keStopwatch: a start/stop stopwatch on the system's monotonic clock that
// accumulates across runs, counting in 100-nanosecond units.
#pragma once

#include <cstdint>

// A value-type stopwatch; copy it freely, it allocates nothing.
struct TStopwatch {
  bool Running = false;
  int64_t StartStamp = 0;  // clock reading of the last start, 100-ns units
  int64_t Elapsed = 0;     // time of the earlier runs, 100-ns units

  // A reset, stopped stopwatch.
  static TStopwatch Create();
  // A reset stopwatch that runs from now.
  static TStopwatch StartNew();

  // Starts the stopwatch; a running one keeps its start time.
  void Start();
  // Stops it and adds the run to Elapsed; a stopped one is left alone.
  void Stop();
  // Forgets everything and leaves it stopped.
  void Reset();
  // Reset, then Start.
  void Restart();

  // The accumulated time, including the current run, in 100-ns units.
  int64_t GetElapsed() const;
  // The same count (ticks are 100-ns units).
  int64_t GetElapsedTicks() const;
  // Elapsed ticks div 10000.
  int64_t GetElapsedMilliseconds() const;
  // Elapsed ticks div 10.
  int64_t GetElapsedMicroseconds() const;

  // The current reading of the monotonic clock in 100-ns units.
  static int64_t GetTimeStamp();
};

// Reads the monotonic clock's resolution; runs by itself at start-up, and
// calling it again changes nothing.
void InitStopwatchClock();

// A replacement clock for tests: returns the time in 100-ns units.
using TStopwatchClock = int64_t (*)();
// Makes every stopwatch read Clock instead of the system clock (nullptr
// goes back to the system clock); returns the clock that was in use.
TStopwatchClock SetStopwatchClock(TStopwatchClock Clock);
