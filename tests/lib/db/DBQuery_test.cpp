// Statements, parameters and datasets against the private test server.
#include "DBQuery.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <string>
#include <vector>

#include "DBSqlConst.h"
#include "ScratchDb.h"

namespace {

using testenv::MessageOf;

TEST(ParseSQLParams, NamesOnlyOutsideQuotesAndComments) {
  struct Case {
    const char* SQL;
    const char* Prepared;
    std::vector<std::string> Names;
  };
  const Case Cases[] = {
      {"insert into T (a, b) values (:A, :b_2)",
       "insert into T (a, b) values (?, ?)",
       {"A", "b_2"}},
      {"select ':x', \":y\", `:z` from T where a=:a",
       "select ':x', \":y\", `:z` from T where a=?",
       {"a"}},
      {"select 'it''s :x', 'a\\':x' , :p", "select 'it''s :x', 'a\\':x' , ?", {"p"}},
      {"select 1 -- :x\n, :y # :z\n/* :w */ + :y",
       "select 1 -- :x\n, ? # :z\n/* :w */ + ?",
       {"y", "y"}},
      {"set @a:=1, @b := :v", "set @a:=1, @b := ?", {"v"}},
      {"select '10:30', 12:30, a:b, :1", "select '10:30', 12:30, a:b, :1", {}},
      {"select 'unterminated :x", "select 'unterminated :x", {}},
  };
  for (const Case& C : Cases) {
    std::string Prepared;
    std::vector<std::string> Names;
    ParseSQLParams(C.SQL, Prepared, Names);
    EXPECT_EQ(C.Prepared, Prepared) << C.SQL;
    EXPECT_EQ(C.Names, Names) << C.SQL;
  }
}

TEST(TSQLConst, ComposesFromLiteralsAndNumbers) {
  // Adding an integer appends its decimal text, and -1 keeps its sign. Copy is a separate value,
  // so the later += does not change it.
  TSQLConst W = TSQLConst("idUnit=") + 42;
  TSQLConst Copy = W;
  W += TSQLConst(" and Seq>") + -1;
  EXPECT_EQ("idUnit=42 and Seq>-1", W.Text());
  EXPECT_EQ("idUnit=42", Copy.Text());
  EXPECT_TRUE(TSQLConst().Empty());
}

class DBQueryTest : public testenv::TScratchDbTest {
 protected:
  // Table T has one column of each kind read back in the tests. Only id and name are not null.
  void SetUp() override {
    TScratchDbTest::SetUp();
    if (HasFatalFailure()) return;
    Configure(C);
    C.Connect();
    C.ExecuteDirect(
        "create table T (id int not null auto_increment primary key, "
        "name varchar(10) not null default '', note text null, "
        "n int null, big bigint unsigned null, f double null, d decimal(8,2) null, "
        "dt datetime(3) null, day date null, t time null, b varbinary(8) null) "
        "engine=InnoDB default charset=utf8 collate utf8_general_ci");
  }

  // The rows of a dataset as texts ("<null>" for NULL), row by row.
  static std::vector<std::vector<std::string>> Texts(TDBQuery& Q) {
    std::vector<std::vector<std::string>> R;
    // First() rewinds, so Texts also works on a dataset that has already moved. "<null>" keeps
    // NULL apart from the empty text.
    for (Q.First(); !Q.Eof(); Q.Next()) {
      R.emplace_back();
      for (int32_t I = 0; I < Q.FieldCount(); ++I)
        R.back().push_back(Q.Field(I).IsNull() ? "<null>" : Q.Field(I).AsString());
    }
    return R;
  }

