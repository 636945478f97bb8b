/*
 * The main window of the range program: it builds the toolbar, the tabbed pages, the staff and
 * results grids over one shared staff list, and a status panel that reports the link to the
 * targets' control gear. FormCreate builds everything in a fixed order: staff list, frame and
 * actions, pages, expert mode, shooters, range view, then dispatcher. Events from the range view,
 * the dispatcher and the purpose list are hooked into the pages, and their undo steps are gathered
 * in FHooks. An idle handler on the event loop refreshes the enabled actions and the toolbar
 * layout. FormDestroy takes it all apart in the reverse order, and closing asks about unsaved or
 * unfinished sessions.
 */
#include "vekMain.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

#include "CommandLine.h"
#include "SysUtils.h"
#include "daxZNet.h"
#include "keDialogs.h"
#include "keDialogsQt.h"
#include "vekAbout.h"
#include "vekApplication.h"
#include "vekDispatcher.h"
#include "vekGridSelection.h"
#include "vekGroundWidget.h"
#include "vekMainJournal.h"
#include "vekMainPurposes.h"
#include "vekMainTargets.h"
#include "vekMainTest.h"
#include "vekPrompts.h"
#include "vekQtGlue.h"
#include "vekReport.h"
#include "vekSession.h"
#include "vekSettings.h"
#include "vekStaff.h"
#include "vekVersionInfo.h"

// Points to the window from the constructor onward; the destructor clears it only if no other
// window has taken it since.
TfrmMain* frmMain = nullptr;

namespace {

// The captions of the status panel.
constexpr const char* SGearFound = "Модуль управління мішенями знайдено. порт: ";
constexpr const char* SGearLost = "Відсутній зв’язок з модулем управління мішенями. Перевірте підключення...";
constexpr const char* SGearSearching = "Пошук модуля управління мішенями...";
constexpr const char* SCommandWaits = "Команда очікує завершення опитування мішеней...";
constexpr uint32_t GearLostColor = 0x00FFFF;
constexpr uint32_t GearSearchingColor = 0xC0DCC0;
// SetInfo compares against this value and shows the panel in the window's own palette colour
// instead of converting the number.
constexpr uint32_t DefaultColor = 0x20000000;

// The invoker's calls of the worker threads reach the main thread through
// the event loop: a worker that queued one posts its processing.
void HookInvokerToEventLoop() {
  // exchange returns the previous value, so only the first call installs the callback and every
  // later call returns at once.
  static std::atomic<bool> Hooked{false};
  if (Hooked.exchange(true)) return;
  // The callback may run on a worker thread; it posts a queued lambda to the application object,
  // so ProcessPending runs on the thread that owns the application.
  MainInvoker().SetOnPending([] {
    // Without an application object nothing is posted, and queued calls wait until a later post.
    if (QCoreApplication* App = QCoreApplication::instance())
      QMetaObject::invokeMethod(App, [] { MainInvoker().ProcessPending(); }, Qt::QueuedConnection);
  });
}

// A one-line label that makes do with the room it gets: a text too long
// for it is shown cut with "…", and the whole text comes up as its hint.
class TElidingLabel : public QLabel {
 public:
  explicit TElidingLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {}
  // A minimum width of zero lets the layout squeeze the label as far as it likes; the elided
  // painting then copes with whatever width is left.
  [[nodiscard]] QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  // Replaces QLabel's painting so that only the cut text is drawn, with the label's alignment,
  // palette and enabled state.
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    style()->drawItemText(&P, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), Shown(),
                          foregroundRole());
  }
  bool event(QEvent* Event) override {
    // The full text pops up only when no hint has been set explicitly and the shown text really
    // differs from it; returning true keeps QLabel from showing its own empty hint.
    if (Event->type() == QEvent::ToolTip && toolTip().isEmpty() && Shown() != text()) {
      QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), text(), this);
      return true;
    }
    return QLabel::event(Event);
  }

 private:
  [[nodiscard]] QString Shown() const {
    // Cut to the width of the contents rectangle; when the text fits, the result equals text(),
    // and the tooltip branch stays off.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
  }
};

}  // namespace

// --- Creation ---------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget* Parent, TGearFactory GearFactory) : QMainWindow(Parent) {
  setObjectName("frmMain");
  // Set before FormCreate, so the global already points to this window while its parts are being
  // built.
  frmMain = this;
  FormCreate(GearFactory);
}

