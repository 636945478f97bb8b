/*
 * Keeps targets in lists sorted by address and then serial, and offers lookups by key, address,
 * serial or pointer, filtered copies, bounding rectangles and all-or-any checks over them.
 * TVekCustomTargetList holds pointers only, with change notifications switched off. TVekTargetList
 * turns notifications on, owns its targets, and frees each one when the list reports it deleted.
 * Through ItemNotify it tells every registered handler of each change, except while Clear runs.
 */
#include "vekGroundLists.h"

#include <algorithm>
#include <cstring>

#include "vekExercise.h"

namespace {

// Returns -1, 0 or 1 rather than a difference, because the gap between two 64-bit serials would
// not fit in an int32.
int32_t CompareSerials(uint64_t A, uint64_t B) { return A < B ? -1 : A > B ? 1 : 0; }

// An empty set (0) matches every type; otherwise the bit at the type's enum value must be set,
// e.g. value 2 needs mask bit 4.
bool TypeIn(const TVekTarget& T, TNelpTargetTypeSet Types) {
  return Types == 0 || ((Types >> static_cast<uint32_t>(T.TargetType())) & 1u) != 0;
}

TRect Union(const TRect& A, const TRect& B) {
  return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
              std::max(A.Bottom, B.Bottom));
}

// These predicates share one signature with an int argument, which some ignore, so CopyIf and
// HasIf can take any of them as one function pointer.
bool IsSelected(const TVekTarget& T, int32_t) { return T.Selected(); }
bool IsPlaced(const TVekTarget& T, int32_t) { return T.Placed(); }
bool InDirection(const TVekTarget& T, int32_t D) { return T.Direction() == D; }
bool InLine(const TVekTarget& T, int32_t L) { return T.Line() == L; }

}  // namespace

// --- TVekCustomTargetList ---

TVekCustomTargetList::TVekCustomTargetList() {
  // A plain view list: sorted, and silent on changes; the owning subclass turns notifications back
  // on.
  SetNotifyEnabled(false);
  SetSorted(true);
}

// Orders by address, then by serial; e.g. addresses 5 and 9 give -4, and equal addresses fall to
// CompareSerials.
int32_t TVekCustomTargetList::Compare(int32_t Index, const void* ValuePtr) {
  const TVekTarget* Value;
  // ValuePtr points at a stored target pointer, not at the target, so the pointer's bytes are
  // copied out first.
  std::memcpy(&Value, ValuePtr, sizeof Value);
  const TVekTarget* Item = static_cast<const TVekTarget*>(ItemAt(Index));
  if (Item->Address() != Value->Address()) return int32_t(Item->Address()) - int32_t(Value->Address());
  return CompareSerials(Item->Serial(), Value->Serial());
}

int32_t TVekCustomTargetList::CompareTargetID(int32_t Index, const void* ValuePtr) const {
  const auto* Key = static_cast<const TVekTargetIDRec*>(ValuePtr);
  const TVekTarget* Item = static_cast<const TVekTarget*>(ItemAt(Index));
  if (Item->Address() != Key->Address) return int32_t(Item->Address()) - int32_t(Key->Address);
  return CompareSerials(Item->Serial(), Key->Serial);
}

// Compares the address alone, so FindAddress matches any target with that address whatever its
// serial.
int32_t TVekCustomTargetList::CompareAddress(int32_t Index, const void* ValuePtr) const {
  return int32_t(static_cast<const TVekTarget*>(ItemAt(Index))->Address()) -
         int32_t(*static_cast<const uint8_t*>(ValuePtr));
}

// Different targets may share an address and serial, so after the key search this walks forward
// over entries with the same key until it meets the very pointer. It returns -1 for null, for an
// unknown key, or when no entry with that key is this object.
int32_t TVekCustomTargetList::IndexOfTarget(const TVekTarget* Target) {
  if (!Target) return -1;
  int32_t Index;
  if (!FindItem(Target, Index)) return -1;
  // Under equal keys the binary search gives the first of them.
  for (; Index < Count(); ++Index) {
    const TVekTarget* Item = static_cast<const TVekTarget*>(ItemAt(Index));
    if (Item == Target) return Index;
    if (Item->Address() != Target->Address() || Item->Serial() != Target->Serial()) break;
  }
  return -1;
}

