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

namespace {

// Bytes gathered before they are written.
constexpr size_t BufferSize = 64 * 1024;

}  // namespace

TFileReplacer::TFileReplacer(const std::string& FileName, bool RefuseLink) : FFileName(FileName) {
  struct stat St;
  if (RefuseLink && ::lstat(FileName.c_str(), &St) == 0 && S_ISLNK(St.st_mode))
    RaiseFileIOError("write", FileName, ELOOP);
  FTarget = WriteTarget(FileName);
  const bool Exists = ::stat(FTarget.c_str(), &St) == 0;
  if (Exists && !S_ISREG(St.st_mode)) {
    FFd = ::open(FTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (RefuseLink ? O_NOFOLLOW : 0));
    if (FFd < 0) RaiseFileIOError("write", FileName, errno);
    return;
  }
  const size_t Slash = FTarget.rfind('/');
  FDir = Slash == std::string::npos ? "." : Slash == 0 ? "/" : FTarget.substr(0, Slash);
  const std::string Base = Slash == std::string::npos ? FTarget : FTarget.substr(Slash + 1);
  std::string Temp = FDir + "/." + Base + ".XXXXXX";
  FFd = ::mkstemp(Temp.data());
  if (FFd < 0) RaiseFileIOError("write", FileName, errno);
  FTemp = std::move(Temp);
  if (Exists) {
    if (::fchown(FFd, St.st_uid, St.st_gid) != 0) {
      // Only the owner's own files keep their owner; the mode is kept anyway.
    }
    if (::fchmod(FFd, St.st_mode & 07777) != 0) Fail(errno);
  } else if (::fchmod(FFd, 0666 & ~CurrentUmask()) != 0) {
    Fail(errno);
  }
}

TFileReplacer::~TFileReplacer() {
  if (FFd >= 0) ::close(FFd);
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
}

void TFileReplacer::Fail(int Code) {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
  FBuffer.clear();
  RaiseFileIOError("write", FFileName, Code);
}

void TFileReplacer::WriteOut(std::string_view Bytes) {
  if (FFd < 0) RaiseFileIOError("write", FFileName, EBADF);
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t N = ::write(FFd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Fail(N < 0 ? errno : EIO);
    Done += static_cast<size_t>(N);
  }
}

void TFileReplacer::Write(std::string_view Bytes) {
  if (FBuffer.size() + Bytes.size() < BufferSize) {
    FBuffer.append(Bytes);
    return;
  }
  WriteOut(FBuffer);
  FBuffer.clear();
  if (Bytes.size() < BufferSize)
    FBuffer.append(Bytes);
  else
    WriteOut(Bytes);
}

void TFileReplacer::Commit() {
  WriteOut(FBuffer);
  FBuffer.clear();
  if (FTemp.empty()) {  // written in place
    const int Fd = FFd;
    FFd = -1;
    if (::close(Fd) != 0) RaiseFileIOError("write", FFileName, errno);
    return;
  }
  if (::fsync(FFd) != 0) Fail(errno);
  const int Fd = FFd;
  FFd = -1;
  if (::close(Fd) != 0) Fail(errno);
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) Fail(errno);
  FTemp.clear();
  const int DirFd = ::open(FDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    ::fsync(DirFd);  // best effort: the rename is done either way
    ::close(DirFd);
  }
}

void ReplaceFile(const std::string& FileName, const std::string& Bytes) {
  TFileReplacer File(FileName);
  File.Write(Bytes);
  File.Commit();
}

void RaiseFileIOError(const std::string& Action, const std::string& FileName, int Code) {
  throw EInOutError(Format("Unable to %s file \"%s\": %s", Action, FileName, SysErrorMessage(Code)), Code);
}
