#include "vekMainTargets.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QCheckBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "keDialogs.h"
#include "vekApplication.h"
#include "vekDispatcher.h"
#include "vekGround.h"
#include "vekMainHost.h"
#include "vekMainTargetsGrid.h"
#include "vekQtGlue.h"
#include "vekSession.h"
#include "vekSettings.h"

namespace {

bool IsLiftingTarget(const TVekTarget& T) {
  const TNelpTargetType K = T.TargetType();
  return K == ttTarget || K == ttSwivel || K == ttLift;
}

bool SupportsPowerOff(const TVekTarget& T) { return (T.SupportedCommands() & NelpCommandSet(nelpCmdO)) != 0; }

// The imitation check boxes: name, caption, bit.
struct TImitationBox {
  const char* Name;
  const char* Caption;
  uint8_t Bit;
};
constexpr TImitationBox ImitationBoxes[] = {
    {"cbxImitationBacklight", "ліхтар", 1}, {"cbxImitationGrenades", "граната", 2},
    {"cbxImitationShooting", "кулемет", 4}, {"cbxImitationInfrared", "інфрачервоний", 8},
    {"cbxImitationThermal", "тепло", 16},   {"cbxImitationSound", "звук", 32},
    {"cbxImitationPyro", "пірозапал", 64},
};
constexpr size_t ImitationBoxCount = std::size(ImitationBoxes);

constexpr int PlatformTargetsMax = 16;
constexpr uint8_t DefaultHeaterLevel = 127;

}  // namespace

struct TVekTargetsPage::TImpl {
  explicit TImpl(IVekMainHost& AHost) : Host(AHost) {}

  IVekMainHost& Host;

  QToolBar* tbrTargets = nullptr;
  QTableView* gridTargets = nullptr;
  TVekTargetsModel* Model = nullptr;
  QMenu* pmnuTargets = nullptr;
  QBoxLayout* ContentLayout = nullptr;
  QTimer* UpdateTimer = nullptr;

  QAction *actTargetShowGround = nullptr, *actTargetUp = nullptr, *actTargetDown = nullptr;
  QAction *actTargetUpActual = nullptr, *actTargetDownActual = nullptr;
  QAction *actTargetDriveCar = nullptr, *actTargetStopCar = nullptr, *actTargetReverseCar = nullptr;
  QAction *actTargetResetHits = nullptr, *actTargetRestart = nullptr, *actTargetPoweroff = nullptr;
  QAction *actTargetRemove = nullptr, *actTargetSettings = nullptr;
  QAction *actPlatformLightOn = nullptr, *actPlatformLightOff = nullptr;
  std::array<QAction*, PlatformTargetsMax> actPlatformTargetUp{}, actPlatformTargetDown{};
  QAction *actTargetUpAll = nullptr, *actTargetDownAll = nullptr, *actTargetPoweroffAll = nullptr;
  QAction* actTargetRemoveAll = nullptr;

  QWidget* pnlTargetParamsMain = nullptr;
  // The panel's controls in three rows: side by side in each row while the
  // panel is on top, all in one column while it is on the left.
  QBoxLayout* ParamsLayout = nullptr;
  std::array<QBoxLayout*, 3> ParamsRows{};
  QGridLayout* ImitationLayout = nullptr;
  QGridLayout* HeaterLayout = nullptr;
  QCheckBox* cbxApplyTargetParams = nullptr;
  QLabel* lblDuration = nullptr;
  QSpinBox* sedtDuration = nullptr;
  QLabel* lblSpeed = nullptr;
  QDoubleSpinBox* fsedtSpeed = nullptr;
  QCheckBox* cbxDownOnHit = nullptr;
  QWidget* pnlTargetParamsImitation = nullptr;
  QMenu* pmnuImitation = nullptr;
  QLabel* lblImitation = nullptr;
  std::array<QCheckBox*, ImitationBoxCount> cbxImitation{};
  QWidget* pnlTargetParamsInfraredHeater = nullptr;
  QLabel* lblHeaterRate = nullptr;
  std::array<QRadioButton*, 4> rbtnHeaterRate{};
  QAction* actLockPull = nullptr;
  QCheckBox* cbxLockPull = nullptr;
  bool LockPulled = false;
  QWidget* pnlHeaterLevel = nullptr;
  QMenu* pmnuHeaterLevel = nullptr;
  QLabel* lblHeaterLevelLabel = nullptr;
  QLabel* lblHeaterLevelValue = nullptr;
  QSlider* trbrHeaterLevel = nullptr;
  // What the Session row holds.
  uint8_t StoredHeaterLevel = DefaultHeaterLevel;

  TVekGround& Ground() const { return Host.Ground(); }
  TVekDispatcher& Dispatcher() const { return Host.Dispatcher(); }
  bool Idle() const { return !Host.ExerciseActive(); }

