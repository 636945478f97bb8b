// keListsBase: the base lists every container builds on.
//
// TCustomList is a growable array of fixed-size items with notification hooks
// and raw stream persistence; TBaseSortedList adds an optional sorted state, a
// duplicates policy, binary search and quicksort; TCustomSortedList fixes the
// item to one untyped pointer and adds the pointer operations and set
// operations; TSortedList is the public pointer list. All of them raise
// EListError on misuse.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"

// Why an item is reported to the item hook.
enum TListNotification { lnAdded, lnExtracted, lnDeleted };
// What a sorted insert does with an item equal to one already listed.
enum TDuplicates { dupIgnore, dupAccept, dupError };
// How TCustomSortedList::IndexOf looks an item up.
enum TListItemsUseCompare { liucDefault, liucNever, liucAlways };
// The set operation of TCustomSortedList::AssignOp.
enum TListAssignOp { laCopy, laAnd, laOr, laXor, laSrcUnique, laDestUnique };

class TBaseSortedList;

// Compares the item at Index with the value at ValuePtr: negative when the
// item sorts before it, 0 when equal, positive when after.
using TListItemsCompare = std::function<int32_t(int32_t Index, const void* ValuePtr)>;
// As TListItemsCompare, with the list asking.
using TItemsCompareEvent =
    std::function<int32_t(TBaseSortedList& List, int32_t Index, const void* ValuePtr)>;

// Messages of the list errors (each formatted with one integer).
inline constexpr const char* SListIndexError = "List index (%d) out of bounds";
inline constexpr const char* SListCapacityError = "List capacity (%d) exceeded.";
inline constexpr const char* SListCountError = "List count (%d) out of bounds.";
inline constexpr const char* SDuplicateItem = "Duplicates not allowed in this list ($0%x)";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";
inline constexpr const char* SListItemSizeError = "List item size (%d) out of bounds.";
inline constexpr const char* SListStreamTooShort = "List stream too short for %d items";

// A growable array of items of ItemSize bytes each, copied in and out byte by
// byte. Deletes are reported to Notify/ItemNotify while NotifyEnabled.
class TCustomList {
 public:
  TCustomList() = default;
  virtual ~TCustomList();
  TCustomList(const TCustomList&) = delete;
  TCustomList& operator=(const TCustomList&) = delete;

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  int32_t ItemSize() const { return FItemSize; }
  bool NotifyEnabled() const { return FNotifyEnabled; }
  void SetNotifyEnabled(bool Value) { FNotifyEnabled = Value; }
  // The index of the item being reported (set just before each report).
  int32_t NotifyIndex() const { return FNotifyIndex; }
  // The storage: Capacity() * ItemSize() bytes.
  uint8_t* Data() { return FData.data(); }
  const uint8_t* Data() const { return FData.data(); }

  // Clears the list and changes the item size when Value differs (Value >= 1).
  void SetItemSize(int32_t Value);
  // Resizes the storage to exactly Value items; new bytes are zero.
  void SetCapacity(int32_t Value);
  // Grows with zero items or deletes (and reports) surplus items, last first.
  void SetCount(int32_t Value);

  // Inserts ItemSize bytes from Item at Index (0..Count); no report.
  void InsertItem(int32_t Index, const void* Item);
  // The insert every add goes through; appends in the base. No report.
  virtual bool Add(const void* Item, int32_t& Index);
  // Add, returning the Index it gives (also when it added nothing).
  int32_t AddItem(const void* Item);
  // Removes the item at Index without any report.
  void DeleteRaw(int32_t Index);
  // Removes the item at Index, reporting it lnDeleted while NotifyEnabled.
  void Delete(int32_t Index);
  // Moves the item at CurIndex so that it ends up at NewIndex; no report.
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  // Copies the item at Index into Buffer; out of range raises or returns False.
  bool ReadItem(int32_t Index, void* Buffer, bool RaiseError) const;
  // Deletes every item (reported while NotifyEnabled) and releases the storage.
  virtual void Clear();
  // Becomes a copy of Source's capacity and items; no reports.
  virtual void Assign(const TCustomList& Source);
  // True when Obj is a list with the same Count and ItemSize.
  virtual bool Equals(const TCustomList* Obj) const;

  // Grows the capacity when the list is full.
  TCustomList& GrowIfFull();
  // Shrinks the capacity to Count.
  TCustomList& TrimCapacity();
  bool IsEmpty() const { return FCount == 0; }

  // Raise EListError.
  [[noreturn]] static void IndexError(int32_t Index);
  [[noreturn]] static void ListError(std::string_view Msg, int32_t Data);
  [[noreturn]] static void Error(std::string_view Msg, std::initializer_list<TFormatArg> Args);

  // Stream layout: 32-bit little-endian count, then the items' bytes.
  virtual void SaveToStream(TStream& Stream) const;
  // Reads that layout; a damaged stream raises and leaves the list as it was.
  virtual void LoadFromStream(TStream& Stream);
  void SaveToFile(const std::string& FileName) const;
  void LoadFromFile(const std::string& FileName);

 protected:
  // Enlarges the capacity by the growth rule (4, 16, then a quarter).
  virtual void Grow();
  // Receives the address of the reported item's bytes; passes it to ItemNotify.
  virtual void Notify(void* ItemAddress, TListNotification Action);
  // The hook descendants override (for example to free an owned item).
  virtual void ItemNotify(void* Item, TListNotification Action) {}

  uint8_t* ItemPtr(int32_t Index) { return FData.data() + int64_t(Index) * FItemSize; }
  const uint8_t* ItemPtr(int32_t Index) const {
    return FData.data() + int64_t(Index) * FItemSize;
  }
  void CheckIndex(int32_t Index) const {
    if (Index < 0 || Index >= FCount) IndexError(Index);
  }

