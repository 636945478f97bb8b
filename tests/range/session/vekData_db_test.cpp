// The range database schema (db/schema.sql) and the data module, against the
// private test server.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "RangeDbTest.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekTypes.h"

namespace {

using testenv::MessageOf;

// n copies of a two-byte Cyrillic letter.
std::string Cyr(int N) {
  std::string S;
  // Each letter is two bytes in UTF-8, so the lengths used below count characters rather than
  // bytes: Cyr(125) is 250 bytes.
  for (int I = 0; I < N; ++I) S += "Ж";
  return S;
}

class SchemaTest : public TRangeDbTest {};

TEST_F(SchemaTest, LoadsOverItselfKeepingRowsAndRenewingTheReferenceRows) {
  Data.ExecSQL("insert into `Session` set UnitName=\"A1234\"");
  Data.ExecSQL("update Branch set Name='changed' where idBranch=1");
  Data.ExecSQL("delete from SubUnitType where idSubUnitType=42");
  // A database made when the hit list had 255 characters at most.
  Data.ExecSQL("alter table `Result` modify HitTagets varchar(255) not null default ''");
  Data.ExecSQL("insert into `Result` set HitTagets='\"3:2,10\"'");
  // Loading the schema again must keep user rows and the widened hit list, yet rewrite the
  // reference tables: the renamed branch gets its name back and the deleted subunit type returns.
  LoadSchema();
  EXPECT_EQ("A1234", Value("select UnitName from `Session`"));
  EXPECT_EQ("\"3:2,10\"", Value("select HitTagets from `Result`"));
  // The hit-list column must be turned into text without losing the row stored while it was
  // varchar(255).
  EXPECT_EQ("text", Value("select lower(data_type) from information_schema.columns where "
                          "table_schema=database() and table_name='Result' and column_name='HitTagets'"));
  EXPECT_EQ("12", Value("select count(*) from Branch"));
  EXPECT_EQ("42", Value("select count(*) from SubUnitType"));

  // The rows carry the ids, letters and names of the reference tables.
  auto Q = Data.NewReadOnlyQuery();
  // View rows come in id order, so row Id is matched with SubUnitTypeTable[Id - 1], and idBranch
  // is the table's Branch index plus 1.
  Q->SQL.Add("select * from ViewSubUnitType");
  Q->Open();
  ASSERT_EQ(42, Q->RecordCount());
  std::map<int, uint32_t> RanksOfType;  // BranchType -> the rank group's branches
  for (int32_t Id = 1; !Q->Eof(); Q->Next(), ++Id) {
    const TVekBrachSubUnitInfo& T = SubUnitTypeTable[Id - 1];
    const TVekBrachSubUnitInfo& B = BranchTable[T.Branch];
    EXPECT_EQ(Id, Q->FieldByName("idSubUnitType").AsInteger());
    EXPECT_EQ(T.Branch + 1, Q->FieldByName("idBranch").AsInteger());
    EXPECT_EQ(std::string(1, B.Ident), Q->FieldByName("BranchIdent").AsString());
    EXPECT_EQ(std::string(1, T.Ident), Q->FieldByName("SubUnitTypeIdent").AsString());
    const std::string Name(T.Name), Branch(B.Name);
    // ViewName is the type name alone when it equals its branch name, otherwise "type (branch)".
    EXPECT_EQ(Name == Branch ? Name : Name + " (" + Branch + ")",
              Q->FieldByName("ViewName").AsString());
    // One rank system per BranchType: the group of RankTable rows the branch uses.
    uint32_t Group = 0;
    // Group ends as the Branches set of the last RankTable row that includes this branch.
    for (const TVekRankInfo& R : RankTable)
      if (VekSetHas(R.Branches, T.Branch)) Group = R.Branches;
    const int BranchType = Q->FieldByName("BranchType").AsInteger();
    // emplace stores the first group seen for each BranchType, so every later type with the same
    // BranchType must have the same group; three BranchType values occur in all.
    auto [It, New] = RanksOfType.emplace(BranchType, Group);
    EXPECT_EQ(It->second, Group) << "BranchType " << BranchType;
  }
  EXPECT_EQ(3u, RanksOfType.size());
  auto B = Data.NewReadOnlyQuery();
  B->SQL.Add("select idBranch, Ident, Name from Branch order by idBranch");
  B->Open();
  // The Branch rows, in id order, must match BranchTable entry for entry.
  for (const TVekBrachSubUnitInfo& R : BranchTable) {
    EXPECT_EQ(R.Branch + 1, B->Field(0).AsInteger());
    EXPECT_EQ(std::string(1, R.Ident), B->Field(1).AsString());
    EXPECT_EQ(R.Name, B->Field(2).AsString());
    B->Next();
  }
}

TEST_F(SchemaTest, RowsThatNameFewColumnsTakeTheDefaults) {
  // Statements of the programs that name only some columns.
  auto Q = Data.NewQuery();
  // The session names only three columns; the parameters mix integer and boolean values.
  Q->SQL.Add("insert into `Session` (idSubUnitType, ExpertMode, Completed) values (:t, :e, :c)");
  Q->SetParams({{"t", 25}, {"e", false}, {"c", true}});
  Q->ExecSQL();
  for (const char* SQL : {
           "insert into Unit set idBranch=9, Name=\"A1234\"",
           "insert into SubUnit set idUnit=1, idSubUnitType=25, Name=\"1 рота\"",
           "insert into Rank set Name=\"солдат\", BranchType=1",
           "insert into Soldier set idRank=1, JobTitle=\"\", FirstName=\"Іван\", "
           "MiddleName=\"\", LastName=\"Петренко\"",
           "insert into Staff set idSoldier=1, idSubUnit=1, idWeaponType=\"A\"",
           "insert into Commander set idStaff=1",
           "insert into `HeadShooting` set Name=\"Коваль\"",
           "insert into `Template` (SubUnitTypeIdents, WeaponIdents, `Value`) values (\"*\", "
           "\"*\", "
           "\"<html/>\")",
           "insert into `Locality` (`Name`,`NameEN`,`Latitude`,`Longitude`) values (\"Київ\","
           "\"Kyiv\",50.4501,30.5234)",
           "insert into TargetPurpose set TargetID=255, Purpose=\"C\"",
           "insert into Link (TargetID1, TargetID2, Disconnected) values (255,0,1)",
           "insert into `Exercise` (Caption) values (\"Вправа\")",
       })
    Data.ExecSQL(SQL);
  // HeaterLevel stays null when not named; coalesce turns the null into "".
  EXPECT_EQ("", Value("select coalesce(HeaterLevel, '') from `Session`"));
  // Unnamed session columns default to 5 directions, start target 1, no flags, the zero date (the
  // same text DateTimeToSQLText gives for 0) and expert mode off.
  EXPECT_EQ("5 1 0 1899-12-30 00:00:00 0",
            Value("select concat_ws(' ', DirectionsCount, StartTargetID, ImitationFlags, "
                  "StartTime, ExpertMode) from `Session`"));
  EXPECT_EQ("0", Value("select Seq from Staff"));
  // Exercise type lists default to "*" each, while TimesOfDay and XML stay null, giving "1 1".
  EXPECT_EQ("**", Value("select concat(SubUnitTypes, WeaponTypes) from Exercise"));
  EXPECT_EQ("1 1", Value("select concat_ws(' ', TimesOfDay is null, XML is null) from Exercise"));
  EXPECT_EQ("50.4501", Value("select Latitude from Locality"));
  EXPECT_EQ("255 0 1",
            Value("select concat_ws(' ', TargetID1, TargetID2, Disconnected) from Link"));
}

// Each text column must take Cyr(Length) and read it back, and must refuse one more letter with
// "Data too long"; using two-byte letters shows the limits are in characters.
TEST_F(SchemaTest, ColumnsHoldTheLongestValuesThePartsAllowAndNoMore) {
  struct Case {
    const char* Table;
    const char* Column;
    int Length;
  };
  const Case Cases[] = {
      {"Session", "UnitName", 125},
      {"Session", "SubUnitName", 125},
      {"Session", "ExerciseCaption", 255},
      {"Session", "HeadShootingName", 225},
      {"Session", "OperatorName", 225},
      {"Exercise", "Caption", 125},
      {"Result", "Comment", 255},
      {"HeadShooting", "Name", 225},
      {"Operator", "Name", 225},
      {"Unit", "Name", 125},
      {"SubUnit", "Name", 125},
  };
  for (const Case& C : Cases) {
    const std::string Table = std::string("`") + C.Table + "`";
    auto Q = Data.NewQuery();
    Q->SQL.Add("insert into " + Table + " (`" + C.Column + "`) values (:v)");
    Q->ParamByName("v").Value = Cyr(C.Length);
    Q->ExecSQL();
    // Ordering by the column descending brings the longest value of the table first, so earlier
    // rows of the same table do not answer the check.
    EXPECT_EQ(Cyr(C.Length), Value("select `" + std::string(C.Column) + "` from " + Table +
                                   " order by 1 desc limit 1"));
    Q->ParamByName("v").Value = Cyr(C.Length + 1);
    EXPECT_NE(std::string::npos,
              MessageOf<EDatabaseError>([&] { Q->ExecSQL(); }).find("Data too long"))
        << C.Table << "." << C.Column;
  }
  // A full range's hit lists outgrow 255 characters: the column holds
  // 65535 bytes of them (ASCII).
  {
    // 65535 ASCII bytes is the most the hit-list column accepts; one more byte fails.
    auto Q = Data.NewQuery();
    Q->SQL.Add("insert into `Result` (HitTagets) values (:v)");
    Q->ParamByName("v").Value = std::string(65535, '1');
    Q->ExecSQL();
    EXPECT_EQ("65535", Value("select max(length(HitTagets)) from `Result`"));
    Q->ParamByName("v").Value = std::string(65536, '1');
    EXPECT_NE(std::string::npos, MessageOf<EDatabaseError>([&] { Q->ExecSQL(); }).find("Data too long"));
  }
  // Numbers at the ends of their ranges.
  Data.ExecSQL(
      "insert into `Session` set HeaterLevel=255, ImitationFlags=64, DirectionsCount=10, "
      "StartTargetID=254");
  Data.ExecSQL("insert into `Result` set Mark=3, AmmoCount=2147483647");
  EXPECT_EQ("255", Value("select max(HeaterLevel) from `Session`"));
  EXPECT_NE("", MessageOf<EDatabaseError>(
                    [&] { Data.ExecSQL("insert into TargetPurpose set TargetID=256"); }));
}

TEST_F(SchemaTest, ViewsGiveTheirColumnsTheirMeanings) {
  for (const char* SQL : {
           "insert into Unit (idUnit, idBranch, Name) values (1, 9, 'A1234'), (2, 8, 'Застава')",
           "insert into SubUnit (idSubUnit, idUnit, idSubUnitType, Name) values "
           "(1, 1, 25, '1 рота'), (2, 2, 24, 'Відділ')",
           "insert into Rank (idRank, Name, BranchType) values (1, 'солдат', 1), (2, 'капітан', 1)",
           "insert into Soldier (idSoldier, idRank, JobTitle, FirstName, MiddleName, LastName) "
           "values (1, 2, 'командир роти', 'Олег', 'Іванович', 'Бойко'), "
           "(2, 1, 'стрілець', 'Іван', '', 'Петренко'), (3, 1, 'снайпер', '', '', 'Коваль'), "
           "(4, 1, 'кулеметник', 'Ігор', '', 'Мельник')",
           // Staff order (Seq) differs from the order of the keys.
           "insert into Staff (idStaff, idSoldier, idSubUnit, idWeaponType, WeaponModel, Seq) "
           "values (1, 1, 1, 'A', '', 0), (2, 2, 1, 'A', 'АК-74', 3), (3, 3, 1, 'S', 'UAR-10', 1), "
           "(4, 4, 1, 'M', 'ПКМ', 2)",
           "insert into Commander set idStaff=1",
           "insert into `Session` (idSession, idCommanderRank) values (7, 2)",
           "insert into Result (idSession, idRank, idWeaponType, Seq, FirstName, LastName) values "
           "(7, 1, 'S', 1, 'Іван', 'Петренко'), (7, 1, 'x', 0, '', 'Коваль')",
       })
    Data.ExecSQL(SQL);
  auto Rows = [&](const std::string& SQL) {
    auto Q = Data.NewReadOnlyQuery();
    Q->SQL.SetText(SQL);
    Q->Open();
    std::string R;
    for (; !Q->Eof(); Q->Next()) {
      for (int32_t I = 0; I < Q->FieldCount(); ++I) R += (I ? "|" : "") + Q->Field(I).AsString();
      R += ";";
    }
    return R;
  };
  // ViewPrivateStaff leaves out staff 1, who is the commander, and follows Seq (1, 2, 3) rather
  // than the key order, giving staff 3, 4, 2.
  EXPECT_EQ("3|Коваль|UAR-10|S;4|Мельник|ПКМ|M;2|Петренко|АК-74|A;",
            Rows("select idStaff, LastName, WeaponModel, idWeaponType from ViewPrivateStaff "
                 "where idSubUnit=1"));
  EXPECT_EQ("3", Value("select count(1) as StaffCount from ViewPrivateStaff where idSubUnit=1"));
  // The commander's ViewName is the rank name, last name, first name and middle name.
  EXPECT_EQ("1|капітан Бойко Олег Іванович|2|капітан|командир роти;",
            Rows("select idCommander, ViewName, idRank, RankName, JobTitle from ViewCommander "
                 "where idSubUnit=1"));
  // Staff 1 and 2 both carry weapon type 'A', yet it appears once: one row for each weapon type in
  // the subunit.
  EXPECT_EQ("1|A;1|M;1|S;", Rows("select idSubUnit,idWeaponType from ViewWeaponType"));
  EXPECT_EQ(
      "1|1 рота|A1234|Оперативні (патрульні) підрозділи|Національна Гвардія|I:I;"
      "2|Відділ|Застава|Державна прикордонна служба|Державна прикордонна служба|B;",
      Rows("select idSubUnit, SubUnitName, UnitName, SubUnitTypeName, BranchName, TypeIdent "
           "from ViewSubUnit order by idSubUnit"));
  EXPECT_EQ("1|A1234;2|Застава;", Rows("select * from ViewUnit order by idUnit"));
  // Rows follow Seq; an empty first name leaves just the last name, and the unknown weapon type
  // 'x' gives an empty WeaponTypeName.
  EXPECT_EQ("Коваль||0;Петренко Іван|Снайперська гвинтівка|1;",
            Rows("select ViewName, WeaponTypeName, Seq from ViewResult where idSession=7"));
  EXPECT_EQ("солдат", Value("select RankName from ViewResult limit 1"));
  // CommanderRank comes from idCommanderRank 2, the rank inserted second.
  EXPECT_EQ("капітан", Value("select CommanderRank from ViewSession where idSession=7"));
}

class DataModuleTest : public TRangeDbTest {};

// A new data module starts disconnected with the settings and the two properties checked here;
// after the character set is changed to latin1, a reconnect restores utf8mb3, so the setup runs on
// every Connect.
TEST_F(DataModuleTest, StartsFromTheProgramsSettingsAndSetsTheCharacterSet) {
  TdmoMain Fresh;
  EXPECT_EQ("mysql", Fresh.DBConnection.Protocol);
  EXPECT_EQ("localhost", Fresh.DBConnection.HostName);
  EXPECT_EQ("Krovel", Fresh.DBConnection.Database);
  EXPECT_EQ("root", Fresh.DBConnection.User);
  EXPECT_EQ("AutoEncodeStrings=True\ncontrols_cp=CP_UTF8\n", Fresh.DBConnection.Properties.Text());
  EXPECT_FALSE(Fresh.DBConnection.Connected());

  Data.DBConnection.ExecuteDirect("set names latin1");
  Data.DBConnection.Disconnect();
  Data.DBConnection.Connect();  // the after-connect handler runs again
  EXPECT_EQ("utf8mb3 utf8mb3_general_ci",
            Value("select concat_ws(' ', @@character_set_connection, @@collation_connection)"));
}

TEST_F(DataModuleTest, ExecutesTextsAndCountsRowsOnTemporaryOrGivenQueries) {
  Data.ExecSQL("insert into Operator set Name=\"a\"");
  EXPECT_EQ(1, Data.LastInsertID());
  // ExecQuery returns the affected rows, and after a two-row insert LastInsertID gives the first
  // new row's id (2), not the last one's (3).
  EXPECT_EQ(2, Data.ExecQuery("insert into Operator (Name) values (\"b\"), (\"c\")"));
  EXPECT_EQ(2, Data.LastInsertID());
  auto Q = Data.NewReadOnlyQuery();
  Q->SQL.Add("select * from Operator");
  Q->Open();
  // When ExecQuery is handed an open query it runs the statement on that query and leaves it
  // closed; the failure case below must close it as well.
  EXPECT_EQ(3, Data.ExecQuery("update Operator set Name=concat(Name, \"\\r\")", Q.get()));
  EXPECT_FALSE(Q->Active());
  EXPECT_EQ("a\r", Value("select Name from Operator where idOperator=1"));
  Q->SQL.SetText("select * from Operator");
  Q->Open();
  EXPECT_NE("", MessageOf<EDatabaseError>([&] { Data.ExecQuery("delete from Missing", Q.get()); }));
  EXPECT_FALSE(Q->Active());
  // A syntax error raises, and the unchanged count of 3 shows that neither failure altered the
  // table.
  EXPECT_NE("", MessageOf<EDatabaseError>([&] { Data.ExecSQL("select from"); }));
  EXPECT_EQ("3", Value("select count(*) from Operator"));
}

}  // namespace