  TDBConnection C;
};

TEST_F(DBQueryTest, PreparedAndPlainStatementsReadEveryKindAlike) {
  C.ExecuteDirect(
      "insert into T (name, note, n, big, f, d, dt, day, t, b) values "
      "('a', 'long text', -7, 18446744073709551615, 0.1, -12.50, '2025-03-05 07:04:09.750', "
      "'0999-01-02', '-838:59:59', x'00ff'), ('b', null, null, null, null, null, null, null, "
      "null, null)");
  TDBQuery Plain(&C), Prepared(&C);
  Plain.SQL.Add("select * from T order by id");
  // The condition is always true, so this statement reads the same rows as Plain but carries a
  // parameter. The comparison covers both reading paths.
  Prepared.SQL.Add("select * from T where :One = 1 order by id");
  // Parameter names match regardless of case: "one" finds :One.
  Prepared.ParamByName("one").Value = 1;
  Plain.Open();
  Prepared.Open();
  const auto Rows = Texts(Plain);
  EXPECT_EQ(Rows, Texts(Prepared));
  ASSERT_EQ(2u, Rows.size());
  // The expected texts keep the whole unsigned maximum in big, two decimals in d, milliseconds
  // from datetime(3), the year 0999 and the two bytes of b, including the NUL.
  const std::vector<std::string> First = {"1",
                                          "a",
                                          "long text",
                                          "-7",
                                          "18446744073709551615",
                                          "0.1",
                                          "-12.50",
                                          "2025-03-05 07:04:09.750",
                                          "0999-01-02",
                                          "-838:59:59",
                                          std::string("\0\xff", 2)};
  EXPECT_EQ(First, Rows[0]);
  EXPECT_EQ("<null>", Rows[1][2]);

  // Kinds and sizes of the columns.
  const auto& D = Plain.FieldDefs();
  EXPECT_EQ(ftInteger, D[0].DataType);
  EXPECT_EQ(ftString, D[1].DataType);
  // The size 10 comes from varchar(10).
  EXPECT_EQ(10, D[1].Size);
  EXPECT_EQ(ftMemo, D[2].DataType);
  EXPECT_EQ(ftLargeint, D[4].DataType);
  EXPECT_EQ(ftFloat, D[5].DataType);
  EXPECT_EQ(ftDateTime, D[7].DataType);
  EXPECT_EQ(ftBlob, D[10].DataType);

  // Typed readers.
  Plain.First();
  EXPECT_EQ(-7, Plain.FieldByName("N").AsInteger());
  EXPECT_DOUBLE_EQ(0.1, Plain.FieldByName("f").AsFloat());
  EXPECT_EQ(-12, Plain.FieldByName("d").AsInteger());  // -12.5 rounds half to even
  EXPECT_DOUBLE_EQ(EncodeDateTime(2025, 3, 5, 7, 4, 9, 750), Plain.FieldByName("dt").AsDateTime());
  // A negative time becomes a negative fraction of a day: 3020399 seconds / 86400 is about -34.96.
  EXPECT_DOUBLE_EQ(-(838 * 3600.0 + 59 * 60 + 59) / 86400, Plain.FieldByName("t").AsDateTime());
  // -7 is non-zero and so reads as true.
  EXPECT_TRUE(Plain.FieldByName("n").AsBoolean());
  EXPECT_EQ("'a' is not a valid integer value",
            MessageOf<EConvertError>([&] { (void)Plain.FieldByName("name").AsInteger(); }));
  // The unsigned maximum is above the int64 range, so AsLargeInt refuses it instead of wrapping.
  EXPECT_EQ("'18446744073709551615' is not a valid integer value",
            MessageOf<EConvertError>([&] { (void)Plain.FieldByName("big").AsLargeInt(); }));
  // In the all-NULL second row, the typed readers give 0, "", 0 and false.
  Plain.Next();
  EXPECT_EQ(0, Plain.FieldByName("n").AsInteger());
  EXPECT_EQ("", Plain.FieldByName("note").AsString());
  EXPECT_EQ(0, Plain.FieldByName("dt").AsDateTime());
  EXPECT_FALSE(Plain.FieldByName("n").AsBoolean());
}

TEST_F(DBQueryTest, BoundValuesArriveByteForByte) {
  // The texts hold quotes, backslashes, a NUL, control bytes, line breaks, non-ASCII letters and
  // SQL syntax. As bound values, each must be stored and found again unchanged.
  const std::string Values[] = {
      "it's \"quoted\"", "back\\slash\\", std::string("nul\0byte", 8), "sub\x1a;", "()<>[]{}",
      "\r\n\r",          "Привіт ґ'Є",    "'); drop table T; --",
  };
  TDBQuery Ins(&C), Sel(&C);
  Ins.SQL.Add("insert into T (name, note) values (:Key, :Value)");
  Sel.SQL.Add("select id, note from T where note = :Value");
  int Key = 0;
  for (const std::string& V : Values) {
    // Key fills the name column as text. The table starts empty, so the n-th insert gets id n,
    // which is why LastInsertID equals Key.
    Ins.SetParams({{"Key", std::to_string(++Key)}, {"Value", V}});
    EXPECT_EQ(1, Ins.ExecSQL());
    EXPECT_EQ(uint64_t(Key), C.LastInsertID());
    Sel.ParamByName("Value").Value = V;
    Sel.Open();
    ASSERT_EQ(1, Sel.RecordCount()) << V;
    EXPECT_EQ(Key, Sel.FieldByName("id").AsInteger());
    EXPECT_EQ(V, Sel.FieldByName("note").AsString());
    // The dataset is closed so that the next Open runs the statement again with the new value.
    Sel.Close();
  }
  TDBQuery All(&C);
  All.SQL.Add("select count(*) from T");
  All.Open();
  // All 8 texts were stored as rows; none ran as SQL.
  EXPECT_EQ(int32_t(std::size(Values)), All.Field(0).AsInteger());
}

TEST_F(DBQueryTest, ValuesTheColumnCannotHoldFailWithTheServerText) {
  TDBQuery Ins(&C);
  Ins.SQL.Add("insert into T (name) values (:v)");
  struct Case {
    std::string Value;
    const char* Message;
  };
  // The first and third texts are refused by the utf8 column, whose message shows the bytes
  // escaped. The second has 11 characters for varchar(10).
  const Case Cases[] = {
      {"\xF0\x9F\x98\x80", "Incorrect string value: '\\xF0\\x9F\\x98\\x80' for column"},
      {"12345678901", "Data too long for column 'name' at row 1"},
      {"\xC3", "Incorrect string value: '\\xC3' for column"},
  };
  for (const Case& K : Cases) {
    Ins.ParamByName("v").Value = K.Value;
    try {
      Ins.ExecSQL();
      ADD_FAILURE() << "accepted " << K.Value;
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string::npos, E.Message().find(K.Message)) << E.Message();
      EXPECT_NE(0u, E.ErrorCode);
    }
  }
  TDBQuery Count(&C);
  Count.SQL.Add("select count(*) from T");
  Count.Open();
  // No refused value left a row behind.
  EXPECT_EQ(0, Count.Field(0).AsInteger());
}

