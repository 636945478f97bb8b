// Files written in one step: the new file beside the target, the rename, and
// what stays when anything fails on the way.
#include "FileReplace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "FilePermissions.h"
#include "FileSizeLimit.h"
#include "IdleThread.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "TestEnv.h"

using testenv::FilesIn;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// Whether another open file could lock Name now.
bool Lockable(const std::string& Name) {
  const int Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Free = ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
  ::close(Fd);
  return Free;
}

// The error code of the EInOutError that F raises; 0 when it raises none.
template <class F>
int IOErrorOf(F&& Fn) {
  try {
    Fn();
  } catch (const EInOutError& E) {
    return E.ErrorCode;
  }
  return 0;
}

mode_t ModeOf(const std::string& File) {
  struct stat St {};
  ::stat(File.c_str(), &St);
  return St.st_mode;
}

TEST(FileReplacer, TheOldFileStaysUntilTheNewOneIsWhole) {
  TempDir Dir;
  const std::string File = Dir / "out.tsv";
  WriteFileBytes(File, "old");
  ASSERT_EQ(0, ::chmod(File.c_str(), 0640));
  {
    TFileReplacer Out(File);
    std::string Big(200 * 1024, 'x');  // more than the buffer holds
    Out.Write("head\n");
    Out.Write(Big);
    EXPECT_EQ("old", ReadFileBytes(File));
    EXPECT_EQ(2u, FilesIn(Dir.Path()).size());  // the new file beside it
    Out.Write("tail");
    Out.Commit();
    EXPECT_EQ("head\n" + Big + "tail", ReadFileBytes(File));
  }
  EXPECT_EQ(0640u, ModeOf(File) & 07777);
  EXPECT_EQ(std::vector<std::string>{"out.tsv"}, FilesIn(Dir.Path()));

  // Given up before the Commit: nothing changes, nothing is left.
  {
    TFileReplacer Out(File);
    Out.Write(std::string(100 * 1024, 'y'));
  }
  EXPECT_EQ('x', ReadFileBytes(File)[5]);
  EXPECT_EQ(std::vector<std::string>{"out.tsv"}, FilesIn(Dir.Path()));

  // A new file.
  {
    TFileReplacer Out(Dir / "new.txt");
    Out.Commit();
  }
  EXPECT_EQ("", ReadFileBytes(Dir / "new.txt"));
  EXPECT_TRUE(S_ISREG(ModeOf(Dir / "new.txt")));
}

TEST(FileReplacer, AFullDiskKeepsTheOldFileWhole) {
  TempDir Dir;
  const std::string File = Dir / "results.tsv";
  const std::string Old(8192, 'o');
  WriteFileBytes(File, Old);
  const auto Save = [&] {
    return IOErrorOf([&] {
      TFileReplacer Out(File);
      for (int I = 0; I < 100; ++I) Out.Write(std::string(1000, 'n'));
      Out.Commit();
    });
  };
  int Code = 0;
  {
    testenv::TFileSizeLimit Full(4096);
    ASSERT_TRUE(Full.Set());
    Code = Save();
  }
  EXPECT_EQ(EFBIG, Code);
  EXPECT_EQ(Old, ReadFileBytes(File));
  EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Dir.Path()));

  // Under a shell's ulimit -f, where SIGXFSZ ends a program that writes past
  // the limit, the save fails all the same and the program goes on.
  EXPECT_EXIT(
      {
        testenv::TFileSizeLimit Limit(4096, false);
        std::_Exit(Limit.Set() && Save() == EFBIG ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(Old, ReadFileBytes(File));
  EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Dir.Path()));
}

TEST(FileReplacer, LinksFoldersAndDevices) {
  TempDir Dir;
  WriteFileBytes(Dir / "target", "keep");
  ASSERT_EQ(0, ::symlink("target", (Dir / "link").c_str()));
  // Refused when asked: the link and its target stay.
  EXPECT_EQ(ELOOP, IOErrorOf([&] { TFileReplacer Out(Dir / "link", {.RefuseLink = true}); }));
  EXPECT_EQ("keep", ReadFileBytes(Dir / "target"));
  // Otherwise the link stays and its target is replaced.
  {
    TFileReplacer Out(Dir / "link");
    Out.Write("new");
    Out.Commit();
  }
  struct stat St {};
  ASSERT_EQ(0, ::lstat((Dir / "link").c_str(), &St));
  EXPECT_TRUE(S_ISLNK(St.st_mode));
  EXPECT_EQ("new", ReadFileBytes(Dir / "target"));
  // A link to a file not yet there, through a second link: the file is made
  // where the last link points, and the links stay.
  ASSERT_EQ(0, ::mkdir((Dir / "sub").c_str(), 0700));
  ASSERT_EQ(0, ::symlink("sub/later", (Dir / "first").c_str()));
  ASSERT_EQ(0, ::symlink("made", (Dir / "sub/later").c_str()));
  ReplaceFile(Dir / "first", "made");
  EXPECT_EQ("made", ReadFileBytes(Dir / "sub/made"));
  ASSERT_EQ(0, ::lstat((Dir / "first").c_str(), &St));
  EXPECT_TRUE(S_ISLNK(St.st_mode));
  ASSERT_EQ(0, ::unlink((Dir / "first").c_str()));
  ASSERT_EQ(0, ::unlink((Dir / "sub/later").c_str()));
  ASSERT_EQ(0, ::unlink((Dir / "sub/made").c_str()));
  ASSERT_EQ(0, ::rmdir((Dir / "sub").c_str()));

  // A folder in the file's place, and a folder that is not there.
  ASSERT_EQ(0, ::mkdir((Dir / "folder").c_str(), 0700));
  WriteFileBytes(Dir / "folder/inside", "x");
  EXPECT_EQ(EISDIR, IOErrorOf([&] { TFileReplacer Out(Dir / "folder"); }));
  EXPECT_EQ("x", ReadFileBytes(Dir / "folder/inside"));
  const std::string Missing = Dir / "no/such.txt";
  try {
    TFileReplacer Out(Missing);
    FAIL() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_EQ("Unable to write file \"" + Missing + "\": " + SysErrorMessage(ENOENT), E.Message());
  }
  EXPECT_EQ(3u, FilesIn(Dir.Path()).size());

  // A device is written in place, never replaced (also when root may).
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(ENOSPC, IOErrorOf([] {
                TFileReplacer Out("/dev/full");
                Out.Write("x");
                Out.Commit();
              }));
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
  }
}