TfrmMain::~TfrmMain() {
  // Runs before QMainWindow deletes its children, so pages, dispatcher, view and models go in
  // FormDestroy's order rather than in Qt's child order.
  FormDestroy();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateActions() {
  using P = QStyle;
  // Each entry gives the member that receives the action, its object name, caption, handler and
  // options. The help action has no handler, and the four staff moves share the "Staff" category.
  NewActions(
      this, *this, this,
      {{&TfrmMain::actExerciseStart, "actExerciseStart", "Почати вправу", &TfrmMain::actExerciseStartExecute,
        {.Icon = P::SP_MediaPlay}},
       {&TfrmMain::actExerciseStop, "actExerciseStop", "Скасувати вправу", &TfrmMain::actExerciseStopExecute,
        {.Hint = Q("Перервати виконання вправи"), .Icon = P::SP_MediaStop}},
       {&TfrmMain::actExercisePrepare, "actExercisePrepare", "Підготувати до вправи",
        &TfrmMain::actExercisePrepareExecute, {.Icon = P::SP_BrowserReload}},
       {&TfrmMain::actResultReport, "actResultReport", "Відомість", &TfrmMain::actResultReportExecute,
        {.Hint = Q("Сформувати відомість"), .Icon = P::SP_FileDialogDetailedView}},
       {&TfrmMain::actAbout, "actAbout", "Про Krovel", &TfrmMain::actAboutExecute,
        {.Icon = P::SP_MessageBoxInformation}},
       {&TfrmMain::actExerciseSelect, "actExerciseSelect", "Вибрати підрозділ/вправу",
        &TfrmMain::actExerciseSelectExecute, {.Icon = P::SP_DirOpenIcon}},
       {&TfrmMain::actHelp, "actHelp", "Довідка", nullptr, {.Icon = P::SP_DialogHelpButton}},
       {&TfrmMain::actGearSettings, "actGearSettings", "Налаштування...", &TfrmMain::actGearSettingsExecute},
       {&TfrmMain::actStaffUp, "actStaffUp", "Підняти", &TfrmMain::actStaffUpExecute,
        {.Category = "Staff", .Icon = P::SP_ArrowUp}},
       {&TfrmMain::actStaffDown, "actStaffDown", "Опустити", &TfrmMain::actStaffDownExecute,
        {.Category = "Staff", .Icon = P::SP_ArrowDown}},
       {&TfrmMain::actStaffFirst, "actStaffFirst", "Перший", &TfrmMain::actStaffFirstExecute,
        {.Category = "Staff", .Icon = P::SP_MediaSkipBackward}},
       {&TfrmMain::actStaffLast, "actStaffLast", "Останній", &TfrmMain::actStaffLastExecute,
        {.Category = "Staff", .Icon = P::SP_MediaSkipForward}}});
}

// Builds a read-only grid that selects whole rows, several at a time. Column widths come from the
// model's kind, and a right click opens Popup at the clicked point. The viewport filter lets
// eventFilter fix the selection on the right-button press before the menu appears.
QTableView* TfrmMain::CreateGrid(TVekStaffGridModel* Model, QWidget* Parent, const char* Name, QMenu* Popup) {
  auto* G = new QTableView(Parent);
  G->setObjectName(Name);
  G->setModel(Model);
  G->setItemDelegate(new TVekGridSelectionDelegate(G));
  G->verticalHeader()->hide();
  G->setSelectionBehavior(QAbstractItemView::SelectRows);
  G->setSelectionMode(QAbstractItemView::ExtendedSelection);
  G->setEditTriggers(QAbstractItemView::NoEditTriggers);
  G->setWordWrap(false);
  for (int C = 0; C < Model->columnCount(); ++C) G->setColumnWidth(C, TVekStaffGridModel::ColumnWidth(Model->Kind(), C));
  G->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(G, &QWidget::customContextMenuRequested, this,
          [G, Popup](const QPoint& P) { Popup->popup(G->viewport()->mapToGlobal(P)); });
  // Routes the viewport's mouse presses through eventFilter, which identifies the grid as the
  // viewport's parent.
  G->viewport()->installEventFilter(this);
  return G;
}

// The toolbar and the popup hold the same four action objects, so one setEnabled in AppIdle
// updates both.
QWidget* TfrmMain::CreateStaffPage() {
  auto* Page = new QWidget;
  Page->setObjectName("tshtStaff");
  auto* L = new QVBoxLayout(Page);
  L->setContentsMargins(0, 0, 0, 0);
  tbrStaff = new QToolBar(Page);
  tbrStaff->setObjectName("tbrStaff");
  tbrStaff->addAction(actStaffUp);
  tbrStaff->addAction(actStaffDown);
  tbrStaff->addSeparator();
  tbrStaff->addAction(actStaffFirst);
  tbrStaff->addAction(actStaffLast);
  pmnuStaff = new QMenu(Page);
  pmnuStaff->setObjectName("pmnuStaff");
  pmnuStaff->addAction(actStaffUp);
  pmnuStaff->addAction(actStaffDown);
  pmnuStaff->addSeparator();
  pmnuStaff->addAction(actStaffFirst);
  pmnuStaff->addAction(actStaffLast);
  // The model keeps a reference to *FStaffList, which therefore has to exist before the pages are
  // built, and it asks RunState through the lambda each time it needs the run state.
  FStaffModel = new TVekStaffGridModel(TVekStaffGridModel::gkStaff, *FStaffList, [this] { return RunState(); }, this);
  gridStaff = CreateGrid(FStaffModel, Page, "gridStaff", pmnuStaff);
  gridStaff->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The grid itself, not just its viewport, is filtered so that Ctrl+Up and Ctrl+Down reach
  // gridStaffKeyDown.
  gridStaff->installEventFilter(this);
  L->addWidget(tbrStaff);
  L->addWidget(gridStaff);
  return Page;
}

QWidget* TfrmMain::CreateResultsPage() {
  auto* Page = new QWidget;
  Page->setObjectName("tshtResults");
  auto* L = new QVBoxLayout(Page);
  L->setContentsMargins(0, 0, 0, 0);
  pmnuResult = new QMenu(Page);
  pmnuResult->setObjectName("pmnuResult");
  pmnuResult->addAction(actResultReport);
  FResultModel =
      new TVekStaffGridModel(TVekStaffGridModel::gkResults, *FStaffList, [this] { return RunState(); }, this);
  gridResults = CreateGrid(FResultModel, Page, "gridResults", pmnuResult);
  // Unlike the staff grid, the results grid lets the user drag its column widths.
  gridResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  L->addWidget(gridResults);
  return Page;
}

void TfrmMain::CreateFrame() {
  // The actions must exist before the toolbar and the menus below add them.
  CreateActions();
  tbrMain = new QToolBar(this);
  tbrMain->setObjectName("tbrMain");
  tbrMain->setMovable(false);
  tbrMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Toolbar order at start; AppIdle later moves the report action so that it sits just before the
  // prepare action.
  for (QAction* A : {actExerciseStart, actExerciseStop, actExercisePrepare, actResultReport, actAbout, actExerciseSelect})
    tbrMain->addAction(A);
  addToolBar(Qt::TopToolBarArea, tbrMain);
  // Added to the window only, so it belongs to the window's actions without a toolbar button.
  addAction(actHelp);

  auto* Central = new QWidget(this);
  auto* L = new QVBoxLayout(Central);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  pgctlMain = new QTabWidget(Central);
  pgctlMain->setObjectName("pgctlMain");
  L->addWidget(pgctlMain, 1);

  pnlInfo = new QFrame(Central);
  pnlInfo->setObjectName("pnlInfo");
  pnlInfo->setFrameShape(QFrame::StyledPanel);
  pnlInfo->setAutoFillBackground(true);
  auto* IL = new QHBoxLayout(pnlInfo);
  IL->setContentsMargins(4, 2, 4, 2);
  // The module's state takes the room the countdown leaves; either is
  // shown cut, never covered, when the window is too narrow for its text.
  lblInfo = new TElidingLabel(QStringLiteral("?"), pnlInfo);
  lblInfo->setObjectName("lblInfo");
  // An ignored horizontal policy lets the label shrink below its text width instead of widening
  // the window.
  lblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The filter catches double clicks here, which open the gear settings.
  lblInfo->installEventFilter(this);
  // Shown while a command waits (TVekCommandWait).
  lblWait = new QLabel(pnlInfo);
  lblWait->setObjectName("lblWait");
  lblWait->hide();
  lblExerciseCountdown = new TElidingLabel(QString(), pnlInfo);
  lblExerciseCountdown->setObjectName("lblExerciseCountdown");
  lblExerciseCountdown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  lblExerciseCountdown->hide();
  IL->addWidget(lblWait);
  // The stretch factor of 1 gives lblInfo all the width that the wait and countdown labels leave.
  IL->addWidget(lblInfo, 1);
  IL->addWidget(lblExerciseCountdown);
  pmnuGear = new QMenu(pnlInfo);
  pmnuGear->setObjectName("pmnuGear");
  pmnuGear->addAction(actGearSettings);
  // Right click on the panel opens the gear menu; ApplyExpertMode turns this off outside expert
  // mode.
  pnlInfo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pnlInfo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { pmnuGear->popup(pnlInfo->mapToGlobal(P)); });
  L->addWidget(pnlInfo);
  setCentralWidget(Central);

  tmrExerciseCountdown = new QTimer(this);
  tmrExerciseCountdown->setObjectName("tmrExerciseCountdown");
  tmrExerciseCountdown->setInterval(1000);
  // Fires once a second, and each tick goes through RunAction like the window's other handlers.
  connect(tmrExerciseCountdown, &QTimer::timeout, this, [this] { RunAction([this] { tmrExerciseCountdownTimer(); }); });
}

