// keSysUtilsServices: the processor's CPUID, timestamp counter and
// random-number instructions, the system uptime, a conversion by the factor
// 2.54 and thread scheduling priority.
//
// The timestamp and random-number instructions run only when CPUID reports
// them: one that the processor lacks would end the program. Without them the
// counter readers give 0 and the random-number readers no value.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <optional>
#include <string>

// --- Processor ---

// The four registers that one CPUID query returns.
struct TCPUID {
  uint32_t EAX = 0, EBX = 0, ECX = 0, EDX = 0;
  friend bool operator==(const TCPUID&, const TCPUID&) = default;
};

// One CPUID query (all registers 0 on a processor of another family).
[[nodiscard]] TCPUID CPUID(uint32_t Leaf, uint32_t SubLeaf = 0);

// RDTSC: EDX in the high and EAX in the low 32 bits; 0 when the processor
// has no timestamp counter.
[[nodiscard]] uint64_t ReadTSC();
// The same with RDTSCP (its processor number is not used); 0 without RDTSCP.
[[nodiscard]] uint64_t ReadTSCP();
// The counter through the reader chosen at start-up: ReadTSCP when the
// processor has RDTSCP, else ReadTSC.
[[nodiscard]] uint64_t GetTimestamp();

// CPUID leaf 80000001h EDX bit 27.
[[nodiscard]] bool CPUHasRDTSCP();
// CPUID leaf 1 ECX bit 30.
[[nodiscard]] bool CPUHasRDRAND();
// CPUID leaf 7 sub-leaf 0 EBX bit 18.
[[nodiscard]] bool CPUHasRDSEED();

// A hardware random number. The instruction is repeated until the processor
// reports a valid value, a bounded number of times; no value without the
// instruction or when every try failed.
[[nodiscard]] std::optional<uint32_t> RandomRDRAND32();
[[nodiscard]] std::optional<uint32_t> RandomRDSEED32();
[[nodiscard]] std::optional<uint64_t> RandomRDRAND64();
[[nodiscard]] std::optional<uint64_t> RandomRDSEED64();

// --- Time, units and threads ---

// Milliseconds since the system started: the first field of /proc/uptime,
// else GetMonotonicMs.
[[nodiscard]] int64_t GetUptimeMs();
// GetUptimeMs with FileName in place of /proc/uptime: the leading run of
// digits and "." of its first line read as seconds (without regard to the
// locale) and truncated to milliseconds; GetMonotonicMs when the file cannot
// be read, the run is no number or the result is 0.
[[nodiscard]] int64_t GetUptimeMsFrom(const std::string& FileName);
// CLOCK_MONOTONIC in milliseconds.
[[nodiscard]] int64_t GetMonotonicMs();
// Ms / 86400 / 1000: days, as date-time values count them.
[[nodiscard]] double MillisecondsToDays(uint64_t Ms);
// Value x 2.54 and Value / 2.54, rounded half to even; a result beyond the
// 32-bit range is the nearest 32-bit value.
[[nodiscard]] int32_t InchToCm(int32_t Value);
[[nodiscard]] int32_t CmToInch(int32_t Value);
// pthread_setschedparam with SCHED_OTHER and Priority; True when the system
// accepted it (for SCHED_OTHER it accepts only 0).
bool SetThreadPriority(pthread_t Thread, int32_t Priority);
// The thread's sched_priority; -1 when the system cannot tell it.
[[nodiscard]] int32_t GetThreadPriority(pthread_t Thread);
