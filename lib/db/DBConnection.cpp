/*
 * Manages one MySQL or MariaDB client session through the C client library, along with the queries
 * attached to it. Connect checks the protocol name and opens the handle with the utf8 charset,
 * local-file loading off and the values from Properties. It then strips quoting-related flags from
 * the session sql_mode before AfterConnect runs. Queries register through Attach and Detach, so
 * Disconnect and the destructor can close them before the handle goes. RunText is the one path
 * that sends plain SQL text, and ExecuteDirect and the transaction methods build on it. Failures
 * surface as EDatabaseError with the client error code and SQLSTATE.
 */
#include "DBConnection.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "DBQuery.h"
#include "StrConv.h"
#include "keStrUtilsCompare.h"
#include "keUtilsBits.h"

namespace {

// The client library is set up once per process, before the first session.
void InitClientLibrary() {
  // std::call_once runs the library set-up exactly once, even when several threads construct
  // connections at the same time.
  static std::once_flag Once;
  std::call_once(Once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Overwrites a secret before its memory is given back.
void Wipe(std::string& S) {
  // Writing through a volatile pointer keeps the compiler from dropping the zeroing stores as
  // dead, although the string is cleared right after.
  volatile char* P = S.data();
  for (std::size_t I = 0; I < S.size(); ++I) P[I] = 0;
  S.clear();
}

// "mysql" and "mariadb", alone or followed by a version ("mysql-5", "mariadb10").
bool KnownProtocol(std::string_view P) {
  for (std::string_view Name : {std::string_view("mysql"), std::string_view("mariadb")}) {
    // The size check comes before SameTextBufAnsi, so a shorter P is never read past its end.
    // Example: "mysql-8" matches because '-' follows, "mysqlx" fails because 'x' is not '-', '_'
    // or a digit, and "my" fails the size check.
    if (P.size() < Name.size() ||
        !SameTextBufAnsi(P.data(), Name.data(), int32_t(Name.size()), int32_t(Name.size())))
      continue;
    if (P.size() == Name.size()) return true;
    const char Next = P[Name.size()];
    if (Next == '-' || Next == '_' || (Next >= '0' && Next <= '9')) return true;
  }
  return false;
}

}  // namespace

// True for codes that mean the session itself is gone, as opposed to an error in one statement;
// EDatabaseError::ConnectionLost relies on it.
bool IsConnectionLostError(unsigned Code) {
  switch (Code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_ERR_NET_READ:
    case CR_ERR_NET_WRITE:
    case ER_SERVER_SHUTDOWN:
    case ER_CONNECTION_KILLED:
      return true;
    default:
      return false;
  }
}

bool EDatabaseError::ConnectionLost() const { return IsConnectionLostError(ErrorCode); }

TDBConnection::TDBConnection() { InitClientLibrary(); }

TDBConnection::~TDBConnection() {
  // Each attached query is closed and its back pointer cleared before the handle is closed, so a
  // query that outlives the connection no longer calls Detach on it from its own destructor.
  for (TDBQuery* Q : FQueries) {
    Q->Close();
    Q->FConnection = nullptr;
  }
  FQueries.clear();
  Close();
  Wipe(FPassword);
}

void TDBConnection::SetPassword(std::string_view Value) {
  Wipe(FPassword);
  FPassword.assign(Value);
}

void TDBConnection::Attach(TDBQuery* Query) { FQueries.push_back(Query); }

void TDBConnection::Detach(TDBQuery* Query) {
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), Query), FQueries.end());
}

