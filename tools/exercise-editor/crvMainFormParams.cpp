// The parameters page: the exercise's name, time of day, the sub-unit types
// and weapon types it is meant for, and how it ends.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "crvCheckGroup.h"
#include "crvMainForm.h"
#include "vekCommon.h"
#include "vekFlowLayout.h"
#include "vekQtGlue.h"

namespace {

QCheckBox* NewCheckBox(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Box = new QCheckBox(Q(Caption), Parent);
  Box->setObjectName(Name);
  return Box;
}

// The caption goes to TCheckGroup as given. The branch groups get an empty caption and a single
// column; the weapons group gets three columns.
TCheckGroup* NewGroup(QWidget* Parent, const char* Name, const char* Caption, int Columns) {
  auto* Group = new TCheckGroup(Caption, Parent, Columns);
  Group->setObjectName(Name);
  return Group;
}

// A column of the type group: the branch boxes, each followed by its group.
QWidget* NewTypeColumn(QWidget* Parent, const char* Name) {
  auto* Column = new QWidget(Parent);
  Column->setObjectName(Name);
  auto* Layout = new QVBoxLayout(Column);
  // Zero margins line the column's boxes up with the group box's own edge. AddToColumn depends on
  // this layout being a QVBoxLayout.
  Layout->setContentsMargins(0, 0, 0, 0);
  return Column;
}

void AddToColumn(QWidget* Column, QWidget* Control) {
  // Only columns made by NewTypeColumn have the QVBoxLayout that this unchecked cast needs.
  static_cast<QVBoxLayout*>(Column->layout())->addWidget(Control);
}

}  // namespace

