/*
 * Implements the range view's thread rules. Every walk or change of the target list takes the
 * re-entrant FLock, and repaints and the focus, state and options events pass through one update
 * counter. On the main thread, a counter above 0 holds repaints back and marks events pending;
 * EndUpdate at 0 repaints once and delivers each pending event with a null sender. Off the main
 * thread, Invalidate, DoChangeFocus and DoChangeState only set atomic flags, which DeliverDeferred
 * turns into calls on the main thread. TVekGroundUpdate brackets a scope in an update, and
 * UnderUpdate adds the lock for the dispatcher's hand-overs.
 */
#include "vekGround.h"

#include <exception>
#include <string>

#include "daxInvoker.h"
#include "vekExercise.h"
#include "vekSession.h"

TVekGround::TVekGround(TDaxInvoker& Invoker) : FInvoker(Invoker), FTargets(std::make_unique<TVekTargetList>()) {}

bool TVekGround::IsMainThread() const { return FInvoker.IsMainThread(); }

TVekGround::~TVekGround() {
  // Pushes the counter far above 0 so that Invalidate and the events return early for the rest of
  // destruction; nothing brings it back down.
  FUpdateCount += 65535;
  // unique_ptr::reset clears the pointer before deleting the list, so RemoveTarget and
  // ForgetTarget, called by a dying target, see FTargets null and return. The lock makes the
  // freeing wait for a thread walking the list.
  TLockGuard L(FLock);
  // The list pointer is gone before the targets are freed, so that their
  // leaving finds nothing to take them out of.
  FTargets.reset();
}

void TVekGround::SetView(TVekGroundView* View) { FView = View; }

// --- Set-up ---

void TVekGround::Init(int32_t DirectionsCount, TVekExercise* Exercise) {
  // UpdateMinSize runs again at the end because SetDirectionsCount skips it when the count is
  // unchanged, while the exercise may be new. SetDirectionsCount's repaint is held back, and
  // EndUpdate repaints once.
  MeasureMargins();
  TVekGroundUpdate U(*this);
  FExercise = Exercise;
  SetDirectionsCount(DirectionsCount);
  UpdateMinSize();
}

void TVekGround::MeasureMargins() {
  // Without a view the extent is zero, which gives margins of 4 and 6.
  const TSize E = FView ? FView->GroundTextExtent("0000") : TSize{};
  FVMargin = E.cy + 4;
  FHMargin = E.cx + 6;
}

// --- Directions ---

void TVekGround::SetDirectionsCount(int32_t Value) {
  // Example: lowering 5 directions with 5 names to 3 cuts the names to 3. Growing back to 5 keeps
  // those 3 names, and directions 4 and 5 fall back to their numbers.
  if (Value == FDirectionsCount || Value < 1) return;
  FDirectionsCount = Value;
  if (static_cast<int32_t>(FDirectionNames.size()) > Value) FDirectionNames.resize(static_cast<size_t>(Value));
  UpdateMinSize();
  Invalidate();
}

std::string TVekGround::GetDirectionName(int32_t Index) const {
  // Example with names {"", "B"}: index 0 gives "1", 1 gives "B", 2 gives "3", and -1 gives "-".
  if (Index < 0 || Index >= FDirectionsCount) return "-";
  if (Index < static_cast<int32_t>(FDirectionNames.size()) && !FDirectionNames[static_cast<size_t>(Index)].empty())
    return FDirectionNames[static_cast<size_t>(Index)];
  return std::to_string(Index + 1);
}

void TVekGround::SetDirectionName(int32_t Index, const std::string& Name) {
  if (Index < 0 || Index >= FDirectionsCount) return;
  // The name vector may be shorter than the count. It grows to Index + 1, padding with empty names
  // that read as numbers.
  if (static_cast<int32_t>(FDirectionNames.size()) <= Index) FDirectionNames.resize(static_cast<size_t>(Index) + 1);
  FDirectionNames[static_cast<size_t>(Index)] = Name;
}

void TVekGround::SetOption(int32_t& Field, int32_t Value) {
  Field = Value;
  DoOptionsChanged();
  Invalidate();
}

// --- Update counter and notifications ---

void TVekGround::BeginUpdate() { ++FUpdateCount; }

void TVekGround::EndUpdate() {
  // Only the outermost EndUpdate delivers. The repaint comes first, then each Do* call clears its
  // own pending flag.
  if (--FUpdateCount != 0) return;
  Invalidate();
  if (FFocusPending) DoChangeFocus(nullptr);
  if (FStatePending) DoChangeState(nullptr);
  if (FOptionsPending) DoOptionsChanged();
}

void TVekGround::Invalidate() {
  // Off the main thread the repaint is only flagged, not counted; DeliverDeferred repaints later.
  if (!IsMainThread()) {
    FDeferredRepaint.store(true);
    return;
  }
  // Inside an update nothing is marked, because EndUpdate repaints unconditionally when the
  // counter reaches 0.
  if (FUpdateCount.load() > 0) return;
  ++FRepaints;
  if (FView) FView->GroundRepaint();
}

