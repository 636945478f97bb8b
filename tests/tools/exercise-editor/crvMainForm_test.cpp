// The editor's window: start with and without the embedded switch, the
// caption and modified mark, loading and saving with the last-session file,
// the close question and the raw XML page.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <sys/stat.h>

#include <filesystem>

#include "CorvinTestSupport.h"
#include "IniFiles.h"
#include "crvXMLFolding.h"
#include "vekExerciseDoc.h"

namespace {

using corvintest::Bom;
using corvintest::Caption;
using corvintest::SampleDocument;
using corvintest::TCorvinEnv;
using corvintest::Title;
using testenv::ReadFileBytes;
using testenv::TPromptKind;

std::string LastSession(const std::string& File, const std::string& Key) {
  TMemIniFile Ini(File);
  return Ini.ReadString("LastSession", Key, "<none>");
}

// The window's close as the window system asks for it: true when it may close.
bool TryClose(TfrmMain& Form) {
  // A QEvent starts out accepted, so the event stays accepted unless the form's close handler
  // ignores it; sendEvent delivers it synchronously, which lets the result be read right after.
  QCloseEvent Event;
  QApplication::sendEvent(&Form, &Event);
  return Event.isAccepted();
}

TEST(CrvMainFormTest, EmbeddedStartWithANewFileHidesTheFileActionsAndSavesWithoutDialog) {
  TCorvinEnv Env;
  // Only the path is built; nothing is written, so the form starts with a name that has no file
  // behind it.
  const std::string File = Env.Dir / "new.exercise";
  // The switch is given in upper case here and in lower case at 384, and both start embedded, so
  // case does not matter to it.
  auto Form = Env.Start({"-EMODE", File});
  EXPECT_TRUE(Form->Embedded());
  EXPECT_FALSE(Form->Terminated());
  EXPECT_EQ(File, Form->FileName());
  // In embedded mode the caption shows the mode instead of the file path.
  EXPECT_EQ(std::string(Title) + " - Embedded mode", Caption(*Form));
  for (QAction* A : {Form->actFileNew, Form->actFileOpen, Form->actFileSaveAs}) {
    EXPECT_FALSE(A->isVisible()) << A->objectName().toStdString();
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  }
  // The toolbar separator next to the file actions is hidden along with them.
  EXPECT_FALSE(Form->tbtnFileDelim1->isVisible());
  EXPECT_TRUE(Form->actFileSave->isVisible());
  // Save stays visible but is disabled until something changes.
  EXPECT_FALSE(Form->actFileSave->isEnabled());
  // Unlike the missing file without the switch at 391, embedded mode raises no error for it, and
  // the start itself writes nothing.
  EXPECT_TRUE(Env.Prompter.Prompts.empty());
  EXPECT_FALSE(std::filesystem::exists(File));

  // Real key events go through the edit's change signals, and those mark the exercise modified.
  QTest::keyClicks(Form->edtExerciseName, "Nova");
  EXPECT_EQ(std::string(Title) + " - Embedded mode *", Caption(*Form));
  ASSERT_TRUE(Form->actFileSave->isEnabled());
  Form->actFileSave->trigger();
  // With a file name already known, Save writes at once and asks for no file.
  EXPECT_TRUE(Env.Dialogs.Asked.empty());
  EXPECT_EQ(std::string(Title) + " - Embedded mode", Caption(*Form));
  TVekExerciseDoc Doc;
  // Reading the file back through the document reader shows the saved file parses as an exercise.
  ASSERT_EQ(edrOk, ReadExerciseDocFile(File, Doc));
  EXPECT_EQ("Nova", Doc.Name);
  // The last session is written in embedded mode too.
  EXPECT_EQ(File, LastSession(Env.ConfigFile(), "Document"));
}

TEST(CrvMainFormTest, CommandLineForms) {
  TCorvinEnv Env;
  const std::string A = Env.Write("a.exercise", corvintest::DocumentWith("A", ""));
  const std::string B = Env.Write("b.exercise", corvintest::DocumentWith("B", ""));
  const std::string Missing = Env.Dir / "missing.exercise";
  {
    // Only the first file argument is loaded; the second one is ignored.
    SCOPED_TRACE("two files: the first one counts");
    auto Form = Env.Start({A, B});
    EXPECT_FALSE(Form->Embedded());
    EXPECT_EQ(A, Form->FileName());
    EXPECT_EQ("A", Form->edtExerciseName->text().toStdString());
    EXPECT_EQ(std::string(Title) + " - " + A, Caption(*Form));
    EXPECT_FALSE(Form->Modified());
  }
  {
    SCOPED_TRACE("embedded with an existing file");
    // The switch after the file name works as well as before it.
    auto Form = Env.Start({B, "-emode"});
    EXPECT_TRUE(Form->Embedded());
    EXPECT_EQ("B", Form->edtExerciseName->text().toStdString());
    EXPECT_EQ(std::string(Title) + " - Embedded mode", Caption(*Form));
  }
  {
    SCOPED_TRACE("a missing file without the switch ends the program");
    // Without the switch a missing file sets Terminated and raises exactly one error prompt.
    auto Form = Env.Start({Missing});
    EXPECT_TRUE(Form->Terminated());
    ASSERT_EQ(1u, Env.Prompter.Prompts.size());
    EXPECT_EQ("Файл \"" + Missing + "\" не знайдено", Env.Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Env.Prompter.Prompts[0].Caption);
    EXPECT_EQ(TPromptKind::Error, Env.Prompter.Prompts[0].Kind);
  }
  // Empties the recorded prompts so the next block counts from zero.
  Env.Prompter.Prompts.clear();
  {
    SCOPED_TRACE("the switch alone: not embedded, the last session is offered");
    // Puts a last-session document into the config file the program reads at start.
    Env.Write("config/Krovel/Corvin.config", "[LastSession]\nDocument=" + A + "\n");
    // Queues No as the reply to the next prompt, so loading the last session is declined.
    Env.Prompter.Answer(mrNo);
    auto Form = Env.Start({"-emode"});
    EXPECT_FALSE(Form->Embedded());
    EXPECT_TRUE(Form->actFileNew->isVisible());
    ASSERT_EQ(1u, Env.Prompter.Prompts.size());
    EXPECT_EQ("Ви бажаєте завантажити вправу із попереднього сеансу роботи?", Env.Prompter.Prompts[0].Text);
    EXPECT_EQ("Запит", Env.Prompter.Prompts[0].Caption);
    // With no file, the caption is the bare title.
    EXPECT_EQ(Title, Caption(*Form));
    EXPECT_TRUE(Form->FileName().empty());
  }
}

TEST(CrvMainFormTest, LastSessionFileGivesTheDialogsTheirFoldersAndTheDocument) {
  TCorvinEnv Env;
  const std::string A = Env.Write("a.exercise", SampleDocument);
  // DirSave is the operator's own: the program reads it and never writes it.
  Env.Write("config/Krovel/Corvin.config", "[LastSession]\nDirOpen=/open/here\nDirSave=/save/here\nDocument=" + A + "\n");
  // Yes accepts the offer to load the last-session document.
  Env.Prompter.Answer(mrYes);
  auto Form = Env.Start();
  // The open and save dialogs take their starting folders from the session section.
  EXPECT_EQ("/open/here", Form->dlgOpen.InitialDir);
  EXPECT_EQ("/save/here", Form->dlgSave.InitialDir);
  EXPECT_EQ(A, Form->FileName());
  EXPECT_EQ(std::string(Title) + " - " + A, Caption(*Form));
  EXPECT_FALSE(Form->Modified());
  EXPECT_FALSE(Form->actFileSave->isEnabled());
  // The load wrote the session back; DirSave stays as written.
  EXPECT_EQ(Env.Dir.Path(), LastSession(Env.ConfigFile(), "DirOpen"));
  EXPECT_EQ("/save/here", LastSession(Env.ConfigFile(), "DirSave"));

  // A document that no longer exists is not offered.
  std::filesystem::remove(A);
  Env.Prompter.Prompts.clear();
  // This second start reads the same config, whose Document now names a removed file.
  auto Second = Env.Start();
  EXPECT_TRUE(Env.Prompter.Prompts.empty());
  EXPECT_TRUE(Second->FileName().empty());
}

TEST(CrvMainFormTest, LoadTypeAndSaveWritesTheDocumentAndTheSession) {
  TCorvinEnv Env;
  std::filesystem::create_directory(Env.Dir / "sub");
  // The BOM is written before the XML so the save below can be checked for keeping it.
  const std::string File = Env.Write("sub/x.exercise", std::string(Bom) + SampleDocument);
  ::chmod(File.c_str(), 0600);
  auto Form = Env.Start({File});
  EXPECT_EQ(std::string(Title) + " - " + File, Caption(*Form));
  EXPECT_FALSE(Form->actFileSave->isEnabled());

  // Appends "!" to the loaded name.
  QTest::keyClicks(Form->edtExerciseName, "!");
  EXPECT_TRUE(Form->Modified());
  EXPECT_EQ(std::string(Title) + " - " + File + " *", Caption(*Form));
  ASSERT_TRUE(Form->actFileSave->isEnabled());
  Form->actFileSave->trigger();
  EXPECT_FALSE(Form->Modified());
  EXPECT_EQ(std::string(Title) + " - " + File, Caption(*Form));

  std::string Expected = SampleDocument;
  // The name is stored escaped as "&amp;", so the typed "!" lands after the escape; the rest of
  // the expected file is the sample itself.
  Expected.replace(Expected.find("Вправа &amp; 1"), std::string("Вправа &amp; 1").size(), "Вправа &amp; 1!");
  // The comparison is byte for byte, BOM included, so the save must reproduce the sample's layout
  // exactly.
  EXPECT_EQ(Bom + Expected, ReadFileBytes(File));
  // Replaced in one step, the file keeps its mode.
  struct stat St;
  ASSERT_EQ(0, ::stat(File.c_str(), &St));
  // Masking with 0777 compares only the permission bits.
  EXPECT_EQ(0600u, St.st_mode & 0777);
  // After the save, DirOpen holds the saved file's folder, here "sub".
  EXPECT_EQ(Env.Dir / "sub", LastSession(Env.ConfigFile(), "DirOpen"));
  EXPECT_EQ(File, LastSession(Env.ConfigFile(), "Document"));
  // A plain save never writes DirSave, so the key stays absent.
  EXPECT_EQ("<none>", LastSession(Env.ConfigFile(), "DirSave"));
}

TEST(CrvMainFormTest, SaveAsProposesTheNameAndAFailedSaveChangesNothing) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  Form->edtExerciseName->setText("Ніч");
  const std::string Target = Env.Dir / "chosen.exercise";
  // Queues the path the next file dialog returns.
  Env.Dialogs.Answer(Target);
  Form->actFileSaveAs->trigger();
  ASSERT_EQ(1u, Env.Dialogs.Asked.size());
  const testenv::TAskedDialog& D = Env.Dialogs.Asked[0];
  EXPECT_EQ("dlgSave", D.Name);
  EXPECT_EQ("Зберегти файл вправи", D.Caption);
  // The proposed file name is the exercise name followed by the default extension.
  EXPECT_EQ("Ніч.exercise", D.Value);
  EXPECT_EQ(".exercise", D.DefaultExt);
  EXPECT_EQ("Exercise and XML files|*.exercise;*.xml|Exercise files|*.exercise|XML files|*.xml|All files|*", D.Filter);
  // Overwrite confirmation is the only option given to the save dialog.
  EXPECT_EQ(ofOverwritePrompt, D.Options);
  EXPECT_EQ(Target, Form->FileName());
  EXPECT_TRUE(std::filesystem::exists(Target));

