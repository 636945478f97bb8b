/*
 * Checks the number readers of keStrNumbers against fixed tables: the digit-run parsers for each
 * radix, the marker-aware radix readers, SI-prefix and comma normalization of float text, and the
 * integer parsers of each width built on top of them. Most readers share one result code: -1 for a
 * null pointer or empty text, 0 for success, and otherwise the 1-based position of the first byte
 * that could not be read. Where a std::string form exists, a table case runs it as well as the
 * length-taking Ansi form, so the two must agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SysUtils.h"
#include "keStrNumbers.h"

namespace {

// The parsers take a signed 32-bit length, so strlen is narrowed here once instead of at every
// call.
int32_t Len(const char* S) { return static_cast<int32_t>(std::strlen(S)); }

}  // namespace

TEST(ParseDigitRuns, CodesAndValues) {
  // V starts at 77 so that a call which must not store anything can be detected.
  uint64_t V = 77;
  EXPECT_EQ(-1, ParseDecAnsi(nullptr, 3, V));
  EXPECT_EQ(-1, ParseDecAnsi("12", 0, V));
  // A bad first byte gives code 1 and leaves V as it was. A later bad byte still stores the digits
  // read so far, as "12a4" shows.
  EXPECT_EQ(1, ParseDecAnsi("x1", 2, V));
  EXPECT_EQ(77u, V);  // untouched on a bad first byte
  EXPECT_EQ(3, ParseDecAnsi("12a4", 4, V));
  EXPECT_EQ(12u, V);
  // The text is 2^64 + 1, twenty digits long; taken modulo 2^64 it leaves 1.
  EXPECT_EQ(0, ParseDecAnsi("18446744073709551617", 20, V));
  EXPECT_EQ(1u, V);  // wraps without a check

  V = 77;
  // Zero length counts as empty even with a valid pointer, and V keeps 77.
  EXPECT_EQ(-1, ParseHexAnsi("1", 0, V));
  EXPECT_EQ(77u, V);
  EXPECT_EQ(0, ParseHexAnsi("1aF", 3, V));
  EXPECT_EQ(0x1AFu, V);
  // 'g' is the second byte, so the code is 2, while V already holds the leading digit 1.
  EXPECT_EQ(2, ParseHexAnsi("1g", 2, V));
  EXPECT_EQ(1u, V);
  // Seventeen hex digits give 16^16 + 1 = 2^64 + 1, which again comes out as 1.
  EXPECT_EQ(0, ParseHexAnsi("10000000000000001", 17, V));
  EXPECT_EQ(1u, V);
  // Hex digits are read in either case, in the UTF-16 reader as well.
  EXPECT_EQ(0, ParseHexWide(u"fF0", 3, V));
  EXPECT_EQ(0xFF0u, V);
  EXPECT_EQ(2, ParseHexWide(u"1\u0131", 2, V));  // a unit above 255 is no digit
  EXPECT_EQ(0, ParseOctAnsi("777", 3, V));
  EXPECT_EQ(511u, V);
  // '8' is no octal digit, so reading stops at position 2.
  EXPECT_EQ(2, ParseOctAnsi("18", 2, V));
}

// Binary reading stops after 64 digits. Sixty-four ones fill every bit, and a 65th digit yields
// code 64 with the value of the first 64 kept.
TEST(ParseDigitRuns, BinaryReadsAtMost64Digits) {
  uint64_t V = 0;
  EXPECT_EQ(0, ParseBinAnsi("1011", 4, V));
  EXPECT_EQ(11u, V);
  // '2' is the third byte, hence code 3.
  EXPECT_EQ(3, ParseBinAnsi("1021", 4, V));
  const std::string Ones64(64, '1'), Ones65(65, '1');
  EXPECT_EQ(0, ParseBinAnsi(Ones64.data(), 64, V));
  EXPECT_EQ(UINT64_MAX, V);
  // V is reset so the 65-digit case has to store the value itself.
  V = 0;
  EXPECT_EQ(64, ParseBinAnsi(Ones65.data(), 65, V));
  EXPECT_EQ(UINT64_MAX, V);
  EXPECT_EQ(-1, ParseBinAnsi("1", 0, V));
}

// ParseRadixAnsi needs an explicit marker and returns the value, putting the code in Err. It
// accepts the lowercase prefixes 0x, 0b, 0o and 0d, the bare markers x, b, o, d and $, and the
// suffixes h, b, o and d. An uppercase 0X, a bare number or a marker with no digits gives -1.
// Error positions count from the first digit after the marker: in "0b102" the '2' is digit 3, and
// "dead" is read as the decimal marker d followed by "ead", so it fails at 1.
TEST(ParseRadix, MarkersAndErrorPositions) {
  struct Case {
    const char* Text;
    int32_t Err;
    uint64_t Value;
  } Cases[] = {
      {"0x1F", 0, 31},        {"$ff", 0, 255},          {"x10", 0, 16},         {"1Fh", 0, 31},
      {"0b101", 0, 5},        {"b1", 0, 1},             {"101b", 0, 5},         {"0o17", 0, 15},
      {"o17", 0, 15},         {"17o", 0, 15},           {"0d99", 0, 99},        {"d5", 0, 5},
      {"5d", 0, 5},           {"0xFFFFFFFFFFFFFFFF", 0, UINT64_MAX},
      {"0x", -1, 0},          {"0", -1, 0},             {"b", -1, 0},           {"0X1F", -1, 0},
      {"12", -1, 0},          {"1Fx", -1, 0},           {"", -1, 0},
      {"0b102", 3, 0},        {"d10h", 3, 0},           {"dead", 1, 0},         {"1Gh", 2, 0},
  };
  for (const auto& C : Cases) {
    // Err is preset to 99 so each case proves the call writes it.
    int32_t Err = 99;
    const uint64_t V = ParseRadixAnsi(C.Text, Len(C.Text), Err);
    EXPECT_EQ(C.Err, Err) << C.Text;
    // The value is checked only where Err is 0.
    if (C.Err == 0) {
      EXPECT_EQ(C.Value, V) << C.Text;
    }
  }
  int32_t Err = 0;
  // A null pointer returns 0 and sets Err to -1 despite the length of 4.
  EXPECT_EQ(0u, ParseRadixAnsi(nullptr, 4, Err));
  EXPECT_EQ(-1, Err);
}

// The prefixed readers fix the radix, so markers are optional ("ff" and "17" are read as they
// stand) and accepted in either case ("0X1F", "ffH"). The hex and octal readers count an error
// position from the first digit, so "0x1G" and "o18" both give 2. The binary reader counts from
// the start of the text, so "0b12" gives 4 and "b12" gives 3.
TEST(ParseRadix, OneRadixWithOptionalMarkers) {
  struct Case {
    // All three readers share this signature, so one table can drive them.
    int32_t (*Reader)(const char*, int32_t, uint64_t&);
    const char* Text;
    int32_t Code;
    uint64_t Value;
  } Cases[] = {
      {ParseHexPrefixedAnsi, "0x1f", 0, 31}, {ParseHexPrefixedAnsi, "0X1F", 0, 31},
      {ParseHexPrefixedAnsi, "$ff", 0, 255}, {ParseHexPrefixedAnsi, "X10", 0, 16},
      {ParseHexPrefixedAnsi, "ffH", 0, 255}, {ParseHexPrefixedAnsi, "ff", 0, 255},
      {ParseHexPrefixedAnsi, "0x1G", 2, 0},  {ParseHexPrefixedAnsi, "1Gh", 2, 0},
      {ParseHexPrefixedAnsi, "0x", -1, 0},   {ParseHexPrefixedAnsi, "", -1, 0},
      {ParseOctPrefixedAnsi, "0o17", 0, 15}, {ParseOctPrefixedAnsi, "o17", 0, 15},
      {ParseOctPrefixedAnsi, "17o", 0, 15},  {ParseOctPrefixedAnsi, "17", 0, 15},
      {ParseOctPrefixedAnsi, "o18", 2, 0},
      {ParseBinPrefixedAnsi, "0b101", 0, 5}, {ParseBinPrefixedAnsi, "b11", 0, 3},
      {ParseBinPrefixedAnsi, "110b", 0, 6},  {ParseBinPrefixedAnsi, "0b12", 4, 0},
      {ParseBinPrefixedAnsi, "b12", 3, 0},   {ParseBinPrefixedAnsi, "12b", 2, 0},
      {ParseBinPrefixedAnsi, "b", -1, 0},
  };
  for (const auto& C : Cases) {
    uint64_t V = 0;
    EXPECT_EQ(C.Code, C.Reader(C.Text, Len(C.Text), V)) << C.Text;
    if (C.Code == 0) {
      EXPECT_EQ(C.Value, V) << C.Text;
    }
  }
}

// Each radix reader comes in four shapes: a throwing form that returns the value, a Code form that
// returns the result code, a Try form that returns success, and a Def form that returns the given
// default on failure. "o19" fails at its second digit, so OctPrefixedToIntDef falls back to 9.
TEST(ParseRadix, StringForms) {
  uint64_t V = 0;
  EXPECT_EQ(0xABCu, HexToInt("abc"));
  EXPECT_EQ(8u, OctToInt("10"));
  EXPECT_EQ(5u, BinToInt("101"));
  EXPECT_EQ(2, HexToIntCode("1G", V));
  EXPECT_FALSE(TryHexToInt("$1", V));  // the core forms take no markers
  EXPECT_TRUE(TryOctToInt("17", V));
  EXPECT_EQ(15u, V);
  EXPECT_EQ(-1, BinToIntCode("", V));
  EXPECT_TRUE(TryHexPrefixedToInt("0x10", V));
  EXPECT_EQ(16u, V);
  EXPECT_EQ(16u, HexPrefixedToIntDef("$10", 7));
  EXPECT_EQ(7u, HexPrefixedToIntDef("zz", 7));
  EXPECT_EQ(2, OctPrefixedToIntCode("o19", V));
  EXPECT_EQ(9u, OctPrefixedToIntDef("o19", 9));
  EXPECT_TRUE(TryBinPrefixedToInt("0b11", V));
  EXPECT_EQ(3u, V);
  EXPECT_EQ(4u, BinPrefixedToIntDef("100b", 0));

  // The message embeds the text as given, so the empty binary text leaves two spaces in a row.
  struct Raise {
    uint64_t (*Fn)(std::string_view);
    const char* Text;
    const char* Message;
  } Raises[] = {
      {HexToInt, "1G", "Error when converting a hexadecimal number 1G to Integer"},
      {OctToInt, "9", "Error when converting an octal number 9 to Integer"},
      {BinToInt, "", "Error when converting a binary number  to Integer"},
  };
  for (const auto& R : Raises) {
    try {
      R.Fn(R.Text);
      // Reached only when the call returns instead of throwing EConvertError.
      ADD_FAILURE() << R.Text;
    } catch (const EConvertError& E) {
      EXPECT_EQ(R.Message, E.Message());
    }
  }
}

// NormalizeFloatTextAnsi rewrites an SI letter as a decimal point plus an exponent, turning "1k5"
// into "1.5E+3". A trailing letter only appends the exponent ("100n" to "100E-9"), and a leading
// one gets "0." in front ("m5" to "0.5E-3"). Only the first comma becomes a point, so "1,5,5"
// gives "1.5,5", and a leading comma gets a zero ("0.5"). A lone letter, two letters or plain
// digits stay unchanged and leave IsFloat false.
TEST(NormalizeFloatText, SILettersCommasAndLeadingPoint) {
  struct Case {
    const char* Text;
    const char* Result;
    bool IsFloat;
  } Cases[] = {
      {"1k5", "1.5E+3", true},    {"2,5M", "2.5E+6", true},       {"100n", "100E-9", true},
      {"4.7u", "4.7E-6", true},   {"1a", "1E-18", true},          {"5\xB5", "5E-6", true},
      {"m5", "0.5E-3", true},     {"3K", "3E+3", true},           {"1Y", "1E+24", true},
      {"k", "k", false},          {"5\xC2\xB5", "5\xC2\xB5", false},  // UTF-8 micro sign: no letter
      {",5", "0.5", true},        {"1,000.5", "1.000.5", true},   {"12", "12", false},
      {"1e5", "1e5", true},       {"1,5,5", "1.5,5", true},       {"kk5", "kk5", false},
      {"", "", false},
  };
  for (const auto& C : Cases) {
    // S and IsFloat start with values the call must overwrite: "old" and the opposite of the
    // expected flag.
    std::string S = "old";
    bool IsFloat = !C.IsFloat;
    NormalizeFloatTextAnsi(S, C.Text, Len(C.Text), IsFloat);
    EXPECT_EQ(C.Result, S) << C.Text;
    EXPECT_EQ(C.IsFloat, IsFloat) << C.Text;
    // The std::string form has to yield the same text.
    NormalizeFloatText(S, C.Text);
    EXPECT_EQ(C.Result, S) << C.Text;
  }
  std::string S = "old";
  bool IsFloat = true;
  // A null pointer yields an empty text and false, whatever the length.
  NormalizeFloatTextAnsi(S, nullptr, 5, IsFloat);
  EXPECT_EQ("", S);
  EXPECT_FALSE(IsFloat);
}

// SIPrefixExponent maps each of the 17 SI letters to its exponent text. K and k both give E+3, and
// u and the byte 0xB5 both give E-6.
TEST(NormalizeFloatText, PrefixTable) {
  const char* Letters = "YZPTGMKkmu\xB5npfazy";
  const char* Exponents[] = {"E+24", "E+21", "E+15", "E+12", "E+9",  "E+6",  "E+3",  "E+3", "E-3",
                             "E-6",  "E-6",  "E-9",  "E-12", "E-15", "E-18", "E-21", "E-24"};
  for (int I = 0; I < 17; ++I) {
    std::string S;
    SIPrefixExponent(S, Letters[I]);
    EXPECT_EQ(Exponents[I], S) << Letters[I];
    // Each letter must also be in SILetters, and the count checked below leaves room for no
    // others.
    EXPECT_TRUE(InCharSet(Letters[I], SILetters));
  }
  EXPECT_EQ(17, CountSetMembers(SILetters));
  std::string S = "x";
  // A letter outside the table clears S instead of leaving "x", for 'E' as for 'h'.
  SIPrefixExponent(S, 'E');
  EXPECT_EQ("", S);
  SIPrefixExponent(S, 'h');
  EXPECT_EQ("", S);
}

// ParseInt32Ansi accepts radix markers, SI letters and float text, rounding a fraction half to
// even: 1.5 and 2.5 both give 2, 3.5 gives 4, and -2.5 gives -2. Code 1 marks an out-of-range or
// unreadable number. Any other code is the position of the bad byte after normalization, so
// "1,5,5", rewritten to "1.5,5", fails at 4. At the upper limit, 2147483646.6 rounds to INT32_MAX,
// yet 2147483647.4 is refused.
TEST(ParseInt32, RadixSIFloatsAndLimits) {
  struct Case {
    const char* Text;
    int32_t Code;
    int32_t Value;
  } Cases[] = {
      {"1k", 0, 1000},          {"2,5k", 0, 2500},        {"1.5", 0, 2},            {"2.5", 0, 2},
      {"3.5", 0, 4},            {"-2.5", 0, -2},          {"0.5", 0, 0},            {",5", 0, 0},
      {"12h", 0, 18},           {"10b", 0, 2},            {"o17", 0, 15},           {"$7FFFFFFF", 0, 2147483647},
      {"-1k", 0, -1000},        {"1e3", 0, 1000},         {"2147483647", 0, INT32_MAX},
      {"-2147483648", 0, INT32_MIN},                      {"2147483646.6", 0, INT32_MAX},
      {"0x80000000", 1, INT32_MIN},                       {"2147483648", 1, INT32_MIN},
      {"1e10", 1, 0},           {"2147483647.4", 1, 0},           {"-2147483648.5", 1, 0},  {"99999999999999999999", 1, 0},
      {"1e99999", 1, 0},        {"abc", 1, 0},            {"12x", 3, 0},            {"12 ", 3, 0},
      {"1,5,5", 4, 0},          {"", -1, 0},
  };
  for (const auto& C : Cases) {
    // 12345 exposes a call that stores nothing.
    int32_t V = 12345;
    EXPECT_EQ(C.Code, ParseInt32Ansi(C.Text, Len(C.Text), V)) << C.Text;
    // A nonzero value on a failing case is the low-bit result that is still stored, as with
    // "0x80000000" giving INT32_MIN.
    if (C.Code == 0 || C.Value != 0) {
      EXPECT_EQ(C.Value, V) << C.Text;
    }
  }
  int32_t V = 5;
  // A null pointer gives -1 and leaves V at 5.
  EXPECT_EQ(-1, ParseInt32Ansi(nullptr, 3, V));
  EXPECT_EQ(5, V);
}

// Each text is parsed at all four widths, both by the pointer form and by the TextTo...Code form.
// "-1" and "-0.4" fail the unsigned widths while "-0" passes. "0xFFFFFFFFFFFFFFFF" gives -1 with
// code 0 as Int64 but is out of range as Int32. A sign followed by nothing readable gives code 2.
TEST(ParseIntegers, WidthsAndTheirLimits) {
  // Code for each width: Int32, UInt32, Int64, UInt64 (0 means the value below).
  struct Case {
    const char* Text;
    int32_t C32, CU32, C64, CU64;
    int64_t Value;  // the value where the code is 0 (read in the width)
  } Cases[] = {
      {"42", 0, 0, 0, 0, 42},
      {"+7", 0, 0, 0, 0, 7},
      {"007", 0, 0, 0, 0, 7},
      {"-0", 0, 0, 0, 0, 0},
      {"+-5", 2, 2, 2, 2, 0},
      {"+", 2, 2, 2, 2, 0},
      {"-1", 0, 1, 0, 1, -1},
      {"4294967295", 1, 0, 0, 0, 4294967295},
      {"4294967296", 1, 1, 0, 0, 4294967296},
      {"9223372036854775807", 1, 1, 0, 0, INT64_MAX},
      {"-9223372036854775808", 1, 1, 0, 1, INT64_MIN},
      {"9223372036854775808", 1, 1, 1, 0, INT64_MIN},  // UInt64: 2^63
      {"18446744073709551615", 1, 1, 1, 0, -1},         // UInt64: max
      {"18446744073709551616", 1, 1, 1, 1, 0},
      {"0xFFFFFFFFFFFFFFFF", 1, 1, 0, 0, -1},
      {"9.3e18", 1, 1, 1, 0, static_cast<int64_t>(9300000000000000000u)},
      {"-0.4", 0, 1, 0, 1, 0},
      {"1.9E19", 1, 1, 1, 1, 0},
      {"2.5", 0, 0, 0, 0, 2},
      {"1M", 0, 0, 0, 0, 1000000},
      {"", -1, -1, -1, -1, 0},
      {"x", 1, 1, 1, 1, 0},
  };
  for (const auto& C : Cases) {
    int32_t V32 = 0;
    uint32_t VU32 = 0;
    int64_t V64 = 0;
    uint64_t VU64 = 0;
    // The string form called next overwrites V32, so the value check below covers that form.
    EXPECT_EQ(C.C32, ParseInt32Ansi(C.Text, Len(C.Text), V32)) << C.Text;
    EXPECT_EQ(C.C32, TextToInt32Code(C.Text, V32)) << C.Text;
    if (C.C32 == 0) {
      EXPECT_EQ(static_cast<int32_t>(C.Value), V32) << C.Text;
    }
    EXPECT_EQ(C.CU32, ParseUInt32Ansi(C.Text, Len(C.Text), VU32)) << C.Text;
    EXPECT_EQ(C.CU32, TextToUInt32Code(C.Text, VU32)) << C.Text;
    if (C.CU32 == 0) {
      EXPECT_EQ(static_cast<uint32_t>(C.Value), VU32) << C.Text;
    }
    EXPECT_EQ(C.C64, ParseInt64Ansi(C.Text, Len(C.Text), V64)) << C.Text;
    EXPECT_EQ(C.C64, TextToInt64Code(C.Text, V64)) << C.Text;
    if (C.C64 == 0) {
      EXPECT_EQ(C.Value, V64) << C.Text;
    }
    EXPECT_EQ(C.CU64, ParseUInt64Ansi(C.Text, Len(C.Text), VU64)) << C.Text;
    EXPECT_EQ(C.CU64, TextToUInt64Code(C.Text, VU64)) << C.Text;
    if (C.CU64 == 0) {
      EXPECT_EQ(static_cast<uint64_t>(C.Value), VU64) << C.Text;
    }
  }
  // The unsigned 64-bit float limit is the decimal constant 1.84467440737095E19.
  uint64_t U = 0;
  // 1.84467440737095E19 is accepted and stored as the double it denotes converted to uint64_t,
  // while 1.84467440737096E19 lies above the limit.
  EXPECT_EQ(0, TextToUInt64Code("1.84467440737095E19", U));
  EXPECT_EQ(static_cast<uint64_t>(18446744073709500000.0), U);
  EXPECT_EQ(1, TextToUInt64Code("1.84467440737096E19", U));
  // A plain text out of the 32-bit range still delivers its low bits.
  int32_t V = 0;
  // 4294967297 is 2^32 + 1, so V receives 1 along with code 1.
  EXPECT_EQ(1, TextToInt32Code("4294967297", V));
  EXPECT_EQ(1, V);
}

// Try forms return success and Def forms return the default on failure. TryDef forms do both,
// storing the default in the output when they fail. A negative text fails the unsigned forms, so
// TextToUInt32Def("-7", 7) returns 7. "1G" is read as giga, while "1b" is the binary suffix and
// gives 1.
TEST(ParseIntegers, ConvenienceForms) {
  int32_t V = 0;
  EXPECT_TRUE(TryTextToInt32("0x10", V));
  EXPECT_EQ(16, V);
  // A trailing space makes the text unreadable.
  EXPECT_FALSE(TryTextToInt32("1 ", V));
  EXPECT_EQ(5, TextToInt32Def("x", 5));
  EXPECT_EQ(-7, TextToInt32Def("-7", 5));
  EXPECT_EQ(7u, TextToUInt32Def("-7", 7));
  EXPECT_EQ(-3, TextToInt64Def("-3", 0));
  EXPECT_EQ(3u, TextToUInt64Def("x", 3));
  EXPECT_FALSE(TryTextToInt32Def("x", V, 9));
  EXPECT_EQ(9, V);
  EXPECT_TRUE(TryTextToInt32Def("4k", V, 9));
  EXPECT_EQ(4000, V);
  uint32_t U32 = 0;
  EXPECT_FALSE(TryTextToUInt32Def("-1", U32, 2));
  EXPECT_EQ(2u, U32);
  int64_t V64 = 0;
  EXPECT_TRUE(TryTextToInt64Def("1G", V64, 0));
  EXPECT_EQ(1000000000, V64);
  uint64_t U64 = 0;
  EXPECT_TRUE(TryTextToUInt64Def("1b", U64, 5));
  EXPECT_EQ(1u, U64);
  EXPECT_TRUE(TryTextToUInt32("4000000000", U32));
  EXPECT_TRUE(TryTextToInt64("-5", V64));
  EXPECT_TRUE(TryTextToUInt64("5", U64));

  // Both bounds are inclusive, and unreadable text lies in no range.
  EXPECT_TRUE(IsInt32InRange("5", 1, 5));
  EXPECT_TRUE(IsInt32InRange("1", 1, 5));
  EXPECT_FALSE(IsInt32InRange("6", 1, 5));
  EXPECT_FALSE(IsInt32InRange("x", INT32_MIN, INT32_MAX));
  EXPECT_TRUE(IsUInt32InRange("4000000000", 3000000000u, UINT32_MAX));  // compared unsigned
  EXPECT_TRUE(IsInt64InRange("-1", -1, -1));
  EXPECT_FALSE(IsUInt64InRange("0", 1, 2));
}

// ReadDecDigitsAnsi reads up to a zero byte. ErrPos is 0 after a full run and otherwise the
// 1-based position where reading stopped, so empty text stops at 1. A digit that would overflow is
// refused: for 2^64 the twentieth digit is left out, keeping 1844674407370955161 with ErrPos 20.
TEST(ReadDecDigits, StopsAtNonDigitOrOverflow) {
  struct Case {
    const char* Text;
    uint64_t Value;
    int32_t ErrPos;
  } Cases[] = {
      {"123", 123, 0},
      {"007", 7, 0},
      {"12a", 12, 3},
      {"", 0, 1},
      {"18446744073709551615", UINT64_MAX, 0},
      {"18446744073709551616", 1844674407370955161u, 20},
  };
  for (const auto& C : Cases) {
    // Both outputs start at 99 so each case proves both are written.
    uint64_t V = 99;
    int32_t Err = 99;
    ReadDecDigitsAnsi(C.Text, V, Err);
    EXPECT_EQ(C.Value, V) << C.Text;
    EXPECT_EQ(C.ErrPos, Err) << C.Text;
  }
}
