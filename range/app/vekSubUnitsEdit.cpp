/*
 * Builds the sub-unit dialog over ViewSubUnit: a toolbar, a context menu and a grid, all driven by
 * one set of actions. Selecting, deleting, importing and editing each change the database through
 * vekStaffImport, set Changed, then refresh the grid and move to the affected row. Folder choices
 * for the file dialogs are read from and written back to the per-user settings file around each
 * import or export. SelectSubUnit and ImportStaffFile create the dialog for one use and destroy it
 * at the end of the call.
 */
#include "vekSubUnitsEdit.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "IniFiles.h"
#include "keDialogs.h"
#include "vekApplication.h"
#include "vekCommon.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekEditFile.h"
#include "vekData.h"
#include "vekInit.h"
#include "vekQtGlue.h"
#include "vekStaffImport.h"
#include "vekWorkArea.h"

namespace {

constexpr const char* SStaffFilter = "Krovel Staff Files|*.staff|Всі файли|*.*";

// The folder of a file name, without a trailing "/" ("/" itself for the root).
std::string FolderOf(const std::string& FileName) {
  const size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : FileName.substr(0, Slash);
}

std::string WithoutTrailingSlash(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

std::string MediaDir() {
  std::string Dir;
  GetRemovableMediaDir(Dir);
  return Dir;
}

// Gives an empty string when the key is missing. Callers read empty as "no folder stored".
std::string ReadFolderSetting(const char* Key) {
  const TMemIniFile Ini(UserConfigFile);
  return Ini.ReadString(SLastSessionSection, Key, "");
}

// Key := the folder, or no key when the folder is the removable-media folder.
void StoreFolderSetting(const char* Key, const std::string& Folder, const std::string& Media) {
  // Ensures the settings file exists, created readable by the user alone, before TMemIniFile
  // writes it back.
  PrepareUserConfigFile();
  TMemIniFile Ini(UserConfigFile);
  // Both sides lose their trailing slashes first, so "/media/usb/" and "/media/usb" count as the
  // same folder and the key is removed.
  if (WithoutTrailingSlash(Folder) == WithoutTrailingSlash(Media))
    Ini.DeleteKey(SLastSessionSection, Key);
  else
    Ini.WriteString(SLastSessionSection, Key, WithoutTrailingSlash(Folder));
  Ini.UpdateFile();
}

}  // namespace

// querySubUnit is bound to dmoMain's connection, so the data module must exist before this dialog
// is built.
TfrmSubUnitsEdit::TfrmSubUnitsEdit(QWidget* Owner) : QDialog(Owner), querySubUnit(&dmoMain->DBConnection) {
  setObjectName("frmSubUnitsEdit");
  setWindowTitle("Редактор підрозділів");
  // Its own size where the screen has room for it.
  resize(WorkAreaFit(this, QSize(900, 500)));

  // The shortcuts work within the dialog.
  using T = TfrmSubUnitsEdit;
  NewActions(this, *this, this,
             {{&T::actUse, "actUse", "Обрати", &T::actUseExecute, {.LocalShortCut = true, .AddToOwner = true}},
              {&T::actEdit, "actEdit", "Редагувати", &T::actEditExecute,
               {.ShortCut = Qt::Key_F2, .LocalShortCut = true, .AddToOwner = true}},
              {&T::actImport, "actImport", "Імпорт..", &T::actImportExecute,
               {.Hint = Q("Імпортувати staff-файл"), .ShortCut = Qt::Key_Insert,
                .LocalShortCut = true, .AddToOwner = true}},
              {&T::actExport, "actExport", "Експорт..", &T::actExportExecute,
               {.Hint = Q("Експортувати staff-файл"), .LocalShortCut = true, .AddToOwner = true}},
              {&T::actDelete, "actDelete", "Видалити", &T::actDeleteExecute,
               {.ShortCut = Qt::Key_Delete, .LocalShortCut = true, .AddToOwner = true}},
              {&T::actClear, "actClear", "Видалити всі", &T::actClearExecute,
               {.LocalShortCut = true, .AddToOwner = true}}});

  tbrSubUnits = new QToolBar(this);
  tbrSubUnits->setObjectName("tbrSubUnits");
  tbrSubUnits->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbrSubUnits->addActions({actUse, actEdit, actImport, actExport, actDelete, actClear});

  dbgridSubUnit = new TRxDBGrid(this);
  dbgridSubUnit->setObjectName("dbgridSubUnit");
  dbgridSubUnit->SetAlternateColor(0xF5FFF5);
  dbgridSubUnit->SetDataSet(&querySubUnit);
  dbgridSubUnit->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers Shift) { dbgridSubUnitKeyDown(Key, Shift); };
  // A double click goes through actUse, which accepts only when the current row has a positive
  // idSubUnit.
  connect(dbgridSubUnit, &QAbstractItemView::doubleClicked, actUse, &QAction::trigger);
  pmnuSubUnits = new QMenu(this);
  pmnuSubUnits->setObjectName("pmnuSubUnits");
  pmnuSubUnits->addActions({actEdit, actImport, actExport, actDelete, actClear});
  dbgridSubUnit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dbgridSubUnit, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
    pmnuSubUnits->popup(dbgridSubUnit->viewport()->mapToGlobal(Pos));
  });

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(tbrSubUnits);
  Layout->addWidget(dbgridSubUnit, 1);

  for (TFileDialog* D : {static_cast<TFileDialog*>(&dlgOpen), static_cast<TFileDialog*>(&dlgSave)}) {
    D->DefaultExt = ".staff";
    D->Filter = SStaffFilter;
  }
  dlgOpen.Options = ofFileMustExist;
  dlgSave.Options = ofOverwritePrompt;

  // The fields are created from the query text before they are labelled, because FieldByName below
  // needs them to exist.
  querySubUnit.SQL.SetText("select * from ViewSubUnit");
  CreateDatasetFields(querySubUnit);
  const struct {
    const char* Name;
    const char* Label;
    int32_t Width;
  } Shown[] = {{"SubUnitName", "Підрозділ", 30},
               {"UnitName", "Частина", 20},
               {"SubUnitTypeName", "Тип підрозділу", 30},
               {"BranchName", "Рід військ", 30}};
  for (const auto& F : Shown) {
    TDBField& Field = querySubUnit.FieldByName(F.Name);
    Field.DisplayLabel = F.Label;
    Field.DisplayWidth = F.Width;
  }
  // These columns are only hidden from the grid. CurrentSubUnitID and SelectSubUnit still read
  // idSubUnit and idUnit from them.
  for (const char* Hidden : {"idSubUnit", "idUnit", "TypeIdent"}) querySubUnit.FieldByName(Hidden).Visible = false;
}

