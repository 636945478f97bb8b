// A prepared statement run for sets of rows (array binding) against the
// private test server.
#include "DBBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "DBQuery.h"
#include "ScratchDb.h"

namespace {

// Each test gets the scratch database set up by TScratchDbTest, plus the connection C and a table
// T whose n column defaults to 0. Both are rebuilt in SetUp, so tests never see each other's rows.
class DBBatchTest : public testenv::TScratchDbTest {
 protected:
  void SetUp() override {
    TScratchDbTest::SetUp();
    // When the base SetUp failed fatally there is no scratch database, so connecting and creating
    // T would only add unrelated failures.
    if (HasFatalFailure()) return;
    Configure(C);
    C.Connect();
    C.ExecuteDirect(
        "create table T (id int not null primary key, name varchar(10) not null, "
        "n int not null default 0) engine=InnoDB default charset=utf8 collate utf8_general_ci");
  }

  // The rows of T as "id|name|n", by id.
  std::vector<std::string> Rows() {
    TDBQuery Q(&C);
    // All three columns are not null, so concat_ws always joins three parts. Ordering by id makes
    // the comparison independent of the order of the inserts.
    Q.SQL.SetText("select concat_ws('|', id, name, n) from T order by id");
    Q.Open();
    std::vector<std::string> R;
    for (; !Q.Eof(); Q.Next()) R.push_back(Q.Field(0).AsString());
    return R;
  }

  TDBConnection C;
};

TEST_F(DBBatchTest, SetsOfRowsAndSingleRowsAreStoredAsTheyStand) {
  // The three placeholders become the ParamCount that every Execute call must fill per row.
  TDBBatch B(C, "insert into T (id, name, n) values (?, ?, ?)");
  ASSERT_EQ(3u, B.ParamCount());
  EXPECT_TRUE(B.Bulk()) << "this server takes sets of rows";
  // The explicit length keeps the embedded NUL byte; built from the literal alone, the string
  // would end at it.
  const std::string WithNul("a\0b", 3);
  // Three rows, then one (an ordinary execution), then five: the bindings
  // follow the size of each call.
  const std::vector<std::vector<std::string_view>> Calls = {
      {"1", "Ж'\"`", "7", "2", "", "8", "3", std::string_view(), "9"},
      {"4", std::string_view(), "10"},
      {"5", "\\", "1", "6", "b", "2", "7", WithNul, "3", "8", "d", "4", "9", "e", "5"},
  };
  for (const auto& Values : Calls) {
    // Values hold the rows one after another, three per row: 9 values give 3 rows, 3 give 1 and 15
    // give 5.
    const std::size_t N = Values.size() / 3;
    // Starting from 99 shows that Execute really writes Stored, rather than leaving a value that
    // happens to match.
    std::size_t Stored = 99;
    EXPECT_EQ(static_cast<int64_t>(N), B.Execute(Values.data(), N, Stored));
    EXPECT_EQ(N, Stored);
  }
  std::size_t Stored = 99;
  // An empty call may pass no data at all. It stores nothing and still sets Stored to 0.
  EXPECT_EQ(0, B.Execute(nullptr, 0, Stored));
  EXPECT_EQ(0u, Stored);
  // An empty view is the empty text, never NULL.
  EXPECT_EQ((std::vector<std::string>{"1|Ж'\"`|7", "2||8", "3||9", "4||10", "5|\\|1", "6|b|2",
                                      "7|" + WithNul + "|3", "8|d|4", "9|e|5"}),
            Rows());
}

// A set with a refused row stores none of its rows; the statement goes on
// working, and one row alone gets the server's own message.
TEST_F(DBBatchTest, ARefusedRowUndoesItsSet) {
  // Row 2 exists beforehand. It causes the duplicate key in the first case and is the only row
  // that must remain afterwards.
  C.ExecuteDirect("insert into T (id, name) values (2, 'kept')");
  TDBBatch B(C, "insert into T (id, name, n) values (?, ?, ?)");
  struct TCase {
    std::vector<std::string_view> Values;
    std::string Message;
  };
  // Each set fails at a different row: a duplicate id, 'x' for the integer n, or a 12-character
  // name for varchar(10). The last case is a single row, whose message carries the server's column
  // and row text.
  const TCase Cases[] = {
      {{"1", "a", "1", "2", "dup", "2", "3", "c", "3"}, "Duplicate entry '2' for key 'PRIMARY'"},
      {{"4", "a", "1", "5", "b", "x", "6", "c", "3"}, "Incorrect integer value: 'x'"},
      {{"7", "a", "1", "8", "far too long", "2"}, "Data too long for column 'name'"},
      {{"9", "b", "x"}, "Incorrect integer value: 'x' for column `" + DbName() + "`.`T`.`n` at row 1"},
  };
  for (const TCase& Case : Cases) {
    std::size_t Stored = 99;
    try {
      (void)B.Execute(Case.Values.data(), Case.Values.size() / 3, Stored);
      ADD_FAILURE() << "no error for " << Case.Message;
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string::npos, E.Message().find(Case.Message)) << E.Message();
      EXPECT_FALSE(E.ConnectionLost());
    }
    // A refused set reports no stored rows even though it throws, so Stored is reset from 99.
    EXPECT_EQ(0u, Stored) << Case.Message;
    // Rows ahead of the refused one, such as id 1, are gone too, so the whole set was undone.
    EXPECT_EQ(std::vector<std::string>{"2|kept|0"}, Rows()) << Case.Message;
  }
  const std::vector<std::string_view> Good = {"1", "a", "1", "3", "c", "3"};
  std::size_t Stored = 0;
  // The same statement object still works after four refused sets, and its FailedRows count reads
  // 0 after a call that succeeds.
  EXPECT_EQ(2, B.Execute(Good.data(), 2, Stored));
  EXPECT_EQ(0u, B.FailedRows());
  // Ids 1 and 3 were free, which again shows that no row of a refused set was kept.
  EXPECT_EQ((std::vector<std::string>{"1|a|1", "2|kept|0", "3|c|3"}), Rows());
}

TEST_F(DBBatchTest, ALostConnectionSaysSo) {
  TDBBatch B(C, "insert into T (id, name) values (?, ?)");
  // A second session ends C's session on the server while B still holds its statement.
  TDBConnection Killer;
  Configure(Killer);
  Killer.Connect();
  TDBQuery Id(&C);
  Id.SQL.SetText("select connection_id()");
  Id.Open();
  // The value read from connection_id() names C's server session for the kill.
  Killer.ExecuteDirect("kill connection " + Id.Field(0).AsString());
  const std::vector<std::string_view> Values = {"1", "a", "2", "b"};
  std::size_t Stored = 99;
  try {
    (void)B.Execute(Values.data(), 2, Stored);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.ConnectionLost()) << E.ErrorCode << " " << E.Message();
  }
  // After the session is lost, no row counts as stored.
  EXPECT_EQ(0u, Stored);
  EXPECT_EQ(2u, B.FailedRows());  // sent, and not confirmed
}

TEST_F(DBBatchTest, AStatementTheServerRefusesRaises) {
  try {
    // The statement is prepared when TDBBatch is constructed, so the unknown column is refused
    // there, before any Execute.
    TDBBatch B(C, "insert into T (nosuch) values (?)");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ("Unknown column 'nosuch' in 'INSERT INTO'", E.Message());
  }
}

}  // namespace
