// The operator's work on the range view: commands to the targets, the
// selection, moving the selection with the mouse, the rubber band, the
// keys and the popup menus.
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "keRectUtilsBase.h"
#include "vekExercise.h"
#include "vekGround.h"

namespace {

// Raise and lower go to targets and lift targets; swivels, cars and
// platforms have commands of their own.
constexpr TNelpTargetTypeSet RaisableTypes = TargetTypes(ttTarget, ttLift);
constexpr TNelpTargetTypeSet CarTypes = TargetTypes(ttCar);
constexpr TNelpTargetTypeSet AnyType = 0;

// A pointer travel of up to this many pixels is still a click.
constexpr int32_t ClickTravel = 7;

}  // namespace

// --- Commands ---

void TVekGround::RaiseListCommand(const TVekTargetListCommandEvent& Event,
                                  void (TVekCustomTargetList::*Copy)(TVekCustomTargetList&, TNelpTargetTypeSet) const,
                                  TNelpTargetTypeSet Types) {
  // With no handler set, nothing is built and FLock is never taken.
  if (!Event) return;
  // Handler is a local copy of the event, so the call at the end uses the function that was just
  // checked.
  const TVekTargetListCommandEvent Handler = Event;
  TVekCustomTargetList List;
  // The guard lives to the end of the method, so both the copy and the handler call run with FLock
  // held; List lives on the stack, so the pointer the handler gets is valid only during that call.
  TLockGuard L(FLock);
  (FTargets.get()->*Copy)(List, Types);
  Handler(*this, &List);
}

// Same as the overload above, but the copy method also takes Arg (a direction or a line), passed
// ahead of the list.
void TVekGround::RaiseListCommand(const TVekTargetListCommandEvent& Event,
                                  void (TVekCustomTargetList::*Copy)(int32_t, TVekCustomTargetList&, TNelpTargetTypeSet)
                                      const,
                                  int32_t Arg, TNelpTargetTypeSet Types) {
  if (!Event) return;
  const TVekTargetListCommandEvent Handler = Event;
  TVekCustomTargetList List;
  TLockGuard L(FLock);
  (FTargets.get()->*Copy)(Arg, List, Types);
  Handler(*this, &List);
}

using TList = TVekCustomTargetList;

// Each command pairs an event with a copy method and a type filter: raise and lower send only
// target and lift targets, drive and stop only cars, and power-off passes the zero type set.
void TVekGround::RaiseSelectedTargets() {
  RaiseListCommand(OnRaiseTargetsCommand, &TList::CopySelected, RaisableTypes);
}
void TVekGround::LowerSelectedTargets() { RaiseListCommand(OnDownTargetsCommand, &TList::CopySelected, RaisableTypes); }
void TVekGround::PowerOffSelectedTargets() {
  RaiseListCommand(OnPoweroffTargetsCommand, &TList::CopySelected, AnyType);
}
void TVekGround::RaisePlacedTargets() { RaiseListCommand(OnRaiseTargetsCommand, &TList::CopyPlaced, RaisableTypes); }
void TVekGround::LowerPlacedTargets() { RaiseListCommand(OnDownTargetsCommand, &TList::CopyPlaced, RaisableTypes); }
void TVekGround::RaiseDirectionTargets(int32_t D) {
  RaiseListCommand(OnRaiseTargetsCommand, &TList::CopyDirection, D, RaisableTypes);
}
void TVekGround::LowerDirectionTargets(int32_t D) {
  RaiseListCommand(OnDownTargetsCommand, &TList::CopyDirection, D, RaisableTypes);
}
void TVekGround::RaiseLineTargets(int32_t Line) {
  RaiseListCommand(OnRaiseTargetsCommand, &TList::CopyLine, Line, RaisableTypes);
}
void TVekGround::LowerLineTargets(int32_t Line) {
  RaiseListCommand(OnDownTargetsCommand, &TList::CopyLine, Line, RaisableTypes);
}
void TVekGround::DriveSelectedCars() { RaiseListCommand(OnDriveCarsCommand, &TList::CopySelected, CarTypes); }
void TVekGround::StopSelectedCars() { RaiseListCommand(OnStopCarsCommand, &TList::CopySelected, CarTypes); }
void TVekGround::DrivePlacedCars() { RaiseListCommand(OnDriveCarsCommand, &TList::CopyPlaced, CarTypes); }
void TVekGround::StopPlacedCars() { RaiseListCommand(OnStopCarsCommand, &TList::CopyPlaced, CarTypes); }
void TVekGround::DriveDirectionCars(int32_t D) {
  RaiseListCommand(OnDriveCarsCommand, &TList::CopyDirection, D, CarTypes);
}
void TVekGround::StopDirectionCars(int32_t D) {
  RaiseListCommand(OnStopCarsCommand, &TList::CopyDirection, D, CarTypes);
}
void TVekGround::DriveLineCars(int32_t Line) { RaiseListCommand(OnDriveCarsCommand, &TList::CopyLine, Line, CarTypes); }
void TVekGround::StopLineCars(int32_t Line) { RaiseListCommand(OnStopCarsCommand, &TList::CopyLine, Line, CarTypes); }

