/*
 * The main window of the staff editor, with a header of branch, sub-unit type, unit and sub-unit
 * fields above the commander and soldier lists, and toolbar commands to clear, open, save and save
 * under a new name. Loading reads a file through THDocument and ReadStaffDoc into the fields and
 * lists. Saving first passes ValidateDocument and then gathers them back into a TVekStaffDoc. A
 * Modified flag is set by header edits and cleared by loading, saving and clearing; it drives the
 * caption's star, the Save command and the question asked before a document is dropped. In
 * embedded mode, chosen by "-emode" with an existing file, only that file can be saved and no
 * settings are written; otherwise the last folders and document go to a settings file.
 */
#include "lndMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "IniFiles.h"
#include "keDialogs.h"
#include "keFileUtils.h"
#include "keHDocReaderDocument.h"
#include "keHDocWriter.h"
#include "keSysInfoSystem.h"
#include "vekAbout.h"
#include "vekApplication.h"
#include "vekCommon.h"
#include "vekQtGlue.h"
#include "vekStaffDoc.h"
#include "vekVersionInfo.h"
#include "vekWorkArea.h"

// The window in use: set by the constructor, and cleared by the destructor only while it still
// points at that window.
TfrmMain* frmMain = nullptr;

namespace {

const char* const SettingsSection = "LastSession";
// Pairs of label and pattern separated by "|": staff files first, then all files.
const char* const StaffFilter = "Krovel Staff Files|*.staff|Всі файли|*.*";

// Qt text as a std::string; QString::toStdString gives UTF-8.
std::string S(const QString& Text) { return Text.toStdString(); }

// The folder part of a file name with its trailing "/" ("" for a bare name).
std::string FolderWithSlash(const std::string& FileName) {
  // Example: "/home/a/x.staff" gives "/home/a/", and "x.staff" gives "".
  const size_t Slash = FileName.rfind('/');
  return Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
}

// The folder part without the trailing "/" ("/" for a file in the root).
std::string FolderOf(const std::string& FileName) {
  // Example: "/home/a/x.staff" gives "/home/a", and "/x.staff" gives "/". Saving stores this form
  // as DirSave, while loading stores the slashed form as DirOpen.
  const size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return std::string();
  return Slash == 0 ? std::string("/") : FileName.substr(0, Slash);
}

// An argument equal to "-emode", ASCII letters compared without case.
bool IsEmbeddedSwitch(const std::string& Arg) {
  // Only A..Z are lowered, by adding 32. The switch text is all lower case, so each argument byte
  // can be compared with it directly: "-EMode" matches, while "-emodes" fails on its size.
  static constexpr std::string_view Switch = "-emode";
  return Arg.size() == Switch.size() &&
         std::equal(Arg.begin(), Arg.end(), Switch.begin(), [](char A, char B) {
           return (A >= 'A' && A <= 'Z' ? char(A + 32) : A) == B;
         });
}

// The text of a type in the type list: the branch's name when the type has
// the branch's name, else branch name, " - ", type name.
std::string SubUnitTypeText(int32_t TypeID) {
  // Type IDs are 1-based positions in SubUnitTypeTable, so the entry is at TypeID - 1; the only
  // caller loops over 1..size.
  const TVekBrachSubUnitInfo& Type = SubUnitTypeTable[static_cast<size_t>(TypeID - 1)];
  const std::string_view Branch = BranchTable[static_cast<size_t>(Type.Branch)].Name;
  if (Type.Name == Branch) return std::string(Branch);
  return std::string(Branch) + " - " + std::string(Type.Name);
}

// 0 lies outside the range, and CurrentTypeID uses it for "no type chosen".
bool ValidTypeID(int32_t TypeID) { return TypeID >= 1 && TypeID <= static_cast<int32_t>(SubUnitTypeTable.size()); }

// One person of the window's lists as the document holds it.
TVekStaffDocPerson DocPerson(const TLndStaffItem& Item) {
  TVekStaffDocPerson P;
  Item.GetData(P.WeaponType, P.WeaponModel, P.Post, P.Rank, P.FirstName, P.MiddleName, P.LastName);
  P.Disabled = Item.Disabled;
  return P;
}

// The label of the first field of a person whose text holds a zero
// character, or "".
std::string NulPersonField(const TLndStaffItem& P) {
  // Checked in this order, so a person with several bad fields is reported by the first of them.
  const std::pair<const std::string*, const char*> Fields[] = {
      {&P.Post, "Посада"},        {&P.Rank, "Звання"},     {&P.WeaponModel, "Модель зброї"},
      {&P.LastName, "Прізвище"}, {&P.FirstName, "Ім’я"}, {&P.MiddleName, "По батькові"},
  };
  for (const auto& [Text, Label] : Fields)
    if (!IsDocumentText(*Text)) return Label;
  return std::string();
}

}  // namespace

