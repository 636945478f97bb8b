// The shared configuration file's section DB read into a connection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "TestEnv.h"
#include "vekConfig.h"

namespace {

using testenv::TempDir;
using testenv::WriteFileBytes;

// Joins every property with a trailing ";" so the order and count of a whole list can be compared
// as one string; an empty list gives "".
std::string Properties(const TDBConnection& C) {
  std::string S;
  for (int32_t I = 0; I < C.Properties.Count(); ++I) S += C.Properties[I] + ";";
  return S;
}

// The directory must end in "/", so the config path is that directory with the bare file name
// appended and no separator added.
TEST(ConfigTest, FileBesideTheExecutable) {
  const std::string Dir = ProgramDir();
  ASSERT_FALSE(Dir.empty());
  EXPECT_EQ('/', Dir.back());
  EXPECT_EQ(Dir + "Krovel.config", ConfigFilePath());
}

// Neither a file that does not exist nor a file with no DB section may change the connection: each
// field must keep the value checked below, and the property added beforehand must survive
// untouched.
TEST(ConfigTest, MissingFileAndEmptySectionGiveTheDefaults) {
  TempDir Tmp;
  WriteFileBytes(Tmp / "other.config", "[Other]\nHost=elsewhere\n");
  for (const std::string Name : {"missing.config", "other.config"}) {
    SCOPED_TRACE(Name);
    TDBConnection C;
    C.Properties.Add("AutoEncodeStrings=True");
    ReadDBConfig(Tmp / Name, C);
    EXPECT_EQ("mysql", C.Protocol);
    EXPECT_EQ("localhost", C.HostName);
    EXPECT_EQ("Krovel", C.Database);
    EXPECT_EQ("root", C.User);
    EXPECT_FALSE(C.HasPassword());
    EXPECT_EQ("AutoEncodeStrings=True;", Properties(C));
  }
}

// The header is "[db]" and the protocol line has spaces around "=", so section and key names must
// match regardless of case and values must be trimmed; the leading ";" line is a comment, and
// "Options=compress=1" splits only at its first "=".
TEST(ConfigTest, ValuesOfSectionDB) {
  TempDir Tmp;
  WriteFileBytes(Tmp / "Krovel.config",
                 "; range database\n[db]\nprotocol = mariadb\nHost=10.0.0.5\nDatabase=Стрільбище\n"
                 "Options=compress=1\nTimeOut=30\nUser=operator\nPasswd=s3cr\xC3\xABt\n");
  // Owner-only permissions keep the password warning checked in the last test from being written
  // here.
  chmod((Tmp / "Krovel.config").c_str(), 0600);
  TDBConnection C;
  C.Properties.Add("AutoEncodeStrings=True");
  C.Properties.Add("compress=0");
  ReadDBConfig(Tmp / "Krovel.config", C);
  EXPECT_EQ("mariadb", C.Protocol);
  EXPECT_EQ("10.0.0.5", C.HostName);
  EXPECT_EQ("Стрільбище", C.Database);
  EXPECT_EQ("operator", C.User);
  // Only the presence of a password is checked, so its text is never compared.
  EXPECT_TRUE(C.HasPassword());
  // Options overwrite a property of that name; the time-out comes last.
  EXPECT_EQ("AutoEncodeStrings=True;compress=1;timeout=30;", Properties(C));
}

TEST(ConfigTest, TimeOutBecomesAPropertyOnlyAboveZero) {
  // Property is the value text ConfigTimeOutProperty must return, "" meaning no property; "0x1E"
  // and "$1E" are both read as 30, "29.6" rounds to 30, and "4294967326" (2^32 + 30) must be
  // refused rather than wrapped to 30, while 2147483647 is still accepted.
  const struct {
    const char* Text;
    const char* Property;
  } Cases[] = {
      {"30", "30"}, {"0x1E", "30"}, {"$1E", "30"}, {"29.6", "30"},
      {"0", ""},        {"-5", ""},     {"abc", ""},         {"", ""},      {"4294967326", ""},
      {"2147483647", "2147483647"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    EXPECT_EQ(Case.Property, ConfigTimeOutProperty(Case.Text));
  }

  TempDir Tmp;
  // A refused time-out read from a file must add nothing, not an empty "timeout=" entry.
  for (const std::string Text : {"0", "-5", "abc"}) {
    WriteFileBytes(Tmp / "Krovel.config", "[DB]\nTimeOut=" + Text + "\n");
    TDBConnection C;
    ReadDBConfig(Tmp / "Krovel.config", C);
    EXPECT_EQ("", Properties(C)) << Text;
  }
}

TEST(ConfigTest, ADamagedFileIsRefusedWithItsFirstDamagedLine) {
  TempDir Tmp;
  const std::string File = Tmp / "Krovel.config";
  const struct {
    const char* What;
    std::string Content;
    int32_t Line;  // 0: sound
  } Cases[] = {
      {"sound", "\xEF\xBB\xBF; range\r\n\r\n[DB]\r\nHost=db\r\n# port: the default\r\n[Packages]\r\nURL=\r\n", 0},
      {"header cut short", "[DB\nHost=dbserver\n", 1},
      {"key without its sign", "[DB]\nHost dbserver\nUser=op\n", 2},
      {"zeros of a lost write", "[DB]\nHost=db\n" + std::string(64, '\0'), 3},
      {"zero byte in a value", std::string("[DB]\nHost=d\0b\n", 13), 2},
      {"UTF-16 text", std::string("\xFF\xFE[\0D\0B\0]\0\n\0", 12), 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    WriteFileBytes(File, C.Content);
    TDBConnection Connection;
    Connection.HostName = "as before";
    try {
      ReadDBConfig(File, Connection);
      EXPECT_EQ(0, C.Line);
      EXPECT_EQ("db", Connection.HostName);
    } catch (const EConfigDamaged& E) {
      EXPECT_EQ(C.Line, E.Line);
      EXPECT_EQ(File, E.FileName);
      // The message is a fixed heading, then the file name, then the line number, each on its own
      // line.
      EXPECT_EQ("Файл конфігурації пошкоджено:\n" + File + "\nрядок " + std::to_string(C.Line), E.Message());
      EXPECT_EQ("as before", Connection.HostName);
    }
  }
}

// A warning is expected only when the file holds a password and grants any read bit to group
// (0640) or others (0604); 0600, and 0644 without a password, stay silent.
TEST(ConfigTest, PasswordFileReadableByOthersIsReportedWithoutThePassword) {
  TempDir Tmp;
  const std::string File = Tmp / "Krovel.config";
  const struct {
    const char* Content;
    mode_t Mode;
    bool Warned;
  } Cases[] = {
      {"[DB]\nPasswd=topsecret\n", 0600, false},
      {"[DB]\nPasswd=topsecret\n", 0640, true},
      {"[DB]\nPasswd=topsecret\n", 0604, true},
      {"[DB]\nUser=guest\n", 0644, false},  // no password in it
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Mode);
    WriteFileBytes(File, Case.Content);
    ASSERT_EQ(0, chmod(File.c_str(), Case.Mode));
    TDBConnection C;
    // Capture must begin before the read so that anything the read writes to stderr is collected;
    // GetCapturedStderr ends the capture.
    testing::internal::CaptureStderr();
    ReadDBConfig(File, C);
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Case.Warned, Err.find("\"" + File + "\"") != std::string::npos) << Err;
    EXPECT_EQ(Case.Warned, Err.find("chmod 600") != std::string::npos) << Err;
    EXPECT_EQ(std::string::npos, Err.find("topsecret"));
  }
}

}  // namespace
