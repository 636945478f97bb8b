/*
 * Checks the character predicates, the text classifiers that tell whether a text fits a number
 * type, and the sanitizers that reduce free text to a form the number parsers read. The
 * classifiers accept leading spaces but no trailing ones. The sanitizers drop spaces, extra signs
 * and extra separators, and for float text also every letter but one SI prefix.
 */
#include "keStrNumbersSanitize.h"

#include <gtest/gtest.h>

#include <string>

// Every Wide predicate gets the same byte and must agree with its Ansi form, and each IsNot form
// must be its negation. Hex digits include e and E, and both the point and the comma count as
// decimal separators.
TEST(NumberChars, CharacterTests) {
  const std::string All = "09afAFgG78+-.,eE x";
  std::string Digit, Hex, Oct, Bin, Sign, Sep, Exp;
  for (char C : All) {
    if (IsDigitAnsi(C)) Digit += C;
    if (IsHexDigitAnsi(C)) Hex += C;
    if (IsOctDigitAnsi(C)) Oct += C;
    if (IsBinDigitAnsi(C)) Bin += C;
    if (IsSignCharAnsi(C)) Sign += C;
    if (IsDecimalSepAnsi(C)) Sep += C;
    if (IsExponentCharAnsi(C)) Exp += C;
    // The byte goes through unsigned char so that a value above 127 widens to 128..255 rather than
    // to a negative number.
    const char16_t W = static_cast<unsigned char>(C);
    EXPECT_EQ(IsDigitAnsi(C), IsDigitWide(W));
    EXPECT_EQ(IsHexDigitAnsi(C), IsHexDigitWide(W));
    EXPECT_EQ(IsOctDigitAnsi(C), !IsNotOctDigitWide(W));
    EXPECT_EQ(IsBinDigitAnsi(C), !IsNotBinDigitAnsi(C));
    EXPECT_EQ(IsSignCharAnsi(C), IsSignCharWide(W));
    EXPECT_EQ(IsDecimalSepAnsi(C), IsDecimalSepWide(W));
    EXPECT_EQ(IsExponentCharAnsi(C), IsExponentCharWide(W));
    EXPECT_NE(IsDigitAnsi(C), IsNotDigitWide(W));
  }
  EXPECT_EQ("0978", Digit);
  EXPECT_EQ("09afAF78eE", Hex);
  EXPECT_EQ("07", Oct);
  EXPECT_EQ("0", Bin);
  EXPECT_EQ("+-", Sign);
  EXPECT_EQ(".,", Sep);
  EXPECT_EQ("eE", Exp);
  // Units of 256 and above are never digits; the fullwidth digit one is none either.
  EXPECT_FALSE(IsHexDigitWide(u'\u0141'));
  EXPECT_FALSE(IsDigitWide(u'\uFF11'));
}

// Leading zeros do not count against the limits ("00000000000000000042" fits UInt64). A tab, or a
// trailing or inner space, fails every test. In these cases a plus sign passes only IsInt32Text,
// and a $ hex text passes IsUInt32Text up to $FFFFFFFF but never IsUInt64Text.
TEST(NumberTexts, IntegerTestsAtTheLimits) {
  struct Case {
    const char* S;
    bool Int32, UInt32, UInt64;
  } Cases[] = {
      {"2147483647", true, true, true},
      {"2147483648", false, true, true},
      {"-2147483648", true, false, false},
      {"-2147483649", false, false, false},
      {"+2147483647", true, false, false},
      {"0999999999", true, true, true},
      {"3000000000", false, true, true},
      {"4294967295", false, true, true},
      {"4294967296", false, false, true},
      {"5000000000", false, false, true},
      {"$FFFFFFFF", false, true, false},
      {"$100000000", false, false, false},
      {" 42", true, true, true},
      {"   -7", true, false, false},
      {"42 ", false, false, false},
      {"4 2", false, false, false},
      {"+", false, false, false},
      {"", false, false, false},
      {"   ", false, false, false},
      {"12345678901", false, false, true},
      {"18446744073709551615", false, false, true},
      {"18446744073709551616", false, false, false},
      {"19999999999999999999", false, false, false},
      {"00000000000000000042", false, false, true},
      {"100000000000000000000", false, false, false},
      {"\t1", false, false, false},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Int32, IsInt32Text(C.S)) << C.S;
    EXPECT_EQ(C.UInt32, IsUInt32Text(C.S)) << C.S;
    EXPECT_EQ(C.UInt64, IsUInt64Text(C.S)) << C.S;
  }
}