  // Saving into a folder that does not exist: the error is shown, the
  // exercise stays modified under its old name.
  Form->edtExerciseName->setText("Ніч 2");
  // A folder that does not exist makes the write fail.
  Env.Dialogs.Answer(Env.Dir / "none/x.exercise");
  Form->actFileSaveAs->trigger();
  // Exactly one prompt: the first Save As succeeded without any.
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, Env.Prompter.Prompts[0].Kind);
  EXPECT_EQ("ПОМИЛКА", Env.Prompter.Prompts[0].Caption);
  EXPECT_TRUE(Form->Modified());
  // On failure the file name stays the one from the earlier successful save.
  EXPECT_EQ(Target, Form->FileName());
}

TEST(CrvMainFormTest, OpenReplacesTheExerciseAndFailedLoadsLeaveTheWindowAlone) {
  TCorvinEnv Env;
  const std::string Good = Env.Write("good.exercise", SampleDocument);
  const std::string Bad = Env.Write("bad.xml", "<?xml version=\"1.0\"?>\n<other><name>X</name></other>\n");
  auto Form = Env.Start();
  Form->edtExerciseName->setText("змінено");
  Env.Dialogs.Answer(Good);
  Form->actFileOpen->trigger();
  ASSERT_EQ(1u, Env.Dialogs.Asked.size());
  EXPECT_EQ("dlgOpen", Env.Dialogs.Asked[0].Name);
  EXPECT_EQ("Відкрити існуючий файл вправи", Env.Dialogs.Asked[0].Caption);
  // The open dialog requires an existing file.
  EXPECT_EQ(ofFileMustExist, Env.Dialogs.Asked[0].Options);
  // Replaced without a question.
  EXPECT_TRUE(Env.Prompter.Prompts.empty());
  // The escaped "&amp;" in the file reads back as a plain "&".
  EXPECT_EQ("Вправа & 1", Form->edtExerciseName->text().toStdString());
  // The sample document holds five targets.
  EXPECT_EQ(5, Form->Targets().Count());

  // The boxes name the file.
  const struct {
    std::string File;
    const char* Message;
  } Failures[] = {{Bad, "Некоректний XML-документ"}, {Env.Dir / "gone.exercise", "Не вдалося завантажити вправу"}};
  for (const auto& F : Failures) {
    SCOPED_TRACE(F.Message);
    Env.Prompter.Prompts.clear();
    Env.Dialogs.Answer(F.File);
    Form->actFileOpen->trigger();
    ASSERT_EQ(1u, Env.Prompter.Prompts.size());
    // A carriage return separates the message from the line naming the file.
    EXPECT_EQ(F.Message + std::string("\rФайл: ") + F.File, Env.Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Env.Prompter.Prompts[0].Caption);
    // After each failure the window keeps the good file, its content and its unmodified state from
    // the successful open.
    EXPECT_EQ(Good, Form->FileName());
    EXPECT_EQ("Вправа & 1", Form->edtExerciseName->text().toStdString());
    EXPECT_EQ(5, Form->Targets().Count());
    EXPECT_FALSE(Form->Modified());
  }
}

