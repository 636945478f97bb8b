// A MariaDB server of one test's own, for tests that take the server away
// under the program and bring it back: started by tests/support/testdb.sh in
// a folder of its own (never the shared test server of the run), with
// db/schema.sql loaded into its database, and stopped with its folder when
// the object goes.
#pragma once

#include <string>

#include "TestEnv.h"

namespace testenv {

class TPrivateServer {
 public:
  // Starts the server and loads the schema; Error() tells what failed.
  TPrivateServer();
  ~TPrivateServer();
  TPrivateServer(const TPrivateServer&) = delete;
  TPrivateServer& operator=(const TPrivateServer&) = delete;

  [[nodiscard]] bool Started() const { return FError.empty(); }
  [[nodiscard]] const std::string& Error() const { return FError; }
  // Host, port, socket, database, user and password of the server.
  [[nodiscard]] const DbSettings& Settings() const { return FSettings; }

  // Stops the server (its sessions are gone), keeping its data. On failure
  // Error() holds what the script said.
  [[nodiscard]] bool Halt();
  // Starts it again on the same data, socket and password, on a fresh TCP
  // port (Settings() tells it; Error() as for Halt).
  [[nodiscard]] bool Restart();

 private:
  // Runs testdb.sh with the command and the server's folder; its standard
  // output (and with Errors its standard error) goes to Output.
  bool Script(const std::string& Command, const std::string& Dir, std::string& Output, bool Errors = false);

  TempDir FTmp;
  std::string FDir, FError;
  DbSettings FSettings;
};

}  // namespace testenv
