/*
 * Implements range lists, in which each record is a Lo..Hi pair kept in add order or sorted by Lo.
 * TRecordList stores fixed-size records. TRangeListOf supplies the shared search, bounds and text
 * logic and calls static hooks of TSelf (CompareValues, CompareRec, RangeText, ReadRange,
 * HasOpenEnd) plus Self().Accepts. Queries are clamped to FMinValue..FMaxValue. TIntRangeList also
 * walks covered values, converts to and from integer lists and value texts, and sizes its output
 * in 128-bit arithmetic before building it. TPointerRecListOf and the pair and triple lists store
 * pointer records whose First member is the sort key.
 */
#include "keListsRanges.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "SortedSearch.h"
#include "SysUtils.h"
#include "keStrNumbersFloat.h"

namespace {

// The float range list's bounds, and the unbounded range set on a parse failure.
constexpr double Infinity = std::numeric_limits<double>::infinity();

std::string FloatText(double V) { return FloatToStrF(V, ffGeneral, 15, 0, NumberFormatSettings); }

// Reads one float token at P into V; False when none starts there or it is no number.
bool ReadFloatToken(const char*& P, double& V) {
  std::string Token;
  return ExtractFloatTokenAnsi(P, Token) && TryTextToDoubleAnsi(Token, V) == 0;
}

}  // namespace

// --- Float range records ----------------------------------------------------------

TFloatRangeRec FloatRange(double A, double B) {
  // A NaN in either bound also swaps them, so FloatRange(NaN, 3) gives {3, NaN}. FloatRange(5, 2)
  // gives {2, 5}.
  if (A > B || std::isnan(A) || std::isnan(B)) std::swap(A, B);
  return {A, B};
}

bool InRange(const TFloatRangeRec& R, double X) { return R.Lo <= X && X <= R.Hi; }

int32_t CompareRange(const TFloatRangeRec& R, double X) {
  // The result is Lo's comparison when it is not negative, otherwise Hi's when it is not positive.
  // A point strictly between the bounds gives 0.
  int32_t C = CompareDouble(R.Lo, X, 0);
  if (C >= 0) return C;
  C = CompareDouble(R.Hi, X, 0);
  if (C <= 0) return C;
  return 0;
}

bool SameRange(const TFloatRangeRec& R, double A, double B) {
  // An epsilon of 0 asks for exact equality of both bounds.
  return SameDouble(A, R.Lo, 0) && SameDouble(B, R.Hi, 0);
}

std::string FloatRangeToStr(const TFloatRangeRec& R) {
  std::string S;
  // Bounds beyond the 32-bit range are left out of the text. {-inf, 5} gives "~5", {3, inf} gives
  // "3~", {2, 2} gives "2" and {1, 5} gives "1~5".
  if (R.Lo > -2147483648.0 || R.Lo == R.Hi) S = FloatText(R.Lo);
  if (R.Hi > R.Lo) {
    S += '~';
    if (!(R.Hi >= 2147483647.0)) S += FloatText(R.Hi);
  }
  return S;
}

bool TryStrToFloatRange(std::string_view S, TFloatRangeRec& R) {
  // R is reset before any check, so every false return leaves R unbounded.
  R = TFloatRangeRec{-Infinity, Infinity};
  if (S.empty()) return false;
  // The copy gives the token reader a zero-terminated text.
  const std::string Text(S);
  const char* P = Text.c_str();
  double Lo = 0, Hi = 0;
  if (!ReadFloatToken(P, Lo)) return false;
  if (*P == '~') {
    ++P;
    if (!ReadFloatToken(P, Hi)) return false;
  } else {
    Hi = Lo;
  }
  // Trailing characters after the last number reject the whole text.
  if (P != Text.c_str() + Text.size()) return false;
  // "5~2" is read as {2, 5}.
  if (Hi < Lo) std::swap(Lo, Hi);
  R = TFloatRangeRec{Lo, Hi};
  return true;
}