  // The selected rows that show targets, first row first; the caller holds
  // the lock.
  std::vector<TVekTarget*> Selected() const {
    std::vector<int> Rows;
    for (const QModelIndex& I : gridTargets->selectionModel()->selectedRows()) Rows.push_back(I.row());
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    std::vector<TVekTarget*> R;
    for (int Row : Rows)
      if (TVekTarget* T = Model->TargetAt(Row)) R.push_back(T);
    return R;
  }
  template <class F>
  std::vector<TVekTarget*> SelectedIf(F&& Match) const {
    std::vector<TVekTarget*> R;
    for (TVekTarget* T : Selected())
      if (Match(*T)) R.push_back(T);
    return R;
  }
  template <class F>
  bool AnySelected(F&& Match) const {
    const std::vector<TVekTarget*> S = Selected();
    return std::any_of(S.begin(), S.end(), [&](const TVekTarget* T) { return Match(*T); });
  }
  template <class F>
  bool AnyTarget(F&& Match) const {
    const TVekGround& G = Ground();
    for (int32_t I = 0; I < G.GetTargetCount(); ++I)
      if (Match(*G.GetTarget(I))) return true;
    return false;
  }

  // Under the lock, the selected targets that Match go to Command as one
  // list (which is not called when none does).
  template <class FMatch, class FCommand>
  void WithSelected(FMatch&& Match, FCommand&& Command) {
    TVekGround& G = Ground();
    TVekTargetsLock L(G.Lock());
    TVekCustomTargetList List;
    for (TVekTarget* T : SelectedIf(Match)) List.Add(T);
    if (List.Count() > 0) Command(G, List);
  }

  uint16_t Duration() const { return static_cast<uint16_t>(sedtDuration->value()); }

  void ScheduleUpdate() const {
    if (UpdateTimer) UpdateTimer->start();
  }
};

namespace {

void FillList(TVekCustomTargetList& List, const std::vector<TVekTarget*>& Targets) {
  for (TVekTarget* T : Targets) List.Add(T);
}

// The targets as references, so that after a wait that may have freed one
// it is touched only while the view still holds it.
std::vector<TVekTargetRef> RefsOf(const std::vector<TVekTarget*>& Targets) {
  std::vector<TVekTargetRef> R;
  R.reserve(Targets.size());
  for (TVekTarget* T : Targets) R.emplace_back(*T);
  return R;
}

}  // namespace

// --- Construction ---

