/*
 * Checks the processor queries by swapping the CPUID instruction for a map of fixed leaf answers,
 * and the cpuinfo, DMI and benchmark readers by pointing the system root at a temporary fixture
 * folder. FakeProcessor installs FakeCPUID through SetCPUIDQuery and puts back the earlier query
 * when it is destroyed, so every GetCPU* call within its scope sees only the map. FakeRoot does
 * the same with SetSysInfoRoot. Both work through process-wide state (CurrentLeaves and the
 * installed root), so only one of each may live at a time. The RealMachine test instead compares
 * the decoders with the kernel's /proc/cpuinfo, and skips any field the kernel does not list.
 */
#include "keSysInfoProcessor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "FormatSettings.h"
#include "SysUtils.h"
#include "TestEnv.h"
#include "keStopwatch.h"
#include "keSysInfoSystem.h"

namespace {

// Four bytes of text as a register (first byte lowest); "" bytes are zero.
constexpr uint32_t Reg(const char (&S)[5]) {
  // S[0] goes into the low byte, so text split across several registers reads back in order when
  // their bytes are laid end to end.
  return uint32_t(uint8_t(S[0])) | uint32_t(uint8_t(S[1])) << 8 | uint32_t(uint8_t(S[2])) << 16 |
         uint32_t(uint8_t(S[3])) << 24;
}

// A processor as the CPUID leaves it answers; other leaves answer all zero.
using TLeaves = std::map<std::pair<uint32_t, uint32_t>, TCPUID>;

// The leaves of this project's build machine: an AMD family 26 processor
// under bhyve, without RDTSCP and RDSEED.
const TLeaves kVirtualAMD = {
    {{0, 0}, {0x0000000d, Reg("Auth"), Reg("cAMD"), Reg("enti")}},
    {{1, 0}, {0x00b00f21, 0xadfe0800, 0xfed83203, 0x178bfbff}},
    {{7, 0}, {0x00000001, 0xf1bb03a9, 0x18005f42, 0x00000110}},
    {{0x40000000, 0}, {0x40000000, Reg("bhyv"), Reg("e bh"), Reg("yve ")}},
    {{0x80000000, 0}, {0x80000021, Reg("Auth"), Reg("cAMD"), Reg("enti")}},
    {{0x80000001, 0}, {0x00b00f21, 0x40000000, 0x440001f1, 0x25d3fbff}},
    {{0x80000002, 0}, {Reg("Oxid"), Reg("e Vi"), Reg("rtua"), Reg("l Tu")}},
    {{0x80000003, 0}, {Reg("rin-"), Reg("like"), Reg(" Pro"), Reg("cess")}},
    {{0x80000004, 0}, {Reg("or  "), Reg("    "), Reg("    "), 0x00202020}},
};

// An Intel processor of family 6, model 158, with a brand text that begins
// with blanks, no hypervisor.
const TLeaves kIntel = {
    {{0, 0}, {0x16, Reg("Genu"), Reg("ntel"), Reg("ineI")}},
    {{1, 0}, {0x000906ea, 0x00100800, 0x7ffafbbf, 0xbfebfbff}},
    {{0x80000000, 0}, {0x80000008, 0, 0, 0}},
    {{0x80000001, 0}, {0, 0, 0x00000121, 0x2c100800}},
    {{0x80000002, 0}, {Reg("    "), Reg("Inte"), Reg("l(R)"), Reg(" Cor")}},
    {{0x80000003, 0}, {Reg("e(TM"), Reg(") i7"), Reg("-870"), Reg("0 CP")}},
    {{0x80000004, 0}, {Reg("U @ "), Reg("3.20"), Reg("GHz\0"), 0}},
};

// FakeCPUID is a plain function, so it reaches the map through this file-level pointer. The
// pointer is null whenever no FakeProcessor lives.
const TLeaves* CurrentLeaves = nullptr;

// CurrentLeaves is used without a check, so this function must be installed only while a
// FakeProcessor lives.
TCPUID FakeCPUID(uint32_t Leaf, uint32_t SubLeaf) {
  const auto It = CurrentLeaves->find({Leaf, SubLeaf});
  return It == CurrentLeaves->end() ? TCPUID{} : It->second;
}

// Answers CPUID from Leaves while it lives.
class FakeProcessor {
 public:
  // The pointer is set to the member map rather than to the argument, so it stays valid for the
  // object's whole life. The query in force beforehand is saved for the destructor.
  explicit FakeProcessor(TLeaves Leaves) : FLeaves(std::move(Leaves)) {
    CurrentLeaves = &FLeaves;
    FPrevious = SetCPUIDQuery(FakeCPUID);
  }
  // The steps run in reverse order: the earlier query comes back first, then the pointer is
  // cleared, so FakeCPUID is no longer installed by the time FLeaves is destroyed.
  ~FakeProcessor() {
    SetCPUIDQuery(FPrevious);
    CurrentLeaves = nullptr;
  }

