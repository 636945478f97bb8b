// keLists, range, pair and triple lists: record lists with a fixed 16- or
// 24-byte item.
//
// - TIntRangeList holds integer ranges (TIntRangeRec) and answers which range
//   holds a value, walks the covered values forward and backward, and reads
//   and writes range texts ("1-3,7") and value texts ("1,2,3,7");
// - TFloatRangeList does the same for double ranges, "~" between the bounds;
// - TDualList and TTripleList hold pairs and triples of untyped pointers,
//   ordered and searched by the first pointer, with linear searches by the
//   other members.
//
// None of them owns what it holds. Adds are reported lnAdded with the address
// of the stored record, deletes lnDeleted, as by the base list. Pointers are
// equal when their addresses are.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "keListsBase.h"
#include "keListsNumbers.h"

// --- Records ----------------------------------------------------------------------

// A double range, Lo <= Hi when made by FloatRange.
struct TFloatRangeRec {
  double Lo = 0;
  double Hi = 0;
};

struct TDualItemRec {
  void* First = nullptr;
  void* Second = nullptr;
};

struct TTripleItemRec {
  void* First = nullptr;
  void* Second = nullptr;
  void* Third = nullptr;
};

// (A, B), exchanged when A > B or either is NaN.
TFloatRangeRec FloatRange(double A, double B);
inline TDualItemRec DualItem(void* First, void* Second) { return {First, Second}; }
inline TTripleItemRec TripleItem(void* First, void* Second, void* Third) { return {First, Second, Third}; }

// Lo <= X <= Hi, exactly.
bool InRange(const TFloatRangeRec& R, double X);
// Positive when the range lies after X, negative when before, 0 inside.
int32_t CompareRange(const TFloatRangeRec& R, double X);
// A = Lo and B = Hi (NaN equal to NaN).
bool SameRange(const TFloatRangeRec& R, double A, double B);
// "1.5", "1.5~2.5", "1.5~" (Hi at or above 2147483647) or "~2.5" (Lo at or
// below -2147483648); numbers in the general format with 15 digits, "NaN",
// "INF" and "-INF".
std::string FloatRangeToStr(const TFloatRangeRec& R);
// Reads "1.5", "1.5~2.5" or "2.5~1.5" (float tokens as the token readers take
// them: ',' or '.', SI letters, NaN and INF); R := the range (ends in order)
// and True, else R := (-infinity, +infinity) and False.
[[nodiscard]] bool TryStrToFloatRange(std::string_view S, TFloatRangeRec& R);

// --- Record list base ------------------------------------------------------------

// A sorted-list base for plain records of one size: adds that report the
// stored record, and checked access to it.
class TRecordList : public TBaseSortedList {
 protected:
  TRecordList(int32_t RecordSize);
  // The base Add of the record; its index, or -1 when nothing was added. An
  // added record is reported lnAdded with its stored address.
  int32_t AddRecord(const void* Rec);
  // The address of the stored record at Index (index checked).
  const void* RecordAt(int32_t Index) const {
    CheckIndex(Index);
    return ItemPtr(Index);
  }
  // The record at Index, read and written by value (unchecked).
  template <class TRec>
  TRec RecAt(int32_t Index) const {
    TRec R;
    std::memcpy(&R, ItemPtr(Index), sizeof R);
    return R;
  }
  template <class TRec>
  void SetRecAt(int32_t Index, const TRec& R) {
    std::memcpy(ItemPtr(Index), &R, sizeof R);
  }
};

// --- Range lists -------------------------------------------------------------------

// The logic both range lists share, over their record TRec and bound type
// TValue; TSelf is the list class.
template <class TRec, class TValue, class TSelf>
class TRangeListOf : public TRecordList {
 public:
  using TBaseSortedList::Add;

  // Bounds of the values the list accepts from texts and counts as contained.
  TValue MinValue() const { return FMinValue; }
  void SetMinValue(TValue Value) { FMinValue = Value; }
  TValue MaxValue() const { return FMaxValue; }
  void SetMaxValue(TValue Value) { FMaxValue = Value; }
  // Joins the ranges in the range text.
  char Separator() const { return FSeparator; }
  void SetSeparator(char Value) { FSeparator = Value; }

  // The range at Index (index checked), by value or as the stored record.
  TRec GetItem(int32_t Index) const { return *GetItemPtr(Index); }
  const TRec* GetItemPtr(int32_t Index) const { return static_cast<const TRec*>(RecordAt(Index)); }

  // Orders by Lo; OnCompare is not consulted.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;

  // Adds the record (Lo, Hi) as given: appended, or inserted by Lo when
  // Sorted; -1 when nothing was added.
  int32_t Add(TValue Lo, TValue Hi);
  // Add with the bounds in order.
  int32_t AddRange(TValue A, TValue B);
  // Add(V, V).
  int32_t AddValue(TValue V) { return Add(V, V); }

