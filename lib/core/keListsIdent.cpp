/*
 * Implements lists sorted by keys. TCustomIndexList keeps (Item, Index) records ordered by Index.
 * TIdentIndexList keeps 16-byte (Ident, value) records ordered by ident, then value. The
 * TCustomIdentStringList template owns one heap record per ident holding a narrow or wide string,
 * ordered by ident alone. TSortedNameValueList binary-searches name=value lines. Every
 * LoadFromStream reads all entries into a temporary vector before clearing the list, so a damaged
 * stream raises while the list keeps its content. Entries are then re-added through Add, so the
 * list's current duplicates policy applies.
 */
#include "keListsIdent.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "keStrUtilsCompare.h"
#include "keStringsLenStrings.h"
#include "keUtilsValues.h"
#include "Unicode.h"

namespace {

void WriteLE(TStream& Stream, uint64_t V, int Bytes) {
  uint8_t B[8];
  // The low Bytes bytes are written least significant first; FromLE reverses this.
  for (int I = 0; I < Bytes; ++I) B[I] = uint8_t(V >> (8 * I));
  Stream.WriteBuffer(B, Bytes);
}

uint64_t FromLE(const uint8_t* B, int Bytes) {
  uint64_t V = 0;
  for (int I = 0; I < Bytes; ++I) V |= uint64_t(B[I]) << (8 * I);
  return V;
}

// The stored count (from as many of its 4 bytes as there are, 0 for an empty
// stream), checked against the bytes left for entries of at least MinEntry
// bytes before anything is allocated.
int32_t ReadStoredCount(TStream& Stream, int64_t MinEntry, bool& SizeKnown) {
  // Zeroed first, so a stream shorter than 4 bytes leaves the missing high bytes 0, and an empty
  // stream yields 0.
  uint8_t Head[4] = {0, 0, 0, 0};
  Stream.ReadUpTo(Head, 4);
  // A count with its top bit set becomes negative and raises.
  const int32_t N = int32_t(uint32_t(FromLE(Head, 4)));
  if (N < 0) TCustomList::ListError(SListCountError, N);
  const int64_t Pos = Stream.GetPosition();
  // GetSize is asked only when the position is known; otherwise the length check below is skipped.
  const int64_t Size = Pos >= 0 ? Stream.GetSize() : -1;
  SizeKnown = Pos >= 0 && Size >= 0;
  // Example: N=10 with MinEntry 16 and 100 bytes left gives 160 > 100, so it raises before
  // anything is reserved.
  if (SizeKnown && int64_t(N) * MinEntry > Size - Pos) TCustomList::Error(SListStreamTooShort, {N});
  return N;
}

uint64_t ReadIdent(TStream& Stream, int32_t N) {
  uint8_t B[8];
  // A short read raises with the stored count as its number.
  if (Stream.ReadUpTo(B, 8) != 8) TCustomList::Error(SListStreamTooShort, {N});
  return FromLE(B, 8);
}

int32_t CompareStr(const std::string& A, const std::string& B) { return CollateStrAnsi(A, B, false); }
int32_t CompareStr(const std::u16string& A, const std::u16string& B) {
  return CollateStrWide(A, B, false);
}
// Reduces a collation result to -1, 0 or 1.
int32_t Sign(int32_t V) { return (V > 0) - (V < 0); }

// These overloads let the template stream both string types through UTF-16; the wide forms pass
// the string through.
std::u16string ToWide(const std::string& S) { return SysToWide(S); }
const std::u16string& ToWide(const std::u16string& S) { return S; }
void FromWide(std::string& S, const std::u16string& W) { S = WideToSys(W); }
void FromWide(std::u16string& S, std::u16string&& W) { S = std::move(W); }

}  // namespace

// --- Record helpers --------------------------------------------------------------------

TIndexRec IndexRec(void* Item, int32_t Index) { return TIndexRec{Item, Index}; }

TIdentIndexRec IdentIndexRec(uint64_t Ident, int64_t Value) {
  TIdentIndexRec R;
  R.Ident = Ident;
  R.Index = Value;
  return R;
}

// Orders by ident, then by value, so entries sharing an ident form one run sorted by value.
int32_t CompareIdentIndexRec(const TIdentIndexRec& A, const TIdentIndexRec& B) {
  const int32_t R = CompareQWord(A.Ident, B.Ident);
  return R != 0 ? R : CompareInt64(A.Index, B.Index);
}