// Unlike RaiseListCommand, these pass a list the caller already holds, without copying the handler
// or taking FLock.
void TVekGround::DoRaiseTargets(TVekCustomTargetList* List) {
  if (OnRaiseTargetsCommand) OnRaiseTargetsCommand(*this, List);
}
void TVekGround::DoDownTargets(TVekCustomTargetList* List) {
  if (OnDownTargetsCommand) OnDownTargetsCommand(*this, List);
}
void TVekGround::DoPoweroffTargets(TVekCustomTargetList* List) {
  if (OnPoweroffTargetsCommand) OnPoweroffTargetsCommand(*this, List);
}
void TVekGround::DoPlatformLighting(TVekTarget& Platform, bool Lighting) {
  if (OnPlatformLightingCommand) OnPlatformLightingCommand(*this, Platform, Lighting);
}
void TVekGround::DoPlatformRaise(TVekTarget& Platform, uint16_t Mask) {
  if (OnPlatformRaiseTargetsCommand) OnPlatformRaiseTargetsCommand(*this, Platform, Mask);
}
void TVekGround::DoPlatformDown(TVekTarget& Platform, uint16_t Mask) {
  if (OnPlatformDownTargetsCommand) OnPlatformDownTargetsCommand(*this, Platform, Mask);
}
void TVekGround::DoTargetDetails(TVekTarget* Target) {
  if (OnTargetDetails) OnTargetDetails(Target);
}

// Linear search under the lock; an Id of 0 stops the loop before it starts, so such a reference
// always yields nullptr.
TVekTarget* TVekGround::FindTarget(const TVekTargetRef& Ref) const {
  TLockGuard L(FLock);
  for (int32_t I = 0; Ref.Id != 0 && I < FTargets->Count(); ++I)
    if (FTargets->Items(I)->Id() == Ref.Id) return FTargets->Items(I);
  return nullptr;
}

// Builds an Id map once, so n targets and m refs cost about n + m lookups instead of n × m.
std::vector<TVekTarget*> TVekGround::FindTargets(const std::vector<TVekTargetRef>& Refs) const {
  TLockGuard L(FLock);
  std::unordered_map<uint64_t, TVekTarget*> Held;
  Held.reserve(static_cast<size_t>(FTargets->Count()));
  // emplace keeps the first target for an Id that occurs twice.
  for (int32_t I = 0; I < FTargets->Count(); ++I) Held.emplace(FTargets->Items(I)->Id(), FTargets->Items(I));
  std::vector<TVekTarget*> R;
  R.reserve(Refs.size());
  for (const TVekTargetRef& Ref : Refs)
    if (auto It = Held.find(Ref.Id); It != Held.end()) R.push_back(It->second);
  return R;
}

// --- Selection ---

void TVekGround::SelectInRect(const TPoint& TopLeft, const TPoint& BottomRight, bool Add, bool Remove) {
  // The whole pass runs under FLock.
  TLockGuard L(FLock);
  // A zero-size rectangle clears the selection only when neither Add nor Remove is set; with
  // either flag it changes nothing.
  if (TopLeft.X == BottomRight.X && TopLeft.Y == BottomRight.Y) {
    // A click without drag.
    if (!Add && !Remove) SelectAll(false);
    return;
  }
  // With Remove, hit targets are deselected and the rest keep their state. Otherwise a hit target
  // is selected and a missed one stays selected only with Add. Example: a target selected before
  // and missed by the band stays selected with Add and is deselected without it.
  for (int32_t I = 0; I < FTargets->Count(); ++I) {
    TVekTarget& T = *FTargets->Items(I);
    const bool Hit = T.IntersectsRect(TopLeft, BottomRight);
    if (Remove) {
      if (Hit) T.SetSelected(false);
    } else {
      T.SetSelected(Hit || (T.Selected() && Add));
    }
  }
}