void TDBConnection::ApplyProperties(std::string& Socket) {
  // Only properties with a value take effect. A timeout must parse as an integer from 0 to
  // 0x7FFFFFFF, the largest 32-bit signed value, so the cast to unsigned int cannot wrap. "socket"
  // is handed back to Connect because it is an argument of mysql_real_connect, and "compress" can
  // only turn compression on.
  for (int32_t I = 0; I < Properties.Count(); ++I) {
    const std::string Name = Properties.Names(I);
    const std::string Value = Properties.ValueFromIndex(I);
    if (Value.empty()) continue;  // a property without a value is not set
    if (SameTextAnsi(Name, "timeout") || SameTextAnsi(Name, "connect_timeout")) {
      int64_t Seconds = 0;
      if (!TryStrToInt64(Value, Seconds) || Seconds < 0 || Seconds > 0x7FFFFFFF)
        throw EDatabaseError(
            Format("Invalid value \"%s\" of the connection property \"%s\"", Value, Name));
      const unsigned int T = static_cast<unsigned int>(Seconds);
      mysql_options(FHandle, MYSQL_OPT_CONNECT_TIMEOUT, &T);
    } else if (SameTextAnsi(Name, "socket")) {
      Socket = Value;
    } else if (SameTextAnsi(Name, "compress")) {
      if (IsTrueText(Value)) mysql_options(FHandle, MYSQL_OPT_COMPRESS, nullptr);
    }
  }
}

void TDBConnection::Connect() {
  if (FHandle) return;
  if (!KnownProtocol(Protocol))
    throw EDatabaseError(Format("Unsupported database protocol \"%s\"", Protocol));
  FHandle = mysql_init(nullptr);
  if (!FHandle) throw EDatabaseError("Out of memory while setting up a database connection");
  // Any failure from here on closes the half-made handle, so FHandle is null again and Connect can
  // be retried.
  try {
    mysql_options(FHandle, MYSQL_SET_CHARSET_NAME, "utf8");
    const unsigned int NoLocalFiles = 0;
    mysql_options(FHandle, MYSQL_OPT_LOCAL_INFILE, &NoLocalFiles);
    std::string Socket;
    ApplyProperties(Socket);
    const char* Host = HostName.empty() ? nullptr : HostName.c_str();
    if (!mysql_real_connect(FHandle, Host, User.c_str(), FPassword.c_str(),
                            Database.empty() ? nullptr : Database.c_str(), Port,
                            Socket.empty() ? nullptr : Socket.c_str(), 0))
      RaiseLastError();
    // SetSafeSQLMode runs queries through this connection, so it must come after
    // mysql_real_connect succeeds and before AfterConnect sees the session.
    SetSafeSQLMode(*this);
    if (AfterConnect) AfterConnect();
  } catch (...) {
    Close();
    throw;
  }
}

void TDBConnection::Close() {
  if (FHandle) mysql_close(FHandle);
  FHandle = nullptr;
  FInTransaction = false;
}

void TDBConnection::Disconnect() {
  for (TDBQuery* Q : FQueries) Q->Close();
  Close();
}

void TDBConnection::Reconnect() {
  // A handle that still answers a ping is kept. Otherwise Close also clears the transaction flag,
  // since a new session starts outside any transaction.
  if (FHandle && mysql_ping(FHandle) == 0) return;
  Close();
  Connect();
}

void TDBConnection::CheckConnected() const {
  if (!FHandle) throw EDatabaseError("Not connected to a database server");
}

void TDBConnection::RaiseLastError() const {
  CheckConnected();
  const unsigned Code = mysql_errno(FHandle);
  std::string Msg = mysql_error(FHandle);
  if (Msg.empty()) Msg = "Unknown database error";
  throw EDatabaseError(std::move(Msg), Code, mysql_sqlstate(FHandle));
}

// Sends SQL that may hold several statements and reads every result, so the connection is free
// afterwards. Only the first result counts: its row count or affected-row count is returned, and
// only its rows reach OnRows. mysql_next_result gives 0 when another result follows, -1 when none
// does and above 0 on error. Example: "select 1; delete from t" calls OnRows once and returns 1.
int64_t TDBConnection::RunText(std::string_view SQL,
                               const std::function<void(st_mysql_res*)>& OnRows) {
  CheckConnected();
  if (mysql_real_query(FHandle, SQL.data(), SQL.size()) != 0) RaiseLastError();
  int64_t Rows = 0;
  bool First = true;
  for (;;) {
    if (MYSQL_RES* R = mysql_store_result(FHandle)) {
      struct TFree {
        MYSQL_RES* R;
        ~TFree() { mysql_free_result(R); }
      } Free{R};
      if (First) {
        Rows = static_cast<int64_t>(mysql_num_rows(R));
        if (OnRows) OnRows(R);
      }
    } else if (mysql_field_count(FHandle) != 0) {
      RaiseLastError();
    } else if (First) {
      Rows = static_cast<int64_t>(mysql_affected_rows(FHandle));
    }
    First = false;
    const int More = mysql_next_result(FHandle);
    if (More > 0) RaiseLastError();
    if (More < 0) break;
  }
  return Rows;
}

