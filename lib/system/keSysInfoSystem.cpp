/*
 * Gathers user, host, operating system, disk and memory facts on Linux from environment variables,
 * uname(2) and kernel or system files, whose paths go through SysInfoPath so that SetSysInfoRoot
 * can redirect them. The OS routines read /etc/os-release with its quoting undone and fall back to
 * /proc/version. The disk routines form a chain: GetMountInfo finds the /dev mount that holds a
 * path in /proc/mounts, GetDiskOfPartition maps that partition to a /sys/block disk, and
 * GetDiskInfo matches /dev/disk/by-id links to the disk to split out bus, vendor, model and
 * serial. The memory routines read kilobyte figures from /proc/meminfo and /proc/<pid>/status and
 * return bytes.
 */
#include "keSysInfoSystem.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "SysUtils.h"
#include "keFileUtils.h"
#include "keStringsFinder.h"
#include "keStringsTextFiles.h"
#include "keSysInfoFiles.h"

namespace {

// A function-local static, so it is built on first use and starts empty; SetSysInfoRoot stores it
// without trailing slashes.
std::string& RootFolder() {
  static std::string Root;
  return Root;
}

// An unset variable (getenv gives null) reads the same as an empty one.
std::string EnvValue(const char* Name) {
  const char* V = std::getenv(Name);
  return V ? std::string(V) : std::string();
}

// The first run of decimal digits of Line as kilobytes turned into bytes;
// a figure beyond the 64-bit range reads as 0. False when Line has no digit.
bool FirstFigureKiB(std::string_view Line, int64_t& Bytes) {
  Bytes = 0;
  size_t I = 0;
  while (I < Line.size() && (Line[I] < '0' || Line[I] > '9')) ++I;
  if (I == Line.size()) return false;
  constexpr int64_t Limit = INT64_MAX / 1024;
  int64_t V = 0;
  bool Overflow = false;
  for (; I < Line.size() && Line[I] >= '0' && Line[I] <= '9'; ++I) {
    const int D = Line[I] - '0';
    // Keeps V*10+D at or below INT64_MAX/1024 so the later multiplication cannot overflow; after
    // an overflow the remaining digits are still skipped. Example: "MemTotal:  16384 kB" gives
    // 16384*1024 = 16777216.
    if (V > (Limit - D) / 10) Overflow = true;
    if (!Overflow) V = V * 10 + D;
  }
  Bytes = Overflow ? 0 : V * 1024;
  return true;
}

// A field of /proc/mounts with its octal escapes (a blank is written \040)
// turned back into the bytes they stand for.
std::string DecodeMountField(std::string_view F) {
  std::string R;
  R.reserve(F.size());
  for (size_t I = 0; I < F.size(); ++I) {
    // Three octal digits must follow, and a leading digit of 0 to 3 keeps the value within one
    // byte; "\040" gives 0*64+4*8+0 = 32, a blank. Any other backslash is copied as it stands.
    if (F[I] == '\\' && I + 3 < F.size()) {
      const char A = F[I + 1], B = F[I + 2], C = F[I + 3];
      if (A >= '0' && A <= '3' && B >= '0' && B <= '7' && C >= '0' && C <= '7') {
        R += static_cast<char>((A - '0') * 64 + (B - '0') * 8 + (C - '0'));
        I += 3;
        continue;
      }
    }
    R += F[I];
  }
  return R;
}

// Path made absolute against the current folder, with "." and ".." folded
// and repeated slashes dropped (no links are followed); "" when the current
// folder is unknown.
std::string ExpandPath(const std::string& Path) {
  std::string Full;
  if (!Path.empty() && Path[0] == '/') {
    Full = Path;
  } else {
    // getcwd fails, giving "", when the folder name does not fit in 4096 bytes or the current
    // folder cannot be read.
    std::string Cwd(4096, '\0');
    if (!::getcwd(Cwd.data(), Cwd.size())) return "";
    Cwd.resize(Cwd.find('\0'));
    Full = Cwd + "/" + Path;
  }
  // The parts are views into Full, which outlives them. A ".." at the root is dropped. Example:
  // "a/../b/./c" with current folder /home gives /home/b/c.
  std::vector<std::string_view> Parts;
  std::string_view Rest(Full);
  while (!Rest.empty()) {
    const size_t Slash = Rest.find('/');
    const std::string_view Part = Rest.substr(0, Slash);
    Rest = Slash == std::string_view::npos ? std::string_view() : Rest.substr(Slash + 1);
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
      continue;
    }
    Parts.push_back(Part);
  }
  std::string R;
  for (const auto& P : Parts) {
    R += '/';
    R += P;
  }
  // Everything folded away, as in "/.." or "/", means the root.
  return R.empty() ? "/" : R;
}

