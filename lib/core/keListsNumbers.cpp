/*
 * Implements packed number lists: integers of 2, 4 or 8 bytes and floats of single, double or
 * 10-byte extended precision, stored in the base list's byte buffer. TNumberListOf holds the
 * shared logic (add, search, remove, min/max, text, fill) and calls the concrete list through
 * Self() for reading, writing, narrowing, comparing and converting values. Every value is narrowed
 * by Stored before a sorted list searches for its place, so the binary search compares exactly
 * what will be written. Free helpers name the integer item types and read and write "lo-hi" range
 * text used by TIntList's range text.
 */
#include "keListsNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "FormatSettings.h"
#include "NumConv.h"
#include "Random.h"
#include "StrConv.h"
#include "WriteRoom.h"
#include "keDSV.h"
#include "keStrNumbersFloat.h"
#include "keStrNumbersParse.h"
#include "keStrUtilsCompare.h"
#include "keStringsBuffers.h"

// Extended items are copied as their first 10 bytes, which holds only for the x87 layout; any
// other long double fails the build here.
static_assert(LDBL_MANT_DIG == 64, "the extended float is the 80-bit x87 format");

namespace {

// A random integer in 0..Range (Range >= 0, up to 2^64 - 1).
uint64_t RandomUpTo(uint64_t Range) {
  // Ranges below INT32_MAX take one draw of Random(Range + 1); wider ones join four 16-bit draws
  // into 64 bits and reduce them modulo Range + 1.
  if (Range < static_cast<uint64_t>(INT32_MAX)) return static_cast<uint64_t>(Random(static_cast<int32_t>(Range + 1)));
  uint64_t R = 0;
  for (int I = 0; I < 4; ++I) R = R << 16 | static_cast<uint64_t>(Random(65536));
  // For Range = UINT64_MAX, Range + 1 wraps to 0 and the modulo would divide by zero, so the full
  // 64-bit draw is returned instead.
  return Range == UINT64_MAX ? R : R % (Range + 1);
}

// Formats a float for error messages: general format, 15 digits, NumberFormatSettings.
std::string FloatText(long double V) { return FloatToStrF(V, ffGeneral, 15, 0, NumberFormatSettings); }

}  // namespace

// --- TIntListType and TIntRangeRec -------------------------------------------------------

std::string IntListTypeToStr(TIntListType T) {
  // Any value other than iltInt16 or iltInt32 is named "Int64".
  switch (T) {
    case iltInt16: return "SmallInt";
    case iltInt32: return "Integer";
    default: return "Int64";
  }
}

// Matches S against the three names without case; on failure T is still set, to iltInt16.
bool StrToIntListType(std::string_view S, TIntListType& T) {
  const std::string Text(S);
  for (TIntListType Candidate : {iltInt16, iltInt32, iltInt64}) {
    if (SameTextAnsi(Text, IntListTypeToStr(Candidate))) {
      T = Candidate;
      return true;
    }
  }
  T = iltInt16;
  return false;
}

// Item width in bytes; any type other than 16 or 32 bits counts as 8.
int32_t IntListTypeSize(TIntListType T) { return T == iltInt16 ? 2 : T == iltInt32 ? 4 : 8; }

int32_t IntListTypeBits(TIntListType T) { return IntListTypeSize(T) * 8; }

// Orders the ends, so IntRange(5, 2) gives {2, 5}.
TIntRangeRec IntRange(int64_t A, int64_t B) { return A <= B ? TIntRangeRec{A, B} : TIntRangeRec{B, A}; }

// Both ends are inside the range.
bool InRange(const TIntRangeRec& R, int64_t Value) { return InRange<int64_t>(Value, R.Lo, R.Hi); }

// Returns the nonnegative CompareInt64(Lo, Value) when Value <= Lo, the nonpositive
// CompareInt64(Hi, Value) when Value >= Hi, else 0; so for {3, 7} the values 3, 5 and 7 all give
// 0.
int32_t CompareRange(const TIntRangeRec& R, int64_t Value) {
  int32_t C = CompareInt64(R.Lo, Value);
  if (C >= 0) return C;
  C = CompareInt64(R.Hi, Value);
  if (C <= 0) return C;
  return 0;
}

bool SameRange(const TIntRangeRec& R, int64_t A, int64_t B) { return R.Lo == A && R.Hi == B; }

// INT32_MIN or less as Lo and INT32_MAX or more as Hi are treated as open ends and left out: {2,
// 9} gives "2-9", {5, INT32_MAX} gives "5-", {3, 3} gives "3".
std::string IntRangeToStr(const TIntRangeRec& R) {
  std::string S;
  if (R.Lo > INT32_MIN || R.Lo == R.Hi) S = IntToStr(R.Lo);
  if (R.Lo < R.Hi) {
    S += '-';
    if (R.Hi < INT32_MAX) S += IntToStr(R.Hi);
  }
  return S;
}