// A save holds its new file locked; one that was killed half-way leaves it
// unlocked, and the next save of the same file removes it - only then.
TEST(FileReplace, TheNewFileOfAKilledSaveGoesWithTheNextSave) {
  TempDir Dir;
  const std::string Doc = Dir / "a.exercise";
  WriteFileBytes(Doc, "old");

  int Ready[2];
  ASSERT_EQ(0, ::pipe(Ready));
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {  // a save that gets as far as half its bytes
    try {
      std::string Temp;
      const int Fd = CreateReplacementFile(Doc, Temp);
      if (::write(Fd, "half", 4) == 4 && ::write(Ready[1], "x", 1) == 1) ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(Ready[1]);
  char Byte = 0;
  ASSERT_EQ(1, ::read(Ready[0], &Byte, 1));
  ::close(Ready[0]);
  std::vector<std::string> Names = FilesIn(Dir.Path());
  ASSERT_EQ(2u, Names.size());
  const std::string Temp = Names[0];
  EXPECT_TRUE(std::regex_match(Temp, std::regex(R"(\.a\.exercise\.[A-Za-z0-9]{6}\.saving)"))) << Temp;
  struct stat St;
  ASSERT_EQ(0, ::stat((Dir / Temp).c_str(), &St));
  EXPECT_EQ(0600u, St.st_mode & 07777);

  // While its save runs, the new file stays, locked, whatever else is saved
  // (also as one of a folder's saves).
  EXPECT_FALSE(Lockable(Dir / Temp));
  ReplaceFile(Doc, "second");
  EXPECT_EQ("second", ReadFileBytes(Doc));
  EXPECT_EQ(Names, FilesIn(Dir.Path()));
  {
    TReplaceFolder Saves(Dir.Path());
    TFileReplacer Out(Doc, {}, &Saves);
    Out.Write("second");
    Out.Commit();
  }
  EXPECT_EQ(Names, FilesIn(Dir.Path()));

  // Killed: the leftover is removed by the next save, and that save is whole.
  ASSERT_EQ(0, ::kill(Child, SIGKILL));
  int Status = 0;
  ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
  EXPECT_EQ("half", ReadFileBytes(Dir / Temp));
  ReplaceFile(Doc, "third");
  EXPECT_EQ("third", ReadFileBytes(Doc));
  EXPECT_EQ((std::vector<std::string>{"a.exercise"}), FilesIn(Dir.Path()));
}

// Only the leftovers of the same file go: regular files of exactly that
// name's form. Other names, folders and links (and what they lead to) stay.
// The same whether a save scans the folder itself or is one of a folder's.
TEST(FileReplace, OnlyLeftoversOfTheSameFileAreRemoved) {
  for (const bool OfAFolder : {false, true}) {
    SCOPED_TRACE(OfAFolder ? "one of a folder's saves" : "a save of its own");
    TempDir Dir;
    const std::string Doc = Dir / "a.staff";
    WriteFileBytes(Doc, "old");
    WriteFileBytes(Dir / "victim", "keep");
    const std::vector<std::string> Kept = {
        ".a.staff.AbC123",          // the form of an older version: it may be anybody's file
        ".a.staff.AbC12.saving",    // five random characters
        ".a.staff.AbC1234.saving",  // seven
        ".a.staff.Ab-123.saving",   // not a letter or digit
        ".b.staff.AbC123.saving",   // another file's
        "a.staff.AbC123.saving",    // not hidden
        ".a.staff.AbC123.saving~",
    };
    for (const std::string& N : Kept) WriteFileBytes(Dir / N, "x");
    ASSERT_EQ(0, ::mkdir((Dir / ".a.staff.Folder.saving").c_str(), 0700));
    ASSERT_EQ(0, ::symlink("victim", (Dir / ".a.staff.Link12.saving").c_str()));
    WriteFileBytes(Dir / ".a.staff.Left01.saving", "left");
    WriteFileBytes(Dir / ".a.staff.left02.saving", "left");

    if (OfAFolder) {
      TReplaceFolder Saves(Dir.Path() + "/");
      TFileReplacer Out(Doc, {}, &Saves);
      Out.Commit();
    } else {
      EXPECT_EQ(2, RemoveReplacementLeftovers(Doc));
    }
    for (const std::string& N : Kept) EXPECT_EQ("x", ReadFileBytes(Dir / N)) << N;
    struct stat St;
    EXPECT_EQ(0, ::lstat((Dir / ".a.staff.Folder.saving").c_str(), &St));
    EXPECT_EQ(0, ::lstat((Dir / ".a.staff.Link12.saving").c_str(), &St));
    EXPECT_EQ("keep", ReadFileBytes(Dir / "victim"));
    EXPECT_EQ(Kept.size() + 4, FilesIn(Dir.Path()).size());
  }
  EXPECT_EQ(0, RemoveReplacementLeftovers("/nonexistent-folder/a.staff"));  // no such folder
}

// The writers of documents, settings and exports: every name that the
// folder's file system allows is saved, new and over an older file, and
// nothing is left beside it. (Names up to 240 bytes long have room for
// ".<name>.XXXXXX.saving" in 255 bytes; the longer ones shorten it.)
TEST(FileReplace, EveryNameTheFileSystemAllowsIsSaved) {
  TempDir Dir;
  std::string Cyrillic = "d";
  for (int I = 0; I < 127; ++I) Cyrillic += "Ж";
  const std::vector<std::string> Names = {std::string(240, 'a'), std::string(241, 'b'), std::string(255, 'c'),
                                          Cyrillic};
  struct TWriter {
    const char* Name;
    std::function<void(const std::string& File, const std::string& Text)> Save;
    std::function<std::string(const std::string& File)> Read;
  };
  const auto Bytes = [](const std::string& File) { return ReadFileBytes(File); };
  const TWriter Writers[] = {
      {"ReplaceFile", [](const std::string& F, const std::string& T) { ReplaceFile(F, T); }, Bytes},
      {"TFileReplacer",
       [](const std::string& F, const std::string& T) {
         TFileReplacer Out(F);
         Out.Write(T);
         Out.Commit();
       },
       Bytes},
      {"an export's",
       [&](const std::string& F, const std::string& T) {
         TReplaceFolder Saves(Dir.Path());
         TFileReplacer Out(F, {.RefuseLink = true, .RefuseReadOnly = true}, &Saves);
         Out.Write(T);
         Out.Commit();
       },
       Bytes},
      {"TMemIniFile",
       [](const std::string& F, const std::string& T) {
         TMemIniFile Ini(F);
         Ini.WriteString("Section", "Key", T);
         Ini.UpdateFile();
       },
       [](const std::string& F) { return TMemIniFile(F).ReadString("Section", "Key", "missing"); }},
  };
  for (const TWriter& W : Writers) {
    for (const std::string& Name : Names) {
      SCOPED_TRACE(std::string(W.Name) + ", " + std::to_string(Name.size()) + " bytes");
      const std::string File = Dir / Name;
      W.Save(File, "first");
      EXPECT_EQ("first", W.Read(File));
      W.Save(File, "second");
      EXPECT_EQ("second", W.Read(File));
      EXPECT_EQ(std::vector<std::string>{Name}, FilesIn(Dir.Path()));
      ASSERT_EQ(0, ::unlink(File.c_str()));
    }
  }
}

// A killed save's file, and the lock that a running save holds on it, under
// long names: the shortened names still tell whose they are, and names that
// begin alike get names of their own.
TEST(FileReplace, LeftoversOfLongNamesGoWithTheirOwnFile) {
  TempDir Dir;
  std::string Beginning;
  for (int I = 0; I < 120; ++I) Beginning += "Ж";  // 240 bytes
  const std::string A = Dir / (Beginning + "a.xml"), B = Dir / (Beginning + "b.xml");
  // The new file of a save; closed, it is what a killed save leaves.
  const auto NewFile = [](const std::string& Target, bool Close) {
    std::string Temp;
    const int Fd = CreateReplacementFile(Target, Temp);
    if (Close) ::close(Fd);
    return Temp.substr(Temp.rfind('/') + 1);
  };
  const std::string LeftOfA = NewFile(A, true), LeftOfB = NewFile(B, true), RunningOfA = NewFile(A, false);
  // The name's beginning cut at a character boundary (222 bytes), "~" and 16
  // hexadecimal digits that differ between A and B.
  const std::regex Form(R"(\.(?:Ж){111}~([0-9a-f]{16})\.[A-Za-z0-9]{6}\.saving)");
  std::smatch MA, MB, MR;
  ASSERT_TRUE(std::regex_match(LeftOfA, MA, Form)) << LeftOfA;
  ASSERT_TRUE(std::regex_match(LeftOfB, MB, Form)) << LeftOfB;
  ASSERT_TRUE(std::regex_match(RunningOfA, MR, Form)) << RunningOfA;
  EXPECT_EQ(MA[1], MR[1]);
  EXPECT_NE(MA[1], MB[1]);
  EXPECT_EQ(254u, LeftOfA.size());
  const auto Sorted = [](std::vector<std::string> Names) {
    std::sort(Names.begin(), Names.end());
    return Names;
  };

  ReplaceFile(A, "a");
  EXPECT_EQ(Sorted({RunningOfA, LeftOfB, Beginning + "a.xml"}), FilesIn(Dir.Path()));
  {
    TReplaceFolder Saves(Dir.Path());
    TFileReplacer Out(B, {}, &Saves);
    Out.Commit();
  }
  EXPECT_EQ(Sorted({RunningOfA, Beginning + "a.xml", Beginning + "b.xml"}), FilesIn(Dir.Path()));
  EXPECT_EQ(0, RemoveReplacementLeftovers(B));
  EXPECT_EQ(0, RemoveReplacementLeftovers(A));  // still held
}

// The new file is closed on exec: a program started while a save runs (the
// browser, a companion program) holds neither the file nor its lock.
TEST(FileReplacer, AProgramStartedDuringASaveHoldsNothingOfIt) {
  TempDir Dir, Elsewhere;
  const std::string File = Dir / "report.html";
  WriteFileBytes(File, "old");
  TFileReplacer Out(File);
  Out.Write("new");
  ASSERT_EQ(2u, FilesIn(Dir.Path()).size());
  const std::string Listing = Elsewhere / "fds.txt";
  ASSERT_EQ(0, testenv::RunCommand({"sh", "-c", "ls -l /proc/$$/fd"}, "", Listing));
  const std::string Seen = ReadFileBytes(Listing);
  EXPECT_NE(std::string::npos, Seen.find("/dev/null")) << Seen;  // its standard input
  EXPECT_EQ(std::string::npos, Seen.find(".saving")) << Seen;
  EXPECT_EQ(std::string::npos, Seen.find("report.html")) << Seen;  // nor the old file
  EXPECT_FALSE(Lockable(Dir / FilesIn(Dir.Path())[0]));
  Out.Commit();
  EXPECT_EQ("new", ReadFileBytes(File));
}

// A file that the user may not write: the writers of exports refuse it, as
// their open for writing did, and leave it whole; documents and settings
// replace it (keeping its mode), as they always did.
TEST(FileReplacer, AFileTheUserMayNotWrite) {
  TempDir Dir;
  const std::string File = Dir / "001_x_x_.xml";
  WriteFileBytes(File, "old");
  ASSERT_EQ(0, ::chmod(File.c_str(), 0444));
  testenv::TFilePermissionsInForce AsAUser;
  if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
  try {
    TFileReplacer Out(File, {.RefuseReadOnly = true});
    FAIL() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_EQ("Unable to write file \"" + File + "\": " + SysErrorMessage(EACCES), E.Message());
  }
  EXPECT_EQ("old", ReadFileBytes(File));
  EXPECT_EQ(std::vector<std::string>{"001_x_x_.xml"}, FilesIn(Dir.Path()));

  ReplaceFile(File, "new");
  EXPECT_EQ("new", ReadFileBytes(File));
  EXPECT_EQ(0444u, ModeOf(File) & 07777);
  ASSERT_EQ(0, ::chmod(File.c_str(), 0644));
  {
    TFileReplacer Out(File, {.RefuseReadOnly = true});
    Out.Write("newer");
    Out.Commit();
  }
  EXPECT_EQ("newer", ReadFileBytes(File));

  // A file that only an open for writing refuses, that of a running program
  // (ETXTBSY), is none that the user may not write: it is replaced.
  const std::string Program = Dir / "program";
  WriteFileBytes(Program, ReadFileBytes("/bin/sleep"));
  ASSERT_EQ(0, ::chmod(Program.c_str(), 0755));
  int Exec[2];
  ASSERT_EQ(0, ::pipe2(Exec, O_CLOEXEC));
  const pid_t Running = ::fork();
  ASSERT_GE(Running, 0);
  if (Running == 0) {
    ::execl(Program.c_str(), "program", "60", nullptr);
    ::_exit(127);  // the pipe closes all the same: ReadFileBytes below fails
  }
  ::close(Exec[1]);
  char Byte;
  EXPECT_EQ(0, ::read(Exec[0], &Byte, 1));  // closed on exec: it runs
  ::close(Exec[0]);
  EXPECT_EQ(0, IOErrorOf([&] {
              TFileReplacer Out(Program, {.RefuseReadOnly = true});
              Out.Write("new");
              Out.Commit();
            }));
  ::kill(Running, SIGKILL);
  ASSERT_EQ(Running, ::waitpid(Running, nullptr, 0));
  EXPECT_TRUE(ReadFileBytes(Program) == "new");
}

// A folder that refuses the user a new file, or the rename over a file,
// while the file itself may be written: the file is written in place, as
// saves wrote before they went through a new file.
TEST(FileReplacer, AFolderThatTakesNoNewFile) {
  TempDir Dir;
  const std::string Locked = Dir / "locked", Sticky = Dir / "shared";
  ASSERT_EQ(0, ::mkdir(Locked.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(Sticky.c_str(), 0755));
  const std::string Mine = Locked + "/results.tsv", Theirs = Sticky + "/results.tsv";
  WriteFileBytes(Mine, "old");
  WriteFileBytes(Theirs, "old");
  ASSERT_EQ(0, ::chmod(Locked.c_str(), 0555));
  // Another user's file that anyone may write, in a folder with the sticky
  // bit (the user's own file where the test is not run by root).
  ASSERT_EQ(0, ::chmod(Theirs.c_str(), 0666));
  ASSERT_EQ(0, ::chmod(Sticky.c_str(), 01777));
  if (::geteuid() == 0) {
    ASSERT_EQ(0, ::chown(Theirs.c_str(), 65534, 65534));
    ASSERT_EQ(0, ::chown(Sticky.c_str(), 65534, 65534));
  }
  {
    testenv::TFilePermissionsInForce AsAUser;
    if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
    for (const std::string& File : {Mine, Theirs}) {
      SCOPED_TRACE(File);
      TFileReplacer Out(File, {.RefuseReadOnly = true});
      Out.Write("new");
      Out.Write(std::string(100 * 1000, 'n'));
      Out.Commit();
      EXPECT_EQ("new" + std::string(100 * 1000, 'n'), ReadFileBytes(File));
    }
    EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Locked));
    EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Sticky));
    // A file not there yet cannot be made in the folder the user may not write.
    EXPECT_EQ(EACCES, IOErrorOf([&] { ReplaceFile(Locked + "/new.tsv", "x"); }));
  }
  ASSERT_EQ(0, ::chmod(Locked.c_str(), 0755));
}