// IsHexText allows 16 digits and no $. IsOctText allows 22 digits with a first digit of at most 1,
// since 1 + 21 * 3 = 64 bits, and IsBinText allows 1 to 64 digits. IsFloatText needs a digit on
// both sides of a point and after an exponent, and takes a comma as the point.
TEST(NumberTexts, RadixAndFloatTests) {
  EXPECT_TRUE(IsHexText("FFFFFFFFFFFFFFFF"));
  EXPECT_TRUE(IsHexText(" 0a"));
  EXPECT_FALSE(IsHexText("1FFFFFFFFFFFFFFFF"));
  EXPECT_FALSE(IsHexText("$FF"));
  EXPECT_TRUE(IsOctText("1777777777777777777777"));
  EXPECT_FALSE(IsOctText("2777777777777777777777"));
  EXPECT_FALSE(IsOctText("17777777777777777777777"));
  EXPECT_FALSE(IsOctText("8"));
  EXPECT_TRUE(IsBinText(std::string(64, '1')));
  EXPECT_FALSE(IsBinText(std::string(65, '1')));
  EXPECT_FALSE(IsBinText("102"));
  EXPECT_FALSE(IsBinText(""));

  struct Case {
    const char* S;
    bool Float;
  } Cases[] = {
      {"1.5e-3", true}, {"1,5", true},  {"-2", true},  {" +3.25E+10", true}, {".5", false},
      {"1.", false},    {"1e", false},  {"1e+", false}, {"1.5.2", false},    {"1e5x", false},
      {"", false},      {"-", false},   {"1 ", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Float, IsFloatText(C.S)) << C.S;
}

// SanitizeIntTextAnsi keeps the first sign, drops spaces, trims leading zeros after any prefix,
// adds a 0 to bare b, o and x prefixes, and drops 0d. A decimal separator is dropped along with
// its fraction unless an SI letter follows. In that case the letter takes the separator's place
// ("1.5k" to "1k5", with K lowered), and any second SI letter is dropped. With $ hex the sign goes
// and the $ moves to the front.
TEST(NumberTexts, SanitizeIntText) {
  struct Case {
    const char* Src;
    const char* Want;
  } Cases[] = {
      {" 1 234,5k ", "1234k5"},
      {"--12", "-12"},
      {"+-1-2", "+12"},
      {"ab12h", "ab12h"},
      {"0012", "12"},
      {"0000", "0"},
      {"0k5", "0k5"},
      {"07", "07"},  // a two-byte text starting with '0' keeps its form
      {"12.7", "12"},
      {"1.5k", "1k5"},
      {"1.5K", "1k5"},
      {"2M5k", "2M5"},
      {"$ff zz", "$ff"},
      {"0x00FF", "0xFF"},
      {"0o0017", "0o17"},
      {"0b0101", "0b101"},
      {"0d42", "42"},
      {"b101", "0b101"},
      {"o17", "0o17"},
      {"1Fh", "1Fh"},
      {"777o", "777o"},
      {"1011b", "1011b"},
      {"-1F$", "$1F"},
      {"x1F", "0x1F"},
      {"$000", "$0"},
      {"x", "x"},
      {"  ", ""},
      {"", ""},
  };
  for (const auto& C : Cases) {
    std::string S = "old";
    SanitizeIntTextAnsi(S, C.Src);
    EXPECT_EQ(C.Want, S) << C.Src;
  }
}

// SanitizeFloatTextAnsi keeps the first separator as a point and drops the rest, and writes the
// exponent as E with one sign. It keeps one SI letter, moving it after the digits ("1.5k3" to
// "1.53k"), and drops a letter that follows an exponent. With AllowSpecial, NaN loses its sign and
// INF keeps it, but only when no digits come first.
TEST(NumberTexts, SanitizeFloatText) {
  struct Case {
    const char* Src;
    bool AllowSpecial;
    const char* Want;
  } Cases[] = {
      {"1.234,5", false, "1.2345"},
      {"--1e5", false, "-1E5"},
      {"e5", false, "5"},
      {"1k5.3", false, "1k53"},
      {"1.5k3", false, "1.53k"},
      {"1e-5", false, "1E-5"},
      {"1E--5", false, "1E-5"},
      {"-1.5e+3k", false, "-1.5E+3"},
      {"4,7 K", false, "4.7k"},
      {" 3 300 000 ", false, "3300000"},
      {"12 mA", false, "12m"},
      {"nan", false, "n"},  // one SI letter survives
      {"-nan", true, "NaN"},
      {"+NaN", true, "NaN"},
      {"-inf", true, "-INF"},
      {"Inf", true, "INF"},
      {"INFO", true, "INF"},
      {"1.5NaN", true, "1.5a"},
      {"xyz", false, "y"},
      {"", true, ""},
  };
  for (const auto& C : Cases) {
    std::string S = "old";
    SanitizeFloatTextAnsi(S, C.Src, C.AllowSpecial);
    EXPECT_EQ(C.Want, S) << C.Src;
  }

  std::string S = "NUKgtx";
  NormalizeSICaseAnsi(S);
  // In this case N, U and K are lowered, g and t are raised, and x is left alone.
  EXPECT_EQ("nukGTx", S);
}
