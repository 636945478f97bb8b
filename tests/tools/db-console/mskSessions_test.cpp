// The session file commands, run as a program.
#include "MaskelTestSupport.h"

namespace {

// Runs the console program's export_session and import_session commands against the fixture's test
// database and a temporary INI file. Each test seeds the tables with Exec, runs the program with
// Run, and checks the exit code, the printed output, and either the file's bytes or the rows read
// back with Rows and Value. Export writes the first Session row as a [Session] section and
// replaces the [HeadShooting] and [Operator] sections with the tables' rows, keeping every other
// section. It refuses values it cannot write so that they read back the same, and it then leaves
// the file untouched. Import inserts the names and one session built only from the keys given; -c
// or --clear first empties the tables, and failures are printed as ERROR lines while the exit code
// stays 0.
class TMaskelSessions : public TMaskelTest {};

TEST_F(TMaskelSessions, ExportWritesTheFirstSessionAndReplacesTheNameLists) {
  // Only the first of these two rows is exported; the second never appears in the file. The NULL
  // HeaterLevel is written as 0, and the double quotes inside ExerciseCaption are written as they
  // are.
  Exec("insert into Session (idSubUnitType, UnitName, SubUnitName, ExerciseCaption, StartTime, "
       "LocalityName, ImitationFlags, HeaterLevel, DirectionsCount, StartTargetID, idCommanderRank, "
       "CommanderJobTitle, CommanderFirstName, CommanderMiddleName, CommanderLastName, "
       "HeadShootingName, OperatorName, ExpertMode, Completed) values "
       "(25, 'В/ч 1234', '1 рота', 'Вправа \"1\"', '2024-05-05 14:03:09', 'Kyiv', 4, NULL, 6, 3, 7, "
       "'командир', 'Іван', 'Іванович', 'Іваненко', 'Петро', 'Марія', 1, 0), "
       "(1, 'second', '', '', '2024-05-06 00:00:00', '', 0, 0, 1, 1, 0, '', '', '', '', '', '', 0, 1)");
  // The keys of [HeadShooting] are the rows' ids (3 and 5), not their positions. The value "a=b"
  // shows that a value holding '=' is written unchanged.
  Exec("insert into HeadShooting (idHeadShooting, Name) values (3, 'Петро'), (5, 'a=b')");
  // The auto ids 1, 2 and 3 become the keys of [Operator].
  Exec("insert into Operator (Name) values ('x'), ('y'), ('z')");
  // [Other] must survive the export. The old keys 99 and 98 must vanish, because their whole
  // sections are replaced.
  testenv::WriteFileBytes(Tmp / "s.ini",
                          "[Other]\nKeep=1\n[HeadShooting]\n99=old\n[Operator]\n98=old\n");
  // The second pass exports over its own output and must give the same bytes, so an existing
  // [Session] is replaced rather than duplicated.
  for (int Pass = 0; Pass < 2; ++Pass) {
    const TMaskelRun R = Run({"export_session", Tmp / "s.ini"});
    EXPECT_EQ(0, R.ExitCode);
    EXPECT_EQ("", R.Output);
    // The kept section stays first, and the written sections follow in the order Session,
    // HeadShooting, Operator, each closed by a blank line.
    EXPECT_EQ("[Other]\nKeep=1\n"
              "[Session]\nidSubUnitType=25\nUnitName=В/ч 1234\nSubUnitName=1 рота\n"
              "ExerciseCaption=Вправа \"1\"\nStartTime=2024-05-05 14:03:09\nLocalityName=Kyiv\n"
              "ImitationFlags=4\nHeaterLevel=0\nDirectionsCount=6\nStartTargetID=3\n"
              "idCommanderRank=7\nCommanderJobTitle=командир\nCommanderFirstName=Іван\n"
              "CommanderMiddleName=Іванович\nCommanderLastName=Іваненко\nHeadShootingName=Петро\n"
              "OperatorName=Марія\nExpertMode=1\nCompleted=0\n\n"
              "[HeadShooting]\n3=Петро\n5=a=b\n\n"
              "[Operator]\n1=x\n2=y\n3=z\n",
              testenv::ReadFileBytes(Tmp / "s.ini"))
        << "pass " << Pass;
  }
}

TEST_F(TMaskelSessions, ExportWithoutSessionsErasesTheSection) {
  // With no Session row the old [Session] is erased. The empty name tables add no sections either,
  // so only [Mine] is left.
  testenv::WriteFileBytes(Tmp / "s.ini", "[Session]\nidSubUnitType=3\n[Mine]\na=1\n");
  ASSERT_EQ(0, Run({"export_session", Tmp / "s.ini"}).ExitCode);
  EXPECT_EQ("[Mine]\na=1\n", testenv::ReadFileBytes(Tmp / "s.ini"));
}

TEST_F(TMaskelSessions, TextWithALineBreakCannotBeWrittenAndLeavesTheFile) {
  // The C++ "\n" puts a real line break into the stored text.
  Exec("insert into Session (idSubUnitType, UnitName) values (1, 'two\nlines')");
  testenv::WriteFileBytes(Tmp / "s.ini", "[Mine]\na=1\n");
  const TMaskelRun R = Run({"export_session", Tmp / "s.ini"});
  EXPECT_EQ(1, R.ExitCode);
  // rfind with position 0 checks that the output begins with this prefix. The unchanged file below
  // shows that the refusal comes before anything is written.
  EXPECT_EQ(0u, R.Output.rfind("ERROR: EArgumentException ", 0)) << R.Output;
  EXPECT_EQ("[Mine]\na=1\n", testenv::ReadFileBytes(Tmp / "s.ini"));
}

// An INI value is read without the blanks around it: a text that begins or
// ends with one cannot be written so that it reads back the same, and the
// export is refused as for a line break. Blanks inside go round trip.
TEST_F(TMaskelSessions, TextsWithBlanksAtTheirEndsAreRefusedAndInsideGoRoundTrip) {
  // Each case makes one value begin or end with a blank. For the name tables, the key named in the
  // message is the row's id: HeadShooting row 2, and the first Operator row, which is id 1 after
  // the truncate. The tab and the trailing \x01 byte are refused too, so the check covers more
  // than spaces.
  const struct {
    const char* Change;
    const char* Key;  // the INI key the message names
  } Refused[] = {
      {"update Session set UnitName = '  x  '", "UnitName"},
      {"update Session set CommanderLastName = 'Коваль '", "CommanderLastName"},
      {"update Session set OperatorName = '\tМарія'", "OperatorName"},
      {"update HeadShooting set Name = ' ' where idHeadShooting = 2", "2"},
      {"insert into Operator (Name) values ('Петро\x01')", "1"},
  };
  // Old holds a [HeadShooting] section, so an export that wrote anything at all would change the
  // bytes compared below.
  const std::string Old = "[Mine]\na=1\n[HeadShooting]\n1=old\n";
  for (const auto& C : Refused) {
    SCOPED_TRACE(C.Change);
    // The tables are reset for each case. The truncates restart the auto ids, so Петро gets 1,
    // Іван gets 2, and a new Operator row gets 1, matching the keys listed above.
    Exec("delete from Session");
    Exec("truncate table HeadShooting");
    Exec("truncate table Operator");
    Exec("insert into Session (idSubUnitType, UnitName) values (1, 'Частина')");
    Exec("insert into HeadShooting (Name) values ('Петро'), ('Іван')");
    Exec(C.Change);
    testenv::WriteFileBytes(Tmp / "s.ini", Old);
    const TMaskelRun R = Run({"export_session", Tmp / "s.ini"});
    EXPECT_EQ(1, R.ExitCode);
    EXPECT_EQ(std::string("ERROR: EArgumentException INI value of \"") + C.Key + "\" begins or ends with a blank\n",
              R.Output);
    EXPECT_EQ(Old, testenv::ReadFileBytes(Tmp / "s.ini"));
  }

  Exec("delete from Session");
  Exec("truncate table HeadShooting");
  Exec("truncate table Operator");
  // Double spaces and a tab inside a value are not at its ends, so the export accepts them.
  Exec("insert into Session (idSubUnitType, UnitName, SubUnitName) values (1, 'В/ч  1234', 'a \tb')");
  Exec("insert into HeadShooting (Name) values ('Петро  Коваль'), ('x y')");
  ASSERT_EQ(0, Run({"export_session", Tmp / "s.ini"}).ExitCode);
  Exec("delete from Session");
  // The session is deleted first, so the one row found afterwards can only have come from the
  // file.
  ASSERT_EQ(0, Run({"import_session", "-c", Tmp / "s.ini"}).ExitCode);
  // Rows joins a row's columns with "|".
  EXPECT_EQ(std::vector<std::string>{"В/ч  1234|a \tb"}, Rows("select UnitName, SubUnitName from Session"));
  EXPECT_EQ((std::vector<std::string>{"1|Петро  Коваль", "2|x y"}),
            Rows("select idHeadShooting, Name from HeadShooting order by idHeadShooting"));
}

TEST_F(TMaskelSessions, ImportAddsNamesAndTheSessionWithTheGivenColumnsOnly) {
  Exec("insert into HeadShooting (Name) values ('old')");
  Exec("insert into Session (idSubUnitType) values (2)");
  // The file carries an empty value (8=) and SQL-looking text. It also has a non-numeric
  // ImitationFlags and a value that looks like a bind name (":UnitName").
  testenv::WriteFileBytes(Tmp / "s.ini",
                          "[HeadShooting]\n7=Петро\n8=\n9='); drop table Operator; --\n"
                          "[Operator]\n1=x\n"
                          "[Session]\nidSubUnitType=25\nUnitName=В/ч `1`\nStartTime=2024-05-05 14:03:09\n"
                          "HeaterLevel=0\nDirectionsCount=7\nImitationFlags=abc\nExpertMode=1\n"
                          "OperatorName=:UnitName\n");
  const TMaskelRun R = Run({"import_session", Tmp / "s.ini"});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("", R.Output);
  // The empty name 8= adds no row. The SQL-looking text is stored literally, and the Operator
  // table still exists to be queried below.
  EXPECT_EQ((std::vector<std::string>{"old", "Петро", "'); drop table Operator; --"}),
            Rows("select Name from HeadShooting order by idHeadShooting"));
  // Without -c, the old HeadShooting row and the existing session stay.
  EXPECT_EQ(std::vector<std::string>{"x"}, Rows("select Name from Operator"));
  // Unset columns keep the table's defaults (HeaterLevel NULL, StartTargetID 1).
  EXPECT_EQ((std::vector<std::string>{
                "2|||1899-12-30 00:00:00|NULL|5|1|0|0|",
                "25|В/ч `1`||2024-05-05 14:03:09|NULL|7|1|0|1|:UnitName"}),
            Rows("select idSubUnitType, UnitName, SubUnitName, StartTime, HeaterLevel, "
                 "DirectionsCount, StartTargetID, ImitationFlags, ExpertMode, OperatorName "
                 "from Session order by idSession"));
}

TEST_F(TMaskelSessions, ImportWithoutASubUnitTypeTakesOnlyTheNames) {
  Exec("insert into Operator (Name) values ('old')");
  // Each of the two file tails gives no Session row: a missing [Session] section, or an
  // idSubUnitType of 0.
  for (const std::string Session : {"", "[Session]\nidSubUnitType=0\nUnitName=x\n"}) {
    testenv::WriteFileBytes(Tmp / "s.ini", "[Operator]\n1=a\n2=b\n" + Session);
    // -c empties Operator before each pass, so 'old' is gone and a and b appear only once on the
    // second pass.
    const TMaskelRun R = Run({"import_session", "-c", Tmp / "s.ini"});
    EXPECT_EQ(0, R.ExitCode);
    EXPECT_EQ("", R.Output);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Rows("select Name from Operator order by Name"));
    EXPECT_EQ("0", Value("select count(*) from Session"));
  }
}

