// Connections to the private test server: settings and properties, the
// session's safety settings, errors, transactions and attached datasets.
#include "DBConnection.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <memory>
#include <string>

#include "DBQuery.h"
#include "ScratchDb.h"

namespace {

using testenv::MessageOf;

// This fixture has no connection of its own. Each test builds a TDBConnection and fills its
// settings with Configure.
class DBConnectionTest : public testenv::TScratchDbTest {
 protected:
  // The first column of the first row of SQL.
  static std::string Value(TDBConnection& C, const std::string& SQL) {
    TDBQuery Q(&C);
    Q.SQL.SetText(SQL);
    Q.Open();
    return Q.Field(0).AsString();
  }
};

TEST_F(DBConnectionTest, PropertiesSelectTransportTimeoutAndCompression) {
  // Properties is newline-separated key=value text. HostInfo is a part of mysql_get_host_info's
  // text, and Compression is the expected value of the Compression status variable.
  struct Case {
    const char* Host;  // "" keeps the test server's address
    const char* Properties;
    const char* HostInfo;
    const char* Compression;
  };
  // Socket is built outside the table, so the c_str() pointer stored in Cases stays valid for the
  // whole loop.
  const std::string Socket = "socket=" + Settings().Socket;
  const Case Cases[] = {
      {"", "AutoEncodeStrings=True\ncontrols_cp=CP_UTF8\ntimeout=5", "via TCP/IP", "OFF"},
      {"localhost", Socket.c_str(), "Localhost via UNIX socket", "OFF"},
      {"", "Compress=1", "via TCP/IP", "ON"},
      {"", "timeout=\nsocket=\ncompress=", "via TCP/IP", "OFF"},
  };
  for (const Case& K : Cases) {
    TDBConnection C;
    Configure(C);
    // An empty Host keeps the address that Configure set.
    if (*K.Host) C.HostName = K.Host;
    C.Properties.SetText(K.Properties);
    C.Connect();
    // The host name localhost with a socket property selects the UNIX socket. The fourth case
    // shows that empty property values connect as if the properties were absent.
    EXPECT_NE(std::string::npos, std::string(mysql_get_host_info(C.Handle())).find(K.HostInfo))
        << K.Properties;
    TDBQuery Q(&C);
    Q.SQL.Add("show session status like 'Compression'");
    Q.Open();
    // Column 1 of the status row holds its value, after the name in column 0.
    EXPECT_EQ(K.Compression, Q.Field(1).AsString()) << K.Properties;
  }
}

TEST_F(DBConnectionTest, RefusedConnectionsSayWhyAndNeverShowThePassword) {
  TDBConnection C;
  Configure(C);
  // The password contains a distinctive part, so the message can be checked for any trace of it.
  C.SetPassword("wrong-S3cret");
  try {
    C.Connect();
    ADD_FAILURE() << "connected with a wrong password";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string::npos, E.Message().find("Access denied for user")) << E.Message();
    EXPECT_EQ(std::string::npos, E.Message().find("S3cret"));
    EXPECT_EQ(1045u, E.ErrorCode);
  }
  // A refused Connect leaves the object disconnected and ready for another attempt.
  EXPECT_FALSE(C.Connected());

  Configure(C);
  // The unknown protocol name is quoted back in the message.
  C.Protocol = "postgresql";
  EXPECT_EQ("Unsupported database protocol \"postgresql\"",
            MessageOf<EDatabaseError>([&] { C.Connect(); }));
  C.Protocol = "MariaDB-10";
  // The property value that is not a number is refused with both the value and the property named.
  // The protocol set just before is accepted, as the later successful Connect shows.
  C.Properties.SetText("timeout=soon");
  EXPECT_EQ("Invalid value \"soon\" of the connection property \"timeout\"",
            MessageOf<EDatabaseError>([&] { C.Connect(); }));
  // Clearing the properties is enough for the same object to connect after two failed attempts.
  C.Properties.Clear();
  C.Connect();
  EXPECT_TRUE(C.Connected());
}

TEST_F(DBConnectionTest, SessionReadsEscapedDoubleQuotedTextAsAString) {
  TDBConnection C;
  Configure(C);
  C.Connect();
  EXPECT_EQ("utf8mb3", Value(C, "select @@character_set_client"));
  // Even when something switched the unsafe modes on, they go again.
  C.ExecuteDirect("set session sql_mode = 'ANSI,NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES'");
  // SetSafeSQLMode must remove NO_BACKSLASH_ESCAPES and the ANSI_QUOTES part of ANSI while keeping
  // the other modes. The expected list is therefore ANSI's remaining parts plus
  // STRICT_TRANS_TABLES.
  SetSafeSQLMode(C);
  EXPECT_EQ("REAL_AS_FLOAT,PIPES_AS_CONCAT,IGNORE_SPACE,STRICT_TRANS_TABLES",
            Value(C, "select @@session.sql_mode"));
  // The server receives "a\"b\\c" in double quotes. With backslash escapes on and double quotes
  // read as string quotes, it returns the text a"b\c.
  EXPECT_EQ("a\"b\\c", Value(C, "select \"a\\\"b\\\\c\""));
}

