// keSysInfoProcessor: the processor (CPUID and /proc/cpuinfo), its clock and
// speed, a hypervisor it runs under, and the board and firmware data that the
// kernel exposes under /sys/devices/virtual/dmi/id.
//
// Nothing runs a command: the machine comes from uname(2), the rest from the
// instruction and the kernel's files (below the root folder of
// SetSysInfoRoot). The identification, feature and hypervisor routines ask
// CPUID through a query that tests can replace (SetCPUIDQuery).
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "DateUtils.h"
#include "keSysUtilsServices.h"

// --- Types ---

enum TCPUVendor : uint8_t {
  cpuUnknown, cpuIntel, cpuOldAMD, cpuAMD, cpuIDT, cpuCyrix, cpuTransmeta, cpuNSC, cpuNexGen,
  cpuRise, cpuSiS, cpuUMC, cpuVIA, cpuVortex, cpuZhaoxin, cpuHygon, cpuElbrus
};

// Leaf 1: bits 0 to 31 are EDX, 32 to 63 ECX.
enum TCPUFeature : uint8_t {
  cfFPU, cfVME, cfDE, cfPSE, cfTSC, cfMSR, cfPAE, cfMCE, cfCX8, cfAPIC, cf_d10, cfSEP, cfMTRR,
  cfPGE, cfMCA, cfCMOV, cfPAT, cfPSE36, cfPSN, cfCLFSH, cf_d20, cfDS, cfACPI, cfMMX, cfFXSR, cfSSE,
  cfSSE2, cfSS, cfHTT, cfTM, cfIA64, cfPBE, cfSSE3, cfPCLMULQDQ, cfDTES64, cfMONITOR, cfDS_CPL,
  cfVMX, cfSMX, cfEST, cfTM2, cfSSSE3, cfCNXT_ID, cfSDBG, cfFMA, cfCX16, cfxTPR, cfPDCM, cf_c16,
  cfPCID, cfDCA, cfSSE4_1, cfSSE4_2, cfx2APIC, cfMOVBE, cfPOPCNT, cfTSC_DDLN, cfAES, cfXSAVE,
  cfOXSAVE, cfAVX, cfF16C, cfRDRND, cfHypervisor
};
// Leaf 80000001h: bits 0 to 31 are EDX, 32 to 63 ECX.
enum TCPUExtendedFeature : uint8_t {
  cefFPU, cefVME, cefDE, cefPSE, cefTSC, cefMSR, cefPAE, cefMCE, cefCX8, cefAPIC, cef_d10,
  cefSYSCALL, cefMTRR, cefPGE, cefMCA, cefCMOV, cefPAT, cefPSE36, cef_d18, cefMP, cefNX, cef_d21,
  cefMMXExt, cefMMX, cefFXSR, cefFXSR_Opt, cefPDPE1GB, cefRDTSCP, cef_d28, cefLM, cef3DNowExt,
  cef3DNow, cefLAHF_LM, cefCMP_Legacy, cefSVM, cefExtAPIC, cefCR8_Legacy, cefABM, cefSSE4a,
  cefMisalignSSE, cef3DNowPrefetch, cefOSVW, cefIBS, cefXOP, cefSKINIT, cefWDT, cef_c14, cefLWP,
  cefFMA4, cefTCE, cef_c18, cefNodeID_MSR, cef_c20, cefTBM, cefTopoExt, cefPerfCtr_Core,
  cefPerfCtr_NB, cef_c25, cefDBX, cefPerfTSC, cefPCX_L2I, cef_c29, cef_c30, cef_c31
};
// Leaf 7 sub-leaf 0: bits 0 to 31 are EBX, 32 to 63 ECX, 64 to 95 EDX.
enum TCPUExtended7Feature : uint8_t {
  cexfFSGSBASE, cexfIA32_TSC_ADJUST, cexfSGX, cexfBMI1, cexfHLE, cexfAVX2, cexfFDP_EXCPTN_ONLY,
  cexfSMEP, cexfBMI2, cexfERMS, cexfINVPCID, cexfRTM, cexfPQM, cexfFPU_CSDS_Deprecated, cexfMPX,
  cexfPQE, cexfAVX512_F, cexfAVX512_DQ, cexfRDSEED, cexfADX, cexfSMAP, cexfAVX512_IFMA,
  cexfPCOMMIT, cexfCLFLUSHOPT, cexfCLWB, cexfINTEL_PT, cexfAVX512_PF, cexfAVX512_ER, cexfAVX512_CD,
  cexfSHA, cexfAVX512_BW, cexfAVX512_VL, cexfREFETCHWT1, cexfAVX512_VBMI, cexfUMIP, cexfPKU,
  cexfOSPKE, cexfWAITPKG, cexfAVX512_VBMI2, cexfCET_SS, cexfGFNI, cexfVAES, cexfVPCLMULQDQ,
  cexfAVX512_VNNI, cexfAVX512_BITALG, cexf_c13, cexfAVX512_VPOPCNTDQ, cexf_c15, cexf5LevelPaging,
  cexfMAWAU0, cexfMAWAU1, cexfMAWAU2, cexfMAWAU3, cexfMAWAU4, cexfRDPID, cexf_c23, cexf_c24,
  cexfCLDEMOTE, cexf_c26, cexfMOVDIRI, cexfMOVDIR64B, cexfENQCMD, cexfSGX_LC, cexfPKS, cexf_d0,
  cexf_d1, cexfAVX512_4VNNIW, cexfAVX512_4FMAPS, cexfFSRM, cexf_d5, cexf_d6, cexf_d7,
  cexfAVX512_VP2INTERSECT, cexfSRBDS_CTRL, cexfMD_CLEAR, cexf_d11, cexf_d12, cexfTSX_FORCE_ABORT,
  cexfSERIALIZE, cexfHybrid, cexfTSXLDTRK, cexf_d17, cexfPConfig, cexfLBR, cexfCET_IBT, cexf_d21,
  cexfAMX_BF16, cexf_d23, cexfAMX_TILE, cexfAMX_INT8, cexfIBRS_IBPB, cexfSTIBP, cexfL1D_FLUSH,
  cexfIA32_ARCH_CAPS, cexfIA32_CORE_CAPS, cexfSSBD
};