void TVekGround::DoChangeFocus(TVekTarget* Sender) {
  if (!IsMainThread()) {
    FDeferredFocus.store(true);
    return;
  }
  // Without a handler nothing is marked pending, so a handler assigned later gets no replay of
  // earlier changes.
  if (!OnChangeFocus) return;
  if (FUpdateCount.load() > 0) {
    FFocusPending = true;
    return;
  }
  FFocusPending = false;
  OnChangeFocus(Sender);
}

void TVekGround::DoChangeState(TVekTarget* Sender) {
  if (!IsMainThread()) {
    FDeferredState.store(true);
    return;
  }
  if (!OnChangeState) return;
  if (FUpdateCount.load() > 0) {
    FStatePending = true;
    return;
  }
  FStatePending = false;
  OnChangeState(Sender);
}

void TVekGround::DoOptionsChanged() {
  // Options have no off-thread path; inside an update they are only marked pending.
  if (!OnOptionsChanged) return;
  if (FUpdateCount.load() > 0) {
    FOptionsPending = true;
    return;
  }
  FOptionsPending = false;
  OnOptionsChanged(*this);
}

bool TVekGround::HasDeferredChanges() const {
  return FDeferredRepaint.load() || FDeferredState.load() || FDeferredFocus.load();
}

void TVekGround::DeliverDeferred() {
  // exchange clears each flag as it reads it, so a flag that another thread sets afterwards stays
  // set for the next delivery.
  if (FDeferredRepaint.exchange(false)) Invalidate();
  if (FDeferredFocus.exchange(false)) DoChangeFocus(nullptr);
  if (FDeferredState.exchange(false)) DoChangeState(nullptr);
}

// --- The target list ---

TVekTargetList& TVekGround::LockTargets() {
  // The lock stays held after return, and each LockTargets needs its own UnlockTargets. Because
  // the lock is recursive, the same thread may take it again.
  FLock.lock();
  return *FTargets;
}

bool TVekGround::TryLockTargets(TVekTargetList*& List) {
  // List is null when another thread holds the lock; UnlockTargets is due only after a true
  // result.
  List = FLock.try_lock() ? FTargets.get() : nullptr;
  return List != nullptr;
}

void TVekGround::UnlockTargets() { FLock.unlock(); }

int32_t TVekGround::GetTargetCount() const {
  TLockGuard L(FLock);
  return FTargets->Count();
}

TVekTarget* TVekGround::GetTarget(int32_t Index) const {
  TLockGuard L(FLock);
  return FTargets->Items(Index);
}

TVekTarget* TVekGround::FindTargetByAddress(uint8_t Address) const {
  TLockGuard L(FLock);
  return FTargets->FindByAddress(Address);
}

TVekTarget* TVekGround::FindTargetBySerial(uint64_t Serial) const {
  TLockGuard L(FLock);
  return FTargets->FindBySerial(Serial);
}

TVekTarget* TVekGround::CreateTarget(uint8_t Address, uint64_t Serial, TVekTargetPurpose Purpose,
                                     TNelpTargetType Type) {
  // The recursive lock lets SelectAll and AddTarget take it again on this thread.
  TLockGuard L(FLock);
  SelectAll(false);
  auto T = std::make_unique<TVekTarget>(*this, Address, static_cast<uint32_t>(Serial), Purpose, Type);
  TVekTarget* P = T.get();
  return AddTarget(std::move(T)) >= 0 ? P : nullptr;
}

int32_t TVekGround::AddTarget(std::unique_ptr<TVekTarget> Target) {
  TLockGuard L(FLock);
  return FTargets->AddTarget(std::move(Target));
}

int32_t TVekGround::AddTargetAt(std::unique_ptr<TVekTarget> Target, const TPoint& P) {
  TLockGuard L(FLock);
  // Position and selection are set before adding, so the target enters the list already placed and
  // selected.
  Target->SetPosition(P);
  Target->SetSelected(true);
  return AddTarget(std::move(Target));
}

int32_t TVekGround::RemoveTarget(TVekTarget* Target) {
  TLockGuard L(FLock);
  // FTargets is null during the destructor's reset, and Clearing() is above 0 while the list
  // clears itself. In both cases the call returns -1 without searching.
  if (!FTargets || FTargets->Clearing() > 0) return -1;
  const int32_t Index = FTargets->IndexOfTarget(Target);
  if (Index < 0) return -1;
  FTargets->Delete(Index);
  Invalidate();
  return Index;
}

void TVekGround::ForgetTarget(TVekTarget* Target) {
  // These main-thread pointers are dropped before the lock is taken.
  if (MouseTarget == Target) MouseTarget = nullptr;
  if (HotTarget == Target) HotTarget = nullptr;
  TLockGuard L(FLock);
  if (!FTargets) return;
  for (int32_t I = 0; I < FTargets->Count(); ++I) FTargets->Items(I)->ForgetCar(Target);
}

