/*
 * Builds names of system files below the root folder that GetSysInfoRoot gives, and reads and
 * splits the files that the keSysInfo topic files parse.
 */
#include "keSysInfoFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "SysUtils.h"
#include "keSysInfoSystem.h"

std::string SysInfoPath(std::string_view Name) { return GetSysInfoRoot() + std::string(Name); }

bool SysInfoReadFile(const std::string& FileName, std::string& Text, int& Err) {
  Text.clear();
  Err = 0;
  // O_CLOEXEC keeps the descriptor from passing to programs started through exec.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    Err = errno;
    return false;
  }
  char Buf[16384];
  for (;;) {
    const ssize_t N = ::read(Fd, Buf, sizeof Buf);
    // A read interrupted by a signal is retried rather than reported.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      Err = errno;
      ::close(Fd);
      // On failure Text is emptied, so no partial content is returned.
      Text.clear();
      return false;
    }
    if (N == 0) break;
    Text.append(Buf, static_cast<size_t>(N));
  }
  ::close(Fd);
  return true;
}

std::string SysInfoReadFileOrRaise(const std::string& FileName) {
  std::string Text;
  int Err = 0;
  if (!SysInfoReadFile(FileName, Text, Err))
    throw EInOutError(Format("Unable to read file \"%s\": %s", FileName, SysErrorMessage(Err)), Err);
  return Text;
}

std::vector<std::string_view> SysInfoSplitLines(std::string_view Text) {
  std::vector<std::string_view> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) End = Text.size();
    Lines.push_back(Text.substr(Start, End - Start));
    // A CR directly followed by LF is one break. A final break adds no empty line, but empty lines
    // between breaks are kept. The views point into Text, which must outlive them.
    if (End < Text.size() && Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ++End;
    Start = End + 1;
  }
  return Lines;
}