TEST(CrvMainFormTest, EmbeddedFileThatIsNoExerciseStaysTheFileToSaveTo) {
  TCorvinEnv Env;
  const std::string File = Env.Write("t.exercise", "not a document");
  auto Form = Env.Start({"-emode", File});
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  // The content is refused, yet unlike the failed opens at 528 the given name becomes the file
  // name.
  EXPECT_EQ("Некоректний XML-документ\rФайл: " + File, Env.Prompter.Prompts[0].Text);
  EXPECT_EQ(File, Form->FileName());
  Form->edtExerciseName->setText("Врятовано");
  // Save writes to that file without a dialog, putting a real document in place of the unreadable
  // content.
  Form->actFileSave->trigger();
  EXPECT_TRUE(Env.Dialogs.Asked.empty());
  TVekExerciseDoc Doc;
  ASSERT_EQ(edrOk, ReadExerciseDocFile(File, Doc));
  EXPECT_EQ("Врятовано", Doc.Name);
}

// A file cut short (or ended early by a zero byte) reads as far as it goes:
// it is opened only when the operator agrees, knowing that a save puts that
// part in place of the whole file.
TEST(CrvMainFormTest, AFileCutShortIsOpenedOnlyWhenTheOperatorAgrees) {
  using namespace std::string_literals;
  TCorvinEnv Env;
  const std::string Good = Env.Write("good.exercise", SampleDocument);
  const std::string Whole = SampleDocument;
  // The file ends just before the ratings element, so the targets before it stay whole.
  const std::string Cut = Env.Write("cut.exercise", Whole.substr(0, Whole.find("  <ratings>")));
  std::string Zero = Whole;
  // The s suffix makes a one-character string holding a real zero byte; a plain "\0" would be an
  // empty C string and insert nothing.
  Zero.insert(Zero.find(" &amp; 1"), "\0"s);
  const std::string Ended = Env.Write("zero.exercise", Zero);
  auto Form = Env.Start({Good});
  ASSERT_EQ(5, Form->Targets().Count());
  // Both files are tried with No queued, and each raises one confirmation.
  for (const std::string& File : {Cut, Ended}) {
    SCOPED_TRACE(File);
    Env.Prompter.Prompts.clear();
    Env.Prompter.Answer(mrNo);
    Env.Dialogs.Answer(File);
    Form->actFileOpen->trigger();
    ASSERT_EQ(1u, Env.Prompter.Prompts.size());
    EXPECT_EQ(TPromptKind::Confirmation, Env.Prompter.Prompts[0].Kind);
    // The file name is followed by a further carriage return, so the prompt's text goes on after
    // it.
    EXPECT_NE(std::string::npos, Env.Prompter.Prompts[0].Text.find("\rФайл: " + File + "\r"));
    EXPECT_EQ(Good, Form->FileName());  // No: nothing changed
    EXPECT_EQ(5, Form->Targets().Count());
    EXPECT_EQ("Вправа & 1", Form->edtExerciseName->text().toStdString());
  }
  Env.Prompter.Answer(mrYes);
  Env.Dialogs.Answer(Cut);
  Form->actFileOpen->trigger();
  EXPECT_EQ(Cut, Form->FileName());
  // The five targets come before the cut and survive it; the ratings after it are gone.
  EXPECT_EQ(5, Form->Targets().Count());
  EXPECT_EQ(0, Form->Ratings().Count());
  // Every queued answer was used: three prompts, three answers.
  EXPECT_TRUE(Env.Prompter.Answers.empty());
}

