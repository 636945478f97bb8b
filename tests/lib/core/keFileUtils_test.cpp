/*
 * Exercises the file-system helpers on real folders built under a testenv::TempDir that each test
 * owns. Scans report every match through a TScanHandler whose true result lets the scan go on. The
 * overall sdrOk or sdrError reflects missing folders, masks that match nothing and failed
 * handlers. Removal, clearing, copying and moving of folder trees are checked with symlinks
 * planted inside the tree that lead outside it, proving the helpers stop at links. The smaller
 * helpers are checked case by case against literal expectations: path texts, temp names and files,
 * file facts, link resolution, first-line reading, file copying and mask matching.
 */
#include "keFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "TestEnv.h"
#include "Unicode.h"

namespace {

void Touch(const std::string& Path, const std::string& Content = "x") { testenv::WriteFileBytes(Path, Content); }
// A failing ASSERT inside a void helper ends only the helper, and the calling test carries on.
void MkDir(const std::string& Path) { ASSERT_EQ(0, ::mkdir(Path.c_str(), 0755)) << Path; }

// Gathers the full paths a scan reports. The handler captures this, so the Collector must outlive
// every scan that uses it.
struct Collector {
  std::set<std::string> Seen;
  TScanHandler Handler() {
    return [this](const std::string& Full, const TRawbyteSearchRec&) {
      Seen.insert(Full);
      return true;
    };
  }
};

std::string Cwd() {
  // get_current_dir_name returns a malloc'd buffer, hence std::free.
  char* C = ::get_current_dir_name();
  std::string R = C;
  std::free(C);
  return R;
}

}  // namespace

TEST(ScanDirectory, MissingEmptyAndMaskResults) {
  testenv::TempDir T;
  Collector C;
  EXPECT_EQ(sdrError, ScanDirectory(T / "missing", "*", true, false, false, C.Handler()));
  MkDir(T / "empty");
  EXPECT_EQ(sdrOk, ScanDirectory(T / "empty", "*", false, false, false, C.Handler()));
  // An empty folder scanned with * succeeds, but a mask that matches nothing there gives sdrError.
  // A null handler at the end is refused the same way.
  EXPECT_EQ(sdrError, ScanDirectory(T / "empty", "*.xml", false, false, false, C.Handler()));
  EXPECT_TRUE(C.Seen.empty());
  EXPECT_EQ(sdrError, ScanDirectory(T.Path(), "*", false, false, false, nullptr));
}

TEST(ScanDirectory, StopOnErrorDecidesWhetherSubfoldersAreReached) {
  testenv::TempDir T;
  Touch(T / "readme.txt");
  MkDir(T / "pkg");
  Touch(T / "pkg/ex.xml");
  Collector C;
  // With stop-on-error set, the root's lack of any .xml match ends the scan before pkg is entered,
  // so nothing is reported.
  EXPECT_EQ(sdrError, ScanDirectory(T.Path(), "*.xml", true, true, false, C.Handler()));
  EXPECT_TRUE(C.Seen.empty());
  // Without stop-on-error the scan goes on into pkg and reports its one match.
  EXPECT_EQ(sdrOk, ScanDirectory(T.Path(), "*.xml", true, false, false, C.Handler()));
  EXPECT_EQ(std::set<std::string>{T / "pkg/ex.xml"}, C.Seen);
}

TEST(ScanDirectory, FailedHandlerLetsOthersRunAndDirectoriesOnlyListsFolders) {
  testenv::TempDir T;
  for (const char* N : {"a", "b", "c"}) Touch(T / N);
  MkDir(T / "d1");
  MkDir(T / "d2");
  MkDir(T / "d2/inner");
  MkDir(T / "x1");
  std::set<std::string> Seen;
  auto FailB = [&](const std::string&, const TRawbyteSearchRec& R) {
    Seen.insert(R.Name);
    // Only b fails, which turns the result to sdrError while a and c are still handled.
    return R.Name != "b";
  };
  EXPECT_EQ(sdrError, ScanDirectory(T.Path(), "*", false, false, false, FailB));
  EXPECT_EQ((std::set<std::string>{"a", "b", "c"}), Seen);

  TScanDirectory S;
  Collector C;
  // Only d1 and d2 are reported: x1 fails the mask, and d2/inner is not reached because the third
  // flag is off.
  EXPECT_EQ(sdrOk, S.Scan(T.Path(), "d*", false, false, true, C.Handler()));
  EXPECT_EQ((std::set<std::string>{T / "d1", T / "d2"}), C.Seen);
  // The scanner object keeps the mask and directories-only flag of its last Scan.
  EXPECT_EQ("d*", S.Mask);
  EXPECT_TRUE(S.DirectoriesOnly);
}

