// The SQL text and query routines against the private test server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RangeDbTest.h"
#include "vekDBUtils.h"

namespace {

using testenv::MessageOf;

class DBUtilsTest : public TRangeDbTest {
 protected:
  // Wraps escaped text in double quotes so it can be pasted into a statement as a string literal.
  std::string Quoted(const std::string& S) { return "\"" + EscapeSQLText(S) + "\""; }

  // The items of a pick list as "text=id" joined by ";".
  static std::string Items(const TStringList& L) {
    // ItemObjectToID turns the object attached to each item back into its numeric id.
    std::string R;
    for (int32_t I = 0; I < L.Count(); ++I)
      R += L[I] + "=" + std::to_string(ItemObjectToID(L.GetObject(I))) + ";";
    return R;
  }
};

TEST_F(DBUtilsTest, HostileTextsGoThroughEveryStatementKindUnchanged) {
  // Each value exercises a different case for the escaping: all three quote kinds, backslashes
  // including a trailing one, a zero byte kept by the explicit length 8, byte 0x1A, brackets, CR
  // and LF, Cyrillic with an apostrophe and LIKE wildcards, and text that would close the literal
  // and start another statement if left unescaped.
  const std::string Values[] = {
      "it's \"quoted\" `x`",
      "back\\slash\\",
      std::string("nul\0byte", 8),
      "sub\x1a",
      "(<[{}]>)",
      "cr\rlf\ncrlf\r\n",
      "Привіт ґ'Є 100%_",
      "\"); drop table Operator; --",
      "\\\"",
  };
  int32_t Id = 0;
  for (const std::string& V : Values) {
    // Escaped text in a statement's text: insert, look up, compare, update.
    Data.ExecSQL("insert into `Operator` set Name=" + Quoted(V));
    // The new row's id is reused below for the lookup, the update and the expected pick-list item.
    Id = static_cast<int32_t>(Data.LastInsertID());
    std::string Back;
    LookupString(Back, Data.DBConnection, "Operator", "Name", "idOperator", Id);
    EXPECT_EQ(V, Back) << testenv::Hex(V);
    EXPECT_EQ(std::to_string(Id),
              Value("select idOperator from `Operator` where Name=" + Quoted(V)));
    // ExecQuery returns the number of affected rows, so 1 shows the where clause found exactly
    // this row through its escaped text.
    EXPECT_EQ(1, Data.ExecQuery("update `Operator` set Name=" + Quoted(V + "!") +
                                " where idOperator=" + std::to_string(Id)));
    LookupString(Back, Data.DBConnection, "Operator", "Name", "idOperator", Id);
    EXPECT_EQ(V + "!", Back);
    // Bound parameters of a pick list's condition.
    TStringList L;
    // Here the value travels as the bound parameter :Name instead of escaped text, so both paths
    // must agree on the stored value.
    FillNameIDList(Data.DBConnection, "Operator", "Name", "idOperator", L, "Name = :Name", "",
                   false, {{"Name", V + "!"}});
    EXPECT_EQ(V + "!=" + std::to_string(Id) + ";", Items(L));
  }
  // One row per value shows that no statement added extra rows or silently failed.
  EXPECT_EQ(std::to_string(std::size(Values)), Value("select count(*) from `Operator`"));

  // Characters the column cannot hold fail with the server's text, and store nothing.
  for (const auto& [Text, Message] :
       {std::pair<std::string, std::string>{"\xF0\x9F\x98\x80", "Incorrect string value"},
        {std::string(226, 'x'), "Data too long for column 'Name'"}}) {
    // The two texts are a four-byte character the column rejects and 226 characters against the
    // 225 that Operator.Name holds, as the schema test checks.
    const std::string M = MessageOf<EDatabaseError>(
        [&] { Data.ExecSQL("insert into `Operator` set Name=" + Quoted(Text)); });
    EXPECT_NE(std::string::npos, M.find(Message)) << M;
  }
  // The count is unchanged, so a failed insert leaves no row behind.
  EXPECT_EQ(std::to_string(std::size(Values)), Value("select count(*) from `Operator`"));
}

TEST_F(DBUtilsTest, LookupsTakeExactlyOneRow) {
  Data.ExecSQL(
      "insert into Staff (idSubUnit, Seq, WeaponModel) values (1, 5, 'a'), (1, 6, 'b'), (2, 7, "
      "'c')");
  Data.ExecSQL("insert into `Session` (idSession, Completed) values (3, 1)");
  // Two rows match idSubUnit 1 (Seq 5 and 6), so the lookup gives 0 instead of either value: every
  // lookup needs exactly one row.
  EXPECT_EQ(0, LookupInteger(Data.DBConnection, "Staff", "Seq", "idSubUnit", 1));  // two rows
  EXPECT_EQ(7, LookupInteger(Data.DBConnection, "Staff", "Seq", "idSubUnit", 2));
  EXPECT_EQ(0, LookupInteger(Data.DBConnection, "Staff", "Seq", "idSubUnit", 9));  // none
  std::string S = "old";
  // With no single matching row, LookupString overwrites the old content with "" instead of
  // leaving it.
  LookupString(S, Data.DBConnection, "Staff", "WeaponModel", "idSubUnit", 9);
  EXPECT_EQ("", S);
  LookupString(S, Data.DBConnection, "Staff", "WeaponModel", "idSubUnit", 1);
  EXPECT_EQ("", S);
  EXPECT_TRUE(LookupBoolean(Data.DBConnection, "`Session`", "Completed", "idSession", 3));
  EXPECT_FALSE(LookupBoolean(Data.DBConnection, "`Session`", "Completed", "idSession", 4));
  int Calls = 0;
  // LookupAssign runs the callback only on a single matching row and returns whether it ran, so
  // the Seq 6 row adds 1 and the two-row case adds nothing.
  EXPECT_TRUE(LookupAssign(Data.DBConnection, "Staff", "WeaponModel", "Seq", 6,
                           [&](const TDBField& F) { Calls += F.AsString() == "b"; }));
  EXPECT_FALSE(LookupAssign(Data.DBConnection, "Staff", "WeaponModel", "idSubUnit", 1,
                            [&](const TDBField&) { ++Calls; }));
  EXPECT_EQ(1, Calls);

  auto Q = Data.NewReadOnlyQuery();
  // On success the query stays open on the found row, with each field labelled by its column name;
  // on failure it is left closed.
  ASSERT_TRUE(LookupRecord(*Q, "Staff", "Seq, WeaponModel", "idSubUnit", 2));
  EXPECT_TRUE(Q->Active());
  EXPECT_EQ("c", Q->FieldByName("WeaponModel").AsString());
  EXPECT_EQ("WeaponModel", Q->FieldByName("WeaponModel").DisplayLabel);
  EXPECT_FALSE(LookupRecord(*Q, "Staff", "Seq", "idSubUnit", 1));
  EXPECT_FALSE(Q->Active());
  // A missing table raises EDatabaseError instead of returning 0.
  EXPECT_NE("", MessageOf<EDatabaseError>(
                    [&] { (void)LookupInteger(Data.DBConnection, "Missing", "a", "b", 1); }));
}

TEST_F(DBUtilsTest, PickListsFollowConditionAndOrder) {
  Data.ExecSQL("insert into Operator (Name) values ('Коваль'), ('Бойко'), ('Андрієнко')");
  Data.ExecSQL("insert into Locality (Name, NameEN) values ('Київ', 'Kyiv'), ('Львів', 'Lviv')");
  TStringList L;
  // The stale item shows that filling clears the list first.
  L.Add("stale");
  int Served = 0;
  // With the last argument true the hook runs once per row (three rows, three calls); the false
  // call below adds none.
  DBProcessMessages = [&] { ++Served; };
  FillNameIDList(Data.DBConnection, "Operator", "Name", "idOperator", L, "", "", true);
  EXPECT_EQ("Коваль=1;Бойко=2;Андрієнко=3;", Items(L));
  EXPECT_EQ(3, Served);
  // The constant joined with 1 filters out id 1, and ordering by Name puts id 3 before id 2.
  FillNameIDList(Data.DBConnection, "Operator", "Name", "idOperator", L,
                 TSQLConst("idOperator > ") + 1, "Name", false);
  EXPECT_EQ("Андрієнко=3;Бойко=2;", Items(L));
  EXPECT_EQ(3, Served);
  // Each item is "Name (NameEN)"; both localities match "%v%" through the bound :p, and "Name
  // desc" sets their order.
  FillNameExtraIDList(Data.DBConnection, "Locality", "Name", "NameEN", "idLocality", L,
                      "NameEN like :p", "Name desc", true, {{"p", "%v%"}});
  EXPECT_EQ("Львів (Lviv)=2;Київ (Kyiv)=1;", Items(L));
  DBProcessMessages = nullptr;

  auto Q = Data.NewReadOnlyQuery();
  // The query text is set before the units exist and opened after they are inserted, so the fill
  // reads rows the open query already holds.
  Q->SQL.Add("select * from ViewUnit");
  Data.ExecSQL("insert into Unit (Name) values ('A2'), ('A1')");
  Q->Open();
  FillNameIDListFromDataset(*Q, "ViewName", "idUnit", L, false);
  EXPECT_EQ("A1=2;A2=1;", Items(L));
  EXPECT_FALSE(Q->ControlsDisabled());

  // The failing fill still leaves the list empty, so it is cleared before the query runs.
  EXPECT_NE("", MessageOf<EDatabaseError>([&] {
              FillNameIDList(Data.DBConnection, "Missing", "Name", "id", L, "", "", false);
            }));
  EXPECT_EQ(0, L.Count());
}

TEST_F(DBUtilsTest, FilteredAndRefreshedDatasets) {
  Data.ExecSQL("insert into Operator (Name) values ('a'), ('b,c'), ('d'), ('e')");
  auto Q = Data.NewReadOnlyQuery();
  // The filter is comma-separated, and a condition in double quotes may contain commas itself: ids
  // above 1 whose Name is 'b,c' or 'd' give 2 rows.
  ASSERT_TRUE(OpenFiltered(*Q, "Operator", "idOperator > 1, \"Name in ('b,c', 'd')\""));
  EXPECT_EQ(2, Q->RecordCount());
  EXPECT_EQ("b,c", Q->FieldByName("Name").AsString());
  // No matching row returns false and leaves the dataset closed; an empty filter opens every row.
  EXPECT_FALSE(OpenFiltered(*Q, "Operator", "Name = :n", {{"n", "zz"}}));
  EXPECT_FALSE(Q->Active());
  ASSERT_TRUE(OpenFiltered(*Q, "Operator", ""));
  EXPECT_EQ(4, Q->RecordCount());

  Q->SetRecNo(4);
  Data.ExecSQL("delete from Operator where idOperator > 2");
  // At record 4, deleting ids 3 and 4 leaves two rows; keeping the position clamps it to 2, while
  // passing false moves back to record 1.
  RefreshDataset(*Q, true);
  EXPECT_EQ(2, Q->RecNo());  // kept within the new count
  RefreshDataset(*Q, false);
  EXPECT_EQ(1, Q->RecNo());
  Q->Close();
  // Refreshing a closed dataset opens it.
  RefreshDataset(*Q, true);
  EXPECT_TRUE(Q->Active());
}

}  // namespace
