#include "DBBatch.h"

#include <mysql.h>

#include <cstring>

#include "DBStatement.h"

namespace {

// True when the server of H runs a statement for a set of rows at once:
// a MariaDB server (it clears CLIENT_MYSQL) that offers bulk operations.
bool HasBulkExecution(MYSQL* H) {
  unsigned long Caps = 0, Extended = 0;
  if (mariadb_get_infov(H, MARIADB_CONNECTION_SERVER_CAPABILITIES, &Caps) != 0 ||
      mariadb_get_infov(H, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &Extended) != 0)
    return false;
  return (Caps & CLIENT_MYSQL) == 0 && (Extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) != 0;
}

}  // namespace

bool TableHasTransactions(TDBConnection& Connection, std::string_view Table) {
  TDBQuery Q(&Connection);
  Q.SQL.SetText(
      "select e.TRANSACTIONS from information_schema.TABLES t join information_schema.ENGINES e "
      "on e.ENGINE = t.ENGINE where t.TABLE_SCHEMA = database() and t.TABLE_NAME = :Name");
  Q.ParamByName("Name").Value = std::string(Table);
  Q.Open();
  return !Q.IsEmpty() && Q.Field(0).AsString() == "YES";
}

std::string TableAutoIncrementColumn(TDBConnection& Connection, std::string_view Table) {
  TDBQuery Q(&Connection);
  Q.SQL.SetText(
      "select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA = database() and "
      "TABLE_NAME = :Name and EXTRA like '%auto_increment%'");
  Q.ParamByName("Name").Value = std::string(Table);
  Q.Open();
  return Q.IsEmpty() ? std::string() : Q.Field(0).AsString();
}

TDBBatch::TDBBatch(TDBConnection& Connection, std::string_view SQL) {
  Connection.CheckConnected();
  MYSQL* H = Connection.Handle();
  FStmt = PrepareDBStatement(Connection, SQL);
  FParams = mysql_stmt_param_count(FStmt);
  FBulk = FParams > 0 && HasBulkExecution(H);
  if (FBulk) {
    TDBQuery Q(&Connection);
    Q.SQL.SetText("select @@max_allowed_packet");
    Q.Open();
    // Room for the packet's head and the statement's types.
    const int64_t Packet = Q.Field(0).AsLargeInt();
    const std::size_t Head = 64 + 2 * FParams;
    FPacketBytes = Packet > static_cast<int64_t>(2 * Head) ? static_cast<std::size_t>(Packet) - Head : Head;
  }
  FBinds.resize(FParams);
}

TDBBatch::~TDBBatch() {
  if (FStmt) mysql_stmt_close(FStmt);
}

void TDBBatch::Bind(const std::string_view* Values, std::size_t Rows) {
  static const char Empty = 0;
  if (Rows > FCapacity) {
    FCapacity = Rows;
    FData.resize(FParams * FCapacity);
    FLengths.resize(FParams * FCapacity);
  }
  for (std::size_t P = 0; P < FParams; ++P) {
    const char** Data = &FData[P * FCapacity];
    unsigned long* Lengths = &FLengths[P * FCapacity];
    for (std::size_t R = 0; R < Rows; ++R) {
      const std::string_view V = Values[R * FParams + P];
      // A view without data is the empty text (a null buffer would bind NULL).
      Data[R] = V.data() ? V.data() : &Empty;
      Lengths[R] = V.size();
    }
    MYSQL_BIND& B = FBinds[P];
    std::memset(&B, 0, sizeof B);
    B.buffer_type = MYSQL_TYPE_STRING;
    B.length = Lengths;
    if (Rows > 1) {
      B.buffer = Data;  // one pointer per row
    } else {
      B.buffer = const_cast<char*>(Data[0]);
      B.buffer_length = Lengths[0];
    }
  }
  const unsigned int ArraySize = Rows > 1 ? static_cast<unsigned int>(Rows) : 0;
  if (mysql_stmt_attr_set(FStmt, STMT_ATTR_ARRAY_SIZE, &ArraySize) != 0 ||
      (FParams > 0 && mysql_stmt_bind_param(FStmt, FBinds.data()) != 0))
    throw DBStatementError(FStmt);
}

std::size_t TDBBatch::RowsInOnePacket(const std::string_view* Values, std::size_t Rows) const {
  // A value takes its bytes, its length (9 bytes at most) and its indicator.
  constexpr std::size_t ValueHead = 10;
  std::size_t Bytes = 0;
  for (std::size_t R = 0; R < Rows; ++R) {
    for (std::size_t P = 0; P < FParams; ++P) Bytes += Values[R * FParams + P].size() + ValueHead;
    if (Bytes > FPacketBytes) return R > 0 ? R : 1;
  }
  return Rows;
}

int64_t TDBBatch::Run() {
  if (mysql_stmt_execute(FStmt) != 0) throw DBStatementError(FStmt);
  return static_cast<int64_t>(mysql_stmt_affected_rows(FStmt));
}

int64_t TDBBatch::Execute(const std::string_view* Values, std::size_t Rows, std::size_t& Stored) {
  Stored = 0;
  FFailedRows = 0;
  int64_t Changed = 0;
  // Each execution: its N rows bound, then sent (FFailedRows tells how many
  // are on their way while it runs).
  const auto RunRows = [&](const std::string_view* First, std::size_t N) {
    Bind(First, N);
    FFailedRows = N;
    Changed += Run();
    FFailedRows = 0;
    Stored += N;
  };
  if (FBulk) {
    while (Stored < Rows) {
      const std::string_view* First = Values + Stored * FParams;
      RunRows(First, RowsInOnePacket(First, Rows - Stored));
    }
    return Changed;
  }
  for (std::size_t R = 0; R < Rows; ++R) RunRows(Values + R * FParams, 1);
  return Changed;
}
