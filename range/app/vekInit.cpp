#include "vekInit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "CommandLine.h"
#include "SysUtils.h"
#include "IniFiles.h"
#include "keDialogs.h"
#include "keSysInfo.h"
#include "vekAbout.h"
#include "vekApplication.h"
#include "vekCommon.h"
#include "vekConfig.h"
#include "vekDBUtils.h"
#include "vekData.h"
#include "vekLocality.h"
#include "vekNameEdit.h"
#include "vekPrompts.h"
#include "vekSession.h"
#include "vekSubUnitsEdit.h"
#include "vekVersionInfo.h"

namespace {

std::string& CompanionDir() {
  static std::string Dir;
  return Dir;
}

QRect& WorkAreaOverride() {
  static QRect Area;
  return Area;
}

}  // namespace

std::string CompanionProgramPath(const std::string& Name) {
  std::string Dir = CompanionDir().empty() ? ProgramDir() : CompanionDir();
  if (!Dir.empty() && Dir.back() != '/') Dir += '/';
  const std::string Exe = ExecutablePath();
  const std::string Base = Exe.substr(Exe.rfind('/') + 1);
  const size_t Dot = Base.rfind('.');
  return Dir + Name + (Dot == std::string::npos || Dot == 0 ? std::string() : Base.substr(Dot));
}

std::string SetCompanionProgramDir(const std::string& Dir) {
  std::string Old = CompanionDir();
  CompanionDir() = Dir;
  return Old;
}

QRect InitWorkArea() {
  if (!WorkAreaOverride().isEmpty()) return WorkAreaOverride();
  QScreen* Screen = QGuiApplication::screenAt(QCursor::pos());
  if (Screen == nullptr) Screen = QGuiApplication::primaryScreen();
  return Screen ? Screen->availableGeometry() : QRect();
}

QRect SetInitWorkArea(const QRect& Area) {
  const QRect Old = WorkAreaOverride();
  WorkAreaOverride() = Area;
  return Old;
}

// --- Lists of the dialog ------------------------------------------------------------

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr const char* STagProperty = "Tag";
constexpr const char* SNoValue = "...";
constexpr const char* SErrorCaption = "ПОМИЛКА";