// Path lies in the folder Dir (both absolute): Dir is "/" or a leading run of
// whole folders of Path.
bool IsWithin(const std::string& Path, const std::string& Dir) {
  // Dir "/mnt/d" holds "/mnt/d/x" but not "/mnt/data". A Path equal to Dir is not within it, so
  // GetMountInfo tests equality separately.
  if (Dir.empty() || Path.size() <= Dir.size() || Path.compare(0, Dir.size(), Dir) != 0) return false;
  return Dir.back() == '/' || Path[Dir.size()] == '/';
}

// The part of a path after its last "/".
std::string NameOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Every separator splits and empty pieces are kept: "a__b" gives "a", "", "b"; a string without
// Sep gives one piece.
std::vector<std::string> SplitAt(const std::string& S, char Sep) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (;;) {
    const size_t End = S.find(Sep, Start);
    Parts.push_back(S.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  return Parts;
}

// An /etc/os-release value without its quotes: a value in single quotes is
// taken literally, one in double quotes with its backslash escapes resolved.
std::string UnquoteOsRelease(const std::string& V) {
  // Values shorter than two characters, or not opened and closed by the same quote, come back
  // unchanged. Inside double quotes a backslash is dropped only before ", \, $ or `.
  if (V.size() < 2 || (V.front() != '"' && V.front() != '\'') || V.back() != V.front()) return V;
  const std::string Inner = V.substr(1, V.size() - 2);
  if (V.front() == '\'') return Inner;
  std::string R;
  for (size_t I = 0; I < Inner.size(); ++I) {
    if (Inner[I] == '\\' && I + 1 < Inner.size() && std::string_view("\"\\$`").find(Inner[I + 1]) != std::string_view::npos)
      ++I;
    R += Inner[I];
  }
  return R;
}

// The value of Name in /etc/os-release; False when the file or the name is
// missing or the file cannot be read.
bool OsReleaseValue(const std::string& Name, std::string& Value) {
  // Errors thrown while reading the file become a false result with an empty Value.
  try {
    if (!ReadNameValueFromFile(SysInfoPath("/etc/os-release"), Name, Value)) return false;
  } catch (const std::exception&) {
    Value.clear();
    return false;
  }
  Value = UnquoteOsRelease(Value);
  return true;
}

// The distribution's short name as lsb_release gives it: NAME without a
// closing " GNU/Linux" or " Linux", else ID.
bool DistroName(std::string& Name) {
  if (OsReleaseValue("NAME", Name) && !Name.empty()) {
    // "Debian GNU/Linux" becomes "Debian". Only the first matching tail is cut, and a name that is
    // exactly the tail is kept.
    for (std::string_view Tail : {" GNU/Linux", " Linux"}) {
      if (Name.size() > Tail.size() && Name.compare(Name.size() - Tail.size(), Tail.size(), Tail) == 0) {
        Name.resize(Name.size() - Tail.size());
        break;
      }
    }
    return true;
  }
  return OsReleaseValue("ID", Name) && !Name.empty();
}

// VERSION_ID of /etc/os-release, else the first line of /proc/version.
void ReleaseText(std::string& Release) {
  if (OsReleaseValue("VERSION_ID", Release) && !Release.empty()) return;
  if (!ReadFirstLine(SysInfoPath("/proc/version"), Release)) Release.clear();
}

}  // namespace