TVekTargetsPage::TVekTargetsPage(IVekMainHost& Host, QWidget* Parent)
    : QWidget(Parent), FImpl(std::make_unique<TImpl>(Host)) {
  setObjectName("tshtTargets");
  TImpl& M = *FImpl;

  using I = TImpl;
  using Page = TVekTargetsPage;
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
  for (int N = 1; N <= PlatformTargetsMax; ++N) {
    const QString Two = QString::number(N).rightJustified(2, '0');
    auto Make = [&](const char* Prefix, const char* Verb, void (TVekTargetsPage::*Execute)(QAction*)) {
      const QByteArray Name = (QString(Prefix) + Two).toLatin1();
      QAction* A = NewAction(this, Name.constData(), Q(Verb) + " мішень " + QString::number(N), {},
                             {.Category = "Platform"});
      A->setData(static_cast<qlonglong>(N));
      connect(A, &QAction::triggered, this, [this, A, Execute] { RunAction([&] { (this->*Execute)(A); }); });
      return A;
    };
    M.actPlatformTargetUp[N - 1] =
        Make("actPlatformTargetUp", "Підняти", &TVekTargetsPage::actPlatformTargetUp_Execute);
    M.actPlatformTargetDown[N - 1] =
        Make("actPlatformTargetDown", "Опустити", &TVekTargetsPage::actPlatformTargetDown_Execute);
  }
  NewActions(this, M, this,
             {{&I::actTargetUpAll, "actTargetUpAll", "Підняти всі", &Page::actTargetUpAllExecute,
               {.Category = "Target"}},
              {&I::actTargetDownAll, "actTargetDownAll", "Опустити всі", &Page::actTargetDownAllExecute,
               {.Category = "Target"}},
              {&I::actTargetPoweroffAll, "actTargetPoweroffAll", "Вимкнути всі", &Page::actTargetPoweroffAllExecute,
               {.Category = "Target"}},
              {&I::actTargetRemoveAll, "actTargetRemoveAll", "Видалити всі", &Page::actTargetRemoveAllExecute,
               {.Category = "Target"}}});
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
  connect(M.pmnuTargets, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

  // Grid.
  M.Model = new TVekTargetsModel(Host, this);
  M.gridTargets = new QTableView(this);
  M.gridTargets->setObjectName("gridTargets");
  M.gridTargets->setModel(M.Model);
  M.gridTargets->setItemDelegate(new TVekTargetsDelegate(M.gridTargets));
  M.gridTargets->setSelectionBehavior(QAbstractItemView::SelectRows);
  M.gridTargets->setSelectionMode(QAbstractItemView::ContiguousSelection);
  M.gridTargets->setEditTriggers(QAbstractItemView::NoEditTriggers);
  M.gridTargets->setWordWrap(false);
  M.gridTargets->verticalHeader()->hide();
  M.gridTargets->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  M.gridTargets->verticalHeader()->setMinimumSectionSize(1);
  M.gridTargets->verticalHeader()->setDefaultSectionSize(24);
  M.gridTargets->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  M.gridTargets->horizontalHeader()->setStretchLastSection(false);
  for (int C = 0; C < tcColumnCount; ++C) M.gridTargets->setColumnWidth(C, TargetsColumnWidth(C));
  M.gridTargets->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(M.gridTargets, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { FImpl->pmnuTargets->popup(FImpl->gridTargets->viewport()->mapToGlobal(At)); });
  connect(M.gridTargets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { FImpl->ScheduleUpdate(); });
  M.gridTargets->installEventFilter(this);
  M.gridTargets->viewport()->installEventFilter(this);

  M.UpdateTimer = new QTimer(this);
  M.UpdateTimer->setSingleShot(true);
  M.UpdateTimer->setInterval(0);
  connect(M.UpdateTimer, &QTimer::timeout, this, [this] { RunAction([this] { UpdateActions(); }); });
  // What no event of the page tells (an exercise starting or ending) shows
  // on the tool bar within half a second while the page is shown.
  auto* Refresh = new QTimer(this);
  Refresh->setInterval(500);
  connect(Refresh, &QTimer::timeout, this, [this] {
    if (isVisible()) RunAction([this] { UpdateActions(); });
  });
  Refresh->start();

  // Parameter panel.
  M.pnlTargetParamsMain = new QWidget(this);
  M.pnlTargetParamsMain->setObjectName("pnlTargetParamsMain");
  M.ParamsLayout = new QBoxLayout(QBoxLayout::TopToBottom, M.pnlTargetParamsMain);
  for (QBoxLayout*& Row : M.ParamsRows) {
    Row = new QBoxLayout(QBoxLayout::LeftToRight);
    M.ParamsLayout->addLayout(Row);
  }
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
  M.sedtDuration->setRange(0, 65535);
  M.sedtDuration->setValue(0);
  M.lblSpeed = NewLabel("lblSpeed", "швидкість", Main);
  M.fsedtSpeed = new QDoubleSpinBox(Main);
  M.fsedtSpeed->setObjectName("fsedtSpeed");
  M.fsedtSpeed->setDecimals(2);
  M.fsedtSpeed->setRange(0.04, 10.2);
  M.fsedtSpeed->setSingleStep(0.04);
  M.fsedtSpeed->setValue(3);
  M.cbxDownOnHit = NewCheck("cbxDownOnHit", "Опускати при влучанні", Main);
  M.cbxDownOnHit->setChecked(true);
  for (QWidget* W : std::initializer_list<QWidget*>{M.cbxApplyTargetParams, M.lblDuration, M.sedtDuration, M.lblSpeed,
                                                    M.fsedtSpeed, M.cbxDownOnHit})
    M.ParamsRows[0]->addWidget(W);

  M.pnlTargetParamsImitation = new QWidget(Main);
  M.pnlTargetParamsImitation->setObjectName("pnlTargetParamsImitation");
  M.ImitationLayout = new QGridLayout(M.pnlTargetParamsImitation);
  M.ImitationLayout->setContentsMargins(0, 0, 0, 0);
  M.lblImitation = NewLabel("lblImitation", "Імітація:", M.pnlTargetParamsImitation);
  M.lblImitation->installEventFilter(this);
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
  M.ParamsRows[1]->addWidget(M.pnlTargetParamsImitation);

  M.pnlTargetParamsInfraredHeater = new QWidget(Main);
  M.pnlTargetParamsInfraredHeater->setObjectName("pnlTargetParamsInfraredHeater");
  M.HeaterLayout = new QGridLayout(M.pnlTargetParamsInfraredHeater);
  M.HeaterLayout->setContentsMargins(0, 0, 0, 0);
  M.lblHeaterRate = NewLabel("lblHeaterRate", "Коефіцієнт нагрівача:", M.pnlTargetParamsInfraredHeater);
  const std::array<std::pair<const char*, const char*>, 4> Rates = {{{"rbtnHeaterRateLow", "Низький"},
                                                                     {"rbtnHeaterRateNormal", "Середній"},
                                                                     {"rbtnHeaterRateHigh", "Високий"},
                                                                     {"rbtnHeaterRateHighest", "Найвищий"}}};
  for (size_t I = 0; I < Rates.size(); ++I) {
    M.rbtnHeaterRate[I] = new QRadioButton(Q(Rates[I].second), M.pnlTargetParamsInfraredHeater);
    M.rbtnHeaterRate[I]->setObjectName(Rates[I].first);
  }
  M.rbtnHeaterRate[0]->setChecked(true);
  M.ParamsRows[2]->addWidget(M.pnlTargetParamsInfraredHeater);

  M.actLockPull = new QAction(Q("Lock pull"), this);
  M.actLockPull->setObjectName("actLockPull");
  M.actLockPull->setCheckable(true);
  M.cbxLockPull = NewCheck("cbxLockPull", "Lock pull", Main);
  connect(M.cbxLockPull, &QCheckBox::toggled, M.actLockPull, &QAction::setChecked);
  connect(M.actLockPull, &QAction::toggled, M.cbxLockPull, &QCheckBox::setChecked);
  connect(M.actLockPull, &QAction::toggled, this, [this] { RunAction([this] { actLockPullExecute(); }); });
  M.actLockPull->setVisible(Host.ExpertMode());
  M.cbxLockPull->setVisible(Host.ExpertMode());
  M.ParamsRows[1]->addWidget(M.cbxLockPull);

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
  M.ParamsRows[2]->addWidget(M.pnlHeaterLevel);
  M.ParamsLayout->addStretch(1);
  M.StoredHeaterLevel = SessionParams.HeaterLevel();

  connect(M.cbxApplyTargetParams, &QCheckBox::toggled, this, [this] { cbxApplyTargetParamsChange(); });
  cbxApplyTargetParamsChange();

  // Page layout: the tool bar, then the panel on top of (or left of) the grid.
  auto* PageLayout = new QVBoxLayout(this);
  PageLayout->setContentsMargins(0, 0, 0, 0);
  PageLayout->setSpacing(0);
  PageLayout->addWidget(M.tbrTargets);
  M.ContentLayout = new QBoxLayout(QBoxLayout::TopToBottom);
  M.ContentLayout->addWidget(M.pnlTargetParamsMain);
  M.ContentLayout->addWidget(M.gridTargets, 1);
  PageLayout->addLayout(M.ContentLayout, 1);
  FitToWidth(0);
}

TVekTargetsPage::~TVekTargetsPage() {
  // The children go after this part of the page: no more filtering or
  // deferred work for them.
  FImpl->UpdateTimer->stop();
  for (QObject* O :
       std::initializer_list<QObject*>{FImpl->gridTargets, FImpl->gridTargets->viewport(), FImpl->lblImitation,
                                       FImpl->lblHeaterLevelLabel, FImpl->trbrHeaterLevel})
    O->removeEventFilter(this);
}

void TVekTargetsPage::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  FImpl->ScheduleUpdate();
}