// --- TRecordList -------------------------------------------------------------------

TRecordList::TRecordList(int32_t RecordSize) {
  // Range lists may hold equal records unless a caller changes this.
  SetItemSize(RecordSize);
  FDuplicates = dupAccept;
}

int32_t TRecordList::AddRecord(const void* Rec) {
  int32_t Index = -1;
  // The base Add chooses the place, sorted or appended, and returns false when it refuses the
  // record.
  if (!TBaseSortedList::Add(Rec, Index)) return -1;
  if (FNotifyEnabled) {
    // FNotifyIndex is set before ItemNotify so the handler knows where the record landed.
    FNotifyIndex = Index;
    ItemNotify(ItemPtr(Index), lnAdded);
  }
  return Index;
}

// --- TRangeListOf -----------------------------------------------------------------------

template <class TRec, class TValue, class TSelf>
TRangeListOf<TRec, TValue, TSelf>::TRangeListOf(TValue AMinValue, TValue AMaxValue, char ASeparator)
    : TRecordList(sizeof(TRec)), FMinValue(AMinValue), FMaxValue(AMaxValue), FSeparator(ASeparator) {}

template <class TRec, class TValue, class TSelf>
int32_t TRangeListOf<TRec, TValue, TSelf>::Compare(int32_t Index, const void* ValuePtr) {
  TRec Value;
  std::memcpy(&Value, ValuePtr, sizeof Value);
  // Only Lo is the sort key, so ranges with equal Lo may keep any order among themselves.
  return TSelf::CompareValues(Range(Index).Lo, Value.Lo);
}

template <class TRec, class TValue, class TSelf>
int32_t TRangeListOf<TRec, TValue, TSelf>::Add(TValue Lo, TValue Hi) {
  // The bounds are stored as given. AddRange orders them, so AddRange(9, 4) stores {4, 9}.
  const TRec R{Lo, Hi};
  return AddRecord(&R);
}

template <class TRec, class TValue, class TSelf>
int32_t TRangeListOf<TRec, TValue, TSelf>::AddRange(TValue A, TValue B) {
  return A <= B ? Add(A, B) : Add(B, A);
}

template <class TRec, class TValue, class TSelf>
bool TRangeListOf<TRec, TValue, TSelf>::FindValue(TValue V, int32_t& Index) {
  // In a sorted list the binary search asks CompareRec of each probed range against V. Unsorted
  // lists take the first match in index order.
  if (FSorted)
    return SortedSearch(FCount, FDuplicates == dupAccept, Index,
                        [&](int32_t I) { return TSelf::CompareRec(Range(I), V); });
  for (int32_t I = 0; I < FCount; ++I) {
    if (TSelf::CompareRec(Range(I), V) == 0) {
      Index = I;
      return true;
    }
  }
  Index = -1;
  return false;
}

template <class TRec, class TValue, class TSelf>
int32_t TRangeListOf<TRec, TValue, TSelf>::IndexOfValue(TValue V) {
  int32_t Index = -1;
  return FindValue(V, Index) ? Index : -1;
}

template <class TRec, class TValue, class TSelf>
bool TRangeListOf<TRec, TValue, TSelf>::ContainsValue(TValue V) {
  int32_t Index = -1;
  // Values outside FMinValue..FMaxValue are rejected before searching, even when a stored range
  // covers them.
  return TSelf::CompareValues(FMinValue, V) <= 0 && TSelf::CompareValues(V, FMaxValue) <= 0 &&
         FindValue(V, Index);
}

template <class TRec, class TValue, class TSelf>
TValue TRangeListOf<TRec, TValue, TSelf>::GetLowest() const {
  if (FCount == 0) return FMinValue;
  // In a sorted list range 0 has the lowest Lo, so the scan is needed only when unsorted.
  TValue Lowest = Range(0).Lo;
  if (!FSorted)
    for (int32_t I = 1; I < FCount; ++I)
      if (TSelf::CompareValues(Range(I).Lo, Lowest) < 0) Lowest = Range(I).Lo;
  // The result never goes below FMinValue. An integer range starting at -5000000000 yields
  // INT32_MIN.
  return TSelf::CompareValues(Lowest, FMinValue) < 0 ? FMinValue : Lowest;
}

