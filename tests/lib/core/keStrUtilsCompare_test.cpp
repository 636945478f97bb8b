#include "keStrUtilsCompare.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "TestEnv.h"

using testenv::Widen;

namespace {

int Sign(int32_t V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// The locale-dependent parts are asserted only where they hold under C.UTF-8.
class CollateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8")); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Code compares

TEST(CompareBuf, ResultIsCodeOrLengthDifference) {
  struct Case {
    std::string A, B;
    bool IgnoreCase;
    int32_t Want;
  } Cases[] = {
      {"", "abc", false, -3},
      {"", "", false, 0},
      {"abc", "", true, 3},
      {"a", "B", false, 97 - 66},
      {"a", "B", true, 65 - 66},
      {"abc", "abcd", false, -1},
      {"abcd", "abc", false, 1},
      {"abc", "abd", false, -1},       // odd length: the unpaired last byte
      {"abXd", "abYd", false, 'X' - 'Y'},  // second pair differs
      {"aBcD", "AbCd", true, 0},
      {"a\xE0", "a\xC0", true, 0xE0 - 0xC0},  // no folding above 127
      {"[", "{", true, '[' - '{'},            // only a..z fold
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Want, CompareBufAnsi(C.A.data(), C.B.data(), C.A.size(), C.B.size(), C.IgnoreCase))
        << C.A << " / " << C.B;
    const std::u16string WA = Widen(C.A), WB = Widen(C.B);
    EXPECT_EQ(C.Want, CompareBufWide(WA.data(), WB.data(), WA.size(), WB.size(), C.IgnoreCase))
        << C.A << " / " << C.B;
  }
  // The UTF-16 forms do not fold Cyrillic letters either.
  EXPECT_EQ(0x430 - 0x410, CompareTextWide(u"\u0430", u"\u0410"));
  EXPECT_EQ(0, CompareTextWide(u"Key1", u"KEY1"));
}

TEST(CompareBuf, ReadsOnlyWithinTheShorterLength) {
  const char A[] = "abX", B[] = "abY";
  EXPECT_EQ(0, CompareBufAnsi(A, B, 2, 2, false));
  EXPECT_EQ(-1, CompareBufAnsi(A, B, 2, 3, false));
  // A negative length compares nothing and gives the length difference.
  EXPECT_EQ(-4, CompareBufAnsi(A, B, -1, 3, false));
  EXPECT_EQ(0, CompareBufToStrAnsi("abcd", "abc"));
  EXPECT_EQ(0, CompareTextBufToStrWide(u"KEYWORD and more", u"keyword"));
  EXPECT_GT(CompareStrAnsi("b", "a"), 0);
  EXPECT_LT(CompareTextAnsi("ALPHA", "beta"), 0);
}

TEST(SameBuf, NullLengthAndIdentityRules) {
  const char T[] = "abc";
  EXPECT_FALSE(SameBufAnsi(nullptr, nullptr, 0, 0));
  EXPECT_FALSE(SameBufAnsi(T, nullptr, 0, 0));
  EXPECT_TRUE(SameBufAnsi(T, T, 3, 3));
  EXPECT_FALSE(SameBufAnsi(T, T, 2, 3));
  EXPECT_TRUE(SameStrAnsi("", ""));
  EXPECT_TRUE(SameBufToStrAnsi(T, ""));
  EXPECT_TRUE(SameBufToStrAnsi("abcdef", "abc"));
  EXPECT_FALSE(SameBufToStrAnsi("abC", "abc"));
  EXPECT_TRUE(SameTextBufToStrAnsi("abC", "ABc"));
  EXPECT_FALSE(SameTextAnsi("abc", "abcd"));
  EXPECT_TRUE(SameTextWide(u"Stop_On", u"STOP_ON"));
  EXPECT_FALSE(SameTextWide(u"\u043a\u0456\u0442", u"\u041a\u0406\u0422"));
  EXPECT_FALSE(SameBufWide(u"a", nullptr, 1, 1));
  EXPECT_TRUE(SameStrWide(u"", u""));
}

TEST(MatchText, ListsAreTriedInOrder) {
  EXPECT_FALSE(MatchTextAnsi("hello", {}));
  EXPECT_TRUE(MatchTextAnsi("hello", {"world", "HeLLo"}));
  EXPECT_FALSE(MatchTextAnsi("hello", {"hell", "helloo"}));
  EXPECT_TRUE(MatchTextAnsi("", {"x", ""}));
  EXPECT_TRUE(MatchStrAnsi("b", {"a", "b"}));
  EXPECT_FALSE(MatchStrAnsi("b", {"a", "B"}));
}

TEST(SameMemory, LengthsAndBytes) {
  const char A[] = "xyz", B[] = "xyw";
  EXPECT_TRUE(SameMemory(A, B, 0, 0));
  EXPECT_TRUE(SameMemory(A, B, 2, 2));
  EXPECT_FALSE(SameMemory(A, B, 3, 3));
  EXPECT_FALSE(SameMemory(A, A, 2, 3));
  EXPECT_TRUE(SameBytes({}, {}));
  EXPECT_TRUE(SameBytes({1, 2, 3}, {1, 2, 3}));
  EXPECT_FALSE(SameBytes({1, 2, 3}, {1, 2}));
  EXPECT_FALSE(SameBytes({1, 2, 3}, {1, 2, 4}));
}

// ---------------------------------------------------------------------------
// Collating compares

TEST(CollateClass, ClassThenRankThenCode) {
  struct Case {
    unsigned char A, B;
    int32_t Want;
  } Cases[] = {
      {'\t', ' ', -1},      // control before blank
      {' ', '-', -1},       // blank before symbol
      {'-', 'a', -1},       // symbol before plain
      {'a', '\x01', 1},
      {'_', '-', 7 - 8},    // symbols by rank
      {'(', ')', 18 - 19},
      {'+', '%', 31 - 30},
      {'`', '+', 0 - 31},
      {0xBB, '+', 45 - 31},
      {0xBA, '+', 1},  // 186 has a rank but is plain in the byte form
      {' ', 0xA0, 32 - 160},  // both blank: by code
      {1, 5, 1 - 5},
      {'a', 'B', 'a' - 'B'},  // both plain: by code
      {0xA4, 0xA5, -1},       // 164 is a symbol in the byte form, 165 plain
  };
  for (const auto& C : Cases)
    EXPECT_EQ(C.Want, CompareCollateClassAnsi(C.A, C.B)) << int(C.A) << " / " << int(C.B);
  TSetOfChar Special = CollateSymbolChars;
  Special.IncludeRange(0, 32).Include(127).Include(160);
  EXPECT_EQ(Special, CollateSpecialChars);
  EXPECT_EQ(81, CountSetMembers(CollateSpecialChars));
  for (unsigned char B : {0, 9, 47, 58, 95, 127, 160, 164, 187}) EXPECT_TRUE(CollateSpecialChars.Has(B)) << int(B);
  for (unsigned char B : {48, 122, 128, 161, 165, 180, 186}) EXPECT_FALSE(CollateSpecialChars.Has(B)) << int(B);
  EXPECT_EQ(0, CollateSymbolRank['a']);
  EXPECT_EQ(13, CollateSymbolRank['?']);

  // UTF-16: 160..191 are special, 161..191 symbols of the rank of "?".
  EXPECT_EQ(0, CompareCollateClassWide(0xA5, 0xA4));
  EXPECT_EQ(0, CompareCollateClassWide(0xBF, '?'));
  EXPECT_EQ(-1, CompareCollateClassWide(0xA0, 0xA1));
  EXPECT_EQ(-1, CompareCollateClassWide(0xBF, 0xC0));
  EXPECT_EQ(1, CompareCollateClassWide(0x0410, '~'));
}

TEST_F(CollateTest, OrderHoldsInEveryForm) {
  struct Case {
    std::string A, B;
    int Want;
  } Cases[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {"a", "b", -1},
      {"abc", "abcd", -1},
      {"abc", "abc-", -1},
      {"a b", "a-b", -1},   // blank before symbol
      {"a\tb", "a b", -1},  // control before blank
      {"ab", "a-", 1},      // special before plain
      {"x_1", "x-1", -1},   // ranks 7 and 8
      {"x(", "x)", -1},
      {"a+", "a%", 1},
      {"a-b", "a-c", -1},
      {"key 2", "key 10", 1},  // no natural order of digits
      {"a..b", "a.b", -1},     // special pairs first, then "." before "b"
  };
  for (const auto& C : Cases) {
    const std::u16string WA = Widen(C.A), WB = Widen(C.B);
    for (bool IgnoreCase : {false, true}) {
      SCOPED_TRACE(C.A + " / " + C.B + (IgnoreCase ? " (ignoring case)" : ""));
      EXPECT_EQ(C.Want, Sign(CollateBufAnsi(C.A.data(), C.B.data(), C.A.size(), C.B.size(), IgnoreCase)));
      EXPECT_EQ(-C.Want, Sign(CollateBufAnsi(C.B.data(), C.A.data(), C.B.size(), C.A.size(), IgnoreCase)));
      EXPECT_EQ(C.Want, Sign(CollateBufWide(WA.data(), WB.data(), WA.size(), WB.size(), IgnoreCase)));
      EXPECT_EQ(C.Want, Sign(IgnoreCase ? CollateZAnsiInsensitive(C.A.c_str(), C.B.c_str())
                                        : CollateZAnsiSensitive(C.A.c_str(), C.B.c_str())));
      EXPECT_EQ(C.Want, Sign(IgnoreCase ? CollateZWideInsensitive(WA.c_str(), WB.c_str())
                                        : CollateZWideSensitive(WA.c_str(), WB.c_str())));
    }
  }
}

TEST_F(CollateTest, CaseOnlyMattersInPlainRunsOfTheSensitiveForms) {
  EXPECT_NE(0, CollateStrAnsi("abc", "ABC", false));
  EXPECT_EQ(0, CollateStrAnsi("abc", "ABC", true));
  EXPECT_EQ(0, CollateTextRaw("a-B c", "A-b C"));
  EXPECT_NE(0, CollateStrWide(u"abc", u"ABC", false));
  EXPECT_EQ(0, CollateTextWide(u"abc", u"ABC"));
  // Cyrillic letters fold in the UTF-16 forms...
  EXPECT_EQ(0, CollateTextWide(u"\u041f\u0440\u0438\u0432\u0456\u0442", u"\u041f\u0420\u0418\u0412\u0406\u0422"));
  EXPECT_TRUE(SameCollateTextWide(u"\u041a\u0438\u0457\u0432", u"\u041a\u0418\u0407\u0412"));
  EXPECT_FALSE(SameCollateStrWide(u"\u041a\u0438\u0457\u0432", u"\u041a\u0418\u0407\u0412"));
  // ... and in byte texts whose UTF-8 bytes are all plain.
  EXPECT_EQ(0, CollateTextRaw("\xD0\xBA\xD1\x96\xD1\x82", "\xD0\x9A\xD0\x86\xD0\xA2"));
}

TEST_F(CollateTest, ByteFormsClassifyEachByte) {
  // The second byte of UTF-8 "Р" (208 160) is a no-break space to the byte
  // forms, which sorts before the plain second byte of "Ѐ" (208 128).
  EXPECT_LT(CollateStrAnsi("\xD0\xA0", "\xD0\x80", false), 0);
  EXPECT_LT(CollateStrAnsi("x\xA4", "x\xA5", false), 0);
  EXPECT_LT(CollateStrAnsi("x\xA7", "x\xA9", false), 0);  // ranks 46 and 48
  // The UTF-16 forms give every unit 161..191 the rank of "?".
  EXPECT_EQ(0, CollateStrWide(u"x\u00A7", u"x\u00A9", false));
  EXPECT_EQ(0, CollateStrWide(u"x\u00A4y", u"x\u00A5y", false));
  EXPECT_LT(CollateStrWide(u"a b", u"a\u00A0b", false), 0);
  EXPECT_LT(CollateStrAnsi("a b", "a\xA0" "b", false), 0);
  // Units of 256 and above are plain.
  EXPECT_GT(CollateStrWide(u"a\u0410", u"a~", false), 0);
}

TEST_F(CollateTest, LengthFormsEndAtTheirLengths) {
  EXPECT_EQ(0, CollateLenAnsi("x", "y", 0, false));
  EXPECT_EQ(0, CollateLenWide(u"x", u"y", 0, true));
  EXPECT_EQ(0, CollateBufAnsi("abcX", "abcY", 3, 3, false));
  EXPECT_EQ(-1, CollateBufAnsi("abc-", "abc-", 3, 4, false));
  EXPECT_EQ(1, CollateBufWide(u"abc-", u"abc-", 4, 3, false));
  // A zero inside the lengths is a control character.
  EXPECT_LT(CollateBufAnsi("a\0b", "a b", 3, 3, false), 0);
  EXPECT_LT(CollateAnsiSensitive("a\0b", "a\0c", 3), 0);
  // String forms never read past a string's end.
  EXPECT_GT(CollateStrBufAnsi("abc", "ab", 10, 10, false), 0);
  EXPECT_EQ(0, CollateStrLenWide(u"abcd", u"abce", 3, false));
}

TEST_F(CollateTest, SameAndMatchTestTheLengthFirst) {
  EXPECT_FALSE(SameCollateStrRaw("ab", "abc"));
  EXPECT_TRUE(SameCollateStrRaw("", ""));
  EXPECT_TRUE(SameCollateTextRaw("Name-1", "nAME-1"));
  EXPECT_FALSE(MatchCollateStrRaw("a", {}));
  EXPECT_TRUE(MatchCollateTextRaw("B", {"a", "b"}));
  EXPECT_FALSE(MatchCollateStrRaw("B", {"a", "b"}));
  EXPECT_TRUE(MatchCollateTextWide(u"\u0421\u0412\u0414", {u"\u0430\u043a", u"\u0441\u0432\u0434"}));
  EXPECT_FALSE(MatchCollateStrWide(u"\u0421\u0412\u0414", {u"\u0441\u0432\u0434"}));
}

TEST_F(CollateTest, PrefixAndSuffixTests) {
  EXPECT_TRUE(StartsStrAnsi("", "x"));
  EXPECT_TRUE(StartsStrAnsi("", ""));
  EXPECT_FALSE(StartsStrAnsi("abcd", "abc"));
  EXPECT_TRUE(StartsStrRaw("ab", "abc"));
  EXPECT_FALSE(StartsStrAnsi("AB", "abc"));
  EXPECT_TRUE(StartsTextAnsi("AB", "abc"));
  EXPECT_TRUE(StartsTextWide(u"\u041a\u0418", u"\u043a\u0438\u0457\u0432"));
  EXPECT_TRUE(EndsStrAnsi("bc", "abc"));
  EXPECT_FALSE(EndsStrAnsi("ab", "abc"));
  EXPECT_FALSE(EndsStrAnsi("xabc", "abc"));
  EXPECT_TRUE(EndsTextWide(u".XML", u"range.xml"));
  EXPECT_FALSE(StartsStrAnyAnsi("x", {}));
  EXPECT_TRUE(StartsTextAnyAnsi("x86_64", {"arm", "X86"}));
  EXPECT_TRUE(EndsTextAnyAnsi("Test.EXERCISE", {".xml", ".exercise"}));
  EXPECT_FALSE(EndsStrAnyWide(u"a.xml", {u".XML"}));
  EXPECT_TRUE(StartsStrAnyWide(u"weight", {u"we"}));
}

TEST_F(CollateTest, ZeroTerminatedPrefixTests) {
  EXPECT_TRUE(StartsStrZAnsi("ab", "abc"));
  EXPECT_FALSE(StartsStrZAnsi("abc", "ab"));
  EXPECT_FALSE(StartsStrZAnsi("ab-", "ab"));
  EXPECT_TRUE(StartsStrZAnsi("", "ab"));
  EXPECT_TRUE(StartsTextZWide(u"AB", u"abc"));
  EXPECT_FALSE(StartsStrZWide(u"abc", u"ab"));
  // A prefix holding a zero never matches the end of the text.
  EXPECT_FALSE(StartsStrZAnsi(std::string("a\0", 2), "a"));
  EXPECT_TRUE(StartsTextAnyZAnsi("Linux x86", {"win", "LINUX"}));
  EXPECT_FALSE(StartsStrAnyZWide(u"ab", {u"abc", u"b"}));
}