// A folder that takes no new file, with a file the user may write in it: as
// root another user's file (mode 0666) in that user's folder (mode 0755),
// otherwise the user's own file in its own folder made read-only. The new
// file goes to the temporary folder; a save cut off on the way - under a
// shell's ulimit -f, by a stream that fails half-way, with no temporary
// folder to take its new file - leaves the old file whole and nothing
// behind, and one that ends leaves the new one whole.
TEST(FileReplacer, ASaveIntoAFolderThatTakesNoNewFileLeavesOneFileWhole) {
  TempDir Dir, Temp;
  const std::string Folder = Dir / "theirs", File = Folder + "/results.tsv";
  const std::string Old(20000, 'o'), New = "head\n" + std::string(100 * 1000, 'n');
  ASSERT_EQ(0, ::mkdir(Folder.c_str(), 0755));
  WriteFileBytes(File, Old);
  struct TWritable {  // again when the test ends, so that it can be removed
    std::string Folder;
    ~TWritable() { ::chmod(Folder.c_str(), 0755); }
  } Writable{Folder};
  if (::geteuid() == 0) {
    ASSERT_EQ(0, ::chmod(File.c_str(), 0666));
    ASSERT_EQ(0, ::chown(File.c_str(), 65534, 65534));
    ASSERT_EQ(0, ::chown(Folder.c_str(), 65534, 65534));
  } else {
    ASSERT_EQ(0, ::chmod(Folder.c_str(), 0555));
  }
  struct stat Before {};
  ASSERT_EQ(0, ::stat(File.c_str(), &Before));
  // Saves New in pieces; Cut: the pieces after which the stream fails.
  const auto Save = [&](size_t Cut = SIZE_MAX) {
    TFileReplacer Out(File, {.RefuseReadOnly = true});
    Out.Write("head\n");
    for (size_t I = 0; I < 100; ++I) {
      if (I == Cut) throw std::runtime_error("the stream failed");
      Out.Write(std::string(1000, 'n'));
    }
    Out.Commit();
  };
  testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
  // What the file holds, and what is left beside it or in the temporary folder.
  const auto Now = [&] {
    const std::string Bytes = ReadFileBytes(File);
    std::string Said = Bytes == Old   ? "the old file"
                       : Bytes == New ? "the new file"
                                      : std::to_string(Bytes.size()) + " bytes of neither";
    for (const std::string& F : FilesIn(Folder))
      if (F != "results.tsv") Said += ", " + F + " beside it";
    for (const std::string& F : FilesIn(Temp.Path())) Said += ", " + F + " in the temporary folder";
    return Said;
  };

  // Under ulimit -f (50 KiB, less than the new file): the save fails, as a
  // full disk fails it, and the program goes on.
  EXPECT_EXIT(
      {
        testenv::TFilePermissionsInForce AsAUser;
        testenv::TFileSizeLimit Limit(50 * 1024, false);
        std::_Exit(AsAUser.Set() && Limit.Set() && IOErrorOf([&] { Save(); }) == EFBIG ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ("the old file", Now());

  testenv::TFilePermissionsInForce AsAUser;
  if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
  // A stream that fails after more than the buffer holds went out.
  EXPECT_THROW(Save(80), std::runtime_error);
  EXPECT_EQ("the old file", Now());

  // No temporary folder: refused before the old file changes, and the error
  // says where the new file could not be made.
  {
    testenv::ScopedEnv NoTemp("TMPDIR", Temp / "gone");
    try {
      Save();
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& E) {
      EXPECT_EQ(EACCES, E.ErrorCode);
      EXPECT_EQ("Unable to write file \"" + File + "\": " + SysErrorMessage(EACCES) +
                    "; nor can its new file be made in \"" + Temp / "gone" + "\": " + SysErrorMessage(ENOENT),
                E.Message());
    }
    EXPECT_EQ("the old file", Now());
  }

  // Whole, over the leftover of a killed save of the same file (named for
  // its device and inode), which goes.
  char Id[64];
  std::snprintf(Id, sizeof Id, ".%llx.%llx", static_cast<unsigned long long>(Before.st_dev),
                static_cast<unsigned long long>(Before.st_ino));
  WriteFileBytes(Temp / (".results.tsv.Left01.saving" + std::string(Id)), "left");
  Save();
  EXPECT_EQ("the new file", Now());
  struct stat After {};
  ASSERT_EQ(0, ::stat(File.c_str(), &After));
  EXPECT_EQ(Before.st_ino, After.st_ino);
  EXPECT_EQ(Before.st_mode, After.st_mode);
  EXPECT_EQ(Before.st_uid, After.st_uid);
}

// Where the bytes of a new file are written over another user's file, that
// file is left whole or holds the new bytes, never neither: the room is
// taken before the old bytes are touched. So where the rename over it is
// refused (a folder with the sticky bit: the new file beside it) and where
// the folder takes no new file at all (the new file in the temporary
// folder). Under a file-size limit that the new file met only after it was
// written, and on a full file system of the test's own (a tmpfs that only a
// child process sees): one that the new file itself fills while the copy
// runs, or one that the new bytes cannot fit in.
TEST(FileReplacer, AnInPlaceCopyThatCannotFitLeavesTheOldFileWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user's file: run as root";
  const std::string Old(50 * 1024, 'o');
  const struct {
    const char* Folder;
    mode_t Mode;
    std::string New;
  } Kinds[] = {
      {"a folder with the sticky bit", 01777, std::string(150 * 1024, 'n')},
      {"a folder that takes no new file", 0755, std::string(300 * 1024, 'n')},
  };
  // Saves New over the file "results.tsv" of a folder of Mode under Dir,
  // another user's; Limit: the file-size limit set once the new file is
  // written. What went wrong; "" when all is as it should be.
  const auto Save = [&](const std::string& Dir, mode_t Mode, const std::string& New, uint64_t Limit) -> std::string {
    const std::string Folder = Dir + "/shared", Theirs = Folder + "/results.tsv";
    if (::mkdir(Folder.c_str(), Mode) != 0 || ::chmod(Folder.c_str(), Mode) != 0) return "no folder";
    WriteFileBytes(Theirs, Old);
    if (::chmod(Theirs.c_str(), 0666) != 0 || ::chown(Theirs.c_str(), 65534, 65534) != 0 ||
        ::chown(Folder.c_str(), 65534, 65534) != 0)
      return "cannot give the file away";
    TempDir Temp;  // beside the tmpfs, not in it
    testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
    int Code = 0;
    {
      testenv::TFilePermissionsInForce AsAUser;
      if (!AsAUser.Set()) return "root's capabilities cannot be set aside here";
      Code = IOErrorOf([&] {
        TFileReplacer Out(Theirs);
        Out.Write(New);  // written through to the new file at once
        testenv::TFileSizeLimit Full(Limit);
        Out.Commit();
      });
    }
    const std::string Now = ReadFileBytes(Theirs);
    if (Now != Old && Now != New) return "the file holds " + std::to_string(Now.size()) + " bytes of neither";
    if (Code == 0 && Now != New) return "no error, and the old file stays";
    if (Code != 0 && Now != Old) return "error " + std::to_string(Code) + " with the new file in place";
    if (FilesIn(Folder) != std::vector<std::string>{"results.tsv"}) return "a file left beside it";
    if (!FilesIn(Temp.Path()).empty()) return "a file left in the temporary folder";
    return Code == 0 ? "the copy fitted" : "";
  };
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Folder);
    {
      SCOPED_TRACE("a file-size limit");
      TempDir Dir;
      EXPECT_EQ("", Save(Dir.Path(), K.Mode, K.New, 64 * 1024));
    }
    SCOPED_TRACE("a full disk");
    TempDir Dir;
    int Pipe[2];
    ASSERT_EQ(0, ::pipe(Pipe));
    const pid_t Child = ::fork();
    if (Child == 0) {
      ::close(Pipe[0]);
      // 256 KiB: the old file and the new one of the sticky folder fit
      // (200 KiB), that new one twice does not, nor the other new one.
      std::string Said = "no tmpfs of its own here";
      if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
          ::mount("tmpfs", Dir.Path().c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0)
        Said = Save(Dir.Path(), K.Mode, K.New, RLIM_INFINITY);
      (void)!::write(Pipe[1], Said.data(), Said.size());
      ::_exit(0);
    }
    ::close(Pipe[1]);
    std::string Said;
    char Buf[256];
    for (ssize_t N; (N = ::read(Pipe[0], Buf, sizeof Buf)) > 0;) Said.append(Buf, static_cast<size_t>(N));
    ::close(Pipe[0]);
    ASSERT_EQ(Child, ::waitpid(Child, nullptr, 0));
    if (Said == "no tmpfs of its own here") GTEST_SKIP() << Said;
    EXPECT_EQ("", Said);
  }
}

// What the file holds: "the old file", "the new file" or so many bytes of
// neither.
std::string Holding(const std::string& File, const std::string& Old, const std::string& New) {
  const std::string Bytes = ReadFileBytes(File);
  return Bytes == Old   ? "the old file"
         : Bytes == New ? "the new file"
                        : std::to_string(Bytes.size()) + " bytes of neither";
}

// A file that the user may write, in a folder that refuses the user its
// place: as root another user's file (mode 0666) in that user's folder, with
// the sticky bit (01777: the rename over it is refused) or without (0755:
// the folder takes no new file); otherwise the user's own file in its own
// folder made read-only (the sticky kind needs root).
class TTheirFolder {
 public:
  TTheirFolder(const std::string& Path, bool Sticky, const std::string& Old, const std::string& Name = "results.tsv")
      : FPath(Path), FFile(Path + "/" + Name) {
    EXPECT_EQ(0, ::mkdir(Path.c_str(), 0755));
    WriteFileBytes(FFile, Old);
    if (AsRoot()) {
      EXPECT_EQ(0, ::chmod(FFile.c_str(), 0666));
      EXPECT_EQ(0, ::chown(FFile.c_str(), 65534, 65534));
      EXPECT_EQ(0, ::chown(Path.c_str(), 65534, 65534));
      EXPECT_EQ(0, ::chmod(Path.c_str(), Sticky ? 01777 : 0755));
    } else {
      EXPECT_EQ(0, ::chmod(Path.c_str(), 0555));
    }
  }
  ~TTheirFolder() { ::chmod(FPath.c_str(), 0755); }
  TTheirFolder(const TTheirFolder&) = delete;
  TTheirFolder& operator=(const TTheirFolder&) = delete;

  const std::string& Path() const { return FPath; }
  const std::string& File() const { return FFile; }
  // Runs Change as the folder's owner, whose are the entries it makes; the
  // caller's capabilities in force, where it runs as root.
  template <class F>
  void AsOwner(F&& Change, const std::vector<std::string>& Made) const {
    if (!AsRoot()) ::chmod(FPath.c_str(), 0755);
    Change();
    if (!AsRoot()) ::chmod(FPath.c_str(), 0555);
    if (!AsRoot()) return;
    for (const std::string& Entry : Made) EXPECT_EQ(0, ::lchown(Entry.c_str(), 65534, 65534)) << Entry;
  }
  static bool AsRoot() { return ::geteuid() == 0; }

 private:
  std::string FPath, FFile;
};

// A save into a folder that takes no new file leaves its new file in the
// temporary folder only where it is killed (or its copy fails half-way):
// that leftover is its file's own, and goes with that file's next save, not
// with a save of a file of the same name elsewhere, nor of one in the
// temporary folder itself. Also under a name so long that it stands
// shortened in the leftover's.
TEST(FileReplacer, ALeftoverInTheTemporaryFolderGoesOnlyWithItsOwnFile) {
  for (const std::string& Name : {std::string("results.tsv"), std::string(255, 'r')}) {
    SCOPED_TRACE(std::to_string(Name.size()) + " bytes");
    TempDir Dir, Temp;
    testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
    const TTheirFolder A(Dir / "a", false, "old", Name), B(Dir / "b", false, "old", Name);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {  // a save of A that ends half-way, without a word
      testenv::TFilePermissionsInForce AsAUser;
      try {
        if (AsAUser.Set()) (new TFileReplacer(A.File()))->Write(std::string(100 * 1024, 'h'));
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(AsAUser.Set() ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 1) GTEST_SKIP() << "root's capabilities cannot be set aside here";
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    const std::vector<std::string> Left = FilesIn(Temp.Path());
    ASSERT_EQ(1u, Left.size());
    EXPECT_EQ(std::string(100 * 1024, 'h'), ReadFileBytes(Temp / Left[0]));

    testenv::TFilePermissionsInForce AsAUser;
    ASSERT_TRUE(AsAUser.Set());
    ReplaceFile(B.File(), "b");
    EXPECT_EQ("b", ReadFileBytes(B.File()));
    EXPECT_EQ(Left, FilesIn(Temp.Path()));
    ReplaceFile(Temp / Name, "in the temporary folder");
    {
      TReplaceFolder Saves(Temp.Path());
      TFileReplacer Out(Temp / Name, {}, &Saves);
      Out.Commit();
    }
    std::vector<std::string> Both = {Left[0], Name};
    std::sort(Both.begin(), Both.end());
    EXPECT_EQ(Both, FilesIn(Temp.Path()));
    ReplaceFile(A.File(), "a");
    EXPECT_EQ("a", ReadFileBytes(A.File()));
    EXPECT_EQ(std::vector<std::string>{Name}, FilesIn(Temp.Path()));
  }
}

// A save of Bytes to File in a child process, which ends with 2 where it
// fails.
void SaveInChild(const std::string& File, const std::string& Bytes) {
  try {
    TFileReplacer Out(File);
    Out.Write(Bytes);
    Out.Commit();
  } catch (...) {
    ::_exit(2);
  }
}

// The signal that a copy's hook sends to its own process, and after which
// block.
int SignalToSend = 0, SignalAtBlock = 0;
void SendSignalAtBlock(int Blocks) {
  if (Blocks == SignalAtBlock) ::kill(::getpid(), SignalToSend);
}
void EndProgram(int) { ::_exit(3); }

// INT, TERM, HUP or QUIT while the new bytes are written over the old ones
// would end the program with the file neither old nor new: they take effect
// once it holds the whole new contents (cut to their length) and the new
// file is gone, as the program has them: its handler runs, an ignored one
// stays ignored, a default one ends the program. Sent to the process after
// every block of the copy, where another thread takes it; where the rename
// is refused (the sticky bit) and where the folder takes no new file.
TEST(FileReplacer, ASignalDuringACopyOverTheOldFileTakesEffectOnceTheFileIsWhole) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer hands a signal to a thread only where it chooses (never in a read)";
#endif
  const std::string Old(1280 * 1024, 'o'), New(1024 * 1024, 'n');  // 16 blocks, and the old file's end to cut
  enum class THow { Default, Handler, Ignored };
  const struct {
    int Signal;
    THow How;
  } Cases[] = {{SIGINT, THow::Default}, {SIGTERM, THow::Handler}, {SIGHUP, THow::Ignored}, {SIGQUIT, THow::Handler}};
  for (const bool Sticky : {true, false}) {
    if (Sticky && !TTheirFolder::AsRoot()) continue;  // needs another user's file
    TempDir Dir, Temp;
    testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
    const TTheirFolder Folder(Dir / "theirs", Sticky, Old);
    for (int Block = 1; Block <= 16; ++Block) {
      const auto& C = Cases[Block % std::size(Cases)];
      SCOPED_TRACE(std::string(Sticky ? "sticky folder, " : "a folder that takes no new file, ") + strsignal(C.Signal) +
                   " after block " + std::to_string(Block));
      WriteFileBytes(Folder.File(), Old);
      const pid_t Child = ::fork();
      ASSERT_GE(Child, 0);
      if (Child == 0) {
        testenv::TFilePermissionsInForce AsAUser;
        if (!AsAUser.Set()) ::_exit(1);
        ::signal(C.Signal, C.How == THow::Default ? SIG_DFL : C.How == THow::Ignored ? SIG_IGN : EndProgram);
        testenv::StartIdleThread();
        SignalToSend = C.Signal;
        SignalAtBlock = Block;
        SetInPlaceCopyHook(SendSignalAtBlock);
        SaveInChild(Folder.File(), New);
        if (C.How == THow::Ignored) {
          struct sigaction Now {};
          ::sigaction(C.Signal, nullptr, &Now);
          ::_exit(Now.sa_handler == SIG_IGN ? 0 : 4);  // the ignored one is still ignored
        }
        // Another thread may take the signal a moment after the save has
        // returned, as with any signal sent to a process; one that is lost
        // never comes.
        ::alarm(60);
        for (;;) ::pause();
      }
      int Status = 0;
      ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
      if (WIFEXITED(Status) && WEXITSTATUS(Status) == 1) GTEST_SKIP() << "root's capabilities cannot be set aside here";
      const std::string Lost = WIFSIGNALED(Status) && WTERMSIG(Status) == SIGALRM ? " (the signal was lost)" : "";
      if (C.How == THow::Default)
        EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == C.Signal) << Status << Lost;
      else
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == (C.How == THow::Handler ? 3 : 0)) << Status << Lost;
      EXPECT_EQ("the new file", Holding(Folder.File(), Old, New));
      EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Folder.Path()));
      EXPECT_EQ(std::vector<std::string>{}, FilesIn(Temp.Path()));
    }
  }
}

