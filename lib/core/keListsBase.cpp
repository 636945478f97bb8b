/*
 * Implements lists of fixed-size byte items and the sorted and pointer lists built on them.
 * TCustomList keeps FCount items of FItemSize bytes each in one byte vector sized for FCapacity
 * items, grows it by its own rule, and hands removed items to Notify when FNotifyEnabled is set.
 * TBaseSortedList adds ordering through Compare, binary search through SortedSearch, a quicksort
 * and duplicate handling on Add; once sorted, it refuses every call that would reorder items by
 * hand. TCustomSortedList stores 8-byte pointers, reports added, deleted and extracted pointers to
 * ItemNotify, and combines lists with set operations in AssignOp. Every error throws EListError
 * built from a message and its arguments.
 */
#include "keListsBase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "SortedSearch.h"
#include "keUtilsValues.h"

namespace {

// A private copy of one item's bytes: small items stay off the heap.
class TItemCopy {
 public:
  // Copies Size bytes into the 32-byte local buffer, or onto the heap when larger: a 40-byte item
  // gets a 40-byte heap block.
  TItemCopy(const void* Item, int32_t Size) {
    if (Size > int32_t(sizeof FLocal)) {
      FHeap = std::make_unique<uint8_t[]>(size_t(Size));
      FPtr = FHeap.get();
    }
    std::memcpy(FPtr, Item, size_t(Size));
  }
  uint8_t* Data() { return FPtr; }

