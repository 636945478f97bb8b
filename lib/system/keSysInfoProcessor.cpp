/*
 * Identifies the processor, hypervisor, board and firmware from CPUID registers and from
 * /proc/cpuinfo and the DMI id files below the root folder in use. Every CPUID read goes through
 * Query, which calls the function installed by SetCPUIDQuery when one is set and the hardware
 * CPUID otherwise. Register words become text through RegisterText and Signature, and feature
 * bitsets through Bits, whose bit positions index the name tables that FeaturesText uses.
 * DecodeProcessorInfo parses the cpuinfo text. Frequency measurement and the benchmark run at
 * raised thread priority through TPriorityRaise.
 */
#include "keSysInfoProcessor.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#include "FormatSettings.h"
#include "NumConv.h"
#include "StrConv.h"
#include "SysUtils.h"
#include "keFileUtils.h"
#include "keStopwatch.h"
#include "keStrUtilsCase.h"
#include "keStrUtilsTrim.h"
#include "keSysInfoFiles.h"

namespace {

// ---- Tables ----

struct TVendorRow {
  const char* Text;
  TCPUVendor Vendor;
};

// GetCPUVendor searches these rows in order with an exact comparison; several texts map to the
// same vendor.
constexpr TVendorRow kVendors[] = {
    {"AMDisbetter!", cpuOldAMD}, {"AuthenticAMD", cpuAMD},   {"CentaurHauls", cpuIDT},
    {"CyrixInstead", cpuCyrix},  {"GenuineIntel", cpuIntel}, {"TransmetaCPU", cpuTransmeta},
    {"GenuineTMx86", cpuTransmeta}, {"Geode by NSC", cpuNSC}, {"NexGenDriven", cpuNexGen},
    {"RiseRiseRise", cpuRise},   {"SiS SiS SiS ", cpuSiS},   {"UMC UMC UMC ", cpuUMC},
    {"VIA VIA VIA ", cpuVIA},    {"Vortex86 SoC", cpuVortex}, {"  Shanghai  ", cpuZhaoxin},
    {"HygonGenuine", cpuHygon},  {"E2K MACHINE", cpuElbrus}, {"MBE1C-PC", cpuElbrus},
    {"MBE8C-PC v.2", cpuElbrus},
};

struct THypervisorRow {
  const char* Text;  // compared without its leading and trailing blanks
  THypervisorType Type;
};

// GetHypervisorType trims each text before comparing, so leading and trailing blanks here do not
// matter.
constexpr THypervisorRow kHypervisors[] = {
    {"VBoxVBoxVBox", hvtVirtualBox}, {"VMwareVMware", hvtVMware},  {"Microsoft Hv", hvtHyperV},
    {"XenVMMXenVMM", hvtXenHVM},     {" KVMKVMKVM ", hvtKVM},      {"TCGTCGTCGTCG", hvtQEMU},
    {" lrpepyh vr", hvtParallels},   {"prl hyperv ", hvtParallels}, {" QNXQVMBSQG ", hvtQNX},
    {" bhyve bhyve ", hvtBhyve},     {"ACRNACRNACRN", hvtProjectACRN}, {"VirtualApple", hvtVirtualApple},
};

// GetHypervisorName indexes this table by THypervisorType. The assertion below keeps its length at
// hvtUNKNOWN + 1.
constexpr const char* kHypervisorNames[] = {
    "VirtualBox", "VMware", "Hyper-V", "Xen HVM", "KVM", "QEMU", "Parallels", "QNX Hypervisor",
    "bhyve", "Apple Rosetta 2", "Project ACRN", "UNKNOWN",
};
static_assert(std::size(kHypervisorNames) == hvtUNKNOWN + 1);

// Names by bit position in the set that GetCPUFeatures builds: 0 to 31 come from EDX and 32 to 63
// from ECX of leaf 1.
constexpr const char* kFeatureTexts[64] = {
    "fpu", "vme", "de", "pse", "tsc", "msr", "pae", "mce", "cx8", "apic", "(reserved)", "sep",
    "mtrr", "pge", "mca", "cmov", "pat", "pse-36", "psn", "clfsh", "(reserved)", "ds", "acpi",
    "mmx", "fxsr", "sse", "sse2", "ss", "htt", "tm", "ia64", "pbe", "sse3", "pclmulqdq", "dtes64",
    "monitor", "ds-cpl", "vmx", "smx", "est", "tm2", "ssse3", "cnxt-id", "sdbg", "fma", "cx16",
    "xtpr", "pdcm", "(reserved)", "pcid", "dca", "sse4.1", "sse4.2", "x2apic", "movbe", "popcnt",
    "tsc-deadline", "aes", "xsave", "osxsave", "avx", "f16c", "rdrnd", "hypervisor",
};

// The same layout for leaf kExtendedBase + 1: EDX bits first, then ECX.
constexpr const char* kExtendedFeatureTexts[64] = {
    "fpu", "vme", "de", "pse", "tsc", "msr", "pae", "mce", "cx8", "apic", "(reserved)", "syscall",
    "mtrr", "pge", "mca", "cmov", "pat", "pse-36", "(reserved)", "mp", "nx", "(reserved)",
    "mmxext", "mmx", "fxsr", "fxsr_opt", "pdpe1gb", "rdtscp", "(reserved)", "lm", "3dnowext",
    "3dnow", "lahf_lm", "cmp_legacy", "svm", "extapic", "cr8_legacy", "abm", "sse4a",
    "misalignsse", "3dnowprefetch", "osvw", "ibs", "xop", "skinit", "wdt", "(reserved)", "lwp",
    "fma4", "tce", "(reserved)", "nodeid_msr", "(reserved)", "tbm", "topoext", "perfctr_core",
    "perfctr_nb", "(reserved)", "dbx", "perftsc", "pcx_l2i", "(reserved)", "(reserved)",
    "(reserved)",
};

// Names for leaf 7, sub-leaf 0: EBX gives bits 0 to 31, ECX 32 to 63 and EDX 64 to 95.
constexpr const char* kExtended7FeatureTexts[96] = {
    "fsgsbase", "ia32_tsc_adjust", "sgx", "bmi1", "hle", "avx2", "fdp_excptn_only", "smep", "bmi2",
    "erms", "invpcid", "rtm", "pqm", "fpu_cs_ds_deprecated", "mpx", "pqe", "avx512_f", "avx512_dq",
    "rdseed", "adx", "smap", "avx512_ifma", "pcommit", "clflushopt", "clwb", "intel_pt",
    "avx512_pf", "avx512_er", "avx512_cd", "sha", "avx512_bw", "avx512_vl", "prefetchwt1",
    "avx512_vbmi", "umip", "pku", "ospke", "waitpkg", "avx512_vbmi2", "cet_ss", "gfni", "vaes",
    "vpclmulqdq", "avx512_vnni", "avx512_bitalg", "(reserved)", "avx512_vpopcntdq", "(reserved)",
    "5-level paging", "mawau0", "mawau1", "mawau2", "mawau3", "mawau4", "rdpid", "(reserved)",
    "(reserved)", "cldemote", "(reserved)", "MOVDIRI", "MOVDIR64B", "ENQCMD", "sgx_lc", "pks",
    "(reserved)", "(reserved)", "avx512_4vnniw", "avx512_4fmaps", "fsrm", "(reserved)",
    "(reserved)", "(reserved)", "avx512_vp2intersect", "SRBDS_CTRL", "md_clear", "(reserved)",
    "(reserved)", "tsx_force_abort", "SERIALIZE", "Hybrid", "TSXLDTRK", "(reserved)", "pconfig",
    "lbr", "cet_ibt", "(reserved)", "amx-bf16", "(reserved)", "amx-tile", "amx-int8", "IBRS_IBPB",
    "stibp", "L1D_FLUSH", "IA32_ARCH_CAPABILITIES", "IA32_CORE_CAPABILITIES", "ssbd",
};

// ---- CPUID ----

TCPUIDQuery CurrentQuery = nullptr;

// When CurrentQuery is set it replaces the hardware instruction, so every reader in this file can
// be fed chosen register values.
TCPUID Query(uint32_t Leaf, uint32_t SubLeaf = 0) {
  return CurrentQuery ? CurrentQuery(Leaf, SubLeaf) : CPUID(Leaf, SubLeaf);
}

// EAX of this CPUID leaf reports the highest extended leaf; the extended leaves are numbered from
// it.
constexpr uint32_t kExtendedBase = 0x80000000u;

// The bytes of the registers in the given order, cut at the first zero byte.
std::string RegisterText(std::initializer_list<uint32_t> Registers) {
  std::string S;
  for (uint32_t R : Registers) {
    for (int I = 0; I < 4; ++I) {
      // Bytes are taken lowest first, so a register holding 0x64636261 yields "abcd".
      const char C = static_cast<char>((R >> (8 * I)) & 0xFF);
      if (C == '\0') return S;
      S += C;
    }
  }
  return S;
}

// The registers as eight hexadecimal digits each, joined by "-".
std::string Signature(std::initializer_list<uint32_t> Registers) {
  std::string S;
  for (uint32_t R : Registers) {
    if (!S.empty()) S += '-';
    // Each register is padded to eight digits, so registers 1 and 2 give "00000001-00000002".
    S += IntToHex(R, 8);
  }
  return S;
}

// N ties the bitset size to the table size, so a name table of the wrong length does not compile.
template <size_t N>
std::string FeaturesText(const std::bitset<N>& Set, const char* const (&Texts)[N]) {
  std::string S;
  for (size_t I = 0; I < N; ++I) {
    if (!Set.test(I)) continue;
    // Names are joined by commas in bit order, with no trailing separator.
    if (!S.empty()) S += ',';
    S += Texts[I];
  }
  return S;
}

// The bits of the registers in order, 32 each.
template <size_t N>
std::bitset<N> Bits(std::initializer_list<uint32_t> Registers) {
  std::bitset<N> Set;
  size_t Base = 0;
  // Register k of the list fills bits 32k to 32k + 31.
  for (uint32_t R : Registers) {
    for (size_t I = 0; I < 32; ++I)
      if ((R >> I) & 1) Set.set(Base + I);
    Base += 32;
  }
  return Set;
}

// Issues a fresh query on each call; true when the CPU's highest extended leaf is at least Leaf.
bool HasExtendedLeaf(uint32_t Leaf) { return Query(kExtendedBase).EAX >= Leaf; }

// ---- Files ----

std::string DmiFile(const char* Name) { return SysInfoPath(std::string("/sys/devices/virtual/dmi/id/") + Name); }

// The first line of a DMI file, or Fallback; True when it read.
bool DmiLine(const char* Name, std::string& Line, const char* Fallback) {
  // On failure Line is replaced by Fallback, so callers get a usable value either way.
  if (ReadFirstLine(DmiFile(Name), Line)) return true;
  Line = Fallback;
  return false;
}

// substr clamps to the length, so an S shorter than Prefix compares unequal instead of throwing.
bool StartsWith(std::string_view S, std::string_view Prefix) { return S.substr(0, Prefix.size()) == Prefix; }

int32_t CountProcessorLines(std::string_view Text) {
  int32_t N = 0;
  for (std::string_view Line : SysInfoSplitLines(Text))
    if (StartsWith(Line, "processor")) ++N;
  return N;
}

// The architecture that a machine name of uname names.
TProcessorArchitecture ArchitectureOf(const std::string& Machine) {
  // Compared in lower case. The first test accepts "x86" and the four-letter names i386 to i686;
  // "x86_64" is too long for it.
  const std::string M = LowerCaseAsciiAnsi(Machine);
  if (M == "x86" || (M.size() == 4 && M[0] == 'i' && M[1] >= '3' && M[1] <= '6' && M.compare(2, 2, "86") == 0))
    return archIntel;
  if (M == "x86_64") return archAMD64;
  if (M == "ia64") return archIA64;
  // aarch64 and arm64 are tested before the plain "arm" prefix, which "arm64" would also match.
  if (StartsWith(M, "aarch64") || StartsWith(M, "arm64")) return archARM64;
  if (StartsWith(M, "arm")) return archARM;
  return archUnknown;
}

// Raises the calling thread's priority for its lifetime, as far as the
// system lets it.
class TPriorityRaise {
 public:
  TPriorityRaise() : FSaved(GetThreadPriority(pthread_self())), FRaised(SetThreadPriority(pthread_self(), 15)) {}
  ~TPriorityRaise() {
    // Restores the old priority only when the raise succeeded and the saved value is not negative.
    if (FRaised && FSaved >= 0) SetThreadPriority(pthread_self(), FSaved);
  }
  TPriorityRaise(const TPriorityRaise&) = delete;
  TPriorityRaise& operator=(const TPriorityRaise&) = delete;

