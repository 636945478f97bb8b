// DBStatement: what the datasets read from the client library - the column
// descriptions of a result, and a server-side prepared statement taken step
// by step: prepared, its parameters bound, run, its rows stored and read as
// the server's texts (DBValueText.h). The database layer's own; callers use
// TDBQuery.
#pragma once

#include <mysql.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DBConnection.h"
#include "DBQuery.h"

// The description of a column as the client library reports it.
[[nodiscard]] TDBFieldDef DBFieldDefOf(const MYSQL_FIELD& F);
// The descriptions of every column of a result.
[[nodiscard]] std::vector<TDBFieldDef> DBFieldDefsOf(MYSQL_RES* R);

// The last error of the statement St as EDatabaseError: the server's text
// (or "Unknown database error"), its code and SQL state.
[[nodiscard]] EDatabaseError DBStatementError(MYSQL_STMT* St);
// A new statement prepared from Text on the connection; the caller closes it
// (mysql_stmt_close). Raises EDatabaseError when the client library or the
// server refuses it, leaving nothing open.
[[nodiscard]] MYSQL_STMT* PrepareDBStatement(TDBConnection& Connection, std::string_view Text);

// One prepared statement; closed when it goes. Every step raises
// EDatabaseError with the server's text (or "Unknown database error") when
// the client library fails it.
class TDBStatement {
 public:
  // Prepares Text ("?" for each parameter) on the connection.
  TDBStatement(TDBConnection& Connection, const std::string& Text);
  ~TDBStatement();
  TDBStatement(const TDBStatement&) = delete;
  TDBStatement& operator=(const TDBStatement&) = delete;

  // Binds one value per placeholder, in order; raises EDatabaseError "The
  // statement has %d placeholders for %d named parameters" when the counts
  // differ. The values must stay until Execute.
  void BindParams(const std::vector<const TDBValue*>& Values);
  void Execute();
  // The statement returns a result set.
  [[nodiscard]] bool HasResult() const;
  [[nodiscard]] int64_t AffectedRows() const;
  // Reads every row of the result into the client; returns their number.
  int64_t StoreResult();
  // The column descriptions of the statement's result; none when it has no
  // result set (works before Execute too).
  [[nodiscard]] std::vector<TDBFieldDef> ResultDefs() const;
  // After StoreResult: calls Row with each stored row, one server text per
  // column (null for NULL), in order.
  void ReadRows(const std::function<void(const std::string* const* Cells)>& Row);

 private:
  [[noreturn]] void RaiseError() const;

  MYSQL_STMT* FSt = nullptr;
  // The bound parameters' values in the client library's form.
  std::vector<MYSQL_BIND> FParamBinds;
  std::vector<MYSQL_TIME> FParamTimes;
  std::vector<int64_t> FParamInts;
  std::vector<double> FParamFloats;
  std::vector<unsigned long> FParamLengths;
};
