// DBBatch: one prepared statement with text parameters, run for many rows
// of values in one round trip.
//
// The rows go to the server as one bulk execution (the client library's
// array binding of parameters): a MariaDB server runs the statement once for
// every row, as a single statement, so that on a transactional table a row
// it refuses undoes the rows of the same call. A server without bulk
// execution (MySQL, old MariaDB) gets the rows one statement at a time, and
// there a refused row leaves the rows before it stored; Execute says how
// many were.
//
// On a table without transactions (MyISAM, Aria) a bulk execution is no
// single statement in effect: the rows before a refused one stay stored,
// and a strict sql_mode stores a bad value in any row but the first
// converted (with a warning) where a statement of that row alone is refused.
// Rows for such a table go one per call (TableHasTransactions tells).
//
// Every value is bound as a text (bytes as they are, never NULL); the
// server converts it to the column's type as it would a quoted literal.
//
// A row set goes in as many bulk executions as the server's packet size
// (max_allowed_packet) needs, so that no execution is larger than the server
// takes; a set is thus one statement only while it fits one packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "DBConnection.h"

struct st_mysql_stmt;
struct st_mysql_bind;

// True when the engine of the table Table in the connection's database has
// transactions (information_schema), so that a statement the server refuses,
// a bulk execution included, leaves none of its rows stored; false for an
// engine without them, a view, or a table the server does not list. Errors
// raise EDatabaseError.
[[nodiscard]] bool TableHasTransactions(TDBConnection& Connection, std::string_view Table);

// The name of the auto-increment column of the table Table in the
// connection's database; "" when it has none or the server does not list it.
// (A bulk execution takes the server's keys for its rows in a block of its
// own, as large as it judges; one statement per row takes them one by one.)
// Errors raise EDatabaseError.
[[nodiscard]] std::string TableAutoIncrementColumn(TDBConnection& Connection, std::string_view Table);

class TDBBatch {
 public:
  // Prepares SQL on the open Connection; raises EDatabaseError with the
  // server's text when the server refuses it.
  TDBBatch(TDBConnection& Connection, std::string_view SQL);
  ~TDBBatch();
  TDBBatch(const TDBBatch&) = delete;
  TDBBatch& operator=(const TDBBatch&) = delete;

  // The number of parameters ("?") of the statement.
  [[nodiscard]] std::size_t ParamCount() const { return FParams; }
  // True when the server takes a row set in one round trip.
  [[nodiscard]] bool Bulk() const { return FBulk; }

  // Runs the statement for Rows rows of values: Values holds ParamCount()
  // texts per row, row after row (views that must stay valid for the call).
  // Returns the rows the statement changed. Stored := the rows of the call,
  // from the first on, that are stored: all of them, or, when the server
  // refuses the set (EDatabaseError; a lost connection among them:
  // ConnectionLost), those that stay stored nonetheless on a table with
  // transactions (see above for the others). One row runs as an ordinary
  // execution, with the server's usual message. A set larger than a packet
  // runs as several executions; Stored then holds the rows of those that
  // the server took.
  int64_t Execute(const std::string_view* Values, std::size_t Rows, std::size_t& Stored);
  // After an Execute that raised: the rows of the execution that failed,
  // which went to the server and were not confirmed (the rows of later
  // executions of the set were never sent); 0 when it failed before it
  // sent any.
  [[nodiscard]] std::size_t FailedRows() const { return FFailedRows; }

 private:
  // Binds Rows rows of Values (array binding when Rows > 1).
  void Bind(const std::string_view* Values, std::size_t Rows);
  // How many of the Rows rows of Values, from the first, fit one bulk
  // execution (one at least).
  [[nodiscard]] std::size_t RowsInOnePacket(const std::string_view* Values, std::size_t Rows) const;
  // Runs the bound statement and returns the rows it changed; raises the
  // statement's error.
  int64_t Run();

  st_mysql_stmt* FStmt = nullptr;
  std::size_t FParams = 0;
  bool FBulk = false;
  std::size_t FPacketBytes = 0;  // what one bulk execution may hold
  std::size_t FFailedRows = 0;   // the rows of the execution running
  // Per parameter, FCapacity entries each: data pointers and lengths.
  std::vector<const char*> FData;
  std::vector<unsigned long> FLengths;
  std::size_t FCapacity = 0;
  std::vector<st_mysql_bind> FBinds;
};
