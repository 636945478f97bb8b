// vekGround: the range view - the firing directions as stripes side by side,
// the firing lines (the exercise's milestones) across them, and every target,
// car and platform where it stands. TVekGround is the view's model: it owns
// the session's targets (TVekTargetList) behind a re-entrant lock, keeps the
// geometry and places the targets on it, and defers repaints and its focus,
// state and options events while its update counter is above 0. It knows
// nothing of windows: the widget that shows it (range/gui) implements
// TVekGroundView, which repaints and measures texts in the widget's font.
//
// Threads. The main thread (painting, mouse, keyboard, the main window's
// pages) and the dispatcher thread (polling, answers, exercise schedule)
// meet here. Whoever walks or changes the targets holds Lock. The update
// counter, painting and the events belong to the main thread; a target
// changed on another thread (the scheduler's shows) only marks the view as
// changed, and the main thread delivers one repaint and one state event
// later (DeliverDeferred). Lock order: this lock before the gear's queue and
// port locks. The dispatcher never waits for the main thread while holding
// the lock, and the main thread never waits for a worker while holding it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Graphics.h"
#include "Types.h"
#include "vekGroundLists.h"
#include "vekGroundTarget.h"

class TDaxInvoker;
class TVekExercise;
class TVekGround;

// The main thread's invoker (daxInvoker.h), which a range view tells by default.
TDaxInvoker& MainInvoker();

// The gaps of the placement rules, in pixels: between targets of a row, and
// between rows; the room kept above the farthest line.
inline constexpr int32_t VekTargetGap = 8;
inline constexpr int32_t VekRowStep = 46;
inline constexpr int32_t VekFarLineRoom = 47;

// Events. A target event names the target whose state or selection changed,
// or is null when the range view reports changes it collected.
using TVekTargetEvent = std::function<void(TVekTarget* Target)>;
using TVekGroundEvent = std::function<void(TVekGround& Sender)>;
using TVekMoveTargetsEvent = std::function<void(TVekGround& Sender, const TPoint& MousePos)>;
using TVekTargetListCommandEvent = std::function<void(TVekGround& Sender, TVekCustomTargetList* TargetList)>;
using TVekPlatformLightingCommandEvent =
    std::function<void(TVekGround& Sender, TVekTarget& Platform, bool Lighting)>;
using TVekPlatformCommandEvent = std::function<void(TVekGround& Sender, TVekTarget& Platform, uint16_t Targets)>;

// What the range view needs of the widget that shows it.
class TVekGroundView {
 public:
  virtual ~TVekGroundView() = default;
  // Schedules a repaint of the whole view.
  virtual void GroundRepaint() = 0;
  // Width and height of Text in the view's font.
  [[nodiscard]] virtual TSize GroundTextExtent(const std::string& Text) = 0;
  // The smallest size the view should get changed.
  virtual void GroundMinSizeChanged(const TSize& MinSize) = 0;
  // Takes the keyboard focus when it lacks it and can take it.
  virtual void GroundTakeFocus() {}
  virtual void GroundSetCursor(TVekCursor Cursor) {}
  // The hint shown while the pointer rests on the view (lines separated by
  // CR); empty for none.
  virtual void GroundSetHint(const std::string& Text) {}
  // Hides the hint shown at the moment.
  virtual void GroundCancelHint() {}
  // Pops Menu up at P (client coordinates) and returns at once.
  virtual void GroundPopupMenu(const TVekMenu& Menu, const TPoint& P) {}
};

class TVekGround : public TVekTargetHost {
 public:
  // No targets, one direction with an empty name, white background, the
  // default colours and widths. Invoker tells the main thread.
  explicit TVekGround(TDaxInvoker& Invoker = MainInvoker());
  // Nothing is repainted or raised from here on; the targets are freed
  // under the lock.
  ~TVekGround() override;
  TVekGround(const TVekGround&) = delete;
  TVekGround& operator=(const TVekGround&) = delete;

  // The widget (null: none; repaints are then only counted).
  void SetView(TVekGroundView* View);
  [[nodiscard]] TVekGroundView* View() const { return FView; }
  [[nodiscard]] TDaxInvoker& Invoker() const { return FInvoker; }

