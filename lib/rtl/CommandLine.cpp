/*
 * Keeps the arguments in one function-local vector, filled from /proc/self/cmdline on first use
 * and replaceable by SetCommandLine; index 0 is looked up from /proc/self/exe on each call.
 */
#include "CommandLine.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

// The arguments after the program name, as the kernel keeps them: each one
// ends with a zero byte, and empty arguments are kept.
std::vector<std::string> ReadProcessArgs() {
  std::ifstream F("/proc/self/cmdline", std::ios::binary);
  std::string Raw((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  std::vector<std::string> Args;
  size_t Start = 0;
  // The kernel ends the last argument with a zero byte too, so the loop stops at the end instead
  // of adding an empty argument; an unreadable file gives no arguments.
  while (Start < Raw.size()) {
    size_t End = Raw.find('\0', Start);
    if (End == std::string::npos) End = Raw.size();
    Args.push_back(Raw.substr(Start, End - Start));
    Start = End + 1;
  }
  if (!Args.empty()) Args.erase(Args.begin());  // the program name
  return Args;
}

std::vector<std::string>& Args() {
  static std::vector<std::string> A = ReadProcessArgs();
  return A;
}

}  // namespace

int32_t ParamCount() { return static_cast<int32_t>(Args().size()); }

std::string ParamStr(int32_t Index) {
  if (Index == 0) return ExecutablePath();
  if (Index < 1 || Index > ParamCount()) return "";
  return Args()[static_cast<size_t>(Index) - 1];
}

void SetCommandLine(std::vector<std::string> NewArgs) { Args() = std::move(NewArgs); }

std::string ExecutablePath() {
  std::string Buf(256, '\0');
  for (;;) {
    ssize_t N = readlink("/proc/self/exe", Buf.data(), Buf.size());
    if (N < 0) return "";
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // buffer is retried at twice the size: 256 bytes back means a 512-byte try.
    if (static_cast<size_t>(N) < Buf.size()) {
      Buf.resize(static_cast<size_t>(N));
      return Buf;
    }
    Buf.resize(Buf.size() * 2);
  }
}