// The steps that two copies in two threads come to, in the order they are
// meant to: 1, the first has sent a signal; 2, the second copies; 3, the
// first has ended.
std::mutex StepMutex;
std::condition_variable StepChanged;
int StepReached = 0;
thread_local bool CopiesFirst = false;
void Reach(int Step) {
  const std::lock_guard Lock(StepMutex);
  StepReached = std::max(StepReached, Step);
  StepChanged.notify_all();
}
void Await(int Step) {
  std::unique_lock Lock(StepMutex);
  StepChanged.wait(Lock, [&] { return StepReached >= Step; });
}
void AfterBlockOfTwoCopies(int Blocks) {
  if (Blocks != 1) return;
  if (CopiesFirst) {
    ::kill(::getpid(), SIGINT);
    Reach(1);
    Await(2);
  } else {
    Reach(2);
    Await(3);
  }
}

// Two copies at once, in two threads of a program: a signal that came
// during the first takes effect only once the second, which still runs when
// the first ends, has ended too.
TEST(FileReplacer, ASignalWaitsForEveryCopyThatRuns) {
  const std::string Old(300 * 1024, 'o'), New(256 * 1024, 'n');
  TempDir Dir, Temp;
  testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
  const TTheirFolder A(Dir / "a", false, Old), B(Dir / "b", false, Old);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    testenv::TFilePermissionsInForce AsAUser;  // the threads it starts inherit it
    if (!AsAUser.Set()) ::_exit(1);
    SetInPlaceCopyHook(AfterBlockOfTwoCopies);
    const auto Save = [&](const std::string& File, bool First) {
      CopiesFirst = First;
      SaveInChild(File, New);
      if (First) Reach(3);
    };
    std::thread First(Save, A.File(), true);
    Await(1);
    std::thread Second(Save, B.File(), false);
    First.join();
    Second.join();
    ::_exit(0);  // the signal was lost
  }
  int Status = 0;
  ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 1) GTEST_SKIP() << "root's capabilities cannot be set aside here";
  EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGINT) << Status;
  EXPECT_EQ("the new file", Holding(A.File(), Old, New));
  EXPECT_EQ("the new file", Holding(B.File(), Old, New));
  EXPECT_EQ(std::vector<std::string>{}, FilesIn(Temp.Path()));
}

