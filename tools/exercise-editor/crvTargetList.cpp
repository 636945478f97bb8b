/*
 * Owns the target list's entries and keeps them sorted through the base list's Compare: by
 * ascending milestone, then by descending type. Each Add function builds an entry with new and
 * passes it to Take, which inserts it and frees it if the insertion throws. When the base list
 * deletes an entry, ItemNotify unlinks every remaining target that points to it as its car, and
 * then frees it.
 */
#include "crvTargetList.h"

#include <cstring>
#include <memory>

namespace {

// Returns -1, 0 or 1 without subtracting, so extreme values cannot overflow.
int32_t CompareInts(int32_t A, int32_t B) { return (A > B) - (A < B); }

}  // namespace

TCrvTargetList::TCrvTargetList() {
  // Equal keys are allowed, so several entries may share one milestone and type.
  SetDuplicates(dupAccept);
  SetSorted(true);
}

TCrvTargetList::~TCrvTargetList() { Clear(); }

TCrvTargetItem* TCrvTargetList::GetItem(int32_t Index) const {
  return static_cast<TCrvTargetItem*>(TCustomSortedList::GetItem(Index));
}

int32_t TCrvTargetList::Compare(int32_t Index, const void* ValuePtr) {
  const TCrvTargetItem* Value;
  // ValuePtr points at a stored pointer, not at an entry; memcpy reads that pointer out.
  std::memcpy(&Value, ValuePtr, sizeof Value);
  const auto* Item = static_cast<const TCrvTargetItem*>(ItemAt(Index));
  if (const int32_t C = CompareInts(Item->Milestone, Value->Milestone)) return C;
  // The arguments are swapped to sort by descending type, so at one milestone a car sorts before a
  // tilting target.
  return CompareInts(Value->TargetType, Item->TargetType);
}

void TCrvTargetList::ItemNotify(void* Item, TListNotification Action) {
  // Only deletions matter; other notifications leave the entry alone.
  if (Action != lnDeleted) return;
  auto* Entry = static_cast<TCrvTargetItem*>(Item);
  // The entry has left the list already; what is left may refer to it.
  for (int32_t I = 0; I < Count(); ++I) {
    auto* Other = static_cast<TCrvTargetItem*>(ItemAt(I));
    // The mounted targets of a deleted car become free targets at their current milestone.
    if (Other->Car == Entry) Other->Car = nullptr;
  }
  delete Entry;
}

TCrvTargetItem* TCrvTargetList::Take(TCrvTargetItem* Item) {
  // Holds the entry while Add runs: if Add throws, the entry is freed; otherwise ownership passes
  // to the list.
  std::unique_ptr<TCrvTargetItem> Owned(Item);
  Add(static_cast<void*>(Item));
  return Owned.release();
}

namespace {

// A target entry with the values that free and mounted targets share.
TCrvTargetItem* NewTarget(TNelpTargetType TargetType, int32_t Duration, int32_t Delay, int32_t Interval,
                          int32_t Count, int32_t Rate, int32_t BRate, bool OnHit, uint8_t Imitation,
                          TNelpHeaterRate Heater) {
  auto* T = new TCrvTargetItem;
  T->TargetType = TargetType;
  T->Duration = Duration;
  T->Delay = Delay;
  T->Interval = Interval;
  T->Count = Count;
  T->Rate = Rate;
  T->BRate = BRate;
  T->OnHit = OnHit;
  T->Imitation = Imitation;
  T->Heater = Heater;
  return T;
}

}  // namespace

TCrvTargetItem* TCrvTargetList::AddTarget(TNelpTargetType TargetType, int32_t Milestone,
                                          int32_t Duration, int32_t Delay, int32_t Interval,
                                          int32_t Count, int32_t Rate, bool OnHit,
                                          uint8_t Imitation, TNelpHeaterRate Heater) {
  // A free target gets its Rate as its retreat rate too.
  TCrvTargetItem* T = NewTarget(TargetType, Duration, Delay, Interval, Count, Rate, Rate, OnHit, Imitation, Heater);
  T->Milestone = Milestone;
  return Take(T);
}

TCrvTargetItem* TCrvTargetList::AddTargetOnCar(TCrvTargetItem* Car, TNelpTargetType TargetType,
                                               int32_t Duration, int32_t Delay, int32_t Interval,
                                               int32_t Count, int32_t Rate, int32_t BRate,
                                               bool OnHit, uint8_t Imitation,
                                               TNelpHeaterRate Heater) {
  TCrvTargetItem* T = NewTarget(TargetType, Duration, Delay, Interval, Count, Rate, BRate, OnHit, Imitation, Heater);
  // Takes the car's milestone, so it sorts next to its car.
  T->Milestone = Car->Milestone;
  T->Car = Car;
  return Take(T);
}

TCrvTargetItem* TCrvTargetList::AddCar(int32_t Milestone, int32_t Speed, int32_t Delay,
                                       int32_t Interval, int32_t Count, bool OnHit,
                                       uint8_t Imitation) {
  auto* C = new TCrvTargetItem;
  C->TargetType = ttCar;
  C->Milestone = Milestone;
  // A speed of 0 or less becomes 50, which is 2 m/s in units of 1/25 m/s.
  C->Speed = Speed <= 0 ? 50 : Speed;
  C->Delay = Delay;
  C->Interval = Interval;
  C->Count = Count;
  C->OnHit = OnHit;
  C->Imitation = Imitation;
  return Take(C);
}
