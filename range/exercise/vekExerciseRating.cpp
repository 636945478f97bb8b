/*
 * Keeps an exercise's rating bands in a list that owns its items and is sorted by ValueMin, and
 * converts marks to and from their document words. AddValue refuses a sum that a band covers,
 * stretches a neighbouring band of the same mark, or inserts a band of one sum. AddRange is built
 * on AddValue and works one gap at a time. Band ends are handled through a sign function or 64-bit
 * values, so the ends of the 32-bit range neither wrap nor overflow.
 */
#include "vekExerciseRating.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "keStrUtils.h"

namespace {

// The mark itself, or rmBad for a value outside the enumeration.
size_t MarkIndex(TVekRatingMark Mark) {
  return Mark >= rmBad && Mark <= rmHigh ? static_cast<size_t>(Mark) : static_cast<size_t>(rmBad);
}

// Yields -1, 0 or 1 without subtracting, so comparing values near the 32-bit limits cannot
// overflow.
int32_t CompareValues(int32_t A, int32_t B) { return (A > B) - (A < B); }

}  // namespace

TVekRatingMark RatingMarkFromIdent(const std::string& Word) {
  // Only the three real marks are tried, so "bad" and any unknown word fall through to rmBad.
  for (TVekRatingMark Mark : {rmLow, rmMiddle, rmHigh}) {
    const std::string_view Ident = RatingMarkIdents[static_cast<size_t>(Mark)];
    if (SameTextBufAnsi(Word.data(), Ident.data(), static_cast<int32_t>(Word.size()),
                        static_cast<int32_t>(Ident.size())))
      return Mark;
  }
  return rmBad;
}

void RatingMarkToIdent(std::string& Word, TVekRatingMark Mark) {
  Word = LowerCaseAsciiAnsi(RatingMarkIdents[MarkIndex(Mark)]);
}

// --- TVekExerciseRatingItem -----------------------------------------------------

void TVekExerciseRatingItem::SetValueMin(int32_t Value) {
  // Raising ValueMin past ValueMax carries ValueMax along, which keeps ValueMin <= ValueMax.
  // Lowering it leaves ValueMax as it is.
  if (Value == FValueMin) return;
  FValueMin = Value;
  if (FValueMax < Value) FValueMax = Value;
}

void TVekExerciseRatingItem::Assign(const TVekExerciseRatingItem& Source) {
  FMark = Source.FMark;
  FValueMin = Source.FValueMin;
  FValueMax = Source.FValueMax;
}

std::string TVekExerciseRatingItem::GetMarkIdent() const {
  std::string Word;
  RatingMarkToIdent(Word, FMark);
  return Word;
}

void TVekExerciseRatingItem::SetMarkIdent(const std::string& Word) { FMark = RatingMarkFromIdent(Word); }

std::string TVekExerciseRatingItem::GetMarkText() const {
  return std::string(RatingMarkTexts[MarkIndex(FMark)]);
}

// --- TVekExerciseRatingList -----------------------------------------------------

TVekExerciseRatingList::TVekExerciseRatingList() {
  // Sorting goes through Compare, so the bands stay in ValueMin order.
  SetDuplicates(dupIgnore);
  SetSorted(true);
}

TVekExerciseRatingList::~TVekExerciseRatingList() { Clear(); }

TVekExerciseRatingItem* TVekExerciseRatingList::GetItem(int32_t Index) const {
  return static_cast<TVekExerciseRatingItem*>(TCustomSortedList::GetItem(Index));
}

int32_t TVekExerciseRatingList::Compare(int32_t Index, const void* ValuePtr) {
  const TVekExerciseRatingItem* Value;
  // ValuePtr points at the item pointer itself, so the pointer is copied out of it before use.
  std::memcpy(&Value, ValuePtr, sizeof Value);
  return CompareValues(static_cast<TVekExerciseRatingItem*>(ItemAt(Index))->ValueMin(),
                       Value->ValueMin());
}