int32_t CompareIdentString(const TIdentString& A, const TIdentString& B) {
  const int32_t R = CompareQWord(A.Ident, B.Ident);
  return R != 0 ? R : Sign(CompareStr(A.Str, B.Str));
}

int32_t CompareIdentWideString(const TIdentWideString& A, const TIdentWideString& B) {
  const int32_t R = CompareQWord(A.Ident, B.Ident);
  return R != 0 ? R : Sign(CompareStr(A.Str, B.Str));
}

// --- TCustomIndexList --------------------------------------------------------------------

TCustomIndexList::TCustomIndexList() {
  // SetItemSize clears the list, so it comes before the sorted state is set.
  SetItemSize(sizeof(TIndexRec));
  SetSorted(true);
  SetDuplicates(dupIgnore);
}

// Without OnCompare only the Index field counts, so records that share an Index but differ in Item
// are equal keys.
int32_t TCustomIndexList::Compare(int32_t Index, const void* ValuePtr) {
  if (OnCompare) return OnCompare(*this, Index, ValuePtr);
  TIndexRec A, B;
  std::memcpy(&A, ItemPtr(Index), sizeof A);
  std::memcpy(&B, ValuePtr, sizeof B);
  return CompareInt32(A.Index, B.Index);
}

TIndexRec TCustomIndexList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  TIndexRec R;
  std::memcpy(&R, ItemPtr(Index), sizeof R);
  return R;
}

// Find only locates the run of equal Index. The loops below scan that run both ways for the exact
// (Item, Index) record. If one exists, dupIgnore returns its position, dupError raises and
// dupAccept inserts another. If none exists, the record is inserted at Pos under every policy, so
// different Items may share an Index.
int32_t TCustomIndexList::Add(void* Item, int32_t ItemIndex) {
  const TIndexRec Rec{Item, ItemIndex};
  int32_t Pos = 0;
  if (Find(&Rec, Pos)) {
    // The record itself may stand anywhere in the run of equal keys.
    auto IsExact = [&](int32_t I) {
      const TIndexRec At = GetItem(I);
      return At.Item == Item && At.Index == ItemIndex;
    };
    int32_t Exact = -1;
    for (int32_t I = Pos; I >= 0 && Compare(I, &Rec) == 0 && Exact < 0; --I)
      if (IsExact(I)) Exact = I;
    for (int32_t I = Pos + 1; I < FCount && Compare(I, &Rec) == 0 && Exact < 0; ++I)
      if (IsExact(I)) Exact = I;
    if (Exact >= 0) {
      if (FDuplicates == dupIgnore) return Exact;
      if (FDuplicates == dupError) Error(SDuplicateItem, {0});
    }
  }
  InsertItem(Pos, &Rec);
  return Pos;
}

// Every record at or above InsertedIndex moves up one, e.g. indexes 2,5 with InsertedIndex 3
// become 2,6; the shift is monotone, so the sort order holds.
void TCustomIndexList::ShiftIndexesUp(int32_t InsertedIndex) {
  for (int32_t I = 0; I < FCount; ++I) {
    TIndexRec R = GetItem(I);
    if (R.Index >= InsertedIndex) {
      ++R.Index;
      std::memcpy(ItemPtr(I), &R, sizeof R);
    }
  }
}

// Only records above DeletedIndex move down, e.g. 2,4,6 with DeletedIndex 4 become 2,4,5.
void TCustomIndexList::ShiftIndexesDown(int32_t DeletedIndex) {
  for (int32_t I = 0; I < FCount; ++I) {
    TIndexRec R = GetItem(I);
    if (R.Index > DeletedIndex) {
      --R.Index;
      std::memcpy(ItemPtr(I), &R, sizeof R);
    }
  }
}

// --- TIdentIndexList ---------------------------------------------------------------------

TIdentIndexList::TIdentIndexList() {
  SetItemSize(sizeof(TIdentIndexRec));
  SetSorted(true);
  SetDuplicates(dupIgnore);
}

// OnCompare is not consulted here; the full ident-then-value order always applies.
int32_t TIdentIndexList::Compare(int32_t Index, const void* ValuePtr) {
  TIdentIndexRec A, B;
  std::memcpy(&A, ItemPtr(Index), sizeof A);
  std::memcpy(&B, ValuePtr, sizeof B);
  return CompareIdentIndexRec(A, B);
}

TIdentIndexRec TIdentIndexList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  TIdentIndexRec R;
  std::memcpy(&R, ItemPtr(Index), sizeof R);
  return R;
}