TEST_F(DBQueryTest, FailingStatementsRaiseTheServerTextAndLeaveNothingOpen) {
  TDBQuery Q(&C);
  // The plain and the parameterized form must fail alike: same message, code and SQLSTATE, leaving
  // no open dataset and no fields.
  for (const char* SQL : {"select * from Missing", "select * from Missing where id = :id"}) {
    Q.SQL.SetText(SQL);
    try {
      Q.Open();
      ADD_FAILURE() << SQL;
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string::npos, E.Message().find("Missing' doesn't exist")) << E.Message();
      EXPECT_EQ(1146u, E.ErrorCode);
      EXPECT_EQ("42S02", E.SQLState);
    }
    EXPECT_FALSE(Q.Active());
    EXPECT_EQ(0, Q.FieldCount());
  }
  Q.SQL.SetText("insert into T (name) values ('x')");
  // Open needs a result set. Statements without one are meant for ExecSQL.
  EXPECT_EQ("The statement returns no result set", MessageOf<EDatabaseError>([&] { Q.Open(); }));
  Q.SQL.SetText("select ?, :a");
  // One literal ? plus one named parameter gives 2 placeholders for 1 parameter, and that mismatch
  // is refused.
  EXPECT_EQ("The statement has 2 placeholders for 1 named parameters",
            MessageOf<EDatabaseError>([&] { Q.Open(); }));
  // The session goes on.
  EXPECT_EQ(1, C.ExecuteDirect("insert into T (name) values ('y')"));
  // Two statements in one text are refused, and the second one never runs.
  EXPECT_NE("", MessageOf<EDatabaseError>(
                    [&] { C.ExecuteDirect("insert into T (name) values ('z'); drop table T"); }));
  // Two rows, 'x' and 'y': the insert given to Open ran before it was refused for having no result
  // set, and 'z' was never stored.
  Q.SQL.SetText("select name from T order by id");
  Q.Open();
  EXPECT_EQ(2, Q.RecordCount());
  EXPECT_EQ("Cannot perform this operation on a closed dataset", [] {
    // A query without a connection that was never opened refuses navigation.
    TDBQuery Closed;
    return MessageOf<EDatabaseError>([&] { Closed.Next(); });
  }());
}