// The order matters. The staff list comes before the pages because their models reference it. The
// pages come before ApplyExpertMode, which removes a tab. The range view comes before the
// dispatcher, which is built on Ground(). The targets page calls come last, once the dispatcher
// exists.
void TfrmMain::FormCreate(const TGearFactory& GearFactory) {
  FStaffList = std::make_unique<TVekStaffList>();
  CreateFrame();
  ShowTitle();
  CreatePages();
  ApplyExpertMode(SessionParams.ExpertMode);
  LoadShooters();
  CreateGround();
  CreateDispatcher(GearFactory);
  ConnectEventLoop();
  // Only the value 1 switches night imitation on; any other value switches it off.
  tshtTargets->SetNightImitation(SessionParams.TimeOfDay == 1);
  tshtTargets->SetHeaterLevel();
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::ShowTitle() {
  std::string Title, Caption;
  GetApplicationTitle(Title);
  SessionParams.GetCaption(Caption);
  // The title reads "<application title> - <session caption>".
  setWindowTitle(Q(Title + " - " + Caption));
}

// The pages, in their order.
void TfrmMain::CreatePages() {
  tshtStaff = CreateStaffPage();
  tshtGround = new QWidget;
  tshtGround->setObjectName("tshtGround");
  // These pages take the window itself as their host and call back into it.
  tshtTargets = new TVekTargetsPage(*this);
  tshtResults = CreateResultsPage();
  tshtResultsLog = new TVekJournalPage(*this);
  tshtPurposes = new TVekPurposesPage(*this);
  tshtLink = new TVekLinksPage(*this);
  tshtTest = new TVekLifterTestPage(*this);
  tshtTest->SetMainToolBar(tbrMain);
  // tshtTest is checked because FormDestroy sets it to null once the page is deleted.
  tshtTargets->OnBuildTestTargets = [this] {
    if (tshtTest) tshtTest->BuildTestTargets();
  };
  // The array order is the tab order.
  const std::pair<QWidget*, const char*> Pages[] = {
      {tshtStaff, "Особовий склад і напрямки"}, {tshtGround, "Полігон"},     {tshtTargets, "Мішені"},
      {tshtResults, "Результати"},              {tshtResultsLog, "Журнал"}, {tshtPurposes, "Призначення"},
      {tshtLink, "Зчеплення"},                  {tshtTest, "Тест підйомників"}};
  for (const auto& [Page, Text] : Pages) pgctlMain->addTab(Page, QString::fromUtf8(Text));
  pgctlMain->setCurrentWidget(tshtStaff);
  // The page a vetoed tab change goes back to; ConnectEventLoop updates it after each allowed
  // change.
  FPageBefore = tshtStaff;
  // The right click of the pages' own grids selects as in the staff and
  // results grids.
  for (const char* Name : {"gridTargets", "gridPurposes", "gridLink"})
    if (auto* Grid = pgctlMain->findChild<QAbstractItemView*>(QLatin1String(Name)))
      Grid->viewport()->installEventFilter(this);
}

// Expert mode: the test page and the expert actions. Out of it the test
// page loses its tab (and stays in the window, hidden): the tab bar takes
// the end of its row from its last tab, and a hidden last tab has none, so
// that once the tabs were wider than the window its arrows stayed disabled
// and the pages beyond its edge could not be reached.
void TfrmMain::ApplyExpertMode(bool Expert) {
  if (!Expert) pgctlMain->removeTab(pgctlMain->indexOf(tshtTest));
  // Actions and widgets are looked up by name, and any that are absent are skipped.
  for (const char* Name : {"actTargetSettings", "actLockPull"})
    if (auto* A = findChild<QAction*>(QLatin1String(Name))) A->setVisible(Expert);
  if (auto* W = findChild<QWidget*>(QLatin1String("cbxLockPull"))) W->setVisible(Expert);
  actGearSettings->setVisible(Expert);
  // With no context-menu policy, a right click on the panel no longer emits the signal that opens
  // the gear menu.
  if (!Expert) pnlInfo->setContextMenuPolicy(Qt::NoContextMenu);
}

// The shooters and what they have shot so far.
void TfrmMain::LoadShooters() {
  // The models are reloaded once before the columns are fitted, so the widths fit the staff alone.
  // They are reloaded again after the session results load, which widens no column because
  // FitColumns only runs before.
  LoadStaff();
  FStaffModel->Reload();
  FResultModel->Reload();
  FitStaffColumns();
  FitResultColumns();
  LoadSessionResults();
  FStaffModel->Reload();
  FResultModel->Reload();
}

// The range view; the targets page answers its commands.
void TfrmMain::CreateGround() {
  // Installed before the dispatcher starts, so calls that worker threads queue on the main invoker
  // are already posted to the event loop.
  HookInvokerToEventLoop();
  GroundWidget = new TVekGroundWidget(tshtGround);
  GroundWidget->setObjectName("Ground");
  GroundWidget->setToolTipDuration(10000);
  auto* GL = new QVBoxLayout(tshtGround);
  GL->setContentsMargins(0, 0, 0, 0);
  GL->addWidget(GroundWidget);
  TVekGround& G = Ground();
  // The page pointer is captured by value; it stays valid because FormDestroy clears FHooks before
  // it deletes the pages.
  TVekTargetsPage* T = tshtTargets;
  using L = TVekCustomTargetList;
  FHooks.push_back(HookEvent(G.OnChangeState, [T](TVekTarget* Target) { T->GroundStateChanged(Target); }));
  FHooks.push_back(HookEvent(G.OnRaiseTargetsCommand, [T](TVekGround& S, L* List) { T->GroundRaiseTargets(S, List); }));
  FHooks.push_back(HookEvent(G.OnDownTargetsCommand, [T](TVekGround& S, L* List) { T->GroundLowerTargets(S, List); }));
  FHooks.push_back(
      HookEvent(G.OnPoweroffTargetsCommand, [T](TVekGround& S, L* List) { T->GroundPowerOffTargets(S, List); }));
  FHooks.push_back(HookEvent(G.OnDriveCarsCommand, [T](TVekGround& S, L* List) { T->GroundDriveCars(S, List); }));
  FHooks.push_back(HookEvent(G.OnStopCarsCommand, [T](TVekGround& S, L* List) { T->GroundStopCars(S, List); }));
  FHooks.push_back(HookEvent(G.OnPlatformLightingCommand, [T](TVekGround& S, TVekTarget& P, bool On) {
    T->GroundPlatformLighting(S, P, On);
  }));
  FHooks.push_back(HookEvent(G.OnPlatformRaiseTargetsCommand, [T](TVekGround& S, TVekTarget& P, uint16_t M) {
    T->GroundPlatformRaise(S, P, M);
  }));
  FHooks.push_back(HookEvent(G.OnPlatformDownTargetsCommand, [T](TVekGround& S, TVekTarget& P, uint16_t M) {
    T->GroundPlatformLower(S, P, M);
  }));
  FHooks.push_back(HookEvent(G.OnTargetDetails, [T](TVekTarget* Target) { T->GroundTargetDetails(Target); }));
  {
    // Registration happens under the targets lock because the notifications may come from any
    // thread.
    TVekTargetsLock Lock(G.Lock());
    G.Targets().AddNotifyHandler(TVekTargetListNotifyEvent::Of<&TfrmMain::TargetListNotify>(this));
  }
  // This undo step takes the same lock to remove the handler registered just above.
  FHooks.emplace_back([&G, this] {
    TVekTargetsLock Lock(G.Lock());
    G.Targets().RemoveNotifyHandler(TVekTargetListNotifyEvent::Of<&TfrmMain::TargetListNotify>(this));
  });
  // Init runs after the handlers are attached, so any change it makes to the target list already
  // reaches them.
  G.Init(SessionParams.DirectionsCount, &SessionParams.Exercise);
  ShowRelayOnDirections();

  // The smallest window that shows the whole range view.
  const TSize Min = G.MinSize();
  // The height adds the toolbar and panel hints to the view's minimum; for example, a 900x500 view
  // with a 40-pixel toolbar and a 24-pixel panel gives a 900x564 window.
  setMinimumSize(Min.cx, Min.cy + tbrMain->sizeHint().height() + pnlInfo->sizeHint().height());
  // Activating the layout gives the pages their geometry now, which FitGround copies onto the
  // range view's page.
  centralWidget()->layout()->activate();
  FitGround();
}

// The dispatcher and its radio gear; the purposes page follows the purposes.
void TfrmMain::CreateDispatcher(const TGearFactory& GearFactory) {
  TVekGround& G = Ground();
  // With a factory the dispatcher uses the gear the factory makes; otherwise it uses its own
  // constructor's gear.
  if (GearFactory)
    FDispatcher = std::make_unique<TVekDispatcher>(G, GearFactory(), true);
  else
    FDispatcher = std::make_unique<TVekDispatcher>(G, true);
  TDaxCustomGear& Gear = FDispatcher->Gear();
  Gear.SetOnChange([this](TDaxCustomGear&) { GearChanged(); });
  // Clears the gear's callback at teardown so that no later change calls back into a destroyed
  // window.
  FHooks.emplace_back([&Gear] { Gear.SetOnChange(nullptr); });
  FHooks.push_back(HookEvent(FDispatcher->OnExerciseEnding,
                             [this](TVekDispatcher&) { RunAction([this] { ExerciseEnding(); }); }));
  FHooks.push_back(HookEvent(FDispatcher->OnExerciseEnd,
                             [this](TVekDispatcher&) { RunAction([this] { ExerciseFinished(); }); }));
  FHooks.push_back(HookEvent(FDispatcher->OnOperatorStop,
                             [this](TVekDispatcher&) { RunAction([this] { ExerciseStopped(); }); }));
  // While a command waits for the targets' poll window the window repaints
  // and shows the wait; the user's input meanwhile is dropped.
  FHooks.push_back(HookEvent(FDispatcher->OnWaitIdle, [] { QCoreApplication::processEvents(); }));
  FHooks.push_back(HookEvent(FDispatcher->OnWaitSleep, [](int32_t Ms) { WaitForEvents(Ms); }));
  // The wait object is returned as shared_ptr<void>, so the dispatcher can hold it without knowing
  // its type; its lifetime spans the wait shown in lblWait.
  FHooks.push_back(HookEvent(FDispatcher->OnWaitBegin, [this]() -> std::shared_ptr<void> {
    return std::make_shared<TVekCommandWait>(lblWait, Q(SCommandWaits));
  }));
  // Called before Start while FGearSearched is still false, so the panel first shows the searching
  // text; a later link loss shows the lost text instead.
  GearChanged();
  // Started only after every dispatcher hook is in place, so no event is fired with nothing
  // attached.
  FDispatcher->Start();

  // The purposes page pointer is captured by value when the hook is made.
  FHooks.push_back(HookEvent(GetTargetPurposeList().OnChange,
                             [P = tshtPurposes](uint8_t ID, TVekTargetPurpose Purpose, TVekTargetPurposeAction Action) {
                               P->PurposeChanged(ID, Purpose, Action);
                             }));
}

// The page change and the idle handler.
void TfrmMain::ConnectEventLoop() {
  // currentChanged fires after the tab has already switched. A vetoed change is undone by
  // switching back with the signals blocked, so the switch back does not re-enter this handler.
  connect(pgctlMain, &QTabWidget::currentChanged, this, [this](int) {
    if (!pgctlMainChanging()) {
      const QSignalBlocker Block(pgctlMain);
      pgctlMain->setCurrentWidget(FPageBefore);
      return;
    }
    FPageBefore = pgctlMain->currentWidget();
    // The new current page's geometry is what FitGround copies onto the hidden range view page.
    FitGround();
    RunAction([this] { pgctlMainChange(); });
  });

  // The idle handler runs whenever the event loop is about to wait.
  if (QAbstractEventDispatcher* E = QAbstractEventDispatcher::instance())
    FIdleConnection = connect(E, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      // An error here would come back at every idle moment: it is logged,
      // at most once a second, instead of shown.
      try {
        AppIdle();
      } catch (...) {
        FIdleErrors.ReportCurrentException();
      }
    });
}

