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
