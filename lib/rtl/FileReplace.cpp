#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "SysUtils.h"

namespace {

// The file that a write-back replaces: the final target of a symbolic link,
// so that the link stays; the name itself otherwise.
std::string WriteTarget(const std::string& FileName) {
  struct stat St;
  if (::lstat(FileName.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
    if (char* Real = ::realpath(FileName.c_str(), nullptr)) {
      std::string R(Real);
      std::free(Real);
      return R;
    }
  }
  return FileName;
}

// The process's file-creation mask, read without changing it.
mode_t CurrentUmask() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(Line.c_str() + 6, nullptr, 8));
  return 022;
}

}  // namespace

void ReplaceFile(const std::string& FileName, const std::string& Bytes) {
  const std::string Target = WriteTarget(FileName);
  const size_t Slash = Target.rfind('/');
  const std::string Dir = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Target.substr(0, Slash);
  const std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
  std::string Temp = Dir + "/." + Base + ".XXXXXX";
  const int Fd = ::mkstemp(Temp.data());
  if (Fd < 0) RaiseFileIOError("write", FileName, errno);
  auto Fail = [&](int Code) {
    ::close(Fd);
    ::unlink(Temp.c_str());
    RaiseFileIOError("write", FileName, Code);
  };
  struct stat St;
  if (::stat(Target.c_str(), &St) == 0) {
    if (::fchown(Fd, St.st_uid, St.st_gid) != 0) {
      // Only the owner's own files keep their owner; the mode is kept anyway.
    }
    if (::fchmod(Fd, St.st_mode & 07777) != 0) Fail(errno);
  } else if (::fchmod(Fd, 0666 & ~CurrentUmask()) != 0) {
    Fail(errno);
  }
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Fail(errno);
    Done += static_cast<size_t>(N);
  }
  if (::fsync(Fd) != 0) Fail(errno);
  if (::close(Fd) != 0) {
    const int Code = errno;
    ::unlink(Temp.c_str());
    RaiseFileIOError("write", FileName, Code);
  }
  if (::rename(Temp.c_str(), Target.c_str()) != 0) {
    const int Code = errno;
    ::unlink(Temp.c_str());
    RaiseFileIOError("write", FileName, Code);
  }
  const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    ::fsync(DirFd);  // best effort: the rename is done either way
    ::close(DirFd);
  }
}

void RaiseFileIOError(const std::string& Action, const std::string& FileName, int Code) {
  throw EInOutError(Format("Unable to %s file \"%s\": %s", Action, FileName, SysErrorMessage(Code)), Code);
}
