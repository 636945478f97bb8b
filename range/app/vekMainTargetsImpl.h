// The targets page's own state, shared by the pieces of its code
// (vekMainTargets.cpp: construction, the range view's handlers and the grid;
// vekMainTargetsCommands.cpp: the action states and the commands;
// vekMainTargetsParams.cpp: the parameter panel). Private to the page.
#pragma once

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
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <atomic>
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

// The imitation check boxes: name, caption, bit.
struct TImitationBox {
  const char* Name;
  const char* Caption;
  uint8_t Bit;
};
inline constexpr TImitationBox ImitationBoxes[] = {
    {"cbxImitationBacklight", "ліхтар", 1}, {"cbxImitationGrenades", "граната", 2},
    {"cbxImitationShooting", "кулемет", 4}, {"cbxImitationInfrared", "інфрачервоний", 8},
    {"cbxImitationThermal", "тепло", 16},   {"cbxImitationSound", "звук", 32},
    {"cbxImitationPyro", "пірозапал", 64},
};
inline constexpr size_t ImitationBoxCount = std::size(ImitationBoxes);

inline constexpr int PlatformTargetsMax = 16;
inline constexpr uint8_t DefaultHeaterLevel = 127;


// The targets as references, so that after a wait that may have freed one
// it is touched only while the view still holds it.
inline std::vector<TVekTargetRef> RefsOf(const std::vector<TVekTarget*>& Targets) {
  std::vector<TVekTargetRef> R;
  R.reserve(Targets.size());
  for (TVekTarget* T : Targets) R.emplace_back(*T);
  return R;
}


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

  // The panel, in its holder (it scrolls where the page is too low for it).
  QScrollArea* scbxTargetParams = nullptr;
  QWidget* pnlTargetParamsMain = nullptr;
  // The panel's controls in three rows (TVekTargetsPage::FitToWidth): side
  // by side in each row while the panel is on top, the row going on in
  // another line where the page is too narrow for it; all in one column
  // while it is on the left. Left, 0 or 1 as laid out, -1 not yet.
  int ParamsLeft = -1;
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

  // The range view's list changed since the rows were last brought in line
  // with it (set on any thread).
  std::atomic<bool> RowsStale{false};
  // TakeListChanges is on its way to the main thread.
  std::atomic<bool> ChangesQueued{false};
  // Brings the rows in line with the list when it changed; the caller holds
  // the lock.
  void SyncRows() {
    if (RowsStale.exchange(false)) Model->Sync();
  }

  // The selected rows that show targets, first row first; the caller holds
  // the lock.
  std::vector<TVekTarget*> Selected() {
    SyncRows();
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
  std::vector<TVekTarget*> SelectedIf(F&& Match) {
    std::vector<TVekTarget*> R;
    for (TVekTarget* T : Selected())
      if (Match(*T)) R.push_back(T);
    return R;
  }
  template <class F>
  bool AnySelected(F&& Match) {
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
