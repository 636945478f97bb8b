// The staff editor's main window: start-up standalone and embedded, the
// document's caption, loading, validating and saving, the close question,
// the branch and type lists and the last-session settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include <filesystem>
#include <functional>

#include "IniFiles.h"
#include "LindorTest.h"
#include "ScreenFit.h"
#include "vekStaffDoc.h"

namespace {

using lindortest::LindorTest;
using lindortest::StaffFixture;
using lindortest::Text;
using testenv::ReadFileBytes;
using testenv::TPromptKind;
using testenv::WriteFileBytes;


class MainFormTest : public LindorTest {
 protected:
  // A copy of a shared staff document in the test's folder.
  std::string CopyFixture(const std::string& Name, const std::string& As) {
    WriteFileBytes(Tmp / As, ReadFileBytes(StaffFixture(Name)));
    return Tmp / As;
  }
  void WriteConfig(const std::string& Text) {
    std::filesystem::create_directories(Tmp.Path() + "/config/Krovel");
    WriteFileBytes(ConfigFile(), Text);
  }
  std::string Setting(const char* Key) {
    const TMemIniFile Ini(ConfigFile());
    return Ini.ReadString("LastSession", Key, "<none>");
  }
  static void Choose(QComboBox* Box, int Item) { lindortest::ChooseItem(Box, Item); }
  // The shared reader's view of a file.
  static TVekStaffDoc ReadBack(const std::string& File) {
    TVekStaffDoc Doc;
    std::string Version;
    EXPECT_EQ(sdlOk, ReadStaffDocFile(File, Doc, Version));
    return Doc;
  }
};

TEST_F(MainFormTest, StandaloneStartShowsAnEmptyDocument) {
  auto F = NewForm();
  EXPECT_EQ(F.get(), frmMain);
  EXPECT_EQ("Krovel Staff Editor v25.2.28", F->Title);
  EXPECT_EQ(F->Title, Caption(*F));
  EXPECT_FALSE(F->EmbeddedMode);
  EXPECT_FALSE(F->Modified);
  EXPECT_EQ("", F->FileName);
  EXPECT_FALSE(F->actSave->isEnabled());

  ASSERT_EQ(12, F->cmbBranch->count());
  for (int I = 0; I < 12; ++I) {
    EXPECT_EQ(BranchTable[static_cast<size_t>(I)].Name, F->cmbBranch->itemText(I).toStdString());
    EXPECT_EQ(I, F->cmbBranch->itemData(I).toInt());
  }
  EXPECT_EQ(12, F->cmbBranch->maxVisibleItems());
  EXPECT_EQ(-1, F->cmbBranch->currentIndex());
  ASSERT_EQ(42, F->cmbSubUnitType->count());
  for (int I = 0; I < 42; ++I) EXPECT_EQ(I + 1, F->cmbSubUnitType->itemData(I).toInt());
  EXPECT_EQ("Сухопутні війська - Механізовані війська", F->cmbSubUnitType->itemText(0).toStdString());
  EXPECT_EQ("Сили спеціальних операцій", F->cmbSubUnitType->itemText(19).toStdString());
  EXPECT_EQ("Служба безпеки України", F->cmbSubUnitType->itemText(39).toStdString());
  EXPECT_EQ("Служба безпеки України - Центр спеціальних операцій", F->cmbSubUnitType->itemText(40).toStdString());
  EXPECT_EQ(-1, F->cmbSubUnitType->currentIndex());

  // The header labels share the width of the widest caption with "++".
  int Widest = 0;
  for (const QLabel* L : {F->lblBranch, F->lblSubUnitType, F->lblUnit, F->lblSubUnit})
    Widest = std::max(Widest, L->fontMetrics().horizontalAdvance(L->text() + "++"));
  for (const QLabel* L : {F->lblBranch, F->lblSubUnitType, F->lblUnit, F->lblSubUnit}) EXPECT_EQ(Widest, L->width());
  EXPECT_EQ("Військова частина", F->lblUnit->text().toStdString());

  const struct {
    QAction* A;
    const char* Name;
    const char* Caption;
    const char* Hint;
  } Actions[] = {
      {F->actNew, "actNew", "Очистити", "Очистити все"},
      {F->actLoad, "actLoad", "Відкрити", "Завантажити дані особового складу"},
      {F->actSave, "actSave", "Зберегти", "Зберегти"},
      {F->actSaveAs, "actSaveAs", "Зберегти як...", "Зберегти дані в новий файл"},
      {F->actAbout, "actAbout", "Про програму...", "Інформація про програму"},
  };
  for (const auto& A : Actions) {
    EXPECT_EQ(A.A, F->findChild<QAction*>(A.Name));
    EXPECT_EQ(A.Caption, A.A->iconText().toStdString());
    EXPECT_EQ(A.Hint, A.A->toolTip().toStdString());
    EXPECT_TRUE(A.A->isVisible());
  }
  EXPECT_EQ((QList<QAction*>{F->actNew, F->actLoad, F->sepLoad, F->actSave, F->actSaveAs, F->sepSave, F->actAbout}),
            F->tbrMain->actions());

  // The about box is the staff editor's.
  std::string AboutTitle;
  testenv::OnModal([&AboutTitle](QWidget& W) {
    AboutTitle = W.windowTitle().toStdString();
    W.close();
  });
  F->actAbout->trigger();
  EXPECT_EQ("Про програму Krovel Staff Editor", AboutTitle);

  // The window is maximised on the test's screen (800 x 600), smaller than
  // the window's own size (OpensWholeOnTheScreensOfTheRange).
  EXPECT_TRUE(F->windowState().testFlag(Qt::WindowMaximized));

  // The configuration folder is made; nothing is written into it yet.
  EXPECT_TRUE(std::filesystem::is_directory(Tmp.Path() + "/config/Krovel"));
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(MainFormTest, TheLastSessionsDocumentIsOfferedAndItsFoldersUsed) {
  const std::string Doc = CopyFixture("editor.staff", "last.staff");
  WriteConfig("[LastSession]\nDirOpen=/srv/open/\nDirSave=/srv/save\nDocument=" + Doc + "\n");
  Prompter.Answer(mrNo).Answer(mrYes);
  {
    auto F = NewForm();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ("Ви бажаєте завантажити документ із попереднього сеансу роботи?", Prompter.Prompts[0].Text);
    EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
    EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
    EXPECT_EQ(0, F->Commanders.Count());
    EXPECT_EQ("/srv/open/", F->dlgOpen.InitialDir);
    EXPECT_EQ("/srv/save", F->dlgSave.InitialDir);
  }
  {
    auto F = NewForm();
    EXPECT_EQ(Doc, F->FileName);
    EXPECT_EQ(2, F->Commanders.Count());
    EXPECT_EQ(F->Title + " - " + Doc, Caption(*F));
  }
  // A document that is gone is not offered.
  std::filesystem::remove(Doc);
  auto F = NewForm();
  EXPECT_EQ(2u, Prompter.Prompts.size());
}

TEST_F(MainFormTest, EmbeddedOnlyWithTheSwitchAndAnExistingFile) {
  const std::string Doc = CopyFixture("editor.staff", "sub.tmp");
  const std::string Other = CopyFixture("handmade.staff", "other.staff");
  const std::string Settings = "[LastSession]\nDocument=" + Other + "\n";
  WriteConfig(Settings);
  const struct {
    std::vector<std::string> Params;
    bool Embedded;
  } Cases[] = {
      {{"-emode", Doc}, true},
      {{"-EMODE", Doc}, true},
      {{Doc, "-eMode"}, true},
      {{"-emode", Doc, Other}, true},  // later arguments are ignored
      {{"-emode", Tmp / "missing.tmp"}, false},
      {{"-emode"}, false},
      {{Doc}, false},  // no switch: the file argument is ignored
      {{"-emodex", Doc}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Params.front() + " " + C.Params.back());
    Prompter.Prompts.clear();
    if (!C.Embedded) Prompter.Answer(mrNo);
    auto F = NewForm(C.Params);
    EXPECT_EQ(C.Embedded, F->EmbeddedMode);
    if (C.Embedded) {
      EXPECT_TRUE(Prompter.Prompts.empty());
      EXPECT_EQ(Doc, F->FileName);
      EXPECT_EQ(2, F->Commanders.Count());
      EXPECT_EQ(F->Title + " - Embedded mode", Caption(*F));
      for (QAction* A : {F->actNew, F->actLoad, F->actSaveAs, F->sepLoad, F->sepSave}) EXPECT_FALSE(A->isVisible());
      for (QAction* A : {F->actNew, F->actLoad, F->actSaveAs}) EXPECT_FALSE(A->isEnabled());
      EXPECT_TRUE(F->actSave->isVisible());
      EXPECT_TRUE(F->actAbout->isVisible());
    } else {
      // A normal start, last-session question included.
      ASSERT_EQ(1u, Prompter.Prompts.size());
      EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
      EXPECT_EQ("", F->FileName);
      EXPECT_EQ(F->Title, Caption(*F));
      EXPECT_TRUE(F->actNew->isVisible());
      EXPECT_EQ(0, F->Soldiers.Count());
    }
  }
  EXPECT_EQ(Settings, ReadFileBytes(ConfigFile()));
}

TEST_F(MainFormTest, EmbeddedSavingWritesOnlyTheGivenFileAndNoSettings) {
  const std::string Doc = CopyFixture("editor.staff", "TMP00001.tmp");
  auto F = NewForm({"-emode", Doc});
  F->edtUnit->setText("Військова частина Б1111");
  EXPECT_EQ(F->Title + " - Embedded mode *", Caption(*F));
  ASSERT_TRUE(F->actSave->isEnabled());
  F->actSave->trigger();
  EXPECT_TRUE(Dialogs.Asked.empty());
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ(F->Title + " - Embedded mode", Caption(*F));
  TVekStaffDoc Expected = ReadBack(StaffFixture("editor.staff"));
  Expected.Unit = "Військова частина Б1111";
  EXPECT_EQ(Expected, ReadBack(Doc));
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(MainFormTest, EmbeddedFileThatDoesNotReadIsStillTheOnlyTarget) {
  const std::string Doc = Tmp / "TMP00002.tmp";
  WriteFileBytes(Doc, "not a roster");
  auto F = NewForm({"-emode", Doc});
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Некоректний XML-документ\rФайл: " + Doc, Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_EQ(Doc, F->FileName);
  F->SelectSubUnitType(20);  // special operations: one type of its own
  F->edtUnit->setText("А1");
  F->edtSubUnit->setText("1 група");
  F->Commanders.AddCommander("командир групи", "майор", "Ігор", "", "Сокіл");
  F->Soldiers.AddSoldier('P', "ПМ", "стрілець", "сержант", "Іван", "", "Коваль");
  F->RefreshSoldiers();
  EXPECT_TRUE(F->SaveDocument());
  EXPECT_TRUE(Dialogs.Asked.empty());
  const TVekStaffDoc Back = ReadBack(Doc);
  EXPECT_EQ("O", Back.Type);
  EXPECT_EQ(1u, Back.Soldiers.size());
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(MainFormTest, LoadingFillsTheWindowAndRejectsBadDocuments) {
  auto F = NewForm();
  const std::string First = CopyFixture("editor.staff", "a.staff");
  Dialogs.Answer(First);
  F->actLoad->trigger();
  ASSERT_EQ(1u, Dialogs.Asked.size());
  const testenv::TAskedDialog& Open = Dialogs.Asked[0];
  EXPECT_EQ(testenv::TAskedKind::OpenFile, Open.Kind);
  EXPECT_EQ("dlgOpen", Open.Name);
  EXPECT_EQ("Завантажити файл", Open.Caption);
  EXPECT_EQ("Krovel Staff Files|*.staff|Всі файли|*.*", Open.Filter);
  EXPECT_EQ(".staff", Open.DefaultExt);
  EXPECT_EQ(TOpenOptions(ofFileMustExist), Open.Options);

  EXPECT_EQ("Сухопутні війська", Text(F->cmbBranch));
  EXPECT_EQ(7, F->cmbSubUnitType->count());
  EXPECT_EQ("Сухопутні війська - Механізовані війська", Text(F->cmbSubUnitType));
  EXPECT_EQ(1, F->CurrentTypeID);
  EXPECT_EQ("Військова частина А0000", Text(F->edtUnit));
  EXPECT_EQ("1 рота & 2 взвод", Text(F->edtSubUnit));
  ASSERT_EQ(2, F->Commanders.Count());
  EXPECT_EQ("Коваль", F->Commanders.GetItem(1)->LastName);
  EXPECT_FALSE(F->Commanders.GetItem(1)->Disabled);  // a commander's place decides, not the mark
  ASSERT_EQ(2, F->Soldiers.Count());
  EXPECT_EQ('A', F->Soldiers.GetItem(0)->WeaponType);
  EXPECT_EQ("АК-74", F->Soldiers.GetItem(0)->WeaponModel);
  EXPECT_TRUE(F->Soldiers.GetItem(1)->Disabled);
  EXPECT_FALSE(F->Modified);
  EXPECT_EQ(F->Title + " - " + First, Caption(*F));
  EXPECT_EQ(Tmp.Path() + "/", Setting("DirOpen"));
  EXPECT_EQ(First, Setting("Document"));

  // A second document of another branch brings its own branch and type;
  // legacy "I" is a National Guard type, any non-zero Disabled excludes.
  const std::string Second = CopyFixture("handmade.staff", "b.staff");
  ASSERT_TRUE(F->LoadStaffFile(Second));
  EXPECT_EQ("Національна Гвардія", Text(F->cmbBranch));
  EXPECT_EQ(9, F->cmbSubUnitType->count());
  EXPECT_EQ(25, F->cmbSubUnitType->currentData().toInt());
  EXPECT_EQ("2 взвод", Text(F->edtSubUnit));
  EXPECT_EQ("", Text(F->edtUnit));
  ASSERT_EQ(2, F->Soldiers.Count());  // a single Soldier tag is no entry
  EXPECT_TRUE(F->Soldiers.GetItem(0)->Disabled);
  EXPECT_EQ("SCAR-L", F->Soldiers.GetItem(0)->WeaponModel);
  EXPECT_EQ('A', F->Soldiers.GetItem(0)->WeaponType);
  EXPECT_EQ('m', F->Soldiers.GetItem(1)->WeaponType);
  ASSERT_EQ(1, F->Commanders.Count());
  EXPECT_EQ(Second, F->FileName);

  // A file that does not load leaves the window as it was; the boxes name the file.
  EXPECT_FALSE(F->LoadStaffFile(Tmp / "missing.staff"));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Не вдалося завантажити XML-документ\rФайл: " + Tmp / "missing.staff", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_EQ(2, F->Soldiers.Count());
  EXPECT_EQ(Second, F->FileName);

  // A document of another version empties the window; the file name stays.
  WriteFileBytes(Tmp / "v2.staff", "<Krovel_Staff Version=\"2.0\"><Unit>X</Unit></Krovel_Staff>\n");
  EXPECT_FALSE(F->LoadStaffFile(Tmp / "v2.staff"));
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ(
      "Документ має версію, що не підтримується даною програмою.\r  Очікується версія 1.0\r  Версія документа 2.0"
      "\rФайл: " + Tmp / "v2.staff",
      Prompter.Prompts[1].Text);
  EXPECT_EQ(0, F->Soldiers.Count());
  EXPECT_EQ(0, F->Commanders.Count());
  EXPECT_EQ("", Text(F->edtSubUnit));
  EXPECT_EQ(-1, F->cmbSubUnitType->currentIndex());
  EXPECT_EQ(Second, F->FileName);
  EXPECT_EQ(F->Title + " - " + Second, Caption(*F));
  EXPECT_EQ(Second, Setting("Document"));
}

// A file cut short (or ended early by a zero byte) reads as far as it goes:
// it is read only when the user agrees, knowing that a save puts that part
// in place of the whole file; else the window stays as it was.
TEST_F(MainFormTest, AFileCutShortIsReadOnlyWhenTheUserAgrees) {
  using namespace std::string_literals;
  auto F = NewForm();
  const std::string Good = CopyFixture("editor.staff", "good.staff");
  ASSERT_TRUE(F->LoadStaffFile(Good));
  const std::string Whole = ReadFileBytes(Good);
  const std::string Cut = Tmp / "cut.staff";
  WriteFileBytes(Cut, Whole.substr(0, Whole.find("    <Soldier Disabled")));
  std::string Zero = Whole;
  Zero.insert(Zero.find("Бондар"), "\0"s);
  const std::string Ended = Tmp / "zero.staff";
  WriteFileBytes(Ended, Zero);
  for (const std::string& File : {Cut, Ended}) {
    SCOPED_TRACE(File);
    Prompter.Prompts.clear();
    Prompter.Answer(mrNo);
    EXPECT_FALSE(F->LoadStaffFile(File));
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
    EXPECT_NE(std::string::npos, Prompter.Prompts[0].Text.find("\rФайл: " + File + "\r"));
    EXPECT_EQ(Good, F->FileName);
    EXPECT_EQ(2, F->Soldiers.Count());
    EXPECT_FALSE(F->Modified);
  }
  Prompter.Answer(mrYes);
  EXPECT_TRUE(F->LoadStaffFile(Cut));
  EXPECT_EQ(Cut, F->FileName);
  EXPECT_EQ(1, F->Soldiers.Count());
  EXPECT_TRUE(Prompter.Answers.empty());
}

// A text with a zero character cannot be written so that it reads back: the
// save refuses it with a message naming the field, and the file stays. A
// character reference to zero in a document reads as U+FFFD, and is saved
// so that it reads back.
TEST_F(MainFormTest, AZeroCharacterNeverReachesADocument) {
  std::string Text = ReadFileBytes(StaffFixture("editor.staff"));
  Text.replace(Text.find("А0000"), std::string("А0000").size(), "А&#0;0");
  const std::string File = Tmp / "z.staff";
  WriteFileBytes(File, Text);
  auto F = NewForm();
  ASSERT_TRUE(F->LoadStaffFile(File));
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ("Військова частина А\xEF\xBF\xBD" "0", lindortest::Text(F->edtUnit));
  F->edt_Change();
  F->actSave->trigger();
  EXPECT_EQ("Військова частина А\xEF\xBF\xBD" "0", ReadBack(File).Unit);

  const std::string Before = ReadFileBytes(File);
  const QString Zero = QString("1") + QChar(0) + "2";
  const auto Refused = [&](const std::function<void()>& Change, const std::string& Field, QWidget* Focus) {
    SCOPED_TRACE(Field);
    Change();
    F->cmbBranch->setFocus();
    Prompter.Prompts.clear();
    F->actSave->trigger();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ("Поле \"" + Field + "\" містить символ з кодом 0, якого не може бути в документі",
              Prompter.Prompts[0].Text);
    EXPECT_EQ(Before, ReadFileBytes(File));
    EXPECT_TRUE(F->Modified);
    EXPECT_EQ(Focus, QApplication::focusWidget());
  };
  F->show();
  QApplication::setActiveWindow(F.get());
  Refused([&] { F->edtSubUnit->setText(Zero); }, "Назва підрозділу", F->edtSubUnit);
  F->edtSubUnit->setText("1 рота");
  Refused(
      [&] {
        F->Soldiers.GetItem(1)->MiddleName = Zero.toStdString();
        F->RefreshSoldiers();
      },
      "По батькові", F->sgrdStaff);
  int Top, Bottom;
  F->sgrdStaff->GetSelection(Top, Bottom);
  EXPECT_EQ(2, Top);
  EXPECT_EQ(2, Bottom);
}

TEST_F(MainFormTest, SavingWritesTheEditorsFormAndTheSettings) {
  auto F = NewForm();
  ASSERT_TRUE(F->LoadStaffFile(CopyFixture("editor.staff", "in.staff")));
  F->edtSubUnit->setText("1 рота");
  F->edtSubUnit->setText("1 рота & 2 взвод");  // changed back: modified all the same
  EXPECT_TRUE(F->Modified);
  EXPECT_EQ(F->Title + " - " + Tmp / "in.staff" + " *", Caption(*F));
  const std::string Out = Tmp / "out.staff";
  Dialogs.Answer(Out);
  F->actSaveAs->trigger();
  ASSERT_EQ(1u, Dialogs.Asked.size());
  EXPECT_EQ("dlgSave", Dialogs.Asked[0].Name);
  EXPECT_EQ(TOpenOptions(ofOverwritePrompt), Dialogs.Asked[0].Options);
  EXPECT_EQ(".staff", Dialogs.Asked[0].DefaultExt);
  // Read and written again, the document is the same byte for byte.
  EXPECT_EQ(ReadFileBytes(StaffFixture("editor.staff")), ReadFileBytes(Out));
  EXPECT_FALSE(F->Modified);
  EXPECT_FALSE(F->actSave->isEnabled());
  EXPECT_EQ(F->Title + " - " + Out, Caption(*F));
  EXPECT_EQ(Tmp.Path(), Setting("DirSave"));
  EXPECT_EQ(Out, Setting("Document"));

  // Save goes to the document's own file without asking.
  F->edtUnit->setText("Військова частина В2222");
  F->actSave->trigger();
  EXPECT_EQ(1u, Dialogs.Asked.size());
  EXPECT_EQ("Військова частина В2222", ReadBack(Out).Unit);

  // A file that cannot be written is reported; the document stays modified.
  F->edtUnit->setText("Г3333");
  F->UpdateCaption(Tmp / "no/such/folder.staff");
  F->actSave->trigger();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_NE(std::string::npos, Prompter.Prompts[0].Text.find("no/such/folder.staff"));
  EXPECT_TRUE(F->Modified);
  EXPECT_EQ(Out, Setting("Document"));
}

TEST_F(MainFormTest, SettingsThatCannotBeWrittenDoNotUndoTheSave) {
  std::filesystem::create_directories(ConfigFile());  // a folder where the file should be
  auto F = NewForm();
  ASSERT_TRUE(F->LoadStaffFile(CopyFixture("editor.staff", "s.staff")));
  ASSERT_EQ(2u, Prompter.Prompts.size());  // DirOpen and Document
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_NE(std::string::npos, Prompter.Prompts[0].Text.find("Lindor.config"));
  F->edtUnit->setText("З7777");
  Prompter.Answer(mrYes);
  EXPECT_TRUE(F->close());  // saved, although the settings were not
  EXPECT_EQ("З7777", ReadBack(Tmp / "s.staff").Unit);
  EXPECT_FALSE(F->Modified);
}

TEST_F(MainFormTest, ValidationNamesTheFirstMissingPartAndFocusesIt) {
  auto F = NewForm();
  F->show();
  QApplication::setActiveWindow(F.get());
  const struct {
    std::function<void()> Complete;  // what the step before left missing
    const char* Message;
    QWidget* Focus;
  } Steps[] = {
      {[] {}, "Не вибрано вид підрозділу", F->cmbSubUnitType},
      {[&] { Choose(F->cmbSubUnitType, 0); }, "Не введена назва військової частини", F->edtUnit},
      {[&] { F->edtUnit->setText("А1"); }, "Не введена назва підрозділу", F->edtSubUnit},
      {[&] { F->edtSubUnit->setText("1 взвод"); }, "Не введений командир підрозділу", F->sgrdCommander},
      {[&] {
         F->Commanders.AddCommander("командир взводу", "лейтенант", "Іван", "", "Бойко");
         F->RefreshCommanders();
       },
       "Відсутній особовий склад підрозділу, який включено до стрільб", F->sgrdStaff},
      {[&] {
         F->Soldiers.AddSoldier('A', "АКМ", "стрілець", "солдат", "Петро", "", "Гуць")->Disabled = true;
         F->RefreshSoldiers();
       },
       "Відсутній особовий склад підрозділу, який включено до стрільб", F->sgrdStaff},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Message);
    S.Complete();
    F->cmbBranch->setFocus();
    Prompter.Prompts.clear();
    EXPECT_FALSE(F->SaveDocument());
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(S.Message, Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
    EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
    EXPECT_EQ(S.Focus, QApplication::focusWidget());
  }
  EXPECT_TRUE(Dialogs.Asked.empty());
  EXPECT_TRUE(F->Modified);

  // Complete: a new document asks for its file.
  F->Soldiers.GetItem(0)->Disabled = false;
  Dialogs.Answer(Tmp / "new.staff");
  Prompter.Prompts.clear();
  EXPECT_TRUE(F->SaveDocument());
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ(1u, Dialogs.Asked.size());
  const TVekStaffDoc Back = ReadBack(Tmp / "new.staff");
  EXPECT_EQ("G:M", Back.Type);
  EXPECT_EQ("А1", Back.Unit);
  EXPECT_EQ("1 взвод", Back.SubUnit);
}

TEST_F(MainFormTest, CloseQuestionOnAModifiedDocument) {
  const std::string Doc = CopyFixture("editor.staff", "c.staff");
  auto F = NewForm();
  F->show();
  EXPECT_TRUE(F->close());  // unchanged: no question
  EXPECT_TRUE(Prompter.Prompts.empty());

  F->show();
  ASSERT_TRUE(F->LoadStaffFile(Doc));
  F->edtUnit->setText("Д4444");
  Prompter.Answer(mrCancel);
  EXPECT_FALSE(F->close());
  EXPECT_TRUE(F->isVisible());
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Документ змінений. Ви бажаєте зберегти зміни?", Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
  EXPECT_EQ(TMsgDlgButtons(mbYes | mbNo | mbCancel), Prompter.Prompts[0].Buttons);

  // Yes saves first; a document that fails validation keeps the window open.
  F->edtSubUnit->clear();
  Prompter.Answer(mrYes);
  EXPECT_FALSE(F->close());
  EXPECT_EQ("Не введена назва підрозділу", Prompter.Prompts.back().Text);
  F->edtSubUnit->setText("2 рота");
  Prompter.Answer(mrYes);
  EXPECT_TRUE(F->close());
  EXPECT_EQ("Д4444", ReadBack(Doc).Unit);

  F->show();
  F->edtUnit->setText("Е5555");
  Prompter.Answer(mrNo);
  EXPECT_TRUE(F->close());
  EXPECT_EQ("Д4444", ReadBack(Doc).Unit);
}

TEST_F(MainFormTest, NewAsksBeforeDroppingChangesAndSoDoesOpen) {
  const std::string Doc = CopyFixture("editor.staff", "n.staff");
  auto F = NewForm();
  ASSERT_TRUE(F->LoadStaffFile(Doc));
  F->edtUnit->setText("Ж6666");
  Prompter.Answer(mrCancel).Answer(mrCancel);
  F->actNew->trigger();
  F->actLoad->trigger();
  EXPECT_EQ(2u, Prompter.Prompts.size());
  EXPECT_TRUE(Dialogs.Asked.empty());  // no open dialog after Cancel
  EXPECT_EQ("Ж6666", Text(F->edtUnit));
  EXPECT_EQ(2, F->Commanders.Count());
  EXPECT_EQ(Doc, F->FileName);
  EXPECT_TRUE(F->Modified);

  Prompter.Answer(mrNo);
  F->actNew->trigger();
  EXPECT_EQ("", F->FileName);
  EXPECT_EQ(F->Title, Caption(*F));
  EXPECT_EQ(0, F->Commanders.Count());
  EXPECT_EQ(0, F->Soldiers.Count());
  EXPECT_EQ("", Text(F->edtUnit));
  EXPECT_EQ(-1, F->cmbSubUnitType->currentIndex());
  EXPECT_FALSE(F->Modified);
  // The branch stays chosen.
  EXPECT_EQ("Сухопутні війська", Text(F->cmbBranch));
  EXPECT_EQ(7, F->cmbSubUnitType->count());

  F->actNew->trigger();  // clean: no question
  EXPECT_EQ(3u, Prompter.Prompts.size());
}

TEST_F(MainFormTest, BranchAndTypeListsFollowEachOther) {
  auto F = NewForm();
  // A branch with one type chooses it at once.
  Choose(F->cmbBranch, brSpecialOperationsForces);
  EXPECT_TRUE(F->BranchFilter);
  EXPECT_EQ(brSpecialOperationsForces, F->CurrentBranch);
  ASSERT_EQ(1, F->cmbSubUnitType->count());
  EXPECT_EQ(0, F->cmbSubUnitType->currentIndex());
  EXPECT_EQ(20, F->CurrentTypeID);
  EXPECT_TRUE(F->Modified);
  EXPECT_EQ("O", F->SubUnitTypeCode());

  // A branch without the remembered type chooses none.
  Choose(F->cmbBranch, brGroundForces);
  EXPECT_EQ(7, F->cmbSubUnitType->count());
  EXPECT_EQ(-1, F->cmbSubUnitType->currentIndex());
  EXPECT_EQ(0, F->CurrentTypeID);
  EXPECT_EQ("", F->SubUnitTypeCode());

  // The first type of the branch, then the same branch again: it stays.
  Choose(F->cmbSubUnitType, 0);
  EXPECT_EQ(1, F->CurrentTypeID);
  Choose(F->cmbBranch, brGroundForces);
  EXPECT_EQ(0, F->cmbSubUnitType->currentIndex());
  EXPECT_EQ(1, F->CurrentTypeID);
  EXPECT_EQ("G:M", F->SubUnitTypeCode());

  // From the whole list, a type chooses its branch, and the list shows that branch.
  auto G = NewForm();
  Choose(G->cmbSubUnitType, 33);  // id 34: criminal police
  EXPECT_EQ("Національна Поліція", Text(G->cmbBranch));
  EXPECT_EQ(brNationalPolice, G->CurrentBranch);
  EXPECT_EQ(6, G->cmbSubUnitType->count());
  EXPECT_EQ(34, G->cmbSubUnitType->currentData().toInt());
  EXPECT_EQ("Національна Поліція - Кримінальна поліція", Text(G->cmbSubUnitType));
  EXPECT_EQ("P:K", G->SubUnitTypeCode());
}


// On the work areas of the screens the range is run on (1024x600 and
// 800x600, whole and less a desktop panel) and at the usual font sizes, the
// window opens maximised, its normal size and title bar within the work
// area, and can be made as small as the room and smaller with every field
// and text whole; where the screen has room it has its own size, centred.
TEST_F(MainFormTest, OpensWholeOnTheScreensOfTheRange) {
  testenv::OnEachRangeScreen([&](const QRect& Area) {
    std::filesystem::remove(ConfigFile());  // no question about the last session
    auto F = NewForm();
    ASSERT_TRUE(F->LoadStaffFile(StaffFixture("editor.staff")));
    testenv::ExpectOpensWhole(F.get(), Area, QSize(1129, 670),
                              {F->cmbBranch, F->cmbSubUnitType, F->edtUnit, F->edtSubUnit, F->sgrdCommander,
                               F->sgrdStaff, F->sbpTotal, F->sbpEnabled, F->sbpWeapons});
    F->Modified = false;  // closes without the question
  });
}

}  // namespace