TEST_F(TMaskelSessions, FailedInsertsAreReportedAndTheImportGoesOn) {
  // 300 characters overflow the Name column, which makes the server reject the insert.
  const std::string Long(300, 'n');
  testenv::WriteFileBytes(Tmp / "s.ini", "[HeadShooting]\n1=" + Long + "\n2=ok\n[Operator]\n1=" +
                                             Long + "\n[Session]\nidSubUnitType=1\n"
                                             "StartTime=not a date\n");
  // Each failed insert prints one ERROR line, and the import goes on: key 2=ok is still inserted
  // after key 1 fails.
  const TMaskelRun R = Run({"import_session", Tmp / "s.ini"});
  EXPECT_EQ(0, R.ExitCode);
  // After a fixed prefix naming the table, each line carries the server's own message, which
  // includes the database name from DbName().
  EXPECT_EQ("ERROR when inserting into HeadShooting table - Data too long for column 'Name' at row 1\n"
            "ERROR when inserting into Operator table - Data too long for column 'Name' at row 1\n"
            "ERROR when inserting into Session table - Incorrect datetime value: 'not a date' for "
            "column `" + DbName() + "`.`Session`.`StartTime` at row 1\n",
            R.Output);
  EXPECT_EQ(std::vector<std::string>{"ok"}, Rows("select Name from HeadShooting"));
}