TEST(ScanDirectory, LinkCycleEnds) {
  testenv::TempDir T;
  MkDir(T / "a");
  Touch(T / "a/f");
  // a/up points back at the root, so following it would walk the cycle without end.
  ASSERT_EQ(0, ::symlink("..", (T / "a/up").c_str()));
  Collector C;
  ScanDirectory(T.Path(), "*", true, false, false, C.Handler());
  EXPECT_TRUE(C.Seen.count(T / "a/f"));
  // The bound proves only that the scan ended without repeatedly walking the cycle.
  EXPECT_LT(C.Seen.size(), 10u);
}

TEST(FolderTrees, DeleteNeverFollowsLinksOutOfTheTree) {
  testenv::TempDir T;
  MkDir(T / "home");
  Touch(T / "home/precious.txt");
  MkDir(T / "pkg");
  MkDir(T / "pkg/sub");
  Touch(T / "pkg/sub/a.xml");
  // Both a folder link and a file link inside the tree lead to home. Removal must drop the links,
  // not what they point to.
  ASSERT_EQ(0, ::symlink((T / "home").c_str(), (T / "pkg/sub/link").c_str()));
  ASSERT_EQ(0, ::symlink((T / "home/precious.txt").c_str(), (T / "pkg/filelink").c_str()));
  EXPECT_TRUE(DeleteDirectoryTree(T / "pkg/"));
  EXPECT_FALSE(DirExistsAnsi(T / "pkg"));
  EXPECT_TRUE(FileExistsAnsi(T / "home/precious.txt"));

  // A link given as the tree itself is removed as a link.
  ASSERT_EQ(0, ::symlink((T / "home").c_str(), (T / "alias").c_str()));
  EXPECT_TRUE(DeleteDirectoryTree(T / "alias"));
  EXPECT_FALSE(IsSymlink(T / "alias"));
  EXPECT_TRUE(FileExistsAnsi(T / "home/precious.txt"));

  // Not a folder: nothing to do.
  EXPECT_TRUE(DeleteDirectoryTree(T / "home/precious.txt"));
  EXPECT_TRUE(FileExistsAnsi(T / "home/precious.txt"));
}

// While the tree is being removed a second thread keeps swapping one of its
// folders for a link to a folder outside it. The removal may fail on that
// folder, but it must never delete anything behind the link.
TEST(FolderTrees, AFolderSwappedForALinkDuringTheRemovalLeadsNowhere) {
  testenv::TempDir T;
  MkDir(T / "home");
  Touch(T / "home/precious.txt");
  MkDir(T / "home/inner");
  Touch(T / "home/inner/precious.xml");
  const std::string Sub = T / "pkg/sub", Aside = T / "aside";
  // Forty rounds give the race many chances to fall between the swapper's rename and its symlink.
  for (int Round = 0; Round < 40; ++Round) {
    MkDir(T / "pkg");
    MkDir(Sub);
    MkDir(Sub + "/inner");
    for (const char* F : {"a.xml", "b.xml", "inner/c.xml", "inner/d.xml"}) Touch(Sub + "/" + F);
    std::atomic<bool> Stop{false};
    std::thread Swapper([&] {
      while (!Stop) {
        // If Sub is already gone the rename fails, and the loop simply retries until Stop.
        if (::rename(Sub.c_str(), Aside.c_str()) != 0) continue;
        ::symlink((T / "home").c_str(), Sub.c_str());
        std::this_thread::yield();
        ::unlink(Sub.c_str());
        ::rename(Aside.c_str(), Sub.c_str());
      }
    });
    // The result is ignored, since failing on the swapped folder is allowed.
    DeleteDirectoryTree(T / "pkg");
    Stop = true;
    Swapper.join();
    ASSERT_TRUE(FileExistsAnsi(T / "home/precious.txt")) << "round " << Round;
    ASSERT_TRUE(FileExistsAnsi(T / "home/inner/precious.xml")) << "round " << Round;
    std::filesystem::remove_all(T / "pkg");  // never follows links
    std::filesystem::remove_all(Aside);
  }
}

