// The sub-unit editor over a seeded range database, offscreen, with a stub
// staff editor (a shell script where the range program looks for Lindor).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include "AppDbTest.h"
#include "IniFiles.h"
#include "ScreenFit.h"
#include "vekCommon.h"
#include "vekDBGrid.h"
#include "vekProgramVersions.h"
#include "vekStaffImport.h"
#include "vekSubUnitsEdit.h"

namespace {

using testenv::TAskedKind;
using testenv::TPromptKind;

// Each test starts on a database seeded by SeedUnits, with companion programs looked up in
// Programs, which is where StubEditor writes the staff editor.
class SubUnitsEditTest : public TAppDbTest {
 protected:
  void SetUp() override {
    TAppDbTest::SetUp();
    // If the base set-up has already failed fatally, seeding and pointing at Programs are skipped.
    if (HasFatalFailure()) return;
    SeedUnits();
    SetCompanionProgramDir(Programs.Path());
  }
  void TearDown() override {
    // Both folders are set through free functions, so they are reset here rather than left for the
    // next test. ImportAndExportFolders is the test that sets the media root.
    SetCompanionProgramDir("");
    SetRemovableMediaRoot("");
    TAppDbTest::TearDown();
  }

  // Writes the stub staff editor: it logs its arguments, the mode of the
  // file and a copy of it, then runs Action on the file ("$2").
  void StubEditor(const std::string& Action) {
    testenv::WriteFileBytes(Programs / "Lindor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Log + "'\nstat -c %a \"$2\" >> '" +
                                                     Log + "'\ncp \"$2\" '" + Copy + "'\n" + Action + "\n");
    ::chmod((Programs / "Lindor").c_str(), 0700);
  }
  // Splits the log at each '\n'. The script ends every line with a newline, so "a\nb\n" gives
  // {"a", "b"} and no trailing empty entry.
  std::vector<std::string> LogLines() {
    std::vector<std::string> R;
    const std::string S = testenv::ReadFileBytes(Log);
    for (size_t P = 0; P < S.size();) {
      const size_t E = S.find('\n', P);
      R.push_back(S.substr(P, E - P));
      P = E + 1;
    }
    return R;
  }
  // The whole state of the staff tables.
  std::vector<std::string> StaffState() {
    // SubUnit comes first, ordered by id, followed by every row of the other four tables.
    // Comparing two snapshots shows whether an action wrote anything at all.
    std::vector<std::string> R = Rows("select * from SubUnit order by idSubUnit");
    for (const char* T : {"Unit", "Soldier", "Staff", "Commander"}) {
      const std::vector<std::string> More = Rows(std::string("select * from `") + T + "`");
      R.insert(R.end(), More.begin(), More.end());
    }
    return R;
  }
  // Reads the name from the query's current row, which is the row that LocateSubUnit, a deletion
  // or an import last moved to.
  std::string CurrentName(TfrmSubUnitsEdit& F) { return F.querySubUnit.FieldByName("SubUnitName").AsString(); }
  // The form with its list open on sub-unit 1.
  void Open(TfrmSubUnitsEdit& F) {
    // The list must be open before LocateSubUnit can move the current row to the sub-unit with
    // that id.
    F.OpenList();
    ASSERT_TRUE(F.LocateSubUnit(1));
  }