// Sets of features, one bit per enumerator.
using TCPUFeatures = std::bitset<64>;
using TCPUExtendedFeatures = std::bitset<64>;
using TCPUExtended7Features = std::bitset<96>;

enum THypervisorType : uint8_t {
  hvtVirtualBox, hvtVMware, hvtHyperV, hvtXenHVM, hvtKVM, hvtQEMU, hvtParallels, hvtQNX,
  hvtBhyve, hvtVirtualApple, hvtProjectACRN, hvtUNKNOWN
};

enum TProcessorArchitecture : uint8_t { archUnknown, archIntel, archIA64, archAMD64, archARM, archARM64 };

struct TProcessorInfo {
  TProcessorArchitecture Architecture = archUnknown;
  uint16_t ProcessorCount = 0;  // logical processors
  uint16_t Family = 0;
  uint16_t Reserved = 0;        // always 0
  std::string Description;
  std::string Vendor;
  std::string ModelName;
  std::string Frequency;        // average clock in MHz, a decimal integer
};

struct TBaseBoardInfo {
  std::string Name, Vendor, Version, Serial;
};

struct TBIOSInfo {
  std::string Kind, Vendor, Version, Serial;
  TDateTime Date = 0;
};

// --- The CPUID query of the routines below ---

using TCPUIDQuery = TCPUID (*)(uint32_t Leaf, uint32_t SubLeaf);
// Makes the identification, feature and hypervisor routines ask Query in
// place of the instruction (nullptr: the instruction again) and returns the
// query that was in use. For tests; the instruction tests of keSysUtils and
// the counter readers always ask the processor.
TCPUIDQuery SetCPUIDQuery(TCPUIDQuery Query);

// --- Processor identification ---

// True on this processor family (x86-64).
[[nodiscard]] bool CPUIDAvailable();
[[nodiscard]] bool CPUIDSupported();
// Leaf 0: the bytes of EBX, EDX and ECX, cut at the first zero byte.
void GetCPUVendorID(std::string& Text);
// The vendor whose identification text equals GetCPUVendorID; cpuUnknown for none.
[[nodiscard]] TCPUVendor GetCPUVendor();
// The 48 bytes of leaves 80000002h to 80000004h cut at the first zero byte
// and trimmed of blanks; "" when leaf 80000000h reports a lower highest leaf.
void GetCPUBrand(std::string& Text);
// Fields of EAX of leaf 1: type (bits 12, 13); family (bits 8 to 11, plus
// bits 20 to 27 when they read 15); model (bits 4 to 7, plus bits 16 to 19
// shifted by four when the family bits read 6 or 15); stepping (bits 0 to 3).
[[nodiscard]] uint8_t GetCPUType();
[[nodiscard]] uint16_t GetCPUFamily();
[[nodiscard]] uint8_t GetCPUModel();
[[nodiscard]] uint8_t GetCPUStepping();