bool TVekTargetsPage::eventFilter(QObject* Watched, QEvent* Event) {
  TImpl& M = *FImpl;
  const QEvent::Type Type = Event->type();
  if (Watched == M.gridTargets && Type == QEvent::KeyPress) {
    int Key = static_cast<QKeyEvent*>(Event)->key();
    RunAction([&] { gridTargetsKeyDown(Key); });
    if (Key == 0) return true;
  } else if (Watched == M.gridTargets->viewport() && Type == QEvent::MouseButtonDblClick) {
    RunAction([this] { gridTargetsDblClick(); });
    return true;
  } else if (Type == QEvent::MouseButtonRelease && Watched == M.lblImitation) {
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
    if (!List || std::find(LiveCars.begin(), LiveCars.end(), T->Car()) != LiveCars.end()) Mounted.push_back(T);
  }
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
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().RaisePlatformTargets(&Platform, Mask, (GetImitationFlags() & 1) != 0,
                                                 ParamsApplied() ? FImpl->Duration() : 0);
}

void TVekTargetsPage::GroundPlatformLower(TVekGround& Sender, TVekTarget& Platform, uint16_t Mask) {
  TVekTargetsLock L(Sender.Lock());
  (void)FImpl->Dispatcher().LowerPlatformTargets(&Platform, Mask);
}

void TVekTargetsPage::GroundTargetDetails(TVekTarget* Target) {
  FImpl->Host.ActivatePage("tshtTargets");
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  FImpl->Model->Sync();
  const int32_t Index = G.Targets().IndexOfTarget(Target);
  if (Index < 0) return;
  const QModelIndex At = FImpl->Model->index(Index, 0);
  FImpl->gridTargets->selectionModel()->setCurrentIndex(
      At, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FImpl->gridTargets->scrollTo(At);
}

void TVekTargetsPage::GroundStateChanged(TVekTarget*) {
  FImpl->Model->Refresh();
  FImpl->gridTargets->viewport()->update();
  FImpl->Host.UpdateLiveHits();
  FImpl->ScheduleUpdate();
}

void TVekTargetsPage::TargetListChanged() {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this] { RunAction([this] { TargetListChanged(); }); }, Qt::QueuedConnection);
    return;
  }
  {
    TVekTargetsLock L(FImpl->Ground().Lock());
    FImpl->Model->Sync();
    FitTargetColumns();
  }
  FImpl->gridTargets->viewport()->update();
  FImpl->ScheduleUpdate();
  if (FImpl->Host.IsActivePage("tshtTest") && OnBuildTestTargets) OnBuildTestTargets();
}

