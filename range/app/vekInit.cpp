/*
 * The start-up dialog in which the operator picks the locality, unit, sub-unit, exercise, date,
 * start time and names, with its lists read through the data module's database connection. The
 * handlers form a chain. A unit change refills the sub-units. A sub-unit change reads the
 * sub-unit's type and weapon types and refilters the exercises. A date or locality change
 * recomputes the daylight hours, which set the time of day, which also refilters the exercises.
 * Most handlers end in _Change, which enables OK. The last choices are read from the user
 * configuration file on creation and written back on destruction. LoadSession, ApplySession and
 * StoreSession move the choices between a stored session, SessionParams and the database.
 */
#include "vekInit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

#include "CommandLine.h"
#include "SysUtils.h"
#include "keDialogs.h"
#include "vekAbout.h"
#include "vekCommon.h"
#include "vekConfig.h"
#include "vekData.h"
#include "vekInitStore.h"
#include "vekInitWidgets.h"
#include "vekNameEdit.h"
#include "vekPrompts.h"
#include "vekSession.h"
#include "vekSubUnitsEdit.h"
#include "vekVersionInfo.h"

namespace {

constexpr const char* SErrorCaption = "ПОМИЛКА";

// Dereferences the global dmoMain, so the data module must exist before the dialog reads any list.
TDBConnection& Connection() { return dmoMain->DBConnection; }

// A function-local static; when it is empty, companion programs are looked for in ProgramDir.
std::string& CompanionDir() {
  static std::string Dir;
  return Dir;
}

}  // namespace

// --- The other programs -------------------------------------------------------------

std::string CompanionProgramPath(const std::string& Name) {
  // Takes the extension from the running executable. For example, Dir "/opt/k" and executable
  // "/opt/k/Krovel.bin" give Base "Krovel.bin" with Dot 6, so Name "Halvern" becomes
  // "/opt/k/Halvern.bin". A base with no dot, or only a leading dot, adds nothing.
  std::string Dir = CompanionDir().empty() ? ProgramDir() : CompanionDir();
  if (!Dir.empty() && Dir.back() != '/') Dir += '/';
  const std::string Exe = ExecutablePath();
  const std::string Base = Exe.substr(Exe.rfind('/') + 1);
  const size_t Dot = Base.rfind('.');
  return Dir + Name + (Dot == std::string::npos || Dot == 0 ? std::string() : Base.substr(Dot));
}

// Returns the previous folder so that the caller can put it back.
std::string SetCompanionProgramDir(const std::string& Dir) {
  std::string Old = CompanionDir();
  CompanionDir() = Dir;
  return Old;
}

// --- The dialog ----------------------------------------------------------------------

TfrmInit::TfrmInit(QWidget* Owner) : QDialog(Owner) {
  // The controls must exist before FormCreate fills and selects them.
  BuildControls();
  FormCreate();
}

TfrmInit::~TfrmInit() { FormDestroy(); }

void TfrmInit::FormCreate() {
  std::string Title, Version, Copyright;
  GetVersionInfoTexts(Title, Version, Copyright);
  lblProgramName->setText(Q(Title));
  lblProgramVersion->setText(Q(Version));
  lblCopyright->setText(Q(Copyright));
  // The lists come first because LoadLastSession selects by text among their items. The date and
  // start time come from the clock before the saved locality recomputes the daylight hours.
  FillLists();
  SetDateTime(Now());
  LoadLastSession();
  FitToScreen();
}

void TfrmInit::FormDestroy() {
  // Runs from the destructor, so any failure is only logged; an exception escaping a destructor
  // would end the program.
  try {
    SaveLastSession();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "The last session settings were not saved: %s\n", E.what());
  }
}

void TfrmInit::imgLogoClick() { ShowAboutDialogFor(this, false); }

// --- Lists ---------------------------------------------------------------------------

void TfrmInit::FillLists() {
  FillUnits();
  FillSubUnits();
  TStringList Items;
  // No filter yet; RefreshExerciseList narrows the list once a sub-unit and a time of day are
  // known.
  ReadInitExercises(Connection(), nullptr, Items);
  FillList(cmbExercise, Items, true);
  FillLocalities();
  FillNames(cmbHeadShooting, "HeadShooting", false);
  FillNames(cmbOperator, "Operator", true);
}

