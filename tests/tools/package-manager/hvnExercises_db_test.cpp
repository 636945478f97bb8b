// Exercise import into the Exercise table in every overwrite mode, with its
// messages, the header values it stores and the transaction that keeps the
// old row when the new one cannot be stored.
#include <gtest/gtest.h>

#include <QAction>

#include "hvnExercises.h"
#include "hvnTestDb.h"

namespace {

using hvntest::DocText;
using testenv::TPromptKind;

class ImportTest : public hvntest::THalvernDbTest {
 protected:
  void SetUp() override {
    THalvernDbTest::SetUp();
    if (HasFatalFailure()) return;
    AddRow(5, "Вправа Б");
    AddRow(9, "Вправа А");
    ASSERT_TRUE(StartForm());
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> R;
    for (const auto& P : Prompter.Prompts) R.push_back(P.Text + " | " + P.Caption);
    return R;
  }
};

TEST_F(ImportTest, OverwriteModes) {
  const std::string Existing = WriteDoc("b.exercise", DocText("Вправа Б"));
  const std::string Replaced = "Вправа \"Вправа Б\" існує. бажаєте її замінити? | Запит";
  const std::string Added = "Вправу \"Вправа Б\" успішно додано. | Інформація";
  const struct {
    int32_t Mode;
    bool Silent;
    std::optional<TModalResult> Answer;
    bool Replaces;  // else the result is ImportSkipped and the row stays
    std::vector<std::string> Prompts;
  } Cases[] = {
      {omReplace, true, {}, true, {}},
      {omReplace, false, {}, true, {Added}},
      {omSkip, true, {}, false, {}},
      {omSkip, false, {}, false, {"Вправа \"Вправа Б\" існує і не може бути замінена | ПОМИЛКА"}},
      {omAsk, true, mrNo, false, {Replaced}},
      {omAsk, true, mrYes, true, {Replaced}},
      {omAsk, false, mrYes, true, {Replaced, Added}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << C.Mode << (C.Silent ? " silent" : ""));
    Prompter.Prompts.clear();
    if (C.Answer) Prompter.Answer(*C.Answer);
    const auto Before = Table();
    const int32_t Result = Form->ImportExerciseFile(Existing, C.Mode, C.Silent);
    EXPECT_EQ(C.Prompts, Texts());
    if (C.Replaces) {
      // The row is replaced by a new one: the name exists once, with the new id.
      ASSERT_EQ(2u, Table().size());
      EXPECT_EQ("Вправа Б", Table()[1].first);
      EXPECT_EQ(Result, Table()[1].second);
      EXPECT_NE(Before[1].second, Result);
    } else {
      EXPECT_EQ(ImportSkipped, Result);
      EXPECT_EQ(Before, Table());
    }
  }

  // A new name is added in every mode; the list shows it.
  Prompter.Prompts.clear();
  const int32_t ID = Form->ImportExerciseFile(WriteDoc("n.exercise", DocText("Нова")), omSkip, false);
  EXPECT_GE(ID, 0);
  EXPECT_EQ((std::vector<std::string>{"Вправу \"Нова\" успішно додано. | Інформація"}), Texts());
  EXPECT_EQ((std::vector<std::string>{"Вправа А", "Вправа Б", "Нова"}), GridCaptions());
}

TEST_F(ImportTest, DocumentsThatAreNotStored) {
  const struct {
    const char* What;
    std::string Bytes;
    const char* Message;  // with Silent off; none with Silent on
  } Cases[] = {
      {"zero bytes", "", "Помилка завантаження файлу"},
      {"no exercise", "<?xml version=\"1.0\"?>\n<staff>\n  <name>Б</name>\n</staff>\n", "Некоректний документ вправи"},
      {"root as first item", "<exercise>\n  <name>Б</name>\n  <options/>\n</exercise>\n", "Некоректний документ вправи"},
      {"empty name", DocText(nullptr), nullptr},
      {"options, no name", "<?xml version=\"1.0\"?>\n<exercise>\n  <options weapons=\"A\"/>\n</exercise>\n", nullptr},
      {"name, no options", "<?xml version=\"1.0\"?>\n<exercise>\n  <name>Б</name>\n</exercise>\n", nullptr},
  };
  const auto Before = Table();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string File = WriteDoc("bad.exercise", C.Bytes);
    for (const bool Silent : {false, true}) {
      Prompter.Prompts.clear();
      EXPECT_EQ(ImportFailed, Form->ImportExerciseFile(File, omReplace, Silent));
      if (C.Message && !Silent) {
        ASSERT_EQ(1u, Prompter.Prompts.size());
        EXPECT_EQ(C.Message, Prompter.Prompts[0].Text);
        EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
        EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
      } else {
        EXPECT_TRUE(Prompter.Prompts.empty());
      }
    }
  }
  Prompter.Prompts.clear();
  EXPECT_EQ(ImportFailed, Form->ImportExerciseFile(Tmp / "missing.exercise", omReplace, false));
  EXPECT_EQ((std::vector<std::string>{"Помилка завантаження файлу | ПОМИЛКА"}), Texts());
  EXPECT_EQ(Before, Table());
}