TEST_F(DBQueryTest, NavigationAndRecordNumbers) {
  C.ExecuteDirect("insert into T (name) values ('a'), ('b'), ('c')");
  TDBQuery Q(&C);
  Q.SQL.Add("select name from T order by id");
  Q.Open();
  EXPECT_EQ(3, Q.RecordCount());
  // Record numbers start at 1, and a fresh dataset is at Bof on its first record.
  EXPECT_EQ(1, Q.RecNo());
  EXPECT_TRUE(Q.Bof());
  EXPECT_FALSE(Q.Eof());
  Q.Next();
  Q.Next();
  EXPECT_EQ("c", Q.FieldByName("NAME").AsString());
  EXPECT_FALSE(Q.Eof());
  Q.Next();
  // Eof is set only by moving past the last record; the dataset still sits on record 3 there.
  EXPECT_TRUE(Q.Eof());
  EXPECT_EQ(3, Q.RecNo());
  // From Eof, Prior steps back one record from record 3, to "b".
  Q.Prior();
  EXPECT_EQ("b", Q.Field(0).AsString());
  EXPECT_FALSE(Q.Eof());
  // SetRecNo keeps the number within range: 9 becomes 3 and -4 becomes 1.
  Q.SetRecNo(9);
  EXPECT_EQ(3, Q.RecNo());
  Q.SetRecNo(-4);
  EXPECT_EQ(1, Q.RecNo());
  Q.Prior();
  EXPECT_TRUE(Q.Bof());
  Q.Last();
  EXPECT_TRUE(Q.Eof());
  EXPECT_EQ("c", Q.Field(0).AsString());
  // FindField reports an unknown name with nullptr, while FieldByName throws.
  EXPECT_EQ(nullptr, Q.FindField("other"));
  EXPECT_EQ("Field 'other' not found",
            MessageOf<EDatabaseError>([&] { (void)Q.FieldByName("other"); }));

  Q.Close();
  Q.SQL.SetText("select name from T where id > 10");
  Q.Open();
  EXPECT_TRUE(Q.IsEmpty());
  EXPECT_TRUE(Q.Eof());
  // An empty result has record number 0, and its fields read as NULL and "".
  EXPECT_EQ(0, Q.RecNo());
  EXPECT_TRUE(Q.Field(0).IsNull());
  EXPECT_EQ("", Q.Field(0).AsString());
}

