/*
 * Exercises the integer and floating-point range lists and their range records. An integer range
 * list covers every value in its ranges that lies within its MinValue..MaxValue bounds. The tests
 * check lookups, walks from one covered value to the next, text and value-text conversion,
 * expansion limits, Normalize, and conversion to and from number lists. Float range texts use '~'
 * between the ends and treat infinite or maximal ends as open. The pair and triple list tests
 * check searches by each member, custom ordering, notifications and which setters a sorted list
 * refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "keLists.h"

using testenv::MessageOf;

namespace {

constexpr double RangeInf = std::numeric_limits<double>::infinity();
const double RangeNaN = std::numeric_limits<double>::quiet_NaN();

// The list's ranges as a text of Lo..Hi pairs: "1..3 9..9".
std::string Ranges(const TIntRangeList& List) {
  std::string S;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const auto R = List.GetItem(I);
    if (!S.empty()) S += ' ';
    S += Format("%s..%s", std::to_string(R.Lo), std::to_string(R.Hi));
  }
  return S;
}

void Fill(TIntRangeList& L, std::initializer_list<std::pair<int64_t, int64_t>> Items) {
  for (auto [Lo, Hi] : Items) L.Add(Lo, Hi);
}

// Every value NextValue reaches from Start, and every one PrevValue reaches from End.
std::vector<int64_t> WalkUp(TIntRangeList& L, int64_t V) {
  std::vector<int64_t> Seen{V};
  while (L.NextValue(V) && Seen.size() < 100) Seen.push_back(V);
  return Seen;
}
// Inserts at the front, so the values PrevValue reaches come out ascending, like WalkUp's.
std::vector<int64_t> WalkDown(TIntRangeList& L, int64_t V) {
  std::vector<int64_t> Seen{V};
  while (L.PrevValue(V) && Seen.size() < 100) Seen.insert(Seen.begin(), V);
  return Seen;
}

}  // namespace

// Unsorted lookups find ranges in insertion order. Sorted, the ranges become {1, 3}, {5, 7}, {10,
// 10}. Setting MinValue 2 and MaxValue 6 hides values outside them from ContainsValue and clamps
// GetLowest and GetHighest to those bounds.
TEST(IntRangeList, LookupsSortedAndUnsorted) {
  for (bool Sorted : {false, true}) {
    TIntRangeList L;
    Fill(L, {{5, 7}, {1, 3}, {10, 10}});
    L.SetSorted(Sorted);
    SCOPED_TRACE(Sorted ? "sorted" : "unsorted");
    EXPECT_EQ(Sorted ? 1 : 0, L.IndexOfValue(6));
    EXPECT_EQ(Sorted ? 0 : 1, L.IndexOfValue(1));
    EXPECT_EQ(-1, L.IndexOfValue(4));
    EXPECT_EQ(-1, L.IndexOfValue(11));
    EXPECT_TRUE(L.ContainsValue(10));
    EXPECT_EQ(1, L.GetLowest());
    EXPECT_EQ(10, L.GetHighest());
    L.SetMinValue(2);
    L.SetMaxValue(6);
    EXPECT_FALSE(L.ContainsValue(7));  // in a range, beyond the bounds
    EXPECT_FALSE(L.ContainsValue(1));
    EXPECT_EQ(2, L.GetLowest());
    EXPECT_EQ(6, L.GetHighest());
  }
  TIntRangeList Sorted;
  Sorted.SetSorted(true);
  Fill(Sorted, {{5, 7}, {1, 3}});
  int32_t Index = -1;
  // A miss reports where a range holding the value would be inserted, here 1, between 1..3 and
  // 5..7.
  EXPECT_FALSE(Sorted.FindValue(4, Index));
  EXPECT_EQ(1, Index);  // where a range holding 4 would go
  EXPECT_EQ("1..3 5..7", Ranges(Sorted));

  TIntRangeList Empty;
  // An empty list reports its bounds, INT32_MIN and INT32_MAX, as lowest and highest, and counts
  // as open-ended.
  EXPECT_EQ(INT32_MIN, Empty.GetLowest());
  EXPECT_EQ(INT32_MAX, Empty.GetHighest());
  EXPECT_TRUE(Empty.IsOpenEnded());
  Empty.Add(3, 4);
  EXPECT_FALSE(Empty.IsOpenEnded());
  Empty.Add(1, INT32_MAX);
  EXPECT_TRUE(Empty.IsOpenEnded());
  Empty.Add(INT32_MAX, INT32_MAX);  // the last of the ranges ending highest: a single value
  EXPECT_FALSE(Empty.IsOpenEnded());
  Empty.Delete(0);  // ... unless the first range already reaches MaxValue
  EXPECT_TRUE(Empty.IsOpenEnded());
}

// Each covered value is visited once, even where ranges overlap, share a start or nest.
TEST(IntRangeList, WalksVisitEveryCoveredValueOnce) {
  // Next and previous value, from the lowest value up and the highest down.
  struct Case {
    bool Sorted;
    std::initializer_list<std::pair<int64_t, int64_t>> Items;
    int64_t Low, High;
    std::vector<int64_t> Values;
  } Cases[] = {
      {false, {{5, 7}, {1, 3}}, 1, 7, {1, 2, 3, 5, 6, 7}},
      {true, {{5, 7}, {1, 3}}, 1, 7, {1, 2, 3, 5, 6, 7}},
      {false, {{10, 12}, {1, 2}, {5, 5}}, 1, 12, {1, 2, 5, 10, 11, 12}},
      // Overlapping ranges, equal starts and a range inside another.
      {false, {{5, 5}, {5, 8}}, 5, 8, {5, 6, 7, 8}},
      {false, {{5, 7}, {1, 4}, {2, 2}}, 1, 7, {1, 2, 3, 4, 5, 6, 7}},
      {true, {{1, 10}, {2, 3}}, 1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {true, {{1, 3}, {2, 6}, {9, 9}}, 1, 9, {1, 2, 3, 4, 5, 6, 9}},
  };
  for (const auto& C : Cases) {
    TIntRangeList L;
    Fill(L, C.Items);
    L.SetSorted(C.Sorted);
    SCOPED_TRACE(L.GetText() + (C.Sorted ? " sorted" : " unsorted"));
    EXPECT_EQ(C.Values, WalkUp(L, C.Low));
    EXPECT_EQ(C.Values, WalkDown(L, C.High));
  }

  TIntRangeList L;
  Fill(L, {{5, 7}, {1, 3}});
  int64_t V = 4;  // in no range
  // From a value no range covers, NextValue returns false and leaves V unchanged. The int32_t form
  // jumps from 3 over the gap to 5, and PrevValue jumps back.
  EXPECT_FALSE(L.NextValue(V));
  EXPECT_EQ(4, V);
  int32_t V32 = 3;
  EXPECT_TRUE(L.NextValue(V32));
  EXPECT_EQ(5, V32);
  EXPECT_TRUE(L.PrevValue(V32));
  EXPECT_EQ(3, V32);
  // At the bounds the walks stop.
  TIntRangeList Edge;
  Edge.Add(INT32_MAX - 1, INT32_MAX);
  Edge.Add(INT32_MIN, INT32_MIN + 1);
  V32 = INT32_MAX;
  EXPECT_FALSE(Edge.NextValue(V32));
  V32 = INT32_MIN;
  EXPECT_FALSE(Edge.PrevValue(V32));
  V32 = INT32_MIN + 1;
  EXPECT_TRUE(Edge.NextValue(V32));
  EXPECT_EQ(INT32_MAX - 1, V32);
}

TEST(IntRangeList, RangeAndValueTexts) {
  TIntRangeList L;
  // "7-6" is stored ordered as 6..7. "x", the quoted field and the empty field are skipped. Ranges
  // keep their text order, and GetValuesText expands them in that order.
  L.SetText("1-3,x,9,\"4-5\",,7-6");
  EXPECT_EQ("1..3 9..9 6..7", Ranges(L));
  EXPECT_EQ("1-3,9,6-7", L.GetText());
  EXPECT_EQ("1,2,3,9,6,7", L.GetValuesText());

  // Fields beyond the bounds are skipped.
  L.SetMinValue(0);
  L.SetMaxValue(100);
  // With bounds 0..100, fields starting below 0 or ending above 100 are skipped whole, as is
  // 2147483648.
  L.SetText("-5-2,0-4,99-101,100,2147483648");
  EXPECT_EQ("0..4 100..100", Ranges(L));

  // Value texts: runs of the sorted values, a repeated value starting a new run.
  struct Case {
    const char* Text;
    const char* Want;
  } Cases[] = {
      {"3,1,2,7", "1..3 7..7"},
      {"1,2,2,3", "1..2 2..3"},
      {"5,x,-1,6,,200", "5..6"},  // -1 and 200 lie outside the bounds
      {"", ""},
  };
  for (const auto& C : Cases) {
    L.SetValuesText(C.Text);
    EXPECT_EQ(C.Want, Ranges(L)) << C.Text;
  }
  // Values beyond 32 bits are read as they are, not cut to their low bits.
  TIntRangeList Wide;
  // 4294967297 = 2^32 + 1 would become 1 if cut to 32 bits. Read whole, it lies above the default
  // MaxValue and is skipped, leaving 1..1.
  Wide.SetValuesText("4294967297,1");
  EXPECT_EQ("1..1", Ranges(Wide));
  // The list's separator serves both ways.
  Wide.SetSeparator(';');
  Wide.SetValuesText("1;2;5");
  EXPECT_EQ("1;2;5", Wide.GetValuesText());
  EXPECT_EQ("1-2;5", Wide.GetText());
}

// 0-2147483647 expands to 2147483648 values and is refused before anything is built, so Target
// keeps its one item.
TEST(IntRangeList, ExpansionsAreBoundedBeforeTheyAllocate) {
  TIntRangeList L;
  L.SetText("0-2147483647");
  EXPECT_EQ("List capacity (2147483648) exceeded.", MessageOf<EListError>([&] { L.GetValuesText(); }));
  TIntList Target(iltInt32);
  Target.Add(42);
  EXPECT_EQ("List capacity (2147483648) exceeded.", MessageOf<EListError>([&] { L.AssignToIntList(Target); }));
  EXPECT_EQ(1, Target.Count());  // left as it was
  // 200 million values of ten digits each make a text beyond 2^31 - 1 bytes.
  L.SetText("1000000000-1199999999");
  // 1000000000 to 1199999999 is 200000000 ten-digit values, which with separators exceed 2^31 - 1
  // bytes; the message names the value count.
  EXPECT_EQ("List capacity (200000000) exceeded.", MessageOf<EListError>([&] { L.GetValuesText(); }));
  // Within the limits the expansions work, negative values included.
  L.SetText("-12--9,0,8-10");
  EXPECT_EQ("-12,-11,-10,-9,0,8,9,10", L.GetValuesText());
  L.AssignToIntList(Target);
  EXPECT_EQ("-12,-11,-10,-9,0,8,9,10", Target.GetText());
}

TEST(IntRangeList, NormalizeAndIntListConversions) {
  TIntRangeList L;
  // Normalize merges overlapping ranges (1..3 and 2..5) and adjacent ones (6 follows 5).
  Fill(L, {{1, 3}, {2, 5}, {6, 6}});
  L.Normalize();
  EXPECT_EQ("1..6", Ranges(L));

  L.Clear();
  Fill(L, {{20, 30}, {-5, 2}, {8, 9}, {3, 4}, {9, 12}, {5, 1}});
  L.SetMinValue(0);
  L.SetMaxValue(25);
  L.Normalize();  // merged, ascending, clipped to the bounds; (5, 1) covers nothing
  // -5..2 clips to 0..2 and joins 3..4. 8..9 and 9..12 merge. 20..30 clips to 20..25.
  EXPECT_EQ("0..4 8..12 20..25", Ranges(L));

  TIntList Values(iltInt32);
  // AssignFromIntList sorts the source list itself, as the next check shows. Values below
  // MinValue, here -5, are dropped, and a lower MaxValue clips 0..2 to 0..1.
  for (int64_t V : {0, -5, 2, 1}) Values.Add(V);
  TIntRangeList A;
  A.SetMinValue(0);
  A.AssignFromIntList(Values);
  EXPECT_EQ("0..2", Ranges(A));
  EXPECT_TRUE(Values.Sorted());
  A.SetMaxValue(1);
  A.AssignFromIntList(Values);
  EXPECT_EQ("0..1", Ranges(A));

  TFloatList Floats(fpDouble);
  for (long double V : {3.0L, 1.0L, 2.4L, 7.0L}) Floats.Add(V);
  TIntRangeList B;
  // Float values are rounded, 2.4 to 2, giving the run 1..3 and 7. A NaN makes Assign raise and
  // leaves B unchanged.
  B.Assign(Floats);
  EXPECT_EQ("1..3 7..7", Ranges(B));
  B.Assign(static_cast<const TCustomList&>(Values));
  EXPECT_EQ("-5..-5 0..2", Ranges(B));
  Floats.Add(std::numeric_limits<long double>::quiet_NaN());
  EXPECT_FALSE(MessageOf<EListError>([&] { B.Assign(Floats); }).empty());
  EXPECT_EQ("-5..-5 0..2", Ranges(B));  // unchanged

  TIntRangeList C;
  C.Assign(static_cast<const TCustomList&>(B));
  // Equals compares the ranges and the Sorted flag, and never matches a float range list.
  EXPECT_TRUE(C.Equals(&B));
  C.SetSorted(true);
  EXPECT_FALSE(C.Equals(&B));  // the sorted flag counts
  TFloatRangeList F;
  EXPECT_FALSE(F.Equals(&B));
}

// A Hi of infinity or of 2147483647 prints as an open end. -INF at both ends prints "-INF". NaN at
// both ends prints nothing.
TEST(FloatRangeList, TextsBothWays) {
  struct ToStr {
    double Lo, Hi;
    const char* Want;
  } Writes[] = {
      {1.5, 2.5, "1.5~2.5"},   {3, 3, "3"},          {1.5, RangeInf, "1.5~"},
      {1.5, 2147483647.0, "1.5~"}, {-RangeInf, 2.5, "~2.5"}, {-RangeInf, -RangeInf, "-INF"},
      {0.1, 0.3, "0.1~0.3"},   {RangeNaN, RangeNaN, ""},
  };
  for (const auto& C : Writes) EXPECT_EQ(C.Want, FloatRangeToStr({C.Lo, C.Hi})) << C.Want;

  // Reversed ends are ordered. ',' works as the decimal point and 'k' as a marker scaling by 1000,
  // so "4k7" is 4700. Open ends, spaces and trailing text fail. A failed parse leaves -inf..inf.
  struct Parse {
    const char* Text;
    bool Ok;
    double Lo, Hi;
  } Parses[] = {
      {"2.5~1.5", true, 1.5, 2.5}, {"1,5", true, 1.5, 1.5},   {"-3~-1", true, -3, -1},
      {"4k7~5k", true, 4700, 5000}, {"-INF~0", true, -RangeInf, 0}, {"1.5~2.5x", false, 0, 0},
      {"", false, 0, 0},            {"1.5~", false, 0, 0},     {"~2", false, 0, 0},
      {"1 ~2", false, 0, 0},        {"abc", false, 0, 0},
  };
  for (const auto& C : Parses) {
    TFloatRangeRec R{7, 7};
    EXPECT_EQ(C.Ok, TryStrToFloatRange(C.Text, R)) << C.Text;
    EXPECT_EQ(C.Ok ? C.Lo : -RangeInf, R.Lo) << C.Text;
    EXPECT_EQ(C.Ok ? C.Hi : RangeInf, R.Hi) << C.Text;
  }

  TFloatRangeList L;
  // Float range lists separate with ';'. "2.5~1.5" is stored ordered, and "x" is skipped.
  L.SetText("0.5~1;x;2.5~1.5;-1");
  EXPECT_EQ("0.5~1;1.5~2.5;-1", L.GetText());
  L.SetMinValue(0);
  L.SetMaxValue(2);
  L.SetText("0.5~1;2.5;1.5~9;-1");  // only Lo is tested against the bounds
  // -1 and 2.5 start outside 0..2 and are dropped. 1.5~9 is kept although it ends beyond the
  // bound.
  EXPECT_EQ("0.5~1;1.5~9", L.GetText());
}

TEST(FloatRangeList, RecordsAndLookups) {
  EXPECT_TRUE(SameRange(FloatRange(2, 1), 1, 2));
  // With a NaN argument FloatRange gives Lo NaN and Hi 1.
  const TFloatRangeRec N = FloatRange(1, RangeNaN);
  EXPECT_TRUE(std::isnan(N.Lo));
  EXPECT_EQ(1, N.Hi);
  EXPECT_TRUE(InRange(TFloatRangeRec{1, 2}, 2));
  // InRange is false for NaN. CompareRange is negative above the range, positive below it and 0
  // inside.
  EXPECT_FALSE(InRange(TFloatRangeRec{1, 2}, RangeNaN));
  const TFloatRangeRec OneTwo{1, 2};
  EXPECT_LT(CompareRange(OneTwo, 3), 0);
  EXPECT_GT(CompareRange(OneTwo, 0.5), 0);
  EXPECT_EQ(0, CompareRange(OneTwo, 1.5));

  TFloatRangeList L;
  // An empty list's lowest value is -inf, and it counts as open-ended.
  EXPECT_EQ(-RangeInf, L.GetLowest());
  EXPECT_TRUE(L.IsOpenEnded());
  L.AddRange(2.5, 1.5);
  L.AddValue(-4);
  // AddRange orders its ends, so 2.5 is covered by 1.5~2.5 at index 0, while 2.6 is not.
  EXPECT_EQ(0, L.IndexOfValue(2.5));
  EXPECT_EQ(-1, L.IndexOfValue(2.6));
  EXPECT_EQ(-4, L.GetLowest());
  EXPECT_EQ(2.5, L.GetHighest());
  EXPECT_FALSE(L.IsOpenEnded());
  L.Add(3, RangeInf);
  EXPECT_TRUE(L.IsOpenEnded());
  L.Add(-RangeInf, RangeInf);  // the last of the ranges ending highest: its start is open too
  EXPECT_FALSE(L.IsOpenEnded());
  L.SetSorted(true);
  // The range -inf..inf prints as a bare "~" and sorts first. 1e300 falls in 3~, now at index 3.
  EXPECT_EQ("~;-4;1.5~2.5;3~", L.GetText());
  EXPECT_EQ(3, L.IndexOfValue(1e300));
}

// ItemNotify receives a pointer to the record as stored in the list, the same address GetItemPtr
// returns. NotifyIndex is the index of the last add. Under sorted dupIgnore a repeated first
// pointer returns -1 and sends no notification.
TEST(PairLists, AddsReportTheStoredRecord) {
  struct Recording : TDualList {
    std::vector<TDualItemRec> Added;
    std::vector<const void*> Where;
    void ItemNotify(void* Item, TListNotification Action) override {
      if (Action != lnAdded) return;
      Added.push_back(*static_cast<TDualItemRec*>(Item));
      Where.push_back(Item);
    }
  } L;
  EXPECT_EQ(0, L.Add(P(3), P(30)));
  EXPECT_EQ(1, L.Add(P(1), P(10)));
  ASSERT_EQ(2u, L.Added.size());
  EXPECT_EQ(P(10), L.Added[1].Second);
  EXPECT_EQ(L.GetItemPtr(1), L.Where[1]);
  EXPECT_EQ(1, L.NotifyIndex());
  L.SetSorted(true);
  L.SetDuplicates(dupIgnore);
  EXPECT_EQ(-1, L.Add(P(3), P(99)));
  EXPECT_EQ(2u, L.Added.size());
}

TEST(PairLists, SearchesByEveryMember) {
  for (bool Sorted : {false, true}) {
    SCOPED_TRACE(Sorted ? "sorted" : "unsorted");
    TDualList D;
    D.Add(P(3), P(30));
    D.Add(P(1), P(10));
    D.Add(P(2), P(1));
    D.SetSorted(Sorted);
    const int32_t Of3 = Sorted ? 2 : 0;
    EXPECT_EQ(Of3, D.IndexOfFirst(P(3)));
    // Searches by the second or third member run linearly, and IndexOfAny tries the first member
    // before the others.
    EXPECT_EQ(Of3, D.IndexOfSecond(P(30)));  // a linear search, also when sorted
    EXPECT_EQ(-1, D.IndexOfFirst(P(30)));
    EXPECT_EQ(Sorted ? 0 : 1, D.IndexOfAny(P(1)));  // the first pointer is tried first
    EXPECT_EQ(Of3, D.IndexOfAny(P(30)));
    EXPECT_FALSE(D.ContainsAny(P(4)));
    EXPECT_EQ(Of3, D.IndexOfPair(P(3), nullptr));  // Compare looks at the first pointer

    TTripleList T;
    T.Add(P(3), P(30), P(300));
    T.Add(P(1), P(10), P(100));
    T.SetSorted(Sorted);
    const int32_t Of1 = Sorted ? 0 : 1;
    EXPECT_EQ(Of1, T.IndexOfThird(P(100)));
    EXPECT_EQ(Of1, T.IndexOfAny(P(100)));
    EXPECT_EQ(Of1, T.IndexOfRec(TripleItem(P(1), nullptr, nullptr)));
    EXPECT_EQ(-1, T.IndexOfRec(TripleItem(P(2), nullptr, nullptr)));
    EXPECT_TRUE(T.ContainsThird(P(300)));
  }

  // Pointers compare by their whole address.
  TDualList Wide;
  Wide.Add(P(0x100000001), P(1));
  Wide.SetSorted(true);
  EXPECT_EQ(-1, Wide.IndexOfFirst(P(1)));
  EXPECT_EQ(0, Wide.IndexOfFirst(P(0x100000001)));

  // A custom order is searched linearly.
  TDualList ByBoth;
  // The custom order compares the second members, so (2, 10) sorts before (1, 20), and IndexOfPair
  // matches on P(10) with a null first member.
  ByBoth.OnCompare = [](TBaseSortedList& L, int32_t I, const void* V) {
    return ComparePointers(static_cast<TDualList&>(L).GetSecond(I), static_cast<const TDualItemRec*>(V)->Second);
  };
  ByBoth.SetSorted(true);
  ByBoth.Add(P(1), P(20));
  ByBoth.Add(P(2), P(10));
  EXPECT_EQ(P(2), ByBoth.GetFirst(0));
  EXPECT_EQ(1, ByBoth.IndexOfFirst(P(1)));
  EXPECT_EQ(0, ByBoth.IndexOfPair(nullptr, P(10)));
}

TEST(PairLists, ChangesAndErrors) {
  TTripleList T;
  T.Add(P(1), P(2), P(3));
  // Before sorting SetFirst is accepted; once sorted, only the first member is refused, and the
  // second and third may still change.
  T.SetFirst(0, P(5));
  T.SetSorted(true);
  EXPECT_EQ("Operation not allowed on sorted list", MessageOf<EListError>([&] { T.SetFirst(0, P(6)); }));
  T.SetSecond(0, P(7));
  T.SetThird(0, P(8));
  const TTripleItemRec R = T.GetItem(0);
  EXPECT_EQ(P(5), R.First);
  EXPECT_EQ(P(7), R.Second);
  EXPECT_EQ(P(8), R.Third);
  EXPECT_EQ("List index (1) out of bounds", MessageOf<EListError>([&] { T.GetThird(1); }));
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { T.SetSecond(-1, nullptr); }));
  TIntRangeList L;
  // An empty range list raises on GetItem(0), as the pair lists do on any index past the end.
  EXPECT_EQ("List index (0) out of bounds", MessageOf<EListError>([&] { L.GetItem(0); }));
}
