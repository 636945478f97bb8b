// Files written in one step: the new file beside the target, the rename, and
// what stays when anything fails on the way.
#include "FileReplace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "SysUtils.h"
#include "TestEnv.h"

using testenv::FilesIn;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {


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
  int Code = 0;
  {
    testenv::TFileSizeLimit Full(4096);
    ASSERT_TRUE(Full.Set());
    Code = IOErrorOf([&] {
      TFileReplacer Out(File);
      for (int I = 0; I < 100; ++I) Out.Write(std::string(1000, 'n'));
      Out.Commit();
    });
  }
  EXPECT_EQ(EFBIG, Code);
  EXPECT_EQ(Old, ReadFileBytes(File));
  EXPECT_EQ(std::vector<std::string>{"results.tsv"}, FilesIn(Dir.Path()));
}

TEST(FileReplacer, LinksFoldersAndDevices) {
  TempDir Dir;
  WriteFileBytes(Dir / "target", "keep");
  ASSERT_EQ(0, ::symlink("target", (Dir / "link").c_str()));
  // Refused when asked: the link and its target stay.
  EXPECT_EQ(ELOOP, IOErrorOf([&] { TFileReplacer Out(Dir / "link", true); }));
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

}  // namespace
