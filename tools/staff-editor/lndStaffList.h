// lndStaffList: the staff editor's list of roster entries. The window keeps
// two, the commanders and the soldiers, in document order: the first
// commander leads the firing, the soldiers' order is the firing queue.
#pragma once

#include <string>

#include "keListsBase.h"
#include "lndStaffItem.h"

// Owns its entries: deleting one or clearing the list frees them; Move
// (of the base list) frees nothing.
class TLndStaffList : public TCustomSortedList {
 public:
  TLndStaffList() = default;
  ~TLndStaffList() override;

  // The entry at Index; raises "List index (%d) out of bounds" outside the list.
  [[nodiscard]] TLndStaffItem* GetItem(int32_t Index) const;
  // Appends a new soldier (not disabled) with these values.
  TLndStaffItem* AddSoldier(char WeaponType, const std::string& WeaponModel, const std::string& Post,
                            const std::string& Rank, const std::string& FirstName,
                            const std::string& MiddleName, const std::string& LastName);
  // Appends a new commander (no weapon) with these values.
  TLndStaffItem* AddCommander(const std::string& Post, const std::string& Rank, const std::string& FirstName,
                              const std::string& MiddleName, const std::string& LastName);

  // The entries that are not disabled.
  [[nodiscard]] int32_t EnabledCount() const;
  // The names of the weapon types of the entries that are not disabled, each
  // once, in the weapon-type table's order, joined by ", "; "" for none.
  void WeaponSummary(std::string& S) const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};