 private:
  TLeaves FLeaves;
  TCPUIDQuery FPrevious;
};

// kVirtualAMD with some leaves replaced.
TLeaves With(TLeaves Leaves, std::initializer_list<std::pair<const std::pair<uint32_t, uint32_t>, TCPUID>> Changes) {
  // operator[] replaces leaves that already exist and adds those that do not. Leaves is taken by
  // value, so the shared tables stay unchanged.
  for (const auto& [Key, Value] : Changes) Leaves[Key] = Value;
  return Leaves;
}

// A fixture folder in place of the system's root while it lives.
class FakeRoot {
 public:
  // The destructor sets the root to the empty string rather than to the earlier value, so two
  // FakeRoot objects must not overlap.
  FakeRoot() { SetSysInfoRoot(Dir.Path()); }
  ~FakeRoot() { SetSysInfoRoot(""); }
  void File(const std::string& Name, const std::string& Content) {
    std::string P = Dir.Path();
    // Each '/' in Name marks a folder prefix, and the folders are made from the outermost inward.
    // mkdir's failure on an existing folder is ignored, so repeated calls for the same folder do
    // no harm.
    for (size_t Slash = Name.find('/'); Slash != std::string::npos; Slash = Name.find('/', Slash + 1))
      ::mkdir((P + "/" + Name.substr(0, Slash)).c_str(), 0755);
    testenv::WriteFileBytes(Dir / Name, Content);
  }
  void Dmi(const std::string& Name, const std::string& Content) {
    File("sys/devices/virtual/dmi/id/" + Name, Content);
  }

 private:
  testenv::TempDir Dir;
};

// The value of the first line of a cpuinfo text that begins with Name.
std::string CPUInfoValue(const std::string& Text, const std::string& Name) {
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    // rfind(Name, 0) tests for a prefix. A line that starts with Name but has no ':' is skipped,
    // and the search goes on.
    if (Line.rfind(Name, 0) != 0 || Line.find(':') == std::string::npos) continue;
    std::string V = Line.substr(Line.find(':') + 1);
    // Only leading blanks and tabs are removed; trailing characters stay.
    V.erase(0, V.find_first_not_of(" \t"));
    return V;
  }
  return "";
}

}  // namespace

