// vekData: the range program's data module - its one database connection,
// small query factories, direct execution of statements and the last insert
// id of the connection.
//
// The tables and views of the range database are created by db/schema.sql;
// the programs never change the schema. Only the main thread uses the
// connection and its queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DBConnection.h"
#include "DBQuery.h"

class TdmoMain {
 public:
  // Runs DataModuleCreate.
  TdmoMain();
  TdmoMain(const TdmoMain&) = delete;
  TdmoMain& operator=(const TdmoMain&) = delete;

  // The connection, with the settings the program starts from: protocol
  // "mysql", host "localhost", the client's default port, database
  // "Krovel", user "root", properties AutoEncodeStrings=True and
  // controls_cp=CP_UTF8. The start-up overrides them from its configuration.
  TDBConnection DBConnection;

  // Makes sure the connection is closed and installs the after-connect handler.
  void DataModuleCreate();
  // After every connect: sets the session's character set and collation
  // (SSetNamesUtf8).
  void DBConnectionAfterConnect();

  // The auto-increment value of the last insert on the connection.
  [[nodiscard]] int64_t LastInsertID() const;
  // New queries on the connection; the caller owns them. Every query of this
  // layer is read-only as a dataset, so the two give the same kind.
  [[nodiscard]] std::unique_ptr<TDBQuery> NewQuery();
  [[nodiscard]] std::unique_ptr<TDBQuery> NewReadOnlyQuery();
  // Runs SQL directly on the connection; errors raise EDatabaseError.
  void ExecSQL(std::string_view SQL);
  // Runs SQL on Query (closed first and closed again afterwards) or, without
  // one, on a temporary query; returns the number of affected rows.
  int32_t ExecQuery(std::string_view SQL, TDBQuery* Query = nullptr);

  // Tells data modules apart, also one made where a freed one lived: each
  // gets a number of its own, counting from 1.
  [[nodiscard]] uint64_t Generation() const { return FGeneration; }

 private:
  uint64_t FGeneration;
};

// The data module of the range program, created by the main program before
// the start-up and kept for the whole run; null before that.
extern TdmoMain* dmoMain;
