/*
 * Checks the number readers and formatters. The readers return 0 on success or a nonzero code, and
 * leave the target as it was on failure. ValFloatScaled shifts the decimal point before
 * converting. FloatToStrF and CurrToStrF render values in general, exponent, fixed, number and
 * currency formats under the given separators and currency layouts.
 */
#include "NumConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumConv, IntegerReaders) {
  struct Case {
    const char* Text;
    int32_t Code;
    int64_t Value;
  } Cases[] = {
      {"0", 0, 0},       {"+5", 0, 5},      {"-17", 0, -17},   {"9223372036854775807", 0, INT64_MAX},
      {"-9223372036854775808", 0, INT64_MIN},                  {"9223372036854775808", 1, 0},
      {"", 1, 0},        {"-", 2, 0},       {"12a", 3, 0},     {" 5", 1, 0},
      {"5 ", 2, 0},      {"$10", 1, 0},     {"99999999999999999999x", 21, 0},
  };
  for (const auto& C : Cases) {
    // 4242 is a sentinel: after a failure V must still hold it.
    int64_t V = 4242;
    // For a stray character the code is its 1-based position, as 3 for 12a and 21 for the x after
    // twenty digits; an out-of-range number made only of digits gives 1.
    EXPECT_EQ(C.Code, ValInt64(C.Text, V)) << C.Text;
    EXPECT_EQ(C.Code == 0 ? C.Value : 4242, V) << C.Text;
  }
  uint64_t U = 7;
  EXPECT_EQ(0, ValUInt64("18446744073709551615", U));
  EXPECT_EQ(UINT64_MAX, U);
  EXPECT_EQ(1, ValUInt64("18446744073709551616", U));
  EXPECT_EQ(1, ValUInt64("-1", U));
  // Negative zero is accepted by the unsigned reader; only a real negative is refused.
  EXPECT_EQ(0, ValUInt64("-0", U));
  EXPECT_EQ(0u, U);
}

TEST(NumConv, FloatReader) {
  struct Case {
    const char* Text;
    int32_t Code;
    long double Value;
  } Cases[] = {
      {"1.5", 0, 1.5L},  {".5", 0, 0.5L},   {"5.", 0, 5.0L},    {"+1E+2", 0, 100.0L},
      {"-2.5e-1", 0, -0.25L},               {"1e-5000", 0, 0.0L},
      {".", 1, 0},       {"", 1, 0},        {"-", 2, 0},        {"1e", 3, 0},
      {"1e+", 4, 0},     {"1ex", 3, 0},     {"1e5x", 4, 0},     {"1.5.5", 4, 0},
      {"1,5", 2, 0},     {"1e5000", 1, 0},  {"inf", 1, 0},      {"nan", 1, 0},
      {"0x10", 2, 0},    {" 1", 1, 0},
  };
  // Codes again mark the first unusable position, as 4 for the second point in 1.5.5 and 3 for the
  // x in 1ex. An overflowing exponent, inf or nan gives 1, while 1e-5000 reads as 0.
  for (const auto& C : Cases) {
    long double V = 42;
    EXPECT_EQ(C.Code, ValFloat(C.Text, V)) << C.Text;
    EXPECT_EQ(C.Code == 0 ? C.Value : 42.0L, V) << C.Text;
  }
  long double V = 0;
  EXPECT_EQ(0, ValFloat("0.1", V));
  EXPECT_EQ(0.1L, V);  // read at full extended width
  EXPECT_EQ(0, ValFloatScaled("0.00005", 4, V));
  EXPECT_EQ(0.5L, V);  // scaled in decimal: exactly a half
  // 2.5E+3 shifted four places gives 25000000.
  EXPECT_EQ(0, ValFloatScaled("2.5E+3", 4, V));
  EXPECT_EQ(25000000.0L, V);
}