void TVekTargetsPage::TargetListNotify(TVekTargetList&, TVekTarget*, TListNotification) { TargetListChanged(); }

// --- Grid ---

void TVekTargetsPage::FitTargetColumns() {
  QTableView& V = *FImpl->gridTargets;
  TVekTargetsModel& Model = *FImpl->Model;
  TVekTargetsLock L(FImpl->Ground().Lock());
  const QFontMetrics Title(V.horizontalHeader()->font());
  for (int C = 0; C < tcColumnCount; ++C) {
    int Need = Title.horizontalAdvance(QString::fromUtf8(TargetsColumnTitle(C)));
    for (int R = 0; R < Model.rowCount(); ++R) {
      const QModelIndex I = Model.index(R, C);
      const QFont Font = qvariant_cast<QFont>(I.data(Qt::FontRole)).resolve(V.font());
      Need = std::max(Need, QFontMetrics(Font).horizontalAdvance(I.data(Qt::DisplayRole).toString()));
    }
    Need += 8;
    if (V.columnWidth(C) < Need) V.setColumnWidth(C, Need);
  }
}

void TVekTargetsPage::gridTargetsKeyDown(int& Key) {
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
  gridTargetsDblClick();
  Key = 0;
}

void TVekTargetsPage::gridTargetsDblClick() {
  actTargetShowGroundUpdate();
  if (FImpl->actTargetShowGround->isEnabled()) actTargetShowGroundExecute();
}

// --- Action states ---

void TVekTargetsPage::UpdateActions() {
  std::recursive_mutex& Lock = FImpl->Ground().Lock();
  if (!Lock.try_lock()) return;
  std::lock_guard<std::recursive_mutex> L(Lock, std::adopt_lock);
  actTarget_Update();
  actTarget_ActualUpdate();
  actTarget_AllUpdate();
  actTargetDriveCarUpdate();
  actPlatform_Update();
  actTargetShowGroundUpdate();
}

void TVekTargetsPage::actTarget_Update() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  const bool Idle = M.Idle();
  const bool Lifting = Idle && M.AnySelected([](const TVekTarget& T) { return T.IsConnected() && IsLiftingTarget(T); });
  M.actTargetUp->setVisible(Lifting);
  M.actTargetDown->setVisible(Lifting);
  M.actTargetResetHits->setVisible(Lifting);
  const bool Connected = Idle && M.AnySelected([](const TVekTarget& T) { return T.IsConnected(); });
  M.actTargetSettings->setEnabled(Connected);
  M.actTargetRestart->setEnabled(Connected);
  M.actTargetPoweroff->setVisible(Idle && M.AnySelected(SupportsPowerOff));
  M.actTargetPoweroff->setEnabled(
      Idle && M.AnySelected([](const TVekTarget& T) { return T.IsConnected() && SupportsPowerOff(T); }));
  M.actTargetRemove->setEnabled(Idle && M.AnySelected([](const TVekTarget& T) { return !T.IsConnected(); }));
}

void TVekTargetsPage::actTarget_ActualUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  const bool On = M.Idle() && M.AnyTarget([](const TVekTarget& T) {
    return T.IsConnected() && T.Placed() && T.TargetType() != ttCar;
  });
  M.actTargetUpActual->setEnabled(On);
  M.actTargetDownActual->setEnabled(On);
}

void TVekTargetsPage::actTarget_AllUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  const bool Idle = M.Idle();
  const bool Some = Idle && M.AnyTarget([](const TVekTarget& T) { return T.IsConnected() && T.TargetType() != ttCar; });
  M.actTargetUpAll->setEnabled(Some);
  M.actTargetDownAll->setEnabled(Some);
  M.actTargetPoweroffAll->setVisible(Idle && M.AnyTarget(SupportsPowerOff));
  M.actTargetPoweroffAll->setEnabled(
      Idle && M.AnyTarget([](const TVekTarget& T) { return T.IsConnected() && SupportsPowerOff(T); }));
  M.actTargetRemoveAll->setEnabled(Idle && M.AnyTarget([](const TVekTarget& T) { return !T.IsConnected(); }));
}