int32_t TIdentIndexList::Add(uint64_t Ident, int64_t Value) {
  const TIdentIndexRec Rec = IdentIndexRec(Ident, Value);
  int32_t Pos = 0;
  // The search is by ident alone. dupIgnore returns the existing position and leaves its value
  // unchanged. Under dupAccept even an identical pair is inserted again, as AddUnique shows.
  if (FindIdent(Ident, Pos)) {
    if (FDuplicates == dupIgnore) return Pos;
    if (FDuplicates == dupError) Error(SDuplicateItem, {0});
    // Among the entries of Ident, the value decides the place.
    Find(&Rec, Pos);
  }
  InsertItem(Pos, &Rec);
  return Pos;
}

int32_t TIdentIndexList::Add(uint64_t Ident, void* Data) {
  return Add(Ident, int64_t(reinterpret_cast<intptr_t>(Data)));
}

int32_t TIdentIndexList::AddUnique(uint64_t Ident, int64_t Value) {
  // Only dupAccept needs this pair check; under the other policies Add's ident check already
  // decides.
  if (FDuplicates == dupAccept && IndexOfPair(Ident, Value) >= 0) return -1;
  return Add(Ident, Value);
}

bool TIdentIndexList::FindIdent(uint64_t Ident, int32_t& Pos) {
  // Compares just the leading 8 bytes, the ident; this works because the list is ordered by ident
  // first.
  return BinarySearch(&Ident, Pos, [this](int32_t Index, const void* ValuePtr) {
    uint64_t A, B;
    std::memcpy(&A, ItemPtr(Index), sizeof A);
    std::memcpy(&B, ValuePtr, sizeof B);
    return CompareQWord(A, B);
  });
}

int32_t TIdentIndexList::IndexOfIdent(uint64_t Ident) {
  int32_t Pos = -1;
  return FindIdent(Ident, Pos) ? Pos : -1;
}

bool TIdentIndexList::FindPair(uint64_t Ident, int64_t Value, int32_t& Pos) {
  const TIdentIndexRec Rec = IdentIndexRec(Ident, Value);
  return Find(&Rec, Pos);
}

int32_t TIdentIndexList::IndexOfPair(uint64_t Ident, int64_t Value) {
  int32_t Pos = -1;
  return FindPair(Ident, Value, Pos) ? Pos : -1;
}

bool TIdentIndexList::RemovePair(uint64_t Ident, int64_t Value) {
  const int32_t Pos = IndexOfPair(Ident, Value);
  if (Pos < 0) return false;
  Delete(Pos);
  return true;
}

TIdentIndexRec TIdentIndexList::ExtractAt(int32_t Index) {
  const TIdentIndexRec R = GetItem(Index);
  Delete(Index);
  return R;
}

// The record is removed without a report, so Index stays valid for restoring it.
int32_t TIdentIndexList::SetIdent(int32_t Index, uint64_t NewIdent) {
  const TIdentIndexRec Old = GetItem(Index);
  DeleteRaw(Index);
  int32_t Pos = 0;
  if (FDuplicates != dupAccept && FindIdent(NewIdent, Pos)) {
    if (FDuplicates == dupError) {
      // Reinserting at its old index restores the list as it was before raising.
      InsertItem(Index, &Old);
      Error(SDuplicateItem, {0});
    }
    // Under dupIgnore the moved value overwrites the existing entry's value, and the old record is
    // gone.
    PutValue(Pos, Old.Index);
    return Pos;
  }
  return Add(NewIdent, Old.Index);
}

int64_t TIdentIndexList::GetIndexOf(uint64_t Ident) {
  const int32_t Pos = IndexOfIdent(Ident);
  // Returns -1 when Ident is absent.
  return Pos >= 0 ? GetItem(Pos).Index : -1;
}

void* TIdentIndexList::GetDataOf(uint64_t Ident) {
  const int32_t Pos = IndexOfIdent(Ident);
  return Pos >= 0 ? GetItem(Pos).Data : nullptr;
}

void TIdentIndexList::SetIndexOf(uint64_t Ident, int64_t Value) {
  const int32_t Pos = IndexOfIdent(Ident);
  if (Pos >= 0)
    PutValue(Pos, Value);
  else
    Add(Ident, Value);
}

void TIdentIndexList::SetDataOf(uint64_t Ident, void* Data) {
  SetIndexOf(Ident, int64_t(reinterpret_cast<intptr_t>(Data)));
}

