// vekPurpose: the purpose of each target number - whether the lifting
// target stands on the ground or rides on a target car - kept in the table
// TargetPurpose and loaded once per run into one process-wide sorted list.
//
// The list changes only through its own operations, which write every change
// to the table at once (a failing statement leaves list and table as they
// were and passes the error on) and then report it to OnChange. The list is
// locked per operation, since the dispatcher thread reads it while the
// operator edits it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vekRecordList.h"
#include "vekTargetPurpose.h"

struct TVekTargetPurposeRec {
  uint8_t TargetID = 0;
  TVekTargetPurpose Purpose = tpGround;

  [[nodiscard]] uint32_t Key() const { return TargetID; }
};
using PVekTargetPurposeRec = TVekTargetPurposeRec*;

enum TVekTargetPurposeAction : int32_t { tpaAdded, tpaChanged, tpaDeleted };
using TVekTargetPurposeChangeEvent = std::function<void(uint8_t TargetID, TVekTargetPurpose Purpose,
                                                        TVekTargetPurposeAction Action)>;

// Sorted by TargetID, one entry per number; owns its records.
class TVekTargetPurposeList : public TVekRecordList<TVekTargetPurposeRec> {
 public:
  // Loads "select * from TargetPurpose" on Data's connection: TargetID (its
  // low 8 bits) and the purpose of the first letter of Purpose (tpGround for
  // an empty text or another letter).
  explicit TVekTargetPurposeList(TdmoMain& Data);

  TVekTargetPurposeChangeEvent OnChange;

  // Binary search by number; Index is the entry or where it would go.
  bool Find(uint8_t TargetID, int32_t& Index);
  // The index of the number's entry, -1 when it has none.
  [[nodiscard]] int32_t IndexOf(uint8_t TargetID);
  [[nodiscard]] PVekTargetPurposeRec FindItem(uint8_t TargetID);
  // The stored purpose, Default when the number has none.
  [[nodiscard]] TVekTargetPurpose GetPurposeDef(uint8_t TargetID, TVekTargetPurpose Default);
  [[nodiscard]] TVekTargetPurpose GetPurpose(uint8_t TargetID);

  // False (Index = the existing entry) when the number has a purpose already;
  // otherwise inserts it (Index = its place), stores it and reports tpaAdded.
  bool Add(uint8_t TargetID, TVekTargetPurpose Purpose, int32_t& Index);
  // False when the number has no entry; a different purpose is stored and
  // reported as tpaChanged, an equal one changes and reports nothing.
  bool Change(uint8_t TargetID, TVekTargetPurpose Purpose, int32_t& Index);
  // Removes the number's entry, when it has one, and reports tpaDeleted (with
  // tpGround).
  void Delete(uint8_t TargetID);
};

// The one list, loaded through dmoMain on the first call and then kept.
[[nodiscard]] TVekTargetPurposeList& GetTargetPurposeList();
// The purpose of TargetID in the one list, Default when it has none.
[[nodiscard]] TVekTargetPurpose TargetPurposeOf(uint8_t TargetID, TVekTargetPurpose Default);