void TVekTargetsPage::actTargetDriveCarUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  const TVekTarget* Car = nullptr;
  if (M.Idle())
    for (const TVekTarget* T : M.Selected())
      if (T->TargetType() == ttCar) {
        Car = T;
        break;
      }
  M.actTargetDriveCar->setEnabled(Car != nullptr);
  M.actTargetStopCar->setEnabled(Car != nullptr);
  M.actTargetReverseCar->setEnabled(Car && !Car->Moving());
}

void TVekTargetsPage::actPlatform_Update() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  bool LightOn = false, LightOff = false;
  std::array<bool, PlatformTargetsMax> Up{}, Down{};
  if (M.Idle())
    for (const TVekTarget* P :
         M.SelectedIf([](const TVekTarget& T) { return T.IsConnected() && T.TargetType() == ttPlatform; })) {
      LightOn = LightOn || P->SideLights() == 0;
      LightOff = LightOff || P->SideLights() == 1;
      const int Count = std::min<int>(P->PlatformTargetCount(), PlatformTargetsMax);
      for (int I = 0; I < Count; ++I) {
        const bool Raised = P->IsPlatformTargetRaised(I);
        Up[I] = Up[I] || !Raised;
        Down[I] = Down[I] || Raised;
      }
    }
  M.actPlatformLightOn->setVisible(LightOn);
  M.actPlatformLightOff->setVisible(LightOff);
  for (int I = 0; I < PlatformTargetsMax; ++I) {
    M.actPlatformTargetUp[I]->setVisible(Up[I]);
    M.actPlatformTargetDown[I]->setVisible(Down[I]);
  }
}

void TVekTargetsPage::actTargetShowGroundUpdate() {
  TImpl& M = *FImpl;
  TVekTargetsLock L(M.Ground().Lock());
  M.actTargetShowGround->setEnabled(M.AnySelected([](const TVekTarget& T) { return T.Placed(); }));
}

// --- Commands ---

void TVekTargetsPage::actTargetUpExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundRaiseTargets(G, &L); });
}

void TVekTargetsPage::actTargetDownExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundLowerTargets(G, &L); });
}

void TVekTargetsPage::actTargetResetHitsExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround&, TVekCustomTargetList& L) {
                        (void)FImpl->Dispatcher().ResetTargets(&L, true);
                      });
}

void TVekTargetsPage::actTargetRestartExecute() {
  if (!Confirm("Ви дійсно бажаєте перезавантажити обрані мішені?", "Запит")) return;
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTarget*> Targets = FImpl->SelectedIf([](const TVekTarget& T) { return T.IsConnected(); });
  if (Targets.empty()) return;
  TVekCustomTargetList List;
  FillList(List, Targets);
  const std::vector<TVekTargetRef> Refs = RefsOf(Targets);
  (void)FImpl->Dispatcher().ResetTargets(&List, false);
  // They come back as new targets when they answer after the restart.
  for (auto It = Refs.rbegin(); It != Refs.rend(); ++It) delete G.FindTarget(*It);
}

void TVekTargetsPage::actTargetSettingsExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround&, TVekCustomTargetList& L) { ShowTargetSettings(L, FImpl->Dispatcher()); });
}

void TVekTargetsPage::actTargetPoweroffExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.IsConnected(); },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundPowerOffTargets(G, &L); });
}

void TVekTargetsPage::actTargetPoweroffAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  GroundPowerOffTargets(G, nullptr);
}

void TVekTargetsPage::actTargetRemoveExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTargetRef> Refs =
      RefsOf(FImpl->SelectedIf([](const TVekTarget& T) { return !T.IsConnected(); }));
  for (auto It = Refs.rbegin(); It != Refs.rend(); ++It) delete G.FindTarget(*It);
}

void TVekTargetsPage::actTargetRemoveAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  for (int32_t I = G.GetTargetCount() - 1; I >= 0; --I) {
    if (I >= G.GetTargetCount()) continue;
    TVekTarget* T = G.GetTarget(I);
    if (!T->IsConnected()) delete T;
  }
}

void TVekTargetsPage::actTargetDriveCarExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.TargetType() == ttCar; },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundDriveCars(G, &L); });
}

void TVekTargetsPage::actTargetStopCarExecute() {
  FImpl->WithSelected([](const TVekTarget& T) { return T.TargetType() == ttCar; },
                      [this](TVekGround& G, TVekCustomTargetList& L) { GroundStopCars(G, &L); });
}

void TVekTargetsPage::actTargetReverseCarExecute() {
  if (!Confirm("Якщо неправильно задати сторону розміщення самохідної установки, то це може призвести до сходження "
               "її з рейок.\rВи впевнені, що необхідно продовжити",
               "УВАГА"))
    return;
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTargetRef> Cars =
      RefsOf(FImpl->SelectedIf([](const TVekTarget& T) { return T.TargetType() == ttCar; }));
  for (auto It = Cars.rbegin(); It != Cars.rend(); ++It)
    if (TVekTarget* Car = G.FindTarget(*It)) (void)FImpl->Dispatcher().ReverseCar(Car);
}

