#include "mskDB.h"

#include <cxxabi.h>

#include <cerrno>
#include <cstdio>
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

void NoteMessageError() {
  if (!FMessageError) FMessageError = errno ? errno : EIO;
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
  errno = 0;
  if (std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() || std::fputc('\n', stdout) == EOF)
    NoteMessageError();
}

int FinishMessages() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) NoteMessageError();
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
    NoteHandled(E, static_cast<int64_t>(Rows - Stored));
    return -1;
  }
}
