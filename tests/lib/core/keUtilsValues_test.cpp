/*
 * Checks the value compare, float precision, infinity, clamp, select and swap helpers from
 * keUtils. For doubles the compares follow one ordering: NaN sorts below every other value,
 * including negative infinity, infinities equal themselves, and finite values count as equal
 * within an Epsilon. The clamp and range tests reuse that order for floats. Narrow integer
 * compares return the raw difference, while wide ones return only -1, 0 or 1; the NaN and Inf
 * constants are shared by the tests and only read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "keUtils.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

}  // namespace

// Narrow kinds return A minus B, which always fits in an int32: 0 - 255 = -255 and -32768 - 32767
// = -65535.
TEST(CompareValues, NarrowKindsGiveTheDifference) {
  EXPECT_EQ(-255, CompareUInt8(0, 255));
  EXPECT_EQ(-255, CompareInt8(-128, 127));
  EXPECT_EQ(65535, CompareUInt16(65535, 0));
  EXPECT_EQ(-65535, CompareInt16(-32768, 32767));
  // '\xFF' compares as 255, not -1, so it sorts after 'A' (65) with a difference of 190.
  EXPECT_EQ(255 - 65, CompareAnsiChar('\xFF', 'A'));  // unsigned codes
}

TEST(CompareValues, WideKindsGiveExactlyMinusOneZeroOne) {
  // Wide kinds return only the sign, since A minus B could overflow: INT32_MIN - INT32_MAX would
  // wrap.
  EXPECT_EQ(-1, CompareInt32(INT32_MIN, INT32_MAX));
  EXPECT_EQ(1, CompareInt64(INT64_MAX, INT64_MIN));
  EXPECT_EQ(1, CompareUInt32(0xFFFFFFFFu, 0));
  EXPECT_EQ(1, CompareQWord(UINT64_MAX, 1));
  EXPECT_EQ(0, CompareQWord(7, 7));
  EXPECT_EQ(-1, CompareComp(TComp{-5}, TComp{INT64_MAX}));
  // Values one apart near INT64_MAX still order correctly, which a compare through double would
  // lose because both round to the same double.
  EXPECT_EQ(1, CompareComp(TComp{INT64_MAX}, TComp{INT64_MAX - 1}));  // exact, not rounded
  EXPECT_TRUE(SameComp(TComp{3}, TComp{3}));
  EXPECT_EQ(-1, CompareDateTime(1.0, 2.0));
  // For dates, NaN is neither before nor after anything, unlike the double compare below, where
  // NaN sorts lowest.
  EXPECT_EQ(0, CompareDateTime(NaN, 2.0));
  EXPECT_EQ(0, CompareDateTime(1.0, NaN));
}

// Pointers are ordered by their full address, unsigned: two addresses that
// share their low 32 bits are different.
TEST(CompareValues, PointersByFullUnsignedAddress) {
  auto P = [](uintptr_t V) { return reinterpret_cast<const void*>(V); };
  EXPECT_EQ(-1, ComparePointers(P(0x0000000100001000), P(0x0000000200001000)));
  // Read as a signed 32-bit value, 0x80000000 would be negative; compared unsigned, it sorts above
  // 0x7FFFFFFF.
  EXPECT_EQ(-1, ComparePointers(P(0x7FFFFFFF), P(0x80000000)));
  // Read as a signed 64-bit value, this address would be negative, yet it sorts above 1.
  EXPECT_EQ(1, ComparePointers(P(0xFFFF000000000000), P(0x1)));
  EXPECT_EQ(0, ComparePointers(P(0x1234), P(0x1234)));
}

// Each case runs through the double compare, the extended compare and SameDouble, so all three
// must agree on one rule.
TEST(CompareValues, FloatOrderingRule) {
  struct Case {
    double A, B, Eps;
    int32_t Want;
  } Cases[] = {
      {NaN, NaN, 0, 0},
      {NaN, -Inf, 0, -1},
      {Inf, NaN, 0, 1},
      {5, NaN, 0, 1},
      {Inf, Inf, 0, 0},
      {-Inf, -Inf, 0, 0},
      {-Inf, Inf, 0, -1},
      {-Inf, 5, 0, -1},
      {5, Inf, 0, -1},
      {5, -Inf, 0, 1},
      {1.0, 1.0 + 1e-13, 1e-12, 0},
      {1.0, 1.0 + 1e-13, 0, -1},
      {1.0, 1.5, 0.5, 0},    // a difference equal to Epsilon counts as equal
      {2.0, 2.0, -1, 1},     // a negative Epsilon makes nothing equal
      {-1e308, 1e308, 1, -1},  // the difference overflows to infinity
      {1e308, -1e308, 1, 1},
  };
  // With Epsilon 1e-12, 1.0 and 1.0 + 1e-13 are equal, but with 0 they are ordered; -1e308 minus
  // 1e308 overflows to -Inf, which no Epsilon covers, so its sign decides.
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Want, CompareDouble(C.A, C.B, C.Eps)) << C.A << " " << C.B << " " << C.Eps;
    EXPECT_EQ(C.Want, CompareExtended(C.A, C.B, C.Eps)) << C.A << " " << C.B << " " << C.Eps;
    EXPECT_EQ(C.Want == 0, SameDouble(C.A, C.B, C.Eps));
  }
  // 1.0f and 1.00005f differ by about 5e-5, which lies inside the 1e-4 Epsilon.
  EXPECT_EQ(0, CompareSingle(1.0f, 1.00005f, 1e-4f));
  EXPECT_EQ(-1, CompareSingle(std::nanf(""), -std::numeric_limits<float>::infinity(), 0));
}

// With no Epsilon given, CompareFloat takes FloatPrecisionEpsilon, which is 1e-4 for single, 1e-12
// for double and 1e-15 for extended, so a 5e-5 gap counts as equal only at single and a 1e-13 gap
// only up to double.
TEST(CompareValues, CompareFloatUsesThePrecisionsEpsilon) {
  EXPECT_EQ(0, CompareFloat(fpSingle, 1.0L, 1.00005L));
  EXPECT_EQ(-1, CompareFloat(fpDouble, 1.0L, 1.00005L));
  EXPECT_EQ(0, CompareFloat(fpDouble, 1.0L, 1.0L + 1e-13L));
  EXPECT_EQ(-1, CompareFloat(fpExtended, 1.0L, 1.0L + 1e-13L));
  const auto Seven = static_cast<TFloatPrecision>(7);  // behaves as fpExtended
  EXPECT_EQ(-1, CompareFloat(Seven, 1.0L, 1.0L + 1e-13L));
  EXPECT_TRUE(SameFloat(fpSingle, 2.0L, 2.00001L));
  EXPECT_FALSE(SameFloat(fpExtended, 2.0L, 2.00001L));
}

// A value outside the three named precisions reports the extended properties, as 200 shows, and
// the enum takes one byte.
TEST(FloatPrecision, Properties) {
  struct Case {
    TFloatPrecision P;
    int32_t Size, Bits, Digits;
    long double Eps;
  } Cases[] = {
      {fpSingle, 4, 32, 6, 1e-4L},
      {fpDouble, 8, 64, 15, 1e-12L},
      {fpExtended, 10, 80, 18, 1e-15L},
      {static_cast<TFloatPrecision>(200), 10, 80, 18, 1e-15L},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Size, FloatPrecisionSize(C.P));
    EXPECT_EQ(C.Bits, FloatPrecisionBits(C.P));
    EXPECT_EQ(C.Digits, FloatPrecisionDigits(C.P));
    EXPECT_EQ(C.Eps, FloatPrecisionEpsilon(C.P));
  }
  EXPECT_EQ(1u, sizeof(TFloatPrecision));
}

// The infinity checks accept float, double and long double; NaN of either sign is neither
// infinity, and 1e308 is large but finite.
TEST(FloatValues, InfinityTests) {
  EXPECT_TRUE(IsPosInfinity(Inf));
  EXPECT_FALSE(IsPosInfinity(-Inf));
  EXPECT_TRUE(IsNegInfinity(-std::numeric_limits<float>::infinity()));
  EXPECT_TRUE(IsNegInfinity(-std::numeric_limits<long double>::infinity()));
  EXPECT_FALSE(IsPosInfinity(NaN));
  EXPECT_FALSE(IsNegInfinity(-NaN));
  EXPECT_FALSE(IsPosInfinity(1e308));
}

// Min is checked before Max, so when Min exceeds Max, 7 with (10, 5) becomes 10 and 12 becomes 5.
TEST(ClampValues, IntegersAndMinAboveMax) {
  int32_t V = 7;
  Clamp(V, 10, 5);
  EXPECT_EQ(10, V);
  V = 12;
  Clamp(V, 10, 5);
  EXPECT_EQ(5, V);
  uint8_t B = 200;
  ClampMax(B, 100);
  EXPECT_EQ(100, B);
  int64_t L = -5;
  ClampMin(L, 0);
  EXPECT_EQ(0, L);
  uint64_t Q = 3;
  Clamp(Q, 1, 9);
  EXPECT_EQ(3u, Q);
  // InRange includes both ends of the range.
  EXPECT_TRUE(InRange(int16_t(-3), -3, 3));
  EXPECT_FALSE(InRange(uint32_t(4), 0, 3));
  // TComp clamps the same way as the integer types.
  TComp C{50};
  Clamp(C, TComp{0}, TComp{10});
  EXPECT_EQ(TComp{10}, C);
}

// Floats clamp by the compare order, where NaN is lowest: NaN lies below any Min, so Clamp and
// ClampMin raise it to Min, while ClampMax leaves it unchanged.
TEST(ClampValues, FloatsFollowTheNaNOrder) {
  double V = NaN;
  Clamp(V, 1.0, 2.0);
  EXPECT_EQ(1.0, V);
  V = NaN;
  ClampMax(V, 2.0);
  EXPECT_TRUE(std::isnan(V));
  ClampMin(V, 1.0);
  EXPECT_EQ(1.0, V);
  V = Inf;
  Clamp(V, 0.0, 5.0);
  EXPECT_EQ(5.0, V);
  EXPECT_FALSE(InRange(NaN, 0.0, 5.0));
  // NaN equals NaN in this order, so a NaN Min admits a NaN value.
  EXPECT_TRUE(InRange(NaN, NaN, 5.0));
  EXPECT_TRUE(InRange(5.0, 0.0, 5.0));
  // -Inf lies below -1e308, so it is outside the range.
  EXPECT_FALSE(InRange(-Inf, -1e308, 0.0));
  float F = 3.5f;
  Clamp(F, 0.0f, 1.0f);
  EXPECT_EQ(1.0f, F);
  EXPECT_TRUE(InRange(1.5L, 1.0L, 2.0L));
}

// With two values, IfThen picks one by the flag; with a single string value, the false case gives
// an empty string of the same type.
TEST(SelectValues, IfThen) {
  EXPECT_EQ(3, IfThen(true, 3, 4));
  EXPECT_EQ(4.5, IfThen(false, 3.0, 4.5));
  EXPECT_EQ("abc", IfThen(true, "abc", "def"));
  EXPECT_EQ("", IfThen(false, std::string("abc")));
  EXPECT_EQ(u"ab", IfThen(true, std::u16string(u"ab")));
  EXPECT_EQ(u"", IfThen(false, std::u16string(u"ab")));
  EXPECT_EQ(u"yes", IfThen(false, std::u16string(u"no"), std::u16string(u"yes")));
}

// Swap moves the string buffers rather than copying them, so B ends up holding A's original data
// pointer.
TEST(SwapValues, SwapExchangesStringsWithoutCopying) {
  std::string A(100, 'a'), B = "b";
  const char* TextA = A.data();
  Swap(A, B);
  EXPECT_EQ("b", A);
  EXPECT_EQ(std::string(100, 'a'), B);
  EXPECT_EQ(TextA, B.data());
  double X = 1, Y = 2;
  Swap(X, Y);
  EXPECT_EQ(2, X);
  EXPECT_EQ(1, Y);
}

// Each buffer has a guard byte on both sides, so a write past Size bytes changes a 0xAA or 0xBB
// guard; Size 0 must touch nothing.
TEST(SwapValues, SwapMemoryExchangesExactlySizeBytes) {
  for (int32_t Size : {0, 1, 2, 3, 4, 8, 16, 1000}) {
    std::vector<uint8_t> A(size_t(Size) + 2, 0xAA), B(size_t(Size) + 2, 0xBB);
    for (int32_t I = 0; I < Size; ++I) {
      A[size_t(I) + 1] = uint8_t(I);
      B[size_t(I) + 1] = uint8_t(255 - I);
    }
    // Starting one byte into each buffer also runs the swap on addresses that are not aligned.
    SwapMemory(A.data() + 1, B.data() + 1, Size);
    EXPECT_EQ(0xAA, A.front());
    EXPECT_EQ(0xAA, A.back());
    EXPECT_EQ(0xBB, B.front());
    EXPECT_EQ(0xBB, B.back());
    for (int32_t I = 0; I < Size; ++I) {
      ASSERT_EQ(uint8_t(255 - I), A[size_t(I) + 1]) << Size;
      ASSERT_EQ(uint8_t(I), B[size_t(I) + 1]) << Size;
    }
  }
}
