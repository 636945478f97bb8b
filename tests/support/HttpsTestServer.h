// A local HTTPS server for tests (tests/support/https_server.py): a
// throwaway self-signed certificate made at start, a free port on 127.0.0.1,
// the files of a temporary folder, and chosen paths answered with chosen
// statuses, redirects, bodies without a length, or a stall.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "TestEnv.h"

namespace testenv {

class THttpsTestServer {
 public:
  // Starts the server and waits until it listens; throws std::runtime_error
  // with the server's output when it cannot start.
  THttpsTestServer();
  // Stops the server and removes its folders.
  ~THttpsTestServer();
  THttpsTestServer(const THttpsTestServer&) = delete;
  THttpsTestServer& operator=(const THttpsTestServer&) = delete;

  int Port() const { return FPort; }
  // "https://127.0.0.1:<port>" followed by Path.
  std::string URL(const std::string& Path = "/") const;
  // The certificate file to trust (it is its own authority).
  std::string CAFile() const { return FState / "cert.pem"; }
  // The folder served: the file Root() + "/a/b.zip" answers "/a/b.zip".
  const std::string& Root() const { return FRoot.Path(); }
  // Writes Bytes to the file Path below Root(), making its folders.
  void AddFile(const std::string& Path, const std::string& Bytes);

  // Path (with a query: only that query) answers Status and Reason with Body.
  void Answer(const std::string& Path, int Status, const std::string& Reason, const std::string& Body = "");
  // Path answers a redirect to Location.
  void Redirect(const std::string& Path, const std::string& Location, int Status = 302,
                const std::string& Reason = "Found");
  // Path answers 200 with Body and no Content-Length; the end of the
  // connection ends the body.
  void Unsized(const std::string& Path, const std::string& Body);
  // Path answers 200, a length of 1000 and 10 bytes, then stays silent.
  void Stall(const std::string& Path);
  // Forgets every chosen answer: all paths are files of Root() again.
  void ClearRoutes();

  // The request targets (path and query) received so far, in order.
  std::vector<std::string> Requests() const;

 private:
  void Route(const std::string& Path, const std::string& Kind, int Status, const std::string& Reason,
             const std::string& Arg);
  void WriteRoutes();
  void Stop();

  TempDir FState, FRoot;
  std::map<std::string, std::string> FRoutes;  // path -> its line
  pid_t FPid = -1;
  int FPort = 0;
};

}  // namespace testenv
