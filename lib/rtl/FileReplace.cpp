#include "FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "SignalHold.h"
#include "SysUtils.h"

namespace {

// The folder and the name of a file.
void SplitPath(const std::string& File, std::string& Dir, std::string& Base) {
  const size_t Slash = File.rfind('/');
  Dir = Slash == std::string::npos ? "." : Slash == 0 ? "/" : File.substr(0, Slash);
  Base = Slash == std::string::npos ? File : File.substr(Slash + 1);
}

// Raises EInOutError "Unable to write file "<FileName>": <Why>" with the
// error code Code.
[[noreturn]] void RaiseWriteError(const std::string& FileName, int Code, std::string_view Why) {
  throw EInOutError(Format("Unable to write file \"%s\": %s", FileName, std::string(Why)), Code);
}

// What a save says where the kernel's rule for shared folders refuses it
// (below, StrangersIn), with EACCES.
constexpr std::string_view StrangersLinkWhy = "it is another user's link in a shared folder";
constexpr std::string_view StrangersFileWhy = "it is another user's file in a shared folder";

// Whether Entry, in the folder Folder, belongs to a stranger in a shared
// folder: the folder has the sticky bit and may be written by those its
// Writable bits name, and Entry is neither the saving user's nor the
// folder owner's. The kernel follows no such link and writes no such file
// or FIFO (fs.protected_symlinks, _regular, _fifos); a save keeps that
// rule whatever the machine's settings say.
bool StrangersIn(const struct stat& Entry, const struct stat& Folder, mode_t Writable) {
  return (Folder.st_mode & S_ISVTX) != 0 && (Folder.st_mode & Writable) != 0 && Entry.st_uid != ::geteuid() &&
         Entry.st_uid != Folder.st_uid;
}

// Which of a shared folder's writers make a stranger's file of this kind
// one that a save leaves alone: everyone for a FIFO, the group too for a
// regular file; nobody for anything else.
mode_t SharedWriters(mode_t Kind) {
  return S_ISREG(Kind) ? S_IWOTH | S_IWGRP : S_ISFIFO(Kind) ? S_IWOTH : 0;
}

// An O_PATH descriptor of a folder on the way of a name, closed with it.
class TWayFolder {
 public:
  explicit TWayFolder(int Fd) : FFd(Fd) {}
  ~TWayFolder() { Reset(-1); }
  TWayFolder(const TWayFolder&) = delete;
  TWayFolder& operator=(const TWayFolder&) = delete;
  [[nodiscard]] int Fd() const { return FFd; }
  void Reset(int Fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
  }

