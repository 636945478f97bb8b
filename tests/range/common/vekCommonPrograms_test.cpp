#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SysUtils.h"
#include "TestEnv.h"
#include "keFileUtils.h"
#include "vekCommon.h"

using testenv::MessageOf;
using testenv::ScopedEnv;

namespace {

// Waits until Done holds, at most 30 s (a failure bound); returns Done().
bool WaitUntil30s(const std::function<bool()>& Done) { return testenv::WaitUntil(Done); }

// A folder of stub programs that is the whole PATH, with BROWSER unset and
// no browser chosen yet. Each stub writes its process id to <name>.pid and
// then its arguments, each ended by a zero byte, to <name>.args (each file
// appears whole).
class ProgramsTest : public ::testing::Test {
 protected:
  testenv::TempDir Tmp;
  std::string Bin = Tmp / "bin";
  ScopedEnv Path{"PATH", Bin};
  ScopedEnv Browser{"BROWSER", nullptr};

  ProgramsTest() {
    ::mkdir(Bin.c_str(), 0700);
    BrowserPath.clear();
  }
  ~ProgramsTest() override { BrowserPath.clear(); }

  // A stub program Dir/Name; with Delay it first sleeps a moment.
  std::string Stub(const std::string& Name, bool Delay = false, std::string Dir = "") {
    if (Dir.empty()) Dir = Bin;
    const std::string Exe = Dir + "/" + Name;
    const std::string Rec = Tmp / Name;
    testenv::WriteFileBytes(Exe, "#!/bin/sh\n" + std::string(Delay ? "/bin/sleep 0.3\n" : "") +
                                     "printf '%s\\0' \"$@\" > '" + Rec + ".args.tmp'\n" +
                                     "echo $$ > '" + Rec + ".pid.tmp'\n" +
                                     "/bin/mv '" + Rec + ".pid.tmp' '" + Rec + ".pid'\n" +
                                     "/bin/mv '" + Rec + ".args.tmp' '" + Rec + ".args'\n");
    ::chmod(Exe.c_str(), 0700);
    return Exe;
  }

  bool Ran(const std::string& Name) const { return FileExistsAnsi(Tmp / (Name + ".args")); }

  // The arguments the stub was given, once it has written them (a program
  // that was not waited for gets up to 30 s).
  std::vector<std::string> ArgsOf(const std::string& Name) {
    if (!WaitUntil30s([&] { return Ran(Name); })) {
      ADD_FAILURE() << Name << " did not run";
      return {};
    }
    std::vector<std::string> Args;
    const std::string Bytes = testenv::ReadFileBytes(Tmp / (Name + ".args"));
    for (size_t Start = 0, End; (End = Bytes.find('\0', Start)) != std::string::npos; Start = End + 1)
      Args.push_back(Bytes.substr(Start, End - Start));
    return Args;
  }

  std::string ProcOf(const std::string& Name) {
    std::string Pid = testenv::ReadFileBytes(Tmp / (Name + ".pid"));
    while (!Pid.empty() && Pid.back() == '\n') Pid.pop_back();
    return "/proc/" + Pid;
  }
};

bool Exists(const std::string& Path) { return ::access(Path.c_str(), F_OK) == 0; }

}  // namespace

TEST_F(ProgramsTest, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  const std::string Exe = Stub("tool");
  const std::vector<std::string> Args = {"a b", "", "$(touch " + Tmp / "pwned" + ")", "; rm -rf /",
                                         "'\"*?", "--reload", "Звіт №1"};
  RunProgramArgs(Exe, Args, true);
  EXPECT_EQ(Args, ArgsOf("tool"));
  EXPECT_FALSE(Exists(Tmp / "pwned"));

  // A name without a folder is looked up in PATH.
  Stub("other");
  RunProgram("other", "-1", true);
  EXPECT_EQ(std::vector<std::string>{"-1"}, ArgsOf("other"));
}