  std::vector<uint8_t> FData;
  int32_t FItemSize = 8;
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  bool FNotifyEnabled = true;
  int32_t FNotifyIndex = 0;
};

// A list of fixed-size items that can be kept sorted by Compare, with a
// duplicates policy for the sorted insert.
class TBaseSortedList : public TCustomList {
 public:
  bool Sorted() const { return FSorted; }
  // Switching on sorts once (ascending) and keeps the order from then on.
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

  // The item compare when assigned.
  TItemsCompareEvent OnCompare;

  // OnCompare when assigned, else 0.
  virtual int32_t Compare(int32_t Index, const void* ValuePtr);
  // The sorted insert when Sorted, else an append.
  bool Add(const void* Item, int32_t& Index) override;

  // Binary search with a fixed tie rule: under dupAccept Index is the first
  // equal item, otherwise the equal item met first; when none is equal it is
  // the insertion place. A null ValuePtr returns False with Index untouched.
  bool BinarySearch(const void* ValuePtr, int32_t& Index, const TListItemsCompare& Compare);
  // BinarySearch with the list's own Compare.
  bool Find(const void* ValuePtr, int32_t& Index);
  // The index of an item equal to the value (binary search when Sorted, a scan
  // otherwise); -1 when absent or ValuePtr is null.
  int32_t IndexOfValue(const void* ValuePtr);
  // Quicksort with Compare; refused descending on a sorted list.
  void Sort(bool Descending = false);
  // Quicksort with the given compare; refused on a sorted list.
  void SortWith(const TListItemsCompare& Compare, bool Descending = false);
  // Swaps two items; refused on a sorted list.
  void Exchange(int32_t Index1, int32_t Index2);
  // As TCustomList::Move; refused on a sorted list.
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  // Also takes over Sorted and Duplicates from a sorted-list Source.
  void Assign(const TCustomList& Source) override;
  // Loads, then re-sorts when Sorted.
  void LoadFromStream(TStream& Stream) override;

 protected:
  template <class Cmp>
  bool BinarySearchWith(const void* ValuePtr, int32_t& Index, Cmp&& Compare);
  template <class Cmp>
  void QuickSort(int32_t L, int32_t R, Cmp&& Compare, bool Descending);
  void SortAll(bool Descending);

  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

// A list of untyped pointers (unsorted, duplicates accepted after
// construction). Adds, inserts, extracts and deletes of non-null items are
// reported to ItemNotify while NotifyEnabled; owning descendants free there.
class TCustomSortedList : public TBaseSortedList {
 public:
  TCustomSortedList();

  TListItemsUseCompare ItemsUseCompare() const { return FItemsUseCompare; }
  void SetItemsUseCompare(TListItemsUseCompare Value) { FItemsUseCompare = Value; }

  void* GetItem(int32_t Index) const;
  // Replaces the item at Index (old one reported lnDeleted, new one lnAdded).
  void SetItem(int32_t Index, void* Item);

  // OnCompare when assigned, else ComparePointers with the pointer at ValuePtr.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;

  using TBaseSortedList::Add;
  // Adds (sorted place when Sorted); -1 when an equal item is kept under dupIgnore.
  int32_t Add(void* Item);
  // Inserts at Index; refused on a sorted list.
  void Insert(int32_t Index, void* Item);
  // Deletes the item found by IndexOf; its former index or -1.
  int32_t Remove(void* Item);
  // Removes the item found by IndexOf without deleting it; the removed item or null.
  void* Extract(void* Item);
  // Removes the item at Index without deleting it and reports it lnExtracted.
  void* ExtractAt(int32_t Index);
  // Removes the item at Index without any report.
  void* DetachAt(int32_t Index);

  // By Compare when ItemsUseCompare says so (liucAlways, or liucDefault on a
  // sorted list) and Item is not null, else by identity; -1 when absent.
  int32_t IndexOf(const void* Item);
  // IndexOf under the lookup Mode for this call only.
  int32_t IndexOfMode(const void* Item, TListItemsUseCompare Mode);
  bool Contains(const void* Item) { return IndexOf(Item) >= 0; }
  bool ContainsMode(const void* Item, TListItemsUseCompare Mode) { return IndexOfMode(Item, Mode) >= 0; }
  // BinarySearch for the pointer value Item with Compare.
  bool FindItem(const void* Item, int32_t& Index);

  // Item 0 and item Count-1; null when empty.
  void* First() const { return FCount > 0 ? ItemAt(0) : nullptr; }
  void* Last() const { return FCount > 0 ? ItemAt(FCount - 1) : nullptr; }
  // Removes every null item without reports.
  void Pack();
  // Set operation with Source (or Source2, on a copy of Source).
  void AssignOp(TCustomSortedList& Source, TListAssignOp Op, TCustomSortedList* Source2 = nullptr);
  // Replaces Dest's content with the items in order.
  void CopyToList(std::vector<void*>& Dest) const;

 protected:
  // Reads the pointer at ItemAddress and passes it on when not null.
  void Notify(void* ItemAddress, TListNotification Action) override;
  // With NotifyEnabled and a non-null Item: NotifyIndex := Index, ItemNotify.
  void Report(int32_t Index, void* Item, TListNotification Action);
  // The item at Index, unchecked (the caller guarantees 0 <= Index < Count).
  void* ItemAt(int32_t Index) const;

  TListItemsUseCompare FItemsUseCompare = liucDefault;
};

// The public pointer list.
class TSortedList : public TCustomSortedList {};