// --- Shutdown ---------------------------------------------------------------------

void TfrmMain::FormDestroy() {
  // Disconnected first, so AppIdle cannot run on a half-dismantled window while events are
  // processed during the joins below.
  disconnect(FIdleConnection);
  // The dispatcher stops first: while it is joined below the main thread
  // serves its calls, which from now on reach no page and no handler of the
  // window.
  if (FDispatcher) FDispatcher->Terminate();
  // Cleared after Terminate, so the hooks still exist while the dispatcher stops and are removed
  // before the pages they point to.
  FHooks.clear();
  // The pages go while the range view and the dispatcher they use still exist.
  for (QWidget* Page : std::initializer_list<QWidget*>{tshtTest, tshtLink, tshtPurposes, tshtResultsLog, tshtTargets})
    delete Page;
  tshtTest = nullptr;
  tshtLink = nullptr;
  tshtPurposes = nullptr;
  tshtResultsLog = nullptr;
  tshtTargets = nullptr;
  // Reset after the pages that use it and before the range view widget, which owns the ground the
  // dispatcher was built on.
  FDispatcher.reset();
  delete GroundWidget;
  GroundWidget = nullptr;
  // The views are detached before their models are deleted, so no view keeps a dangling model.
  if (gridStaff) gridStaff->setModel(nullptr);
  if (gridResults) gridResults->setModel(nullptr);
  delete FStaffModel;
  delete FResultModel;
  FStaffModel = FResultModel = nullptr;
  // Last, because both models hold references into the staff list.
  FStaffList.reset();
}