void TfrmInit::FillUnits() {
  TStringList Items;
  ReadInitUnits(Connection(), Items);
  FillList(cmbUnit, Items, false);
}

void TfrmInit::FillSubUnits() {
  TStringList Items;
  ReadInitSubUnits(Connection(), SelectedKey(cmbUnit), Items);
  FillList(cmbSubUnit, Items, false);
}

void TfrmInit::FillLocalities() {
  TStringList Items;
  ReadInitLocalities(Connection(), Items);
  FillList(cmbLocality, Items, false);
}

void TfrmInit::FillNames(QComboBox* List, const TSQLConst& Table, bool Sorted) {
  TStringList Items;
  ReadInitNames(Connection(), Table, Items);
  FillList(List, Items, Sorted);
}

void TfrmInit::cmbUnitChange() {
  // The sub-unit text is kept across the refill and selected again if the new unit has a sub-unit
  // of that name. cmbSubUnitChange then updates the labels for whatever ended up selected.
  const std::string SubUnit = TextOf(cmbSubUnit);
  FillSubUnits();
  SelectText(cmbSubUnit, SubUnit);
  cmbSubUnitChange();
  _Change();
}

void TfrmInit::cmbSubUnitChange() {
  const int32_t ID = SelectedKey(cmbSubUnit);
  // With no sub-unit selected, the labels show SNoValue and both tags become 0, so ApplySession
  // reads commander 0 and staff 0.
  if (ID < 1) {
    for (QLabel* L : {lblSubUnitType, lblCommander, lblStaffCount, lblWeaponTypeSet}) L->setText(SNoValue);
    lblCommander->setProperty(STagProperty, 0);
    lblStaffCount->setProperty(STagProperty, 0);
  } else {
    const TInitSubUnit SubUnit = ReadInitSubUnit(Connection(), ID);
    FSubUnitTypeID = SubUnit.SubUnitTypeID;
    // When the unit box shows no listed item, the sub-unit's own unit is selected.
    if (IndexOfText(cmbUnit) < 0) SelectKey(cmbUnit, SubUnit.UnitID);
    lblSubUnitType->setText(Q(SubUnit.SubUnitTypeName));
    lblCommander->setProperty(STagProperty, SubUnit.CommanderID);
    lblCommander->setText(Q(SubUnit.CommanderName));
    lblStaffCount->setProperty(STagProperty, SubUnit.StaffCount);
    lblStaffCount->setText(QString::number(SubUnit.StaffCount));
    FWeaponTypes = SubUnit.WeaponTypes;
    std::string S;
    WeaponTypesToNames(S, FWeaponTypes);
    // An empty weapon type set is shown as "---".
    lblWeaponTypeSet->setText(FWeaponTypes == 0 ? QString("---") : Q(S));
  }
  // The exercise filter depends on the weapon types and the sub-unit type just read.
  RefreshExerciseList();
  _Change();
}

void TfrmInit::cmb_Exit(QComboBox* Sender) {
  // An exact match of the typed text comes first, then a case-insensitive one
  // (Qt::MatchFixedString). Empty text clears the selection. A match replaces the typed text with
  // the item's own spelling before the box's change handler runs.
  int Index = IndexOfText(Sender);
  if (Index < 0) Index = Sender->findText(Sender->currentText(), Qt::MatchFixedString);
  if (Sender->currentText().isEmpty()) Index = -1;
  SelectIndex(Sender, Index);
  if (Index >= 0) Sender->setEditText(Sender->itemText(Index));
  if (Sender == cmbUnit)
    cmbUnitChange();
  else if (Sender == cmbSubUnit)
    cmbSubUnitChange();
  else if (Sender == cmbLocality)
    cmbLocalityChange();
  else
    _Change();
}

void TfrmInit::_Change() {
  bbtnOK->setEnabled(SessionComplete());
}

bool TfrmInit::SessionComplete() const {
  // The unit, sub-unit, exercise and start time must be listed items. The two names need only be
  // non-empty, so a name typed by hand is accepted.
  return IndexOfText(cmbUnit) >= 0 && IndexOfText(cmbSubUnit) >= 0 && IndexOfText(cmbExercise) >= 0 &&
         IndexOfText(cmbStartTime) >= 0 && !cmbHeadShooting->currentText().isEmpty() &&
         !cmbOperator->currentText().isEmpty();
}