// --- Root folder ---

void SetSysInfoRoot(const std::string& Root) {
  // "/" becomes "", the same as no root folder.
  std::string R = Root;
  while (!R.empty() && R.back() == '/') R.pop_back();
  RootFolder() = R;
}

const std::string& GetSysInfoRoot() { return RootFolder(); }

// --- User and folders ---

void GetUserName(std::string& Name) { Name = EnvValue("USER"); }

void GetHomeDir(std::string& Dir) {
  // The slash is added only when HOME is set, so an unset HOME stays "".
  Dir = EnvValue("HOME");
  if (!Dir.empty()) IncludeTrailingSlash(Dir);
}

void GetUserConfigDir(std::string& Dir) {
  Dir = EnvValue("XDG_CONFIG_HOME");
  // With neither variable set this yields the relative ".config/".
  if (Dir.empty()) {
    GetHomeDir(Dir);
    Dir += ".config";
  }
  IncludeTrailingSlash(Dir);
}

void IncludeTrailingSlash(std::string& Path) {
  if (Path.empty() || Path.back() != '/') Path += '/';
}

void GetHostName(std::string& Name) {
  struct utsname U {};
  // The name is "" when uname fails.
  Name = ::uname(&U) == 0 ? std::string(U.nodename) : std::string();
}

// --- Operating system ---

bool GetOSName(std::string& Name) { return OsReleaseValue("NAME", Name); }

void GetDistroDescription(std::string& Text) {
  std::string Release;
  if (DistroName(Text)) {
    if (OsReleaseValue("VERSION_ID", Release) && !Release.empty()) Text += "\n" + Release;
    return;
  }
  if (!ReadFirstLine(SysInfoPath("/proc/version"), Text)) Text.clear();
}

void GetOSInfo(TOSInfo& Info) {
  // Each field is cleared when its source fails, so a reused Info keeps no old values.
  if (!ReadFirstLine(SysInfoPath("/proc/sys/kernel/ostype"), Info.OSType)) Info.OSType.clear();
  if (!OsReleaseValue("ID", Info.DistroID)) Info.DistroID.clear();
  Info.Reserved.clear();
  ReleaseText(Info.Release);
  if (!ReadFirstLine(SysInfoPath("/proc/sys/kernel/osrelease"), Info.Kernel)) Info.Kernel.clear();
  // HOSTTYPE from the environment takes precedence; the machine of uname is used only when it is
  // empty.
  Info.HostType = EnvValue("HOSTTYPE");
  if (Info.HostType.empty()) {
    struct utsname U {};
    if (::uname(&U) == 0) Info.HostType = U.machine;
  }
}

void GetOSString(std::string& Text, bool Detailed) {
  TOSInfo Info;
  GetOSInfo(Info);
  // The blanks are added even when a field is empty.
  Text = Info.OSType + " " + Info.DistroID;
  if (Detailed) Text += " " + Info.Release + " " + Info.HostType + " (" + Info.Kernel + ")";
}

bool FixedTrue() { return true; }
bool FixedFalse() { return false; }

bool EmptyVersionPair(std::string& Version, std::string& Build) {
  Version.clear();
  Build.clear();
  return false;
}

bool VersionPairBuild(std::string& Version, int32_t& Build) {
  std::string Ignored;
  return EmptyVersionPair(Version, Ignored);
}

// --- Disks ---