namespace {

// The connected targets placed on a direction.
void CollectActual(const TVekGround& G, TVekCustomTargetList& List) {
  for (int32_t I = 0; I < G.GetTargetCount(); ++I) {
    TVekTarget* T = G.GetTarget(I);
    if (T->IsConnected() && T->Placed()) List.Add(T);
  }
}

}  // namespace

void TVekTargetsPage::actTargetUpActualExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  TVekCustomTargetList List;
  CollectActual(G, List);
  if (List.Count() > 0) GroundRaiseTargets(G, &List);
}

void TVekTargetsPage::actTargetDownActualExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  TVekCustomTargetList List;
  CollectActual(G, List);
  if (List.Count() > 0) GroundLowerTargets(G, &List);
}

void TVekTargetsPage::actTargetUpAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  GroundRaiseTargets(G, nullptr);
}

void TVekTargetsPage::actTargetDownAllExecute() {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  GroundLowerTargets(G, nullptr);
}

void TVekTargetsPage::actTargetShowGroundExecute() {
  FImpl->Host.ActivatePage("tshtGround");
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  TVekGroundUpdate U(G);
  G.SelectAll(false);
  for (TVekTarget* T : FImpl->Selected()) T->SetSelected(true);
}

void TVekTargetsPage::actPlatformLightOnExecute() { PlatformCommand(0, 0, 1); }
void TVekTargetsPage::actPlatformLightOffExecute() { PlatformCommand(0, 0, 0); }

void TVekTargetsPage::actPlatformTargetUp_Execute(QAction* Sender) {
  const qlonglong N = Sender ? Sender->data().toLongLong() : 0;
  if (N >= 1 && N <= PlatformTargetsMax) PlatformCommand(static_cast<uint16_t>(1u << (N - 1)), 0, 255);
}

void TVekTargetsPage::actPlatformTargetDown_Execute(QAction* Sender) {
  const qlonglong N = Sender ? Sender->data().toLongLong() : 0;
  if (N >= 1 && N <= PlatformTargetsMax) PlatformCommand(0, static_cast<uint16_t>(1u << (N - 1)), 255);
}

void TVekTargetsPage::PlatformCommand(uint16_t RaiseMask, uint16_t LowerMask, uint8_t Lights) {
  TVekGround& G = FImpl->Ground();
  TVekTargetsLock L(G.Lock());
  const std::vector<TVekTargetRef> Platforms =
      RefsOf(FImpl->SelectedIf([](const TVekTarget& T) { return T.IsConnected() && T.TargetType() == ttPlatform; }));
  // Each command may wait, and a platform may be freed meanwhile: it is
  // looked up again before each.
  for (const TVekTargetRef& Ref : Platforms) {
    TVekTarget* P = G.FindTarget(Ref);
    if (P && RaiseMask != 0) GroundPlatformRaise(G, *P, RaiseMask);
    if ((P = G.FindTarget(Ref)) && LowerMask != 0) GroundPlatformLower(G, *P, LowerMask);
    if (!(P = G.FindTarget(Ref))) continue;
    if (Lights == 0 && P->SideLights() == 1) GroundPlatformLighting(G, *P, false);
    if (Lights == 1 && P->SideLights() == 0) GroundPlatformLighting(G, *P, true);
  }
}

// --- Parameter panel ---

bool TVekTargetsPage::ParamsApplied() const { return FImpl->cbxApplyTargetParams->isChecked(); }

uint8_t TVekTargetsPage::GetImitationFlags() const {
  if (!ParamsApplied()) return SessionParams.TimeOfDay == todNight ? 1 : 0;
  uint8_t Flags = 0;
  for (size_t I = 0; I < ImitationBoxCount; ++I)
    if (FImpl->cbxImitation[I]->isChecked()) Flags |= ImitationBoxes[I].Bit;
  return Flags;
}

TNelpHeaterRate TVekTargetsPage::GetHeaterRate() const {
  if (!ParamsApplied()) return irhrLow;
  const auto& R = FImpl->rbtnHeaterRate;
  if (R[0]->isChecked()) return irhrLow;
  if (R[1]->isChecked()) return irhrNormal;
  if (R[2]->isChecked()) return irhrHigh;
  return irhrHighest;
}

uint8_t TVekTargetsPage::ParamsSpeed() const {
  // The box holds hundredths exactly; value x 25 is hundredths / 4, so the
  // halves are met exactly and go to the even number.
  const long long Hundredths = std::llround(FImpl->fsedtSpeed->value() * 100);
  const double Speed = std::nearbyint(static_cast<double>(Hundredths) / 4);
  return static_cast<uint8_t>(std::clamp(Speed, 1.0, 255.0));
}