TEST_F(DBConnectionTest, AffectedRowsInsertIdsAndTransactions) {
  TDBConnection C;
  Configure(C);
  C.Connect();
  C.ExecuteDirect("create table T (id int auto_increment primary key, v int) engine=InnoDB");
  // ExecuteDirect returns the affected rows, here 3.
  EXPECT_EQ(3, C.ExecuteDirect("insert into T (v) values (1), (2), (3)"));
  EXPECT_EQ(1u, C.LastInsertID());  // the first id of a multi-row insert
  // Only v=1 and v=2 change, so 2 rows are affected.
  EXPECT_EQ(2, C.ExecuteDirect("update T set v = 0 where v < 3"));
  // For a select, ExecuteDirect returns the number of rows read: 3.
  EXPECT_EQ(3, C.ExecuteDirect("select * from T"));

  TDBQuery Ins(&C);
  Ins.SQL.Add("insert into T (v) values (:v)");
  Ins.ParamByName("v").Value = 4;
  EXPECT_EQ(1, Ins.ExecSQL());
  // The parameterized insert adds the fourth row, so its id is 4.
  EXPECT_EQ(4u, C.LastInsertID());

  C.StartTransaction();
  EXPECT_TRUE(C.InTransaction());
  C.ExecuteDirect("delete from T");
  C.Rollback();
  // The rollback restores all 4 rows.
  EXPECT_EQ("4", Value(C, "select count(*) from T"));
  C.StartTransaction();
  EXPECT_EQ("A transaction is already running",
            MessageOf<EDatabaseError>([&] { C.StartTransaction(); }));
  C.ExecuteDirect("delete from T where v = 0");
  C.Commit();
  // Ids 1 and 2 had v set to 0 earlier, so 4 - 2 = 2 rows remain.
  EXPECT_EQ("2", Value(C, "select count(*) from T"));
  EXPECT_EQ("No transaction is running", MessageOf<EDatabaseError>([&] { C.Commit(); }));
}

TEST_F(DBConnectionTest, DatasetsCloseWithTheSessionAndOutliveTheConnection) {
  auto C = std::make_unique<TDBConnection>();
  Configure(*C);
  int AfterConnect = 0;
  C->AfterConnect = [&] { ++AfterConnect; };
  C->Connect();
  C->Connect();  // connected already: nothing happens
  EXPECT_EQ(1, AfterConnect);
  TDBQuery Q(C.get());
  Q.SQL.Add("select 1");
  Q.Open();
  // Disconnecting closes every attached dataset, and Open then refuses until the connection
  // returns.
  C->Disconnect();
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ("Not connected to a database server", MessageOf<EDatabaseError>([&] { Q.Open(); }));
  C->Connect();
  Q.Open();
  // Destroying the connection detaches Q, so Connection() is null and Open reports the missing
  // connection.
  C.reset();
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ(nullptr, Q.Connection());
  EXPECT_EQ("The query has no database connection", MessageOf<EDatabaseError>([&] { Q.Open(); }));

  TDBConnection Failing;
  Configure(Failing);
  // An AfterConnect handler that throws makes Connect fail and leaves the connection closed.
  Failing.AfterConnect = [&] { Failing.ExecuteDirect("select * from NoSuchTable"); };
  EXPECT_NE("", MessageOf<EDatabaseError>([&] { Failing.Connect(); }));
  EXPECT_FALSE(Failing.Connected());
}

// A session the server has ended (as when it went away or restarted) is
// opened again with the same settings; a standing one is kept. Datasets
// keep the rows they read.
TEST_F(DBConnectionTest, ReconnectReplacesALostSession) {
  TDBConnection C;
  Configure(C);
  int Connects = 0;
  C.AfterConnect = [&Connects] { ++Connects; };
  C.Reconnect();  // a closed connection connects
  EXPECT_EQ(1, Connects);
  const std::string First = Value(C, "select connection_id()");
  // A live session is kept: the id is unchanged and AfterConnect does not run again.
  C.Reconnect();
  EXPECT_EQ(First, Value(C, "select connection_id()"));
  EXPECT_EQ(1, Connects);

  TDBQuery Rows(&C);
  Rows.SQL.SetText("select 'kept' as Word");
  Rows.Open();
  TDBConnection Admin;
  Configure(Admin);
  Admin.Connect();
  Admin.ExecuteDirect("kill connection " + First);
  // The killed session shows up only when the next statement is sent.
  EXPECT_THROW(C.ExecuteDirect("select 1"), EDatabaseError);
  C.Reconnect();
  EXPECT_EQ(2, Connects);
  EXPECT_NE(First, Value(C, "select connection_id()"));
  // Rows read before the session was lost stay readable after Reconnect.
  ASSERT_TRUE(Rows.Active());
  EXPECT_EQ("kept", Rows.Field(0).AsString());
}

}  // namespace
