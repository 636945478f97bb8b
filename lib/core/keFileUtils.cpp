/*
 * POSIX file helpers built on stat, access, open and the directory calls; each Wide variant
 * converts its UTF-16 names to UTF-8 and calls the Ansi one. Temporary names come from
 * GetTempDirectory plus a counter or a mkostemps or mkdtemp template, and FileOpenWide maps share
 * modes onto non-blocking flock. Path helpers are textual, built on NormalisePath and
 * ExpandAgainst with the current folder as base. Folder walks use DirSearch, and TScanDirectory
 * keeps in FOpen the device and inode of each folder on the current path to skip link cycles. Tree
 * removal opens each folder relative to its parent, through TTreeTop, ListFolder and the At
 * functions.
 */
#include "keFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"
#include "Unicode.h"

namespace {

std::string U8(const std::u16string& S) { return UTF16ToUTF8(S); }

std::string WithSlash(std::string S) {
  // An empty path becomes "/", and a path already ending in '/' is left as it is.
  if (S.empty() || S.back() != '/') S += '/';
  return S;
}

std::string WithoutSlash(std::string S) {
  while (S.size() > 1 && S.back() == '/') S.pop_back();
  return S;
}

bool StatOf(const std::string& Name, struct stat& St, bool Follow) {
  // Follow chooses stat, which reports a link's target, over lstat, which reports the link itself.
  return (Follow ? ::stat(Name.c_str(), &St) : ::lstat(Name.c_str(), &St)) == 0;
}

std::string CurrentDir() {
  std::string Buf(4096, '\0');
  // getcwd fails with ERANGE when the buffer is too small; the buffer doubles until it passes 1
  // MiB, and "/" is returned on that or on any other failure.
  while (!::getcwd(Buf.data(), Buf.size())) {
    if (errno != ERANGE || Buf.size() > (1u << 20)) return "/";
    Buf.resize(Buf.size() * 2);
  }
  // Cuts the string at the terminating zero, dropping the unused buffer tail.
  Buf.resize(std::char_traits<char>::length(Buf.c_str()));
  return Buf;
}

// Collapses ".", ".." and repeated "/" of an absolute path; a trailing "/" is kept.
std::string NormalisePath(const std::string& Abs) {
  // Example: "/a/./b//../c/" splits into a, ., b, "", .., c, "" and keeps a and c, giving "/a/c/";
  // a ".." at the root is dropped, so "/../x" gives "/x".
  std::vector<std::string> Parts;
  size_t I = 0;
  while (I <= Abs.size()) {
    size_t J = Abs.find('/', I);
    if (J == std::string::npos) J = Abs.size();
    std::string P = Abs.substr(I, J - I);
    if (P == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!P.empty() && P != ".") {
      Parts.push_back(P);
    }
    I = J + 1;
  }
  std::string R;
  for (const auto& P : Parts) R += "/" + P;
  if (R.empty()) return "/";
  if (Abs.size() > 1 && Abs.back() == '/') R += '/';
  return R;
}

// Name made absolute against the folder Base (itself absolute); "~" is the home folder.
std::string ExpandAgainst(const std::string& Name, const std::string& Base) {
  // Only "~" and "~/..." refer to HOME, and "~user" falls through as a relative name. The doubled
  // slash from HOME + "/" + "/x" is collapsed by NormalisePath, and an unset HOME means "/".
  if (Name == "~" || Name.rfind("~/", 0) == 0) {
    const char* Home = std::getenv("HOME");
    return NormalisePath(std::string(Home ? Home : "/") + "/" + Name.substr(1));
  }
  if (!Name.empty() && Name[0] == '/') return NormalisePath(Name);
  return NormalisePath(Base + "/" + Name);
}

std::string ExtractFilePath(const std::string& Name) {
  size_t P = Name.rfind('/');
  // The folder keeps its trailing '/'; a bare name has no folder and gives "".
  return P == std::string::npos ? "" : Name.substr(0, P + 1);
}

bool CanEnter(const std::string& Dir) { return DirExistsAnsi(Dir) && ::access(Dir.c_str(), X_OK) == 0; }

// The drive part of a path: its leading //host/share, or "".
std::string DrivePart(const std::string& P) {
  // Example: "//host/share/x" gives "//host/share", "//host" gives itself, and a path not starting
  // with "//" gives "".
  if (P.size() < 2 || P[0] != '/' || P[1] != '/') return "";
  size_t Host = P.find('/', 2);
  if (Host == std::string::npos) return P;
  size_t Share = P.find('/', Host + 1);
  return Share == std::string::npos ? P : P.substr(0, Share);
}

void FillRec(TRawbyteSearchRec& R, const std::string& Name, const struct stat& St, bool IsLink) {
  // Size, mode and time come from St, which may describe a link's target, while the link flag
  // comes from the caller's lstat; a leading dot marks hidden and a missing owner-write bit marks
  // read-only.
  R.Name = Name;
  R.Size = static_cast<int64_t>(St.st_size);
  R.Mode = St.st_mode;
  R.Time = static_cast<int64_t>(St.st_mtime);
  R.Attr = 0;
  if (S_ISDIR(St.st_mode)) R.Attr |= faDirectory;
  if (!Name.empty() && Name[0] == '.') R.Attr |= faHidden;
  if (!(St.st_mode & S_IWUSR)) R.Attr |= faReadOnly;
  if (IsLink) R.Attr |= faSymLink;
}

// The platform's directory search over one folder and a mask. With Follow a
// link is reported as what it points to; without it, as the link itself.
class DirSearch {
 public:
  DirSearch(const std::string& Folder, std::string Mask, bool Follow)
      : FFolder(Folder), FMask(std::move(Mask)), FFollow(Follow) {
    // An empty folder means the current one. Folder is later put in front of each name as it
    // stands, so callers pass it ending in '/'.
    FDir = ::opendir(Folder.empty() ? "." : Folder.c_str());
  }
  ~DirSearch() {
    if (FDir) ::closedir(FDir);
  }
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  // The next matching entry; false at the end.
  bool Next(TRawbyteSearchRec& R) {
    // A folder that could not be opened simply yields no entries.
    if (!FDir) return false;
    while (dirent* E = ::readdir(FDir)) {
      std::string Name = E->d_name;
      if (!MatchesMask(Name, FMask)) continue;
      std::string Full = FFolder + Name;
      struct stat Ls {};
      if (::lstat(Full.c_str(), &Ls) != 0) continue;  // vanished meanwhile
      bool IsLink = S_ISLNK(Ls.st_mode);
      struct stat St = Ls;
      if (IsLink && FFollow) {
        struct stat Target {};
        // With Follow, a broken link keeps its lstat data, so it is still reported, as a link.
        if (::stat(Full.c_str(), &Target) == 0) St = Target;
      }
      FillRec(R, Name, St, IsLink);
      // The identity is that of what was reported, the target for a followed link; the walks
      // compare it with the folders already open or with the copy destination.
      FDev = St.st_dev;
      FIno = St.st_ino;
      return true;
    }
    return false;
  }
  uint64_t Dev() const { return FDev; }
  uint64_t Ino() const { return FIno; }

