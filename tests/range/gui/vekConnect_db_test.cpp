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

// Each test gets a scratch database, a temporary directory for the configuration file and a
// prompter that records message boxes.
class ConnectTest : public testenv::TScratchDbTest {
 protected:
  // A configuration file for the scratch database with the password Password.
  std::string WriteConfig(const std::string& Password) {
    // The path sits in the test's own temporary directory, so before anything is written it serves
    // as a missing file.
    const std::string File = Tmp / "Krovel.config";
    // The INI text points the connection at the scratch database through the server's local
    // socket, with the scratch user and the given password.
    testenv::WriteFileBytes(File, "[DB]\nHost=localhost\nDatabase=" + DbName() +
                                      "\nOptions=socket=" + Settings().Socket +
                                      "\nTimeOut=5\nUser=" + Settings().User +
                                      "\nPasswd=" + Password + "\n");
    // Mode 0600 limits the file to its owner, as it holds a password.
    chmod(File.c_str(), 0600);
    return File;
  }

  TempDir Tmp;
  testenv::TRecordingPrompter Prompter;
};

TEST_F(ConnectTest, ConnectsWithTheSettingsOfTheFile) {
  // The file names only a socket to reach the server, so settings without one cannot connect this
  // way.
  ASSERT_FALSE(Settings().Socket.empty());
  TDBConnection C;
  ASSERT_TRUE(ConnectFromConfig(C, WriteConfig(Settings().Password)));
  EXPECT_TRUE(C.Connected());
  TDBQuery Q(&C);
  Q.SQL.SetText("select database()");
  Q.Open();
  EXPECT_EQ(DbName(), Q.Field(0).AsString());
  // A successful connection shows no box.
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(ConnectTest, MissingFileAndFailedLoginAreShown) {
  // Standard error gets the messages too, for a start that nobody watched.
  testing::internal::CaptureStderr();
  TDBConnection C;
  const std::string Missing = Tmp / "Krovel.config";
  // Nothing has been written to this path yet, so this is the missing-file case.
  EXPECT_FALSE(ConnectFromConfig(C, Missing));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Файл конфігурації не знайдено:\n" + Missing + "\n\nЗапуск неможливий.",
            Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);

  // A password that cannot match makes the server refuse the login.
  const std::string Wrong = "wrong-" + Settings().Password;
  EXPECT_FALSE(ConnectFromConfig(C, WriteConfig(Wrong)));
  EXPECT_FALSE(C.Connected());
  ASSERT_EQ(2u, Prompter.Prompts.size());
  const std::string& Text = Prompter.Prompts[1].Text;
  const std::string Head = "Не вдалося з’єднатися з сервером бази даних\n";
  EXPECT_EQ(Head, Text.substr(0, Head.size()));
  // The server's reason is passed on, but the wrong password must not appear in the box.
  EXPECT_NE(std::string::npos, Text.find("Access denied")) << Text;
  EXPECT_EQ(std::string::npos, Text.find(Wrong));
  EXPECT_EQ("Помилка реєстрації", Prompter.Prompts[1].Caption);
  const std::string Printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, Printed.find(": ПОМИЛКА: Файл конфігурації не знайдено:\n" + Missing +
                                            "\n\nЗапуск неможливий.\n"))
      << Printed;
  EXPECT_NE(std::string::npos, Printed.find(": Помилка реєстрації: " + Head)) << Printed;
  // Nor may it appear in the standard error copy.
  EXPECT_EQ(std::string::npos, Printed.find(Wrong));
}

// A database without the range's tables says what to do; the server's text
// follows. Other errors keep their own text.
TEST_F(ConnectTest, AnEmptyDatabaseIsExplained) {
  TDBConnection C;
  // The scratch database holds none of the program's tables, so queries on them fail.
  Configure(C);
  C.Connect();
  TDBQuery Q(&C);
  // Runs one failing query and pairs the start-error text built from its exception with the
  // server's raw message. A query that succeeds counts as a test failure.
  const auto ErrorOf = [&Q](const char* SQL) {
    Q.SQL.SetText(SQL);
    try {
      Q.Open();
    } catch (const EDatabaseError& E) {
      return std::make_pair(StartErrorText(E), E.Message());
    }
    ADD_FAILURE() << SQL << " raised nothing";
    return std::make_pair(std::string(), std::string());
  };
  // Session is one of the program's tables, so its absence must bring the schema hint before the
  // server's text.
  const auto [Text, Server] = ErrorOf("select * from `Session` order by idSession desc limit 1");
  EXPECT_EQ("Table '" + DbName() + ".Session' doesn't exist", Server);
  EXPECT_EQ("У базі даних бракує таблиць Krovel: схему бази даних не завантажено.\n"
            "Завантажте в базу даних схему з файлу db/schema.sql і запустіть програму знову.\n\n" +
                Server,
            Text);
  const auto [Other, OtherServer] = ErrorOf("select nosuchcolumn from dual");
  // An error other than a missing table keeps the server's text unchanged.
  EXPECT_EQ(OtherServer, Other);
  // Exceptions that are not database errors keep their own message too.
  EXPECT_EQ("Запуск неможливий", StartErrorText(EInOutError("Запуск неможливий")));
}

}  // namespace
