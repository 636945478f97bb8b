/*
 * Reads section DB of an INI configuration file into a TDBConnection, with a default for each key.
 * ReadDBConfig rejects a damaged file before it touches Connection. It merges the Options text and
 * a checked TimeOut into one properties text and hands the password on while a guard zeroes the
 * local copy. A password that is present also triggers a check of the file's permission bits.
 */
#include "vekConfig.h"

#include <sys/stat.h>

#include <cstdio>

#include "CommandLine.h"
#include "IniFiles.h"
#include "keCredentials.h"
#include "keStrNumbersParse.h"

namespace {

// Overwrites a text that held a password before it is freed.
struct TWipe {
  std::string& S;
  ~TWipe() {
    // The writes go through a volatile pointer so that the compiler cannot drop stores to memory
    // that is about to be freed.
    volatile char* P = S.data();
    for (size_t I = 0; I < S.size(); ++I) P[I] = 0;
  }
};

// The warning for a file with a password that others may read.
void CheckPrivate(const std::string& FileName) {
  struct stat St {};
  if (stat(FileName.c_str(), &St) != 0) return;
  // A file with mode 0644 has the others' read bit set and gets the warning; mode 0600 passes. A
  // file that stat cannot reach gets no warning.
  if ((St.st_mode & (S_IRGRP | S_IROTH)) == 0) return;
  std::fprintf(stderr,
               "Warning: \"%s\" holds the database password and can be read by other users; "
               "make it readable by its owner only (chmod 600).\n",
               FileName.c_str());
}

}  // namespace

std::string ProgramDir() {
  const std::string Exe = ExecutablePath();
  const size_t Slash = Exe.rfind('/');
  // An executable path "/a/b/prog" gives "/a/b/". A path with no slash gives "", so ConfigFilePath
  // then yields the bare file name.
  return Slash == std::string::npos ? std::string() : Exe.substr(0, Slash + 1);
}

std::string ConfigFilePath() { return ProgramDir() + std::string(SConfigFileName); }

std::string ConfigTimeOutProperty(std::string_view TimeOut) {
  int32_t Seconds = 0;
  // "30" and "030" both give "30". "0", "-5" or a non-number give "", and then no timeout property
  // is added.
  if (!TryTextToInt32(TimeOut, Seconds) || Seconds <= 0) return "";
  return std::to_string(Seconds);
}

EConfigDamaged::EConfigDamaged(const std::string& AFileName, int32_t ALine)
    : Exception("Файл конфігурації пошкоджено:\n" + AFileName + "\nрядок " + std::to_string(ALine)),
      FileName(AFileName),
      Line(ALine) {}

void ReadDBConfig(const std::string& FileName, TDBConnection& Connection) {
  const TMemIniFile Ini(FileName);
  if (const int32_t Line = Ini.FirstDamagedLine(); Line > 0) throw EConfigDamaged(FileName, Line);
  const std::string_view S = SConfigSectionDB;
  Connection.Protocol = Ini.ReadString(S, "Protocol", "mysql");
  Connection.HostName = Ini.ReadString(S, "Host", "localhost");
  Connection.Database = Ini.ReadString(S, "Database", "Krovel");

  std::string Properties = Ini.ReadString(S, "Options", "");
  const std::string TimeOut = ConfigTimeOutProperty(Ini.ReadString(S, "TimeOut", ""));
  // Options "x=1" with TimeOut 30 gives "x=1\ntimeout=30"; either one alone has no separator.
  if (!TimeOut.empty()) Properties += (Properties.empty() ? "" : "\n") + ("timeout=" + TimeOut);
  if (!Properties.empty()) SetValuesFromText(Properties, Connection.Properties);

  Connection.User = Ini.ReadString(S, "User", "root");
  std::string Password = Ini.ReadString(S, "Passwd", "");
  // Wipe is declared after Password, and locals are destroyed in reverse order. So the zeroing
  // runs before Password is freed, including when SetPassword throws.
  const TWipe Wipe{Password};
  Connection.SetPassword(Password);
  if (!Password.empty()) CheckPrivate(FileName);
}
