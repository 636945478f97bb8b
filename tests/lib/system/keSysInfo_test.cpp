/*
 * Checks the user, operating-system, mount, disk and memory queries against fixture trees in a
 * temporary folder, which FakeRoot installs through SetSysInfoRoot. A ThisMachine test in each
 * area checks the same calls against the live system. Environment variables are set per case with
 * testenv::ScopedEnv. For disks, MakeDisks builds a mounts file, /sys/block folders, /dev files
 * and /dev/disk/by-id links, and the queries lead from a path to its mount, from the mount's
 * partition to its whole disk, and from the disk to its by-id name.
 */
#include "keSysInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "SysUtils.h"
#include "TestEnv.h"
#include "keStringsFinder.h"

namespace {


// A fixture folder standing in for the system's root while it lives.
class FakeRoot {
 public:
  FakeRoot() { SetSysInfoRoot(Dir.Path()); }
  // The destructor sets the root to an empty string, not to its earlier value, so fixtures must
  // not overlap.
  ~FakeRoot() { SetSysInfoRoot(""); }
  // Writes Content to the fixture file Name ("proc/mounts"), making its folders.
  void File(const std::string& Name, const std::string& Content = "") {
    // Cutting at the last '/' leaves only the folder part, which is created before the file is
    // written.
    MakeDirs(Name.substr(0, Name.rfind('/')));
    testenv::WriteFileBytes(Dir / Name, Content);
  }
  void Folder(const std::string& Name) { MakeDirs(Name); }
  void Link(const std::string& Name, const std::string& Target) {
    MakeDirs(Name.substr(0, Name.rfind('/')));
    // An ASSERT inside a void helper ends only this helper on failure, not the calling test.
    ASSERT_EQ(0, ::symlink(Target.c_str(), (Dir / Name).c_str())) << Name;
  }
  const std::string& Path() const { return Dir.Path(); }