TfrmSubUnitsEdit::~TfrmSubUnitsEdit() { querySubUnit.Close(); }

void TfrmSubUnitsEdit::OpenList() {
  querySubUnit.Open();
  dbgridSubUnit->Reload();
  dbgridSubUnit->setFocus();
}

void TfrmSubUnitsEdit::RefreshList() {
  RefreshDataset(querySubUnit, false);
  dbgridSubUnit->Reload();
}

// Gives 0 when the list is closed or has no current row. Callers treat any value of 0 or less as
// "nothing selected".
int32_t TfrmSubUnitsEdit::CurrentSubUnitID() const {
  if (!querySubUnit.Active() || !dbgridSubUnit->HasCurrentRecord()) return 0;
  return querySubUnit.FieldByName("idSubUnit").AsInteger();
}

// Scans records 1 to RecordCount in order, moving the dataset cursor as it goes. When nothing
// matches, it returns to the row it started from.
bool TfrmSubUnitsEdit::LocateSubUnit(int32_t SubUnitID) {
  if (!querySubUnit.Active()) return false;
  const int32_t Current = querySubUnit.RecNo();
  for (int32_t R = 1; R <= querySubUnit.RecordCount(); ++R) {
    querySubUnit.SetRecNo(R);
    if (querySubUnit.FieldByName("idSubUnit").AsInteger() == SubUnitID) {
      dbgridSubUnit->SelectRecord(R);
      return true;
    }
  }
  dbgridSubUnit->SelectRecord(Current);
  return false;
}

void TfrmSubUnitsEdit::actUseExecute() {
  if (CurrentSubUnitID() > 0) accept();
}

void TfrmSubUnitsEdit::actDeleteExecute() {
  if (CurrentSubUnitID() <= 0) return;
  if (Confirm("Видалити підрозділ \"" + querySubUnit.FieldByName("SubUnitName").AsString() + "\" (" +
                  querySubUnit.FieldByName("UnitName").AsString() + ") ?",
              "Запит"))
    DeleteSubUnit();
}

void TfrmSubUnitsEdit::DeleteSubUnit() {
  // The row number is taken before the list is refreshed. Deleting row 3 then stands on row 2, and
  // deleting row 1 stays on row 1.
  const int32_t RecNo = querySubUnit.RecNo();
  ::DeleteSubUnit(CurrentSubUnitID());
  Changed = true;
  RefreshList();
  if (RecNo > 0) dbgridSubUnit->SelectRecord(std::max(RecNo - 1, 1));
}

void TfrmSubUnitsEdit::actClearExecute() {
  if (!Confirm("Видалити всі підрозділи?", "Запит")) return;
  ClearSubUnits();
  Changed = true;
  RefreshList();
}

