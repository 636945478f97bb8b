// lndMainForm: the main window of the staff editor Lindor. It edits one staff
// document at a time - the sub-unit's branch and type, the military unit's
// and the sub-unit's names, its commanders and its soldiers - loads and
// saves it, and remembers the last session's folders and document.
//
// Started as "Lindor -emode <file>" (the range program's sub-unit editor
// does so, and waits for it) with an existing file, it runs embedded: it
// loads that file, saves only to it and leaves the last-session settings
// alone; the caller looks at the file's time stamp afterwards. With no
// file, or one that does not exist, it starts as usual.
//
// Settings: section LastSession of "Lindor.config" in the user's
// configuration folder followed by "Krovel": DirOpen (folder of the last
// loaded document, with a trailing "/"), DirSave (folder of the last saved
// one) and Document (the last loaded or saved document).
#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

#include "lndStaffGrid.h"
#include "lndStaffList.h"
#include "vekPrompts.h"
#include "vekTypes.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // Params: the command-line arguments after the program's name.
  explicit TfrmMain(const std::vector<std::string>& Params, QWidget* Parent = nullptr);
  ~TfrmMain() override;

  // --- Document state ---
  std::string Title;     // GetApplicationTitle
  std::string FileName;  // the current document; "" for a new one
  bool Modified = false;
  // A branch is chosen, and the type list shows only its types.
  bool BranchFilter = false;
  TVekBranch CurrentBranch = brGroundForces;
  // The remembered sub-unit type (1..42); 0 or below: none.
  int32_t CurrentTypeID = 0;
  bool EmbeddedMode = false;
  TLndStaffList Commanders;
  TLndStaffList Soldiers;
  // "<configuration folder>Krovel" and the settings file in it.
  std::string ConfigDir;
  std::string ConfigFile;

  // --- Components ---
  QToolBar* tbrMain;
  QAction* actNew;
  QAction* actLoad;
  QAction* sepLoad;
  QAction* actSave;
  QAction* actSaveAs;
  QAction* sepSave;
  QAction* actAbout;
  QWidget* pnlHeader;
  QLabel* lblBranch;
  QComboBox* cmbBranch;
  QLabel* lblSubUnitType;
  QComboBox* cmbSubUnitType;
  QLabel* lblUnit;
  QLineEdit* edtUnit;
  QLabel* lblSubUnit;
  QLineEdit* edtSubUnit;
  TOpenDialog dlgOpen;
  TSaveDialog dlgSave;

  QSplitter* splMain;
  QWidget* pnlCommanders;
  QWidget* pnlCommanderCaption;
  QLabel* lblCommander;
  QLabel* lblCommanderName;
  QToolBar* tbrCommander;
  QAction* actCommanderNew;
  QAction* actCommanderEdit;
  QAction* actCommanderDelete;
  QAction* actCommanderMoveFirst;
  QAction* actCommanderMoveUp;
  QAction* actCommanderMoveDown;
  TLndStaffGrid* sgrdCommander;
  QMenu* pmnuCommander;

  QWidget* pnlStaff;
  QWidget* pnlStaffCaption;
  QLabel* lblStaff;
  QLabel* lblStaffNote;
  QToolBar* tbrStaff;
  QAction* actStaffNew;
  QAction* actStaffEdit;
  QAction* actStaffDelete;
  QAction* actStaffExclude;
  QAction* actStaffInclude;
  QAction* actStaffMoveFirst;
  QAction* actStaffMoveUp;
  QAction* actStaffMoveDown;
  QAction* actStaffMoveLast;
  TLndStaffGrid* sgrdStaff;
  QMenu* pmnuStaff;
  QStatusBar* sbrStaff;
  QLabel* sbpTotal;
  QLabel* sbpEnabled;
  QLabel* sbpWeapons;

  // --- Document ---
  // Stores the file name and rebuilds the caption.
  void UpdateCaption(const std::string& AFileName);
  // Stores Value and rebuilds the caption when it differs.
  void SetModified(bool Value);
  // True when the window may drop the document: it is unchanged, or the
  // user saved it or chose not to.
  [[nodiscard]] bool CanCloseDocument();
  // The first missing part of the document is reported and gets the focus;
  // so is a text holding a zero character, which no document can carry.
  [[nodiscard]] bool ValidateDocument();
  // Validates, then saves to the document's file, or asks for one.
  bool SaveDocument();
  // Validates, then asks for a file and saves to it.
  bool SaveDocumentAs();
  // No type, no names, no persons; the document is clean. The branch stays.
  void ClearDocument();
  // Reads a staff document into the window; False (reported, naming the
  // file) when the file cannot be loaded (the window stays as it was) or is
  // no supported staff document (the window is then empty). A file cut
  // short is read only when the user agrees (else the window stays).
  bool LoadStaffFile(const std::string& AFileName);
  // Writes the document to the file in one step (validation is the
  // caller's); file errors raise and leave the window unchanged.
  void SaveStaffFile(const std::string& AFileName);
  // Chooses the sub-unit type as the user would in the type list: its branch
  // is chosen and the type list shows that branch's types. An id that names
  // no type leaves no type chosen.
  void SelectSubUnitType(int32_t TypeID);
  // The sub-unit type code of the chosen type for the document ("" for none).
  [[nodiscard]] std::string SubUnitTypeCode() const;

  // --- Roster ---
  // Each refreshes its grid (and the commander label or the status bar) and
  // marks the document modified.
  void RefreshCommanders();
  void RefreshSoldiers();
  // Lays the toolbars' captions and the caption panels out for the width.
  void FormResize();
  // The width a toolbar needs to show its captions: over its visible
  // buttons, a divider's own width or the caption's text width with "++"
  // and the image width; with Limit > 0 up to the Limit-th button.
  [[nodiscard]] static int ToolBarNeededWidth(QToolBar* ToolBar, int Limit = 0);

 public slots:
  void actNewExecute();
  void actLoadExecute();
  void actSaveExecute();
  void actSaveAsExecute();
  void actSaveUpdate();
  void actAboutExecute();
  void cmbBranchChange();
  void cmbSubUnitTypeChange();
  void edt_Change();

  void actCommanderNewExecute();
  void actCommanderEditExecute();
  void actCommanderDeleteExecute();
  void actCommanderMoveFirstExecute();
  void actCommanderMoveUpExecute();
  void actCommanderMoveDownExecute();
  void actCommanderEditUpdate();
  void actCommanderDeleteUpdate();
  void actCommanderMoveUpUpdate();
  void actCommanderMoveDownUpdate();

  void actStaffNewExecute();
  void actStaffEditExecute();
  void actStaffDeleteExecute();
  void actStaffExcludeExecute();
  void actStaffIncludeExecute();
  void actStaffMoveFirstExecute();
  void actStaffMoveUpExecute();
  void actStaffMoveDownExecute();
  void actStaffMoveLastExecute();
  void actStaffEditUpdate();
  void actStaffDeleteUpdate();
  void actStaffMoveUpUpdate();
  void actStaffMoveDownUpdate();

  // Runs every update handler.
  void UpdateActions();

 protected:
  // FormCloseQuery: the window closes only when CanCloseDocument allows it.
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FormCreate(const std::vector<std::string>& Params);
  void CreateHeader();
  void CreateRoster();
  // Refills the type list: every type, or those of CurrentBranch while
  // BranchFilter is set.
  void FillSubUnitTypes();
  // The key commands of the grids, run only while their action is enabled.
  void GridCommand(TLndStaffGrid* Grid, TLndGridCommand Command);
  // Moves of the selected range of a grid's list.
  void MoveUp(TLndStaffGrid* Grid, TLndStaffList& List);
  void MoveDown(TLndStaffGrid* Grid, TLndStaffList& List);
  void MoveFirst(TLndStaffGrid* Grid, TLndStaffList& List);
  void MoveLast(TLndStaffGrid* Grid, TLndStaffList& List);
  // Asks, then deletes the selected entries; True when it deleted.
  bool DeleteSelected(TLndStaffGrid* Grid, TLndStaffList& List);
  void SetSelectedDisabled(bool Value);
  // Places a caption panel's name label beside its caption or below it.
  static void LayOutCaption(QWidget* Panel, QLabel* Caption, QLabel* Name);
  // Writes a last-session setting; a failure is reported, not raised.
  void WriteSetting(const char* Key, const std::string& Value);

  // The soldier toolbar's move buttons show their captions (when the
  // toolbar shows captions at all).
  bool FMoveCaptions = true;
  // FormResize is running (its own changes of sizes call it again).
  bool FInResize = false;
};

// The one main window (while it exists); the person dialog reads its branch.
extern TfrmMain* frmMain;