  // Sorted: a binary search for the range holding V (Index is the insertion
  // place when none does). Unsorted: the first range holding V, Index -1
  // when none.
  bool FindValue(TValue V, int32_t& Index);
  // The index FindValue finds, or -1.
  int32_t IndexOfValue(TValue V);
  // MinValue <= V <= MaxValue and a range holds V.
  bool ContainsValue(TValue V);
  // The smallest Lo, not below MinValue; MinValue for an empty list.
  TValue GetLowest() const;
  // The largest Hi, not above MaxValue; MaxValue for an empty list.
  TValue GetHighest() const;
  // True for an empty list; else whether the range with the largest Hi (the
  // last of equals) has an open upper end.
  bool IsOpenEnded() const;

  // The ranges' texts joined with Separator; empty for an empty list.
  std::string GetText() const;
  // Clear, then Add of every Separator-delimited field (double-quote quoting)
  // that reads as a range within the bounds; other fields are skipped.
  void SetText(std::string_view S);

  // Same Sorted flag, same Count, and pairwise equal bounds.
  bool SameRanges(const TSelf& Other) const;
  // True when Obj is a list of this class with the same ranges.
  bool Equals(const TCustomList* Obj) const override;

 protected:
  TRangeListOf(TValue AMinValue, TValue AMaxValue, char ASeparator);
  TRec Range(int32_t Index) const { return RecAt<TRec>(Index); }
  const TSelf& Self() const { return static_cast<const TSelf&>(*this); }

  TValue FMinValue;
  TValue FMaxValue;
  char FSeparator;
};

class TIntRangeList;
class TFloatRangeList;
extern template class TRangeListOf<TIntRangeRec, int64_t, TIntRangeList>;
extern template class TRangeListOf<TFloatRangeRec, double, TFloatRangeList>;

// Integer ranges, meant for values within the 32-bit signed range (the
// default bounds). The range text is that of IntRangeToStr.
class TIntRangeList : public TRangeListOf<TIntRangeRec, int64_t, TIntRangeList> {
 public:
  TIntRangeList();

  // Moves V to the next covered value: V + 1 inside a range, else the start
  // of the nearest range above. False, V unchanged, when V is in no range,
  // not below MaxValue, or the last covered value.
  bool NextValue(int64_t& V);
  bool NextValue(int32_t& V);
  // Moves V to the previous covered value, the mirror of NextValue.
  bool PrevValue(int64_t& V);
  bool PrevValue(int32_t& V);

  // Every covered value in decimal, range after range and ascending within a
  // range, joined with Separator. A text that would pass 2^31 - 1 bytes
  // raises "List capacity (%d) exceeded." with the number of values before
  // anything is built.
  std::string GetValuesText() const;
  // Clear, then ranges from the Separator-delimited integers of S, sorted:
  // each run of consecutive values within the bounds becomes a range; a
  // repeated value starts a new range ("1,2,2,3" gives 1-2 and 2-3).
  void SetValuesText(std::string_view S);
  // Clear, then ranges from the runs of L's distinct values within the
  // bounds. L is switched to sorted, dupIgnore and cleared of duplicates.
  void AssignFromIntList(TIntList& L);
  // L.Clear, then every covered value added with L.Add. When the values
  // would pass L's capacity the capacity error is raised first and L is
  // left as it was.
  void AssignToIntList(TIntList& L) const;
  // Clear, then the ranges of Source's distinct values (as integers).
  void Assign(const TCustomNumberList& Source);
  // A number list as above; any other list is copied as the base list does.
  void Assign(const TCustomList& Source) override;
  // Merges overlapping and adjacent ranges and drops values outside the
  // bounds: the list then holds the runs of its covered values, ascending.
  void Normalize();

 private:
  friend class TRangeListOf<TIntRangeRec, int64_t, TIntRangeList>;
  static int32_t CompareValues(int64_t A, int64_t B) { return CompareInt64(A, B); }
  static int32_t CompareRec(const TIntRangeRec& R, int64_t V) { return CompareRange(R, V); }
  static std::string RangeText(const TIntRangeRec& R) { return IntRangeToStr(R); }
  static bool ReadRange(std::string_view S, TIntRangeRec& R) { return TryStrToIntRange(S, R); }
  bool Accepts(const TIntRangeRec& R) const { return R.Lo >= FMinValue && R.Hi <= FMaxValue; }
  static bool HasOpenEnd(const TIntRangeRec& R) { return R.Lo != R.Hi && R.Hi == INT32_MAX; }
  // Adds the runs of consecutive values of the sorted list L that lie within
  // the bounds as ranges.
  void AddRuns(const TIntList& L);
};

