/*
 * Keeps an object's named members as owned (name, value) records in a list, plus an optional name
 * index whose entries pair each record with its list position, sorted by name. TUDONameDataList
 * searches small unindexed lists in order; otherwise EnsureIndex builds the index once and lookups
 * binary-search it until DropIndex empties it. The two lists stay in step through ItemNotify:
 * deleting a list record removes its index entry, and deleting an index entry calls
 * ShiftIndexesDown with its stored position. A failure while updating the index drops it, and it
 * is rebuilt from the list when next needed.
 */
#include "keUDONames.h"

#include <cstring>

#include "SortedSearch.h"
#include "keConvEncodingConvert.h"
#include "keStrUtilsCompare.h"
#include "keUDOObject.h"

int32_t CompareUDONames(std::u16string_view A, std::u16string_view B) {
  // Equal text returns 0 at once. Otherwise collation decides, and only a collation tie falls
  // through to the code-unit compare.
  if (A == B) return 0;
  const auto LenA = static_cast<uint32_t>(A.size()), LenB = static_cast<uint32_t>(B.size());
  const int32_t R = CollateBufWide(A.data(), B.data(), LenA, LenB, false);
  if (R != 0) return R;
  return CompareBufWide(A.data(), B.data(), static_cast<int32_t>(LenA), static_cast<int32_t>(LenB), false);
}

// --- TUDONameDataIndexList -------------------------------------------------------------------

int32_t TUDONameDataIndexList::Compare(int32_t Index, const void* ValuePtr) {
  TIndexRec R;
  // ValuePtr holds a TIndexRec, copied out bytewise; its Item is the record whose name is compared
  // with the entry at Index.
  std::memcpy(&R, ValuePtr, sizeof R);
  return CompareUDONames(NameAt(Index), static_cast<PUDONameDataItem>(R.Item)->Name);
}

void TUDONameDataIndexList::Clear() {
  // While set, ItemNotify skips shifting positions for each entry the base Clear deletes. The
  // catch resets it before rethrowing, so later single deletes still shift.
  FClearing = true;
  try {
    TCustomIndexList::Clear();
  } catch (...) {
    FClearing = false;
    throw;
  }
  FClearing = false;
}

void TUDONameDataIndexList::ItemNotify(void* Item, TListNotification Action) {
  if (Action != lnDeleted || FClearing) return;
  TIndexRec R;
  std::memcpy(&R, Item, sizeof R);
  // The stored list positions above the deleted one are lowered to match the member list, which
  // has just lost that record.
  ShiftIndexesDown(R.Index);
}

bool TUDONameDataIndexList::Find(std::u16string_view Name, int32_t& Position) const {
  return SortedSearch(Count(), false, Position, [&](int32_t I) { return CompareUDONames(NameAt(I), Name); });
}

TUDOData* TUDONameDataIndexList::FindData(std::u16string_view Name) const {
  int32_t P = 0;
  return Find(Name, P) ? GetData(P) : nullptr;
}

bool TUDONameDataIndexList::Remove(std::u16string_view Name) {
  int32_t P = 0;
  if (!Find(Name, P)) return false;
  Delete(P);
  return true;
}

int32_t TUDONameDataIndexList::EntryOf(PUDONameDataItem Item) const {
  int32_t P = 0;
  // A null Item, or a name with no entry, gives -1.
  if (!Item || !Find(Item->Name, P)) return -1;
  // Entries of equal names (only renaming makes them) stand side by side.
  for (int32_t I = P; I >= 0 && NameAt(I) == Item->Name; --I)
    if (Record(I) == Item) return I;
  // The search may land on any of several equal names, so both sides of P are walked. The == test
  // keeps the walk inside runs of exactly this name.
  for (int32_t I = P + 1; I < Count() && NameAt(I) == Item->Name; ++I)
    if (Record(I) == Item) return I;
  return -1;
}

bool TUDONameDataIndexList::Remove(PUDONameDataItem Item) {
  const int32_t E = EntryOf(Item);
  if (E < 0) return false;
  Delete(E);
  return true;
}