int64_t TIdentIndexList::GetIndexAt(int32_t Index) const { return GetItem(Index).Index; }
void* TIdentIndexList::GetDataAt(int32_t Index) const { return GetItem(Index).Data; }

void TIdentIndexList::SetIndexAt(int32_t Index, int64_t Value) {
  CheckIndex(Index);
  PutValue(Index, Value);
}

void TIdentIndexList::SetDataAt(int32_t Index, void* Data) {
  SetIndexAt(Index, int64_t(reinterpret_cast<intptr_t>(Data)));
}

void TIdentIndexList::PutValue(int32_t Index, int64_t Value) {
  // The value occupies the 8 bytes after the ident; callers check Index.
  std::memcpy(ItemPtr(Index) + sizeof(uint64_t), &Value, sizeof Value);
}

void TIdentIndexList::ShiftIndexes(int64_t FromValue, int32_t Delta) {
  for (int32_t I = 0; I < FCount; ++I) {
    const int64_t V = GetItem(I).Index;
    // The sum is done unsigned, so it wraps rather than overflowing; e.g. FromValue 4 and Delta -1
    // turn 3,4,9 into 3,3,8.
    if (V >= FromValue) PutValue(I, int64_t(uint64_t(V) + uint64_t(int64_t(Delta))));
  }
}

void TIdentIndexList::AddList(const TIdentIndexList& Source) {
  // A copy first, so that adding a list to itself walks a fixed set of pairs.
  std::vector<TIdentIndexRec> Pairs;
  for (int32_t I = 0; I < Source.Count(); ++I) Pairs.push_back(Source.GetItem(I));
  for (const TIdentIndexRec& R : Pairs) Add(R.Ident, R.Index);
}

void TIdentIndexList::Assign(const TCustomList& Source) {
  // Another TIdentIndexList is rebuilt through Add under this list's policy; other lists take the
  // base byte copy.
  if (&Source == this) return;
  if (const auto* Src = dynamic_cast<const TIdentIndexList*>(&Source)) {
    Clear();
    AddList(*Src);
  } else {
    TBaseSortedList::Assign(Source);
  }
}

int32_t TIdentIndexList::CompareList(const TIdentIndexList& Other) const {
  // The count difference decides first, then the first differing entry.
  if (FCount != Other.FCount) return FCount - Other.FCount;
  for (int32_t I = 0; I < FCount; ++I) {
    const TIdentIndexRec A = GetItem(I), B = Other.GetItem(I);
    if (const int32_t R = CompareQWord(A.Ident, B.Ident)) return R;
    if (const int32_t R = CompareInt64(A.Index, B.Index)) return R;
  }
  return 0;
}

bool TIdentIndexList::Equals(const TCustomList* Obj) const {
  const auto* Other = dynamic_cast<const TIdentIndexList*>(Obj);
  return Other && CompareList(*Other) == 0;
}

void TIdentIndexList::SaveToStream(TStream& Stream) const {
  // Layout: 4-byte count, then 8-byte ident and 8-byte value per entry, which is the 16-byte
  // minimum the loader checks.
  WriteLE(Stream, uint32_t(FCount), 4);
  for (int32_t I = 0; I < FCount; ++I) {
    const TIdentIndexRec R = GetItem(I);
    WriteLE(Stream, R.Ident, 8);
    WriteLE(Stream, uint64_t(R.Index), 8);
  }
}

void TIdentIndexList::LoadFromStream(TStream& Stream) {
  bool SizeKnown = false;
  const int32_t N = ReadStoredCount(Stream, 16, SizeKnown);
  std::vector<TIdentIndexRec> Pairs;
  // Reserving only when the count passed the size check keeps a damaged count from forcing a huge
  // allocation.
  if (SizeKnown) Pairs.reserve(size_t(N));
  for (int32_t I = 0; I < N; ++I) {
    uint8_t B[16];
    if (Stream.ReadUpTo(B, 16) != 16) Error(SListStreamTooShort, {N});
    Pairs.push_back(IdentIndexRec(FromLE(B, 8), int64_t(FromLE(B + 8, 8))));
  }
  // Clear comes only after every entry has been read.
  Clear();
  for (const TIdentIndexRec& R : Pairs) Add(R.Ident, R.Index);
}

// --- TCustomIdentStringList ----------------------------------------------------------------

