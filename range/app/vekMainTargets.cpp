/*
 * Builds and runs the targets page of the main window: a tool bar, a popup menu, a grid of the
 * ground's targets and a panel of target parameters. Each command is created as an action with a
 * handler and placed on the tool bar or menu. Its enabled state is refreshed by a zero-interval
 * single-shot timer and by a half-second timer while the page is visible. The Ground* handlers
 * send commands through the dispatcher while holding the ground's lock. They pass the panel's
 * duration, speed and heater rate only when the parameters are applied. Target list changes are
 * handled at once on the GUI thread outside a ground update; otherwise one queued call picks them
 * up.
 */
#include "vekMainTargets.h"

#include "vekMainTargetsImpl.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Holds the parameter panel: where the page has room, as high as the panel
// needs at its width (on top) or as wide as the panel is (on the left);
// where it has not, the panel scrolls up and down, never sideways.
class TVekParamsScroll : public QScrollArea {
 public:
  // Horizontal scrolling is off and the panel is resized with the area, so a narrow page wraps or
  // scrolls the panel vertically, never sideways.
  explicit TVekParamsScroll(QWidget* Parent) : QScrollArea(Parent) {
    setObjectName("scbxTargetParams");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // The height is asked for the width left beside the vertical scroll bar. The width is the
  // panel's own width plus the bar, so a left-side panel does not lose room to the bar.
  QSize sizeHint() const override {
    const QWidget* W = widget();
    if (W == nullptr) return QScrollArea::sizeHint();
    const int Bar = BarWidth();
    const int Height = W->hasHeightForWidth() ? W->heightForWidth(width() - Bar) : W->sizeHint().height();
    return {W->sizeHint().width() + Bar, Height};
  }
  // The width is the panel's minimum plus the scroll bar, so its controls are never clipped
  // sideways.
  QSize minimumSizeHint() const override {
    const QWidget* W = widget();
    if (W == nullptr) return QScrollArea::minimumSizeHint();
    // A line of controls at least.
    return {W->minimumSizeHint().width() + BarWidth(), 2 * fontMetrics().height()};
  }

 protected:
  // Another width changes the panel's height-for-width, so the layout is told to ask for sizeHint
  // again. A change of height alone leaves the hint as it was.
  void resizeEvent(QResizeEvent* Event) override {
    QScrollArea::resizeEvent(Event);
    if (Event->size().width() != Event->oldSize().width()) updateGeometry();
  }
  bool viewportEvent(QEvent* Event) override {
    // The scroll bar coming or going changes the room of the panel.
    if (Event->type() == QEvent::Resize) updateGeometry();
    return QScrollArea::viewportEvent(Event);
  }

 private:
  // isVisibleTo counts the bar as shown relative to this area, so the hint is right even while the
  // page itself is hidden.
  int BarWidth() const { return verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0; }
};

}  // namespace

// --- Construction ---

