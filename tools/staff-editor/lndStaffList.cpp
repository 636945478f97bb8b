/*
 * Keeps roster entries on the heap and deletes each one when the base list reports it deleted.
 * Adding goes through AddSoldier; the counts and summaries skip disabled entries.
 */
#include "lndStaffList.h"

#include <memory>

#include "vekCommon.h"

// Clear runs here rather than in the base destructor, because there the ItemNotify override would
// no longer be called and the entries would not be deleted.
TLndStaffList::~TLndStaffList() { Clear(); }

TLndStaffItem* TLndStaffList::GetItem(int32_t Index) const {
  return static_cast<TLndStaffItem*>(TCustomSortedList::GetItem(Index));
}

TLndStaffItem* TLndStaffList::AddSoldier(char WeaponType, const std::string& WeaponModel, const std::string& Post,
                                         const std::string& Rank, const std::string& FirstName,
                                         const std::string& MiddleName, const std::string& LastName) {
  // The unique_ptr frees the entry if Add throws; once the entry is added, ownership passes to the
  // list.
  auto Item = std::make_unique<TLndStaffItem>();
  Item->SetData(WeaponType, WeaponModel, Post, Rank, FirstName, MiddleName, LastName);
  Add(static_cast<void*>(Item.get()));
  return Item.release();
}

TLndStaffItem* TLndStaffList::AddCommander(const std::string& Post, const std::string& Rank,
                                           const std::string& FirstName, const std::string& MiddleName,
                                           const std::string& LastName) {
  return AddSoldier(0, std::string(), Post, Rank, FirstName, MiddleName, LastName);
}

int32_t TLndStaffList::EnabledCount() const {
  int32_t N = 0;
  for (int32_t I = 0; I < Count(); ++I)
    if (!GetItem(I)->Disabled) ++N;
  return N;
}

void TLndStaffList::WeaponSummary(std::string& S) const {
  TVekWeaponTypeSet Used = 0;
  for (int32_t I = 0; I < Count(); ++I) {
    const TLndStaffItem* Item = GetItem(I);
    TVekWeaponType T;
    // Disabled entries and letters that name no weapon type are skipped; the set keeps each type
    // once.
    if (!Item->Disabled && WeaponTypeByIdent(Item->WeaponType, T)) Used |= VekSetOf(T);
  }
  WeaponTypesToNames(S, Used);
}

void TLndStaffList::ItemNotify(void* Item, TListNotification Action) {
  // The base is notified first, while the pointer is still valid; only then is the entry deleted.
  TCustomSortedList::ItemNotify(Item, Action);
  if (Action == lnDeleted) delete static_cast<TLndStaffItem*>(Item);
}