// The copies below: while another holds the old file (the first copy,
// paused after its first block, or another program's lock), a second that
// writes over it would mix their bytes.
std::atomic<bool> HeldByAnother{false}, CopiedMeanwhile{false};
void TakeTurns(int Blocks) {
  if (CopiesFirst) {
    if (Blocks == 1) {
      HeldByAnother = true;
      Reach(1);
      Await(2);
      HeldByAnother = false;
    }
    return;
  }
  if (Blocks > 0 && HeldByAnother) CopiedMeanwhile = true;
  Reach(2);  // waits for the lock (0), or copies
}

// Two saves that both write over one old file (a folder that takes no new
// file) take turns: the second waits while the first copies, and the file
// ends as the whole of the later one, not as a mixture. So too while
// another program holds a lock of the file: the copy waits until it is let
// go.
TEST(FileReplacer, CopiesOverOneFileTakeTurns) {
  const std::string Old(300 * 1024, 'o'), First(256 * 1024, 'a'), Second(200 * 1024, 'b'), Third(100, 'c');
  TempDir Dir, Temp;
  testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
  const TTheirFolder Folder(Dir / "theirs", false, Old);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    testenv::TFilePermissionsInForce AsAUser;  // the threads it starts inherit it
    if (!AsAUser.Set()) ::_exit(1);
    const auto Save = [&](const std::string& Bytes, bool IsFirst) {
      CopiesFirst = IsFirst;
      SaveInChild(Folder.File(), Bytes);
      if (IsFirst) Reach(3);
    };
    SetInPlaceCopyHook(TakeTurns);
    std::thread A(Save, First, true);
    Await(1);  // the first copy has begun
    std::thread B(Save, Second, false);
    A.join();
    B.join();
    if (CopiedMeanwhile) ::_exit(6);
    if (ReadFileBytes(Folder.File()) != Second) ::_exit(7);

    // Another program's lock: the copy waits for it (hook 0), then writes.
    StepReached = 0;
    const int Held = ::open(Folder.File().c_str(), O_WRONLY | O_CLOEXEC);
    struct flock Whole {};
    Whole.l_type = F_WRLCK;
    Whole.l_whence = SEEK_SET;
    if (Held < 0 || ::fcntl(Held, F_OFD_SETLK, &Whole) != 0) ::_exit(8);
    HeldByAnother = true;
    std::thread C(Save, Third, false);
    Await(2);
    HeldByAnother = false;
    ::close(Held);
    C.join();
    ::_exit(CopiedMeanwhile ? 9 : 0);
  }
  int Status = 0;
  ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 1) GTEST_SKIP() << "root's capabilities cannot be set aside here";
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  EXPECT_EQ("the new file", Holding(Folder.File(), Old, Third));
  EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Folder.Path()));
  EXPECT_EQ(std::vector<std::string>{}, FilesIn(Temp.Path()));
}