// Double ranges; bounds -infinity and +infinity; every compare exact, NaN
// before every other value. The range text is that of FloatRangeToStr.
class TFloatRangeList : public TRangeListOf<TFloatRangeRec, double, TFloatRangeList> {
 public:
  TFloatRangeList();

 private:
  friend class TRangeListOf<TFloatRangeRec, double, TFloatRangeList>;
  static int32_t CompareValues(double A, double B) { return CompareDouble(A, B, 0); }
  static int32_t CompareRec(const TFloatRangeRec& R, double V) { return CompareRange(R, V); }
  static std::string RangeText(const TFloatRangeRec& R) { return FloatRangeToStr(R); }
  static bool ReadRange(std::string_view S, TFloatRangeRec& R) { return TryStrToFloatRange(S, R); }
  bool Accepts(const TFloatRangeRec& R) const {
    return CompareValues(FMinValue, R.Lo) <= 0 && CompareValues(R.Lo, FMaxValue) <= 0;
  }
  static bool HasOpenEnd(const TFloatRangeRec& R) { return !std::isinf(R.Lo) && std::isinf(R.Hi); }
};

// --- Pair and triple lists -----------------------------------------------------------

// The logic both pointer-record lists share, over their record TRec.
template <class TRec>
class TPointerRecListOf : public TRecordList {
 public:
  using TBaseSortedList::Add;

  // The record at Index (index checked), by value or as the stored record.
  TRec GetItem(int32_t Index) const { return *GetItemPtr(Index); }
  const TRec* GetItemPtr(int32_t Index) const { return static_cast<const TRec*>(RecordAt(Index)); }
  void* GetFirst(int32_t Index) const { return GetItemPtr(Index)->First; }
  void* GetSecond(int32_t Index) const { return GetItemPtr(Index)->Second; }
  // Refused on a sorted list ("Operation not allowed on sorted list").
  void SetFirst(int32_t Index, void* P);
  // Allowed on a sorted list: the second pointer is not part of the order.
  void SetSecond(int32_t Index, void* P);

  // OnCompare when assigned, else the first pointers compared.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;

  // Sorted (and no OnCompare): binary search on First; otherwise the first
  // item whose First is P.
  bool FindFirst(void* P, int32_t& Index);
  // The first item whose Second is P.
  bool FindSecond(void* P, int32_t& Index) const { return FindMember(&TRec::Second, P, Index); }
  // FindFirst, else the first item holding P in another member.
  bool FindAny(void* P, int32_t& Index);
  int32_t IndexOfFirst(void* P);
  int32_t IndexOfSecond(void* P) const;
  int32_t IndexOfAny(void* P);
  bool ContainsFirst(void* P) { return IndexOfFirst(P) >= 0; }
  bool ContainsSecond(void* P) const { return IndexOfSecond(P) >= 0; }
  bool ContainsAny(void* P) { return IndexOfAny(P) >= 0; }

 protected:
  TPointerRecListOf();
  // Compare's search for Rec: binary when Sorted, else the first equal item
  // (Index -1 when none).
  bool FindRecord(const TRec& Rec, int32_t& Index);
  // The first item whose Member is P, scanning from 0; Index -1 when none.
  bool FindMember(void* TRec::*Member, void* P, int32_t& Index) const;
};

extern template class TPointerRecListOf<TDualItemRec>;
extern template class TPointerRecListOf<TTripleItemRec>;

// Pairs of pointers.
class TDualList : public TPointerRecListOf<TDualItemRec> {
 public:
  using TPointerRecListOf::Add;
  // Adds the pair (sorted place when Sorted); -1 when nothing was added.
  int32_t Add(void* First, void* Second) {
    const TDualItemRec R = DualItem(First, Second);
    return AddRecord(&R);
  }
  // Compare's search for the pair (by First unless OnCompare says otherwise).
  bool FindPair(void* First, void* Second, int32_t& Index) { return FindRecord(DualItem(First, Second), Index); }
  int32_t IndexOfPair(void* First, void* Second);
};

// Triples of pointers.
class TTripleList : public TPointerRecListOf<TTripleItemRec> {
 public:
  using TPointerRecListOf::Add;
  int32_t Add(void* First, void* Second, void* Third);
  void* GetThird(int32_t Index) const { return GetItemPtr(Index)->Third; }
  // Allowed on a sorted list.
  void SetThird(int32_t Index, void* P);
  // Compare's search for the record.
  bool FindRec(const TTripleItemRec& R, int32_t& Index) { return FindRecord(R, Index); }
  int32_t IndexOfRec(const TTripleItemRec& R);
  // The first item whose Third is P.
  bool FindThird(void* P, int32_t& Index) const { return FindMember(&TTripleItemRec::Third, P, Index); }
  int32_t IndexOfThird(void* P) const;
  bool ContainsThird(void* P) const { return IndexOfThird(P) >= 0; }
};
