/*
 * Checks the string helpers of keStrUtils: assigning a counted run of characters, narrowing UTF-16
 * to bytes and widening bytes to UTF-16, and byte-order swaps of UTF-16 and UCS-4 units. It also
 * covers joining with separators, reversing and repeating, and a few formatted texts. Several
 * tests pass the destination itself as a source, so those helpers must use the old value of their
 * input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FormatSettings.h"
#include "keStrUtils.h"

using namespace std::string_literals;

TEST(AssignChars, CutsExactlyLenCharacters) {
  std::string S = "old";
  // The count, not a zero byte, ends the copy: five bytes give "abc", the zero and "d".
  AssignCharsAnsi(S, "abc\0def", 5);
  EXPECT_EQ("abc\0d"s, S);
  AssignCharsRaw(S, "xyz", 2);
  EXPECT_EQ("xy", S);
  std::u16string W = u"old";
  AssignCharsWide(W, u"\u0416\u0435", 2);
  EXPECT_EQ(u"\u0416\u0435", W);
}

TEST(AssignChars, LengthBelowOneGivesEmptyWithoutReadingSource) {
  std::string S = "old";
  AssignCharsAnsi(S, nullptr, 0);
  EXPECT_EQ("", S);
  S = "old";
  // Pointers 1 and 2 cannot be read, so these calls pass only if a length below 1 leaves the
  // source alone.
  AssignCharsAnsi(S, reinterpret_cast<const char*>(1), -3);
  EXPECT_EQ("", S);
  std::u16string W = u"old";
  AssignCharsWide(W, reinterpret_cast<const char16_t*>(2), 0);
  EXPECT_EQ(u"", W);
  S = "old";
  AssignCharsUtf8(S, nullptr, -1);
  EXPECT_EQ("", S);
  W = u"old";
  WidenCharsAnsi(W, nullptr, 0);
  EXPECT_EQ(u"", W);
  S = "old";
  NarrowCharsAnsi(S, nullptr, -1);
  EXPECT_EQ("", S);
}

TEST(AssignChars, CopyFromOwnBuffer) {
  std::string S = "abcdef";
  // The source lies inside S itself, at bytes 2 to 4.
  AssignCharsAnsi(S, S.data() + 2, 3);
  EXPECT_EQ("cde", S);
  std::string C;
  CopyStrAnsi(C, S);
  EXPECT_EQ("cde", C);
  std::u16string CW;
  CopyStrWide(CW, u"xy");
  EXPECT_EQ(u"xy", CW);
}

TEST(NarrowWiden, OneCharacterAtATime) {
  // Cyrillic Zhe: no one-byte form under UTF-8, but two UTF-8 bytes.
  const std::u16string W = u"a\u0416b";
  std::string S;
  // A unit above 255 has no one-byte form and becomes '?'.
  NarrowCharsAnsi(S, W.data(), 3);
  EXPECT_EQ("a?b", S);
  NarrowStrAnsi(S, W);
  EXPECT_EQ("a?b", S);
  // The UTF-8 form encodes U+0416 as the two bytes D0 96.
  AssignCharsUtf8(S, W.data(), 3);
  EXPECT_EQ("a\xD0\x96" "b", S);

  std::u16string R;
  // Widening maps each byte to one unit and decodes no UTF-8, so the two bytes of U+0416 become
  // two units.
  WidenStrAnsi(R, "ab\xD0\x96");
  ASSERT_EQ(4u, R.size()) << "one unit per byte";
  EXPECT_EQ(u"ab", R.substr(0, 2));
  WidenCharsAnsi(R, "xyz", 2);
  EXPECT_EQ(u"xy", R);
}

TEST(NarrowWiden, Utf8OfSurrogates) {
  std::string S;
  const std::u16string Pair = u"\U0001F600";
  // The surrogate pair for U+1F600 becomes a single four-byte UTF-8 sequence.
  AssignCharsUtf8(S, Pair.data(), 2);
  EXPECT_EQ("\xF0\x9F\x98\x80", S);
  // Cutting the pair in half leaves an unpaired surrogate.
  AssignCharsUtf8(S, Pair.data(), 1);
  EXPECT_EQ("?", S);
}

TEST(SwapByteOrder, Utf16StopsAtFirstZeroUnit) {
  char16_t Buf[] = {0x0102, 0xFF00, 0x0000, 0x0304, 0x0000};
  // Each unit has its two bytes exchanged (0x0102 becomes 0x0201), up to and including the zero
  // unit.
  SwapByteOrderUTF16(Buf);
  EXPECT_EQ(0x0201, Buf[0]);
  EXPECT_EQ(0x00FF, Buf[1]);
  EXPECT_EQ(0x0000, Buf[2]);
  EXPECT_EQ(0x0304, Buf[3]) << "after the terminator nothing changes";
  // A null pointer must be accepted.
  SwapByteOrderUTF16(nullptr);
}

TEST(SwapByteOrder, Ucs4ZeroTerminatedBufferAndArray) {
  uint32_t Z[] = {0x01020304u, 0x00000041u, 0, 0x01020304u};
  // The zero-terminated form reverses the four bytes of each unit and stops at the zero, leaving
  // Z[3] as it was.
  SwapByteOrderUCS4(Z);
  EXPECT_EQ(0x04030201u, Z[0]);
  EXPECT_EQ(0x41000000u, Z[1]);
  EXPECT_EQ(0x01020304u, Z[3]);
  SwapByteOrderUCS4(nullptr);

  uint32_t B[] = {0, 0x11223344u, 0xAABBCCDDu};
  // The Buf form takes a count instead of a terminator, so the leading zero does not end it, and a
  // negative count swaps nothing.
  SwapByteOrderUCS4Buf(B, 2);
  EXPECT_EQ(0u, B[0]) << "zero units are swapped like any other";
  EXPECT_EQ(0x44332211u, B[1]);
  EXPECT_EQ(0xAABBCCDDu, B[2]);
  SwapByteOrderUCS4Buf(B, -1);
  EXPECT_EQ(0x44332211u, B[1]);

  std::vector<uint32_t> A = {0x00010203u, 0};
  // The vector form swaps every element, and an empty vector must be accepted.
  SwapByteOrderUCS4Array(A);
  EXPECT_EQ((std::vector<uint32_t>{0x03020100u, 0}), A);
  std::vector<uint32_t> Empty;
  SwapByteOrderUCS4Array(Empty);
}

// The separator goes in only when both the text and the item are nonempty. Otherwise the result is
// the nonempty one, or nothing.
TEST(Joining, AppendAndPrependItem) {
  struct Case {
    std::string S, Item, Sep, Appended, Prepended;
  } Cases[] = {
      {"a", "b", ", ", "a, b", "b, a"},
      {"", "b", ", ", "b", "b"},
      {"a", "", ", ", "a", "a"},
      {"", "", ", ", "", ""},
      {"a", "b", "", "ab", "ba"},
  };
  for (const auto& C : Cases) {
    std::string S = C.S;
    AppendItemAnsi(S, C.Item, C.Sep);
    EXPECT_EQ(C.Appended, S);
    S = C.S;
    PrependItemAnsi(S, C.Item, C.Sep);
    EXPECT_EQ(C.Prepended, S);
  }
  std::u16string W = u"\u0430";
  AppendItemWide(W, u"\u0431", u"-");
  EXPECT_EQ(u"\u0430-\u0431", W);
  PrependItemWide(W, u"x", u"+");
  EXPECT_EQ(u"x+\u0430-\u0431", W);
}

TEST(Joining, AppendItemToItself) {
  std::string S = "ab";
  // Passing S as the item, or below as the separator, must use its old value: separator "ab" gives
  // "ab" + "ab" + "c".
  AppendItemAnsi(S, S, "|");
  EXPECT_EQ("ab|ab", S);
  S = "ab";
  AppendItemAnsi(S, "c", S);
  EXPECT_EQ("ababc", S);
}

TEST(Joining, JoinPair) {
  struct Case {
    // JoinPair follows the same separator rule as AppendItem, writing into R, and the reversed
    // form puts B first.
    std::string A, B, Joined, Reversed;
  } Cases[] = {
      {"a", "b", "a b", "b a"},
      {"", "b", "b", "b"},
      {"a", "", "a", "a"},
      {"", "", "", ""},
  };
  for (const auto& C : Cases) {
    std::string R = "junk";
    JoinPairAnsi(R, C.A, C.B, " ");
    EXPECT_EQ(C.Joined, R);
    R = "junk";
    JoinPairReversedAnsi(R, C.A, C.B, " ");
    EXPECT_EQ(C.Reversed, R);
  }
  std::u16string W;
  JoinPairWide(W, u"x", u"y", u", ");
  EXPECT_EQ(u"x, y", W);
  JoinPairReversedWide(W, u"x", u"y", u", ");
  EXPECT_EQ(u"y, x", W);
  std::string R = "a";
  // With R as its own first operand, the join must still start from "a".
  JoinPairAnsi(R, R, "b", "+");
  EXPECT_EQ("a+b", R);
}

TEST(Building, ReverseRepeatAndDupe) {
  std::string R;
  ReverseAnsi(R, "abc");
  EXPECT_EQ("cba", R);
  ReverseAnsi(R, R);
  EXPECT_EQ("abc", R);
  std::u16string W;
  // Reversal works on UTF-16 units, so a surrogate pair ends up with its two units swapped.
  ReverseWide(W, u"a\U0001F600");
  EXPECT_EQ((std::u16string{0xDE00, 0xD83D, u'a'}), W) << "the units of a pair are reversed too";

  StringOfCharAnsi(R, 'x', 3);
  EXPECT_EQ("xxx", R);
  // The Raw form keeps zero characters.
  StringOfCharRaw(R, '\0', 2);
  EXPECT_EQ("\0\0"s, R);
  // A negative count gives an empty result.
  StringOfCharAnsi(R, 'x', -1);
  EXPECT_EQ("", R);
  StringOfCharWide(W, u'\u0416', 2);
  EXPECT_EQ(u"\u0416\u0416", W);

  DupeStrAnsi(R, "ab", 3);
  EXPECT_EQ("ababab", R);
  // Duplicating R into itself repeats its old six characters twice.
  DupeStrAnsi(R, R, 2);
  EXPECT_EQ("abababababab", R);
  DupeStrAnsi(R, "ab", 0);
  EXPECT_EQ("", R);
  DupeStrAnsi(R, "", 5);
  EXPECT_EQ("", R);
  DupeStrWide(W, u"\u0416-", 2);
  EXPECT_EQ(u"\u0416-\u0416-", W);
}

TEST(FurtherTexts, IntToHexPair) {
  std::string R;
  // The value is split into its high and low 16-bit halves, each written as four hex digits, so
  // 0x1ABCD gives 0001 and ABCD.
  IntToHexPairAnsi(R, 0x1ABCD);
  EXPECT_EQ("0001-ABCD", R);
  IntToHexPairAnsi(R, 0);
  EXPECT_EQ("0000-0000", R);
  IntToHexPairAnsi(R, 0xFFFFFFFFu);
  EXPECT_EQ("FFFF-FFFF", R);
}

// Below 1024 the size is written in bytes with no fraction. Larger sizes are written with two
// decimals in a unit chosen before rounding, so 1048575 is 1023.999 KB and shows as "1024.00 KB"
// rather than moving to MB. PB is the top unit, so 2^64 - 1 shows as 16384.00 PB.
TEST(FurtherTexts, FormatMemorySize) {
  struct Case {
    uint64_t Size;
    const char* Want;
  } Cases[] = {
      {0, "0 Bytes"},
      {512, "512 Bytes"},
      {1023, "1023 Bytes"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1152, "1.13 KB"},  // 1.125: a decimal tie rounds up
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {(1ull << 30) - 1, "1024.00 MB"},
      {5ull << 30, "5.00 GB"},
      {3ull << 40, "3.00 TB"},
      {(1ull << 50) - 1, "1024.00 TB"},
      {1ull << 50, "1.00 PB"},
      {~0ull, "16384.00 PB"},
  };
  std::string R;
  for (const auto& C : Cases) {
    FormatMemorySize(R, C.Size);
    EXPECT_EQ(C.Want, R) << C.Size;
  }
}

TEST(FurtherTexts, FormatMemorySizeReadsNamesAndSeparator) {
  // The test writes two globals, the unit names and the default decimal separator, so it saves
  // them first and restores them before the checks run.
  const TMemoryUnitsNames Saved = MemoryUnitsNames;
  const char SavedSep = DefaultFormatSettings.DecimalSeparator;
  MemoryUnitsNames[muKiloBytes] = u"\u041a\u0411";
  MemoryUnitsNames[muBytes] = u"\u0411";
  DefaultFormatSettings.DecimalSeparator = ',';
  std::string R;
  FormatMemorySize(R, 1536);
  std::string B;
  FormatMemorySize(B, 7);
  MemoryUnitsNames = Saved;
  DefaultFormatSettings.DecimalSeparator = SavedSep;
  // The UTF-16 unit names come out as UTF-8 in the result.
  EXPECT_EQ("1,50 \xD0\x9A\xD0\x91", R);
  EXPECT_EQ("7 \xD0\x91", B);
}

TEST(FurtherTexts, Utf8Length) {
  // The length counts code points, so U+0416 takes two bytes but counts once.
  EXPECT_EQ(3, Utf8LengthAnsi("ab\xD0\x96"));
  EXPECT_EQ(0, Utf8LengthAnsi(""));
  EXPECT_EQ(1, Utf8LengthAnsi("\xF0\x9F\x98\x80"));
  // Only the first three bytes count: "a" and the two-byte U+0416.
  EXPECT_EQ(2, Utf8LengthBuf("a\xD0\x96z", 3));
  // A length of 0 or below counts nothing.
  EXPECT_EQ(0, Utf8LengthBuf("abc", 0));
  EXPECT_EQ(0, Utf8LengthBuf("abc", -2));
  // Stray continuation bytes count for nothing, lead bytes count once.
  EXPECT_EQ(1, Utf8LengthAnsi("\x80\xBF\xC0"));
}