// A name with a zero character cannot be written so that it reads back: it
// is refused with a message before any document is written, and a text with
// one is not taken back from the XML page. A character reference to zero in
// a document reads as U+FFFD and is saved so that it reads back.
TEST(CrvMainFormTest, AZeroCharacterNeverReachesADocument) {
  TCorvinEnv Env;
  // The name holds a character reference to zero.
  const std::string File = Env.Write("n.exercise", corvintest::DocumentWith("A&#0;B", ""));
  auto Form = Env.Start({File});
  // Reading such a reference raises no prompt.
  EXPECT_TRUE(Env.Prompter.Prompts.empty());
  // The literal is split in two because a hex escape would swallow the following "B" as another
  // hex digit.
  EXPECT_EQ("A\xEF\xBF\xBD" "B", Form->edtExerciseName->text().toStdString());
  // Forcing the modified state enables Save without changing anything.
  Form->SetModified(true);
  Form->actFileSave->trigger();
  TVekExerciseDoc Doc;
  ASSERT_EQ(edrOk, ReadExerciseDocFile(File, Doc));
  EXPECT_EQ("A\xEF\xBF\xBD" "B", Doc.Name);

  // Kept to show that the refused saves below leave the file untouched.
  const std::string Before = ReadFileBytes(File);
  Form->pgctlMain->setCurrentWidget(Form->tshtTargets);
  Form->edtExerciseName->setText(QString("A") + QChar(0) + "B");  // pasted
  // Save and Save As are both refused before any file dialog opens (615).
  for (QAction* Save : {Form->actFileSave, Form->actFileSaveAs}) {
    SCOPED_TRACE(Save->objectName().toStdString());
    Env.Prompter.Prompts.clear();
    Save->trigger();
    ASSERT_EQ(1u, Env.Prompter.Prompts.size());
    EXPECT_EQ("Поле \"Назва вправи\" містить символ з кодом 0, якого не може бути в документі",
              Env.Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Env.Prompter.Prompts[0].Caption);
    EXPECT_EQ(Form->tshtMainParams, Form->pgctlMain->currentWidget());
    EXPECT_EQ(Before, ReadFileBytes(File));
    EXPECT_TRUE(Env.Dialogs.Asked.empty());
    EXPECT_TRUE(Form->Modified());
  }

  // On the XML page the text is whole, the zero character with it; changed,
  // it is not taken back.
  Form->pgctlMain->setCurrentWidget(Form->tshtXML);
  // The editor's byte length matches the generated text's size, so the zero character was not
  // dropped on the way in.
  EXPECT_EQ(static_cast<int>(Form->ExerciseText().size()), Form->synEditXML->length());
  Form->actXMLEdit->setChecked(true);
  QApplication::clipboard()->setText("<!-- x -->");
  // Pasting modifies the editor's text, so leaving the page tries to take it back.
  Form->actXMLPaste->trigger();
  // Cleared after the paste so only the prompt from trying to leave the page is counted.
  Env.Prompter.Prompts.clear();
  Form->pgctlMain->setCurrentWidget(Form->tshtTargets);
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  EXPECT_EQ("Поле \"XML\" містить символ з кодом 0, якого не може бути в документі", Env.Prompter.Prompts[0].Text);
  // The refusal keeps the XML page shown.
  EXPECT_EQ(Form->tshtXML, Form->pgctlMain->currentWidget());
  EXPECT_EQ(QString("A") + QChar(0) + "B", Form->edtExerciseName->text());  // the window as it was
  // Undo returns the editor to its unmodified text, after which leaving is allowed.
  Form->actXMLUndo->trigger();
  Form->pgctlMain->setCurrentWidget(Form->tshtTargets);
  EXPECT_EQ(Form->tshtTargets, Form->pgctlMain->currentWidget());
}