void TVekGround::SelectNext(bool Wrap) {
  TLockGuard L(FLock);
  // Steps one past the last selected target and then clears the whole selection, so exactly one
  // target or none ends up selected.
  int32_t I = FTargets->LastSelectedIndex() + 1;
  SelectAll(false);
  // With Wrap, stepping past the end returns to index 0. Example: 5 targets with index 4 selected
  // gives I = 5, which wraps to 0, or else leaves nothing selected.
  if (Wrap && I == FTargets->Count()) I = 0;
  if (I >= 0 && I < FTargets->Count()) FTargets->Items(I)->SetSelected(true);
}

void TVekGround::SelectPrior(bool Wrap) {
  TLockGuard L(FLock);
  // Steps one before the first selected target; with Wrap, a step below 0 goes to the last index,
  // and without it the selection simply ends up empty.
  int32_t I = FTargets->FirstSelectedIndex() - 1;
  SelectAll(false);
  if (Wrap && I < 0) I = FTargets->Count() - 1;
  if (I >= 0 && I < FTargets->Count()) FTargets->Items(I)->SetSelected(true);
}

void TVekGround::SelectFirst() {
  TLockGuard L(FLock);
  SelectAll(false);
  // On an empty list First gives nothing to select, and the selection stays cleared.
  if (TVekTarget* T = FTargets->First()) T->SetSelected(true);
}

void TVekGround::SelectLast() {
  TLockGuard L(FLock);
  SelectAll(false);
  if (TVekTarget* T = FTargets->Last()) T->SetSelected(true);
}

void TVekGround::InvertSelection() {
  TLockGuard L(FLock);
  // Flips each target's flag, so a full selection becomes empty and the reverse.
  for (int32_t I = 0; I < FTargets->Count(); ++I) FTargets->Items(I)->SetSelected(!FTargets->Items(I)->Selected());
}

bool TVekGround::AnySelected() const {
  TLockGuard L(FLock);
  return FTargets->FirstSelectedIndex() >= 0;
}

// FLock is released before DoTargetDetails, so the details handler runs without the lock held.
void TVekGround::ShowFirstSelectedDetails() {
  TVekTarget* T = nullptr;
  {
    TLockGuard L(FLock);
    T = FTargets->FirstSelected();
  }
  if (T) DoTargetDetails(T);
}

// --- Moving ---

void TVekGround::SetDragStart(int32_t X, int32_t Y) { FDragStart = FDragCurrent = Point(X, Y); }

void TVekGround::BeginMoving() { FMoving = true; }

namespace {

// Ends a drag when it leaves the scope, also when a handler fails.
struct TMovingEnd {
  // The ground whose drag state the destructor resets.
  TVekGround& Ground;
  // Runs on every way out of the enclosing scope, including an exception from a handler, so
  // FMoving never stays set after a complete or cancel.
  ~TMovingEnd() { Ground.ClearMoving(); }
};

}  // namespace

// OnCompleteMoving fires only during a drag, but the drag state is cleared either way.
void TVekGround::CompleteMoving() {
  TMovingEnd End{*this};
  if (FMoving && OnCompleteMoving) OnCompleteMoving(*this);
}

// FDragCurrent records how far the selection has actually been moved, so moving by start minus
// current puts it back. Example: start (100,50) and current (130,40) move the selection by
// (-30,10).
void TVekGround::CancelMoving() {
  TMovingEnd End{*this};
  if (!FMoving) return;
  MoveSelectedBy(FDragStart.X - FDragCurrent.X, FDragStart.Y - FDragCurrent.Y);
  if (OnCancelMoving) OnCancelMoving(*this);
}

void TVekGround::ClearMoving() {
  // A start of (0,0) is what MouseMove reads as "not armed", so this also disarms the drag.
  FMoving = false;
  FDragStart = FDragCurrent = Point(0, 0);
}

// --- Mouse ---

void TVekGround::MouseDown(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y) {
  FMousePos = Point(X, Y);
  if (FView) FView->GroundTakeFocus();
  TVekTarget* T = TargetAtPoint(FMousePos, nullptr);
  // A press on empty ground, or any press with Ctrl, goes to the rubber band instead of a target;
  // only the left button opens the band, starting as a zero-size rectangle at the pointer.
  if (!T || (Shift & ssCtrl)) {
    if (Button == mbLeft) {
      FRubberRect = Rect(X, Y, X, Y);
      ShowRubberBand(FRubberRect);
    }
    return;
  }
  // Remembered so the same target receives MouseUp, and so its hint is not shown while it is
  // pressed.
  MouseTarget = T;
  T->MouseDown(Button, Shift, X, Y);
}

