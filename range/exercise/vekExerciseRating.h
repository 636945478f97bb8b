// vekExerciseRating: the rating bands of an exercise, which turn a shooter's
// point sum into a mark. Each band maps an inclusive range of sums to one
// mark; bands never overlap. Adding a value that a band covers is refused,
// and adding a value next to a band of the same mark extends that band.
#pragma once

#include <cstdint>
#include <string>

#include "keListsBase.h"
#include "vekTypes.h"

// The mark of a document word: "low", "mid" or "high" in any ASCII letter
// case; every other word ("bad" among them) gives rmBad.
[[nodiscard]] TVekRatingMark RatingMarkFromIdent(const std::string& Word);
// The document word of a mark ("bad", "low", "mid", "high"); "bad" for a
// value outside the enumeration.
void RatingMarkToIdent(std::string& Word, TVekRatingMark Mark);

// One band: the sums ValueMin..ValueMax (ValueMin <= ValueMax) get Mark.
class TVekExerciseRatingItem {
 public:
  TVekRatingMark Mark() const { return FMark; }
  void SetMark(TVekRatingMark Value) { FMark = Value; }
  int32_t ValueMin() const { return FValueMin; }
  // Moves the lower end; the upper end follows when it would lie below it.
  void SetValueMin(int32_t Value);
  int32_t ValueMax() const { return FValueMax; }
  void SetValueMax(int32_t Value) { FValueMax = Value; }

  // True when the band covers more than one sum (documents then give both
  // ends rather than one value).
  [[nodiscard]] bool IsRange() const { return FValueMin < FValueMax; }
  [[nodiscard]] bool Contains(int32_t Value) const {
    return FValueMin <= Value && Value <= FValueMax;
  }
  // Copies the mark and both ends.
  void Assign(const TVekExerciseRatingItem& Source);

  // The document word of the mark.
  [[nodiscard]] std::string GetMarkIdent() const;
  // Mark := RatingMarkFromIdent(Word).
  void SetMarkIdent(const std::string& Word);
  // The display text of the mark.
  [[nodiscard]] std::string GetMarkText() const;

 private:
  TVekRatingMark FMark = rmBad;
  int32_t FValueMin = 0;
  int32_t FValueMax = 0;
};

// The bands of an exercise, sorted by ValueMin; it owns its items.
class TVekExerciseRatingList : public TCustomSortedList {
 public:
  TVekExerciseRatingList();
  ~TVekExerciseRatingList() override;

  // The band at Index; raises "List index (%d) out of bounds" outside the list.
  TVekExerciseRatingItem* GetItem(int32_t Index) const;

  // Compares the band at Index with the band ValuePtr points to (a pointer
  // to an item), by ValueMin.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  // True, with its index, when a band starts at Value; otherwise False with
  // the index a band starting there would take.
  bool FindValueMin(int32_t Value, int32_t& Index);

  // Adds one sum with its mark: -1 when a band already covers it; otherwise
  // the index of the first band of that mark that it extends (a band ending
  // just below it or starting just above it), or of a new band of that one
  // sum.
  int32_t AddValue(TVekRatingMark Mark, int32_t Value);
  // AddValue with the mark of a document word.
  int32_t AddValueByIdent(const std::string& Word, int32_t Value);
  // The bands that adding every sum from ValueMin up to ValueMax one by one
  // would give; nothing when ValueMax < ValueMin. Works a gap between bands
  // at a time, so a wide range costs no more than a narrow one.
  void AddRange(TVekRatingMark Mark, int32_t ValueMin, int32_t ValueMax);
  // AddRange with the mark of a document word.
  void AddRangeByIdent(const std::string& Word, int32_t ValueMin, int32_t ValueMax);

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};
