// Scratch databases on the private test server, for tests that link the
// database layer (lib/db).
//
// TScratchDbTest is a fixture: each test gets a database of its own, named
// after the test server's database with the process id and a counter
// appended, created empty (utf8) before the test and dropped after it, so
// that tests may run in parallel. LoadSchema loads db/schema.sql into it the
// way a user does, with the mariadb command-line client.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "DBConnection.h"
#include "TestEnv.h"

namespace testenv {

class TScratchDbTest : public ::testing::Test {
 protected:
  // The server the scratch database is made on: the private test server
  // that the test run started (LoadDbSettings). A fixture may give a server
  // of its own instead.
  virtual bool ServerSettings(DbSettings& S) { return LoadDbSettings(S); }

  void SetUp() override {
    ASSERT_TRUE(ServerSettings(FSettings)) << "no private test database was started";
    static int Counter = 0;
    FName = FSettings.Name + "_" + std::to_string(getpid()) + "_" + std::to_string(++Counter);
    TDBConnection Admin;
    Configure(Admin, "");
    Admin.Connect();
    Admin.ExecuteDirect("create database `" + FName +
                        "` character set utf8 collate utf8_general_ci");
  }

  void TearDown() override {
    if (FName.empty()) return;
    TDBConnection Admin;
    Configure(Admin, "");
    Admin.Connect();
    Admin.ExecuteDirect("drop database if exists `" + FName + "`");
  }

  // Points C at the scratch database (or at no database for an empty Db).
  void Configure(TDBConnection& C, const std::string& Db) const {
    C.HostName = FSettings.Host;
    C.Port = FSettings.Port;
    C.User = FSettings.User;
    C.SetPassword(FSettings.Password);
    C.Database = Db;
  }
  void Configure(TDBConnection& C) const { Configure(C, FName); }

  const std::string& DbName() const { return FName; }
  const DbSettings& Settings() const { return FSettings; }

  // Runs `mariadb <options> <scratch db> < File` and returns its exit status;
  // Output gets what it wrote.
  int RunClient(const std::string& File, std::string& Output) const {
    TempDir Tmp;
    WriteFileBytes(Tmp / "my.cnf",
                   "[client]\nhost=" + FSettings.Host + "\nport=" + std::to_string(FSettings.Port) +
                       "\nuser=" + FSettings.User + "\npassword=" + FSettings.Password + "\n");
    const std::string Cnf = "--defaults-file=" + (Tmp / "my.cnf");
    const std::string Out = Tmp / "out.txt";
    const int Status = RunCommand({"mariadb", Cnf, FName}, File, Out, true);
    Output = ReadFileBytes(Out);
    return Status;
  }

  static std::string SchemaFile() { return std::string(KROVEL_SOURCE_DIR) + "/db/schema.sql"; }

  // Loads db/schema.sql into the scratch database.
  void LoadSchema() const {
    std::string Output;
    ASSERT_EQ(0, RunClient(SchemaFile(), Output)) << Output;
  }

  // Loads db/schema.sql, then connects C to the scratch database.
  void ConnectWithSchema(TDBConnection& C) {
    LoadSchema();
    if (HasFatalFailure()) return;
    Configure(C);
    C.Connect();
  }

 private:
  DbSettings FSettings;
  std::string FName;
};

}  // namespace testenv
