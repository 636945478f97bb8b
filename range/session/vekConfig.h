// vekConfig: the shared configuration file "Krovel.config" in the folder of
// the executables, whose section DB tells the range program and the package
// manager how to reach the range database.
//
// Keys of section DB, all optional: Protocol ("mysql"), Host ("localhost"),
// Database ("Krovel"), Options (one name=value connection property, an INI
// value being one line; an empty value removes that property), TimeOut (the
// connection time-out in seconds, used when it reads as a whole number above
// 0), User ("root") and Passwd (empty).
//
// The password goes into the connection only: it is never shown or logged.
// A file that holds one should be readable by its owner alone; reading such
// a file that its group or others may read writes a warning on standard error.
#pragma once

#include <string>
#include <string_view>

#include "DBConnection.h"

inline constexpr std::string_view SConfigFileName = "Krovel.config";
inline constexpr std::string_view SConfigSectionDB = "DB";

// The folder of the running executable with a trailing "/" ("" when the
// system does not tell it).
[[nodiscard]] std::string ProgramDir();
// ProgramDir() + "Krovel.config".
[[nodiscard]] std::string ConfigFilePath();

// The "timeout" property for a TimeOut text: its value in decimal when the
// text reads as a whole number above 0 (a decimal number that fits 32 bits,
// else any number form of ParseInt32Ansi), else "".
[[nodiscard]] std::string ConfigTimeOutProperty(std::string_view TimeOut);

// A configuration file that cannot be trusted: a line of it is no INI line
// or holds a zero byte (TMemIniFile::FirstDamagedLine), so that its settings
// may be lost. Line counts from 1.
class EConfigDamaged : public Exception {
 public:
  EConfigDamaged(const std::string& AFileName, int32_t ALine);
  std::string FileName;
  int32_t Line;
};

// Reads section DB of the INI file FileName into Connection: protocol, host,
// database, user and password; the Options pair and, when set, "timeout"
// are merged into the connection properties (SetValuesFromText). A missing
// file gives the defaults; a file that cannot be read raises EInOutError, a
// damaged one EConfigDamaged (Connection is then left as it was).
void ReadDBConfig(const std::string& FileName, TDBConnection& Connection);