 private:
  void MakeDirs(const std::string& Rel) {
    std::string P = Dir.Path();
    size_t Start = 0;
    // Creates each prefix of Rel in turn, ignoring mkdir's failure on folders that already exist.
    // The <= lets the last part, which has no '/' after it, be made as well.
    while (Start <= Rel.size()) {
      size_t End = Rel.find('/', Start);
      if (End == std::string::npos) End = Rel.size();
      P += "/" + Rel.substr(Start, End - Start);
      ::mkdir(P.c_str(), 0755);
      Start = End + 1;
    }
  }
  testenv::TempDir Dir;
};

// ---- User and folders ----

TEST(SysInfoUser, ConfigAndHomeFolders) {
  struct Case {
    const char* Xdg;
    const char* Home;
    const char* Config;
    const char* HomeDir;
  };
  // An empty or unset XDG_CONFIG_HOME falls back on HOME plus ".config/", and results end in '/'.
  // An empty HOME is the exception: it gives an empty home folder and the relative ".config/".
  const Case Cases[] = {
      {"/cfg", "/home/op", "/cfg/", "/home/op/"},
      {"/cfg/", "/home/op/", "/cfg/", "/home/op/"},
      {"", "/home/op", "/home/op/.config/", "/home/op/"},
      {nullptr, "/", "/.config/", "/"},
      {"", "", ".config/", ""},
  };
  for (const Case& C : Cases) {
    testenv::ScopedEnv X("XDG_CONFIG_HOME", C.Xdg), H("HOME", C.Home);
    // Dir starts as "old" to show that each getter replaces its argument rather than appending to
    // it.
    std::string Dir = "old";
    GetUserConfigDir(Dir);
    EXPECT_EQ(C.Config, Dir) << C.Xdg << "|" << C.Home;
    GetHomeDir(Dir);
    EXPECT_EQ(C.HomeDir, Dir) << C.Home;
  }
  testenv::ScopedEnv U("USER", "operator");
  std::string Name;
  GetUserName(Name);
  EXPECT_EQ("operator", Name);
}

TEST(SysInfoUser, IncludeTrailingSlash) {
  // An empty path becomes "/", whereas GetHomeDir leaves an empty HOME empty.
  const std::pair<std::string, std::string> Cases[] = {{"", "/"}, {"/", "/"}, {"a", "a/"}, {"/a/b/", "/a/b/"}};
  for (const auto& [In, Out] : Cases) {
    std::string P = In;
    IncludeTrailingSlash(P);
    EXPECT_EQ(Out, P) << In;
  }
}

TEST(SysInfoUser, HostNameIsTheNodeName) {
  struct utsname U {};
  ASSERT_EQ(0, ::uname(&U));
  std::string Name;
  GetHostName(Name);
  EXPECT_EQ(U.nodename, Name);
}

TEST(SysInfoOS, FixedAnswersAndEmptyVersions) {
  EXPECT_TRUE(FixedTrue());
  EXPECT_FALSE(FixedFalse());
  // EmptyVersionPair clears both strings and returns false. VersionPairBuild clears the version
  // and returns false but leaves Build unchanged.
  std::string V = "v", B = "b";
  EXPECT_FALSE(EmptyVersionPair(V, B));
  EXPECT_EQ("", V);
  EXPECT_EQ("", B);
  int32_t Build = 77;
  V = "v";
  EXPECT_FALSE(VersionPairBuild(V, Build));
  EXPECT_EQ("", V);
  EXPECT_EQ(77, Build);
}

TEST(SysInfoOS, OsReleaseValuesAreUnquoted) {
  FakeRoot R;
  std::string Name = "x";
  EXPECT_FALSE(GetOSName(Name));
  EXPECT_EQ("", Name);
  // NAME is used, not PRETTY_NAME; its outer quotes are dropped and its backslash-escaped quotes
  // become plain quotes.
  R.File("etc/os-release",
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian \\\"GNU\\\"/Linux\"\n"
         "VERSION_ID='12'\nID=debian\n");
  ASSERT_TRUE(GetOSName(Name));
  EXPECT_EQ("Debian \"GNU\"/Linux", Name);
  // A file without NAME gives false.
  R.File("etc/os-release", "ID=debian\n");
  EXPECT_FALSE(GetOSName(Name));
}

TEST(SysInfoOS, DistroDescriptionFromOsReleaseElseProcVersion) {
  FakeRoot R;
  R.File("proc/version", "Linux version 6.1.0-18-amd64 (gcc 12.2.0)\nsecond line\n");
  struct Case {
    const char* OsRelease;  // nullptr: no file
    const char* Description;
  };
  // The description is the first word of NAME, a newline, then VERSION_ID, quoted or not, so
  // "Debian GNU/Linux" and "12" give "Debian\n12". Without VERSION_ID the newline goes too, and
  // without NAME, ID stands in. With neither, or with no file, the description is the first line
  // of /proc/version.
  const Case Cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", "Debian\n12"},
      {"NAME=\"Fedora Linux\"\nVERSION_ID=40\n", "Fedora\n40"},
      {"NAME=Ubuntu\nVERSION_ID=\"24.04\"\n", "Ubuntu\n24.04"},
      {"NAME=\"Arch Linux\"\nID=arch\n", "Arch"},
      {"ID=alpine\nVERSION_ID=3.19.1\n", "alpine\n3.19.1"},
      {"PRETTY_NAME=\"x\"\n", "Linux version 6.1.0-18-amd64 (gcc 12.2.0)"},
      {nullptr, "Linux version 6.1.0-18-amd64 (gcc 12.2.0)"},
  };
  for (const Case& C : Cases) {
    // The else branch removes any os-release file left by an earlier case.
    if (C.OsRelease) R.File("etc/os-release", C.OsRelease); else ::unlink((R.Path() + "/etc/os-release").c_str());
    std::string Text;
    GetDistroDescription(Text);
    EXPECT_EQ(C.Description, Text) << (C.OsRelease ? C.OsRelease : "(none)");
  }
}