  // Programs holds only the stub editor. Files holds the log, the copy of the handed file and any
  // exported staff files.
  testenv::TempDir Programs, Files;
  // These paths are built from Files, so they rely on Files being declared before them.
  const std::string Log = Files / "args.log", Copy = Files / "handed.staff";
};

TEST_F(SubUnitsEditTest, FormOfTheEditor) {
  TfrmSubUnitsEdit F(nullptr);
  F.OpenList();
  EXPECT_EQ("Редактор підрозділів", F.windowTitle().toStdString());
  const struct {
    QAction* Action;
    const char* Name;
    const char* Caption;
    const char* Hint;
    QKeySequence Key;
  } Actions[] = {
      {F.actUse, "actUse", "Обрати", "Обрати", QKeySequence()},
      {F.actEdit, "actEdit", "Редагувати", "Редагувати", QKeySequence(Qt::Key_F2)},
      {F.actImport, "actImport", "Імпорт..", "Імпортувати staff-файл", QKeySequence(Qt::Key_Insert)},
      {F.actExport, "actExport", "Експорт..", "Експортувати staff-файл", QKeySequence()},
      {F.actDelete, "actDelete", "Видалити", "Видалити", QKeySequence(Qt::Key_Delete)},
      {F.actClear, "actClear", "Видалити всі", "Видалити всі", QKeySequence()},
  };
  for (const auto& A : Actions) {
    EXPECT_EQ(A.Name, A.Action->objectName().toStdString());
    EXPECT_EQ(A.Caption, A.Action->text().toStdString());
    EXPECT_EQ(A.Hint, A.Action->toolTip().toStdString());
    EXPECT_EQ(A.Key, A.Action->shortcut());
  }
  // The toolbar holds all six actions in this order. The popup menu holds the same actions without
  // actUse.
  EXPECT_EQ((QList<QAction*>{F.actUse, F.actEdit, F.actImport, F.actExport, F.actDelete, F.actClear}),
            F.tbrSubUnits->actions());
  EXPECT_EQ((QList<QAction*>{F.actEdit, F.actImport, F.actExport, F.actDelete, F.actClear}), F.pmnuSubUnits->actions());
  QAbstractItemModel* M = F.dbgridSubUnit->model();
  ASSERT_EQ(4, M->columnCount());
  const char* Labels[] = {"Підрозділ", "Частина", "Тип підрозділу", "Рід військ"};
  for (int C = 0; C < 4; ++C) EXPECT_EQ(Labels[C], M->headerData(C, Qt::Horizontal).toString().toStdString());
  // The seed gives three sub-units, and row 2 is the third of them.
  EXPECT_EQ(3, M->rowCount());
  EXPECT_EQ("Патруль", M->index(2, 0).data().toString().toStdString());
  EXPECT_EQ("Національна Гвардія", M->index(2, 3).data().toString().toStdString());
  EXPECT_EQ(QColor(0xF5, 0xFF, 0xF5), F.dbgridSubUnit->palette().color(QPalette::AlternateBase));
  // Both file dialogs share the extension and the filter. Opening needs an existing file, and
  // saving asks before it overwrites one.
  for (const TFileDialog* D : {static_cast<const TFileDialog*>(&F.dlgOpen), static_cast<const TFileDialog*>(&F.dlgSave)}) {
    EXPECT_EQ(".staff", D->DefaultExt);
    EXPECT_EQ("Krovel Staff Files|*.staff|Всі файли|*.*", D->Filter);
  }
  EXPECT_EQ(ofFileMustExist, F.dlgOpen.Options);
  EXPECT_EQ(ofOverwritePrompt, F.dlgSave.Options);
}

// On the screens the range is run on the editor has its own size (900x500)
// where the screen has room for it and the room's size where it has not;
// its least size fits the room, its texts whole there.
TEST_F(SubUnitsEditTest, FitsTheScreensOfTheRange) {
  for (const QRect& Area : testenv::RangeWorkAreas) {
    SCOPED_TRACE(testenv::AreaText(Area));
    const testenv::TScopedWorkArea Screen(Area);
    TfrmSubUnitsEdit F(nullptr);
    F.OpenList();
    // The room is the work area less the title bar. For example, a 1024x600 area with a 24-pixel
    // title bar leaves 1024x576, so the form stays 900x500. An 800x480 area leaves 800x456, and
    // the form takes exactly that.
    const int TitleBar = F.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &F);
    const QSize Room = Area.size() - QSize(0, TitleBar);
    EXPECT_EQ(QSize(900, 500).boundedTo(Room), F.size());
    // At its least size the form must still fit the room and cut no text.
    testenv::ShowAtSmallestSize(&F);
    EXPECT_LE(F.width(), Room.width());
    EXPECT_LE(F.height(), Room.height());
    EXPECT_EQ("", testenv::CutTexts(&F));
  }
}

