// The targets page of the main window: the targets grid with its tool bar
// and popup, every command on targets, cars and platforms (also those the
// range view's own menu raises), and the parameter panel of manual commands
// with the session's heater level.
//
// Every handler that reads targets holds the range view's target lock for
// its whole run, also across the dispatcher's commands, whose wait for the
// poll window processes events (answers, repaints of this page): the lists
// handed to the dispatcher only refer to targets, and a target is touched
// after such a wait only when it is still on the range view.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "keListsBase.h"
#include "vekNelp2.h"

class IVekMainHost;
class QAction;
class TVekCustomTargetList;
class TVekGround;
class TVekTarget;
class TVekTargetList;

class TVekTargetsPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtTargets". The range view and the dispatcher are asked
  // of Host only when first needed; expert mode decides at once whether the
  // settings action and the lock-pull box are shown.
  TVekTargetsPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekTargetsPage() override;

  // Handlers of the range view's events (the window assigns them).
  void GroundRaiseTargets(TVekGround& Sender, TVekCustomTargetList* List);
  void GroundLowerTargets(TVekGround& Sender, TVekCustomTargetList* List);
  void GroundPowerOffTargets(TVekGround& Sender, TVekCustomTargetList* List);
  void GroundDriveCars(TVekGround& Sender, TVekCustomTargetList* List);
  void GroundStopCars(TVekGround& Sender, TVekCustomTargetList* List);
  void GroundPlatformLighting(TVekGround& Sender, TVekTarget& Platform, bool On);
  void GroundPlatformRaise(TVekGround& Sender, TVekTarget& Platform, uint16_t Mask);
  void GroundPlatformLower(TVekGround& Sender, TVekTarget& Platform, uint16_t Mask);
  void GroundTargetDetails(TVekTarget* Target);
  // Repaints the grid and has the window update the live hits.
  void GroundStateChanged(TVekTarget* Target);
  // The range view's target list changed (on any thread): the rows, the column
  // widths for the cells that came or changed, a repaint; then
  // OnBuildTestTargets when the lifter test page is the active one. A change on
  // the main thread outside an update of the range view is taken at once; the
  // others (the answers of a poll, each batch in one update; a worker thread's
  // changes) are taken together on the main thread's next turn of its event
  // loop, once for all that came meanwhile. What reads the selected rows before
  // then brings the rows in line first.
  void TargetListChanged();
  // TargetListChanged in the form of a handler of the range view's list
  // (TVekTargetListNotifyEvent::Of<&TVekTargetsPage::TargetListNotify>).
  void TargetListNotify(TVekTargetList& Sender, TVekTarget* Target, TListNotification Action);
  // The lifter test page's BuildTestTargets (the window fills it).
  std::function<void()> OnBuildTestTargets;

  // The parameter panel goes left at a client width of 1460 or more, else on
  // top.
  void FitToWidth(int ClientWidth);
  // Checks the backlight imitation box (a night session).
  void SetNightImitation(bool Night);
  // Shows the session's heater level, which is what its Session row holds.
  void SetHeaterLevel();
  // Moves the track bar to Level and shows it.
  void SetHeaterLevel(uint8_t Level);
  // Writes the heater level into the Session row when it differs from what
  // the row holds.
  void SaveHeaterLevel();
  [[nodiscard]] bool HeaterLevelChanged() const;

  // --- Parameters of manual commands ---
  // Unapplied: the lamp (1) at night, else 0; applied: the checked boxes.
  [[nodiscard]] uint8_t GetImitationFlags() const;
  // Unapplied: 1; applied: the checked radio button's rate (1..4).
  [[nodiscard]] TNelpHeaterRate GetHeaterRate() const;
  [[nodiscard]] bool ParamsApplied() const;
  // The car speed of the panel: the value x 25, rounded half to even, 1..255.
  [[nodiscard]] uint8_t ParamsSpeed() const;

  // --- Actions ---
  // Recomputes every action's visible and enabled state (skipped while the
  // range view's lock is busy on another thread). Runs by itself after
  // changes of the selection, the list and the targets, before the popup
  // shows, and every half second while the page is shown.
  void UpdateActions();
  void actTarget_Update();
  void actTarget_ActualUpdate();
  void actTarget_AllUpdate();
  void actTargetDriveCarUpdate();
  void actPlatform_Update();
  void actTargetShowGroundUpdate();

  void actTargetUpExecute();
  void actTargetDownExecute();
  void actTargetResetHitsExecute();
  void actTargetRestartExecute();
  void actTargetSettingsExecute();
  void actTargetPoweroffExecute();
  void actTargetPoweroffAllExecute();
  void actTargetRemoveExecute();
  void actTargetRemoveAllExecute();
  void actTargetDriveCarExecute();
  void actTargetStopCarExecute();
  void actTargetReverseCarExecute();
  void actTargetUpActualExecute();
  void actTargetDownActualExecute();
  void actTargetUpAllExecute();
  void actTargetDownAllExecute();
  void actTargetShowGroundExecute();
  void actPlatformLightOnExecute();
  void actPlatformLightOffExecute();
  // The platform target is the sending action's tag (1..16).
  void actPlatformTargetUp_Execute(QAction* Sender);
  void actPlatformTargetDown_Execute(QAction* Sender);
  // For each selected connected platform: raise and lower the masked
  // targets; Lights 0 switches lit side lights off, 1 unlit ones on, any
  // other value leaves them.
  void PlatformCommand(uint16_t RaiseMask, uint16_t LowerMask, uint8_t Lights);

  // --- Grid ---
  // Brings the rows in line with the list, then widens every column
  // narrower than its widest text (title or cell) + 8, measuring only the
  // cells that came in since the last fit or show another text or font
  // than they did then: the widths only grow, so those of the cells
  // measured before still hold.
  void FitTargetColumns();
  // Shows the selected targets on the range view (when one is placed).
  void gridTargetsDblClick();
  // Enter runs gridTargetsDblClick and is consumed (Key := 0).
  void gridTargetsKeyDown(int& Key);

  // --- Parameter panel ---
  void cbxApplyTargetParamsChange();
  void mitmImitationNoneClick();
  void lblImitationClick();
  void mitmHeaterLevelDefaultClick();
  void lblHeaterLevelLabelClick();
  void trbrHeaterLevelChange();
  void trbrHeaterLevelExit();
  void actLockPullExecute();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  // The rows, the widths of the cells that came or changed, a repaint and
  // the lifter test's targets, for every change of the list so far (main
  // thread).
  void TakeListChanges();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