TEST(ProcessorId, VendorBrandFamilyModelFromTheLeaves) {
  struct Case {
    const char* Name;
    TLeaves Leaves;
    const char* VendorID;
    TCPUVendor Vendor;
    const char* Brand;
    uint16_t Family;
    uint8_t Model, Stepping, Type;
  };
  // The vendor text joins EBX, EDX and ECX of leaf 0 in that order, so the elbrus case reads "E2K
  // " + "MACH" + "INE" as "E2K MACHINE". The brand loses blanks at both ends. In the short
  // extended leaves case the highest extended leaf, 0x80000003, is below the brand leaf
  // 0x80000004, so the brand is empty even though those leaves are in the map. The empty map gives
  // empty texts, cpuUnknown and zero numbers.
  const Case Cases[] = {
      {"amd", kVirtualAMD, "AuthenticAMD", cpuAMD, "Oxide Virtual Turin-like Processor", 26, 2, 1, 0},
      {"intel", kIntel, "GenuineIntel", cpuIntel, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 6, 158, 10, 0},
      // A zero byte ends the identification; blanks inside it count.
      {"elbrus", With(kVirtualAMD, {{{0, 0}, {1, Reg("E2K "), Reg("INE\0"), Reg("MACH")}}}), "E2K MACHINE",
       cpuElbrus, "Oxide Virtual Turin-like Processor", 26, 2, 1, 0},
      {"zhaoxin", With(kIntel, {{{0, 0}, {1, Reg("  Sh"), Reg("ai  "), Reg("angh")}}}), "  Shanghai  ",
       cpuZhaoxin, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 6, 158, 10, 0},
      {"short extended leaves", With(kIntel, {{{0, 0}, {1, Reg("Genu"), Reg("ntel"), Reg("ineI")}}, {{0x80000000, 0}, {0x80000003, 0, 0, 0}}}),
       "GenuineIntel", cpuIntel, "", 6, 158, 10, 0},
      // Family 15 adds the extended family and, like 6, the extended model;
      // other families take neither. Bits 12 and 13 are the type.
      {"p4", With(kIntel, {{{1, 0}, {0x00231f43, 0, 0, 0}}}), "GenuineIntel", cpuIntel,
       "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 17, 0x34, 3, 1},
      {"p5", With(kIntel, {{{1, 0}, {0x0ff3354f, 0, 0, 0}}}), "GenuineIntel", cpuIntel,
       "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 5, 4, 15, 3},
      {"wide", With(kIntel, {{{1, 0}, {0x0fff0f00, 0, 0, 0}}}), "GenuineIntel", cpuIntel,
       "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 270, 0xf0, 0, 0},
      {"none", {}, "", cpuUnknown, "", 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    FakeProcessor P(C.Leaves);
    // Text starts as "x" to show that each getter replaces its argument instead of appending to
    // it.
    std::string Text = "x";
    GetCPUVendorID(Text);
    EXPECT_EQ(C.VendorID, Text) << C.Name;
    EXPECT_EQ(C.Vendor, GetCPUVendor()) << C.Name;
    GetCPUBrand(Text);
    EXPECT_EQ(C.Brand, Text) << C.Name;
    EXPECT_EQ(C.Family, GetCPUFamily()) << C.Name;
    EXPECT_EQ(C.Model, GetCPUModel()) << C.Name;
    EXPECT_EQ(C.Stepping, GetCPUStepping()) << C.Name;
    EXPECT_EQ(C.Type, GetCPUType()) << C.Name;
  }
  {
    // The vendor registers spell "GenuineXntel", one character off a known vendor, and the result
    // is still cpuUnknown.
    FakeProcessor P(With(kIntel, {{{0, 0}, {1, Reg("Genu"), Reg("ntel"), Reg("ineX")}}}));
    EXPECT_EQ(cpuUnknown, GetCPUVendor());
  }
  EXPECT_TRUE(CPUIDAvailable());
  EXPECT_TRUE(CPUIDSupported());
}

TEST(ProcessorFeatures, SetsTextsAndSignatures) {
  TCPUFeatures F;
  EXPECT_EQ("", GetCPUFeaturesText(F));
  F.set(cfFPU).set(cfHypervisor);
  EXPECT_EQ("fpu,hypervisor", GetCPUFeaturesText(F));
  // reset() clears every bit before the next chain. A reserved bit such as cf_d10 prints as
  // "(reserved)", and the names are joined by commas with no blanks.
  F.reset().set(cf_d10).set(cfPSE36).set(cfSSE4_2);
  EXPECT_EQ("(reserved),pse-36,sse4.2", GetCPUFeaturesText(F));
  TCPUExtendedFeatures E;
  E.set(cefRDTSCP).set(cefLM).set(cef_c31);
  EXPECT_EQ("rdtscp,lm,(reserved)", GetCPUExtendedFeaturesText(E));
  TCPUExtended7Features X;
  X.set(cexfFSGSBASE).set(cexf5LevelPaging).set(cexfMOVDIRI).set(cexfSSBD);
  EXPECT_EQ("fsgsbase,5-level paging,MOVDIRI,ssbd", GetCPUExtended7FeaturesText(X));
  X.set();
  const std::string All = GetCPUExtended7FeaturesText(X);
  // X.set() marks every bit; 95 commas mean 96 entries in all.
  EXPECT_EQ(95, std::count(All.begin(), All.end(), ','));

  FakeProcessor P(kVirtualAMD);
  // Leaf 1 of kVirtualAMD fills the set, and ECX lands in bits 32 to 63. The signature prints EAX,
  // EBX, ECX and EDX of that leaf as eight upper-case hex digits each, joined by '-'.
  GetCPUFeatures(F);
  EXPECT_EQ(0x178bfbffu, F.to_ullong() & 0xffffffffu);  // EDX in the low half
  EXPECT_EQ(0xfed83203u, F.to_ullong() >> 32);
  EXPECT_TRUE(HasCPUFeature(cfHypervisor));
  EXPECT_TRUE(HasCPUFeature(cfRDRND));
  EXPECT_FALSE(HasCPUFeature(cfVMX));
  EXPECT_EQ("00B00F21-ADFE0800-FED83203-178BFBFF", GetCPUSignature());
  // For leaf 0x80000001, ECX again fills the high half and EDX the low half, but the extended
  // signature prints EDX first and ECX second.
  GetCPUExtendedFeatures(E);
  EXPECT_EQ(0x440001f125d3fbffull, E.to_ullong());
  EXPECT_FALSE(HasCPUExtendedFeature(cefRDTSCP));
  EXPECT_TRUE(HasCPUExtendedFeature(cefLM));
  EXPECT_EQ("25D3FBFF-440001F1", GetCPUExtendedSignature());
  // The leaf 7 signature lists EBX, ECX and EDX of subleaf 0 and leaves EAX out.
  GetCPUExtended7Features(X);
  EXPECT_TRUE(X.test(cexfAVX2));
  EXPECT_FALSE(HasCPUExtended7Feature(cexfRDSEED));
  EXPECT_TRUE(HasCPUExtended7Feature(cexfAVX512_VP2INTERSECT));  // EDX bit 8
  EXPECT_EQ("F1BB03A9-18005F42-00000110", GetCPUExtended7Signature());
}

TEST(ProcessorFeatures, ExtendedLeafOnlyWhereTheHighestLeafReachesIt) {
  // A highest extended leaf of 0x80000000 reports no further extended leaves. Leaf 0x80000001 and
  // the brand leaves in the map must therefore go unread.
  FakeProcessor P(With(kVirtualAMD, {{{0x80000000, 0}, {0x80000000, 0, 0, 0}}}));
  TCPUExtendedFeatures E;
  // Every bit is set first to show that the call clears the set rather than keeping old bits.
  E.set();
  GetCPUExtendedFeatures(E);
  EXPECT_TRUE(E.none());
  EXPECT_EQ("", GetCPUExtendedSignature());
  EXPECT_FALSE(HasCPUExtendedFeature(cefLM));
  std::string Brand = "x";
  GetCPUBrand(Brand);
  EXPECT_EQ("", Brand);
}

TEST(ProcessorHypervisor, VendorTypeAndName) {
  struct Case {
    const char* Name;
    uint32_t EBX, ECX, EDX;
    const char* VendorID;
    THypervisorType Type;
    const char* TypeName;
  };
  // The hypervisor vendor joins EBX, ECX and EDX of leaf 0x40000000 in that order, unlike leaf 0,
  // and loses blanks at both ends, as the parallels and qnx cases show. A zero byte ends it early.
  // Any text not in the table gives hvtUNKNOWN and the name "UNKNOWN".
  const Case Cases[] = {
      {"bhyve", Reg("bhyv"), Reg("e bh"), Reg("yve "), "bhyve bhyve", hvtBhyve, "bhyve"},
      {"kvm", Reg("KVMK"), Reg("VMKV"), Reg("M\0\0\0"), "KVMKVMKVM", hvtKVM, "KVM"},
      {"hyperv", Reg("Micr"), Reg("osof"), Reg("t Hv"), "Microsoft Hv", hvtHyperV, "Hyper-V"},
      {"qemu", Reg("TCGT"), Reg("CGTC"), Reg("GTCG"), "TCGTCGTCGTCG", hvtQEMU, "QEMU"},
      {"parallels", Reg("prl "), Reg("hype"), Reg("rv  "), "prl hyperv", hvtParallels, "Parallels"},
      {"qnx", Reg(" QNX"), Reg("QVMB"), Reg("SQG "), "QNXQVMBSQG", hvtQNX, "QNX Hypervisor"},
      {"apple", Reg("Virt"), Reg("ualA"), Reg("pple"), "VirtualApple", hvtVirtualApple, "Apple Rosetta 2"},
      {"other", Reg("Some"), Reg("VMM\0"), 0, "SomeVMM", hvtUNKNOWN, "UNKNOWN"},
  };
  for (const Case& C : Cases) {
    // Only leaf 0x40000000 changes. kVirtualAMD reports cfHypervisor in leaf 1, as
    // ProcessorFeatures checks, so IsHypervisorPresent stays true.
    FakeProcessor P(With(kVirtualAMD, {{{0x40000000, 0}, {0x40000001, C.EBX, C.ECX, C.EDX}}}));
    EXPECT_TRUE(IsHypervisorPresent()) << C.Name;
    std::string Text;
    GetHypervisorVendorID(Text);
    EXPECT_EQ(C.VendorID, Text) << C.Name;
    EXPECT_EQ(C.Type, GetHypervisorType()) << C.Name;
    GetHypervisorName(Text);
    EXPECT_EQ(C.TypeName, Text) << C.Name;
  }
  // Without the hypervisor bit leaf 40000000h is not read.
  FakeProcessor P(kIntel);
  EXPECT_FALSE(IsHypervisorPresent());
  // Text starts as "x" to show that the vendor is cleared when the leaf is skipped.
  std::string Text = "x";
  GetHypervisorVendorID(Text);
  EXPECT_EQ("", Text);
  EXPECT_EQ(hvtUNKNOWN, GetHypervisorType());
}

TEST(ProcessorInfo, DecodesMachineAndCPUInfo) {
  const std::string Two =
      "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 26\nmodel\t\t: 2\n"
      "model name\t: AMD EPYC\nstepping\t: 1\ncpu MHz\t\t: 2096.042\nflags\t\t: fpu vme\n\n"
      "processor\t: 1\r\nvendor_id\t: Other\r\ncpu family\t: 27\r\nmodel\t\t: 3\r\n"
      "model name\t: Other name\r\nstepping\t: 2\r\ncpu MHz\t\t: 2400.000\r\n";
  TProcessorInfo Info;
  // Reserved is set to 7 first to show that the decoder resets it to 0.
  Info.Reserved = 7;
  // ProcessorCount counts the "processor" lines. Vendor, family, model and stepping come from the
  // first block only, and the second block's "\r\n" endings still parse, since its MHz value
  // enters the mean. The machine text loses its newline in Description.
  DecodeProcessorInfo("x86_64\n", Two, Info);
  EXPECT_EQ(archAMD64, Info.Architecture);
  EXPECT_EQ(2, Info.ProcessorCount);
  EXPECT_EQ(26, Info.Family);
  EXPECT_EQ(0, Info.Reserved);
  EXPECT_EQ("AuthenticAMD", Info.Vendor);
  EXPECT_EQ("AMD EPYC", Info.ModelName);
  EXPECT_EQ("x86_64 Family 26 Model 2 Stepping 1", Info.Description);
  // Frequency is the mean of every cpu MHz value, (2096.042 + 2400.000) / 2 = 2248.021, printed as
  // a whole number.
  EXPECT_EQ("2248", Info.Frequency);  // 2248.021

  struct Case {
    const char* Text;
    const char* Frequency;
    uint16_t Family;
  };
  // Values that do not parse, such as "unknown" and "1500,0", are left out of the mean rather than
  // counted as zero. Counting "unknown" as zero would give 900; only 1800 remains. "6x" is not a
  // family and gives 0.
  const Case Cases[] = {
      {"processor:0\ncpu MHz: 1000.5\n", "1000", 0},  // halves to even
      {"processor:0\ncpu MHz: 1001.5\n", "1002", 0},
      {"processor:0\nprocessor:1\ncpu MHz: unknown\ncpu MHz: 1500,0\ncpu MHz: 1800\n", "1800", 0},
      {"processor:0\ncpu family: 6x\n", "0", 0},
      {"cpu family: 15\ncpu MHz: 800\n", "800", 15},  // no processor lines
      {"cpu family 6\ncpu family: 7\n", "0", 7},       // a line without ":" is skipped
      {"", "0", 0},
  };
  // Info is reused across cases, so each expectation also shows that values from the previous
  // decode are reset.
  for (const Case& C : Cases) {
    DecodeProcessorInfo("x86_64", C.Text, Info);
    EXPECT_EQ(C.Frequency, Info.Frequency) << C.Text;
    EXPECT_EQ(C.Family, Info.Family) << C.Text;
  }

  // Machine names match regardless of case, as "X86_64" shows; "riscv64" and the empty text give
  // archUnknown.
  const std::pair<const char*, TProcessorArchitecture> Machines[] = {
      {"x86_64", archAMD64}, {"X86_64", archAMD64}, {"x86", archIntel},    {"i686", archIntel},
      {"i386", archIntel},   {"ia64", archIA64},    {"aarch64", archARM64}, {"arm64", archARM64},
      {"aarch64_be", archARM64}, {"armv7l", archARM}, {"riscv64", archUnknown}, {"", archUnknown},
  };
  for (const auto& [Machine, Arch] : Machines) {
    DecodeProcessorInfo(Machine, "", Info);
    EXPECT_EQ(Arch, Info.Architecture) << Machine;
  }
}

TEST(ProcessorInfo, ReadsCPUInfoBelowTheRootAndFailsWithoutIt) {
  struct utsname U {};
  ASSERT_EQ(0, ::uname(&U));
  {
    FakeRoot R;
    // The fixture supplies only the cpuinfo file, so Description still takes the machine name from
    // uname.
    R.File("proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                           "stepping\t: 10\nprocessor\t: 1\n");
    TProcessorInfo Info;
    GetProcessorInfo(Info);
    EXPECT_EQ(2, Info.ProcessorCount);
    EXPECT_EQ(std::string(U.machine) + " Family 6 Model 158 Stepping 10", Info.Description);
    EXPECT_EQ(2, GetProcessorCount());
    std::string Text;
    GetProcessorText(Text);
    // GetProcessorText is Vendor, one blank, then Description.
    EXPECT_EQ("GenuineIntel " + Info.Description, Text);
  }
  FakeRoot Empty;
  TProcessorInfo Info;
  // With an empty root the read fails. MessageOf returns the EInOutError text, which must begin
  // with "Unable to read file", and GetProcessorCount throws the same type.
  EXPECT_EQ(0u, testenv::MessageOf<EInOutError>([&] { GetProcessorInfo(Info); }).find("Unable to read file"));
  EXPECT_THROW((void)GetProcessorCount(), EInOutError);
}

// The decoders against what the kernel says of this machine.
TEST(ProcessorInfo, RealMachineAgreesWithTheKernel) {
  const std::string CPUInfo = testenv::ReadFileBytes("/proc/cpuinfo");
  TProcessorInfo Info;
  GetProcessorInfo(Info);
  EXPECT_GT(Info.ProcessorCount, 0);
  EXPECT_EQ(Info.ProcessorCount, GetProcessorCount());
#if defined(__x86_64__)
  EXPECT_EQ(archAMD64, Info.Architecture);
  std::string Vendor;
  GetCPUVendorID(Vendor);
  // Each pair holds a cpuinfo prefix and this code's answer as text. "model\t" carries the tab so
  // that the "model name" line cannot match first.
  const std::pair<const char*, std::string> Fields[] = {
      {"vendor_id", Vendor},
      {"cpu family", std::to_string(GetCPUFamily())},
      {"model\t", std::to_string(GetCPUModel())},
      {"stepping", std::to_string(GetCPUStepping())},
  };
  for (const auto& [Name, Mine] : Fields) {
    const std::string Kernel = CPUInfoValue(CPUInfo, Name);
    // A field that the kernel does not list is skipped instead of failing the test.
    if (!Kernel.empty()) {
      EXPECT_EQ(Kernel, Mine) << Name;
    }
  }
  // Only one direction is checked: the kernel's hypervisor flag must imply IsHypervisorPresent,
  // but not the reverse.
  if (CPUInfoValue(CPUInfo, "flags").find("hypervisor") != std::string::npos) {
    EXPECT_TRUE(IsHypervisorPresent());
  }
  std::string Text;
  GetCPUBrand(Text);
  if (!Text.empty()) {
    // A non-empty brand must begin and end with a byte above the blank, so it has been trimmed at
    // both ends.
    EXPECT_GT(static_cast<unsigned char>(Text.front()), 32);
    EXPECT_GT(static_cast<unsigned char>(Text.back()), 32);
  }
#endif
}

TEST(BoardInfo, FilesAndFallbacks) {
  {
    FakeRoot R;
    // The fields start non-empty to show that missing DMI files reset them: Name to "UNKNOWN",
    // Vendor to empty, and Version and Serial to "0", with false returned.
    TBaseBoardInfo Info{"a", "b", "c", "d"};
    EXPECT_FALSE(GetBaseBoardInfo(Info));
    EXPECT_EQ("UNKNOWN", Info.Name);
    EXPECT_EQ("", Info.Vendor);
    EXPECT_EQ("0", Info.Version);
    EXPECT_EQ("0", Info.Serial);
    std::string Text;
    GetBaseBoardText(Text);
    // The text joins Vendor, Name and Version with blanks, so the empty vendor leaves a leading
    // blank; a serial of "0" is not printed.
    EXPECT_EQ(" UNKNOWN 0", Text);
    GetBaseBoardName(Text);
    EXPECT_EQ("UNKNOWN", Text);
  }
  FakeRoot R;
  // Only the first line of each DMI file is used.
  R.Dmi("board_name", "X570 AORUS ELITE\nsecond line\n");
  R.Dmi("board_vendor", "Gigabyte Technology Co., Ltd.\n");
  R.Dmi("board_version", "x.x\n");
  TBaseBoardInfo Info;
  EXPECT_TRUE(GetBaseBoardInfo(Info));
  EXPECT_EQ("X570 AORUS ELITE", Info.Name);
  EXPECT_EQ("0", Info.Serial);  // product_uuid needs root rights
  std::string Text;
  GetBaseBoardText(Text);
  EXPECT_EQ("Gigabyte Technology Co., Ltd. X570 AORUS ELITE x.x", Text);
  // A serial taken from product_uuid is appended as " SN:" followed by its value.
  R.Dmi("product_uuid", "03000200-0400-0500-0006-000700080009\n");
  GetBaseBoardText(Text);
  EXPECT_EQ("Gigabyte Technology Co., Ltd. X570 AORUS ELITE x.x SN:03000200-0400-0500-0006-000700080009", Text);
}

TEST(BoardInfo, FirmwareAndItsDate) {
  {
    FakeRoot R;
    TBIOSInfo Info;
    // Date starts at 5 to show that it resets to 0.0, which GetBIOSText prints as 1899-12-30. The
    // empty vendor leaves two blanks in a row in that text.
    Info.Date = 5;
    EXPECT_FALSE(GetBIOSInfo(Info));
    EXPECT_EQ("UNKNOWN", Info.Kind);
    EXPECT_EQ("", Info.Vendor);
    EXPECT_EQ("0", Info.Version);
    EXPECT_EQ("0", Info.Serial);
    EXPECT_EQ(0.0, Info.Date);
    std::string Text;
    GetBIOSText(Text);
    EXPECT_EQ("UNKNOWN  0 1899-12-30", Text);
  }
  FakeRoot R;
  // Vendor and version lose their blanks at both ends, and the date is read as month/day/year.
  R.Dmi("bios_vendor", "  American Megatrends Inc. \n");
  R.Dmi("bios_version", " F31 \n");
  R.Dmi("bios_date", "01/15/2020\n");
  TBIOSInfo Info;
  EXPECT_TRUE(GetBIOSInfo(Info));
  EXPECT_EQ("System BIOS", Info.Kind);
  EXPECT_EQ("American Megatrends Inc.", Info.Vendor);
  EXPECT_EQ("F31", Info.Version);
  EXPECT_EQ(EncodeDate(2020, 1, 15), Info.Date);
  std::string Text;
  GetBIOSText(Text);
  EXPECT_EQ("System BIOS American Megatrends Inc. F31 2020-01-15", Text);
  // The date text uses the global DefaultFormatSettings.DateSeparator, which is put back right
  // after the call.
  const char Saved = DefaultFormatSettings.DateSeparator;
  DefaultFormatSettings.DateSeparator = '/';
  GetBIOSText(Text);
  DefaultFormatSettings.DateSeparator = Saved;
  EXPECT_EQ("System BIOS American Megatrends Inc. F31 2020/01/15", Text);

  // Month 13, a 30 February, single-digit fields and plain text are all refused with the same
  // EConvertError message.
  for (const char* Bad : {"13/01/2020", "02/30/2020", "1/5/2020", "garbage"}) {
    R.Dmi("bios_date", Bad);
    EXPECT_EQ("Invalid argument to date encode", testenv::MessageOf<EConvertError>([&] { GetBIOSInfo(Info); }))
        << Bad;
  }
}

TEST(ProcessorSpeed, BenchmarkCountsPassesUntilOneSecondHasPassed) {
  // Every reading of the stopwatch's clock is 250 ms after the one before.
  static int64_t Now = 0;
  // Now is static so the captureless lambda can use it. It is reset because a static keeps its
  // value between runs of the test.
  Now = 0;
  // Each reading adds 2500000 ticks, which is 250 ms, so one tick is 100 ns. The earlier clock is
  // saved so it can be restored.
  const TStopwatchClock Previous = SetStopwatchClock([] { return Now += 2500000; });
  const int32_t Passes = RunCPUBenchmark();
  SetStopwatchClock(Previous);
  EXPECT_EQ(5, Passes);  // 250, 500, 750, 1000, 1250 ms
}

TEST(ProcessorSpeed, FrequencyIsTheCounterRate) {
  // The blanks around tsc keep longer flag names that contain it from matching. Without the
  // counter the test is skipped, not failed.
  if (CPUInfoValue(testenv::ReadFileBytes("/proc/cpuinfo"), "flags").find(" tsc ") == std::string::npos)
    GTEST_SKIP() << "no timestamp counter";
  const int64_t MHz = MeasureCPUFrequency();
  // The bounds only check that the result is a plausible figure in megahertz.
  EXPECT_GT(MHz, 10);
  EXPECT_LT(MHz, 100000);
}