bool TVekExerciseRatingList::FindValueMin(int32_t Value, int32_t& Index) {
  return BinarySearch(&Value, Index, [this](int32_t I, const void* P) {
    return CompareValues(GetItem(I)->ValueMin(), *static_cast<const int32_t*>(P));
  });
}

int32_t TVekExerciseRatingList::AddValue(TVekRatingMark Mark, int32_t Value) {
  for (int32_t I = 0; I < Count(); ++I)
    if (GetItem(I)->Contains(Value)) return -1;

  // Neighbours are found in 64 bits, so the ends of the 32-bit range do not wrap.
  const int64_t V = Value;
  // Lowering a band's ValueMin to Value keeps the sort order without re-sorting: Value is free and
  // touches the band, so no band lies between them. Bands of one mark one apart are not merged.
  // With low 1..3 and low 5..7, adding 4 stretches 1..3 to 1..4 and returns that band's index.
  for (int32_t I = 0; I < Count(); ++I) {
    TVekExerciseRatingItem* Band = GetItem(I);
    if (Band->Mark() != Mark) continue;
    if (V == int64_t(Band->ValueMax()) + 1) {
      Band->SetValueMax(Value);
      return I;
    }
    if (int64_t(Band->ValueMin()) == V + 1) {
      Band->SetValueMin(Value);
      return I;
    }
  }

  // The list takes the band only when Add returns an index; otherwise the unique_ptr frees it.
  auto Band = std::make_unique<TVekExerciseRatingItem>();
  Band->SetMark(Mark);
  Band->SetValueMin(Value);
  Band->SetValueMax(Value);
  const int32_t Index = Add(Band.get());
  if (Index >= 0) Band.release();
  return Index;
}

int32_t TVekExerciseRatingList::AddValueByIdent(const std::string& Word, int32_t Value) {
  return AddValue(RatingMarkFromIdent(Word), Value);
}

void TVekExerciseRatingList::AddRange(TVekRatingMark Mark, int32_t ValueMin, int32_t ValueMax) {
  // Value by value, every covered sum is refused, and the first free sum of a
  // gap goes to some band that then grows by one for each following free sum
  // (it is always the band that ends just below). So each gap is one
  // AddValue and one stretch of that band to the end of the gap.
  int64_t V = ValueMin;
  // Example: low 5..9 exists and AddRange(low, 1, 20) is called. The code adds 1 and stretches it
  // to 4, one below the next ValueMin. V then jumps past 5..9 to 10, and that band is extended to
  // 10 and then to 20. The result is low 1..4 and low 5..20.
  while (V <= ValueMax) {
    for (int32_t I = 0; I < Count() && V <= ValueMax;)
      if (GetItem(I)->Contains(static_cast<int32_t>(V))) {
        V = int64_t(GetItem(I)->ValueMax()) + 1;
        I = 0;
      } else {
        ++I;
      }
    if (V > ValueMax) break;

    const int32_t Index = AddValue(Mark, static_cast<int32_t>(V));
    if (Index < 0) break;  // cannot happen: V is free
    // The gap ends one below the lowest ValueMin above V, or at ValueMax when no band follows.
    int64_t GapEnd = ValueMax;
    for (int32_t I = 0; I < Count(); ++I)
      if (GetItem(I)->ValueMin() > V) GapEnd = std::min<int64_t>(GapEnd, int64_t(GetItem(I)->ValueMin()) - 1);
    TVekExerciseRatingItem* Band = GetItem(Index);
    if (Band->ValueMax() < GapEnd) Band->SetValueMax(static_cast<int32_t>(GapEnd));
    V = int64_t(Band->ValueMax()) + 1;
  }
}

void TVekExerciseRatingList::AddRangeByIdent(const std::string& Word, int32_t ValueMin,
                                             int32_t ValueMax) {
  AddRange(RatingMarkFromIdent(Word), ValueMin, ValueMax);
}

void TVekExerciseRatingList::ItemNotify(void* Item, TListNotification Action) {
  // Frees each band the list drops, which is how Clear in the destructor releases them.
  if (Action == lnDeleted) delete static_cast<TVekExerciseRatingItem*>(Item);
}
