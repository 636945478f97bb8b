/*
 * Tests for rating bands, where each band pairs a mark with an inclusive integer range and a list
 * grows bands as values or ranges are added. The tests build lists with AddValue, AddRange and
 * their ident forms. They compare results through the Bands helper, which flattens a list into one
 * string so a whole layout is checked at once. Marks are checked both ways between words and enum
 * values, and single bands are checked for their ends and containment. AddRange is held to the
 * result of adding the same values one at a time, including at both ends of the 32-bit range.
 */
#include "vekExerciseRating.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "TestEnv.h"

namespace {

// The bands as "mark min..max" joined by blanks, in list order.
std::string Bands(const TVekExerciseRatingList& L) {
  std::string S;
  for (int32_t I = 0; I < L.Count(); ++I) {
    const TVekExerciseRatingItem* B = L.GetItem(I);
    // A blank goes only between bands, so an empty list gives an empty string, which the AddRange
    // cases compare against.
    if (!S.empty()) S += ' ';
    // A low band holding 4 to 6 shows as "low 4..6".
    S += B->GetMarkIdent() + ' ' + std::to_string(B->ValueMin()) + ".." + std::to_string(B->ValueMax());
  }
  return S;
}

}  // namespace

// Word lookup ignores case but not blanks; any other word, such as "medium", "low " or the empty
// string, maps to rmBad.
TEST(VekExerciseRating, MarkWordsAndTexts) {
  struct TCase {
    const char* Word;
    TVekRatingMark Mark;
  } const Cases[] = {{"low", rmLow},  {"MID", rmMiddle}, {"High", rmHigh}, {"bad", rmBad},
                     {"x", rmBad},    {"", rmBad},       {"medium", rmBad}, {"low ", rmBad}};
  for (const auto& C : Cases) EXPECT_EQ(C.Mark, RatingMarkFromIdent(C.Word)) << C.Word;

  // Mark values outside the four known ones, here 4 and -1, come out as the word and text of
  // rmBad.
  struct TOut {
    int Mark;
    const char* Word;
    const char* Text;
  } const Outs[] = {{rmBad, "bad", "не задовільно"}, {rmLow, "low", "задовільно"},
                    {rmMiddle, "mid", "добре"},      {rmHigh, "high", "відмінно"},
                    {4, "bad", "не задовільно"},     {-1, "bad", "не задовільно"}};
  for (const auto& C : Outs) {
    // W is declared inside the loop, so each round starts from an empty string.
    std::string W;
    RatingMarkToIdent(W, TVekRatingMark(C.Mark));
    EXPECT_EQ(C.Word, W) << C.Mark;
    // The item must give the same word as RatingMarkToIdent, plus its own text for the mark.
    TVekExerciseRatingItem Item;
    Item.SetMark(TVekRatingMark(C.Mark));
    EXPECT_EQ(C.Word, Item.GetMarkIdent());
    EXPECT_EQ(C.Text, Item.GetMarkText());
  }

  TVekExerciseRatingItem Item;
  // SetMarkIdent reads the word in the same case-blind way, so "HIGH" gives rmHigh.
  Item.SetMarkIdent("HIGH");
  EXPECT_EQ(rmHigh, Item.Mark());
}

TEST(VekExerciseRating, ItemEnds) {
  TVekExerciseRatingItem Item;
  Item.SetValueMax(5);
  Item.SetValueMin(3);  // below the upper end: only the lower end moves
  EXPECT_EQ(3, Item.ValueMin());
  EXPECT_EQ(5, Item.ValueMax());
  // IsRange is true only while the two ends differ; 8..8 is not a range.
  EXPECT_TRUE(Item.IsRange());
  Item.SetValueMin(8);  // past the upper end: both move
  EXPECT_EQ(8, Item.ValueMax());
  EXPECT_FALSE(Item.IsRange());
  // Contains is inclusive at both ends, so 8..8 holds 8 and neither neighbour.
  EXPECT_FALSE(Item.Contains(7));
  EXPECT_TRUE(Item.Contains(8));
  EXPECT_FALSE(Item.Contains(9));

  TVekExerciseRatingItem Copy;
  Item.SetMark(rmLow);
  // Assign copies the mark and both ends.
  Copy.Assign(Item);
  EXPECT_EQ(rmLow, Copy.Mark());
  EXPECT_EQ(8, Copy.ValueMin());
  EXPECT_EQ(8, Copy.ValueMax());
}

