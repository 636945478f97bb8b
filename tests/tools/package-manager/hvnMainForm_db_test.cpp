// The package manager's main window on the private test server, offscreen:
// start-up, the list and the selected row, delete, export, the clipboard,
// the about box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "FileSizeLimit.h"
#include "ModalDriver.h"
#include "ScreenFit.h"
#include "hvnTestDb.h"
#include "vekAbout.h"
#include "vekVersionInfo.h"

namespace {

using hvntest::DocText;
using testenv::TAskedKind;
using testenv::TPromptKind;

class MainFormTest : public hvntest::THalvernDbTest {
 protected:
  void SetUp() override {
    THalvernDbTest::SetUp();
    if (HasFatalFailure()) return;
    SeedRows();
  }
};

TEST_F(MainFormTest, ListsTheExercisesByCaption) {
  ASSERT_TRUE(StartForm());
  std::string Title;
  GetApplicationTitle(Title);
  EXPECT_EQ("Krovel Halvern v", Title.substr(0, 16));
  EXPECT_EQ(Title, Form->windowTitle().toStdString());
  EXPECT_EQ((std::vector<std::string>{"Вправа А", "Вправа Б", "Вправа В"}), GridCaptions());

  // The columns shown and their titles; the id and the document are hidden.
  QAbstractItemModel* M = Form->dbgrdExercises->model();
  std::vector<std::string> Titles;
  for (int C = 0; C < M->columnCount(); ++C)
    if (!Form->dbgrdExercises->isColumnHidden(C))
      Titles.push_back(M->headerData(C, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ((std::vector<std::string>{"Назва", "Підрозділ", "Зброя", "Час доби"}), Titles);
  EXPECT_EQ(-1, Form->dbgrdExercises->ColumnOfField("XML"));
  EXPECT_EQ(-1, Form->dbgrdExercises->ColumnOfField("idExercise"));

  // The actions with their captions, short cuts and the pop-up menu.
  EXPECT_EQ(QKeySequence(Qt::Key_Insert), Form->actExerciseNew->shortcut());
  EXPECT_EQ(QKeySequence(Qt::Key_Delete), Form->actExerciseDelete->shortcut());
  EXPECT_EQ("Редагувати вибрану вправу", Form->actCorvin->toolTip().toStdString());
  std::vector<std::string> Menu;
  for (QAction* A : Form->pmnuExercises->actions()) Menu.push_back(A->isSeparator() ? "-" : A->objectName().toStdString());
  EXPECT_EQ((std::vector<std::string>{"actCorvin", "actExerciseDelete", "-", "actExportFile", "actExportClipboard"}),
            Menu);
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(MainFormTest, TheArgumentSelectsItsRow) {
  const struct {
    std::vector<std::string> Params;
    const char* Caption;
  } Cases[] = {
      {{"17"}, "Вправа В"}, {{"5", "9"}, "Вправа Б"}, {{"999"}, "Вправа А"},
      {{"-1"}, "Вправа А"}, {{"сімнадцять"}, "Вправа А"}, {{}, "Вправа А"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Params.empty() ? "none" : C.Params[0]);
    ASSERT_TRUE(StartForm(C.Params));
    EXPECT_EQ(C.Caption, CurrentCaption());
    EXPECT_EQ(C.Caption, Form->dbgrdExercises->currentIndex()
                             .siblingAtColumn(Form->dbgrdExercises->ColumnOfField("Caption"))
                             .data()
                             .toString()
                             .toStdString());
  }
}

TEST_F(MainFormTest, NoConfigurationFileEndsTheStart) {
  ConfigFile = Tmp / "missing.config";
  EXPECT_FALSE(StartForm());
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Файл конфігурації не знайдено:\n" + ConfigFile + "\n\nЗапуск неможливий.", Prompter.Prompts[0].Text);
}

TEST_F(MainFormTest, ADamagedOrUnreadableConfigurationEndsTheStart) {
  // The host line lost its sign: the default socket must not be taken silently.
  testenv::WriteFileBytes(ConfigFile, "[DB]\nHost 10.0.0.5\nUser=op\n");
  EXPECT_FALSE(StartForm());
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Файл конфігурації пошкоджено:\n" + ConfigFile + "\nрядок 2\n\nЗапуск неможливий.",
            Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_FALSE(Form->DBConnection.Connected());

  // A file that cannot be read (as root too).
  ConfigFile = "/proc/self/mem";
  EXPECT_FALSE(StartForm());
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("Не вдалося прочитати файл конфігурації:\nUnable to read file \"/proc/self/mem\": " +
                SysErrorMessage(EIO) + "\n\nЗапуск неможливий.",
            Prompter.Prompts[1].Text);
}

TEST_F(MainFormTest, AboutBoxShowsTheProgramOverTheMainWindow) {
  ASSERT_TRUE(StartForm());
  Form->show();
  // The logo is the application's icon.
  const QIcon Before = QApplication::windowIcon();
  QPixmap Red(64, 64);
  Red.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(Red));
  bool Shown = false;
  testenv::OnModal<TfrmAbout>([&](TfrmAbout& About) {
    Shown = true;
    EXPECT_EQ(Form.get(), About.parentWidget());
    EXPECT_EQ("Про програму Krovel Halvern", About.windowTitle().toStdString());
    EXPECT_EQ("Krovel Halvern", About.lblProgramName->text().toStdString());
    EXPECT_EQ(0, About.pctlAbout->currentIndex());
    EXPECT_EQ(QColor(Qt::red), About.imgLogo->pixmap(Qt::ReturnByValue).toImage().pixelColor(32, 32));
    // Escape closes it, as on every page.
    About.pctlAbout->setCurrentIndex(3);
    QTest::keyClick(About.memoLicense, Qt::Key_Escape);
  });
  Form->actAbout->trigger();
  QApplication::setWindowIcon(Before);
  EXPECT_TRUE(Shown);
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(MainFormTest, DeleteAsksAndRemovesTheSelectedRow) {
  ASSERT_TRUE(StartForm({"9"}));
  Prompter.Answer(mrNo);
  Form->actExerciseDelete->trigger();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Ви бажаєте видалити вибрану вправу?", Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
  EXPECT_EQ(3u, Rows().size());

  for (int I = 0; I < 3; ++I) {
    Prompter.Answer(mrYes);
    Form->actExerciseDelete->trigger();
  }
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(0, Form->dbgrdExercises->model()->rowCount());
  EXPECT_FALSE(Form->HasCurrentExercise());
  // With nothing left to delete nothing is asked.
  Form->actExerciseDelete->trigger();
  EXPECT_EQ(4u, Prompter.Prompts.size());
}

TEST_F(MainFormTest, ExportWritesTheStoredTextAfterTheMark) {
  ASSERT_TRUE(StartForm({"17"}));
  const std::string File = Tmp / "out.exercise";
  Dialogs.Answer(File);
  Form->actExportFile->trigger();
  ASSERT_EQ(1u, Dialogs.Asked.size());
  const testenv::TAskedDialog& D = Dialogs.Asked[0];
  EXPECT_EQ(TAskedKind::SaveFile, D.Kind);
  EXPECT_EQ("dlgSave", D.Name);
  EXPECT_EQ("Зберегти файл вправи", D.Caption);
  EXPECT_EQ("Вправа В.exercise", D.Value);
  EXPECT_EQ(".exercise", D.DefaultExt);
  EXPECT_EQ("Exercise and XML files|*.exercise;*.xml|Exercise files|*.exercise|XML files|*.xml|All files|*", D.Filter);
  EXPECT_EQ(ofOverwritePrompt, D.Options & ofOverwritePrompt);
  EXPECT_EQ("\xEF\xBB\xBF" + DocText("Вправа В"), testenv::ReadFileBytes(File));

  EXPECT_FALSE(Form->ExportExerciseFile(""));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Помилка збереження файлу", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);

  // A folder that cannot be written is an error the window shows.
  Dialogs.Answer(Tmp / "no-such-folder/out.exercise");
  Form->actExportFile->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[1].Caption);
}

TEST_F(MainFormTest, ExportToAFullDiskKeepsTheOldFileWhole) {
  const std::string Big = DocText(std::string(100 * 1024, 'b').c_str());
  TDBQuery Q(&Db);
  Q.SQL.SetText("update Exercise set XML = :XML where idExercise = 17");
  Q.ParamByName("XML").Value = Big;
  Q.ExecSQL();
  ASSERT_TRUE(StartForm({"17"}));
  const std::string File = Tmp / "out.exercise";
  testenv::WriteFileBytes(File, "old document");
  Dialogs.Answer(File);
  {
    testenv::TFileSizeLimit Full(64 * 1024);
    ASSERT_TRUE(Full.Set());
    Form->actExportFile->trigger();
  }
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Unable to write file \"" + File + "\": " + SysErrorMessage(EFBIG), Prompter.Prompts[0].Text);
  EXPECT_EQ("old document", testenv::ReadFileBytes(File));
  const std::vector<std::string> Left = testenv::FilesIn(Tmp.Path());
  EXPECT_EQ(0, std::count_if(Left.begin(), Left.end(), [](const std::string& N) { return N[0] == '.'; }));
  // With room it is written.
  Dialogs.Answer(File);
  Form->actExportFile->trigger();
  EXPECT_EQ("\xEF\xBB\xBF" + Big, testenv::ReadFileBytes(File));
}

TEST_F(MainFormTest, ClipboardGetsTheSelectedDocument) {
  ASSERT_TRUE(StartForm({"5"}));
  QApplication::clipboard()->clear();
  Form->actExportClipboard->trigger();
  EXPECT_EQ(DocText("Вправа Б"), QApplication::clipboard()->text().toStdString());
}

}  // namespace

namespace {

// On the work areas of the screens the range is run on (1024x600 and
// 800x600, whole and less a desktop panel) and at the usual font sizes, the
// window opens maximised, its normal size and title bar within the work
// area, and can be made as small as the room and smaller with the list,
// its titles and cells whole; where the screen has room it has its own
// size, centred.
TEST_F(MainFormTest, OpensWholeOnTheScreensOfTheRange) {
  testenv::OnEachRangeScreen([&](const QRect& Area) {
    ASSERT_TRUE(StartForm());
    testenv::ExpectOpensWhole(Form.get(), Area, QSize(900, 560), {Form->dbgrdExercises});
    Form.reset();
  });
}

}  // namespace