TEST_F(SubUnitsEditTest, DeleteAsksAndTakesTheUnitWithItsLastSubUnit) {
  TfrmSubUnitsEdit F(nullptr);
  F.OpenList();
  ASSERT_TRUE(F.LocateSubUnit(2));
  // Answers are used in order: No for the first trigger, which leaves three rows and Changed
  // false, then Yes for the second.
  Prompter.Answer(mrNo).Answer(mrYes);
  F.actDelete->trigger();
  EXPECT_EQ(3, Count("SubUnit"));
  EXPECT_FALSE(F.Changed);
  F.actDelete->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("Видалити підрозділ \"2 взвод\" (В/ч А0001) ?", Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
  EXPECT_TRUE(F.Changed);
  EXPECT_EQ((std::vector<std::string>{"1", "3"}), Rows("select idSubUnit from SubUnit order by idSubUnit"));
  // Sub-unit 2's unit still holds sub-unit 1, so both units remain.
  EXPECT_EQ(2, Count("Unit"));
  // After a deletion the current row moves to the row before the deleted one.
  EXPECT_EQ("1 взвод", CurrentName(F));  // the row before
  EXPECT_EQ(2, F.dbgridSubUnit->model()->rowCount());

  ASSERT_TRUE(F.LocateSubUnit(3));
  Prompter.Answer(mrYes);
  F.actDelete->trigger();
  // Sub-unit 3 was the last in its unit, so the unit goes with it.
  EXPECT_EQ((std::vector<std::string>{"1"}), Rows("select idUnit from Unit"));

  // Clearing asks once per trigger. No keeps the one remaining sub-unit, and Yes then empties all
  // five staff tables.
  Prompter.Answer(mrNo).Answer(mrYes);
  F.actClear->trigger();
  EXPECT_EQ(1, Count("SubUnit"));
  F.actClear->trigger();
  EXPECT_EQ("Видалити всі підрозділи?", Prompter.Prompts.back().Text);
  EXPECT_EQ(0, Count("SubUnit") + Count("Unit") + Count("Soldier") + Count("Staff") + Count("Commander"));
  EXPECT_EQ(0, F.dbgridSubUnit->model()->rowCount());
  // Nothing to delete, edit or export in an empty list.
  const size_t Asked = Prompter.Prompts.size();
  // With an empty list these three actions neither prompt nor open a dialog.
  F.actDelete->trigger();
  F.actEdit->trigger();
  F.actExport->trigger();
  EXPECT_EQ(Asked, Prompter.Prompts.size());
  EXPECT_TRUE(Dialogs.Asked.empty());
}

TEST_F(SubUnitsEditTest, EditingWithoutAChangeWritesNothing) {
  SetProgramStarter(nullptr);  // the stub really runs
  // The stub exits with status 3 and leaves the file unchanged. That exit status raises no prompt,
  // and the unchanged file writes nothing.
  StubEditor("exit 3");
  const std::vector<std::string> Before = StaffState();
  TfrmSubUnitsEdit F(nullptr);
  Open(F);
  F.actEdit->trigger();
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ(Before, StaffState());
  EXPECT_FALSE(F.Changed);
  // It got "-emode" and a private temporary file holding the export; the file is gone afterwards.
  const std::vector<std::string> Args = LogLines();
  // The three lines are the mode switch, the temporary file's path and its mode.
  ASSERT_EQ(3u, Args.size());
  EXPECT_EQ("-emode", Args[0]);
  // Mode 600 means only the owner can read or write the handed file.
  EXPECT_EQ("600", Args[2]);
  EXPECT_FALSE(testenv::ReadFileBytes(Copy).empty());
  // A direct export of sub-unit 1 gives the bytes the editor should have been handed.
  ExportStaff(Files / "expected.staff", 1);
  EXPECT_EQ(testenv::ReadFileBytes(Files / "expected.staff"), testenv::ReadFileBytes(Copy));
  struct stat St {};
  // Both the temporary file and the folder holding it are gone once the edit returns.
  EXPECT_NE(0, ::stat(Args[1].c_str(), &St));
  EXPECT_NE(0, ::stat(Args[1].substr(0, Args[1].rfind('/')).c_str(), &St));
}

TEST_F(SubUnitsEditTest, AnEditSavedAtOnceIsImported) {
  SetProgramStarter(nullptr);
  // Saved within the same second: seen by its content.
  StubEditor("sed -i 's#</Staff>#<Soldier><Rank>солдат</Rank><Weapon Type=\"M\"/><LastName>Новий</LastName>"
             "</Soldier></Staff>#' \"$2\"");
  TfrmSubUnitsEdit F(nullptr);
  Open(F);
  // Adding a soldier changes the file even when its time stamp stays the same, so the edit is
  // imported.
  F.actEdit->trigger();
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_TRUE(F.Changed);
  const std::string ID = Value("select idSubUnit from SubUnit where Name='1 взвод'");
  // The edited sub-unit comes back under a new id, and the form moves its current row to that id.
  EXPECT_NE("1", ID);
  EXPECT_EQ(std::stoi(ID), F.querySubUnit.FieldByName("idSubUnit").AsInteger());
  EXPECT_EQ("1 взвод", CurrentName(F));
  // The private staff lists the three seeded soldiers and then the added one. The commander is
  // kept.
  EXPECT_EQ((std::vector<std::string>{"Коваль", "Шевчук", "Ткач", "Новий"}),
            Rows("select LastName from ViewPrivateStaff where idSubUnit=" + ID));
  EXPECT_EQ((std::vector<std::string>{"Петренко"}), Rows("select LastName from ViewCommander where idSubUnit=" + ID));
  // No unit is added, and the sub-unit count stays 3: the old sub-unit's rows are replaced rather
  // than joined by a copy.
  EXPECT_EQ((std::vector<std::string>{"1|В/ч А0001", "2|В/ч Б0002"}), Rows("select idUnit, Name from Unit order by idUnit"));
  EXPECT_EQ(5, Count("Soldier"));
  EXPECT_EQ(3, Count("SubUnit"));
}

TEST_F(SubUnitsEditTest, AnEditThatNoLongerImportsKeepsTheSubUnit) {
  SetProgramStarter(nullptr);
  // Each case damages the handed file in a different way: text that is not a document, an unknown
  // sub-unit type, no SubUnit element, or no file at all.
  const struct {
    const char* Action;
    std::string Message;
  } Cases[] = {
      {"printf 'broken' > \"$2\"", "Некоректний документ"},
      {"sed -i 's#<Type>G:M</Type>#<Type>Q:Z</Type>#' \"$2\"",
       std::string("У базі даних не знайдено тип підрозділу з ідентифікатором \"Q:Z\"\r"
                   "Зверніться до розробника програми mailto:") +
           AboutEmail},
      {"sed -i 's#<SubUnit>.*</SubUnit>##' \"$2\"",
       "В документі не знайдено необхідних даних:  <SubUnit> - назва підрозділу\rПродовжити неможливо"},
      {"rm \"$2\"", "Не вдалося завантажити документ"},
  };
  const std::vector<std::string> Before = StaffState();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Action);
    Prompter.Prompts.clear();
    // The script and the form are made anew for each case, so Changed starts false every time.
    StubEditor(C.Action);
    TfrmSubUnitsEdit F(nullptr);
    Open(F);
    F.actEdit->trigger();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(C.Message, Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
    // After each error the staff tables, Changed and the current row are as they were.
    EXPECT_EQ(Before, StaffState());
    EXPECT_FALSE(F.Changed);
    EXPECT_EQ("1 взвод", CurrentName(F));
  }
}