bool GetMountInfo(const std::string& Path, std::string& Device, std::string& MountPoint, std::string& FSType) {
  Device.clear();
  MountPoint.clear();
  FSType.clear();
  std::string Text;
  int Err = 0;
  // A failed read returns false with all three outputs cleared.
  if (!SysInfoReadFile(SysInfoPath("/proc/mounts"), Text, Err)) return false;
  const std::string Full = ExpandPath(Path);
  if (Full.empty()) return false;
  bool Found = false;
  // Only /dev devices count. An exact mount point wins and ends the search; otherwise the longest
  // mount point that holds the path wins. Example: for /home/u/f, with / and /home mounted, /home
  // is chosen.
  for (std::string_view Line : SysInfoSplitLines(Text)) {
    const size_t B1 = Line.find(' ');
    const size_t B2 = B1 == std::string_view::npos ? B1 : Line.find(' ', B1 + 1);
    if (B2 == std::string_view::npos) continue;  // fewer than three fields
    const size_t B3 = Line.find(' ', B2 + 1);
    std::string Dev = DecodeMountField(Line.substr(0, B1));
    if (Dev.compare(0, 5, "/dev/") != 0) continue;
    std::string Mnt = DecodeMountField(Line.substr(B1 + 1, B2 - B1 - 1));
    // Without a fourth blank, the file system type runs to the end of the line.
    std::string Fs = DecodeMountField(Line.substr(B2 + 1, B3 == std::string_view::npos ? B3 : B3 - B2 - 1));
    const bool Exact = Mnt == Full;
    if (Exact || (IsWithin(Full, Mnt) && (!Found || Mnt.size() > MountPoint.size()))) {
      Device = std::move(Dev);
      MountPoint = std::move(Mnt);
      FSType = std::move(Fs);
      Found = true;
      if (Exact) break;
    }
  }
  return Found;
}

// Example: for /dev/sda1, /sys/block lists sda, "sda1" begins with "sda" and /sys/block/sda/sda1
// exists, so the result is /dev/sda; for nvme0n1p2 it is /dev/nvme0n1. Devices outside /dev, or
// with no match, give "".
std::string GetDiskOfPartition(const std::string& Device) {
  if (Device.compare(0, 5, "/dev/") != 0) return "";
  const std::string Rest = Device.substr(5);
  if (Rest.empty()) return "";
  TFindFiles Finder;
  Finder.Find(SysInfoPath("/sys/block"), "*", false, true);
  const TStringList& Disks = Finder.Files();
  for (int32_t I = 0; I < Disks.Count(); ++I) {
    const std::string Name = NameOf(Disks[I]);
    if (Name.empty() || Rest.compare(0, Name.size(), Name) != 0) continue;
    // A whole disk, or a partition that the disk's own folder lists.
    if (Rest == Name || DirExistsAnsi(Disks[I] + "/" + Rest)) return "/dev/" + Name;
  }
  return "";
}

bool GetDiskInfo(const std::string& Path, std::string& Partition, std::string& Disk, std::string& Bus,
                 std::string& Vendor, std::string& Model, std::string& Serial, std::string& MountPoint,
                 std::string& FSType) {
  Partition.clear();
  Disk.clear();
  Bus.clear();
  Vendor.clear();
  Model.clear();
  Serial.clear();
  MountPoint.clear();
  FSType.clear();
  // When the disk cannot be found the result is still true, with only the mount data filled in.
  if (!GetMountInfo(Path, Partition, MountPoint, FSType)) return false;
  Disk = GetDiskOfPartition(Partition);
  if (Disk.empty()) return true;
  // Both sides are absolute paths: the by-id link is resolved and expanded before it is compared
  // with the rooted disk path.
  const std::string Target = SysInfoPath(Disk);
  TFindFiles Finder;
  Finder.Find(SysInfoPath("/dev/disk/by-id"), "*", false, false);
  const TStringList& Links = Finder.Files();
  for (int32_t I = 0; I < Links.Count(); ++I) {
    const std::string Resolved = ResolveSymlinks(Links[I]);
    if (Resolved.empty() || ExpandPath(Resolved) != Target) continue;
    const std::string Name = NameOf(Links[I]);
    // Example: "ata-VEN_MOD_X_SN1" gives Bus "ata", Vendor "VEN", Model "MOD X", Serial "SN1";
    // with two parts only Vendor is set. The search goes on over the other links until one yields
    // a serial, so a later match can overwrite Bus.
    const size_t Dash = Name.find('-');
    Bus = Name.substr(0, Dash);
    if (Dash != std::string::npos && (Bus == "ata" || Bus == "nvme" || Bus == "scsi")) {
      const std::vector<std::string> Parts = SplitAt(Name.substr(Dash + 1), '_');
      if (Parts.size() >= 2) Vendor = Parts.front();
      if (Parts.size() >= 3) {
        Serial = Parts.back();
        Model = Parts[1];
        for (size_t P = 2; P + 1 < Parts.size(); ++P) Model += " " + Parts[P];
      }
    }
    if (!Serial.empty()) break;
  }
  return true;
}