TEST_F(ProgramsTest, WaitingReturnsOnlyWhenTheProgramHasEnded) {
  Stub("slow", true);
  RunProgram("slow", "x", true);
  EXPECT_TRUE(Ran("slow"));
  EXPECT_FALSE(Exists(ProcOf("slow")));  // ended and reaped
}

TEST_F(ProgramsTest, AProgramNotWaitedForIsReapedWhenItEnds) {
  Stub("quick");
  RunProgram("quick", "x", false);
  ASSERT_EQ(std::vector<std::string>{"x"}, ArgsOf("quick"));
  // An ended child that nobody reaps stays in /proc as a zombie.
  const std::string Proc = ProcOf("quick");
  EXPECT_TRUE(WaitUntil30s([&] { return !Exists(Proc); }));
}

TEST_F(ProgramsTest, AProgramThatCannotRunRaisesAnErrorNamingIt) {
  EXPECT_EQ("Program \"nosuch\" was not found in PATH",
            MessageOf<EProcess>([] { RunProgram("nosuch", "", false); }));
  const std::string Missing = Tmp / "none";
  EXPECT_EQ("Program \"" + Missing + "\" does not exist",
            MessageOf<EProcess>([&] { RunProgram(Missing, "", true); }));
  const std::string Plain = Tmp / "plain";
  testenv::WriteFileBytes(Plain, "not a program\n");
  ::chmod(Plain.c_str(), 0600);
  EXPECT_EQ("Cannot run program \"" + Plain + "\": Permission denied",
            MessageOf<EProcess>([&] { RunProgramArgs(Plain, {}, false); }));
  EXPECT_EQ("Cannot run a program without a name", MessageOf<EProcess>([] { RunProgram("", "", false); }));
}

TEST_F(ProgramsTest, SearchInPathTakesTheFirstFolderAndNeverTheCurrentOne) {
  const std::string Second = Tmp / "second";
  ::mkdir(Second.c_str(), 0700);
  Stub("both", false, Second);
  Stub("both");
  Stub("later", false, Second);
  // The current folder holds "here"; empty and relative PATH entries would find it.
  const std::string Here = Tmp / "cwd";
  ::mkdir(Here.c_str(), 0700);
  Stub("here", false, Here);
  char Old[4096];
  ASSERT_TRUE(::getcwd(Old, sizeof Old));
  ASSERT_EQ(0, ::chdir(Here.c_str()));
  ScopedEnv P("PATH", "::.:" + Bin + "/:" + Second + ":");

  std::string Found = "old";
  SearchInPath(Found, "both");
  EXPECT_EQ(Bin + "/both", Found);
  SearchInPath(Found, "later");
  EXPECT_EQ(Second + "/later", Found);
  SearchInPath(Found, "here");
  EXPECT_EQ("", Found);
  SearchInPath(Found, "bin");  // a folder is no program
  EXPECT_EQ("", Found);
  EXPECT_EQ("Program \"here\" was not found in PATH",
            MessageOf<EProcess>([] { RunProgram("here", "", true); }));
  ASSERT_EQ(0, ::chdir(Old));
}

TEST_F(ProgramsTest, FindBrowserFromBrowserVariableOrList) {
  const std::string Firefox = Stub("firefox");
  const std::string Chromium = Stub("chromium");
  Stub("opera");
  const std::string Elsewhere = Tmp / "mybrowser";
  testenv::WriteFileBytes(Elsewhere, "");

  {
    // A full path in BROWSER is taken as it is; the list is not searched.
    ScopedEnv B("BROWSER", Elsewhere);
    FindBrowser("");
    EXPECT_EQ(Elsewhere, BrowserPath);
  }
  {
    // A bare name does not count: the default list finds firefox first.
    ScopedEnv B("BROWSER", "chromium");
    FindBrowser("");
    EXPECT_EQ(Firefox, BrowserPath);
  }
  ::unlink(Firefox.c_str());
  FindBrowser("");
  EXPECT_EQ(Chromium, BrowserPath);

  // A list of one's own: quoted entries may hold blanks; blanks separate too.
  Stub("my browser");
  FindBrowser("nothing, \"my browser\" opera");
  EXPECT_EQ(Bin + "/my browser", BrowserPath);
  FindBrowser("nothing " + Elsewhere);
  EXPECT_EQ(Elsewhere, BrowserPath);
  // No entry qualifies: the browser stays as it was.
  FindBrowser("nothing,/no/such/file");
  EXPECT_EQ(Elsewhere, BrowserPath);
}

