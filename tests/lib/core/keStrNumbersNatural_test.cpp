/*
 * Tests natural string ordering. Digit runs compare by value, letter runs by collation, and
 * options add case folding, integer-style fraction groups and date-time detection. The same checks
 * run for byte texts and their UTF-16 forms. Most cases go through ExpectOrder, which checks the
 * sign in both argument orders and for the Widen copies. The lower-level number-text and
 * digit-group comparers, SkipZeros and ClampLength are tested last.
 */
#include "keStrNumbersNatural.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FormatSettings.h"
#include "TestEnv.h"
#include "keStrUtilsCompare.h"

using testenv::Widen;

namespace {

// Reduces a result to -1, 0 or 1, because the comparers may return other magnitudes, e.g. '3' -
// '4' from CompareDigitBufAnsi.
int Sign(int32_t V) { return (V > 0) - (V < 0); }

constexpr TStringNumbersCompareSettings None{};
constexpr TStringNumbersCompareSettings Enums{sncoPreferEnums};
constexpr TStringNumbersCompareSettings Dates{sncoConsiderDateTime};
constexpr TStringNumbersCompareSettings NoCase{sncoIgnoreCase};

// Checks the byte and UTF-16 forms and that swapping the texts turns the sign.
void ExpectOrder(const std::string& A, const std::string& B, TStringNumbersCompareSettings Options, int Want) {
  EXPECT_EQ(Want, Sign(NaturalCompareStrAnsi(A, B, Options))) << A << " vs " << B;
  EXPECT_EQ(-Want, Sign(NaturalCompareStrAnsi(B, A, Options))) << B << " vs " << A;
  EXPECT_EQ(Want, Sign(NaturalCompareStrWide(Widen(A), Widen(B), Options))) << A << " vs " << B << " (UTF-16)";
}

}  // namespace

TEST(NaturalCompare, NumbersFractionsAndVersions) {
  struct Case {
    const char* A;
    const char* B;
    TStringNumbersCompareSettings Options;
    int Want;
  } Cases[] = {
      {"file9", "file10", None, -1},
      {"file10.txt", "file9.txt", None, 1},
      {"a", "a1", None, -1},
      {"a1", "a01", None, -1},  // equal numbers: the shorter text first
      {"", "", None, 0},
      {"", "x", None, -1},
      {"1", "a", None, -1},  // digits before letters
      {"abc", "abc", None, 0},
      {"x1.5", "x1.25", None, 1},
      {"x1.10", "x1.9", None, -1},  // a fraction: .10 is .1
      {"x1.10", "x1.9", Enums, 1},
      {"1.2.10", "1.2.9", None, 1},  // two separators: a version
      {"v1.2.3", "v1.2.3", None, 0},
      {"v1.2", "v1.2.0", None, -1},
      {"2.50", "2.5", None, 1},  // equal fractions: by length
      {"img 12 b", "img 12 a", None, 1},
      {"track 3 - x", "track 10 - a", None, -1},
      {"99999999999999999999999", "100000000000000000000000", None, -1},  // beyond 64 bits
      {"Zeta", "alpha", NoCase, 1},
  };
  // One separator between digits makes a fraction, so .10 sorts before .9 unless sncoPreferEnums
  // compares the group as an integer. Two separators make a version. Equal values are then ordered
  // by length, so "a1" comes before "a01". Runs of 23 digits still compare correctly.
  for (const auto& C : Cases) ExpectOrder(C.A, C.B, C.Options, C.Want);

  // Letter runs follow the collating order, with or without case.
  EXPECT_EQ(Sign(CollateBufRaw("A", "a", 1, 1, false)), Sign(NaturalCompareStrAnsi("A2", "a10")));
  EXPECT_EQ(-1, Sign(NaturalCompareTextAnsi("A2", "a10")));
  EXPECT_EQ(-1, Sign(NaturalCompareTextWide(u"A2", u"a10")));

  // Sorting file names.
  std::vector<std::string> Names{"shot10.csv", "shot2.csv", "Shot1.csv", "shot1.csv", "shot02.csv", "shot1b.csv"};
  std::sort(Names.begin(), Names.end(),
            [](const std::string& A, const std::string& B) { return NaturalCompareTextAnsi(A, B) < 0; });
  // Within equal numbers the shorter text comes first, so shot2 precedes shot02.
  EXPECT_EQ((std::vector<std::string>{"Shot1.csv", "shot1.csv", "shot1b.csv", "shot2.csv", "shot02.csv", "shot10.csv"}),
            Names);
}

TEST(NaturalCompare, LengthsAndNulEndTheTexts) {
  // A length of 5 cuts both texts to "file1"; a length of -1 reads up to the NUL.
  EXPECT_EQ(0, NaturalCompareAnsi("file10", "file12", 5, 5, None));
  EXPECT_EQ(0, NaturalCompareAnsiN("file10", "file12", 5, None));
  EXPECT_EQ(1, Sign(NaturalCompareAnsi("file10", "file12", -1, 5, None)));
  // The Buf forms also stop at a NUL inside the given length, and a null pointer compares as an
  // empty text.
  EXPECT_EQ(0, NaturalCompareBufAnsi("ab\0x", "ab\0y", 4, 4, None));
  EXPECT_EQ(0, NaturalCompareWideN(u"a1b", u"a1c", 2, None));
  EXPECT_EQ(0, NaturalCompareBufAnsi(nullptr, "", 3, 0, None));
  EXPECT_EQ(-1, NaturalCompareBufWide(nullptr, u"x", 0, 1, None));
}

