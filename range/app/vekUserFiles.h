// vekUserFiles: the range program's own folder in the user's configuration
// folder - where the report is written - and its settings file there.
#pragma once

#include <string>

// GetUserConfigDir followed by "Krovel" (no trailing "/"), and the settings
// file "Krovel.config" in it. Set, and the folder made with its missing
// parents, before the main program runs.
extern std::string UserDataDir;
extern std::string UserConfigFile;

// Sets both from GetUserConfigDir (XDG_CONFIG_HOME, else HOME/.config) and
// makes the folder (not for a relative path: without a home there is none).
void InitUserDataDir();
// Creates UserDataDir with its missing parent folders when it does not
// exist; raises EInOutError naming the folder when that fails.
void ForceUserDataDir();
// Makes the folder of UserConfigFile and, when the file is missing, creates
// it empty and readable by the user alone (it may hold an access token).
void PrepareUserConfigFile();