 private:
  std::string FFolder, FMask;
  bool FFollow;
  DIR* FDir = nullptr;
  uint64_t FDev = 0, FIno = 0;
};

bool IsDots(const std::string& N) { return N == "." || N == ".."; }
bool IsFolder(const TRawbyteSearchRec& R) { return (R.Attr & faDirectory) != 0; }

}  // namespace

// --- Tests ---

bool FileExistsAnsi(const std::string& FileName) {
  struct stat St {};
  return StatOf(FileName, St, true) && !S_ISDIR(St.st_mode);
}
bool FileExistsWide(const std::u16string& FileName) { return FileExistsAnsi(U8(FileName)); }
bool FileIsReadableAnsi(const std::string& FileName) { return ::access(FileName.c_str(), R_OK) == 0; }
bool FileIsReadableWide(const std::u16string& FileName) { return FileIsReadableAnsi(U8(FileName)); }
bool FileIsExecutableAnsi(const std::string& FileName) { return ::access(FileName.c_str(), X_OK) == 0; }
bool FileIsExecutableWide(const std::u16string& FileName) { return FileIsExecutableAnsi(U8(FileName)); }
bool DirExistsAnsi(const std::string& DirName) {
  struct stat St {};
  return !DirName.empty() && StatOf(DirName, St, true) && S_ISDIR(St.st_mode);
}
bool DirExistsWide(const std::u16string& DirName) { return DirExistsAnsi(U8(DirName)); }

bool DirTempProbeAnsi(const std::string& Dir) {
  // The probe creates the file itself (exclusively), so it really tests that Dir is writable.
  std::string Name = MakeTempFileName(Dir, "");
  int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Fd < 0) return false;
  ::close(Fd);
  // The probe passes only if the file can also be removed again.
  return ::unlink(Name.c_str()) == 0;
}
bool DirTempProbeWide(const std::u16string& Dir) { return DirTempProbeAnsi(U8(Dir)); }

// --- Temporary names ---

std::string GetTempDirectory(bool /*Global*/) {
  // TEMP, then TMP, then TMPDIR are tried; a variable that is set but empty is skipped, and the
  // Global argument plays no part.
  for (const char* V : {"TEMP", "TMP", "TMPDIR"}) {
    const char* S = std::getenv(V);
    if (S && *S) return WithSlash(S);
  }
  return "/tmp/";
}