template <class TRec, class TValue, class TSelf>
TValue TRangeListOf<TRec, TValue, TSelf>::GetHighest() const {
  if (FCount == 0) return FMaxValue;
  // Sorting by Lo says nothing about Hi, so this always scans.
  TValue Highest = Range(0).Hi;
  for (int32_t I = 1; I < FCount; ++I)
    if (TSelf::CompareValues(Range(I).Hi, Highest) > 0) Highest = Range(I).Hi;
  return TSelf::CompareValues(Highest, FMaxValue) > 0 ? FMaxValue : Highest;
}

template <class TRec, class TValue, class TSelf>
bool TRangeListOf<TRec, TValue, TSelf>::IsOpenEnded() const {
  // An empty list counts as open-ended.
  if (FCount == 0) return true;
  int32_t Best = 0;
  // When range 0 already reaches FMaxValue it decides. Otherwise the range with the highest Hi
  // decides, and a tie goes to the later one.
  if (TSelf::CompareValues(Range(0).Hi, FMaxValue) < 0)
    for (int32_t I = 1; I < FCount; ++I)
      if (TSelf::CompareValues(Range(I).Hi, Range(Best).Hi) >= 0) Best = I;
  return TSelf::HasOpenEnd(Range(Best));
}

template <class TRec, class TValue, class TSelf>
std::string TRangeListOf<TRec, TValue, TSelf>::GetText() const {
  std::string S;
  for (int32_t I = 0; I < FCount; ++I) {
    if (I > 0) S += FSeparator;
    // Ranges are joined by FSeparator, which is ',' for integers and ';' for floats, in list
    // order.
    S += TSelf::RangeText(Range(I));
  }
  return S;
}

template <class TRec, class TValue, class TSelf>
void TRangeListOf<TRec, TValue, TSelf>::SetText(std::string_view S) {
  // The old ranges go first. Fields that ReadRange cannot read or that Accepts refuses are skipped
  // without error.
  Clear();
  for (const std::string& Field : SplitListFields(S, FSeparator)) {
    TRec R;
    if (TSelf::ReadRange(Field, R) && Self().Accepts(R)) Add(R.Lo, R.Hi);
  }
}

template <class TRec, class TValue, class TSelf>
bool TRangeListOf<TRec, TValue, TSelf>::SameRanges(const TSelf& Other) const {
  // The order of the ranges matters: two lists with the same ranges in different orders differ.
  if (FSorted != Other.FSorted || FCount != Other.FCount) return false;
  for (int32_t I = 0; I < FCount; ++I) {
    const TRec A = Range(I), B = Other.Range(I);
    if (TSelf::CompareValues(A.Lo, B.Lo) != 0 || TSelf::CompareValues(A.Hi, B.Hi) != 0) return false;
  }
  return true;
}

template <class TRec, class TValue, class TSelf>
bool TRangeListOf<TRec, TValue, TSelf>::Equals(const TCustomList* Obj) const {
  // Anything that is not a TSelf is never equal.
  auto* Other = dynamic_cast<const TSelf*>(Obj);
  return Other && SameRanges(*Other);
}

// --- TIntRangeList ----------------------------------------------------------------------