TEST(VekExerciseRating, AddValueExtendsOrRefuses) {
  TVekExerciseRatingList L;
  // AddValue returns the index of the band that now holds the value; 5 opens band 0, and 6 and 4
  // then touch it and stretch it to 4..6 instead of opening new bands.
  EXPECT_EQ(0, L.AddValueByIdent("low", 5));
  EXPECT_EQ(0, L.AddValueByIdent("low", 6));
  EXPECT_EQ(0, L.AddValueByIdent("low", 4));
  EXPECT_EQ("low 4..6", Bands(L));

  // AddValue returns -1 when any band already covers the value, whatever its mark, and the list
  // stays as it was.
  EXPECT_EQ(-1, L.AddValueByIdent("mid", 5));  // covered
  EXPECT_EQ(-1, L.AddValueByIdent("low", 6));
  EXPECT_EQ("low 4..6", Bands(L));

  // 7 touches low 4..6, but only a band of the same mark is stretched, so mid 7..7 is inserted
  // after it at index 1.
  EXPECT_EQ(1, L.AddValue(rmMiddle, 7));  // next to a band of another mark: a band of its own
  // Bands stay sorted by their lower end, so -3 goes to index 0 and pushes the others up.
  EXPECT_EQ(0, L.AddValue(rmHigh, -3));   // sorted in front
  EXPECT_EQ("high -3..-3 low 4..6 mid 7..7", Bands(L));
  EXPECT_FALSE(L.GetItem(0)->IsRange());

  // A value between two bands of one mark extends the first one found; the
  // two touching bands stay apart.
  TVekExerciseRatingList G;
  G.AddValue(rmLow, 1);
  G.AddValue(rmLow, 3);
  // Before this call the list holds low 1..1 and low 3..3; 2 touches both, only the first is
  // stretched, and nothing merges the pair.
  EXPECT_EQ(0, G.AddValue(rmLow, 2));
  EXPECT_EQ("low 1..2 low 3..3", Bands(G));

  // The ends of the 32-bit range are not neighbours.
  TVekExerciseRatingList E;
  EXPECT_EQ(0, E.AddValue(rmLow, INT32_MAX));
  // INT32_MIN does not stretch the band at INT32_MAX, because the neighbour test does not wrap; it
  // opens a band at index 0.
  EXPECT_EQ(0, E.AddValue(rmLow, INT32_MIN));
  // INT32_MAX now sits at index 1, and INT32_MAX - 1 stretches that band downward in place.
  EXPECT_EQ(1, E.AddValue(rmLow, INT32_MAX - 1));
  EXPECT_EQ("low -2147483648..-2147483648 low 2147483646..2147483647", Bands(E));
}

TEST(VekExerciseRating, TouchingBandsAndLookups) {
  TVekExerciseRatingList L;
  L.AddRangeByIdent("bad", 0, 9);
  L.AddRangeByIdent("low", 10, 19);
  EXPECT_EQ("bad 0..9 low 10..19", Bands(L));
  EXPECT_TRUE(L.GetItem(0)->Contains(9));
  EXPECT_TRUE(L.GetItem(1)->Contains(10));
  for (int32_t I = 0; I < L.Count(); ++I) EXPECT_FALSE(L.GetItem(I)->Contains(20));

  // Index starts at -5 to show that FindValueMin overwrites it on every outcome.
  int32_t Index = -5;
  // FindValueMin looks up by lower end. It returns true with the band's index on an exact match.
  // Otherwise it returns false with the insertion point: 5 gives 1, 20 gives 2 (past the end) and
  // -1 gives 0.
  EXPECT_TRUE(L.FindValueMin(10, Index));
  EXPECT_EQ(1, Index);
  EXPECT_FALSE(L.FindValueMin(5, Index));
  EXPECT_EQ(1, Index);
  EXPECT_FALSE(L.FindValueMin(20, Index));
  EXPECT_EQ(2, Index);
  EXPECT_FALSE(L.FindValueMin(-1, Index));
  EXPECT_EQ(0, Index);

  // GetItem checks its index on both sides and throws EListError naming the bad index.
  EXPECT_EQ("List index (2) out of bounds", testenv::MessageOf<EListError>([&] { L.GetItem(2); }));
  EXPECT_EQ("List index (-1) out of bounds", testenv::MessageOf<EListError>([&] { L.GetItem(-1); }));

  // The remaining band shifts down to index 0.
  L.Delete(0);  // the list frees the band
  EXPECT_EQ("low 10..19", Bands(L));
}