int32_t TVekGround::CountOnCarTargets() {
  TLockGuard L(FLock);
  int32_t N = 0;
  // The comparison adds 1 for each on-car target and 0 otherwise.
  for (int32_t I = 0; I < FTargets->Count(); ++I) N += FTargets->Items(I)->Purpose() == tpOnCar;
  return N;
}

bool TVekGround::HasPlacedTargets() const {
  TLockGuard L(FLock);
  return FTargets->HasPlaced(TargetTypes(ttTarget));
}
bool TVekGround::HasSelectedTargets() const {
  TLockGuard L(FLock);
  return FTargets->HasSelected(TargetTypes(ttTarget));
}
bool TVekGround::HasTargetsInDirection(int32_t Direction) const {
  TLockGuard L(FLock);
  return FTargets->HasInDirection(Direction, TargetTypes(ttTarget));
}
bool TVekGround::HasTargetsInLine(int32_t Line) const {
  TLockGuard L(FLock);
  return FTargets->HasInLine(Line, TargetTypes(ttTarget));
}
bool TVekGround::HasPlacedCars() const {
  TLockGuard L(FLock);
  return FTargets->HasPlaced(TargetTypes(ttCar));
}
bool TVekGround::HasSelectedCars() const {
  TLockGuard L(FLock);
  return FTargets->HasSelected(TargetTypes(ttCar));
}
bool TVekGround::HasCarsInDirection(int32_t Direction) const {
  TLockGuard L(FLock);
  return FTargets->HasInDirection(Direction, TargetTypes(ttCar));
}
bool TVekGround::HasCarsInLine(int32_t Line) const {
  TLockGuard L(FLock);
  return FTargets->HasInLine(Line, TargetTypes(ttCar));
}

void TVekGround::SelectAll(bool Value) {
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I) FTargets->Items(I)->SetSelected(Value);
}

// --- Operations of the dispatcher's hand-overs ---

template <class F>
void TVekGround::UnderUpdate(F&& Work) {
  // The update opens before the lock is taken, so its EndUpdate, with the repaint and events, runs
  // after the lock is released, since locals are destroyed in reverse order.
  TVekGroundUpdate U(*this);
  TLockGuard L(FLock);
  Work();
}

void TVekGround::MarkPolled() {
  UnderUpdate([this] { FTargets->IncMissedPollsAll(); });
}

void TVekGround::MarkAllDisconnected() {
  UnderUpdate([this] { FTargets->SetAllDisconnected(); });
}

void TVekGround::RemoveLostPoweredOff() {
  UnderUpdate([this] {
    // Walking from the last item lets a freed target take itself out of the list without shifting
    // the items still to be visited.
    FTargets->ForAllFromLast([](TVekTarget& T) {
      if (!T.IsConnected() && T.PoweredOff()) delete &T;
    });
  });
}

void TVekGround::DeleteSelectedDisconnected() {
  UnderUpdate([this] {
    FTargets->ForAllFromLast([](TVekTarget& T) {
      if (!T.IsConnected() && T.Selected()) delete &T;
    });
  });
}

bool TVekGround::HasLostPoweredOff() const {
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I)
    if (!FTargets->Items(I)->IsConnected() && FTargets->Items(I)->PoweredOff()) return true;
  return false;
}

bool TVekGround::HasConnectedTargets() const {
  TLockGuard L(FLock);
  for (int32_t I = 0; I < FTargets->Count(); ++I)
    if (FTargets->Items(I)->IsConnected()) return true;
  return false;
}

// --- Exercise run bookkeeping ---

bool TVekGround::ProcessScheduleReset() {
  if (!FSchedulePending.load()) return false;
  ResetSchedule();
  return true;
}

void TVekGround::ResetSchedule() {
  // The flag is cleared before the walk, so a request made during the reset stays pending for the
  // next call.
  FSchedulePending.store(false);
  TLockGuard L(FLock);
  // One time is read for all placed targets, so they share the same starting moment.
  const TDateTime Time = Now();
  for (int32_t I = 0; I < FTargets->Count(); ++I)
    if (FTargets->Items(I)->Placed()) FTargets->Items(I)->ResetShows(Time);
}

int32_t TVekGround::GetStartTargetID() const { return SessionParams.StartTargetID; }

// --- TVekGroundUpdate ---

TVekGroundUpdate::TVekGroundUpdate(TVekGround& Ground)
    : FGround(Ground.Invoker().IsMainThread() ? &Ground : nullptr), FUnwinding(std::uncaught_exceptions()) {
  if (FGround) FGround->BeginUpdate();
}

TVekGroundUpdate::~TVekGroundUpdate() noexcept(false) {
  if (!FGround) return;
  // Equal counts mean the scope is ending without a new exception, so a handler's exception
  // propagates to the caller.
  if (std::uncaught_exceptions() == FUnwinding) {
    FGround->EndUpdate();  // an event handler's error reaches the caller
    return;
  }
  // While an exception unwinds, the events of the end of the update must not
  // raise a second one.
  try {
    // A throw escaping here during unwinding would call std::terminate, so it is swallowed.
    FGround->EndUpdate();
  } catch (...) {
  }
}
