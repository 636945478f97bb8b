#include "mskMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CommandLine.h"
#include "SysUtils.h"
#include "keFileUtils.h"
#include "keStrUtilsCompare.h"
#include "mskDB.h"
#include "mskExercises.h"
#include "mskResults.h"
#include "mskSessions.h"

// The program's description and version (a Linux executable carries no
// version resource).
constexpr std::string_view MaskelDescription = "Krovel Maskel";
constexpr std::string_view MaskelVersion = "25.3.1.0";

const std::array<TDraskCommandInfo, 9> DraskCommands = {{
    {"?", dpNone},
    {"import_exercise", dpExistingDir},
    {"export_exercise", dpExistingDir},
    {"import_template", dpExistingDir},
    {"export_template", dpExistingDir},
    {"import_result", dpExistingFile},
    {"export_result", dpFileToWrite},
    {"import_session", dpExistingFile},
    {"export_session", dpFileToWrite},
}};

namespace {

// The run state of one command line.
struct TRunState {
  bool Clear = false;
  bool Recursive = false;
};

bool SameName(std::string_view A, std::string_view B) {
  return SameTextAnsi(std::string(A), std::string(B));
}

void PrintHelp(const char* Argv0) {
  std::string Name = ExtractFileNameOnly(ExecutablePath());
  if (Name.empty() && Argv0) Name = ExtractFileNameOnly(Argv0);
  PrintVersionLine();
  WriteMessage("Use: " + Name +
               " <command> [<options>] <dirname|filename> <host> <db> <username> [password]");
  WriteMessage("Supported commands:");
  for (std::size_t I = 1; I < DraskCommands.size(); ++I)
    WriteMessage("  " + std::string(DraskCommands[I].Name));
  WriteMessage("Supported options:");
  WriteMessage("  -c, --clear     - Clear DB table before import");
  WriteMessage("  -r, --recursive - Scan directory recursively");
}

TDraskCommand FindCommand(std::string_view Text) {
  for (std::size_t I = 1; I < DraskCommands.size(); ++I)
    if (SameName(DraskCommands[I].Name, Text)) return static_cast<TDraskCommand>(I);
  return cmdUnknown;
}

// One option argument (it starts with "-").
void ReadOption(std::string_view Arg, TRunState& State) {
  if (Arg.size() >= 2 && Arg[1] == '-') {
    if (SameName(Arg, "--clear")) {
      State.Clear = true;
    } else if (SameName(Arg, "--recursive")) {
      State.Recursive = true;
    } else {
      WriteMessage("WARNING: Unknown option " + InQuotes(Arg));
    }
    return;
  }
  for (std::size_t I = 1; I < Arg.size(); ++I) {
    const char C = Arg[I];
    if (C == 'c' || C == 'C') {
      State.Clear = true;
    } else if (C == 'r' || C == 'R') {
      State.Recursive = true;
    } else {
      WriteMessage("WARNING: Unknown option \"-" + std::string(1, C) + "\"");
    }
  }
}

// Takes the password from argument I and overwrites the argument's memory.
std::string TakePassword(char* Arg) {
  std::string Password(Arg);
  std::memset(Arg, 'x', Password.size());
  return Password;
}

void Wipe(std::string& S) {
  volatile char* P = S.data();
  for (std::size_t I = 0; I < S.size(); ++I) P[I] = 0;
  S.clear();
}

bool PathIsValid(TDraskPathKind Kind, const std::string& Path) {
  if (Path.empty()) return false;
  switch (Kind) {
    case dpExistingDir:
      return DirExistsAnsi(Path);
    case dpExistingFile:
      return FileExistsAnsi(Path);
    default:
      return true;
  }
}

// The commands that store rows.
bool IsImport(TDraskCommand Command) {
  return Command == cmdImportExercise || Command == cmdImportTemplate || Command == cmdImportResult ||
         Command == cmdImportSession;
}

// What a broken-off import is known to have stored: the rows the server
// confirmed, and those of the statement the connection was lost in, which
// the server may have stored before it went.
std::string BrokeOffText() {
  const int64_t Unconfirmed = UnconfirmedRowCount();
  const std::string Stored = std::to_string(StoredRowCount());
  if (Unconfirmed <= 0) return "The command broke off after storing " + Stored + " rows";
  return "The command broke off after storing at least " + Stored + " rows; " +
         (Unconfirmed == 1 ? std::string("the last row") : "the last group of " + std::to_string(Unconfirmed)) +
         " may be stored too";
}

void RunCommand(TDraskCommand Command, const std::string& Path, const TRunState& State) {
  switch (Command) {
    case cmdImportExercise:
      ImportExercises(Path, State.Clear, State.Recursive);
      break;
    case cmdExportExercise:
      ExportExercises(Path);
      break;
    case cmdImportTemplate:
      ImportTemplates(Path, State.Clear, State.Recursive);
      break;
    case cmdExportTemplate:
      ExportTemplates(Path);
      break;
    case cmdImportResult:
      ImportResults(Path, State.Clear);
      break;
    case cmdExportResult:
      ExportResults(Path);
      break;
    case cmdImportSession:
      ImportSession(Path, State.Clear);
      break;
    case cmdExportSession:
      ExportSession(Path);
      break;
    case cmdUnknown:
      break;
  }
}

// The exit code once the messages are out: when standard output did not take
// them all, standard error says so and a command that ran to its end reports
// the failure it is (exit code 1).
int Finish(int ExitCode) {
  const int Error = FinishMessages();
  if (!Error) return ExitCode;
  const std::string Text = "ERROR: Unable to write the messages to standard output: " + SysErrorMessage(Error) +
                           "; the messages from there on are lost\n";
  (void)!std::fwrite(Text.data(), 1, Text.size(), stderr);
  return ExitCode == MaskelExitOk ? MaskelExitAborted : ExitCode;
}

}  // namespace

