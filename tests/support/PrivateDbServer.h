// A MariaDB server of one test's own (tests/support/testdb.sh), for tests
// that kill their server and so must never use the one the other tests share.
// It is started when made and stopped, its folder removed, when destroyed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"

extern char** environ;

namespace testenv {

class TPrivateDbServer {
 public:
  TPrivateDbServer() {
    // Without the shared server's settings, so that nothing of it is taken over.
    const std::string Out = FTmp / "start.out";
    const pid_t Child = fork();
    if (Child == 0) {
      for (const char* Name : {"TESTDB_DIR", "TESTDB_PORT", "TESTDB_NAME", "TESTDB_USER"}) unsetenv(Name);
      const int O = open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (O < 0) _exit(126);
      dup2(O, 1);
      dup2(O, 2);
      const std::string Script = std::string(KROVEL_SOURCE_DIR) + "/tests/support/testdb.sh";
      execlp("bash", "bash", Script.c_str(), "start", static_cast<char*>(nullptr));
      _exit(127);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    FOutput = ReadFileBytes(Out);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return;
    // The script prints the server's folder on its last line.
    std::string Dir = FOutput;
    while (!Dir.empty() && Dir.back() == '\n') Dir.pop_back();
    Dir = Dir.substr(Dir.rfind('\n') + 1);
    if (!LoadDbSettingsOf(Dir, FSettings)) return;
    FDir = Dir;
    FPid = static_cast<pid_t>(std::stol(ReadFileBytes(Dir + "/server.pid")));
  }
  ~TPrivateDbServer() {
    if (FDir.empty()) return;
    const pid_t Child = fork();
    if (Child == 0) {
      const int Null = open("/dev/null", O_WRONLY);
      dup2(Null, 1);
      const std::string Script = std::string(KROVEL_SOURCE_DIR) + "/tests/support/testdb.sh";
      execlp("bash", "bash", Script.c_str(), "stop", FDir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    waitpid(Child, nullptr, 0);
  }
  TPrivateDbServer(const TPrivateDbServer&) = delete;
  TPrivateDbServer& operator=(const TPrivateDbServer&) = delete;

  [[nodiscard]] bool Started() const { return !FDir.empty(); }
  // What the start script wrote (why it failed).
  [[nodiscard]] const std::string& StartOutput() const { return FOutput; }
  [[nodiscard]] const DbSettings& Settings() const { return FSettings; }

  // Kills the server at once, as a crash or a power cut ends it, and waits
  // (at most 30 s) until it is gone.
  bool Kill() {
    if (FPid <= 0 || ::kill(FPid, SIGKILL) != 0) return false;
    return WaitUntil([&] {
      std::string State;
      try {
        State = ReadFileBytes("/proc/" + std::to_string(FPid) + "/stat");
      } catch (const std::exception&) {
        return true;  // reaped
      }
      // "pid (name) S ...": a zombie has ended.
      const size_t Paren = State.rfind(')');
      return Paren != std::string::npos && Paren + 2 < State.size() && State[Paren + 2] == 'Z';
    });
  }

 private:
  TempDir FTmp;
  std::string FOutput, FDir;
  DbSettings FSettings;
  pid_t FPid = -1;
};

}  // namespace testenv
