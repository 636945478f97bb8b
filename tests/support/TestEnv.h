// Shared helpers of the test executables: the private database's connection
// settings, the peer data folder, temporary folders, file reading, scoped
// environment variables, byte strings and hex dumps, and exception messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testenv {

// Connection settings of the private MariaDB server that the test run started.
struct DbSettings {
  std::string Host, Socket, Name, User, Password;
  unsigned Port = 0;
};

// Fills S from the TESTDB_* environment (scripts/test) or from the state file
// of the CTest fixture; false when no server is known.
bool LoadDbSettings(DbSettings& S);
// Fills S from the settings file of the server that tests/support/testdb.sh
// started in Dir; false when it has none.
bool LoadDbSettingsOf(const std::string& Dir, DbSettings& S);

// The folder of the peer suites (../shared/peer-data beside the checkout), or
// "" when it is absent.
std::string PeerDataDir();

// A fresh private folder (mode 0700) removed with everything in it on scope exit.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return Path_; }
  // Path() + "/" + Name.
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }

 private:
  std::string Path_;
};

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::string& Path);
// Writes Bytes to Path, replacing it; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
// The names of the entries of the folder Dir (hidden ones included), sorted.
std::vector<std::string> FilesIn(const std::string& Dir);

// Runs Argv (the program looked up on PATH) with standard input from InFile
// ("": /dev/null) and standard output - with Errors, standard error too - to
// OutFile; its exit status, -1 when it did not exit.
int RunCommand(const std::vector<std::string>& Argv, const std::string& InFile, const std::string& OutFile,
               bool Errors = false);

// Sets the environment variable Name to Value (nullptr: unsets it) for its
// lifetime, then puts back what was there before.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& Name, const char* Value);
  ScopedEnv(const std::string& Name, const std::string& Value) : ScopedEnv(Name, Value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string FName, FOld;
  bool FHad;
};

// The bytes of the listed values (each taken modulo 256).
std::string Bytes(std::initializer_list<int> Values);
// Bytes as upper-case hex pairs separated by blanks: "C3 A9".
std::string Hex(std::string_view Bytes);
// The bytes of a hex text such as "C3 A9" or "c3a9"; other characters are skipped.
std::string Unhex(std::string_view Text);
// Each byte of Bytes as the UTF-16 unit of the same value ("a" -> u"a").
std::u16string Widen(std::string_view Bytes);
// Text with every CR LF and lone CR turned into LF.
std::string LineEndsToLF(std::string_view Text);

// The message of the exception of class E that F raises; "" when it raises none.
template <class E>
std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const E& X) {
    return X.Message();
  }
  return "";
}

// Checks Done every 10 ms until it holds or TimeoutMs have passed (a failure
// bound, never the condition of a passing run); returns Done's last answer.
bool WaitUntil(const std::function<bool()>& Done, int64_t TimeoutMs = 30000);

}  // namespace testenv

// Skips the current test with a message when the peer data set Sub is absent;
// otherwise declares `Dir` as its full path.
#define KROVEL_PEER_DATA_OR_SKIP(Dir, Sub)                                 \
  const std::string Dir = testenv::PeerDataDir().empty()                   \
                              ? std::string()                              \
                              : testenv::PeerDataDir() + "/" + (Sub);      \
  if (Dir.empty()) GTEST_SKIP() << "peer data folder ../shared/peer-data is absent"