void TfrmInit::RefreshExerciseList() {
  // The chosen exercise is remembered and selected again after the refill if the filter still
  // lists it.
  const int32_t Chosen = SelectedKey(cmbExercise);
  // The time-of-day index is cast to TTimeOfDay, so the order of cmbTimeOfDay's items must follow
  // that type.
  const TExerciseFilter Filter = ExerciseFilter(Connection(), static_cast<TTimeOfDay>(cmbTimeOfDay->currentIndex()),
                                                FWeaponTypes, FSubUnitTypeID);
  TStringList Items;
  ReadInitExercises(Connection(), &Filter, Items);
  FillList(cmbExercise, Items, true);
  SelectKey(cmbExercise, Chosen);
}

void TfrmInit::ReloadUnits(int32_t UnitID, int32_t SubUnitID) {
  // The old sub-unit is dropped before the units are refilled, so the sub-unit selected afterwards
  // is decided by SubUnitID.
  SelectIndex(cmbSubUnit, -1);
  cmbSubUnit->clear();
  FillUnits();
  SelectKey(cmbUnit, UnitID);
  cmbUnitChange();
  SelectKey(cmbSubUnit, SubUnitID);
  cmbSubUnitChange();
}

// --- Date, time and the time of day ---------------------------------------------------

void TfrmInit::SetDateTime(TDateTime Value) {
  int Y = 0, M = 0, D = 0;
  DecodeDate(Value, Y, M, D);
  {
    // Signals are blocked so that setDate triggers no change handler; the daylight hours and time
    // of day are updated below, once.
    const QSignalBlocker Block(dedtDate);
    dedtDate->setDate(QDate(Y, M, D));
  }
  // Must run before SetStartTime, because UpdateTimeOfDay reads FDaylight.
  UpdateDaylightHours();
  SetStartTime(Value);
}

void TfrmInit::SetStartTime(TDateTime Time) {
  SelectIndex(cmbStartTime, StartTimeIndex(Time));
  UpdateTimeOfDay();
}

// Only the time part; ApplySession adds GetDate to it.
TDateTime TfrmInit::GetStartTime() const { return StartTimeOfIndex(IndexOfText(cmbStartTime)); }

TDateTime TfrmInit::GetDate() const {
  const QDate D = dedtDate->date();
  return EncodeDate(D.year(), D.month(), D.day());
}

void TfrmInit::UpdateTimeOfDay() {
  const TTimeOfDay T = TimeOfDayAt(GetStartTime(), FDaylight);
  // Leaving when nothing changed avoids refiltering the exercises and resetting the imitation.
  if (T == cmbTimeOfDay->currentIndex()) return;
  SelectIndex(cmbTimeOfDay, T);
  cmbTimeOfDayChange();
}

void TfrmInit::cmbTimeOfDayChange() {
  // Imitation is offered only at night. At any other time it is set to index 0 and disabled, so
  // ApplySession writes flags 0.
  if (cmbTimeOfDay->currentIndex() == todNight) {
    cmbImitation->setEnabled(true);
  } else {
    SelectIndex(cmbImitation, 0);
    cmbImitation->setEnabled(false);
  }
  RefreshExerciseList();
  _Change();
}

void TfrmInit::cmbStartTimeChange() {
  UpdateTimeOfDay();
  _Change();
}

void TfrmInit::cmbStartTimeExit() {
  int Index = IndexOfText(cmbStartTime);
  // When the trimmed text matches no listed time, even ignoring case, the start time falls back to
  // the current clock time.
  if (Index < 0) Index = cmbStartTime->findText(cmbStartTime->currentText().trimmed(), Qt::MatchFixedString);
  if (Index >= 0) {
    SelectIndex(cmbStartTime, Index);
    UpdateTimeOfDay();
  } else {
    SetStartTime(Time());
  }
  _Change();
}

void TfrmInit::UpdateDaylightHours() {
  // Depends on the selected locality and date. When the result is unknown, the label turns red and
  // asks the operator to choose a locality.
  FDaylight = ReadInitDaylight(Connection(), GetSelectedLocalityID(), GetDate());
  if (FDaylight.Known) {
    // A default palette takes back the red of an earlier warning.
    lblDaylightHours->setPalette(QPalette());
    lblDaylightHours->setText(Q(DaylightHoursText(FDaylight)));
  } else {
    QPalette P = lblDaylightHours->palette();
    P.setColor(QPalette::WindowText, Qt::red);
    lblDaylightHours->setPalette(P);
    lblDaylightHours->setText("оберіть населений пункт!");
  }
}

