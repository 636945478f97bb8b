// crvMainForm: the exercise editor's only window. It holds one exercise
// document: the name and options in the controls of the parameters page,
// the targets and rating bands in two lists shown on their own pages, and
// the document's raw text on the XML page. It opens and saves ".exercise"
// files, tracks whether the exercise was changed, and remembers the last
// file in the per-user file "Corvin.config" (section LastSession).
//
// Started with "-emode" (any letter case) and a file name the editor runs
// embedded for the package manager: the file is fixed, New, Open and Save
// as are gone, and every Save writes that file, which the package manager
// watches and takes back into the database.
#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "crvTargetList.h"
#include "vekExerciseDoc.h"
#include "vekExerciseRating.h"
#include "vekPrompts.h"
#include "vekTypes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSpacerItem;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolBar;
class QsciScintilla;
class TCheckGroup;
class TCrvRatingGridModel;
class TCrvTargetGridModel;
class TVekFlowLayout;
class THDocWriter;
class THDocument;

// The open and save dialogs' filter.
inline constexpr const char* ExerciseFileFilter =
    "Exercise and XML files|*.exercise;*.xml|Exercise files|*.exercise|XML files|*.xml|All files|*";
inline constexpr const char* ExerciseFileExt = ".exercise";

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window and runs its start (FormCreate): the command line,
  // the file it names or the last session's.
  explicit TfrmMain(QWidget* Parent = nullptr);
  ~TfrmMain() override;

  // --- State ---
  [[nodiscard]] bool Embedded() const { return FEmbedded; }
  [[nodiscard]] const std::string& Title() const { return FTitle; }
  // The current file; empty for a new exercise.
  [[nodiscard]] const std::string& FileName() const { return FFileName; }
  [[nodiscard]] bool Modified() const { return FModified; }
  // The start ended the program (a file named on the command line is missing).
  [[nodiscard]] bool Terminated() const { return FTerminated; }
  // "<user configuration folder>Krovel/Corvin.config".
  [[nodiscard]] static std::string LastSessionFileName();
  TCrvTargetList& Targets() { return *FTargets; }
  TVekExerciseRatingList& Ratings() { return *FRatings; }

  // --- Window operations ---
  // Records FileName as the current file and sets the caption.
  void UpdateCaption(const std::string& FileName);
  void SetModified(bool Value);
  // Writes DirOpen and Document of the current file.
  void SaveLastSession();
  // Saves to the current file, or as a new one when there is none.
  bool Save();
  // Asks for a file name and saves there; false when the dialog was cancelled.
  bool SaveAs();
  // Takes back the XML page's changes, then asks about unsaved changes;
  // false when the window must stay.
  bool CanCloseDocument();

  // --- The document ---
  // Empties the name, options and both lists; the sub-unit types stay.
  void ClearExercise();
  // Fills the window from a loaded document; false (with a message, the
  // window unchanged) when it is no exercise document. With the name of the
  // file it came from, the message names the file, and a file cut short is
  // read only when the operator agrees.
  bool ReadExercise(THDocument& Document, const std::string& FileName = "");
  // The exercise can be written: its name holds no zero character (else a
  // message, and the name gets the focus).
  [[nodiscard]] bool ValidateExercise();
  // Writes the window's exercise into Writer (made for XML with LF).
  void WriteExercise(THDocWriter& Writer);
  // The exercise as document text (UTF-8 without byte-order mark).
  [[nodiscard]] std::string ExerciseText();
  // Loads and reads a file; false (with a message) when it cannot.
  bool LoadExerciseFile(const std::string& FileName);
  // Writes the exercise to the file, replacing it in one step; file errors raise.
  void SaveExerciseFile(const std::string& FileName);
  // The list changed: the grid follows and the exercise is modified.
  void RefreshTargets();
  void RefreshRatings();

  // --- Components ---
  TOpenDialog dlgOpen{"dlgOpen"};
  TSaveDialog dlgSave{"dlgSave"};

  QToolBar* tbrMain;
  QAction* actFileNew;
  QAction* actFileOpen;
  QAction* actFileSave;
  QAction* actFileSaveAs;
  QAction* tbtnFileDelim1;
  QAction* actAbout;
  QTabWidget* pgctlMain;
  QWidget* tshtMainParams;
  QWidget* tshtTargets;
  QWidget* tshtRatings;
  QWidget* tshtXML;

  // Parameters page.
  QLineEdit* edtExerciseName;
  QComboBox* cmbTimesOfDay;
  QScrollArea* scbxParams;
  QGroupBox* gbxType;
  QWidget* pnlType1;
  QWidget* pnlType2;
  QWidget* pnlType3;
  QCheckBox* cbxTypeAny;
  QCheckBox* cbxTypeGroungForces;
  QCheckBox* cbxTypeAirForces;
  QCheckBox* cbxTypeNavalForces;
  QCheckBox* cbxTypeSpecialOperationsForces;
  QCheckBox* cbxTypeAssaultForces;
  QCheckBox* cbxTypeTerritorialDefenseForces;
  QCheckBox* cbxTypeOtherArmedForces;
  QCheckBox* cbxTypeBorderGuard;
  QCheckBox* cbxTypeNationalGuard;
  QCheckBox* cbxTypeNationalPolice;
  QCheckBox* cbxTypeSecurityService;
  QCheckBox* cbxTypeOtherStateAuthority;
  TCheckGroup* ckgrpTypeGroundForces;
  TCheckGroup* ckgrpTypeAirForces;
  TCheckGroup* ckgrpTypeNavalForces;
  TCheckGroup* ckgrpTypeNationalGuard;
  TCheckGroup* ckgrpTypeNationalPolice;
  TCheckGroup* ckgrpTypeSecurityService;
  TCheckGroup* ckgrpWeapons;
  QGroupBox* gbxStopOn;
  QCheckBox* cbxStopOnTimeout;
  QSpinBox* sedtDuration;
  QLabel* lblDurationSec;
  QCheckBox* cbxStopOnDownAll;
  QCheckBox* cbxStopOnHitAll;
  QCheckBox* cbxStopOnCarStop;

  // Targets page.
  QToolBar* tbrTargets;
  QTableView* gridTargets;
  QMenu* pmnuTargets;
  QAction* actTargetNew;
  QAction* actTargetAddOnCar;
  QAction* actTargetEdit;
  QAction* actTargetDelete;

  // Ratings page.
  QToolBar* tbrRatings;
  QTableView* gridRatings;
  QMenu* pmnuRatings;
  QAction* actRatingNew;
  QAction* actRatingEdit;
  QAction* actRatingDelete;

  // XML page.
  QToolBar* tbrXML;
  QsciScintilla* synEditXML;
  QMenu* pmnuXML;
  QAction* actXMLEdit;
  QAction* actXMLUndo;
  QAction* actXMLRedo;
  QAction* actXMLCut;
  QAction* actXMLCopy;
  QAction* actXMLPaste;
  QAction* actXMLDelete;

 public slots:
  void FormCreate();
  void FormDestroy();
  void FormCloseQuery(bool& CanClose);

  void actFileNewExecute();
  void actFileOpenExecute();
  void actFileSaveExecute();
  void actFileSaveAsExecute();
  void actAboutExecute();

  // Page changes: leaving the XML page takes its changes back (false
  // refuses the change); entering it writes the exercise into it.
  bool pgctlMainChanging();
  void pgctlMainChange();

  // Parameters page.
  void cbxTypeAnyChange();
  void cbxTypeGroungForcesChange();
  void cbxTypeAirForcesChange();
  void cbxTypeNavalForcesChange();
  void cbxTypeNationalGuardChange();
  void cbxTypeNationalPoliceChange();
  void cbxTypeSecurityServiceChange();
  void cbxType_Change();
  void sedtDurationChange();
  void scbxParamsResize();

  // Targets and ratings pages.
  void actTargetNewExecute();
  void actTargetAddOnCarExecute();
  void actTargetEditExecute();
  void actTargetDeleteExecute();
  void actRatingNewExecute();
  void actRatingEditExecute();
  void actRatingDeleteExecute();

  // XML page.
  void actXMLEditExecute();
  void actXMLUndoExecute();
  void actXMLRedoExecute();
  void actXMLCutExecute();
  void actXMLCopyExecute();
  void actXMLPasteExecute();
  void actXMLDeleteExecute();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // One branch of the sub-unit types: its box and, for a branch of several
  // types, the group of those types.
  struct TBranchControls {
    QCheckBox* Box = nullptr;
    TCheckGroup* Group = nullptr;
  };

  void BuildFrame();
  void BuildParamsPage();
  void BuildTargetsPage();
  void BuildRatingsPage();
  void BuildXMLPage();
  void FillCheckGroups();
  void ApplyGridColors();
  void SetXMLEditorFont();
  void ReadCommandLine(std::string& File);
  void ReadLastSession();
  // Fits the window to its content (it grows, up to the screen's work area).
  void FitToContent();
  // Keeps the parameters page at least as wide as its content, so that no
  // text of it needs scrolling sideways, as far as the window's largest
  // size allows.
  void FitParamsWidth();

  // The branch box with a group changed.
  void BranchChanged(const TBranchControls& Branch);
  // The sub-unit types chosen in the boxes, and the boxes set to a choice.
  [[nodiscard]] TVekUnitTypeChoice UnitTypeChoice() const;
  void SetUnitTypeChoice(const TVekUnitTypeChoice& Choice);

  // The XML page: whether it is shown, the exercise written into it, and
  // its text taken back (false, the text kept, when it is no exercise).
  [[nodiscard]] bool XMLPageShown() const;
  void FillXMLPage();
  bool TakeBackXMLPage();
  void UpdateXMLActions();
  void UpdateXMLFolding();

  // Enables the list actions by the grids' selections.
  void UpdateListActions();
  // The first and last selected row of a grid; false without a selection.
  static bool SelectedRows(const QTableView* Grid, int& Top, int& Bottom);
  // Exactly one row is selected: its index.
  static bool SingleSelectedRow(const QTableView* Grid, int& Row);
  // Resets a grid's model, keeping the selected rows where they still exist.
  static void RefreshGrid(QTableView* Grid, const std::function<void()>& Reset);

  std::array<TBranchControls, VekBranchCount> FBranches{};
  std::array<QSpacerItem*, 3> FStopOnSpacers{};
  // The three type columns of gbxType.
  TVekFlowLayout* FTypeColumns = nullptr;
  std::unique_ptr<TCrvTargetList> FTargets;
  std::unique_ptr<TVekExerciseRatingList> FRatings;
  TCrvTargetGridModel* FTargetModel = nullptr;
  TCrvRatingGridModel* FRatingModel = nullptr;
  bool FEmbedded = false;
  bool FTerminated = false;
  bool FModified = false;
  std::string FTitle;
  std::string FFileName;
  int FShownPage = 0;
  bool FChangingPage = false;
};