TEST(FolderTrees, PathsWithDotsAreResolvedBeforeTheRemoval) {
  testenv::TempDir T;
  // Every spelling resolves to T/b.
  for (const std::string& Spelling : {T / "a/../b", T / "./b/", T / "a/./../b//", T / "b/x/.."}) {
    SCOPED_TRACE(Spelling);
    MkDir(T / "a");
    MkDir(T / "b");
    MkDir(T / "b/x");
    Touch(T / "b/x/f");
    Touch(T / "b/g");
    // Clearing b keeps b itself but empties it, so x is made again before the delete.
    EXPECT_TRUE(ClearDirectory(Spelling, false));
    EXPECT_TRUE(DirExistsAnsi(T / "b"));
    EXPECT_FALSE(FileExistsAnsi(T / "b/g"));
    EXPECT_FALSE(DirExistsAnsi(T / "b/x"));
    MkDir(T / "b/x");
    EXPECT_TRUE(DeleteDirectoryTree(Spelling));
    EXPECT_FALSE(DirExistsAnsi(T / "b"));
    EXPECT_TRUE(DirExistsAnsi(T / "a"));
    // a is removed so that the next spelling's MkDir, which asserts success, can make it again; b
    // is already gone.
    std::filesystem::remove_all(T / "a");
  }
}

TEST(FolderTrees, ClearKeepsTheFolderAndCreatesWhenAsked) {
  testenv::TempDir T;
  MkDir(T / "d");
  MkDir(T / "d/s");
  Touch(T / "d/s/f");
  Touch(T / "d/g");
  EXPECT_TRUE(ClearDirectory(T / "d", false));
  EXPECT_TRUE(DirExistsAnsi(T / "d"));
  EXPECT_FALSE(DirHasSubdirs(T / "d"));
  EXPECT_FALSE(FileExistsAnsi(T / "d/g"));
  // A missing folder counts as cleared. With the flag off nothing is made; with it on, the whole
  // chain n/e/w is created.
  EXPECT_TRUE(ClearDirectory(T / "n/e/w", false));
  EXPECT_FALSE(DirExistsAnsi(T / "n"));
  EXPECT_TRUE(ClearDirectory(T / "n/e/w", true));
  EXPECT_TRUE(DirExistsAnsi(T / "n/e/w"));
  EXPECT_TRUE(AnyDirHasSubdirs({T / "d", T / "n"}));
}

TEST(FolderTrees, CopyAndMove) {
  testenv::TempDir T;
  MkDir(T / "src");
  MkDir(T / "src/s");
  Touch(T / "src/s/f", "data");
  ASSERT_EQ(0, ::symlink("s/f", (T / "src/l").c_str()));
  EXPECT_TRUE(CopyDirTree(T / "src", T / "dst"));
  EXPECT_EQ("data", testenv::ReadFileBytes(T / "dst/s/f"));
  EXPECT_TRUE(IsSymlink(T / "dst/l"));

  // Into itself: the destination is not copied again.
  EXPECT_TRUE(CopyDirTree(T / "src", T / "src/s/copy"));
  EXPECT_TRUE(FileExistsAnsi(T / "src/s/copy/s/f"));
  EXPECT_FALSE(DirExistsAnsi(T / "src/s/copy/s/copy/s"));

  MkDir(T / "empty");
  // An empty source copies nothing and returns false, yet the destination folder is made.
  EXPECT_FALSE(CopyDirTree(T / "empty", T / "made"));
  EXPECT_TRUE(DirExistsAnsi(T / "made"));

  // Onto an existing folder: copied into it, then the source goes.
  EXPECT_TRUE(MoveDirTree(T / "dst", T / "made"));
  EXPECT_FALSE(DirExistsAnsi(T / "dst"));
  EXPECT_EQ("data", testenv::ReadFileBytes(T / "made/s/f"));
  // To a new name: renamed.
  EXPECT_TRUE(MoveDirTree(T / "made", T / "renamed"));
  EXPECT_TRUE(FileExistsAnsi(T / "renamed/s/f"));
  // A failed copy never deletes the source.
  EXPECT_FALSE(MoveDirTree(T / "empty", T / "renamed"));
  EXPECT_TRUE(DirExistsAnsi(T / "empty"));
}

