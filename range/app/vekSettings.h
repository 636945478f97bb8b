// vekSettings: the device settings dialog (TfrmSettings), in which the
// operator in expert mode changes settings of devices over the radio: for
// chosen targets their number, radio channel or network id and hit sensor
// sensitivity; for the control device its radio channel or network id.
//
// Every change is sent at once by the dispatcher; the dialog waits for no
// answer. The caller holds the range view's target lock while the dialog is
// open. A command may wait for the poll window, and targets can leave the
// range view meanwhile: the dialog addresses only those of its targets that
// are still on the view. After a successful renumbering or channel change
// it closes, since the devices concerned come back under their new setting.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "vekDispatcher.h"
#include "vekGroundLists.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

class TfrmSettings : public QDialog {
  Q_OBJECT
 public:
  // For Targets (not owned), sending through Dispatcher; GearMode: the
  // dialog of the control device. The rows are set up by the Show... routines.
  TfrmSettings(QWidget* Owner, TVekCustomTargetList& Targets, TVekDispatcher& Dispatcher, bool GearMode);

  QLabel* lblTargets;
  QWidget* pnlTargetID;
  QLineEdit* edtTargetID;  // the text field of udnTargetID
  QSpinBox* udnTargetID;
  QCheckBox* cbxTargetIDKeepForever;
  QToolButton* sbtnSetTargetID;
  QWidget* pnlChannel;
  QLineEdit* edtChannel;
  QSpinBox* udnChannel;
  QLabel* lblChannelOrig;
  QToolButton* sbtnSetChannel;
  QWidget* pnlNetwork;
  QLineEdit* medtNetwork;
  QLabel* lblNetworkOrig;
  QToolButton* sbtnSetNetwork;
  QWidget* pnlSensor;
  QLineEdit* edtSensor;
  QSpinBox* udnSensor;
  QLabel* lblSensorOrig;
  QToolButton* sbtnSetSensor;

  // Above 63: the network id row with Value as 8 hexadecimal pairs; else
  // the channel row, limited to ChannelLimit, at Value.
  void SetChannelEditors(uint8_t ChannelLimit, uint64_t Value);
  // The network mode is shown.
  [[nodiscard]] bool NetworkMode() const { return FNetworkMode; }
  // Keys of the network id field: the hexadecimal digits and the control
  // characters 1 and 8 (backspace) pass; for any other Key becomes 0.
  static void medtChannelKeyPress(char16_t& Key);

 public slots:
  void sbtnSetTargetIDClick();
  // Also the handler of sbtnSetNetwork.
  void sbtnSetChannelClick();
  void sbtnSetSensorClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The dialog's targets still on the range view, in the list's order.
  void LiveTargets(TVekCustomTargetList& Live) const;
  // Frees every one of them, from the last to the first.
  void FreeTargets();
  static void CommandFailed();

  TVekDispatcher& Dispatcher;
  TVekCustomTargetList& Targets;
  bool FGearMode;
  bool FNetworkMode = false;
  // The targets as they were when the dialog opened.
  std::vector<TVekTargetRef> FRefs;
};

// The dialog for the targets (nothing when there is none): the target
// number row for one target, the channel rows by the smallest channel limit
// of the targets' information answers and the gear's device id, the sensor
// row at the first target's sensitivity. Modal; freed afterwards.
void ShowTargetSettings(TVekCustomTargetList& Targets, TVekDispatcher& Dispatcher);
// The dialog for the control device: no target number and no sensor row,
// the channel rows by the gear's channel limit and device id. Targets is
// the range view's whole target list, which a channel change frees.
void ShowGearSettings(TVekCustomTargetList& Targets, TVekDispatcher& Dispatcher);
