#include "FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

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

// The folder and the name of a file.
void SplitPath(const std::string& File, std::string& Dir, std::string& Base) {
  const size_t Slash = File.rfind('/');
  Dir = Slash == std::string::npos ? "." : Slash == 0 ? "/" : File.substr(0, Slash);
  Base = Slash == std::string::npos ? File : File.substr(Slash + 1);
}

// The name of the new file of a replacement of Base: "." Base "." six
// letters or digits (made by mkstemps) and ReplacementMark.
constexpr const char* ReplacementMark = ".saving";
constexpr size_t ReplacementRandom = 6;

bool IsReplacementName(std::string_view Entry, std::string_view Base) {
  const std::string_view Mark = ReplacementMark;
  if (Entry.size() != 1 + Base.size() + 1 + ReplacementRandom + Mark.size() || Entry[0] != '.' ||
      Entry.substr(1, Base.size()) != Base || Entry[1 + Base.size()] != '.' || !Entry.ends_with(Mark))
    return false;
  const std::string_view Random = Entry.substr(Base.size() + 2, ReplacementRandom);
  return std::all_of(Random.begin(), Random.end(), [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
  });
}

// Removes the leftover Dir/Entry when it is still what was judged: a regular
// file whose lock no one holds.
bool RemoveLeftover(int DirFd, const char* Entry) {
  const int Fd = ::openat(DirFd, Entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0) return false;
  struct stat Open, Named;
  // The lock is kept until the name is gone, so that no save can take the
  // file in between; the name must still lead to the file that was locked.
  const bool Removed = ::fstat(Fd, &Open) == 0 && S_ISREG(Open.st_mode) && ::flock(Fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::fstatat(DirFd, Entry, &Named, AT_SYMLINK_NOFOLLOW) == 0 && Named.st_dev == Open.st_dev &&
                       Named.st_ino == Open.st_ino && ::unlinkat(DirFd, Entry, 0) == 0;
  ::close(Fd);
  return Removed;
}

// CreateReplacementFile; errors name the file Reported.
int NewReplacement(const std::string& Target, const std::string& Reported, std::string& TempName) {
  std::string Dir, Base;
  SplitPath(Target, Dir, Base);
  for (;;) {
    std::string Temp = Dir + "/." + Base + "." + std::string(ReplacementRandom, 'X') + ReplacementMark;
    const int Fd = ::mkstemps(Temp.data(), static_cast<int>(std::string_view(ReplacementMark).size()));
    if (Fd < 0) RaiseFileIOError("write", Reported, errno);
    struct stat St;
    if (::flock(Fd, LOCK_EX) != 0 || ::fstat(Fd, &St) != 0) {
      const int Code = errno;
      ::close(Fd);
      ::unlink(Temp.c_str());
      RaiseFileIOError("write", Reported, Code);
    }
    // Another save may have taken it for a leftover before it was locked
    // and removed it: then a new one is made.
    if (St.st_nlink > 0) {
      TempName = std::move(Temp);
      return Fd;
    }
    ::close(Fd);
  }
}

}  // namespace

int CreateReplacementFile(const std::string& Target, std::string& TempName) {
  return NewReplacement(Target, Target, TempName);
}

int RemoveReplacementLeftovers(const std::string& Target) {
  std::string Dir, Base;
  SplitPath(Target, Dir, Base);
  DIR* D = ::opendir(Dir.c_str());
  if (D == nullptr) return 0;
  int Removed = 0;
  while (const dirent* E = ::readdir(D))
    if (IsReplacementName(E->d_name, Base) && RemoveLeftover(::dirfd(D), E->d_name)) ++Removed;
  ::closedir(D);
  return Removed;
}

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
  std::string Base;
  SplitPath(FTarget, FDir, Base);
  RemoveReplacementLeftovers(FTarget);
  FFd = NewReplacement(FTarget, FileName, FTemp);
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
  // Renamed while still locked, so that no other save takes the new file for
  // a leftover; what it holds is on the disk already (fsync).
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) Fail(errno);
  FTemp.clear();
  const int Fd = FFd;
  FFd = -1;
  ::close(Fd);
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