// --- Features ---
// A text lists the texts of the set's members in bit order, joined by ","; a
// signature writes registers as eight upper-case hexadecimal digits joined
// by "-"; a Has test reads the set afresh.

void GetCPUFeatures(TCPUFeatures& Features);
[[nodiscard]] std::string GetCPUFeaturesText(const TCPUFeatures& Features);
// EAX, EBX, ECX and EDX of leaf 1.
[[nodiscard]] std::string GetCPUSignature();
[[nodiscard]] bool HasCPUFeature(TCPUFeature Feature);

// Empty unless leaf 80000000h reports a highest leaf of 80000001h or more.
void GetCPUExtendedFeatures(TCPUExtendedFeatures& Features);
[[nodiscard]] std::string GetCPUExtendedFeaturesText(const TCPUExtendedFeatures& Features);
// EDX and ECX of leaf 80000001h under the same condition, else "".
[[nodiscard]] std::string GetCPUExtendedSignature();
[[nodiscard]] bool HasCPUExtendedFeature(TCPUExtendedFeature Feature);

// Leaf 7 sub-leaf 0, read without a check of the highest leaf.
void GetCPUExtended7Features(TCPUExtended7Features& Features);
[[nodiscard]] std::string GetCPUExtended7FeaturesText(const TCPUExtended7Features& Features);
// EBX, ECX and EDX of leaf 7.
[[nodiscard]] std::string GetCPUExtended7Signature();
[[nodiscard]] bool HasCPUExtended7Feature(TCPUExtended7Feature Feature);

// --- Hypervisor ---

// Bit 31 of ECX of leaf 1.
[[nodiscard]] bool IsHypervisorPresent();
// With a hypervisor present, leaf 40000000h: the bytes of EBX, ECX and EDX cut
// at the first zero byte and trimmed of blanks; else "".
void GetHypervisorVendorID(std::string& Text);
// The hypervisor that the vendor identification names; hvtUNKNOWN for none.
[[nodiscard]] THypervisorType GetHypervisorType();
// "VirtualBox", "VMware", ... "UNKNOWN".
void GetHypervisorName(std::string& Text);

// --- Processor, board and firmware ---

// The machine of uname(2) and /proc/cpuinfo, decoded by DecodeProcessorInfo.
// Raises EInOutError when /proc/cpuinfo cannot be read.
void GetProcessorInfo(TProcessorInfo& Info);
// Info from a machine name and the text of a cpuinfo file: the architecture
// by the machine; a count of the "processor" lines; the first vendor_id,
// cpu family, model, model name and stepping values; the average of the
// "cpu MHz" values that read as numbers (others are skipped), rounded half
// to even ("0" without any). Description is Machine, " Family ", the family,
// " Model ", the model, " Stepping " and the stepping.
void DecodeProcessorInfo(std::string_view Machine, std::string_view CPUInfo, TProcessorInfo& Info);
// Vendor, a blank and Description of GetProcessorInfo.
void GetProcessorText(std::string& Text);
// The lines of /proc/cpuinfo that begin with "processor"; raises EInOutError
// when it cannot be read.
[[nodiscard]] int32_t GetProcessorCount();
// The timestamp counter's rate in MHz over 500 ms (0 without a counter).
// Blocks the calling thread for about 510 ms.
[[nodiscard]] int64_t MeasureCPUFrequency();
// The number of fixed integer and float passes that run in a little over one
// second (of the stopwatch's clock). Blocks the calling thread that long.
[[nodiscard]] int32_t RunCPUBenchmark();

// board_name ("UNKNOWN" when unreadable), board_vendor (""), board_version
// ("0") and product_uuid ("0"; it needs root rights); True when the name read.
bool GetBaseBoardInfo(TBaseBoardInfo& Info);
// The first line of board_name, or "UNKNOWN".
void GetBaseBoardName(std::string& Name);
// "Vendor Name Version", then " SN:" and Serial unless Serial is "0".
void GetBaseBoardText(std::string& Text);
// Kind "System BIOS" and the trimmed bios_vendor when that reads (else
// "UNKNOWN" and ""), the trimmed bios_version or "0", the date of bios_date
// (MM/DD/YYYY; 0 when unreadable) and Serial "0"; True when the vendor read.
// An impossible date raises EConvertError.
bool GetBIOSInfo(TBIOSInfo& Info);
// "Kind Vendor Version yyyy/mm/dd" (the date separator of the default format
// settings), then " SN:" and Serial unless Serial is "0".
void GetBIOSText(std::string& Text);
