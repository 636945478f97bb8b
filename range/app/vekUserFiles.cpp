#include "vekUserFiles.h"

#include <filesystem>
#include <system_error>

#include "SysUtils.h"
#include "keSysInfoSystem.h"

namespace {

std::string DefaultUserDataDir() {
  std::string Dir;
  GetUserConfigDir(Dir);
  return Dir + "Krovel";
}

}  // namespace

std::string UserDataDir = DefaultUserDataDir();
std::string UserConfigFile = UserDataDir + "/Krovel.config";

void ForceUserDataDir() {
  std::error_code Error;
  std::filesystem::create_directories(UserDataDir, Error);
  if (Error)
    throw EInOutError(Format("Cannot create the folder \"%s\": %s", UserDataDir, Error.message()),
                      Error.value());
}