// --- Host -------------------------------------------------------------------------

TVekGround& TfrmMain::Ground() { return GroundWidget->Ground(); }

// Also while the end of a run takes its targets' last answers.
bool TfrmMain::ExerciseActive() const {
  // The dispatcher check covers the time after FormDestroy has reset it.
  return SessionParams.Exercise.Active() || (FDispatcher && FDispatcher->ExerciseEnding());
}

bool TfrmMain::ExpertMode() const { return SessionParams.ExpertMode; }

void TfrmMain::ActivatePage(const char* Name) {
  // findChild searches the tab widget recursively by object name; an unknown name changes nothing.
  if (auto* Page = pgctlMain->findChild<QWidget*>(QLatin1String(Name))) pgctlMain->setCurrentWidget(Page);
}

bool TfrmMain::IsActivePage(const char* Name) const {
  const QWidget* Page = pgctlMain->currentWidget();
  return Page && Page->objectName() == QLatin1String(Name);
}

TVekRunState TfrmMain::RunState() const {
  // A direction count below 1 is treated as 1, so later divisions by it are never by zero.
  return TVekRunState{std::max(1, SessionParams.DirectionsCount), FCurrentRelay, ExerciseActive()};
}

TVekRelay TfrmMain::Relay() const {
  // When the staff list is gone, a staff count of zero is passed.
  return RelayOf(FCurrentRelay, std::max(1, SessionParams.DirectionsCount), FStaffList ? FStaffList->Count() : 0);
}