  // --- Set-up ---
  // Measures the margins, then (in one update) takes the exercise, the
  // number of directions and the minimum size.
  void Init(int32_t DirectionsCount, TVekExercise* Exercise);
  // VMargin := height of "0000" + 4, HMargin := its width + 6 (the view's font).
  void MeasureMargins();

  // --- Properties ---
  // No popup menus while set.
  bool ReadOnly = false;
  TColor Color = 0xFFFFFF;
  [[nodiscard]] int32_t DirectionsCount() const { return FDirectionsCount; }
  // Ignored below 1 or when equal; surplus names go; the targets stay.
  void SetDirectionsCount(int32_t Value);
  // Index from 0: "-" outside the directions, the stored name, else Index + 1.
  [[nodiscard]] std::string GetDirectionName(int32_t Index) const;
  // Ignored outside the directions; no repaint of its own.
  void SetDirectionName(int32_t Index, const std::string& Name);
  // The current relay has shooters on the directions 1 to Count: a target
  // on another direction counts for nobody (it is not shown in a run, the
  // stop conditions pass it by, and the share of a line leaves it out). A
  // relay without shooters (Count 0 or less, as at first) leaves every
  // direction in play. No repaint of its own.
  void SetShooterDirections(int32_t Count) { FShooterDirections.store(Count); }
  [[nodiscard]] bool DirectionInPlay(int32_t Direction) const override {
    const int32_t N = FShooterDirections.load();
    return N <= 0 || (Direction >= 1 && Direction <= N);
  }
  [[nodiscard]] TVekExercise* Exercise() const { return FExercise; }
  [[nodiscard]] int32_t VMargin() const { return FVMargin; }
  [[nodiscard]] int32_t HMargin() const { return FHMargin; }
  // Client size of the view.
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  [[nodiscard]] TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  [[nodiscard]] int32_t LastWidth() const { return FLastWidth; }
  [[nodiscard]] int32_t LastHeight() const { return FLastHeight; }
  [[nodiscard]] TSize MinSize() const { return FMinSize; }

  // Colours ($BBGGRR) and widths; each setter stores, raises the options
  // event and repaints.
  [[nodiscard]] TColor MainColor() const { return FColors.MainColor; }
  [[nodiscard]] TColor AlterColor() const { return FColors.AlterColor; }
  [[nodiscard]] TColor GridColor() const { return FColors.GridColor; }
  [[nodiscard]] TColor TargetsColor() const { return FColors.TargetsColor; }
  [[nodiscard]] TColor TargetsLightColor() const { return FColors.TargetsLightColor; }
  [[nodiscard]] TColor TargetsHitColor() const { return FColors.TargetsHitColor; }
  [[nodiscard]] TColor TargetsBrokenColor() const { return FColors.TargetsBrokenColor; }
  [[nodiscard]] TColor TargetsBatteryLowColor() const { return FColors.TargetsBatteryLowColor; }
  [[nodiscard]] TColor TargetsDisconnectedColor() const { return FColors.TargetsDisconnectedColor; }
  [[nodiscard]] TColor TargetsPenColor() const { return FColors.TargetsPenColor; }
  [[nodiscard]] int32_t TargetsPenWidth() const { return FColors.TargetsPenWidth; }
  [[nodiscard]] TColor TargetsFocusedColor() const { return FColors.TargetsFocusedColor; }
  [[nodiscard]] int32_t PlatformFrameWidth() const { return FColors.PlatformFrameWidth; }
  [[nodiscard]] TColor PlatformColor() const { return FColors.PlatformColor; }
  [[nodiscard]] TColor PlatformDisconnectedColor() const { return FColors.PlatformDisconnectedColor; }
  void SetMainColor(TColor V) { SetOption(FColors.MainColor, V); }
  void SetAlterColor(TColor V) { SetOption(FColors.AlterColor, V); }
  void SetGridColor(TColor V) { SetOption(FColors.GridColor, V); }
  void SetTargetsColor(TColor V) { SetOption(FColors.TargetsColor, V); }
  void SetTargetsLightColor(TColor V) { SetOption(FColors.TargetsLightColor, V); }
  void SetTargetsHitColor(TColor V) { SetOption(FColors.TargetsHitColor, V); }
  void SetTargetsBrokenColor(TColor V) { SetOption(FColors.TargetsBrokenColor, V); }
  void SetTargetsBatteryLowColor(TColor V) { SetOption(FColors.TargetsBatteryLowColor, V); }
  void SetTargetsDisconnectedColor(TColor V) { SetOption(FColors.TargetsDisconnectedColor, V); }
  void SetTargetsPenColor(TColor V) { SetOption(FColors.TargetsPenColor, V); }
  void SetTargetsPenWidth(int32_t V) { SetOption(FColors.TargetsPenWidth, V); }
  void SetTargetsFocusedColor(TColor V) { SetOption(FColors.TargetsFocusedColor, V); }
  void SetPlatformFrameWidth(int32_t V) { SetOption(FColors.PlatformFrameWidth, V); }
  void SetPlatformColor(TColor V) { SetOption(FColors.PlatformColor, V); }
  void SetPlatformDisconnectedColor(TColor V) { SetOption(FColors.PlatformDisconnectedColor, V); }