void TfrmInit::dedtDateChange() {
  UpdateDaylightHours();
  UpdateTimeOfDay();
}

void TfrmInit::dedtDateButtonClick() {
  // The calendar and buttons are children of the stack dialog and go with it. Activating a date,
  // for example by double-click, accepts like OK.
  QDialog Dialog(this);
  Dialog.setObjectName("dlgCalendar");
  auto* Calendar = new QCalendarWidget(&Dialog);
  Calendar->setObjectName("calDate");
  Calendar->setSelectedDate(dedtDate->date());
  Calendar->setFirstDayOfWeek(Qt::Monday);
  auto* Box = new QDialogButtonBox(&Dialog);
  Box->addButton("&ОК", QDialogButtonBox::AcceptRole);
  Box->addButton("Скасувати", QDialogButtonBox::RejectRole);
  connect(Box, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  connect(Box, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  connect(Calendar, &QCalendarWidget::activated, &Dialog, &QDialog::accept);
  auto* L = new QVBoxLayout(&Dialog);
  L->addWidget(Calendar);
  L->addWidget(Box);
  if (Dialog.exec() != QDialog::Accepted) return;
  {
    // Blocked, like in SetDateTime; dedtDateChange is then called once by hand.
    const QSignalBlocker Block(dedtDate);
    dedtDate->setDate(Calendar->selectedDate());
  }
  dedtDateChange();
}

void TfrmInit::sbtnDateTimeResetClick() { SetDateTime(Now()); }

// --- Buttons -----------------------------------------------------------------------------

void TfrmInit::cbxExpertModeClick() {
  // Only switching expert mode on asks for confirmation; declining unchecks the box again.
  if (!cbxExpertMode->isChecked()) return;
  if (!Confirm("В експертному режимі будуть доступні команди і параметри, які при неправильному "
               "використанні можуть призвести до проблем з обладнанням.\nВи впевнені, що знаєте що робите?",
               "Запит"))
    cbxExpertMode->setChecked(false);
}

void TfrmInit::sbtnHalvernClick() {
  const int32_t Exercise = SelectedKey(cmbExercise);
  // The dialog is minimised while the companion program runs. TRestore's destructor brings it back
  // even when LaunchProgram throws. The program is passed -1 when no exercise is chosen.
  const bool Shown = isVisible();
  if (Shown) {
    showMinimized();
    QApplication::processEvents();
  }
  struct TRestore {
    TfrmInit* Form;
    bool Shown;
    ~TRestore() {
      if (!Shown) return;
      Form->showNormal();
      Form->raise();
      Form->activateWindow();
    }
  } Restore{this, Shown};
  LaunchProgram(CompanionProgramPath("Halvern"), {std::to_string(Exercise > 0 ? Exercise : -1)}, true);
  // The exercises are read again after the program returns, keeping the chosen one if it is still
  // listed.
  RefreshExerciseList();
  _Change();
}

void TfrmInit::EditNames(QComboBox* List, const TSQLConst& Table, bool (*Editor)(QWidget*, std::string&)) {
  std::string Name;
  const bool Picked = Editor(this, Name);
  // The names may have changed in the editor even when none was picked.
  const std::string Current = TextOf(List);
  // The operator list is sorted and the head-of-shooting list is not, as in FillLists.
  FillNames(List, Table, List == cmbOperator);
  SelectText(List, Picked ? Name : Current);
  _Change();
}

void TfrmInit::sbtnHeadShootingEditClick() { EditNames(cmbHeadShooting, "HeadShooting", &EditHeadShootingNames); }
void TfrmInit::sbtnOperatorEditClick() { EditNames(cmbOperator, "Operator", &EditOperatorNames); }

void TfrmInit::sbtnSubUnitEditClick() {
  int32_t UnitID = 0, SubUnitID = 0;
  // suerChanged means the data changed but nothing was picked, so the lists are reloaded with no
  // unit or sub-unit given.
  switch (SelectSubUnit(this, UnitID, SubUnitID)) {
    case suerSelected:
      ReloadUnits(UnitID, SubUnitID);
      break;
    case suerChanged:
      ReloadUnits(0, 0);
      break;
    case suerCancel:
      break;
  }
}

void TfrmInit::sbtnSubUnitImportClick() {
  int32_t UnitID = 0, SubUnitID = 0;
  // The lists are reloaded only when the import reports success, selecting what it returned.
  if (ImportStaffFile(UnitID, SubUnitID)) ReloadUnits(UnitID, SubUnitID);
}

// --- Localities ------------------------------------------------------------------------

void TfrmInit::sbtnLocalityDetectClick() { DetectLocality(); }

void TfrmInit::DetectLocality() {
  TLocalityLookupResult R;
  try {
    // The wait cursor ends with this block, before any message is shown. An unexpected error gets
    // its message and is then passed on to the caller.
    const TVekWaitCursor Wait;
    R = FLocalityFinder.Find(UserConfigFile, Connection());
  } catch (...) {
    ShowError("Помилка при визначенні населеного пункту", SErrorCaption);
    throw;
  }
  if (!R.Ok) {
    ShowError("Помилка при отриманні ipinfo:\r\n" + R.Error, SErrorCaption);
    return;
  }
  // A newly inserted locality must be in the list before SelectLocalityByID can find it by key.
  if (R.Inserted) FillLocalities();
  if (R.LocalityID < 1)
    ShowError("Помилка при визначенні населеного пункту", SErrorCaption);
  else
    SelectLocalityByID(R.LocalityID);
}

int32_t TfrmInit::FindLocalityID(const std::string& Name) const { return ::FindLocalityID(Connection(), Name); }

int32_t TfrmInit::GetSelectedLocalityID() const { return SelectedKey(cmbLocality); }

void TfrmInit::SelectLocalityByID(int32_t ID) {
  SelectKey(cmbLocality, ID);
  cmbLocalityChange();
}

void TfrmInit::SelectLocalityByName(const std::string& Name) { SelectLocalityByID(FindLocalityID(Name)); }

void TfrmInit::GetSelectedLocalityNameEN(std::string& S) const {
  S = ReadInitLocalityNameEN(Connection(), GetSelectedLocalityID());
}

void TfrmInit::cmbLocalityChange() {
  UpdateDaylightHours();
  UpdateTimeOfDay();
}

// --- Last choices ------------------------------------------------------------------------

void TfrmInit::LoadLastSession() {
  TInitLastSession Defaults;
  // The spin boxes' current values are passed as Defaults.
  Defaults.Directions = sedtDirections->value();
  Defaults.StartTargetID = sedtStartTargetID->value();
  TInitLastSession Last;
  try {
    Last = ReadInitLastSession(UserConfigFile, Defaults);
  } catch (const EInOutError& E) {
    // A read error is only logged, and the dialog keeps what FormCreate filled.
    std::fprintf(stderr, "The last session settings were not read: %s\n", E.what());
    return;
  }
  // The order follows the dependencies. The locality comes first for the daylight hours. The
  // sub-units are refilled only when the unit matched. cmbSubUnitChange sets the labels and
  // filters the exercises before the exercise is chosen by name, and cmb_Exit normalises that
  // choice and updates OK.
  SelectLocalityByName(Last.Locality);
  SelectText(cmbUnit, Last.Unit);
  if (IndexOfText(cmbUnit) >= 0) FillSubUnits();
  SelectText(cmbSubUnit, Last.SubUnit);
  SelectText(cmbHeadShooting, Last.HeadShooting);
  SelectText(cmbOperator, Last.Operator);
  sedtDirections->setValue(Last.Directions);
  sedtStartTargetID->setValue(Last.StartTargetID);
  SelectIndex(cmbImitation, Last.ImitationIndex);
  cmbSubUnitChange();
  SelectText(cmbExercise, Last.ExerciseName);
  cmb_Exit(cmbExercise);
}

void TfrmInit::SaveLastSession() {
  // Without a configuration file path nothing is written.
  if (UserConfigFile.empty()) return;
  TInitLastSession Last;
  bool HaveLocality = true;
  try {
    GetSelectedLocalityNameEN(Last.Locality);
  } catch (const std::exception&) {
    HaveLocality = false;  // the connection is gone: the stored name stays
  }
  Last.Unit = TextOf(cmbUnit);
  Last.SubUnit = TextOf(cmbSubUnit);
  Last.ExerciseName = TextOf(cmbExercise);
  Last.HeadShooting = TextOf(cmbHeadShooting);
  Last.Operator = TextOf(cmbOperator);
  Last.Directions = sedtDirections->value();
  Last.StartTargetID = sedtStartTargetID->value();
  Last.ImitationIndex = cmbImitation->currentIndex();
  // PrepareUserConfigFile runs before the write.
  PrepareUserConfigFile();
  WriteInitLastSession(UserConfigFile, Last, HaveLocality);
}

// --- For the start-up ------------------------------------------------------------------------

void TfrmInit::LoadSession(TDBQuery& Query) {
  // The session ID and heater level go straight into SessionParams. The controls are then set with
  // the date first, so that the later locality selection recomputes the daylight hours for the
  // stored date.
  const TInitStoredSession Stored = ReadInitStoredSession(Query);
  SessionParams.SessionID = Stored.SessionID;
  SessionParams.SetHeaterLevel(Stored.HeaterLevel);

  SetDateTime(Stored.StartTime);
  SelectLocalityByName(Stored.LocalityName);
  SelectText(cmbUnit, Stored.UnitName);
  if (IndexOfText(cmbUnit) >= 0) FillSubUnits();
  SelectText(cmbSubUnit, Stored.SubUnitName);
  cmbSubUnitChange();
  SelectIndex(cmbImitation, ImitationIndexOfFlags(Stored.ImitationFlags));
  sedtDirections->setValue(Stored.DirectionsCount);
  sedtStartTargetID->setValue(Stored.StartTargetID);
  SelectText(cmbHeadShooting, Stored.HeadShootingName);
  SelectText(cmbOperator, Stored.OperatorName);
  cbxExpertMode->setChecked(Stored.ExpertMode);
  // The exercise is selected last, after cmbSubUnitChange has refiltered the list for the stored
  // sub-unit.
  SelectText(cmbExercise, Stored.ExerciseCaption);
  _Change();
}

void TfrmInit::ApplySession() {
  TVekSessionParams& P = SessionParams;
  P.ExpertMode = cbxExpertMode->isChecked();
  // A unit or sub-unit ID replaces the earlier value only when one is selected (above 0).
  if (const int32_t ID = SelectedKey(cmbUnit); ID > 0) P.UnitID = ID;
  if (const int32_t ID = SelectedKey(cmbSubUnit); ID > 0) P.SubUnitID = ID;
  P.SubUnitTypeID = FSubUnitTypeID;
  P.SetCommanderID(TagOf(lblCommander));
  P.SetWeaponTypes(FWeaponTypes);
  P.StaffCount = TagOf(lblStaffCount);
  // The date plus the start time gives one date-time value.
  P.StartTime = GetDate() + GetStartTime();
  P.TimeOfDay = cmbTimeOfDay->currentIndex();
  // A disabled imitation box, as at any time but night, gives flags 0.
  P.ImitationFlags = cmbImitation->isEnabled() ? ImitationFlagOfIndex(cmbImitation->currentIndex()) : 0;
  P.DirectionsCount = sedtDirections->value();
  P.StartTargetID = sedtStartTargetID->value();
  P.HeadShootingName = TextOf(cmbHeadShooting);
  P.OperatorName = TextOf(cmbOperator);
  // The exercise is built from the stored XML of the selected exercise together with the imitation
  // flags.
  P.Exercise.LoadFromText(ReadInitExerciseXML(Connection(), SelectedKey(cmbExercise)), P.ImitationFlags);
}

void TfrmInit::InsertSession() { StoreSession(true); }

void TfrmInit::UpdateSession() { StoreSession(false); }

// New inserts a row and keeps its ID in SessionParams.SessionID; otherwise the row of the current
// SessionID is updated. The English locality name is read from the database here, and a failure of
// that read propagates.
void TfrmInit::StoreSession(bool New) {
  TInitSessionNames Names;
  Names.SubUnitTypeID = FSubUnitTypeID;
  Names.UnitName = TextOf(cmbUnit);
  Names.SubUnitName = TextOf(cmbSubUnit);
  Names.ExerciseCaption = TextOf(cmbExercise);
  GetSelectedLocalityNameEN(Names.LocalityName);
  if (New)
    SessionParams.SessionID = InsertInitSession(Connection(), SessionParams, Names);
  else
    UpdateInitSession(Connection(), SessionParams, Names);
}