void TVekGround::MouseMove(TVekShiftState Shift, int32_t X, int32_t Y) {
  FMousePos = Point(X, Y);
  // A drag start of (0,0) counts as not armed.
  const bool Armed = FDragStart.X != 0 || FDragStart.Y != 0;
  // Moving begins once the pointer travels more than ClickTravel pixels on either axis. Example:
  // start (100,100) and pointer (105,108) give a Y travel of 8, more than 7.
  if (!FMoving && Armed && (std::abs(FDragStart.X - X) > ClickTravel || std::abs(FDragStart.Y - Y) > ClickTravel))
    BeginMoving();

  // While a button is held the band takes precedence over moving; FRubberRect keeps the press
  // point as Left/Top and the pointer as Right/Bottom, so it can be inverted and is normalized
  // only for display.
  if (FRubberBand && (Shift & (ssLeft | ssRight))) {
    FRubberRect.Right = X;
    FRubberRect.Bottom = Y;
    ShowRubberBand(NormalizedRect(FRubberRect));
  } else if (FMoving) {
    if (FView) {
      FView->GroundSetHint("");
      FView->GroundCancelHint();
    }
    // The delta is measured from the position already applied, not from the drag start.
    const int32_t DX = X - FDragCurrent.X, DY = Y - FDragCurrent.Y;
    // FDragCurrent advances only when the move is accepted; after a refused move the next event
    // retries the full delta, and the undo in CancelMoving stays exact.
    if (MoveSelectedBy(DX, DY)) {
      FDragCurrent = Point(FDragCurrent.X + DX, FDragCurrent.Y + DY);
      if (OnMoveTargets) OnMoveTargets(*this, FMousePos);
    }
  } else {
    // Hover tracking: the old hot target gets MouseLeave before the new one gets MouseEnter.
    TVekTarget* T = TargetAtPoint(FMousePos, nullptr);
    if (T != HotTarget) {
      if (HotTarget) HotTarget->MouseLeave();
      if (T) T->MouseEnter();
      HotTarget = T;
    }
    if (T) {
      // No hint is set for the target currently pressed.
      if (T != MouseTarget && FView) {
        std::string Hint;
        T->GetHint(Hint, FMousePos);
        FView->GroundSetHint(Hint);
      }
      // The cursor is left alone while the left button is down.
      if (!(Shift & ssLeft) && FView) FView->GroundSetCursor(T->GetCursor(FMousePos));
      T->MouseMove(Shift, X, Y);
    } else {
      // With the pointer off every target, the pressed target is forgotten and the cross cursor is
      // restored.
      MouseTarget = nullptr;
      if (FView) {
        FView->GroundSetCursor(crCross);
        FView->GroundSetHint("");
        FView->GroundCancelHint();
      }
    }
  }
}

void TVekGround::MouseUp(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y) {
  FMousePos = Point(X, Y);
  if (FView) FView->GroundSetCursor(crDefault);
  // The pressed target sees MouseUp before the drag is completed or cancelled.
  if (MouseTarget) MouseTarget->MouseUp(Button, Shift, X, Y);
  if (FMoving) {
    // Releasing any button other than the left undoes the drag; either way PlaceTargets(true)
    // follows.
    if (Button != mbLeft)
      CancelMoving();
    else
      CompleteMoving();
    PlaceTargets(true);
  } else {
    // Without a drag this still disarms the start, so a later move cannot begin moving from a
    // stale press.
    ClearMoving();
  }
  MouseTarget = nullptr;
  if (FRubberBand) {
    FRubberBand = false;
    Invalidate();
    const TRect R = NormalizedRect(FRubberRect);
    const bool Add = (Shift & ssShift) != 0;
    // Shift adds to the selection and Shift+Alt removes from it; Alt alone is ignored, because
    // Remove needs Add. Without Shift the band replaces the selection, and a band never dragged
    // clears it.
    SelectInRect(Point(R.Left, R.Top), Point(R.Right, R.Bottom), Add, Add && (Shift & ssAlt));
  }
}

// Drops the pressed target and any drag before passing the double-click to the target under the
// last known pointer position.
void TVekGround::DblClick() {
  MouseTarget = nullptr;
  ClearMoving();
  if (TVekTarget* T = TargetAtPoint(FMousePos, nullptr)) T->DblClick();
}

