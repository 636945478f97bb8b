// vekLink: the links between target cars - two cars coupled so that
// commands to one also move the other - kept in the table Link and loaded
// once per run into one process-wide sorted list.
//
// The list changes only through its own operations, which write every change
// to the table at once (a failing statement leaves list and table as they
// were and passes the error on) and then report it to OnChange. The list is
// locked per operation: the exercise scheduler reads it on the dispatcher
// thread while the operator may edit it.
#pragma once

#include <cstdint>
#include <functional>

#include "keListsNumbers.h"
#include "vekRecordList.h"

struct TVekTargetLinkRec {
  uint8_t TargetID1 = 0;
  uint8_t TargetID2 = 0;
  bool Disconnected = false;

  [[nodiscard]] uint32_t Key() const { return uint32_t(TargetID1) * 256 + TargetID2; }
};
using PVekTargetLinkRec = TVekTargetLinkRec*;

enum TVekTargetLinkAction : int32_t { tlaAdded, tlaDeleted, tlaChanged };
using TVekTargetLinkChangeEvent =
    std::function<void(uint8_t TargetID1, uint8_t TargetID2, TVekTargetLinkAction Action)>;

// Sorted by the ordered pair (3-5 and 5-3 are different entries), one entry
// per pair; owns its records.
class TVekTargetLinkList : public TVekRecordList<TVekTargetLinkRec> {
 public:
  // Loads "select * from Link" on Data's connection: TargetID1 and TargetID2
  // (their low 8 bits) and the flag Disconnected.
  explicit TVekTargetLinkList(TdmoMain& Data);

  TVekTargetLinkChangeEvent OnChange;

  // Binary search by the ordered pair; Index is the entry or where it would go.
  bool Find(uint8_t TargetID1, uint8_t TargetID2, int32_t& Index);
  // The index of the pair's entry, -1 when there is none.
  [[nodiscard]] int32_t IndexOf(uint8_t TargetID1, uint8_t TargetID2);

  // False (Index = the existing entry) when the pair exists; otherwise
  // inserts it (Index = its place), stores it and reports tlaAdded.
  bool Add(uint8_t TargetID1, uint8_t TargetID2, bool Disconnected, int32_t& Index);
  // Removes the pair's entry, when there is one, and reports tlaDeleted.
  void Delete(uint8_t TargetID1, uint8_t TargetID2);
  // Delete of the link's pair.
  void DeleteLink(const TVekTargetLinkRec& Link);
  // The list's entry of the link's pair gets Disconnected True (False),
  // stored and reported as tlaChanged; nothing when the pair is not listed.
  void Disconnect(const TVekTargetLinkRec& Link);
  void Connect(const TVekTargetLinkRec& Link);

  // With Clear, List is emptied and made sorted without duplicates. Then
  // TargetID is added, and both numbers of every connected link that has
  // TargetID as either of its numbers (one step only).
  void GetLinkedTargets(uint8_t TargetID, TIntList& List, bool Clear);

 private:
  void SetDisconnected(const TVekTargetLinkRec& Link, bool Value);
};

// The one list, loaded through dmoMain on the first call and then kept.
[[nodiscard]] TVekTargetLinkList& GetTargetLinkList();
