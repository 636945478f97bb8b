/*
 * Exercises the integer and floating-point number lists: stored widths, sorted insertion under
 * each duplicate policy, text and range-text conversion, sequences, random fills, statistics and
 * stream layout. The helpers read lists back as std::vector so whole contents compare in one
 * assertion. Fill goes through Add, so each list's own sort and duplicate rules apply. ExpectError
 * checks both the exception class and the exact message. Tests that draw random numbers run on the
 * RandomHook fixture, which installs a fixed generator before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "Classes.h"
#include "Random.h"
#include "SysUtils.h"
#include "keLists.h"

namespace {

// Reads every item through the checked GetItem and widens it to int64_t, so 16-, 32- and 64-bit
// lists all compare against the same vector type.
std::vector<int64_t> Values(const TIntList& L) {
  std::vector<int64_t> V;
  for (int32_t I = 0; I < L.Count(); ++I) V.push_back(L.GetItem(I));
  return V;
}

// Items are widened to long double and compared exactly; a NaN item would make a whole-vector
// comparison fail, since NaN never equals itself, so NaN cases inspect single items instead.
std::vector<long double> Values(const TFloatList& L) {
  std::vector<long double> V;
  for (int32_t I = 0; I < L.Count(); ++I) V.push_back(L.GetItem(I));
  return V;
}

// Each value goes through Add, so a sorted list places it by order and the duplicate policy may
// drop or refuse it; the returned index is ignored.
template <class L, class T>
void Fill(L& List, std::initializer_list<T> Items) {
  for (T V : Items) List.Add(V);
}

// Runs F and expects an exception of class E with exactly Message.
template <class E = EListError>
void ExpectError(const std::function<void()>& F, const std::string& Message) {
  // ADD_FAILURE is reached only when F returns normally; an exception of another class is not
  // caught here and escapes to gtest, which fails the test.
  try {
    F();
    ADD_FAILURE() << "no exception, expected: " << Message;
  } catch (const E& X) {
    EXPECT_EQ(Message, X.Message());
  }
}

// A fixed sequence of 32-bit values for the random generator.
uint32_t NextFixed() {
  // The state is static, so it persists across calls and across tests in one process, and the
  // values a test sees depend on what ran before it. From 0 the first call yields 12345, and
  // unsigned arithmetic wraps modulo 2^32.
  static uint32_t V = 0;
  V = V * 1103515245u + 12345u;
  return V;
}

class RandomHook : public ::testing::Test {
 protected:
  void SetUp() override { SetRandomHook(NextFixed); }
  // Clearing the hook after each test keeps the fixed sequence from leaking into tests that do not
  // use this fixture.
  void TearDown() override { SetRandomHook(nullptr); }
};

constexpr long double Inf = std::numeric_limits<long double>::infinity();
const long double NaN = std::numeric_limits<long double>::quiet_NaN();

}  // namespace

// Name lookup ignores case ("integer", "INT64"). A failed lookup still writes its output,
// resetting T from iltInt64 to iltInt16. An out-of-range type value such as 7 reports 8 bytes.
TEST(IntListType, NamesSizesAndBits) {
  EXPECT_EQ("SmallInt", IntListTypeToStr(iltInt16));
  EXPECT_EQ("Integer", IntListTypeToStr(iltInt32));
  EXPECT_EQ("Int64", IntListTypeToStr(iltInt64));
  TIntListType T = iltInt64;
  EXPECT_TRUE(StrToIntListType("integer", T));
  EXPECT_EQ(iltInt32, T);
  EXPECT_TRUE(StrToIntListType("INT64", T));
  EXPECT_EQ(iltInt64, T);
  T = iltInt64;
  EXPECT_FALSE(StrToIntListType("Int32", T));
  EXPECT_EQ(iltInt16, T);
  EXPECT_EQ(2, IntListTypeSize(iltInt16));
  EXPECT_EQ(4, IntListTypeSize(iltInt32));
  EXPECT_EQ(8, IntListTypeSize(static_cast<TIntListType>(7)));
  EXPECT_EQ(16, IntListTypeBits(iltInt16));
  EXPECT_EQ(64, IntListTypeBits(iltInt64));
}

// Values wider than the type keep only their low bits: 70000 - 65536 = 4464, 40000 read as signed
// 16 bits is 40000 - 65536 = -25536, and 0x100000005 keeps its low 32 bits, 5.
TEST(IntList, WidthsKeepTheLowBits) {
  TIntList L16(iltInt16), L32(iltInt32), L64(iltInt64);
  EXPECT_EQ(2, L16.ItemSize());
  EXPECT_EQ(4, L32.ItemSize());
  EXPECT_EQ(8, L64.ItemSize());
  // A new list starts with notifications off, accepts duplicates and separates texts with ','.
  EXPECT_FALSE(L16.NotifyEnabled());
  EXPECT_EQ(dupAccept, L16.Duplicates());
  EXPECT_EQ(',', L16.Separator());
  L16.Add(70000);
  L16.Add(40000);
  EXPECT_EQ((std::vector<int64_t>{4464, -25536}), Values(L16));
  L32.Add(0x100000005ll);
  L32.Add(-1);
  EXPECT_EQ((std::vector<int64_t>{5, -1}), Values(L32));
  L64.Add(INT64_MIN);
  EXPECT_EQ(INT64_MIN, L64.GetItem(0));
  L32.SetItemUnchecked(1, 7);
  EXPECT_EQ(7, L32.GetItemUnchecked(1));
  EXPECT_EQ("7", L32.GetItemText(1));
  L32.SetItemText(0, "-12");
  EXPECT_EQ(-12, L32.GetItem(0));
  // Bad item text raises EConvertError rather than EListError.
  ExpectError<EConvertError>([&] { L32.SetItemText(0, "x"); }, "\"x\" is an invalid integer");
  // Index 2 equals Count, so it is already out of bounds; the message carries the requested index.
  ExpectError([&] { L32.GetItem(2); }, "List index (2) out of bounds");
  ExpectError([&] { L32.SetItem(-1, 0); }, "List index (-1) out of bounds");
}

// Under dupIgnore a sorted Add of a value already present returns that value's current index and
// adds nothing. After 3 goes in at 0, the existing 5 has moved to index 1, which is what
// AddUnique(5) returns.
TEST(IntList, SortedAddByDuplicatesPolicy) {
  TIntList L(iltInt32);
  L.SetDuplicates(dupIgnore);
  L.SetSorted(true);
  EXPECT_EQ(0, L.Add(5));
  EXPECT_EQ(0, L.Add(5));
  EXPECT_EQ(1, L.Count());
  EXPECT_EQ(0, L.Add(3));
  EXPECT_EQ(1, L.AddUnique(5));  // the listed value's index under dupIgnore
  EXPECT_EQ(2, L.Add(9));
  EXPECT_EQ((std::vector<int64_t>{3, 5, 9}), Values(L));

  TIntList A(iltInt32);
  A.SetSorted(true);  // dupAccept: an equal value goes before the first equal one
  Fill(A, {3, 5});
  // Under dupAccept the new 5 goes before the existing 5, at index 1. AddUnique then returns -1
  // because 3 is already present.
  EXPECT_EQ(1, A.Add(5));
  EXPECT_EQ((std::vector<int64_t>{3, 5, 5}), Values(A));
  EXPECT_EQ(-1, A.AddUnique(3));

  A.SetDuplicates(dupError);
  ExpectError([&] { A.Add(3); }, "Duplicates not allowed in this list ($00)");

  // Searched at the stored width, so that the order holds.
  TIntList S(iltInt16);
  S.SetSorted(true);
  Fill(S, {1000, 5000});
  // 70000 is cut to 4464 before the binary search, so it lands between 1000 and 5000 at index 1.
  EXPECT_EQ(1, S.Add(70000));
  EXPECT_EQ((std::vector<int64_t>{1000, 4464, 5000}), Values(S));
}

// Turning Sorted on sorts the existing items. Any call that would put a value at a chosen index is
// refused. InsertValue is accepted and leaves keeping the order to the caller.
TEST(IntList, SortedListRefusesOrderChanges) {
  TIntList L(iltInt32);
  Fill(L, {3, 1, 2});
  L.SetDuplicates(dupIgnore);
  L.SetSorted(true);
  EXPECT_EQ((std::vector<int64_t>{1, 2, 3}), Values(L));
  const std::string Sorted = "Operation not allowed on sorted list";
  ExpectError([&] { L.SetItem(0, 5); }, Sorted);
  ExpectError([&] { L.SetItemText(0, "5"); }, Sorted);
  ExpectError([&] { L.Insert(0, 5); }, Sorted);
  ExpectError([&] { L.Shuffle(); }, Sorted);
  // Fill is refused while the policy is dupIgnore. After the switch to dupAccept at the next step,
  // Fill(4) is accepted on the same sorted list.
  ExpectError([&] { L.Fill(0); }, Sorted);
  L.InsertValue(0, 0);  // the caller keeps the order
  EXPECT_EQ((std::vector<int64_t>{0, 1, 2, 3}), Values(L));
  L.SetDuplicates(dupAccept);
  L.Fill(4);
  EXPECT_EQ((std::vector<int64_t>{4, 4, 4, 4}), Values(L));

  TIntList U(iltInt32);
  // RemoveDuplicates works only on a sorted list, where equal values are adjacent.
  ExpectError([&] { U.RemoveDuplicates(); }, "Operation not allowed on unsorted list");
}

// IndexOf returns the first match. Remove deletes one occurrence and reports false when none is
// left. RemoveAll returns how many it deleted, here the three 4s. ExtractAt returns the value it
// takes out.
TEST(IntList, LookupAndRemoval) {
  TIntList L(iltInt64);
  Fill(L, {4, 7, 4, 9, 4});
  EXPECT_EQ(1, L.IndexOf(7));
  EXPECT_EQ(-1, L.IndexOf(8));
  EXPECT_TRUE(L.Contains(9));
  EXPECT_TRUE(L.Remove(7));
  EXPECT_FALSE(L.Remove(7));
  EXPECT_EQ(3, L.RemoveAll(4));
  EXPECT_EQ((std::vector<int64_t>{9}), Values(L));
  L.Insert(0, 1);
  EXPECT_EQ(1, L.ExtractAt(0));
  EXPECT_EQ(1, L.Count());

  TIntList S(iltInt32);
  S.SetSorted(true);
  // Sorted adds give {1, 3, 5, 5, 5}. Find reports the first equal item on a hit and the insertion
  // place on a miss: 4 would go at 2, before the first 5.
  Fill(S, {5, 1, 5, 3, 5});
  int32_t Index = -1;
  EXPECT_TRUE(S.Find(5, Index));
  EXPECT_EQ(2, Index);  // the first of the equal items
  EXPECT_FALSE(S.Find(4, Index));
  EXPECT_EQ(2, Index);  // the insertion place
  EXPECT_EQ(1, S.IndexOf(3));
  S.RemoveDuplicates();
  EXPECT_EQ((std::vector<int64_t>{1, 3, 5}), Values(S));
}

// CompareList compares values across widths. At the first difference it returns -1 when this
// list's item is smaller (3 against 9). A's three items against C's single equal item give 2.
// Equals accepts integer lists of any width but not a float list holding the same values.
TEST(IntList, CompareEqualsAndAssign) {
  TIntList A(iltInt32), B(iltInt64), C(iltInt32);
  Fill(A, {1, 2, 3});
  Fill(B, {1, 2, 3});
  EXPECT_EQ(0, A.CompareList(B));
  EXPECT_TRUE(A.EqualsList(B));
  EXPECT_TRUE(A.Equals(&B));
  B.SetItem(2, 9);
  EXPECT_EQ(-1, A.CompareList(B));
  Fill(C, {1});
  EXPECT_EQ(2, A.CompareList(C));
  EXPECT_FALSE(A.Equals(&C));
  TFloatList F(fpDouble);
  Fill(F, {1.0L, 2.0L, 3.0L});
  EXPECT_FALSE(A.Equals(&F));

  C.Assign(A);
  EXPECT_EQ(Values(A), Values(C));
  C.Assign(C);  // from itself: unchanged
  EXPECT_EQ(Values(A), Values(C));
  // Assigning from a null list clears the target instead of raising.
  C.Assign(static_cast<const TCustomNumberList*>(nullptr));
  EXPECT_EQ(0, C.Count());

  TIntList D(iltInt32);
  D.SetDuplicates(dupIgnore);
  D.SetSorted(true);
  TIntList E(iltInt32);
  Fill(E, {3, 1, 3});
  D.Assign(E);  // values added by D's own policy
  EXPECT_EQ((std::vector<int64_t>{1, 3}), Values(D));

  TFloatList G(fpExtended);
  Fill(G, {1.5L, 2.5L, -0.5L, 3.5L});
  D.SetSorted(false);
  D.SetDuplicates(dupAccept);
  // 1.5 → 2, 2.5 → 2, -0.5 → 0 and 3.5 → 4.
  D.Assign(G);  // rounded half to even
  EXPECT_EQ((std::vector<int64_t>{2, 2, 0, 4}), Values(D));
  G.Add(NaN);
  // Every value is checked before the list changes, so a NaN anywhere in the source leaves D at
  // its four items.
  ExpectError([&] { D.Assign(G); }, "Float value NaN cannot be rounded to an integer");
  EXPECT_EQ(4, D.Count());  // refused before anything changed
  G.SetItem(4, 1e19L);
  // 1e19 lies beyond INT64_MAX (about 9.22e18), so AddList refuses it in the same way and adds
  // nothing.
  ExpectError([&] { D.AddList(G); }, "Float value 1E+19 cannot be rounded to an integer");
  EXPECT_EQ(4, D.Count());

  TIntList Big(iltInt64);
  Big.Add(INT64_MAX);
  TFloatList H(fpExtended);
  H.Assign(Big);
  EXPECT_EQ(9223372036854775807.0L, H.GetItem(0));  // exact at full extended width
}

// AddSequence returns how many values it added; 1 to 10 by 3 gives 1, 4, 7, 10. A start above the
// end adds nothing whatever the step's sign. A step of zero or below with the start under the end
// is refused.
TEST(IntList, SequencesAndFills) {
  TIntList L(iltInt32);
  EXPECT_EQ(4, L.AddSequence(1, 10, 3));
  EXPECT_EQ((std::vector<int64_t>{1, 4, 7, 10}), Values(L));
  EXPECT_EQ(0, L.AddSequence(5, 1, 1));
  EXPECT_EQ(0, L.AddSequence(5, 1, -1));
  ExpectError([&] { L.AddSequence(1, 5, 0); }, "Sequence step (0) cannot reach the end");
  ExpectError([&] { L.AddSequence(1, 5, -2); }, "Sequence step (-2) cannot reach the end");
  // 0..2147483647 is 2147483648 values, plus the 4 already held, is 2147483652. A count beyond
  // int64 is reported as INT64_MAX.
  ExpectError([&] { L.AddSequence(0, 2147483647, 1); }, "List capacity (2147483652) exceeded.");
  ExpectError([&] { L.AddSequence(INT64_MIN, INT64_MAX, 1); }, "List capacity (9223372036854775807) exceeded.");
  EXPECT_EQ(4, L.Count());  // nothing added by the refused calls

  TIntList W(iltInt64);
  // A sequence ending exactly at INT64_MAX stops there; the step past the end is never stored.
  EXPECT_EQ(3, W.AddSequence(INT64_MAX - 2, INT64_MAX, 1));
  EXPECT_EQ(INT64_MAX, W.GetItem(2));

  L.Fill(-3);
  EXPECT_EQ((std::vector<int64_t>{-3, -3, -3, -3}), Values(L));
  // FillSequence overwrites the existing items and keeps the count: 10, 8, 6, 4 for four items.
  L.FillSequence(10, -2);
  EXPECT_EQ((std::vector<int64_t>{10, 8, 6, 4}), Values(L));
  L.SetSorted(true);
  L.FillSequence(10, -2);  // turned round on a sorted list
  EXPECT_EQ((std::vector<int64_t>{4, 6, 8, 10}), Values(L));
}

// FillRandom's bounds are inclusive at both ends. Equal bounds fill every item with that value.
// The full int64 range is accepted. On a sorted list the items are re-sorted afterwards and the
// Sorted flag stays on. Float fills stay in [1, 2), so the upper bound is excluded. Shuffle keeps
// exactly the same values.
TEST_F(RandomHook, FillRandomAndShuffle) {
  TIntList L(iltInt32);
  L.SetCount(50);
  L.FillRandom(-5, 5);
  for (int64_t V : Values(L)) {
    EXPECT_GE(V, -5);
    EXPECT_LE(V, 5);
  }
  L.FillRandom(7, 7);
  EXPECT_EQ(std::vector<int64_t>(50, 7), Values(L));

  TIntList W(iltInt64);
  W.SetCount(20);
  W.FillRandom(INT64_MIN, INT64_MAX);  // the whole 64-bit range
  W.SetSorted(true);
  W.FillRandom(0, 1000);  // re-sorted afterwards
  std::vector<int64_t> V = Values(W);
  EXPECT_TRUE(std::is_sorted(V.begin(), V.end()));
  EXPECT_TRUE(W.Sorted());

  TFloatList F(fpDouble);
  F.SetCount(30);
  F.FillRandom(1.0L, 2.0L);
  for (long double X : Values(F)) {
    EXPECT_GE(X, 1.0L);
    EXPECT_LT(X, 2.0L);
  }

  TIntList S(iltInt16);
  Fill(S, {1, 2, 3, 4, 5, 6});
  S.Shuffle();
  std::vector<int64_t> Shuffled = Values(S);
  std::sort(Shuffled.begin(), Shuffled.end());
  EXPECT_EQ((std::vector<int64_t>{1, 2, 3, 4, 5, 6}), Shuffled);
}

// Streaming a std::mt19937 writes its state words. The first three after seeding with 12345 are
// what FillRandomSeed must put into the three 32-bit items.
TEST(IntList, FillRandomSeedFollowsTheMT19937Initialisation) {
  // The generator's own state after seeding holds the same sequence.
  std::mt19937 G(12345u);
  std::stringstream State;
  State << G;
  uint32_t Expected[3];
  State >> Expected[0] >> Expected[1] >> Expected[2];

  TIntList L(iltInt32);
  L.SetCount(3);
  L.FillRandomSeed(12345u);
  for (int I = 0; I < 3; ++I) EXPECT_EQ(static_cast<int32_t>(Expected[I]), L.GetItem(I)) << I;

  TIntList S(iltInt16);
  // Capacity 8 of 16-bit items is 16 bytes, but the fill covers only 3 items, 6 bytes. Item 0
  // takes the low half of the first word and item 1 its high half, as on a little-endian target;
  // item 2 takes the low half of the second word. Bytes 6 to 15 must stay zero.
  S.SetCapacity(8);
  S.SetCount(3);  // 6 bytes: the second value is cut after two bytes
  S.FillRandomSeed(12345u);
  EXPECT_EQ(static_cast<int16_t>(Expected[0] & 0xFFFF), S.GetItem(0));
  EXPECT_EQ(static_cast<int16_t>(Expected[0] >> 16), S.GetItem(1));
  EXPECT_EQ(static_cast<int16_t>(Expected[1] & 0xFFFF), S.GetItem(2));
  for (int B = 6; B < 16; ++B) EXPECT_EQ(0, S.Data()[B]) << B;  // nothing beyond the items
}

// The range arguments may come in either order and are clamped to the list. Items 1..5 are 4, 8,
// 2, 7, 6: min 2, max 8, sum 27, and average 27 / 5 truncated to 5. Middle is the midpoint of min
// and max, (2 + 8) / 2 = 5. Sum(0, 99) clamps to all ten items, 45.
TEST(IntList, Statistics) {
  TIntList L(iltInt32);
  Fill(L, {9, 4, 8, 2, 7, 6, 1, 5, 3, 0});
  EXPECT_EQ(2, L.Min(5, 1));  // items 1..5
  EXPECT_EQ(8, L.Max(5, 1));
  EXPECT_EQ(0, L.Min(-1, 99));
  EXPECT_EQ(9, L.Max(-1, 99));
  EXPECT_EQ(5, L.Middle(5, 1));
  EXPECT_EQ(27, L.Sum(1, 5));
  EXPECT_EQ(5, L.Average(1, 5));
  EXPECT_EQ(45, L.Sum(0, 99));
  int32_t From = 5, To = 1;
  // CheckRange swaps and clamps in place: (5, 1) becomes (1, 5), and (-1, 20) on ten items becomes
  // (0, 9).
  L.CheckRange(From, To);
  EXPECT_EQ(1, From);
  EXPECT_EQ(5, To);
  From = -1, To = 20;
  L.CheckRange(From, To);
  EXPECT_EQ(0, From);
  EXPECT_EQ(9, To);

  TIntList N(iltInt64);
  Fill(N, {-3, -4});
  // (-3 + -4) / 2 = -3.5, truncated to -3 for both Average and Middle.
  EXPECT_EQ(-3, N.Average(0, 1));  // truncated toward zero
  EXPECT_EQ(-3, N.Middle(0, 1));
  N.Clear();
  Fill(N, {INT64_MAX, INT64_MAX});
  // Middle and Average of two INT64_MAX items return INT64_MAX without overflowing, while Sum
  // raises ERangeError because the total does not fit.
  EXPECT_EQ(INT64_MAX, N.Middle(0, 1));
  EXPECT_EQ(INT64_MAX, N.Average(0, 1));
  ExpectError<ERangeError>([&] { N.Sum(0, 1); }, "Range check error");

  TIntList S(iltInt32);
  S.SetSorted(true);
  Fill(S, {5, 1, 9});
  EXPECT_EQ(1, S.Min(0, 2));
  EXPECT_EQ(9, S.Max(0, 2));

  TIntList E(iltInt32);
  // On an empty list To clamps to Count - 1 = -1, so Min and Max raise with index -1, while Sum
  // and Average return 0.
  ExpectError([&] { E.Min(0, 0); }, "List index (-1) out of bounds");
  ExpectError([&] { E.Max(0, 0); }, "List index (-1) out of bounds");
  EXPECT_EQ(0, E.Sum(0, 0));
  EXPECT_EQ(0, E.Average(0, 0));
}

// SetText replaces the contents and skips fields that do not parse, including empty ones and "5 "
// with its trailing space. "$10" reads as hexadecimal 16. A sorted dupIgnore list sorts the parsed
// values and drops repeats. An empty text clears the list.
TEST(IntList, ListText) {
  TIntList L(iltInt32);
  L.SetText("1,x,,3");
  EXPECT_EQ((std::vector<int64_t>{1, 3}), Values(L));
  EXPECT_EQ("1,3", L.GetText());
  L.SetText("5 ,2,");
  EXPECT_EQ((std::vector<int64_t>{2}), Values(L));
  L.SetSeparator(';');
  L.SetText("-1;$10;7");
  EXPECT_EQ("-1;16;7", L.GetText());
  L.SetDuplicates(dupIgnore);
  L.SetSorted(true);
  L.SetText("3;1;3");
  EXPECT_EQ("1;3", L.GetText());
  L.SetText("");
  EXPECT_EQ("", L.GetText());
}

TEST(IntList, RangeText) {
  TIntList L(iltInt32);
  Fill(L, {7, 1, 3, 2, 3});
  // The range text is built from the sorted, deduplicated values, {1, 2, 3, 7}, joined into runs.
  EXPECT_EQ("1-3,7", L.GetRangeText());
  EXPECT_EQ((std::vector<int64_t>{7, 1, 3, 2, 3}), Values(L));  // the list itself is untouched
  TIntList R(iltInt32);
  R.SetRangeText("1-3,7");
  EXPECT_EQ((std::vector<int64_t>{1, 2, 3, 7}), Values(R));
  // "5-3" gives 3, 4, 5 in ascending order, and "-2--1" gives -2, -1. "x", "1..4" and the quoted
  // "8-9" are skipped. Values are appended field by field, not sorted.
  R.SetRangeText("5-3,x,1..4,\"8-9\",-2--1,10");
  EXPECT_EQ((std::vector<int64_t>{3, 4, 5, -2, -1, 10}), Values(R));
  R.SetRangeText("1\r\n2");  // stops at line breaks without hanging
  EXPECT_EQ((std::vector<int64_t>{1, 2}), Values(R));
  EXPECT_EQ("", TIntList(iltInt16).GetRangeText());

  // Values at and beyond the 32-bit limits come back from the range text.
  TIntList W(iltInt64);
  // Runs are found on 64-bit values: -3000000000 and -2999999999 are adjacent, and so are
  // 2147483646 and 2147483647.
  Fill(W, {2147483646ll, 2147483647ll, -2147483648ll, -3000000000ll, -2999999999ll, 5000000000ll});
  const std::string Text = W.GetRangeText();
  EXPECT_EQ("-3000000000--2999999999,-2147483648,2147483646-2147483647,5000000000", Text);
  TIntList Back(iltInt64);
  Back.SetRangeText(Text);
  EXPECT_EQ((std::vector<int64_t>{-3000000000ll, -2999999999ll, -2147483648ll, 2147483646ll, 2147483647ll,
                                  5000000000ll}),
            Values(Back));

  // A range too large for any list is refused before the list changes.
  ExpectError([&] { Back.SetRangeText("0-2147483647"); }, "List capacity (2147483648) exceeded.");
  ExpectError([&] { Back.SetRangeText("-9223372036854775808-9223372036854775807"); },
              "List capacity (9223372036854775807) exceeded.");
  EXPECT_EQ(6, Back.Count());
}

// IntRange orders its two ends. InRange includes both ends. CompareRange gives 1 for a value below
// Lo, -1 above Hi and 0 inside. SameRange compares the stored fields exactly, so (5, 2) does not
// match.
TEST(IntRangeRec, HelpersTextAndParsing) {
  const TIntRangeRec R = IntRange(5, 2);
  EXPECT_EQ(2, R.Lo);
  EXPECT_EQ(5, R.Hi);
  EXPECT_TRUE(InRange(R, 2));
  EXPECT_TRUE(InRange(R, 5));
  EXPECT_FALSE(InRange(R, 6));
  EXPECT_EQ(1, CompareRange(R, 1));
  EXPECT_EQ(0, CompareRange(R, 2));
  EXPECT_EQ(0, CompareRange(R, 4));
  EXPECT_EQ(0, CompareRange(R, 5));
  EXPECT_EQ(-1, CompareRange(R, 6));
  EXPECT_TRUE(SameRange(R, 2, 5));
  EXPECT_FALSE(SameRange(R, 5, 2));

  // A Hi of INT32_MAX prints as an open end ("1-"), and a Lo of INT32_MIN as an open start ("-5");
  // both together print "-". A single value prints as the number, even INT32_MIN.
  struct TextCase {
    int64_t Lo, Hi;
    const char* Text;
  } Texts[] = {
      {3, 3, "3"},
      {1, 5, "1-5"},
      {1, 2147483647, "1-"},
      {-2147483648ll, 5, "-5"},
      {-2147483648ll, -2147483648ll, "-2147483648"},
      {-2147483648ll, 2147483647, "-"},
      {-7, -2, "-7--2"},
  };
  for (const auto& C : Texts) EXPECT_EQ(C.Text, IntRangeToStr(TIntRangeRec{C.Lo, C.Hi})) << C.Text;

  // Reversed ends are ordered, and '+' and '-' signs are accepted on each end. Spaces, "..", a
  // missing end, trailing text, a lone '-' and values beyond int64 fail.
  struct ParseCase {
    const char* Text;
    bool Ok;
    int64_t Lo, Hi;
  } Parses[] = {
      {"5", true, 5, 5},          {"2-4", true, 2, 4},         {"4-2", true, 2, 4},
      {"-3--1", true, -3, -1},    {"-5", true, -5, -5},        {"+2-+3", true, 2, 3},
      {"9223372036854775807", true, INT64_MAX, INT64_MAX},
      {"", false, 0, 0},          {"1..4", false, 0, 0},       {"1 - 4", false, 0, 0},
      {"5-", false, 0, 0},        {"1-2x", false, 0, 0},       {"x", false, 0, 0},
      {"-", false, 0, 0},         {"99999999999999999999", false, 0, 0},
  };
  for (const auto& C : Parses) {
    TIntRangeRec P{1, 1};
    EXPECT_EQ(C.Ok, TryStrToIntRange(C.Text, P)) << C.Text;
    // A failed parse overwrites P with INT32_MIN..INT32_MAX, replacing its starting {1, 1}.
    EXPECT_EQ(C.Ok ? C.Lo : INT32_MIN, P.Lo) << C.Text;
    EXPECT_EQ(C.Ok ? C.Hi : INT32_MAX, P.Hi) << C.Text;
  }
}

TEST(IntList, StreamFormat) {
  TIntList L(iltInt32);
  Fill(L, {1, -2});
  TMemoryStream S;
  L.SaveToStream(S);
  // The saved stream must match this exact byte sequence.
  const std::vector<uint8_t> Expected = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(static_cast<int64_t>(Expected.size()), S.GetSize());
  EXPECT_EQ(Expected, std::vector<uint8_t>(S.Memory(), S.Memory() + S.GetSize()));

  TIntList Sorted(iltInt32);
  Sorted.SetSorted(true);
  S.SetPosition(0);
  // Loading into a sorted list sorts the loaded values.
  Sorted.LoadFromStream(S);
  EXPECT_EQ((std::vector<int64_t>{-2, 1}), Values(Sorted));

  TIntList Wide(iltInt64);
  S.SetPosition(0);
  // A stream of another width, or an empty stream, raises EListError. As the check on L shows, the
  // list keeps its items.
  ExpectError([&] { Wide.LoadFromStream(S); }, "List type is not (32)-bit");
  TIntList Narrow(iltInt16);
  Narrow.Add(40000);
  TMemoryStream S16;
  Narrow.SaveToStream(S16);
  S16.SetPosition(0);
  ExpectError([&] { L.LoadFromStream(S16); }, "List type is not (16)-bit");
  EXPECT_EQ((std::vector<int64_t>{1, -2}), Values(L));
  TMemoryStream Empty;
  ExpectError([&] { L.LoadFromStream(Empty); }, "List type is not (32)-bit");
  S16.SetPosition(0);
  TIntList Back(iltInt16);
  Back.LoadFromStream(S16);
  // The 16-bit value stored from 40000 comes back as -25536.
  EXPECT_EQ((std::vector<int64_t>{-25536}), Values(Back));
}

// Items take 4, 8 and 10 bytes. Float lists default to ';' between items and '.' as the decimal
// point. An out-of-range precision such as 7 becomes fpExtended. A single-width list stores 0.1 as
// the float 0.1f, yet its text shows "0.1"; infinities print INF and -INF, and NaN prints NaN.
TEST(FloatList, WidthsAndItemTexts) {
  TFloatList S(fpSingle), D(fpDouble), E(fpExtended);
  EXPECT_EQ(4, S.ItemSize());
  EXPECT_EQ(8, D.ItemSize());
  EXPECT_EQ(10, E.ItemSize());
  EXPECT_EQ(';', S.Separator());
  EXPECT_EQ('.', S.DecimalSeparator());
  EXPECT_EQ(fpExtended, TFloatList(static_cast<TFloatPrecision>(7)).Precision());
  Fill(S, {0.1L, Inf, -Inf, NaN});
  EXPECT_EQ(static_cast<long double>(0.1f), S.GetItem(0));  // rounded to the width
  EXPECT_EQ("0.1", S.GetItemText(0));
  EXPECT_EQ("INF", S.GetItemText(1));
  EXPECT_EQ("-INF", S.GetItemText(2));
  EXPECT_EQ("NaN", S.GetItemText(3));
  Fill(E, {1.5L, 0.1L});
  EXPECT_EQ(0.1L, E.GetItem(1));  // kept at full width, 10 bytes each
  long double Raw = 0;
  // Items lie at a 10-byte stride, so item 1 starts at byte 10. Raw starts at zero so any bytes of
  // long double beyond the ten copied stay zero.
  std::memcpy(&Raw, E.Data() + 10, 10);
  EXPECT_EQ(0.1L, Raw);
  EXPECT_EQ("0.1", E.GetItemText(1));
  D.Add(1.0L / 3);
  // A double item's text carries 15 significant digits.
  EXPECT_EQ("0.333333333333333", D.GetItemText(0));
  // "4,7k" reads as 4700: ',' is accepted as the decimal point and 'k' scales by 1000.
  D.SetItemText(0, "4,7k");
  EXPECT_EQ(4700.0L, D.GetItem(0));
  ExpectError<EConvertError>([&] { D.SetItemText(0, "x"); },
                             "Error when converting a number x to floating point number");
}

TEST(FloatList, EpsilonEqualityAndExactOrder) {
  TFloatList S(fpSingle);
  S.Add(1.0L);
  EXPECT_EQ(0, S.IndexOf(1.00005L));  // within 1e-4
  // 1.0002 differs from 1.0 by more than 1e-4, so no match. A double list does not apply that
  // tolerance, so 1.00005 is not found in it.
  EXPECT_EQ(-1, S.IndexOf(1.0002L));
  TFloatList D(fpDouble);
  D.Add(1.0L);
  EXPECT_EQ(-1, D.IndexOf(1.00005L));

  TFloatList Sorted(fpSingle);
  Fill(Sorted, {1.00012L, 1.0L, 1.00006L, NaN});
  Sorted.SetSorted(true);  // sorted exactly
  EXPECT_TRUE(std::isnan(Sorted.GetItem(0)));  // NaN sorts first
  // Sorted, the items are NaN, 1.0, 1.00006, 1.00012. 1.00006 lies within 1e-4 of 1.0 and is
  // removed. 1.00012 differs by 1.2e-4 and stays, leaving 3 items.
  Sorted.RemoveDuplicates();                     // runs within epsilon of their first item
  ASSERT_EQ(3, Sorted.Count());
  EXPECT_EQ(static_cast<long double>(1.00012f), Sorted.GetItem(2));

  TFloatList A(fpDouble), B(fpDouble);
  Fill(A, {1.0L, 2.0L});
  Fill(B, {1.0L, 2.0L + 1e-13L});
  // A 1e-13 difference counts as equal for double lists in both CompareList and Equals.
  EXPECT_EQ(0, A.CompareList(B));
  EXPECT_TRUE(A.Equals(&B));
  B.SetItem(1, 3.0L);
  EXPECT_EQ(-1, A.CompareList(B));
}

// A decimal separator equal to the list separator moves the list separator. With ';' against ';'
// the list separator becomes '|'. With ',' against ',' it becomes ';'. Setting ',' while the
// separator is '|' is no clash, so '|' stays.
TEST(FloatList, SeparatorsAndListText) {
  TFloatList L(fpDouble);
  L.SetDecimalSeparator(';');
  EXPECT_EQ('|', L.Separator());
  L.SetDecimalSeparator(',');
  EXPECT_EQ('|', L.Separator());
  L.SetSeparator(',');
  L.SetDecimalSeparator(',');
  EXPECT_EQ(';', L.Separator());
  Fill(L, {1.5L, -2.25L});
  EXPECT_EQ("1,5;-2,25", L.GetText());  // item texts use the list's decimal separator
  TFloatList Back(fpDouble);
  Back.SetText(L.GetText());
  EXPECT_EQ((std::vector<long double>{1.5L, -2.25L}), Values(Back));
  // Unparsable and empty fields are skipped. "2.5" and "4,7k" both parse under the default '.'
  // decimal point.
  Back.SetText("1;x;;2.5;4,7k");
  EXPECT_EQ((std::vector<long double>{1.0L, 2.5L, 4700.0L}), Values(Back));
}

TEST(FloatList, SequencesAndStatistics) {
  TFloatList L(fpDouble);
  // Both ends are included: 0 to 1 by 0.25 gives five values.
  EXPECT_EQ(5, L.AddSequence(0, 1, 0.25L));
  EXPECT_EQ((std::vector<long double>{0, 0.25L, 0.5L, 0.75L, 1}), Values(L));
  // A NaN start or a start above the end adds nothing. A zero or NaN step is refused. At 1e30
  // adding 1 no longer changes the value, so that step is refused too.
  EXPECT_EQ(0, L.AddSequence(NaN, 1, 1));
  EXPECT_EQ(0, L.AddSequence(2, 1, 1));
  ExpectError([&] { L.AddSequence(0, 1, 0); }, "Sequence step (0) cannot reach the end");
  ExpectError([&] { L.AddSequence(0, 1, NaN); }, "Sequence step (NaN) cannot reach the end");
  ExpectError([&] { L.AddSequence(1e30L, 2e30L, 1); }, "Sequence step (1) cannot reach the end");
  // The count for 0..1e30 is reported as INT64_MAX. 0..268435455 is 268435456 values, plus the 5
  // held, is 268435461, refused for this double list.
  ExpectError([&] { L.AddSequence(0, 1e30L, 1); }, "List capacity (9223372036854775807) exceeded.");
  ExpectError([&] { L.AddSequence(0, 268435455, 1); }, "List capacity (268435461) exceeded.");
  EXPECT_EQ(5, L.Count());

  EXPECT_EQ(0.0L, L.Min(0, 4));
  EXPECT_EQ(1.0L, L.Max(0, 4));
  // Middle is the midpoint of min and max, (0 + 1) / 2. Average(2, 3) is (0.5 + 0.75) / 2 = 0.625.
  EXPECT_EQ(0.5L, L.Middle(0, 4));
  EXPECT_EQ(2.5L, L.Sum(0, 4));
  EXPECT_EQ(0.5L, L.Average(0, 4));
  EXPECT_EQ(0.625L, L.Average(2, 3));

  TFloatList N(fpExtended);
  Fill(N, {NaN, 5.0L, 2.0L, NaN});
  EXPECT_EQ(2.0L, N.Min(0, 3));  // NaN items are passed over, also the first
  EXPECT_EQ(5.0L, N.Max(0, 3));
  N.SetSorted(true);
  EXPECT_EQ(2.0L, N.Min(0, 3));
  EXPECT_EQ(5.0L, N.Max(0, 3));
  TFloatList All(fpSingle);
  All.Add(NaN);
  // When every item in the range is NaN, Min returns NaN instead of raising.
  EXPECT_TRUE(std::isnan(All.Min(0, 0)));

  TFloatList E(fpSingle);
  // An empty float list behaves like an empty integer list: zero sum and average, and Min raises
  // with index -1.
  EXPECT_EQ(0.0L, E.Average(0, 0));
  EXPECT_EQ(0.0L, E.Sum(0, 0));
  ExpectError([&] { E.Min(0, 0); }, "List index (-1) out of bounds");

  TFloatList F(fpDouble);
  F.SetCount(3);
  // 1 by 0.5 over three items gives 1, 1.5, 2. On a sorted list the descending 3, 2, 1 is stored
  // ascending.
  F.FillSequence(1, 0.5L);
  EXPECT_EQ((std::vector<long double>{1, 1.5L, 2}), Values(F));
  F.SetSorted(true);
  F.FillSequence(3, -1);
  EXPECT_EQ((std::vector<long double>{1, 2, 3}), Values(F));
}

TEST(FloatList, StreamKeepsTheBaseLayoutAtItemWidth) {
  TFloatList E(fpExtended);
  Fill(E, {0.1L, -Inf});
  TMemoryStream S;
  E.SaveToStream(S);
  ASSERT_EQ(4 + 2 * 10, S.GetSize());  // count, then two unpadded 10-byte floats
  EXPECT_EQ(2, S.Memory()[0]);
  TFloatList Back(fpExtended);
  S.SetPosition(0);
  Back.LoadFromStream(S);
  EXPECT_EQ((std::vector<long double>{0.1L, -Inf}), Values(Back));
}