// Reset to (0,0), the point later menus and hit tests will use.
void TVekGround::MouseLeave() { FMousePos = Point(0, 0); }

void TVekGround::ShowRubberBand(const TRect& R) {
  FRubberBand = true;
  // FRubberShown holds the normalized rectangle to draw, while FRubberRect keeps the raw corners.
  FRubberShown = R;
  Invalidate();
}

// --- Keys ---

void TVekGround::KeyDown(uint16_t& Key, TVekShiftState Shift) {
  // Each listed key is consumed by setting Key to 0, even when its modifier does not match (B
  // without Ctrl, F10 without Shift); only unlisted keys reach the default case and are left
  // unchanged.
  const bool Ctrl = (Shift & ssCtrl) != 0;
  switch (Key) {
    case VekKeyEnter: ShowFirstSelectedDetails(); break;
    case VekKeyEscape:
      if (FMoving) CancelMoving();
      break;
    case VekKeyLeft:
    case VekKeyUp:
      // Ctrl+Left and Ctrl+Right wrap around the list, while Ctrl+Up and Ctrl+Down stop at the
      // ends.
      if (Ctrl)
        SelectPrior(Key == VekKeyLeft);
      else
        MoveSelectedByKey(Key, Shift);
      break;
    case VekKeyRight:
    case VekKeyDown:
      if (Ctrl)
        SelectNext(Key == VekKeyRight);
      else
        MoveSelectedByKey(Key, Shift);
      break;
    case VekKeyA: {
      // Only the exact combination counts: Ctrl+A selects all and Shift+A clears the selection,
      // while Ctrl+Shift+A does nothing.
      const TVekShiftState Keys = Shift & (ssShift | ssAlt | ssCtrl);
      if (Keys == ssCtrl)
        SelectAll(true);
      else if (Keys == ssShift)
        SelectAll(false);
      break;
    }
    case VekKeyB:
      if (Ctrl) SelectFirst();
      break;
    case VekKeyE:
      if (Ctrl) SelectLast();
      break;
    case VekKeyI:
      if (Ctrl) InvertSelection();
      break;
    case VekKeyF10:
      if (Shift & ssShift) ShowPopupFromKeyboard();
      break;
    case VekKeyMenu:
    case VekKeyContextMenu: ShowPopupFromKeyboard(); break;
    default: return;  // not the view's: the key stays
  }
  Key = 0;
}

// --- Menus ---

TVekMenu& TVekGround::NewPopupMenu() {
  // Assigning the new menu destroys the previous one, so a reference from an earlier call is no
  // longer valid.
  FPopupMenu = std::make_unique<TVekMenu>();
  return *FPopupMenu;
}