namespace {

// Reads an optional sign and the digits after it from S at I; True with V
// set when they form a 64-bit integer.
bool ReadRangeNumber(std::string_view S, size_t& I, int64_t& V) {
  const size_t Start = I;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I;
  const std::string_view Part = S.substr(Start, I - Start);
  return TryStrToInt64(Part, V) || ParseInt64Ansi(Part.data(), static_cast<int32_t>(Part.size()), V) == 0;
}

}  // namespace

bool TryStrToIntRange(std::string_view S, TIntRangeRec& R) {
  // The full 32-bit range is what R holds after every failed parse.
  R = TIntRangeRec{INT32_MIN, INT32_MAX};
  if (S.empty()) return false;
  size_t I = 0;
  int64_t Lo = 0, Hi = 0;
  if (!ReadRangeNumber(S, I, Lo)) return false;
  // The second number may carry its own sign: "-5-3" gives {-5, 3}, and "3--2" gives Hi = -2,
  // which IntRange reorders to {-2, 3}.
  if (I < S.size() && S[I] == '-') {
    ++I;
    if (!ReadRangeNumber(S, I, Hi)) return false;
  } else {
    Hi = Lo;
  }
  // Anything after the second number, even a space, fails the whole text.
  if (I != S.size()) return false;
  R = IntRange(Lo, Hi);
  return true;
}

std::vector<std::string> SplitListFields(std::string_view S, char Delimiter) {
  const std::string Text(S);
  std::vector<std::string> Fields;
  // NextFieldAnsi uses 1-based positions, so the loop runs while Pos is within 1..size; empty text
  // yields no fields.
  int32_t Pos = 1;
  while (Pos <= static_cast<int32_t>(Text.size())) {
    const int32_t Before = Pos;
    std::string Field;
    NextFieldAnsi(Field, Text, Pos, '"', Delimiter);
    if (Pos == Before) ++Pos;  // stopped at a line break or zero byte
    Fields.push_back(std::move(Field));
  }
  return Fields;
}

// --- TCustomNumberList -------------------------------------------------------------------

TCustomNumberList::TCustomNumberList() {
  // Number lists send no notifications and accept duplicates unless told otherwise.
  FNotifyEnabled = false;
  FDuplicates = dupAccept;
}

// Clears before adding, so a source that makes AddList raise leaves this list empty; a source that
// is not a number list just clears it.
void TCustomNumberList::Assign(const TCustomList& Source) {
  if (&Source == this) return;
  Clear();
  if (auto* Numbers = dynamic_cast<const TCustomNumberList*>(&Source)) AddList(*Numbers);
}

// A null source only clears.
void TCustomNumberList::Assign(const TCustomNumberList* Source) {
  if (Source)
    Assign(static_cast<const TCustomList&>(*Source));
  else
    Clear();
}

// Each position is swapped, byte for byte over FItemSize, with a random position anywhere in the
// list; a sorted list refuses because the order would be lost.
void TCustomNumberList::Shuffle() {
  if (FSorted) Error(SSortedListError, {0});
  for (int32_t I = 0; I < FCount; ++I) {
    const int32_t J = Random(FCount);
    if (I != J) SwapMemory(ItemPtr(I), ItemPtr(J), FItemSize);
  }
}

// Normalizes an index pair: an out-of-range From becomes 0, an out-of-range To the last index, and
// reversed ends are swapped. With 10 items, (-1, 99) gives (0, 9) and (7, 2) gives (2, 7); with no
// items the result is (-1, 0).
void TCustomNumberList::CheckRange(int32_t& FromIndex, int32_t& ToIndex) const {
  if (FromIndex < 0 || FromIndex >= FCount) FromIndex = 0;
  if (ToIndex < 0 || ToIndex >= FCount) ToIndex = FCount - 1;
  if (ToIndex < FromIndex) std::swap(FromIndex, ToIndex);
}

// --- TNumberListOf -----------------------------------------------------------------------

template <class TValue, class TSelf>
TValue TNumberListOf<TValue, TSelf>::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return Self().GetItemUnchecked(Index);
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::SetItem(int32_t Index, TValue Value) {
  // Writing an arbitrary value could break a sorted list's order, so sorted lists refuse.
  if (FSorted) Error(SSortedListError, {0});
  CheckIndex(Index);
  Self().SetItemUnchecked(Index, Value);
}