TEST(VekExerciseRating, AddRangeMatchesAddingValueByValue) {
  struct TBand {
    TVekRatingMark Mark;
    int32_t Min, Max;
  };
  // Start bands go into both lists value by value. The reversed range 12..10 adds nothing. A range
  // of another mark only fills the gaps, so mid 4..9 around low 7..7 gives mid 4..6 and mid 8..9.
  // Low 5..25 stretches low 0..9 to 0..19 and leaves low 20..29 apart.
  struct TCase {
    std::vector<TBand> Start;
    TBand Range;
    const char* Bands;
  } const Cases[] = {
      {{}, {rmHigh, 10, 12}, "high 10..12"},
      {{}, {rmHigh, 12, 10}, ""},
      {{}, {rmLow, 7, 7}, "low 7..7"},
      {{{rmBad, 0, 9}, {rmLow, 20, 29}}, {rmLow, 5, 25}, "bad 0..9 low 10..19 low 20..29"},
      {{{rmLow, 0, 9}, {rmLow, 20, 29}}, {rmLow, 5, 25}, "low 0..19 low 20..29"},
      {{{rmMiddle, 5, 5}}, {rmMiddle, 3, 4}, "mid 3..4 mid 5..5"},
      {{{rmMiddle, 5, 5}}, {rmMiddle, 4, 8}, "mid 4..8"},
      {{{rmMiddle, 5, 5}, {rmLow, 7, 7}}, {rmMiddle, 4, 9}, "mid 4..6 low 7..7 mid 8..9"},
      {{{rmLow, 0, 0}, {rmMiddle, 2, 2}, {rmLow, 4, 4}}, {rmLow, -2, 6},
       "low -2..-1 low 0..1 mid 2..2 low 3..6"},
      {{{rmHigh, 0, 100}}, {rmLow, 10, 20}, "high 0..100"},
  };
  for (const auto& C : Cases) {
    TVekExerciseRatingList Fast, Slow;
    for (const TBand& B : C.Start)
      for (int32_t V = B.Min; V <= B.Max; ++V) {
        Fast.AddValue(B.Mark, V);
        Slow.AddValue(B.Mark, V);
      }
    Fast.AddRange(C.Range.Mark, C.Range.Min, C.Range.Max);
    // Slow is the reference: each value goes through AddValue in rising order, which is the result
    // AddRange is held to.
    for (int32_t V = C.Range.Min; V <= C.Range.Max; ++V) Slow.AddValue(C.Range.Mark, V);
    EXPECT_EQ(C.Bands, Bands(Fast));
    EXPECT_EQ(Bands(Slow), Bands(Fast));
  }

  // Seeded rounds over small random band sets.
  uint32_t Seed = 12345;
  // A linear congruential step with a fixed seed, so every run draws the same rounds; the upper
  // bits are taken modulo N to give 0..N-1.
  auto Next = [&Seed](int32_t N) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int32_t>((Seed >> 16) % static_cast<uint32_t>(N));
  };
  for (int Round = 0; Round < 300; ++Round) {
    TVekExerciseRatingList Fast, Slow;
    // Next(6) gives 0..5, so a round adds one to six sets; only the last set, Step 0, goes through
    // AddRange in Fast.
    for (int Step = Next(6); Step >= 0; --Step) {
      const auto Mark = TVekRatingMark(Next(4));
      // Min falls in -20..19 and Max in Min - 1 .. Min + 6, so Next(8) = 0 gives an empty range.
      const int32_t Min = Next(40) - 20, Max = Min + Next(8) - 1;
      if (Step == 0) {
        Fast.AddRange(Mark, Min, Max);
      } else {
        for (int32_t V = Min; V <= Max; ++V) Fast.AddValue(Mark, V);
      }
      for (int32_t V = Min; V <= Max; ++V) Slow.AddValue(Mark, V);
    }
    // ASSERT stops at the first differing round and names it.
    ASSERT_EQ(Bands(Slow), Bands(Fast)) << "round " << Round;
  }
}

TEST(VekExerciseRating, WideRangesAreQuickAndDoNotWrap) {
  TVekExerciseRatingList L;
  L.AddValue(rmLow, 0);
  // The whole 32-bit span is split around low 0..0, and the fill stops at INT32_MAX without
  // wrapping.
  L.AddRange(rmHigh, INT32_MIN, INT32_MAX);
  EXPECT_EQ("high -2147483648..-1 low 0..0 high 1..2147483647", Bands(L));

  TVekExerciseRatingList Top;
  Top.AddRange(rmMiddle, INT32_MAX - 1, INT32_MAX);
  // INT32_MAX is already covered, so nothing changes.
  Top.AddRange(rmMiddle, INT32_MAX, INT32_MAX);
  // The bottom range stays a band of its own, because INT32_MIN is not next to INT32_MAX.
  Top.AddRange(rmMiddle, INT32_MIN, INT32_MIN + 1);
  EXPECT_EQ("mid -2147483648..-2147483647 mid 2147483646..2147483647", Bands(Top));
}