namespace {

// The range view's menu items for one kind of target (targets, cars): by
// selection, by the direction and by the line under the pointer, and for
// all; each group a pair of commands with its captions.
struct TKindMenu {
  // These checks decide which groups appear; index 0 of each caption pair and command pair is
  // raise or drive, and index 1 is lower or stop.
  bool (TVekGround::*HasSelected)() const;
  bool (TVekGround::*HasInDirection)(int32_t) const;
  bool (TVekGround::*HasInLine)(int32_t) const;
  const char *Selected[2], *Direction[2], *Line[2], *All[2];
  void (TVekGround::*OnSelected[2])();
  void (TVekGround::*OnDirection[2])(int32_t);
  void (TVekGround::*OnLine[2])(int32_t);
  void (TVekGround::*OnAll[2])();
};

// The "all" items are bound to the Placed commands.
const TKindMenu TargetsMenu{
    &TVekGround::HasSelectedTargets,
    &TVekGround::HasTargetsInDirection,
    &TVekGround::HasTargetsInLine,
    {"Підняти виділені мішені", "Опустити виділені мішені"},
    {"Підняти мішені для вибраного напрямку", "Опустити мішені для вибраного напрямку"},
    {"Підняти мішені на рубежі", "Опустити мішені на рубежі"},
    {"Підняти всі мішені", "Опустити всі мішені"},
    {&TVekGround::RaiseSelectedTargets, &TVekGround::LowerSelectedTargets},
    {&TVekGround::RaiseDirectionTargets, &TVekGround::LowerDirectionTargets},
    {&TVekGround::RaiseLineTargets, &TVekGround::LowerLineTargets},
    {&TVekGround::RaisePlacedTargets, &TVekGround::LowerPlacedTargets},
};

const TKindMenu CarsMenu{
    &TVekGround::HasSelectedCars,
    &TVekGround::HasCarsInDirection,
    &TVekGround::HasCarsInLine,
    {"Запустити виділені возики", "Зупинити виділені возики"},
    {"Запустити возики для вибраного напрямку", "Зупинити возики для вибраного напрямку"},
    {"Запустити возики на рубежі", "Зупинити возики на рубежі"},
    {"Запустити всі возики", "Зупинити всі возики"},
    {&TVekGround::DriveSelectedCars, &TVekGround::StopSelectedCars},
    {&TVekGround::DriveDirectionCars, &TVekGround::StopDirectionCars},
    {&TVekGround::DriveLineCars, &TVekGround::StopLineCars},
    {&TVekGround::DrivePlacedCars, &TVekGround::StopPlacedCars},
};

// Direction D (0 = none) and the line of Line metres (0 = none) are those
// under the pointer; their texts follow the captions.
void AddKindItems(TVekMenu& M, TVekGround& G, const TKindMenu& K, int32_t D, const std::string& DirText,
                  int32_t Line, const std::string& LineText) {
  // Each item captures the ground's address and a member pointer, and runs later when chosen, so
  // the ground must outlive the menu.
  TVekGround* V = &G;
  if ((G.*K.HasSelected)()) {
    for (int I = 0; I < 2; ++I) M.Add(K.Selected[I], [V, Command = K.OnSelected[I]] { (V->*Command)(); });
    M.AddSeparator();
  }
  // A direction of 0 or less, or one with no matching targets, leaves out the direction group.
  if (D > 0 && (G.*K.HasInDirection)(D)) {
    for (int I = 0; I < 2; ++I)
      M.Add(K.Direction[I] + DirText, [V, D, Command = K.OnDirection[I]] { (V->*Command)(D); });
    M.AddSeparator();
  }
  if (Line > 0 && (G.*K.HasInLine)(Line)) {
    for (int I = 0; I < 2; ++I)
      M.Add(K.Line[I] + LineText, [V, Line, Command = K.OnLine[I]] { (V->*Command)(Line); });
    M.AddSeparator();
  }
  // The "all" pair is always added, and no separator follows it.
  for (int I = 0; I < 2; ++I) M.Add(K.All[I], [V, Command = K.OnAll[I]] { (V->*Command)(); });
}

}  // namespace

TVekMenu* TVekGround::BuildPopupMenu() {
  // A read-only ground offers no menu at all.
  if (ReadOnly) return nullptr;
  const int32_t D = DirectionAt(FMousePos);
  FPopupDirection = D;
  // D = 3 gives " 3", appended to the direction captions; any D below 1 gives no text.
  const std::string DirText = D >= 1 ? " " + std::to_string(D) : "";
  const int32_t K = LineIndexAt(FMousePos);
  // A negative line index means no line: FPopupLine becomes 0, which AddKindItems skips. Example:
  // if Milestone(K) returned 300, LineText would be " 300".
  FPopupLine = K >= 0 ? Milestone(K) : 0;
  const std::string LineText = K >= 0 ? " " + std::to_string(FPopupLine) : "";
  TVekMenu& M = NewPopupMenu();
  // Target items come first, and car items follow a separator; with neither kind placed, an empty
  // menu is still returned.
  if (HasPlacedTargets()) AddKindItems(M, *this, TargetsMenu, D, DirText, FPopupLine, LineText);
  if (HasPlacedCars()) {
    M.AddSeparator();
    AddKindItems(M, *this, CarsMenu, D, DirText, FPopupLine, LineText);
  }
  return &M;
}

TVekMenu* TVekGround::ContextPopup(const TPoint& MousePos) {
  TVekTarget* T = TargetAtPoint(MousePos, nullptr);
  // A target under the point builds its own menu; otherwise the ground's menu is used.
  return T ? T->BuildPopupMenu(MousePos) : BuildPopupMenu();
}

void TVekGround::ShowPopupFromKeyboard() {
  TVekMenu* Menu = nullptr;
  TPoint P = Point(24, 24);
  {
    TLockGuard L(FLock);
    // The menu is built under FLock for the last selected target, at a point 8 pixels inside its
    // top-left corner.
    if (TVekTarget* T = FTargets->LastSelected()) {
      P = Point(T->Left() + 8, T->Top() + 8);
      Menu = T->BuildPopupMenu(P);
    } else {
      Menu = BuildPopupMenu();
    }
  }
  // Shown after the lock is released, and only when there is both a menu and a view.
  if (Menu && FView) FView->GroundPopupMenu(*Menu, P);
}
