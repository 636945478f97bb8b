/*
 * Runs a window program of the build in a child process on Qt's VNC platform, with its standard
 * output and error sent to a file, and presses one key over a small VNC client until the program
 * ends or the bound passes. FreePort picks the loopback port that the child's platform string
 * names. RunWindowProgram forks and execs, then loops: TVncKeyboard connects and shakes hands once
 * the child listens, and each later turn sends a press and a release and then reads the server's
 * output for up to 100 ms.
 */
#include "ProgramRun.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "TestEnv.h"

namespace testenv {

namespace {

// Milliseconds of the steady clock, the base of every deadline in this file.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A loopback port that was free a moment ago.
int FreePort() {
  const int S = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof A;
  // Binding to port 0 lets the kernel choose a port, and getsockname reads back the number it
  // chose.
  if (S < 0 || bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 ||
      getsockname(S, reinterpret_cast<sockaddr*>(&A), &Len) != 0)
    throw std::runtime_error("no free loopback port");
  close(S);
  return ntohs(A.sin_port);
}

// The client side of the VNC link (protocol 3.3, no authentication): it
// only ever sends keys.
class TVncKeyboard {
 public:
  explicit TVncKeyboard(int Port) : FPort(Port) {}
  ~TVncKeyboard() {
    if (FSocket >= 0) close(FSocket);
  }
  TVncKeyboard(const TVncKeyboard&) = delete;
  TVncKeyboard& operator=(const TVncKeyboard&) = delete;

  // Connects and shakes hands when that has not happened yet; True once the
  // link stands (the server listens only once the program has set up its
  // screen).
  bool Ready(int64_t UntilMs) {
    // Each call without a link makes a fresh socket; a refused connect, with nothing listening
    // yet, returns false so that the caller tries again later.
    if (FReady) return true;
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    A.sin_port = htons(static_cast<uint16_t>(FPort));
    if (connect(FSocket, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) {
      close(FSocket);
      FSocket = -1;
      return false;
    }
    std::string Version, Security, Init, Name;
    // RFB 3.3: a 12-byte version, answered with 3.3; a four-byte security type that must be 1
    // (none); a one-byte ClientInit with the shared flag set; then a 24-byte ServerInit whose last
    // four bytes give the name's length big-endian (00 00 00 05 gives 5), and the name itself.
    FReady = Read(Version, 12, UntilMs) && Version.rfind("RFB ", 0) == 0 && Write("RFB 003.003\n") &&
             Read(Security, 4, UntilMs) && Security == std::string("\0\0\0\1", 4) && Write(std::string(1, '\1')) &&
             Read(Init, 24, UntilMs) &&
             Read(Name, (uint8_t(Init[20]) << 24 | uint8_t(Init[21]) << 16 | uint8_t(Init[22]) << 8 | uint8_t(Init[23])),
                  UntilMs);
    // A failed step closes the socket, so the next Ready starts over from connect.
    if (!FReady) {
      close(FSocket);
      FSocket = -1;
    }
    return FReady;
  }

  // Presses and releases the key.
  void Press(uint32_t Key) {
    // A KeyEvent: type 4, the down flag, two padding bytes, then the key big-endian, so KeyReturn
    // 0xFF0D is sent as 00 00 FF 0D.
    for (const char Down : {'\1', '\0'}) {
      std::string Event{'\4', Down, '\0', '\0'};
      for (const int Shift : {24, 16, 8, 0}) Event += static_cast<char>((Key >> Shift) & 0xFF);
      Write(Event);
    }
  }

  // Takes what the server sends for up to Ms (nothing is asked of it, so
  // this is only its pace).
  void Drain(int Ms) {
    pollfd P{FSocket, POLLIN, 0};
    char Buf[4096];
    if (poll(&P, 1, Ms) > 0 && (P.revents & POLLIN)) (void)!read(FSocket, Buf, sizeof Buf);
  }

 private:
  // Reads exactly Count bytes, each poll bounded by what is left of UntilMs; false on timeout, a
  // read error or a closed link.
  bool Read(std::string& Out, size_t Count, int64_t UntilMs) {
    Out.clear();
    while (Out.size() < Count) {
      pollfd P{FSocket, POLLIN, 0};
      const int64_t Left = UntilMs - SteadyMs();
      if (Left <= 0 || poll(&P, 1, static_cast<int>(Left)) <= 0) return false;
      char Buf[256];
      const ssize_t N = read(FSocket, Buf, std::min(sizeof Buf, Count - Out.size()));
      if (N <= 0) return false;
      Out.append(Buf, static_cast<size_t>(N));
    }
    return true;
  }
  bool Write(const std::string& Bytes) {
    // MSG_NOSIGNAL: a closed link makes send fail instead of raising SIGPIPE.
    return send(FSocket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Bytes.size());
  }

  int FPort;
  int FSocket = -1;
  bool FReady = false;
};

}  // namespace

TProgramRun RunWindowProgram(const std::string& Program, const std::vector<std::string>& Args, uint32_t Key,
                             int64_t BoundMs) {
  const TempDir Tmp;
  const std::string OutFile = Tmp / "output.txt";
  const int Port = FreePort();
  const std::string Platform = "vnc:size=1024x768:port=" + std::to_string(Port);
  const pid_t Pid = fork();
  if (Pid < 0) throw std::runtime_error("fork failed");
  // In the child, 126 means the output file did not open and 127 that exec failed; either status
  // comes back as ExitStatus.
  if (Pid == 0) {
    const int Out = open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (Out < 0) _exit(126);
    dup2(Out, 1);
    dup2(Out, 2);
    // Only the platform variable is set; execv passes on the rest of the environment.
    setenv("QT_QPA_PLATFORM", Platform.c_str(), 1);
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    execv(Program.c_str(), Argv.data());
    _exit(127);
  }
  TProgramRun Run;
  TVncKeyboard Keyboard(Port);
  const int64_t Until = SteadyMs() + BoundMs;
  int Status = 0;
  pid_t Ended = 0;
  // WNOHANG keeps the loop turning until the child has ended or Until passes.
  while ((Ended = waitpid(Pid, &Status, WNOHANG)) == 0 && SteadyMs() < Until) {
    if (Keyboard.Ready(Until)) {
      Keyboard.Press(Key);
      Keyboard.Drain(100);
    } else {
      // Not listening yet: the program is still starting.
      poll(nullptr, 0, 20);
    }
  }
  // Still running at the bound: the child is killed and reaped, and ExitStatus stays -1.
  if (Ended == 0) {
    kill(Pid, SIGKILL);
    waitpid(Pid, &Status, 0);
  } else if (WIFEXITED(Status)) {
    Run.ExitStatus = WEXITSTATUS(Status);
  }
  Run.Output = ReadFileBytes(OutFile);
  return Run;
}

}  // namespace testenv
