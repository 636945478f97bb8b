/*
 * Tests TFindFiles, JoinStrings, ShuffleStrings and RemoveEmptyAndMatchingLines, which all work on
 * TStringList. Before each test, FindFilesTest builds a fresh temporary tree with two top-level
 * files, a folder "sub" and a nested "sub/deeper", so searches can be checked flat, recursive and
 * folders-only. Lines copies a list into a vector so that whole results compare in one assertion.
 */
#include "keStringsFinder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Random.h"
#include "TestEnv.h"

namespace {

std::vector<std::string> Lines(const TStringList& L) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.push_back(L[I]);
  return R;
}

TStringList ListOf(std::initializer_list<const char*> Items) {
  TStringList L;
  for (const char* S : Items) L.Add(S);
  return L;
}

class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders must exist before files are written into them, so mkdir runs first and any
    // failure stops the test.
    ASSERT_EQ(0, ::mkdir((Dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((Dir / "sub/deeper").c_str(), 0755));
    testenv::WriteFileBytes(Dir / "a.txt", "a");
    testenv::WriteFileBytes(Dir / "b.log", "b");
    testenv::WriteFileBytes(Dir / "sub/c.txt", "c");
    testenv::WriteFileBytes(Dir / "sub/deeper/d.txt", "d");
  }
  testenv::TempDir Dir;
};

TEST_F(FindFilesTest, FlatFindGivesFullPathsWithOneSlashAndFileAttributes) {
  TFindFiles F;
  ASSERT_TRUE(F.Find(Dir.Path(), "*.txt", false, false));
  EXPECT_EQ(std::vector<std::string>{Dir / "a.txt"}, Lines(F.Files()));
  EXPECT_EQ(0u, F.Attributes(0) & faDirectory);

  // A trailing slash on the folder still gives paths with a single slash.
  ASSERT_TRUE(F.Find(Dir.Path() + "/", "*.txt", false, false));
  EXPECT_EQ(std::vector<std::string>{Dir / "a.txt"}, Lines(F.Files()));
}

TEST_F(FindFilesTest, RecursiveFindReachesEveryMatchingFile) {
  TFindFiles F;
  ASSERT_TRUE(F.Find(Dir.Path(), "*.txt", true, false));
  std::vector<std::string> Got = Lines(F.Files());
  std::sort(Got.begin(), Got.end());
  EXPECT_EQ((std::vector<std::string>{Dir / "a.txt", Dir / "sub/c.txt", Dir / "sub/deeper/d.txt"}), Got);
}

TEST_F(FindFilesTest, DirectoriesOnlyListsImmediateFoldersWithTheDirectoryBit) {
  TFindFiles F;
  // Folders-only mode returns just the direct child "sub", not "sub/deeper", even with the pattern
  // "*".
  ASSERT_TRUE(F.Find(Dir.Path(), "*", false, true));
  ASSERT_EQ(std::vector<std::string>{Dir / "sub"}, Lines(F.Files()));
  EXPECT_NE(0u, F.Attributes(0) & faDirectory);
}

TEST_F(FindFilesTest, SecondFindReplacesTheFirstAndFailuresReportFalse) {
  TFindFiles F;
  ASSERT_TRUE(F.Find(Dir.Path(), "*", true, false));
  // A recursive "*" yields the four files but no folder entries.
  EXPECT_EQ(4, F.Files().Count());
  ASSERT_TRUE(F.Find(Dir.Path(), "*.log", false, false));
  EXPECT_EQ(std::vector<std::string>{Dir / "b.log"}, Lines(F.Files()));

  // A failing search returns false and empties the previous result, and a search with no match
  // counts as a failure too.
  EXPECT_FALSE(F.Find(Dir / "missing", "*", false, false));
  EXPECT_EQ(0, F.Files().Count());
  EXPECT_FALSE(F.Find(Dir.Path(), "*.xml", false, false));
  EXPECT_EQ(0, F.Files().Count());
}

TEST(JoinStrings, SeparatorsAndSkippedEmptyLines) {
  struct Case {
    TStringList List;
    std::string Separator;
    bool SkipEmpty;
    std::string Expected;
  };
  // Each case starts from "old" to show that JoinStrings replaces the target rather than appending
  // to it.
  const Case Cases[] = {
      {ListOf({"", "a", "", "b"}), ",", true, "a,b"},
      {ListOf({"", "a", "", "b"}), ",", false, ",a,,b"},
      {ListOf({}), ",", false, ""},
      {ListOf({"", ""}), "--", true, ""},
      {ListOf({"one", "two", "three"}), " and ", false, "one and two and three"},
      {ListOf({"x"}), "", false, "x"},
  };
  for (const Case& C : Cases) {
    std::string S = "old";
    JoinStrings(S, C.List, C.Separator, C.SkipEmpty);
    EXPECT_EQ(C.Expected, S) << C.List.CommaText();
  }
  std::string S;
  // The defaults are a single-space separator with empty lines skipped.
  JoinStrings(S, ListOf({"a", "", "b c"}));
  EXPECT_EQ("a b c", S);
}

TEST(ShuffleStrings, SmallListsKeepTheirOrder) {
  TStringList One = ListOf({"a"});
  ShuffleStrings(One);
  EXPECT_EQ(std::vector<std::string>{"a"}, Lines(One));
  TStringList Two = ListOf({"a", "b"});
  // Each object travels with its line, and with two lines the order is kept.
  Two.PutObject(1, &Two);
  ShuffleStrings(Two);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Lines(Two));
  EXPECT_EQ(&Two, Two.GetObject(1));
}

TEST(ShuffleStrings, KeepsEveryLineWithItsObject) {
  // A fixed seed makes the shuffle repeatable, so the check that some line moved gives the same
  // result on every run.
  RandSeed(1234);
  TStringList L;
  std::vector<int> Tags(50);
  for (int I = 0; I < 50; ++I) L.AddObject("line" + std::to_string(I), &Tags[I]);
  ShuffleStrings(L);
  std::set<std::string> Seen;
  bool Moved = false;
  for (int32_t I = 0; I < L.Count(); ++I) {
    Seen.insert(L[I]);
    const int Orig = std::stoi(L[I].substr(4));
    EXPECT_EQ(&Tags[Orig], L.GetObject(I)) << L[I];
    Moved = Moved || Orig != I;
  }
  EXPECT_EQ(50u, Seen.size());
  EXPECT_TRUE(Moved);
}

TEST(RemoveEmptyAndMatchingLines, RemovesBlankAndTrimmedMatches) {
  // Empty and all-blank lines go, as do lines equal to "x" after trimming. The match is
  // case-sensitive and whole, so "X" and "xx" stay.
  TStringList L = ListOf({"", "keep", "  ", " x ", "X", "x", "xx", "\tx"});
  RemoveEmptyAndMatchingLines(L, "x");
  EXPECT_EQ((std::vector<std::string>{"keep", "X", "xx"}), Lines(L));
}

}  // namespace