 private:
  // Declared before FRaised: members are initialised in this order, so the old priority is read
  // before the raise.
  int32_t FSaved;
  bool FRaised;
};

void SleepMs(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

// Read through volatile objects, so that the compiler cannot work out the
// benchmark's results in advance.
volatile int32_t BenchThree = 3;
volatile long double BenchFactor = 1.23456789L;

// One pass of the benchmark: integer and float work written to a fresh buffer.
void BenchmarkPass() {
  constexpr size_t kSize = 16384;
  constexpr int32_t kInts = 4096, kFloats = 409;
  // Four bytes a value, from the buffer's start: the room is stated here,
  // not checked in the loops that are being timed.
  static_assert(4 * kInts <= kSize && 4 * kFloats <= kSize);
  // The trailing () zero-fills the buffer on each pass.
  std::unique_ptr<unsigned char[]> Buf(new unsigned char[kSize]());
  const int32_t Three = BenchThree;
  for (int32_t I = 1; I <= kInts; ++I) {
    // With Three = 3, I = 1 gives V = 6, then 6 / 3 - 1 = 1, so A = 1.
    int32_t V = (I - 1) * Three + 6;
    V = V / Three - 1;
    const int32_t A = std::abs(V);
    std::memcpy(Buf.get() + 4 * (I - 1), &A, 4);
  }
  const long double F = BenchFactor;
  // The float results overwrite the first 409 integer slots. For I = 1, X is close to 1, so R =
  // 1.0f.
  for (int32_t I = 1; I <= kFloats; ++I) {
    const long double X = (((I + F) * F) / F) - F;
    const float R = static_cast<float>(std::nearbyint(std::fabs(X)));
    std::memcpy(Buf.get() + 4 * (I - 1), &R, 4);
  }
  // The buffer escapes: its stores cannot be dropped.
  asm volatile("" : : "r"(Buf.get()) : "memory");
}

}  // namespace

TCPUIDQuery SetCPUIDQuery(TCPUIDQuery Q) {
  const TCPUIDQuery Previous = CurrentQuery;
  // Returns the previous function so that a caller can restore it; passing nullptr goes back to
  // the hardware CPUID.
  CurrentQuery = Q;
  return Previous;
}

// ---- Processor identification ----

#if defined(__x86_64__)
bool CPUIDAvailable() { return true; }
#else
// Builds for any target other than x86-64 report CPUID as unavailable.
bool CPUIDAvailable() { return false; }
#endif
bool CPUIDSupported() { return CPUIDAvailable(); }

void GetCPUVendorID(std::string& Text) {
  const TCPUID L = Query(0);
  // The vendor id is read from EBX, EDX and ECX, in that order.
  Text = RegisterText({L.EBX, L.EDX, L.ECX});
}

TCPUVendor GetCPUVendor() {
  std::string Id;
  GetCPUVendorID(Id);
  // The comparison is exact and case-sensitive; an id found in no row gives cpuUnknown.
  for (const TVendorRow& Row : kVendors)
    if (Id == Row.Text) return Row.Vendor;
  return cpuUnknown;
}

void GetCPUBrand(std::string& Text) {
  Text.clear();
  // The brand needs leaves kExtendedBase + 2 to + 4. A CPU reporting fewer extended leaves leaves
  // Text empty.
  if (!HasExtendedLeaf(kExtendedBase + 4)) return;
  const TCPUID A = Query(kExtendedBase + 2), B = Query(kExtendedBase + 3), C = Query(kExtendedBase + 4);
  // The twelve registers give up to 48 bytes, cut at the first zero byte and trimmed.
  Text = TrimAnsi(RegisterText({A.EAX, A.EBX, A.ECX, A.EDX, B.EAX, B.EBX, B.ECX, B.EDX, C.EAX, C.EBX, C.ECX, C.EDX}));
}

uint8_t GetCPUType() { return (Query(1).EAX >> 12) & 3; }

uint16_t GetCPUFamily() {
  const uint32_t EAX = Query(1).EAX;
  const uint16_t Family = (EAX >> 8) & 0xF;
  // The base family is in bits 8 to 11. Only when it is 15 is the extended family in bits 20 to 27
  // added, so base 15 with extended 8 gives 23.
  return Family == 15 ? static_cast<uint16_t>(Family + ((EAX >> 20) & 0xFF)) : Family;
}

uint8_t GetCPUModel() {
  const uint32_t EAX = Query(1).EAX;
  const uint32_t Family = (EAX >> 8) & 0xF;
  uint32_t Model = (EAX >> 4) & 0xF;
  // For base family 6 or 15 the extended model in bits 16 to 19 becomes the high nibble: model 0xE
  // with extended 0x9 gives 0x9E = 158.
  if (Family == 6 || Family == 15) Model += ((EAX >> 16) & 0xF) << 4;
  return static_cast<uint8_t>(Model);
}

uint8_t GetCPUStepping() { return Query(1).EAX & 0xF; }

// ---- Features ----

void GetCPUFeatures(TCPUFeatures& Features) {
  const TCPUID L = Query(1);
  Features = Bits<64>({L.EDX, L.ECX});
}

std::string GetCPUFeaturesText(const TCPUFeatures& Features) { return FeaturesText(Features, kFeatureTexts); }

std::string GetCPUSignature() {
  const TCPUID L = Query(1);
  return Signature({L.EAX, L.EBX, L.ECX, L.EDX});
}

bool HasCPUFeature(TCPUFeature Feature) {
  TCPUFeatures F;
  // Each call issues its own CPUID query. Testing many features is cheaper by reading the set once
  // with GetCPUFeatures.
  GetCPUFeatures(F);
  return F.test(Feature);
}

void GetCPUExtendedFeatures(TCPUExtendedFeatures& Features) {
  // Cleared first, so the set stays empty when the extended leaf is missing.
  Features.reset();
  if (!HasExtendedLeaf(kExtendedBase + 1)) return;
  const TCPUID L = Query(kExtendedBase + 1);
  Features = Bits<64>({L.EDX, L.ECX});
}

std::string GetCPUExtendedFeaturesText(const TCPUExtendedFeatures& Features) {
  return FeaturesText(Features, kExtendedFeatureTexts);
}

std::string GetCPUExtendedSignature() {
  // Empty when the extended leaf is missing; otherwise EDX, then ECX.
  if (!HasExtendedLeaf(kExtendedBase + 1)) return "";
  const TCPUID L = Query(kExtendedBase + 1);
  return Signature({L.EDX, L.ECX});
}

bool HasCPUExtendedFeature(TCPUExtendedFeature Feature) {
  TCPUExtendedFeatures F;
  GetCPUExtendedFeatures(F);
  return F.test(Feature);
}

void GetCPUExtended7Features(TCPUExtended7Features& Features) {
  const TCPUID L = Query(7, 0);
  Features = Bits<96>({L.EBX, L.ECX, L.EDX});
}

std::string GetCPUExtended7FeaturesText(const TCPUExtended7Features& Features) {
  return FeaturesText(Features, kExtended7FeatureTexts);
}

std::string GetCPUExtended7Signature() {
  const TCPUID L = Query(7, 0);
  return Signature({L.EBX, L.ECX, L.EDX});
}

bool HasCPUExtended7Feature(TCPUExtended7Feature Feature) {
  TCPUExtended7Features F;
  GetCPUExtended7Features(F);
  return F.test(Feature);
}

// ---- Hypervisor ----

bool IsHypervisorPresent() { return HasCPUFeature(cfHypervisor); }

void GetHypervisorVendorID(std::string& Text) {
  Text.clear();
  // The hypervisor leaf is queried only when the leaf 1 hypervisor bit is set; otherwise Text
  // stays empty.
  if (!IsHypervisorPresent()) return;
  const TCPUID L = Query(0x40000000u);
  Text = TrimAnsi(RegisterText({L.EBX, L.ECX, L.EDX}));
}

THypervisorType GetHypervisorType() {
  std::string Id;
  GetHypervisorVendorID(Id);
  for (const THypervisorRow& Row : kHypervisors)
    if (Id == TrimAnsi(Row.Text)) return Row.Type;
  return hvtUNKNOWN;
}

void GetHypervisorName(std::string& Text) { Text = kHypervisorNames[GetHypervisorType()]; }

// ---- Processor ----

void DecodeProcessorInfo(std::string_view Machine, std::string_view CPUInfo, TProcessorInfo& Info) {
  // Info is reset first, so a field with no matching line keeps its default.
  Info = TProcessorInfo{};
  const std::string M = TrimAnsi(std::string(Machine));
  Info.Architecture = ArchitectureOf(M);
  std::string FamilyText, ModelText, SteppingText;
  uint32_t Processors = 0;
  long double MHzSum = 0;
  int64_t MHzCount = 0;
  for (std::string_view Line : SysInfoSplitLines(CPUInfo)) {
    // Each line starting with "processor" counts one logical processor and supplies no other
    // field.
    if (StartsWith(Line, "processor")) {
      ++Processors;
      continue;
    }
    const size_t Colon = Line.find(':');
    // Lines without a colon are skipped. The value is everything after the first colon, trimmed.
    if (Colon == std::string_view::npos) continue;
    std::string Value = TrimAnsi(std::string(Line.substr(Colon + 1)));
    // For each key only the first value is kept, because a value is taken only while its target is
    // still empty.
    if (StartsWith(Line, "vendor_id") && Info.Vendor.empty()) {
      Info.Vendor = std::move(Value);
    } else if (StartsWith(Line, "cpu family") && FamilyText.empty()) {
      FamilyText = std::move(Value);
    } else if (StartsWith(Line, "model") && ModelText.empty()) {
      ModelText = std::move(Value);
    } else if (StartsWith(Line, "model name") && Info.ModelName.empty()) {
      Info.ModelName = std::move(Value);
    } else if (StartsWith(Line, "stepping") && SteppingText.empty()) {
      SteppingText = std::move(Value);
    } else if (StartsWith(Line, "cpu MHz")) {
      long double MHz = 0;
      // Only values that ValFloat accepts (result 0) and that are finite enter the average.
      if (ValFloat(Value, MHz) == 0 && std::isfinite(MHz)) {
        MHzSum += MHz;
        ++MHzCount;
      }
    }
  }
  // The count is clamped to the 16-bit field rather than wrapping.
  Info.ProcessorCount = static_cast<uint16_t>(std::min<uint32_t>(Processors, UINT16_MAX));
  Info.Description = M + " Family " + FamilyText + " Model " + ModelText + " Stepping " + SteppingText;
  const int32_t Family = StrToIntDef(FamilyText, 0);
  // A family text outside 0 to 65535, or one that StrToIntDef cannot read, gives 0.
  Info.Family = Family >= 0 && Family <= UINT16_MAX ? static_cast<uint16_t>(Family) : 0;
  const long double Average = MHzCount > 0 ? std::nearbyint(MHzSum / MHzCount) : 0;
  // The average is converted only within about ±9.2e18, inside the long long range. Lines of
  // 2400.4 and 2399.8 average 2400.1, stored as "2400".
  Info.Frequency = IntToStr(Average >= -9.2e18L && Average <= 9.2e18L ? static_cast<long long>(Average) : 0);
}

void GetProcessorInfo(TProcessorInfo& Info) {
  struct utsname U {};
  // A failing uname leaves Machine empty, which ArchitectureOf maps to archUnknown.
  const std::string Machine = ::uname(&U) == 0 ? std::string(U.machine) : std::string();
  // Raises EInOutError when /proc/cpuinfo cannot be read.
  DecodeProcessorInfo(Machine, SysInfoReadFileOrRaise(SysInfoPath("/proc/cpuinfo")), Info);
}

void GetProcessorText(std::string& Text) {
  TProcessorInfo Info;
  GetProcessorInfo(Info);
  Text = Info.Vendor + " " + Info.Description;
}

int32_t GetProcessorCount() { return CountProcessorLines(SysInfoReadFileOrRaise(SysInfoPath("/proc/cpuinfo"))); }

int64_t MeasureCPUFrequency() {
  uint64_t Start = 0, Stop = 0;
  {
    // The raised priority ends with this block, before the result is computed.
    TPriorityRaise Raise;
    SleepMs(10);
    Start = ReadTSC();
    SleepMs(500);
    Stop = ReadTSC();
  }
  // Ticks over 500 ms divided by 500000 give ticks per microsecond, that is MHz: 1500000000 ticks
  // give 3000.
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(Stop - Start) / 500000.0));
}

