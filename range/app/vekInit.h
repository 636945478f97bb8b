// vekInit: the session set-up dialog of the range program (TfrmInit) - unit
// and sub-unit, exercise, date and start time, time of day, locality,
// illumination, directions, first target number, head of shooting, operator
// and expert mode - and the range program's per-user folder and settings
// file, where the dialog keeps its last choices (section LastSession).
//
// The start-up creates the dialog on the data module's connection (dmoMain),
// continues a stored session with LoadSession or shows the dialog, then
// calls ApplySession (the choices into SessionParams, the exercise loaded)
// and, for a new session, InsertSession (its Session row), or UpdateSession
// for a continued one that had to be set up again. The dialog writes its last
// choices when it is destroyed.
//
// The dialog's parts: its widgets and layout (vekInitWidgets.h), what it
// reads and stores in the database (vekInitStore.h), its last choices in the
// settings file (vekInitSettings.h), the locality lookup over HTTP
// (vekLocality.h) and the rules that need no window (vekInitRules.h).
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DBQuery.h"
#include "DBSqlConst.h"
#include "DateUtils.h"
#include "vekInitRules.h"
#include "vekInitSettings.h"
#include "vekLocality.h"
#include "vekTypes.h"
#include "vekUserFiles.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QToolButton;

// --- The per-user folder --------------------------------------------------------

// UserDataDir, UserConfigFile: vekUserFiles.h; the last choices' section
// SLastSessionSection: vekInitSettings.h.

// --- The other programs -------------------------------------------------------------

// The folder + Name + the running executable's own extension, where the
// folder is that of the running executable (the other programs lie beside
// it) or the one set with SetCompanionProgramDir.
[[nodiscard]] std::string CompanionProgramPath(const std::string& Name);
// Dir (with or without a trailing "/"; "" the executable's again) is where
// the other programs are looked for; returns the folder set before.
std::string SetCompanionProgramDir(const std::string& Dir);

// --- The dialog ----------------------------------------------------------------------

class TfrmInit : public QDialog {
  Q_OBJECT
 public:
  // Builds the dialog and runs FormCreate (lists filled from the database,
  // date and time now, the last choices loaded). Database errors pass out.
  explicit TfrmInit(QWidget* Owner = nullptr);
  // Runs FormDestroy: the last choices are written.
  ~TfrmInit() override;

  QLabel* imgLogo;
  QLabel* lblProgramName;
  QLabel* lblProgramVersion;
  QLabel* lblCopyright;
  QComboBox* cmbUnit;
  QToolButton* sbtnSubUnitImport;
  QComboBox* cmbSubUnit;
  QToolButton* sbtnSubUnitEdit;
  QLabel* lblSubUnitType;
  QLabel* lblCommander;
  QLabel* lblStaffCount;
  QLabel* lblWeaponTypeSet;
  QWidget* pnlExercise;
  QComboBox* cmbExercise;
  QToolButton* sbtnHalvern;
  QWidget* pnlDateTime;
  QDateEdit* dedtDate;
  QToolButton* dedtDateButton;
  QComboBox* cmbStartTime;
  QToolButton* sbtnDateTimeReset;
  QComboBox* cmbTimeOfDay;
  QLabel* lblDaylightHours;
  QComboBox* cmbLocality;
  QToolButton* sbtnLocalityDetect;
  QComboBox* cmbImitation;
  QSpinBox* sedtDirections;
  QSpinBox* sedtStartTargetID;
  QWidget* pnlHeadShooting;
  QComboBox* cmbHeadShooting;
  QToolButton* sbtnHeadShootingEdit;
  QWidget* pnlOperator;
  QComboBox* cmbOperator;
  QToolButton* sbtnOperatorEdit;
  QCheckBox* cbxExpertMode;
  QPushButton* bbtnOK;

  // --- For the start-up ---
  // Takes the values of the Session row the query stands on (continuing a
  // session): its id and heater level into SessionParams, the rest into the
  // controls. A value no longer offered leaves its control empty, and the
  // completeness test fails.
  void LoadSession(TDBQuery& Query);
  // The completeness test: the unit, sub-unit, exercise and start time lists
  // have an item chosen, and the head of shooting and the operator are named.
  [[nodiscard]] bool SessionComplete() const;
  // Copies the choices into SessionParams and loads the chosen exercise.
  void ApplySession();
  // Stores the session (as ApplySession left it) as a new Session row, every
  // text bound as a parameter; SessionParams.SessionID becomes its id.
  void InsertSession();
  // Stores the choices (as ApplySession left them) in the Session row of
  // SessionParams.SessionID: a continued session that was set up again. Its
  // heater level and completion stay as stored.
  void UpdateSession();