TEST_F(ProgramsTest, FileOpensAsAPercentEncodedURL) {
  const std::string Browser = Stub("browser");
  ScopedEnv B("BROWSER", Browser);
  const std::string File = Tmp / "Звіт #1 ?50%.html";
  OpenFileInBrowser(File);
  EXPECT_EQ(Browser, BrowserPath);
  ASSERT_EQ(Tmp.Path().find_first_not_of("/-._~0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
            std::string::npos);
  EXPECT_EQ(std::vector<std::string>{"file://" + Tmp.Path() +
                                     "/%D0%97%D0%B2%D1%96%D1%82%20%231%20%3F50%25.html"},
            ArgsOf("browser"));
}

TEST_F(ProgramsTest, BrowserIsKeptWhileItExistsAndSoughtAgainOtherwise) {
  EXPECT_EQ("No web browser was found: BROWSER is not set, and none of "
            "konqueror,firefox,mozilla,chromium,chrome,opera,vivaldi,midori is in PATH",
            MessageOf<EProcess>([] { OpenURLInBrowser("http://example.org/"); }));
  EXPECT_EQ("", BrowserPath);

  const std::string Vivaldi = Stub("vivaldi");
  OpenURLInBrowser("http://example.org/a?b=1#c");
  EXPECT_EQ(std::vector<std::string>{"http://example.org/a?b=1#c"}, ArgsOf("vivaldi"));
  EXPECT_EQ(Vivaldi, BrowserPath);

  // Kept while it exists, even when a browser earlier in the list appears.
  Stub("firefox");
  OpenURLInBrowser("u");
  EXPECT_EQ(Vivaldi, BrowserPath);
  EXPECT_FALSE(Ran("firefox"));
  ::unlink(Vivaldi.c_str());
  OpenURLInBrowser("u");
  EXPECT_EQ(Bin + "/firefox", BrowserPath);
  EXPECT_EQ(std::vector<std::string>{"u"}, ArgsOf("firefox"));
}

TEST(VekRemovableMedia, RunMediaThenVarRunMediaThenTheUsersFolder) {
  struct Case {
    std::vector<std::string> Folders;
    const char* User;
    const char* Expected;  // below the root; "" for none
  } Cases[] = {
      {{}, "ops", ""},
      {{"/var/run/media"}, "ops", "/var/run/media"},
      {{"/var/run/media/ops"}, "ops", "/var/run/media/ops"},
      {{"/run/media"}, "ops", "/run/media"},
      {{"/run/media", "/var/run/media/ops"}, "ops", "/run/media"},
      {{"/run/media/ops"}, "ops", "/run/media/ops"},
      {{"/run/media/ops"}, "", "/run/media"},
  };
  for (const Case& C : Cases) {
    testenv::TempDir Root;
    for (const std::string& F : C.Folders)
      ASSERT_TRUE(std::filesystem::create_directories(Root.Path() + F)) << F;
    ScopedEnv User("USER", C.User);
    SetRemovableMediaRoot(Root.Path() + "/");
    std::string Dir = "old";
    GetRemovableMediaDir(Dir);
    EXPECT_EQ(*C.Expected ? Root.Path() + C.Expected : "", Dir) << C.Expected;
  }
  SetRemovableMediaRoot("");
}