TEST(CrvMainFormTest, CloseAndNewAskAboutUnsavedChanges) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  // An unmodified exercise closes without any question.
  EXPECT_TRUE(TryClose(*Form));  // nothing changed: no question
  EXPECT_TRUE(Env.Prompter.Prompts.empty());

  Form->edtExerciseName->setText("Денна");
  // Cancel to the save question refuses the close.
  Env.Prompter.Answer(mrCancel);
  EXPECT_FALSE(TryClose(*Form));
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  EXPECT_EQ("Вправа змінена. Ви бажаєте зберегти зміни?", Env.Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Env.Prompter.Prompts[0].Caption);
  EXPECT_EQ(mbYes | mbNo | mbCancel, Env.Prompter.Prompts[0].Buttons);

  // Yes without a file asks for one; cancelling that keeps the window.
  Env.Prompter.Answer(mrYes);
  // Makes the next file dialog return as cancelled.
  Env.Dialogs.Cancel();
  EXPECT_FALSE(TryClose(*Form));
  const std::string File = Env.Dir / "d.exercise";
  Env.Prompter.Answer(mrYes);
  Env.Dialogs.Answer(File);
  // Yes and a chosen path save the exercise, and then the close is accepted.
  EXPECT_TRUE(TryClose(*Form));
  EXPECT_TRUE(std::filesystem::exists(File));

  // New: Cancel keeps the exercise; No clears it and forgets the file.
  Form->edtExerciseName->setText("Нічна");
  // Cancel to the question leaves the exercise as it is.
  Env.Prompter.Answer(mrCancel);
  Form->actFileNew->trigger();
  EXPECT_EQ("Нічна", Form->edtExerciseName->text().toStdString());
  Form->pgctlMain->setCurrentWidget(Form->tshtRatings);
  Env.Prompter.Answer(mrNo);
  Form->actFileNew->trigger();
  EXPECT_TRUE(Form->edtExerciseName->text().isEmpty());
  EXPECT_TRUE(Form->FileName().empty());
  EXPECT_FALSE(Form->Modified());
  EXPECT_EQ(Title, Caption(*Form));
  EXPECT_EQ(Form->tshtMainParams, Form->pgctlMain->currentWidget());
  // Every queued reply was consumed by a prompt.
  EXPECT_TRUE(Env.Prompter.Answers.empty());
}