TEST(FileUtils, PathTexts) {
  struct {
    const char* Path;
    bool Relative;
  } Rel[] = {{"", false}, {"/etc", false}, {"~/x", false}, {"$HOME/x", false}, {"x/y", true}, {"./x", true}};
  for (const auto& C : Rel) EXPECT_EQ(C.Relative, IsRelativePath(C.Path)) << C.Path;
  // Only the last extension goes and a dot in a folder name is ignored. A name that starts with a
  // dot yields an empty result.
  EXPECT_EQ("b.c", ExtractFileNameOnly("/a/b.c.txt"));
  EXPECT_EQ("c", ExtractFileNameOnly("/a.b/c"));
  EXPECT_EQ("", ExtractFileNameOnly("/a/.profile"));
  EXPECT_EQ("b", ExtractNameWithoutExt("/a/b.xml", ".xml"));
  EXPECT_EQ("/a/b.xml", ExtractNameWithoutExt("/a/b.xml", ".txt"));
  EXPECT_EQ("/a/b/", GetParentDir("/a/b/c"));
  EXPECT_EQ("/a/b/", GetParentDir("/a/b/c/"));
  // A relative path with no trailing slash gets .. appended instead of being cut.
  EXPECT_EQ("x/y/..", GetParentDir("x/y"));
  // A trailing slash is ignored, but letter case is not.
  EXPECT_TRUE(SamePath("/a/b", "/a/b/"));
  EXPECT_FALSE(SamePath("/a/B", "/a/b"));
}

TEST(FileUtils, ExpandAndFind) {
  testenv::TempDir T;
  MkDir(T / "conf");
  Touch(T / "conf/k.config");
  Touch(T / "prog");
  const std::string Before = Cwd();
  EXPECT_EQ(T / "conf/k.config", ExpandRelativeToFile(T / "prog", "conf/./x/../k.config"));
  // When the file's folder does not exist, the name resolves against the current folder.
  EXPECT_EQ(Before + "/k", ExpandRelativeToFile(T / "missing/prog", "k"));
  EXPECT_EQ(T / "conf/k.config", ExpandRelativePath(T / "prog", "conf", "k.config"));
  EXPECT_EQ("/abs", ExpandRelativePath(T / "prog", "conf", "/abs"));
  EXPECT_EQ(T / "conf/k.config", FindFileNear(T / "prog", "conf", "k.config"));
  EXPECT_EQ("", FindFileNear(T / "prog", "conf", "none"));
  EXPECT_EQ(T / "conf", FindDirNear(T / "prog", "", "conf"));
  // Search-path entries are tried in order, and entries that do not exist are passed over.
  EXPECT_EQ(T / "conf/k.config", FindFileInPath("k.config", "/nonexistent:" + (T / "conf")));
  EXPECT_EQ("", FindFileInPath("k.config", ""));
  EXPECT_EQ(Before, Cwd());
}

TEST(FileUtils, TempNamesAndSafeCreation) {
  testenv::TempDir T;
  {
    testenv::ScopedEnv A("TEMP", T.Path().c_str());
    // An empty folder means TEMP and an empty prefix means TMP. Numbers start at 00000, and an
    // existing file pushes the next name to 00001.
    EXPECT_EQ(T / "TMP00000.tmp", MakeTempFileName("", ""));
    Touch(T / "TMP00000.tmp");
    EXPECT_EQ(T / "TMP00001.tmp", MakeTempFileNameInTemp(""));
    EXPECT_EQ(T / "pre00000.tmp", MakeTempFileName(T.Path(), "pre"));
    EXPECT_TRUE(DirTempProbeAnsi(T.Path()));
  }
  {
    testenv::ScopedEnv A("TEMP", nullptr), B("TMP", nullptr), C("TMPDIR", nullptr);
    // With TEMP, TMP and TMPDIR all unset, the folder falls back to /tmp/ with a trailing slash.
    EXPECT_EQ("/tmp/", GetTempDirectory(false));
  }
  std::string Name;
  int Fd = CreateTempFile(T.Path(), "ex", ".xml", Name);
  ASSERT_GE(Fd, 0);
  ::close(Fd);
  struct stat St {};
  ASSERT_EQ(0, ::stat(Name.c_str(), &St));
  // Temp files are owner-only (0600) and keep the requested suffix; temp folders get 0700.
  EXPECT_EQ(0600u, St.st_mode & 0777);
  EXPECT_EQ(".xml", Name.substr(Name.size() - 4));
  std::string D = CreateTempDirectory(T.Path(), "pkg");
  ASSERT_TRUE(DirExistsAnsi(D));
  ASSERT_EQ(0, ::stat(D.c_str(), &St));
  EXPECT_EQ(0700u, St.st_mode & 0777);
}