  // --- Events (main thread) ---
  TVekTargetEvent OnChangeFocus;
  TVekTargetEvent OnChangeState;
  TVekGroundEvent OnOptionsChanged;
  TVekGroundEvent OnCompleteMoving;
  TVekGroundEvent OnCancelMoving;
  TVekMoveTargetsEvent OnMoveTargets;
  TVekTargetListCommandEvent OnRaiseTargetsCommand;
  TVekTargetListCommandEvent OnDownTargetsCommand;
  TVekTargetListCommandEvent OnPoweroffTargetsCommand;
  TVekTargetListCommandEvent OnDriveCarsCommand;
  TVekTargetListCommandEvent OnStopCarsCommand;
  TVekPlatformLightingCommandEvent OnPlatformLightingCommand;
  TVekPlatformCommandEvent OnPlatformRaiseTargetsCommand;
  TVekPlatformCommandEvent OnPlatformDownTargetsCommand;
  TVekTargetEvent OnTargetDetails;

  // --- Update counter and notifications (main thread) ---
  void BeginUpdate();
  // Back at 0: repaint, then the focus, state and options events that came
  // meanwhile, once each, with the range view as sender.
  void EndUpdate();
  [[nodiscard]] int32_t UpdateCount() const { return FUpdateCount.load(); }
  // Repaints while the counter is 0; off the main thread it marks the view changed.
  void Invalidate() override;
  void DoChangeFocus(TVekTarget* Sender) override;
  void DoChangeState(TVekTarget* Sender) override;
  void DoOptionsChanged();
  // Changes made to targets off the main thread are waiting for delivery.
  [[nodiscard]] bool HasDeferredChanges() const;
  // Main thread: one repaint and one state event for those changes.
  void DeliverDeferred();
  // Repaints asked for while the counter was 0 (with or without a widget).
  [[nodiscard]] int64_t RepaintCount() const { return FRepaints; }