TEST(CrvMainFormTest, GridColoursAndTheXMLFontFollowTheScreen) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  for (QTableView* Grid : {Form->gridTargets, Form->gridRatings}) {
    EXPECT_TRUE(Grid->alternatingRowColors());
    // Which alternate row colour is expected depends on whether the grid's base colour is pure
    // white.
    const bool White = Grid->palette().color(QPalette::Base).rgb() == QColor(Qt::white).rgb();
    EXPECT_EQ(White ? QColor(0xF5, 0xFF, 0xF5) : QColor(0x2B, 0x2D, 0x2B),
              Grid->palette().color(QPalette::AlternateBase));
    // The "#c0c0c0" grid line colour is in the style sheet only on a white base.
    EXPECT_EQ(White, Grid->styleSheet().contains("#c0c0c0"));
  }
  // A font whose letters all have one width.
  const QFontMetrics M(Form->synEditXML->font());
  // A wide string and a narrow one of equal length having the same advance shows the font is
  // monospaced.
  EXPECT_EQ(M.horizontalAdvance("WMWMWM"), M.horizontalAdvance("iiiiii"));
}

// Each test starts with the sample file loaded and the XML page shown.
class CrvXMLPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    File = Env.Write("x.exercise", SampleDocument);
    Form = Env.Start({File});
    Form->pgctlMain->setCurrentWidget(Form->tshtXML);
  }
  QsciScintilla& Editor() { return *Form->synEditXML; }
  std::string Text() { return Editor().text().toStdString(); }
  void SetText(const std::string& S) {
    Form->actXMLEdit->setChecked(true);
    Editor().selectAll();
    Editor().replaceSelectedText(QString::fromStdString(S));
  }

  // Env is declared before Form, so members are destroyed in reverse order and the form goes
  // before its environment.
  TCorvinEnv Env;
  std::string File;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(CrvXMLPageTest, EnteringShowsTheWrittenDocumentReadOnly) {
  EXPECT_EQ(SampleDocument, Text());
  int Line = -1, Index = -1;
  Editor().getCursorPosition(&Line, &Index);
  EXPECT_EQ(0, Line);  // at its start
  EXPECT_EQ(0, Index);
  // Without a lexer the levels come from the text: the root's line is a fold header.
  EXPECT_NE(0, Editor().SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, 1ul) & XMLFoldLevelHeader);
  EXPECT_TRUE(Editor().isReadOnly());
  EXPECT_FALSE(Editor().isModified());
  EXPECT_FALSE(Form->actXMLEdit->isChecked());
  for (QAction* A : {Form->actXMLUndo, Form->actXMLCut, Form->actXMLPaste, Form->actXMLDelete})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  Editor().selectAll();
  // With text selected, Copy is enabled even in read-only mode, while Cut is not.
  EXPECT_TRUE(Form->actXMLCopy->isEnabled());  // copying needs no edit mode
  EXPECT_FALSE(Form->actXMLCut->isEnabled());
  Form->actXMLEdit->setChecked(true);
  EXPECT_FALSE(Editor().isReadOnly());
  EXPECT_TRUE(Form->actXMLCut->isEnabled());
  EXPECT_TRUE(Form->actXMLDelete->isEnabled());
}

