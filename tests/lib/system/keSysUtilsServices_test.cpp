/*
 * Covers the unit conversions, uptime parsing, thread priorities and processor feature checks of
 * keSysUtilsServices. The uptime test writes each candidate content to one file in a temporary
 * folder and either expects an exact millisecond value or, for the fallback cases, a value between
 * two monotonic clock readings taken around the call. The processor test checks the CPUID-based
 * checks against the kernel's flags for the first processor. It also requires each hardware random
 * source to return values exactly when its check reports the instruction.
 */
#include "keSysUtilsServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>

#include "TestEnv.h"

namespace {

// The "flags" of the first processor in /proc/cpuinfo.
std::set<std::string> KernelCPUFlags() {
  std::set<std::string> Flags;
  std::istringstream In(testenv::ReadFileBytes("/proc/cpuinfo"));
  for (std::string Line; std::getline(In, Line);) {
    // rfind with start 0 only matches "flags" at the start of the line.
    if (Line.rfind("flags", 0) != 0) continue;
    // If the line has no ':', find gives npos and npos + 1 wraps to 0, so the whole line is split.
    std::istringstream Words(Line.substr(Line.find(':') + 1));
    for (std::string W; Words >> W;) Flags.insert(W);
    // Only the first processor's flags line is read.
    break;
  }
  return Flags;
}

}  // namespace

TEST(SysUtilsUnits, InchAndCentimetreRoundHalfToEven) {
  struct Case {
    int32_t In, Cm;
  };
  // 25 in = 63.5 cm and 75 in = 190.5 cm: the halves go to the even neighbour.
  const Case Inch[] = {{0, 0}, {1, 3}, {10, 25}, {25, 64}, {75, 190}, {-1, -3}, {-25, -64},
                       {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}};
  // INT32_MAX inches would be 2.54 times past the int32 range; the expected results are the limits
  // themselves.
  for (const Case& C : Inch) EXPECT_EQ(C.Cm, InchToCm(C.In)) << C.In;
  // Here In is the expected result and Cm the input: CmToInch(3) is 1.18 and rounds to 1, and
  // INT32_MAX cm is 845466002.76 in, which rounds to 845466003.
  const Case Cm[] = {{0, 0}, {100, 254}, {0, 1}, {1, 3}, {-100, -254}, {845466003, INT32_MAX}};
  for (const Case& C : Cm) EXPECT_EQ(C.In, CmToInch(C.Cm)) << C.Cm;
  // 86400000 ms is one day of 24 × 3600 × 1000 ms.
  EXPECT_EQ(1.0, MillisecondsToDays(86400000));
  EXPECT_EQ(0.5, MillisecondsToDays(43200000));
  EXPECT_EQ(0.0, MillisecondsToDays(0));
}

TEST(SysUtilsTime, UptimeIsTheFirstFieldElseTheMonotonicClock) {
  testenv::TempDir Dir;
  struct Case {
    const char* Content;  // nullptr: no file
    int64_t Ms;           // -1: the monotonic clock
  };
  // The first field is seconds, cut to whole milliseconds: 0.004 gives 4 but 0.0004 gives 0. A
  // zero result, no leading number, or a value too large to hold all fall back to the monotonic
  // clock.
  const Case Cases[] = {
      {"12345.67 54321.00\n", 12345670},
      {"0.004 1.00", 4},
      {"1.13 2", 1130},
      {"0.01 2", 10},
      {"7 8", 7000},
      {"12.5abc", 12500},  // the run of digits and "." ends at "a"
      {nullptr, -1},
      {"", -1},
      {"\n", -1},
      {"abc 1.0", -1},
      {"1.2.3 4", -1},     // no number
      {"0.00 5", -1},      // zero
      {"0.0004 5", -1},    // truncated to zero
      {"99999999999999999999999 1", -1},
  };
  for (const Case& C : Cases) {
    const std::string File = Dir / "uptime";
    if (C.Content)
      testenv::WriteFileBytes(File, C.Content);
    else
      std::remove(File.c_str());
    // The fallback value cannot be known exactly, so it is bracketed by clock readings taken just
    // before and after the call.
    const int64_t Before = GetMonotonicMs();
    const int64_t Ms = GetUptimeMsFrom(File);
    const int64_t After = GetMonotonicMs();
    if (C.Ms >= 0) {
      EXPECT_EQ(C.Ms, Ms) << C.Content;
    } else {
      EXPECT_GE(Ms, Before) << (C.Content ? C.Content : "<none>");
      EXPECT_LE(Ms, After) << (C.Content ? C.Content : "<none>");
    }
  }
  EXPECT_GT(GetUptimeMs(), 0);
}

