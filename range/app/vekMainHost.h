// What the pages of the range program's main window need of the window.
//
// TfrmMain (vekMain.h) implements this; every page gets it in its
// constructor. Pages are the tab sheets themselves: each page widget carries
// its sheet's name as objectName ("tshtTargets", "tshtResultsLog",
// "tshtPurposes", "tshtLink", "tshtTest"), and ActivatePage/IsActivePage take
// those names. Everything here runs on the main thread.
#pragma once

class QAction;
class TVekDispatcher;
class TVekGround;
class TVekStaffList;

class IVekMainHost {
 public:
  virtual ~IVekMainHost() = default;

  // The range view; walks of its targets hold its lock (LockTargets).
  [[nodiscard]] virtual TVekGround& Ground() = 0;
  // The dispatcher thread; it exists from the window's creation on.
  [[nodiscard]] virtual TVekDispatcher& Dispatcher() = 0;
  // The session's shooters in firing order.
  [[nodiscard]] virtual TVekStaffList& StaffList() = 0;
  // True while the session's exercise runs.
  [[nodiscard]] virtual bool ExerciseActive() const = 0;
  // Expert mode of the session parameters.
  [[nodiscard]] virtual bool ExpertMode() const = 0;

  // Makes the page of that name the active one of the page control.
  virtual void ActivatePage(const char* Name) = 0;
  [[nodiscard]] virtual bool IsActivePage(const char* Name) const = 0;

  // Rebuilds the live hit lists of the running relay and repaints the
  // results grid.
  virtual void UpdateLiveHits() = 0;
  // The window's "prepare the exercise" action (the targets popup shows it).
  [[nodiscard]] virtual QAction* ExercisePrepareAction() = 0;

  // The lifter test: while it runs the window refuses page changes and
  // closing.
  [[nodiscard]] virtual bool TestRunning() const = 0;
  virtual void SetTestRunning(bool Running) = 0;
};
