/*
 * Tests the instance counter, program name and command line helpers, mostly by spawning
 * keSysUtilsHelper through THelper with pipes on its stdin and stdout. For the counter, each test
 * points at a fresh empty key file whose System V segment, found by ftok with 'S', holds one
 * 64-bit count. Helper copies are driven by a "go" line and by closing their input, and the
 * segment is inspected directly with shmget, shmat and shmctl. SetUp removes any segment left for
 * the key and TearDown releases this process's count and removes it again. The name and argument
 * tests run the helper under chosen file names or arguments and compare the lines it prints.
 */
#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "TestEnv.h"
#include "keSysUtils.h"

extern char** environ;

namespace {

const std::string HelperExe = KE_SYSUTILS_HELPER;

// A child process with a pipe on its stdin and one on its stdout.
class THelper {
 public:
  // The pipes are close-on-exec, so only the ends duplicated onto fds 0 and 1 survive into the
  // child. posix_spawn takes Exe as a path without searching PATH, and Exe is also passed as
  // argv[0].
  THelper(const std::string& Exe, const std::vector<std::string>& Args) {
    int InPipe[2], OutPipe[2];
    if (pipe2(InPipe, O_CLOEXEC) != 0 || pipe2(OutPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t Fa;
    posix_spawn_file_actions_init(&Fa);
    posix_spawn_file_actions_adddup2(&Fa, InPipe[0], 0);
    posix_spawn_file_actions_adddup2(&Fa, OutPipe[1], 1);
    std::vector<std::string> All{Exe};
    All.insert(All.end(), Args.begin(), Args.end());
    std::vector<char*> Argv;
    for (auto& A : All) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    const int Rc = posix_spawn(&Pid, Exe.c_str(), &Fa, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Fa);
    // The parent closes the child's ends, so closing In gives the child end of file on stdin, and
    // read on Out returns 0 once the child exits.
    close(InPipe[0]);
    close(OutPipe[1]);
    In = InPipe[1];
    Out = OutPipe[0];
    if (Rc != 0) throw std::runtime_error("posix_spawn " + Exe);
  }
  // A child not yet waited for still has Pid > 0 and is killed before both pipes are closed.
  ~THelper() {
    if (Pid > 0) Kill();
    CloseInput();
    if (Out >= 0) close(Out);
  }

  void Send(const std::string& Line) {
    const std::string S = Line + "\n";
    // The whole line goes out in one write; on a short write the ASSERT only returns from Send.
    ASSERT_EQ(static_cast<ssize_t>(S.size()), write(In, S.data(), S.size()));
  }
  void CloseInput() {
    if (In >= 0) close(In);
    In = -1;
  }
  // The next line of output without its line break; "<eof>" or "<timeout>".
  std::string ReadLine(int TimeoutMs = 10000) {
    for (;;) {
      const size_t Eol = Buf.find('\n');
      if (Eol != std::string::npos) {
        std::string Line = Buf.substr(0, Eol);
        Buf.erase(0, Eol + 1);
        return Line;
      }
      pollfd P{Out, POLLIN, 0};
      // A poll error is reported as "<timeout>" as well.
      if (poll(&P, 1, TimeoutMs) <= 0) return "<timeout>";
      char Chunk[256];
      const ssize_t N = read(Out, Chunk, sizeof Chunk);
      if (N <= 0) return "<eof>";
      Buf.append(Chunk, static_cast<size_t>(N));
    }
  }
  // Waits for the end of the process; its exit code, or -1 when it was killed.
  int Wait() {
    int Status = 0;
    waitpid(Pid, &Status, 0);
    // Zeroed so the destructor does not kill or wait again.
    Pid = 0;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  void Kill() {
    // SIGKILL gives the child no chance to count itself out, which the crash test relies on.
    kill(Pid, SIGKILL);
    Wait();
  }

 private:
  pid_t Pid = 0;
  int In = -1, Out = -1;
  std::string Buf;
};

// Direct looks at the segment behind a key file.
int SegmentOf(const std::string& KeyPath) { return shmget(ftok(KeyPath.c_str(), 'S'), 0, 0); }

// Reads the first 8 bytes as the count; -999 marks a failed attach and differs from every count
// the tests expect.
int64_t ReadSegment(int Id) {
  void* P = shmat(Id, nullptr, SHM_RDONLY);
  if (P == reinterpret_cast<void*>(-1)) return -999;
  const int64_t V = *static_cast<int64_t*>(P);
  shmdt(P);
  return V;
}

// If shmctl fails, the result stays zero-filled.
shmid_ds StatSegment(int Id) {
  shmid_ds Ds{};
  shmctl(Id, IPC_STAT, &Ds);
  return Ds;
}

void RemoveSegment(const std::string& KeyPath) {
  const int Id = SegmentOf(KeyPath);
  if (Id >= 0) shmctl(Id, IPC_RMID, nullptr);
}

class InstanceCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writing to a helper that has already exited then fails with an error instead of killing the
    // test process.
    signal(SIGPIPE, SIG_IGN);
    // ftok needs an existing file; its content does not matter.
    testenv::WriteFileBytes(KeyFile, "");
    RemoveSegment(KeyFile);
    SetInstanceCounterKeyPath(KeyFile);
  }
  void TearDown() override {
    ReleaseInstanceCounter();
    // An empty path goes back to the default key, taken from the running executable.
    SetInstanceCounterKeyPath("");
    RemoveSegment(KeyFile);
  }
  // A helper that has counted itself in; Expected is its first line.
  std::unique_ptr<THelper> StartCopy(const std::string& Expected, int DelayMs = 0) {
    // The helper counts itself only after reading "go" and prints its count at once, so the copy
    // is counted when this returns.
    auto H = std::make_unique<THelper>(HelperExe, std::vector<std::string>{"hold", KeyFile, std::to_string(DelayMs)});
    H->Send("go");
    EXPECT_EQ(Expected, H->ReadLine());
    return H;
  }

  testenv::TempDir Temp;
  const std::string KeyFile = Temp / "key";
};

TEST_F(InstanceCounterTest, TwoCopiesCountEachOtherAndTheLastRemovesTheSegment) {
  auto First = StartCopy("count 1 first 1", 150);
  const int Id = SegmentOf(KeyFile);
  ASSERT_GE(Id, 0);
  // The segment is created with mode 0600 and is 8 bytes, one int64 count.
  EXPECT_EQ(0600u, StatSegment(Id).shm_perm.mode & 0777);
  EXPECT_EQ(8u, StatSegment(Id).shm_segsz);

  // The first query here counts this process in after the helper, making it the second.
  EXPECT_FALSE(IsFirstInstance());
  EXPECT_EQ(2, InstanceCount());
  EXPECT_EQ(2, CurrentInstanceCount());
  EXPECT_EQ(2, ReadSegment(Id));
  EXPECT_FALSE(WaitForSingleInstance(0));
  // The helper holds its count until its input closes, so a 120 ms wait runs out.
  EXPECT_FALSE(WaitForSingleInstance(120));

  First->CloseInput();  // it counts itself out 150 ms later
  // -1 waits with no limit until the live count drops to 1.
  EXPECT_TRUE(WaitForSingleInstance(-1));
  EXPECT_EQ("released 1", First->ReadLine());
  EXPECT_EQ(0, First->Wait());
  EXPECT_EQ(1, CurrentInstanceCount());
  EXPECT_TRUE(IsFirstInstance());
  // InstanceCount keeps the value seen when counting in; CurrentInstanceCount reads the segment
  // each time.
  EXPECT_EQ(2, InstanceCount()) << "the count seen at start is kept";

  EXPECT_EQ(0, ReleaseInstanceCounter());
  EXPECT_EQ(-1, SegmentOf(KeyFile)) << "the last copy removes the segment";
  // A second release finds nothing attached and returns -1.
  EXPECT_EQ(-1, ReleaseInstanceCounter());
}

TEST_F(InstanceCounterTest, SegmentLeftByCrashedCopiesStartsAgainAtOne) {
  auto A = StartCopy("count 1 first 1");
  auto B = StartCopy("count 2 first 0");
  A->Kill();
  B->Kill();
  const int Id = SegmentOf(KeyFile);
  ASSERT_GE(Id, 0);
  // The killed copies leave count 2 with no process attached.
  EXPECT_EQ(0u, StatSegment(Id).shm_nattch);
  EXPECT_EQ(2, ReadSegment(Id));

  // With no process attached the stored 2 is treated as stale, and counting in rewrites it to 1.
  EXPECT_TRUE(IsFirstInstance());
  EXPECT_EQ(1, InstanceCount());
  EXPECT_EQ(1, ReadSegment(Id));

  // A copy that starts now counts on from the repaired count.
  auto C = StartCopy("count 2 first 0");
  EXPECT_EQ(2, CurrentInstanceCount());
  C->CloseInput();
  EXPECT_EQ("released 1", C->ReadLine());
  EXPECT_EQ(0, ReleaseInstanceCounter());
  EXPECT_EQ(-1, SegmentOf(KeyFile));
}

TEST_F(InstanceCounterTest, CopiesStartingAtOnceNeverShareAFirstPlace) {
  // A race shows only now and then: a few rounds of each.
  constexpr int N = 6;
  for (int Round = 0; Round < 8; ++Round) {
    // Odd rounds first create a segment holding 5 with nothing attached; IPC_EXCL holds because
    // the previous round removed the segment.
    const bool Stale = Round % 2 == 1;
    SCOPED_TRACE(Stale ? "stale segment holding 5" : "no segment");
    if (Stale) {
      const int Id = shmget(ftok(KeyFile.c_str(), 'S'), 8, IPC_CREAT | IPC_EXCL | 0600);
      ASSERT_GE(Id, 0);
      void* P = shmat(Id, nullptr, 0);
      *static_cast<int64_t*>(P) = 5;
      shmdt(P);
    }
    std::vector<std::unique_ptr<THelper>> Copies;
    for (int I = 0; I < N; ++I)
      Copies.push_back(std::make_unique<THelper>(HelperExe, std::vector<std::string>{"hold", KeyFile, "0"}));
    for (auto& C : Copies) C->Send("go");
    std::vector<int> Counts;
    int Firsts = 0;
    for (auto& C : Copies) {
      int Count = 0, First = 0;
      const std::string Line = C->ReadLine();
      ASSERT_EQ(2, sscanf(Line.c_str(), "count %d first %d", &Count, &First)) << Line;
      Counts.push_back(Count);
      Firsts += First;
      // A copy reports first exactly when its count is 1.
      EXPECT_EQ(First == 1, Count == 1);
    }
    std::sort(Counts.begin(), Counts.end());
    // Only rounds without a stale segment pin the counts to exactly 1..6.
    if (!Stale) {
      EXPECT_THAT(Counts, ::testing::ElementsAre(1, 2, 3, 4, 5, 6));
    }
    EXPECT_LE(Firsts, 1);
    for (int C : Counts) EXPECT_TRUE(C >= 1 && C <= N) << C;

    // This process counts in while all six copies still hold, so it sees N + 1.
    EXPECT_EQ(N + 1, InstanceCount());
    for (auto& C : Copies) C->CloseInput();
    for (auto& C : Copies) EXPECT_EQ(0, C->Wait());
    EXPECT_EQ(1, CurrentInstanceCount());
    EXPECT_EQ(0, ReleaseInstanceCounter());
    EXPECT_EQ(-1, SegmentOf(KeyFile));
  }
}

TEST_F(InstanceCounterTest, ByDefaultEachExecutableCountsItsOwnCopies) {
  // "-" leaves the default key, so both copies of the same executable share one count.
  auto A = std::make_unique<THelper>(HelperExe, std::vector<std::string>{"hold", "-", "0"});
  A->Send("go");
  EXPECT_EQ("count 1 first 1", A->ReadLine());
  auto B = std::make_unique<THelper>(HelperExe, std::vector<std::string>{"hold", "-", "0"});
  B->Send("go");
  EXPECT_EQ("count 2 first 0", B->ReadLine());

  // Same file name in another folder: another program.
  std::filesystem::create_directory(Temp / "other");
  // Same file name in another folder gives a different key, so this copy counts alone.
  const std::string Copy = Temp / "other/keSysUtilsHelper";
  std::filesystem::copy_file(HelperExe, Copy);
  THelper Other(Copy, {"hold", "-", "0"});
  Other.Send("go");
  EXPECT_EQ("count 1 first 1", Other.ReadLine());

  SetInstanceCounterKeyPath("");
  EXPECT_TRUE(IsFirstInstance()) << "the test program is not a helper";

  Other.CloseInput();
  // Other was alone and ends at 0; B leaves A still counted (1); A ends at 0.
  EXPECT_EQ("released 0", Other.ReadLine());
  B->CloseInput();
  EXPECT_EQ("released 1", B->ReadLine());
  A->CloseInput();
  EXPECT_EQ("released 0", A->ReadLine());
  for (THelper* H : {A.get(), B.get(), &Other}) EXPECT_EQ(0, H->Wait());
}

TEST_F(InstanceCounterTest, FailureIsReportedAndNeverCounted) {
  // AttachInstanceCounter returns the negated errno, and every query afterwards reports nothing
  // counted.
  SetInstanceCounterKeyPath(Temp / "missing");  // ftok fails: no such file
  EXPECT_EQ(-ENOENT, AttachInstanceCounter());
  EXPECT_EQ(0, InstanceCount());
  EXPECT_FALSE(IsFirstInstance());
  EXPECT_EQ(0, CurrentInstanceCount());
  EXPECT_FALSE(WaitForSingleInstance(0));
  EXPECT_EQ(-1, ReleaseInstanceCounter());
}

TEST(ProgramName, FolderAndLastExtensionAreDropped) {
  testenv::TempDir Temp;
  std::filesystem::create_directory(Temp / "dir.d");
  struct Case {
    const char* File;
    const char* Name;
  } Cases[] = {
      {"tool.bin", "tool"}, {".hidden", ".hidden"}, {"a.b.c", "a.b"},
      {"plain", "plain"},   {"dir.d/tool", "tool"}, {".x.y", ".x"},
  };
  for (const auto& C : Cases) {
    const std::string Exe = Temp / C.File;
    std::filesystem::copy_file(HelperExe, Exe);
    THelper H(Exe, {"name"});
    EXPECT_EQ(C.Name, H.ReadLine()) << C.File;
    EXPECT_EQ(0, H.Wait());
  }
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests replace this process's command line, so its arguments are saved here and restored
    // in TearDown.
    for (int32_t I = 1; I <= ParamCount(); ++I) Saved.push_back(ParamStr(I));
  }
  void TearDown() override { SetCommandLine(Saved); }
  std::vector<std::string> Saved;
};

TEST_F(CommandLineTest, ParamExistsFoldsOnlyAsciiLetters) {
  SetCommandLine({"--RELOAD", "--Лог", "-e", ""});
  struct Case {
    const char* Name;
    bool Found;
  } Cases[] = {
      {"--reload", true}, {"--Reload", true}, {"--Лог", true}, {"--лог", false},
      {"-E", true},       {"e", false},       {"--reload ", false}, {"", true},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Found, ParamExists(C.Name)) << C.Name;
  EXPECT_FALSE(ParamExists(ParamStr(0))) << "the program itself is not an argument";
}

TEST_F(CommandLineTest, ParamValueIsTheNextArgumentUnlessItBeginsWithSlash) {
  // A value is the next argument unless it begins with '/'. So "--file" before "/abs" gives "",
  // "--last" at the end gives "", and the argument "x" yields "--file". The first match wins, so
  // "-v" gives "1" before "-V". Value is overwritten even when nothing is found.
  SetCommandLine({"-a", "x", "--file", "/abs", "--name", "", "-v", "1", "-V", "2", "--last"});
  struct Case {
    const char* Name;
    bool Found;
    const char* Value;
  } Cases[] = {
      {"-A", true, "x"},     {"--file", true, ""}, {"--name", true, ""}, {"--last", true, ""},
      {"-v", true, "1"},     {"x", true, "--file"}, {"--missing", false, ""},
  };
  for (const auto& C : Cases) {
    std::string Value = "old";
    EXPECT_EQ(C.Found, GetParamValue(C.Name, Value)) << C.Name;
    EXPECT_EQ(C.Value, Value) << C.Name;
  }
}

TEST(CommandLine, ArgumentsComeFromTheKernelWithEmptyOnesKept) {
  // ParamCount is 5: the empty argument is kept and "/x y" stays one argument.
  THelper H(HelperExe, {"args", "--RELOAD", "", "/x y", "Ключ"});
  const char* Want[] = {"5", "[args]", "[--RELOAD]", "[]", "[/x y]", "[Ключ]"};
  for (const char* W : Want) EXPECT_EQ(W, H.ReadLine());
  EXPECT_EQ(0, H.Wait());
  // ParamStr(0) is the running executable's canonical path, as resolved through /proc/self/exe.
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").string(), ParamStr(0));
}

}  // namespace
