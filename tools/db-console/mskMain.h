// mskMain: the console tool's main program - the command table, the command
// line (command, options, path, host, database, user, password), the help
// text, the checks on the path, the database session around one command and
// the exit codes.
//
// Command line: command [options] path host database user [password]. When
// the password is left out it is taken from the environment variable
// MYSQL_PWD (empty when that is unset). A password given on the command line
// is overwritten in the process's argument memory as soon as it is read, so
// that process listings no longer show it; it is never printed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum TDraskCommand {
  cmdUnknown,
  cmdImportExercise,
  cmdExportExercise,
  cmdImportTemplate,
  cmdExportTemplate,
  cmdImportResult,
  cmdExportResult,
  cmdImportSession,
  cmdExportSession
};

// What a command's path argument must be.
enum TDraskPathKind {
  dpNone,          // no path (cmdUnknown)
  dpExistingDir,   // a folder that exists
  dpExistingFile,  // a file that exists
  dpFileToWrite    // a file to create or overwrite
};

struct TDraskCommandInfo {
  std::string_view Name;
  TDraskPathKind Path;
};

// The command table, indexed by TDraskCommand.
extern const std::array<TDraskCommandInfo, 9> DraskCommands;

// The exit codes.
inline constexpr int MaskelExitOk = 0;
inline constexpr int MaskelExitHelp = 10;
inline constexpr int MaskelExitFailed = 100;
// A command broke off with an error (a file that cannot be read or written,
// a write past the file-size limit included; the connection lost); an import
// then also says how many rows it stored, or, when the connection was lost
// while rows were on their way, how many at least and how many more may be.
// Also a command that ran to its end when standard output did not take its
// messages (standard error then says so).
inline constexpr int MaskelExitAborted = 1;

// Writes the program's description and version.
void PrintVersionLine();
// Runs the program with the command line of main; returns the exit code.
// The password argument, when given, is overwritten in Argv.
int MaskelMain(int Argc, char** Argv);
