// Every export to a full disk: the command breaks off (exit code 1) and the
// file it would have replaced stays whole, with nothing left beside it. So
// under a file-size limit, whether the signal of a write past it is ignored
// already or left to end the program.
#include <filesystem>

#include "FileSizeLimit.h"
#include "MaskelTestSupport.h"
#include "SysUtils.h"

namespace {

class TMaskelFullDisk : public TMaskelTest {
 protected:
  // Room for 64 KiB per file, less than any export below writes.
  static constexpr uint64_t Room = 64 * 1024;
};

TEST_F(TMaskelFullDisk, EveryExportKeepsTheOldFileWhole) {
  const std::string Long(200, 'x');
  std::string Results, Operators;
  for (int I = 0; I < 2000; ++I) {
    Results += std::string(I ? "," : "") + "('Коваль " + std::to_string(I) + "', '" + Long + "')";
    Operators += std::string(I ? "," : "") + "('Оператор " + std::to_string(I) + " " + Long.substr(0, 60) + "')";
  }
  Exec("insert into Result (LastName, Comment) values " + Results);
  Exec("insert into Operator (Name) values " + Operators);
  const std::string Big(100 * 1024, 'b');
  Exec("insert into Exercise (idExercise, Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) values "
       "(1, 'Big', '*', 'A', '*', '<exercise>" + Big + "</exercise>')");
  Exec("insert into Template (idTemplate, SubUnitTypeIdents, WeaponIdents, Value) values "
       "(1, '*', '*', '<html>" + Big + "</html>')");
  std::filesystem::create_directories(Tmp / "ex");
  std::filesystem::create_directories(Tmp / "tpl");

  const struct {
    const char* Command;
    std::string Path;  // the argument
    std::string File;  // the file that stays
  } Cases[] = {
      {"export_result", Tmp / "results.tsv", Tmp / "results.tsv"},
      {"export_session", Tmp / "session.ini", Tmp / "session.ini"},
      {"export_exercise", Tmp / "ex", Tmp / "ex/001_x_A_x_Big.xml"},
      {"export_template", Tmp / "tpl", Tmp / "tpl/001_x_x_.xml"},
  };
  for (const bool IgnoreSignal : {true, false}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Command) + (IgnoreSignal ? ", SIGXFSZ ignored" : ", SIGXFSZ at its default"));
      const std::string Old = std::string("old content of ") + C.Command + "\n[Other]\nkeep=1\n";
      testenv::WriteFileBytes(C.File, Old);
      const std::string Folder = std::filesystem::path(C.File).parent_path();
      const std::vector<std::string> Before = testenv::FilesIn(Folder);
      TMaskelRun R;
      {
        testenv::TFileSizeLimit Full(Room, IgnoreSignal);
        ASSERT_TRUE(Full.Set());
        R = Run({C.Command, C.Path});
      }
      EXPECT_EQ(1, R.ExitCode);
      EXPECT_EQ("ERROR: EInOutError Unable to write file \"" + C.File + "\": " + SysErrorMessage(EFBIG) + "\n",
                R.Output);
      EXPECT_EQ(Old, testenv::ReadFileBytes(C.File));
      EXPECT_EQ(Before, testenv::FilesIn(Folder));
    }
  }
  // With room the same exports replace them.
  for (const auto& C : Cases) {
    ASSERT_EQ(0, Run({C.Command, C.Path}).ExitCode) << C.Command;
    EXPECT_GT(testenv::ReadFileBytes(C.File).size(), Room) << C.Command;
  }
}

}  // namespace

// Messages that standard output cannot take (a log file on a full disk):
// the import runs to its end, standard error says what was lost, and the
// run fails where it would have ended with exit code 0. The log holds the
// messages that fit whole, and ends with a whole line.
TEST_F(TMaskelFullDisk, MessagesThatCannotBeWrittenFailTheRun) {
  std::string File = "idResult\tLastName\n", Messages;
  for (int Row = 0; Row < 400; ++Row) {
    if (Row % 2) {
      File += "short\n";
      Messages += "ERROR: wrong fields count in row " + std::to_string(Row) + "\n";
    } else {
      File += std::to_string(Row + 1) + "\tn" + std::to_string(Row) + "\n";
    }
  }
  testenv::WriteFileBytes(Tmp / "in.tsv", File);
  constexpr uint64_t LogRoom = 1024;
  ASSERT_GT(Messages.size(), LogRoom);
  const std::string Whole = Messages.substr(0, Messages.rfind('\n', LogRoom - 1) + 1);
  ASSERT_LT(Whole.size(), LogRoom);  // the limit falls inside a message
  for (const bool IgnoreSignal : {true, false}) {
    SCOPED_TRACE(IgnoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    Exec("delete from Result");
    TMaskelRun R;
    {
      testenv::TFileSizeLimit Full(LogRoom, IgnoreSignal);
      ASSERT_TRUE(Full.Set());
      R = Run({"import_result", Tmp / "in.tsv"});
    }
    EXPECT_EQ(1, R.ExitCode);
    EXPECT_EQ(Whole, R.Output);
    EXPECT_EQ("ERROR: Unable to write the messages to standard output: " + SysErrorMessage(EFBIG) +
                  "; the messages from there on are lost\n",
              R.Errors);
    EXPECT_EQ("200", Value("select count(*) from Result"));
  }
}