bool TVekCustomTargetList::Find(uint8_t Address, uint64_t Serial, int32_t& Index) {
  const TVekTargetIDRec Key{Address, Serial};
  return BinarySearch(&Key, Index, [this](int32_t I, const void* V) { return CompareTargetID(I, V); });
}

int32_t TVekCustomTargetList::IndexOf(uint8_t Address, uint64_t Serial) {
  int32_t Index;
  return Find(Address, Serial, Index) ? Index : -1;
}

bool TVekCustomTargetList::FindAddress(uint8_t Address, int32_t& Index) {
  return BinarySearch(&Address, Index, [this](int32_t I, const void* V) { return CompareAddress(I, V); });
}

int32_t TVekCustomTargetList::IndexOfAddress(uint8_t Address) {
  int32_t Index;
  return FindAddress(Address, Index) ? Index : -1;
}

TVekTarget* TVekCustomTargetList::FindByAddress(uint8_t Address) {
  const int32_t Index = IndexOfAddress(Address);
  return Index >= 0 ? Items(Index) : nullptr;
}

// A linear scan, because the list is ordered by address first and serials alone follow no order.
int32_t TVekCustomTargetList::IndexOfSerial(uint64_t Serial) const {
  for (int32_t I = 0; I < Count(); ++I)
    if (static_cast<const TVekTarget*>(ItemAt(I))->Serial() == Serial) return I;
  return -1;
}

TVekTarget* TVekCustomTargetList::FindBySerial(uint64_t Serial) const {
  const int32_t Index = IndexOfSerial(Serial);
  return Index >= 0 ? Items(Index) : nullptr;
}

// Removes only the one entry that the address search returns, even when several targets share the
// address.
bool TVekCustomTargetList::DeleteAddress(uint8_t Address) {
  const int32_t Index = IndexOfAddress(Address);
  if (Index < 0) return false;
  Delete(Index);
  return true;
}

bool TVekCustomTargetList::DeleteSerial(uint64_t Serial) {
  const int32_t Index = IndexOfSerial(Serial);
  if (Index < 0) return false;
  Delete(Index);
  return true;
}

// The list is sorted by address, so the last entry holds the highest address; an empty list gives
// -1.
int32_t TVekCustomTargetList::LastAddress() const { return Count() > 0 ? Last()->Address() : -1; }

int32_t TVekCustomTargetList::FirstSelectedIndex() const {
  for (int32_t I = 0; I < Count(); ++I)
    if (Items(I)->Selected()) return I;
  return -1;
}

int32_t TVekCustomTargetList::LastSelectedIndex() const {
  for (int32_t I = Count() - 1; I >= 0; --I)
    if (Items(I)->Selected()) return I;
  return -1;
}

TVekTarget* TVekCustomTargetList::FirstSelected() const {
  const int32_t I = FirstSelectedIndex();
  return I >= 0 ? Items(I) : nullptr;
}

TVekTarget* TVekCustomTargetList::LastSelected() const {
  const int32_t I = LastSelectedIndex();
  return I >= 0 ? Items(I) : nullptr;
}

// The first item seeds the rectangle so that the zeroed start is not merged in; an empty list
// returns the zero rectangle.
TRect TVekCustomTargetList::BoundsRect() const {
  TRect R{};
  for (int32_t I = 0; I < Count(); ++I) R = I == 0 ? Items(I)->BoundsRect() : Union(R, Items(I)->BoundsRect());
  return R;
}

// With nothing selected the result is the zero rectangle, which cannot be told apart from a real
// rectangle at the origin.
TRect TVekCustomTargetList::SelectedBoundsRect() const {
  TRect R{};
  bool Any = false;
  for (int32_t I = 0; I < Count(); ++I) {
    const TVekTarget* T = Items(I);
    if (!T->Selected()) continue;
    R = Any ? Union(R, T->BoundsRect()) : T->BoundsRect();
    Any = true;
  }
  return R;
}

// Each bool adds 0 or 1.
int32_t TVekCustomTargetList::PlacedCount() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I) N += Items(I)->Placed();
  return N;
}

