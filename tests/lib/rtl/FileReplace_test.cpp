#include "FileReplace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <regex>
#include <string>
#include <vector>

#include "TestEnv.h"

using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

std::vector<std::string> Entries(const std::string& Dir) {
  std::vector<std::string> R;
  if (DIR* D = ::opendir(Dir.c_str())) {
    while (dirent* E = ::readdir(D))
      if (std::string(E->d_name) != "." && std::string(E->d_name) != "..") R.push_back(E->d_name);
    ::closedir(D);
  }
  std::sort(R.begin(), R.end());
  return R;
}

// Whether another open file could lock Name now.
bool Lockable(const std::string& Name) {
  const int Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Free = ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
  ::close(Fd);
  return Free;
}

}  // namespace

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
  std::vector<std::string> Names = Entries(Dir.Path());
  ASSERT_EQ(2u, Names.size());
  const std::string Temp = Names[0];
  EXPECT_TRUE(std::regex_match(Temp, std::regex(R"(\.a\.exercise\.[A-Za-z0-9]{6}\.saving)"))) << Temp;
  struct stat St;
  ASSERT_EQ(0, ::stat((Dir / Temp).c_str(), &St));
  EXPECT_EQ(0600u, St.st_mode & 07777);

  // While its save runs, the new file stays, locked, whatever else is saved.
  EXPECT_FALSE(Lockable(Dir / Temp));
  ReplaceFile(Doc, "second");
  EXPECT_EQ("second", ReadFileBytes(Doc));
  EXPECT_EQ(Names, Entries(Dir.Path()));

  // Killed: the leftover is removed by the next save, and that save is whole.
  ASSERT_EQ(0, ::kill(Child, SIGKILL));
  int Status = 0;
  ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
  EXPECT_EQ("half", ReadFileBytes(Dir / Temp));
  ReplaceFile(Doc, "third");
  EXPECT_EQ("third", ReadFileBytes(Doc));
  EXPECT_EQ((std::vector<std::string>{"a.exercise"}), Entries(Dir.Path()));
}

// Only the leftovers of the same file go: regular files of exactly that
// name's form. Other names, folders and links (and what they lead to) stay.
TEST(FileReplace, OnlyLeftoversOfTheSameFileAreRemoved) {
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

  EXPECT_EQ(2, RemoveReplacementLeftovers(Doc));
  for (const std::string& N : Kept) EXPECT_EQ("x", ReadFileBytes(Dir / N)) << N;
  struct stat St;
  EXPECT_EQ(0, ::lstat((Dir / ".a.staff.Folder.saving").c_str(), &St));
  EXPECT_EQ(0, ::lstat((Dir / ".a.staff.Link12.saving").c_str(), &St));
  EXPECT_EQ("keep", ReadFileBytes(Dir / "victim"));
  EXPECT_EQ(Kept.size() + 4, Entries(Dir.Path()).size());
  EXPECT_EQ(0, RemoveReplacementLeftovers(Dir / "missing/a.staff"));  // no such folder
}