  // --- The target list and its lock ---
  [[nodiscard]] std::recursive_mutex& Lock() const { return FLock; }
  // The list, locked until UnlockTargets.
  TVekTargetList& LockTargets();
  // Takes the lock only when it is free at once.
  [[nodiscard]] bool TryLockTargets(TVekTargetList*& List);
  void UnlockTargets();
  // The list itself; the caller holds the lock.
  [[nodiscard]] TVekTargetList& Targets() const { return *FTargets; }
  [[nodiscard]] int32_t GetTargetCount() const;
  [[nodiscard]] TVekTarget* GetTarget(int32_t Index) const;
  [[nodiscard]] TVekTarget* FindTargetByAddress(uint8_t Address) const;
  [[nodiscard]] TVekTarget* FindTargetBySerial(uint64_t Serial) const;
  // Deselects every target, makes a new one (which places itself from the
  // exercise, by Purpose and, when known, Type) and adds it.
  TVekTarget* CreateTarget(uint8_t Address, uint64_t Serial, TVekTargetPurpose Purpose = tpGround,
                           TNelpTargetType Type = ttUnknown);
  // Takes the target over; its index (the list's handlers are told).
  int32_t AddTarget(std::unique_ptr<TVekTarget> Target);
  // Moves it to P, selects it and adds it.
  int32_t AddTargetAt(std::unique_ptr<TVekTarget> Target, const TPoint& P);
  // Takes a target that is being freed out of the list (not while clearing);
  // its former index or -1.
  int32_t RemoveTarget(TVekTarget* Target) override;
  int32_t CountOnCarTargets() override;
  // Placed, selected, in a direction, on a line: of type ttTarget, or ttCar.
  [[nodiscard]] bool HasPlacedTargets() const;
  [[nodiscard]] bool HasSelectedTargets() const;
  [[nodiscard]] bool HasTargetsInDirection(int32_t Direction) const;
  [[nodiscard]] bool HasTargetsInLine(int32_t Line) const;
  [[nodiscard]] bool HasPlacedCars() const;
  [[nodiscard]] bool HasSelectedCars() const;
  [[nodiscard]] bool HasCarsInDirection(int32_t Direction) const;
  [[nodiscard]] bool HasCarsInLine(int32_t Line) const;
  // SetSelected(Value) on every target.
  void SelectAll(bool Value);

  // --- Operations of the dispatcher's hand-overs (main thread; each in an
  // update and under the lock) ---
  // One more missed poll for every target (after a broadcast poll).
  void MarkPolled();
  // Every target counts as not answering (the radio link is lost).
  void MarkAllDisconnected();
  // Frees the targets that are switched off and no longer answer.
  void RemoveLostPoweredOff();
  // Frees the selected targets that no longer answer.
  void DeleteSelectedDisconnected();
  // Whether RemoveLostPoweredOff would free a target / some target answers
  // (the dispatcher asks before handing work over).
  [[nodiscard]] bool HasLostPoweredOff() const;
  [[nodiscard]] bool HasConnectedTargets() const;

  // --- Exercise run bookkeeping ---
  void RequestScheduleReset() { FSchedulePending.store(true); }
  [[nodiscard]] bool SchedulePending() const { return FSchedulePending.load(); }
  void CancelScheduleReset() { FSchedulePending.store(false); }
  // ResetSchedule when a reset was requested; whether it was.
  bool ProcessScheduleReset();
  // Every placed target: no shows yet, last command now.
  void ResetSchedule();

  // --- Layout (vekGroundLayout.cpp) ---
  // The minimum size for the exercise and the directions.
  void UpdateMinSize();
  // The client area less the margins.
  [[nodiscard]] TRect FieldRect() const;
  [[nodiscard]] int32_t DirectionWidth() const;
  // Direction I (1..DirectionsCount).
  [[nodiscard]] TRect DirectionRect(int32_t I) const;
  // Pixels per metre; 0 without a milestone above 0.
  [[nodiscard]] double MetreScale() const;
  // Direction 1..DirectionsCount at P; 0 outside the field or in the remainder.
  [[nodiscard]] int32_t DirectionAt(const TPoint& P) const;
  // Index of the line band at P; -1 below the first line or outside.
  [[nodiscard]] int32_t LineIndexAt(const TPoint& P) const;
  [[nodiscard]] int32_t DirectionOf(const TVekTarget& Target) override;
  [[nodiscard]] int32_t LineIndexOf(const TVekTarget& Target) const;
  [[nodiscard]] int32_t LineOf(const TVekTarget& Target) override;
  // The height of a line of M metres; the field's bottom for M <= 0.
  [[nodiscard]] int32_t YOfMetres(int32_t M) const;
  // The height of line K; the field's bottom for K < 0 or a milestone <= 0.
  [[nodiscard]] int32_t YOfLine(int32_t K) const;

  // Hit tests over placed targets (Exclude may be null), in list order.
  bool CollectTargetsAtPoint(const TPoint& P, TVekCustomTargetList& List, const TVekTarget* Exclude) const;
  [[nodiscard]] TVekTarget* TargetAtPoint(const TPoint& P, const TVekTarget* Exclude) const;
  bool CollectTargetsIntersecting(const TRect& R, TVekCustomTargetList& List, const TVekTarget* Exclude) const;
  [[nodiscard]] TVekTarget* TargetIntersecting(const TRect& R, const TVekTarget* Exclude) const;
  [[nodiscard]] bool HasTargetIntersecting(const TRect& R, const TVekTarget* Exclude) const;