TEST(SysInfoOS, OSInfoAndItsTextForms) {
  FakeRoot R;
  R.File("proc/sys/kernel/ostype", "Linux\n");
  R.File("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
  R.File("proc/version", "Linux version 6.1.0-18-amd64\n");
  R.File("etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n");
  testenv::ScopedEnv H("HOSTTYPE", "x86_64");
  TOSInfo Info;
  Info.Reserved = "x";
  // OSType and Kernel come from the proc/sys/kernel files, DistroID and Release from ID and
  // VERSION_ID, and HostType from HOSTTYPE; Reserved is cleared.
  GetOSInfo(Info);
  EXPECT_EQ("Linux", Info.OSType);
  EXPECT_EQ("debian", Info.DistroID);
  EXPECT_EQ("", Info.Reserved);
  EXPECT_EQ("12", Info.Release);
  EXPECT_EQ("6.1.0-18-amd64", Info.Kernel);
  EXPECT_EQ("x86_64", Info.HostType);
  std::string Text;
  // The short form is OSType and DistroID; the long form adds Release, HostType and Kernel in
  // parentheses.
  GetOSString(Text, false);
  EXPECT_EQ("Linux debian", Text);
  GetOSString(Text, true);
  EXPECT_EQ("Linux debian 12 x86_64 (6.1.0-18-amd64)", Text);

  // No distribution file: the release falls back on /proc/version, the ID stays empty.
  ::unlink((R.Path() + "/etc/os-release").c_str());
  GetOSInfo(Info);
  EXPECT_EQ("", Info.DistroID);
  EXPECT_EQ("Linux version 6.1.0-18-amd64", Info.Release);
  GetOSString(Text, false);
  // The empty DistroID still leaves the joining blank.
  EXPECT_EQ("Linux ", Text);
}

TEST(SysInfoOS, HostTypeFallsBackOnTheMachineThatUnameReports) {
  FakeRoot R;
  // With HOSTTYPE unset, HostType must come from uname, which the fixture root does not cover.
  testenv::ScopedEnv H("HOSTTYPE", nullptr);
  struct utsname U {};
  ASSERT_EQ(0, ::uname(&U));
  TOSInfo Info;
  Info.OSType = Info.Kernel = "stale";
  GetOSInfo(Info);
  EXPECT_EQ(U.machine, Info.HostType);
  EXPECT_EQ("", Info.OSType);  // unreadable files leave their fields empty
  EXPECT_EQ("", Info.Kernel);
  EXPECT_EQ("", Info.Release);
}

TEST(SysInfoOS, ThisMachine) {
  struct utsname U {};
  ASSERT_EQ(0, ::uname(&U));
  TOSInfo Info;
  GetOSInfo(Info);
  EXPECT_EQ(U.sysname, Info.OSType);
  EXPECT_EQ(U.release, Info.Kernel);
  std::string Text;
  GetDistroDescription(Text);
  EXPECT_FALSE(Text.empty());
  std::string Name;
  // GetOSName's result must match whether the real /etc/os-release is readable.
  EXPECT_EQ(::access("/etc/os-release", R_OK) == 0, GetOSName(Name));
}

// ---- Mounts and disks on fixtures ----

const char* const kMounts =
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/sda2 /data ext4 rw 0 0\n"
    "/dev/sdb1 /data/archive xfs rw 0 0\n"
    "/dev/sdc1 /media/my\\040disk vfat rw 0 0\n"
    "overlay /var/lib/docker overlay rw 0 0\n"
    "/dev/sdd1 /boot ext2 rw 0 0\n"
    "/dev/sde1 /boot ext4 rw 0 0\n"
    "/dev/sdf1 /srv\n"
    "\n";

TEST(SysInfoMounts, TheMountHoldingAPathMatchesWholeFolders) {
  FakeRoot R;
  R.File("proc/mounts", kMounts);
  struct Case {
    const char* Path;
    const char* Device;
    const char* MountPoint;
    const char* FSType;
  };
  // A mount point matches only whole folders, so /database/x falls to / and /data/archive2 to
  // /data. Paths are normalised first, and "\040" in the mounts file reads as a blank. The overlay
  // line never matches, the first of the two /boot lines wins, and the short /srv line is ignored.
  const Case Cases[] = {
      {"/database/x", "/dev/sda1", "/", "ext4"},
      {"/data", "/dev/sda2", "/data", "ext4"},
      {"/data/", "/dev/sda2", "/data", "ext4"},
      {"/data/archive2", "/dev/sda2", "/data", "ext4"},
      {"/data/x/../archive/f", "/dev/sdb1", "/data/archive", "xfs"},
      {"/media/my disk/photo.jpg", "/dev/sdc1", "/media/my disk", "vfat"},
      {"/var/lib/docker/x", "/dev/sda1", "/", "ext4"},
      {"/boot", "/dev/sdd1", "/boot", "ext2"},
      {"/boot/vmlinuz", "/dev/sdd1", "/boot", "ext2"},
      {"/srv/www", "/dev/sda1", "/", "ext4"},
  };
  for (const Case& C : Cases) {
    std::string Dev, Mnt, Fs;
    ASSERT_TRUE(GetMountInfo(C.Path, Dev, Mnt, Fs)) << C.Path;
    EXPECT_EQ(C.Device, Dev) << C.Path;
    EXPECT_EQ(C.MountPoint, Mnt) << C.Path;
    EXPECT_EQ(C.FSType, Fs) << C.Path;
  }
}

TEST(SysInfoMounts, RelativePathsExpandAgainstTheCurrentFolder) {
  FakeRoot R;
  R.File("proc/mounts", kMounts);
  std::string Old(4096, '\0');
  ASSERT_NE(nullptr, ::getcwd(Old.data(), Old.size()));
  // Working from / makes "data/archive/./f" expand to /data/archive/f.
  ASSERT_EQ(0, ::chdir("/"));
  std::string Dev, Mnt, Fs;
  const bool Ok = GetMountInfo("data/archive/./f", Dev, Mnt, Fs);
  // The old folder is restored before any ASSERT can end the test, so later tests do not run from
  // /.
  ASSERT_EQ(0, ::chdir(Old.c_str()));
  ASSERT_TRUE(Ok);
  EXPECT_EQ("/dev/sdb1", Dev);
}

TEST(SysInfoMounts, NoDeviceMountOrNoFileGivesFalse) {
  FakeRoot R;
  std::string Dev = "x", Mnt = "x", Fs = "x";
  EXPECT_FALSE(GetMountInfo("/", Dev, Mnt, Fs));
  // With only overlay and tmpfs mounts the result is false, and outputs that held "x" come back
  // empty.
  R.File("proc/mounts", "overlay / overlay rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n");
  EXPECT_FALSE(GetMountInfo("/etc", Dev, Mnt, Fs));
  EXPECT_EQ("", Dev);
  EXPECT_EQ("", Mnt);
  EXPECT_EQ("", Fs);
}

// A machine with a SATA disk sda, a disk sdaa past the 26th, two NVMe disks
// and a virtual disk without by-id names.
void MakeDisks(FakeRoot& R) {
  R.File("proc/mounts",
         "/dev/sda1 / ext4 rw 0 0\n"
         "/dev/sdaa1 /big ext4 rw 0 0\n"
         "/dev/nvme0n1p1 /fast ext4 rw 0 0\n"
         "/dev/nvme1n1p1 /eui ext4 rw 0 0\n"
         "/dev/vdb /plain ext4 rw 0 0\n"
         "/dev/mapper/crypt /secret ext4 rw 0 0\n");
  // A /sys/block/<disk>/<partition> folder ties each partition to its disk; vdb has no partition
  // folder.
  for (const char* F : {"sys/block/sda/sda1", "sys/block/sdaa/sdaa1", "sys/block/nvme0n1/nvme0n1p1",
                        "sys/block/nvme0n1/nvme0n1p2", "sys/block/nvme1n1/nvme1n1p1", "sys/block/vdb"})
    R.Folder(F);
  // These empty files are what the by-id links point at. There is no entry for nvme9n1, so its
  // link dangles.
  for (const char* F : {"dev/sda", "dev/sda1", "dev/sdaa", "dev/sdaa1", "dev/nvme0n1", "dev/nvme1n1", "dev/vdb"})
    R.File(F);
  R.Link("dev/disk/by-id/ata-Samsung_SSD_870_EVO_1TB_S6PNNX0R123456A", "../../sda");
  R.Link("dev/disk/by-id/ata-Samsung_SSD_870_EVO_1TB_S6PNNX0R123456A-part1", "../../sda1");
  R.Link("dev/disk/by-id/wwn-0x5002538f4321", "../../sda");
  R.Link("dev/disk/by-id/scsi-SATA_WDC_WD40EFRX_WX12", "../../sdaa");
  R.Link("dev/disk/by-id/nvme-eui.0025388b91234567", "../../nvme0n1");
  R.Link("dev/disk/by-id/nvme-Samsung_SSD_980_PRO_1TB_S5GXNF0R987654", "../../nvme0n1");
  R.Link("dev/disk/by-id/nvme-eui.00253800aaaa", "../../nvme1n1");
  R.Link("dev/disk/by-id/nvme-dangling_x_y", "../../nvme9n1");
}

TEST(SysInfoDisks, DiskOfPartitionMatchesAWholeDiskName) {
  FakeRoot R;
  MakeDisks(R);
  // A device maps to the /sys/block disk folder that holds it, or to itself when it has a folder
  // of its own. sdab1, a mapper device, a name without /dev/ and a bare /dev/ all give an empty
  // string.
  const std::pair<const char*, const char*> Cases[] = {
      {"/dev/sda1", "/dev/sda"},         {"/dev/sdaa1", "/dev/sdaa"}, {"/dev/sda", "/dev/sda"},
      {"/dev/nvme0n1p2", "/dev/nvme0n1"}, {"/dev/vdb", "/dev/vdb"},   {"/dev/sdab1", ""},
      {"/dev/mapper/crypt", ""},          {"sda1", ""},               {"/dev/", ""},
  };
  for (const auto& [Device, Disk] : Cases) EXPECT_EQ(Disk, GetDiskOfPartition(Device)) << Device;
}

TEST(SysInfoDisks, DiskInfoFromTheById) {
  FakeRoot R;
  MakeDisks(R);
  struct Case {
    const char* Path;
    const char* Partition;
    const char* Disk;
    const char* Bus;
    const char* Vendor;
    const char* Model;
    const char* Serial;
    const char* MountPoint;
  };
  // A by-id name splits at the first '-' into the bus and the rest. The rest splits at '_' into
  // vendor (first part), serial (last part) and model (the parts between, joined by blanks), so
  // "bus-A_B_C_D" gives bus, A, "B C" and D. For nvme0n1 the named link wins over the eui link.
  // With no by-id name, or no whole disk, the call still succeeds with empty fields.
  const Case Cases[] = {
      {"/etc/hosts", "/dev/sda1", "/dev/sda", "ata", "Samsung", "SSD 870 EVO 1TB", "S6PNNX0R123456A", "/"},
      {"/big/x", "/dev/sdaa1", "/dev/sdaa", "scsi", "SATA", "WDC WD40EFRX", "WX12", "/big"},
      {"/fast", "/dev/nvme0n1p1", "/dev/nvme0n1", "nvme", "Samsung", "SSD 980 PRO 1TB", "S5GXNF0R987654", "/fast"},
      // Only a one-part by-id name: the bus, nothing else.
      {"/eui/a", "/dev/nvme1n1p1", "/dev/nvme1n1", "nvme", "", "", "", "/eui"},
      {"/plain", "/dev/vdb", "/dev/vdb", "", "", "", "", "/plain"},
      {"/secret", "/dev/mapper/crypt", "", "", "", "", "", "/secret"},
  };
  for (const Case& C : Cases) {
    std::string Part, Disk, Bus, Vendor, Model, Serial, Mnt, Fs;
    ASSERT_TRUE(GetDiskInfo(C.Path, Part, Disk, Bus, Vendor, Model, Serial, Mnt, Fs)) << C.Path;
    EXPECT_EQ(C.Partition, Part) << C.Path;
    EXPECT_EQ(C.Disk, Disk) << C.Path;
    EXPECT_EQ(C.Bus, Bus) << C.Path;
    EXPECT_EQ(C.Vendor, Vendor) << C.Path;
    EXPECT_EQ(C.Model, Model) << C.Path;
    EXPECT_EQ(C.Serial, Serial) << C.Path;
    EXPECT_EQ(C.MountPoint, Mnt) << C.Path;
    EXPECT_EQ("ext4", Fs) << C.Path;
  }
  std::string Serial;
  GetDiskSerial(Serial, "/fast/db");
  EXPECT_EQ("S5GXNF0R987654", Serial);
  GetRootDiskSerial(Serial);
  EXPECT_EQ("S6PNNX0R123456A", Serial);
  GetBootDiskSerial(Serial);  // no /boot mount: the root's disk
  EXPECT_EQ("S6PNNX0R123456A", Serial);
  GetProgramDiskSerial(Serial);  // every path lies on the root mount here
  EXPECT_EQ("S6PNNX0R123456A", Serial);
}

TEST(SysInfoDisks, NoMountClearsEveryOutput) {
  FakeRoot R;
  R.File("proc/mounts", "overlay / overlay rw 0 0\n");
  // Every output is filled with "x" first, and joining them shows that all eight come back empty.
  std::string Part = "x", Disk = "x", Bus = "x", Vendor = "x", Model = "x", Serial = "x", Mnt = "x", Fs = "x";
  EXPECT_FALSE(GetDiskInfo("/", Part, Disk, Bus, Vendor, Model, Serial, Mnt, Fs));
  EXPECT_EQ("", Part + Disk + Bus + Vendor + Model + Serial + Mnt + Fs);
  GetRootDiskSerial(Serial);
  EXPECT_EQ("", Serial);
}

TEST(SysInfoDisks, ThisMachine) {
  std::string Dev, Mnt, Fs;
  if (GetMountInfo("/", Dev, Mnt, Fs)) {
    EXPECT_EQ("/", Mnt);
    // On the live system, / must be mounted from a /dev device whenever the lookup succeeds.
    EXPECT_EQ(0u, Dev.rfind("/dev/", 0));
  }
  struct stat St {};
  if (::stat("/sys/block", &St) != 0) GTEST_SKIP() << "no /sys/block";
  std::string Part, Disk, Bus, Vendor, Model, Serial;
  // GetDiskInfo must succeed exactly when the mount lookup does, whatever disk details it finds.
  EXPECT_EQ(GetMountInfo("/", Dev, Mnt, Fs), GetDiskInfo("/", Part, Disk, Bus, Vendor, Model, Serial, Mnt, Fs));
  // Every disk the kernel lists is its own disk, and each of its partitions belongs to it.
  TFindFiles Disks;
  Disks.Find("/sys/block", "*", false, true);
  for (int32_t I = 0; I < Disks.Files().Count(); ++I) {
    const std::string Name = Disks.Files()[I].substr(Disks.Files()[I].rfind('/') + 1);
    EXPECT_EQ("/dev/" + Name, GetDiskOfPartition("/dev/" + Name));
    TFindFiles Parts;
    // Partitions are the entries inside a disk's folder whose names begin with the disk's name.
    Parts.Find(Disks.Files()[I], Name + "*", false, true);
    for (int32_t J = 0; J < Parts.Files().Count(); ++J) {
      const std::string PartName = Parts.Files()[J].substr(Parts.Files()[J].rfind('/') + 1);
      EXPECT_EQ("/dev/" + Name, GetDiskOfPartition("/dev/" + PartName)) << PartName;
    }
  }
}

// ---- Memory ----

TEST(SysInfoMemory, MemInfoFiguresAreKilobytesTimes1024In64Bits) {
  FakeRoot R;
  R.File("proc/meminfo",
         "MemTotal:       24682084 kB\n"
         "MemFree:         1234567 kB\n"
         "MemAvailable:   20000000 kB\n"
         "SwapTotal:            0 kB\n"
         "HugeStore:   4294967296 kB\n"
         "TooBig:      99999999999999999999 kB\n"
         "NoFigure: kB\n");
  // A partial name finds the first line it fits, so "Total" gives MemTotal, not SwapTotal. Figures
  // above 32 bits keep their size. An overflowing figure, a missing figure, an unknown name and
  // the empty name all give 0.
  const std::pair<const char*, int64_t> Cases[] = {
      {"MemTotal", 24682084LL * 1024}, {"Total", 24682084LL * 1024},    {"MemFree", 1234567LL * 1024},
      {"SwapTotal", 0},                {"HugeStore", 4294967296LL * 1024}, {"TooBig", 0},
      {"NoFigure", 0},                 {"Missing", 0},                   {"", 0},
  };
  for (const auto& [Name, Bytes] : Cases) EXPECT_EQ(Bytes, GetMemInfoValue(Name)) << Name;
  EXPECT_EQ(24682084LL * 1024, GetMemTotal());
  EXPECT_EQ(1234567LL * 1024, GetMemFree());
  EXPECT_EQ(20000000LL * 1024, GetMemAvailable());
  EXPECT_EQ(0, GetSwapTotal());
}

TEST(SysInfoMemory, UnreadableMemInfoRaises) {
  FakeRoot R;
  try {
    GetMemTotal();
    FAIL() << "no exception";
  } catch (const EInOutError& E) {
    // The message gives the full fixture path in double quotes, followed by the system's error
    // text.
    EXPECT_EQ("Unable to read file \"" + R.Path() + "/proc/meminfo\": No such file or directory",
              std::string(E.what()));
  }
}

TEST(SysInfoMemory, ProcessStatusFigures) {
  FakeRoot R;
  R.File("proc/42/status",
         "Name:\tkrovel\nVmPeak:\t  300000 kB\nVmSize:\t  250000 kB\nVmLck:\t 0 kB\nVmSwap:\t    1024 kB\n");
  R.File("proc/43/status", "Name:\tkthreadd\nState:\tS (sleeping)\n");
  TProcessMemoryInfo Info;
  // Figures come from the Vm lines in kB, multiplied by 1024, and Reserved is set to 0.
  ASSERT_TRUE(GetProcessMemoryInfo(42, Info));
  EXPECT_EQ(300000LL * 1024, Info.VmPeak);
  EXPECT_EQ(250000LL * 1024, Info.VmSize);
  EXPECT_EQ(1024LL * 1024, Info.VmSwap);
  EXPECT_EQ(0, Info.Reserved);
  // A status without Vm lines gives false and zeroes the figures; a missing status file throws
  // instead.
  EXPECT_FALSE(GetProcessMemoryInfo(43, Info));
  EXPECT_EQ(0, Info.VmPeak + Info.VmSize + Info.VmSwap);
  EXPECT_THROW(GetProcessMemoryInfo(44, Info), EInOutError);
}

TEST(SysInfoMemory, ThisMachine) {
  EXPECT_GT(GetMemTotal(), 0);
  EXPECT_GE(GetMemTotal(), GetMemAvailable());
  TProcessMemoryInfo Info;
  ASSERT_TRUE(GetOwnProcessMemoryInfo(Info));
  EXPECT_GT(Info.VmSize, 0);
  // The peak must be at least the current size.
  EXPECT_GE(Info.VmPeak, Info.VmSize);
}

}  // namespace