// Copy, cut, undo, redo, paste and delete do to the text and the clipboard
// what they say, and the edited text is what is taken back.
TEST_F(CrvXMLPageTest, TheEditActionsChangeTheTextAndTheClipboard) {
  QClipboard& Clipboard = *QApplication::clipboard();
  const QString Name = QString::fromUtf8("Вправа &amp; 1");
  // findFirst runs with no regular expression, case-sensitive, not whole-word, and wrapping; an
  // ASSERT inside the lambda only returns from the lambda, though its failure still counts.
  const auto Select = [this](const QString& What) { ASSERT_TRUE(Editor().findFirst(What, false, true, false, true)); };
  Select(Name);
  // The editor is still read-only here, so only Copy can act.
  Form->actXMLCopy->trigger();  // read-only: copying only
  EXPECT_EQ(Name, Clipboard.text());
  EXPECT_EQ(SampleDocument, Text());

  Form->actXMLEdit->setChecked(true);
  Select(Name);
  // Emptying the clipboard first shows that its text afterwards comes from the cut.
  Clipboard.clear();
  Form->actXMLCut->trigger();
  EXPECT_EQ(Name, Clipboard.text());
  std::string Cut = SampleDocument;
  Cut.erase(Cut.find(Name.toStdString()), Name.toStdString().size());
  EXPECT_EQ(Cut, Text());
  // Redo has nothing to act on until something is undone.
  EXPECT_FALSE(Form->actXMLRedo->isEnabled());
  Form->actXMLUndo->trigger();
  EXPECT_EQ(SampleDocument, Text());
  ASSERT_TRUE(Form->actXMLRedo->isEnabled());
  Form->actXMLRedo->trigger();
  EXPECT_EQ(Cut, Text());

  Clipboard.setText(QString::fromUtf8("Нова"));
  Select("</name>");
  int Line, Index, ToLine, ToIndex;
  Editor().getSelection(&Line, &Index, &ToLine, &ToIndex);
  // Moving the cursor to the start of the found text clears the selection, so the paste goes in
  // before the closing tag instead of replacing it.
  Editor().setCursorPosition(Line, Index);
  Form->actXMLPaste->trigger();
  // The whole rating line, newline included, is selected so that deleting removes the line
  // completely.
  Select("    <rating mark=\"high\" value=\"10\"/>\n");
  Form->actXMLDelete->trigger();
  EXPECT_EQ("Нова", Clipboard.text().toStdString());  // deleting leaves the clipboard alone
  // The expected text starts from the cut text, because the redo left the name removed.
  std::string Edited = Cut;
  Edited.insert(Edited.find("</name>"), "Нова");
  Edited.erase(Edited.find("    <rating mark=\"high\""), std::string("    <rating mark=\"high\" value=\"10\"/>\n").size());
  EXPECT_EQ(Edited, Text());

  Form->pgctlMain->setCurrentWidget(Form->tshtRatings);
  EXPECT_EQ(Form->tshtRatings, Form->pgctlMain->currentWidget());
  // Leaving the page took the edited text back: the pasted name is now the exercise name.
  EXPECT_EQ("Нова", Form->edtExerciseName->text().toStdString());
  // With the deleted rating gone, one rating remains.
  EXPECT_EQ(1, Form->Ratings().Count());
}

