/*
 * Wraps one database connection. The constructor sets its start-up settings and installs an
 * after-connect handler that sets the session character set. The other methods create queries on
 * the connection or run statements through it.
 */
#include "vekData.h"

#include <atomic>

#include "vekDBUtils.h"

TdmoMain* dmoMain = nullptr;

TdmoMain::TdmoMain() {
  static std::atomic<uint64_t> Made{0};
  // Pre-increment makes the first module 1, so 0 never names a module.
  FGeneration = ++Made;
  DBConnection.Protocol = "mysql";
  DBConnection.HostName = "localhost";
  DBConnection.Port = 0;
  DBConnection.Database = "Krovel";
  DBConnection.User = "root";
  DBConnection.Properties.Add("AutoEncodeStrings=True");
  DBConnection.Properties.Add("controls_cp=CP_UTF8");
  DataModuleCreate();
}

void TdmoMain::DataModuleCreate() {
  DBConnection.Disconnect();
  DBConnection.AfterConnect = [this] { DBConnectionAfterConnect(); };
}

void TdmoMain::DBConnectionAfterConnect() { DBConnection.ExecuteDirect(SSetNamesUtf8); }

int64_t TdmoMain::LastInsertID() const { return static_cast<int64_t>(DBConnection.LastInsertID()); }

std::unique_ptr<TDBQuery> TdmoMain::NewQuery() { return NewReadOnlyQuery(); }

std::unique_ptr<TDBQuery> TdmoMain::NewReadOnlyQuery() {
  return std::make_unique<TDBQuery>(&DBConnection);
}

void TdmoMain::ExecSQL(std::string_view SQL) { DBConnection.ExecuteDirect(SQL); }

int32_t TdmoMain::ExecQuery(std::string_view SQL, TDBQuery* Query) {
  std::unique_ptr<TDBQuery> Temporary;
  TDBQuery* Q = Query;
  if (!Q) {
    Temporary = NewReadOnlyQuery();
    Q = Temporary.get();
  }
  Q->Close();
  Q->SQL.SetText(SQL);
  struct TClose {
    TDBQuery* Q;
    ~TClose() { Q->Close(); }
  } Close{Q};
  return static_cast<int32_t>(Q->ExecSQL());
}