TEST_F(SubUnitsEditTest, AMissingStaffEditorIsReportedBeforeAnythingIsWritten) {
  TfrmSubUnitsEdit F(nullptr);
  Open(F);
  // The first trigger finds no editor file at all. The second finds one without execute
  // permission.
  F.actEdit->trigger();
  testenv::WriteFileBytes(Programs / "Lindor", "#!/bin/sh\n");
  ::chmod((Programs / "Lindor").c_str(), 0600);
  F.actEdit->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  for (const auto& P : Prompter.Prompts) {
    EXPECT_EQ("Неможливо виконати програму \"" + Programs / "Lindor" + "\"", P.Text);
    EXPECT_EQ("ПОМИЛКА", P.Caption);
  }
  // Both failures name the full path, and no program start is recorded.
  EXPECT_TRUE(Dialogs.Started.empty());
}

TEST_F(SubUnitsEditTest, ImportAndExportFolders) {
  testenv::TempDir Root;
  const testenv::ScopedEnv User("USER", "tester");
  const std::string Media = Root / "run/media/tester";
  ::mkdir((Root / "run").c_str(), 0700);
  ::mkdir((Root / "run/media").c_str(), 0700);
  ::mkdir(Media.c_str(), 0700);
  // With USER set to tester, the removable media folder found under Root is run/media/tester.
  SetRemovableMediaRoot(Root.Path());
  ExportStaff(Media + "/stick.staff", 1);
  ExportStaff(Files / "desk.staff", 3);
  const auto Key = [this](const char* Name) {
    const TMemIniFile Ini(UserConfigFile);
    return Ini.ReadString("LastSession", Name, "<none>");
  };

  TfrmSubUnitsEdit F(nullptr);
  F.OpenList();
  int32_t U = 0, S = 0;
  // From the stick: the key stays out, the next dialog opens there again.
  Dialogs.Answer(Media + "/stick.staff");
  EXPECT_TRUE(F.ImportStaffWithDialog(U, S));
  EXPECT_EQ(1, S);
  // A file taken from the stick leaves ImportDir unset, so the next dialog opens on the stick
  // again.
  EXPECT_EQ("<none>", Key("ImportDir"));
  // From another folder: remembered.
  Dialogs.Answer(Files / "desk.staff");
  EXPECT_TRUE(F.ImportStaffWithDialog(U, S));
  EXPECT_EQ(3, S);
  EXPECT_EQ(Files.Path(), Key("ImportDir"));
  // The imported sub-unit becomes the form's current row.
  EXPECT_EQ("Патруль", CurrentName(F));
  // Cancelled: nothing changes.
  Dialogs.Cancel();
  EXPECT_FALSE(F.ImportStaffWithDialog(U, S));
  // A document the import rejects still moves the folder.
  testenv::WriteFileBytes(Media + "/bad.staff", "nothing");
  Dialogs.Answer(Media + "/bad.staff");
  EXPECT_FALSE(F.ImportStaffWithDialog(U, S));
  // Picking a file on the stick removes the ImportDir remembered earlier, even though this import
  // fails.
  EXPECT_EQ("<none>", Key("ImportDir"));
  // The four dialogs are the three imports plus the cancelled one. The first two open on the stick
  // because nothing was remembered yet.
  ASSERT_EQ(4u, Dialogs.Asked.size());
  EXPECT_EQ(TAskedKind::OpenFile, Dialogs.Asked[0].Kind);
  EXPECT_EQ("dlgOpen", Dialogs.Asked[0].Name);
  EXPECT_EQ(Media, Dialogs.Asked[0].InitialDir);
  EXPECT_EQ(Media, Dialogs.Asked[1].InitialDir);
  EXPECT_EQ(Files.Path(), Dialogs.Asked[2].InitialDir);

  // Export: its own folder, else the import's, else the stick.
  Dialogs.Asked.clear();
  ASSERT_TRUE(F.LocateSubUnit(2));
  // The three answers are used in order by the three exports below.
  Dialogs.Answer(Files / "out.staff").Answer(Media + "/out.staff").Answer(Files / "again.staff");
  EXPECT_TRUE(F.ExportStaffWithDialog());
  EXPECT_EQ(Files.Path(), Key("ExportDir"));
  EXPECT_TRUE(F.ExportStaffWithDialog());
  // Saving to the stick removes ExportDir again.
  EXPECT_EQ("<none>", Key("ExportDir"));
  EXPECT_TRUE(F.ExportStaffWithDialog());
  ASSERT_EQ(3u, Dialogs.Asked.size());
  EXPECT_EQ(TAskedKind::SaveFile, Dialogs.Asked[0].Kind);
  EXPECT_EQ("dlgSave", Dialogs.Asked[0].Name);
  EXPECT_EQ(Media, Dialogs.Asked[0].InitialDir);  // no folder was remembered yet
  EXPECT_EQ(Files.Path(), Dialogs.Asked[1].InitialDir);
  // With no ExportDir and no ImportDir left, the third export falls back to the stick.
  EXPECT_EQ(Media, Dialogs.Asked[2].InitialDir);
  // The first export wrote sub-unit 2, the row located above.
  EXPECT_NE(std::string::npos, testenv::ReadFileBytes(Files / "out.staff").find("<SubUnit>2 взвод</SubUnit>"));
}