TEST_F(CrvXMLPageTest, TakingBackAnEditedTextFillsTheWindowAndMarksItModified) {
  std::string Edited = SampleDocument;
  Edited.replace(Edited.find("Вправа &amp; 1"), std::string("Вправа &amp; 1").size(), "Інша");
  SetText(Edited);
  EXPECT_TRUE(Form->actXMLUndo->isEnabled());
  // Leaving the page takes the edited text back into the window.
  Form->pgctlMain->setCurrentWidget(Form->tshtMainParams);
  EXPECT_EQ(Form->tshtMainParams, Form->pgctlMain->currentWidget());
  EXPECT_EQ("Інша", Form->edtExerciseName->text().toStdString());
  EXPECT_TRUE(Form->Modified());
  EXPECT_TRUE(Env.Prompter.Prompts.empty());

  // Back on the page: a fresh text in a read-only editor.
  Form->pgctlMain->setCurrentWidget(Form->tshtXML);
  // Coming back rebuilds the text from the window, read-only and with an empty undo history.
  EXPECT_TRUE(Editor().isReadOnly());
  EXPECT_FALSE(Form->actXMLEdit->isChecked());
  EXPECT_EQ(Edited, Text());
  EXPECT_FALSE(Form->actXMLUndo->isEnabled());
}

TEST_F(CrvXMLPageTest, ATextWithoutExerciseKeepsTheOperatorOnThePageUntilUndone) {
  // Well-formed XML whose root is not an exercise.
  SetText("<?xml version=\"1.0\"?>\n<nothing/>\n");
  Form->pgctlMain->setCurrentWidget(Form->tshtTargets);
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  EXPECT_EQ("Некоректний XML-документ", Env.Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Env.Prompter.Prompts[0].Caption);
  // The failed take-back keeps the operator on the XML page.
  EXPECT_EQ(Form->tshtXML, Form->pgctlMain->currentWidget());
  EXPECT_EQ("<?xml version=\"1.0\"?>\n<nothing/>\n", Text());
  // The window's fields still hold the loaded exercise.
  EXPECT_EQ("Вправа & 1", Form->edtExerciseName->text().toStdString());
  // The take-back marked the exercise modified before it failed.
  EXPECT_TRUE(Form->Modified());

  // Closing is refused too, without the save question.
  EXPECT_FALSE(TryClose(*Form));
  // The refused close adds the same error prompt as a second one, and no save question.
  EXPECT_EQ(2u, Env.Prompter.Prompts.size());

  // Undone to the written text, the page can be left; the window closes after
  // the save question.
  Form->actXMLUndo->trigger();
  // Undo back to the text as it was written leaves the editor unmodified, so nothing is taken back
  // on leaving.
  EXPECT_FALSE(Editor().isModified());
  Form->pgctlMain->setCurrentWidget(Form->tshtTargets);
  EXPECT_EQ(Form->tshtTargets, Form->pgctlMain->currentWidget());
  // No to the save question lets the window close.
  Env.Prompter.Answer(mrNo);
  EXPECT_TRUE(TryClose(*Form));
}

TEST_F(CrvXMLPageTest, OpeningAFileWhileThePageIsShownShowsTheNewDocument) {
  // This document has an empty stop condition.
  const std::string Other = Env.Write("o.exercise", corvintest::EmptyDocument);
  Env.Dialogs.Answer(Other);
  Form->actFileOpen->trigger();
  // An empty stop condition reads as "time is up".
  std::string Expected = corvintest::EmptyDocument;
  // Nine is the length of the text stopon="" that gets replaced.
  Expected.replace(Expected.find("stopon=\"\""), 9, "stopon=\"T\"");
  // The page, shown during the open, displays the newly loaded document.
  EXPECT_EQ(Expected, Text());
  Form->pgctlMain->setCurrentWidget(Form->tshtMainParams);
  EXPECT_TRUE(Form->edtExerciseName->text().isEmpty());
  // Opening a file leaves the exercise unmodified.
  EXPECT_FALSE(Form->Modified());
}

}  // namespace