int64_t TDBConnection::ExecuteDirect(std::string_view SQL) { return RunText(SQL, nullptr); }

uint64_t TDBConnection::LastInsertID() const {
  CheckConnected();
  return mysql_insert_id(FHandle);
}

std::string TDBConnection::LastError() const { return FHandle ? mysql_error(FHandle) : ""; }

unsigned TDBConnection::LastErrorCode() const { return FHandle ? mysql_errno(FHandle) : 0; }

void TDBConnection::StartTransaction() {
  if (FInTransaction) throw EDatabaseError("A transaction is already running");
  ExecuteDirect("start transaction");
  FInTransaction = true;
}

void TDBConnection::Commit() {
  if (!FInTransaction) throw EDatabaseError("No transaction is running");
  ExecuteDirect("commit");
  FInTransaction = false;
}

void TDBConnection::Rollback() {
  if (!FInTransaction) throw EDatabaseError("No transaction is running");
  // The flag is cleared before the rollback is sent, so even a failing rollback leaves no
  // transaction marked as running.
  FInTransaction = false;
  ExecuteDirect("rollback");
}

// Reads sql_mode, writes it back without the Unsafe flags and reads it again to confirm. Example:
// "ANSI,STRICT_TRANS_TABLES" is written back as "STRICT_TRANS_TABLES", while a mode without unsafe
// flags returns after the first read. The new mode goes in as a named parameter, so ExecSQL takes
// the prepared-statement path.
void SetSafeSQLMode(TDBConnection& Connection) {
  // Flags that change how quoted text is read, and the combination modes
  // that switch ANSI_QUOTES on again when the list is set back.
  static constexpr std::string_view Unsafe[] = {"NO_BACKSLASH_ESCAPES",
                                                "ANSI_QUOTES",
                                                "ANSI",
                                                "DB2",
                                                "MAXDB",
                                                "MSSQL",
                                                "ORACLE",
                                                "POSTGRESQL"};
  TDBQuery Q(&Connection);
  // The session's mode without the unsafe flags; True when it had some.
  auto SafeMode = [&Q](std::string& Kept) {
    Q.SQL.Clear();
    Q.SQL.Add("select @@session.sql_mode");
    Q.Open();
    const std::string Mode = Q.Field(0).AsString();
    Q.Close();
    bool Changed = false;
    Kept.clear();
    std::size_t Pos = 0;
    while (Pos <= Mode.size()) {
      std::size_t End = Mode.find(',', Pos);
      if (End == std::string::npos) End = Mode.size();
      const std::string_view Flag(Mode.data() + Pos, End - Pos);
      if (std::find(std::begin(Unsafe), std::end(Unsafe), Flag) != std::end(Unsafe)) {
        Changed = true;
      } else if (!Flag.empty()) {
        if (!Kept.empty()) Kept += ',';
        Kept += Flag;
      }
      Pos = End + 1;
    }
    return Changed;
  };
  std::string Kept;
  if (!SafeMode(Kept)) return;
  Q.SQL.Clear();
  Q.SQL.Add("set session sql_mode = :Mode");
  Q.ParamByName("Mode").Value = Kept;
  Q.ExecSQL();
  if (SafeMode(Kept))
    throw EDatabaseError("The server keeps NO_BACKSLASH_ESCAPES or ANSI_QUOTES in sql_mode");
}