TVekTargetsPage::TVekTargetsPage(IVekMainHost& Host, QWidget* Parent)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>(Host)) {
  // The object names give the actions, menus and widgets their identities, and the page is found
  // by the name "tshtTargets".
  setObjectName("tshtTargets");
  TImpl& M = *FImpl;

  using I = TImpl;
  using Page = TVekTargetsPage;
  // Single-target and platform commands share the Target and Platform categories. Each entry ties
  // a member of TImpl to an object name, a caption and its handler.
  NewActions(this, M, this,
             {{&I::actTargetShowGround, "actTargetShowGround", "Показати на полігоні",
               &Page::actTargetShowGroundExecute,
               {.Category = "Target"}},
              {&I::actTargetUp, "actTargetUp", "&Підняти", &Page::actTargetUpExecute, {.Category = "Target"}},
              {&I::actTargetDown, "actTargetDown", "&Опустити", &Page::actTargetDownExecute, {.Category = "Target"}},
              {&I::actTargetUpActual, "actTargetUpActual", "Підняти всі актуальні", &Page::actTargetUpActualExecute,
               {.Category = "Target"}},
              {&I::actTargetDownActual, "actTargetDownActual", "Опустити всі актуальні",
               &Page::actTargetDownActualExecute,
               {.Category = "Target"}},
              {&I::actTargetDriveCar, "actTargetDriveCar", "Запустити", &Page::actTargetDriveCarExecute,
               {.Category = "Target"}},
              {&I::actTargetStopCar, "actTargetStopCar", "Зупинити", &Page::actTargetStopCarExecute,
               {.Category = "Target"}},
              {&I::actTargetReverseCar, "actTargetReverseCar", "Розвернути", &Page::actTargetReverseCarExecute,
               {.Category = "Target"}},
              {&I::actTargetResetHits, "actTargetResetHits", "Обнулити", &Page::actTargetResetHitsExecute,
               {.Category = "Target"}},
              {&I::actTargetRestart, "actTargetRestart", "Перезагрузити", &Page::actTargetRestartExecute,
               {.Category = "Target"}},
              {&I::actTargetPoweroff, "actTargetPoweroff", "&Вимкнути", &Page::actTargetPoweroffExecute,
               {.Category = "Target"}},
              {&I::actTargetRemove, "actTargetRemove", "Видалити", &Page::actTargetRemoveExecute,
               {.Category = "Target"}},
              {&I::actTargetSettings, "actTargetSettings", "Налаштування...", &Page::actTargetSettingsExecute,
               {.Category = "Target"}},
              {&I::actPlatformLightOn, "actPlatformLightOn", "Увімкнути габаритні вогні",
               &Page::actPlatformLightOnExecute,
               {.Category = "Platform"}},
              {&I::actPlatformLightOff, "actPlatformLightOff", "Вимкнути габаритні вогні",
               &Page::actPlatformLightOffExecute,
               {.Category = "Platform"}}});
  // Each of the PlatformTargetsMax targets gets its own up and down action, named with two digits.
  // Target 3, for example, gives "actPlatformTargetUp03".
  for (int N = 1; N <= PlatformTargetsMax; ++N) {
    const QString Two = QString::number(N).rightJustified(2, '0');
    auto Make = [&](const char* Prefix, const char* Verb, void (TVekTargetsPage::*Execute)(QAction*)) {
      const QByteArray Name = (QString(Prefix) + Two).toLatin1();
      QAction* A = NewAction(this, Name.constData(), Q(Verb) + " мішень " + QString::number(N), {},
                             {.Category = "Platform"});
      // The handler gets the action itself and reads from its data which platform target it stands
      // for.
      A->setData(static_cast<qlonglong>(N));
      // The lambda copies the action pointer and the member pointer. The loop's locals are gone by
      // the time the action fires.
      connect(A, &QAction::triggered, this, [this, A, Execute] { RunAction([&] { (this->*Execute)(A); }); });
      return A;
    };
    M.actPlatformTargetUp[N - 1] =
        Make("actPlatformTargetUp", "Підняти", &TVekTargetsPage::actPlatformTargetUp_Execute);
    M.actPlatformTargetDown[N - 1] =
        Make("actPlatformTargetDown", "Опустити", &TVekTargetsPage::actPlatformTargetDown_Execute);
  }
  // These actions are created after the numbered platform ones but are placed last in the popup.
  NewActions(this, M, this,
             {{&I::actTargetUpAll, "actTargetUpAll", "Підняти всі", &Page::actTargetUpAllExecute,
               {.Category = "Target"}},
              {&I::actTargetDownAll, "actTargetDownAll", "Опустити всі", &Page::actTargetDownAllExecute,
               {.Category = "Target"}},
              {&I::actTargetPoweroffAll, "actTargetPoweroffAll", "Вимкнути всі", &Page::actTargetPoweroffAllExecute,
               {.Category = "Target"}},
              {&I::actTargetRemoveAll, "actTargetRemoveAll", "Видалити всі", &Page::actTargetRemoveAllExecute,
               {.Category = "Target"}}});
  // The settings command shows only in expert mode, on every menu that holds it.
  M.actTargetSettings->setVisible(Host.ExpertMode());

  // Tool bar.
  M.tbrTargets = new QToolBar(this);
  M.tbrTargets->setObjectName("tbrTargets");
  M.tbrTargets->setToolButtonStyle(Qt::ToolButtonTextOnly);
  M.tbrTargets->addAction(M.actTargetShowGround);
  M.tbrTargets->addSeparator();
  M.tbrTargets->addAction(M.actTargetUp);
  M.tbrTargets->addAction(M.actTargetDown);
  M.tbrTargets->addSeparator();
  M.tbrTargets->addAction(M.actTargetUpActual);
  M.tbrTargets->addAction(M.actTargetDownActual);
  M.tbrTargets->addSeparator();
  M.tbrTargets->addAction(M.actTargetDriveCar);
  M.tbrTargets->addAction(M.actTargetStopCar);

  // Popup.
  M.pmnuTargets = new QMenu(this);
  M.pmnuTargets->setObjectName("pmnuTargets");
  QMenu& P = *M.pmnuTargets;
  P.addAction(M.actTargetShowGround);
  P.addSeparator();
  for (QAction* A :
       {M.actTargetUp, M.actTargetDown, M.actTargetDriveCar, M.actTargetStopCar, M.actTargetReverseCar,
        M.actTargetResetHits, M.actTargetRestart, M.actTargetPoweroff, M.actTargetRemove, M.actTargetSettings})
    P.addAction(A);
  P.addSeparator();
  // The host's exercise-prepare action joins the popup only when the host offers one.
  if (QAction* Prepare = Host.ExercisePrepareAction()) P.addAction(Prepare);
  P.addSeparator();
  P.addAction(M.actPlatformLightOn);
  P.addAction(M.actPlatformLightOff);
  P.addSeparator();
  for (int I = 0; I < PlatformTargetsMax; ++I) {
    P.addAction(M.actPlatformTargetUp[I]);
    P.addAction(M.actPlatformTargetDown[I]);
  }
  P.addSeparator();
  P.addAction(M.actTargetUpActual);
  P.addAction(M.actTargetDownActual);
  P.addSeparator();
  for (QAction* A : {M.actTargetUpAll, M.actTargetDownAll, M.actTargetPoweroffAll, M.actTargetRemoveAll})
    P.addAction(A);
  // The enabled state is recomputed just before the popup opens, so it matches the selection and
  // targets at that moment.
  connect(M.pmnuTargets, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

  // Grid.
  M.Model = new TVekTargetsModel(Host, this);
  M.gridTargets = new QTableView(this);
  M.gridTargets->setObjectName("gridTargets");
  M.gridTargets->setModel(M.Model);
  M.gridTargets->setItemDelegate(new TVekTargetsDelegate(M.gridTargets));
  M.gridTargets->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows are selected whole and only in one contiguous block.
  M.gridTargets->setSelectionMode(QAbstractItemView::ContiguousSelection);
  M.gridTargets->setEditTriggers(QAbstractItemView::NoEditTriggers);
  M.gridTargets->setWordWrap(false);
  M.gridTargets->verticalHeader()->hide();
  M.gridTargets->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  M.gridTargets->verticalHeader()->setMinimumSectionSize(1);
  // Rows have a fixed height of 24 and cannot be resized by the user. A minimum section size of 1
  // lets that height apply whatever the font.
  M.gridTargets->verticalHeader()->setDefaultSectionSize(24);
  M.gridTargets->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  M.gridTargets->horizontalHeader()->setStretchLastSection(false);
  // Each column is at least as wide as its title needs.
  const QFontMetrics Title(M.gridTargets->horizontalHeader()->font());
  // A column starts at its set width, or wider when its title needs more. The title's width gets 8
  // pixels of margin.
  for (int C = 0; C < tcColumnCount; ++C)
    M.gridTargets->setColumnWidth(
        C, std::max(TargetsColumnWidth(C), Title.horizontalAdvance(QString::fromUtf8(TargetsColumnTitle(C))) + 8));
  M.gridTargets->setContextMenuPolicy(Qt::CustomContextMenu);
  // The request gives a point in viewport coordinates, so it is mapped from the viewport, not from
  // the view, to place the popup.
  connect(M.gridTargets, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { FImpl->pmnuTargets->popup(FImpl->gridTargets->viewport()->mapToGlobal(At)); });
  // A selection change only schedules an update, so a run of changes costs one refresh of the
  // actions.
  connect(M.gridTargets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { FImpl->ScheduleUpdate(); });
  // Key presses reach the view itself, while mouse double-clicks reach its viewport, so both are
  // filtered.
  M.gridTargets->installEventFilter(this);
  M.gridTargets->viewport()->installEventFilter(this);

  // A zero-interval single shot runs UpdateActions once control is back in the event loop, through
  // RunAction like the other handlers.
  M.UpdateTimer = new QTimer(this);
  M.UpdateTimer->setSingleShot(true);
  M.UpdateTimer->setInterval(0);
  connect(M.UpdateTimer, &QTimer::timeout, this, [this] { RunAction([this] { UpdateActions(); }); });
  // What no event of the page tells (an exercise starting or ending) shows
  // on the tool bar within half a second while the page is shown.
  auto* Refresh = new QTimer(this);
  // This timer runs for the page's whole life, but it updates only while the page is visible.
  Refresh->setInterval(500);
  connect(Refresh, &QTimer::timeout, this, [this] {
    if (isVisible()) RunAction([this] { UpdateActions(); });
  });
  Refresh->start();

  // Parameter panel.
  M.scbxTargetParams = new TVekParamsScroll(this);
  M.pnlTargetParamsMain = new QWidget(M.scbxTargetParams);
  M.pnlTargetParamsMain->setObjectName("pnlTargetParamsMain");
  auto NewLabel = [](const char* Name, const char* Caption, QWidget* Owner) {
    auto* L = new QLabel(Q(Caption), Owner);
    L->setObjectName(Name);
    return L;
  };
  auto NewCheck = [](const char* Name, const char* Caption, QWidget* Owner) {
    auto* C = new QCheckBox(Q(Caption), Owner);
    C->setObjectName(Name);
    return C;
  };
  QWidget* Main = M.pnlTargetParamsMain;
  M.cbxApplyTargetParams = NewCheck("cbxApplyTargetParams", "Застосувати параметри:", Main);
  M.lblDuration = NewLabel("lblDuration", "тривалість", Main);
  M.sedtDuration = new QSpinBox(Main);
  M.sedtDuration->setObjectName("sedtDuration");
  // The duration box accepts 0..65535 and starts at 0.
  M.sedtDuration->setRange(0, 65535);
  M.sedtDuration->setValue(0);
  M.lblSpeed = NewLabel("lblSpeed", "швидкість", Main);
  M.fsedtSpeed = new QDoubleSpinBox(Main);
  M.fsedtSpeed->setObjectName("fsedtSpeed");
  M.fsedtSpeed->setDecimals(2);
  // The speed box steps by 0.04 between 0.04 and 10.2 and starts at 3.
  M.fsedtSpeed->setRange(0.04, 10.2);
  M.fsedtSpeed->setSingleStep(0.04);
  M.fsedtSpeed->setValue(3);
  M.cbxDownOnHit = NewCheck("cbxDownOnHit", "Опускати при влучанні", Main);
  M.cbxDownOnHit->setChecked(true);

  M.pnlTargetParamsImitation = new QWidget(Main);
  M.pnlTargetParamsImitation->setObjectName("pnlTargetParamsImitation");
  M.lblImitation = NewLabel("lblImitation", "Імітація:", M.pnlTargetParamsImitation);
  // A click on this label is handled in eventFilter, and only while the label is enabled.
  M.lblImitation->installEventFilter(this);
  // The imitation boxes come from the ImitationBoxes table, one per entry, on the imitation panel.
  for (size_t I = 0; I < ImitationBoxCount; ++I) {
    M.cbxImitation[I] = NewCheck(ImitationBoxes[I].Name, ImitationBoxes[I].Caption, M.pnlTargetParamsImitation);
  }
  M.pmnuImitation = new QMenu(M.pnlTargetParamsImitation);
  M.pmnuImitation->setObjectName("pmnuImitation");
  QAction* ImitationNone = M.pmnuImitation->addAction(Q("Скинути всі прапорці імітації"));
  ImitationNone->setObjectName("mitmImitationNone");
  connect(ImitationNone, &QAction::triggered, this, [this] { mitmImitationNoneClick(); });
  M.pnlTargetParamsImitation->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(M.pnlTargetParamsImitation, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { FImpl->pmnuImitation->popup(FImpl->pnlTargetParamsImitation->mapToGlobal(At)); });

  M.pnlTargetParamsInfraredHeater = new QWidget(Main);
  M.pnlTargetParamsInfraredHeater->setObjectName("pnlTargetParamsInfraredHeater");
  M.lblHeaterRate = NewLabel("lblHeaterRate", "Коефіцієнт нагрівача:", M.pnlTargetParamsInfraredHeater);
  const std::array<std::pair<const char*, const char*>, 4> Rates = {{{"rbtnHeaterRateLow", "Низький"},
                                                                     {"rbtnHeaterRateNormal", "Середній"},
                                                                     {"rbtnHeaterRateHigh", "Високий"},
                                                                     {"rbtnHeaterRateHighest", "Найвищий"}}};
  for (size_t I = 0; I < Rates.size(); ++I) {
    M.rbtnHeaterRate[I] = new QRadioButton(Q(Rates[I].second), M.pnlTargetParamsInfraredHeater);
    M.rbtnHeaterRate[I]->setObjectName(Rates[I].first);
  }
  // The first rate, Low, starts checked, so one of the four buttons is always set.
  M.rbtnHeaterRate[0]->setChecked(true);

  M.actLockPull = new QAction(Q("Lock pull"), this);
  M.actLockPull->setObjectName("actLockPull");
  M.actLockPull->setCheckable(true);
  M.cbxLockPull = NewCheck("cbxLockPull", "Lock pull", Main);
  // The two connections keep the box and the action in step. Qt's setChecked emits toggled only on
  // a real change, so the pair does not loop.
  connect(M.cbxLockPull, &QCheckBox::toggled, M.actLockPull, &QAction::setChecked);
  connect(M.actLockPull, &QAction::toggled, M.cbxLockPull, &QCheckBox::setChecked);
  // Only the action's toggle runs the command, so a click on the box and a trigger of the action
  // each run it once.
  connect(M.actLockPull, &QAction::toggled, this, [this] { RunAction([this] { actLockPullExecute(); }); });
  M.actLockPull->setVisible(Host.ExpertMode());
  M.cbxLockPull->setVisible(Host.ExpertMode());

  M.pnlHeaterLevel = new QWidget(Main);
  M.pnlHeaterLevel->setObjectName("pnlHeaterLevel");
  auto* LevelLayout = new QHBoxLayout(M.pnlHeaterLevel);
  LevelLayout->setContentsMargins(0, 0, 0, 0);
  M.lblHeaterLevelLabel = NewLabel("lblHeaterLevelLabel", "Рівень нагрівача:", M.pnlHeaterLevel);
  M.lblHeaterLevelLabel->installEventFilter(this);
  M.lblHeaterLevelValue = NewLabel("lblHeaterLevelValue", "127", M.pnlHeaterLevel);
  M.trbrHeaterLevel = new QSlider(Qt::Horizontal, M.pnlHeaterLevel);
  M.trbrHeaterLevel->setObjectName("trbrHeaterLevel");
  M.trbrHeaterLevel->setRange(0, 255);
  M.trbrHeaterLevel->setSingleStep(1);
  M.trbrHeaterLevel->setValue(DefaultHeaterLevel);
  M.trbrHeaterLevel->setToolTip(
      Q("Базовий рівень потужності нагрівача. Може бути скоригований відповідно до погодних умов"));
  M.trbrHeaterLevel->installEventFilter(this);
  // Every change of the slider's value goes to trbrHeaterLevelChange, whether from the mouse, keys
  // or code.
  connect(M.trbrHeaterLevel, &QSlider::valueChanged, this, [this] { trbrHeaterLevelChange(); });
  LevelLayout->addWidget(M.lblHeaterLevelLabel);
  LevelLayout->addWidget(M.lblHeaterLevelValue);
  LevelLayout->addWidget(M.trbrHeaterLevel);
  M.pmnuHeaterLevel = new QMenu(M.pnlHeaterLevel);
  M.pmnuHeaterLevel->setObjectName("pmnuHeaterLevel");
  QAction* LevelDefault = M.pmnuHeaterLevel->addAction(Q("Встановити рівень по замовчанню"));
  LevelDefault->setObjectName("mitmHeaterLevelDefault");
  connect(LevelDefault, &QAction::triggered, this, [this] { mitmHeaterLevelDefaultClick(); });
  M.pnlHeaterLevel->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(M.pnlHeaterLevel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { FImpl->pmnuHeaterLevel->popup(FImpl->pnlHeaterLevel->mapToGlobal(At)); });
  // The heater level held in the session's parameters is kept as the stored level.
  M.StoredHeaterLevel = SessionParams.HeaterLevel();

  connect(M.cbxApplyTargetParams, &QCheckBox::toggled, this, [this] { cbxApplyTargetParamsChange(); });
  // Called once by hand so the panel starts in the state that matches the box, which starts
  // unchecked.
  cbxApplyTargetParamsChange();

  // Page layout: the tool bar, then the panel on top of (or left of) the grid.
  auto* PageLayout = new QVBoxLayout(this);
  PageLayout->setContentsMargins(0, 0, 0, 0);
  PageLayout->setSpacing(0);
  PageLayout->addWidget(M.tbrTargets);
  // A QBoxLayout, so the panel can sit above the grid or beside it. The grid takes all stretch,
  // and the panel keeps its hinted size.
  M.ContentLayout = new QBoxLayout(QBoxLayout::TopToBottom);
  M.scbxTargetParams->setWidget(M.pnlTargetParamsMain);
  M.ContentLayout->addWidget(M.scbxTargetParams);
  M.ContentLayout->addWidget(M.gridTargets, 1);
  PageLayout->addLayout(M.ContentLayout, 1);
  FitToWidth(0);
}

// The timer is stopped and every filter installed in the constructor is removed before the members
// are freed.
TVekTargetsPage::~TVekTargetsPage() {
  // The children go after this part of the page: no more filtering or
  // deferred work for them.
  FImpl->UpdateTimer->stop();
  for (QObject* O :
       std::initializer_list<QObject*>{FImpl->gridTargets, FImpl->gridTargets->viewport(), FImpl->lblImitation,
                                       FImpl->lblHeaterLevelLabel, FImpl->trbrHeaterLevel})
    O->removeEventFilter(this);
}

// Showing the page refreshes the actions, since the half-second timer skips hidden pages.
void TVekTargetsPage::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  FImpl->ScheduleUpdate();
}

