// crvTargetList: the exercise editor's list of targets, cars and the targets
// mounted on cars, kept in the order the document is written in: ascending
// milestone, and within one milestone the higher type first (platform, car,
// lift, swivel, tilting), so a car comes before its targets. Entries with
// equal keys keep the newest first. The list owns its entries.
//
// An entry stays where it was inserted: changing its milestone or type in
// place does not move it. Deleting a car leaves the targets mounted on it in
// the list as free targets.
#pragma once

#include <cstdint>

#include "crvTargetItem.h"
#include "keListsBase.h"

class TCrvTargetList : public TCustomSortedList {
 public:
  TCrvTargetList();
  ~TCrvTargetList() override;

  // The entry at Index; raises "List index (%d) out of bounds" outside the list.
  [[nodiscard]] TCrvTargetItem* GetItem(int32_t Index) const;

  // Adds a free target (BRate = Rate) and returns it.
  TCrvTargetItem* AddTarget(TNelpTargetType TargetType, int32_t Milestone, int32_t Duration,
                            int32_t Delay, int32_t Interval, int32_t Count, int32_t Rate,
                            bool OnHit, uint8_t Imitation, TNelpHeaterRate Heater);
  // Adds a target mounted on Car, at the car's milestone, and returns it.
  TCrvTargetItem* AddTargetOnCar(TCrvTargetItem* Car, TNelpTargetType TargetType,
                                 int32_t Duration, int32_t Delay, int32_t Interval, int32_t Count,
                                 int32_t Rate, int32_t BRate, bool OnHit, uint8_t Imitation,
                                 TNelpHeaterRate Heater);
  // Adds a car (OnHit: return on a hit) and returns it; a speed of 0 or less
  // is stored as 50 (2 m/s).
  TCrvTargetItem* AddCar(int32_t Milestone, int32_t Speed, int32_t Delay, int32_t Interval,
                         int32_t Count, bool OnHit, uint8_t Imitation);

  // By milestone ascending, then by type descending.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;

 protected:
  // Frees a deleted entry; the entries mounted on a deleted car become free.
  void ItemNotify(void* Item, TListNotification Action) override;

 private:
  TCrvTargetItem* Take(TCrvTargetItem* Item);
};