TEST_F(DBQueryTest, ForwardOnlyDatasetsReadRowByRow) {
  C.ExecuteDirect("insert into T (name, n, note) values ('a', 1, null), ('b', 2, 'два'), ('c', null, '')");
  TDBQuery Q(&C);
  // Unidirectional reads the rows one by one from the server instead of holding them all.
  Q.Unidirectional = true;
  Q.SQL.SetText("select name, n, note from T order by id");
  // Fields can be created from the statement before Open, here for a forward-only dataset.
  Q.CreateFieldsFromDefs();
  Q.Open();
  EXPECT_FALSE(Q.IsEmpty());
  Q.First();  // still on the first record
  std::vector<std::string> Seen;
  for (; !Q.Eof(); Q.Next())
    Seen.push_back(std::to_string(Q.RecNo()) + ":" + Q.FieldByName("name").AsString() + "," +
                   (Q.Field(1).IsNull() ? "<null>" : Q.Field(1).AsString()) + "," +
                   (Q.Field(2).IsNull() ? "<null>" : Q.Field(2).AsString()));
  EXPECT_EQ((std::vector<std::string>{"1:a,1,<null>", "2:b,2,два", "3:c,<null>,"}), Seen);
  // At the end there is no record, and it moves only forward.
  EXPECT_TRUE(Q.Field(0).IsNull());
  // Past the last row there is no record, so RecNo is 0, unlike the 3 of a dataset that holds its
  // rows.
  EXPECT_EQ(0, Q.RecNo());
  const std::string Forward = "A forward-only dataset moves only forward";
  EXPECT_EQ(Forward, MessageOf<EDatabaseError>([&] { Q.First(); }));
  EXPECT_EQ(Forward, MessageOf<EDatabaseError>([&] { Q.Prior(); }));
  EXPECT_EQ(Forward, MessageOf<EDatabaseError>([&] { (void)Q.RecordCount(); }));
  // Read to its end, it leaves the connection free.
  EXPECT_EQ(1, C.ExecuteDirect("update T set n = 9 where name = 'a'"));
  Q.Close();

  // Closed early, the rest of the rows is dropped and the connection is free again.
  Q.Open();
  EXPECT_EQ("a", Q.Field(0).AsString());
  // While rows are still pending, the connection refuses other statements.
  EXPECT_NE("", MessageOf<EDatabaseError>([&] { C.ExecuteDirect("select 1"); }));  // busy meanwhile
  Q.Close();
  EXPECT_EQ(1, C.ExecuteDirect("select 1"));

  TDBQuery E(&C);
  E.Unidirectional = true;
  E.SQL.SetText("select name from T where id > 10");
  E.Open();
  EXPECT_TRUE(E.IsEmpty());
  EXPECT_TRUE(E.Eof());
  E.Close();
  E.SQL.SetText("select name from T where id = :ID");
  // Forward-only datasets refuse parameters.
  EXPECT_EQ("A forward-only dataset cannot take parameters", MessageOf<EDatabaseError>([&] { E.Open(); }));
  E.SQL.SetText("update T set n = 1");
  EXPECT_EQ("The statement returns no result set", MessageOf<EDatabaseError>([&] { E.Open(); }));
  EXPECT_FALSE(E.Active());
  // The refused Open left the connection free.
  EXPECT_EQ(1, C.ExecuteDirect("select 1"));
}

TEST_F(DBQueryTest, AConnectionKilledWhileRowsStreamRaisesConnectionLost) {
  std::string Values;
  // 20000 rows joined with themselves give 400,000,000 row pairs, so the stream is still running
  // when the session is killed.
  for (int I = 0; I < 20000; ++I) Values += std::string(I ? "," : "") + "('" + std::to_string(I) + "')";
  C.ExecuteDirect("insert into T (name) values " + Values);
  TDBQuery Q(&C);
  Q.Unidirectional = true;
  Q.SQL.SetText("select a.name, b.name from T a, T b");  // far more rows than the network buffers hold
  Q.Open();
  TDBConnection Other;
  Configure(Other);
  Other.Connect();
  // mysql_thread_id gives C's server session id for the kill.
  Other.ExecuteDirect("kill connection " + std::to_string(mysql_thread_id(C.Handle())));
  try {
    while (!Q.Eof()) Q.Next();
    FAIL() << "every row came";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.ConnectionLost()) << E.ErrorCode << " " << E.Message();
  }
  // A statement the server refuses is no lost connection.
  TDBConnection Fresh;
  Configure(Fresh);
  Fresh.Connect();
  try {
    // In contrast, a statement the server refuses on a live session must not count as a lost
    // connection.
    Fresh.ExecuteDirect("select * from NoSuchTable");
    FAIL() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_FALSE(E.ConnectionLost());
  }
}