int32_t RunCPUBenchmark() {
  TPriorityRaise Raise;
  SleepMs(10);
  const TStopwatch Watch = TStopwatch::StartNew();
  int32_t Passes = 0;
  // At least one pass runs. Passes continue until more than 1000 ms have elapsed, so the count
  // includes the pass that crossed the limit.
  do {
    BenchmarkPass();
    ++Passes;
  } while (Watch.GetElapsedMilliseconds() <= 1000);
  return Passes;
}

// ---- Board and firmware ----

bool GetBaseBoardInfo(TBaseBoardInfo& Info) {
  // The result reflects board_name alone. Unread fields take their fallbacks, and the product UUID
  // serves as Serial.
  const bool Named = DmiLine("board_name", Info.Name, "UNKNOWN");
  DmiLine("board_vendor", Info.Vendor, "");
  DmiLine("board_version", Info.Version, "0");
  DmiLine("product_uuid", Info.Serial, "0");
  return Named;
}

void GetBaseBoardName(std::string& Name) { DmiLine("board_name", Name, "UNKNOWN"); }

namespace {

// " SN:" and the serial number, unless it is "0".
std::string SerialSuffix(const std::string& Serial) { return Serial == "0" ? "" : " SN:" + Serial; }

// A number field of a date text, 0 when it is not one.
int DateField(const std::string& S, size_t Pos, size_t Len) {
  // A Pos past the end, or text that StrToIntDef cannot read, gives 0.
  return Pos < S.size() ? StrToIntDef(S.substr(Pos, Len), 0) : 0;
}

}  // namespace

