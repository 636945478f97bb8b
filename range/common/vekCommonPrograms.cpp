#include "vekCommonPrograms.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "StringList.h"
#include "SysUtils.h"
#include "keFileUtils.h"
#include "keSysInfo.h"

// Handed to posix_spawn so that the child inherits this process's environment.
extern char** environ;

// Filled by FindBrowser and read by OpenURLInBrowser on every call.
std::string BrowserPath;

namespace {

std::string& MediaRoot() {
  // Empty by default, so the media folders are looked up at their real paths.
  static std::string Root;
  return Root;
}

std::string EnvValue(const char* Name) {
  const char* V = std::getenv(Name);
  return V ? std::string(V) : std::string();
}

// Waits for the child to end (its exit status is not wanted).
void WaitForChild(pid_t Pid) {
  int Status = 0;
  // Retries when a signal interrupts the wait; any other failure ends the loop.
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
}

// Starts Exe (a path) with Argv; the system's error number, 0 when it runs.
int Spawn(const std::string& Exe, const std::vector<char*>& Argv, pid_t& Pid) {
  posix_spawnattr_t Attr;
  // The posix_spawn family returns the error number itself rather than setting errno.
  if (int Err = posix_spawnattr_init(&Attr)) return Err;
  // The child starts with no signal blocked and SIGPIPE at its default,
  // whatever this program's threads have set up for themselves.
  sigset_t Empty, Defaults;
  sigemptyset(&Empty);
  sigemptyset(&Defaults);
  sigaddset(&Defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&Attr, &Empty);
  posix_spawnattr_setsigdefault(&Attr, &Defaults);
  posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Runs the exact path without a search, since the caller has already resolved it.
  const int Err = posix_spawn(&Pid, Exe.c_str(), nullptr, &Attr, Argv.data(), environ);
  posix_spawnattr_destroy(&Attr);
  return Err;
}

bool IsUnreservedURLChar(unsigned char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' ||
         C == '.' || C == '_' || C == '~';
}

// The file:// URL of an absolute path: every byte but the unreserved
// characters and "/" percent-encoded.
std::string FileURL(const std::string& Path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string URL = "file://";
  for (const char Ch : Path) {
    const auto C = static_cast<unsigned char>(Ch);
    if (C == '/' || IsUnreservedURLChar(C)) {
      URL += Ch;
    } else {
      URL += '%';
      URL += Hex[C >> 4];
      URL += Hex[C & 15];
    }
  }
  return URL;
}

// FileName made absolute against the current folder.
std::string AbsolutePath(const std::string& FileName) {
  if (!FileName.empty() && FileName[0] == '/') return FileName;
  std::string Cwd(4096, '\0');
  // If the current folder cannot be read, the relative name is returned unchanged.
  if (!::getcwd(Cwd.data(), Cwd.size())) return FileName;
  // getcwd writes a zero-terminated path into the 4096-byte buffer, and the string is cut at that
  // zero.
  Cwd.resize(Cwd.find('\0'));
  // The root folder already ends in "/", so no second slash is added for it.
  if (Cwd.back() != '/') Cwd += '/';
  return Cwd + FileName;
}

}  // namespace

void RunProgramArgs(const std::string& ExeName, const std::vector<std::string>& Params, bool Wait) {
  if (ExeName.empty()) throw EProcess("Cannot run a program without a name");
  std::string Exe = ExeName;
  // A name containing "/" is taken as a path and only checked for existence; any other name is
  // searched in PATH.
  if (ExeName.find('/') == std::string::npos) {
    SearchInPath(Exe, ExeName);
    if (Exe.empty()) throw EProcess(Format("Program \"%s\" was not found in PATH", ExeName));
  } else if (!FileExistsAnsi(Exe)) {
    throw EProcess(Format("Program \"%s\" does not exist", ExeName));
  }

  std::vector<std::string> Args;
  Args.reserve(Params.size() + 1);
  // argv[0] is the name as given, not the resolved path.
  Args.push_back(ExeName);
  Args.insert(Args.end(), Params.begin(), Params.end());
  std::vector<char*> Argv;
  Argv.reserve(Args.size() + 1);
  // Argv points into the buffers of Args, so Args must stay unchanged until posix_spawn has run.
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);

  pid_t Pid = 0;
  if (const int Err = Spawn(Exe, Argv, Pid))
    throw EProcess(Format("Cannot run program \"%s\": %s", ExeName, SysErrorMessage(Err)));
  if (Wait) {
    WaitForChild(Pid);
    return;
  }
  try {
    // The detached thread reaps the child when it ends, so it does not linger as a zombie while
    // the caller returns at once.
    std::thread(WaitForChild, Pid).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the ended child stays listed until this program ends.
  }
}

