/*
 * Builds the session set-up dialog's controls, lays them out, fits the dialog to the screen's work
 * area and routes its widget events, and provides the combo-box helpers its handlers use.
 * BuildControls must run first: it creates every widget, names the layouts that FitToScreen and
 * FitCompactToRoom later find by object name, and installs the dialog as event filter on its
 * widgets. FitToScreen runs before the dialog is shown and may switch to the compact form. On the
 * first show, FormActivate corrects the size once the window frame is known. Lists carry database
 * keys as item data under KeyRole, with 0 meaning no key.
 */
#include "vekInitWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

#include "vekAbout.h"
#include "vekApplication.h"
#include "vekCommon.h"
#include "vekDBUtils.h"
#include "vekInit.h"
#include "vekVersionInfo.h"
#include "vekWorkArea.h"

// --- Lists -------------------------------------------------------------------------

namespace {

// Built once on first use, as a function-local static, and shared by every sorted FillList.
// Numeric mode orders "Item 2" before "Item 10".
const QCollator& NameCollator() {
  static const QCollator C = [] {
    QCollator R(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    R.setCaseSensitivity(Qt::CaseInsensitive);
    R.setNumericMode(true);
    return R;
  }();
  return C;
}

}  // namespace

void FillList(QComboBox* List, const TStringList& Items, bool Sorted) {
  std::vector<int32_t> Order(static_cast<size_t>(Items.Count()));
  std::iota(Order.begin(), Order.end(), 0);
  if (Sorted)
    std::stable_sort(Order.begin(), Order.end(), [&Items](int32_t A, int32_t B) {
      // Sorting an index vector rather than the items keeps each text paired with its object. The
      // stable sort keeps items whose names compare equal in their input order.
      return NameCollator().compare(Q(Items[A]), Q(Items[B])) < 0;
    });
  // Blocks the list's signals until the function returns, so clearing and refilling fires no
  // change handler.
  const QSignalBlocker Block(List);
  List->clear();
  for (const int32_t I : Order) List->addItem(Q(Items[I]), ItemObjectToID(Items.GetObject(I)));
  // Leaves nothing chosen after a fill; an editable list's leftover text is emptied too, so
  // SelectedKey then gives 0.
  List->setCurrentIndex(-1);
  if (List->isEditable()) List->setEditText(QString());
}

int IndexOfText(const QComboBox* List) {
  // Exact and case-sensitive: typed text "abc" does not match an item "Abc", so the index is -1
  // and the key 0.
  return List->findText(List->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int32_t KeyOf(const QComboBox* List, int Index) { return Index < 0 ? 0 : List->itemData(Index, KeyRole).toInt(); }
// Goes by the typed text, not by the current index, so an edited text that names no item yields 0.
int32_t SelectedKey(const QComboBox* List) { return KeyOf(List, IndexOfText(List)); }

void SelectIndex(QComboBox* List, int Index) {
  // No change signal is sent, so selecting from code never runs the list's handlers.
  const QSignalBlocker Block(List);
  List->setCurrentIndex(Index);
  if (Index < 0 && List->isEditable()) List->setEditText(QString());
}
void SelectText(QComboBox* List, const std::string& Text) {
  SelectIndex(List, List->findText(Q(Text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}
// Keys of 0 or below select nothing; a key not listed also gives -1 from findData, which clears an
// editable list's text.
void SelectKey(QComboBox* List, int32_t Key) { SelectIndex(List, Key > 0 ? List->findData(Key, KeyRole) : -1); }

std::string TextOf(const QComboBox* List) { return List->currentText().toStdString(); }

int32_t TagOf(const QObject* O) { return O->property(STagProperty).toInt(); }

QComboBox* NewList(QWidget* Parent, const char* Name, bool Editable) {
  auto* C = new QComboBox(Parent);
  C->setObjectName(Name);
  C->setEditable(Editable);
  // NoInsert keeps Enter in the edit field from adding the typed text as a new item.
  if (Editable) C->setInsertPolicy(QComboBox::NoInsert);
  C->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The list's minimum width is that of 20 characters; callers narrow it for short contents such
  // as times.
  C->setMinimumContentsLength(20);
  C->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return C;
}

QToolButton* NewButton(QWidget* Parent, const char* Name, const char* Text, const char* Hint) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setText(Text);
  B->setToolTip(Hint);
  B->setFocusPolicy(Qt::TabFocus);
  return B;
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Text) {
  auto* L = new QLabel(Text, Parent);
  if (Name) L->setObjectName(Name);
  return L;
}

QWidget* NewPanel(QWidget* Parent, const char* Name, std::initializer_list<QWidget*> Controls) {
  auto* P = new QWidget(Parent);
  P->setObjectName(Name);
  auto* L = new QHBoxLayout(P);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(2);
  for (QWidget* C : Controls) {
    // The controls are re-parented to the panel so that its horizontal layout manages them.
    C->setParent(P);
    // Tool buttons and labels get stretch 0 and keep their own width; every other control gets
    // stretch 1 and takes the room they leave.
    L->addWidget(C, qobject_cast<QToolButton*>(C) || qobject_cast<QLabel*>(C) ? 0 : 1);
  }
  return P;
}

void ArrangeHeaderTexts(QGridLayout* Texts, QLabel* Name, QLabel* Version, QLabel* Third, bool Compact) {
  // Removing all three first lets the function be called again, as FitToScreen does, without
  // leaving a label in two cells.
  for (QLabel* L : {Name, Version, Third}) Texts->removeWidget(L);
  Texts->addWidget(Name, 0, 0);
  if (Compact) {
    Texts->addWidget(Version, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    Texts->addWidget(Third, 1, 0, 1, 2);
    Texts->setVerticalSpacing(0);
  } else {
    Texts->addWidget(Version, 1, 0);
    Texts->addWidget(Third, 2, 0);
  }
  // In the compact form column 1 absorbs the spare width, so the version stays right beside the
  // name instead of drifting to the middle.
  Texts->setColumnStretch(1, Compact ? 1 : 0);
}

void SquareButtons(QWidget* Panel) {
  // Before the panel has been laid out its height is 0, so the size hint's height is used instead.
  const int H = Panel->height() > 0 ? Panel->height() : Panel->sizeHint().height();
  for (QToolButton* B : Panel->findChildren<QToolButton*>()) B->setFixedSize(H, H);
}

// --- The dialog's controls ------------------------------------------------------------

void TfrmInit::BuildControls() {
  setObjectName("frmInit");
  setWindowTitle("Krovel - Ardentis");

  imgLogo = NewLabel(this, "imgLogo");
  imgLogo->setPixmap(ProductLogoPixmap());
  imgLogo->setFixedWidth(64);
  imgLogo->setCursor(Qt::PointingHandCursor);
  imgLogo->installEventFilter(this);
  lblProgramName = NewLabel(this, "lblProgramName");
  QFont Big = lblProgramName->font();
  Big.setBold(true);
  Big.setPointSizeF(Big.pointSizeF() * 1.25);
  lblProgramName->setFont(Big);
  lblProgramVersion = NewLabel(this, "lblProgramVersion");
  lblCopyright = NewLabel(this, "lblCopyright");

  cmbUnit = NewList(this, "cmbUnit", true);
  sbtnSubUnitImport = NewButton(this, "sbtnSubUnitImport", "+", "Імпортувати");
  cmbSubUnit = NewList(this, "cmbSubUnit", true);
  sbtnSubUnitEdit = NewButton(this, "sbtnSubUnitEdit", "...", "Редагувати");
  lblSubUnitType = NewLabel(this, "lblSubUnitType", SNoValue);
  lblCommander = NewLabel(this, "lblCommander", SNoValue);
  lblStaffCount = NewLabel(this, "lblStaffCount", SNoValue);
  lblWeaponTypeSet = NewLabel(this, "lblWeaponTypeSet", SNoValue);
  // The tag starts at 0 on these two labels; TagOf reads it back.
  for (QLabel* L : {lblCommander, lblStaffCount}) L->setProperty(STagProperty, 0);

  cmbExercise = NewList(this, "cmbExercise", true);
  sbtnHalvern = NewButton(this, "sbtnHalvern", "...", "Менеджер вправ");
  pnlExercise = NewPanel(this, "pnlExercise", {cmbExercise, sbtnHalvern});

  dedtDate = new QDateEdit(this);
  dedtDate->setObjectName("dedtDate");
  dedtDate->setDisplayFormat("dd.MM.yyyy");
  dedtDateButton = NewButton(this, "dedtDateButton", "…", "");
  cmbStartTime = NewList(this, "cmbStartTime", true);
  cmbStartTime->setMinimumContentsLength(5);
  // The start-time list gets StartTimeCount fixed texts, but stays editable for other times.
  for (int32_t I = 0; I < StartTimeCount; ++I) cmbStartTime->addItem(Q(StartTimeText(I)));
  sbtnDateTimeReset = NewButton(this, "sbtnDateTimeReset", "↺", "Поточний день і час");
  pnlDateTime = NewPanel(this, "pnlDateTime", {dedtDate, dedtDateButton, cmbStartTime, sbtnDateTimeReset});

  cmbTimeOfDay = NewList(this, "cmbTimeOfDay", false);
  cmbTimeOfDay->setMinimumContentsLength(6);
  for (const std::string_view Name : TimeOfDayNames) cmbTimeOfDay->addItem(Q(Name));
  cmbTimeOfDay->setCurrentIndex(todDay);
  lblDaylightHours = NewLabel(this, "lblDaylightHours");

  cmbLocality = NewList(this, "cmbLocality", true);
  sbtnLocalityDetect = NewButton(this, "sbtnLocalityDetect", "?", "Визначити за IP-адресою");

  cmbImitation = NewList(this, "cmbImitation", false);
  for (const std::string_view Name : ImitationNames) cmbImitation->addItem(Q(Name));
  cmbImitation->setCurrentIndex(0);
  // The highlighting mode list starts on its first item and disabled.
  cmbImitation->setEnabled(false);

  sedtDirections = new QSpinBox(this);
  sedtDirections->setObjectName("sedtDirections");
  sedtDirections->setRange(1, 10);
  sedtDirections->setValue(5);
  sedtStartTargetID = new QSpinBox(this);
  sedtStartTargetID->setObjectName("sedtStartTargetID");
  sedtStartTargetID->setRange(1, 254);
  sedtStartTargetID->setValue(1);

  cmbHeadShooting = NewList(this, "cmbHeadShooting", false);
  sbtnHeadShootingEdit = NewButton(this, "sbtnHeadShootingEdit", "...", "Редагувати");
  pnlHeadShooting = NewPanel(this, "pnlHeadShooting", {cmbHeadShooting, sbtnHeadShootingEdit});
  cmbOperator = NewList(this, "cmbOperator", false);
  sbtnOperatorEdit = NewButton(this, "sbtnOperatorEdit", "...", "Редагувати");
  pnlOperator = NewPanel(this, "pnlOperator", {cmbOperator, sbtnOperatorEdit});

  cbxExpertMode = new QCheckBox("Expert mode", this);
  cbxExpertMode->setObjectName("cbxExpertMode");
  bbtnOK = new QPushButton("OK", this);
  bbtnOK->setObjectName("bbtnOK");
  bbtnOK->setDefault(true);
  // OK starts disabled; FormKeyDown checks this state before acting on Enter.
  bbtnOK->setEnabled(false);

  // Layout: the header, then one row per setting; the notes stand beside
  // their fields, and the expert mode beside OK.
  auto* Header = new QWidget(this);
  Header->setObjectName("pnlHeader");
  auto* HeaderLayout = new QHBoxLayout(Header);
  auto* Texts = new QGridLayout;
  Texts->setObjectName("grdHeader");
  ArrangeHeaderTexts(Texts, lblProgramName, lblProgramVersion, lblCopyright, false);
  HeaderLayout->addWidget(imgLogo);
  HeaderLayout->addLayout(Texts, 1);

  auto* Grid = new QGridLayout;
  Grid->setObjectName("grdSettings");
  int Row = 0;
  const auto AddRow = [&](const char* Caption, QWidget* Field) {
    // Captions have no object name; setBuddy ties each caption to its field.
    QLabel* L = NewLabel(this, nullptr, Caption);
    L->setBuddy(Field);
    Grid->addWidget(L, Row, 0);
    Grid->addWidget(Field, Row, 1);
    ++Row;
  };
  AddRow("Військова частина:", NewPanel(this, "pnlUnit", {cmbUnit, sbtnSubUnitImport}));
  AddRow("Підрозділ:", NewPanel(this, "pnlSubUnit", {cmbSubUnit, sbtnSubUnitEdit}));
  AddRow("Вид підрозділу:", lblSubUnitType);
  AddRow("Командир підрозділу:", lblCommander);
  AddRow("Кількість особового складу:", lblStaffCount);
  AddRow("Вид зброї:", lblWeaponTypeSet);
  AddRow("Вправа для виконання:", pnlExercise);
  AddRow("Дата і час початку занять:", pnlDateTime);
  AddRow("Час доби:", NewPanel(this, "pnlTimeOfDay", {cmbTimeOfDay, lblDaylightHours}));
  AddRow("Населений пункт:", NewPanel(this, "pnlLocality", {cmbLocality, sbtnLocalityDetect}));
  AddRow("Режим підсвітлення:", cmbImitation);
  AddRow("Кількість напрямків:", sedtDirections);
  AddRow("Початковий номер мішені:",
         NewPanel(this, "pnlStartTargetID",
                  {sedtStartTargetID, NewLabel(this, "lblStartTargetNote",
                                               "починаючи з цього номера будуть задіяні мішені")}));
  AddRow("Керівник стрільби:", pnlHeadShooting);
  AddRow("Оператор:", pnlOperator);
  Grid->setColumnStretch(1, 1);

  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(cbxExpertMode);
  Buttons->addStretch(1);
  Buttons->addWidget(bbtnOK);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(Header);
  Main->addLayout(Grid);
  Main->addLayout(Buttons);
  // The dialog can never be resized below the layout's minimum size.
  Main->setSizeConstraint(QLayout::SetMinimumSize);

  // Handlers. Database errors end a handler with the error box.
  const auto OnChange = [&](QComboBox* List, void (TfrmInit::*Handler)()) {
    // activated fires only on a pick by the user, and textEdited only on typing, so selections
    // made from code through SelectIndex never reach the handlers.
    ConnectHandler(List, QOverload<int>::of(&QComboBox::activated), this, Handler);
    if (List->isEditable()) {
      ConnectHandler(List->lineEdit(), &QLineEdit::textEdited, this, Handler);
      // The dialog watches editable lists for FocusOut, which runs their exit handlers in
      // eventFilter.
      List->installEventFilter(this);
    }
  };
  OnChange(cmbUnit, &TfrmInit::cmbUnitChange);
  OnChange(cmbSubUnit, &TfrmInit::cmbSubUnitChange);
  OnChange(cmbExercise, &TfrmInit::_Change);
  OnChange(cmbStartTime, &TfrmInit::cmbStartTimeChange);
  OnChange(cmbTimeOfDay, &TfrmInit::cmbTimeOfDayChange);
  OnChange(cmbLocality, &TfrmInit::cmbLocalityChange);
  OnChange(cmbImitation, &TfrmInit::_Change);
  OnChange(cmbHeadShooting, &TfrmInit::_Change);
  OnChange(cmbOperator, &TfrmInit::_Change);
  ConnectHandler(dedtDate, &QDateEdit::dateChanged, this, &TfrmInit::dedtDateChange);
  ConnectHandler(dedtDateButton, &QToolButton::clicked, this, &TfrmInit::dedtDateButtonClick);
  ConnectHandler(sbtnDateTimeReset, &QToolButton::clicked, this, &TfrmInit::sbtnDateTimeResetClick);
  ConnectHandler(sbtnLocalityDetect, &QToolButton::clicked, this, &TfrmInit::sbtnLocalityDetectClick);
  ConnectHandler(sbtnHalvern, &QToolButton::clicked, this, &TfrmInit::sbtnHalvernClick);
  ConnectHandler(sbtnHeadShootingEdit, &QToolButton::clicked, this, &TfrmInit::sbtnHeadShootingEditClick);
  ConnectHandler(sbtnOperatorEdit, &QToolButton::clicked, this, &TfrmInit::sbtnOperatorEditClick);
  ConnectHandler(sbtnSubUnitEdit, &QToolButton::clicked, this, &TfrmInit::sbtnSubUnitEditClick);
  ConnectHandler(sbtnSubUnitImport, &QToolButton::clicked, this, &TfrmInit::sbtnSubUnitImportClick);
  ConnectHandler(cbxExpertMode, &QCheckBox::clicked, this, &TfrmInit::cbxExpertModeClick);
  connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
  // These panels are watched for Resize, so their buttons are squared whenever their height
  // changes.
  for (QWidget* P : {pnlExercise, pnlDateTime, pnlHeadShooting, pnlOperator}) P->installEventFilter(this);
  // Enter anywhere in the dialog (not in a list's popup) reaches FormKeyDown.
  for (QWidget* W : findChildren<QWidget*>())
    if (W->window() == this) W->installEventFilter(this);
}

namespace {

// Layouts hear of changed contents from the event loop: the panels' are
// brought up to date first, then the dialog's.
void ActivateLayouts(QWidget* Dialog) {
  // Inner layouts are activated before the dialog's own, so the outer size is computed from
  // children that are already up to date.
  for (QWidget* W : Dialog->findChildren<QWidget*>())
    if (W->layout()) W->layout()->activate();
  Dialog->layout()->activate();
}

}  // namespace

void TfrmInit::FitToScreen() {
  // The sizes are those of the polished controls, as they will be shown.
  ensurePolished();
  const QRect Area = WorkArea();
  QLayout* Main = layout();
  // The window manager's frame is not known before the dialog is shown:
  // its title bar is allowed for.
  int MinWidth = 700;
  // Compact is chosen when the work area is narrower than 700 pixels, or shorter than the dialog's
  // size hint once the frame is allowed for. An empty work area, one that is not known, keeps the
  // normal form.
  if (!Area.isEmpty() && (Area.width() < MinWidth || WorkAreaRoom(this, Area).height() < sizeHint().height())) {
    // Compact: a smaller logo, the version beside the name, rows closer together.
    MinWidth = std::min(Area.width(), 800);
    imgLogo->setFixedWidth(40);
    imgLogo->setPixmap(ProductLogoPixmap().scaledToWidth(40, Qt::SmoothTransformation));
    ArrangeHeaderTexts(findChild<QGridLayout*>("grdHeader"), lblProgramName, lblProgramVersion, lblCopyright, true);
    findChild<QWidget*>("pnlHeader")->layout()->setContentsMargins(0, 0, 0, 0);
    findChild<QGridLayout*>("grdSettings")->setVerticalSpacing(1);
    FCompact = true;
    FitCompactToRoom(WorkAreaRoom(this, Area));
  }
  // The layout makes the dialog as large as its content needs, and at
  // least that wide.
  const QMargins M = Main->contentsMargins();
  // The spacer carries the floor minus the side margins: with margins of 9 each and a floor of
  // 700, it is 682 wide. It is kept in FMinWidth so FormActivate can narrow it later.
  FMinWidth = new QSpacerItem(MinWidth - M.left() - M.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  Main->addItem(FMinWidth);
  ActivateLayouts(this);
  // The layouts are activated first, so sizeHint already includes the spacer and any compact
  // changes.
  FitWindowToWorkArea(this, sizeHint());
}

void TfrmInit::FitCompactToRoom(QSize Room) {
  QLayout* Main = layout();
  // Each call re-activates the layouts, then gives how far the minimum size exceeds Room in each
  // direction; a positive part means too large.
  const auto Over = [&] {
    ActivateLayouts(this);
    return Main->totalMinimumSize() - Room;
  };
  // The first step, used only when the dialog is too large either way, tightens the outer margins
  // to 2 and the spacing to the grid's row spacing.
  if (const QSize O = Over(); O.width() > 0 || O.height() > 0) {
    // The parts as close together as the rows; the gap between the
    // captions and their fields stays.
    auto* Grid = findChild<QGridLayout*>("grdSettings");
    // The horizontal spacing is set to the value it reports now, so the caption-to-field gap is
    // pinned at its current width.
    Grid->setHorizontalSpacing(Grid->horizontalSpacing());
    Main->setContentsMargins(2, 2, 2, 2);
    Main->setSpacing(Grid->verticalSpacing());
  }
  // The second step, used only if the dialog is still too wide, narrows the start-target note, the
  // longest field, by the excess.
  if (const int Narrower = Over().width(); Narrower > 0) {
    auto* Note = findChild<QLabel*>("lblStartTargetNote");
    // The width comes from the note's current width when it already wraps, which it does on a
    // second call from FormActivate, else from its one-line width. With a one-line width of 300
    // and 40 too many, the note gets 260.
    const int Width = (Note->wordWrap() ? Note->width() : Note->minimumSizeHint().width()) - Narrower;
    Note->setWordWrap(true);
    Note->setMinimumSize(0, 0);  // (a least width of its own would be its size hint's)
    // No narrower than its longest word; as high as its lines are then.
    Note->setFixedWidth(std::max(Width, Note->minimumSizeHint().width()));
    // A wrapped label does not give its own height to the layout, so the height needed at the new
    // width is set as its minimum.
    Note->setMinimumHeight(Note->heightForWidth(Note->width()));
    ActivateLayouts(this);
  }
}

void TfrmInit::FormActivate() {
  // Shown, with its frame: the whole window on the work area.
  const QRect Area = WorkArea();
  if (!Area.isEmpty()) {
    const QSize Room = WorkAreaRoom(this, Area);
    // A least width of the work area's own leaves no room for the frame.
    const QMargins M = layout()->contentsMargins();
    const int Least = Room.width() - M.left() - M.right();
    // The spacer is narrowed only when the framed window is wider than the room and the spacer
    // alone asks for more than the room leaves. With a room 640 wide and margins of 2 each, the
    // spacer shrinks to 636; it never goes below 0.
    if (width() > Room.width() && FMinWidth && FMinWidth->sizeHint().width() > Least) {
      FMinWidth->changeSize(std::max(0, Least), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      // The spacer's new size reaches the layout only after the layout is invalidated and
      // re-activated.
      layout()->invalidate();
      layout()->activate();
    }
    // The compact fit runs again here with the room measured now that the frame is known.
    if (FCompact) FitCompactToRoom(Room);
    KeepWindowOnWorkArea(this);
  }
  raise();
  activateWindow();
}

void TfrmInit::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // FActivated lets FormActivate run only on the first show, so later shows do not undo sizes the
  // user set.
  if (!FActivated) {
    FActivated = true;
    FormActivate();
  }
}

bool TfrmInit::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonRelease:
      if (Watched == imgLogo) {
        // A release on the logo runs its click handler and is consumed.
        RunAction([this] { imgLogoClick(); });
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto* K = static_cast<QKeyEvent*>(Event);
      // Key presses from every watched widget reach FormKeyDown; only an Enter it handles is
      // consumed, and other keys go on to the widget.
      if (FormKeyDown(K->key(), K->modifiers())) return true;
      break;
    }
    case QEvent::FocusOut:
      // Focus moving into the list's own popup is not leaving the list, so the exit handlers
      // ignore it.
      if (static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason) {
        if (Watched == cmbStartTime)
          RunAction([this] { cmbStartTimeExit(); });
        else if (auto* List = qobject_cast<QComboBox*>(Watched); List && List->isEditable())
          RunAction([this, List] { cmb_Exit(List); });
      }
      break;
    case QEvent::Resize:
      // Several panels may be watched, so each panel is compared in turn.
      if (Watched == pnlExercise) pnlExerciseResize();
      if (Watched == pnlDateTime) pnlDateTimeResize();
      if (Watched == pnlHeadShooting) pnlHeadShootingResize();
      if (Watched == pnlOperator) pnlOperatorResize();
      break;
    default:
      break;
  }
  // Every event not consumed above is passed on to the base class.
  return QDialog::eventFilter(Watched, Event);
}

bool TfrmInit::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
  // Only Return and Enter are handled, and only while OK is enabled; any other key is left to the
  // widget.
  if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || !bbtnOK->isEnabled()) return false;
  // The list being edited takes its text first.
  RunAction([this] {
    // The focused list's exit handler runs first, so its typed text is taken before the dialog is
    // accepted.
    QWidget* Focus = focusWidget();
    if (Focus == cmbStartTime)
      cmbStartTimeExit();
    else if (auto* List = qobject_cast<QComboBox*>(Focus); List && List->isEditable())
      cmb_Exit(List);
  });
  // The exit handler may have disabled OK, so its state is checked again. Enter is consumed even
  // when OK is not clicked.
  if (bbtnOK->isEnabled()) bbtnOK->click();
  return true;
}

void TfrmInit::pnlExerciseResize() { SquareButtons(pnlExercise); }
void TfrmInit::pnlDateTimeResize() { SquareButtons(pnlDateTime); }
void TfrmInit::pnlHeadShootingResize() { SquareButtons(pnlHeadShooting); }
void TfrmInit::pnlOperatorResize() { SquareButtons(pnlOperator); }
