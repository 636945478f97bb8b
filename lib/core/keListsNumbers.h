// keListsNumbers: lists of plain numbers kept in the raw item storage of the
// base lists, in a width chosen at construction - TIntList (16-, 32- or
// 64-bit signed integers) and TFloatList (single, double or 80-bit extended
// floats), both TCustomNumberList. They add typed access, sorted insert by
// value with the duplicates policy, set-like helpers, statistics over an
// index range, a separator-joined list text and, for integers, a compact
// range text ("1-3,7") and a stream format with a width byte. TIntRangeRec
// is the integer range of that range text.
//
// Values cross the interface as 64-bit integers and extended floats; stored
// values keep the low bits of their width (integers) or are rounded to it
// (floats). Number lists report nothing (NotifyEnabled is False).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keListsBase.h"
#include "keUtilsValues.h"

// Item width of a TIntList.
enum TIntListType : uint8_t { iltInt16, iltInt32, iltInt64 };

// Messages of the number lists.
inline constexpr const char* SUnsortedListError = "Operation not allowed on unsorted list";
inline constexpr const char* SListTypeError = "List type is not (%d)-bit";
inline constexpr const char* SSequenceStepError = "Sequence step (%s) cannot reach the end";
inline constexpr const char* SFloatNotInteger = "Float value %s cannot be rounded to an integer";

// "SmallInt", "Integer" or "Int64".
std::string IntListTypeToStr(TIntListType T);
// T := the type whose name S is (ASCII case ignored); iltInt16 and False when none.
bool StrToIntListType(std::string_view S, TIntListType& T);
// 2, 4 or 8 bytes (any ordinal beyond 1 gives 8).
int32_t IntListTypeSize(TIntListType T);
// 16, 32 or 64 bits.
int32_t IntListTypeBits(TIntListType T);

// An integer range, Lo <= Hi when made by IntRange. In its text form the
// 32-bit limits -2147483648 and 2147483647 stand for an open end.
struct TIntRangeRec {
  int64_t Lo = 0;
  int64_t Hi = 0;
};

// Lo = the smaller, Hi = the larger of A and B.
TIntRangeRec IntRange(int64_t A, int64_t B);
// Lo <= Value <= Hi.
bool InRange(const TIntRangeRec& R, int64_t Value);
// Positive when the range lies after Value, negative when before, 0 inside.
int32_t CompareRange(const TIntRangeRec& R, int64_t Value);
// Lo = A and Hi = B.
bool SameRange(const TIntRangeRec& R, int64_t A, int64_t B);
// "3", "1-5", "1-" (open end) or "-5" (open start).
std::string IntRangeToStr(const TIntRangeRec& R);
// Reads "5", "2-4", "4-2" or "-3--1" (no blanks); R := the range (ends in
// order) and True, else R := (-2147483648, 2147483647) and False.
[[nodiscard]] bool TryStrToIntRange(std::string_view S, TIntRangeRec& R);

// The Delimiter-separated fields of a list text (double-quote quoting, the
// quotes kept; a line break is passed over as a delimiter).
std::vector<std::string> SplitListFields(std::string_view S, char Delimiter);

// Base of the number lists: assignment by value, shuffle and range checks.
class TCustomNumberList : public TBaseSortedList {
 public:
  // Adds every value of Source, converted to this list's kind.
  virtual void AddList(const TCustomNumberList& Source) = 0;
  // Clear, then AddList(Source) for a number list (values converted and added
  // by the duplicates policy); any other list adds nothing.
  void Assign(const TCustomList& Source) override;
  void Assign(const TCustomNumberList* Source);
  // Exchanges every item with one at a random place; refused on a sorted list.
  void Shuffle();
  // FromIndex outside 0..Count-1 becomes 0, ToIndex outside it Count-1; then
  // the two are put in order.
  void CheckRange(int32_t& FromIndex, int32_t& ToIndex) const;

 protected:
  TCustomNumberList();
  // The most items any number list holds: 2^31 - 1 bytes of items.
  int32_t MaxItems() const { return INT32_MAX / FItemSize; }
};

// The logic both number lists share, over their value type TValue; TSelf is
// the list class (TIntList or TFloatList).
template <class TValue, class TSelf>
class TNumberListOf : public TCustomNumberList {
 public:
  using TBaseSortedList::Add;

  // Joins the values in the list text.
  char Separator() const { return FSeparator; }
  void SetSeparator(char Value) { FSeparator = Value; }