template <class TValue, class TSelf>
std::string TNumberListOf<TValue, TSelf>::GetItemText(int32_t Index) const {
  return Self().ValueText(GetItem(Index));
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::SetItemText(int32_t Index, std::string_view S) {
  // ConvertValue raises on bad text before anything is written.
  if (FSorted) Error(SSortedListError, {0});
  CheckIndex(Index);
  TValue V;
  Self().ConvertValue(S, V);
  Self().SetItemUnchecked(Index, V);
}

template <class TValue, class TSelf>
int32_t TNumberListOf<TValue, TSelf>::Add(TValue Value) {
  // Searched as it will be stored, so that a sorted list stays in order.
  Value = Self().Stored(Value);
  // Index starts at FCount so an unsorted list appends; for a sorted list Find moves it to the
  // insertion place. Under dupAccept a found duplicate is inserted at the place Find reports,
  // under dupIgnore the existing index is returned. In a 16-bit list, Add(70000) is searched and
  // stored as 4464.
  int32_t Index = FCount;
  if (FSorted && Find(Value, Index)) {
    if (FDuplicates == dupIgnore) return Index;
    if (FDuplicates == dupError) Error(SDuplicateItem, {0});
  }
  InsertValue(Index, Value);
  return Index;
}

template <class TValue, class TSelf>
int32_t TNumberListOf<TValue, TSelf>::AddUnique(TValue Value) {
  // Gives -1 when the value is already listed, else Add's index; a sorted dupIgnore list returns
  // the existing index instead of -1, since Add already refuses there.
  if (FSorted && FDuplicates == dupIgnore) return Add(Value);
  return IndexOf(Value) >= 0 ? -1 : Add(Value);
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::Insert(int32_t Index, TValue Value) {
  if (FSorted) Error(SSortedListError, {0});
  InsertValue(Index, Value);
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::InsertValue(int32_t Index, TValue Value) {
  // Index may equal FCount to append; the tail is moved up one item and the count raised before
  // the value is written into the gap.
  if (Index < 0 || Index > FCount) IndexError(Index);
  if (FCount == FCapacity) Grow();
  uint8_t* P = ItemPtr(Index);
  if (Index < FCount) std::memmove(P + FItemSize, P, size_t(int64_t(FCount - Index) * FItemSize));
  ++FCount;
  Self().SetItemUnchecked(Index, Value);
}

template <class TValue, class TSelf>
bool TNumberListOf<TValue, TSelf>::Find(TValue Value, int32_t& Index) {
  // Searches with CompareValues on the items, not through Compare, so OnCompare plays no part in
  // sorted adds and lookups.
  return BinarySearch(&Value, Index, [this](int32_t I, const void* V) {
    return Self().CompareValues(Self().GetItemUnchecked(I), *static_cast<const TValue*>(V));
  });
}

template <class TValue, class TSelf>
int32_t TNumberListOf<TValue, TSelf>::IndexOf(TValue Value) {
  // Sorted lists search by halves; unsorted ones give the first equal item.
  if (FSorted) {
    int32_t Index = -1;
    return Find(Value, Index) ? Index : -1;
  }
  for (int32_t I = 0; I < FCount; ++I)
    if (Self().CompareValues(Self().GetItemUnchecked(I), Value) == 0) return I;
  return -1;
}

template <class TValue, class TSelf>
bool TNumberListOf<TValue, TSelf>::Remove(TValue Value) {
  // Only the first equal item goes.
  const int32_t Index = IndexOf(Value);
  if (Index < 0) return false;
  Delete(Index);
  return true;
}

template <class TValue, class TSelf>
int32_t TNumberListOf<TValue, TSelf>::RemoveAll(TValue Value) {
  int32_t Removed = 0;
  // Walks backwards so each Delete shifts only items already checked; the count check skips
  // positions past the end should the count drop by more than one.
  for (int32_t I = FCount - 1; I >= 0; --I) {
    if (I >= FCount) continue;
    if (Self().CompareValues(Self().GetItemUnchecked(I), Value) == 0) {
      Delete(I);
      ++Removed;
    }
  }
  return Removed;
}

template <class TValue, class TSelf>
TValue TNumberListOf<TValue, TSelf>::ExtractAt(int32_t Index) {
  // The checked read raises on a bad index before anything is deleted.
  const TValue V = GetItem(Index);
  Delete(Index);
  return V;
}

template <class TValue, class TSelf>
int32_t TNumberListOf<TValue, TSelf>::CompareList(const TSelf& Other) const {
  // A count difference wins over contents: 3 items against 5 gives -2.
  if (FCount != Other.FCount) return FCount - Other.FCount;
  for (int32_t I = 0; I < FCount; ++I) {
    const int32_t C = Self().CompareValues(Self().GetItemUnchecked(I), Other.GetItemUnchecked(I));
    if (C != 0) return C;
  }
  return 0;
}

template <class TValue, class TSelf>
bool TNumberListOf<TValue, TSelf>::Equals(const TCustomList* Obj) const {
  // Both lists must be the same concrete type, so an integer list never equals a float list.
  auto* Other = dynamic_cast<const TSelf*>(Obj);
  return Other && CompareList(*Other) == 0;
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::Fill(TValue Value) {
  // All-equal items keep a sorted order but are duplicates, so a sorted list allows this only
  // under dupAccept.
  if (FSorted && FDuplicates != dupAccept) Error(SSortedListError, {0});
  for (int32_t I = 0; I < FCount; ++I) Self().SetItemUnchecked(I, Value);
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::FillSequence(TValue Start, TValue Step) {
  // A sorted list with a negative step is filled in reverse: Offset(Start, Step, FCount - 1), the
  // last value of the descending run, becomes the start and the step is negated, so values ascend.
  if (FSorted && Step < 0) {
    Start = Self().Offset(Start, Step, FCount - 1);
    Step = -Step;
  }
  for (int32_t I = 0; I < FCount; ++I) Self().SetItemUnchecked(I, Self().Offset(Start, Step, I));
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::RemoveDuplicates() {
  // Only adjacent equal items are merged, which finds every duplicate only in sorted order. The
  // first of each run is moved down and the count cut directly, with no Delete per item: 1,1,2,3,3
  // becomes 1,2,3.
  if (!FSorted) Error(SUnsortedListError, {0});
  int32_t Keep = 0;  // items 0..Keep-1 are the kept ones
  int32_t I = 0;
  while (I < FCount) {
    const TValue First = Self().GetItemUnchecked(I);
    int32_t J = I + 1;
    while (J < FCount && Self().CompareValues(Self().GetItemUnchecked(J), First) == 0) ++J;
    if (Keep != I) std::memmove(ItemPtr(Keep), ItemPtr(I), size_t(FItemSize));
    ++Keep;
    I = J;
  }
  FCount = Keep;
}

template <class TValue, class TSelf>
TValue TNumberListOf<TValue, TSelf>::Min(int32_t FromIndex, int32_t ToIndex) {
  CheckRange(FromIndex, ToIndex);
  // On an empty list CheckRange leaves From at -1, so CheckIndex raises. Leading NaNs are skipped;
  // when all are NaN the item at ToIndex is returned. A sorted list's first non-NaN item is its
  // minimum; in the unsorted scan a NaN never replaces the result, since comparisons with it are
  // false.
  CheckIndex(FromIndex);
  int32_t I = FromIndex;
  while (I < ToIndex && TSelf::IsNaNValue(Self().GetItemUnchecked(I))) ++I;
  TValue Result = Self().GetItemUnchecked(I);
  if (!FSorted)
    for (++I; I <= ToIndex; ++I) {
      const TValue V = Self().GetItemUnchecked(I);
      if (V < Result) Result = V;
    }
  return Result;
}

template <class TValue, class TSelf>
TValue TNumberListOf<TValue, TSelf>::Max(int32_t FromIndex, int32_t ToIndex) {
  CheckRange(FromIndex, ToIndex);
  CheckIndex(FromIndex);
  // The last item of a sorted range is the maximum; no NaN is skipped here.
  if (FSorted) return Self().GetItemUnchecked(ToIndex);
  int32_t I = FromIndex;
  while (I < ToIndex && TSelf::IsNaNValue(Self().GetItemUnchecked(I))) ++I;
  TValue Result = Self().GetItemUnchecked(I);
  for (++I; I <= ToIndex; ++I) {
    const TValue V = Self().GetItemUnchecked(I);
    if (V > Result) Result = V;
  }
  return Result;
}

template <class TValue, class TSelf>
std::string TNumberListOf<TValue, TSelf>::GetText() const {
  // Values joined by FSeparator; an empty list gives an empty string.
  TAnsiCharBuffer Buffer(512, 128);
  for (int32_t I = 0; I < FCount; ++I) {
    if (I > 0) Buffer.AddChar(FSeparator);
    Buffer.Add(Self().ValueText(Self().GetItemUnchecked(I)));
  }
  std::string S;
  Buffer.GetText(S, true);
  return S;
}

template <class TValue, class TSelf>
void TNumberListOf<TValue, TSelf>::SetText(std::string_view S) {
  // Pieces ReadValue rejects, empty ones included, are dropped without error; the rest go through
  // Add, so sorting and duplicate rules apply. A trailing separator adds no empty piece.
  Clear();
  size_t P = 0;
  while (P < S.size()) {
    size_t End = S.find(FSeparator, P);
    if (End == std::string_view::npos) End = S.size();
    TValue V;
    if (Self().ReadValue(S.substr(P, End - P), V)) Add(V);
    P = End + 1;
  }
}

template <class TValue, class TSelf>
template <class F>
void TNumberListOf<TValue, TSelf>::WithSortedOff(F&& Fill) {
  // FSorted is cleared directly so Fill can write any value; SetSorted(Was) runs afterwards, also
  // when Fill raises.
  const bool Was = FSorted;
  FSorted = false;
  try {
    Fill();
  } catch (...) {
    SetSorted(Was);
    throw;
  }
  SetSorted(Was);
}

// --- TIntList ----------------------------------------------------------------------------

TIntList::TIntList(TIntListType ListType) : TNumberListOf(','), FListType(ListType) {
  // 2, 4 or 8 bytes per item, from the type.
  SetItemSize(IntListTypeSize(ListType));
}

// Reads FItemSize bytes and sign-extends them to 64 bits.
int64_t TIntList::GetItemUnchecked(int32_t Index) const {
  const uint8_t* P = ItemPtr(Index);
  switch (FItemSize) {
    case 2: {
      int16_t V;
      std::memcpy(&V, P, 2);
      return V;
    }
    case 4: {
      int32_t V;
      std::memcpy(&V, P, 4);
      return V;
    }
    default: {
      int64_t V;
      std::memcpy(&V, P, 8);
      return V;
    }
  }
}

// Only the low bytes are kept, so 70000 written to a 2-byte item reads back as 4464.
void TIntList::SetItemUnchecked(int32_t Index, int64_t Value) {
  // The low bytes of the value (little-endian) are its low bits.
  std::memcpy(ItemPtr(Index), &Value, size_t(FItemSize));
}

// The value as it will read back: in a 4-byte list, 2^32 + 5 becomes 5.
int64_t TIntList::Stored(int64_t Value) const {
  switch (FItemSize) {
    case 2: return static_cast<int16_t>(Value);
    case 4: return static_cast<int32_t>(Value);
    default: return Value;
  }
}

// ValuePtr must point at a value of the item's own width, not at an int64, unless OnCompare reads
// it otherwise.
int32_t TIntList::Compare(int32_t Index, const void* ValuePtr) {
  if (OnCompare) return OnCompare(*this, Index, ValuePtr);
  const int64_t A = GetItemUnchecked(Index);
  switch (FItemSize) {
    case 2: {
      int16_t B;
      std::memcpy(&B, ValuePtr, 2);
      return CompareInt16(static_cast<int16_t>(A), B);
    }
    case 4: {
      int32_t B;
      std::memcpy(&B, ValuePtr, 4);
      return CompareInt32(static_cast<int32_t>(A), B);
    }
    default: {
      int64_t B;
      std::memcpy(&B, ValuePtr, 8);
      return CompareInt64(A, B);
    }
  }
}

namespace {

// The values of a float list rounded half to even, every one checked first.
std::vector<int64_t> RoundedValues(const TFloatList& Source) {
  // Rounds with std::nearbyint, half to even in the default rounding mode: 2.5 gives 2, 3.5 gives
  // 4. NaN and anything outside [-2^63, 2^63) raise SFloatNotInteger before any value is returned.
  std::vector<int64_t> Values;
  Values.reserve(size_t(Source.Count()));
  for (int32_t I = 0; I < Source.Count(); ++I) {
    const long double R = std::nearbyint(Source.GetItemUnchecked(I));
    if (!(R >= -9223372036854775808.0L && R < 9223372036854775808.0L))
      TCustomList::Error(SFloatNotInteger, {FloatText(Source.GetItemUnchecked(I))});
    Values.push_back(static_cast<int64_t>(R));
  }
  return Values;
}

}  // namespace

void TIntList::AddList(const TCustomNumberList& Source) {
  // Integer values are copied out first, so adding a list to itself adds a fixed snapshot. Float
  // sources are all rounded and checked before the first Add; other lists are ignored.
  if (auto* Ints = dynamic_cast<const TIntList*>(&Source)) {
    std::vector<int64_t> Values(static_cast<size_t>(Ints->FCount));
    for (int32_t I = 0; I < Ints->FCount; ++I) Values[size_t(I)] = Ints->GetItemUnchecked(I);
    for (int64_t V : Values) Add(V);
  } else if (auto* Floats = dynamic_cast<const TFloatList*>(&Source)) {
    for (int64_t V : RoundedValues(*Floats)) Add(V);
  }
}

void TIntList::Assign(const TCustomList& Source) {
  // RoundedValues runs only for its check: the base Assign clears first, so an unconvertible float
  // list must raise before that.
  if (auto* Floats = dynamic_cast<const TFloatList*>(&Source)) RoundedValues(*Floats);  // refuse before clearing
  TCustomNumberList::Assign(Source);
}

// No values when From > To; the step must be positive. The count uses 128 bits: 1..10 step 3 gives
// 9 / 3 + 1 = 4 values, 1, 4, 7, 10. The returned count is N even when duplicate rules keep Add
// from inserting some.
int32_t TIntList::AddSequence(int64_t FromValue, int64_t ToValue, int64_t Step) {
  if (FromValue > ToValue) return 0;
  if (Step <= 0) Error(SSequenceStepError, {IntToStr(Step)});
  const __int128 N = (__int128(ToValue) - FromValue) / Step + 1;
  if (N > MaxItems() - FCount)
    Error(SListCapacityError, {static_cast<long long>(std::min<__int128>(FCount + N, INT64_MAX))});
  for (int32_t K = 0; K < int32_t(N); ++K) Add(static_cast<int64_t>(FromValue + __int128(K) * Step));
  return int32_t(N);
}

void TIntList::FillRandom(int64_t MinValue, int64_t MaxValue) {
  WithSortedOff([&] {
    // Reversed bounds give Range 0, so every item becomes MinValue. Unsigned arithmetic lets
    // INT64_MIN..INT64_MAX give Range UINT64_MAX, and the sum wraps back to a signed value.
    const uint64_t Range = MaxValue >= MinValue ? uint64_t(MaxValue) - uint64_t(MinValue) : 0;
    for (int32_t I = 0; I < FCount; ++I)
      SetItemUnchecked(I, static_cast<int64_t>(uint64_t(MinValue) + RandomUpTo(Range)));
  });
}

void TIntList::FillRandomSeed(uint32_t Seed) {
  WithSortedOff([&] {
    // Fills the raw item bytes with a 32-bit sequence, 4 little-endian bytes at a time, the last
    // chunk cut short. In a 16-bit list of 3 items with Seed 0: items 0 and 1 are the halves of 0,
    // then V becomes 1, so item 2 is 1.
    const size_t Bytes = size_t(int64_t(FCount) * FItemSize);
    TWriteRoom Room;
    Room.Make(FData.data(), std::min(Bytes, FData.size()));
    uint32_t V = Seed;
    for (size_t At = 0, K = 1; At < Bytes; At += 4, ++K) {
      const uint8_t Le[4] = {uint8_t(V), uint8_t(V >> 8), uint8_t(V >> 16), uint8_t(V >> 24)};
      Room.Check(FData.data() + At, std::min<size_t>(4, Bytes - At));
      std::memcpy(FData.data() + At, Le, std::min<size_t>(4, Bytes - At));
      V = 1812433253u * (V ^ (V >> 30)) + uint32_t(K);
    }
  });
}

int64_t TIntList::Middle(int32_t FromIndex, int32_t ToIndex) {
  // Min and max are added in 128 bits and halved toward zero: min -3 and max 0 give -1.
  return static_cast<int64_t>((__int128(Min(FromIndex, ToIndex)) + Max(FromIndex, ToIndex)) / 2);
}

namespace {

__int128 SumRange(const TIntList& L, int32_t FromIndex, int32_t ToIndex) {
  __int128 S = 0;
  for (int32_t I = FromIndex; I <= ToIndex; ++I) S += L.GetItemUnchecked(I);
  return S;
}

}  // namespace

// Sums in 128 bits; an empty list gives 0, a total outside int64 raises ERangeError.
int64_t TIntList::Sum(int32_t FromIndex, int32_t ToIndex) {
  if (FCount == 0) return 0;
  CheckRange(FromIndex, ToIndex);
  const __int128 S = SumRange(*this, FromIndex, ToIndex);
  if (S < INT64_MIN || S > INT64_MAX) throw ERangeError("Range check error");
  return static_cast<int64_t>(S);
}

int64_t TIntList::Average(int32_t FromIndex, int32_t ToIndex) {
  if (FCount == 0) return 0;
  CheckRange(FromIndex, ToIndex);
  // The 128-bit sum cannot overflow; the quotient truncates toward zero, so items 1 and 2 average
  // to 1.
  return static_cast<int64_t>(SumRange(*this, FromIndex, ToIndex) / (ToIndex - FromIndex + 1));
}

std::string TIntList::ValueText(int64_t Value) const { return IntToStr(Value); }

// Quiet form for SetText; ConvertValue raises for SetItemText.
bool TIntList::ReadValue(std::string_view S, int64_t& Value) const { return TryStrToInt64(S, Value); }

void TIntList::ConvertValue(std::string_view S, int64_t& Value) const {
  if (!TryStrToInt64(S, Value)) throw EConvertError(Format("\"%s\" is an invalid integer", S));
}

// Sorts and dedups a copy, then writes each run of consecutive values as "lo-hi" and lone values
// as one number: 5,1,2,3,3,9 gives "1-3,5,9". List order and repeats are not kept; the INT64_MAX
// check stops the +1 from overflowing.
std::string TIntList::GetRangeText() const {
  std::vector<int64_t> Values(static_cast<size_t>(FCount));
  for (int32_t I = 0; I < FCount; ++I) Values[size_t(I)] = GetItemUnchecked(I);
  std::sort(Values.begin(), Values.end());
  Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
  std::string S;
  for (size_t I = 0; I < Values.size();) {
    size_t J = I;
    while (J + 1 < Values.size() && Values[J] != INT64_MAX && Values[J + 1] == Values[J] + 1) ++J;
    if (!S.empty()) S += FSeparator;
    // Both ends are written out, also at the 32-bit limits (which the range
    // text would read as open ends), so that SetRangeText reads every value back.
    S += IntToStr(Values[I]);
    if (J > I) S += '-' + IntToStr(Values[J]);
    I = J + 1;
  }
  return S;
}

// Fields that do not parse are skipped. The item total is counted in 128 bits and checked against
// MaxItems before Clear, so too large a text raises and leaves the list as it was. "1-3,7" gives
// 1, 2, 3, 7.
void TIntList::SetRangeText(std::string_view S) {
  std::vector<TIntRangeRec> Ranges;
  unsigned __int128 Total = 0;
  for (const std::string& Field : SplitListFields(S, FSeparator)) {
    TIntRangeRec R;
    if (TryStrToIntRange(Field, R) && R.Lo <= R.Hi) {
      Ranges.push_back(R);
      Total += static_cast<unsigned __int128>(uint64_t(R.Hi) - uint64_t(R.Lo)) + 1;
    }
  }
  if (Total > static_cast<unsigned __int128>(MaxItems()))
    Error(SListCapacityError, {static_cast<long long>(std::min<unsigned __int128>(Total, INT64_MAX))});
  Clear();
  for (const TIntRangeRec& R : Ranges) {
    // The loop breaks at Hi instead of testing V <= Hi, so Hi = INT64_MAX does not overflow ++V.
    for (int64_t V = R.Lo;; ++V) {
      Add(V);
      if (V == R.Hi) break;
    }
  }
}

void TIntList::SaveToStream(TStream& Stream) const {
  // One type byte precedes the base list's layout.
  const uint8_t Type = static_cast<uint8_t>(FListType);
  Stream.WriteBuffer(&Type, 1);
  TBaseSortedList::SaveToStream(Stream);
}

void TIntList::LoadFromStream(TStream& Stream) {
  // A missing or different type byte goes to ListError before the base reads the items; the number
  // passed is 16 for byte 0, 32 for byte 1 or a short read, else 64.
  uint8_t Type = iltInt32;
  const int64_t Got = Stream.Read(&Type, 1);
  if (Got != 1 || Type != static_cast<uint8_t>(FListType))
    ListError(SListTypeError, Got != 1 ? 32 : Type == 0 ? 16 : Type == 1 ? 32 : 64);
  TBaseSortedList::LoadFromStream(Stream);
}

// --- TFloatList --------------------------------------------------------------------------

TFloatList::TFloatList(TFloatPrecision Precision)
    : TNumberListOf(';'),
      FPrecision(Precision == fpSingle || Precision == fpDouble ? Precision : fpExtended),
      FDecimalSeparator('.') {
  // Any precision but single or double became extended in the initializer, and the item size
  // follows it.
  SetItemSize(FloatPrecisionSize(FPrecision));
  // Set through SetDecimalSeparator so it can never equal the list separator.
  SetDecimalSeparator(DefaultFormatSettings.DecimalSeparator);
}

// A decimal separator equal to the list separator would split values in SetText, so the list
// separator moves to '|' (or to ';' when it was something else).
void TFloatList::SetDecimalSeparator(char Ch) {
  FDecimalSeparator = Ch;
  if (Ch == FSeparator) FSeparator = Ch == ';' ? '|' : ';';
}

// Extended items fill 10 bytes of a zeroed long double.
long double TFloatList::GetItemUnchecked(int32_t Index) const {
  const uint8_t* P = ItemPtr(Index);
  switch (FPrecision) {
    case fpSingle: {
      float V;
      std::memcpy(&V, P, 4);
      return V;
    }
    case fpDouble: {
      double V;
      std::memcpy(&V, P, 8);
      return V;
    }
    default: {
      long double V = 0;
      std::memcpy(&V, P, 10);  // the 80 bits of the x87 format; the padding stays zero
      return V;
    }
  }
}

// Single and double items are rounded to their precision on write; extended copies 10 bytes.
void TFloatList::SetItemUnchecked(int32_t Index, long double Value) {
  uint8_t* P = ItemPtr(Index);
  switch (FPrecision) {
    case fpSingle: {
      const float V = static_cast<float>(Value);
      std::memcpy(P, &V, 4);
      break;
    }
    case fpDouble: {
      const double V = static_cast<double>(Value);
      std::memcpy(P, &V, 8);
      break;
    }
    default:
      std::memcpy(P, &Value, 10);
      break;
  }
}

// The value after that rounding, so a sorted single list searches for 0.1 as the float nearest
// 0.1.
long double TFloatList::Stored(long double Value) const {
  switch (FPrecision) {
    case fpSingle: return static_cast<float>(Value);
    case fpDouble: return static_cast<double>(Value);
    default: return Value;
  }
}

// As for integers, ValuePtr must hold a value of the item's precision.
int32_t TFloatList::Compare(int32_t Index, const void* ValuePtr) {
  if (OnCompare) return OnCompare(*this, Index, ValuePtr);
  const long double A = GetItemUnchecked(Index);
  switch (FPrecision) {
    case fpSingle: {
      float B;
      std::memcpy(&B, ValuePtr, 4);
      return CompareSingle(static_cast<float>(A), B, 0);
    }
    case fpDouble: {
      double B;
      std::memcpy(&B, ValuePtr, 8);
      return CompareDouble(static_cast<double>(A), B, 0);
    }
    default: {
      long double B = 0;
      std::memcpy(&B, ValuePtr, 10);
      return CompareExtended(A, B, 0);
    }
  }
}

void TFloatList::AddList(const TCustomNumberList& Source) {
  // Values are collected first so adding a list to itself is bounded; 64-bit integers convert
  // exactly to the 64-bit mantissa. Other list kinds add nothing.
  std::vector<long double> Values;
  if (auto* Floats = dynamic_cast<const TFloatList*>(&Source)) {
    for (int32_t I = 0; I < Floats->Count(); ++I) Values.push_back(Floats->GetItemUnchecked(I));
  } else if (auto* Ints = dynamic_cast<const TIntList*>(&Source)) {
    for (int32_t I = 0; I < Ints->Count(); ++I) Values.push_back(static_cast<long double>(Ints->GetItemUnchecked(I)));
  }
  for (long double V : Values) Add(V);
}

int32_t TFloatList::AddSequence(long double FromValue, long double ToValue, long double Step) {
  if (!(FromValue <= ToValue)) return 0;  // also when either is NaN
  // Rejects a negative, zero or NaN step, and one too small to change FromValue.
  if (!(FromValue + Step > FromValue)) Error(SSequenceStepError, {FloatText(Step)});
  // An estimate for the capacity check: 0..1 step 0.25 gives floor(4) + 1 = 5.
  const long double N = std::floor((ToValue - FromValue) / Step) + 1;
  if (!(N <= static_cast<long double>(MaxItems() - FCount))) {
    const long double Needed = N + FCount;
    Error(SListCapacityError, {Needed < 9223372036854775807.0L ? static_cast<long long>(Needed) : INT64_MAX});
  }
  int32_t Added = 0;
  while (FromValue <= ToValue) {
    // Repeated addition can round differently from the estimate, so capacity is checked again per
    // value and the real count returned.
    if (FCount >= MaxItems()) Error(SListCapacityError, {static_cast<long long>(FCount) + 1});
    Add(FromValue);
    ++Added;
    const long double Next = FromValue + Step;
    // Once FromValue is so large that adding Step no longer changes it, this raises instead of
    // looping forever.
    if (!(Next > FromValue)) Error(SSequenceStepError, {FloatText(Step)});
    FromValue = Next;
  }
  return Added;
}

void TFloatList::FillRandom(long double MinValue, long double MaxValue) {
  WithSortedOff([&] {
    // Each item is MinValue + RandomFloat() * (MaxValue - MinValue); reversed bounds are not
    // swapped.
    for (int32_t I = 0; I < FCount; ++I)
      SetItemUnchecked(I, MinValue + static_cast<long double>(RandomFloat()) * (MaxValue - MinValue));
  });
}

long double TFloatList::Middle(int32_t FromIndex, int32_t ToIndex) {
  // The mean of the range's minimum and maximum.
  return (Min(FromIndex, ToIndex) + Max(FromIndex, ToIndex)) * 0.5L;
}

// Accumulates in long double with no range check.
long double TFloatList::Sum(int32_t FromIndex, int32_t ToIndex) {
  if (FCount == 0) return 0;
  CheckRange(FromIndex, ToIndex);
  long double S = 0;
  for (int32_t I = FromIndex; I <= ToIndex; ++I) S += GetItemUnchecked(I);
  return S;
}

// Empty lists average to 0.
long double TFloatList::Average(int32_t FromIndex, int32_t ToIndex) {
  if (FCount == 0) return 0;
  CheckRange(FromIndex, ToIndex);
  return Sum(FromIndex, ToIndex) / (ToIndex - FromIndex + 1);
}

// General format with the list's own decimal separator, no thousands separator, and the digits of
// its precision.
std::string TFloatList::ValueText(long double Value) const {
  TFormatSettings Settings;
  Settings.DecimalSeparator = FDecimalSeparator;
  Settings.ThousandSeparator = '\0';
  return FloatToStrF(Value, ffGeneral, FloatPrecisionDigits(FPrecision), 0, Settings);
}

// Quiet form for SetText; ConvertValue raises for SetItemText.
bool TFloatList::ReadValue(std::string_view S, long double& Value) const { return TryTextToFloatAnsi(S, Value) == 0; }

void TFloatList::ConvertValue(std::string_view S, long double& Value) const { Value = TextToFloatAnsi(S); }

// Instantiates the template for both lists, since its member definitions live only here.
template class TNumberListOf<int64_t, TIntList>;
template class TNumberListOf<long double, TFloatList>;