 private:
  int FFd;
};

// Adds the components of Path to Todo, the first one last (so that it is
// taken next); empty ones and "." are left out.
void PushComponents(std::vector<std::string>& Todo, std::string_view Path) {
  std::vector<std::string> Parts;
  for (size_t Start = 0; Start <= Path.size();) {
    const size_t End = std::min(Path.find('/', Start), Path.size());
    const std::string_view Part = Path.substr(Start, End - Start);
    if (!Part.empty() && Part != ".") Parts.emplace_back(Part);
    Start = End + 1;
  }
  Todo.insert(Todo.end(), std::make_move_iterator(Parts.rbegin()), std::make_move_iterator(Parts.rend()));
}

// The text of the symbolic link Name of the folder Dir (Size: its size as
// lstat gives it, which may be 0 for the kernel's own links); false where
// it cannot be read.
bool ReadLinkAt(int Dir, const char* Name, size_t Size, std::string& Link) {
  for (Link.assign(std::max<size_t>(Size + 1, 256), '\0');; Link.assign(2 * Link.size(), '\0')) {
    const ssize_t N = ::readlinkat(Dir, Name, Link.data(), Link.size());
    if (N <= 0) return false;
    if (static_cast<size_t>(N) < Link.size()) {
      Link.resize(static_cast<size_t>(N));
      return true;
    }
    if (Link.size() > 1024 * 1024) return false;
  }
}

// Follows FileName as the kernel does, one component at a time from the
// folder reached so far (held open, so that none is looked up by name
// twice), and refuses (EInOutError, EACCES) the first symbolic link on the
// way, of a folder or of the file, that the rule for shared folders keeps
// the user from following. Returns the path of the file the name leads to,
// absolute and without links; "" where it is not there or cannot be
// followed (a folder missing or not to be searched, too many links), which
// the call that uses the name then meets itself.
std::string FollowName(const std::string& FileName) {
  std::string Resolved;  // the folder reached: absolute, no links; "" for "/"
  const bool Absolute = FileName.starts_with('/');
  if (!Absolute) {
    char* Cwd = ::getcwd(nullptr, 0);
    if (Cwd == nullptr) return {};
    Resolved = std::string_view(Cwd) == "/" ? "" : Cwd;
    std::free(Cwd);
  }
  TWayFolder Dir(::open(Absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> Todo;
  PushComponents(Todo, FileName);
  for (int Links = 0; !Todo.empty();) {
    if (Dir.Fd() < 0) return {};
    const std::string Part = std::move(Todo.back());
    Todo.pop_back();
    if (Part == "..") {
      Dir.Reset(::openat(Dir.Fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      Resolved.erase(std::min(Resolved.rfind('/'), Resolved.size()));
      continue;
    }
    struct stat St;
    if (::fstatat(Dir.Fd(), Part.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (S_ISLNK(St.st_mode)) {
      struct stat Folder;
      if (::fstat(Dir.Fd(), &Folder) == 0 && StrangersIn(St, Folder, S_IWOTH))
        RaiseWriteError(FileName, EACCES, StrangersLinkWhy);
      std::string Link;
      if (++Links > 40 || !ReadLinkAt(Dir.Fd(), Part.c_str(), static_cast<size_t>(St.st_size), Link)) return {};
      if (Link.starts_with('/')) {
        Dir.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        Resolved.clear();
      }
      PushComponents(Todo, Link);
      continue;
    }
    Resolved += "/" + Part;
    if (Todo.empty()) break;
    if (!S_ISDIR(St.st_mode)) return {};
    Dir.Reset(::openat(Dir.Fd(), Part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (Dir.Fd() < 0) return {};
  return Resolved.empty() ? "/" : Resolved;
}

// Whether no symbolic link stands anywhere on the way to the folder Dir:
// one look by the kernel (openat2, RESOLVE_NO_SYMLINKS); false where it
// finds one or cannot tell.
bool FolderWithoutLinks(const std::string& Dir) {
  open_how How{};
  How.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  How.resolve = RESOLVE_NO_SYMLINKS;
  const long Fd = ::syscall(SYS_openat2, AT_FDCWD, Dir.c_str(), &How, sizeof How);
  if (Fd < 0) return false;
  ::close(static_cast<int>(Fd));
  return true;
}

// The file that a write-back replaces: the final target of a symbolic link,
// so that the link stays (a file not there yet is made where the last link
// of the chain points, as an open for writing makes it); the name itself
// otherwise. Every link on the way is followed only where the rule for
// shared folders lets the user follow it (FollowName); a name without any
// is left as it is at once.
std::string WriteTarget(const std::string& FileName) {
  struct stat St;
  const bool Link = ::lstat(FileName.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
  std::string Dir, Base;
  SplitPath(FileName, Dir, Base);
  if (!Link && !Base.empty() && FolderWithoutLinks(Dir)) return FileName;
  const std::string End = FollowName(FileName);
  if (!Link) return FileName;
  if (!End.empty()) return End;
  std::string Name = FileName;
  for (int Hops = 0; Hops < 40 && ::lstat(Name.c_str(), &St) == 0 && S_ISLNK(St.st_mode); ++Hops) {
    std::string Link;
    if (!ReadLinkAt(AT_FDCWD, Name.c_str(), static_cast<size_t>(St.st_size), Link)) return FileName;
    const size_t Slash = Name.rfind('/');
    Name = Link[0] == '/' || Slash == std::string::npos ? Link : Name.substr(0, Slash + 1) + Link;
  }
  return Name;
}

// The process's file-creation mask, read without changing it.
mode_t CurrentUmask() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(Line.c_str() + 6, nullptr, 8));
  return 022;
}

// The name of the new file of a replacement: "." Stem "." six letters or
// digits (made by mkostemps) and a mark: ReplacementMark, or in the temporary
// folder the mark of the file it stands for (CopyMark). Stem is the target's
// name or, where that would not fit, its shortened form (ReplacementStem).
constexpr std::string_view ReplacementMark = ".saving";
constexpr size_t ReplacementRandom = 6;
constexpr size_t StemHashDigits = 16;

// The length of a replacement's name beside its stem, with a mark of MarkSize.
constexpr size_t ReplacementExtra(size_t MarkSize) { return 1 + 1 + ReplacementRandom + MarkSize; }

// The mark of the new files that a save of the file Target makes in the
// temporary folder: ReplacementMark, "." and the target's device and inode
// in hexadecimal digits, ".saving.<device>.<inode>". It ends in a digit,
// where every other replacement's name ends in ReplacementMark, so that no
// save of another file, nor of a file of the temporary folder itself, takes
// it for one of its own.
std::string CopyMark(const struct stat& Target) {
  char Id[2 * 16 + 3];
  std::snprintf(Id, sizeof Id, ".%llx.%llx", static_cast<unsigned long long>(Target.st_dev),
                static_cast<unsigned long long>(Target.st_ino));
  return std::string(ReplacementMark) + Id;
}

// The longest name the file system of Dir allows (255 when unknown).
size_t NameMaxOf(const std::string& Dir) {
  const long Max = ::pathconf(Dir.c_str(), _PC_NAME_MAX);
  return Max > 0 ? static_cast<size_t>(Max) : 255;
}

// FNV-1a, 64 bits: the same for the same name in every run.
uint64_t NameHash(std::string_view Name) {
  uint64_t H = 14695981039346656037ull;
  for (const char C : Name) {
    H ^= static_cast<unsigned char>(C);
    H *= 1099511628211ull;
  }
  return H;
}

// What stands for the target Base in the names of its new files (with Mark),
// whose length may be NameMax at most: Base, or its beginning, "~" and the
// hash of the whole of Base in hexadecimal digits.
std::string ReplacementStem(std::string_view Base, size_t NameMax, std::string_view Mark = ReplacementMark) {
  const size_t Extra = ReplacementExtra(Mark.size());
  if (Base.size() + Extra <= NameMax) return std::string(Base);
  const size_t Fixed = Extra + 1 + StemHashDigits;
  size_t Keep = std::min(NameMax > Fixed ? NameMax - Fixed : 0, Base.size());
  while (Keep > 0 && (static_cast<unsigned char>(Base[Keep]) & 0xC0) == 0x80) --Keep;
  char Hash[StemHashDigits + 1];
  std::snprintf(Hash, sizeof Hash, "%016llx", static_cast<unsigned long long>(NameHash(Base)));
  return std::string(Base.substr(0, Keep)) + "~" + Hash;
}

// The stem in Entry when it has the form of a replacement's name with Mark;
// empty otherwise.
std::string_view StemOf(std::string_view Entry, std::string_view Mark) {
  if (Entry.size() <= ReplacementExtra(Mark.size()) || Entry[0] != '.' || !Entry.ends_with(Mark)) return {};
  const size_t RandomAt = Entry.size() - Mark.size() - ReplacementRandom;
  if (Entry[RandomAt - 1] != '.') return {};
  const std::string_view Random = Entry.substr(RandomAt, ReplacementRandom);
  if (!std::all_of(Random.begin(), Random.end(), [](char C) {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
      }))
    return {};
  return Entry.substr(1, RandomAt - 2);
}

// Calls Found(entry, stem) for every entry of the folder Dir that has the
// form of a replacement's name with Mark; nothing when the folder cannot be
// read.
template <class F>
void ForEachReplacementName(const std::string& Dir, std::string_view Mark, F&& Found) {
  DIR* D = ::opendir(Dir.c_str());
  if (D == nullptr) return;
  while (const dirent* E = ::readdir(D)) {
    const std::string_view Stem = StemOf(E->d_name, Mark);
    if (!Stem.empty()) Found(E->d_name, Stem);
  }
  ::closedir(D);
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

// Removes the leftovers in Dir whose names hold Stem and Mark; how many.
int RemoveLeftoversIn(const std::string& Dir, const std::string& Stem, std::string_view Mark) {
  const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd < 0) return 0;
  int Removed = 0;
  ForEachReplacementName(Dir, Mark, [&](const char* Entry, std::string_view EntryStem) {
    if (EntryStem == Stem && RemoveLeftover(DirFd, Entry)) ++Removed;
  });
  ::close(DirFd);
  return Removed;
}

// The new file of a replacement in Dir whose names hold Stem and Mark;
// errors name the file Reported.
int NewReplacement(const std::string& Dir, const std::string& Stem, std::string_view Mark,
                   const std::string& Reported, std::string& TempName) {
  for (;;) {
    std::string Temp = Dir + "/." + Stem + "." + std::string(ReplacementRandom, 'X') + std::string(Mark);
    const int Fd = ::mkostemps(Temp.data(), static_cast<int>(Mark.size()), O_CLOEXEC);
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

// Dir without the slashes at its end ("/" stays).
std::string WithoutTrailingSlashes(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

// Syncs the folder's entries (best effort: what is renamed stays so).
void SyncFolder(int DirFd) {
  if (DirFd >= 0) ::fsync(DirFd);
}

}  // namespace

int CreateReplacementFile(const std::string& Target, std::string& TempName) {
  std::string Dir, Base;
  SplitPath(Target, Dir, Base);
  return NewReplacement(Dir, ReplacementStem(Base, NameMaxOf(Dir)), ReplacementMark, Target, TempName);
}

int RemoveReplacementLeftovers(const std::string& Target) {
  std::string Dir, Base;
  SplitPath(Target, Dir, Base);
  return RemoveLeftoversIn(Dir, ReplacementStem(Base, NameMaxOf(Dir)), ReplacementMark);
}

TReplaceFolder::TReplaceFolder(const std::string& Dir)
    : FDir(WithoutTrailingSlashes(Dir.empty() ? "." : Dir)),
      FDirFd(::open(FDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      FNameMax(NameMaxOf(FDir)) {
  if (FDirFd < 0) return;  // its saves fail with their own errors
  ForEachReplacementName(FDir, ReplacementMark, [&](const char* Entry, std::string_view Stem) {
    FLeftovers[std::string(Stem)].emplace_back(Entry);
  });
}

TReplaceFolder::~TReplaceFolder() {
  if (FRenamed) SyncFolder(FDirFd);
  if (FDirFd >= 0) ::close(FDirFd);
}

bool TReplaceFolder::Holds(const std::string& Dir) const {
  return FDirFd >= 0 && WithoutTrailingSlashes(Dir) == FDir;
}

int TReplaceFolder::RemoveLeftovers(const std::string& Base) {
  const auto It = FLeftovers.find(ReplacementStem(Base, FNameMax));
  if (It == FLeftovers.end()) return 0;
  int Removed = 0;
  for (const std::string& Entry : It->second)
    if (RemoveLeftover(FDirFd, Entry.c_str())) ++Removed;
  FLeftovers.erase(It);
  return Removed;
}

namespace {

// Bytes gathered before they are written.
constexpr size_t BufferSize = 64 * 1024;

// The temporary folder: TMPDIR, or /tmp where it is not set.
std::string TempFolder() {
  const char* Dir = std::getenv("TMPDIR");
  return WithoutTrailingSlashes(Dir != nullptr && *Dir != '\0' ? Dir : "/tmp");
}

// Writes all of Bytes to Fd; false with errno set when a write fails.
bool WriteAllTo(int Fd, std::string_view Bytes) {
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      if (N == 0) errno = EIO;
      return false;
    }
    Done += static_cast<size_t>(N);
  }
  return true;
}

// The process's file-size limit (RLIMIT_FSIZE) in bytes; the largest size
// when there is none.
uint64_t FileSizeLimit() {
  rlimit Limit{};
  if (::getrlimit(RLIMIT_FSIZE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return Limit.rlim_cur;
}

void (*InPlaceCopyHook)(int Blocks) = nullptr;

// How long a copy over an old file waits for the file's lock while another
// holds it. Another save's copy holds it only while it writes, well under a
// second even for tens of megabytes; a lock held longer is another
// program's (a viewer's read lock), and the save fails instead of leaving
// its caller, often a window's thread, waiting.
constexpr auto LockWait = std::chrono::seconds(5);

// Takes an exclusive lock of the whole file Fd for a copy over its bytes,
// so that two saves that both write over one file take turns instead of
// mixing their bytes: a record lock of Fd's open file description, which
// lasts until it is closed and which flock's locks (the share modes') do
// not touch. Waits while another holds one, for LockWait at most; false
// where it is still held then. A file system without such locks copies
// without one.
bool LockForCopy(int Fd) {
  struct flock Whole {};
  Whole.l_type = F_WRLCK;
  Whole.l_whence = SEEK_SET;  // from 0, to the end however far it goes
  const auto Until = std::chrono::steady_clock::now() + LockWait;
  for (auto Pause = std::chrono::milliseconds(1);;) {
    if (::fcntl(Fd, F_OFD_SETLK, &Whole) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return true;
    if (InPlaceCopyHook) InPlaceCopyHook(0);
    if (std::chrono::steady_clock::now() >= Until) return false;
    std::this_thread::sleep_for(Pause);
    Pause = std::min(2 * Pause, std::chrono::milliseconds(100));
  }
}

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// The flags of an open of the judged file at its name: links followed only
// where they are.
int NoFollow(bool RefuseLink) { return RefuseLink ? O_NOFOLLOW : 0; }

// What a save says where another file has taken the name of the one it
// began with (ESTALE).
constexpr std::string_view ReplacedWhy = "it was replaced while it was saved";

}  // namespace

void SetInPlaceCopyHook(void (*Hook)(int Blocks)) { InPlaceCopyHook = Hook; }

// A save takes one of four roads, chosen by what stands at the name and by
// what its folder allows:
// - the ordinary road: a new file beside the target, renamed over it on
//   Commit. Nothing of the old file is opened, so a lease another process
//   keeps on it, or a program running from it, holds nothing up;
// - in place: a device or a pipe, written through an open made here;
// - a copy from beside: the rename over the target is refused (another
//   user's file under the sticky bit): its new file's bytes are written
//   over the old ones (CopyOver);
// - a copy from the temporary folder: the folder takes no new file, while
//   the target may be written: the new file is made in TMPDIR (else /tmp),
//   named for the file it stands for (CopyMark), and Commit copies it over.
// The file found at the name here is the judged file. The roads that copy
// pin it (Pin), and the copy writes it only while the name still leads to
// it; otherwise the save fails with its new bytes kept (FailReplaced).
TFileReplacer::TFileReplacer(const std::string& FileName, TReplaceOptions Options, TReplaceFolder* Folder)
    : FFileName(FileName), FRefuseLink(Options.RefuseLink), FSizeLimit(FileSizeLimit()) {
  struct stat& St = FJudged;
  if (Options.RefuseLink && ::lstat(FileName.c_str(), &St) == 0 && S_ISLNK(St.st_mode))
    RaiseFileIOError("write", FileName, ELOOP);
  FTarget = WriteTarget(FileName);
  std::string Base;
  SplitPath(FTarget, FDir, Base);
  // The target holds no link by now: one found here was put there since
  // its way was followed, and is followed no further.
  FExists = ::fstatat(AT_FDCWD, FTarget.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0;
  struct stat Parent {};  // FDir, where another user's file was at the name
  if (FExists) {
    if (S_ISLNK(St.st_mode)) RaiseFileIOError("write", FileName, ELOOP);  // made a link just now
    if (S_ISDIR(St.st_mode)) RaiseFileIOError("write", FileName, EISDIR);
    // Judged on the file found here, so that none put at the name since its
    // links were followed passes.
    if (St.st_uid != ::geteuid() && ::stat(FDir.c_str(), &Parent) != 0) Parent = {};
    if (StrangersIn(St, Parent, SharedWriters(St.st_mode)))
      Fail(EACCES, StrangersFileWhy);
    // A file that the permissions keep from the user, not one that only an
    // open for writing refuses (a running program's, ETXTBSY).
    if (Options.RefuseReadOnly && ::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0)
      RaiseFileIOError("write", FileName, errno);
  }
  if (FExists && !S_ISREG(St.st_mode)) {
    // In place: a device or a pipe cannot be taken the place of. (A pipe's
    // open waits for its reader.)
    FFd = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | NoFollow(Options.RefuseLink));
    if (FFd < 0) RaiseFileIOError("write", FileName, errno);
    struct stat Opened;
    if (::fstat(FFd, &Opened) != 0) Fail(errno);
    if (!SameFile(Opened, St)) Fail(ESTALE, ReplacedWhy);
    return;
  }
  try {
    if (Folder && Folder->Holds(FDir)) {
      FFolder = Folder;
      Folder->RemoveLeftovers(Base);
      FFd = NewReplacement(FDir, ReplacementStem(Base, Folder->FNameMax), ReplacementMark, FileName, FTemp);
    } else {
      RemoveReplacementLeftovers(FTarget);
      FFd = NewReplacement(FDir, ReplacementStem(Base, NameMaxOf(FDir)), ReplacementMark, FileName, FTemp);
    }
  } catch (const EInOutError& E) {
    // A copy from the temporary folder (private, mode 0600). Where its new
    // file cannot be made there either, the old file stays as it is.
    if (!MayWriteOver(E.ErrorCode)) throw;
    Pin();
    const std::string Temp = TempFolder(), Mark = CopyMark(St);
    try {
      const std::string Stem = ReplacementStem(Base, NameMaxOf(Temp), Mark);
      RemoveLeftoversIn(Temp, Stem, Mark);
      FFd = NewReplacement(Temp, Stem, Mark, FileName, FTemp);
    } catch (const EInOutError& Elsewhere) {
      throw EInOutError(Format("%s; nor can its new file be made in \"%s\": %s", E.Message(), Temp,
                               SysErrorMessage(Elsewhere.ErrorCode)),
                        E.ErrorCode);
    }
    FCopyOnCommit = true;
    FLimited = true;
    return;
  }
  FLimited = true;
  if (FExists) {
    // The folder owner's file under the sticky bit (a stranger's is refused
    // above): the rename over it will be refused, and its bytes written over.
    if (St.st_uid != ::geteuid() && (Parent.st_mode & S_ISVTX) != 0) Pin();
    // The mode first: a file given to its owner may be no longer the
    // caller's to change.
    if (::fchmod(FFd, St.st_mode & 07777) != 0) Fail(errno);
    if (::fchown(FFd, St.st_uid, St.st_gid) != 0) {
      // Only the owner's own files keep their owner; the mode is kept anyway.
    }
  } else if (::fchmod(FFd, 0666 & ~CurrentUmask()) != 0) {
    Fail(errno);
  }
}

TFileReplacer::~TFileReplacer() {
  if (FFd >= 0) ::close(FFd);
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
}

TFileReplacer::TDescriptor::~TDescriptor() {
  if (Fd >= 0) ::close(Fd);
}

int TFileReplacer::TDescriptor::Release() { return std::exchange(Fd, -1); }

void TFileReplacer::TDescriptor::Close() {
  if (Fd >= 0) ::close(Release());
}

bool TFileReplacer::MayWriteOver(int Code) const {
  return FExists && (Code == EACCES || Code == EPERM) &&
         ::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) == 0;
}

void TFileReplacer::Pin() {
  // An open of the name alone: it reads and writes nothing, breaks no lease
  // and keeps no program from running, but holds the inode, whose number no
  // file made later can take while it is open.
  FPin.Fd = ::open(FTarget.c_str(), O_PATH | O_CLOEXEC | NoFollow(FRefuseLink));
  struct stat Pinned;
  if (FPin.Fd < 0 || ::fstat(FPin.Fd, &Pinned) != 0) {
    FPin.Close();  // judged by its number alone, then
  } else if (!SameFile(Pinned, FJudged)) {
    Fail(ESTALE, ReplacedWhy);
  }
}

bool TFileReplacer::NameHoldsJudged() const {
  struct stat Now;
  if (::fstatat(AT_FDCWD, FFileName.c_str(), &Now, FRefuseLink ? AT_SYMLINK_NOFOLLOW : 0) != 0 ||
      !SameFile(Now, FJudged))
    return false;
  // Still linked: held open, its number is no other file's.
  const int Held = FOld.Fd >= 0 ? FOld.Fd : FPin.Fd;
  return Held < 0 || (::fstat(Held, &Now) == 0 && Now.st_nlink > 0);
}

void TFileReplacer::Fail(int Code, std::string_view Why) {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  FOld.Close();
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
  FBuffer.clear();
  if (!Why.empty()) RaiseWriteError(FFileName, Code, Why);
  RaiseFileIOError("write", FFileName, Code);
}

void TFileReplacer::FailKeeping(int Code, std::string_view Why) {
  FOld.Close();
  if (FFd >= 0) ::close(FFd);  // unlocked: the next save of the file removes it
  FFd = -1;
  const std::string Kept = std::exchange(FTemp, {});
  throw EInOutError(Format("Unable to write file \"%s\": %s; its new contents are kept in \"%s\"", FFileName,
                           Why.empty() ? SysErrorMessage(Code) : std::string(Why), Kept),
                    Code);
}

void TFileReplacer::FailReplaced() {
  if (FCopyOnCommit) {
    // The leftover in the temporary folder is named for the file it stands
    // for: now the one at the name, whose next save removes it.
    struct stat Now;
    if (::lstat(FFileName.c_str(), &Now) == 0 && S_ISREG(Now.st_mode) && !SameFile(Now, FJudged)) {
      const std::string OldMark = CopyMark(FJudged);
      if (FTemp.ends_with(OldMark)) {
        const std::string Renamed = FTemp.substr(0, FTemp.size() - OldMark.size()) + CopyMark(Now);
        if (::renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, Renamed.c_str(), RENAME_NOREPLACE) == 0) FTemp = Renamed;
      }
    }
  }
  FailKeeping(ESTALE, ReplacedWhy);
}

void TFileReplacer::WriteOut(std::string_view Bytes) {
  if (FFd < 0) RaiseFileIOError("write", FFileName, EBADF);
  // A write past the file-size limit would raise SIGXFSZ, which ends a
  // program that does not ignore it, with the new file left behind; the
  // save fails as that write would (EFBIG) before it is made.
  if (FLimited) {
    if (Bytes.size() > FSizeLimit - std::min(FSizeLimit, FWritten)) Fail(EFBIG);
    FWritten += Bytes.size();
  }
  if (!WriteAllTo(FFd, Bytes)) Fail(errno);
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
  if (FCopyOnCommit) {
    CopyOver(EACCES);
    return;
  }
  if (::fsync(FFd) != 0) Fail(errno);
  // Renamed while still locked, so that no other save takes the new file for
  // a leftover; what it holds is on the disk already (fsync).
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
    // Refused: a copy from beside (which looks at the name first). A file
    // the user may not write refuses it, unless another has taken the name.
    const int Code = errno;
    if (!MayWriteOver(Code)) {
      if (FExists && (Code == EACCES || Code == EPERM) && !NameHoldsJudged()) FailReplaced();
      Fail(Code);
    }
    CopyOver(Code);
    return;
  }
  FTemp.clear();
  const int Fd = FFd;
  FFd = -1;
  ::close(Fd);
  FPin.Close();
  if (FFolder) {
    FFolder->FRenamed = true;  // synced when the folder's saves end
    return;
  }
  const int DirFd = ::open(FDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  SyncFolder(DirFd);
  if (DirFd >= 0) ::close(DirFd);
}

void TFileReplacer::OpenForCopy(int Refused) {
  // Looked at first, so that nothing put at the name meanwhile (a device, a
  // pipe) is opened.
  if (!NameHoldsJudged()) FailReplaced();
  // O_NONBLOCK: a lease that another process keeps refuses the open at once
  // (EWOULDBLOCK) instead of holding the save up for the lease's break.
  FOld.Fd = ::open(FFileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | NoFollow(FRefuseLink));
  if (FOld.Fd < 0) {
    const int Code = errno;
    if (Code == EWOULDBLOCK) Fail(Code, "another program holds a lease on it");
    if (Code == EACCES || Code == EPERM || Code == EROFS) Fail(Refused);
    if (!NameHoldsJudged()) FailReplaced();
    Fail(Code);
  }
  struct stat Opened;
  if (::fstat(FOld.Fd, &Opened) != 0) Fail(errno);
  if (!SameFile(Opened, FJudged)) FailReplaced();
  const int Flags = ::fcntl(FOld.Fd, F_GETFL);
  if (Flags < 0 || ::fcntl(FOld.Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0) Fail(errno);
}

void TFileReplacer::CopyOver(int Refused) {
  // Until the old bytes are touched a failure leaves the old file whole (and
  // removes the new one); from then on it keeps the new file and names it.
  struct stat New;
  if (::fstat(FFd, &New) != 0 || ::lseek(FFd, 0, SEEK_SET) != 0) Fail(errno);
  const auto Size = static_cast<uint64_t>(New.st_size);
  // The old file would be cut off at the limit (EFBIG half-way).
  if (Size > FileSizeLimit()) Fail(EFBIG);
  OpenForCopy(Refused);
  if (!LockForCopy(FOld.Fd)) Fail(EAGAIN, "another save or program holds it locked");
  // The room for the new bytes first, beside the old file's own (whose
  // blocks they take over): a full disk or a quota refuses it here. A file
  // system that cannot reserve room goes on without.
  if (Size > 0) {
    int Rc;
    do {
      Rc = ::fallocate(FOld.Fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Size));
    } while (Rc != 0 && errno == EINTR);
    if (Rc != 0 && errno != EOPNOTSUPP && errno != ENOSYS) Fail(errno);
  }
  if (InPlaceCopyHook) InPlaceCopyHook(-1);
  // The last look before the first byte; what the locks and the room took
  // may have let another file take the name meanwhile.
  if (!NameHoldsJudged()) FailReplaced();
  std::string Block(BufferSize, '\0');
  int Code = 0;
  bool Replaced = false;
  {
    // From the first byte written over the old ones until the new file is
    // whole in their place and gone from where it was made.
    TSignalHold Hold;
    for (int Blocks = 0;;) {
      const ssize_t N = ::read(FFd, Block.data(), Block.size());
      if (N < 0 && errno == EINTR) continue;
      if (N == 0) break;
      if (N < 0 || !WriteAllTo(FOld.Fd, std::string_view(Block.data(), static_cast<size_t>(N)))) {
        Code = errno ? errno : EIO;
        break;
      }
      if (InPlaceCopyHook) InPlaceCopyHook(++Blocks);
    }
    // Cut to the new length (the old file may have been longer), and on the
    // disk before the new file goes.
    if (!Code && (::ftruncate(FOld.Fd, static_cast<off_t>(Size)) != 0 || ::fsync(FOld.Fd) != 0)) Code = errno;
    // Taken from its name while it was written: the save did not put its
    // bytes there, and keeps them.
    Replaced = !Code && !NameHoldsJudged();
    if (::close(FOld.Release()) != 0 && !Code) Code = errno;
    if (!Code && !Replaced) {
      ::unlink(FTemp.c_str());  // still locked, so that no other save takes it meanwhile
      FTemp.clear();
      ::close(FFd);
      FFd = -1;
    }
  }
  FPin.Close();
  if (Replaced) FailReplaced();
  if (Code) FailKeeping(Code);
}

void ReplaceFile(const std::string& FileName, const std::string& Bytes) {
  TFileReplacer File(FileName);
  File.Write(Bytes);
  File.Commit();
}

void RaiseFileIOError(const std::string& Action, const std::string& FileName, int Code) {
  throw EInOutError(Format("Unable to %s file \"%s\": %s", Action, FileName, SysErrorMessage(Code)), Code);
}
