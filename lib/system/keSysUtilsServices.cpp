/*
 * Offers processor services on x86-64 together with helpers for time, units and threads. CPUID is
 * probed once into a static record of which timestamp and random-number instructions exist. Every
 * reader and every CPUHas test consults that record, so a missing instruction yields 0 or an empty
 * optional instead of running. GetTimestamp calls a reader fixed at start-up: RDTSCP when the
 * processor offers it, else RDTSC. On other processors the x86 code is compiled out, and these
 * answers are 0, false or empty.
 */
#include "keSysUtilsServices.h"

#include <sched.h>
#include <time.h>

#include <climits>
#include <cmath>
#include <string_view>

#include "NumConv.h"
#include "keFileUtils.h"

#if defined(__x86_64__)
#define KE_X86 1
#include <cpuid.h>
#include <immintrin.h>
#include <x86intrin.h>
#else
#define KE_X86 0
#endif

// ---- Processor ----

TCPUID CPUID(uint32_t Leaf, uint32_t SubLeaf) {
  TCPUID R;
#if KE_X86
  __cpuid_count(Leaf, SubLeaf, R.EAX, R.EBX, R.ECX, R.EDX);
#endif
  return R;
}

namespace {

// What the processor offers of the instructions below, asked once.
struct TInstructions {
  bool TSC = false, RDTSCP = false, RDRAND = false, RDSEED = false;
};

TInstructions Probe() {
  TInstructions I;
#if KE_X86
  const TCPUID L0 = CPUID(0);
  // EAX of leaf 0 is the highest standard leaf, so leaf 1 is asked only when it exists. Bit 4 of
  // its EDX flags the time-stamp counter, and bit 30 of its ECX flags RDRAND.
  if (L0.EAX >= 1) {
    const TCPUID L1 = CPUID(1);
    I.TSC = (L1.EDX >> 4) & 1;
    I.RDRAND = (L1.ECX >> 30) & 1;
  }
  // Bit 18 of EBX in leaf 7, subleaf 0 flags RDSEED. Extended leaf 0x80000000 gives the highest
  // extended leaf, and bit 27 of EDX in 0x80000001 flags RDTSCP.
  if (L0.EAX >= 7) I.RDSEED = (CPUID(7, 0).EBX >> 18) & 1;
  if (CPUID(0x80000000u).EAX >= 0x80000001u) I.RDTSCP = (CPUID(0x80000001u).EDX >> 27) & 1;
#endif
  return I;
}

const TInstructions& Instructions() {
  // A function-local static is initialised once, on first use, and the language makes that
  // initialisation thread-safe.
  static const TInstructions I = Probe();
  return I;
}

using TTimestampReader = uint64_t (*)();

TTimestampReader& TimestampReader() {
  // On a processor without RDTSCP this picks ReadTSC, which returns 0 when TSC is missing as well.
  static TTimestampReader Reader = Instructions().RDTSCP ? ReadTSCP : ReadTSC;
  return Reader;
}

// The reader is chosen while the program starts.
[[maybe_unused]] const TTimestampReader ChosenAtStartUp = TimestampReader();

// Tries of one random-number request: RDRAND fails only under heavy load, a
// few tries suffice; RDSEED waits for fresh entropy and may need more.
constexpr int kRandTries = 10;
constexpr int kSeedTries = 100;

#if KE_X86
// The target attributes allow these intrinsics without build-wide flags. The steps run only when
// Random is called with Present true, which Probe took from CPUID.
__attribute__((target("rdrnd"))) bool StepRand(uint32_t& V) {
  unsigned int X = 0;
  if (!_rdrand32_step(&X)) return false;
  V = X;
  return true;
}
__attribute__((target("rdseed"))) bool StepSeed(uint32_t& V) {
  unsigned int X = 0;
  if (!_rdseed32_step(&X)) return false;
  V = X;
  return true;
}
__attribute__((target("rdrnd"))) bool StepRand(uint64_t& V) {
  unsigned long long X = 0;
  if (!_rdrand64_step(&X)) return false;
  V = X;
  return true;
}
__attribute__((target("rdseed"))) bool StepSeed(uint64_t& V) {
  unsigned long long X = 0;
  if (!_rdseed64_step(&X)) return false;
  V = X;
  return true;
}
#endif

// Up to Tries steps of the instruction until one gives a valid value.
template <class T, bool (*Step)(T&)>
std::optional<T> Random(bool Present, int Tries) {
  if (!Present) return std::nullopt;
  // Each failed step pauses before the next try. After Tries failures the result is empty, for
  // example after 100 failed RDSEED steps.
  for (int I = 0; I < Tries; ++I) {
    T V = 0;
    if (Step(V)) return V;
#if KE_X86
    _mm_pause();
#endif
  }
  return std::nullopt;
}

}  // namespace