TEST(NumConv, FloatFormats) {
  TNumberFormatSettings S;
  S.DecimalSeparator = '.';
  S.ThousandSeparator = ',';
  S.CurrencyString = "$";
  const long double Inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double Value;
    TFloatFormat Format;
    int32_t Precision, Digits;
    const char* Text;
  } Cases[] = {
      {1234.5L, ffGeneral, 15, 0, "1234.5"},
      {0.1L, ffGeneral, 15, 0, "0.1"},
      {0.1L, ffGeneral, 21, 0, "0.100000000000000000001"},
      {1e20L, ffGeneral, 15, 0, "1E+20"},
      {1.5e20L, ffGeneral, 15, 0, "1.5E+20"},
      {1.5e20L, ffGeneral, 15, 3, "1.5E+020"},
      {1e14L, ffGeneral, 15, 0, "100000000000000"},
      {1e15L, ffGeneral, 15, 0, "1E+15"},
      {1e-5L, ffGeneral, 15, 0, "0.00001"},
      {-1.5e-6L, ffGeneral, 15, 0, "-1.5E-6"},
      {123456.0L, ffGeneral, 3, 0, "1.23E+5"},
      {999999.5L, ffGeneral, 6, 0, "1E+6"},
      {-0.0L, ffGeneral, 15, 0, "0"},
      {1234.5L, ffExponent, 5, 2, "1.2345E+03"},
      {-0.00125L, ffExponent, 3, 0, "-1.25E-3"},
      {0.0L, ffExponent, 3, 1, "0.00E+0"},
      {2.5L, ffFixed, 15, 0, "2"},
      {3.5L, ffFixed, 15, 0, "4"},
      {1.23456789L, ffFixed, 4, 6, "1.235000"},
      {9.996L, ffFixed, 4, 1, "10.0"},
      {-0.004L, ffFixed, 15, 2, "0.00"},
      {1e25L, ffFixed, 15, 2, "1E+25"},
      {1234567.891L, ffFixed, 15, 2, "1234567.89"},
      {1234567.891L, ffNumber, 15, 2, "1,234,567.89"},
      {-123.0L, ffNumber, 15, 0, "-123"},
      {1234.5L, ffCurrency, 15, 2, "$1,234.50"},
      {-1.5L, ffCurrency, 15, 2, "($1.50)"},
      {std::nanl(""), ffGeneral, 15, 0, "NaN"},
      {Inf, ffFixed, 15, 2, "INF"},
      {-Inf, ffGeneral, 15, 0, "-INF"},
  };
  // In these cases general format turns to exponent form once the exponent reaches Precision (1e15
  // at 15) or the value is as small as -1.5e-6. Fixed rounds 2.5 to 2 and 3.5 to 4, and uses
  // exponent form for 1e25, which has more integer digits than Precision. Digits sets the least
  // number of exponent digits in general and exponent formats.
  for (const auto& C : Cases) EXPECT_EQ(C.Text, FloatToStrF(C.Value, C.Format, C.Precision, C.Digits, S)) << C.Text;

  // CurrencyFormat 3 puts the symbol after the amount with a space, and NegCurrFormat 1 puts the
  // minus sign before the symbol.
  S.CurrencyFormat = 3;
  S.NegCurrFormat = 1;
  EXPECT_EQ("1.50 $", FloatToStrF(1.5L, ffCurrency, 15, 2, S));
  EXPECT_EQ("-$1.50", FloatToStrF(-1.5L, ffCurrency, 15, 2, S));
  // A zero ThousandSeparator turns digit grouping off.
  S.ThousandSeparator = '\0';
  EXPECT_EQ("1234.50 $", FloatToStrF(1234.5L, ffCurrency, 15, 2, S));

  // FloatToStrF also takes a full TFormatSettings and uses its decimal separator.
  TFormatSettings Comma;
  Comma.DecimalSeparator = ',';
  EXPECT_EQ("1,5", FloatToStrF(1.5L, ffGeneral, 15, 0, Comma));
}

TEST(NumConv, CurrencyFormatsExactly) {
  TNumberFormatSettings S;
  S.ThousandSeparator = '\0';
  struct Case {
    int64_t Scaled;
    TFloatFormat Format;
    int32_t Digits;
    const char* Text;
  } Cases[] = {
      {-15000, ffCurrency, 4, "(1.5000)"},
      {123456789, ffFixed, 2, "12345.68"},
      {INT64_MIN, ffFixed, 4, "-922337203685477.5808"},
      {INT64_MAX, ffGeneral, 0, "922337203685477.5807"},
      {25000, ffFixed, 0, "2"},
      {35000, ffFixed, 0, "4"},
      {15000, ffGeneral, 0, "1.5"},
      {0, ffFixed, 2, "0.00"},
  };
  // Currency holds the amount times 10000, so 123456789 is 12345.6789 and rounds to 12345.68.
  // INT64_MIN and INT64_MAX print every digit, and 25000 and 35000 round to 2 and 4 as the floats
  // 2.5 and 3.5 do.
  for (const auto& C : Cases) EXPECT_EQ(C.Text, CurrToStrF(Currency{C.Scaled}, C.Format, C.Digits, S)) << C.Text;
}