 private:
  alignas(16) uint8_t FLocal[32];
  std::unique_ptr<uint8_t[]> FHeap;
  uint8_t* FPtr = FLocal;
};

// True when P points into the byte block [Begin, Begin + Size).
bool PointsInto(const void* P, const uint8_t* Begin, size_t Size) {
  // Compares raw addresses; with Size 0 nothing points into the block, so an empty list never
  // takes the copying path.
  auto U = reinterpret_cast<uintptr_t>(P), B = reinterpret_cast<uintptr_t>(Begin);
  return Size > 0 && U >= B && U - B < Size;
}

// Restores a value on scope exit.
template <class T>
class TRestore {
 public:
  // Saves the old value before storing the new one; the destructor puts it back even when an
  // exception leaves the scope.
  TRestore(T& Ref, T NewValue) : FRef(Ref), FOld(Ref) { FRef = NewValue; }
  ~TRestore() { FRef = FOld; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& FRef;
  T FOld;
};

}  // namespace

// --- TCustomList -----------------------------------------------------------------

TCustomList::~TCustomList() { TCustomList::Clear(); }

// Changing the item size clears the list, since bytes laid out with the old stride would be read
// wrongly with the new one.
void TCustomList::SetItemSize(int32_t Value) {
  if (Value < 1) ListError(SListItemSizeError, Value);
  if (Value == FItemSize) return;
  Clear();
  FItemSize = Value;
}

// Shrinking below the count throws; Value 0 frees the storage, and growing zero-fills the new
// bytes.
void TCustomList::SetCapacity(int32_t Value) {
  if (Value < FCount) ListError(SListCapacityError, Value);
  if (Value == FCapacity) return;
  const size_t Bytes = size_t(int64_t(Value) * FItemSize);
  if (Value > FCapacity) {
    FData.reserve(Bytes);  // exactly this much: the growth rule is ours
    FData.resize(Bytes);   // new bytes are zero
  } else if (Value == 0) {
    // Swapping with an empty vector releases the memory, which resize(0) would keep.
    std::vector<uint8_t>().swap(FData);
  } else {
    FData.resize(Bytes);
    FData.shrink_to_fit();
  }
  FCapacity = Value;
}

// Growing zero-fills the new items; shrinking with notifications enabled deletes from the end one
// at a time so that each removed item is reported.
void TCustomList::SetCount(int32_t Value) {
  if (Value < 0) ListError(SListCountError, Value);
  if (Value > FCapacity) SetCapacity(Value);
  if (Value > FCount) {
    // Bytes past FCount may still hold deleted items, so the new items are zeroed explicitly.
    std::memset(ItemPtr(FCount), 0, size_t(int64_t(Value - FCount) * FItemSize));
    FCount = Value;
  } else if (FNotifyEnabled) {
    while (FCount > Value) Delete(FCount - 1);
  } else {
    FCount = Value;
  }
}

// Growth step: a quarter above 64 items, 16 from 9 to 64 items, else 4; capacity 100 becomes 125,
// 10 becomes 26, 0 becomes 4.
void TCustomList::Grow() {
  const int64_t Delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  const int64_t NewCapacity = std::min<int64_t>(int64_t(FCapacity) + Delta, INT32_MAX);
  // Already at INT32_MAX, so no growth is possible.
  if (NewCapacity == FCapacity) ListError(SListCapacityError, FCapacity);
  SetCapacity(int32_t(NewCapacity));
}

// Index may equal FCount, which appends.
void TCustomList::InsertItem(int32_t Index, const void* Item) {
  if (Index < 0 || Index > FCount) IndexError(Index);
  // An item that lives in our own storage must survive the growth below.
  std::unique_ptr<TItemCopy> Own;
  // Grow may reallocate FData and the shift below may overwrite the source, so an item taken from
  // this list is copied first.
  if (PointsInto(Item, FData.data(), FData.size())) {
    Own = std::make_unique<TItemCopy>(Item, FItemSize);
    Item = Own->Data();
  }
  // Grows before ItemPtr is taken, because the old address would not survive a reallocation.
  if (FCount == FCapacity) Grow();
  uint8_t* P = ItemPtr(Index);
  // Shifts the tail up one slot; memmove because the ranges overlap.
  if (Index < FCount) std::memmove(P + FItemSize, P, size_t(int64_t(FCount - Index) * FItemSize));
  std::memcpy(P, Item, size_t(FItemSize));
  ++FCount;
}

bool TCustomList::Add(const void* Item, int32_t& Index) {
  Index = FCount;
  // The base list always appends; the sorted list overrides Add to pick the position.
  InsertItem(FCount, Item);
  return true;
}

int32_t TCustomList::AddItem(const void* Item) {
  // Returns whatever index Add reports and ignores its result.
  int32_t Index = -1;
  Add(Item, Index);
  return Index;
}

// Removes an item without any notification; the freed last slot keeps its old bytes.
void TCustomList::DeleteRaw(int32_t Index) {
  CheckIndex(Index);
  --FCount;
  if (Index < FCount) {
    uint8_t* P = ItemPtr(Index);
    std::memmove(P, P + FItemSize, size_t(int64_t(FCount - Index) * FItemSize));
  }
}

void TCustomList::Delete(int32_t Index) {
  if (!FNotifyEnabled) {
    DeleteRaw(Index);
    return;
  }
  CheckIndex(Index);
  // The item is copied before removal so that Notify receives its bytes even though its slot is
  // then reused.
  TItemCopy Copy(ItemPtr(Index), FItemSize);
  DeleteRaw(Index);
  FNotifyIndex = Index;
  Notify(Copy.Data(), lnDeleted);
}

void TCustomList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TItemCopy Copy(ItemPtr(CurIndex), FItemSize);
  // Items between the two positions shift one step toward the vacated slot; for Cur 1 and New 3,
  // items 2 and 3 move to 1 and 2, and the saved item lands in 3.
  if (CurIndex < NewIndex)
    std::memmove(ItemPtr(CurIndex), ItemPtr(CurIndex + 1),
                 size_t(int64_t(NewIndex - CurIndex) * FItemSize));
  else
    std::memmove(ItemPtr(NewIndex + 1), ItemPtr(NewIndex),
                 size_t(int64_t(CurIndex - NewIndex) * FItemSize));
  std::memcpy(ItemPtr(NewIndex), Copy.Data(), size_t(FItemSize));
}

bool TCustomList::ReadItem(int32_t Index, void* Buffer, bool RaiseError) const {
  // Out of range, this either throws or returns False, as RaiseError chooses.
  if (Index < 0 || Index >= FCount) {
    if (RaiseError) IndexError(Index);
    return false;
  }
  std::memcpy(Buffer, ItemPtr(Index), size_t(FItemSize));
  return true;
}

void TCustomList::Clear() {
  // Count first, so deletions are reported when notifications are on, then storage is freed.
  SetCount(0);
  SetCapacity(0);
}

