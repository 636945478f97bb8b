/*
 * Works out the user's program folder and settings file path, creating the folder when the program
 * loads. It also offers a helper that creates the settings file empty and private on first use, so
 * that later writes never create it with wider permissions.
 */
#include "vekUserFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "SysUtils.h"
#include "keSysInfoSystem.h"

std::string UserDataDir;
std::string UserConfigFile;

void InitUserDataDir() {
  std::string Dir;
  GetUserConfigDir(Dir);
  UserDataDir = Dir + "Krovel";
  UserConfigFile = UserDataDir + "/" + "Krovel.config";
  // A relative path means there is no home folder, so nothing is created. Errors while creating
  // the folder are ignored here.
  if (UserDataDir.empty() || UserDataDir.front() != '/') return;
  std::error_code Error;
  std::filesystem::create_directories(UserDataDir, Error);
}

void ForceUserDataDir() {
  std::error_code Error;
  std::filesystem::create_directories(UserDataDir, Error);
  if (Error)
    throw EInOutError(Format("Cannot create the folder \"%s\": %s", UserDataDir, Error.message()),
                      Error.value());
}

void PrepareUserConfigFile() {
  if (UserConfigFile.empty()) return;
  std::error_code Error;
  std::filesystem::create_directories(std::filesystem::path(UserConfigFile).parent_path(), Error);
  // O_EXCL leaves an existing file untouched, and O_NOFOLLOW refuses a symbolic link in its place.
  // The descriptor is closed at once because only the file's existence is needed.
  const int Fd = ::open(UserConfigFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd >= 0) ::close(Fd);
}

namespace {

// The folder and file are known before the main program runs.
const struct TUserDataDirInit {
  TUserDataDirInit() { InitUserDataDir(); }
} UserDataDirInit;

}  // namespace