  // Puts a target on its direction and line (on the direction's car, when
  // there is one).
  void PlaceTarget(TVekTarget& Target) override;
  // Moves a dragged or resized target back into its field, stripe and line
  // and out of overlaps (one that finds no room goes to the field's bottom;
  // while the view lays its targets out on a new size it stays on its line).
  void FitTarget(TVekTarget& Target);
  // The fallback place of FitTarget: the first free place from the field's
  // bottom left corner.
  void PlaceAtFieldBottom(TVekTarget& Target);
  // FitTarget for every (selected) target, in list order.
  void PlaceTargets(bool SelectedOnly);
  // FitTarget for every target riding on a car.
  void PlaceOnCarTargets() override;
  // Moves the selection; False when both are 0.
  bool MoveSelectedBy(int32_t DX, int32_t DY);
  // Moves the selection so that its bounds start at (X, Y).
  void MoveSelectedTo(int32_t X, int32_t Y);
  // The arrow keys: between directions and lines; then fits the selection.
  void MoveSelectedByKey(uint16_t Key, TVekShiftState Shift);
  // The view's new client size; the targets move in proportion and are
  // fitted again, each keeping its direction and line.
  void Resize(int32_t Width, int32_t Height);
  [[nodiscard]] bool HoldsPlaces() const override { return FHoldPlaces; }

  // --- Painting (vekGroundPaint.cpp; main thread) ---
  // The whole picture: background, the direction stripes with their numbers
  // above and names below, under the lock the lines with their distances
  // and shares of hit targets, then the placed targets from the last to the
  // first, the selected ones on top, and the rubber band.
  void Paint(TVekCanvas& Canvas);

  // --- Commands (vekGroundCommands.cpp; main thread) ---
  // Each does nothing without its event; otherwise it collects the targets
  // concerned into a list under the lock and raises the event with it while
  // still holding the lock. Raise and lower take targets and lift targets.
  void RaiseSelectedTargets();
  void LowerSelectedTargets();
  // Every type.
  void PowerOffSelectedTargets();
  void RaisePlacedTargets();
  void LowerPlacedTargets();
  void RaiseDirectionTargets(int32_t Direction);
  void LowerDirectionTargets(int32_t Direction);
  void RaiseLineTargets(int32_t Line);
  void LowerLineTargets(int32_t Line);
  void DriveSelectedCars();
  void StopSelectedCars();
  void DrivePlacedCars();
  void StopPlacedCars();
  void DriveDirectionCars(int32_t Direction);
  void StopDirectionCars(int32_t Direction);
  void DriveLineCars(int32_t Line);
  void StopLineCars(int32_t Line);
  // The events with a list the caller made.
  void DoRaiseTargets(TVekCustomTargetList* List);
  void DoDownTargets(TVekCustomTargetList* List);
  void DoPoweroffTargets(TVekCustomTargetList* List);
  // The platform events (Mask: bit i is platform target i) and the details
  // event, each when assigned.
  void DoPlatformLighting(TVekTarget& Platform, bool Lighting);
  void DoPlatformRaise(TVekTarget& Platform, uint16_t Mask);
  void DoPlatformDown(TVekTarget& Platform, uint16_t Mask);
  void DoTargetDetails(TVekTarget* Target);
  // The target Ref stands for while the view holds it; null once it is
  // gone (or for an empty reference). The caller holds the lock to use it.
  [[nodiscard]] TVekTarget* FindTarget(const TVekTargetRef& Ref) const;
  // Those of Refs that the view still holds, in the order of Refs.
  [[nodiscard]] std::vector<TVekTarget*> FindTargets(const std::vector<TVekTargetRef>& Refs) const;