void TfrmMain::BuildParamsPage() {
  auto* Page = new QVBoxLayout(tshtMainParams);
  auto* Head = new QGridLayout;
  Page->addLayout(Head);
  edtExerciseName = new QLineEdit(tshtMainParams);
  edtExerciseName->setObjectName("edtExerciseName");
  cmbTimesOfDay = new QComboBox(tshtMainParams);
  cmbTimesOfDay->setObjectName("cmbTimesOfDay");
  cmbTimesOfDay->addItems({Q("будь-який час доби"), Q("тільки день"), Q("тільки ніч")});
  Head->addWidget(new QLabel(Q("Назва вправи"), tshtMainParams), 0, 0);
  Head->addWidget(edtExerciseName, 0, 1);
  Head->addWidget(new QLabel(Q("Час доби"), tshtMainParams), 1, 0);
  Head->addWidget(cmbTimesOfDay, 1, 1, Qt::AlignLeft);
  // Labels sit in column 0 and controls in column 1, which takes the spare width. The left
  // alignment keeps the combo box at its own width.
  Head->setColumnStretch(1, 1);

  scbxParams = new QScrollArea(tshtMainParams);
  scbxParams->setObjectName("scbxParams");
  // The content follows the viewport's width, and the area takes all of the page's remaining
  // height.
  scbxParams->setWidgetResizable(true);
  Page->addWidget(scbxParams, 1);
  auto* Content = new QWidget(scbxParams);
  Content->setObjectName("scbxParamsContent");
  auto* Params = new QVBoxLayout(Content);
  scbxParams->setWidget(Content);

  // The sub-unit types, in three columns side by side; a page too narrow
  // for them puts the last ones below the first.
  gbxType = new QGroupBox(Q("Рід військ / тип підрозділу"), Content);
  gbxType->setObjectName("gbxType");
  KeepTitleWhole(gbxType);
  FTypeColumns = new TVekFlowLayout(gbxType);
  // 16 is the smallest gap between type columns: scbxParamsResize never goes below it, and
  // FitParamsWidth counts two such gaps.
  FTypeColumns->setSpacing(16);
  pnlType1 = NewTypeColumn(gbxType, "pnlType1");
  pnlType2 = NewTypeColumn(gbxType, "pnlType2");
  pnlType3 = NewTypeColumn(gbxType, "pnlType3");
  for (QWidget* Column : {pnlType1, pnlType2, pnlType3}) {
    FTypeColumns->addWidget(Column);
    FTypeColumns->setAlignment(Column, Qt::AlignTop);
  }

  cbxTypeAny = NewCheckBox(pnlType1, "cbxTypeAny", "будь-який рід військ\nабо державних органів");
  cbxTypeAny->setChecked(true);  // a new exercise is meant for any sub-unit type
  cbxTypeGroungForces = NewCheckBox(pnlType1, "cbxTypeGroungForces", "Сухопутні війська");
  ckgrpTypeGroundForces = NewGroup(pnlType1, "ckgrpTypeGroundForces", "", 1);
  cbxTypeAirForces = NewCheckBox(pnlType1, "cbxTypeAirForces", "Повітряні сили");
  ckgrpTypeAirForces = NewGroup(pnlType1, "ckgrpTypeAirForces", "", 1);
  cbxTypeNavalForces = NewCheckBox(pnlType1, "cbxTypeNavalForces", "Військово-Морські сили ");
  ckgrpTypeNavalForces = NewGroup(pnlType1, "ckgrpTypeNavalForces", "", 1);
  // Each branch box is added just above its group, so a shown group opens under its box.
  for (QWidget* W : std::initializer_list<QWidget*>{cbxTypeAny, cbxTypeGroungForces, ckgrpTypeGroundForces,
                                                    cbxTypeAirForces, ckgrpTypeAirForces, cbxTypeNavalForces,
                                                    ckgrpTypeNavalForces})
    AddToColumn(pnlType1, W);

  cbxTypeAssaultForces = NewCheckBox(pnlType2, "cbxTypeAssaultForces", "Десантно-штурмові війська");
  cbxTypeSpecialOperationsForces =
      NewCheckBox(pnlType2, "cbxTypeSpecialOperationsForces", "Сили спеціальних операцій");
  cbxTypeOtherArmedForces = NewCheckBox(pnlType2, "cbxTypeOtherArmedForces", "Інші підрозділи ЗСУ");
  cbxTypeTerritorialDefenseForces =
      NewCheckBox(pnlType2, "cbxTypeTerritorialDefenseForces", "Сили територіальної оборони");
  cbxTypeBorderGuard = NewCheckBox(pnlType2, "cbxTypeBorderGuard", "Державна прикордонна служба ");
  for (QWidget* W : std::initializer_list<QWidget*>{cbxTypeAssaultForces, cbxTypeSpecialOperationsForces,
                                                    cbxTypeOtherArmedForces, cbxTypeTerritorialDefenseForces,
                                                    cbxTypeBorderGuard})
    AddToColumn(pnlType2, W);

  cbxTypeNationalGuard = NewCheckBox(pnlType3, "cbxTypeNationalGuard", "Національна Гвардія");
  ckgrpTypeNationalGuard = NewGroup(pnlType3, "ckgrpTypeNationalGuard", "", 1);
  cbxTypeNationalPolice = NewCheckBox(pnlType3, "cbxTypeNationalPolice", "Національна поліція");
  ckgrpTypeNationalPolice = NewGroup(pnlType3, "ckgrpTypeNationalPolice", "", 1);
  cbxTypeSecurityService = NewCheckBox(pnlType3, "cbxTypeSecurityService", "Служба безпеки України ");
  ckgrpTypeSecurityService = NewGroup(pnlType3, "ckgrpTypeSecurityService", "", 1);
  cbxTypeOtherStateAuthority = NewCheckBox(pnlType3, "cbxTypeOtherStateAuthority", "Інші державні органи");
  for (QWidget* W : std::initializer_list<QWidget*>{cbxTypeNationalGuard, ckgrpTypeNationalGuard,
                                                    cbxTypeNationalPolice, ckgrpTypeNationalPolice,
                                                    cbxTypeSecurityService, ckgrpTypeSecurityService,
                                                    cbxTypeOtherStateAuthority})
    AddToColumn(pnlType3, W);
  // A closing stretch keeps each column's boxes at its top when the columns differ in height.
  for (QWidget* Column : {pnlType1, pnlType2, pnlType3})
    static_cast<QVBoxLayout*>(Column->layout())->addStretch(1);

  // FBranches is indexed by branch, and UnitTypeChoice and SetUnitTypeChoice turn an index back
  // into a TVekBranch, so each slot must hold its own branch's box. Group stays null for branches
  // with no sub-unit list. FillCheckGroups and UnitTypeChoice skip those branches, and only
  // branches with a group reach BranchChanged.
  FBranches[brGroundForces] = {cbxTypeGroungForces, ckgrpTypeGroundForces};
  FBranches[brAirForces] = {cbxTypeAirForces, ckgrpTypeAirForces};
  FBranches[brNavalForces] = {cbxTypeNavalForces, ckgrpTypeNavalForces};
  FBranches[brSpecialOperationsForces] = {cbxTypeSpecialOperationsForces, nullptr};
  FBranches[brAssaultForces] = {cbxTypeAssaultForces, nullptr};
  FBranches[brTerritorialDefenseForces] = {cbxTypeTerritorialDefenseForces, nullptr};
  FBranches[brOtherArmedForces] = {cbxTypeOtherArmedForces, nullptr};
  FBranches[brBorderGuard] = {cbxTypeBorderGuard, nullptr};
  FBranches[brNationalGuard] = {cbxTypeNationalGuard, ckgrpTypeNationalGuard};
  FBranches[brNationalPolice] = {cbxTypeNationalPolice, ckgrpTypeNationalPolice};
  FBranches[brSecurityService] = {cbxTypeSecurityService, ckgrpTypeSecurityService};
  FBranches[brOtherStateAuthority] = {cbxTypeOtherStateAuthority, nullptr};

  ckgrpWeapons = NewGroup(Content, "ckgrpWeapons", "Види зброї", 3);

  // How the exercise ends: the time with its duration, then the other
  // three conditions in one row.
  gbxStopOn = new QGroupBox(Q("Умови завершення вправи"), Content);
  gbxStopOn->setObjectName("gbxStopOn");
  KeepTitleWhole(gbxStopOn);
  auto* StopOnRows = new QVBoxLayout(gbxStopOn);
  auto* TimeOut = new QHBoxLayout;
  auto* StopOn = new QHBoxLayout;
  StopOnRows->addLayout(TimeOut);
  StopOnRows->addLayout(StopOn);
  cbxStopOnTimeout = NewCheckBox(gbxStopOn, "cbxStopOnTimeout", "вийшов час (тривалість)");
  sedtDuration = new QSpinBox(gbxStopOn);
  sedtDuration->setObjectName("sedtDuration");
  // The duration runs from 0 to 86400 seconds, one day. Zero keeps the label's starting text, and
  // any other value switches it (sedtDurationChange).
  sedtDuration->setRange(0, 86400);
  lblDurationSec = new QLabel(Q("безкінечно"), gbxStopOn);
  lblDurationSec->setObjectName("lblDurationSec");
  cbxStopOnDownAll = NewCheckBox(gbxStopOn, "cbxStopOnDownAll", "опустились всі мішені");
  cbxStopOnHitAll = NewCheckBox(gbxStopOn, "cbxStopOnHitAll", "уражені всі мішені");
  cbxStopOnCarStop = NewCheckBox(gbxStopOn, "cbxStopOnCarStop", "зупинився возик");
  TimeOut->addWidget(cbxStopOnTimeout);
  TimeOut->addWidget(sedtDuration);
  TimeOut->addWidget(lblDurationSec);
  TimeOut->addStretch(1);
  // Each of the three later conditions gets a spacer before it. The spacers are kept in
  // FStopOnSpacers so scbxParamsResize can widen them, and 24 is their smallest width there too.
  const std::array<QCheckBox*, 3> Later = {cbxStopOnDownAll, cbxStopOnHitAll, cbxStopOnCarStop};
  for (size_t I = 0; I < Later.size(); ++I) {
    FStopOnSpacers[I] = new QSpacerItem(24, 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
    StopOn->addSpacerItem(FStopOnSpacers[I]);
    StopOn->addWidget(Later[I]);
  }
  StopOn->addStretch(1);

  Params->addWidget(gbxType);
  Params->addWidget(ckgrpWeapons);
  Params->addWidget(gbxStopOn);
  Params->addStretch(1);
  // The filter on the viewport lets eventFilter see its resizes and rerun scbxParamsResize.
  scbxParams->viewport()->installEventFilter(this);

  // Every change marks the exercise modified.
  const auto Modified = [this] { RunAction([this] { SetModified(true); }); };
  connect(edtExerciseName, &QLineEdit::textChanged, this, Modified);
  connect(cmbTimesOfDay, qOverload<int>(&QComboBox::currentIndexChanged), this, Modified);
  for (QCheckBox* Box : {cbxStopOnTimeout, cbxStopOnDownAll, cbxStopOnHitAll, cbxStopOnCarStop})
    connect(Box, &QCheckBox::toggled, this, Modified);
  for (TCheckGroup* Group : {ckgrpWeapons, ckgrpTypeGroundForces, ckgrpTypeAirForces, ckgrpTypeNavalForces,
                             ckgrpTypeNationalGuard, ckgrpTypeNationalPolice, ckgrpTypeSecurityService})
    connect(Group, &TCheckGroup::ItemClick, this, Modified);
  ConnectHandler(sedtDuration, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmMain::sedtDurationChange);
  ConnectHandler(cbxTypeAny, &QCheckBox::toggled, this, &TfrmMain::cbxTypeAnyChange);
  ConnectHandler(cbxTypeGroungForces, &QCheckBox::toggled, this, &TfrmMain::cbxTypeGroungForcesChange);
  ConnectHandler(cbxTypeAirForces, &QCheckBox::toggled, this, &TfrmMain::cbxTypeAirForcesChange);
  ConnectHandler(cbxTypeNavalForces, &QCheckBox::toggled, this, &TfrmMain::cbxTypeNavalForcesChange);
  ConnectHandler(cbxTypeNationalGuard, &QCheckBox::toggled, this, &TfrmMain::cbxTypeNationalGuardChange);
  ConnectHandler(cbxTypeNationalPolice, &QCheckBox::toggled, this, &TfrmMain::cbxTypeNationalPoliceChange);
  ConnectHandler(cbxTypeSecurityService, &QCheckBox::toggled, this, &TfrmMain::cbxTypeSecurityServiceChange);
  // Branches with a group have the handlers above; each branch without one only clears the
  // any-type box.
  for (const TBranchControls& B : FBranches)
    if (B.Group == nullptr) ConnectHandler(B.Box, &QCheckBox::toggled, this, &TfrmMain::cbxType_Change);
}

void TfrmMain::FillCheckGroups() {
  // The groups are cleared first, so refilling does not repeat items. Each weapon item carries its
  // index.
  ckgrpWeapons->ClearItems();
  for (size_t I = 0; I < WeaponTypeNames.size(); ++I)
    ckgrpWeapons->AddItem(std::string(WeaponTypeNames[I]), static_cast<int>(I));
  for (const TBranchControls& B : FBranches) {
    if (B.Group == nullptr) continue;
    B.Group->ClearItems();
    // The branch groups start hidden; BranchChanged shows one when its box is checked.
    B.Group->hide();
  }
  // Each sub-unit type goes to its branch's group, carrying its one-character Ident for
  // UnitTypeChoice and SetUnitTypeChoice to read back. Types of branches with no group are
  // skipped. FBranches must already be filled by BuildParamsPage.
  for (const TVekBrachSubUnitInfo& T : SubUnitTypeTable)
    if (TCheckGroup* Group = FBranches[static_cast<size_t>(T.Branch)].Group)
      Group->AddItem(std::string(T.Name), QString(QChar(T.Ident)));
}

// --- Change handlers ------------------------------------------------------------------

void TfrmMain::cbxTypeAnyChange() {
  SetModified(true);
  // Unchecking the any-type box leaves the branches as they are.
  if (!cbxTypeAny->isChecked()) return;
  // Each branch box unchecks the any-type box again on its way out.
  for (const TBranchControls& B : FBranches) B.Box->setChecked(false);
  // If a branch box cleared the any-type box, this check runs the handler once more. The boxes are
  // then already clear, so nothing toggles and the recursion ends.
  cbxTypeAny->setChecked(true);
}

// Called only for branches with a group, because Group is dereferenced. Unchecking the box also
// unchecks every item of its group, so a hidden group holds no choice.
void TfrmMain::BranchChanged(const TBranchControls& Branch) {
  SetModified(true);
  cbxTypeAny->setChecked(false);
  const bool Checked = Branch.Box->isChecked();
  if (!Checked) Branch.Group->SetAllChecked(false);
  Branch.Group->setVisible(Checked);
  // The content is resized to the shown or hidden group before FitToContent runs.
  if (QWidget* Content = scbxParams->widget()) Content->adjustSize();
  FitToContent();
}

void TfrmMain::cbxTypeGroungForcesChange() { BranchChanged(FBranches[brGroundForces]); }
void TfrmMain::cbxTypeAirForcesChange() { BranchChanged(FBranches[brAirForces]); }
void TfrmMain::cbxTypeNavalForcesChange() { BranchChanged(FBranches[brNavalForces]); }
void TfrmMain::cbxTypeNationalGuardChange() { BranchChanged(FBranches[brNationalGuard]); }
void TfrmMain::cbxTypeNationalPoliceChange() { BranchChanged(FBranches[brNationalPolice]); }
void TfrmMain::cbxTypeSecurityServiceChange() { BranchChanged(FBranches[brSecurityService]); }

void TfrmMain::cbxType_Change() {
  SetModified(true);
  cbxTypeAny->setChecked(false);
}

void TfrmMain::sedtDurationChange() {
  SetModified(true);
  lblDurationSec->setText(Q(sedtDuration->value() != 0 ? "секунд" : "безкінечно"));
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  // The viewport's resizes rerun the spacing. The event then goes on to the base filter, so
  // nothing is consumed here.
  if (Event->type() == QEvent::Resize && Watched == scbxParams->viewport()) scbxParamsResize();
  return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::FitParamsWidth() {
  QWidget* Content = scbxParams->widget();
  // Activating the layout first brings the size hints up to date.
  Content->layout()->activate();
  // The page is as wide as its widest part, the three type columns side by
  // side (at their least spacing) included.
  const auto Across = [](const QWidget* W) { return W->contentsMargins().left() + W->contentsMargins().right(); };
  const auto LayoutAcross = [](const QLayout* L) { return L->contentsMargins().left() + L->contentsMargins().right(); };
  // Example: content margins of 18, group margins of 2, flow margins of 0, two gaps of 16 and
  // columns of 200, 220 and 210 give 18 + 2 + 0 + 32 + 630 = 682.
  int TypeRow = LayoutAcross(Content->layout()) + Across(gbxType) + LayoutAcross(FTypeColumns) + 2 * 16;
  for (const QWidget* Column : {pnlType1, pnlType2, pnlType3}) TypeRow += Column->sizeHint().width();
  // The scroll bar and the frame on both sides are added so the content fits without scrolling
  // sideways.
  const int Need = std::max(Content->minimumSizeHint().width(), TypeRow) +
                   scbxParams->verticalScrollBar()->sizeHint().width() + 2 * scbxParams->frameWidth();
  scbxParams->setMinimumWidth(Need);
  // A screen narrower than that keeps the window within its work area: the
  // type columns then go below each other, and only a screen narrower than
  // the widest of them makes the page scroll sideways. (The sizes the
  // layouts keep on the way up are renewed at once, so that the window's
  // smallest size follows now.)
  const auto WindowMinimum = [this] {
    // Walks from the scroll area up to the form, which it must descend from, dropping each
    // widget's cached size hints before the form's layout recomputes its minimum.
    for (QWidget* W = scbxParams; W != this; W = W->parentWidget()) W->updateGeometry();
    layout()->activate();
    return minimumSizeHint().width();
  };
  // Example: Need of 900, a window minimum of 1100 and a maximum width of 1000 give Over 100, so
  // the area's minimum becomes 800. The second call renews the window minimum for it.
  const int Over = WindowMinimum() - maximumWidth();
  if (Over > 0) {
    scbxParams->setMinimumWidth(std::max(Need - Over, 0));
    WindowMinimum();
  }
}

void TfrmMain::scbxParamsResize() {
  // The spacings are what the row has to spare: they give way before any
  // text would (the page is never narrower than its texts, FitParamsWidth).
  // The three later stop conditions spread over the row.
  const int StopOnSpacing =
      std::max(24, gbxStopOn->contentsRect().width() / 4 - cbxStopOnCarStop->sizeHint().width());
  for (QSpacerItem* S : FStopOnSpacers)
    S->changeSize(StopOnSpacing, 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
  // changeSize alone does not relayout; invalidating the layout makes it take the new spacer
  // sizes.
  gbxStopOn->layout()->invalidate();

  // The type columns share the free width of the page (where they stand
  // side by side).
  const QMargins TypeMargins = FTypeColumns->contentsMargins();
  // Example: a viewport 900 wide, no margins and columns of 630 in all leave 900 - 8 - 630 = 262,
  // a share of 87. A share of 16 or less, as on a page too narrow for the columns side by side,
  // keeps the spacing at 16.
  int Free = scbxParams->viewport()->width() - TypeMargins.left() - TypeMargins.right() - 8;
  for (QWidget* Column : {pnlType1, pnlType2, pnlType3}) Free -= Column->sizeHint().width();
  const int Share = Free / 3;
  const int ColumnSpacing = Share > 16 ? Share : 16;
  // The spacing is set only when it changes, not on every resize.
  if (FTypeColumns->spacing() != ColumnSpacing) FTypeColumns->setSpacing(ColumnSpacing);
}

// --- Sub-unit types --------------------------------------------------------------------

TVekUnitTypeChoice TfrmMain::UnitTypeChoice() const {
  TVekUnitTypeChoice Choice;
  // With the any-type box checked, the choice is returned as constructed, with no branch or type
  // added.
  if (cbxTypeAny->isChecked()) return Choice;
  for (size_t I = 0; I < FBranches.size(); ++I) {
    const TBranchControls& B = FBranches[I];
    if (!B.Box->isChecked()) continue;
    const auto Branch = static_cast<TVekBranch>(I);
    // A checked branch is chosen even when none of its types is.
    Choice.ChooseBranch(Branch);
    if (B.Group == nullptr) continue;
    for (int Item = 0; Item < B.Group->Count(); ++Item)
      if (B.Group->Checked(Item))
        Choice.ChooseType(SubUnitTypeOf(Branch, B.Group->ItemObject(Item).toString().toLatin1().at(0)));
  }
  return Choice;
}

void TfrmMain::SetUnitTypeChoice(const TVekUnitTypeChoice& Choice) {
  // Checking the any-type box clears every branch; it stays checked for "any".
  cbxTypeAny->setChecked(true);
  if (Choice.Any) return;
  for (size_t I = 0; I < FBranches.size(); ++I) {
    const auto Branch = static_cast<TVekBranch>(I);
    if (!VekSetHas(Choice.Branches, Branch)) continue;
    const TBranchControls& B = FBranches[I];
    // Checking the box runs its handler, which clears the any-type box and shows the branch's
    // group before its items are checked.
    B.Box->setChecked(true);
    if (B.Group == nullptr) continue;
    for (int Item = 0; Item < B.Group->Count(); ++Item)
      if (Choice.HasType(SubUnitTypeOf(Branch, B.Group->ItemObject(Item).toString().toLatin1().at(0))))
        B.Group->SetChecked(Item, true);
  }
}