// Enter on the grid is swallowed once gridTargetsKeyDown has handled it, and so is every
// double-click on the viewport. Label clicks and the slider's focus loss are only watched; they
// still pass on.
bool TVekTargetsPage::eventFilter(QObject* Watched, QEvent* Event) {
  TImpl& M = *FImpl;
  const QEvent::Type Type = Event->type();
  if (Watched == M.gridTargets && Type == QEvent::KeyPress) {
    int Key = static_cast<QKeyEvent*>(Event)->key();
    RunAction([&] { gridTargetsKeyDown(Key); });
    // gridTargetsKeyDown sets Key to 0 when it has handled the key.
    if (Key == 0) return true;
  } else if (Watched == M.gridTargets->viewport() && Type == QEvent::MouseButtonDblClick) {
    RunAction([this] { gridTargetsDblClick(); });
    return true;
  } else if (Type == QEvent::MouseButtonRelease && Watched == M.lblImitation && M.lblImitation->isEnabled()) {
    lblImitationClick();
  } else if (Type == QEvent::MouseButtonRelease && Watched == M.lblHeaterLevelLabel) {
    lblHeaterLevelLabelClick();
  } else if (Type == QEvent::FocusOut && Watched == M.trbrHeaterLevel) {
    RunAction([this] { trbrHeaterLevelExit(); });
  }
  return QWidget::eventFilter(Watched, Event);
}