  // --- Selection (under the lock; each change raises the focus event) ---
  // A band without width and height deselects all unless Add or Remove;
  // otherwise Remove deselects what it touches, and without Remove what it
  // touches is selected, the rest deselected unless Add.
  void SelectInRect(const TPoint& TopLeft, const TPoint& BottomRight, bool Add, bool Remove);
  // Alone the target after the last selected one (the first when none is);
  // past the end the first with Wrap, else none.
  void SelectNext(bool Wrap);
  // Alone the target before the first selected one; before the start the
  // last with Wrap, else none.
  void SelectPrior(bool Wrap);
  void SelectFirst();
  void SelectLast();
  void InvertSelection();
  [[nodiscard]] bool AnySelected() const;
  // The details event of the first selected target.
  void ShowFirstSelectedDetails();

  // --- Moving the selection with the mouse ---
  // Arms a drag at (X, Y).
  void SetDragStart(int32_t X, int32_t Y);
  virtual void BeginMoving();
  // OnCompleteMoving when a drag was in progress; then no drag.
  virtual void CompleteMoving();
  // A drag in progress puts the selection back where it started and raises
  // OnCancelMoving; then no drag.
  virtual void CancelMoving();
  void ClearMoving();
  [[nodiscard]] bool Moving() const { return FMoving; }
  // (0, 0) while no drag is armed.
  [[nodiscard]] TPoint DragStart() const { return FDragStart; }
  [[nodiscard]] TPoint DragCurrent() const { return FDragCurrent; }

  // --- Mouse, keys and menus (vekGroundCommands.cpp; main thread) ---
  // A press on a target goes to it (selection, drag); on empty ground or
  // with ctrl the left button starts a rubber band.
  void MouseDown(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y);
  // More than 7 pixels from an armed drag's start begins moving; then the
  // band follows, the selection moves, or the target under the pointer
  // gets the hint and the hot state.
  void MouseMove(TVekShiftState Shift, int32_t X, int32_t Y);
  // Ends a drag (completed with the left button, else cancelled, then the
  // selection is fitted) or a rubber band (selection by rectangle: shift
  // adds, shift and alt remove).
  void MouseUp(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y);
  // The details event of the target under the pointer.
  void DblClick();
  void MouseLeave();
  [[nodiscard]] TPoint MousePos() const { return FMousePos; }
  // A rubber band is being drawn; its rectangle (normalised).
  [[nodiscard]] bool RubberBand() const { return FRubberBand; }
  [[nodiscard]] TRect RubberBandRect() const { return FRubberShown; }
  void ShowRubberBand(const TRect& R);
  // The keys of the view; Key becomes 0 when the view took it.
  void KeyDown(uint16_t& Key, TVekShiftState Shift);
  // Frees the previous popup menu; a fresh empty one, owned by the view.
  TVekMenu& NewPopupMenu();
  // The last menu built; null when none.
  [[nodiscard]] TVekMenu* PopupMenu() const { return FPopupMenu.get(); }
  // The view's own menu (commands by selection, direction and line under
  // the pointer, and for all); null while read-only.
  virtual TVekMenu* BuildPopupMenu();
  // The menu for a context click at MousePos: the target's there, else the
  // view's; null for none.
  TVekMenu* ContextPopup(const TPoint& MousePos);
  // The last selected target's menu at its top left corner + (8, 8), else
  // the view's menu at (24, 24); popped up by the widget.
  void ShowPopupFromKeyboard();
  // Direction number and line distance under the pointer when the view's
  // menu was built (0 = none).
  [[nodiscard]] int32_t PopupDirection() const { return FPopupDirection; }
  [[nodiscard]] int32_t PopupLine() const { return FPopupLine; }

  // --- Host of the targets ---
  [[nodiscard]] int32_t GetDirectionsCount() const override { return FDirectionsCount; }
  [[nodiscard]] int32_t GetPlatformFrameWidth() const override { return FColors.PlatformFrameWidth; }
  [[nodiscard]] const TVekGroundColors& GetColors() const override { return FColors; }
  [[nodiscard]] TVekGround* AsGround() override { return this; }
  [[nodiscard]] TVekExercise* GetExercise() const override { return FExercise; }
  // SessionParams.StartTargetID.
  [[nodiscard]] int32_t GetStartTargetID() const override;
  // Forgets it as the pressed and the hot target and as the car of others.
  void ForgetTarget(TVekTarget* Target) override;

