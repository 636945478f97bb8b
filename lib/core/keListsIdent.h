// keListsIdent: sorted lookup containers over index and identifier records.
//
// TCustomIndexList keeps (pointer, index) records ordered by the index, to
// mirror the order of another list; TIdentIndexList maps 64-bit identifiers
// to one 8-byte value (an integer or a pointer); TIdentStringList and
// TIdentWideStringList map identifiers to a byte or UTF-16 string and own
// their records, each identifier listed at most once; TSortedNameValueList is
// a sorted string list with a binary-search lookup of name=value lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "StringList.h"
#include "keListsBase.h"

#pragma pack(push, 1)
// An item of TCustomIndexList: 12 bytes, no padding.
struct TIndexRec {
  void* Item;
  int32_t Index;
};
#pragma pack(pop)
static_assert(sizeof(TIndexRec) == 12);

// An item of TIdentIndexList: the identifier and its value, read as an
// integer (Index) or a pointer (Data).
struct TIdentIndexRec {
  uint64_t Ident;
  union {
    int64_t Index;
    void* Data;
  };
};
static_assert(sizeof(TIdentIndexRec) == 16);

// The records of the identifier string lists.
struct TIdentString {
  uint64_t Ident = 0;
  std::string Str;
};
struct TIdentWideString {
  uint64_t Ident = 0;
  std::u16string Str;
};

TIndexRec IndexRec(void* Item, int32_t Index);
TIdentIndexRec IdentIndexRec(uint64_t Ident, int64_t Value);
// By identifier (unsigned), then by value (signed).
int32_t CompareIdentIndexRec(const TIdentIndexRec& A, const TIdentIndexRec& B);
// By identifier, then by the case-sensitive collating compare of the strings.
int32_t CompareIdentString(const TIdentString& A, const TIdentString& B);
int32_t CompareIdentWideString(const TIdentWideString& A, const TIdentWideString& B);

// (Item, Index) records ordered by Index; the items are never freed here.
class TCustomIndexList : public TBaseSortedList {
 public:
  TCustomIndexList();

  // OnCompare when assigned, else the indexes of the item and of the
  // TIndexRec at ValuePtr.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  TIndexRec GetItem(int32_t Index) const;
  // Inserts (Item, ItemIndex) at its sorted place, before an equal record of
  // another item; the same record again is kept once under dupIgnore.
  int32_t Add(void* Item, int32_t ItemIndex);
  // After an insert at InsertedIndex in the mirrored list: every Index >= it grows by 1.
  void ShiftIndexesUp(int32_t InsertedIndex);
  // After a delete at DeletedIndex in the mirrored list: every Index > it shrinks by 1.
  void ShiftIndexesDown(int32_t DeletedIndex);
};

// Identifier -> 8-byte value records ordered by identifier, then value.
class TIdentIndexList : public TBaseSortedList {
 public:
  TIdentIndexList();

  // By identifier, then by value; OnCompare is not consulted.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  TIdentIndexRec GetItem(int32_t Index) const;
  // Adds the pair at its place; a listed identifier is kept with its value
  // under dupIgnore, raises under dupError, is added again under dupAccept.
  int32_t Add(uint64_t Ident, int64_t Value);
  int32_t Add(uint64_t Ident, void* Data);
  // Add, except that under dupAccept an exact pair already listed gives -1.
  int32_t AddUnique(uint64_t Ident, int64_t Value);

  // Searches by identifier only.
  bool FindIdent(uint64_t Ident, int32_t& Pos);
  int32_t IndexOfIdent(uint64_t Ident);
  bool ContainsIdent(uint64_t Ident) { return IndexOfIdent(Ident) >= 0; }
  // Searches by identifier and value.
  bool FindPair(uint64_t Ident, int64_t Value, int32_t& Pos);
  int32_t IndexOfPair(uint64_t Ident, int64_t Value);
  bool ContainsPair(uint64_t Ident, int64_t Value) { return IndexOfPair(Ident, Value) >= 0; }
  // Deletes the exact pair; whether it was listed.
  bool RemovePair(uint64_t Ident, int64_t Value);
  // The record at Index, which is then deleted.
  TIdentIndexRec ExtractAt(int32_t Index);
  // Gives the record at Index the identifier NewIdent; its new position. When
  // another record holds NewIdent and identifiers are kept unique
  // (dupIgnore), the moved value replaces that record's value; dupError
  // raises and changes nothing.
  int32_t SetIdent(int32_t Index, uint64_t NewIdent);