  // The value at Index (index checked).
  TValue GetItem(int32_t Index) const;
  // Stores Value at Index; refused on a sorted list.
  void SetItem(int32_t Index, TValue Value);
  // The text of the value at Index.
  std::string GetItemText(int32_t Index) const;
  // SetItem with S converted; a text that is no number raises EConvertError.
  void SetItemText(int32_t Index, std::string_view S);

  // Appends, or inserts at the sorted place by the duplicates policy (the
  // value converted to the width first); the index of the value.
  int32_t Add(TValue Value);
  // Add unless the value is listed (-1 then); on a sorted list under
  // dupIgnore the index of the listed value.
  int32_t AddUnique(TValue Value);
  // Inserts at Index; refused on a sorted list.
  void Insert(int32_t Index, TValue Value);
  // Inserts at Index, also on a sorted list (the caller keeps the order).
  void InsertValue(int32_t Index, TValue Value);
  // Binary search for Value (the list must be in order).
  bool Find(TValue Value, int32_t& Index);
  // The index of an item equal to Value (binary search when sorted); -1 when none.
  int32_t IndexOf(TValue Value);
  bool Contains(TValue Value) { return IndexOf(Value) >= 0; }
  // Deletes the item IndexOf finds; True when there was one.
  bool Remove(TValue Value);
  // Deletes every item equal to Value; how many.
  int32_t RemoveAll(TValue Value);
  // The value at Index, deleted from the list.
  TValue ExtractAt(int32_t Index);

  // Count - Other.Count when the counts differ, else the compare of the first
  // differing pair (0 when all are equal).
  int32_t CompareList(const TSelf& Other) const;
  bool EqualsList(const TSelf& Other) const { return CompareList(Other) == 0; }
  // True when Obj is a list of this class with equal values.
  bool Equals(const TCustomList* Obj) const override;

  // Every item := Value; refused on a sorted list unless duplicates are accepted.
  void Fill(TValue Value);
  // Item i := Start + i * Step (on a sorted list a negative Step is turned
  // round so that the values ascend).
  void FillSequence(TValue Start, TValue Step);
  // Keeps the first item of every run of equal items; sorted lists only.
  void RemoveDuplicates();
  // The smallest and largest value of the index range (CheckRange first; NaN
  // items are passed over). An empty list raises the index error.
  TValue Min(int32_t FromIndex, int32_t ToIndex);
  TValue Max(int32_t FromIndex, int32_t ToIndex);

  // The item texts joined with Separator.
  std::string GetText() const;
  // Clear, then Add of every Separator-delimited part that is a number;
  // other parts are skipped.
  void SetText(std::string_view S);

 protected:
  explicit TNumberListOf(char ASeparator) : FSeparator(ASeparator) {}
  const TSelf& Self() const { return static_cast<const TSelf&>(*this); }
  TSelf& Self() { return static_cast<TSelf&>(*this); }
  // Runs Fill with Sorted switched off; restores (and so re-sorts) it after.
  template <class F>
  void WithSortedOff(F&& Fill);

  char FSeparator;
};

class TFloatList;
class TIntList;
extern template class TNumberListOf<int64_t, TIntList>;

// Signed integers of 16, 32 or 64 bits.
class TIntList : public TNumberListOf<int64_t, TIntList> {
 public:
  explicit TIntList(TIntListType ListType);

  TIntListType ListType() const { return FListType; }

  // Unchecked read and write of the value at Index (0 <= Index < Count).
  int64_t GetItemUnchecked(int32_t Index) const;
  void SetItemUnchecked(int32_t Index, int64_t Value);

  // Compares item Index with the value of the list's width at ValuePtr.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  // A TIntList's values, or a TFloatList's rounded half to even (all of them
  // checked first: a NaN, infinity or value beyond 64 bits raises EListError).
  void AddList(const TCustomNumberList& Source) override;
  void Assign(const TCustomList& Source) override;
  using TCustomNumberList::Assign;

  // Adds FromValue, FromValue + Step, ... up to ToValue; the number added.
  // A Step that cannot reach ToValue, or more values than a list holds,
  // raise EListError before anything is added.
  int32_t AddSequence(int64_t FromValue, int64_t ToValue, int64_t Step);
  // Item i := MinValue + a random integer in 0..MaxValue-MinValue.
  void FillRandom(int64_t MinValue, int64_t MaxValue);
  // Fills the item bytes from the 32-bit sequence that starts with Seed and
  // continues by the MT19937 initialisation recurrence (little-endian values
  // one after the other, the last one cut at the end of the items).
  void FillRandomSeed(uint32_t Seed);