uint64_t ReadTSC() {
#if KE_X86
  if (Instructions().TSC) return __rdtsc();
#endif
  return 0;
}

uint64_t ReadTSCP() {
#if KE_X86
  if (Instructions().RDTSCP) {
    unsigned int Processor = 0;
    // The processor number that RDTSCP also yields is discarded.
    return __rdtscp(&Processor);
  }
#endif
  return 0;
}

uint64_t GetTimestamp() { return TimestampReader()(); }

bool CPUHasRDTSCP() { return Instructions().RDTSCP; }
bool CPUHasRDRAND() { return Instructions().RDRAND; }
bool CPUHasRDSEED() { return Instructions().RDSEED; }

#if KE_X86
std::optional<uint32_t> RandomRDRAND32() {
  return Random<uint32_t, StepRand>(Instructions().RDRAND, kRandTries);
}
std::optional<uint32_t> RandomRDSEED32() {
  return Random<uint32_t, StepSeed>(Instructions().RDSEED, kSeedTries);
}
std::optional<uint64_t> RandomRDRAND64() {
  return Random<uint64_t, StepRand>(Instructions().RDRAND, kRandTries);
}
std::optional<uint64_t> RandomRDSEED64() {
  return Random<uint64_t, StepSeed>(Instructions().RDSEED, kSeedTries);
}
#else
std::optional<uint32_t> RandomRDRAND32() { return std::nullopt; }
std::optional<uint32_t> RandomRDSEED32() { return std::nullopt; }
std::optional<uint64_t> RandomRDRAND64() { return std::nullopt; }
std::optional<uint64_t> RandomRDSEED64() { return std::nullopt; }
#endif

// ---- Time, units and threads ----

int64_t GetMonotonicMs() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  // For example, 5 s and 250000000 ns give 5000 + 250 = 5250 ms.
  return static_cast<int64_t>(T.tv_sec) * 1000 + T.tv_nsec / 1000000;
}

int64_t GetUptimeMsFrom(const std::string& FileName) {
  std::string Line;
  if (ReadFirstLine(FileName, Line)) {
    // Only the leading run of digits and dots is parsed: "12.34 56.78" gives 12340 ms. A result
    // below 1, text that cannot be parsed, or a value too large for int64 falls back to the
    // monotonic clock.
    size_t N = 0;
    while (N < Line.size() && (Line[N] == '.' || (Line[N] >= '0' && Line[N] <= '9'))) ++N;
    // Scaled to milliseconds in decimal, so that "0.01" gives exactly 10.
    long double Ms = 0;
    if (ValFloatScaled(std::string_view(Line).substr(0, N), 3, Ms) == 0 && Ms >= 1 && Ms < 9.2e18L)
      return static_cast<int64_t>(Ms);
  }
  return GetMonotonicMs();
}

int64_t GetUptimeMs() { return GetUptimeMsFrom("/proc/uptime"); }

// A day has 86400 s, so 172800000 ms gives 2.0.
double MillisecondsToDays(uint64_t Ms) { return static_cast<double>(Ms) / 86400 / 1000; }

namespace {

// V rounded half to even and brought into the 32-bit range.
int32_t RoundTo32(double V) {
  // nearbyint follows the current rounding mode, which is half to even by default, so InchToCm(1)
  // turns 2.54 into 3. Results beyond the int32 range are clamped to its ends.
  const double R = std::nearbyint(V);
  if (R <= INT32_MIN) return INT32_MIN;
  if (R >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(R);
}

}  // namespace

int32_t InchToCm(int32_t Value) { return RoundTo32(static_cast<double>(Value) * 2.54); }
int32_t CmToInch(int32_t Value) { return RoundTo32(static_cast<double>(Value) / 2.54); }

bool SetThreadPriority(pthread_t Thread, int32_t Priority) {
  sched_param P{};
  P.sched_priority = Priority;
  // The policy is always set to SCHED_OTHER, which on Linux accepts only priority 0. Any other
  // Priority makes the call fail, and false is returned.
  return pthread_setschedparam(Thread, SCHED_OTHER, &P) == 0;
}

int32_t GetThreadPriority(pthread_t Thread) {
  int Policy = 0;
  sched_param P{};
  // A failed query returns -1, and the policy read alongside the priority is ignored.
  if (pthread_getschedparam(Thread, &Policy, &P) != 0) return -1;
  return P.sched_priority;
}