void TCustomList::Assign(const TCustomList& Source) {
  if (&Source == this) return;
  // Items are copied as raw bytes, so both lists must share the same item size.
  if (Source.FItemSize != FItemSize) ListError(SListItemSizeError, Source.FItemSize);
  Clear();
  SetCapacity(Source.FCapacity);
  if (Source.FCapacity > 0) {
    // Only FCount items are copied; the rest of the capacity stays zeroed by SetCapacity.
    std::memcpy(FData.data(), Source.FData.data(), size_t(int64_t(Source.FCount) * FItemSize));
    FCount = Source.FCount;
  }
}

bool TCustomList::Equals(const TCustomList* Obj) const {
  // Only the count and item size are compared, not the item bytes.
  return Obj && Obj->FCount == FCount && Obj->FItemSize == FItemSize;
}

TCustomList& TCustomList::GrowIfFull() {
  if (FCount == FCapacity) Grow();
  return *this;
}

TCustomList& TCustomList::TrimCapacity() {
  if (FCount < FCapacity) SetCapacity(FCount);
  return *this;
}

void TCustomList::IndexError(int32_t Index) { ListError(SListIndexError, Index); }

void TCustomList::ListError(std::string_view Msg, int32_t Data) { Error(Msg, {Data}); }

void TCustomList::Error(std::string_view Msg, std::initializer_list<TFormatArg> Args) {
  // Always throws, so callers such as SetItemSize rely on ListError never returning.
  throw EListError(FormatArgs(Msg, Args));
}

void TCustomList::Notify(void* ItemAddress, TListNotification Action) {
  // Passes the item's address; TCustomSortedList overrides this to pass the stored pointer.
  ItemNotify(ItemAddress, Action);
}

void TCustomList::SaveToStream(TStream& Stream) const {
  // Layout: a 4-byte little-endian count, then the raw item bytes; the item size is not written,
  // so the loader must use the same size. A count of 300 writes 2C 01 00 00.
  const uint32_t N = uint32_t(FCount);
  const uint8_t Head[4] = {uint8_t(N), uint8_t(N >> 8), uint8_t(N >> 16), uint8_t(N >> 24)};
  Stream.WriteBuffer(Head, sizeof Head);
  if (FCount > 0) Stream.WriteBuffer(FData.data(), int64_t(FCount) * FItemSize);
}

void TCustomList::LoadFromStream(TStream& Stream) {
  // The count: as many of its 4 bytes as the stream holds (0 when empty).
  uint8_t Head[4] = {0, 0, 0, 0};
  int64_t Got = 0;
  while (Got < 4) {
    const int64_t R = Stream.Read(Head + Got, 4 - Got);
    // A short stream leaves the remaining count bytes zero, so an empty stream loads zero items.
    if (R <= 0) break;
    Got += R;
  }
  const int32_t N = int32_t(uint32_t(Head[0]) | uint32_t(Head[1]) << 8 | uint32_t(Head[2]) << 16 |
                            uint32_t(Head[3]) << 24);
  // A count with its top bit set reads as negative and is rejected.
  if (N < 0) ListError(SListCountError, N);
  const int64_t Bytes = int64_t(N) * FItemSize;
  // Caps the data at INT32_MAX bytes: 100 million items of 32 bytes are refused.
  if (Bytes > INT32_MAX) ListError(SListCountError, N);

  // Check the count against the bytes left before allocating, and read the
  // items aside, so that a short or damaged stream changes nothing.
  const int64_t Pos = Stream.GetPosition();
  // A negative position means the stream cannot tell where it is, so its size is not asked for.
  const int64_t Size = Pos >= 0 ? Stream.GetSize() : -1;
  const bool SizeKnown = Pos >= 0 && Size >= 0;
  if (SizeKnown && Bytes > Size - Pos) Error(SListStreamTooShort, {N});
  // With an unknown size the buffer starts at no more than 64 KiB and doubles as data arrives, so
  // a false huge count allocates little; 200000 bytes take 65536, 131072, then 200000.
  std::vector<uint8_t> Items(size_t(SizeKnown ? Bytes : std::min<int64_t>(Bytes, 65536)));
  Got = 0;
  while (Got < Bytes) {
    if (Got == int64_t(Items.size())) Items.resize(size_t(std::min<int64_t>(Bytes, Got * 2)));
    const int64_t R = Stream.Read(Items.data() + Got, int64_t(Items.size()) - Got);
    if (R <= 0) Error(SListStreamTooShort, {N});
    Got += R;
  }

  // The list changes only after all bytes have arrived; shrinking here reports removed items when
  // notifications are on.
  SetCount(N);
  if (Bytes > 0) std::memcpy(FData.data(), Items.data(), size_t(Bytes));
}