TEST_F(SubUnitsEditTest, ImportStaffFileWithoutTheEditor) {
  ExportStaff(Files / "p.staff", 3);
  // Deleting the sub-unit first means the import brings it back as the only sub-unit with that
  // name.
  DeleteSubUnit(3);
  Dialogs.Answer(Files / "p.staff");
  int32_t U = 0, S = 0;
  EXPECT_TRUE(ImportStaffFile(U, S));
  // U and S receive the ids that the import gave the unit and the sub-unit, found here by their
  // names.
  EXPECT_EQ(Value("select idUnit from Unit where Name='В/ч Б0002'"), std::to_string(U));
  EXPECT_EQ(Value("select idSubUnit from SubUnit where Name='Патруль'"), std::to_string(S));
  EXPECT_EQ(Files.Path(), TMemIniFile(UserConfigFile).ReadString("LastSession", "ImportDir", ""));
}

// The import action as the operator uses it in the open editor: the
// imported sub-unit becomes the current row, and the editor reports a
// change when it is closed.
TEST_F(SubUnitsEditTest, TheImportActionSelectsTheImportedSubUnit) {
  ExportStaff(Files / "p.staff", 3);
  DeleteSubUnit(3);
  Dialogs.Answer(Files / "p.staff");
  std::string Current;
  // The lambda runs inside the modal editor. Even though the editor is rejected, SelectSubUnit
  // reports suerChanged because the import changed the data.
  testenv::OnModal<TfrmSubUnitsEdit>([&](TfrmSubUnitsEdit& E) {
    E.LocateSubUnit(1);
    E.actImport->trigger();
    Current = CurrentName(E);
    E.reject();
  });
  int32_t U = 0, S = 0;
  EXPECT_EQ(suerChanged, SelectSubUnit(nullptr, U, S));
  EXPECT_EQ("Патруль", Current);
  EXPECT_EQ("1", Value("select count(*) from SubUnit where Name='Патруль'"));
  EXPECT_TRUE(Prompter.Prompts.empty());
}