namespace {

using UInt128 = unsigned __int128;

// The number of values from Lo to Hi (0 when Lo > Hi).
UInt128 ValueCount(const TIntRangeRec& R) {
  // The difference is taken unsigned and the +1 in 128 bits, so the full int64 span counts 2^64.
  // {-2, 3} counts 6.
  return R.Lo > R.Hi ? 0 : UInt128(uint64_t(R.Hi) - uint64_t(R.Lo)) + 1;
}

// The total length of the decimal texts of the numbers A..B (A <= B, both >= 0).
UInt128 DigitsOf(uint64_t A, uint64_t B) {
  // Each decade's overlap with A..B is multiplied by its digit count. For 5..12 that is 5 values
  // times 1 plus 3 values times 2, which gives 11.
  UInt128 Total = 0;
  // Decades: [0, 9], [10, 99], ..., [10^19, 2^64 - 1].
  uint64_t Low = 0, High = 9;
  for (int D = 1;; ++D) {
    const uint64_t From = std::max(A, Low), To = std::min(B, High);
    if (From <= To) Total += UInt128(To - From + 1) * D;
    if (High >= B || D == 20) break;
    Low = High + 1;
    // 10^20 - 1 exceeds 64 bits, so the 20-digit decade ends at UINT64_MAX.
    High = D == 19 ? UINT64_MAX : High * 10 + 9;
  }
  return Total;
}

// The total length of the decimal texts of the values of R.
UInt128 TextLength(const TIntRangeRec& R) {
  if (R.Lo > R.Hi) return 0;
  UInt128 Total = 0;
  if (R.Lo < 0) {  // minus signs and the magnitudes
    const int64_t NegHi = std::min<int64_t>(R.Hi, -1);
    // Unsigned negation keeps INT64_MIN's magnitude, 2^63, representable.
    const uint64_t MagLo = uint64_t(0) - uint64_t(NegHi), MagHi = uint64_t(0) - uint64_t(R.Lo);
    // Each negative value adds one minus sign. {-3, 2} gives 3 signs plus 3 digits here, then 3
    // digits for 0..2, so 9 in all.
    Total += UInt128(MagHi - MagLo + 1) + DigitsOf(MagLo, MagHi);
  }
  if (R.Hi >= 0) Total += DigitsOf(uint64_t(std::max<int64_t>(R.Lo, 0)), uint64_t(R.Hi));
  return Total;
}

// This caps the value count passed to the capacity error.
long long ClampedCount(UInt128 N) { return N > UInt128(INT64_MAX) ? INT64_MAX : static_cast<long long>(N); }

}  // namespace

// Values are stored as int64, but the limits are the 32-bit ones.
TIntRangeList::TIntRangeList() : TRangeListOf(INT32_MIN, INT32_MAX, ',') {}

bool TIntRangeList::NextValue(int64_t& V) {
  int32_t I = -1;
  // V must lie in a stored range. V at or above FMaxValue has no successor.
  if (FCount == 0 || V >= FMaxValue || !FindValue(V, I)) return false;
  if (V < Range(I).Hi) {
    ++V;
    return true;
  }
  // V ends its range: the next covered value is in the range that starts
  // lowest among those reaching beyond V.
  int32_t Best = -1;
  for (int32_t J = 0; J < FCount; ++J) {
    const TIntRangeRec R = Range(J);
    if (R.Lo <= R.Hi && R.Hi > V && (Best < 0 || R.Lo < Range(Best).Lo)) Best = J;
  }
  if (Best < 0) return false;
  // With ranges {1,3} and {7,9}, V = 3 jumps to 7. An overlapping range that starts at or below V
  // gives V + 1 instead.
  V = V < Range(Best).Lo ? Range(Best).Lo : V + 1;
  return true;
}

bool TIntRangeList::PrevValue(int64_t& V) {
  int32_t I = -1;
  if (FCount == 0 || V <= FMinValue || !FindValue(V, I)) return false;
  if (Range(I).Lo < V) {
    --V;
    return true;
  }
  // V starts its range: the previous covered value is in the range that ends
  // highest among those starting below V.
  int32_t Best = -1;
  for (int32_t J = 0; J < FCount; ++J) {
    const TIntRangeRec R = Range(J);
    if (R.Lo <= R.Hi && R.Lo < V && (Best < 0 || R.Hi > Range(Best).Hi)) Best = J;
  }
  if (Best < 0) return false;
  // With ranges {1,3} and {7,9}, V = 7 goes back to 3.
  V = Range(Best).Hi < V ? Range(Best).Hi : V - 1;
  return true;
}

