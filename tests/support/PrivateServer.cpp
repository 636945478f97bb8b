#include "PrivateServer.h"

#include <vector>

namespace testenv {

namespace {

std::string ScriptPath() { return std::string(KROVEL_SOURCE_DIR) + "/tests/support/testdb.sh"; }

}  // namespace

bool TPrivateServer::Script(const std::string& Command, const std::string& Dir, std::string& Output, bool Errors) {
  const std::string Out = FTmp / "script.out";
  // A server of its own: not the port or folder that the run's shared
  // server may have been given through the environment.
  std::vector<std::string> Argv{"env", "-u", "TESTDB_PORT", "-u", "TESTDB_DIR", "bash", ScriptPath(), Command};
  if (!Dir.empty()) Argv.push_back(Dir);
  const int Status = RunCommand(Argv, "", Out, Errors);
  Output = ReadFileBytes(Out);
  return Status == 0;
}

TPrivateServer::TPrivateServer() {
  std::string Out;
  if (!Script("start", "", Out, true)) {
    FError = "testdb.sh start failed: " + Out;
    return;
  }
  // The script prints the server's folder on its last line (what it says
  // on standard error comes before).
  while (!Out.empty() && Out.back() == '\n') Out.pop_back();
  FDir = Out.substr(Out.rfind('\n') + 1);
  if (!LoadDbSettingsOf(FDir, FSettings)) {
    FError = "no settings in " + FDir;
    return;
  }
  // The client reads the password from a file of its own, not its arguments.
  WriteFileBytes(FTmp / "my.cnf", "[client]\nsocket=" + FSettings.Socket + "\nuser=" + FSettings.User +
                                      "\npassword=" + FSettings.Password + "\n");
  const std::string Schema = std::string(KROVEL_SOURCE_DIR) + "/db/schema.sql";
  const std::vector<std::string> Client{"mariadb", "--defaults-file=" + (FTmp / "my.cnf"), FSettings.Name};
  if (RunCommand(Client, Schema, FTmp / "schema.out", true) != 0)
    FError = "db/schema.sql did not load: " + ReadFileBytes(FTmp / "schema.out");
}

TPrivateServer::~TPrivateServer() {
  std::string Out;
  if (!FDir.empty()) Script("stop", FDir, Out);
}

bool TPrivateServer::Halt() {
  std::string Out;
  if (Script("halt", FDir, Out, true)) return true;
  FError = "testdb.sh halt failed: " + Out;
  return false;
}

bool TPrivateServer::Restart() {
  std::string Out;
  if (Script("restart", FDir, Out, true) && LoadDbSettingsOf(FDir, FSettings)) return true;
  FError = "testdb.sh restart failed: " + Out;
  return false;
}

}  // namespace testenv