TEST_F(TMaskelSessions, ClearingThatFailsIsReportedAndTheImportGoesOn) {
  Exec("insert into HeadShooting (Name) values ('old')");
  // A foreign key from Ref onto HeadShooting makes the server refuse to truncate it.
  Exec("create table Ref (id int, foreign key (id) references HeadShooting (idHeadShooting)) "
       "engine=InnoDB");
  testenv::WriteFileBytes(Tmp / "s.ini", "[HeadShooting]\n1=new\n");
  const TMaskelRun R = Run({"import_session", "-c", Tmp / "s.ini"});
  EXPECT_EQ(0, R.ExitCode);
  // The clear fails with an ERROR line, yet the insert still runs, so 'new' joins 'old'.
  EXPECT_EQ(0u, R.Output.rfind("ERROR when clearing table HeadShooting - Cannot truncate a table "
                               "referenced in a foreign key constraint", 0))
      << R.Output;
  EXPECT_EQ((std::vector<std::string>{"new", "old"}), Rows("select Name from HeadShooting order by Name"));
}

TEST_F(TMaskelSessions, RoundTripGivesTheSameSession) {
  // Every compared column holds a value different from its table default, so a column lost on the
  // way would show up.
  Exec("insert into Session (idSubUnitType, UnitName, StartTime, ImitationFlags, HeaterLevel, "
       "DirectionsCount, StartTargetID, idCommanderRank, CommanderLastName, ExpertMode, Completed) "
       "values (32, 'Частина', '2023-12-31 23:59:59', 64, 200, 10, 254, 12, 'Коваль', 1, 1)");
  Exec("insert into HeadShooting (Name) values ('h1'), ('h2')");
  Exec("insert into Operator (Name) values ('o1')");
  const std::string Columns =
      "select idSubUnitType, UnitName, StartTime, ImitationFlags, HeaterLevel, DirectionsCount, "
      "StartTargetID, idCommanderRank, CommanderLastName, ExpertMode, Completed from Session";
  // Before is taken ahead of the export, so the comparison spans the whole trip through the file.
  const std::vector<std::string> Before = Rows(Columns);
  ASSERT_EQ(0, Run({"export_session", Tmp / "s.ini"}).ExitCode);
  Exec("delete from Session");
  // --clear empties the name tables, so h1, h2 and o1 come back once each rather than doubled.
  ASSERT_EQ(0, Run({"import_session", "--clear", Tmp / "s.ini"}).ExitCode);
  EXPECT_EQ(Before, Rows(Columns));
  EXPECT_EQ((std::vector<std::string>{"h1", "h2"}), Rows("select Name from HeadShooting order by Name"));
  EXPECT_EQ(std::vector<std::string>{"o1"}, Rows("select Name from Operator"));
}

}  // namespace