void PrintVersionLine() {
  WriteMessage(std::string(MaskelDescription) + " " + std::string(MaskelVersion));
}

int MaskelMain(int Argc, char** Argv) {
  // A write past the file-size limit (ulimit -f) then fails as a full disk
  // makes it fail, and the command breaks off with that error and removes
  // what it was writing, where the signal would end the program on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
  const auto Arg = [&](int I) -> std::string { return I < Argc && Argv[I] ? Argv[I] : ""; };
  const std::string CommandText = Arg(1);
  if (Argc < 2 || SameName(CommandText, "-h") || SameName(CommandText, "-help") ||
      SameName(CommandText, "--h") || SameName(CommandText, "--help")) {
    PrintHelp(Argc > 0 ? Argv[0] : nullptr);
    return Finish(MaskelExitHelp);
  }
  const TDraskCommand Command = FindCommand(CommandText);
  if (Command == cmdUnknown) {
    WriteMessage("ERROR: Unknown command " + InQuotes(CommandText));
    return Finish(MaskelExitFailed);
  }

  TRunState State;
  int Next = 2;
  for (; Next < Argc; ++Next) {
    const std::string A = Arg(Next);
    if (A.empty() || A[0] != '-') break;
    ReadOption(A, State);
  }

  // The path, then host, database, user and password; the password is taken
  // (and wiped from the argument memory) before anything else happens.
  const int PathArg = Next;
  std::string Password;
  if (PathArg + 4 < Argc && Argv[PathArg + 4]) {
    Password = TakePassword(Argv[PathArg + 4]);
  } else if (const char* Env = std::getenv("MYSQL_PWD")) {
    Password = Env;
  }
  const std::string Host = Arg(PathArg + 1), Database = Arg(PathArg + 2), User = Arg(PathArg + 3);

  const std::string Given = Arg(PathArg);
  const std::string Path = Given.empty() ? Given : ExpandRelativeToFile("", Given);
  const TDraskPathKind Kind = DraskCommands[Command].Path;
  if (!PathIsValid(Kind, Path)) {
    Wipe(Password);
    WriteMessage((Kind == dpExistingDir ? "ERROR: Directory " : "ERROR: File ") + InQuotes(Path) +
                 " is not exists");
    return Finish(MaskelExitFailed);
  }

  int ExitCode = MaskelExitOk;
  TDBConnection Connection;
  DBConnection = &Connection;
  const bool Connected = ConnectDB(Host, Database, User, Password);
  Wipe(Password);
  if (!Connected) {
    ExitCode = MaskelExitFailed;
  } else {
    try {
      RunCommand(Command, Path, State);
    } catch (const std::exception& E) {
      WriteMessage("ERROR: " + ExceptionClassName(E) + " " + E.what());
      // What a broken-off import has stored stays in its table.
      if (IsImport(Command)) WriteMessage(BrokeOffText());
      ExitCode = MaskelExitAborted;
    }
    DisconnectDB();
  }
  DBConnection = nullptr;
  return Finish(ExitCode);
}