void TCustomList::SaveToFile(const std::string& FileName) const {
  // The file holds exactly the SaveToStream layout.
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

void TCustomList::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

// --- TBaseSortedList ---------------------------------------------------------------

void TBaseSortedList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  // Turning sorting on sorts ascending first so that binary search holds; turning it off keeps the
  // current order.
  if (Value) SortAll(false);
  FSorted = Value;
}

int32_t TBaseSortedList::Compare(int32_t Index, const void* ValuePtr) {
  // Without OnCompare every item compares equal.
  return OnCompare ? OnCompare(*this, Index, ValuePtr) : 0;
}

bool TBaseSortedList::Add(const void* Item, int32_t& Index) {
  if (!FSorted) {
    Index = FCount;
  } else if (Find(Item, Index)) {
    if (FDuplicates == dupIgnore) return false;
    if (FDuplicates == dupError) Error(SDuplicateItem, {0});
  }
  InsertItem(Index, Item);
  return true;
}

template <class Cmp>
bool TBaseSortedList::BinarySearchWith(const void* ValuePtr, int32_t& Index, Cmp&& Compare) {
  // A null value is never found; SortedSearch is told whether duplicates are accepted.
  if (!ValuePtr) return false;
  return SortedSearch(FCount, FDuplicates == dupAccept, Index, [&](int32_t I) { return Compare(I, ValuePtr); });
}

bool TBaseSortedList::BinarySearch(const void* ValuePtr, int32_t& Index,
                                   const TListItemsCompare& Compare) {
  return BinarySearchWith(ValuePtr, Index, Compare);
}

bool TBaseSortedList::Find(const void* ValuePtr, int32_t& Index) {
  // Uses the virtual Compare, so a subclass override or OnCompare decides the order.
  return BinarySearchWith(ValuePtr, Index,
                          [this](int32_t I, const void* V) { return this->Compare(I, V); });
}

int32_t TBaseSortedList::IndexOfValue(const void* ValuePtr) {
  if (!ValuePtr) return -1;
  // A sorted list uses binary search; otherwise the first item that compares equal wins.
  if (FSorted) {
    int32_t Index = -1;
    return Find(ValuePtr, Index) ? Index : -1;
  }
  for (int32_t I = 0; I < FCount; ++I)
    if (Compare(I, ValuePtr) == 0) return I;
  return -1;
}

// Hoare partition around the middle item; recurses on the left part and loops on the right part,
// and Descending flips both tests.
template <class Cmp>
void TBaseSortedList::QuickSort(int32_t L, int32_t R, Cmp&& Compare, bool Descending) {
  // The bounds guards on the scans only matter for an inconsistent compare:
  // they keep it from reading outside the items.
  auto Before = [&](int32_t Index, const void* Pivot) {
    const int32_t C = Compare(Index, Pivot);
    return Descending ? C > 0 : C < 0;
  };
  auto After = [&](int32_t Index, const void* Pivot) {
    const int32_t C = Compare(Index, Pivot);
    return Descending ? C < 0 : C > 0;
  };
  int32_t I;
  do {
    int32_t P = L + (R - L) / 2;
    I = L;
    int32_t J = R;
    do {
      while (I < R && Before(I, ItemPtr(P))) ++I;
      while (J > L && After(J, ItemPtr(P))) --J;
      if (I <= J) {
        if (I != J) SwapMemory(ItemPtr(I), ItemPtr(J), FItemSize);
        // The pivot is tracked by index, so when a swap moves the pivot item, P follows it and
        // ItemPtr(P) still holds the pivot value.
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(L, J, Compare, Descending);
    L = I;
  } while (I < R);
}

void TBaseSortedList::SortAll(bool Descending) {
  if (FCount > 1)
    QuickSort(0, FCount - 1, [this](int32_t I, const void* V) { return this->Compare(I, V); },
              Descending);
}

void TBaseSortedList::Sort(bool Descending) {
  // A sorted list is already ascending, so an ascending request does nothing and a descending one
  // throws.
  if (FSorted) {
    if (Descending) Error(SSortedListError, {0});
    return;
  }
  SortAll(Descending);
}

void TBaseSortedList::SortWith(const TListItemsCompare& Compare, bool Descending) {
  // An outside order would break the sorted invariant, so a sorted list refuses it.
  if (FSorted) Error(SSortedListError, {0});
  if (FCount > 1) QuickSort(0, FCount - 1, Compare, Descending);
}

void TBaseSortedList::Exchange(int32_t Index1, int32_t Index2) {
  if (FSorted) Error(SSortedListError, {0});
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 != Index2) SwapMemory(ItemPtr(Index1), ItemPtr(Index2), FItemSize);
}

void TBaseSortedList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (FSorted) Error(SSortedListError, {0});
  TCustomList::Move(CurIndex, NewIndex);
}