  // The target pressed last and the one under the pointer (main thread).
  TVekTarget* MouseTarget = nullptr;
  TVekTarget* HotTarget = nullptr;

 private:
  using TLockGuard = std::lock_guard<std::recursive_mutex>;
  // Runs F under the lock inside an update.
  template <class F>
  void UnderUpdate(F&& Work);
  void SetOption(int32_t& Field, int32_t Value);
  // Clears List and adds the placed targets other than Exclude that Match.
  template <class F>
  bool CollectIf(TVekCustomTargetList& List, const TVekTarget* Exclude, F&& Match) const;
  bool IsMainThread() const;
  [[nodiscard]] bool HasMilestones() const;
  [[nodiscard]] int32_t Milestone(int32_t K) const;
  [[nodiscard]] int32_t MilestoneCount() const;
  [[nodiscard]] int32_t YOf(int32_t Metres) const;
  // Raises Event with the targets that Copy puts into a new list, under
  // the lock.
  void RaiseListCommand(const TVekTargetListCommandEvent& Event,
                        void (TVekCustomTargetList::*Copy)(TVekCustomTargetList&, TNelpTargetTypeSet) const,
                        TNelpTargetTypeSet Types);
  void RaiseListCommand(const TVekTargetListCommandEvent& Event,
                        void (TVekCustomTargetList::*Copy)(int32_t, TVekCustomTargetList&, TNelpTargetTypeSet) const,
                        int32_t Arg, TNelpTargetTypeSet Types);
  // FitTarget's moves into the field, its stripe and onto its line.
  void FitIntoStripe(TVekTarget& Target);
  // R's search for a free place in Container (rows of RowStep upward from
  // RowLeft); R keeps its size.
  void FindFreePlace(TRect& R, const TRect& Container, const TVekTarget& Target) const;

  TDaxInvoker& FInvoker;
  TVekGroundView* FView = nullptr;
  mutable std::recursive_mutex FLock;
  std::unique_ptr<TVekTargetList> FTargets;
  mutable TVekCustomTargetList FHitList;
  TVekExercise* FExercise = nullptr;
  int32_t FDirectionsCount = 1;
  std::vector<std::string> FDirectionNames{std::string()};
  int32_t FVMargin = 0, FHMargin = 0;
  int32_t FWidth = 0, FHeight = 0;
  int32_t FLastWidth = 0, FLastHeight = 0;
  TSize FMinSize{};
  // A resize is laying the targets out anew (under the lock).
  bool FHoldPlaces = false;
  TVekGroundColors FColors;
  std::atomic<bool> FSchedulePending{false};
  std::atomic<int32_t> FShooterDirections{0};
  std::atomic<int32_t> FUpdateCount{0};
  bool FFocusPending = false, FStatePending = false, FOptionsPending = false;
  std::atomic<bool> FDeferredRepaint{false}, FDeferredState{false}, FDeferredFocus{false};
  int64_t FRepaints = 0;
  TPoint FMousePos{}, FDragStart{}, FDragCurrent{};
  bool FMoving = false;
  TRect FRubberRect{};
  bool FRubberBand = false;
  TRect FRubberShown{};
  std::unique_ptr<TVekMenu> FPopupMenu;
  int32_t FPopupDirection = 0, FPopupLine = 0;
};

// The range view's target lock for a scope.
using TVekTargetsLock = std::lock_guard<std::recursive_mutex>;

// The range view's update bracket for a scope; it does nothing off the main
// thread, where the view's notifications are deferred anyway.
class TVekGroundUpdate {
 public:
  explicit TVekGroundUpdate(TVekGround& Ground);
  // Ends the update; an event handler's error passes on unless another
  // exception is unwinding already.
  ~TVekGroundUpdate() noexcept(false);
  TVekGroundUpdate(const TVekGroundUpdate&) = delete;
  TVekGroundUpdate& operator=(const TVekGroundUpdate&) = delete;

 private:
  TVekGround* FGround;
  int FUnwinding;
};
