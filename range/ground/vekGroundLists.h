// vekGroundLists: lists of targets, always sorted by target number and then
// serial number. TVekCustomTargetList only refers to its targets (commands
// fill one for the moment and hand it on); TVekTargetList is the one list
// that owns the targets of a range view and tells its handlers of every
// target added, extracted or deleted.
//
// The lists have no lock of their own: the range view's list is read and
// changed only under the range view's target lock.
#pragma once

#include <cstdint>
#include <memory>

#include "Types.h"
#include "keListsBase.h"
#include "keListsQueues.h"
#include "vekGroundTarget.h"

class TVekTargetList;

// Search key of a target: number and serial (the target stores a 32-bit
// serial, compared as the same unsigned value).
struct TVekTargetIDRec {
  uint8_t Address = 0;
  uint64_t Serial = 0;
};

// A set of device types: bit i is the type of ordinal i; the empty set
// stands for any type.
using TNelpTargetTypeSet = uint32_t;
template <class... T>
constexpr TNelpTargetTypeSet TargetTypes(T... Types) {
  return (TNelpTargetTypeSet(0) | ... | (TNelpTargetTypeSet(1) << static_cast<uint32_t>(Types)));
}

// Handler of the owning list: (the list, the target, the action). It has an
// identity (object and function), so adding it twice is refused and removing
// finds it.
using TVekTargetListNotifyEvent = TMethodRef<TVekTargetList& /*Sender*/, TVekTarget*, TListNotification>;

// Refers to targets; freeing it or deleting from it leaves them alone.
class TVekCustomTargetList : public TCustomSortedList {
 public:
  // Empty, sorted, equal keys accepted, no item notifications.
  TVekCustomTargetList();

  // The target at Index; "List index (%d) out of bounds" outside the list.
  [[nodiscard]] TVekTarget* Items(int32_t Index) const { return static_cast<TVekTarget*>(GetItem(Index)); }
  [[nodiscard]] TVekTarget* GetItem(int32_t Index) const {
    return static_cast<TVekTarget*>(TCustomSortedList::GetItem(Index));
  }
  // Appends at the (number, serial) place, before the equal entries; its index.
  int32_t Add(TVekTarget* Target) { return TCustomSortedList::Add(Target); }

  // The item at Index against the target ValuePtr points to: number, then serial.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  // The item against a TVekTargetIDRec: number, then serial.
  int32_t CompareTargetID(int32_t Index, const void* ValuePtr) const;
  // The item against a number (one byte).
  int32_t CompareAddress(int32_t Index, const void* ValuePtr) const;

  // --- Lookups ---
  // The index of this very target (among entries of equal key too); -1 for
  // null or one not listed.
  [[nodiscard]] int32_t IndexOfTarget(const TVekTarget* Target);
  // Binary search by number and serial; Index is the entry or the insertion place.
  bool Find(uint8_t Address, uint64_t Serial, int32_t& Index);
  [[nodiscard]] int32_t IndexOf(uint8_t Address, uint64_t Serial);
  // Binary search by number; with several entries of one number, the first
  // (lowest serial).
  bool FindAddress(uint8_t Address, int32_t& Index);
  [[nodiscard]] int32_t IndexOfAddress(uint8_t Address);
  [[nodiscard]] TVekTarget* FindByAddress(uint8_t Address);
  // Linear scan from the start.
  [[nodiscard]] int32_t IndexOfSerial(uint64_t Serial) const;
  [[nodiscard]] TVekTarget* FindBySerial(uint64_t Serial) const;
  // Delete the entry found as above; False when there is none.
  bool DeleteAddress(uint8_t Address);
  bool DeleteSerial(uint64_t Serial);

  [[nodiscard]] TVekTarget* First() const { return static_cast<TVekTarget*>(TCustomSortedList::First()); }
  [[nodiscard]] TVekTarget* Last() const { return static_cast<TVekTarget*>(TCustomSortedList::Last()); }
  // The number of the last target; -1 when empty.
  [[nodiscard]] int32_t LastAddress() const;
  [[nodiscard]] int32_t FirstSelectedIndex() const;
  [[nodiscard]] int32_t LastSelectedIndex() const;
  [[nodiscard]] TVekTarget* FirstSelected() const;
  [[nodiscard]] TVekTarget* LastSelected() const;
  // The smallest rectangle holding the bounds of all (the selected) targets;
  // all zero when there are none.
  [[nodiscard]] TRect BoundsRect() const;
  [[nodiscard]] TRect SelectedBoundsRect() const;
  [[nodiscard]] int32_t PlacedCount() const;
  // The largest travel time among placed targets (those that take part in
  // a run when ExerciseOnly); 0 when none.
  [[nodiscard]] int32_t MaxTravelTime(bool ExerciseOnly = false) const;

