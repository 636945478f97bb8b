/*
 * Checks runtime library routines against literal results: Format and its EConvertError cases,
 * memory and file streams, UTF-8 and UTF-16 conversion, dates as day counts, and the seeded random
 * generator. The random test clears its hook at the end so that later calls draw from the
 * generator again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Classes.h"
#include "DateUtils.h"
#include "Random.h"
#include "SysUtils.h"
#include "TestEnv.h"
#include "Unicode.h"

// Each Got is built while the array is initialised, so a throw in any one call ends the whole
// test. Negative numbers print in the width of their argument: -1 as an int gives FFFFFFFF, while
// -5000000000LL wraps at 2^64 to 18446744068709551616.
TEST(Format, PascalRules) {
  struct Case {
    std::string Got, Want;
  } Cases[] = {
      {Format("List index (%d) out of bounds", -1), "List index (-1) out of bounds"},
      {Format("Duplicates not allowed in this list ($0%x)", 0), "Duplicates not allowed in this list ($00)"},
      {Format("%x", 255), "FF"},
      {Format("%x", -1), "FFFFFFFF"},
      {Format("%.4x", 0xAB), "00AB"},
      {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
      {Format("%.3d", 7), "007"},
      {Format("%s and %s", "a", std::string("b")), "a and b"},
      {Format("%1:s %0:s", "x", "y"), "y x"},
      {Format("%.2f", 2.345), "2.35"},
      {Format("%n", 1234567.5), "1,234,567.50"},
      {Format("%*d", 4, 1), "   1"},
      {Format("100%%"), "100%"},
      {Format("%u", 4000000000u), "4000000000"},
      {Format("%s", std::u16string(u"Привіт")), "Привіт"},
      {Format("%u|%u", -1, -5000000000LL), "4294967295|18446744068709551616"},
      {Format("%x", -5000000000LL), "FFFFFFFED5FA0E00"},
      {Format("%8.3d|%-8.3d|", -7, -7), "    -007|-007    |"},
      {Format("%20p|", reinterpret_cast<const void*>(0x1234)), "    0000000000001234|"},
      {Format("%-6.2s|%.0s|%3s|%s", "abcdef", "abc", "abcdef", 'x'), "ab    ||abcdef|x"},
      {Format("%10.2e|%.3e|%e", 5.0, -0.000123, 1e300), "  5.0E+000|-1.23E-004|1.00000000000000E+300"},
      {Format("%g|%.3g|%12g|", 1e20, 1234.5678, -2.5), "1E+20|1.23E+03|        -2.5|"},
      {Format("%n|%.0n|%15n|", -1234567.891, 999.5, 1234.5), "-1,234,567.89|1,000|       1,234.50|"},
      {Format("%*d|%-*d|%*.*f", -5, 3, 5, 3, 8, 3, 2.0), "3|3    |   2.000"},
      {Format("%.20f", 0.1), "0.10000000000000000555"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Want, C.Got);
}

// An argument of the wrong kind, too few arguments and an unknown letter all raise EConvertError.
TEST(Format, BadSpecifierRaisesConvertError) {
  try {
    Format("%d", "text");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ("Format '%d' invalid or incompatible with argument", E.Message());
  }
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
  EXPECT_THROW(Format("%q", 1), EConvertError);
}

// Fixed notation keeps every digit: 1e600 has 601 integer digits, and ".00" brings it to 604
// characters; "0.5" followed by 599 zeros makes 602.
TEST(Format, FixedTextIsNeverCut) {
  const std::string Big = Format("%.2f", 1e600L);
  EXPECT_EQ(604u, Big.size());
  EXPECT_EQ("1", Big.substr(0, 1));
  EXPECT_EQ(".00", Big.substr(Big.size() - 3));
  const std::string Long = Format("%.600f", 0.5);
  EXPECT_EQ(602u, Long.size());
  EXPECT_EQ(std::string(599, '0'), Long.substr(3));
}

// Read returns what it could get, 4 of the 8 asked from position 2, and 0 at the end. ReadBuffer
// raises when fewer bytes remain than asked, here 1 left at position 5 for 2 wanted. Shrinking the
// size below the position pulls the position back to the new size.
TEST(Streams, MemoryStreamReadWriteSeek) {
  TMemoryStream M;
  M.WriteBuffer("abcdef", 6);
  EXPECT_EQ(6, M.GetSize());
  M.SetPosition(2);
  char B[8] = {};
  EXPECT_EQ(4, M.Read(B, 8));
  EXPECT_STREQ("cdef", B);
  EXPECT_EQ(0, M.Read(B, 1));
  M.SetPosition(5);
  try {
    M.ReadBuffer(B, 2);
    FAIL();
  } catch (const EReadError& E) {
    EXPECT_EQ("Stream read error", E.Message());
  }
  M.SetSize(3);
  EXPECT_EQ(3, M.GetPosition());
  EXPECT_EQ(-1, M.Seek(-1, soBeginning));
}

// Each stream lives in its own block, so its destructor closes the file before the next one opens
// it. A read-only stream's Write returns 0 rather than raising.
TEST(Streams, FileStreamModesAndErrors) {
  testenv::TempDir D;
  {
    TFileStream F(D / "a.bin", fmCreate);
    F.WriteBuffer("xyz", 3);
  }
  {
    TFileStream F(D / "a.bin", fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(3, F.GetSize());
    EXPECT_EQ(0, F.Write("q", 1));  // read-only
  }
  TMemoryStream M;
  M.LoadFromFile(D / "a.bin");
  EXPECT_EQ(std::string("xyz"), std::string(reinterpret_cast<char*>(M.Memory()), 3));
  try {
    TFileStream F(D / "missing", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& E) {
    EXPECT_EQ("Unable to open file \"" + (D / "missing") + "\": No such file or directory", E.Message());
  }
  EXPECT_THROW(TFileStream(D / "no/such/dir", fmCreate), EFCreateError);
}

// Bad input becomes '?': a truncated sequence gives one and decoding resumes at 'A', and an
// overlong pair gives one for both bytes. Under code page 65001 (UTF-8), a lone 0xC3 and Ї have no
// single-unit form, so both also become '?'.
TEST(Unicode, ConversionsAndCodePageUnits) {
  EXPECT_EQ(u"Ґанок ї", UTF8ToUTF16("Ґанок ї"));
  EXPECT_EQ("Ґанок ї", UTF16ToUTF8(u"Ґанок ї"));
  EXPECT_EQ("\xF0\x9F\x98\x80", UTF16ToUTF8(u"\U0001F600"));
  EXPECT_EQ(u"?A", UTF8ToUTF16("\xE2\x82" "A"));         // truncated sequence
  EXPECT_EQ(u"?", UTF8ToUTF16("\xC0\xAF"));              // overlong: one "?"
  EXPECT_EQ("?", UTF16ToUTF8(std::u16string(1, 0xD800)));  // lone surrogate
  EXPECT_EQ('A', NarrowCharSys(u'A'));
  EXPECT_EQ('?', NarrowCharSys(u'ї'));
  EXPECT_EQ(u'?', WidenCharSys(0xC3));
  EXPECT_EQ(65001u, DefaultSystemCodePage());
}

// Day 0 is 1899-12-30, so 1970-01-01 is 25569. Taking the last day of January, February and
// December in 1600, 1900 and 2000 tests the leap rules. NaN, infinities and ±1e300 decode to zeros
// rather than raising.
TEST(DateTime, EncodeDecodeRoundTrip) {
  EXPECT_EQ(0.0, EncodeDate(1899, 12, 30));
  EXPECT_EQ(25569.0, EncodeDate(1970, 1, 1));
  EXPECT_EQ(-1.0, EncodeDate(1899, 12, 29));
  for (int Y : {1, 1600, 1900, 2000, 2024, 2026, 9999}) {
    for (int M : {1, 2, 12}) {
      int D = DaysInAMonth(Y, M);
      int Y2, M2, D2;
      DecodeDate(EncodeDate(Y, M, D), Y2, M2, D2);
      EXPECT_EQ(Y, Y2);
      EXPECT_EQ(M, M2);
      EXPECT_EQ(D, D2);
    }
  }
  int H, Mi, S, Ms;
  DecodeTime(EncodeDateTime(2026, 12, 15, 23, 59, 58, 999), H, Mi, S, Ms);
  EXPECT_EQ(23, H); EXPECT_EQ(59, Mi); EXPECT_EQ(58, S); EXPECT_EQ(999, Ms);
  EXPECT_EQ(3, DayOfWeek(EncodeDate(2026, 12, 15)));  // a Tuesday
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ("Invalid argument to date encode", E.Message());
  }
  EXPECT_EQ(1700000000, DateTimeToUnix(UnixToDateTime(1700000000)));
  int Y, M, D;
  for (double Bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300}) {
    DecodeDate(Bad, Y, M, D);
    EXPECT_EQ(0, Y + M + D);
    EXPECT_EQ(0, DayOfWeek(Bad));
  }
}

// With a hook that returns the largest 32-bit value, Random(10) gives 9, the top of its range.
TEST(RandomGen, SeededSequenceRepeatsAndStaysInRange) {
  RandSeed(42);
  int A[5];
  for (int& V : A) V = Random(100);
  RandSeed(42);
  for (int V : A) EXPECT_EQ(V, Random(100));
  for (int I = 0; I < 1000; ++I) {
    int V = Random(7);
    ASSERT_GE(V, 0);
    ASSERT_LT(V, 7);
  }
  EXPECT_EQ(0, Random(0));
  SetRandomHook([]() -> uint32_t { return 0xFFFFFFFFu; });
  EXPECT_EQ(9, Random(10));
  SetRandomHook(nullptr);
}