// --- Status bar -------------------------------------------------------------------

void TfrmMain::SetInfo(const std::string& Caption, uint32_t Color) {
  lblInfo->setText(Q(Caption));
  FInfoColor = Color;
  QPalette P = pnlInfo->palette();
  // DefaultColor restores the window's own background; any other value is converted and painted on
  // the panel.
  P.setColor(QPalette::Window, Color == DefaultColor ? palette().color(QPalette::Window) : ColorToQColor(Color));
  pnlInfo->setPalette(P);
}

void TfrmMain::GearChanged() {
  if (!FDispatcher) return;
  // GearChanged can be called from a worker thread; it then re-posts itself to the window and
  // returns without touching any widget.
  if (!MainInvoker().IsMainThread()) {
    // Raised on a queue thread (the control device's identity arrived, a
    // port opened): shown by the main thread, without waiting for it.
    QMetaObject::invokeMethod(this, [this] { GearChanged(); }, Qt::QueuedConnection);
    return;
  }
  TNelpGear& Gear = FDispatcher->Gear();
  // The link's last known state: the main thread never waits for the port.
  if (Gear.LinkUp()) {
    const uint64_t ID = Gear.GetDeviceID();
    // A channel limit above 63 shows the ID in hexadecimal through IntToHex with 8 digits,
    // labelled as a network; otherwise it is shown as a decimal channel number.
    const std::string Channel = Gear.ChannelLimit() > 63 ? "мережа: " + IntToHex(static_cast<long long>(ID), 8)
                                                         : "канал: " + std::to_string(ID);
    SetInfo(SGearFound + Gear.GetPortName() + ", швидкість: " + std::to_string(Gear.GetBaudRate()) + ", " +
                Channel + ", назва: " + Gear.GetInfoText(),
            DefaultColor);
  } else if (FGearSearched) {
    SetInfo(SGearLost, GearLostColor);
  } else {
    SetInfo(SGearSearching, GearSearchingColor);
    FGearSearched = true;
  }
}

void TfrmMain::lblInfoDblClick() {
  // The enabled state is refreshed first because the link may have changed since the last idle
  // pass.
  actGearSettingsUpdate();
  if (actGearSettings->isEnabled()) actGearSettings->trigger();
}

void TfrmMain::actGearSettingsUpdate() {
  // Enabled only in expert mode (the action is visible) and while the gear reports its link up.
  actGearSettings->setEnabled(actGearSettings->isVisible() && FDispatcher && FDispatcher->Gear().LinkUp());
}

void TfrmMain::actGearSettingsExecute() {
  TVekGround& G = Ground();
  // The targets lock is held for as long as the settings dialog stays open.
  TVekTargetsLock Lock(G.Lock());
  ShowGearSettings(G.Targets(), *FDispatcher);
}

void TfrmMain::actAboutExecute() { ShowAboutDialogFor(this, false); }

// --- Idle handler and layout ------------------------------------------------------

void TfrmMain::AppIdle() {
  // Nothing is updated before the dispatcher exists or after FormDestroy has reset it.
  if (!FDispatcher) return;
  // 1. The staff moves.
  const TVekRowRange Sel = GridSelection(gridStaff);
  // Sel.Top of 0 means no row is selected, which disables both moves.
  actStaffUp->setEnabled(Sel.Top > 0 && StaffCanMoveUp(Sel, Relay().Start + 1));
  actStaffDown->setEnabled(Sel.Top > 0 && StaffCanMoveDown(*FStaffList, Sel));
  // 2. The exercise actions, when the targets are free at once.
  TVekGround& G = Ground();
  TVekTargetList* List = nullptr;
  // TryLockTargets does not wait; if another thread holds the list, the exercise actions keep
  // their previous state until a later idle pass.
  if (G.TryLockTargets(List)) {
    TVekReadiness R;
    const TVekSessionParams& S = SessionParams;
    try {
      R = ExerciseReadiness(G, S.Exercise, S.StartTargetID, S.DirectionsCount, FDispatcher->Gear().LinkUp());
    } catch (...) {
      G.UnlockTargets();
      throw;
    }
    G.UnlockTargets();
    // Nothing begins while a run's end is being taken.
    const bool Active = ExerciseActive();
    actExercisePrepare->setEnabled(R.PrepareEnabled && !Active);
    actExerciseStart->setEnabled(R.StartEnabled && !Active);
    // Stop depends only on the exercise itself, so it is disabled while the end of a run is being
    // taken.
    actExerciseStop->setEnabled(SessionParams.Exercise.Active());
    actExerciseSelect->setEnabled(!Active);
  }
  actGearSettingsUpdate();
  // 3. The report button, on the results page only, beside the stop button.
  const bool Report = IsActivePage("tshtResults");
  // Acts only when the wanted state differs from the stored flag or from the action's actual
  // visibility.
  if (Report != FReportVisible || actResultReport->isVisible() != Report) {
    FReportVisible = Report;
    tbrMain->removeAction(actResultReport);
    // Inserted before the prepare action, which places it right after the stop button.
    tbrMain->insertAction(actExercisePrepare, actResultReport);
    actResultReport->setVisible(Report);
    // The toolbar's width changed, so the captions are worked out again.
    FormResize();
  }
}