  // --- Filtered copies: Dest is cleared, then gets every matching target
  // whose type is in Types (any type for the empty set), in list order.
  void CopySelected(TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const;
  void CopyPlaced(TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const;
  void CopyDirection(int32_t Direction, TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const;
  void CopyLine(int32_t Line, TVekCustomTargetList& Dest, TNelpTargetTypeSet Types) const;
  [[nodiscard]] bool HasSelected(TNelpTargetTypeSet Types) const;
  [[nodiscard]] bool HasPlaced(TNelpTargetTypeSet Types) const;
  [[nodiscard]] bool HasInDirection(int32_t Direction, TNelpTargetTypeSet Types) const;
  [[nodiscard]] bool HasInLine(int32_t Line, TNelpTargetTypeSet Types) const;

  // --- Whole-list operations, each applied once to every target held at
  // the start, from the last to the first (a target with AutoRemove may free
  // itself and leave the list meanwhile).
  void IncMissedPollsAll();
  void SetAllDisconnected();
  void ClearHitsAll();

  // --- Queries. PlacedOnly skips targets that are not placed; ExerciseOnly
  // skips targets that take no part in a run (TakesPart: without an
  // exercise entry, or on a direction without a shooter).
  // Targets and swivels considered: at least one, and all down.
  [[nodiscard]] bool AllTargetsDown(bool PlacedOnly, bool ExerciseOnly = false) const;
  // At least one considered, and every one has hits.
  [[nodiscard]] bool AllTargetsHit(bool PlacedOnly, bool ExerciseOnly = false) const;
  // At least one considered, and none has hits.
  [[nodiscard]] bool NoTargetHit(bool PlacedOnly, bool ExerciseOnly = false) const;
  // A considered car is moving.
  [[nodiscard]] bool AnyCarMoving(bool PlacedOnly, bool ExerciseOnly = false) const;
  // At least one considered, and each has made the shows of its exercise
  // entry. A target that takes no part is not considered.
  [[nodiscard]] bool AllShowsDone(bool PlacedOnly) const;

  // Applies once to every target held at the start, from the last to the
  // first; Apply may free its target (a handler may take more than one away).
  template <class F>
  void ForAllFromLast(F&& Apply) {
    for (int32_t I = Count() - 1; I >= 0; --I)
      if (I < Count()) Apply(*Items(I));
  }

 protected:
  // Walks the targets matching the filter; stops when Visit returns False.
  template <class F>
  void ForEach(bool PlacedOnly, bool ExerciseOnly, F&& Visit) const;
  void CopyIf(TVekCustomTargetList& Dest, TNelpTargetTypeSet Types, bool (*Match)(const TVekTarget&, int32_t),
              int32_t Arg) const;
  bool HasIf(TNelpTargetTypeSet Types, bool (*Match)(const TVekTarget&, int32_t), int32_t Arg) const;
  // At least one target of the filter is considered, and Holds for each
  // considered one (the walk stops at the first for which it does not).
  template <class FConsider, class FHolds>
  bool AllConsidered(bool PlacedOnly, bool ExerciseOnly, FConsider&& Consider, FHolds&& Holds) const;
};

// The owning list of a range view.
class TVekTargetList : public TVekCustomTargetList {
 public:
  // Item notifications on, no handlers.
  TVekTargetList();
  // Frees the targets still held; no handler is called for them.
  ~TVekTargetList() override;

  // Takes the target over; its index.
  int32_t AddTarget(std::unique_ptr<TVekTarget> Target);
  // Removes the target at Index and hands it to the caller (reported lnExtracted).
  [[nodiscard]] std::unique_ptr<TVekTarget> ExtractTarget(int32_t Index);
  // Frees every target, last first, without calling the handlers.
  void Clear() override;
  // > 0 while the list is being cleared.
  [[nodiscard]] int32_t Clearing() const { return FClearing; }

  // Refused (-1) when empty or already listed.
  int32_t AddNotifyHandler(const TVekTargetListNotifyEvent& Handler);
  // Whether the handler was listed.
  bool RemoveNotifyHandler(const TVekTargetListNotifyEvent& Handler);
  [[nodiscard]] int32_t HandlerCount() const { return FHandlers.Count(); }

 protected:
  // Calls the handlers (the number taken at the start), then frees a deleted
  // target unless it is being destroyed; while clearing only frees.
  void ItemNotify(void* Item, TListNotification Action) override;

 private:
  int32_t FClearing = 0;
  TMethodList FHandlers;
};
