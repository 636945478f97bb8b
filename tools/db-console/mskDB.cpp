#include "mskDB.h"

#include <cxxabi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <typeinfo>

#include "vekDBUtils.h"

TDBConnection* DBConnection = nullptr;

namespace {

// The text of the last failure of this layer; "" after a success.
std::string FLastError;
// Rows stored since the connection was made.
int64_t FStoredRows = 0;
// Rows sent in the statement during which the connection was lost.
int64_t FUnconfirmedRows = 0;
// The error of the first message standard output did not take; 0: none.
int FMessageError = 0;
// Whole messages, each with its line end, not yet written; written when
// they fill a block (at once to a terminal) and at the end.
std::string FMessages;
constexpr std::size_t MessageBlock = 64 * 1024;

// Takes back the Cut bytes at the end of standard output that a write left
// there, when it is a regular file that ends with them.
void CutOutputEnd(std::size_t Cut) {
  struct stat St {};
  const off_t End = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (Cut == 0 || End < static_cast<off_t>(Cut) || ::fstat(STDOUT_FILENO, &St) != 0 || !S_ISREG(St.st_mode) ||
      St.st_size != End)
    return;
  if (::ftruncate(STDOUT_FILENO, End - static_cast<off_t>(Cut)) == 0)
    ::lseek(STDOUT_FILENO, End - static_cast<off_t>(Cut), SEEK_SET);
}

// Writes the messages held to standard output. A message the output takes
// only in part (a full disk, the file-size limit) is taken back whole where
// the output is a file, so that it ends with a whole line; the messages
// from there on are left out.
void WriteMessages() {
  std::size_t Done = 0;
  while (Done < FMessages.size() && !FMessageError) {
    const ssize_t N = ::write(STDOUT_FILENO, FMessages.data() + Done, FMessages.size() - Done);
    if (N > 0) {
      Done += static_cast<std::size_t>(N);
    } else if (N < 0 && errno == EINTR) {
      continue;
    } else {
      FMessageError = N < 0 && errno ? errno : EIO;
      // The messages held start with a whole one: what the output took of
      // the one it stopped in goes.
      const std::size_t LineEnd = Done == 0 ? std::string::npos : FMessages.rfind('\n', Done - 1);
      CutOutputEnd(Done - (LineEnd == std::string::npos ? 0 : LineEnd + 1));
    }
  }
  FMessages.clear();
}

// Keeps the text of E for LastDBError.
void NoteError(const std::exception& E) {
  FLastError = E.what();
  if (FLastError.empty()) FLastError = "Unknown database error";
}

// NoteError in a handler of E, which is raised on when it says that the
// connection is lost (the command cannot go on); InFlight rows were sent in
// the statement that failed and not confirmed.
void NoteHandled(const std::exception& E, int64_t InFlight = 0) {
  NoteError(E);
  if (const auto* D = dynamic_cast<const EDatabaseError*>(&E); D && D->ConnectionLost()) {
    FUnconfirmedRows = InFlight;
    throw;
  }
}

// Counts the rows a statement stored.
void NoteStored(int64_t Rows) {
  if (Rows > 0) FStoredRows += Rows;
}

TDBConnection& Connection() {
  if (!DBConnection) throw EDatabaseError("Not connected to a database server");
  return *DBConnection;
}

}  // namespace

void WriteMessage(std::string_view Text) {
  if (FMessageError) return;
  static const bool Terminal = ::isatty(STDOUT_FILENO) != 0;
  FMessages.append(Text);
  FMessages += '\n';
  if (Terminal || FMessages.size() >= MessageBlock) WriteMessages();
}

int FinishMessages() {
  WriteMessages();
  return FMessageError;
}

std::string InQuotes(std::string_view S) {
  std::string R;
  R.reserve(S.size() + 2);
  R += '"';
  R.append(S);
  R += '"';
  return R;
}

std::string ExceptionClassName(const std::exception& E) {
  const char* Mangled = typeid(E).name();
  int Status = 0;
  char* Plain = abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status);
  std::string Name = Status == 0 && Plain ? Plain : Mangled;
  std::free(Plain);
  return Name;
}

bool ConnectDB(const std::string& Host, const std::string& Database, const std::string& User,
               const std::string& Password) {
  TDBConnection& C = Connection();
  try {
    C.Protocol = "mysql";
    C.HostName = Host;
    C.Database = Database;
    C.User = User;
    C.SetPassword(Password);
    C.Connect();
    C.ExecuteDirect(SSetNamesUtf8);
    FLastError.clear();
    FStoredRows = 0;
    FUnconfirmedRows = 0;
    return true;
  } catch (const EDatabaseError& E) {
    WriteMessage("DB ERROR: " + ExceptionClassName(E) + " " + E.Message());
  } catch (const std::exception& E) {
    WriteMessage("ERROR: " + ExceptionClassName(E) + " " + E.what());
  }
  C.Disconnect();
  return false;
}