namespace {

// Runs Step on a 64-bit copy of V and takes the result back when it fits 32 bits.
template <class F>
bool Narrowed(int32_t& V, F&& Step) {
  int64_t W = V;
  // A result outside 32 bits gives false and leaves V unchanged.
  if (!Step(W) || W < INT32_MIN || W > INT32_MAX) return false;
  V = static_cast<int32_t>(W);
  return true;
}

}  // namespace

bool TIntRangeList::NextValue(int32_t& V) {
  return Narrowed(V, [this](int64_t& W) { return NextValue(W); });
}

bool TIntRangeList::PrevValue(int32_t& V) {
  return Narrowed(V, [this](int64_t& W) { return PrevValue(W); });
}

std::string TIntRangeList::GetValuesText() const {
  UInt128 Values = 0, Length = 0;
  for (int32_t I = 0; I < FCount; ++I) {
    Values += ValueCount(Range(I));
    Length += TextLength(Range(I));
  }
  if (Values > 0) Length += Values - 1;  // the separators
  // The exact length is checked before anything is built, so an oversized list raises without
  // allocating. {1,3},{5,5} needs 4 digits plus 3 separators, giving "1,2,3,5".
  if (Length > UInt128(INT32_MAX)) Error(SListCapacityError, {ClampedCount(Values)});
  std::string S;
  S.reserve(size_t(Length));
  for (int32_t I = 0; I < FCount; ++I) {
    const TIntRangeRec R = Range(I);
    if (R.Lo > R.Hi) continue;
    for (int64_t V = R.Lo;; ++V) {
      if (!S.empty()) S += FSeparator;
      S += IntToStr(V);
      // The loop ends before ++V, so a range ending at INT64_MAX does not overflow.
      if (V == R.Hi) break;
    }
  }
  return S;
}

void TIntRangeList::AddRuns(const TIntList& L) {
  // L must be sorted. Runs of consecutive values become one range, so 1,2,3,5,6 gives {1,3} and
  // {5,6}.
  const int32_t N = L.Count();
  int32_t I = 0;
  while (I < N) {
    const int64_t First = L.GetItemUnchecked(I);
    if (First < FMinValue) {
      ++I;
      continue;
    }
    // Sorted input means every later value is above the limit as well.
    if (First > FMaxValue) break;
    int64_t Last = First;
    // The INT64_MAX test keeps Last + 1 from overflowing.
    while (I + 1 < N && Last != INT64_MAX && L.GetItemUnchecked(I + 1) == Last + 1 && Last + 1 <= FMaxValue) {
      ++Last;
      ++I;
    }
    Add(First, Last);
    ++I;
  }
}

void TIntRangeList::SetValuesText(std::string_view S) {
  Clear();
  if (S.empty()) return;
  TIntList Values(iltInt64);
  Values.SetSorted(true);
  Values.SetSeparator(FSeparator);
  // The parsed values are sorted before AddRuns, which needs ascending input.
  Values.SetText(S);
  AddRuns(Values);
}

void TIntRangeList::AssignFromIntList(TIntList& L) {
  Clear();
  // The caller's L is changed as well: it is left sorted and without duplicates, since a repeated
  // value would split a run.
  L.SetDuplicates(dupIgnore);
  L.SetSorted(true);
  L.RemoveDuplicates();
  AddRuns(L);
}

void TIntRangeList::AssignToIntList(TIntList& L) const {
  UInt128 Values = 0;
  for (int32_t I = 0; I < FCount; ++I) Values += ValueCount(Range(I));
  // The count is checked before L is cleared, so L keeps its contents when the error is raised.
  if (Values > UInt128(INT32_MAX / L.ItemSize())) Error(SListCapacityError, {ClampedCount(Values)});
  L.Clear();
  for (int32_t I = 0; I < FCount; ++I) {
    const TIntRangeRec R = Range(I);
    if (R.Lo > R.Hi) continue;
    for (int64_t V = R.Lo;; ++V) {
      L.Add(V);
      if (V == R.Hi) break;
    }
  }
}