// --- Range view handlers ---
//
// These handlers and the actions below do not show a command's result: a
// command the radio link cannot take sends nothing, and the targets' state
// comes back with the next poll either way.

void TVekTargetsPage::GroundRaiseTargets(TVekGround& Sender, TVekCustomTargetList* List) {
  // Without applied parameters, the raise uses duration 0, no lowering on hit and irhrAuto as
  // heater rate. The imitation flags and the session's heater level go with it either way.
  TVekTargetsLock L(Sender.Lock());
  const bool Applied = ParamsApplied();
  (void)FImpl->Dispatcher().RaiseTargets(List, Applied ? FImpl->Duration() : 0,
                                         Applied && FImpl->cbxDownOnHit->isChecked(), GetImitationFlags(),
                                         SessionParams.HeaterLevel(), Applied ? GetHeaterRate() : irhrAuto);
}

void TVekTargetsPage::GroundLowerTargets(TVekGround& Sender, TVekCustomTargetList* List) {
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().LowerTargets(List);
}

void TVekTargetsPage::GroundPowerOffTargets(TVekGround& Sender, TVekCustomTargetList* List) {
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().PowerOffTargets(List);
}

// The cars in the list are kept as references. After the drive command they are looked up again,
// and only those the ground still finds count.
void TVekTargetsPage::GroundDriveCars(TVekGround& Sender, TVekCustomTargetList* List) {
  TVekTargetsLock L(Sender.Lock());
  TVekDispatcher& D = FImpl->Dispatcher();
  std::vector<TVekTargetRef> Cars;
  if (List)
    for (int32_t I = 0; I < List->Count(); ++I)
      if (List->Items(I)->TargetType() == ttCar) Cars.emplace_back(*List->Items(I));
  (void)D.DriveCars(List, ParamsApplied() ? ParamsSpeed() : 50, false, GetImitationFlags(), false);
  // The targets riding on those cars (on any car without a list) that play
  // an exercise entry go up with it.
  const std::vector<TVekTarget*> LiveCars = Sender.FindTargets(Cars);
  std::vector<TVekTarget*> Mounted;
  const TVekTargetList& All = Sender.Targets();
  for (int32_t I = 0; I < All.Count(); ++I) {
    TVekTarget* T = All.Items(I);
    if (T->Purpose() != tpOnCar || !T->ExerciseTarget()) continue;
    // Without a list, every on-car exercise target is raised. With one, only those whose car is
    // among the cars found again.
    if (!List || std::find(LiveCars.begin(), LiveCars.end(), T->Car()) != LiveCars.end()) Mounted.push_back(T);
  }
  // The mounted targets are turned into references and looked up again one by one before each
  // raise.
  for (const TVekTargetRef& Ref : RefsOf(Mounted))
    if (TVekTarget* T = Sender.FindTarget(Ref)) (void)D.RaiseExerciseTarget(T);
}