// Skips targets that the filters reject and stops the walk as soon as Visit returns false.
template <class F>
void TVekCustomTargetList::ForEach(bool PlacedOnly, bool ExerciseOnly, F&& Visit) const {
  for (int32_t I = 0; I < Count(); ++I) {
    const TVekTarget& T = *Items(I);
    if ((PlacedOnly && !T.Placed()) || (ExerciseOnly && !T.TakesPart())) continue;
    if (!Visit(T)) return;
  }
}

// Counts placed targets only; with none, or with no positive travel time, the result is 0.
int32_t TVekCustomTargetList::MaxTravelTime(bool ExerciseOnly) const {
  int32_t Max = 0;
  ForEach(true, ExerciseOnly, [&](const TVekTarget& T) {
    Max = std::max(Max, T.TravelTime());
    return true;
  });
  return Max;
}

// Dest is cleared first and then gets the same pointers, in this list's order.
void TVekCustomTargetList::CopyIf(TVekCustomTargetList& Dest, TNelpTargetTypeSet Types,
                                  bool (*Match)(const TVekTarget&, int32_t), int32_t Arg) const {
  Dest.Clear();
  for (int32_t I = 0; I < Count(); ++I) {
    TVekTarget* T = Items(I);
    if (Match(*T, Arg) && TypeIn(*T, Types)) Dest.Add(T);
  }
}

bool TVekCustomTargetList::HasIf(TNelpTargetTypeSet Types, bool (*Match)(const TVekTarget&, int32_t),
                                 int32_t Arg) const {
  for (int32_t I = 0; I < Count(); ++I)
    if (Match(*Items(I), Arg) && TypeIn(*Items(I), Types)) return true;
  return false;
}