void TIntRangeList::Assign(const TCustomNumberList& Source) {
  // Converted first, so that a value that is no integer raises before the
  // list changes.
  TIntList Values(iltInt64);
  Values.Assign(static_cast<const TCustomList&>(Source));
  Clear();
  if (Values.Count() > 0) AssignFromIntList(Values);
}

void TIntRangeList::Assign(const TCustomList& Source) {
  // Number lists are converted to values. Any other list is copied record by record by the base
  // Assign.
  if (auto* Numbers = dynamic_cast<const TCustomNumberList*>(&Source))
    Assign(*Numbers);
  else
    TBaseSortedList::Assign(Source);
}

void TIntRangeList::Normalize() {
  std::vector<TIntRangeRec> Ranges;
  Ranges.reserve(size_t(FCount));
  for (int32_t I = 0; I < FCount; ++I) {
    TIntRangeRec R = Range(I);
    R.Lo = std::max(R.Lo, FMinValue);
    R.Hi = std::min(R.Hi, FMaxValue);
    // Each range is clamped to the limits first, and ranges left empty are dropped.
    if (R.Lo <= R.Hi) Ranges.push_back(R);
  }
  std::sort(Ranges.begin(), Ranges.end(),
            [](const TIntRangeRec& A, const TIntRangeRec& B) { return A.Lo < B.Lo; });
  std::vector<TIntRangeRec> Merged;
  for (const TIntRangeRec& R : Ranges) {
    // Overlapping and adjacent ranges merge: {5,8},{1,3},{4,4},{10,12} becomes {1,8},{10,12}. The
    // INT64_MAX test keeps Hi + 1 from overflowing.
    if (!Merged.empty() && (Merged.back().Hi == INT64_MAX || R.Lo <= Merged.back().Hi + 1))
      Merged.back().Hi = std::max(Merged.back().Hi, R.Hi);
    else
      Merged.push_back(R);
  }
  Clear();
  for (const TIntRangeRec& R : Merged) Add(R.Lo, R.Hi);
}

// --- TFloatRangeList --------------------------------------------------------------------

TFloatRangeList::TFloatRangeList() : TRangeListOf(-Infinity, Infinity, ';') {}

// The template members are defined in this file, so both range lists are instantiated here.
template class TRangeListOf<TIntRangeRec, int64_t, TIntRangeList>;
template class TRangeListOf<TFloatRangeRec, double, TFloatRangeList>;

// --- Pair and triple lists ---------------------------------------------------------------

namespace {

// Whether P is held in a member other than First.
bool HoldsOther(const TDualItemRec& R, const void* P) { return R.Second == P; }
// First is left out because FindAny has already searched it through FindFirst.
bool HoldsOther(const TTripleItemRec& R, const void* P) { return R.Second == P || R.Third == P; }

}  // namespace

template <class TRec>
TPointerRecListOf<TRec>::TPointerRecListOf() : TRecordList(sizeof(TRec)) {}

template <class TRec>
void TPointerRecListOf<TRec>::SetFirst(int32_t Index, void* P) {
  // First is the sort key, so changing it in a sorted list is refused. Second and Third may change
  // freely.
  if (FSorted) Error(SSortedListError, {0});
  CheckIndex(Index);
  TRec R = RecAt<TRec>(Index);
  R.First = P;
  SetRecAt(Index, R);
}

template <class TRec>
void TPointerRecListOf<TRec>::SetSecond(int32_t Index, void* P) {
  CheckIndex(Index);
  TRec R = RecAt<TRec>(Index);
  R.Second = P;
  SetRecAt(Index, R);
}