void TVekTargetsPage::GroundStopCars(TVekGround& Sender, TVekCustomTargetList* List) {
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().StopCars(List);
}

void TVekTargetsPage::GroundPlatformLighting(TVekGround& Sender, TVekTarget& Platform, bool On) {
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().SetPlatformLights(&Platform, On);
}

void TVekTargetsPage::GroundPlatformRaise(TVekGround& Sender, TVekTarget& Platform, uint16_t Mask) {
  // Only bit 0 of the imitation flags goes with a platform raise. The duration is sent only when
  // parameters are applied.
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().RaisePlatformTargets(&Platform, Mask, (GetImitationFlags() & 1) != 0,
                                                 ParamsApplied() ? FImpl->Duration() : 0);
}

void TVekTargetsPage::GroundPlatformLower(TVekGround& Sender, TVekTarget& Platform, uint16_t Mask) {
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().LowerPlatformTargets(&Platform, Mask);
}

// Switches to this page, brings the grid's rows up to date under the lock and selects the target's
// row. A target not in the list leaves the selection as it was.
void TVekTargetsPage::GroundTargetDetails(TVekTarget* Target) {
  FImpl->Host.ActivatePage("tshtTargets");
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  FImpl->SyncRows();
  const int32_t Index = G.Targets().IndexOfTarget(Target);
  if (Index < 0) return;
  const QModelIndex At = FImpl->Model->index(Index, 0);
  FImpl->gridTargets->selectionModel()->setCurrentIndex(
      At, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FImpl->gridTargets->scrollTo(At);
}

// Repaints the grid and the host's live hits, then schedules an update of the actions for the new
// state.
void TVekTargetsPage::GroundStateChanged(TVekTarget*) {
  FImpl->Model->Refresh();
  FImpl->gridTargets->viewport()->update();
  FImpl->Host.UpdateLiveHits();
  FImpl->ScheduleUpdate();
}

// RowsStale is set first, so anything that reads the rows before the changes are taken can tell
// they are out of date.
void TVekTargetsPage::TargetListChanged() {
  TImpl& M = *FImpl;
  M.RowsStale = true;
  // Handled at once only on the page's own thread and outside a batch of ground updates.
  if (QThread::currentThread() == thread() && M.Ground().UpdateCount() == 0) {
    TakeListChanges();
    return;
  }
  // The changes that come until the queued call runs go with it: it is
  // queued again only once it has begun, and it reads the list under the
  // lock, after every change made before.
  if (M.ChangesQueued.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before the changes are taken. A change that arrives during
        // TakeListChanges therefore queues one more call instead of being lost.
        FImpl->ChangesQueued = false;
        RunAction([this] { TakeListChanges(); });
      },
      Qt::QueuedConnection);
}