  // The value of the first entry of Ident; -1 or null when it is absent.
  int64_t GetIndexOf(uint64_t Ident);
  void* GetDataOf(uint64_t Ident);
  // Stores the value into the entry of Ident, or adds (Ident, Value).
  void SetIndexOf(uint64_t Ident, int64_t Value);
  void SetDataOf(uint64_t Ident, void* Data);
  // The value of item Index.
  int64_t GetIndexAt(int32_t Index) const;
  void* GetDataAt(int32_t Index) const;
  // Stores the value of item Index; the order is not touched.
  void SetIndexAt(int32_t Index, int64_t Value);
  void SetDataAt(int32_t Index, void* Data);
  // Adds Delta to every value >= FromValue.
  void ShiftIndexes(int64_t FromValue, int32_t Delta);

  // Add of every pair of Source, in order.
  void AddList(const TIdentIndexList& Source);
  // From an identifier index list: Clear, then AddList; other lists as the base.
  void Assign(const TCustomList& Source) override;
  // Count difference, else the first differing identifier or value; 0 when equal.
  int32_t CompareList(const TIdentIndexList& Other) const;
  bool EqualsList(const TIdentIndexList& Other) const { return CompareList(Other) == 0; }
  bool Equals(const TCustomList* Obj) const override;

  // Count (4 bytes), then per entry Ident (8) and Value (8), little-endian.
  void SaveToStream(TStream& Stream) const override;
  // Reads that layout and adds every pair again. A damaged stream raises
  // EListError and leaves the list as it was.
  void LoadFromStream(TStream& Stream) override;

 private:
  void PutValue(int32_t Index, int64_t Value);
};

// Identifier -> string records (owned, freed on delete), ordered by
// identifier; Str is std::string or std::u16string.
template <class TRec>
class TCustomIdentStringList : public TCustomSortedList {
 public:
  using TStr = decltype(TRec::Str);

  TCustomIdentStringList();
  ~TCustomIdentStringList() override;

  // By identifier only: the item's against the record ValuePtr points at
  // through one pointer.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  // The record at Index; it stays the list's.
  TRec* GetItem(int32_t Index) const;
  uint64_t GetIdentAt(int32_t Index) const { return GetItem(Index)->Ident; }
  // Moves the record at Index to identifier NewIdent; its new index. When
  // another record holds NewIdent, that one takes the moved string and the
  // moved record is freed, so an identifier stays listed once.
  int32_t SetIdentAt(int32_t Index, uint64_t NewIdent);
  // Stores S under Ident: replaces the string of a listed identifier, else
  // adds a record; its index.
  int32_t Add(uint64_t Ident, const TStr& S);

  bool FindIdent(uint64_t Ident, int32_t& Pos);
  int32_t IndexOfIdent(uint64_t Ident);
  bool ContainsIdent(uint64_t Ident) { return IndexOfIdent(Ident) >= 0; }
  // Deletes the entry of Ident; its former index or -1.
  int32_t RemoveIdent(uint64_t Ident);
  // The string of Ident; empty when absent.
  TStr GetStrOf(uint64_t Ident);
  void SetStrOf(uint64_t Ident, const TStr& S) { Add(Ident, S); }
  const TStr& GetStrAt(int32_t Index) const { return GetItem(Index)->Str; }
  void SetStrAt(int32_t Index, const TStr& S) { GetItem(Index)->Str = S; }

  // Add of every entry of Source.
  void AddList(const TCustomIdentStringList& Source);
  // From a list of the same kind: Clear, then AddList. Any other source
  // raises EConvertError (its items are not records this list could own).
  void Assign(const TCustomList& Source) override;
  // Count difference, else the first differing identifier or string; 0 when equal.
  int32_t CompareList(const TCustomIdentStringList& Other) const;
  bool EqualsList(const TCustomIdentStringList& Other) const { return CompareList(Other) == 0; }
  bool Equals(const TCustomList* Obj) const override;

  // Count (4 bytes), then per entry Ident (8 bytes) and the string as a
  // UTF-16 record without mark.
  void SaveToStream(TStream& Stream) const override;
  // Reads that layout (a mark before a string is accepted) and adds every
  // entry again, a repeated identifier keeping the last string. A damaged
  // stream raises EListError and leaves the list as it was.
  void LoadFromStream(TStream& Stream) override;

 protected:
  // Frees the record of a deleted item.
  void ItemNotify(void* Item, TListNotification Action) override;
};

class TIdentStringList : public TCustomIdentStringList<TIdentString> {};
class TIdentWideStringList : public TCustomIdentStringList<TIdentWideString> {};

// A sorted string list whose name lookup is a binary search.
class TSortedNameValueList : public TStringList {
 public:
  TSortedNameValueList();

  // Sorted: the line at the place where Name and the separator would stand,
  // when its name equals Name ignoring ASCII case; else -1. Unsorted: the
  // string list's own linear lookup.
  int32_t IndexOfName(std::string_view Name) const;
  // The value of the line of Name; empty when absent.
  std::string GetValue(std::string_view Name) const;
  // Sorted lists only: replaces the line of Name by Name=Value, or removes it
  // when Value is empty.
  void SetValue(std::string_view Name, std::string_view Value);
};