TEST(NaturalCompare, DateTimesOnRequest) {
  // The default order is day-month-year, so 1 February sorts after 15 January; without
  // sncoConsiderDateTime, 01 is simply less than 15.
  ExpectOrder("01.02.2024 10:00", "15.01.2024 10:00", Dates, 1);
  ExpectOrder("01.02.2024 10:00", "15.01.2024 10:00", None, -1);
  // Dates written with '-' and '/' compare by value, so 9:05 sorts before 10:00 on the same day.
  ExpectOrder("log 01-02-2024 9:05 b", "log 01/02/2024 10:00 a", Dates, -1);
  ExpectOrder("01.02.2024 10:00:30", "01.02.2024 10:00:07", Dates, 1);
  ExpectOrder("x 01.02.2024 10:00", "x 01.02.2024 10:00", Dates, 0);
  // A date-time sorts after a plain number at the same place.
  ExpectOrder("x 99.02.2024 10:00", "x 01.02.2024 10:00", Dates, -1);  // no such day: a plain number
  ExpectOrder("x 5", "x 01.02.2024 10:00", Dates, -1);
  // Incomplete patterns are numbers.
  ExpectOrder("01.02.2024", "15.01.2024", Dates, -1);
  ExpectOrder("01.02.2024 1000", "15.01.2024 1000", Dates, -1);

  // The day and month order of the settings decides.
  TFormatSettings Saved = DefaultFormatSettings;
  // Month-day-year order: "01.02.2024" is now 2 January, while "15.01.2024" has no month 15 and
  // sorts as a plain number before it; '.' is still read as a date separator.
  DefaultFormatSettings.DateOrder = doMDY;
  DefaultFormatSettings.DateSeparator = '/';
  ExpectOrder("01.02.2024 10:00", "15.01.2024 10:00", Dates, 1);  // 15 is no month: a plain number
  ExpectOrder("02.01.2024 10:00", "01.15.2024 10:00", Dates, 1);  // 1 February after 15 January
  // EXPECT does not abort the test, so the global settings are restored even when a check above
  // fails.
  DefaultFormatSettings = Saved;
}

TEST(NumberTextCompare, GroupsAndLengths) {
  struct Case {
    const char* A;
    const char* B;
    bool AllGroups;
    int Want;
  } Cases[] = {
      {"007", "7", false, 1},   {"7", "7", false, 0},     {"1,", "1", false, 1},  {"1.0", "1", false, 1},
      {"1.5", "1.25", false, 1}, {"1.10", "1.9", false, -1}, {"1.10", "1.9", true, 1}, {"12", "9", false, 1},
      {"0.05", "0.5", false, -1}, {"", "", false, 0},      {"", "1", false, -1},
  };
  // With AllGroups the digits after the separator compare as an integer, so 1.10 sorts after 1.9.
  // Leading zeros ("007") and a trailing separator or zero ("1,", "1.0") sort after the bare
  // value.
  for (const auto& C : Cases) {
    const std::string A = C.A, B = C.B;
    EXPECT_EQ(C.Want, Sign(CompareNumberStrAnsi(A, B, -1, -1, C.AllGroups))) << A << " vs " << B;
    EXPECT_EQ(-C.Want, Sign(CompareNumberStrWide(Widen(B), Widen(A), -1, -1, C.AllGroups))) << B << " vs " << A;
  }
  // A length of 3 cuts both texts to "1.5"; the Prefix forms compare only the leading number.
  EXPECT_EQ(0, CompareNumberStrAnsi("1.5x", "1.50", 3, 3, false));
  EXPECT_EQ(1, Sign(CompareNumberPrefixAnsi("1.5 mm", "1.25mm", false)));
  EXPECT_EQ(0, CompareNumberPrefixWide(u"10.2a", u"10.2b", true));

  // One group.
  EXPECT_EQ(0, CompareDigitBufAnsi("5", "50", 1, 2, true));
  EXPECT_EQ(-1, CompareDigitBufAnsi("5", "51", 1, 2, true));
  EXPECT_LT(CompareDigitBufAnsi("05", "5", 2, 1, true), 0);
  EXPECT_EQ(0, CompareDigitBufAnsi("05", "5", 2, 1, false));
  EXPECT_EQ(1, CompareDigitBufWide(u"100", u"99", 3, 2, false));
  EXPECT_EQ('3' - '4', CompareDigitBufAnsi("13", "14", 2, 2, false));
  const char* Z = "0012";
  const char* P = Z;
  // P stops at the first nonzero digit, and never passes the given end, even if more zeros follow.
  SkipZerosAnsi(P, Z + 4);
  EXPECT_EQ(Z + 2, P);
  const char16_t* W = u"00";
  const char16_t* Q = W;
  SkipZerosWide(Q, W + 1);
  EXPECT_EQ(W + 1, Q);
  // A negative length means the whole text, and a length above the maximum is cut down to it.
  EXPECT_EQ(3, ClampLength(-1, 3));
  EXPECT_EQ(2, ClampLength(2, 3));
  EXPECT_EQ(3, ClampLength(7, 3));
}