void TUDONameDataIndexList::Rename(PUDONameDataItem Item, std::u16string NewName) {
  const int32_t E = EntryOf(Item);
  if (E < 0) {
    // A record without an entry is only renamed.
    Item->Name = std::move(NewName);
    return;
  }
  const int32_t ListPosition = GetItem(E).Index;
  // The name may change only while the entry is out of the index, because the index orders entries
  // by Item->Name. Re-adding then places it by the new name, keeping ListPosition.
  DeleteRaw(E);
  Item->Name = std::move(NewName);
  AddEntry(Item, ListPosition);
}

// --- TUDONameDataList ---------------------------------------------------------------------------

TUDONameDataList::~TUDONameDataList() { Clear(); }

void TUDONameDataList::Clear() {
  // The index is emptied and FIndexed cleared first, so ItemNotify does no index removal for each
  // record that the base Clear deletes.
  DropIndex();
  TCustomSortedList::Clear();
}

void TUDONameDataList::ItemNotify(void* Item, TListNotification Action) {
  if (Action != lnDeleted) return;
  auto* Rec = static_cast<PUDONameDataItem>(Item);
  // Removing the entry shifts the stored positions of later records. The list owns both the value
  // and the record, so both are freed here.
  if (FIndexed) FIndex.Remove(Rec);
  delete Rec->Data;
  delete Rec;
}

void TUDONameDataList::EnsureIndex() const {
  if (FIndexed) return;
  // One entry per record, with its current position. On failure the index is left empty and
  // FIndexed stays false.
  FIndex.Clear();
  try {
    for (int32_t I = 0; I < Count(); ++I) FIndex.AddEntry(Item(I), I);
  } catch (...) {
    FIndex.Clear();
    throw;
  }
  FIndexed = true;
}

void TUDONameDataList::DropIndex() const {
  FIndexed = false;
  FIndex.Clear();
}

TUDONameDataIndexList& TUDONameDataList::Index() const {
  EnsureIndex();
  return FIndex;
}

void TUDONameDataList::SetNames(int32_t Position, std::u16string NewName) {
  PUDONameDataItem Rec = Item(Position);
  if (FIndexed)
    FIndex.Rename(Rec, std::move(NewName));
  else
    Rec->Name = std::move(NewName);
}

void TUDONameDataList::SetData(int32_t Position, TUDOData* Value) {
  PUDONameDataItem Rec = Item(Position);
  if (Rec->Data == Value) return;
  delete Rec->Data;
  Rec->Data = Value;
}

int32_t TUDONameDataList::IndexOfName(std::u16string_view Name) const {
  // Example: an unindexed list of 16 members is scanned in order. At 17 members the index is built
  // and kept until dropped. Both paths match exact names only.
  if (!FIndexed && Count() <= LinearLookupMax) {
    for (int32_t I = 0; I < Count(); ++I)
      if (static_cast<PUDONameDataItem>(ItemAt(I))->Name == Name) return I;
    return -1;
  }
  EnsureIndex();
  int32_t P = 0;
  // The found entry's stored list position is the answer.
  return FIndex.Find(Name, P) ? FIndex.GetItem(P).Index : -1;
}

int32_t TUDONameDataList::IndexOfData(const TUDOData* Data) const {
  // Matches by pointer identity, always by a linear scan.
  for (int32_t I = 0; I < Count(); ++I)
    if (static_cast<PUDONameDataItem>(ItemAt(I))->Data == Data) return I;
  return -1;
}

TUDOData* TUDONameDataList::FindData(std::u16string_view Name) const {
  const int32_t P = IndexOfName(Name);
  return P >= 0 ? Data(P) : nullptr;
}

