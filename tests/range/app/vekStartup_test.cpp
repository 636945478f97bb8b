// The range program's instance check against a second running copy: a copy
// of this test program started with KROVEL_TEST_OTHER_COPY, which counts
// itself in on that key and runs until its standard input closes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "CommandLine.h"
#include "RecordingPrompter.h"
#include "TestEnv.h"
#include "keSysUtils.h"
#include "vekStartup.h"

extern char** environ;

namespace {

constexpr const char* KOtherCopyVar = "KROVEL_TEST_OTHER_COPY";

// In the other copy: before any test runs, count in, say so, and wait.
const struct TOtherCopyMain {
  TOtherCopyMain() {
    const char* Key = std::getenv(KOtherCopyVar);
    if (!Key) return;
    SetInstanceCounterKeyPath(Key);
    const char Ready = AttachInstanceCounter() > 0 ? 'r' : 'x';
    if (write(1, &Ready, 1) != 1) _exit(2);
    char C;
    while (read(0, &C, 1) > 0) {
    }
    ReleaseInstanceCounter();
    _exit(0);
  }
} OtherCopyMain;

// Another copy of the program, counted on Key while it runs.
class TOtherCopy {
 public:
  explicit TOtherCopy(const std::string& Key) {
    int In[2], Out[2];
    if (pipe(In) != 0 || pipe(Out) != 0) return;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, In[0], 0);
    posix_spawn_file_actions_adddup2(&Actions, Out[1], 1);
    posix_spawn_file_actions_addclose(&Actions, In[1]);
    posix_spawn_file_actions_addclose(&Actions, Out[0]);
    const std::string Exe = ExecutablePath();
    testenv::ScopedEnv Env(KOtherCopyVar, Key);
    char* Argv[] = {const_cast<char*>(Exe.c_str()), nullptr};
    if (posix_spawn(&FPid, Exe.c_str(), &Actions, nullptr, Argv, environ) != 0) FPid = 0;
    posix_spawn_file_actions_destroy(&Actions);
    close(In[0]);
    close(Out[1]);
    FInput = In[1];
    char Ready = 0;
    FRunning = FPid > 0 && read(Out[0], &Ready, 1) == 1 && Ready == 'r';
    close(Out[0]);
  }
  ~TOtherCopy() { End(); }

  [[nodiscard]] bool Running() const { return FRunning; }
  // Lets the copy end and waits for it.
  void End() {
    if (FInput >= 0) close(FInput);
    FInput = -1;
    if (FPid > 0) waitpid(FPid, nullptr, 0);
    FPid = 0;
  }

 private:
  pid_t FPid = 0;
  int FInput = -1;
  bool FRunning = false;
};

class StartupInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testenv::WriteFileBytes(Key, "");
    SetInstanceCounterKeyPath(Key);
  }
  void TearDown() override {
    ReleaseInstanceCounter();
    SetInstanceCounterKeyPath("");
    SetCommandLine({});
  }

  testenv::TempDir Tmp;
  const std::string Key = Tmp / "Krovel";
  testenv::TRecordingPrompter Prompter;
};

const std::string SAlreadyRunning = "Krovel вже запущено. Ви хочете запустити ще один екземпляр?";
const std::string SHanging =
    "Попередній екземпляр Krovel не завершився. Схоже процес завис. Перевірте і завершіть процес вручну";

TEST_F(StartupInstanceTest, TheOnlyCopyGoesOnWithoutAsking) {
  EXPECT_EQ(TStartResult::Ready, CheckInstance());
  EXPECT_EQ(1, CurrentInstanceCount());
  EXPECT_TRUE(Prompter.Prompts.empty());

  // Without a counter to attach no other copy can be seen, and none is
  // assumed (in a process of its own: a failed attachment is final).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string Missing = Tmp / "missing";
  EXPECT_EXIT(
      {
        ReleaseInstanceCounter();
        SetInstanceCounterKeyPath(Missing);
        _exit(CheckInstance() == TStartResult::Ready && InstanceCount() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "the instance counter is not available");
}

TEST_F(StartupInstanceTest, ASecondCopyAsks) {
  TOtherCopy Other(Key);
  ASSERT_TRUE(Other.Running());
  for (const bool Yes : {false, true}) {
    SCOPED_TRACE(Yes);
    Prompter.Prompts.clear();
    Prompter.Answer(Yes ? mrYes : mrNo);
    EXPECT_EQ(Yes ? TStartResult::Ready : TStartResult::Declined, CheckInstance());
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(SAlreadyRunning, Prompter.Prompts[0].Text);
    EXPECT_EQ("Query", Prompter.Prompts[0].Caption);
    EXPECT_EQ(testenv::TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
    EXPECT_EQ(TMsgDlgButtons(mbYes | mbNo), Prompter.Prompts[0].Buttons);
    EXPECT_EQ(2, CurrentInstanceCount());
  }
  // A declined copy starts no data module.
  ReleaseInstanceCounter();
  Prompter.Answer(mrNo);
  std::unique_ptr<TdmoMain> DataModule;
  EXPECT_EQ(TStartResult::Declined, RunStartup(DataModule, Tmp / "Krovel.config"));
  EXPECT_FALSE(DataModule);
}

TEST_F(StartupInstanceTest, AReloadWaitsForTheEarlierCopy) {
  SetCommandLine({"--RELOAD"});
  {
    // The earlier copy hangs: the wait runs out.
    TOtherCopy Other(Key);
    ASSERT_TRUE(Other.Running());
    EXPECT_EQ(TStartResult::Failed, CheckInstance(100));
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(SHanging, Prompter.Prompts[0].Text);
    EXPECT_EQ("ERROR", Prompter.Prompts[0].Caption);
    EXPECT_EQ(testenv::TPromptKind::Error, Prompter.Prompts[0].Kind);
  }
  ReleaseInstanceCounter();
  Prompter.Prompts.clear();

  // The earlier copy ends while this one waits: it goes on, asking nothing.
  TOtherCopy Other(Key);
  ASSERT_TRUE(Other.Running());
  std::thread Ending([&Other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Other.End();
  });
  const bool WentOn = CheckInstance(60000) == TStartResult::Ready;
  Ending.join();
  EXPECT_TRUE(WentOn);
  EXPECT_EQ(1, CurrentInstanceCount());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(StartupInstanceTest, StartWithoutAConfigurationFile) {
  std::unique_ptr<TdmoMain> DataModule;
  const std::string Config = Tmp / "Krovel.config";
  EXPECT_EQ(TStartResult::Failed, RunStartup(DataModule, Config));
  ASSERT_TRUE(DataModule);
  EXPECT_EQ(DataModule.get(), dmoMain);
  EXPECT_FALSE(DataModule->DBConnection.Connected());
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Файл конфігурації не знайдено:\n" + Config + "\n\nЗапуск неможливий.", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  dmoMain = nullptr;
}

}  // namespace