// An import that the database breaks off shows the error and leaves the
// database and the editor as they were.
TEST_F(SubUnitsEditTest, AnImportTheDatabaseBreaksOffWritesNothing) {
  ExportStaff(Files / "platoon.staff", 1);
  DeleteSubUnit(1);
  // Without the Soldier table the import fails partway through.
  Exec("drop table Soldier");
  const std::vector<std::string> Before = Rows("select * from SubUnit order by idSubUnit");
  Dialogs.Answer(Files / "platoon.staff");
  std::string Current;
  testenv::OnModal<TfrmSubUnitsEdit>([&](TfrmSubUnitsEdit& E) {
    E.LocateSubUnit(2);
    E.actImport->trigger();
    Current = CurrentName(E);
    E.reject();
  });
  int32_t U = 0, S = 0;
  // Nothing changed, so closing gives suerCancel, and the current row stays on sub-unit 2.
  EXPECT_EQ(suerCancel, SelectSubUnit(nullptr, U, S));
  EXPECT_EQ("2 взвод", Current);
  EXPECT_EQ(Before, Rows("select * from SubUnit order by idSubUnit"));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  // The prompt shows the database's own error text.
  EXPECT_EQ("Table '" + DbName() + ".Soldier' doesn't exist", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
}

TEST_F(SubUnitsEditTest, SelectSubUnitResults) {
  int32_t U = 0, S = 0;
  testenv::OnModal<TfrmSubUnitsEdit>([](TfrmSubUnitsEdit& E) {
    E.LocateSubUnit(3);
    // A double-click on sub-unit 3 selects it, giving its unit id 2 and sub-unit id 3.
    emit E.dbgridSubUnit->doubleClicked(E.dbgridSubUnit->currentIndex());
  });
  EXPECT_EQ(suerSelected, SelectSubUnit(nullptr, U, S));
  EXPECT_EQ(2, U);
  EXPECT_EQ(3, S);
  testenv::OnModal<TfrmSubUnitsEdit>([](TfrmSubUnitsEdit& E) { E.reject(); });
  EXPECT_EQ(suerCancel, SelectSubUnit(nullptr, U, S));
  Prompter.Answer(mrYes);
  testenv::OnModal<TfrmSubUnitsEdit>([](TfrmSubUnitsEdit& E) {
    E.LocateSubUnit(2);
    E.actDelete->trigger();
    int Key = Qt::Key_Escape;
    // Escape closes the editor. The deletion before it turns the result into suerChanged rather
    // than suerCancel.
    E.dbgridSubUnit->OnKeyDown(Key, Qt::NoModifier);
  });
  EXPECT_EQ(suerChanged, SelectSubUnit(nullptr, U, S));
  testenv::OnModal<TfrmSubUnitsEdit>([](TfrmSubUnitsEdit& E) {
    int Key = Qt::Key_Return;
    // Return takes the grid's current row, here the first one, sub-unit 1.
    E.dbgridSubUnit->OnKeyDown(Key, Qt::NoModifier);
  });
  EXPECT_EQ(suerSelected, SelectSubUnit(nullptr, U, S));
  EXPECT_EQ(1, S);
}

}  // namespace
