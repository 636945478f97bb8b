/*
 * Runs tests/support/https_server.py as a child process, passing it the state folder and the
 * served folder, and waits until a nonempty port file appears in the state folder. Answer,
 * Redirect, Unsized and Stall all go through Route, which keeps one line per path in FRoutes and
 * rewrites the whole routes file after each change. Requests reads back the requests file in the
 * state folder, and Stop ends the child with SIGTERM and reaps it.
 */
#include "HttpsTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testenv {

namespace {

// Each byte becomes two lowercase digits, high half first: "\x1f" gives "1f". This lets any body,
// even one holding tabs or newlines, sit in one tab-separated line.
std::string HexOf(const std::string& Bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string R;
  for (unsigned char C : Bytes) R += Digits[C >> 4], R += Digits[C & 15];
  return R;
}

// A missing file yields "", which the start loop reads as "no port yet".
std::string ReadOrEmpty(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

}  // namespace

THttpsTestServer::THttpsTestServer() {
  const std::string Script = KROVEL_SOURCE_DIR "/tests/support/https_server.py";
  const std::string Log = FState / "server.log";
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // stdin comes from /dev/null; stdout goes to server.log, created or truncated with mode 0600;
  // stderr is joined to stdout, so the error messages below can quote all output.
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  std::vector<std::string> Args = {"python3", Script, FState.Path(), FRoot.Path()};
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  // posix_spawnp searches PATH for python3. FPid is set to -1 on failure so that Stop does
  // nothing.
  const int Rc = posix_spawnp(&FPid, "python3", &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Rc != 0) {
    FPid = -1;
    throw std::runtime_error("cannot start python3 for the HTTPS test server");
  }
  // It listens once it has written its port (after the certificate and the
  // socket: about 0.2 s, a few seconds on a loaded machine). The bound is
  // for a server that never gets there, far above what load makes of it and
  // below the test's time-out, so that the failure says what it saw.
  constexpr int StartBound = 180;
  const auto Began = std::chrono::steady_clock::now();
  const auto Deadline = Began + std::chrono::seconds(StartBound);
  while (std::chrono::steady_clock::now() < Deadline) {
    const std::string Port = ReadOrEmpty(FState / "port");
    if (!Port.empty()) {
      FPort = std::stoi(Port);
      return;
    }
    int Status = 0;
    // With WNOHANG this returns FPid only once the child has ended and been reaped. Setting FPid
    // to -1 then keeps Stop from signalling or waiting on that pid.
    if (waitpid(FPid, &Status, WNOHANG) == FPid) {
      FPid = -1;
      // For example, exit(1) gives "with exit code 1" and a kill by SIGKILL gives "by signal 9".
      const std::string How = WIFEXITED(Status)     ? "with exit code " + std::to_string(WEXITSTATUS(Status))
                              : WIFSIGNALED(Status) ? "by signal " + std::to_string(WTERMSIG(Status))
                                                    : "";
      throw std::runtime_error("the HTTPS test server ended at start " + How + ", before it listened; its output:\n" +
                               ReadOrEmpty(Log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // This tells a server stuck before making its certificate from one stuck after it.
  const bool Certificate = std::filesystem::exists(FState / "cert.pem");
  // A throwing constructor runs no destructor, so the child must be stopped here or it keeps
  // running.
  Stop();
  throw std::runtime_error("the HTTPS test server did not listen within " + std::to_string(StartBound) +
                           " s: it was still running, " +
                           (Certificate ? "its certificate made, " : "its certificate not yet made, ") +
                           "no port written; its output:\n" + ReadOrEmpty(Log));
}

THttpsTestServer::~THttpsTestServer() { Stop(); }

void THttpsTestServer::Stop() {
  // FPid is -1 after a failed start, an early end or an earlier Stop, so repeated calls are
  // harmless.
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  int Status = 0;
  // The wait is retried only when a signal interrupts it, so the child is reaped before FPid is
  // cleared.
  while (waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
  }
  FPid = -1;
}

std::string THttpsTestServer::URL(const std::string& Path) const {
  return "https://127.0.0.1:" + std::to_string(FPort) + Path;
}

void THttpsTestServer::AddFile(const std::string& Path, const std::string& Bytes) {
  // relative_path drops a leading "/", so "/a/b.zip" lands below Root() and not below the file
  // system's root.
  const std::filesystem::path Full = std::filesystem::path(Root()) / std::filesystem::path(Path).relative_path();
  std::filesystem::create_directories(Full.parent_path());
  WriteFileBytes(Full.string(), Bytes);
}

void THttpsTestServer::Route(const std::string& Path, const std::string& Kind, int Status, const std::string& Reason,
                             const std::string& Arg) {
  // Each line has five tab-separated fields. Routing the same Path again replaces its line, since
  // the map is keyed by path.
  FRoutes[Path] = Path + "\t" + Kind + "\t" + std::to_string(Status) + "\t" + Reason + "\t" + HexOf(Arg);
  WriteRoutes();
}

void THttpsTestServer::Answer(const std::string& Path, int Status, const std::string& Reason,
                              const std::string& Body) {
  Route(Path, "answer", Status, Reason, Body);
}

void THttpsTestServer::Redirect(const std::string& Path, const std::string& Location, int Status,
                                const std::string& Reason) {
  Route(Path, "redirect", Status, Reason, Location);
}

void THttpsTestServer::Unsized(const std::string& Path, const std::string& Body) {
  Route(Path, "unsized", 200, "OK", Body);
}

void THttpsTestServer::Stall(const std::string& Path) { Route(Path, "stall", 200, "OK", ""); }

void THttpsTestServer::ClearRoutes() {
  FRoutes.clear();
  WriteRoutes();
}

void THttpsTestServer::WriteRoutes() {
  std::string Text;
  for (const auto& [Path, Line] : FRoutes) Text += Line + "\n";
  // Replaced in one step: the server reads the file on every request.
  WriteFileBytes(FState / "routes.tmp", Text);
  std::filesystem::rename(FState / "routes.tmp", FState / "routes");
}

std::vector<std::string> THttpsTestServer::Requests() const {
  std::vector<std::string> R;
  std::istringstream S(ReadOrEmpty(FState / "requests"));
  for (std::string Line; std::getline(S, Line);) R.push_back(Line);
  return R;
}

}  // namespace testenv