// Where a copy is paused for the folder's owner to change the name (below):
// the hook's step (-1: the file is open and locked for the copy; 1: its
// bytes are written), or none.
std::atomic<int> SwapAtStep{INT_MIN};
void PauseForSwap(int Step) {
  if (Step != SwapAtStep) return;
  Reach(1);
  Await(2);
}

// The leftover that an error's message names as keeping the new contents;
// empty where it names none.
std::string KeptIn(const std::string& Message) {
  std::smatch M;
  static const std::regex Kept(R"re(; its new contents are kept in "(.*)"$)re");
  return std::regex_search(Message, M, Kept) ? M[1].str() : std::string();
}

// A copy over the old file writes the file that the save judged when it
// began, and only while its name still leads to it. Where the folder's owner
// has deleted it or moved it aside and made another file at its name, or
// put a link to a file of the saving user, a folder or a pipe there, the
// save fails, says so and keeps its new bytes in the leftover it names; the
// file at the name, the moved one and the user's own stay as they were,
// nothing goes into the pipe, and the next save of the name succeeds and
// removes the leftover. So between Write and Commit, once the copy has the
// file open and locked (then the last look before the first byte finds it),
// and after the copy has written it (then the bytes are in the moved file,
// and the save still does not claim them at the name). Where the rename is
// refused (the sticky bit) and where the folder takes no new file, with
// links followed and refused.
TEST(FileReplacer, ACopyWritesTheFileJudgedAtTheStartOrNothing) {
  const std::string Old = "old", New = "new\n" + std::string(20000, 'n'), Made = "the owner's new file";
  enum class TLeft { File, Other, Pipe };
  using TPut = int (*)(const std::string& Name, const std::string& Mine);
  const auto MakeFile = [](const std::string& Name, const std::string&) {
    testenv::WriteFileBytes(Name, "the owner's new file");
    return ::chmod(Name.c_str(), 0666);  // the saving user may write it, as the old one
  };
  const struct {
    const char* What;
    bool Moves;
    TPut Put;
    TLeft Left;
  } Swaps[] = {
      {"deleted and made anew", false, MakeFile, TLeft::File},
      {"moved aside and made anew", true, MakeFile, TLeft::File},
      {"moved aside, a link to the user's own file",
       true, [](const std::string& N, const std::string& Mine) { return ::symlink(Mine.c_str(), N.c_str()); },
       TLeft::Other},
      {"moved aside, a folder", true, [](const std::string& N, const std::string&) { return ::mkdir(N.c_str(), 0755); },
       TLeft::Other},
      {"moved aside, a pipe", true, [](const std::string& N, const std::string&) { return ::mkfifo(N.c_str(), 0666); },
       TLeft::Pipe},
  };
  const struct {
    const char* What;
    int Step;
  } Whens[] = {{"between Write and Commit", INT_MIN}, {"once the file is open and locked", -1},
               {"after the copy wrote it", 1}};
  SetInPlaceCopyHook(PauseForSwap);
  struct THookReset {
    ~THookReset() { SetInPlaceCopyHook(nullptr); }
  } HookReset;  // also where an assertion or a skip ends the test early
  for (const bool Sticky : {true, false}) {
    if (Sticky && !TTheirFolder::AsRoot()) continue;  // needs another user's file
    for (const bool RefuseLink : {false, true}) {
      for (const auto& When : Whens) {
        for (const auto& Swap : Swaps) {
          if (When.Step != INT_MIN && Swap.Put != MakeFile) continue;  // the name changes alike at every step
          SCOPED_TRACE(std::string(Sticky ? "sticky folder" : "a folder that takes no new file") +
                       (RefuseLink ? ", links refused, " : ", links followed, ") + Swap.What + ", " + When.What);
          TempDir Dir, Temp;
          testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
          const std::string Mine = Dir / "mine.tsv";
          WriteFileBytes(Mine, "mine");
          const TTheirFolder Folder(Dir / "theirs", Sticky, Old);
          const std::string Moved = Folder.Path() + "/moved.tsv";
          const auto Change = [&] {
            Folder.AsOwner(
                [&] {
                  if (Swap.Moves)
                    ASSERT_EQ(0, ::rename(Folder.File().c_str(), Moved.c_str()));
                  else
                    ASSERT_EQ(0, ::unlink(Folder.File().c_str()));
                  ASSERT_EQ(0, Swap.Put(Folder.File(), Mine));
                },
                {Folder.File()});
          };
          std::optional<TFileReplacer> Out;
          {
            testenv::TFilePermissionsInForce AsAUser;
            if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
            Out.emplace(Folder.File(), TReplaceOptions{.RefuseLink = RefuseLink});
            Out->Write(New);
          }
          StepReached = 0;
          SwapAtStep = When.Step;
          if (When.Step == INT_MIN) Change();
          const int Reader = Swap.Left == TLeft::Pipe ? ::open(Folder.File().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                                      : -1;
          std::string Message;
          int Code = 0;
          std::thread Saver([&] {
            testenv::TFilePermissionsInForce AsAUser;
            if (AsAUser.Set()) {
              try {
                Out->Commit();
              } catch (const EInOutError& E) {
                Code = E.ErrorCode;
                Message = E.Message();
              }
            }
            Reach(1);  // where the copy never came to its step
          });
          if (When.Step != INT_MIN) {
            Await(1);
            Change();
            Reach(2);
          }
          Saver.join();
          Out.reset();

          const std::string Kept = KeptIn(Message);
          EXPECT_EQ(ESTALE, Code);
          EXPECT_EQ("Unable to write file \"" + Folder.File() +
                        "\": it was replaced while it was saved; its new contents are kept in \"" + Kept + "\"",
                    Message);
          EXPECT_EQ((Sticky ? Folder.Path() : Temp.Path()) + "/", Kept.substr(0, Kept.rfind('/') + 1));
          EXPECT_TRUE(!Kept.empty() && ReadFileBytes(Kept) == New);
          if (Swap.Left == TLeft::File) {
            EXPECT_EQ(Made, ReadFileBytes(Folder.File()));
          }
          if (Swap.Moves) {
            EXPECT_EQ(When.Step == 1 ? "the new file" : "the old file", Holding(Moved, Old, New));
          }
          EXPECT_EQ("mine", ReadFileBytes(Mine).substr(0, 10));  // enough to tell
          if (Reader >= 0) {
            char Byte;
            EXPECT_GT(1, ::read(Reader, &Byte, 1));  // nothing went into the pipe
            ::close(Reader);
          }
          if (Swap.Left != TLeft::File) continue;

          testenv::TFilePermissionsInForce AsAUser;
          ASSERT_TRUE(AsAUser.Set());
          EXPECT_EQ(0, IOErrorOf([&] { ReplaceFile(Folder.File(), "next"); }));
          EXPECT_EQ("next", ReadFileBytes(Folder.File()));
          std::vector<std::string> Left = {"results.tsv"};
          if (Swap.Moves) Left.insert(Left.begin(), "moved.tsv");
          EXPECT_EQ(Left, FilesIn(Folder.Path()));
          EXPECT_EQ(std::vector<std::string>{}, FilesIn(Temp.Path()));
        }
      }
    }
  }
}

// The ordinary save (a rename in the user's own folder) opens nothing of the
// old file: a program run from it while the save is under way runs, and a
// read lease that another process keeps on it (a file server's) is not
// broken, nor the save held up for the lease's break.
TEST(FileReplacer, TheOrdinarySaveOpensNothingOfTheOldFile) {
  TempDir Dir, Out;
  const std::string Script = Dir / "run.sh";
  WriteFileBytes(Script, "#!/bin/sh\nexit 7\n");
  ASSERT_EQ(0, ::chmod(Script.c_str(), 0755));
  {
    TFileReplacer Save(Script);
    Save.Write("#!/bin/sh\nexit 8\n");
    EXPECT_EQ(7, testenv::RunCommand({Script}, "", Out / "said.txt", true)) << ReadFileBytes(Out / "said.txt");
    Save.Commit();
  }
  EXPECT_EQ(8, testenv::RunCommand({Script}, "", Out / "said.txt", true));

  const std::string File = Dir / "exercise.xml";
  WriteFileBytes(File, "old");
  int Ask[2], Tell[2];
  ASSERT_EQ(0, ::pipe(Ask));
  ASSERT_EQ(0, ::pipe(Tell));
  const pid_t Holder = ::fork();
  ASSERT_GE(Holder, 0);
  if (Holder == 0) {  // keeps a read lease; says 'h' while it holds, 'b' once it was told to let it go
    static std::atomic<bool> Broken{false};
    ::signal(SIGIO, [](int) { Broken = true; });
    const int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    const char Taken = Fd >= 0 && ::fcntl(Fd, F_SETLEASE, F_RDLCK) == 0 ? 'y' : 'n';
    (void)!::write(Tell[1], &Taken, 1);
    char Byte;
    (void)!::read(Ask[0], &Byte, 1);
    const char State = Broken ? 'b' : ::fcntl(Fd, F_GETLEASE) == F_RDLCK ? 'h' : 'g';
    (void)!::write(Tell[1], &State, 1);
    ::_exit(0);
  }
  char Taken = 0, State = 0;
  ASSERT_EQ(1, ::read(Tell[0], &Taken, 1));
  if (Taken == 'y') {
    ReplaceFile(File, "new");
    ASSERT_EQ(1, ::write(Ask[1], "?", 1));
    ASSERT_EQ(1, ::read(Tell[0], &State, 1));
  } else {
    ::kill(Holder, SIGKILL);
  }
  ASSERT_EQ(Holder, ::waitpid(Holder, nullptr, 0));
  for (const int Fd : {Ask[0], Ask[1], Tell[0], Tell[1]}) ::close(Fd);
  if (Taken != 'y') GTEST_SKIP() << "no read lease is granted here (the script was run while it was saved)";
  EXPECT_EQ("new", ReadFileBytes(File));
  EXPECT_EQ('h', State) << "b: the lease was broken; g: it is gone";
}

// Another program's hold on a file that a copy writes over: a lease (a file
// server's) refuses the save at once, and a read lock (a viewer's) after a
// moment's wait, well within the old half minute; each with its message,
// the old file whole and nothing left.
TEST(FileReplacer, ACopyGivesUpOnAnotherProgramsHoldOfTheFile) {
  using TTake = bool (*)(int Fd);
  const struct {
    const char* What;
    TTake Take;
    int Code;
    const char* Why;
  } Holds[] = {
      {"a read lease", [](int Fd) { return ::fcntl(Fd, F_SETLEASE, F_RDLCK) == 0; }, EWOULDBLOCK,
       "another program holds a lease on it"},
      {"a read lock",
       [](int Fd) {
         struct flock Whole {};
         Whole.l_type = F_RDLCK;
         Whole.l_whence = SEEK_SET;
         return ::fcntl(Fd, F_SETLK, &Whole) == 0;
       },
       EAGAIN, "another save or program holds it locked"},
  };
  for (const auto& H : Holds) {
    SCOPED_TRACE(H.What);
    TempDir Dir, Temp;
    testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
    const TTheirFolder Folder(Dir / "theirs", false, "old");
    int Tell[2], Done[2];
    ASSERT_EQ(0, ::pipe(Tell));
    ASSERT_EQ(0, ::pipe(Done));
    const pid_t Holder = ::fork();
    ASSERT_GE(Holder, 0);
    if (Holder == 0) {
      ::signal(SIGIO, SIG_IGN);  // told to let the lease go: it keeps it
      const int Fd = ::open(Folder.File().c_str(), O_RDONLY | O_CLOEXEC);
      const char Taken = Fd >= 0 && H.Take(Fd) ? 'y' : 'n';
      (void)!::write(Tell[1], &Taken, 1);
      char Byte;
      (void)!::read(Done[0], &Byte, 1);
      ::_exit(0);
    }
    char Taken = 0;
    ASSERT_EQ(1, ::read(Tell[0], &Taken, 1));
    std::string Message;
    int Code = 0;
    const std::string New(100 * 1024, 'n');
    const auto Began = std::chrono::steady_clock::now();
    bool AsAUserSet = true;
    if (Taken == 'y') {
      testenv::TFilePermissionsInForce AsAUser;
      AsAUserSet = AsAUser.Set();
      try {
        if (AsAUserSet) {
          TFileReplacer Out(Folder.File());
          Out.Write(New);
          Out.Commit();
        }
      } catch (const EInOutError& E) {
        Code = E.ErrorCode;
        Message = E.Message();
      }
    }
    const auto Took = std::chrono::steady_clock::now() - Began;
    ASSERT_EQ(1, ::write(Done[1], "x", 1));  // the holder ends before the test may skip
    ASSERT_EQ(Holder, ::waitpid(Holder, nullptr, 0));
    for (const int Fd : {Tell[0], Tell[1], Done[0], Done[1]}) ::close(Fd);
    if (!AsAUserSet) GTEST_SKIP() << "root's capabilities cannot be set aside here";
    if (Taken != 'y') {
      std::printf("%s: not granted here, not tried\n", H.What);
      continue;
    }
    EXPECT_EQ(H.Code, Code);
    EXPECT_EQ("Unable to write file \"" + Folder.File() + "\": " + H.Why, Message);
    EXPECT_LT(Took, std::chrono::seconds(25));  // the wait's bound is 5 s
    EXPECT_EQ("the old file", Holding(Folder.File(), "old", New));
    EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Folder.Path()));
    EXPECT_EQ(std::vector<std::string>{}, FilesIn(Temp.Path()));
  }
}