TEST(SysUtilsThreads, OrdinaryThreadsAcceptOnlyPriorityZero) {
  const pthread_t Self = pthread_self();
  EXPECT_EQ(0, GetThreadPriority(Self));
  // An ordinary thread rejects every nonzero priority, positive or negative.
  for (int32_t P : {1, 15, -1, -15}) EXPECT_FALSE(SetThreadPriority(Self, P)) << P;
  EXPECT_TRUE(SetThreadPriority(Self, 0));
  EXPECT_EQ(0, GetThreadPriority(Self));
}

// What the kernel reports the processor to have, CPUID reports too (the
// kernel may hide features, never add them); and an instruction is used
// only when CPUID reports it, so that a machine without it keeps running.
TEST(SysUtilsProcessor, InstructionsRunOnlyWhereTheProcessorHasThem) {
  const std::set<std::string> Flags = KernelCPUFlags();
  if (Flags.count("rdtscp")) {
    EXPECT_TRUE(CPUHasRDTSCP());
  }
  if (Flags.count("rdrand")) {
    EXPECT_TRUE(CPUHasRDRAND());
  }
  if (Flags.count("rdseed")) {
    EXPECT_TRUE(CPUHasRDSEED());
  }
  // The answer must match EDX bit 27 of extended leaf 0x80000001 in both directions, not only when
  // the kernel lists the flag.
  EXPECT_EQ(CPUHasRDTSCP(), ((CPUID(0x80000001u).EDX >> 27) & 1) == 1);

  if (!CPUHasRDTSCP()) {
    // Without RDTSCP, ReadTSCP returns 0 instead of running the instruction.
    EXPECT_EQ(0u, ReadTSCP());
  }
  if (Flags.count("tsc")) {
    const uint64_t A = GetTimestamp(), B = GetTimestamp();
    EXPECT_NE(0u, A);
    EXPECT_LE(A, B);
    EXPECT_NE(0u, ReadTSC());
  }

  struct Source {
    const char* Name;
    bool Present;
    bool (*Draw)(uint64_t& V);
  };
  // Each lambda turns the optional result into a success flag and writes 0 into V when no value
  // came back.
  const Source Sources[] = {
      {"RDRAND32", CPUHasRDRAND(), [](uint64_t& V) { auto R = RandomRDRAND32(); V = R.value_or(0); return R.has_value(); }},
      {"RDRAND64", CPUHasRDRAND(), [](uint64_t& V) { auto R = RandomRDRAND64(); V = R.value_or(0); return R.has_value(); }},
      {"RDSEED32", CPUHasRDSEED(), [](uint64_t& V) { auto R = RandomRDSEED32(); V = R.value_or(0); return R.has_value(); }},
      {"RDSEED64", CPUHasRDSEED(), [](uint64_t& V) { auto R = RandomRDSEED64(); V = R.value_or(0); return R.has_value(); }},
  };
  for (const Source& S : Sources) {
    uint64_t A = 0, B = 0;
    const bool GotA = S.Draw(A), GotB = S.Draw(B);
    if (!S.Present) {
      EXPECT_FALSE(GotA || GotB) << S.Name;
      continue;
    }
    EXPECT_TRUE(GotA && GotB) << S.Name;
    // Two successful draws are expected to differ.
    EXPECT_NE(A, B) << S.Name;
  }
}
