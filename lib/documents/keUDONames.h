// keUDO, named members: TUDONameDataList, the (name, value) records of an
// object in insertion order with a sorted index by name for lookup, and
// TUDOObjectList, the same list holding named objects (such as every JSON
// file of a folder).
//
// Names are case-sensitive. The index orders them by the library's
// collating compare of UTF-16 text; names that collate equal are ordered by
// their code units, so a lookup only ever finds the member of exactly that
// name. A list builds its index once it holds more than LinearLookupMax
// members (or when the index is asked for); smaller lists are searched in
// order, which finds the same members.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "StringList.h"
#include "keListsBase.h"
#include "keListsIdent.h"
#include "keUDOData.h"

class TUDOObject;

// One member: its name and its value, owned by the list.
struct TUDONameDataItem {
  std::u16string Name;
  TUDOData* Data = nullptr;
};
using PUDONameDataItem = TUDONameDataItem*;

// Orders two names: collating compare, then code units.
[[nodiscard]] int32_t CompareUDONames(std::u16string_view A, std::u16string_view B);

// The name index: {record, position of the record in the member list}
// entries sorted by the record's Name. Deleting an entry (outside Clear)
// lowers every stored position above the deleted one by one.
class TUDONameDataIndexList : public TCustomIndexList {
 public:
  // The names of the entry at Index and of the TIndexRec at ValuePtr.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  void Clear() override;

  // The entry at Position.
  [[nodiscard]] PUDONameDataItem Record(int32_t Position) const {
    return static_cast<PUDONameDataItem>(GetItem(Position).Item);
  }
  // Binary search for Name: True with its entry's position, else False with
  // the insertion place.
  bool Find(std::u16string_view Name, int32_t& Position) const;
  // The value of the member Name; null when absent.
  [[nodiscard]] TUDOData* FindData(std::u16string_view Name) const;
  // The value of the record of the entry at Position.
  [[nodiscard]] TUDOData* GetData(int32_t Position) const { return Record(Position)->Data; }
  void SetData(int32_t Position, TUDOData* Value) { Record(Position)->Data = Value; }
  // Deletes the entry found for Name; False when there is none.
  bool Remove(std::u16string_view Name);
  // Deletes the entry of that very record; False when there is none.
  bool Remove(PUDONameDataItem Item);
  // Adds the entry of a record that stands at ListPosition in the member list.
  void AddEntry(PUDONameDataItem Item, int32_t ListPosition) { TCustomIndexList::Add(Item, ListPosition); }
  // Gives the record NewName and moves its entry to the new place, keeping
  // the stored position (and every other one).
  void Rename(PUDONameDataItem Item, std::u16string NewName);

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;

 private:
  [[nodiscard]] std::u16string_view NameAt(int32_t Position) const { return Record(Position)->Name; }
  // The position of the entry of that very record; -1 when there is none.
  [[nodiscard]] int32_t EntryOf(PUDONameDataItem Item) const;
  bool FClearing = false;
};

class TUDONameDataList : public TCustomSortedList {
 public:
  // Lists up to this size are searched in order without an index.
  static constexpr int32_t LinearLookupMax = 16;

  TUDONameDataList() = default;
  ~TUDONameDataList() override;

  [[nodiscard]] PUDONameDataItem Item(int32_t Position) const { return static_cast<PUDONameDataItem>(GetItem(Position)); }
  [[nodiscard]] const std::u16string& Names(int32_t Position) const { return Item(Position)->Name; }
  // Renames the member at Position (no check that NewName is unique).
  void SetNames(int32_t Position, std::u16string NewName);
  [[nodiscard]] TUDOData* Data(int32_t Position) const { return Item(Position)->Data; }
  // Replaces the value at Position; the old one is freed unless it is Value.
  void SetData(int32_t Position, TUDOData* Value);

  // Name present: a null Data raises "Cannot convert data to Null value",
  // else the value is replaced (position kept). Name absent: a null Data
  // adds nothing and gives -1, else the member is appended. The position.
  int32_t Add(std::u16string_view Name, TUDOData* Data);
  // Appends the member when Name is absent and returns its position; else
  // adds nothing and returns -1 (Data stays the caller's).
  int32_t AddUnique(std::u16string Name, TUDOData* Data);
  [[nodiscard]] int32_t IndexOfName(std::u16string_view Name) const;
  // Position of that very value object; -1 when absent.
  [[nodiscard]] int32_t IndexOfData(const TUDOData* Data) const;
  [[nodiscard]] TUDOData* FindData(std::u16string_view Name) const;
  // Replaces the value of Name (old one freed unless it is Data), or Add.
  void SetData(std::u16string_view Name, TUDOData* Data);
  // Deletes the member Name, freeing its value; its former position, or -1.
  int32_t Remove(std::u16string_view Name);
  // Removes the member at Position and hands its value to the caller.
  [[nodiscard]] std::unique_ptr<TUDOData> Extract(int32_t Position);

  // Deletes every member, freeing the values.
  void Clear() override;
  // The name index, brought up to date.
  [[nodiscard]] TUDONameDataIndexList& Index() const;

 protected:
  // On delete: drops the record's index entry and frees the record and its value.
  void ItemNotify(void* Item, TListNotification Action) override;
  // Drops the index (it is built again when needed).
  void DropIndex() const;

 private:
  // Builds the index unless it mirrors the list already.
  void EnsureIndex() const;
  // Appends a new record for a name known to be absent.
  int32_t Append(std::u16string Name, TUDOData* Data);

  mutable TUDONameDataIndexList FIndex;
  // Whether FIndex mirrors the list (else it is empty).
  mutable bool FIndexed = false;
};

// A member list of named objects.
class TUDOObjectList : public TUDONameDataList {
 public:
  // The value as an object (null stays null); a value of another class
  // raises EInvalidCast "Invalid type cast".
  [[nodiscard]] TUDOObject* Objects(std::u16string_view Name) const;
  [[nodiscard]] TUDOObject* Objects(int32_t Position) const;
  // Store as SetData does.
  void SetObjects(std::u16string_view Name, TUDOObject* Value);
  void SetObjects(int32_t Position, TUDOObject* Value);
  // Clears Strings, then adds every member name in order, as UTF-8.
  void GetNames(TStringList& Strings) const;
  // Moves every member, from the last to the first, into a new object (so
  // in reverse order), adds that object under the empty name and returns it
  // (the list owns it); null for an empty list.
  TUDOObject* CombineToObject();
};