void TBaseSortedList::Assign(const TCustomList& Source) {
  TCustomList::Assign(Source);
  // Sortedness and duplicate rule are taken over only from another sorted list.
  if (auto* S = dynamic_cast<const TBaseSortedList*>(&Source)) {
    FSorted = S->FSorted;
    FDuplicates = S->FDuplicates;
  }
}

void TBaseSortedList::LoadFromStream(TStream& Stream) {
  TCustomList::LoadFromStream(Stream);
  // Stream bytes may not be in order, so a sorted list re-sorts after loading.
  if (FSorted) SortAll(false);
}

// --- TCustomSortedList -----------------------------------------------------------------

static_assert(sizeof(void*) == 8, "pointer lists keep 8-byte items");

// Pointer lists accept duplicates by default.
TCustomSortedList::TCustomSortedList() { FDuplicates = dupAccept; }

// Reads the pointer by memcpy without a bounds check; GetItem adds the check.
void* TCustomSortedList::ItemAt(int32_t Index) const {
  void* P;
  std::memcpy(&P, ItemPtr(Index), sizeof P);
  return P;
}

void* TCustomSortedList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return ItemAt(Index);
}

// Storing the same pointer again does nothing; otherwise the old pointer is reported as deleted
// and the new one as added, with nulls skipped.
void TCustomSortedList::SetItem(int32_t Index, void* Item) {
  if (FSorted) Error(SSortedListError, {0});
  CheckIndex(Index);
  void* Old = ItemAt(Index);
  if (Old == Item) return;
  std::memcpy(ItemPtr(Index), &Item, sizeof Item);
  if (FNotifyEnabled) {
    FNotifyIndex = Index;
    if (Old) ItemNotify(Old, lnDeleted);
    if (Item) ItemNotify(Item, lnAdded);
  }
}

void TCustomSortedList::Notify(void* ItemAddress, TListNotification Action) {
  void* P;
  // ItemAddress points at a slot holding a pointer, so the pointer is read out and reported only
  // when non-null.
  std::memcpy(&P, ItemAddress, sizeof P);
  if (P) ItemNotify(P, Action);
}

void TCustomSortedList::Report(int32_t Index, void* Item, TListNotification Action) {
  if (FNotifyEnabled && Item) {
    FNotifyIndex = Index;
    ItemNotify(Item, Action);
  }
}

int32_t TCustomSortedList::Compare(int32_t Index, const void* ValuePtr) {
  // ValuePtr points at a stored pointer; without OnCompare, items are ordered by address.
  if (OnCompare) return OnCompare(*this, Index, ValuePtr);
  const void* Value;
  std::memcpy(&Value, ValuePtr, sizeof Value);
  return ComparePointers(ItemAt(Index), Value);
}

int32_t TCustomSortedList::Add(void* Item) {
  int32_t Index = -1;
  // The address of the local Item is passed because the base list copies items as bytes; -1 means
  // dupIgnore skipped it.
  if (!Add(&Item, Index)) return -1;
  Report(Index, Item, lnAdded);
  return Index;
}

void TCustomSortedList::Insert(int32_t Index, void* Item) {
  if (FSorted) Error(SSortedListError, {0});
  // Unsorted lists only, since an explicit position could break the order.
  InsertItem(Index, &Item);
  Report(Index, Item, lnAdded);
}

int32_t TCustomSortedList::Remove(void* Item) {
  const int32_t Index = IndexOf(Item);
  // Delete reports the removal through Notify.
  if (Index >= 0) Delete(Index);
  return Index;
}

void* TCustomSortedList::Extract(void* Item) {
  const int32_t Index = IndexOf(Item);
  if (Index < 0) return nullptr;
  // The stored item, which under a compare lookup may be an equal one.
  void* Stored = ItemAt(Index);
  // Removed without a deletion report; only lnExtracted is sent.
  DeleteRaw(Index);
  Report(Index, Stored, lnExtracted);
  return Stored;
}