// FormCreate fills and clears the widgets that CreateHeader and CreateRoster make, so it runs
// after both.
TfrmMain::TfrmMain(const std::vector<std::string>& Params, QWidget* Parent)
    : QMainWindow(Parent), dlgOpen("dlgOpen"), dlgSave("dlgSave") {
  frmMain = this;
  setObjectName("frmMain");
  setWindowTitle("Krovel Staff Editor");
  resize(1129, 670);
  CreateHeader();
  CreateRoster();
  FormCreate(Params);
}

TfrmMain::~TfrmMain() {
  // The grids show the lists: they go first.
  delete takeCentralWidget();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateHeader() {
  tbrMain = addToolBar("tbrMain");
  tbrMain->setObjectName("tbrMain");
  tbrMain->setMovable(false);
  // Each entry names the member that receives the action, its object name, its caption, its
  // handler and its look.
  NewActions(this, *this, this,
             {{&TfrmMain::actNew, "actNew", "Очистити", &TfrmMain::actNewExecute,
               {.Hint = Q("Очистити все"), .Icon = QStyle::SP_FileIcon, .FullIconText = true}},
              {&TfrmMain::actLoad, "actLoad", "Відкрити", &TfrmMain::actLoadExecute,
               {.Hint = Q("Завантажити дані особового складу"),
                .Icon = QStyle::SP_DialogOpenButton, .FullIconText = true}},
              {&TfrmMain::actSave, "actSave", "Зберегти", &TfrmMain::actSaveExecute,
               {.Icon = QStyle::SP_DialogSaveButton, .FullIconText = true}},
              {&TfrmMain::actSaveAs, "actSaveAs", "Зберегти як...", &TfrmMain::actSaveAsExecute,
               {.Hint = Q("Зберегти дані в новий файл"), .Icon = QStyle::SP_DriveFDIcon, .FullIconText = true}},
              {&TfrmMain::actAbout, "actAbout", "Про програму...", &TfrmMain::actAboutExecute,
               {.Hint = Q("Інформація про програму"),
                .Icon = QStyle::SP_MessageBoxInformation, .FullIconText = true}}});
  tbrMain->addAction(actNew);
  tbrMain->addAction(actLoad);
  // The separators are kept so that embedded mode can hide them together with the commands they
  // stand between.
  sepLoad = tbrMain->addSeparator();
  sepLoad->setObjectName("sepLoad");
  tbrMain->addAction(actSave);
  tbrMain->addAction(actSaveAs);
  sepSave = tbrMain->addSeparator();
  sepSave->setObjectName("sepSave");
  tbrMain->addAction(actAbout);

  pnlHeader = new QWidget;
  pnlHeader->setObjectName("pnlHeader");
  auto NewLabel = [this](const char* Name, const char* Caption) {
    auto* L = new QLabel(QString::fromUtf8(Caption), pnlHeader);
    L->setObjectName(Name);
    return L;
  };
  lblBranch = NewLabel("lblBranch", "Рід військ");
  lblSubUnitType = NewLabel("lblSubUnitType", "Вид підрозділу");
  lblUnit = NewLabel("lblUnit", "Військова частина");
  lblSubUnit = NewLabel("lblSubUnit", "Назва підрозділу");
  cmbBranch = new QComboBox(pnlHeader);
  cmbBranch->setObjectName("cmbBranch");
  cmbBranch->setMaxVisibleItems(VekBranchCount);
  cmbSubUnitType = new QComboBox(pnlHeader);
  cmbSubUnitType->setObjectName("cmbSubUnitType");
  edtUnit = new QLineEdit(pnlHeader);
  edtUnit->setObjectName("edtUnit");
  edtSubUnit = new QLineEdit(pnlHeader);
  edtSubUnit->setObjectName("edtSubUnit");
  // A label's mnemonic moves focus to its buddy field.
  lblBranch->setBuddy(cmbBranch);
  lblSubUnitType->setBuddy(cmbSubUnitType);
  lblUnit->setBuddy(edtUnit);
  lblSubUnit->setBuddy(edtSubUnit);

  auto* Grid = new QGridLayout(pnlHeader);
  Grid->addWidget(lblBranch, 0, 0);
  Grid->addWidget(cmbBranch, 0, 1);
  Grid->addWidget(lblUnit, 0, 2);
  Grid->addWidget(edtUnit, 0, 3);
  Grid->addWidget(lblSubUnitType, 1, 0);
  Grid->addWidget(cmbSubUnitType, 1, 1);
  Grid->addWidget(lblSubUnit, 1, 2);
  Grid->addWidget(edtSubUnit, 1, 3);
  Grid->setColumnStretch(1, 1);
  Grid->setColumnStretch(3, 1);

  dlgOpen.Title = "Завантажити файл";
  // Opening needs an existing file, and saving asks before it overwrites one; both dialogs add
  // ".staff" when no extension is given.
  dlgOpen.Options = ofFileMustExist;
  dlgSave.Options = ofOverwritePrompt;
  for (TFileDialog* D : {static_cast<TFileDialog*>(&dlgOpen), static_cast<TFileDialog*>(&dlgSave)}) {
    D->DefaultExt = ".staff";
    D->Filter = StaffFilter;
  }

  // activated is emitted only for the user's own choice, not for setCurrentIndex in code, so the
  // handlers are not re-entered by FillSubUnitTypes or SelectSubUnitType.
  connect(cmbBranch, qOverload<int>(&QComboBox::activated), this, [this] { cmbBranchChange(); });
  connect(cmbSubUnitType, qOverload<int>(&QComboBox::activated), this, [this] { cmbSubUnitTypeChange(); });
  // textChanged is also emitted for setText and clear in code, so loading and clearing mark the
  // document modified; both then reset the flag with SetModified(false).
  connect(edtUnit, &QLineEdit::textChanged, this, &TfrmMain::edt_Change);
  connect(edtSubUnit, &QLineEdit::textChanged, this, &TfrmMain::edt_Change);
}

void TfrmMain::FormCreate(const std::vector<std::string>& Params) {
  GetUserConfigDir(ConfigDir);
  ConfigDir += "Krovel";
  std::error_code Error;
  std::filesystem::create_directories(ConfigDir, Error);  // a missing folder only costs the settings
  ConfigFile = ConfigDir + "/Lindor.config";

  // 1. Caption, header labels, lists.
  GetApplicationTitle(Title);
  setWindowTitle(Q(Title));
  // Every label gets the width of the widest caption plus "++", so both field columns start at the
  // same place.
  int LabelWidth = 0;
  for (QLabel* L : {lblBranch, lblSubUnitType, lblUnit, lblSubUnit})
    LabelWidth = std::max(LabelWidth, L->fontMetrics().horizontalAdvance(L->text() + "++"));
  for (QLabel* L : {lblBranch, lblSubUnitType, lblUnit, lblSubUnit}) L->setFixedWidth(LabelWidth);
  // Each item's data is the branch value, which cmbBranchChange reads back.
  for (const TVekBrachSubUnitInfo& B : BranchTable) cmbBranch->addItem(Q(B.Name), static_cast<int>(B.Branch));
  cmbBranch->setCurrentIndex(-1);
  FillSubUnitTypes();
  // The long type names do not hold the window wide (it fits a screen 800
  // pixels wide); the lists show them whole.
  for (QComboBox* Box : {cmbBranch, cmbSubUnitType}) {
    Box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Box->setMinimumContentsLength(16);
    // Only the popup list gets the width of its widest item plus both frame edges, so the long
    // names show whole while the boxes stay narrow.
    Box->view()->setMinimumWidth(Box->view()->sizeHintForColumn(0) + 2 * Box->view()->frameWidth());
  }

  // 2. An empty document.
  ClearDocument();

  // 3. The command line: "-emode" in any letter case, and the file.
  std::string File;
  // The first argument that is not the switch is the file, and any later ones are ignored.
  for (const std::string& P : Params) {
    if (IsEmbeddedSwitch(P))
      EmbeddedMode = true;
    else if (File.empty())
      File = P;
  }
  // Without an existing file, "-emode" is dropped and the window starts in normal mode.
  EmbeddedMode = EmbeddedMode && !File.empty() && FileExistsAnsi(File);

  if (EmbeddedMode) {
    // 4. Only the given file can be saved, also when it does not read.
    for (QAction* A : {actNew, actLoad, actSaveAs}) {
      A->setVisible(false);
      A->setEnabled(false);
    }
    sepLoad->setVisible(false);
    sepSave->setVisible(false);
    // FileName is set before loading, so Save targets this file even when the load fails and
    // leaves the document empty.
    UpdateCaption(File);
    LoadStaffFile(File);
  } else if (FileExistsAnsi(ConfigFile)) {
    // 5. The last session's folders and document (a settings file that
    // cannot be read is reported, and the program starts without it).
    std::string Document;
    // Document is filled only when the whole read succeeds, so a failed read asks nothing.
    RunAction([this, &Document] {
      const TIniFile Ini(ConfigFile);
      const std::string DirOpen = Ini.ReadString(SettingsSection, "DirOpen", "");
      const std::string DirSave = Ini.ReadString(SettingsSection, "DirSave", "");
      if (!DirOpen.empty()) dlgOpen.InitialDir = DirOpen;
      if (!DirSave.empty()) dlgSave.InitialDir = DirSave;
      Document = Ini.ReadString(SettingsSection, "Document", "");
    });
    // The question is asked only when the recorded document still exists.
    if (!Document.empty() && FileExistsAnsi(Document) &&
        Confirm("Ви бажаєте завантажити документ із попереднього сеансу роботи?", "Запит"))
      LoadStaffFile(Document);
  }

  // 6. The window's own size where the screen's work area has room for it;
  // a window larger than that fits the work area and is maximised.
  if (FitWindowToWorkArea(this, size())) setWindowState(windowState() | Qt::WindowMaximized);
  UpdateActions();
}

// --- Document -----------------------------------------------------------------------

void TfrmMain::UpdateCaption(const std::string& AFileName) {
  // Examples: embedded mode gives "Title - Embedded mode"; a modified "/a/x.staff" gives "Title -
  // /a/x.staff *"; with no file name it is Title alone, with no star even when modified.
  FileName = AFileName;
  std::string Caption;
  if (EmbeddedMode)
    Caption = Title + " - Embedded mode";
  else if (!FileName.empty())
    Caption = Title + " - " + FileName;
  if (Caption.empty())
    Caption = Title;
  else if (Modified)
    Caption += " *";
  setWindowTitle(Q(Caption));
}

void TfrmMain::SetModified(bool Value) {
  // The caption is rebuilt only when the flag changes, but the Save command's state is refreshed
  // on every call.
  if (Value != Modified) {
    Modified = Value;
    UpdateCaption(FileName);
  }
  actSaveUpdate();
}

// Yes saves, with any failure reported by RunAction, and the document may go only if the save
// succeeded. No lets it go unsaved, while Cancel or a dismissed dialog keeps it.
bool TfrmMain::CanCloseDocument() {
  if (!Modified) return true;
  switch (MessageDlg("Запит", "Документ змінений. Ви бажаєте зберегти зміни?", mtConfirmation,
                     mbYes | mbNo | mbCancel, 0)) {
    case mrYes: {
      bool Saved = false;
      RunAction([this, &Saved] { Saved = SaveDocument(); });
      return Saved;
    }
    case mrNo:
      return true;
    default:
      return false;
  }
}

bool TfrmMain::ValidateDocument() {
  const struct {
    bool Failed;
    const char* Message;
    QWidget* Focus;
  } Tests[] = {
      {cmbSubUnitType->currentIndex() < 0, "Не вибрано вид підрозділу", cmbSubUnitType},
      {edtUnit->text().isEmpty(), "Не введена назва військової частини", edtUnit},
      {edtSubUnit->text().isEmpty(), "Не введена назва підрозділу", edtSubUnit},
      {Commanders.Count() == 0, "Не введений командир підрозділу", sgrdCommander},
      {Soldiers.EnabledCount() == 0, "Відсутній особовий склад підрозділу, який включено до стрільб", sgrdStaff},
  };
  // The first failing test is reported and its field focused, so only one problem is shown at a
  // time.
  for (const auto& T : Tests)
    if (T.Failed) {
      ShowError(T.Message, "ПОМИЛКА");
      T.Focus->setFocus();
      return false;
    }
  // No text may hold a zero character: the document would end there.
  for (const auto& [Label, Edit] : {std::pair(lblUnit, edtUnit), std::pair(lblSubUnit, edtSubUnit)})
    if (!IsDocumentText(S(Edit->text()))) {
      ShowNulTextError(S(Label->text()));
      Edit->setFocus();
      return false;
    }
  for (TLndStaffGrid* Grid : {sgrdCommander, sgrdStaff}) {
    const TLndStaffList& List = Grid == sgrdStaff ? Soldiers : Commanders;
    for (int32_t I = 0; I < List.Count(); ++I) {
      const std::string Field = NulPersonField(*List.GetItem(I));
      if (Field.empty()) continue;
      ShowNulTextError(Field);
      Grid->SetSelection(I + 1, I + 1);
      Grid->setFocus();
      return false;
    }
  }
  return true;
}

bool TfrmMain::SaveDocument() {
  // Without a file name this goes on to SaveDocumentAs, which validates a second time before it
  // asks for a name.
  if (!ValidateDocument()) return false;
  if (FileName.empty()) return SaveDocumentAs();
  SaveStaffFile(FileName);
  return true;
}

bool TfrmMain::SaveDocumentAs() {
  // A cancelled dialog returns false, so a close or load that asked for the save keeps the
  // document.
  if (!ValidateDocument() || !dlgSave.Execute()) return false;
  SaveStaffFile(dlgSave.FileName);
  return true;
}

// The branch box and FileName stay as they are; actNewExecute clears the name itself.
void TfrmMain::ClearDocument() {
  cmbSubUnitType->setCurrentIndex(-1);
  edtUnit->clear();
  edtSubUnit->clear();
  Commanders.Clear();
  Soldiers.Clear();
  RefreshCommanders();
  RefreshSoldiers();
  SetModified(false);
}

bool TfrmMain::LoadStaffFile(const std::string& AFileName) {
  THDocument Document;
  TVekStaffDoc Doc;
  std::string Version;
  const TVekStaffDocResult Result =
      Document.LoadFromFile(AFileName, "UTF-8") ? ReadStaffDoc(Document, Doc, Version) : sdlLoadFailed;
  // A file cut short reads as far as it goes; a save would then put that
  // part in place of the whole file, so the user decides first.
  if (Result == sdlOk && Document.OpenAtEnd() > 0 && !ConfirmCutShortDocument(AFileName)) return false;
  // Only a file that could not be read leaves the current document in place. A format error still
  // clears it, and declining a cut-short file returns before this point with nothing changed.
  if (Result != sdlLoadFailed) ClearDocument();
  if (Result != sdlOk) {
    ShowFileError(StaffDocMessage(Result, Version, sdrdStaffEditor), AFileName, StaffDocErrorCaption);
    return false;
  }
  // A type spec that matches no valid ID leaves the type box empty.
  SelectSubUnitType(SubUnitTypeBySpec(Doc.Type));
  edtUnit->setText(Q(Doc.Unit));
  edtSubUnit->setText(Q(Doc.SubUnit));
  for (const TVekStaffDocPerson& P : Doc.Commanders)
    Commanders.AddCommander(P.Post, P.Rank, P.FirstName, P.MiddleName, P.LastName);
  for (const TVekStaffDocPerson& P : Doc.Soldiers)
    Soldiers.AddSoldier(P.WeaponType, P.WeaponModel, P.Post, P.Rank, P.FirstName, P.MiddleName, P.LastName)
        ->Disabled = P.Disabled;
  RefreshCommanders();
  RefreshSoldiers();
  // This undoes the modified mark that setText and the type selection left behind.
  SetModified(false);
  UpdateCaption(AFileName);
  // Embedded mode writes no settings, so it leaves the last normal session's document untouched.
  if (!EmbeddedMode) {
    WriteSetting("DirOpen", FolderWithSlash(AFileName));
    WriteSetting("Document", AFileName);
  }
  return true;
}

std::string TfrmMain::SubUnitTypeCode() const {
  if (cmbSubUnitType->currentIndex() < 0) return std::string();
  // The item data is the type ID that FillSubUnitTypes stored.
  const int32_t ID = cmbSubUnitType->currentData().toInt();
  if (!ValidTypeID(ID)) return std::string();
  const TVekBrachSubUnitInfo& Type = SubUnitTypeTable[static_cast<size_t>(ID - 1)];
  const char Branch = BranchTable[static_cast<size_t>(Type.Branch)].Ident;
  // Example: a branch whose ident is 'X' and which has one type gives "X"; with several types, a
  // type ident of 'Y' gives "X:Y". No chosen type gives "", which ValidateDocument stops before
  // any save.
  if (BranchSubUnitTypeCount(Type.Branch) == 1) return std::string(1, Branch);
  return std::string{Branch, ':', Type.Ident};
}

void TfrmMain::SaveStaffFile(const std::string& AFileName) {
  TVekStaffDoc Doc;
  Doc.Type = SubUnitTypeCode();
  Doc.Unit = S(edtUnit->text());
  Doc.SubUnit = S(edtSubUnit->text());
  // Both lists are written in the order they are shown.
  for (int32_t I = 0; I < Commanders.Count(); ++I) Doc.Commanders.push_back(DocPerson(*Commanders.GetItem(I)));
  for (int32_t I = 0; I < Soldiers.Count(); ++I) Doc.Soldiers.push_back(DocPerson(*Soldiers.GetItem(I)));
  SaveStaffDocFile(AFileName, Doc, sdfStaffEditor);
  SetModified(false);
  UpdateCaption(AFileName);
  if (!EmbeddedMode) {
    WriteSetting("DirSave", FolderOf(AFileName));
    WriteSetting("Document", AFileName);
  }
}

void TfrmMain::WriteSetting(const char* Key, const std::string& Value) {
  // Only a convenience: a setting that cannot be written is reported, and
  // the load or save it follows stands.
  RunAction([this, Key, &Value] {
    TIniFile Ini(ConfigFile);
    Ini.WriteString(SettingsSection, Key, Value);
  });
}

// --- Header -------------------------------------------------------------------------

void TfrmMain::FillSubUnitTypes() {
  // The blocker mutes the box's signals while it is refilled and unmutes them when it goes out of
  // scope.
  const QSignalBlocker Block(cmbSubUnitType);
  cmbSubUnitType->clear();
  for (int32_t ID = 1; ID <= static_cast<int32_t>(SubUnitTypeTable.size()); ++ID)
    if (!BranchFilter || SubUnitTypeTable[static_cast<size_t>(ID - 1)].Branch == CurrentBranch)
      cmbSubUnitType->addItem(Q(SubUnitTypeText(ID)), ID);
  cmbSubUnitType->setCurrentIndex(-1);
}

void TfrmMain::cmbBranchChange() {
  // An index of -1, which SelectSubUnitType sets when the branch is not in the list, turns the
  // filter off.
  BranchFilter = cmbBranch->currentIndex() >= 0;
  if (BranchFilter) CurrentBranch = static_cast<TVekBranch>(cmbBranch->currentData().toInt());
  SetModified(true);
  FillSubUnitTypes();
  // A branch with one type has it chosen at once. Otherwise the previous type is chosen again if
  // the new list holds it, and forgotten if it does not.
  if (cmbSubUnitType->count() == 1) {
    cmbSubUnitType->setCurrentIndex(0);
    CurrentTypeID = cmbSubUnitType->currentData().toInt();
  } else if (CurrentTypeID > 0) {
    const int Item = cmbSubUnitType->findData(CurrentTypeID);
    cmbSubUnitType->setCurrentIndex(Item);
    if (Item < 0) CurrentTypeID = 0;
  }
}

void TfrmMain::cmbSubUnitTypeChange() {
  if (cmbSubUnitType->currentIndex() >= 0) {
    SelectSubUnitType(cmbSubUnitType->currentData().toInt());
  } else {
    CurrentTypeID = 0;
  }
  SetModified(true);
}

// Used by loading and by the type box. It sets the branch from the type and refills the type list
// through cmbBranchChange, which chooses CurrentTypeID again.
void TfrmMain::SelectSubUnitType(int32_t TypeID) {
  if (!ValidTypeID(TypeID)) {
    cmbSubUnitType->setCurrentIndex(-1);
    return;
  }
  CurrentTypeID = TypeID;
  CurrentBranch = SubUnitTypeTable[static_cast<size_t>(TypeID - 1)].Branch;
  cmbBranch->setCurrentIndex(cmbBranch->findData(static_cast<int>(CurrentBranch)));
  // setCurrentIndex emits no activated signal, so the branch handler is called directly. Doing so
  // marks the document modified, which loading then resets.
  cmbBranchChange();
}

void TfrmMain::edt_Change() { SetModified(true); }

// --- Commands -------------------------------------------------------------------------

void TfrmMain::actNewExecute() {
  if (!CanCloseDocument()) return;
  // The empty name also drops the file name, so the next Save asks for a new one.
  UpdateCaption("");
  ClearDocument();
}

void TfrmMain::actLoadExecute() {
  // Unsaved changes are not dropped without a word.
  if (!CanCloseDocument()) return;
  if (dlgOpen.Execute()) LoadStaffFile(dlgOpen.FileName);
}

void TfrmMain::actSaveExecute() { SaveDocument(); }

void TfrmMain::actSaveAsExecute() { SaveDocumentAs(); }

// Save is offered only while there are unsaved changes.
void TfrmMain::actSaveUpdate() { actSave->setEnabled(Modified); }

void TfrmMain::actAboutExecute() { ShowAboutDialog(true); }

void TfrmMain::closeEvent(QCloseEvent* Event) {
  // The window closes only when the document may be dropped, as CanCloseDocument decides.
  if (CanCloseDocument())
    Event->accept();
  else
    Event->ignore();
}