void TVekCustomTargetList::CopySelected(TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const {
  CopyIf(Dest, Types, IsSelected, 0);
}
void TVekCustomTargetList::CopyPlaced(TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const {
  CopyIf(Dest, Types, IsPlaced, 0);
}
void TVekCustomTargetList::CopyDirection(int32_t Direction, TVekCustomTargetList& Dest,
                                         TNelpTargetTypeSet Types) const {
  CopyIf(Dest, Types, InDirection, Direction);
}
void TVekCustomTargetList::CopyLine(int32_t Line, TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const {
  CopyIf(Dest, Types, InLine, Line);
}
bool TVekCustomTargetList::HasSelected(TNelpTargetTypeSet Types) const { return HasIf(Types, IsSelected, 0); }
bool TVekCustomTargetList::HasPlaced(TNelpTargetTypeSet Types) const { return HasIf(Types, IsPlaced, 0); }
bool TVekCustomTargetList::HasInDirection(int32_t Direction, TNelpTargetTypeSet Types) const {
  return HasIf(Types, InDirection, Direction);
}
bool TVekCustomTargetList::HasInLine(int32_t Line, TNelpTargetTypeSet Types) const {
  return HasIf(Types, InLine, Line);
}

void TVekCustomTargetList::IncMissedPollsAll() {
  ForAllFromLast([](TVekTarget& T) { T.IncMissedPolls(); });
}
void TVekCustomTargetList::SetAllDisconnected() {
  ForAllFromLast([](TVekTarget& T) { T.SetDisconnected(); });
}
void TVekCustomTargetList::ClearHitsAll() {
  ForAllFromLast([](TVekTarget& T) { T.ClearHits(); });
}

// True only when at least one target was considered and every considered one holds; the walk stops
// at the first failure. An empty list, or one where nothing is considered, gives false.
template <class FConsider, class FHolds>
bool TVekCustomTargetList::AllConsidered(bool PlacedOnly, bool ExerciseOnly, FConsider&& Consider,
                                         FHolds&& Holds) const {
  bool Any = false, All = true;
  ForEach(PlacedOnly, ExerciseOnly, [&](const TVekTarget& T) {
    if (!Consider(T)) return true;
    Any = true;
    All = Holds(T);
    return All;
  });
  return Any && All;
}

// Only ttTarget and ttSwivel count, so a list holding only cars reports false.
bool TVekCustomTargetList::AllTargetsDown(bool PlacedOnly, bool ExerciseOnly) const {
  return AllConsidered(
      PlacedOnly, ExerciseOnly,
      [](const TVekTarget& T) { return T.TargetType() == ttTarget || T.TargetType() == ttSwivel; },
      [](const TVekTarget& T) { return T.Posture() == tpsDown; });
}

bool TVekCustomTargetList::AllTargetsHit(bool PlacedOnly, bool ExerciseOnly) const {
  return AllConsidered(PlacedOnly, ExerciseOnly, [](const TVekTarget&) { return true; },
                       [](const TVekTarget& T) { return T.HasHits(); });
}

bool TVekCustomTargetList::NoTargetHit(bool PlacedOnly, bool ExerciseOnly) const {
  return AllConsidered(PlacedOnly, ExerciseOnly, [](const TVekTarget&) { return true; },
                       [](const TVekTarget& T) { return T.TotalHits() == 0; });
}

// Moving is overwritten on each visit, but the walk stops once it turns true, so the final value
// is true only if a moving car was met.
bool TVekCustomTargetList::AnyCarMoving(bool PlacedOnly, bool ExerciseOnly) const {
  bool Moving = false;
  ForEach(PlacedOnly, ExerciseOnly, [&](const TVekTarget& T) {
    Moving = T.TargetType() == ttCar && T.Moving();
    return !Moving;
  });
  return Moving;
}

// Always limited to targets taking part; each is done once shown at least as often as its exercise
// entry's Count.
bool TVekCustomTargetList::AllShowsDone(bool PlacedOnly) const {
  return AllConsidered(PlacedOnly, true, [](const TVekTarget&) { return true; },
                       [](const TVekTarget& T) { return T.ShowCount() >= T.ExerciseTarget()->Count; });
}

// --- TVekTargetList ---

TVekTargetList::TVekTargetList() { SetNotifyEnabled(true); }

TVekTargetList::~TVekTargetList() { Clear(); }

// The list takes over the raw pointer; if Add throws and the pointer did not get in, it is deleted
// here before the exception goes on.
int32_t TVekTargetList::AddTarget(std::unique_ptr<TVekTarget> Target) {
  TVekTarget* T = Target.release();
  try {
    return TCustomSortedList::Add(T);
  } catch (...) {
    if (IndexOfTarget(T) < 0) delete T;  // not taken over
    throw;
  }
}

// The caller becomes the owner of the extracted target through the returned unique_ptr.
std::unique_ptr<TVekTarget> TVekTargetList::ExtractTarget(int32_t Index) {
  return std::unique_ptr<TVekTarget>(static_cast<TVekTarget*>(ExtractAt(Index)));
}

// A counter rather than a flag, so nested clears work; it is lowered again when the base Clear
// throws.
void TVekTargetList::Clear() {
  ++FClearing;
  try {
    TVekCustomTargetList::Clear();
  } catch (...) {
    --FClearing;
    throw;
  }
  --FClearing;
}

int32_t TVekTargetList::AddNotifyHandler(const TVekTargetListNotifyEvent& Handler) {
  return FHandlers.Add(Handler.Method());
}

bool TVekTargetList::RemoveNotifyHandler(const TVekTargetListNotifyEvent& Handler) {
  return FHandlers.Remove(Handler.Method()) >= 0;
}

void TVekTargetList::ItemNotify(void* Item, TListNotification Action) {
  auto* T = static_cast<TVekTarget*>(Item);
  if (!T) return;
  // A deleted target is freed after the handlers have seen it (also when one
  // of them fails); a target being destroyed is freeing itself already.
  std::unique_ptr<TVekTarget> Owned(Action == lnDeleted && !T->Destroying() ? T : nullptr);
  if (FClearing > 0) return;
  // N is taken up front, so handlers added during this call wait for the next notification; the
  // Count check stops the loop early if handlers are removed meanwhile.
  const int32_t N = FHandlers.Count();
  for (int32_t I = 0; I < N && I < FHandlers.Count(); ++I)
    TVekTargetListNotifyEvent::FromMethod(FHandlers.GetItemUnchecked(I))(*this, T, Action);
}