void GetDiskSerial(std::string& Serial, const std::string& Path) {
  std::string Partition, Disk, Bus, Vendor, Model, MountPoint, FSType;
  // The result is ignored. Serial stays "" whenever a step fails, because GetDiskInfo clears it
  // first.
  GetDiskInfo(Path, Partition, Disk, Bus, Vendor, Model, Serial, MountPoint, FSType);
}

void GetBootDiskSerial(std::string& Serial) { GetDiskSerial(Serial, "/boot"); }

void GetRootDiskSerial(std::string& Serial) { GetDiskSerial(Serial, "/"); }

void GetProgramDiskSerial(std::string& Serial) {
  const std::string Exe = ExecutablePath();
  // Without a known executable path the serial is "".
  if (Exe.empty()) {
    Serial.clear();
    return;
  }
  GetDiskSerial(Serial, Exe);
}

// --- Memory ---

int64_t GetMemInfoValue(const std::string& Name) {
  // The file is read, and may raise, before Name is checked. The first line that contains Name
  // anywhere decides the value, and a missing name gives 0.
  const std::string Text = SysInfoReadFileOrRaise(SysInfoPath("/proc/meminfo"));
  if (Name.empty()) return 0;
  for (std::string_view Line : SysInfoSplitLines(Text)) {
    if (Line.find(Name) == std::string_view::npos) continue;
    int64_t Bytes = 0;
    FirstFigureKiB(Line, Bytes);
    return Bytes;
  }
  return 0;
}

int64_t GetMemTotal() { return GetMemInfoValue("MemTotal"); }
int64_t GetMemFree() { return GetMemInfoValue("MemFree"); }
int64_t GetMemAvailable() { return GetMemInfoValue("MemAvailable"); }
int64_t GetSwapTotal() { return GetMemInfoValue("SwapTotal"); }

bool GetProcessMemoryInfo(int32_t PID, TProcessMemoryInfo& Info) {
  // Reset first, so any of the three lines that is absent reads 0. The result is true when at
  // least one of them carried a figure.
  Info = TProcessMemoryInfo{};
  const std::string Text = SysInfoReadFileOrRaise(SysInfoPath("/proc/" + std::to_string(PID) + "/status"));
  bool Any = false;
  for (std::string_view Line : SysInfoSplitLines(Text)) {
    int64_t* Field = nullptr;
    if (Line.find("VmPeak:") != std::string_view::npos)
      Field = &Info.VmPeak;
    else if (Line.find("VmSize:") != std::string_view::npos)
      Field = &Info.VmSize;
    else if (Line.find("VmSwap:") != std::string_view::npos)
      Field = &Info.VmSwap;
    if (Field && FirstFigureKiB(Line, *Field)) Any = true;
  }
  return Any;
}

bool GetOwnProcessMemoryInfo(TProcessMemoryInfo& Info) {
  // getpid cannot fail, so this reads /proc/<own pid>/status.
  return GetProcessMemoryInfo(static_cast<int32_t>(::getpid()), Info);
}
