/*
 * Tests the keStrNumbers float and currency conversions. The readers accept '.' or ',' as
 * separator, SI letters as scale factors and signed INF and NaN words. They return 0 on success,
 * -1 for empty text, and otherwise a nonzero code; for a bad character this is its 1-based
 * position in the cases here. The Code, Ok, Def, InRange and raising forms must agree with the Try
 * forms, and a random test ties every reader to NormalizeFloatText followed by ValFloat. Writers
 * and FormatFloatExp turn values back into plain, exponent or SI-lettered text. The FloatTexts
 * fixture restores the process-wide decimal separator that some tests change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "FormatSettings.h"
#include "SysUtils.h"
#include "keStrNumbers.h"

namespace {

constexpr long double LongInf = std::numeric_limits<long double>::infinity();

// Restores the process-wide decimal separator after each test.
class FloatTexts : public ::testing::Test {
 protected:
  void TearDown() override { SetDefaultDecimalSeparator(Saved); }
  // Saved is read when the fixture object is built, before the test body runs, so TearDown undoes
  // whatever separator the test sets.
  char Saved = GetDefaultDecimalSeparator();
};

}  // namespace

TEST_F(FloatTexts, InvariantSettings) {
  EXPECT_EQ('.', NumberFormatSettings.DecimalSeparator);
  EXPECT_EQ('\0', NumberFormatSettings.ThousandSeparator);
  EXPECT_EQ(0, NumberFormatSettings.CurrencyFormat);
  EXPECT_EQ(0, NumberFormatSettings.NegCurrFormat);
  EXPECT_EQ(0, NumberFormatSettings.CurrencyDecimals);
  EXPECT_EQ("", NumberFormatSettings.CurrencyString);
  bool B = false;
  // The invariant settings can be passed wherever a settings object is taken; here TryStrToBool
  // reads "0.5" as true with them.
  EXPECT_TRUE(TryStrToBool("0.5", B, NumberFormatSettings));  // usable wherever format settings are
  EXPECT_TRUE(B);
}

TEST_F(FloatTexts, ReadsSeparatorsSILettersAndSpecialWords) {
  struct Case {
    const char* Text;
    int32_t Code;
    long double Value;
  } Cases[] = {
      {"4,7k", 0, 4700},     {".5", 0, 0.5L},       {"-1.5", 0, -1.5L},   {"1e3", 0, 1000},
      {"2M5", 0, 2500000},   {"100n", 0, 1e-7L},    {"-2u", 0, -2e-6L},   {"0.1", 0, 0.1L},
      {"-inf", 0, -LongInf},     {"INF", 0, LongInf},       {"+Inf", 0, LongInf},
      {"1,000.5", 6, 0},     {"1e5000", 1, 0},      {"x", 1, 0},          {"--1", 2, 0},
      {"1.5 ", 4, 0},        {"", -1, 0},
  };
  // "4,7k" reads 4.7 times 1000, and "2M5" uses the letter as the separator, giving 2.5e6. The
  // codes show positions: "--1" fails at 2, "1.5 " at 4, "1,000.5" at the second separator, 6.
  // Out-of-range "1e5000" gives 1.
  for (const auto& C : Cases) {
    long double V = 42;
    EXPECT_EQ(C.Code, TryTextToFloatAnsi(C.Text, V)) << C.Text;
    if (C.Code == 0) {
      EXPECT_EQ(C.Value, V) << C.Text;
    }
    int32_t Code = 99;
    TextToFloatCode(C.Text, Code);
    EXPECT_EQ(C.Code, Code) << C.Text;
    // TextToFloatOk must be true exactly when the code is 0, so all three forms agree on every
    // case.
    EXPECT_EQ(C.Code == 0, TextToFloatOk(C.Text, V)) << C.Text;
  }
  // NaN is checked with isnan because it never compares equal, even to itself; any case and either
  // sign are accepted.
  for (const char* Text : {"NaN", "+NaN", "-nan", "nAn"}) {
    long double V = 0;
    EXPECT_EQ(0, TryTextToFloatAnsi(Text, V)) << Text;
    EXPECT_TRUE(std::isnan(V)) << Text;
  }
  long double V = 0;
  // Anything after a special word, or a doubled sign before it, makes the text unreadable.
  EXPECT_NE(0, TryTextToFloatAnsi("NaNx", V));
  EXPECT_NE(0, TryTextToFloatAnsi("+-INF", V));
}

// Every reader gives the value and the code of the conversion its rule
// names: the normalised text read by the platform's float conversion (so a
// quicker way for plain texts must land on the same bits).
TEST_F(FloatTexts, ReadersAgreeWithTheNormalisedConversion) {
  // The fixed seed makes the 20,000 texts identical on every run, so a failure can be repeated.
  std::mt19937 Rng(7);
  auto Pick = [&Rng](std::string_view Chars) { return Chars[Rng() % Chars.size()]; };
  for (int Round = 0; Round < 20000; ++Round) {
    std::string S;
    if (Rng() % 4 == 0) S += Pick("+-");
    const int Digits = static_cast<int>(Rng() % 24);
    // Dot is -1 for no separator, otherwise a place from 0 to Digits; Digits means a trailing
    // separator, added after the loop. One separator in eight is ','.
    const int Dot = Rng() % 3 == 0 ? -1 : static_cast<int>(Rng() % (Digits + 1));
    for (int I = 0; I < Digits; ++I) {
      if (I == Dot) S += Rng() % 8 == 0 ? ',' : '.';
      S += Rng() % 3 == 0 ? '0' : Pick("0123456789");
    }
    if (Dot == Digits) S += '.';
    if (Rng() % 2 == 0) {
      S += Pick("eE");
      if (Rng() % 2 == 0) S += Pick("+-");
      // Exponents mostly stay below 40, but one in four may reach 399, past the double range, so
      // the overflow branch is exercised.
      S += std::to_string(Rng() % (Rng() % 4 == 0 ? 400 : 40));
    }
    // One text in 16 gets a stray SI letter, 'x', space or dot at a random place, so rejected
    // texts are compared too.
    if (Rng() % 16 == 0) S.insert(Rng() % (S.size() + 1), 1, Pick("kMux ."));
    SCOPED_TRACE(S);

    std::string T;
    NormalizeFloatText(T, S);
    long double Want = 0, Got = 0;
    // Empty text has its own code, -1, and is not passed to ValFloat.
    const int32_t WantCode = S.empty() ? -1 : ValFloat(T, Want);
    ASSERT_EQ(WantCode, TryTextToFloatAnsi(S, Got));
    if (WantCode == 0) {
      ASSERT_EQ(Want, Got);
      // A separate sign check is needed because -0 and 0 compare equal.
      ASSERT_EQ(std::signbit(Want), std::signbit(Got));
      double D = 0;
      const int32_t DoubleCode = TryTextToDoubleAnsi(S, D);
      // The double reader reports code 1 when the extended value overflows double; otherwise it
      // must give exactly the narrowed extended value.
      if (std::isinf(static_cast<double>(Want))) {
        ASSERT_EQ(1, DoubleCode);  // beyond the double's range
      } else {
        ASSERT_EQ(0, DoubleCode);
        ASSERT_EQ(static_cast<double>(Want), D);
      }
    }
    long double Scaled = 0;
    Currency C;
    const int32_t CurrCode = TextToCurrCode(S, C);
    // ValFloatScaled with 4 multiplies by 10^4. Values of 9e18 or more are left unchecked because
    // they lie close to the int64 limits. Otherwise the currency must equal the scaled value
    // rounded by nearbyint.
    if (S.empty() || ValFloatScaled(T, 4, Scaled) != 0) {
      ASSERT_NE(0, CurrCode);
    } else if (std::fabs(Scaled) < 9e18L) {
      ASSERT_EQ(0, CurrCode);
      ASSERT_EQ(static_cast<int64_t>(std::nearbyint(Scaled)), C.Scaled);
    }
  }
}

// The Double readers narrow the extended value; read straight to double,
// these texts would round the other way (both roundings are to nearest).
TEST_F(FloatTexts, DoubleReadersRoundTwice) {
  struct Case {
    const char* Text;
    double Want, Direct;
  } Cases[] = {
      {"8608.94195531071", 8608.9419553107109, 8608.9419553107091},
      {"37.22526741464333", 37.225267414643326, 37.225267414643334},
      {"27503063.52943209", 27503063.529432088, 27503063.529432092},
      {"-7420799.927904204", -7420799.9279042035, -7420799.9279042045},
  };
  for (const auto& C : Cases) {
    double D = 0;
    ASSERT_EQ(0, TryTextToDoubleAnsi(C.Text, D)) << C.Text;
    EXPECT_EQ(C.Want, D) << C.Text;
    EXPECT_NE(C.Direct, D) << C.Text;
    long double X = 0;
    ASSERT_EQ(0, TryTextToFloatAnsi(C.Text, X));
    // Ties the double reader to the extended reader, which is the double rounding the expected
    // values describe.
    EXPECT_EQ(static_cast<double>(X), D) << C.Text;
  }
}

TEST_F(FloatTexts, NarrowWidthsAndTheRaisingReader) {
  float F = 0;
  double D = 0;
  EXPECT_EQ(0, TryTextToSingleAnsi("0.1", F));
  EXPECT_EQ(0.1f, F);
  EXPECT_EQ(0, TryTextToSingleAnsi("3.4e38", F));
  // 3.4e38 still fits a float, but 1e39 does not. An INF text is not an overflow, because infinity
  // is a value of every width.
  EXPECT_EQ(1, TryTextToSingleAnsi("1e39", F));  // finite text, too large for the width
  EXPECT_EQ(0, TryTextToSingleAnsi("-INF", F));
  EXPECT_TRUE(std::isinf(F));
  EXPECT_EQ(0, TryTextToDoubleAnsi("2,5k", D));
  EXPECT_EQ(2500.0, D);
  EXPECT_EQ(1, TryTextToDoubleAnsi("1e400", D));
  EXPECT_TRUE(TextToSingleOk("1k", F));
  EXPECT_FALSE(TextToDoubleOk("1e400", D));
  // 1e400 fits the extended type, though not double, and "-,25" shows a leading comma separator
  // with a sign.
  EXPECT_EQ(1e400L, TextToFloatAnsi("1e400"));
  EXPECT_EQ(-0.25L, TextToFloatAnsi("-,25"));
  // On unreadable text the raising reader throws EConvertError, and the message names the text.
  try {
    TextToFloatAnsi("1x");
    ADD_FAILURE();
  } catch (const EConvertError& E) {
    EXPECT_EQ("Error when converting a number 1x to floating point number", E.Message());
  }
}

// Scaled is the value times 10,000, rounded to nearest with ties to even: 0.00005 gives 0.5 and
// then 0, and 0.00015 gives 1.5 and then 2. The int64 limits read exactly, one unit past them
// gives code 1, and NaN and INF are code 1 for currency.
TEST_F(FloatTexts, CurrencyReaders) {
  struct Case {
    const char* Text;
    int32_t Code;
    int64_t Scaled;
  } Cases[] = {
      {"1.23456", 0, 12346},   {"2.5k", 0, 25000000},    {"0.00005", 0, 0},       {"0.00015", 0, 2},
      {"-0.00005", 0, 0},      {"-1,5", 0, -15000},      {"922337203685477.5807", 0, INT64_MAX},
      {"-922337203685477.5808", 0, INT64_MIN},           {"922337203685477.5808", 1, 0},
      {"1e20", 1, 0},          {"NaN", 1, 0},            {"INF", 1, 0},           {"", -1, 0},
  };
  for (const auto& C : Cases) {
    Currency V{99};
    EXPECT_EQ(C.Code, TextToCurrCode(C.Text, V)) << C.Text;
    if (C.Code == 0) {
      EXPECT_EQ(C.Scaled, V.Scaled) << C.Text;
    }
    EXPECT_EQ(C.Code == 0, TextToCurrOk(C.Text, V)) << C.Text;
  }
  // TextToCurrDef returns the default both on empty text and on a range failure.
  EXPECT_EQ(7, TextToCurrDef("", Currency{7}).Scaled);
  EXPECT_EQ(7, TextToCurrDef("1e20", Currency{7}).Scaled);
  EXPECT_EQ(30000, TextToCurrDef("3", Currency{7}).Scaled);
  // Both bounds are inclusive: 1.5 is 15000 and equals the upper bound, while 1.50006 rounds to
  // 15001 and falls outside.
  EXPECT_TRUE(IsCurrencyInRange("1.5", Currency{10000}, Currency{15000}));
  EXPECT_FALSE(IsCurrencyInRange("1.50006", Currency{10000}, Currency{15000}));
}

TEST_F(FloatTexts, DefaultsAndRanges) {
  EXPECT_EQ(3.5L, TextToFloatDef("", 3.5L));
  EXPECT_EQ(3.5L, TextToFloatDef("x", 3.5L));
  EXPECT_EQ(2.0L, TextToFloatDef("2", 3.5L));
  EXPECT_TRUE(IsDoubleInRange("5", 1, 5));
  EXPECT_FALSE(IsDoubleInRange("5.01", 1, 5));
  // NaN is out of range even between infinite bounds, and "1e39" fails for single because the read
  // itself fails.
  EXPECT_FALSE(IsDoubleInRange("NaN", -INFINITY, INFINITY));
  EXPECT_TRUE(IsExtendedInRange("-INF", -LongInf, 0));
  EXPECT_TRUE(IsSingleInRange("1m", 0.0009f, 0.0011f));
  EXPECT_FALSE(IsSingleInRange("1e39", 0, INFINITY));
}

TEST_F(FloatTexts, Tokens) {
  const char* Text = "12.5kHz";
  const char* P = Text;
  std::string Token;
  // The token is the number-like prefix including an SI letter, and P moves to the first character
  // after it.
  EXPECT_TRUE(ExtractFloatTokenAnsi(P, Token));
  EXPECT_EQ("12.5k", Token);
  EXPECT_STREQ("Hz", P);
  P = Text;
  long double V = 0;
  EXPECT_EQ(0, TokenToFloatAnsi(P, V));
  EXPECT_EQ(12500, V);
  EXPECT_STREQ("Hz", P);

  const char* NoToken = "x=3";
  P = NoToken;
  EXPECT_FALSE(ExtractFloatTokenAnsi(P, Token));
  EXPECT_EQ("", Token);
  EXPECT_EQ(1, TokenToFloatAnsi(P, V));
  EXPECT_FALSE(TokenToFloatOkAnsi(P, V));
  // With no token, Token is emptied and P stays where it was.
  EXPECT_EQ(NoToken, P);
  P = nullptr;
  EXPECT_FALSE(ExtractFloatTokenAnsi(P, Token));

  P = "1.5;2";
  Currency C;
  EXPECT_EQ(0, TokenToCurrAnsi(P, C));
  EXPECT_EQ(15000, C.Scaled);
  EXPECT_STREQ(";2", P);
  // "1e" counts as a token although it is not a number, so P still moves past it.
  P = "1e x";
  double D = 0;
  EXPECT_FALSE(TokenToDoubleOkAnsi(P, D));  // a token, but no number: P moves past it
  EXPECT_STREQ(" x", P);
  P = "-3 ";
  float F = 0;
  EXPECT_TRUE(TokenToSingleOkAnsi(P, F));
  EXPECT_EQ(-3.0f, F);
  P = "7";
  EXPECT_EQ(0, TokenToSingleAnsi(P, F));
  P = "8";
  EXPECT_EQ(0, TokenToDoubleAnsi(P, D));
  EXPECT_EQ(8.0, D);
  P = "9";
  EXPECT_TRUE(TokenToCurrOkAnsi(P, C));
  EXPECT_EQ(90000, C.Scaled);
}

TEST_F(FloatTexts, WideTokens) {
  // The micro sign U+00B5 is accepted as an SI letter in the wide token functions.
  const char16_t* Text = u"4.7\u00B5 s";
  const char16_t* W = Text;
  std::u16string WToken;
  EXPECT_TRUE(ExtractFloatTokenWide(W, WToken));
  EXPECT_EQ(u"4.7\u00B5", WToken);
  EXPECT_EQ(u' ', *W);
  W = Text;
  std::string Token;
  EXPECT_TRUE(ExtractFloatTokenWideAnsi(W, Token));
  // Converted to the system code page, which is UTF-8 here, the micro sign becomes two bytes.
  EXPECT_EQ("4.7\xC2\xB5", Token);  // system code page (UTF-8)
  W = Text;
  long double V = 0;
  EXPECT_EQ(0, TokenToFloatWide(W, V));  // the micro sign is still the SI letter
  EXPECT_EQ(4.7e-6L, V);
  // A non-ASCII letter that is not an SI letter gives no token, and the numeric reader gives code
  // 1.
  W = u"\u0131";
  EXPECT_FALSE(ExtractFloatTokenWide(W, WToken));
  double D = 0;
  EXPECT_EQ(1, TokenToDoubleWide(W, D));
  W = u"2k;";
  float F = 0;
  EXPECT_EQ(0, TokenToSingleWide(W, F));
  EXPECT_EQ(2000.0f, F);
  W = u"3";
  EXPECT_TRUE(TokenToDoubleOkWide(W, D));
  W = u"3";
  EXPECT_TRUE(TokenToFloatOkWide(W, V));
  W = u"3";
  EXPECT_TRUE(TokenToSingleOkWide(W, F));
  W = u"0.00015";
  Currency C;
  EXPECT_EQ(0, TokenToCurrWide(W, C));
  // The wide currency reader rounds ties to even, as the byte reader does: 1.5 gives 2.
  EXPECT_EQ(2, C.Scaled);
  W = u"NaN";
  EXPECT_FALSE(TokenToCurrOkWide(W, C));
}

TEST_F(FloatTexts, DecimalSeparatorAccessors) {
  std::string S;
  SetDefaultDecimalSeparator('.');
  // The alternative separator is always the other one of '.' and ','.
  EXPECT_EQ(',', GetAltDecimalSeparator());
  // Only the first alternative separator is replaced: "1,5,5" becomes "1.5,5".
  ReplaceAltDecimalSep(S, "1,5,5");
  EXPECT_EQ("1.5,5", S);
  SetDefaultDecimalSeparator(',');
  EXPECT_EQ(',', GetDefaultDecimalSeparator());
  EXPECT_EQ('.', GetAltDecimalSeparator());
  ReplaceAltDecimalSep(S, "1.5");
  EXPECT_EQ("1,5", S);
  ReplaceAltDecimalSep(S, "1,5");
  // Text that already uses the default separator is returned unchanged.
  EXPECT_EQ("1,5", S);
  S = "2.5";
  ReplaceAltDecimalSepInPlace(S);
  EXPECT_EQ("2,5", S);
  // CommaToDotAnsi turns a comma into a dot whatever the default separator is, and again only the
  // first one.
  CommaToDotAnsi(S, "1,5,5");
  EXPECT_EQ("1.5,5", S);
  S = "3,5";
  CommaToDotInPlace(S);
  EXPECT_EQ("3.5", S);
  // Readers and writers of this module do not follow the platform separator.
  long double V = 0;
  EXPECT_EQ(0, TryTextToFloatAnsi("1.5", V));
  EXPECT_EQ(1.5L, V);
  DoubleToText(S, 1.5);
  EXPECT_EQ("1.5", S);
}

TEST_F(FloatTexts, Writers) {
  std::string S;
  // FloatToTextF takes the format, then the precision, then the digits.
  FloatToTextF(S, ffGeneral, 15, 0, 1234.5L);
  EXPECT_EQ("1234.5", S);
  // Four significant digits of 1234.5 give 1.234, with ties to even; the exponent has a sign and
  // at least two digits.
  FloatToTextF(S, ffExponent, 4, 2, 1234.5L);
  EXPECT_EQ("1.234E+03", S);  // the exact binary 1234.5 rounds half to even
  // 1234567.25 rounded to one decimal is a tie and goes to even, giving .2.
  FloatToTextF(S, ffNumber, 15, 1, 1234567.25L);
  EXPECT_EQ("1234567.2", S);  // no thousand separator
  FloatToTextFixed(S, 15, 2, 3.14159L);
  EXPECT_EQ("3.14", S);
  FloatToTextFixed(S, 15, 2, std::nanl(""));
  EXPECT_EQ("NaN", S);
  // Single, double and extended precision write 6, 15 and 18 significant digits.
  FloatToTextPrec(S, fpSingle, 1.0L / 3);
  EXPECT_EQ("0.333333", S);
  FloatToTextPrec(S, fpDouble, 1.0L / 3);
  EXPECT_EQ("0.333333333333333", S);
  FloatToTextPrec(S, fpExtended, 1.0L / 3);
  EXPECT_EQ("0.333333333333333333", S);
  // The width-specific writers give the shortest text for 0.1 in each width, switch to exponent
  // form for 1.5e20, and write infinities as INF and -INF.
  SingleToText(S, 0.1f);
  EXPECT_EQ("0.1", S);
  DoubleToText(S, 0.1);
  EXPECT_EQ("0.1", S);
  ExtendedToText(S, 0.1L);
  EXPECT_EQ("0.1", S);
  DoubleToText(S, 1.5e20);
  EXPECT_EQ("1.5E+20", S);
  SingleToText(S, -INFINITY);
  EXPECT_EQ("-INF", S);
  ExtendedToText(S, LongInf);
  EXPECT_EQ("INF", S);
  // Currency is written with four decimals, and a negative amount goes in parentheses instead of
  // taking a minus sign.
  CurrToText(S, Currency{-15000});
  EXPECT_EQ("(1.5000)", S);
  CurrToText(S, Currency{12345678900000});
  EXPECT_EQ("1234567890.0000", S);
}

TEST_F(FloatTexts, FormatFloatExp) {
  struct Case {
    const char* Src;
    TFloatExpStyle Style;
    bool Spaced;
    const char* Result;
  } Cases[] = {
      {"1234.5", fesAppendSI, false, "1.2345k"},  {"0.00123", fesAppendSI, false, "1.23m"},
      {"12000", fesAppendSI, false, "12k"},       {"100", fesAppendSI, false, "100"},
      {"-0.5", fesAppendSI, false, "-500m"},      {"1.5E+20", fesAppendSI, false, "150E18"},
      {"1.5E-7", fesAppendSI, false, "150n"},     {"2.2E-11", fesAppendSI, false, "22p"},
      {"1234.5", fesIncludeSI, false, "1k2345"},  {"1234.5", fesGroup, false, "1.2345E3"},
      {"1234.5", fesAppendSI, true, "1.234 5 k"}, {"1234567.5", fesIncludeSI, true, "1M 234 567 5"},
      {"4700", fesIncludeSI, false, "4k7"},       {"4000", fesIncludeSI, false, "4k"},
      {"1,5E+3", fesAppendSI, false, "1,5k"},     {"2,5", fesAppendSI, false, "2,5"},
      {"12345", fesGroup, true, "12.345 E3"},     {"1E+15", fesAppendSI, false, "1E15"},
      {"0", fesAppendSI, false, "0"},             {"5", fesGroup, false, "5"},
      {"-INF", fesAppendSI, false, "-INF"},       {"NaN", fesGroup, false, "NaN"},
      {"INF", fesIncludeSI, false, "INF"},        {"", fesGroup, false, ""},
  };
  // fesAppendSI moves the exponent into a trailing SI letter: 1.5E-7 becomes 150n. An exponent
  // without a letter becomes a multiple of 3 after E: 1E+15 becomes 1E15, and 1.5E+20 becomes
  // 150E18. fesIncludeSI puts the letter where the separator was, so 4700 becomes 4k7, and
  // fesGroup keeps E with a multiple-of-3 exponent. The spaced forms split the fraction digits
  // into threes. S starts as "old" to show that the output replaces it, even for empty input.
  for (const auto& C : Cases) {
    std::string S = "old";
    FormatFloatExp(S, C.Src, C.Style, C.Spaced);
    EXPECT_EQ(C.Result, S) << C.Src;
  }
}

TEST_F(FloatTexts, StyledWriters) {
  std::string S;
  DoubleToStyledText(S, fesAppendSI, true, false, 1234.5);
  EXPECT_EQ("1.2345k", S);
  SingleToStyledText(S, fesIncludeSI, true, false, 4700.0f);
  EXPECT_EQ("4k7", S);
  ExtendedToStyledText(S, fesGroup, true, false, 1.5e20L);
  EXPECT_EQ("150E18", S);
  ExtendedToStyledText(S, fesAppendSI, false, false, std::nanl(""));
  EXPECT_EQ("NaN", S);
  SingleToStyledText(S, fesDefault, false, false, 1234.5f);
  EXPECT_EQ("1234.5", S);
  SetDefaultDecimalSeparator(',');
  DoubleToStyledText(S, fesAppendSI, false, false, 1234.5);
  // With the second flag false, the separator comes from the platform, here ','; with it true,
  // output uses '.'.
  EXPECT_EQ("1,2345k", S);  // follows the platform separator without UseDot
  DoubleToStyledText(S, fesAppendSI, true, false, 1234.5);
  EXPECT_EQ("1.2345k", S);
  DoubleToStyledText(S, fesDefault, false, false, 0.5);
  EXPECT_EQ("0,5", S);
}
