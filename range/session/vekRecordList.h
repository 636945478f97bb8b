// vekRecordList: the base of the range's small lists that mirror a database
// table - a sorted list owning records of one type, one record per key,
// loaded from the table once and changed only together with it.
//
// Every change runs its statement while the list is locked and puts the list
// back as it was when the statement fails, so the list and the table never
// disagree; the change event is raised after the lock is released. The lock
// is recursive: readers on other threads take it for each lookup, and code
// that walks the records by pointer holds it for the walk.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "DBQuery.h"
#include "SysUtils.h"
#include "keListsBase.h"
#include "vekData.h"

// TRec has a member function Key() -> uint32_t that orders the records.
template <class TRec>
class TVekRecordList : public TCustomSortedList {
 public:
  ~TVekRecordList() override { Clear(); }

  // The record at Index; raises EListError outside 0..Count - 1.
  [[nodiscard]] TRec* GetItem(int32_t Index) const {
    std::lock_guard<std::recursive_mutex> L(FLock);
    return static_cast<TRec*>(TCustomSortedList::GetItem(Index));
  }
  // The list's lock, for walks over the records.
  [[nodiscard]] std::recursive_mutex& Lock() const { return FLock; }

  // Empties the list and loads it again as it was first loaded, from Data,
  // which stores its changes from now on. The list stays the same object
  // (its change event and whoever holds it keep it); a failure leaves it
  // empty.
  void Reload(TdmoMain& Data) {
    std::lock_guard<std::recursive_mutex> L(FLock);
    FData = &Data;
    Clear();
    LoadRows();
  }

 protected:
  explicit TVekRecordList(TdmoMain& Data) : FData(&Data) {
    SetSorted(true);
    SetDuplicates(dupIgnore);
  }

  // Binary search by key; Index is the record's place or the insertion place.
  bool FindKey(uint32_t Key, int32_t& Index) {
    std::lock_guard<std::recursive_mutex> L(FLock);
    return BinarySearch(&Key, Index, [this](int32_t I, const void* Value) {
      uint32_t K;
      std::memcpy(&K, Value, sizeof K);
      return Order(ItemKey(I), K);
    });
  }

  // Runs SELECT and keeps one record per key from Read(Query) of each row
  // (the first row of a key wins). A failure leaves the list empty. Reload
  // runs the same again.
  void Load(const char* Select, std::function<TRec(TDBQuery&)> Read) {
    FSelect = Select;
    FRead = std::move(Read);
    LoadRows();
  }

  // Inserts Rec in order and runs SQL; when the statement fails the record
  // is removed again and the error passes on. The caller holds the lock.
  int32_t InsertWith(std::unique_ptr<TRec> Rec, const std::string& SQL) {
    const int32_t Index = TCustomSortedList::Add(Rec.get());
    Rec.release();
    try {
      FData->ExecSQL(SQL);
    } catch (...) {
      TCustomList::Delete(Index);
      throw;
    }
    return Index;
  }

  // Runs SQL, then removes the record at Index. The caller holds the lock.
  void DeleteWith(int32_t Index, const std::string& SQL) {
    FData->ExecSQL(SQL);
    TCustomList::Delete(Index);
  }

  int32_t Compare(int32_t Index, const void* ValuePtr) override {
    const TRec* Rec;
    std::memcpy(&Rec, ValuePtr, sizeof Rec);
    return Order(ItemKey(Index), Rec->Key());
  }
  void ItemNotify(void* Item, TListNotification Action) override {
    if (Action == lnDeleted) delete static_cast<TRec*>(Item);
  }

  TdmoMain* FData;
  mutable std::recursive_mutex FLock;

 private:
  void LoadRows() {
    std::lock_guard<std::recursive_mutex> L(FLock);
    try {
      std::unique_ptr<TDBQuery> Q = FData->NewReadOnlyQuery();
      Q->SQL.Add(FSelect);
      Q->Open();
      for (; !Q->Eof(); Q->Next()) {
        auto Rec = std::make_unique<TRec>(FRead(*Q));
        int32_t Index;
        if (!FindKey(Rec->Key(), Index)) TCustomSortedList::Add(Rec.release());
      }
    } catch (...) {
      Clear();
      throw;
    }
  }
  uint32_t ItemKey(int32_t Index) const { return static_cast<const TRec*>(ItemAt(Index))->Key(); }
  static int32_t Order(uint32_t A, uint32_t B) { return A < B ? -1 : A > B ? 1 : 0; }

  std::string FSelect;
  std::function<TRec(TDBQuery&)> FRead;
};

// The process-wide list of type TList: made from dmoMain on the first call
// (raises Exception "The data module has not been created" before there is
// one; a failed load is tried again on the next call) and kept until the
// program ends. The program has one data module for its whole run; when
// another takes its place (tests make one each), the same list is loaded
// again from the new one (Reload), so that what holds the list or hooks its
// change event goes on with it instead of with a freed one.
template <class TList>
TList& ProcessRecordList() {
  static std::mutex Guard;
  static std::unique_ptr<TList> List;
  static uint64_t LoadedFrom = 0;
  std::lock_guard<std::mutex> L(Guard);
  if (!List || (dmoMain && dmoMain->Generation() != LoadedFrom)) {
    if (!dmoMain) throw Exception("The data module has not been created");
    if (List)
      List->Reload(*dmoMain);
    else
      List = std::make_unique<TList>(*dmoMain);
    LoadedFrom = dmoMain->Generation();
  }
  return *List;
}