template <class TRec>
TCustomIdentStringList<TRec>::TCustomIdentStringList() {
  // Add always looks the ident up first, so each ident keeps one record.
  SetSorted(true);
}

template <class TRec>
TCustomIdentStringList<TRec>::~TCustomIdentStringList() {
  // Clearing here, while ItemNotify is still this class's override, lets the owned records be
  // freed; the base destructor could no longer reach it.
  Clear();
}

template <class TRec>
void TCustomIdentStringList<TRec>::ItemNotify(void* Item, TListNotification Action) {
  // Extracted records are not freed; they pass to the caller.
  if (Action == lnDeleted) delete static_cast<TRec*>(Item);
}

template <class TRec>
int32_t TCustomIdentStringList<TRec>::Compare(int32_t Index, const void* ValuePtr) {
  // ValuePtr points at a record pointer, as FindIdent passes it; only idents are compared.
  const TRec* Value = *static_cast<TRec* const*>(ValuePtr);
  return CompareQWord(static_cast<TRec*>(ItemAt(Index))->Ident, Value->Ident);
}

template <class TRec>
TRec* TCustomIdentStringList<TRec>::GetItem(int32_t Index) const {
  return static_cast<TRec*>(TCustomSortedList::GetItem(Index));
}

template <class TRec>
int32_t TCustomIdentStringList<TRec>::SetIdentAt(int32_t Index, uint64_t NewIdent) {
  // ExtractAt reports lnExtracted, so the record survives and the unique_ptr now owns it.
  std::unique_ptr<TRec> Rec(static_cast<TRec*>(ExtractAt(Index)));
  int32_t Pos = 0;
  if (FindIdent(NewIdent, Pos)) {
    // NewIdent is listed already: it takes the moved string, the moved record goes.
    GetItem(Pos)->Str = std::move(Rec->Str);
    return Pos;
  }
  Rec->Ident = NewIdent;
  const int32_t NewIndex = TCustomSortedList::Add(Rec.get());
  // Ownership passes to the list only when Add took the record; otherwise the unique_ptr frees it.
  if (NewIndex >= 0) Rec.release();
  return NewIndex;
}

template <class TRec>
int32_t TCustomIdentStringList<TRec>::Add(uint64_t Ident, const TStr& S) {
  int32_t Pos = 0;
  if (FindIdent(Ident, Pos)) {
    // An existing ident keeps its record, and only the string is replaced.
    GetItem(Pos)->Str = S;
    return Pos;
  }
  auto Rec = std::make_unique<TRec>();
  Rec->Ident = Ident;
  Rec->Str = S;
  const int32_t Index = TCustomSortedList::Add(Rec.get());
  if (Index >= 0) Rec.release();
  return Index;
}

template <class TRec>
bool TCustomIdentStringList<TRec>::FindIdent(uint64_t Ident, int32_t& Pos) {
  // A key record on the stack is enough, since Compare reads only Ident; its address is passed as
  // a pointer to a pointer.
  TRec Key;
  Key.Ident = Ident;
  TRec* P = &Key;
  return Find(&P, Pos);
}

template <class TRec>
int32_t TCustomIdentStringList<TRec>::IndexOfIdent(uint64_t Ident) {
  int32_t Pos = -1;
  return FindIdent(Ident, Pos) ? Pos : -1;
}

template <class TRec>
int32_t TCustomIdentStringList<TRec>::RemoveIdent(uint64_t Ident) {
  const int32_t Pos = IndexOfIdent(Ident);
  // Delete reports lnDeleted, which frees the record.
  if (Pos >= 0) Delete(Pos);
  return Pos;
}

template <class TRec>
auto TCustomIdentStringList<TRec>::GetStrOf(uint64_t Ident) -> TStr {
  const int32_t Pos = IndexOfIdent(Ident);
  return Pos >= 0 ? GetItem(Pos)->Str : TStr();
}

template <class TRec>
void TCustomIdentStringList<TRec>::AddList(const TCustomIdentStringList& Source) {
  if (&Source == this) return;  // every entry is there already
  for (int32_t I = 0; I < Source.Count(); ++I) {
    const TRec* R = Source.GetItem(I);
    Add(R->Ident, R->Str);
  }
}

template <class TRec>
void TCustomIdentStringList<TRec>::Assign(const TCustomList& Source) {
  if (&Source == this) return;
  // The cast targets this same instantiation, so a list of the other string type raises too.
  const auto* Src = dynamic_cast<const TCustomIdentStringList*>(&Source);
  if (!Src) {
    throw EConvertError(Format("Cannot assign a TCustomList to a %s",
                               std::is_same_v<TStr, std::string> ? "TIdentStringList"
                                                                 : "TIdentWideStringList"));
  }
  Clear();
  AddList(*Src);
}

