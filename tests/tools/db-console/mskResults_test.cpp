// The result file commands, run as a program: the export's exact text,
// round trips, row errors and hostile values.
#include <sys/stat.h>
#include <unistd.h>

#include "MaskelTestSupport.h"
#include "mskResultFile.h"

namespace {

// The export's first line holds the fifteen column names, tab-separated, in the order the tests
// expect the columns to be written.
const std::string Header =
    "idResult\tidSession\tidRank\tJobTitle\tidWeaponType\tWeaponModel\tSeq\tStartTime\tFirstName\t"
    "MiddleName\tLastName\tHitTagets\tMark\tAmmoCount\tComment\n";

class TMaskelResults : public TMaskelTest {
 protected:
  // Three rows built to test the writer. They hold quotes and a tab inside values, a zero date, a
  // line break made by the SQL escape \n, a lone single quote from \', a single backslash from \\,
  // a tab in the comment, Cyrillic text and a hit list of two quoted items.
  void InsertRows() {
    Exec(
        "insert into Result (idResult, idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, "
        "StartTime, FirstName, MiddleName, LastName, HitTagets, Mark, AmmoCount, Comment) values "
        "(1, 4, 2, 'стрілець', 'M', 'АКМ', 1, '2024-05-05 14:03:09', 'Ів\"ан', 'Петрович', 'Коваль', "
        "'\"3:2,10\";\"7:1,10\"', 3, 30, ''),"
        "(2, 4, 0, 'a\tb', '', '\"quoted\"', 2, '0000-00-00 00:00:00', '', '', '', '\"5:1,10\"', 0, 0, "
        "'line\\nbreak'),"
        "(3, 5, 1, 'x\"y', 'Ж', '', 3, '1999-01-02 03:04:05', '`; drop table Result; --', "
        "'\\'', '\\\\', '', 1, 2, 'tab\there')");
  }
  // Rows come back ordered by key, so the lists taken before and after an import can be compared
  // element by element.
  std::vector<std::string> AllRows() { return Rows("select * from Result order by idResult"); }
};

TEST_F(TMaskelResults, ExportWritesFifteenColumnsAsTheFileFormatSays) {
  InsertRows();
  // A relative output path is resolved against the test process's current folder, not the
  // temporary one, so that file is removed afterwards.
  const TMaskelRun R = Run({"export_result", "out.tsv"});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("", R.Output);
  // The file was written relative to the current folder of the test run.
  std::remove("out.tsv");
  const TMaskelRun R2 = Run({"export_result", Tmp / "out.tsv"});
  ASSERT_EQ(0, R2.ExitCode) << R2.Output;
  // In the expected text the time and the name and comment columns are always quoted, even when
  // empty. The job title, weapon model and hit list are quoted only when they hold a tab, line
  // break or quote, and inner quotes are doubled. The empty weapon type of row 2 is written as A,
  // and the zero date as 1899-12-30.
  EXPECT_EQ(Header +
                "1\t4\t2\tстрілець\tM\tАКМ\t1\t\"2024-05-05 14:03:09\"\t\"Ів\"\"ан\"\t\"Петрович\"\t"
                "\"Коваль\"\t\"3:2,10\";\"7:1,10\"\t3\t30\t\"\"\n"
                "2\t4\t0\t\"a\tb\"\tA\t\"\"\"quoted\"\"\"\t2\t\"1899-12-30 00:00:00\"\t\"\"\t\"\"\t\"\"\t"
                "\"5:1,10\"\t0\t0\t\"line\nbreak\"\n"
                "3\t5\t1\t\"x\"\"y\"\tЖ\t\t3\t\"1999-01-02 03:04:05\"\t\"`; drop table Result; --\"\t"
                "\"'\"\t\"\\\"\t\t1\t2\t\"tab\there\"\n",
            testenv::ReadFileBytes(Tmp / "out.tsv"));
}

// Another user's link in a shared sticky folder (as /tmp is) decides
// nothing: the export is refused with the reason, and the file the link
// leads to stays as it was. Needs root, to give the folder and the link to
// other users.
TEST_F(TMaskelResults, ExportToAStrangersLinkInASharedFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs other users' entries: run as root";
  InsertRows();
  const std::string Shared = Tmp / "shared", Mine = Tmp / "mine.tsv", Link = Shared + "/results.tsv";
  testenv::WriteFileBytes(Mine, "mine");
  // The link is given to one other user and the folder to a second. The folder then gets the
  // sticky, world-writable mode 01777, so the link belongs neither to the folder's owner nor to
  // the running process.
  ASSERT_EQ(0, mkdir(Shared.c_str(), 0755));
  ASSERT_EQ(0, symlink(Mine.c_str(), Link.c_str()));
  ASSERT_EQ(0, lchown(Link.c_str(), 65533, 65533));
  ASSERT_EQ(0, chown(Shared.c_str(), 65534, 65534));
  ASSERT_EQ(0, chmod(Shared.c_str(), 01777));
  const TMaskelRun R = Run({"export_result", Link});
  EXPECT_EQ(1, R.ExitCode);
  // The export is refused with this reason before anything is written.
  EXPECT_EQ("ERROR: EInOutError Unable to write file \"" + Link + "\": it is another user's link in a shared folder\n",
            R.Output);
  // The linked file keeps its content, and no other entry appears in either folder, so nothing was
  // written through the link or beside it.
  EXPECT_EQ("mine", testenv::ReadFileBytes(Mine));
  EXPECT_EQ((std::vector<std::string>{"mine.tsv", "shared"}), testenv::FilesIn(Tmp.Path()));
  EXPECT_EQ(std::vector<std::string>{"results.tsv"}, testenv::FilesIn(Shared));
  chmod(Shared.c_str(), 0755);
}

TEST_F(TMaskelResults, RoundTripGivesTheSameRowsAndTheSameFile) {
  InsertRows();
  const std::vector<std::string> Before = AllRows();
  ASSERT_EQ(0, Run({"export_result", Tmp / "a.tsv"}).ExitCode);
  // --clear empties Result first, so the rows from InsertRows meet no duplicate keys.
  const TMaskelRun R = Run({"import_result", "--clear", Tmp / "a.tsv"});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("", R.Output);
  std::vector<std::string> After = AllRows();
  // The zero date comes back as the date of the value 0.
  ASSERT_EQ(3u, After.size());
  EXPECT_EQ(Before[0], After[0]);
  EXPECT_NE(std::string::npos, After[1].find("|1899-12-30 00:00:00|"));
  EXPECT_EQ(Before[2], After[2]);
  ASSERT_EQ(0, Run({"export_result", Tmp / "b.tsv"}).ExitCode);
  // The second export must equal the first byte for byte. This holds even for row 2, because the
  // first export had already written the zero date as 1899-12-30.
  EXPECT_EQ(testenv::ReadFileBytes(Tmp / "a.tsv"), testenv::ReadFileBytes(Tmp / "b.tsv"));
}

TEST_F(TMaskelResults, ImportReportsBadRowsAndGoesOn) {
  Exec("insert into Result (idResult, LastName) values (7, 'kept')");
  // Row numbers count records after the header, from 0, and the quoted first name still names
  // idResult. Lines with two, four or no fields are reported as a wrong field count and skipped. A
  // refused insert is reported with the server's message. The import goes on and ends with 0.
  testenv::WriteFileBytes(Tmp / "in.tsv",
                          "\"idResult\"\tLastName\tMark\n"
                          "1\t\"A\"\t3\n"        // row 0
                          "7\tdup\t1\n"          // row 1: duplicate key
                          "2\tshort\n"           // row 2: two fields
                          "3\ta\tb\tc\n"         // row 3: four fields
                          "\n"                   // row 4: no fields
                          "4\t\"B\"\"\"\t2\t\n"  // row 5: the final TAB adds no field
                          "x\ty\t1\n");          // row 6: not a number
  const TMaskelRun R = Run({"import_result", Tmp / "in.tsv"});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ(
      "ERROR when inserting result: row 1 - Duplicate entry '7' for key 'PRIMARY'\n"
      "ERROR: wrong fields count in row 2\n"
      "ERROR: wrong fields count in row 3\n"
      "ERROR: wrong fields count in row 4\n"
      "ERROR when inserting result: row 6 - Incorrect integer value: 'x' for column `" + DbName() +
          "`.`Result`.`idResult` at row 1\n",
      R.Output);
  // The quoted "A" loses its quotes, the doubled quote in "B""" becomes one, and the earlier row 7
  // keeps its name with Mark at its default 0.
  EXPECT_EQ((std::vector<std::string>{"1|A|3", "4|B\"|2", "7|kept|0"}),
            Rows("select idResult, LastName, Mark from Result order by idResult"));
}

// Large files are inserted in groups of rows; a refused row inside a group
// is still reported alone and in file order.
TEST_F(TMaskelResults, RowErrorsInLargeFilesAreReportedInOrder) {
  // There are 250 rows with keys 1 to 250. Row 120 lacks its second field, and row 150 reuses key
  // 11, so 248 rows store.
  std::string File = "idResult\tLastName\n";
  for (int Row = 0; Row < 250; ++Row) {
    if (Row == 120) {
      File += "121\n";
    } else {
      File += std::to_string(Row == 150 ? 11 : Row + 1) + "\tn" + std::to_string(Row) + "\n";
    }
  }
  testenv::WriteFileBytes(Tmp / "big.tsv", File);
  const TMaskelRun R = Run({"import_result", Tmp / "big.tsv"});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("ERROR: wrong fields count in row 120\n"
            "ERROR when inserting result: row 150 - Duplicate entry '11' for key 'PRIMARY'\n",
            R.Output);
  // Key 11 keeps its first name n10, so the duplicate did not overwrite it. The last row, key 250,
  // was stored after both errors.
  EXPECT_EQ("248|n10|n249", Value("select count(*), min(case when idResult = 11 then LastName end), "
                                  "max(case when idResult = 250 then LastName end) from Result"));
}

TEST_F(TMaskelResults, FilesThatCannotBeImportedChangeNothing) {
  InsertRows();
  const std::vector<std::string> Before = AllRows();
  struct TCase {
    std::string Text, Message;
  };
  // Each file is refused at its header: no header, an empty first line, an unknown column, a
  // column given twice, and a name whose backticks stay inside its quoting instead of opening a
  // second column.
  const TCase Cases[] = {
      {"", "no column names in the first line"},
      {"\n1\t2\n", "no column names in the first line"},
      {"idResult\tNoSuchColumn\n1\t2\n", "Unknown column 'NoSuchColumn' in 'INSERT INTO'"},
      {"idResult\tidResult\n1\t2\n", "Column 'idResult' specified twice"},
      {"idResult`, `idSession\n1\n", "Unknown column 'idResult`, `idSession' in 'INSERT INTO'"},
  };
  for (const TCase& C : Cases) {
    testenv::WriteFileBytes(Tmp / "bad.tsv", C.Text);
    const TMaskelRun R = Run({"import_result", "-c", Tmp / "bad.tsv"});
    EXPECT_EQ(0, R.ExitCode);
    EXPECT_EQ("ERROR in source file \"" + (Tmp / "bad.tsv") + "\" - " + C.Message + "\n", R.Output);
    // The run uses -c, yet the rows from InsertRows stay, so nothing is cleared when the header is
    // refused.
    EXPECT_EQ(Before, AllRows()) << C.Text;
  }
}

TEST_F(TMaskelResults, HostileValuesAreStoredAsData) {
  // The list holds SQL quote characters, backticks, a named-parameter-like token in quotes, and
  // control bytes after a Cyrillic letter. Each value goes in raw into LastName and quoted by
  // QuotedResultField into Comment.
  const std::string Hostile[] = {"'); drop table Result; --", "\\' or 1=1 --", "`backticks`",
                                 "\":Name\"", "Ж\x01\x7F"};
  std::string File = "idResult\tLastName\tComment\n";
  for (std::size_t I = 0; I < std::size(Hostile); ++I)
    File += std::to_string(I + 1) + "\t" + Hostile[I] + "\t" + QuotedResultField(Hostile[I]) + "\n";
  testenv::WriteFileBytes(Tmp / "h.tsv", File);
  const TMaskelRun R = Run({"import_result", Tmp / "h.tsv"});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ("", R.Output);
  std::vector<std::string> Expected;
  for (std::size_t I = 0; I < std::size(Hostile); ++I) {
    // A raw field that is one quoted token loses its quotes; the quoted copy keeps them.
    const std::string Raw = Hostile[I] == "\":Name\"" ? ":Name" : Hostile[I];
    Expected.push_back(std::to_string(I + 1) + "|" + Raw + "|" + Hostile[I]);
  }
  EXPECT_EQ(Expected, Rows("select idResult, LastName, Comment from Result order by idResult"));
}

TEST_F(TMaskelResults, OldTablesTakeJobTitleAndWeaponFromPostAndWeapon) {
  // The table is given a form without the job title and weapon columns but with idPost, and the
  // export must still write all fifteen columns.
  Exec("alter table Result drop column JobTitle, drop column idWeaponType, drop column WeaponModel, "
       "add column idPost int not null default 0");
  Exec("insert into Post (idPost, Name) values (1, 'командир'), (2, 'стрілець')");
  Exec("insert into Weapon (idWepon, Ident, Name) values (1, 'M', 'ПМ'), (2, '', 'без літери')");
  Exec("insert into Result (idResult, idPost, StartTime) values (1, 1, '2024-01-02 03:04:05'), "
       "(2, 2, '2024-01-02 03:04:05'), (3, 9, '2024-01-02 03:04:05')");
  ASSERT_EQ(0, Run({"export_result", Tmp / "old.tsv"}).ExitCode);
  const std::string Tail = "\t\"2024-01-02 03:04:05\"\t\"\"\t\"\"\t\"\"\t\t0\t0\t\"\"\n";
  // Each row's idPost picks both the Post name and the Weapon row with the same id, with its Ident
  // as the weapon type and its Name as the model. idPost 9 matches neither, so all three columns
  // stay empty, and the missing columns are written as 0 or as quoted empty names.
  EXPECT_EQ(Header + "1\t0\t0\tкомандир\tM\tПМ\t0" + Tail + "2\t0\t0\tстрілець\t\tбез літери\t0" +
                Tail + "3\t0\t0\t\t\t\t0" + Tail,
            testenv::ReadFileBytes(Tmp / "old.tsv"));
}

}  // namespace
