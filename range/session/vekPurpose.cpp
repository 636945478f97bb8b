/*
 * Mirrors the TargetPurpose table as a locked sorted list keyed by target number. Its lookups fall
 * back to a default purpose, and its add, change and delete operations run their statement before
 * reporting to OnChange.
 */
#include "vekPurpose.h"

#include <memory>
#include <mutex>

#include "SysUtils.h"

namespace {

// Stores tpOnCar as "C" and every other purpose as "G".
const char* Letter(TVekTargetPurpose Purpose) { return Purpose == tpOnCar ? "C" : "G"; }

}  // namespace

TVekTargetPurposeList::TVekTargetPurposeList(TdmoMain& Data) : TVekRecordList(Data) {
  Load("select * from TargetPurpose", [](TDBQuery& Q) {
    TVekTargetPurposeRec R;
    R.TargetID = static_cast<uint8_t>(Q.FieldByName("TargetID").AsLargeInt() & 0xFF);
    R.Purpose = PurposeFromText(Q.FieldByName("Purpose").AsString(), tpGround);
    return R;
  });
}

bool TVekTargetPurposeList::Find(uint8_t TargetID, int32_t& Index) {
  return FindKey(TargetID, Index);
}

int32_t TVekTargetPurposeList::IndexOf(uint8_t TargetID) {
  int32_t Index;
  return Find(TargetID, Index) ? Index : -1;
}

PVekTargetPurposeRec TVekTargetPurposeList::FindItem(uint8_t TargetID) {
  // The lock is recursive, so the locking inside IndexOf does not deadlock. Holding it across
  // IndexOf and GetItem keeps the index valid between the two calls.
  std::lock_guard<std::recursive_mutex> L(FLock);
  const int32_t Index = IndexOf(TargetID);
  return Index < 0 ? nullptr : GetItem(Index);
}

TVekTargetPurpose TVekTargetPurposeList::GetPurposeDef(uint8_t TargetID,
                                                       TVekTargetPurpose Default) {
  // Held until Purpose is read, so a Delete on another thread cannot free the record in between.
  std::lock_guard<std::recursive_mutex> L(FLock);
  const PVekTargetPurposeRec R = FindItem(TargetID);
  return R ? R->Purpose : Default;
}

TVekTargetPurpose TVekTargetPurposeList::GetPurpose(uint8_t TargetID) {
  return GetPurposeDef(TargetID, tpGround);
}

bool TVekTargetPurposeList::Add(uint8_t TargetID, TVekTargetPurpose Purpose, int32_t& Index) {
  {
    std::lock_guard<std::recursive_mutex> L(FLock);
    if (Find(TargetID, Index)) return false;
    Index =
        InsertWith(std::make_unique<TVekTargetPurposeRec>(TVekTargetPurposeRec{TargetID, Purpose}),
                   Format("insert into TargetPurpose set TargetID=%d, Purpose=\"%s\"",
                          int(TargetID), Letter(Purpose)));
  }
  if (OnChange) OnChange(TargetID, Purpose, tpaAdded);
  return true;
}

bool TVekTargetPurposeList::Change(uint8_t TargetID, TVekTargetPurpose Purpose, int32_t& Index) {
  {
    std::lock_guard<std::recursive_mutex> L(FLock);
    if (!Find(TargetID, Index)) return false;
    PVekTargetPurposeRec R = GetItem(Index);
    // An equal purpose returns true with no statement and no OnChange call.
    if (R->Purpose == Purpose) return true;
    // The statement runs before the record changes, so a throwing update leaves the list
    // untouched.
    FData->ExecSQL(Format("update TargetPurpose set Purpose=\"%s\" where TargetID=%d",
                         Letter(Purpose), int(TargetID)));
    R->Purpose = Purpose;
  }
  if (OnChange) OnChange(TargetID, Purpose, tpaChanged);
  return true;
}

void TVekTargetPurposeList::Delete(uint8_t TargetID) {
  {
    std::lock_guard<std::recursive_mutex> L(FLock);
    int32_t Index;
    if (!Find(TargetID, Index)) return;
    DeleteWith(Index, Format("delete from TargetPurpose where TargetID=%d", int(TargetID)));
  }
  // The record is already freed here, so the event carries tpGround instead of the old purpose.
  if (OnChange) OnChange(TargetID, tpGround, tpaDeleted);
}

TVekTargetPurposeList& GetTargetPurposeList() { return ProcessRecordList<TVekTargetPurposeList>(); }

// Goes through GetTargetPurposeList, so the first call loads the list, and the call throws when no
// data module exists.
TVekTargetPurpose TargetPurposeOf(uint8_t TargetID, TVekTargetPurpose Default) {
  return GetTargetPurposeList().GetPurposeDef(TargetID, Default);
}