void RunProgram(const std::string& ExeName, const std::string& Param, bool Wait) {
  RunProgramArgs(ExeName, {Param}, Wait);
}

void SearchInPath(std::string& Path, const std::string& Name) {
  Path.clear();
  if (Name.empty()) return;
  const std::string Folders = EnvValue("PATH");
  size_t Start = 0;
  // The <= lets a trailing empty entry after a final ":" be visited, and Start moving past the
  // size ends the loop. PATH "/bin:/usr/bin" is tried as "/bin/" and then "/usr/bin/".
  while (Start <= Folders.size()) {
    size_t End = Folders.find(':', Start);
    if (End == std::string::npos) End = Folders.size();
    std::string Dir = Folders.substr(Start, End - Start);
    Start = End + 1;
    // An empty or relative entry would search the current folder.
    if (Dir.empty() || Dir[0] != '/') continue;
    if (Dir.back() != '/') Dir += '/';
    if (FileExistsAnsi(Dir + Name)) {
      Path = Dir + Name;
      return;
    }
  }
}

void FindBrowser(const std::string& List) {
  std::string Names = List;
  if (Names.empty()) {
    BrowserPath = EnvValue("BROWSER");
    // BROWSER is accepted only as an existing path containing "/"; a bare name falls through to
    // the default list.
    if (BrowserPath.find('/') != std::string::npos && FileExistsAnsi(BrowserPath)) return;
    Names = DefaultBrowserList;
  }
  TStringList Entries;
  Entries.SetCommaText(Names);
  for (int32_t I = 0; I < Entries.Count(); ++I) {
    std::string Candidate = Entries[I];
    // Relative entries are resolved through PATH, while absolute ones are checked as they stand;
    // the first existing one wins.
    if (IsRelativePath(Candidate)) SearchInPath(Candidate, Entries[I]);
    if (FileExistsAnsi(Candidate)) {
      BrowserPath = Candidate;
      return;
    }
  }
}

void OpenURLInBrowser(const std::string& URL) {
  // A cached path is reused while it exists; otherwise the default search runs again.
  if (BrowserPath.empty() || !FileExistsAnsi(BrowserPath)) FindBrowser("");
  if (BrowserPath.empty())
    throw EProcess(Format("No web browser was found: BROWSER is not set, and none of %s is in PATH",
                          DefaultBrowserList));
  // Does not wait, so the browser keeps running after this returns.
  RunProgram(BrowserPath, URL, false);
}

void OpenFileInBrowser(const std::string& FileName) { OpenURLInBrowser(FileURL(AbsolutePath(FileName))); }

void GetRemovableMediaDir(std::string& Dir) {
  Dir.clear();
  // The first of the two folders that exists wins.
  for (const char* Folder : {"/run/media", "/var/run/media"})
    if (DirExistsAnsi(MediaRoot() + Folder)) {
      Dir = MediaRoot() + Folder;
      break;
    }
  if (Dir.empty()) return;
  std::string User;
  GetUserName(User);
  // The per-user subfolder is added only when it exists, so Dir may end at the shared folder.
  if (!User.empty() && DirExistsAnsi(Dir + "/" + User)) Dir += "/" + User;
}

void SetRemovableMediaRoot(const std::string& Root) {
  std::string R = Root;
  while (!R.empty() && R.back() == '/') R.pop_back();
  MediaRoot() = R;
}
