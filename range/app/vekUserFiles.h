// vekUserFiles: the range program's own folder in the user's configuration
// folder - where the report is written - and its settings file there.
#pragma once

#include <string>

// GetUserConfigDir followed by "Krovel" (no trailing "/"); set before the
// main program runs.
extern std::string UserDataDir;
// UserDataDir + "/Krovel.config": the per-user INI file.
extern std::string UserConfigFile;

// Creates UserDataDir with its missing parent folders when it does not
// exist; raises EInOutError naming the folder when that fails.
void ForceUserDataDir();
