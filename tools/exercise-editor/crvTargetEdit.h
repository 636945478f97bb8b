// crvTargetEdit: the dialog that edits one entry of the target list - a free
// target, a car, or a target mounted on a car. It shows only the fields that
// apply to the kind of entry and keeps the values in the operator's units:
// the pause between showings (the list stores the period, pause plus
// duration) and metres per second (the list stores 1/25 m/s).
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TCheckGroup;
class TCrvTargetItem;

class TfrmTargetEdit : public QDialog {
  Q_OBJECT
 public:
  // The imitation bits of the items of ckgrpImitationFlags.
  static constexpr std::array<int, 7> ImitationBits = {1, 2, 4, 8, 16, 32, 64};

  // Owner is the grid the dialog works over. Shows the initial values: a
  // tilting target, every number 0, the lowest heater rate, no imitation.
  explicit TfrmTargetEdit(QWidget* Owner);

  // The entry the dialog edits (not owned).
  void SetEntry(TCrvTargetItem* Entry) { FEntry = Entry; }
  // Offers the five types, or for a target mounted on a car the three target
  // types only; the first is selected.
  void SetTypeList(bool MountedTypesOnly);
  // Shows the entry's values.
  void LoadEntry();
  // Stores the values of the shown panels in the entry; the others keep theirs.
  void ApplyEntry();
  // The entry is a car while the car type is selected; it is a mounted
  // target when it is no car and stands on a car.
  [[nodiscard]] bool IsCar() const;
  [[nodiscard]] bool IsMounted() const;

  // Runs when the car of a mounted target was changed through bbtnEditCar.
  std::function<void()> OnCarChanged;

  QWidget* pnlTargetType;
  QComboBox* cmbTargetType;
  QWidget* pnlMilestone;
  QSpinBox* sedtMilestone;
  QWidget* pnlRate;
  QSpinBox* sedtRate;
  QWidget* pnlBRate;
  QSpinBox* sedtBRate;
  QWidget* pnlSpeed;
  QDoubleSpinBox* fsedtSpeed;
  QWidget* pnlDuration;
  QSpinBox* sedtDuration;
  QWidget* pnlDelay;
  QSpinBox* sedtDelay;
  QWidget* pnlCount;
  QSpinBox* sedtCount;
  QWidget* pnlInterval;
  QSpinBox* sedtInterval;
  QLabel* lblIntervalDurationPlus;
  QLabel* lblIntervalDuration;
  QLabel* lblIntervalDurationEqual;
  QLabel* lblIntervalTotal;
  QWidget* pnlDownOnHit;
  QCheckBox* cbxDownOnHit;
  QWidget* pnlReturnOnHit;
  QCheckBox* cbxReturnOnHit;
  QWidget* pnlHeaterRate;
  QComboBox* cmbHeaterRate;
  TCheckGroup* ckgrpImitationFlags;
  QPushButton* bbtnEditCar;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancel;

 public slots:
  // Shows the panels of the entry's kind, one below the other.
  void cmbTargetTypeChange();
  // The sum labels: the duration, and the period when there are cycles.
  void sedtDurationChange();
  void sedtIntervalChange();
  // Edits the car of a mounted target in a dialog of its own.
  void bbtnEditCarClick();

 private:
  QWidget* FOwner;
  TCrvTargetItem* FEntry = nullptr;
};

// Shows the dialog with its initial values; True (the values applied to
// Entry) when it was closed with OK.
bool TargetDialogNew(QWidget* Owner, TCrvTargetItem& Entry);
// Shows Entry; True (the values applied) when it was closed with OK.
// OnCarChanged runs each time the car of a mounted target is changed from it.
bool TargetDialogEdit(QWidget* Owner, TCrvTargetItem& Entry, const std::function<void()>& OnCarChanged = {});
// Mounts Entry on Car and shows it with the three target types, the tilting
// target selected; True (the values applied) when it was closed with OK.
bool TargetDialogAddOnCar(QWidget* Owner, TCrvTargetItem& Entry, TCrvTargetItem& Car);