void TfrmMain::SetToolButtonCaption(QAction* Action, bool Caption) {
  if (auto* B = qobject_cast<QToolButton*>(tbrMain->widgetForAction(Action))) {
    B->setToolButtonStyle(Caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // A button without its caption shows the hint instead.
    B->setProperty("ShowHint", !Caption);
    // An icon-only button shows the action's tooltip, or its text when the action has no tooltip.
    B->setToolTip(Caption ? QString() : Action->toolTip().isEmpty() ? Action->text() : Action->toolTip());
  }
}

void TfrmMain::FitGround() {
  // The range view keeps the size of the pages also while its own page is
  // hidden: the targets place themselves on it as they answer.
  if (!GroundWidget) return;
  QWidget* Current = pgctlMain->currentWidget();
  // The hidden range view page takes the current page's rectangle, so the view matches the visible
  // pages.
  if (Current && Current != tshtGround) tshtGround->setGeometry(Current->geometry());
  GroundWidget->setGeometry(tshtGround->contentsRect());
  // A hidden widget hears of its size only when it is shown; the view
  // itself takes it now.
  if (!GroundWidget->isVisible()) {
    // The old size in the event is the ground's own width and height, so the view sees the change
    // from its last known size.
    QResizeEvent Event(GroundWidget->size(), QSize(Ground().Width(), Ground().Height()));
    QCoreApplication::sendEvent(GroundWidget, &Event);
  }
}

// Below a window width of 800, every button is icon-only. Otherwise the About and report captions
// depend on the toolbar width. For example, with the report shown and a 900-pixel toolbar, T is
// 925, so About loses its caption and the report keeps it; at 840 pixels the report loses its
// caption too.
void TfrmMain::FormResize() {
  FitGround();
  const int W = width();
  if (tshtTargets) tshtTargets->FitToWidth(W);
  const QList<QAction*> Buttons = tbrMain->actions();
  if (W < 800) {
    for (QAction* A : Buttons) SetToolButtonCaption(A, false);
    return;
  }
  for (QAction* A : Buttons) SetToolButtonCaption(A, true);
  const bool Report = actResultReport->isVisible();
  const int T = Report ? 925 : 830;
  const int ToolWidth = tbrMain->contentsRect().width();
  if (T < ToolWidth) {
    SetToolButtonCaption(actAbout, true);
  } else {
    SetToolButtonCaption(actAbout, false);
    if (Report && ToolWidth < 850) {
      SetToolButtonCaption(actResultReport, false);
      return;
    }
  }
  SetToolButtonCaption(actResultReport, true);
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  FormResize();
}

// --- Pages ------------------------------------------------------------------------

bool TfrmMain::pgctlMainChanging() const { return !FTestRunning; }

void TfrmMain::pgctlMainChange() {
  // The test targets are built each time the test page becomes current.
  if (IsActivePage("tshtTest")) tshtTest->BuildTestTargets();
}

// On any thread: the targets page takes the change on the main thread, a
// whole batch of them at once, and with it the lifter test's targets.
void TfrmMain::TargetListNotify(TVekTargetList&, TVekTarget*, TListNotification) { TargetListChanged(); }

void TfrmMain::TargetListChanged() {
  if (tshtTargets) tshtTargets->TargetListChanged();
}

void TfrmMain::PurposeChanged(uint8_t TargetID, TVekTargetPurpose Purpose, TVekTargetPurposeAction Action) {
  if (tshtPurposes) tshtPurposes->PurposeChanged(TargetID, Purpose, Action);
}

// --- Grids ------------------------------------------------------------------------

TVekRowRange TfrmMain::GridSelection(QAbstractItemView* Grid) const {
  // Rows are returned 1-based, with a Top of 0 meaning no selection. A selection with gaps becomes
  // its outer span: 0-based rows 1 and 3 give Top 2 and Bottom 4.
  TVekRowRange R;
  const QModelIndexList Rows = Grid->selectionModel() ? Grid->selectionModel()->selectedRows() : QModelIndexList();
  for (const QModelIndex& I : Rows) {
    const int Row = I.row() + 1;
    if (R.Top == 0 || Row < R.Top) R.Top = Row;
    R.Bottom = std::max(R.Bottom, Row);
  }
  return R;
}

void TfrmMain::SetGridSelection(QAbstractItemView* Grid, TVekRowRange Rows) {
  QAbstractItemModel* M = Grid->model();
  QItemSelectionModel* S = Grid->selectionModel();
  if (!M || !S) return;
  // A range outside the model's rows, or an inverted one, clears the selection instead.
  if (Rows.Top < 1 || Rows.Bottom > M->rowCount() || Rows.Top > Rows.Bottom) {
    S->clearSelection();
    return;
  }
  const QItemSelection Sel(M->index(Rows.Top - 1, 0), M->index(Rows.Bottom - 1, M->columnCount() - 1));
  S->select(Sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // NoUpdate moves the current index to the first row without changing the selection just made.
  S->setCurrentIndex(M->index(Rows.Top - 1, 0), QItemSelectionModel::NoUpdate);
}

void TfrmMain::grd_MouseDown(QAbstractItemView* Grid, const QPoint& Pos) {
  const QModelIndex I = Grid->indexAt(Pos);
  if (!I.isValid()) return;
  const int Row = I.row() + 1;
  const TVekRowRange Sel = GridSelection(Grid);
  // A right click inside the current selection keeps a multi-row selection, so the menu acts on
  // all of it; a click outside it selects just the clicked row.
  if (Sel.Top == 0 || Row < Sel.Top || Row > Sel.Bottom) {
    Grid->setFocus();
    SetGridSelection(Grid, {Row, Row});
  }
}

void TfrmMain::gridStaffKeyDown(int Key, Qt::KeyboardModifiers Shift, bool& Consumed) {
  // Only the Control modifier is tested, so Ctrl combined with other modifiers also moves rows.
  if (!(Shift & Qt::ControlModifier)) return;
  if (Key == Qt::Key_Up) {
    actStaffUpExecute();
    Consumed = true;
  } else if (Key == Qt::Key_Down) {
    actStaffDownExecute();
    Consumed = true;
  }
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    auto* M = static_cast<QMouseEvent*>(Event);
    // A viewport's parent is its item view, which is how one filter serves every grid registered
    // with it.
    auto* Grid = Watched->parent() ? qobject_cast<QAbstractItemView*>(Watched->parent()) : nullptr;
    if (Grid && Watched == Grid->viewport() && M->button() == Qt::RightButton) {
      grd_MouseDown(Grid, M->pos());
      // The press is swallowed so the view does not change the selection itself; the menu still
      // opens through the separate context-menu event.
      return true;
    }
  } else if (Event->type() == QEvent::MouseButtonDblClick && Watched == lblInfo) {
    RunAction([this] { lblInfoDblClick(); });
    return true;
  } else if (Event->type() == QEvent::KeyPress && Watched == gridStaff) {
    auto* K = static_cast<QKeyEvent*>(Event);
    bool Consumed = false;
    // Consumed is captured by reference; if the lambda does not run, it stays false and the key
    // goes on to the grid.
    RunAction([&] { gridStaffKeyDown(K->key(), K->modifiers(), Consumed); });
    if (Consumed) return true;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::FitColumns(QTableView* Grid) {
  QAbstractItemModel* M = Grid->model();
  if (!M) return;
  const QFontMetrics F(Grid->font());
  const QFontMetrics H(Grid->horizontalHeader()->font());
  const int Columns = M->columnCount();
  if (Columns == 0) return;
  // Column 0 is widened to fit the largest row number plus 8 pixels; for 120 rows it measures
  // "121".
  Grid->setColumnWidth(0, std::max(Grid->columnWidth(0), F.horizontalAdvance(QString::number(M->rowCount() + 1)) + 8));
  // The last column is not measured, and the other columns only ever grow, to their widest header
  // or cell plus 8 pixels.
  for (int C = 1; C < Columns - 1; ++C) {
    int W = H.horizontalAdvance(M->headerData(C, Qt::Horizontal).toString());
    for (int R = 0; R < M->rowCount(); ++R) W = std::max(W, F.horizontalAdvance(M->index(R, C).data().toString()));
    if (W + 8 > Grid->columnWidth(C)) Grid->setColumnWidth(C, W + 8);
  }
}

void TfrmMain::FitStaffColumns() { FitColumns(gridStaff); }

void TfrmMain::FitResultColumns() { FitColumns(gridResults); }

void TfrmMain::AfterStaffMove(const std::optional<TVekRowRange>& Sel) {
  // An empty optional means nothing moved, and the grids stay as they are.
  if (!Sel) return;
  gridStaff->setFocus();
  FStaffModel->Refresh();
  FResultModel->Refresh();
  SetGridSelection(gridStaff, *Sel);
  ShowRelayOnDirections();
}

void TfrmMain::actStaffUpExecute() {
  AfterStaffMove(StaffMoveUp(*FStaffList, GridSelection(gridStaff), Relay().Start + 1));
}

void TfrmMain::actStaffDownExecute() {
  const TVekRowRange Sel = GridSelection(gridStaff);
  if (Sel.Top == 0) return;
  AfterStaffMove(StaffMoveDown(*FStaffList, Sel, Relay().Start + 1));
}

void TfrmMain::actStaffFirstExecute() {
  AfterStaffMove(StaffMoveFirst(*FStaffList, GridSelection(gridStaff), Relay().Start + 1));
}

void TfrmMain::actStaffLastExecute() {
  const TVekRowRange Sel = GridSelection(gridStaff);
  if (Sel.Top == 0) return;
  AfterStaffMove(StaffMoveLast(*FStaffList, Sel, Relay().Start + 1));
}

void TfrmMain::actResultReportExecute() { ShowReport(this, *FStaffList); }

// --- Change of exercise and closing -----------------------------------------------

void TfrmMain::actExerciseSelectExecute() {
  if (!UnsavedResultsMayGo()) return;
  if (!Confirm("Буде виконано закриття поточного сеансу.\r" + FStaffList->GetUnfinishedWarning() +
                   "\rВи впевнені що бажаєте продовжити?",
               "Запит"))
    return;
  // The program is relaunched with --reload, and the forced close below skips the questions in
  // FormCloseQuery.
  LaunchProgram(ExecutablePath(), {"--reload"}, false);
  FForcedClose = true;
  close();
}

void TfrmMain::FormCloseQuery(bool& CanClose) {
  CanClose = FForcedClose;
  // Results the database has not taken would go with the window (a forced
  // close has asked already).
  if (!FForcedClose && !UnsavedResultsMayGo()) return;
  // A session with no completed shooter is deleted on close unless an answer below keeps it.
  bool DeleteSession = !FStaffList->AnyCompleted();
  if (!FForcedClose) {
    if (FStaffList->IsUnfinished()) {
      // Yes keeps the unfinished session and No deletes it; Cancel, or any other result, leaves
      // CanClose false and the window stays open.
      switch (MessageDlg("УВАГА",
                         "Поточний сеанс стрільб не завершено.\r\rЯкщо не зберегти сеанс, то всі поточні "
                         "результати стрільб буде видалено!\r\rВи бажаєте зберегти сеанс щоб відновити його "
                         "під час наступного запуску програми?",
                         mtConfirmation, mbYes | mbNo | mbCancel, 0)) {
        case mrYes:
          CanClose = true;
          break;
        case mrNo:
          CanClose = true;
          DeleteSession = true;
          break;
        default:
          break;
      }
    } else {
      CanClose = Confirm("Ви впевнені, що бажаєте закрити програму?", "Запит");
    }
  }
  // In every other case, a refused close included, the heater level is saved.
  if (CanClose && DeleteSession)
    DeleteCurrentSession();
  else
    tshtTargets->SaveHeaterLevel();
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
  // The lifter test runs on the main thread and uses the dispatcher: the
  // window stays while it runs, and the test is asked to stop after its
  // cycle, so that the next close goes on.
  if (FTestRunning) {
    if (tshtTest) tshtTest->StopTest();
    Event->ignore();
    return;
  }
  bool CanClose = false, Done = false;
  // Done is set only when FormCloseQuery returns normally, so an exception inside it, or a lambda
  // that never runs, leaves the window open.
  RunAction([&] {
    FormCloseQuery(CanClose);
    Done = true;
  });
  if (CanClose && Done)
    Event->accept();
  else
    Event->ignore();
}