std::string MakeTempFileName(const std::string& Dir, const std::string& Prefix) {
  // Example: Dir "" and Prefix "" give "/tmp/TMP" when none of the variables is set.
  std::string Start = (Dir.empty() ? GetTempDirectory(false) : WithSlash(Dir)) + (Prefix.empty() ? "TMP" : Prefix);
  for (int64_t Counter = 0;; ++Counter) {
    // The counter is padded to five digits: "/tmp/TMP00000.tmp", then "/tmp/TMP00001.tmp", until a
    // name is free.
    std::string Name = Format("%s%.5d.tmp", Start, Counter);
    struct stat St {};
    // lstat is used so that even a dangling link makes a name count as taken.
    if (!StatOf(Name, St, false)) return Name;
  }
}

std::string MakeTempFileNameInTemp(const std::string& Prefix) { return MakeTempFileName("", Prefix); }

int CreateTempFile(const std::string& Dir, const std::string& Prefix, const std::string& Suffix,
                   std::string& FileName) {
  std::string Tmpl = (Dir.empty() ? GetTempDirectory(false) : WithSlash(Dir)) + Prefix + "XXXXXX" + Suffix;
  // mkostemps replaces the six X's, found by counting back past the suffix length, and creates the
  // file exclusively; FileName is set only when a descriptor came back, and -1 is returned
  // otherwise.
  int Fd = ::mkostemps(Tmpl.data(), static_cast<int>(Suffix.size()), O_CLOEXEC);
  if (Fd >= 0) FileName = Tmpl;
  return Fd;
}

std::string CreateTempDirectory(const std::string& Dir, const std::string& Prefix) {
  std::string Tmpl = (Dir.empty() ? GetTempDirectory(false) : WithSlash(Dir)) + Prefix + "XXXXXX";
  // "" when the folder could not be created; otherwise the template with its X's replaced.
  return ::mkdtemp(Tmpl.data()) ? Tmpl : "";
}

// --- Handles and copies ---

int FileOpenWide(const std::u16string& FileName, uint32_t Mode) {
  int Flags = O_CLOEXEC;
  // The low two bits choose the access; any value other than write or read-write opens for
  // reading.
  switch (Mode & 0x3) {
    case fmOpenWrite: Flags |= O_WRONLY; break;
    case fmOpenReadWrite: Flags |= O_RDWR; break;
    default: Flags |= O_RDONLY; break;
  }
  int Fd = ::open(U8(FileName).c_str(), Flags);
  if (Fd < 0) return -1;
  uint32_t Share = Mode & 0xF0;
  // Exclusive sharing takes LOCK_EX and any other non-compat mode LOCK_SH, both non-blocking, so a
  // conflicting lock fails at once and the descriptor is closed. flock locks bind only other flock
  // users.
  if (Share != fmShareCompat) {
    int Lock = (Share == fmShareExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(Fd, Lock) != 0) {
      ::close(Fd);
      return -1;
    }
  }
  return Fd;
}

// 0666 is reduced by the process umask when the file is created.
int FileCreateWide(const std::u16string& FileName) { return FileCreateWide(FileName, 0666); }

