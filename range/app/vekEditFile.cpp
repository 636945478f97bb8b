/*
 * Makes a file in a new private temporary folder for another program to edit, and takes a file's
 * existence, modification time and content so that two takings can be compared for a change.
 */
#include "vekEditFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "SysUtils.h"
#include "keFileUtils.h"

TPrivateTempFile::TPrivateTempFile() {
  FDir = CreateTempDirectory(GetTempDirectory(false), "krovel-");
  if (FDir.empty()) throw EInOutError("Unable to create a temporary folder");
  const int Fd = CreateTempFile(FDir + "/", "", ".tmp", FName);
  // The constructor throws here, so the destructor will not run; the folder just made must be
  // removed by hand.
  if (Fd < 0) {
    ::rmdir(FDir.c_str());
    throw EInOutError("Unable to create a temporary file");
  }
  ::close(Fd);
}

TPrivateTempFile::~TPrivateTempFile() {
  ::unlink(FName.c_str());
  DeleteDirectoryTree(FDir);
}

TFileState FileState(const std::string& FileName) {
  TFileState S;
  struct stat St {};
  // A file that cannot be stat'ed gives Exists false, Time 0 and empty Content.
  if (::stat(FileName.c_str(), &St) != 0) return S;
  S.Exists = true;
  S.Time = St.st_mtim.tv_sec;
  std::ifstream F(FileName, std::ios::binary);
  S.Content.assign(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
  return S;
}

bool IsExecutableProgram(const std::string& FileName) { return FileIsExecutableAnsi(FileName); }
