// The fixture of the console tool's tests: the built Maskel run as a child
// process against a scratch database with db/schema.sql loaded, with its
// standard output and exit code; a connection of the test's own for setting
// up rows and reading them back.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DBConnection.h"
#include "DBQuery.h"
#include "PrivateDbServer.h"
#include "ScratchDb.h"
#include "TestEnv.h"

extern char** environ;

// What a run of the program gave.
struct TMaskelRun {
  int ExitCode = -1;
  std::string Output;  // standard output
  std::string Errors;  // standard error
};

// The lines of Text (each ended by LF), sorted: what a command wrote for the
// files of a folder, which it takes in the order the folder lists them.
inline std::vector<std::string> SortedLines(const std::string& Text) {
  std::vector<std::string> Lines;
  for (std::size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
    Lines.push_back(Text.substr(Start, End - Start));
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// The program as a child process. Env names variables to set (a value of
// std::nullopt removes the variable); every other variable is inherited.
class TMaskelProcess {
 public:
  using TEnv = std::map<std::string, std::optional<std::string>>;

  TMaskelProcess(const std::vector<std::string>& Args, const TEnv& Env, const std::string& WorkDir)
      : FOut(FTmp / "out"), FErr(FTmp / "err") {
    std::vector<std::string> EnvText;
    for (char** E = environ; *E; ++E) {
      const std::string Entry = *E;
      if (!Env.count(Entry.substr(0, Entry.find('=')))) EnvText.push_back(Entry);
    }
    for (const auto& [Name, Value] : Env)
      if (Value) EnvText.push_back(Name + "=" + *Value);
    std::vector<std::string> All{MASKEL_PROGRAM};
    All.insert(All.end(), Args.begin(), Args.end());
    std::vector<char*> Argv, Envp;
    for (auto& A : All) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    for (auto& E : EnvText) Envp.push_back(E.data());
    Envp.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
      const int O = open(FOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int R = open(FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (O < 0 || R < 0 || (!WorkDir.empty() && chdir(WorkDir.c_str()) != 0)) _exit(126);
      dup2(O, 1);
      dup2(R, 2);
      execve(Argv[0], Argv.data(), Envp.data());
      _exit(127);
    }
  }
  ~TMaskelProcess() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      Wait();
    }
  }

  [[nodiscard]] pid_t Pid() const { return FPid; }
  // Waits for the end of the program.
  TMaskelRun Wait() {
    TMaskelRun R;
    int Status = 0;
    if (FPid > 0 && waitpid(FPid, &Status, 0) == FPid)
      R.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    FPid = -1;
    R.Output = testenv::ReadFileBytes(FOut);
    R.Errors = testenv::ReadFileBytes(FErr);
    return R;
  }

 private:
  testenv::TempDir FTmp;
  std::string FOut, FErr;
  pid_t FPid = -1;
};

class TMaskelTest : public testenv::TScratchDbTest {
 protected:
  void SetUp() override {
    TScratchDbTest::SetUp();
    if (HasFatalFailure()) return;
    ConnectWithSchema(Db);
    if (HasFatalFailure()) return;
    Db.ExecuteDirect("set names utf8");
  }

  // The environment of a run: the test server's port, no password variable.
  TMaskelProcess::TEnv BaseEnv() const {
    return {{"MYSQL_TCP_PORT", std::to_string(Settings().Port)},
            {"MYSQL_UNIX_PORT", std::nullopt},
            {"MYSQL_PWD", std::nullopt}};
  }
  // Runs the program with exactly these arguments.
  TMaskelRun RunArgs(const std::vector<std::string>& Args, TMaskelProcess::TEnv Extra = {},
                     const std::string& WorkDir = "") {
    TMaskelProcess::TEnv Env = BaseEnv();
    for (auto& [N, V] : Extra) Env[N] = V;
    return TMaskelProcess(Args, Env, WorkDir).Wait();
  }
  // Runs the command with host, database, user and password of the scratch database.
  TMaskelRun Run(std::vector<std::string> Args) {
    for (const std::string& A : ConnectionArgs()) Args.push_back(A);
    return RunArgs(Args);
  }
  std::vector<std::string> ConnectionArgs() const {
    return {"127.0.0.1", DbName(), Settings().User, Settings().Password};
  }

  void Exec(const std::string& SQL) { Db.ExecuteDirect(SQL); }
  // Every row of SQL, its columns joined by "|" (NULL as "NULL").
  std::vector<std::string> Rows(const std::string& SQL) {
    TDBQuery Q(&Db);
    Q.SQL.SetText(SQL);
    Q.Open();
    std::vector<std::string> R;
    for (; !Q.Eof(); Q.Next()) {
      std::string Line;
      for (int32_t I = 0; I < Q.FieldCount(); ++I) {
        if (I > 0) Line += "|";
        Line += Q.Field(I).IsNull() ? "NULL" : Q.Field(I).AsString();
      }
      R.push_back(Line);
    }
    return R;
  }
  std::string Value(const std::string& SQL) {
    auto R = Rows(SQL);
    return R.empty() ? "" : R.front();
  }

  TDBConnection Db;
  testenv::TempDir Tmp;
};

// The fixture on a server of the test's own (PrivateDbServer.h), for tests
// that kill the server or change its global settings.
class TMaskelOwnServerTest : public TMaskelTest {
 protected:
  bool ServerSettings(testenv::DbSettings& S) override {
    Server = std::make_unique<testenv::TPrivateDbServer>();
    if (!Server->Started()) {
      ADD_FAILURE() << Server->StartOutput();
      return false;
    }
    S = Server->Settings();
    return true;
  }
  // Runs SQL as the server's administrator: the user this process runs as,
  // over the server's socket.
  void AdminExec(const std::string& SQL) {
    TDBConnection Admin;
    Admin.HostName = "localhost";
    Admin.User = getpwuid(geteuid())->pw_name;
    Admin.Properties.SetValue("socket", Settings().Socket);
    Admin.Connect();
    Admin.ExecuteDirect(SQL);
  }

  std::unique_ptr<testenv::TPrivateDbServer> Server;
};
