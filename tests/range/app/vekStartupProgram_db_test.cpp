// The range program Krovel started as a program, its boxes answered from
// the keyboard: a start that cannot go on ends with exit status 1 after its
// message, which it also writes on standard error; a start the operator
// ends (the set-up dialog closed) with 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "ScratchDb.h"
#include "TestEnv.h"

namespace {

class StartupProgramTest : public testenv::TScratchDbTest {
 protected:
  void SetUp() override {
    TScratchDbTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Settings().Socket.empty());
    // The program reads the configuration file beside its executable: a
    // folder of the test's own holds both.
    std::error_code Error;
    std::filesystem::create_hard_link(KROVEL_PROGRAM, Program, Error);
    if (Error) std::filesystem::copy_file(KROVEL_PROGRAM, Program);
  }

  // A configuration file for the scratch database over that socket.
  void WriteConfig(const std::string& Password, const std::string& Socket) {
    testenv::WriteFileBytes(ConfigFile, "[DB]\nHost=localhost\nDatabase=" + DbName() + "\nOptions=socket=" + Socket +
                                            "\nUser=" + Settings().User + "\nPasswd=" + Password + "\n");
    chmod(ConfigFile.c_str(), 0600);
  }

  testenv::TempDir Bin;
  const std::string Program = Bin / "Krovel";
  const std::string ConfigFile = Bin / "Krovel.config";
};

TEST_F(StartupProgramTest, AStartThatCannotGoOnExitsWithStatusOne) {
  const std::string NoServer = "Помилка реєстрації: Не вдалося з’єднатися з сервером бази даних\n";
  const struct {
    const char* What;
    const char* Password;  // null: no configuration file
    std::string Socket, Message;
  } Cases[] = {
      {"no configuration file", nullptr, "",
       "ПОМИЛКА: Файл конфігурації не знайдено:\n" + ConfigFile + "\n\nЗапуск неможливий.\n"},
      {"a dead socket", "", Bin / "no-server.sock", NoServer},
      {"a wrong password", "wrong", Settings().Socket, NoServer + "Access denied"},
      {"a database without tables", "", Settings().Socket,
       "ПОМИЛКА: У базі даних бракує таблиць Krovel: схему бази даних не завантажено.\n"
       "Завантажте в базу даних схему з файлу db/schema.sql і запустіть програму знову.\n\n"
       "Table '" + DbName() + "."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    std::filesystem::remove(ConfigFile);
    if (C.Password) WriteConfig(*C.Password ? C.Password : Settings().Password, C.Socket);
    const testenv::TProgramRun Run = testenv::RunWindowProgram(Program, {});
    EXPECT_EQ(1, Run.ExitStatus) << Run.Output;
    EXPECT_NE(std::string::npos, Run.Output.find("Krovel: " + C.Message)) << Run.Output;
  }
}

TEST_F(StartupProgramTest, ClosingTheSetUpDialogExitsWithStatusZero) {
  LoadSchema();
  WriteConfig(Settings().Password, Settings().Socket);
  const testenv::TProgramRun Run = testenv::RunWindowProgram(Program, {}, testenv::KeyEscape);
  EXPECT_EQ(0, Run.ExitStatus) << Run.Output;
}

}  // namespace