int32_t TUDONameDataList::Append(std::u16string Name, TUDOData* Data) {
  auto* Rec = new TUDONameDataItem{std::move(Name), Data};
  int32_t Position = -1;
  try {
    // If Add throws, Data is detached before the record is freed, so the caller's value survives.
    Position = TCustomSortedList::Add(static_cast<void*>(Rec));
  } catch (...) {
    Rec->Data = nullptr;  // the caller keeps it
    delete Rec;
    throw;
  }
  if (FIndexed) {
    // The member is already in the list, so an index failure is swallowed rather than undoing the
    // append.
    try {
      FIndex.AddEntry(Rec, Position);
    } catch (...) {
      DropIndex();  // built again from the list when next needed
    }
  }
  return Position;
}

int32_t TUDONameDataList::Add(std::u16string_view Name, TUDOData* Data) {
  const int32_t P = IndexOfName(Name);
  if (P >= 0) {
    // A null value for an existing name goes to DoError; for an absent name it just gives -1
    // below.
    if (!Data) TUDOData::DoError(serrcannotconverttonull);
    SetData(P, Data);
    return P;
  }
  return Data ? Append(std::u16string(Name), Data) : -1;
}

int32_t TUDONameDataList::AddUnique(std::u16string Name, TUDOData* Data) {
  // On rejection Data is not freed.
  return IndexOfName(Name) >= 0 ? -1 : Append(std::move(Name), Data);
}

void TUDONameDataList::SetData(std::u16string_view Name, TUDOData* Data) {
  const int32_t P = IndexOfName(Name);
  // An absent name goes through Add, so a null Data adds nothing.
  if (P >= 0)
    SetData(P, Data);
  else
    Add(Name, Data);
}

int32_t TUDONameDataList::Remove(std::u16string_view Name) {
  const int32_t P = IndexOfName(Name);
  if (P >= 0) Delete(P);
  return P;
}

std::unique_ptr<TUDOData> TUDONameDataList::Extract(int32_t Position) {
  PUDONameDataItem Rec = Item(Position);
  std::unique_ptr<TUDOData> Value(Rec->Data);
  // Data is cleared before Delete, so ItemNotify frees only the record.
  Rec->Data = nullptr;
  Delete(Position);
  return Value;
}

// --- TUDOObjectList --------------------------------------------------------------------------------

namespace {

TUDOObject* AsObject(TUDOData* D) {
  if (!D) return nullptr;
  // Both the type tag and the class must agree, else EInvalidCast.
  if (D->DataType() != udotObject) throw EInvalidCast(SInvalidCast);
  auto* O = dynamic_cast<TUDOObject*>(D);
  if (!O) throw EInvalidCast(SInvalidCast);
  return O;
}

}  // namespace

TUDOObject* TUDOObjectList::Objects(std::u16string_view Name) const { return AsObject(FindData(Name)); }
TUDOObject* TUDOObjectList::Objects(int32_t Position) const { return AsObject(Data(Position)); }
void TUDOObjectList::SetObjects(std::u16string_view Name, TUDOObject* Value) { SetData(Name, Value); }
void TUDOObjectList::SetObjects(int32_t Position, TUDOObject* Value) { SetData(Position, Value); }

void TUDOObjectList::GetNames(TStringList& Strings) const {
  Strings.Clear();
  for (int32_t I = 0; I < Count(); ++I) Strings.Add(EncodeUtf8(Names(I)));
}

TUDOObject* TUDOObjectList::CombineToObject() {
  if (Count() == 0) return nullptr;
  auto Combined = std::make_unique<TUDOObject>();
  // The index is dropped first; it is rebuilt from whatever remains when next asked for.
  DropIndex();
  while (Count() > 0) {
    // The last record is detached and its record struct freed by the unique_ptr.
    std::unique_ptr<TUDONameDataItem> Rec(static_cast<PUDONameDataItem>(DetachAt(Count() - 1)));
    std::unique_ptr<TUDOData> Value(Rec->Data);
    // The value is released only when Members().Add reports a position. Otherwise the unique_ptr
    // frees it. Example: members a, b move in as b, then a.
    if (Combined->Members().Add(Rec->Name, Value.get()) >= 0) Value.release();
  }
  TUDOObject* Result = Combined.get();
  // The list is empty now, so the combined object is appended at position 0.
  Add(u"", Combined.release());
  return Result;
}