TEST_F(DBQueryTest, KeptFieldsSurviveReopeningAndMustFindTheirColumns) {
  C.ExecuteDirect("insert into T (name, n) values ('a', 1)");
  TDBQuery Q(&C);
  Q.SQL.Add("select id, name as Caption from T");
  // The fields come from the statement's columns without opening: 2 fields while the dataset stays
  // closed. The alias gives the label and varchar(10) gives the size.
  Q.CreateFieldsFromDefs();
  ASSERT_EQ(2, Q.FieldCount());
  EXPECT_FALSE(Q.Active());
  TDBField& Caption = Q.FieldByName("caption");
  EXPECT_EQ("Caption", Caption.DisplayLabel);
  EXPECT_EQ(10, Caption.Size());
  Caption.DisplayLabel = "Назва";
  for (int Round = 0; Round < 2; ++Round) {
    Q.Open();
    // Each Open binds the same TDBField object again, so the address and the edited label survive
    // reopening.
    EXPECT_EQ(&Caption, &Q.FieldByName("Caption"));
    EXPECT_EQ("a", Caption.AsString());
    Q.Close();
  }
  EXPECT_EQ("Назва", Caption.DisplayLabel);
  EXPECT_TRUE(Caption.IsNull());  // no current record when closed
  Q.SQL.SetText("select id from T");
  // Kept fields must find their columns: without Caption, Open fails and the dataset stays closed.
  EXPECT_EQ("Field 'Caption' not found", MessageOf<EDatabaseError>([&] { Q.Open(); }));
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ("Cannot create the fields of an open dataset", [&] {
    TDBQuery Open(&C);
    Open.SQL.Add("select 1");
    Open.Open();
    return MessageOf<EDatabaseError>([&] { Open.CreateFieldsFromDefs(); });
  }());
}

TEST_F(DBQueryTest, ParametersKeepTheirValuesWhileTheTextKeepsTheirNames) {
  TDBQuery Q(&C);
  Q.SQL.Add("select :A as a, :b as b, :a as c");
  // Names match regardless of case, so :A and :a are one parameter, and the text has 2.
  ASSERT_EQ(2u, Q.Params().size());
  Q.SetParams({{"a", "x"}, {"B", TDBValue::DateTime(EncodeDateTime(2024, 5, 5, 14, 3, 9, 0))}});
  Q.Open();
  EXPECT_EQ("x", Q.FieldByName("a").AsString());
  // A date and time value without milliseconds comes back as text without a fraction.
  EXPECT_EQ("2024-05-05 14:03:09", Q.FieldByName("b").AsString());
  EXPECT_EQ("x", Q.FieldByName("c").AsString());
  Q.Close();
  // New text keeps the values of names it still uses (a keeps "x"), drops b and adds new without a
  // value.
  Q.SQL.SetText("select :a as a, :new as n");
  EXPECT_EQ("x", Q.ParamByName("A").Value.Text());
  Q.Open();
  EXPECT_TRUE(Q.FieldByName("n").IsNull());  // never given a value: NULL
  EXPECT_EQ("Parameter 'b' not found",
            MessageOf<EDatabaseError>([&] { (void)Q.ParamByName("b"); }));
}

}  // namespace

TEST_F(DBQueryTest, DateTimesBeforeTheOriginKeepTheirTimeOfDay) {
  C.ExecuteDirect("insert into T (name, dt) values ('old', '0999-01-02 03:04:05')");
  TDBQuery Q(&C);
  Q.SQL.Add("select dt from T where name = 'old'");
  Q.Open();
  // For a date long before the origin, the day part is negative. AsDateTime must still agree with
  // EncodeDateTime, time of day included.
  EXPECT_DOUBLE_EQ(EncodeDateTime(999, 1, 2, 3, 4, 5, 0), Q.FieldByName("dt").AsDateTime());
}
