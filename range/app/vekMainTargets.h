// The targets page of the main window: the targets grid with its tool bar
// and popup, every command on targets, cars and platforms (also those the
// range view's own menu raises), and the parameter panel of manual commands
// with the session's heater level.
#pragma once

#include <QWidget>

#include <memory>

#include <cstdint>

class IVekMainHost;
class TVekCustomTargetList;
class TVekGround;
class TVekTarget;

class TVekTargetsPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtTargets".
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
  // The range view's target list changed: rows, column widths, repaint.
  void TargetListChanged();

  // The parameter panel goes left at a client width of 1460 or more, else on
  // top.
  void FitToWidth(int ClientWidth);
  // Checks the backlight imitation box (a night session).
  void SetNightImitation(bool Night);
  // Shows the session's heater level; writes it into the Session row when it
  // changed.
  void SetHeaterLevel();
  void SaveHeaterLevel();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