int FileCreateWide(const std::u16string& FileName, uint32_t Rights) {
  return ::open(U8(FileName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(Rights));
}

bool CopyFileAnsi(const std::string& Source, const std::string& Dest, bool FailIfExists) {
  // Only a regular file at Dest stops the copy here, since FileExistsAnsi does not count folders.
  if (FailIfExists && FileExistsAnsi(Dest)) return false;
  int In = FileOpenWide(UTF8ToUTF16(Source), fmOpenRead | fmShareDenyNone);
  if (In < 0) return false;
  struct stat Si {}, Sd {};
  // Truncating the destination would destroy a source of the same identity.
  if (::fstat(In, &Si) != 0 || S_ISDIR(Si.st_mode) ||
      (StatOf(Dest, Sd, true) && Sd.st_dev == Si.st_dev && Sd.st_ino == Si.st_ino)) {
    ::close(In);
    return false;
  }
  // Dest is created with FileCreateWide's default rights, not with the source's mode.
  int Out = FileCreateWide(UTF8ToUTF16(Dest));
  if (Out < 0) {
    ::close(In);
    return false;
  }
  bool Ok = true;
  std::unique_ptr<char[]> Buf(new char[65535]);
  for (;;) {
    ssize_t N = ::read(In, Buf.get(), 65535);
    // An interrupted read is retried; a real error ends the copy as failed, and 0 ends it at end
    // of file.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Ok = false;
    if (N <= 0) break;
    ssize_t Done = 0;
    // write may accept fewer bytes than asked, so the rest of the block is written until all N
    // bytes are done; a zero or failed write ends the copy.
    while (Done < N) {
      ssize_t W = ::write(Out, Buf.get() + Done, static_cast<size_t>(N - Done));
      if (W < 0 && errno == EINTR) continue;
      if (W <= 0) {
        Ok = false;
        break;
      }
      Done += W;
    }
    if (!Ok) break;
  }
  // The close result counts because a write error can first show up when the file is closed.
  if (::close(Out) != 0) Ok = false;
  ::close(In);
  return Ok;
}

bool CopyFileWide(const std::u16string& Source, const std::u16string& Dest, bool FailIfExists) {
  return CopyFileAnsi(U8(Source), U8(Dest), FailIfExists);
}

// --- Paths ---

bool IsRelativePath(std::string_view Path) {
  // Empty is not relative, and a leading '$', '/' or '~' also marks a name as not relative.
  return !Path.empty() && Path[0] != '$' && Path[0] != '/' && Path[0] != '~';
}

// Example: "/a/b.tar.gz" gives "b.tar", and ".bashrc" gives "" since its only dot comes first.
std::string ExtractFileNameOnly(const std::string& FileName) {
  size_t Slash = FileName.rfind('/');
  std::string Name = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
  size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

std::string ExtractNameWithoutExt(const std::string& FileName, const std::string& Ext) {
  // Ext must match the end exactly, case included; otherwise FileName comes back whole, folder and
  // all. Example: "/x/a.txt" with ".txt" gives "a".
  if (FileName.size() < Ext.size() || FileName.compare(FileName.size() - Ext.size(), Ext.size(), Ext) != 0)
    return FileName;
  std::string Base = FileName.substr(0, FileName.size() - Ext.size());
  size_t Slash = Base.rfind('/');
  return Slash == std::string::npos ? Base : Base.substr(Slash + 1);
}

std::string GetParentDir(const std::string& Path) {
  // A relative path gets ".." appended ("a/b" gives "a/b/.."); an absolute one loses its last
  // component ("/a/b/" gives "/a/", and "/" stays "/").
  if (IsRelativePath(Path)) return WithSlash(Path) + "..";
  std::string P = Path;
  if (P.size() > 1 && P.back() == '/') P.pop_back();
  size_t Slash = P.rfind('/');
  return Slash == std::string::npos ? P : P.substr(0, Slash + 1);
}

std::string ExpandRelativeToFile(const std::string& BaseFileName, const std::string& FileName) {
  std::string Cwd = CurrentDir();
  size_t Slash = BaseFileName.rfind('/');
  // The base file's folder, "/" when its only slash leads; a base with no slash has no folder, and
  // the current folder is used instead.
  std::string Folder = Slash == std::string::npos ? "" : BaseFileName.substr(0, Slash == 0 ? 1 : Slash);
  if (!Folder.empty()) Folder = ExpandAgainst(Folder, Cwd);
  // A folder that is missing or cannot be entered also falls back to the current folder. Example:
  // base "docs/a.txt" in /home/u gives /home/u/docs as the base folder.
  if (Folder.empty() || !CanEnter(Folder)) Folder = Cwd;
  return ExpandAgainst(FileName, Folder);
}

std::string ExpandRelativePath(const std::string& BaseFileName, const std::string& Dir,
                               const std::string& FileName) {
  // An empty or non-relative name is returned untouched, not normalised.
  if (FileName.empty() || !IsRelativePath(FileName)) return FileName;
  std::string D = IsRelativePath(Dir) ? ExpandRelativeToFile(BaseFileName, Dir) : Dir;
  // D plus '/' serves as a base file name whose folder is D itself.
  return ExpandRelativeToFile(WithSlash(D), FileName);
}

namespace {

std::string FindNear(const std::string& BaseFileName, const std::string& Dir, const std::string& Name,
                     bool (*Exists)(const std::string&)) {
  if (Name.empty()) return "";
  std::vector<std::string> Candidates;
  // Relative names are tried in the base file's folder ("/" when it has none), then in Dir
  // resolved against the base file, then in the current folder; an absolute name is tried only as
  // given. The first candidate that passes Exists wins.
  if (IsRelativePath(Name)) {
    std::string Folder = ExtractFilePath(BaseFileName);
    Candidates.push_back((Folder.empty() ? "/" : Folder) + Name);
    if (!Dir.empty()) Candidates.push_back(WithSlash(ExpandRelativeToFile(BaseFileName, Dir)) + Name);
    Candidates.push_back(ExpandAgainst(Name, CurrentDir()));
  } else {
    Candidates.push_back(Name);
  }
  for (const auto& C : Candidates)
    if (Exists(C)) return C;
  return "";
}

}  // namespace

std::string FindFileNear(const std::string& BaseFileName, const std::string& Dir, const std::string& FileName) {
  return FindNear(BaseFileName, Dir, FileName, FileExistsAnsi);
}

std::string FindDirNear(const std::string& BaseFileName, const std::string& Dir, const std::string& DirName) {
  return FindNear(BaseFileName, Dir, DirName, DirExistsAnsi);
}

std::string FindFileInPath(const std::string& FileName, const std::string& SearchPath) {
  if (FileName.empty()) return "";
  if (!IsRelativePath(FileName)) return FileExistsAnsi(FileName) ? FileName : "";
  std::string Cwd = CurrentDir();
  std::string Here = ExpandAgainst(FileName, Cwd);
  if (FileExistsAnsi(Here)) return Here;
  size_t I = 0;
  // SearchPath is split at ':' like PATH, after the current folder itself was tried; empty entries
  // are skipped and relative ones are resolved against the current folder.
  while (I <= SearchPath.size()) {
    size_t J = SearchPath.find(':', I);
    if (J == std::string::npos) J = SearchPath.size();
    std::string Folder = SearchPath.substr(I, J - I);
    if (!Folder.empty()) {
      std::string C = ExpandAgainst(WithSlash(Folder) + FileName, Cwd);
      if (FileExistsAnsi(C)) return C;
    }
    I = J + 1;
  }
  return "";
}

// A textual test: only a trailing '/' is ignored, so "a" equals "a/", while links and ".." are not
// resolved.
bool SamePath(const std::string& PathA, const std::string& PathB) { return WithSlash(PathA) == WithSlash(PathB); }

// --- File facts and links ---

int64_t FileSizeOf(const std::string& FileName) {
  struct stat St {};
  // Links are followed; a missing file and a folder both give -1.
  if (!StatOf(FileName, St, true) || S_ISDIR(St.st_mode)) return -1;
  return static_cast<int64_t>(St.st_size);
}

bool TryGetFileSize(const std::string& FileName, int64_t& Size) {
  Size = FileSizeOf(FileName);
  return Size >= 0;
}

bool GetFileDateTime(const std::string& FileName, TDateTime& DateTime) {
  struct stat St {};
  if (!StatOf(FileName, St, true) || S_ISDIR(St.st_mode)) return false;
  time_t T = St.st_mtime;
  tm L{};
  if (!localtime_r(&T, &L)) return false;
  // The modification time in local time, to whole seconds.
  DateTime = EncodeDate(L.tm_year + 1900, L.tm_mon + 1, L.tm_mday) + EncodeTime(L.tm_hour, L.tm_min, L.tm_sec, 0);
  return true;
}

bool CreateHardLink(const std::string& LinkName, const std::string& ExistingName) {
  // link takes the existing name first and the new name second.
  return ::link(ExistingName.c_str(), LinkName.c_str()) == 0;
}

bool IsSymlink(const std::string& FileName) {
  struct stat St {};
  return StatOf(FileName, St, false) && S_ISLNK(St.st_mode);
}

std::string ResolveSymlinks(const std::string& FileName) {
  std::string Name = FileName;
  for (int Reads = 0;; ++Reads) {
    struct stat St {};
    if (!StatOf(Name, St, false)) return "";
    if (!S_ISLNK(St.st_mode)) return Name;
    // At most 12 links are read; a longer chain, a missing name, a broken link or a target of 4096
    // bytes or more gives "".
    if (Reads == 12) return "";
    std::string Target(4096, '\0');
    ssize_t N = ::readlink(Name.c_str(), Target.data(), Target.size());
    if (N < 0 || static_cast<size_t>(N) >= Target.size()) return "";
    Target.resize(static_cast<size_t>(N));
    // A relative target is taken from the link's folder: "/a/l" pointing to "x" continues with
    // "/a/x"; the result is not normalised.
    Name = (!Target.empty() && Target[0] == '/') ? Target : ExtractFilePath(Name) + Target;
  }
}

bool ReadFirstLine(const std::string& FileName, std::string& Line) {
  Line.clear();
  int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  bool Any = false, Ok = true, Done = false;
  char Buf[4096];
  while (!Done) {
    ssize_t N = ::read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      Ok = false;
      break;
    }
    if (N == 0) break;
    Any = true;
    for (ssize_t I = 0; I < N; ++I) {
      // Reading stops at the first CR or LF; a file that starts with one yields true and an empty
      // line.
      if (Buf[I] == '\r' || Buf[I] == '\n') {
        Done = true;
        break;
      }
      Line += Buf[I];
    }
  }
  ::close(Fd);
  // An empty file or a read error gives false with Line cleared.
  if (!Ok || !Any) {
    Line.clear();
    return false;
  }
  return true;
}

// --- Folder walks ---

bool MatchesMask(std::string_view Name, std::string_view Mask) {
  // A case-sensitive glob: '?' takes one character and '*' any run. StarM and StarN remember the
  // latest star; on a mismatch the star swallows one more character and matching resumes behind
  // it. Example: "a*c" against "abbc": the star takes "b", 'c' fails at 'b', the star takes "bb",
  // then 'c' matches.
  size_t N = 0, M = 0, StarM = std::string_view::npos, StarN = 0;
  while (N < Name.size()) {
    if (M < Mask.size() && (Mask[M] == '?' || Mask[M] == Name[N])) {
      ++N;
      ++M;
    } else if (M < Mask.size() && Mask[M] == '*') {
      StarM = M++;
      StarN = N;
    } else if (StarM != std::string_view::npos) {
      M = StarM + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == '*') ++M;
  return M == Mask.size();
}

// Path must end in '/', since names are appended to it directly. No first entry, whether the
// folder cannot be opened or nothing matches, gives sdrError. Links are followed and folders
// skipped; a handler failure marks sdrError and ends the scan only with StopOnError.
TScanDirectoryResult TScanDirectory::ScanFiles(const std::string& Path) {
  if (!Handler) return sdrError;
  DirSearch S(Path, Mask, true);
  TRawbyteSearchRec R;
  if (!S.Next(R)) return sdrError;
  TScanDirectoryResult Result = sdrOk;
  do {
    if (IsFolder(R)) continue;
    if (!Handler(Path + R.Name, R)) {
      Result = sdrError;
      if (StopOnError) break;
    }
  } while (S.Next(R));
  return Result;
}

TScanDirectoryResult TScanDirectory::ScanSubdirectories(const std::string& Path) {
  if (!Handler) return sdrError;
  // In DirectoriesOnly mode the mask filters folder names; otherwise every folder is listed and
  // the mask applies to the files inside, through ScanFiles.
  DirSearch S(Path, DirectoriesOnly ? Mask : "*", true);
  TRawbyteSearchRec R;
  if (!S.Next(R)) return sdrError;
  TScanDirectoryResult Result = sdrOk;
  do {
    if (!IsFolder(R) || IsDots(R.Name)) continue;
    // A folder already open on this path (a link cycle) is not entered again.
    std::pair<uint64_t, uint64_t> Id{S.Dev(), S.Ino()};
    if (std::find(FOpen.begin(), FOpen.end(), Id) != FOpen.end()) continue;
    // The id stays on FOpen while this folder's subtree is walked and is popped afterwards, so
    // only ancestors block entry, not siblings reached twice.
    FOpen.push_back(Id);
    std::string Sub = Path + R.Name + "/";
    if (DirectoriesOnly) {
      if (!Handler(Path + R.Name, R)) Result = sdrError;
    } else {
      Result = ScanFiles(Sub);
    }
    // Subfolders are entered only when this folder's own pass returned sdrOk.
    if (Result == sdrOk && Recursive) Result = ScanSubdirectories(Sub);
    FOpen.pop_back();
    if (StopOnError && Result == sdrError) break;
  } while (S.Next(R));
  return Result;
}

TScanDirectoryResult TScanDirectory::Scan(const std::string& Path, const std::string& AMask, bool ARecursive,
                                          bool AStopOnError, bool ADirectoriesOnly, TScanObjectHandler AHandler) {
  Mask = AMask;
  Recursive = ARecursive;
  StopOnError = AStopOnError;
  DirectoriesOnly = ADirectoriesOnly;
  Handler = std::move(AHandler);
  if (!Handler) return sdrError;
  std::string P = WithSlash(Path);
  FOpen.clear();
  struct stat St {};
  // The top folder's id is recorded first, so a link inside that points back to it is not entered.
  if (StatOf(P, St, true)) FOpen.emplace_back(St.st_dev, St.st_ino);
  if (DirectoriesOnly) return ScanSubdirectories(P);
  TScanDirectoryResult Result = ScanFiles(P);
  // The top folder's files come first, then its subfolders; with StopOnError a failed file pass
  // ends the scan there.
  if (Recursive && (!StopOnError || Result != sdrError)) Result = ScanSubdirectories(P);
  return Result;
}

TScanDirectoryResult ScanDirectory(const std::string& Path, const std::string& Mask, bool Recursive,
                                   bool StopOnError, bool DirectoriesOnly, TScanHandler Handler) {
  if (!Handler) return sdrError;
  // A fresh TScanDirectory for each call, so no state is shared between scans.
  TScanDirectory S;
  return S.Scan(Path, Mask, Recursive, StopOnError, DirectoriesOnly, std::move(Handler));
}

// --- Folder trees ---

namespace {

// Tree removal works on open folders: each is opened relative to its parent
// and never through a link, so a folder swapped for a link while a removal
// runs fails to open instead of leading it outside the tree.

// An open folder descriptor, closed with the object.
class TFolderFd {
 public:
  // Owns the descriptor: it is closed on destruction and by Reset, and copying is barred so it is
  // closed only once.
  explicit TFolderFd(int Fd = -1) : FFd(Fd) {}
  ~TFolderFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFolderFd(const TFolderFd&) = delete;
  TFolderFd& operator=(const TFolderFd&) = delete;
  int Fd() const { return FFd; }
  bool IsOpen() const { return FFd >= 0; }
  void Reset(int Fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
  }

 private:
  int FFd;
};

// Opens Name in the open folder Parent as a folder; -1 when it is none (a
// link to a folder included).
int OpenFolderAt(int Parent, const char* Name) {
  int Fd;
  do {
    // O_DIRECTORY rejects anything but a folder and O_NOFOLLOW rejects a link, so only a real
    // folder opens; interrupted opens are retried.
    Fd = ::openat(Parent, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

struct TFolderEntry {
  std::string Name;
  bool Folder;  // a folder itself, not a link to one
};

// The entries of the open folder Fd, "." and ".." left out.
bool ListFolder(int Fd, std::vector<TFolderEntry>& Entries) {
  Entries.clear();
  int Own = OpenFolderAt(Fd, ".");  // the listing reads from its own descriptor
  if (Own < 0) return false;
  // fdopendir takes over Own and closedir closes it, which is why Fd itself is not handed over.
  DIR* D = ::fdopendir(Own);
  if (!D) {
    ::close(Own);
    return false;
  }
  // readdir returns null both at the end and on an error; clearing errno first tells the two
  // apart.
  errno = 0;
  while (dirent* E = ::readdir(D)) {
    std::string Name = E->d_name;
    if (IsDots(Name)) continue;
    bool Folder = E->d_type == DT_DIR;
    // When the file system reports no type, fstatat without following decides, so a link is never
    // taken for a folder.
    if (E->d_type == DT_UNKNOWN) {
      struct stat St {};
      Folder = ::fstatat(Fd, E->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(St.st_mode);
    }
    Entries.push_back({std::move(Name), Folder});
  }
  const bool Ok = errno == 0;
  ::closedir(D);
  return Ok;
}

// Deletes the files (and links) matching Mask in the open folder Fd and in
// its sub-folders; False when one could not be deleted or a folder not read.
bool DeleteFilesAt(int Fd, const std::string& Mask) {
  std::vector<TFolderEntry> Entries;
  if (!ListFolder(Fd, Entries)) return false;
  bool Ok = true;
  for (const auto& E : Entries)
    if (!E.Folder && MatchesMask(E.Name, Mask) && ::unlinkat(Fd, E.Name.c_str(), 0) != 0) Ok = false;
  for (const auto& E : Entries) {
    if (!E.Folder) continue;
    TFolderFd Sub(OpenFolderAt(Fd, E.Name.c_str()));
    if (!Sub.IsOpen() || !DeleteFilesAt(Sub.Fd(), Mask)) Ok = false;
  }
  return Ok;
}

// Removes the sub-folders of the open folder Fd bottom-up, each only when
// empty; stops at the first that fails.
bool RemoveSubdirectoriesAt(int Fd) {
  std::vector<TFolderEntry> Entries;
  if (!ListFolder(Fd, Entries)) return false;
  for (const auto& E : Entries) {
    if (!E.Folder) continue;
    {
      TFolderFd Sub(OpenFolderAt(Fd, E.Name.c_str()));
      // The block closes Sub before its folder is removed.
      if (!Sub.IsOpen() || !RemoveSubdirectoriesAt(Sub.Fd())) return false;
    }
    // AT_REMOVEDIR removes only an empty folder, so a file left inside fails here and ends the
    // removal.
    if (::unlinkat(Fd, E.Name.c_str(), AT_REMOVEDIR) != 0) return false;
  }
  return true;
}

// The folder a tree operation works on, opened once: Dir is resolved first
// (links and ".." followed, now), then its folder is opened in its parent
// without following a link.
class TTreeTop {
 public:
  bool Open(const std::string& Dir) {
    if (Dir.empty()) return false;
    // realpath resolves links and ".." once, here; its result is owned here and freed with
    // std::free.
    std::unique_ptr<char, decltype(&std::free)> Real(::realpath(Dir.c_str(), nullptr), &std::free);
    if (!Real) return false;
    const std::string Path = Real.get();
    const size_t Slash = Path.rfind('/');
    const std::string ParentPath = Slash == 0 ? "/" : Path.substr(0, Slash);
    // For the root the leaf is ".", so Open still succeeds but RemoveSelf cannot remove it.
    FLeaf = Path.size() > 1 ? Path.substr(Slash + 1) : ".";
    FParent.Reset(::open(ParentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!FParent.IsOpen()) return false;
    FTop.Reset(OpenFolderAt(FParent.Fd(), FLeaf.c_str()));
    return FTop.IsOpen();
  }
  int Fd() const { return FTop.Fd(); }
  // Removes the (empty) folder itself.
  bool RemoveSelf() { return ::unlinkat(FParent.Fd(), FLeaf.c_str(), AT_REMOVEDIR) == 0; }

 private:
  TFolderFd FParent, FTop;
  std::string FLeaf;
};

}  // namespace

bool DeleteFiles(const std::string& Dir, const std::string& Mask) {
  TTreeTop Top;
  return Top.Open(Dir) && DeleteFilesAt(Top.Fd(), Mask);
}

bool RemoveSubdirectories(const std::string& Dir, bool RemoveSelf) {
  TTreeTop Top;
  if (!Top.Open(Dir)) return !RemoveSelf;  // nothing to remove; the folder itself is not there
  return RemoveSubdirectoriesAt(Top.Fd()) && (!RemoveSelf || Top.RemoveSelf());
}

bool DeleteDirectoryTree(const std::string& Dir) {
  // A link is removed as a link: nothing behind it is touched.
  if (IsSymlink(WithoutSlash(Dir))) return ::unlink(WithoutSlash(Dir).c_str()) == 0;
  // A folder that is not there counts as deleted.
  if (!DirExistsAnsi(Dir)) return true;
  TTreeTop Top;
  // Files first, then the emptied folders bottom-up, then the folder itself; the first failure
  // stops the chain.
  return Top.Open(Dir) && DeleteFilesAt(Top.Fd(), "*") && RemoveSubdirectoriesAt(Top.Fd()) &&
         Top.RemoveSelf();
}

bool ClearDirectory(const std::string& Dir, bool CreateIfMissing) {
  if (!DirExistsAnsi(Dir)) {
    if (!CreateIfMissing) return true;
    std::string P = WithoutSlash(Dir);
    // Each missing component is created in turn: "/a/b" tries "/a", then "/a/b"; starting at 1
    // skips the root's lone '/'.
    for (size_t I = 1; I <= P.size(); ++I) {
      if (I == P.size() || P[I] == '/') {
        std::string Part = P.substr(0, I);
        if (!DirExistsAnsi(Part) && ::mkdir(Part.c_str(), 0777) != 0) return false;
      }
    }
    return true;
  }
  TTreeTop Top;
  // The folder itself is kept; only its contents are removed.
  return Top.Open(Dir) && DeleteFilesAt(Top.Fd(), "*") && RemoveSubdirectoriesAt(Top.Fd());
}

namespace {

bool CopyTree(const std::string& Source, const std::string& Dest, const std::pair<uint64_t, uint64_t>* Top) {
  // The destination is created first, so its own identity can be taken below.
  if (!DirExistsAnsi(Dest) && ::mkdir(Dest.c_str(), 0777) != 0) return false;
  std::pair<uint64_t, uint64_t> DestId{};
  if (!Top) {
    struct stat St {};
    if (!StatOf(Dest, St, true)) return false;
    DestId = {St.st_dev, St.st_ino};
    Top = &DestId;
  }
  bool Result = false;
  // Without following, links are reported as links and copied as such.
  DirSearch S(WithSlash(Source), "*", false);
  TRawbyteSearchRec R;
  while (S.Next(R)) {
    if (IsDots(R.Name)) continue;
    std::string From = WithSlash(Source) + R.Name, To = WithSlash(Dest) + R.Name;
    if (R.Attr & faSymLink) {
      // Links are copied as links, never followed.
      std::string Target(4096, '\0');
      ssize_t N = ::readlink(From.c_str(), Target.data(), Target.size());
      Result = N >= 0 && static_cast<size_t>(N) < Target.size();
      if (Result) {
        Target.resize(static_cast<size_t>(N));
        // An existing file or link at To is removed first, since symlink does not replace an
        // existing name.
        if (IsSymlink(To) || FileExistsAnsi(To)) ::unlink(To.c_str());
        Result = ::symlink(Target.c_str(), To.c_str()) == 0;
      }
    } else if (IsFolder(R)) {
      // Copying a tree into itself would never end: its destination is skipped.
      if (S.Dev() == Top->first && S.Ino() == Top->second) continue;
      Result = CopyTree(From, To, Top);
    } else {
      // Files are overwritten, since FailIfExists is false.
      Result = CopyFileAnsi(From, To, false);
    }
    // The walk stops at the first entry that fails and returns false.
    if (!Result) break;
  }
  return Result;
}

}  // namespace

bool CopyDirTree(const std::string& Source, const std::string& Dest) {
  return CopyTree(WithoutSlash(Source), WithoutSlash(Dest), nullptr);
}

bool MoveDirTree(const std::string& Source, const std::string& Dest) {
  auto CopyThenDelete = [&] { return CopyDirTree(Source, Dest) && DeleteDirectoryTree(Source); };
  // Different //host/share parts or an existing Dest rule out a rename, so the tree is copied, and
  // Source is deleted only when the copy succeeded.
  if (DrivePart(Source) != DrivePart(Dest) || DirExistsAnsi(Dest)) return CopyThenDelete();
  // rename is tried without trailing slashes; a failure other than EXDEV gives false, leaving both
  // paths as they were.
  if (::rename(WithoutSlash(Source).c_str(), WithoutSlash(Dest).c_str()) == 0) return true;
  // Across file systems a rename cannot work: copy, and delete only after a good copy.
  return errno == EXDEV && CopyThenDelete();
}

bool DirHasSubdirs(const std::string& Dir) {
  // Links are followed, so a link to a folder counts as a subfolder.
  DirSearch S(WithSlash(Dir), "*", true);
  TRawbyteSearchRec R;
  while (S.Next(R))
    if (IsFolder(R) && !IsDots(R.Name)) return true;
  return false;
}

bool AnyDirHasSubdirs(const std::vector<std::string>& Dirs) {
  // True as soon as one of Dirs has a subfolder; false for an empty list.
  return std::any_of(Dirs.begin(), Dirs.end(), [](const std::string& D) { return DirHasSubdirs(D); });
}