  // (Min + Max) div 2, truncated toward zero.
  int64_t Middle(int32_t FromIndex, int32_t ToIndex);
  // The sum of the range (0 for an empty list); a sum beyond 64 bits raises ERangeError.
  int64_t Sum(int32_t FromIndex, int32_t ToIndex);
  // Sum div the number of items, truncated toward zero; 0 for an empty list.
  int64_t Average(int32_t FromIndex, int32_t ToIndex);

  // Runs of consecutive distinct values as ranges, ascending, joined with
  // Separator ("1-3,7"); the empty text for an empty list.
  std::string GetRangeText() const;
  // Clear, then Add of every value of every range field (double-quote
  // quoting, Separator delimited); other fields are skipped. More values than
  // a list holds raise EListError before the list changes.
  void SetRangeText(std::string_view S);

  // The ListType byte, then the base layout.
  void SaveToStream(TStream& Stream) const override;
  // Refuses a stream of another ListType ("List type is not (%d)-bit").
  void LoadFromStream(TStream& Stream) override;

 private:
  friend class TNumberListOf<int64_t, TIntList>;
  int64_t Stored(int64_t Value) const;
  int32_t CompareValues(int64_t A, int64_t B) const { return CompareInt64(A, B); }
  static bool IsNaNValue(int64_t) { return false; }
  // Start + K * Step, wrapping in 64 bits.
  static int64_t Offset(int64_t Start, int64_t Step, int32_t K) {
    return static_cast<int64_t>(uint64_t(Start) + uint64_t(Step) * uint64_t(int64_t(K)));
  }
  std::string ValueText(int64_t Value) const;
  bool ReadValue(std::string_view S, int64_t& Value) const;
  void ConvertValue(std::string_view S, int64_t& Value) const;

  TIntListType FListType;
};

// Floats of single, double or 80-bit extended width (the extended float is
// stored in 10 bytes, unpadded).
class TFloatList : public TNumberListOf<long double, TFloatList> {
 public:
  explicit TFloatList(TFloatPrecision Precision);

  TFloatPrecision Precision() const { return FPrecision; }
  // The decimal separator of the item texts, kept distinct from Separator.
  char DecimalSeparator() const { return FDecimalSeparator; }
  // DecimalSeparator := Ch; when Ch equals Separator, Separator becomes '|'
  // (for ';') or ';'.
  void SetDecimalSeparator(char Ch);

  long double GetItemUnchecked(int32_t Index) const;
  void SetItemUnchecked(int32_t Index, long double Value);

  // Compares item Index with the value of the list's width at ValuePtr
  // (exactly, NaN first).
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  // A TFloatList's or a TIntList's values.
  void AddList(const TCustomNumberList& Source) override;

  // Adds FromValue, FromValue + Step, ... while not above ToValue; the number
  // added. A Step that cannot reach ToValue, or more values than a list
  // holds, raise EListError.
  int32_t AddSequence(long double FromValue, long double ToValue, long double Step);
  // Item i := MinValue + r * (MaxValue - MinValue), r random in [0, 1).
  void FillRandom(long double MinValue, long double MaxValue);

  // (Min + Max) * 0.5.
  long double Middle(int32_t FromIndex, int32_t ToIndex);
  // The sum of the range (0 for an empty list).
  long double Sum(int32_t FromIndex, int32_t ToIndex);
  // Sum divided by the number of items; 0 for an empty list.
  long double Average(int32_t FromIndex, int32_t ToIndex);

 private:
  friend class TNumberListOf<long double, TFloatList>;
  long double Stored(long double Value) const;
  int32_t CompareValues(long double A, long double B) const { return CompareFloat(FPrecision, A, B); }
  static bool IsNaNValue(long double V) { return V != V; }
  static long double Offset(long double Start, long double Step, int32_t K) { return Start + Step * K; }
  std::string ValueText(long double Value) const;
  bool ReadValue(std::string_view S, long double& Value) const;
  void ConvertValue(std::string_view S, long double& Value) const;

  TFloatPrecision FPrecision;
  char FDecimalSeparator;
};

extern template class TNumberListOf<long double, TFloatList>;
