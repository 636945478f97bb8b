// The package manager's import and the console tool's import of the same
// documents store the same rows: the caption, the header texts the range
// program selects exercises by, and the document text, read in the charset
// the document declares. What either exports reads back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../db-console/MaskelTestSupport.h"
#include "ExerciseDocTexts.h"
#include "hvnExercises.h"
#include "hvnTestDb.h"

namespace {

using testenv::Unhex;

const std::string Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A document with that declaration, name (bytes as they stand in the file)
// and options attributes.
std::string Doc(const std::string& Declaration, const std::string& Name, const std::string& Options) {
  return Declaration + "<exercise>\n  <name>" + Name + "</name>\n  <options " + Options +
         "/>\n  <targets/>\n  <ratings/>\n</exercise>\n";
}

class ImportsAlikeTest : public hvntest::THalvernDbTest {
 protected:
  void SetUp() override {
    THalvernDbTest::SetUp();
    if (HasFatalFailure()) return;
    Db.ExecuteDirect("delete from Exercise");
    ASSERT_TRUE(StartForm());
  }

  // Every row as "Caption|SubUnitTypes|WeaponTypes|TimesOfDay|XML", by caption.
  std::vector<std::string> RowTexts() {
    std::vector<std::string> R;
    for (const hvntest::TExerciseRow& Row : Rows())
      R.push_back(Row.Caption + "|" + Row.SubUnitTypes + "|" + Row.WeaponTypes + "|" + Row.TimesOfDay + "|" +
                  Row.XML);
    return R;
  }
  // The rows the package manager stores for the files of Dir.
  std::vector<std::string> HalvernImport(const std::string& Dir) {
    Db.ExecuteDirect("delete from Exercise");
    for (const std::string& Name : testenv::FilesIn(Dir))
      EXPECT_GE(Form->ImportExerciseFile(Dir + "/" + Name, omReplace, true), 0) << Name;
    return RowTexts();
  }
  // Runs the console tool on the scratch database.
  TMaskelRun Maskel(const std::vector<std::string>& Command) {
    std::vector<std::string> Args = Command;
    for (const std::string& A : {std::string("127.0.0.1"), DbName(), Settings().User, Settings().Password})
      Args.push_back(A);
    return TMaskelProcess(Args, {{"MYSQL_TCP_PORT", std::to_string(Settings().Port)}, {"MYSQL_PWD", std::nullopt}},
                          "")
        .Wait();
  }
  // The rows the console tool stores for the files of Dir.
  std::vector<std::string> MaskelImport(const std::string& Dir) {
    const TMaskelRun R = Maskel({"import_exercise", "-c", Dir});
    EXPECT_EQ(0, R.ExitCode);
    EXPECT_EQ("", R.Output);
    return RowTexts();
  }
  std::string Folder(const std::string& Name) {
    const std::string P = Tmp / Name;
    std::filesystem::create_directories(P);
    return P;
  }
};

TEST_F(ImportsAlikeTest, BothStoreTheSameRowsAndReadBackWhatTheyExport) {
  const struct {
    const char* File;
    std::string Bytes;
    std::string Row;  // without the document text
    std::string XML;  // the document text stored
  } Docs[] = {
      {"full.xml", "\xEF\xBB\xBF" + Doc(Decl, "Повна", "unittype=\"G:MT,B\" weapons=\"AM\" timesofday=\"N\" stopon=\"T\""),
       "Повна|G:MT,B|AM|N", Doc(Decl, "Повна", "unittype=\"G:MT,B\" weapons=\"AM\" timesofday=\"N\" stopon=\"T\"")},
      // What a document leaves out is any sub-unit type and any time of day.
      {"bare.xml", Doc(Decl, "Без підрозділу", "weapons=\"A\""), "Без підрозділу|*|A|*",
       Doc(Decl, "Без підрозділу", "weapons=\"A\"")},
      {"empty.xml", Doc(Decl, "Порожня", "unittype=\"\" weapons=\"\" timesofday=\"\""), "Порожня|*||*",
       Doc(Decl, "Порожня", "unittype=\"\" weapons=\"\" timesofday=\"\"")},
      {"none.xml", Doc(Decl, "Без атрибутів", ""), "Без атрибутів|*||*", Doc(Decl, "Без атрибутів", "")},
      // The legacy type names National Guard sub-unit types, or any.
      {"legacy.xml", Doc(Decl, "Стара", "type=\"IS\" weapons=\"P\""), "Стара|I:IS|P|*",
       Doc(Decl, "Стара", "type=\"IS\" weapons=\"P\"")},
      {"legacy-any.xml", Doc(Decl, "Стара для всіх", "type=\"*\""), "Стара для всіх|*||*",
       Doc(Decl, "Стара для всіх", "type=\"*\"")},
      // 8-bit documents in the charset they declare.
      {"cp1251.xml",
       Doc("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", Unhex("CA EE E4 EE E2 E0 20 E2 EF F0 E0 E2 E0"),
           "unittype=\"I:IS\" weapons=\"M\" timesofday=\"D\""),
       "Кодова вправа|I:IS|M|D",
       Doc("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "Кодова вправа",
           "unittype=\"I:IS\" weapons=\"M\" timesofday=\"D\"")},
      {"cp1250.xml",
       Doc("<?xml version='1.0' encoding='windows-1250'?>\n", Unhex("8E 6C 75 9D 6F 75 E8 6B FD 20 6B F9 F2"),
           "unittype=\"*\" weapons=\"R\" timesofday=\"*\""),
       "Žluťoučký kůň|*|R|*",
       Doc("<?xml version='1.0' encoding='windows-1250'?>\n", "Žluťoučký kůň",
           "unittype=\"*\" weapons=\"R\" timesofday=\"*\"")},
  };
  const std::string In = Folder("in");
  std::vector<std::string> Expected;
  // Many targets whose captions hold ASCII and Cyrillic words.
  const std::string Captions = testenv::CaptionedTargetsExercise(600);
  testenv::WriteFileBytes(In + "/captions.xml", Captions);
  Expected.push_back(std::string(testenv::CyrillicCaption) + "|*||*|" + Captions);
  for (const auto& D : Docs) {
    testenv::WriteFileBytes(In + "/" + D.File, D.Bytes);
    Expected.push_back(D.Row + "|" + D.XML);
  }
  std::sort(Expected.begin(), Expected.end());
  const std::vector<std::string> ByHalvern = HalvernImport(In);
  std::vector<std::string> Sorted = ByHalvern;  // the table's collation orders the rows
  std::sort(Sorted.begin(), Sorted.end());
  EXPECT_EQ(Expected, Sorted);
  EXPECT_EQ(ByHalvern, MaskelImport(In));

  // The console tool's export as UTF-8 files reads back the same through both.
  const std::string Out = Folder("out");
  ASSERT_EQ(0, Maskel({"export_exercise", Out}).ExitCode);
  ASSERT_EQ(std::size(Docs) + 1, testenv::FilesIn(Out).size());
  EXPECT_EQ(ByHalvern, MaskelImport(Out));
  EXPECT_EQ(ByHalvern, HalvernImport(Out));

  // So does the package manager's export of each row.
  const std::string Own = Folder("own");
  for (Form->queryExercises.First(); !Form->queryExercises.Eof(); Form->queryExercises.Next())
    ASSERT_TRUE(Form->ExportExerciseFile(Own + "/" + Form->queryExercises.FieldByName("idExercise").AsString() +
                                         ".exercise"));
  EXPECT_EQ(ByHalvern, HalvernImport(Own));
  EXPECT_EQ(ByHalvern, MaskelImport(Own));
}

TEST_F(ImportsAlikeTest, BothRefuseADocumentCutShortAndNameWhatIsLeftOpen) {
  const std::string Whole = Doc(Decl, "Ціла", "unittype=\"*\" weapons=\"A\"");
  const std::string Head = Decl + "<exercise>\n  <name>Обірвана</name>\n  <options unittype=\"*\" weapons=\"A\"/>\n";
  std::string Zero = Whole;
  Zero.insert(Zero.find("  <targets/>"), 1, '\0');
  const struct {
    const char* File;
    std::string Bytes;
    const char* LeftOpen;
  } Cut[] = {
      {"targets.xml", Head + "  <targets>\n    <car milestone=\"200\" speed=\"50\">\n      <target type=\"T\" rate=\"1\"/>\n",
       "<exercise>, <targets>, <car>"},
      {"root.xml", Head + "  <targets/>\n  <ratings/>\n", "<exercise>"},
      // A tag cut short is read as far as it goes.
      {"in-a-tag.xml", Head + "  <targets/>\n  <rat", "<exercise>, <rat>"},
      {"in-the-name.xml", Decl + "<exercise>\n  <name>Обірв", "<exercise>, <name>"},
      // A zero character ends the text that the reader takes.
      {"zero.xml", Zero, "<exercise>"},
  };
  const std::string In = Folder("in");
  testenv::WriteFileBytes(In + "/whole.xml", Whole);
  std::vector<std::string> Messages;
  for (const auto& C : Cut) {
    SCOPED_TRACE(C.File);
    const std::string File = In + "/" + C.File;
    testenv::WriteFileBytes(File, C.Bytes);
    Messages.push_back(std::string("ERROR in source file \"") + C.File + "\" - the document is cut short (left open: " +
                       C.LeftOpen + ")");
    for (const bool Silent : {false, true}) {
      Prompter.Prompts.clear();
      EXPECT_EQ(ImportSkipped, Form->ImportExerciseFile(File, omReplace, Silent));
      if (Silent) {
        EXPECT_TRUE(Prompter.Prompts.empty());
      } else {
        ASSERT_EQ(1u, Prompter.Prompts.size());
        EXPECT_EQ(std::string("Документ вправи обривається, не дійшовши до кінця (не закрито: ") + C.LeftOpen +
                      "), тому його не додано\rФайл: " + File,
                  Prompter.Prompts[0].Text);
        EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
      }
    }
    EXPECT_TRUE(RowTexts().empty());
  }
  std::sort(Messages.begin(), Messages.end());

  const TMaskelRun R = Maskel({"import_exercise", In});
  EXPECT_EQ(0, R.ExitCode);
  EXPECT_EQ(Messages, SortedLines(R.Output));
  EXPECT_EQ(std::vector<std::string>{"Ціла|*|A|*|" + Whole}, RowTexts());
}

}  // namespace
