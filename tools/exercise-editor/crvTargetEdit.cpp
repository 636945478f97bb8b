/*
 * Builds and runs the modal dialog for one target-list entry. The constructor lays out a column of
 * one-field panels, a group of imitation check boxes and the buttons. cmbTargetTypeChange then
 * shows only the panels for the selected kind (free target, car, or target mounted on a car), as
 * IsCar and IsMounted decide. SetEntry must come before LoadEntry and ApplyEntry, since both
 * dereference FEntry. LoadEntry turns the stored period and speed into the pause and metres per
 * second shown, and ApplyEntry turns them back. The free functions at the end set up the dialog
 * for new, edited and car-mounted entries and apply only on OK.
 */
#include "crvTargetEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "crvCheckGroup.h"
#include "crvTargetItem.h"
#include "vekQtGlue.h"

namespace {

// The combo index of the car type; the list holds the types in order from ttTarget, each at its
// value minus one.
constexpr int CarTypeIndex = ttCar - 1;
// Mounted targets are offered the types from ttTarget up to this value.
constexpr int MountedTypeCount = 3;

// Created without a parent; the panel's layout adopts it in NewPanel.
QSpinBox* NewSpin(const char* Name, int Max) {
  auto* Spin = new QSpinBox;
  Spin->setObjectName(Name);
  Spin->setRange(0, Max);
  return Spin;
}

// A panel of one field: its label (with the hint), the input, a unit label.
QWidget* NewPanel(QWidget* Parent, const char* Name, const char* Caption, const char* Hint, QWidget* Input,
                  const char* Unit) {
  auto* Panel = new QWidget(Parent);
  Panel->setObjectName(Name);
  auto* Layout = new QHBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Label = new QLabel(Q(Caption), Panel);
  // A shared minimum label width lines up the inputs of the stacked panels in one column.
  Label->setMinimumWidth(180);
  Layout->addWidget(Label);
  Layout->addWidget(Input);
  // The hint goes on both the caption and the input, so hovering over either one shows it.
  if (Hint != nullptr) {
    Label->setToolTip(Q(Hint));
    Input->setToolTip(Q(Hint));
  }
  if (Unit != nullptr) Layout->addWidget(new QLabel(Q(Unit), Panel));
  Layout->addStretch(1);
  return Panel;
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const char* Caption) {
  auto* Label = new QLabel(Q(Caption), Parent);
  Label->setObjectName(Name);
  return Label;
}

}  // namespace

