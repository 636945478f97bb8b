/*
 * Implements the shared test helpers. Database settings come from the TESTDB_* environment
 * variables when TESTDB_HOST is set; otherwise they come from the env file in the folder named on
 * the first line of the CTest state file. The other helpers run a command with redirected streams,
 * make and remove temporary folders, read and write files, swap environment variables for a scope,
 * convert between bytes and hex text, and poll a condition against a real-time deadline. The
 * helpers keep no state between calls.
 */
#include "TestEnv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace testenv {

namespace {

// An unset variable reads as "", the same as one set to empty.
std::string Env(const char* Name) {
  const char* V = std::getenv(Name);
  return V ? V : "";
}

// Each line is split at its first '=', so "A=b=c" gives key "A" and value "b=c". Lines without '='
// are skipped, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadEnvFile(const std::string& Path) {
  std::map<std::string, std::string> R;
  std::ifstream F(Path);
  std::string Line;
  while (std::getline(F, Line)) {
    auto Eq = Line.find('=');
    if (Eq != std::string::npos) R[Line.substr(0, Eq)] = Line.substr(Eq + 1);
  }
  return R;
}

// S from the TESTDB_* values V; false without a host or a user.
bool SettingsOf(std::map<std::string, std::string>& V, DbSettings& S) {
  S.Host = V["TESTDB_HOST"];
  S.Socket = V["TESTDB_SOCKET"];
  S.Name = V["TESTDB_NAME"];
  S.User = V["TESTDB_USER"];
  S.Password = V["TESTDB_PASSWORD"];
  // An absent or non-numeric port becomes 0; only the host and the user decide success.
  S.Port = static_cast<unsigned>(std::strtoul(V["TESTDB_PORT"].c_str(), nullptr, 10));
  return !S.Host.empty() && !S.User.empty();
}

}  // namespace

bool LoadDbSettings(DbSettings& S) {
  // An unset TESTDB_HOST means no environment settings, so the state file must name a folder; an
  // empty first line gives false.
  if (Env("TESTDB_HOST").empty()) {
    std::ifstream State(KROVEL_TESTDB_STATE);
    std::string Dir;
    return std::getline(State, Dir) && !Dir.empty() && LoadDbSettingsOf(Dir, S);
  }
  std::map<std::string, std::string> V;
  for (const char* N : {"TESTDB_HOST", "TESTDB_PORT", "TESTDB_SOCKET", "TESTDB_NAME", "TESTDB_USER",
                        "TESTDB_PASSWORD"})
    V[N] = Env(N);
  return SettingsOf(V, S);
}

bool LoadDbSettingsOf(const std::string& Dir, DbSettings& S) {
  std::map<std::string, std::string> V = ReadEnvFile(Dir + "/env");
  // An empty map, from a missing or empty env file, means no server.
  return !V.empty() && SettingsOf(V, S);
}

int RunCommand(const std::vector<std::string>& Argv, const std::string& InFile, const std::string& OutFile,
               bool Errors) {
  const pid_t Pid = fork();
  if (Pid < 0) return -1;
  // In the child, 126 reports an unopenable InFile or OutFile and 127 a failed exec; the parent
  // cannot tell these from the program's own exit codes.
  if (Pid == 0) {
    const int In = open(InFile.empty() ? "/dev/null" : InFile.c_str(), O_RDONLY);
    const int Out = open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (In < 0 || Out < 0) _exit(126);
    dup2(In, 0);
    dup2(Out, 1);
    if (Errors) dup2(Out, 2);
    std::vector<char*> A;
    for (const std::string& S : Argv) A.push_back(const_cast<char*>(S.c_str()));
    A.push_back(nullptr);
    execvp(A[0], A.data());
    _exit(127);
  }
  int Status = 0;
  waitpid(Pid, &Status, 0);
  // A child ended by a signal gives -1, the same as a failed fork.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}


std::string PeerDataDir() {
  std::string Own = Env("KROVEL_PEER_DATA");
  // A KROVEL_PEER_DATA that is set but is no folder gives "", with no fallback to the checkout's
  // neighbour.
  if (!Own.empty()) return std::filesystem::is_directory(Own) ? Own : "";
  std::filesystem::path P = std::filesystem::path(KROVEL_SOURCE_DIR) / ".." / "shared" / "peer-data";
  std::error_code Ec;
  if (!std::filesystem::is_directory(P, Ec)) return "";
  return std::filesystem::weakly_canonical(P, Ec).string();
}

TempDir::TempDir() {
  std::string Base = Env("TMPDIR");
  if (Base.empty()) Base = "/tmp";
  std::string Tmpl = Base + "/krovel-test.XXXXXX";
  // mkdtemp fills in the XXXXXX of Tmpl in place and creates the folder with mode 0700.
  if (!mkdtemp(Tmpl.data())) throw std::runtime_error("mkdtemp failed in " + Base);
  Path_ = Tmpl;
}

TempDir::~TempDir() {
  std::error_code Ec;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(Path_, Ec);
}

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  if (!F) throw std::runtime_error("cannot read " + Path);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

std::vector<std::string> FilesIn(const std::string& Dir) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  if (!F) throw std::runtime_error("cannot write " + Path);
  F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!F) throw std::runtime_error("cannot write " + Path);
}

ScopedEnv::ScopedEnv(const std::string& Name, const char* Value) : FName(Name) {
  const char* Old = std::getenv(Name.c_str());
  FHad = Old != nullptr;
  if (FHad) FOld = Old;
  // A nullptr Value unsets the variable; the destructor restores the old value, or unsets the
  // variable again if it had none.
  if (Value)
    ::setenv(Name.c_str(), Value, 1);
  else
    ::unsetenv(Name.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (FHad)
    ::setenv(FName.c_str(), FOld.c_str(), 1);
  else
    ::unsetenv(FName.c_str());
}

std::string Bytes(std::initializer_list<int> Values) {
  std::string S;
  for (int V : Values) S.push_back(static_cast<char>(V));
  return S;
}

std::string Hex(std::string_view Bytes) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string S;
  for (unsigned char C : Bytes) {
    if (!S.empty()) S.push_back(' ');
    // The high nibble comes first: 0xC3 gives "C3".
    S.push_back(Digits[C >> 4]);
    S.push_back(Digits[C & 15]);
  }
  return S;
}

std::string Unhex(std::string_view Text) {
  std::string R;
  int Half = -1;
  for (char C : Text) {
    int V;
    if (C >= '0' && C <= '9') V = C - '0';
    else if (C >= 'a' && C <= 'f') V = C - 'a' + 10;
    else if (C >= 'A' && C <= 'F') V = C - 'A' + 10;
    else continue;
    // Digits pair up in the order they are read, so "c3 a9" and "c3a9" both give 0xC3 0xA9; a
    // trailing odd digit is dropped.
    if (Half < 0) {
      Half = V;
    } else {
      R.push_back(static_cast<char>(Half * 16 + V));
      Half = -1;
    }
  }
  return R;
}

std::u16string Widen(std::string_view Bytes) {
  std::u16string W;
  for (unsigned char C : Bytes) W.push_back(C);
  return W;
}

std::string LineEndsToLF(std::string_view Text) {
  std::string R;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r') {
      R.push_back('\n');
      // A CR LF pair gives one LF: "a\r\nb\rc" gives "a\nb\nc".
      if (I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    } else {
      R.push_back(Text[I]);
    }
  }
  return R;
}

bool WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // Done is checked before the deadline, so even a TimeoutMs of 0 tries it once.
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace testenv
