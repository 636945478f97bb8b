/*
 * Checks the byte-order, bit-count, yes/no text, pointer-slot and atomic helpers from keUtils,
 * each test pinning exact outputs at the edges of their ranges. The byte-order tests pair each
 * packer with its unpacker, so the round trips check both directions at once. The pointer tests
 * store a value in a pointer slot and read it back at another width. The atomic tests check return
 * values and wraparound on one thread before a four-thread run checks that no update is lost;
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "keUtils.h"

using namespace std::string_literals;

// Swapping reverses the byte order completely: the lowest byte 0x04 becomes the highest.
TEST(ByteOrder, SwapReversesBytes) {
  EXPECT_EQ(0x04030201u, ByteSwap32(0x01020304u));
  EXPECT_EQ(0x0807060504030201ull, ByteSwap64(0x0102030405060708ull));
}

TEST(ByteOrder, PackingIsMostSignificantFirstAndFullLength) {
  // 258 is 0x0102, so the high byte 0x01 comes first; the s suffix keeps embedded zero bytes in
  // the std::string, which a plain const char* literal would cut at the first NUL.
  EXPECT_EQ("\x01\x02"s, WordToBytesBE(258));
  EXPECT_EQ("\0\0\0\x01"s, LongWordToBytesBE(1));
  // Zero still yields all eight bytes, so the output length is set by the width, not by the value.
  EXPECT_EQ(std::string(8, '\0'), QWordToBytesBE(0));
  EXPECT_EQ("\xFF\xFE\x00\x01"s, LongWordToBytesBE(0xFFFE0001u));
  EXPECT_EQ("\x01\x02\x03\x04\x05\x06\x07\x08"s, QWordToBytesBE(0x0102030405060708ull));
}

TEST(ByteOrder, UnpackingFillsFromTheMostSignificantEnd) {
  // Short input is padded at the low end: "A" is 0x41, placed in the high byte, giving 0x4100 =
  // 16640; empty input gives 0.
  EXPECT_EQ(16640, BytesBEToWord("A"));
  EXPECT_EQ(0, BytesBEToWord(""));
  EXPECT_EQ(0x01020300u, BytesBEToLongWord("\x01\x02\x03"s));
  // Input longer than the width is cut: only the first four bytes are read and the fifth is
  // ignored.
  EXPECT_EQ(0x01020304u, BytesBEToLongWord("\x01\x02\x03\x04\x05"s));
  EXPECT_EQ(0xFF00000000000000ull, BytesBEToQWord("\xFF"s));
}

TEST(ByteOrder, PackingRoundTrips) {
  // The values with high bits set (0x80, 0xFF00, 0xFFFFFFFF) would come back wrong if bytes were
  // read as signed and sign-extended.
  for (uint32_t V : {0u, 1u, 0x80u, 0xFFu, 0x1234ABCDu, 0xFFFFFFFFu}) EXPECT_EQ(V, BytesBEToLongWord(LongWordToBytesBE(V)));
  for (uint16_t V : {0, 1, 0x80, 0xFF00, 0xFFFF}) EXPECT_EQ(V, BytesBEToWord(WordToBytesBE(V)));
  for (uint64_t V : {0ull, 0x8000000000000001ull, ~0ull}) EXPECT_EQ(V, BytesBEToQWord(QWordToBytesBE(V)));
}

TEST(Bits, CountBits) {
  EXPECT_EQ(8, CountBits8(255));
  // 32769 is 0x8001, so only the top and bottom bits are set.
  EXPECT_EQ(2, CountBits16(32769));
  EXPECT_EQ(0, CountBits32(0));
  EXPECT_EQ(32, CountBits32(0xFFFFFFFFu));
  EXPECT_EQ(64, CountBits64(~0ull));
}

TEST(YesNoText, IsTrueText) {
  // Matching is exact apart from letter case, so mixed-case spellings are accepted.
  const char* TrueTexts[] = {"1", "+", "X", "x", "Y", "y", "OK", "oK", "Ok", "yes", "YeS", "TRUE", "true", "tRuE",
                             "VALID", "valid"};
  // Surrounding spaces, extra letters, the empty text and lone T, N or 0 are all rejected.
  const char* FalseTexts[] = {"", "0", "T", "t", "N", "ON", "no", "TRUE ", " 1", "1 ", "YESS", "FALSE", "VALIDX"};
  for (const char* T : TrueTexts) EXPECT_TRUE(IsTrueText(T)) << T;
  for (const char* T : FalseTexts) EXPECT_FALSE(IsTrueText(T)) << T;
  // A NUL byte is a character like any other, not the end of the text.
  EXPECT_FALSE(IsTrueText("Y\0"s));
}

// The default decides only for the empty text; non-empty texts such as "no" and "yes" are judged
// on their own.
TEST(YesNoText, IsTrueTextDefUsesDefaultOnlyForEmptyText) {
  EXPECT_TRUE(IsTrueTextDef("", true));
  EXPECT_FALSE(IsTrueTextDef("", false));
  EXPECT_FALSE(IsTrueTextDef("no", true));
  EXPECT_TRUE(IsTrueTextDef("yes", false));
}

// A recognised text returns true and stores its value; otherwise the call returns false and V
// takes the default, so "maybe" with default true turns V from false to true.
TEST(YesNoText, TryStrToBoolDef) {
  bool V = false;
  EXPECT_TRUE(TryStrToBoolDef("True", V, false));
  EXPECT_TRUE(V);
  EXPECT_TRUE(TryStrToBoolDef("0", V, true));
  EXPECT_FALSE(V);
  V = false;
  EXPECT_FALSE(TryStrToBoolDef("maybe", V, true));
  EXPECT_TRUE(V);
  EXPECT_FALSE(TryStrToBoolDef("", V, false));
  EXPECT_FALSE(V);
}

TEST(YesNoText, BooleanCharactersAndTexts) {
  EXPECT_EQ('1', BoolToChar(true));
  EXPECT_EQ('0', BoolToCharRaw(false));
  EXPECT_EQ(u'1', BoolToWideChar(true));
  EXPECT_EQ(u'0', BoolToWideChar(false));
  // BoolToText returns whichever of the two given texts matches the flag.
  EXPECT_EQ("an", BoolToText(true, "an", "aus"));
  EXPECT_EQ("aus", BoolToText(false, "an", "aus"));
}

// Signed sources sign-extend, so -1 fills all 64 bits, while unsigned and character sources
// zero-extend, so '\xE9' reads back as 0xE9; narrowing reads keep only the low bits, so 2^32 + 7
// reads as 7.
TEST(PointerSlots, WideningAndNarrowingRoundTrip) {
  EXPECT_EQ(-5, PointerToInt(IntToPointer(-5)));
  EXPECT_EQ(~uint64_t{0}, PointerToQWord(IntToPointer(-1)));
  EXPECT_EQ(0xFFFFFFFFull, PointerToQWord(LongWordToPointer(0xFFFFFFFFu)));
  EXPECT_EQ(7u, PointerToLongWord(QWordToPointer(4294967296ull + 7)));
  EXPECT_EQ(std::numeric_limits<int64_t>::min(), PointerToInt64(Int64ToPointer(std::numeric_limits<int64_t>::min())));
  EXPECT_EQ(200, PointerToByte(ByteToPointer(200)));
  EXPECT_EQ(65535, PointerToWord(WordToPointer(65535)));
  EXPECT_EQ(0x12u, PointerToLongWord(WordToPointer(0x12)));
  EXPECT_EQ(0xE9u, PointerToQWord(CharToPointer('\xE9')));
  EXPECT_EQ('\xE9', PointerToChar(CharToPointer('\xE9')));
  EXPECT_EQ(0x0416u, PointerToQWord(WideCharToPointer(u'\u0416')));
  EXPECT_EQ(1u, PointerToQWord(BoolToPointer(true)));
  EXPECT_EQ(0u, PointerToQWord(BoolToPointer(false)));
  EXPECT_TRUE(PointerToBool(BoolToPointer(true)));
  // PointerToBool looks only at the low byte: 256 has a zero low byte and reads false, while 257
  // reads true.
  EXPECT_FALSE(PointerToBool(QWordToPointer(256)));
  EXPECT_TRUE(PointerToBool(QWordToPointer(257)));
}

// Counters wrap in two's complement in both directions and return the value after the change, not
// the value before it.
TEST(Atomic, CountersReturnTheNewValueAndWrap) {
  int32_t A = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), AtomicIncrement(A));
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), A);
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), AtomicDecrement(A));
  int64_t B = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(std::numeric_limits<int64_t>::max(), AtomicDecrement64(B));
  EXPECT_EQ(std::numeric_limits<int64_t>::min(), AtomicIncrement64(B));
}

TEST(Atomic, ExchangesReturnTheFormerValue) {
  int32_t I = 3;
  EXPECT_EQ(3, AtomicExchange(I, -4));
  EXPECT_EQ(-4, I);
  uint32_t U = 0xFFFFFFFFu;
  EXPECT_EQ(0xFFFFFFFFu, AtomicExchange(U, 1u));
  EXPECT_EQ(1u, U);
  uint64_t Q = 1;
  EXPECT_EQ(1u, AtomicExchange64(Q, ~0ull));
  EXPECT_EQ(~0ull, Q);
  int X = 0, Y = 0;
  int* P = &X;
  // AtomicExchange64 also takes pointer variables and returns the pointer that was there before.
  EXPECT_EQ(&X, AtomicExchange64(P, &Y));
  EXPECT_EQ(&Y, P);
  void* VP = nullptr;
  EXPECT_EQ(nullptr, AtomicExchange64(VP, &X));
  EXPECT_EQ(&X, VP);

  // The pair is exchanged as one unit, and the old pair is returned whole.
  TAtomicPair Pair{1, -2};
  const TAtomicPair Old = AtomicExchangePair(Pair, 7, -8);
  EXPECT_EQ(1, Old.X);
  EXPECT_EQ(-2, Old.Y);
  EXPECT_EQ(7, Pair.X);
  EXPECT_EQ(-8, Pair.Y);
  uint64_t Unit;
  static_assert(sizeof Unit == sizeof Pair);
  std::memcpy(&Unit, &Pair, sizeof Unit);
  // Read as one 64-bit word, X lies in the low half and Y in the high half: -8 shows as 0xFFFFFFF8
  // on top and 7 below.
  EXPECT_EQ(0xFFFFFFF800000007ull, Unit) << "X is the low half";
}

// The arguments are target, new value and comparand, and the former value is returned whether or
// not the store happens.
TEST(Atomic, CompareExchangeStoresOnlyOnMatch) {
  int32_t T = 10;
  EXPECT_EQ(10, AtomicCompareExchange(T, 20, 11));
  EXPECT_EQ(10, T);
  EXPECT_EQ(10, AtomicCompareExchange(T, 20, 10));
  EXPECT_EQ(20, T);
  int64_t T64 = 1;
  EXPECT_EQ(1, AtomicCompareExchange64(T64, 2, 3));
  EXPECT_EQ(1, T64);
  int X = 0;
  void* P = nullptr;
  EXPECT_EQ(nullptr, AtomicCompareExchange64(P, &X, nullptr));
  EXPECT_EQ(&X, P);
}

// Four threads each apply 20000 updates to both counters at the same time, so any lost update
// leaves the totals short of 80000 and -80000.
TEST(Atomic, ConcurrentIncrementsLoseNothing) {
  int32_t Counter = 0;
  int64_t Counter64 = 0;
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T) {
    Threads.emplace_back([&] {
      for (int I = 0; I < 20000; ++I) {
        AtomicIncrement(Counter);
        AtomicDecrement64(Counter64);
      }
    });
  }
  // Joining every thread before the checks makes all of their updates visible to them.
  for (auto& T : Threads) T.join();
  EXPECT_EQ(80000, Counter);
  EXPECT_EQ(-80000, Counter64);
}