// The owner of a shared folder, and a stranger to the saving user and to
// it: uids of no one on the machine, for entries that root gives them.
constexpr uid_t SharedFolderOwner = 65534, Stranger = 65533;

// What stands at a name in the shared folder Shared: made by root and given
// to its owner; Mine is the saving user's own file ("mine"), in Home, the
// user's own folder. Returns the name that is saved.
using TSharedPut = std::string (*)(const std::string& Shared, const std::string& Home, const std::string& Mine);

std::string Given(const std::string& Entry, uid_t Owner) {
  EXPECT_EQ(0, ::lchown(Entry.c_str(), Owner, 0)) << Entry;
  return Entry;
}
std::string LinkOf(uid_t Owner, const std::string& To, const std::string& Name) {
  EXPECT_EQ(0, ::symlink(To.c_str(), Name.c_str())) << Name;
  return Given(Name, Owner);
}
std::string FileOf(uid_t Owner, const std::string& Name) {
  WriteFileBytes(Name, "theirs");
  EXPECT_EQ(0, ::chmod(Name.c_str(), 0666));
  return Given(Name, Owner);
}
std::string PipeOf(uid_t Owner, const std::string& Name) {
  EXPECT_EQ(0, ::mkfifo(Name.c_str(), 0666));
  EXPECT_EQ(0, ::chmod(Name.c_str(), 0666));
  return Given(Name, Owner);
}