// The columns are fitted under the ground's lock. The lock is released before repainting, updating
// the actions and rebuilding the test targets.
void TVekTargetsPage::TakeListChanges() {
  {
    TVekTargetsLock L(FImpl->Ground().Lock());
    FitTargetColumns();  // the rows first, then the cells that came or changed
  }
  FImpl->gridTargets->viewport()->update();
  FImpl->ScheduleUpdate();
  // The test page's targets are rebuilt only while that page is active and a callback is set.
  if (FImpl->Host.IsActivePage("tshtTest") && OnBuildTestTargets) OnBuildTestTargets();
}

void TVekTargetsPage::TargetListNotify(TVekTargetList&, TVekTarget*, TListNotification) { TargetListChanged(); }

// --- Grid ---

void TVekTargetsPage::FitTargetColumns() {
  QTableView& V = *FImpl->gridTargets;
  TVekTargetsModel& Model = *FImpl->Model;
  TVekTargetsLock L(FImpl->Ground().Lock());
  FImpl->SyncRows();
  // The cells' fonts differ only in italic and bold: one metrics for each
  // font met (a metrics made anew looks its font up anew).
  std::vector<std::pair<QFont, QFontMetrics>> Metrics;
  // The metrics for each distinct font are made once and reused for every cell in that font.
  auto Advance = [&](const QFont& Font, const QString& Text) {
    auto It = std::find_if(Metrics.begin(), Metrics.end(), [&](const auto& E) { return E.first == Font; });
    if (It == Metrics.end()) It = Metrics.insert(Metrics.end(), {Font, QFontMetrics(Font)});
    return It->second.horizontalAdvance(Text);
  };
  const QFontMetrics Title(V.horizontalHeader()->font());
  for (int C = 0; C < tcColumnCount; ++C) {
    int Need = Title.horizontalAdvance(QString::fromUtf8(TargetsColumnTitle(C)));
    // Only the cells that came in or show another text or font since they
    // were measured: the others fit already.
    for (int R = 0; R < Model.rowCount(); ++R) {
      const QModelIndex I = Model.index(R, C);
      // Attributes the cell's font leaves unset are taken from the view's font, which makes fonts
      // compare equal when they draw alike.
      const QFont Font = qvariant_cast<QFont>(I.data(Qt::FontRole)).resolve(V.font());
      const QString Text = I.data(Qt::DisplayRole).toString();
      if (!Model.ShowsAsBefore(R, C, Text, Font)) Need = std::max(Need, Advance(Font, Text));
    }
    Need += 8;
    // A column already wide enough keeps its width, including one the user widened.
    if (V.columnWidth(C) < Need) V.setColumnWidth(C, Need);
  }
}

// Return and Enter act like a double-click. Key set to 0 tells eventFilter to swallow the press.
void TVekTargetsPage::gridTargetsKeyDown(int& Key) {
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
  gridTargetsDblClick();
  Key = 0;
}

// The enabled state is computed first, so a double-click on a row where the command does not apply
// does nothing.
void TVekTargetsPage::gridTargetsDblClick() {
  actTargetShowGroundUpdate();
  if (FImpl->actTargetShowGround->isEnabled()) actTargetShowGroundExecute();
}