TfrmTargetEdit::TfrmTargetEdit(QWidget* Owner) : QDialog(Owner), FOwner(Owner) {
  setObjectName("frmTargetEdit");
  setWindowTitle(Q("Редактор Цілі"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setSizeConstraint(QLayout::SetFixedSize);

  cmbTargetType = new QComboBox;
  cmbTargetType->setObjectName("cmbTargetType");
  pnlTargetType = NewPanel(this, "pnlTargetType", "Тип цілі", nullptr, cmbTargetType, nullptr);
  sedtMilestone = NewSpin("sedtMilestone", 8000);
  pnlMilestone = NewPanel(this, "pnlMilestone", "Рубіж", "Відстань від стрілка до цілі", sedtMilestone, "метрів");
  sedtRate = NewSpin("sedtRate", 65535);
  pnlRate = NewPanel(this, "pnlRate", "Рейтинг", "Кількість балів, які нараховуються за кожне влучання в ціль",
                     sedtRate, "балів за влучання");
  sedtBRate = NewSpin("sedtBRate", 65535);
  pnlBRate = NewPanel(this, "pnlBRate", "Рейтинг при відступі", nullptr, sedtBRate, nullptr);
  fsedtSpeed = new QDoubleSpinBox;
  fsedtSpeed->setObjectName("fsedtSpeed");
  fsedtSpeed->setRange(0, 10);
  fsedtSpeed->setDecimals(2);
  fsedtSpeed->setSingleStep(0.1);
  pnlSpeed = NewPanel(this, "pnlSpeed", "Швидкість", "Швидкість переміщення возика", fsedtSpeed, "метрів в секунду");
  sedtDuration = NewSpin("sedtDuration", 86400);
  pnlDuration = NewPanel(this, "pnlDuration", "Тривалість", "Час, на який піднімається ціль", sedtDuration, "секунд");
  sedtDelay = NewSpin("sedtDelay", 86400);
  pnlDelay = NewPanel(this, "pnlDelay", "Затримка", "Час від початку вправи до початку підняття цілі", sedtDelay,
                      "секунд");
  sedtCount = NewSpin("sedtCount", 86400);
  pnlCount = NewPanel(this, "pnlCount", "Кількість циклів", nullptr, sedtCount, nullptr);
  sedtInterval = NewSpin("sedtInterval", 86400);
  pnlInterval = NewPanel(this, "pnlInterval", "Інтервал між циклами",
                         "Час між циклами підняття цілі або переміщення возика", sedtInterval, "секунд");
  // NewPanel gave every panel a QHBoxLayout, so this cast holds.
  auto* IntervalRow = static_cast<QHBoxLayout*>(pnlInterval->layout());
  lblIntervalDurationPlus = NewLabel(pnlInterval, "lblIntervalDurationPlus", "+");
  lblIntervalDuration = NewLabel(pnlInterval, "lblIntervalDuration", "0");
  lblIntervalDurationEqual = NewLabel(pnlInterval, "lblIntervalDurationEqual", "=");
  lblIntervalTotal = NewLabel(pnlInterval, "lblIntervalTotal", "0");
  // The row is caption, spin box, unit and stretch, so At starts at 3 and the four labels land in
  // order after the unit.
  int At = IntervalRow->count() - 1;  // before the closing stretch
  for (QLabel* L : {lblIntervalDurationPlus, lblIntervalDuration, lblIntervalDurationEqual, lblIntervalTotal})
    IntervalRow->insertWidget(At++, L);
  cbxDownOnHit = new QCheckBox;
  cbxDownOnHit->setObjectName("cbxDownOnHit");
  pnlDownOnHit = NewPanel(this, "pnlDownOnHit", "Опускати при влучанні", nullptr, cbxDownOnHit, nullptr);
  cbxReturnOnHit = new QCheckBox;
  cbxReturnOnHit->setObjectName("cbxReturnOnHit");
  pnlReturnOnHit = NewPanel(this, "pnlReturnOnHit", "Повертати при влучанні",
                            "Повертати возик в початкову позицію при влучанні в ціль", cbxReturnOnHit, nullptr);
  cmbHeaterRate = new QComboBox;
  cmbHeaterRate->setObjectName("cmbHeaterRate");
  // Each item index is the heater value minus one, as LoadEntry and ApplyEntry convert it.
  cmbHeaterRate->addItems({Q("25% - низький"), Q("50% - середній"), Q("75% - високий"), Q("100% - найвищий")});
  pnlHeaterRate = NewPanel(this, "pnlHeaterRate", "Коефіцієнт нагрівача", nullptr, cmbHeaterRate, nullptr);
  for (QWidget* Panel : {pnlTargetType, pnlMilestone, pnlRate, pnlBRate, pnlSpeed, pnlDuration, pnlDelay, pnlCount,
                         pnlInterval, pnlDownOnHit, pnlReturnOnHit, pnlHeaterRate})
    Layout->addWidget(Panel);

  ckgrpImitationFlags = new TCheckGroup("Режими імітації", this, 2);
  ckgrpImitationFlags->setObjectName("ckgrpImitationFlags");
  const char* Imitations[] = {"ліхтар (підсвітлення)",  "світлова імітація гранати", "світлова імітація стрільби",
                              "інфрачервоний-ліхтар",   "теплове підсвічування",     "звукова імітація",
                              "пірозаряд"};
  // Each caption is paired with the bit at the same position; ImitationBits and Imitations both
  // hold seven entries.
  for (size_t I = 0; I < ImitationBits.size(); ++I) ckgrpImitationFlags->AddItem(Imitations[I], ImitationBits[I]);
  Layout->addWidget(ckgrpImitationFlags);

  auto* Buttons = new QHBoxLayout;
  bbtnEditCar = new QPushButton(Q("Редагувати возик"), this);
  bbtnEditCar->setObjectName("bbtnEditCar");
  bbtnOK = new QPushButton(Q("OK"), this);
  bbtnOK->setObjectName("bbtnOK");
  bbtnOK->setDefault(true);
  bbtnCancel = new QPushButton(Q("Скасувати"), this);
  bbtnCancel->setObjectName("bbtnCancel");
  Buttons->addWidget(bbtnEditCar);
  Buttons->addStretch(1);
  Buttons->addWidget(bbtnOK);
  Buttons->addWidget(bbtnCancel);
  Layout->addLayout(Buttons);

  connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  ConnectHandler(bbtnEditCar, &QPushButton::clicked, this, &TfrmTargetEdit::bbtnEditCarClick);
  ConnectHandler(cmbTargetType, qOverload<int>(&QComboBox::currentIndexChanged), this,
                 &TfrmTargetEdit::cmbTargetTypeChange);
  ConnectHandler(cmbHeaterRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
                 &TfrmTargetEdit::cmbTargetTypeChange);
  ConnectHandler(sedtDuration, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmTargetEdit::sedtDurationChange);
  ConnectHandler(sedtInterval, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmTargetEdit::sedtIntervalChange);
  // A change in the cycle count can zero the period, so it refreshes the total too.
  ConnectHandler(sedtCount, qOverload<int>(&QSpinBox::valueChanged), this, &TfrmTargetEdit::sedtIntervalChange);

  // Fills the types before any entry is set; IsMounted is false then, so the free-target panels
  // show.
  SetTypeList(false);
}

void TfrmTargetEdit::SetTypeList(bool MountedTypesOnly) {
  // The combo's signals stay blocked while it is cleared and refilled; the one explicit
  // cmbTargetTypeChange call at the end updates the panels once.
  QSignalBlocker Block(cmbTargetType);
  cmbTargetType->clear();
  const int Count = MountedTypesOnly ? MountedTypeCount : ttPlatform;
  for (int Type = ttTarget; Type <= Count; ++Type)
    cmbTargetType->addItem(QString::fromStdString(std::string(NelpTargetTypeTexts[static_cast<size_t>(Type)])));
  cmbTargetType->setCurrentIndex(0);
  cmbTargetTypeChange();
}

bool TfrmTargetEdit::IsCar() const {
  // A list shorter than the car's position, such as the mounted-target list, never reads as a car.
  return cmbTargetType->count() > CarTypeIndex && cmbTargetType->currentIndex() == CarTypeIndex;
}

// Needs FEntry set and its Car linked; with no entry the dialog treats the kind as a free target
// or a car.
bool TfrmTargetEdit::IsMounted() const { return !IsCar() && FEntry != nullptr && FEntry->Car != nullptr; }

void TfrmTargetEdit::cmbTargetTypeChange() {
  const bool Car = IsCar();
  const bool Mounted = IsMounted();
  // A mounted target takes its car's milestone and gets the retreat rate and the car button. A car
  // gets speed and return-on-hit in place of rate, duration, down-on-hit, heater and the sum
  // labels.
  pnlMilestone->setVisible(!Mounted);
  pnlRate->setVisible(!Car);
  pnlBRate->setVisible(Mounted);
  pnlSpeed->setVisible(Car);
  pnlDuration->setVisible(!Car);
  for (QLabel* L : {lblIntervalDurationPlus, lblIntervalDuration, lblIntervalDurationEqual, lblIntervalTotal})
    L->setVisible(!Car);
  pnlDownOnHit->setVisible(!Car);
  pnlReturnOnHit->setVisible(Car);
  pnlHeaterRate->setVisible(!Car);
  bbtnEditCar->setVisible(Mounted);
  // Shrinks the fixed-size dialog to the panels left visible.
  adjustSize();
}

void TfrmTargetEdit::sedtDurationChange() {
  lblIntervalDuration->setText(QString::number(sedtDuration->value()));
  sedtIntervalChange();
}

void TfrmTargetEdit::sedtIntervalChange() {
  // Cars have no duration, so their sum labels stay hidden and are not updated.
  if (IsCar()) return;
  // The period the dialog stores: none without cycles.
  const int Period = sedtCount->value() > 0 ? sedtDuration->value() + sedtInterval->value() : 0;
  // Duration 5 and pause 7 with 3 cycles show 12; with 0 cycles the total shows 0.
  lblIntervalTotal->setText(QString::number(Period));
}

void TfrmTargetEdit::LoadEntry() {
  TCrvTargetItem& E = *FEntry;
  // The list must match the entry's kind before its type can be selected by index.
  SetTypeList(E.IsTargetOnCar());
  cmbTargetType->setCurrentIndex(E.TargetType - 1);
  // A car's type is locked here; a target can still change its type.
  cmbTargetType->setEnabled(!E.IsCar());
  // Called directly because setCurrentIndex signals only on a change, for example when index 0 was
  // already selected and the type is the first one.
  cmbTargetTypeChange();

  sedtMilestone->setValue(E.Milestone);
  sedtRate->setValue(E.Rate);
  // The retreat rate is loaded only for mounted targets, the one kind that shows it.
  if (IsMounted()) sedtBRate->setValue(E.BRate);
  if (IsCar()) {
    // Stored in 1/25 m/s, so 50 shows as 2.00.
    fsedtSpeed->setValue(E.Speed / 25.0);
    cbxReturnOnHit->setChecked(E.OnHit);
  } else {
    sedtDuration->setValue(E.Duration);
    cbxDownOnHit->setChecked(E.OnHit);
  }
  sedtDelay->setValue(E.Delay);
  sedtCount->setValue(E.Count);
  // The list stores the period, while a target shows the pause, which is the period minus the
  // duration: Interval 12 and Duration 5 show 7. With no cycles the pause shows 0.
  if (IsCar())
    sedtInterval->setValue(E.Interval);
  else
    sedtInterval->setValue(E.Count < 1 ? 0 : E.Interval - E.Duration);
  // Each box is checked when its item's bit is set in the stored flags.
  for (int I = 0; I < ckgrpImitationFlags->Count(); ++I)
    ckgrpImitationFlags->SetChecked(I, (E.Imitation & ckgrpImitationFlags->ItemObject(I).toInt()) != 0);
  cmbHeaterRate->setCurrentIndex(E.Heater - 1);
  // Refreshes the sum labels, because their slots do not fire when a spin box was set to the value
  // it already held.
  sedtDurationChange();
}

void TfrmTargetEdit::ApplyEntry() {
  TCrvTargetItem& E = *FEntry;
  // No type selected (a type the list does not offer): the entry keeps its own.
  if (cmbTargetType->currentIndex() >= 0) E.TargetType = static_cast<TNelpTargetType>(cmbTargetType->currentIndex() + 1);
  const bool Car = IsCar();
  const bool Mounted = IsMounted();
  // A mounted target takes its car's current milestone, including one just changed through
  // bbtnEditCar; the hidden milestone box is ignored.
  E.Milestone = Mounted ? E.Car->Milestone : sedtMilestone->value();
  // A car keeps its stored rate, since the rate panel is hidden for it.
  if (!Car) E.Rate = sedtRate->value();
  if (Mounted) E.BRate = sedtBRate->value();
  if (Car) {
    // Converts back to 1/25 m/s, rounded to the nearest: 1.23 m/s is 30.75, stored as 31.
    E.Speed = static_cast<int32_t>(std::nearbyint(fsedtSpeed->value() * 25));
    E.OnHit = cbxReturnOnHit->isChecked();
  } else {
    E.Duration = sedtDuration->value();
    E.OnHit = cbxDownOnHit->isChecked();
  }
  E.Delay = sedtDelay->value();
  E.Count = sedtCount->value();
  // For a target, the pause plus the duration is stored as the period: pause 7 and duration 5 give
  // 12. No cycles stores 0.
  if (Car)
    E.Interval = sedtInterval->value();
  else
    E.Interval = E.Count < 1 ? 0 : sedtInterval->value() + E.Duration;
  // The bits are distinct powers of two, so adding the checked ones gives their union; all seven
  // sum to 127, which fits in uint8_t.
  int Imitation = 0;
  for (int I = 0; I < ckgrpImitationFlags->Count(); ++I)
    if (ckgrpImitationFlags->Checked(I)) Imitation += ckgrpImitationFlags->ItemObject(I).toInt();
  E.Imitation = static_cast<uint8_t>(Imitation);
  // Cars keep their heater value, and so does an entry with no heater item selected (index -1).
  if (!Car && cmbHeaterRate->currentIndex() >= 0)
    E.Heater = static_cast<TNelpHeaterRate>(cmbHeaterRate->currentIndex() + 1);
}

void TfrmTargetEdit::bbtnEditCarClick() {
  // The button shows only for mounted targets; this check keeps any other call away from a null
  // Car.
  if (!IsMounted()) return;
  // The car is edited in a nested modal dialog over the same owner while this dialog stays open.
  if (TargetDialogEdit(FOwner, *FEntry->Car)) {
    if (FOwner != nullptr) FOwner->update();
    // Tells the caller that the car changed; it is empty unless TargetDialogEdit was given one.
    if (OnCarChanged) OnCarChanged();
  }
  // Gives focus back to this dialog after the nested one closes.
  activateWindow();
}

// --- The dialog functions ------------------------------------------------------------

namespace {

bool ShowAndApply(TfrmTargetEdit& Dialog) {
  // Only an accepted dialog writes into the entry.
  if (Dialog.exec() != QDialog::Accepted) return false;
  Dialog.ApplyEntry();
  return true;
}

}  // namespace

bool TargetDialogNew(QWidget* Owner, TCrvTargetItem& Entry) {
  TfrmTargetEdit Dialog(Owner);
  Dialog.SetEntry(&Entry);
  // The list is rebuilt now that the entry is set, so the panels follow the entry's Car link. The
  // entry's values are not loaded, so the initial values show.
  Dialog.SetTypeList(false);
  return ShowAndApply(Dialog);
}

bool TargetDialogEdit(QWidget* Owner, TCrvTargetItem& Entry, const std::function<void()>& OnCarChanged) {
  TfrmTargetEdit Dialog(Owner);
  Dialog.SetEntry(&Entry);
  Dialog.OnCarChanged = OnCarChanged;
  // Set before the dialog is shown, so bbtnEditCarClick can call it.
  Dialog.LoadEntry();
  return ShowAndApply(Dialog);
}

bool TargetDialogAddOnCar(QWidget* Owner, TCrvTargetItem& Entry, TCrvTargetItem& Car) {
  // Linked before the dialog sees the entry, so IsMounted holds from the start and the mounted
  // panels show.
  Entry.Car = &Car;
  TfrmTargetEdit Dialog(Owner);
  Dialog.SetEntry(&Entry);
  Dialog.SetTypeList(true);
  return ShowAndApply(Dialog);
}
