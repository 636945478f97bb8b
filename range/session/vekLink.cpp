/*
 * Keeps the Link table's rows as records keyed by the ordered pair TargetID1*256+TargetID2 in a
 * locked sorted list. Each change runs its statement under the lock and puts the record back when
 * the statement throws. OnChange is called only after the lock is released.
 */
#include "vekLink.h"

#include <memory>

#include "SysUtils.h"

TVekTargetLinkList::TVekTargetLinkList(TdmoMain& Data) : TVekRecordList(Data) {
  Load("select * from Link", [](TDBQuery& Q) {
    TVekTargetLinkRec R;
    // Only the low byte of the stored number is kept, e.g. 261 becomes 5.
    R.TargetID1 = static_cast<uint8_t>(Q.FieldByName("TargetID1").AsLargeInt() & 0xFF);
    R.TargetID2 = static_cast<uint8_t>(Q.FieldByName("TargetID2").AsLargeInt() & 0xFF);
    R.Disconnected = Q.FieldByName("Disconnected").AsBoolean();
    return R;
  });
}

bool TVekTargetLinkList::Find(uint8_t TargetID1, uint8_t TargetID2, int32_t& Index) {
  // Disconnected is not part of the key, so false is only a filler; pair (3,5) searches for key
  // 3*256+5 = 773.
  return FindKey(TVekTargetLinkRec{TargetID1, TargetID2, false}.Key(), Index);
}

int32_t TVekTargetLinkList::IndexOf(uint8_t TargetID1, uint8_t TargetID2) {
  int32_t Index;
  return Find(TargetID1, TargetID2, Index) ? Index : -1;
}

bool TVekTargetLinkList::Add(uint8_t TargetID1, uint8_t TargetID2, bool Disconnected,
                             int32_t& Index) {
  {
    std::lock_guard<std::recursive_mutex> L(FLock);
    // On false, Index already points at the existing entry for the caller.
    if (Find(TargetID1, TargetID2, Index)) return false;
    Index = InsertWith(
        std::make_unique<TVekTargetLinkRec>(TVekTargetLinkRec{TargetID1, TargetID2, Disconnected}),
        Format("insert into Link (TargetID1, TargetID2, Disconnected) values (%d,%d,%d)",
               int(TargetID1), int(TargetID2), Disconnected ? 1 : 0));
  }
  // Raised outside the block, so the handler runs without the list's lock held.
  if (OnChange) OnChange(TargetID1, TargetID2, tlaAdded);
  return true;
}

void TVekTargetLinkList::Delete(uint8_t TargetID1, uint8_t TargetID2) {
  {
    std::lock_guard<std::recursive_mutex> L(FLock);
    int32_t Index;
    if (!Find(TargetID1, TargetID2, Index)) return;
    DeleteWith(Index, Format("delete from Link where TargetID1=%d and TargetID2=%d", int(TargetID1),
                             int(TargetID2)));
  }
  if (OnChange) OnChange(TargetID1, TargetID2, tlaDeleted);
}

void TVekTargetLinkList::DeleteLink(const TVekTargetLinkRec& Link) {
  const TVekTargetLinkRec Pair = Link;  // Link may be the entry that goes
  Delete(Pair.TargetID1, Pair.TargetID2);
}

void TVekTargetLinkList::SetDisconnected(const TVekTargetLinkRec& Link, bool Value) {
  // The pair is copied before locking because Link may be the list's own record. The copies are
  // still needed for OnChange after the lock is released.
  const uint8_t Id1 = Link.TargetID1, Id2 = Link.TargetID2;
  {
    std::lock_guard<std::recursive_mutex> L(FLock);
    int32_t Index;
    if (!Find(Id1, Id2, Index)) return;
    PVekTargetLinkRec R = GetItem(Index);
    const bool Old = R->Disconnected;
    // The record changes before the statement runs and is restored in the catch, so a failed
    // update leaves the list matching the table.
    R->Disconnected = Value;
    try {
      FData->ExecSQL(Format("update Link set Disconnected=%d where TargetID1=%d and TargetID2=%d",
                           Value ? 1 : 0, int(Id1), int(Id2)));
    } catch (...) {
      R->Disconnected = Old;
      throw;
    }
  }
  if (OnChange) OnChange(Id1, Id2, tlaChanged);
}

void TVekTargetLinkList::Disconnect(const TVekTargetLinkRec& Link) { SetDisconnected(Link, true); }

void TVekTargetLinkList::Connect(const TVekTargetLinkRec& Link) { SetDisconnected(Link, false); }

void TVekTargetLinkList::GetLinkedTargets(uint8_t TargetID, TIntList& List, bool Clear) {
  if (Clear) {
    List.Clear();
    List.SetSorted(true);
    List.SetDuplicates(dupIgnore);
  }
  // TargetID is always listed, even without links. With Clear false the list keeps the caller's
  // sort and duplicate settings.
  List.Add(TargetID);
  std::lock_guard<std::recursive_mutex> L(FLock);
  for (int32_t I = 0; I < Count(); ++I) {
    const TVekTargetLinkRec* R = GetItem(I);
    if (R->Disconnected || (R->TargetID1 != TargetID && R->TargetID2 != TargetID)) continue;
    List.Add(R->TargetID1);
    List.Add(R->TargetID2);
  }
}

TVekTargetLinkList& GetTargetLinkList() { return ProcessRecordList<TVekTargetLinkList>(); }
