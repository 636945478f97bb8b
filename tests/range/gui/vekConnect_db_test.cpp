// The connection made from the shared configuration file, against the
// private test server, with the messages of a missing file and a failed login.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "DBQuery.h"
#include "RecordingPrompter.h"
#include "ScratchDb.h"
#include "vekConnect.h"

namespace {

using testenv::TempDir;
using testenv::TPromptKind;

class ConnectTest : public testenv::TScratchDbTest {
 protected:
  // A configuration file for the scratch database with the password Password.
  std::string WriteConfig(const std::string& Password) {
    const std::string File = Tmp / "Krovel.config";
    testenv::WriteFileBytes(File, "[DB]\nHost=localhost\nDatabase=" + DbName() +
                                      "\nOptions=socket=" + Settings().Socket +
                                      "\nTimeOut=5\nUser=" + Settings().User +
                                      "\nPasswd=" + Password + "\n");
    chmod(File.c_str(), 0600);
    return File;
  }

  TempDir Tmp;
  testenv::TRecordingPrompter Prompter;
};

TEST_F(ConnectTest, ConnectsWithTheSettingsOfTheFile) {
  ASSERT_FALSE(Settings().Socket.empty());
  TDBConnection C;
  ASSERT_TRUE(ConnectFromConfig(C, WriteConfig(Settings().Password)));
  EXPECT_TRUE(C.Connected());
  TDBQuery Q(&C);
  Q.SQL.SetText("select database()");
  Q.Open();
  EXPECT_EQ(DbName(), Q.Field(0).AsString());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(ConnectTest, MissingFileAndFailedLoginAreShown) {
  TDBConnection C;
  const std::string Missing = Tmp / "Krovel.config";
  EXPECT_FALSE(ConnectFromConfig(C, Missing));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Файл конфігурації не знайдено:\n" + Missing + "\n\nЗапуск неможливий.",
            Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);

  const std::string Wrong = "wrong-" + Settings().Password;
  EXPECT_FALSE(ConnectFromConfig(C, WriteConfig(Wrong)));
  EXPECT_FALSE(C.Connected());
  ASSERT_EQ(2u, Prompter.Prompts.size());
  const std::string& Text = Prompter.Prompts[1].Text;
  const std::string Head = "Не вдалося з’єднатися з сервером бази даних\n";
  EXPECT_EQ(Head, Text.substr(0, Head.size()));
  EXPECT_NE(std::string::npos, Text.find("Access denied")) << Text;
  EXPECT_EQ(std::string::npos, Text.find(Wrong));
  EXPECT_EQ("Помилка реєстрації", Prompter.Prompts[1].Caption);
}

}  // namespace
