/*
 * Builds the device settings dialog's rows (target number, channel, network id, sensor) with small
 * helpers, and sends each change through the dispatcher when its apply button is clicked. The
 * constructor keeps references to the given targets in FRefs; every handler turns them back into
 * current targets through LiveTargets, or takes every target on the view in gear mode. The
 * constructor leaves the channel row shown, and the Show... routines then call SetChannelEditors
 * to choose the channel or the network row and fill them. A successful renumbering or channel
 * change accepts the dialog; a failure shows an error and leaves it open.
 */
#include "vekSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>

#include "keDialogs.h"
#include "vekApplication.h"
#include "vekQtGlue.h"

namespace {

// The heading label gets this width minus the body's side margins, which makes the fixed-size
// dialog at least this wide.
constexpr int MinDialogWidth = 580;
// Channel limits above this mean a 64-bit network id instead of a channel.
constexpr uint8_t MaxChannelLimit = 63;
// Tooltip of the labels that show a setting's value as it was when the dialog opened.
const char* const SPreviousValue = "Попереднє значення";

// Accepts 0-9, A-F and a-f; it filters typed keys and also picks the digits out of the masked
// text, where "-" and "_" are dropped.
bool IsHexDigit(char16_t C) {
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

// Value as 16 upper-case hexadecimal digits in pairs joined by "-".
std::string NetworkText(uint64_t Value) {
  std::string S;
  // Takes the bytes from the most significant down, e.g. 0x0102030405060708 gives
  // "01-02-03-04-05-06-07-08"; Pair holds two digits and the terminator, since a masked byte is at
  // most FF.
  for (int Shift = 56; Shift >= 0; Shift -= 8) {
    char Pair[4];
    std::snprintf(Pair, sizeof Pair, "%02X", static_cast<unsigned>(Value >> Shift & 0xFF));
    if (!S.empty()) S += '-';
    S += Pair;
  }
  return S;
}

// A row of the dialog: its picture and caption on the left.
QHBoxLayout* NewRow(QWidget* Row, const char* Name, QStyle::StandardPixmap Picture, const char* Caption) {
  Row->setObjectName(Name);
  // The row's own layout, to which the other helpers add through Row->layout().
  auto* L = new QHBoxLayout(Row);
  L->setContentsMargins(0, 0, 0, 0);
  auto* Image = new QLabel(Row);
  Image->setPixmap(Row->style()->standardIcon(Picture).pixmap(24, 24));
  L->addWidget(Image);
  auto* Label = new QLabel(Caption, Row);
  Label->setMinimumWidth(90);
  L->addWidget(Label);
  return L;
}

// A spin edit of that range; Edit gets its text field.
QSpinBox* NewUpDown(QWidget* Row, const char* Name, const char* EditName, int Min, int Max, QLineEdit*& Edit) {
  auto* Spin = new QSpinBox(Row);
  Spin->setObjectName(Name);
  Spin->setRange(Min, Max);
  // The spin box's inner text field, renamed so it can be found by EditName.
  Edit = Spin->findChild<QLineEdit*>();
  Edit->setObjectName(EditName);
  Row->layout()->addWidget(Spin);
  return Spin;
}

// The "previous value" label after the editor; its text is set by SetChannelEditors or
// ShowTargetSettings.
QLabel* NewOrigLabel(QWidget* Row, const char* Name) {
  auto* L = new QLabel(Row);
  L->setObjectName(Name);
  L->setToolTip(SPreviousValue);
  L->setMinimumWidth(140);
  Row->layout()->addWidget(L);
  return L;
}

// The flat "apply" button at the end of a row.
QToolButton* NewApplyButton(QWidget* Row, const char* Name) {
  auto* B = new QToolButton(Row);
  B->setObjectName(Name);
  B->setAutoRaise(true);
  B->setIcon(Row->style()->standardIcon(QStyle::SP_DialogApplyButton));
  B->setFocusPolicy(Qt::NoFocus);
  // The cast relies on NewRow having given the row a QHBoxLayout; the stretch pushes the button to
  // the right end.
  auto* L = static_cast<QHBoxLayout*>(Row->layout());
  L->addStretch(1);
  L->addWidget(B);
  return B;
}

}  // namespace

TfrmSettings::TfrmSettings(QWidget* Owner, TVekCustomTargetList& ATargets, TVekDispatcher& ADispatcher,
                           bool GearMode)
    : QDialog(Owner), Dispatcher(ADispatcher), Targets(ATargets), FGearMode(GearMode) {
  setObjectName("frmSettings");
  setWindowTitle("Налаштування");
  auto* Body = new QVBoxLayout(this);
  Body->setSizeConstraint(QLayout::SetFixedSize);

  lblTargets = new QLabel(this);
  lblTargets->setObjectName("lblTargets");
  lblTargets->setWordWrap(true);
  const QMargins M = Body->contentsMargins();
  // Subtracting the margins makes the whole dialog, not only the label, come to MinDialogWidth.
  lblTargets->setMinimumWidth(MinDialogWidth - M.left() - M.right());
  Body->addWidget(lblTargets);

  pnlTargetID = new QWidget(this);
  NewRow(pnlTargetID, "pnlTargetID", QStyle::SP_FileDialogDetailedView, "Номер");
  // Range 0..254; the value is replaced by the target's address in ShowTargetSettings.
  udnTargetID = NewUpDown(pnlTargetID, "udnTargetID", "edtTargetID", 0, 254, edtTargetID);
  udnTargetID->setValue(0);
  cbxTargetIDKeepForever = new QCheckBox("Зберегти постійно", pnlTargetID);
  cbxTargetIDKeepForever->setObjectName("cbxTargetIDKeepForever");
  pnlTargetID->layout()->addWidget(cbxTargetIDKeepForever);
  sbtnSetTargetID = NewApplyButton(pnlTargetID, "sbtnSetTargetID");
  Body->addWidget(pnlTargetID);

  pnlChannel = new QWidget(this);
  NewRow(pnlChannel, "pnlChannel", QStyle::SP_DriveNetIcon, "Канал");
  udnChannel = NewUpDown(pnlChannel, "udnChannel", "edtChannel", 1, 64, edtChannel);
  lblChannelOrig = NewOrigLabel(pnlChannel, "lblChannelOrig");
  sbtnSetChannel = NewApplyButton(pnlChannel, "sbtnSetChannel");
  Body->addWidget(pnlChannel);

  pnlNetwork = new QWidget(this);
  NewRow(pnlNetwork, "pnlNetwork", QStyle::SP_DriveNetIcon, "Мережа");
  medtNetwork = new QLineEdit(pnlNetwork);
  medtNetwork->setObjectName("medtNetwork");
  // Eight pairs of hexadecimal digits with "_" for blanks; sbtnSetChannelClick later keeps only
  // the digits.
  medtNetwork->setInputMask("HH-HH-HH-HH-HH-HH-HH-HH;_");
  medtNetwork->setMaxLength(23);
  // Key presses of this field go through eventFilter, which applies medtChannelKeyPress.
  medtNetwork->installEventFilter(this);
  pnlNetwork->layout()->addWidget(medtNetwork);
  lblNetworkOrig = NewOrigLabel(pnlNetwork, "lblNetworkOrig");
  sbtnSetNetwork = NewApplyButton(pnlNetwork, "sbtnSetNetwork");
  Body->addWidget(pnlNetwork);

  pnlSensor = new QWidget(this);
  NewRow(pnlSensor, "pnlSensor", QStyle::SP_MessageBoxInformation, "Чутливість\nдатчика");
  udnSensor = NewUpDown(pnlSensor, "udnSensor", "edtSensor", 1, 100, edtSensor);
  lblSensorOrig = NewOrigLabel(pnlSensor, "lblSensorOrig");
  sbtnSetSensor = NewApplyButton(pnlSensor, "sbtnSetSensor");
  Body->addWidget(pnlSensor);

  ConnectHandler(sbtnSetTargetID, &QToolButton::clicked, this, &TfrmSettings::sbtnSetTargetIDClick);
  ConnectHandler(sbtnSetChannel, &QToolButton::clicked, this, &TfrmSettings::sbtnSetChannelClick);
  // The same handler serves both rows: it reads FNetworkMode to know which editor holds the value.
  ConnectHandler(sbtnSetNetwork, &QToolButton::clicked, this, &TfrmSettings::sbtnSetChannelClick);
  ConnectHandler(sbtnSetSensor, &QToolButton::clicked, this, &TfrmSettings::sbtnSetSensorClick);

  // The targets as they are now, to be found again after a command's wait.
  for (int32_t I = 0; I < Targets.Count(); ++I) FRefs.emplace_back(*Targets.Items(I));
  // Limit 0 and value 0: channel mode, the channel's maximum becomes 1 and the label shows "0",
  // until a Show... routine sets the real values.
  SetChannelEditors(0, 0);
}

void TfrmSettings::SetChannelEditors(uint8_t ChannelLimit, uint64_t Value) {
  // FNetworkMode decides both which row is visible and how sbtnSetChannelClick reads the value;
  // e.g. limit 64 gives the network row, limit 16 a channel row with maximum 16.
  FNetworkMode = ChannelLimit > MaxChannelLimit;
  pnlNetwork->setVisible(FNetworkMode);
  pnlChannel->setVisible(!FNetworkMode);
  if (FNetworkMode) {
    medtNetwork->setText(Q(NetworkText(Value)));
    char Orig[24];
    // Up to 16 digits, "h" and the terminator fit in 24 bytes; e.g. 0x1F gives "1Fh".
    std::snprintf(Orig, sizeof Orig, "%llXh", static_cast<unsigned long long>(Value));
    lblNetworkOrig->setText(Orig);
  } else {
    udnChannel->setMaximum(std::max<int>(1, ChannelLimit));
    // Capping at 64 before the cast keeps a large value from overflowing int; the spin box then
    // holds it within its own range.
    udnChannel->setValue(static_cast<int>(std::min<uint64_t>(Value, 64)));
    lblChannelOrig->setText(Q(std::to_string(Value)));
  }
}

void TfrmSettings::medtChannelKeyPress(char16_t& Key) {
  // Key becomes 0 to mark it rejected.
  if (IsHexDigit(Key) || Key == 1 || Key == 8) return;
  Key = 0;
}

bool TfrmSettings::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == medtNetwork && Event->type() == QEvent::KeyPress) {
    const auto* K = static_cast<QKeyEvent*>(Event);
    // Keys that make no character, and those the dialog itself handles,
    // pass; of the others only those medtChannelKeyPress keeps.
    switch (K->key()) {
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Delete:
        // These keys pass whatever text they carry, so the dialog and the field still get them.
        return false;
      default:
        break;
    }
    const QString Text = K->text();
    // Keys without exactly one character of text, such as arrows or Home, pass to the field
    // unchanged.
    if (Text.size() != 1) return false;
    char16_t Key = Text.at(0).unicode();
    medtChannelKeyPress(Key);
    // Returning true consumes a rejected key, so the field never sees it.
    return Key == 0;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TfrmSettings::LiveTargets(TVekCustomTargetList& Live) const {
  // Live is cleared first, so a caller can fill the same list again.
  Live.Clear();
  const TVekGround& G = Dispatcher.Ground();
  if (FGearMode) {
    // The whole list: whatever stands on the view now.
    const TVekTargetList& All = G.Targets();
    for (int32_t I = 0; I < All.Count(); ++I) Live.Add(All.Items(I));
    return;
  }
  // FindTargets resolves FRefs against the ground's current targets, so targets that left the view
  // are skipped.
  for (TVekTarget* T : G.FindTargets(FRefs)) Live.Add(T);
}

void TfrmSettings::FreeTargets() {
  TVekCustomTargetList Live;
  LiveTargets(Live);
  // The list is taken again at the moment of freeing; afterwards no target pointer taken before
  // may be used.
  for (int32_t I = Live.Count() - 1; I >= 0; --I) delete Live.Items(I);
}

void TfrmSettings::CommandFailed() { ShowError("Команда не виконана", "ПОМИЛКА"); }

void TfrmSettings::sbtnSetTargetIDClick() {
  TVekCustomTargetList Live;
  LiveTargets(Live);
  // Renumbering needs exactly one live target; if it has left the view, T is null and the command
  // fails.
  TVekTarget* T = Live.Count() == 1 ? Live.First() : nullptr;
  if (!T || !Dispatcher.SetTargetNumber(T, static_cast<uint8_t>(udnTargetID->value()),
                                        cbxTargetIDKeepForever->isChecked())) {
    CommandFailed();
    return;
  }
  // The old entry leaves the view once it stops answering; the device comes
  // back under its new number.
  LiveTargets(Live);
  // The list is taken again because the command may wait, and T is touched only if it is still on
  // the view.
  if (Live.IndexOfTarget(T) >= 0) T->AutoRemove = true;
  accept();
}

void TfrmSettings::sbtnSetChannelClick() {
  uint64_t Value = 0;
  if (FNetworkMode) {
    std::string Digits;
    // Only the digits are collected, so separators and blank "_" positions do not count toward the
    // 16.
    for (const QChar C : medtNetwork->text())
      if (IsHexDigit(C.unicode())) Digits += static_cast<char>(C.unicode());
    // A network id is all of its 16 digits: a part would move the devices
    // to another network.
    if (Digits.size() != 16) {
      CommandFailed();
      return;
    }
    // Sixteen hexadecimal digits always fit in 64 bits.
    Value = std::stoull(Digits, nullptr, 16);
  } else {
    Value = static_cast<uint64_t>(udnChannel->value());
  }
  bool Done;
  if (FGearMode) {
    Done = Dispatcher.Gear().SetGearChannel(Value);
  } else {
    TVekCustomTargetList Live;
    LiveTargets(Live);
    // With no live target left, nothing is sent and the command counts as failed.
    Done = Live.Count() > 0 && Dispatcher.SetTargetsChannel(&Live, Value);
  }
  if (!Done) {
    CommandFailed();
    return;
  }
  // They leave the view and come back as they answer on the new channel.
  FreeTargets();
  accept();
}

void TfrmSettings::sbtnSetSensorClick() {
  TVekCustomTargetList Live;
  LiveTargets(Live);
  // The result is discarded: the dialog stays open and shows no error either way.
  if (Live.Count() > 0) (void)Dispatcher.SetTargetsSensor(&Live, static_cast<uint8_t>(udnSensor->value()));
}

void ShowTargetSettings(TVekCustomTargetList& Targets, TVekDispatcher& Dispatcher) {
  // With no targets, no dialog opens.
  if (Targets.Count() == 0) return;
  TfrmSettings F(ApplicationMainForm(), Targets, Dispatcher, false);
  const TVekTarget& First = *Targets.Items(0);
  std::string Heading;
  if (Targets.Count() == 1) {
    Heading = "Для цілі №" + std::to_string(First.Address());
  } else {
    Heading = "Для цілей №№";
    // Addresses are joined with ", ", e.g. three targets give "№№1, 2, 3" after the heading text.
    for (int32_t I = 0; I < Targets.Count(); ++I)
      Heading += (I ? ", " : "") + std::to_string(Targets.Items(I)->Address());
  }
  F.lblTargets->setText(Q(Heading));
  F.pnlTargetID->setVisible(Targets.Count() == 1);
  F.udnTargetID->setValue(First.Address());
  uint8_t Limit = 255;
  // The smallest limit of all targets, e.g. 16 and 64 give 16 and the channel row; only when every
  // target is above 63 does the network row show.
  for (int32_t I = 0; I < Targets.Count(); ++I) Limit = std::min(Limit, Targets.Items(I)->InfoExtra);
  F.SetChannelEditors(Limit, Dispatcher.Gear().GetDeviceID());
  F.udnSensor->setValue(First.SensorSensitivity());
  F.lblSensorOrig->setText(Q(std::to_string(First.SensorSensitivity())));
  F.exec();
}

void ShowGearSettings(TVekCustomTargetList& Targets, TVekDispatcher& Dispatcher) {
  // No count check: the dialog opens even for an empty list.
  TfrmSettings F(ApplicationMainForm(), Targets, Dispatcher, true);
  F.lblTargets->setText("Для Пристрою Керування");
  F.pnlTargetID->setVisible(false);
  F.pnlSensor->setVisible(false);
  F.SetChannelEditors(Dispatcher.Gear().ChannelLimit(), Dispatcher.Gear().GetDeviceID());
  F.exec();
}