  // --- Date, time and the time of day ---
  // The date field takes the date, the start time list the time.
  void SetDateTime(TDateTime Value);
  // Chooses the start time item of Time (StartTimeIndex); the time of day follows.
  void SetStartTime(TDateTime Time);
  // The time of the chosen start time item; 0 when none is chosen.
  [[nodiscard]] TDateTime GetStartTime() const;
  // The date of the date field.
  [[nodiscard]] TDateTime GetDate() const;
  // Day or night from the start time and the daylight hours (TimeOfDayAt);
  // a change of the choice runs the time-of-day change.
  void UpdateTimeOfDay();
  // The daylight hours of the chosen locality on the chosen date, and their label.
  void UpdateDaylightHours();
  [[nodiscard]] const TDaylight& Daylight() const { return FDaylight; }

  // --- Lists ---
  // The exercises that suit the time of day, the weapons and the sub-unit
  // type; the chosen one stays chosen while it is offered.
  void RefreshExerciseList();
  // Refills the unit list, chooses the unit and then the sub-unit by key.
  void ReloadUnits(int32_t UnitID, int32_t SubUnitID);
  // The chosen sub-unit's type and weapons (kept while no other is chosen).
  [[nodiscard]] int32_t SubUnitTypeID() const { return FSubUnitTypeID; }
  [[nodiscard]] TVekWeaponTypeSet WeaponTypes() const { return FWeaponTypes; }

  // --- Last choices ---
  void LoadLastSession();
  void SaveLastSession();

  // --- Localities ---
  // Asks the geolocation service where the computer is and chooses the
  // locality found or stored (vekLocality.h); failures are shown.
  void DetectLocality();
  [[nodiscard]] int32_t FindLocalityID(const std::string& Name) const;
  // The key of the locality named by the list's text; 0 when none.
  [[nodiscard]] int32_t GetSelectedLocalityID() const;
  // Chooses the locality (none for a key not listed); the daylight hours
  // and the time of day follow.
  void SelectLocalityByID(int32_t ID);
  void SelectLocalityByName(const std::string& Name);
  // The NameEN of the chosen locality; "" when none is chosen.
  void GetSelectedLocalityNameEN(std::string& S) const;

 public slots:
  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void imgLogoClick();
  void cmbUnitChange();
  void cmbSubUnitChange();
  // Leaving an editable list: its text becomes that of the item it names
  // (letter case aside), or empty; then the list's change handler runs.
  void cmb_Exit(QComboBox* Sender);
  // The completeness test: OK enabled or not.
  void _Change();
  void cmbTimeOfDayChange();
  void cmbStartTimeChange();
  void cmbStartTimeExit();
  void cmbLocalityChange();
  void dedtDateChange();
  void dedtDateButtonClick();
  void sbtnDateTimeResetClick();
  void sbtnLocalityDetectClick();
  void sbtnHalvernClick();
  void sbtnHeadShootingEditClick();
  void sbtnOperatorEditClick();
  void sbtnSubUnitEditClick();
  void sbtnSubUnitImportClick();
  void cbxExpertModeClick();
  void pnlExerciseResize();
  void pnlDateTimeResize();
  void pnlHeadShootingResize();
  void pnlOperatorResize();

 protected:
  // Enter (while OK is enabled) clicks OK; True when the key was taken.
  bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  void BuildControls();
  // InsertSession (New) or UpdateSession.
  void StoreSession(bool New);
  // Compact on a small work area; at least 700 pixels wide (compact: the
  // work area's width, at most 800); centred on the work area.
  void FitToScreen();
  // Compact and still larger than Room (large fonts): the margins and the
  // gaps between the parts shrink, then the start target's note goes on
  // in more lines where its row is too wide.
  void FitCompactToRoom(QSize Room);
  void FillLists();
  void FillUnits();
  void FillSubUnits();
  void FillLocalities();
  void FillNames(QComboBox* List, const TSQLConst& Table, bool Sorted);
  void EditNames(QComboBox* List, const TSQLConst& Table, bool (*Editor)(QWidget*, std::string&));

  TLocalityFinder FLocalityFinder;
  int32_t FSubUnitTypeID = 0;
  TVekWeaponTypeSet FWeaponTypes = 0;
  TDaylight FDaylight;
  bool FActivated = false;
  bool FCompact = false;
  // The dialog's least width, in the layout (FitToScreen).
  QSpacerItem* FMinWidth = nullptr;
};