template <class TRec>
int32_t TCustomIdentStringList<TRec>::CompareList(const TCustomIdentStringList& Other) const {
  if (FCount != Other.FCount) return FCount - Other.FCount;
  for (int32_t I = 0; I < FCount; ++I) {
    const TRec* A = GetItem(I);
    const TRec* B = Other.GetItem(I);
    if (const int32_t R = CompareQWord(A->Ident, B->Ident)) return R;
    // The collation result is returned as it is, not reduced to its sign.
    if (const int32_t R = CompareStr(A->Str, B->Str)) return R;
  }
  return 0;
}

template <class TRec>
bool TCustomIdentStringList<TRec>::Equals(const TCustomList* Obj) const {
  const auto* Other = dynamic_cast<const TCustomIdentStringList*>(Obj);
  return Other && CompareList(*Other) == 0;
}

template <class TRec>
void TCustomIdentStringList<TRec>::SaveToStream(TStream& Stream) const {
  WriteLE(Stream, uint32_t(FCount), 4);
  for (int32_t I = 0; I < FCount; ++I) {
    const TRec* R = GetItem(I);
    WriteLE(Stream, R->Ident, 8);
    // Unmarked, unless the count would read as a mark when loaded.
    const std::u16string W = ToWide(R->Str);
    WriteWideLenString(Stream, W, LenCountLooksLikeMark(W.size()));
  }
}

template <class TRec>
void TCustomIdentStringList<TRec>::LoadFromStream(TStream& Stream) {
  bool SizeKnown = false;
  // Each entry is assumed to take at least 12 bytes: the 8-byte ident plus 4.
  const int32_t N = ReadStoredCount(Stream, 8 + 4, SizeKnown);
  std::vector<std::pair<uint64_t, TStr>> Entries;
  if (SizeKnown) Entries.reserve(size_t(N));
  for (int32_t I = 0; I < N; ++I) {
    const uint64_t Ident = ReadIdent(Stream, N);
    std::u16string W;
    // A string that cannot be read raises with the stored count.
    if (!ReadWideLenString(Stream, W)) Error(SListStreamTooShort, {N});
    Entries.emplace_back(Ident, TStr());
    FromWide(Entries.back().second, std::move(W));
  }
  Clear();
  // Add replaces the string for a repeated ident, so the last one read wins.
  for (const auto& E : Entries) Add(E.first, E.second);
}

// Explicit instantiations make these definitions available for both record types.
template class TCustomIdentStringList<TIdentString>;
template class TCustomIdentStringList<TIdentWideString>;

// --- TSortedNameValueList ------------------------------------------------------------------

TSortedNameValueList::TSortedNameValueList() { SetSorted(true); }

int32_t TSortedNameValueList::IndexOfName(std::string_view Name) const {
  // An unsorted list falls back to the base lookup.
  if (!Sorted()) return TStringList::IndexOfName(Name);
  std::string Key(Name);
  Key += NameValueSeparator;
  int32_t Pos = 0;
  // The return value is ignored; only the position of the first line not below Name plus the
  // separator matters, and that one line is then checked by name.
  Find(Key, Pos);
  if (Pos < Count() && SameTextAnsi(Names(Pos), std::string(Name))) return Pos;
  return -1;
}

std::string TSortedNameValueList::GetValue(std::string_view Name) const {
  const int32_t Pos = IndexOfName(Name);
  if (Pos < 0) return {};
  const std::string& Line = Get(Pos);
  // The value is whatever follows Name and one separator character, e.g. Name "abc" and line
  // "abc=1" give "1"; nothing after it gives an empty string.
  return Name.size() + 1 < Line.size() ? Line.substr(Name.size() + 1) : std::string();
}

void TSortedNameValueList::SetValue(std::string_view Name, std::string_view Value) {
  // Does nothing on an unsorted list.
  if (!Sorted()) return;
  const int32_t Pos = IndexOfName(Name);
  if (Pos >= 0) Delete(Pos);
  // An empty Value only deletes the entry; otherwise the new line goes to its sorted place through
  // Add.
  if (!Value.empty()) {
    std::string Line(Name);
    Line += NameValueSeparator;
    Line += Value;
    Add(Line);
  }
}
