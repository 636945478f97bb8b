/*
 * Checks the number writers: digit counts, writers that build a new string, writers into a
 * caller's buffer that write only their digits, and writers into an existing string that keep its
 * length. It also checks Roman numerals in both directions and the stepping of a trailing number
 * in a text.
 */
#include "keStrNumbersWriters.h"

#include <gtest/gtest.h>

#include <string>

#include "SysUtils.h"

namespace {

// Zero still takes one digit, and UINT64_MAX needs 20 decimal, 16 hex, 22 octal and 64 binary
// digits.
TEST(NumberWriters, DigitCounts) {
  EXPECT_EQ(1, DecDigitCount(0));
  EXPECT_EQ(1, DecDigitCount(9));
  EXPECT_EQ(2, DecDigitCount(10));
  EXPECT_EQ(20, DecDigitCount(UINT64_MAX));
  EXPECT_EQ(1, HexDigitCount(15));
  EXPECT_EQ(2, HexDigitCount(16));
  EXPECT_EQ(16, HexDigitCount(UINT64_MAX));
  EXPECT_EQ(22, OctDigitCount(UINT64_MAX));
  EXPECT_EQ(3, BinDigitCount(5));
  EXPECT_EQ(64, BinDigitCount(UINT64_MAX));
}

// A digit count above the natural length pads with zeros, and one below it keeps only the low
// digits (12345 with 2 gives "45"). A count of zero or less writes the natural length.
TEST(NumberWriters, NewStrings) {
  struct Case {
    void (*Write)(std::string&, uint64_t, int32_t);
    uint64_t Value;
    int32_t Digits;
    const char* Expected;
  };
  const Case Cases[] = {
      {UInt64ToDecText, 42, 5, "00042"},
      {UInt64ToDecText, 12345, 2, "45"},
      {UInt64ToDecText, UINT64_MAX, 0, "18446744073709551615"},
      {UInt64ToDecText, 7, -3, "7"},
      {UInt64ToHexText, 0, 0, "0"},
      {UInt64ToHexText, 0xBEEF, 0, "BEEF"},
      {UInt64ToHexText, UINT64_MAX, 0, "FFFFFFFFFFFFFFFF"},
      {UInt64ToOctText, 8, 0, "10"},
      {UInt64ToOctText, 8, 4, "0010"},
      {UInt64ToBinText, 5, 0, "101"},
      {UInt64ToBinText, 5, 8, "00000101"},
  };
  for (const Case& C : Cases) {
    std::string S = "stale";
    C.Write(S, C.Value, C.Digits);
    EXPECT_EQ(C.Expected, S) << C.Value << "/" << C.Digits;
  }
}

TEST(NumberWriters, BuffersGetExactlyTheirDigits) {
  char Buf[24];
  // Each step refills all 24 bytes with '#', so Got(N) shows the N written characters plus the
  // first one left untouched.
  auto Fill = [&] { std::string(sizeof Buf, '#').copy(Buf, sizeof Buf); };
  auto Got = [&](int32_t N) { return std::string(Buf, sizeof Buf).substr(0, static_cast<size_t>(N) + 1); };

  Fill();
  // The Buf forms write exactly the count given, with no terminator.
  IntToHexBuf(255, 4, Buf);
  EXPECT_EQ("00FF#", Got(4));
  Fill();
  // 4660 is 0x1234, so two digits keep only "34".
  IntToHexBuf(4660, 2, Buf);
  EXPECT_EQ("34#", Got(2));
  Fill();
  // A count of 0 or -1 writes nothing.
  IntToHexBuf(1, 0, Buf);
  IntToHexBuf(1, -1, Buf);
  EXPECT_EQ("#", Got(0));
  Fill();
  IntToOctBuf(8, 3, Buf);
  EXPECT_EQ("010#", Got(3));
  Fill();
  IntToBinBuf(6, 4, Buf);
  EXPECT_EQ("0110#", Got(4));
  Fill();
  UInt64ToDecBufN(123, 2, Buf);
  EXPECT_EQ("23#", Got(2));

  Fill();
  // Without a count, the writers return how many characters they wrote.
  EXPECT_EQ(3, UInt64ToDecBuf(907, Buf));
  EXPECT_EQ("907#", Got(3));
  Fill();
  EXPECT_EQ(16, UInt64ToHexBuf(0xF123456789ABCDEFull, Buf));
  EXPECT_EQ("F123456789ABCDEF#", Got(16));
  Fill();
  EXPECT_EQ(2, UInt64ToOctBuf(9, Buf));
  EXPECT_EQ("11#", Got(2));
  Fill();
  EXPECT_EQ(1, UInt64ToBinBuf(0, Buf));
  EXPECT_EQ("0#", Got(1));

  Fill();
  EXPECT_EQ(2, Int64ToDecBuf(-5, Buf));
  EXPECT_EQ("-5#", Got(2));
  Fill();
  // The minus sign is counted, so INT64_MIN takes 20 characters.
  EXPECT_EQ(20, Int64ToDecBuf(INT64_MIN, Buf));
  EXPECT_EQ("-9223372036854775808#", Got(20));
  Fill();
  EXPECT_EQ(19, Int64ToDecBuf(INT64_MAX, Buf));
  EXPECT_EQ("9223372036854775807#", Got(19));

  // UTF-16 buffers, as a JSON writer's "\u" escapes need them.
  char16_t W[5] = {u'#', u'#', u'#', u'#', u'#'};
  IntToHexBuf(0x1F, 4, W);
  EXPECT_EQ(u"001F#", std::u16string(W, 5));
  // Only the three characters of "-42" are written, so the 'F' left from the hex write stays
  // behind them.
  EXPECT_EQ(3, Int64ToDecBuf(-42, W));
  EXPECT_EQ(u"-42F#", std::u16string(W, 5));
}

TEST(NumberWriters, IntoFormsWriteFromTheFirstCharacterAndCheckTheLength) {
  std::string S = "abcdef";
  // Each Into write starts at index 0 and leaves the rest and the length of S as they were, so
  // "42" over "abcdef" gives "42cdef".
  EXPECT_TRUE(UInt64ToDecInto(42, S));
  EXPECT_EQ("42cdef", S);
  EXPECT_TRUE(UInt64ToHexInto(0xABC, S));
  EXPECT_EQ("ABCdef", S);
  EXPECT_TRUE(UInt64ToOctInto(64, S));
  EXPECT_EQ("100def", S);
  EXPECT_TRUE(UInt64ToBinInto(63, S));
  EXPECT_EQ("111111", S);
  EXPECT_TRUE(IntToHexInto(255, 4, S));
  EXPECT_EQ("00FF11", S);
  EXPECT_TRUE(UInt64ToDecIntoN(7, 6, S));
  EXPECT_EQ("000007", S);
  // These two writes overlap: "07" goes in first, then "001" over its start, leaving "001007".
  EXPECT_TRUE(IntToOctInto(7, 2, S));
  EXPECT_TRUE(IntToBinInto(1, 3, S));
  EXPECT_EQ("001007", S);
  EXPECT_TRUE(Int64ToDecInto(-12, S));
  EXPECT_EQ("-12007", S);
  // A count of 0 writes nothing and still succeeds.
  EXPECT_TRUE(IntToHexInto(1, 0, S));
  EXPECT_EQ("-12007", S);

  // Too short: nothing written.
  std::string Short = "xy";
  // Each of these needs at least three characters, so with two, nothing is written and false is
  // returned.
  EXPECT_FALSE(UInt64ToDecInto(123, Short));
  EXPECT_FALSE(UInt64ToHexInto(0x100, Short));
  EXPECT_FALSE(UInt64ToBinInto(4, Short));
  EXPECT_FALSE(IntToHexInto(1, 3, Short));
  EXPECT_FALSE(UInt64ToDecIntoN(1, 3, Short));
  EXPECT_FALSE(Int64ToDecInto(-10, Short));
  EXPECT_EQ("xy", Short);
  std::string Empty;
  EXPECT_FALSE(UInt64ToDecInto(0, Empty));
  EXPECT_EQ("", Empty);
}

TEST(RomanNumerals, Writing) {
  const std::pair<int32_t, const char*> Cases[] = {
      {1, "I"},          {4, "IV"},          {9, "IX"},           {14, "XIV"},
      {40, "XL"},        {90, "XC"},         {400, "CD"},         {900, "CM"},
      {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"},     {10000, "MMMMMMMMMM"},
      {0, "?????"},      {-1, "?????"},      {10001, "?????"},
  };
  for (const auto& [Value, Expected] : Cases) {
    std::string S;
    IntToRoman(S, Value);
    EXPECT_EQ(Expected, S) << Value;
  }
}

// TryRomanToInt reads either case and sums the letters, subtracting any letter that stands before
// a larger one, so "IIII" gives 4, "IC" gives 99 and "VX" gives 5. Empty text gives 0. Every
// numeral IntToRoman writes up to 10000 must read back to its value.
TEST(RomanNumerals, Reading) {
  const std::pair<const char*, int32_t> Cases[] = {
      {"mcmxciv", 1994}, {"MCMXCIV", 1994}, {"MMMCMXCIX", 3999}, {"IIII", 4}, {"IC", 99},
      {"VX", 5},         {"", 0},           {"MMMMMMMMMM", 10000}, {"xLiI", 42},
  };
  for (const auto& [Text, Expected] : Cases) {
    int32_t V = -1;
    EXPECT_TRUE(TryRomanToInt(Text, V)) << Text;
    EXPECT_EQ(Expected, V) << Text;
    EXPECT_EQ(Expected, RomanToInt(Text)) << Text;
  }
  for (int32_t N = 1; N <= 10000; ++N) {
    std::string S;
    IntToRoman(S, N);
    int32_t V = 0;
    ASSERT_TRUE(TryRomanToInt(S, V));
    ASSERT_EQ(N, V) << S;
  }
  int32_t V = 7;
  // A letter outside the set fails and clears V to 0, and a leading space fails too.
  EXPECT_FALSE(TryRomanToInt("XIZ", V));
  EXPECT_EQ(0, V);
  EXPECT_FALSE(TryRomanToInt(" X", V));
  // Three million Ms add up to 3,000,000,000, which is more than INT32_MAX.
  EXPECT_FALSE(TryRomanToInt(std::string(3000000, 'M'), V));  // beyond 32 bits
  try {
    RomanToInt("XIZ");
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_STREQ("Error when converting a Roman number XIZ to Integer", E.what());
  }
}

// The last run of digits is stepped in place and keeps its width, so "007" becomes "008" and "a10"
// becomes "a09". It wraps within that width, "a00" stepping down to "a99", and grows only when
// raised past its top, as "99" becomes "100". Text without trailing digits gets the third argument
// appended, whether stepping up or down.
TEST(NumberSuffixes, IncrementAndDecrement) {
  struct Case {
    const char* Src;
    const char* Inc;
    const char* Dec;
  };
  const Case Cases[] = {
      {"", "1", "1"},           {"Item9", "Item10", "Item8"}, {"99", "100", "98"},
      {"a99", "a100", "a98"},   {"x", "x1", "x1"},          {"007", "008", "006"},
      {"a10", "a11", "a09"},    {"a1", "a2", "a0"},         {"a00", "a01", "a99"},
      {"0", "1", "9"},          {"v2.9", "v2.10", "v2.8"},  {"9x", "9x1", "9x1"},
  };
  for (const Case& C : Cases) {
    std::string S = "stale";
    IncNumberSuffix(S, C.Src, "1");
    EXPECT_EQ(C.Inc, S) << C.Src;
    DecNumberSuffix(S, C.Src, "1");
    EXPECT_EQ(C.Dec, S) << C.Src;
  }
  std::string S;
  IncNumberSuffix(S, "Copy", " (2)");
  EXPECT_EQ("Copy (2)", S);
}

}  // namespace