template <class TRec>
int32_t TPointerRecListOf<TRec>::Compare(int32_t Index, const void* ValuePtr) {
  // OnCompare replaces the default key, which compares First alone.
  if (OnCompare) return OnCompare(*this, Index, ValuePtr);
  TRec Value;
  std::memcpy(&Value, ValuePtr, sizeof Value);
  return ComparePointers(RecAt<TRec>(Index).First, Value.First);
}

template <class TRec>
bool TPointerRecListOf<TRec>::FindFirst(void* P, int32_t& Index) {
  // The binary search needs the order that the default Compare gives. With OnCompare set, the
  // order may not follow First, so a linear scan is used.
  if (FSorted && !OnCompare)
    return SortedSearch(FCount, FDuplicates == dupAccept, Index,
                        [&](int32_t I) { return ComparePointers(RecAt<TRec>(I).First, P); });
  return FindMember(&TRec::First, P, Index);
}

template <class TRec>
bool TPointerRecListOf<TRec>::FindAny(void* P, int32_t& Index) {
  // A match in First wins even when an earlier record holds P in Second or Third.
  if (FindFirst(P, Index)) return true;
  for (int32_t I = 0; I < FCount; ++I) {
    if (HoldsOther(RecAt<TRec>(I), P)) {
      Index = I;
      return true;
    }
  }
  Index = -1;
  return false;
}

template <class TRec>
int32_t TPointerRecListOf<TRec>::IndexOfFirst(void* P) {
  int32_t Index = -1;
  return FindFirst(P, Index) ? Index : -1;
}

template <class TRec>
int32_t TPointerRecListOf<TRec>::IndexOfSecond(void* P) const {
  int32_t Index = -1;
  return FindSecond(P, Index) ? Index : -1;
}

template <class TRec>
int32_t TPointerRecListOf<TRec>::IndexOfAny(void* P) {
  int32_t Index = -1;
  return FindAny(P, Index) ? Index : -1;
}

template <class TRec>
bool TPointerRecListOf<TRec>::FindRecord(const TRec& Rec, int32_t& Index) {
  // Matching goes through Compare, so by default only First has to match, or whatever OnCompare
  // decides.
  if (FSorted) return Find(&Rec, Index);
  for (int32_t I = 0; I < FCount; ++I) {
    if (Compare(I, &Rec) == 0) {
      Index = I;
      return true;
    }
  }
  Index = -1;
  return false;
}

template <class TRec>
bool TPointerRecListOf<TRec>::FindMember(void* TRec::*Member, void* P, int32_t& Index) const {
  for (int32_t I = 0; I < FCount; ++I) {
    // The member pointer picks the field to test, and the first match in index order wins.
    if (RecAt<TRec>(I).*Member == P) {
      Index = I;
      return true;
    }
  }
  Index = -1;
  return false;
}

template class TPointerRecListOf<TDualItemRec>;
template class TPointerRecListOf<TTripleItemRec>;

int32_t TDualList::IndexOfPair(void* First, void* Second) {
  int32_t Index = -1;
  return FindPair(First, Second, Index) ? Index : -1;
}

int32_t TTripleList::Add(void* First, void* Second, void* Third) {
  const TTripleItemRec R = TripleItem(First, Second, Third);
  // Going through AddRecord keeps the sorted placement and the lnAdded notification.
  return AddRecord(&R);
}

void TTripleList::SetThird(int32_t Index, void* P) {
  // Third is not a sort key, so it may change in a sorted list.
  CheckIndex(Index);
  TTripleItemRec R = RecAt<TTripleItemRec>(Index);
  R.Third = P;
  SetRecAt(Index, R);
}

int32_t TTripleList::IndexOfRec(const TTripleItemRec& R) {
  int32_t Index = -1;
  return FindRec(R, Index) ? Index : -1;
}

int32_t TTripleList::IndexOfThird(void* P) const {
  int32_t Index = -1;
  return FindThird(P, Index) ? Index : -1;
}
