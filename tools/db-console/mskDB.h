// mskDB: the console tool's one database connection and the small set of
// routines around it - connect and disconnect, the last error text, direct
// statements, read-only queries and their field set-up, readers of the
// current row that tolerate missing columns, and a statement with text
// parameters that is prepared once and run for many rows.
//
// Every message goes to standard output as one line (WriteMessage).
//
// A failed statement is reported by the caller and the command goes on with
// its next file or row, except when the connection itself is lost: then no
// statement can succeed any more, and every routine here raises the
// EDatabaseError (ConnectionLost) so that the command breaks off at once.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DBBatch.h"
#include "DBConnection.h"
#include "DBQuery.h"
#include "DateUtils.h"

// Writes Text and a line end to standard output, at once to a terminal and
// else in blocks of whole messages. Once standard output has refused a
// message (a full disk, the file-size limit), later ones are not written,
// so that what it holds has no gap; a message it took only in part is taken
// back from a file, which thus ends with a whole line.
void WriteMessage(std::string_view Text);
// Writes the messages held; the error number of the first message standard
// output did not take, or 0 when it took every one.
[[nodiscard]] int FinishMessages();
// S between double quotes, as messages name files, commands and options.
[[nodiscard]] std::string InQuotes(std::string_view S);
// The class name of the exception (for example "EDatabaseError").
[[nodiscard]] std::string ExceptionClassName(const std::exception& E);

// The connection of the running command; created and freed by the main
// program around one command, null otherwise.
extern TDBConnection* DBConnection;

// Connects DBConnection (protocol "mysql") and sets the session's character
// set and collation. On failure writes "DB ERROR: " (database errors) or
// "ERROR: " (others), the exception's class name, a blank and its message,
// leaves the connection closed and returns False.
bool ConnectDB(const std::string& Host, const std::string& Database, const std::string& User,
               const std::string& Password);
// Closes the connection (nothing when it is closed).
void DisconnectDB();
// The rows that ExecParams and TTextStatement stored (changed) since the
// connection was made: what an import has put into its table so far, as far
// as the server said.
[[nodiscard]] int64_t StoredRowCount();
// The rows of the statement that was running when the connection was lost:
// the server may have stored them before it went without saying so (0 when
// the connection was not lost inside ExecParams or TTextStatement).
[[nodiscard]] int64_t UnconfirmedRowCount();
// True when a statement the server refuses leaves none of its rows in Table
// (TableHasTransactions, DBBatch.h); false also when that cannot be found
// out. A lost connection raises.
[[nodiscard]] bool TableUndoesRefusedStatements(std::string_view Table);
// Column := the auto-increment column of Table (TableAutoIncrementColumn,
// DBBatch.h), "" when it has none; false when that cannot be found out. A
// lost connection raises.
[[nodiscard]] bool FindAutoIncrementColumn(std::string_view Table, std::string& Column);
// The text of the last failed operation on the connection; "" when none failed.
[[nodiscard]] std::string LastDBError();
// Runs SQL directly; False (the error kept for LastDBError) when it failed.
// A lost connection raises.
bool ExecSQL(std::string_view SQL);
// Runs SQL, a statement that empties Table; a failure is reported as
// "ERROR when clearing table Table - " and the server's text.
void ClearTable(std::string_view SQL, std::string_view Table);
// Runs a statement with bound parameters and returns the rows it changed;
// -1 (the error kept for LastDBError) when it failed. A lost connection raises.
int64_t ExecParams(std::string_view SQL, const TDBParamValues& Params);
// A new read-only query on the connection; a Unidirectional one streams
// its rows (DBQuery.h).
[[nodiscard]] std::unique_ptr<TDBQuery> NewReadOnlyQuery(bool Unidirectional = false);
// Remakes the fields of the closed DataSet from the server's description of
// its statement (name, display label, size).
void CreateFieldsFromDefs(TDBQuery& DataSet);

// The column Name of the current row, or a neutral value when the dataset
// has no such column: "", 0, False, 0.
[[nodiscard]] std::string FieldText(const TDBQuery& DataSet, std::string_view Name);
[[nodiscard]] int32_t FieldInt(const TDBQuery& DataSet, std::string_view Name);
[[nodiscard]] bool FieldBool(const TDBQuery& DataSet, std::string_view Name);
[[nodiscard]] TDateTime FieldDate(const TDBQuery& DataSet, std::string_view Name);

// A statement whose parameters ("?") are all texts, prepared once on the
// connection and run again and again with new values, for one row or for a
// set of rows in one round trip (DBBatch.h).
class TTextStatement {
 public:
  // Prepares SQL; raises EDatabaseError with the server's text when it cannot.
  explicit TTextStatement(std::string_view SQL);
  ~TTextStatement();
  TTextStatement(const TTextStatement&) = delete;
  TTextStatement& operator=(const TTextStatement&) = delete;

  [[nodiscard]] int32_t ParamCount() const;
  // True when the server takes a set of rows in one round trip (DBBatch.h).
  [[nodiscard]] bool Bulk() const;
  // Runs the statement with Values (one per parameter, UTF-8) and returns the
  // rows it changed; -1 (the error kept for LastDBError) when it failed. A
  // lost connection raises.
  int64_t Execute(const std::vector<std::string_view>& Values);
  // Runs the statement for Rows rows of Values (ParamCount() per row, row
  // after row) and returns the rows it changed; -1 (the error kept for
  // LastDBError) when the server refused the set, with Stored := the rows of
  // it, from the first on, that stay stored all the same. A lost connection
  // raises.
  int64_t Execute(const std::string_view* Values, std::size_t Rows, std::size_t& Stored);

 private:
  std::unique_ptr<TDBBatch> FBatch;
};