TEST(FileUtils, FactsLinksAndFirstLine) {
  testenv::TempDir T;
  Touch(T / "f", "abc");
  int64_t Size = 0;
  EXPECT_EQ(3, FileSizeOf(T / "f"));
  // A folder has no file size, so the call fails and sets Size to -1.
  EXPECT_FALSE(TryGetFileSize(T.Path(), Size));
  EXPECT_EQ(-1, Size);
  TDateTime Dt = 0;
  EXPECT_TRUE(GetFileDateTime(T / "f", Dt));
  EXPECT_GT(Dt, 40000.0);
  Dt = 1;
  // On failure the date argument keeps its old value.
  EXPECT_FALSE(GetFileDateTime(T / "none", Dt));
  EXPECT_EQ(1, Dt);

  ASSERT_EQ(0, ::symlink("f", (T / "l1").c_str()));
  ASSERT_EQ(0, ::symlink((T / "l1").c_str(), (T / "l2").c_str()));
  ASSERT_EQ(0, ::symlink("loop", (T / "loop").c_str()));
  EXPECT_EQ(T / "f", ResolveSymlinks(T / "l2"));
  EXPECT_EQ(T / "f", ResolveSymlinks(T / "f"));
  EXPECT_EQ("", ResolveSymlinks(T / "none"));
  // A missing target and a self-link loop both give an empty string.
  EXPECT_EQ("", ResolveSymlinks(T / "loop"));
  EXPECT_TRUE(IsSymlink(T / "l1"));
  EXPECT_TRUE(CreateHardLink(T / "h", T / "f"));
  EXPECT_TRUE(FileExistsAnsi(T / "h"));

  struct {
    const char* Content;
    bool Ok;
    const char* Line;
  } Lines[] = {{"", false, ""}, {"\nsecond", true, ""}, {"one\r\ntwo", true, "one"}, {"only", true, "only"}};
  for (const auto& C : Lines) {
    Touch(T / "t", C.Content);
    std::string Line = "old";
    EXPECT_EQ(C.Ok, ReadFirstLine(T / "t", Line)) << C.Content;
    EXPECT_EQ(C.Line, Line);
  }
  std::string Line;
  EXPECT_FALSE(ReadFirstLine(T / "none", Line));
}

TEST(FileUtils, CopyFile) {
  testenv::TempDir T;
  std::string Big(200000, 'q');
  // The embedded NUL checks that the copy stays byte-exact past it.
  Big[150000] = '\0';
  Touch(T / "a", Big);
  EXPECT_TRUE(CopyFileAnsi(T / "a", T / "b", true));
  EXPECT_EQ(Big, testenv::ReadFileBytes(T / "b"));
  // With the third argument set, the copy fails because the target now exists.
  EXPECT_FALSE(CopyFileAnsi(T / "a", T / "b", true));
  EXPECT_FALSE(CopyFileAnsi(T / "none", T / "c", false));
  // The same file under another name is never truncated.
  ASSERT_EQ(0, ::symlink("a", (T / "same").c_str()));
  // Copying onto a link to the source itself is refused, so the source is not truncated.
  EXPECT_FALSE(CopyFileAnsi(T / "a", T / "same", false));
  EXPECT_EQ(Big, testenv::ReadFileBytes(T / "a"));
  EXPECT_TRUE(CopyFileWide(UTF8ToUTF16(T / "a"), UTF8ToUTF16(T / "ї.bin"), false));
  EXPECT_EQ(Big, testenv::ReadFileBytes(T / "ї.bin"));
}

TEST(FileUtils, MaskMatching) {
  struct {
    const char* Name;
    const char* Mask;
    bool Match;
  } Cases[] = {{"a.xml", "*.xml", true}, {"a.xmlx", "*.xml", false}, {".", "*.*", true}, {"..", "*.*", true},
               {"abc", "*", true},       {"", "*", true},            {"abc", "a?c", true}, {"ac", "a?c", false},
               {"A.XML", "*.xml", false}, {"x", "x", true},          {"aXbXc", "*X*c", true}};
  // Matching is case-sensitive. ? takes exactly one character and * any run including none, so an
  // empty name matches *, and . and .. match *.*.
  for (const auto& C : Cases) EXPECT_EQ(C.Match, MatchesMask(C.Name, C.Mask)) << C.Name << " " << C.Mask;
}
