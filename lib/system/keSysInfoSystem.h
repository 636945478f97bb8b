// keSysInfoSystem: the user, the home and configuration folders, the operating
// system, mounts, disks and memory of this machine.
//
// Everything is read afresh on each call straight from the kernel and the
// system's files (uname, /proc, /sys, /etc/os-release, /dev/disk/by-id); no
// command is run. The system files are looked up below a root folder that
// is "/" unless SetSysInfoRoot names another one (for tests with fixture
// folders in place of /proc and /sys).
#pragma once

#include <cstdint>
#include <string>

// The operating system as GetOSInfo reports it.
struct TOSInfo {
  std::string OSType;    // first line of /proc/sys/kernel/ostype
  std::string DistroID;  // ID of /etc/os-release
  std::string Reserved;  // always empty
  std::string Release;   // VERSION_ID of /etc/os-release, else the first line of /proc/version
  std::string Kernel;    // first line of /proc/sys/kernel/osrelease
  std::string HostType;  // HOSTTYPE, else the machine that uname reports
};

// Memory figures of one process, in bytes.
struct TProcessMemoryInfo {
  int64_t VmSize = 0;
  int64_t VmPeak = 0;
  int64_t VmSwap = 0;
  int64_t Reserved = 0;  // always 0
};

// --- Root folder of the system files ---

// Reads /proc, /sys, /etc and /dev/disk below Root ("" or "/": the real
// system). Not meant to change while other threads read system information.
void SetSysInfoRoot(const std::string& Root);
// The root folder in use, without a trailing "/" ("" for the real system).
const std::string& GetSysInfoRoot();

// --- User and folders ---

// The environment variable USER.
void GetUserName(std::string& Name);
// HOME with a trailing "/"; "" when HOME is empty.
void GetHomeDir(std::string& Dir);
// XDG_CONFIG_HOME, else the home folder followed by ".config"; with a trailing "/".
void GetUserConfigDir(std::string& Dir);
// Appends "/" when Path does not end with one ("" becomes "/").
void IncludeTrailingSlash(std::string& Path);
// The node name that uname reports; "" when it fails.
void GetHostName(std::string& Name);

// --- Operating system ---

// NAME of /etc/os-release, unquoted; False when the file or the line is missing.
bool GetOSName(std::string& Name);
// The distribution's name and release on two lines (as "lsb_release --id
// --release --short" prints them), from /etc/os-release; else the first line
// of /proc/version.
void GetDistroDescription(std::string& Text);
// Fills every field of Info; a file that cannot be read leaves its field empty.
void GetOSInfo(TOSInfo& Info);
// "OSType DistroID", with Detailed followed by " Release HostType (Kernel)".
void GetOSString(std::string& Text, bool Detailed);
// Constant answers.
bool FixedTrue();
bool FixedFalse();
// Version and Build := ""; False.
bool EmptyVersionPair(std::string& Version, std::string& Build);
// Version := ""; Build untouched; False.
bool VersionPairBuild(std::string& Version, int32_t& Build);

// --- Disks ---

// The mount of a device under /dev/ that holds Path (made absolute against the
// current folder): the mount point equal to it, else the longest mount point
// that is a leading run of whole folders of it. False when there is none or
// /proc/mounts cannot be read.
bool GetMountInfo(const std::string& Path, std::string& Device, std::string& MountPoint, std::string& FSType);
// The disk under /dev/ that a partition device under /dev/ belongs to (itself
// for a whole disk); "" when it is none of the disks in /sys/block.
std::string GetDiskOfPartition(const std::string& Device);
// The mount that holds Path, its disk, and bus, vendor, model and serial
// number of that disk from its /dev/disk/by-id names. False (every output
// empty) when GetMountInfo finds no mount.
bool GetDiskInfo(const std::string& Path, std::string& Partition, std::string& Disk, std::string& Bus,
                 std::string& Vendor, std::string& Model, std::string& Serial, std::string& MountPoint,
                 std::string& FSType);
// The serial number of the disk that holds Path ("" when unknown).
void GetDiskSerial(std::string& Serial, const std::string& Path);
// GetDiskSerial of "/boot", of "/" and of the running executable.
void GetBootDiskSerial(std::string& Serial);
void GetRootDiskSerial(std::string& Serial);
void GetProgramDiskSerial(std::string& Serial);

// --- Memory ---

// The figure of the first /proc/meminfo line that contains Name, in bytes
// (the line's kilobytes x 1024); 0 when there is none. Raises EInOutError
// when /proc/meminfo cannot be read.
int64_t GetMemInfoValue(const std::string& Name);
// GetMemInfoValue of "MemTotal", "MemFree", "MemAvailable" and "SwapTotal".
int64_t GetMemTotal();
int64_t GetMemFree();
int64_t GetMemAvailable();
int64_t GetSwapTotal();
// VmSize, VmPeak and VmSwap of process PID from /proc/PID/status; True when
// at least one of them was found. Raises EInOutError when the process has no
// status file.
bool GetProcessMemoryInfo(int32_t PID, TProcessMemoryInfo& Info);
// GetProcessMemoryInfo of the calling process.
bool GetOwnProcessMemoryInfo(TProcessMemoryInfo& Info);