void DisconnectDB() {
  if (DBConnection) DBConnection->Disconnect();
}

std::string LastDBError() { return FLastError; }

int64_t StoredRowCount() { return FStoredRows; }

int64_t UnconfirmedRowCount() { return FUnconfirmedRows; }

bool TableUndoesRefusedStatements(std::string_view Table) {
  try {
    return TableHasTransactions(Connection(), Table);
  } catch (const std::exception& E) {
    NoteHandled(E);
    return false;
  }
}

bool FindAutoIncrementColumn(std::string_view Table, std::string& Column) {
  try {
    Column = TableAutoIncrementColumn(Connection(), Table);
    return true;
  } catch (const std::exception& E) {
    NoteHandled(E);
    return false;
  }
}

bool ExecSQL(std::string_view SQL) {
  try {
    Connection().ExecuteDirect(SQL);
    FLastError.clear();
    return true;
  } catch (const std::exception& E) {
    NoteHandled(E);
    return false;
  }
}

void ClearTable(std::string_view SQL, std::string_view Table) {
  if (!ExecSQL(SQL))
    WriteMessage("ERROR when clearing table " + std::string(Table) + " - " + LastDBError());
}

int64_t ExecParams(std::string_view SQL, const TDBParamValues& Params) {
  try {
    TDBQuery Q(&Connection());
    Q.SQL.SetText(SQL);
    Q.SetParams(Params);
    const int64_t Rows = Q.ExecSQL();
    FLastError.clear();
    NoteStored(Rows);
    return Rows;
  } catch (const std::exception& E) {
    NoteHandled(E, 1);
    return -1;
  }
}

std::unique_ptr<TDBQuery> NewReadOnlyQuery(bool Unidirectional) {
  auto Q = std::make_unique<TDBQuery>(&Connection());
  Q->Unidirectional = Unidirectional;
  return Q;
}

void CreateFieldsFromDefs(TDBQuery& DataSet) {
  DataSet.UpdateFieldDefs();
  DataSet.CreateFieldsFromDefs();
}

std::string FieldText(const TDBQuery& DataSet, std::string_view Name) {
  const TDBField* F = DataSet.FindField(Name);
  return F ? F->AsString() : std::string();
}

int32_t FieldInt(const TDBQuery& DataSet, std::string_view Name) {
  const TDBField* F = DataSet.FindField(Name);
  return F ? F->AsInteger() : 0;
}

bool FieldBool(const TDBQuery& DataSet, std::string_view Name) {
  const TDBField* F = DataSet.FindField(Name);
  return F ? F->AsBoolean() : false;
}

TDateTime FieldDate(const TDBQuery& DataSet, std::string_view Name) {
  const TDBField* F = DataSet.FindField(Name);
  return F ? F->AsDateTime() : 0;
}

// --- TTextStatement -----------------------------------------------------------

TTextStatement::TTextStatement(std::string_view SQL) {
  try {
    FBatch = std::make_unique<TDBBatch>(Connection(), SQL);
  } catch (const EDatabaseError& E) {
    NoteError(E);
    throw;
  }
}

TTextStatement::~TTextStatement() = default;

int32_t TTextStatement::ParamCount() const { return static_cast<int32_t>(FBatch->ParamCount()); }

bool TTextStatement::Bulk() const { return FBatch->Bulk(); }

int64_t TTextStatement::Execute(const std::vector<std::string_view>& Values) {
  if (Values.size() != FBatch->ParamCount()) {
    NoteError(EDatabaseError(Format("The statement has %d parameters, %d values were given",
                                    ParamCount(), int(Values.size()))));
    return -1;
  }
  std::size_t Stored = 0;
  return Execute(Values.data(), 1, Stored);
}

int64_t TTextStatement::Execute(const std::string_view* Values, std::size_t Rows,
                                std::size_t& Stored) {
  try {
    const int64_t Changed = FBatch->Execute(Values, Rows, Stored);
    FLastError.clear();
    NoteStored(Changed);
    return Changed;
  } catch (const EDatabaseError& E) {
    NoteStored(static_cast<int64_t>(Stored));
    // The rows on their way: those of the execution that failed, not those
    // of the set that were still to be sent after it.
    NoteHandled(E, static_cast<int64_t>(FBatch->FailedRows()));
    return -1;
  }
}