TEST_F(ImportTest, StoresTheHeaderValuesAndTheTextWithoutMark) {
  const struct {
    std::string Options;
    const char* SubUnitTypes;
    const char* Weapons;
    const char* TimesOfDay;
  } Cases[] = {
      {"unittype=\"G:MT,B\" weapons=\"AM\" timesofday=\"N\" stopon=\"T\"", "G:MT,B", "AM", "N"},
      // What the document leaves out is any sub-unit type and any time of
      // day; the legacy type names National Guard types.
      {"type=\"IS\" weapons=\"r\"", "I:IS", "r", "*"},
      {"unittype=\"\" type=\"IS\"", "*", "", "*"},
      {"", "*", "", "*"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Options);
    const std::string Text = DocText("Стара   \n вправа", C.Options);
    const std::string File = WriteDoc("doc.xml", "\xEF\xBB\xBF" + Text);
    const int32_t ID = Form->ImportExerciseFile(File, omReplace, true);
    ASSERT_GE(ID, 0);
    const auto All = Rows();
    ASSERT_EQ(3u, All.size());
    const hvntest::TExerciseRow& R = All[2];
    EXPECT_EQ(ID, R.ID);
    EXPECT_EQ("Стара вправа", R.Caption);
    EXPECT_EQ(C.SubUnitTypes, R.SubUnitTypes);
    EXPECT_EQ(C.Weapons, R.WeaponTypes);
    EXPECT_EQ(C.TimesOfDay, R.TimesOfDay);
    EXPECT_EQ(Text, R.XML);
  }
  // A caption with quotes and backslashes is stored as it is.
  const char* Odd = "О'Ніл \"Б\" \\ (1)";
  ASSERT_GE(Form->ImportExerciseFile(WriteDoc("odd.xml", DocText("О'Ніл &quot;Б&quot; \\ (1)")), omSkip, true), 0);
  EXPECT_EQ(Odd, Rows()[2].Caption);
  ASSERT_EQ(ImportSkipped, Form->ImportExerciseFile(WriteDoc("odd.xml", DocText("О'Ніл &quot;Б&quot; \\ (1)")), omSkip, true));
}

TEST_F(ImportTest, AFailedInsertKeepsTheOldRow) {
  // The weapon column holds 255 characters: the insert fails after the
  // delete of the same name.
  const std::string File = WriteDoc("long.xml", DocText("Вправа Б", "weapons=\"" + std::string(300, 'A') + "\""));
  const auto Before = Table();
  EXPECT_THROW(Form->ImportExerciseFile(File, omReplace, false), EDatabaseError);
  EXPECT_EQ(Before, Table());
  EXPECT_FALSE(Form->DBConnection.InTransaction());
  EXPECT_TRUE(Prompter.Prompts.empty());

  // Through the window's action (which asks first) the error is shown and
  // the list is kept.
  Dialogs.Answer(File);
  Prompter.Answer(mrYes);
  Form->actImportFile->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[1].Caption);
  EXPECT_NE(std::string::npos, Prompter.Prompts[1].Text.find("WeaponTypes")) << Prompter.Prompts[1].Text;
  EXPECT_EQ(2, Form->dbgrdExercises->model()->rowCount());
  EXPECT_EQ(Before, Table());
}

TEST_F(ImportTest, ImportActionAsksAndSelectsTheNewRow) {
  Dialogs.Answer(WriteDoc("c.exercise", DocText("Вправа В")));
  Form->actImportFile->trigger();
  ASSERT_EQ(1u, Dialogs.Asked.size());
  EXPECT_EQ("dlgOpen", Dialogs.Asked[0].Name);
  EXPECT_EQ("Відкрити існуючий файл вправи", Dialogs.Asked[0].Caption);
  EXPECT_EQ("Вправа В", CurrentCaption());

  // The same name again: the answer No selects the first row.
  Form->LocateExercise(5);
  Prompter.Answer(mrNo);
  Dialogs.Answer(WriteDoc("c.exercise", DocText("Вправа В")));
  Form->actImportFile->trigger();
  EXPECT_EQ("Вправа А", CurrentCaption());
  EXPECT_EQ(3u, Rows().size());
  // Cancelling the dialog imports nothing.
  Dialogs.Cancel();
  Form->actImportFile->trigger();
  EXPECT_EQ(3u, Rows().size());
}

}  // namespace