void* TCustomSortedList::ExtractAt(int32_t Index) {
  void* Item = DetachAt(Index);
  Report(Index, Item, lnExtracted);
  return Item;
}

// Removes and returns the pointer without any notification.
void* TCustomSortedList::DetachAt(int32_t Index) {
  CheckIndex(Index);
  void* Item = ItemAt(Index);
  DeleteRaw(Index);
  return Item;
}

int32_t TCustomSortedList::IndexOf(const void* Item) {
  // Under liucAlways, or under liucDefault in a sorted list, the compare lookup is used; a null
  // pointer or any other case falls back to an identity scan.
  if (Item && (FItemsUseCompare == liucAlways || (FItemsUseCompare == liucDefault && FSorted)))
    return IndexOfValue(&Item);
  for (int32_t I = 0; I < FCount; ++I)
    if (ItemAt(I) == Item) return I;
  return -1;
}

int32_t TCustomSortedList::IndexOfMode(const void* Item, TListItemsUseCompare Mode) {
  // The previous mode returns when Keep leaves scope, even on an exception.
  TRestore<TListItemsUseCompare> Keep(FItemsUseCompare, Mode);
  return IndexOf(Item);
}

bool TCustomSortedList::FindItem(const void* Item, int32_t& Index) { return Find(&Item, Index); }

void TCustomSortedList::Pack() {
  // Walks backwards so that deletions do not skip items; nulls go without notification.
  for (int32_t I = FCount - 1; I >= 0; --I)
    if (!ItemAt(I)) DeleteRaw(I);
}

void TCustomSortedList::AssignOp(TCustomSortedList& Source, TListAssignOp Op,
                                 TCustomSortedList* Source2) {
  // With Source2 the list first becomes a copy of Source and is then combined with Source2; laCopy
  // copies Source2 alone.
  TCustomSortedList& S = Source2 ? *Source2 : Source;
  if (Source2 && Op != laCopy) Assign(Source);
  // Walks the own items from the last to the first, deleting those for which
  // Drop says so; a hook that removes further items is tolerated.
  auto DeleteWhere = [this](auto Drop) {
    for (int32_t I = FCount - 1; I >= 0; --I)
      if (I < FCount && Drop(ItemAt(I))) Delete(I);
  };
  switch (Op) {
    case laCopy:
      Assign(S);
      break;
    case laAnd:
      // Keeps only items that S also holds.
      DeleteWhere([&S](void* P) { return !S.Contains(P); });
      break;
    case laOr:
      for (int32_t I = 0; I < S.Count(); ++I) {
        void* P = S.ItemAt(I);
        // Appends the items of S not yet present.
        if (!Contains(P)) Add(P);
      }
      break;
    case laXor: {
      // S's new items are gathered before the common ones are deleted, or those would then look
      // missing too.
      std::vector<void*> Missing;
      for (int32_t I = 0; I < S.Count(); ++I) {
        void* P = S.ItemAt(I);
        if (!Contains(P)) Missing.push_back(P);
      }
      DeleteWhere([&S](void* P) { return S.Contains(P); });
      const int64_t Needed = int64_t(FCount) + int64_t(Missing.size());
      // Reserves room once for all additions.
      if (Needed > FCapacity) SetCapacity(int32_t(std::min<int64_t>(Needed, INT32_MAX)));
      for (void* P : Missing) Add(P);
      break;
    }
    case laSrcUnique:
      // Keeps only items that S lacks.
      DeleteWhere([&S](void* P) { return S.Contains(P); });
      break;
    case laDestUnique: {
      // The list becomes the items of S that it did not hold, gathered from S's end into a
      // temporary list.
      TSortedList Missing;
      for (int32_t I = S.Count() - 1; I >= 0; --I) {
        void* P = S.ItemAt(I);
        if (!Contains(P)) Missing.Add(P);
      }
      Assign(Missing);
      break;
    }
  }
}

void TCustomSortedList::CopyToList(std::vector<void*>& Dest) const {
  // Replaces Dest's contents with the stored pointers in list order.
  Dest.clear();
  Dest.reserve(size_t(FCount));
  for (int32_t I = 0; I < FCount; ++I) Dest.push_back(ItemAt(I));
}