void TVekTargetsPage::cbxApplyTargetParamsChange() {
  TImpl& M = *FImpl;
  const bool On = M.cbxApplyTargetParams->isChecked();
  for (QWidget* W :
       std::initializer_list<QWidget*>{M.lblDuration, M.sedtDuration, M.cbxDownOnHit, M.lblSpeed, M.fsedtSpeed,
                                       M.lblImitation, M.pnlTargetParamsImitation, M.pnlTargetParamsInfraredHeater})
    W->setEnabled(On);
}

void TVekTargetsPage::mitmImitationNoneClick() {
  for (QCheckBox* C : FImpl->cbxImitation) C->setChecked(false);
}

void TVekTargetsPage::lblImitationClick() { FImpl->pmnuImitation->popup(QCursor::pos()); }

void TVekTargetsPage::mitmHeaterLevelDefaultClick() { SetHeaterLevel(DefaultHeaterLevel); }

void TVekTargetsPage::lblHeaterLevelLabelClick() { FImpl->pmnuHeaterLevel->popup(QCursor::pos()); }

void TVekTargetsPage::trbrHeaterLevelChange() {
  const int Position = FImpl->trbrHeaterLevel->value();
  FImpl->lblHeaterLevelValue->setText(QString::number(Position));
  if (Position != SessionParams.HeaterLevel()) SessionParams.SetHeaterLevel(static_cast<uint8_t>(Position));
}

void TVekTargetsPage::trbrHeaterLevelExit() { SaveHeaterLevel(); }

void TVekTargetsPage::actLockPullExecute() {
  TImpl& M = *FImpl;
  const bool Checked = M.actLockPull->isChecked();
  if (Checked == M.LockPulled) return;
  if (Checked)
    M.Dispatcher().WaitPollWindow(false);
  else
    M.Dispatcher().ReleaseBusy();
  M.LockPulled = Checked;
}

void TVekTargetsPage::FitToWidth(int ClientWidth) {
  TImpl& M = *FImpl;
  const bool Left = ClientWidth >= 1460;
  M.ContentLayout->setDirection(Left ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  for (QBoxLayout* Row : M.ParamsRows) {
    Row->setDirection(Left ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A row on top ends in a stretch, so that its controls keep their
    // widths; in the column none is wanted.
    if (Row->count() > 0 && Row->itemAt(Row->count() - 1)->spacerItem()) delete Row->takeAt(Row->count() - 1);
    if (!Left) Row->addStretch(1);
  }
  // On the left the imitation boxes and the heater rates go two abreast
  // under their label, on top all in one line after it.
  auto Arrange = [Left](QGridLayout* Grid, QWidget* Label, const auto& Boxes) {
    Grid->removeWidget(Label);
    for (QWidget* B : Boxes) Grid->removeWidget(B);
    Grid->addWidget(Label, 0, 0, 1, Left ? 2 : 1);
    int I = 0;
    for (QWidget* B : Boxes) {
      if (Left)
        Grid->addWidget(B, 1 + I / 2, I % 2);
      else
        Grid->addWidget(B, 0, 1 + I);
      ++I;
    }
  };
  Arrange(M.ImitationLayout, M.lblImitation, M.cbxImitation);
  Arrange(M.HeaterLayout, M.lblHeaterRate, M.rbtnHeaterRate);
  M.pnlTargetParamsMain->setProperty("Align", Left ? "alLeft" : "alTop");
}

void TVekTargetsPage::SetNightImitation(bool Night) {
  if (Night) FImpl->cbxImitation[0]->setChecked(true);
}

void TVekTargetsPage::SetHeaterLevel() {
  FImpl->StoredHeaterLevel = SessionParams.HeaterLevel();
  SetHeaterLevel(FImpl->StoredHeaterLevel);
}

void TVekTargetsPage::SetHeaterLevel(uint8_t Level) {
  FImpl->trbrHeaterLevel->setValue(Level);
  FImpl->lblHeaterLevelValue->setText(QString::number(Level));
}

bool TVekTargetsPage::HeaterLevelChanged() const { return SessionParams.HeaterLevel() != FImpl->StoredHeaterLevel; }

void TVekTargetsPage::SaveHeaterLevel() {
  if (!HeaterLevelChanged()) return;
  TdmoMain* Data = SessionParams.Data ? SessionParams.Data : dmoMain;
  if (!Data) return;
  const uint8_t Level = SessionParams.HeaterLevel();
  auto Query = Data->NewQuery();
  Query->SQL.SetText("update Session set HeaterLevel=:HeaterLevel where idSession=:idSession");
  Query->SetParams({{"HeaterLevel", static_cast<int32_t>(Level)}, {"idSession", SessionParams.SessionID}});
  Query->ExecSQL();
  FImpl->StoredHeaterLevel = Level;
}