// In a sticky folder that others may write (everyone: links and FIFOs; the
// group too: files), a link on the way to the file, the file or the FIFO
// is followed or written only where it is the saving user's or the folder
// owner's, as the kernel's rule for shared folders has it, whatever the
// machine's settings (these test machines often have it off). A refused
// save fails before anything is written: what the name led to is as it
// was, a FIFO's reader gets nothing, and nothing is left beside it or in
// the temporary folder. The saving user is root with its capabilities set
// aside (uid 0), the folder another user's.
TEST(FileReplacer, ASaveInASharedFolderKeepsTheRuleForStrangersEntries) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users' entries: run as root";
  enum class TGoes { Refused, ToMine, OverTheFile, InTheFilesPlace, ToTheReader };
  const std::string LinkWhy = "it is another user's link in a shared folder",
                    FileWhy = "it is another user's file in a shared folder";
  const struct {
    const char* What;
    mode_t Folder;  // the shared folder's mode (its group: the user's)
    TSharedPut Put;
    TGoes Goes;
    std::string Why;  // of a refusal
    bool RefuseLink = false;
  } Cases[] = {
      {"a stranger's link to the user's file", 01777,
       [](const std::string& S, const std::string&, const std::string& M) { return LinkOf(Stranger, M, S + "/l"); },
       TGoes::Refused, LinkWhy},
      {"a stranger's 0666 file", 01777, [](const std::string& S, const std::string&, const std::string&) {
         return FileOf(Stranger, S + "/f");
       },
       TGoes::Refused, FileWhy},
      {"a stranger's FIFO with a reader", 01777, [](const std::string& S, const std::string&, const std::string&) {
         return PipeOf(Stranger, S + "/p");
       },
       TGoes::Refused, FileWhy},
      {"a stranger's 0666 file, the group's folder", 01770,
       [](const std::string& S, const std::string&, const std::string&) { return FileOf(Stranger, S + "/f"); },
       TGoes::Refused, FileWhy},
      {"the user's link to a stranger's link to the user's file", 01777,
       [](const std::string& S, const std::string&, const std::string& M) {
         return LinkOf(0, LinkOf(Stranger, M, S + "/theirs"), S + "/l");
       },
       TGoes::Refused, LinkWhy},
      {"a stranger's link to the user's folder, on the way", 01777,
       [](const std::string& S, const std::string& H, const std::string&) {
         return LinkOf(Stranger, H, S + "/d") + "/mine.tsv";
       },
       TGoes::Refused, LinkWhy},
      {"the user's link to a stranger's file", 01777,
       [](const std::string& S, const std::string&, const std::string&) {
         return LinkOf(0, FileOf(Stranger, S + "/f"), S + "/l");
       },
       TGoes::Refused, FileWhy},
      {"a stranger's link, links refused", 01777,
       [](const std::string& S, const std::string&, const std::string& M) { return LinkOf(Stranger, M, S + "/l"); },
       TGoes::Refused, SysErrorMessage(ELOOP), true},

      {"the user's own link", 01777,
       [](const std::string& S, const std::string&, const std::string& M) { return LinkOf(0, M, S + "/l"); },
       TGoes::ToMine, ""},
      {"the user's own file", 01777, [](const std::string& S, const std::string&, const std::string&) {
         return FileOf(0, S + "/f");
       },
       TGoes::InTheFilesPlace, ""},
      {"the user's own FIFO", 01777, [](const std::string& S, const std::string&, const std::string&) {
         return PipeOf(0, S + "/p");
       },
       TGoes::ToTheReader, ""},
      {"the folder owner's file", 01777, [](const std::string& S, const std::string&, const std::string&) {
         return FileOf(SharedFolderOwner, S + "/f");
       },
       TGoes::OverTheFile, ""},
      {"the user's own link to the user's folder, on the way", 01777,
       [](const std::string& S, const std::string& H, const std::string&) {
         return LinkOf(0, H, S + "/d") + "/mine.tsv";
       },
       TGoes::ToMine, ""},
      {"the folder owner's link", 01777,
       [](const std::string& S, const std::string&, const std::string& M) {
         return LinkOf(SharedFolderOwner, M, S + "/l");
       },
       TGoes::ToMine, ""},
      {"a stranger's link, the group's folder", 01770,
       [](const std::string& S, const std::string&, const std::string& M) { return LinkOf(Stranger, M, S + "/l"); },
       TGoes::ToMine, ""},
      {"a stranger's link, no sticky bit", 0777,
       [](const std::string& S, const std::string&, const std::string& M) { return LinkOf(Stranger, M, S + "/l"); },
       TGoes::ToMine, ""},
      {"a stranger's 0666 file, no sticky bit", 0777, [](const std::string& S, const std::string&, const std::string&) {
         return FileOf(Stranger, S + "/f");
       },
       TGoes::InTheFilesPlace, ""},
  };
  const std::string Export = "the export\n";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TempDir Dir, Temp;
    testenv::ScopedEnv TmpDir("TMPDIR", Temp.Path());
    const std::string Home = Dir / "home", Shared = Dir / "shared", Mine = Home + "/mine.tsv";
    ASSERT_EQ(0, ::mkdir(Home.c_str(), 0755));
    WriteFileBytes(Mine, "mine");
    ASSERT_EQ(0, ::mkdir(Shared.c_str(), 0755));
    const std::string Name = C.Put(Shared, Home, Mine);
    // Looked at through the links while the folder is no shared one, so
    // that the kernel, where its rule is on, lets the test follow them.
    struct stat Before {}, After {}, MineBefore {};
    ASSERT_EQ(0, ::stat(Name.c_str(), &Before));
    ASSERT_EQ(0, ::stat(Mine.c_str(), &MineBefore));
    const int Reader =
        S_ISFIFO(Before.st_mode) ? ::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const std::vector<std::string> InShared = FilesIn(Shared), InHome = FilesIn(Home);
    ASSERT_EQ(0, ::chown(Shared.c_str(), SharedFolderOwner, 0));
    ASSERT_EQ(0, ::chmod(Shared.c_str(), C.Folder));

    std::string Message;
    int Code = 0;
    {
      testenv::TFilePermissionsInForce AsAUser;
      if (!AsAUser.Set()) GTEST_SKIP() << "root's capabilities cannot be set aside here";
      try {
        TFileReplacer Out(Name, {.RefuseLink = C.RefuseLink});
        Out.Write(Export);
        Out.Commit();
      } catch (const EInOutError& E) {
        Code = E.ErrorCode;
        Message = E.Message();
      }
    }
    ASSERT_EQ(0, ::chmod(Shared.c_str(), 0755));
    std::string Read;
    if (Reader >= 0) {
      char Buf[64];
      for (ssize_t N; (N = ::read(Reader, Buf, sizeof Buf)) > 0;) Read.append(Buf, static_cast<size_t>(N));
      ::close(Reader);
    }
    if (C.Goes == TGoes::Refused) {
      EXPECT_EQ(C.RefuseLink ? ELOOP : EACCES, Code);
      EXPECT_EQ("Unable to write file \"" + Name + "\": " + C.Why, Message);
    } else {
      EXPECT_EQ("", Message);
    }
    EXPECT_EQ(C.Goes == TGoes::ToMine ? Export : "mine", ReadFileBytes(Mine));
    EXPECT_EQ(C.Goes == TGoes::ToTheReader ? Export : "", Read);
    if (!S_ISFIFO(Before.st_mode) && C.Goes != TGoes::ToMine) {
      const bool LeadsToMine = Before.st_ino == MineBefore.st_ino;
      EXPECT_EQ(C.Goes == TGoes::Refused ? LeadsToMine ? "mine" : "theirs" : Export, ReadFileBytes(Name));
      ASSERT_EQ(0, ::stat(Name.c_str(), &After));
      EXPECT_EQ(C.Goes != TGoes::InTheFilesPlace, Before.st_ino == After.st_ino);
    }
    EXPECT_EQ(InShared, FilesIn(Shared));
    EXPECT_EQ(InHome, FilesIn(Home));
    EXPECT_EQ(std::vector<std::string>{}, FilesIn(Temp.Path()));
  }
}

}  // namespace
