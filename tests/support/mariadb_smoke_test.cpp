// The private test server is reachable through Connector/C and keeps every
// byte of a value bound as a parameter.
#include <mysql.h>

#include <cstring>
#include <string>

#include "TestEnv.h"

namespace {

// Owns one Connector/C handle, so each ASSERT that returns early still closes the connection.
struct Conn {
  MYSQL* M = mysql_init(nullptr);
  ~Conn() { mysql_close(M); }
};

}  // namespace

TEST(TestDatabase, RoundTripsAwkwardTextThroughPreparedStatement) {
  testenv::DbSettings S;
  ASSERT_TRUE(testenv::LoadDbSettings(S)) << "no private test database was started";
  Conn C;
  // Set before connecting, so the Cyrillic letters in the value go over the wire as UTF-8.
  mysql_options(C.M, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  ASSERT_TRUE(mysql_real_connect(C.M, S.Host.c_str(), S.User.c_str(), S.Password.c_str(),
                                 S.Name.c_str(), S.Port, nullptr, 0))
      << mysql_error(C.M);
  // A temporary table exists only for this connection, so nothing is left on the server after the
  // test.
  ASSERT_EQ(0, mysql_query(C.M, "create temporary table smoke (id int primary key, v blob)"))
      << mysql_error(C.M);

  // Quotes, a semicolon, a backslash and an embedded zero byte; appending '\0' as a char keeps the
  // zero, which a string literal would end at.
  const std::string Value = std::string("Привіт, 'світ'; \"DROP\" \\ ") + '\0' + "кінець";
  MYSQL_STMT* St = mysql_stmt_init(C.M);
  const char* Ins = "insert into smoke (id, v) values (1, ?)";
  ASSERT_EQ(0, mysql_stmt_prepare(St, Ins, std::strlen(Ins))) << mysql_stmt_error(St);
  MYSQL_BIND B{};
  unsigned long Len = Value.size();
  B.buffer_type = MYSQL_TYPE_BLOB;
  B.buffer = const_cast<char*>(Value.data());
  B.buffer_length = Len;
  // Binding the length by address makes the full size, zero byte included, the value's extent.
  B.length = &Len;
  ASSERT_EQ(0, mysql_stmt_bind_param(St, &B));
  ASSERT_EQ(0, mysql_stmt_execute(St)) << mysql_stmt_error(St);
  mysql_stmt_close(St);

  ASSERT_EQ(0, mysql_query(C.M, "select v from smoke where id = 1")) << mysql_error(C.M);
  MYSQL_RES* R = mysql_store_result(C.M);
  ASSERT_NE(nullptr, R);
  MYSQL_ROW Row = mysql_fetch_row(R);
  ASSERT_NE(nullptr, Row);
  // Row[0] alone would stop at the zero byte; the stored lengths let the comparison take every
  // byte.
  unsigned long* Lens = mysql_fetch_lengths(R);
  EXPECT_EQ(Value, std::string(Row[0], Lens[0]));
  mysql_free_result(R);
}