void GetBaseBoardText(std::string& Text) {
  TBaseBoardInfo Info;
  GetBaseBoardInfo(Info);
  Text = Info.Vendor + " " + Info.Name + " " + Info.Version + SerialSuffix(Info.Serial);
}

bool GetBIOSInfo(TBIOSInfo& Info) {
  std::string Line;
  // The result and Kind depend only on whether bios_vendor could be read.
  const bool Read = ReadFirstLine(DmiFile("bios_vendor"), Line);
  Info.Kind = Read ? "System BIOS" : "UNKNOWN";
  Info.Vendor = Read ? TrimAnsi(Line) : "";
  Info.Version = ReadFirstLine(DmiFile("bios_version"), Line) ? TrimAnsi(Line) : "0";
  // Serial is always "0", so GetBIOSText adds no serial suffix.
  Info.Serial = "0";
  Info.Date = 0;
  if (ReadFirstLine(DmiFile("bios_date"), Line))
    Info.Date = EncodeDate(DateField(Line, 6, 4), DateField(Line, 0, 2), DateField(Line, 3, 2));
  return Read;
}

void GetBIOSText(std::string& Text) {
  TBIOSInfo Info;
  GetBIOSInfo(Info);
  int Y = 0, M = 0, D = 0;
  DecodeDate(Info.Date, Y, M, D);
  // The date is printed as year, month and day, zero-padded, joined by the separator from
  // DefaultFormatSettings.
  const char Sep = DefaultFormatSettings.DateSeparator;
  Text = Info.Kind + " " + Info.Vendor + " " + Info.Version + " " +
         Format("%.4d%s%.2d%s%.2d", Y, Sep, M, Sep, D) + SerialSuffix(Info.Serial);
}