QString Q(const std::string& S) { return QString::fromStdString(S); }
QString Q(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

TDBConnection& Connection() { return dmoMain->DBConnection; }

const QCollator& NameCollator() {
  static const QCollator C = [] {
    QCollator R(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    R.setCaseSensitivity(Qt::CaseInsensitive);
    R.setNumericMode(true);
    return R;
  }();
  return C;
}

// The list's items := the texts of Items with their keys (sorted by name when asked); none chosen.
void FillList(QComboBox* List, const TStringList& Items, bool Sorted) {
  std::vector<int32_t> Order(static_cast<size_t>(Items.Count()));
  std::iota(Order.begin(), Order.end(), 0);
  if (Sorted)
    std::stable_sort(Order.begin(), Order.end(), [&Items](int32_t A, int32_t B) {
      return NameCollator().compare(Q(Items[A]), Q(Items[B])) < 0;
    });
  const QSignalBlocker Block(List);
  List->clear();
  for (const int32_t I : Order) List->addItem(Q(Items[I]), ItemObjectToID(Items.GetObject(I)));
  List->setCurrentIndex(-1);
  if (List->isEditable()) List->setEditText(QString());
}

// The item whose text is the list's text; -1 when none.
int IndexOfText(const QComboBox* List) {
  return List->findText(List->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int32_t KeyOf(const QComboBox* List, int Index) { return Index < 0 ? 0 : List->itemData(Index, KeyRole).toInt(); }
// The key of the item the list's text names; 0 when none.
int32_t SelectedKey(const QComboBox* List) { return KeyOf(List, IndexOfText(List)); }

void SelectIndex(QComboBox* List, int Index) {
  const QSignalBlocker Block(List);
  List->setCurrentIndex(Index);
  if (Index < 0 && List->isEditable()) List->setEditText(QString());
}
void SelectText(QComboBox* List, const std::string& Text) {
  SelectIndex(List, List->findText(Q(Text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}
void SelectKey(QComboBox* List, int32_t Key) { SelectIndex(List, Key > 0 ? List->findData(Key, KeyRole) : -1); }

std::string TextOf(const QComboBox* List) { return List->currentText().toStdString(); }

int32_t TagOf(const QObject* O) { return O->property(STagProperty).toInt(); }

QComboBox* NewList(QWidget* Parent, const char* Name, bool Editable) {
  auto* C = new QComboBox(Parent);
  C->setObjectName(Name);
  C->setEditable(Editable);
  if (Editable) C->setInsertPolicy(QComboBox::NoInsert);
  C->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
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

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Text = QString()) {
  auto* L = new QLabel(Text, Parent);
  if (Name) L->setObjectName(Name);
  return L;
}

// A panel holding a control and its buttons (or a note) side by side; the
// controls take the room the buttons and notes leave.
QWidget* NewPanel(QWidget* Parent, const char* Name, std::initializer_list<QWidget*> Controls) {
  auto* P = new QWidget(Parent);
  P->setObjectName(Name);
  auto* L = new QHBoxLayout(P);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(2);
  for (QWidget* C : Controls) {
    C->setParent(P);
    L->addWidget(C, qobject_cast<QToolButton*>(C) || qobject_cast<QLabel*>(C) ? 0 : 1);
  }
  return P;
}

// The header's texts: the program's name, its version and the third text
// one below the other, or (compact) the version beside the name.
void ArrangeHeaderTexts(QGridLayout* Texts, QLabel* Name, QLabel* Version, QLabel* Third, bool Compact) {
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
  Texts->setColumnStretch(1, Compact ? 1 : 0);
}

// Makes every button of the panel as wide as it is high.
void SquareButtons(QWidget* Panel) {
  const int H = Panel->height() > 0 ? Panel->height() : Panel->sizeHint().height();
  for (QToolButton* B : Panel->findChildren<QToolButton*>()) B->setFixedSize(H, H);
}

}  // namespace

// --- The dialog ----------------------------------------------------------------------

TfrmInit::TfrmInit(QWidget* Owner) : QDialog(Owner) {
  BuildControls();
  FormCreate();
}

TfrmInit::~TfrmInit() { FormDestroy(); }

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
  Main->setSizeConstraint(QLayout::SetMinimumSize);

  // Handlers. Database errors end a handler with the error box.
  const auto On = [this](void (TfrmInit::*Handler)()) {
    return [this, Handler] { RunAction([this, Handler] { (this->*Handler)(); }); };
  };
  const auto OnChange = [&](QComboBox* List, void (TfrmInit::*Handler)()) {
    connect(List, QOverload<int>::of(&QComboBox::activated), this, On(Handler));
    if (List->isEditable()) {
      connect(List->lineEdit(), &QLineEdit::textEdited, this, On(Handler));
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
  connect(dedtDate, &QDateEdit::dateChanged, this, On(&TfrmInit::dedtDateChange));
  connect(dedtDateButton, &QToolButton::clicked, this, On(&TfrmInit::dedtDateButtonClick));
  connect(sbtnDateTimeReset, &QToolButton::clicked, this, On(&TfrmInit::sbtnDateTimeResetClick));
  connect(sbtnLocalityDetect, &QToolButton::clicked, this, On(&TfrmInit::sbtnLocalityDetectClick));
  connect(sbtnHalvern, &QToolButton::clicked, this, On(&TfrmInit::sbtnHalvernClick));
  connect(sbtnHeadShootingEdit, &QToolButton::clicked, this, On(&TfrmInit::sbtnHeadShootingEditClick));
  connect(sbtnOperatorEdit, &QToolButton::clicked, this, On(&TfrmInit::sbtnOperatorEditClick));
  connect(sbtnSubUnitEdit, &QToolButton::clicked, this, On(&TfrmInit::sbtnSubUnitEditClick));
  connect(sbtnSubUnitImport, &QToolButton::clicked, this, On(&TfrmInit::sbtnSubUnitImportClick));
  connect(cbxExpertMode, &QCheckBox::clicked, this, On(&TfrmInit::cbxExpertModeClick));
  connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
  for (QWidget* P : {pnlExercise, pnlDateTime, pnlHeadShooting, pnlOperator}) P->installEventFilter(this);
  // Enter anywhere in the dialog (not in a list's popup) reaches FormKeyDown.
  for (QWidget* W : findChildren<QWidget*>())
    if (W->window() == this) W->installEventFilter(this);
}

void TfrmInit::FormCreate() {
  std::string Title, Version, Copyright;
  GetVersionInfoTexts(Title, Version, Copyright);
  lblProgramName->setText(Q(Title));
  lblProgramVersion->setText(Q(Version));
  lblCopyright->setText(Q(Copyright));
  FHttpClient = std::make_unique<THttpClient>();
  FillLists();
  SetDateTime(Now());
  LoadLastSession();
  FitToScreen();
}

void TfrmInit::FitToScreen() {
  // The sizes are those of the polished controls, as they will be shown.
  ensurePolished();
  const QRect Area = InitWorkArea();
  // The window manager's frame is not known before the dialog is shown:
  // its title bar is allowed for.
  const int TitleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  int MinWidth = 700;
  if (!Area.isEmpty() && (Area.width() < MinWidth || Area.height() < sizeHint().height() + TitleBar)) {
    // Compact: a smaller logo, the version beside the name, rows closer together.
    MinWidth = std::min(Area.width(), 800);
    imgLogo->setFixedWidth(40);
    imgLogo->setPixmap(ProductLogoPixmap().scaledToWidth(40, Qt::SmoothTransformation));
    ArrangeHeaderTexts(findChild<QGridLayout*>("grdHeader"), lblProgramName, lblProgramVersion, lblCopyright, true);
    findChild<QWidget*>("pnlHeader")->layout()->setContentsMargins(0, 0, 0, 0);
    findChild<QGridLayout*>("grdSettings")->setVerticalSpacing(1);
  }
  // The layout makes the dialog as large as its content needs, and at
  // least that wide.
  QLayout* Main = layout();
  const QMargins M = Main->contentsMargins();
  FMinWidth = new QSpacerItem(MinWidth - M.left() - M.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  Main->addItem(FMinWidth);
  // Layouts hear of changed contents from the event loop: the panels' are
  // brought up to date first, then the dialog's.
  for (QWidget* W : findChildren<QWidget*>())
    if (W->layout()) W->layout()->activate();
  Main->activate();
  resize(sizeHint());
  if (!Area.isEmpty()) {
    const int Top = Area.center().y() - (height() + TitleBar) / 2;
    move(Area.center().x() - width() / 2, std::max(Area.top(), Top));
  }
}

void TfrmInit::FormActivate() {
  // Shown, with its frame: the whole window on the work area.
  const QRect Area = InitWorkArea();
  if (!Area.isEmpty()) {
    const QSize Room = Area.size() - (frameGeometry().size() - size());
    if (width() > Room.width() || height() > Room.height()) {
      // A least width of the work area's own leaves no room for the frame.
      const QMargins M = layout()->contentsMargins();
      const int Least = Room.width() - M.left() - M.right();
      if (FMinWidth && FMinWidth->sizeHint().width() > Least) {
        FMinWidth->changeSize(std::max(0, Least), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout()->invalidate();
        layout()->activate();
      }
      resize(std::min(width(), Room.width()), std::min(height(), Room.height()));
    }
    const QRect F = frameGeometry();
    const int X = std::max(Area.left(), std::min(F.left(), Area.left() + Area.width() - F.width()));
    const int Y = std::max(Area.top(), std::min(F.top(), Area.top() + Area.height() - F.height()));
    if (X != F.left() || Y != F.top()) move(X, Y);
  }
  raise();
  activateWindow();
}

void TfrmInit::FormDestroy() {
  try {
    SaveLastSession();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "The last session settings were not saved: %s\n", E.what());
  }
}

void TfrmInit::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!FActivated) {
    FActivated = true;
    FormActivate();
  }
}

bool TfrmInit::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonRelease:
      if (Watched == imgLogo) {
        RunAction([this] { imgLogoClick(); });
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto* K = static_cast<QKeyEvent*>(Event);
      if (FormKeyDown(K->key(), K->modifiers())) return true;
      break;
    }
    case QEvent::FocusOut:
      if (static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason) {
        if (Watched == cmbStartTime)
          RunAction([this] { cmbStartTimeExit(); });
        else if (auto* List = qobject_cast<QComboBox*>(Watched); List && List->isEditable())
          RunAction([this, List] { cmb_Exit(List); });
      }
      break;
    case QEvent::Resize:
      if (Watched == pnlExercise) pnlExerciseResize();
      if (Watched == pnlDateTime) pnlDateTimeResize();
      if (Watched == pnlHeadShooting) pnlHeadShootingResize();
      if (Watched == pnlOperator) pnlOperatorResize();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(Watched, Event);
}

bool TfrmInit::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
  if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || !bbtnOK->isEnabled()) return false;
  // The list being edited takes its text first.
  RunAction([this] {
    QWidget* Focus = focusWidget();
    if (Focus == cmbStartTime)
      cmbStartTimeExit();
    else if (auto* List = qobject_cast<QComboBox*>(Focus); List && List->isEditable())
      cmb_Exit(List);
  });
  if (bbtnOK->isEnabled()) bbtnOK->click();
  return true;
}

void TfrmInit::imgLogoClick() { ShowAboutDialogFor(this, false); }

void TfrmInit::pnlExerciseResize() { SquareButtons(pnlExercise); }
void TfrmInit::pnlDateTimeResize() { SquareButtons(pnlDateTime); }
void TfrmInit::pnlHeadShootingResize() { SquareButtons(pnlHeadShooting); }
void TfrmInit::pnlOperatorResize() { SquareButtons(pnlOperator); }

// --- Lists ---------------------------------------------------------------------------

void TfrmInit::FillLists() {
  FillUnits();
  FillSubUnits();
  TStringList Items;
  FillNameIDList(Connection(), "Exercise", "Caption", "idExercise", Items, "", "", false);
  FillList(cmbExercise, Items, true);
  FillLocalities();
  FillNames(cmbHeadShooting, "HeadShooting", false);
  FillNames(cmbOperator, "Operator", true);
}

void TfrmInit::FillUnits() {
  TStringList Items;
  FillNameIDList(Connection(), "ViewUnit", "ViewName", "idUnit", Items, "", "", false);
  FillList(cmbUnit, Items, false);
}

void TfrmInit::FillSubUnits() {
  TStringList Items;
  const int32_t UnitID = SelectedKey(cmbUnit);
  if (UnitID > 0)
    FillNameIDList(Connection(), "SubUnit", "Name", "idSubUnit", Items, "idUnit=:idUnit", "", false,
                   {{"idUnit", UnitID}});
  else
    FillNameIDList(Connection(), "SubUnit", "Name", "idSubUnit", Items, "", "", false);
  FillList(cmbSubUnit, Items, false);
}

void TfrmInit::FillLocalities() {
  TStringList Items;
  FillNameExtraIDList(Connection(), "Locality", "Name", "NameEN", "idLocality", Items, "", "", false);
  FillList(cmbLocality, Items, false);
}

void TfrmInit::FillNames(QComboBox* List, const TSQLConst& Table, bool Sorted) {
  TStringList Items;
  FillNameIDList(Connection(), Table, "Name", TSQLConst("id") + Table, Items, "", "", false);
  FillList(List, Items, Sorted);
}

void TfrmInit::cmbUnitChange() {
  const std::string SubUnit = TextOf(cmbSubUnit);
  FillSubUnits();
  SelectText(cmbSubUnit, SubUnit);
  cmbSubUnitChange();
  _Change();
}

void TfrmInit::cmbSubUnitChange() {
  const int32_t ID = SelectedKey(cmbSubUnit);
  if (ID < 1) {
    for (QLabel* L : {lblSubUnitType, lblCommander, lblStaffCount, lblWeaponTypeSet}) L->setText(SNoValue);
    lblCommander->setProperty(STagProperty, 0);
    lblStaffCount->setProperty(STagProperty, 0);
  } else {
    FSubUnitTypeID = LookupInteger(Connection(), "SubUnit", "idSubUnitType", "idSubUnit", ID);
    if (IndexOfText(cmbUnit) < 0)
      SelectKey(cmbUnit, LookupInteger(Connection(), "SubUnit", "idUnit", "idSubUnit", ID));
    std::string S;
    LookupString(S, Connection(), "ViewSubUnitType", "ViewName", "idSubUnitType", FSubUnitTypeID);
    lblSubUnitType->setText(Q(S));

    TDBQuery Query(&Connection());
    Query.SQL.SetText("select idCommander, ViewName from ViewCommander where idSubUnit=:ID");
    Query.ParamByName("ID").Value = ID;
    Query.Open();
    lblCommander->setProperty(STagProperty, Query.IsEmpty() ? 0 : Query.FieldByName("idCommander").AsInteger());
    lblCommander->setText(Query.IsEmpty() ? QString() : Q(Query.FieldByName("ViewName").AsString()));

    Query.Close();
    Query.SQL.SetText("select count(1) as StaffCount from ViewPrivateStaff where idSubUnit=:ID");
    Query.Open();
    const int32_t Count = Query.FieldByName("StaffCount").AsInteger();
    lblStaffCount->setProperty(STagProperty, Count);
    lblStaffCount->setText(QString::number(Count));

    Query.Close();
    Query.SQL.SetText("select idSubUnit,idWeaponType from ViewWeaponType where idSubUnit=:ID");
    Query.Open();
    FWeaponTypes = 0;
    for (; !Query.Eof(); Query.Next()) {
      TVekWeaponType W;
      if (WeaponTypeByIdentStr(Query.FieldByName("idWeaponType").AsString(), W)) FWeaponTypes |= VekSetOf(W);
    }
    Query.Close();
    WeaponTypesToNames(S, FWeaponTypes);
    lblWeaponTypeSet->setText(FWeaponTypes == 0 ? QString("---") : Q(S));
  }
  RefreshExerciseList();
  _Change();
}

void TfrmInit::cmb_Exit(QComboBox* Sender) {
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
  return IndexOfText(cmbUnit) >= 0 && IndexOfText(cmbSubUnit) >= 0 && IndexOfText(cmbExercise) >= 0 &&
         IndexOfText(cmbStartTime) >= 0 && !cmbHeadShooting->currentText().isEmpty() &&
         !cmbOperator->currentText().isEmpty();
}

void TfrmInit::RefreshExerciseList() {
  const int32_t Chosen = SelectedKey(cmbExercise);
  const TExerciseFilter Filter = ExerciseFilter(Connection(), static_cast<TTimeOfDay>(cmbTimeOfDay->currentIndex()),
                                                FWeaponTypes, FSubUnitTypeID);
  TStringList Items;
  FillNameIDList(Connection(), "Exercise", "Caption", "idExercise", Items, Filter.Where, "", false, Filter.Params);
  FillList(cmbExercise, Items, true);
  SelectKey(cmbExercise, Chosen);
}

void TfrmInit::ReloadUnits(int32_t UnitID, int32_t SubUnitID) {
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
    const QSignalBlocker Block(dedtDate);
    dedtDate->setDate(QDate(Y, M, D));
  }
  UpdateDaylightHours();
  SetStartTime(Value);
}

void TfrmInit::SetStartTime(TDateTime Time) {
  SelectIndex(cmbStartTime, StartTimeIndex(Time));
  UpdateTimeOfDay();
}

TDateTime TfrmInit::GetStartTime() const { return StartTimeOfIndex(IndexOfText(cmbStartTime)); }

TDateTime TfrmInit::GetDate() const {
  const QDate D = dedtDate->date();
  return EncodeDate(D.year(), D.month(), D.day());
}

void TfrmInit::UpdateTimeOfDay() {
  const TTimeOfDay T = TimeOfDayAt(GetStartTime(), FDaylight);
  if (T == cmbTimeOfDay->currentIndex()) return;
  SelectIndex(cmbTimeOfDay, T);
  cmbTimeOfDayChange();
}

void TfrmInit::cmbTimeOfDayChange() {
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
  FDaylight = TDaylight();
  const int32_t ID = GetSelectedLocalityID();
  if (ID > 0) {
    TDBQuery Query(&Connection());
    if (LookupRecord(Query, "Locality", "`idLocality`,`Latitude`,`Longitude`", "`idLocality`", ID)) {
      try {
        FDaylight = DaylightAt(GetDate(), Query.FieldByName("Latitude").AsFloat(),
                               Query.FieldByName("Longitude").AsFloat());
      } catch (const EArgumentException&) {
        // A stored position off the globe: no daylight hours.
      }
    }
  }
  if (FDaylight.Known) {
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
    const QSignalBlocker Block(dedtDate);
    dedtDate->setDate(Calendar->selectedDate());
  }
  dedtDateChange();
}

void TfrmInit::sbtnDateTimeResetClick() { SetDateTime(Now()); }

// --- Buttons -----------------------------------------------------------------------------

void TfrmInit::cbxExpertModeClick() {
  if (!cbxExpertMode->isChecked()) return;
  if (!Confirm("В експертному режимі будуть доступні команди і параметри, які при неправильному "
               "використанні можуть призвести до проблем з обладнанням.\nВи впевнені, що знаєте що робите?",
               "Запит"))
    cbxExpertMode->setChecked(false);
}

void TfrmInit::sbtnHalvernClick() {
  const int32_t Exercise = SelectedKey(cmbExercise);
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
  RefreshExerciseList();
  _Change();
}

void TfrmInit::EditNames(QComboBox* List, const TSQLConst& Table, bool (*Editor)(QWidget*, std::string&)) {
  std::string Name;
  const bool Picked = Editor(this, Name);
  // The names may have changed in the editor even when none was picked.
  const std::string Current = TextOf(List);
  FillNames(List, Table, List == cmbOperator);
  SelectText(List, Picked ? Name : Current);
  _Change();
}

void TfrmInit::sbtnHeadShootingEditClick() { EditNames(cmbHeadShooting, "HeadShooting", &EditHeadShootingNames); }
void TfrmInit::sbtnOperatorEditClick() { EditNames(cmbOperator, "Operator", &EditOperatorNames); }

void TfrmInit::sbtnSubUnitEditClick() {
  int32_t UnitID = 0, SubUnitID = 0;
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
  if (ImportStaffFile(UnitID, SubUnitID)) ReloadUnits(UnitID, SubUnitID);
}

// --- Localities ------------------------------------------------------------------------

void TfrmInit::sbtnLocalityDetectClick() { DetectLocality(); }

void TfrmInit::DetectLocality() {
  const TLocalityLookupSettings Settings = ReadLocalityLookupSettings(UserConfigFile);
  ConfigureLocalityClient(*FHttpClient, Settings);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TLocalityLookupResult R;
  try {
    R = LookupLocality(*FHttpClient, LocalityLookupURL(Settings), Connection());
  } catch (...) {
    QApplication::restoreOverrideCursor();
    ShowError("Помилка при визначенні населеного пункту", SErrorCaption);
    throw;
  }
  QApplication::restoreOverrideCursor();
  if (!R.Ok) {
    ShowError("Помилка при отриманні ipinfo:\r\n" + R.Error, SErrorCaption);
    return;
  }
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
  S.clear();
  if (const int32_t ID = GetSelectedLocalityID(); ID > 0)
    LookupString(S, Connection(), "Locality", "NameEN", "idLocality", ID);
}

void TfrmInit::cmbLocalityChange() {
  UpdateDaylightHours();
  UpdateTimeOfDay();
}

// --- Last choices ------------------------------------------------------------------------

void TfrmInit::LoadLastSession() {
  std::unique_ptr<TMemIniFile> Ini;
  try {
    Ini = std::make_unique<TMemIniFile>(UserConfigFile);
  } catch (const EInOutError& E) {
    std::fprintf(stderr, "The last session settings were not read: %s\n", E.what());
    return;
  }
  const auto Read = [&Ini](const char* Key) { return Ini->ReadString(SLastSessionSection, Key, ""); };
  SelectLocalityByName(Read("Locality"));
  SelectText(cmbUnit, Read("Unit"));
  if (IndexOfText(cmbUnit) >= 0) FillSubUnits();
  SelectText(cmbSubUnit, Read("SubUnit"));
  SelectText(cmbHeadShooting, Read("HeadShooting"));
  SelectText(cmbOperator, Read("Operator"));
  sedtDirections->setValue(Ini->ReadInteger(SLastSessionSection, "Directions", sedtDirections->value()));
  sedtStartTargetID->setValue(Ini->ReadInteger(SLastSessionSection, "StartTargetID", sedtStartTargetID->value()));
  SelectIndex(cmbImitation,
              std::clamp(Ini->ReadInteger(SLastSessionSection, "ImitationFlags", 0), 0, ImitationItemCount - 1));
  cmbSubUnitChange();
  SelectText(cmbExercise, Read("ExerciseName"));
  cmb_Exit(cmbExercise);
}

void TfrmInit::SaveLastSession() {
  if (UserConfigFile.empty()) return;
  std::string Locality;
  bool HaveLocality = true;
  try {
    GetSelectedLocalityNameEN(Locality);
  } catch (const std::exception&) {
    HaveLocality = false;  // the connection is gone: the stored name stays
  }
  PrepareUserConfigFile();
  TMemIniFile Ini(UserConfigFile);
  const std::string_view S = SLastSessionSection;
  Ini.WriteString(S, "Unit", TextOf(cmbUnit));
  Ini.WriteString(S, "SubUnit", TextOf(cmbSubUnit));
  if (HaveLocality) Ini.WriteString(S, "Locality", Locality);
  Ini.WriteString(S, "ExerciseName", TextOf(cmbExercise));
  Ini.WriteString(S, "HeadShooting", TextOf(cmbHeadShooting));
  Ini.WriteString(S, "Operator", TextOf(cmbOperator));
  Ini.WriteInteger(S, "Directions", sedtDirections->value());
  Ini.WriteInteger(S, "StartTargetID", sedtStartTargetID->value());
  Ini.WriteInteger(S, "ImitationFlags", cmbImitation->currentIndex());
  Ini.UpdateFile();
}

// --- For the start-up ------------------------------------------------------------------------

void TfrmInit::LoadSession(TDBQuery& Query) {
  const auto Text = [&Query](const char* Field) { return Query.FieldByName(Field).AsString(); };
  SessionParams.SessionID = Query.FieldByName("idSession").AsInteger();
  const TDBField& Heater = Query.FieldByName("HeaterLevel");
  SessionParams.SetHeaterLevel(Heater.IsNull() ? 127 : static_cast<uint8_t>(Heater.AsInteger()));

  SetDateTime(Query.FieldByName("StartTime").AsDateTime());
  SelectLocalityByName(Text("LocalityName"));
  SelectText(cmbUnit, Text("UnitName"));
  if (IndexOfText(cmbUnit) >= 0) FillSubUnits();
  SelectText(cmbSubUnit, Text("SubUnitName"));
  cmbSubUnitChange();
  SelectIndex(cmbImitation, ImitationIndexOfFlags(static_cast<uint32_t>(Query.FieldByName("ImitationFlags").AsInteger())));
  sedtDirections->setValue(Query.FieldByName("DirectionsCount").AsInteger());
  sedtStartTargetID->setValue(Query.FieldByName("StartTargetID").AsInteger());
  SelectText(cmbHeadShooting, Text("HeadShootingName"));
  SelectText(cmbOperator, Text("OperatorName"));
  cbxExpertMode->setChecked(Query.FieldByName("ExpertMode").AsBoolean());
  SelectText(cmbExercise, Text("ExerciseCaption"));
  _Change();
}

void TfrmInit::ApplySession() {
  TVekSessionParams& P = SessionParams;
  P.ExpertMode = cbxExpertMode->isChecked();
  if (const int32_t ID = SelectedKey(cmbUnit); ID > 0) P.UnitID = ID;
  if (const int32_t ID = SelectedKey(cmbSubUnit); ID > 0) P.SubUnitID = ID;
  P.SubUnitTypeID = FSubUnitTypeID;
  P.SetCommanderID(TagOf(lblCommander));
  P.SetWeaponTypes(FWeaponTypes);
  P.StaffCount = TagOf(lblStaffCount);
  P.StartTime = GetDate() + GetStartTime();
  P.TimeOfDay = cmbTimeOfDay->currentIndex();
  P.ImitationFlags = cmbImitation->isEnabled() ? ImitationFlagOfIndex(cmbImitation->currentIndex()) : 0;
  P.DirectionsCount = sedtDirections->value();
  P.StartTargetID = sedtStartTargetID->value();
  P.HeadShootingName = TextOf(cmbHeadShooting);
  P.OperatorName = TextOf(cmbOperator);
  std::string XML;
  if (const int32_t ID = SelectedKey(cmbExercise); ID > 0)
    LookupString(XML, Connection(), "Exercise", "XML", "idExercise", ID);
  P.Exercise.LoadFromText(XML, P.ImitationFlags);
}

void TfrmInit::InsertSession() { StoreSession(true); }

void TfrmInit::UpdateSession() { StoreSession(false); }

void TfrmInit::StoreSession(bool New) {
  const TVekSessionParams& P = SessionParams;
  std::string Locality;
  GetSelectedLocalityNameEN(Locality);
  TDBQuery Query(&Connection());
  const std::string Columns =
      "idSubUnitType=:idSubUnitType, UnitName=:UnitName, SubUnitName=:SubUnitName, "
      "ExerciseCaption=:ExerciseCaption, StartTime=:StartTime, LocalityName=:LocalityName, "
      "ImitationFlags=:ImitationFlags, DirectionsCount=:DirectionsCount, "
      "StartTargetID=:StartTargetID, idCommanderRank=:idCommanderRank, CommanderJobTitle=:CommanderJobTitle, "
      "CommanderFirstName=:CommanderFirstName, CommanderMiddleName=:CommanderMiddleName, "
      "CommanderLastName=:CommanderLastName, HeadShootingName=:HeadShootingName, OperatorName=:OperatorName, "
      "ExpertMode=:ExpertMode";
  Query.SQL.SetText(New ? "insert into `Session` set " + Columns + ", HeaterLevel=:HeaterLevel"
                        : "update `Session` set " + Columns + " where idSession=:idSession");
  Query.SetParams({{"idSubUnitType", FSubUnitTypeID},
                   {"UnitName", TextOf(cmbUnit)},
                   {"SubUnitName", TextOf(cmbSubUnit)},
                   {"ExerciseCaption", TextOf(cmbExercise)},
                   {"StartTime", DateTimeToSQLText(P.StartTime)},
                   {"LocalityName", Locality},
                   {"ImitationFlags", P.ImitationFlags},
                   {"DirectionsCount", P.DirectionsCount},
                   {"StartTargetID", P.StartTargetID},
                   {"idCommanderRank", P.CommanderRankID},
                   {"CommanderJobTitle", P.CommanderJobTitle},
                   {"CommanderFirstName", P.CommanderFirstName},
                   {"CommanderMiddleName", P.CommanderMiddleName},
                   {"CommanderLastName", P.CommanderLastName},
                   {"HeadShootingName", P.HeadShootingName},
                   {"OperatorName", P.OperatorName},
                   {"ExpertMode", P.ExpertMode}});
  if (New)
    Query.SetParams({{"HeaterLevel", P.HeaterLevel()}});
  else
    Query.SetParams({{"idSession", P.SessionID}});
  Query.ExecSQL();
  if (New) SessionParams.SessionID = static_cast<int32_t>(Connection().LastInsertID());
}