void TfrmSubUnitsEdit::actEditExecute() {
  const int32_t SubUnitID = CurrentSubUnitID();
  if (SubUnitID <= 0) return;
  const std::string Editor = CompanionProgramPath("Lindor");
  if (!IsExecutableProgram(Editor)) {
    ShowError("Неможливо виконати програму \"" + Editor + "\"", "ПОМИЛКА");
    return;
  }
  // The sub-unit is exported to a private temporary file, and its state is recorded before the
  // editor runs. If the editor leaves the file unchanged, nothing in the database is touched.
  const TPrivateTempFile File;
  ExportStaff(File.Name(), SubUnitID);
  const TFileState Before = FileState(File.Name());
  LaunchProgram(Editor, {"-emode", File.Name()}, true);
  if (FileState(File.Name()) == Before) return;

  // The edited document is checked before the sub-unit is replaced; a
  // document that fails leaves the sub-unit as it was.
  TStaffImport Import;
  if (!PrepareStaffImport(File.Name(), Import)) return;
  int32_t UnitID = 0, NewSubUnitID = 0;
  // The delete and the store share one transaction, so a failed store leaves the old sub-unit in
  // place. The stored sub-unit gets a new ID, and the list then moves to that ID.
  RunInTransaction(dmoMain->DBConnection, [&] {
    ::DeleteSubUnit(SubUnitID);
    StoreStaffImport(Import, UnitID, NewSubUnitID);
  });
  Changed = true;
  RefreshList();
  LocateSubUnit(NewSubUnitID);
}

bool TfrmSubUnitsEdit::ImportStaffWithDialog(int32_t& UnitID, int32_t& SubUnitID) {
  const std::string ImportDir = ReadFolderSetting("ImportDir");
  const std::string Media = MediaDir();
  // Opens in the stored import folder, or in the removable-media folder when none is stored.
  dlgOpen.InitialDir = ImportDir.empty() ? Media : ImportDir;
  if (!dlgOpen.Execute()) return false;
  const std::string Folder = FolderOf(dlgOpen.FileName);
  dlgOpen.InitialDir = Folder;
  const bool Imported = ImportStaff(dlgOpen.FileName, UnitID, SubUnitID);
  if (Imported) {
    Changed = true;
    if (querySubUnit.Active()) {
      RefreshList();
      LocateSubUnit(SubUnitID);
    }
  }
  // The folder is stored whenever a file was chosen, even when the import itself failed.
  StoreFolderSetting("ImportDir", Folder, Media);
  return Imported;
}

bool TfrmSubUnitsEdit::ExportStaffWithDialog() {
  const int32_t SubUnitID = CurrentSubUnitID();
  if (SubUnitID <= 0) return false;
  std::string Dir = ReadFolderSetting("ExportDir");
  // Export falls back to the import folder when no export folder has been stored yet.
  if (Dir.empty()) Dir = ReadFolderSetting("ImportDir");
  const std::string Media = MediaDir();
  dlgSave.InitialDir = Dir.empty() ? Media : Dir;
  if (!dlgSave.Execute()) return false;
  ExportStaff(dlgSave.FileName, SubUnitID);
  StoreFolderSetting("ExportDir", FolderOf(dlgSave.FileName), Media);
  return true;
}

void TfrmSubUnitsEdit::actImportExecute() {
  int32_t UnitID = 0, SubUnitID = 0;
  ImportStaffWithDialog(UnitID, SubUnitID);
}

void TfrmSubUnitsEdit::actExportExecute() { ExportStaffWithDialog(); }

void TfrmSubUnitsEdit::dbgridSubUnitKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  // Any Ctrl, Alt or Shift combination is left to the grid. Setting Key to 0 marks the key as
  // consumed.
  if (Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    Key = 0;
    accept();
  } else if (Key == Qt::Key_Escape) {
    Key = 0;
    reject();
  }
}

TSubUnitEditResult SelectSubUnit(QWidget* Owner, int32_t& UnitID, int32_t& SubUnitID) {
  TfrmSubUnitsEdit Form(Owner);
  Form.OpenList();
  TSubUnitEditResult R = suerCancel;
  // The ID values are set only when a row was chosen. On Cancel they keep the caller's values, and
  // the result still reports whether the dialog changed the database.
  if (Form.exec() == QDialog::Accepted && Form.dbgridSubUnit->HasCurrentRecord()) {
    UnitID = Form.querySubUnit.FieldByName("idUnit").AsInteger();
    SubUnitID = Form.querySubUnit.FieldByName("idSubUnit").AsInteger();
    R = suerSelected;
  } else if (Form.Changed) {
    R = suerChanged;
  }
  Form.querySubUnit.Close();
  return R;
}

bool ImportStaffFile(int32_t& UnitID, int32_t& SubUnitID) {
  // The dialog is never shown and its list is never opened. ImportStaffWithDialog therefore skips
  // the refresh and only stores the document.
  TfrmSubUnitsEdit Form(nullptr);
  return Form.ImportStaffWithDialog(UnitID, SubUnitID);
}
