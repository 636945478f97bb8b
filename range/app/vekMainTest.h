// The lifter test page of the main window (expert mode): raises and lowers
// chosen targets a number of times and logs every deviation.
//
// The test runs on the main thread. While it waits it processes the window's
// events and the dispatcher's hand-overs in rounds of at most 100 ms, never
// holding the range view's lock; the dispatcher holds its periodic poll off
// meanwhile (its busy count), and the test polls the tested targets itself.
// It holds each tested target by reference (TVekTargetRef) and looks it up
// at every check, so a target freed meanwhile (restarted, removed, lost)
// counts as unavailable, also when the device comes back as a new target. While it runs the host's TestRunning is set: the
// window refuses page changes and closing, and asks the test to stop with
// StopTest. The final lowering and the release of the busy count happen on
// every path.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vekGroundTarget.h"
#include "vekNelp2.h"

class IVekMainHost;
class QCheckBox;
class QGridLayout;

// Milliseconds a target of that type and weight gets for a move in the
// lifter test (not the target's own travel time).
[[nodiscard]] int32_t TestTravelTime(TNelpTargetType Type, TNelpTargetWeight Weight);

// The check group of the targets to test: check boxes laid out in rows of
// Columns, left to right, then top to bottom. Between BeginUpdate and
// EndUpdate the layout is redone once at the end.
class TVekTestTargetGroup : public QWidget {
  Q_OBJECT

 public:
  explicit TVekTestTargetGroup(int Columns, QWidget* Parent = nullptr);
  ~TVekTestTargetGroup() override;

  void BeginUpdate();
  void EndUpdate();

  [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] std::string ItemText(int Index) const;
  [[nodiscard]] TVekTargetRef ItemObject(int Index) const { return FItems.at(Index).Object; }
  void SetItemObject(int Index, const TVekTargetRef& Object) { FItems.at(Index).Object = Object; }
  [[nodiscard]] bool Checked(int Index) const;
  void SetChecked(int Index, bool Value);
  void SetAllChecked(bool Value);
  // The item's check box (null outside the items).
  [[nodiscard]] QCheckBox* ItemBox(int Index) const;
  // Inserts an unchecked item at Index (0 .. Count).
  void Insert(int Index, const std::string& Text, const TVekTargetRef& Object);
  void Delete(int Index);
  // Moves the item at From to To, keeping its check mark.
  void Move(int From, int To);

 signals:
  // An item was checked or unchecked.
  void ItemClick(int Index);

 private:
  struct TItem {
    QCheckBox* Box;
    TVekTargetRef Object;
  };
  void Relayout();

  int FColumns;
  int FUpdates = 0;
  QGridLayout* FLayout;
  std::vector<TItem> FItems;
};

class TVekLifterTestPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtTest".
  TVekLifterTestPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekLifterTestPage() override;

  // Rebuilds the check boxes of the targets to test from the range view.
  void BuildTestTargets();

  // The window's main tool bar, disabled while the test runs (null: none).
  void SetMainToolBar(QWidget* ToolBar);
  // The test is running (the host's flag).
  [[nodiscard]] bool TestRunning() const;
  // Cycles still to run.
  [[nodiscard]] int32_t TestRemaining() const;
  // Ends a running test after the cycle in progress (actTestStopExecute).
  void StopTest();

  // Replaces the pause of at most Ms milliseconds that ends every round of
  // the test's waits (tests move their clock there). Default: serves the
  // dispatcher's hand-overs for Ms milliseconds.
  std::function<void(int32_t Ms)> OnPause;

 public slots:
  void sbtnTestTargetsSelectAllClick();
  void sbtnTestTargetsUnselectAllClick();
  void actTestStartExecute();
  void actTestStartUpdate();
  void actTestStopExecute();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
