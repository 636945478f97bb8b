/*
 * Tests the 256-member character and byte sets: building them from text, counting, membership, bit
 * layout, whole-set operations, and membership of 16-bit and wide characters. Each test builds a
 * set through one helper and checks it through CountSetMembers, a membership call, or equality
 * with a set built from text.
 */
#include "keCharSets.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CharSets, BuildAndCount) {
  TSetOfChar S;
  FillCharSet(S);  // CharSetFromText must clear what was there
  CharSetFromText(S, "aab");
  // The repeated 'a' counts once, so "aab" gives 2 members.
  EXPECT_EQ(2, CountSetMembers(S));
  EXPECT_TRUE(InCharSet('a', S));
  EXPECT_TRUE(InCharSet('b', S));
  EXPECT_FALSE(InCharSet('c', S));

  CharSetFromText(S, "");
  EXPECT_EQ(0, CountSetMembers(S));
  EXPECT_EQ(TSetOfChar(), S);

  FillByteSet(S);
  EXPECT_EQ(256, CountSetMembers(S));
  ClearByteSet(S);
  EXPECT_EQ(0, CountSetMembers(S));

  TSetOfByte B;
  // The explicit length of 3 keeps the leading zero byte, which a plain C string would treat as
  // its end.
  ByteSetFromText(B, std::string_view("\x00\xFF\x80", 3));
  EXPECT_EQ(3, CountSetMembers(B));
  EXPECT_TRUE(InByteSet(uint8_t{0}, B));
  EXPECT_TRUE(InByteSet(uint8_t{255}, B));
  // InCharSet also accepts a byte set, and '\x80' finds member 128.
  EXPECT_TRUE(InCharSet('\x80', B));
}

TEST(CharSets, LayoutIsBitOfByteLeastSignificantFirst) {
  TSetOfChar S(std::string_view("\x00\x09\xFF", 3));
  unsigned char Bytes[32];
  // The 32 bytes hold 256 bits. Member n is bit n % 8 of byte n / 8; for example, 9 is bit 1 of
  // byte 1, which is 0x02.
  std::memcpy(Bytes, &S, 32);
  unsigned char Want[32] = {};
  Want[0] = 0x01;  // member 0
  Want[1] = 0x02;  // member 9
  Want[31] = 0x80; // member 255
  EXPECT_EQ(0, std::memcmp(Want, Bytes, 32));
}

TEST(CharSets, WholeSetOperations) {
  TSetOfChar S("xyz"), Orig = S, Copy;
  ComplementSet(S);
  // 256 members less the three of "xyz" leaves 253.
  EXPECT_EQ(253, CountSetMembers(S));
  EXPECT_FALSE(InCharSet('x', S));
  EXPECT_TRUE(InCharSet('a', S));
  ComplementSet(S);
  EXPECT_EQ(Orig, S);

  XorSet(S, S);
  EXPECT_EQ(0, CountSetMembers(S));

  S = TSetOfChar("abc");
  // "abc" xor "bcd" keeps what only one side holds: 'a' and 'd'.
  XorSet(S, TSetOfChar("bcd"));
  EXPECT_EQ(TSetOfChar("ad"), S);

  CopyCharSet(Orig, Copy);
  EXPECT_EQ(Orig, Copy);

  // ToggleInSet returns its own argument, so calls can be chained.
  TSetOfChar& R = ToggleInSet(Copy, 'x');
  EXPECT_EQ(&Copy, &R);
  EXPECT_EQ(TSetOfChar("yz"), Copy);
  ToggleInSet(Copy, 'x');
  ToggleInSet(Copy, 255);
  EXPECT_EQ(TSetOfChar("xyz\xFF"), Copy);

  TSetOfChar Digits;
  Digits.IncludeRange('0', '9');
  EXPECT_EQ(10, CountSetMembers(Digits));
  // The operator * is intersection. With +, only 'a' is new ('5' is already a digit), giving 11;
  // with -, only '5' goes, giving 9.
  EXPECT_EQ(TSetOfChar("09"), Digits * TSetOfChar("0a9"));
  EXPECT_EQ(11, CountSetMembers(Digits + TSetOfChar("5a")));
  EXPECT_EQ(9, CountSetMembers(Digits - TSetOfChar("5a")));
}

TEST(CharSets, SixteenBitMembershipTestsTheValueBelow256Only) {
  TSetOfByte Full;
  FillByteSet(Full);
  // Values of 256 and above are never members, even of a full set, and int16_t -1 does not wrap to
  // 255.
  EXPECT_FALSE(InByteSet(uint16_t{256}, Full));
  EXPECT_FALSE(InByteSet(uint16_t{65535}, Full));
  EXPECT_FALSE(InByteSet(int16_t{-1}, Full));
  EXPECT_FALSE(InByteSet(char16_t{0x0430}, Full));
  EXPECT_TRUE(InByteSet(uint16_t{255}, Full));

  TSetOfByte E(std::string_view("\xE9", 1));
  EXPECT_TRUE(InByteSet(char16_t{0xE9}, E));  // by value, no code page
  EXPECT_TRUE(InByteSet(int16_t{0xE9}, E));
  EXPECT_FALSE(InByteSet(char16_t{0xEA}, E));
}

TEST(CharSets, WideMembershipGoesThroughTheSystemCodePage) {
  TSetOfChar Full;
  FillCharSet(Full);
  // Characters at or above U+0100 are outside even a full set.
  EXPECT_FALSE(InCharSetWide(u'\u0100', Full));
  EXPECT_FALSE(InCharSetWide(u'\u0430', Full));
  EXPECT_TRUE(InCharSetWide(u'A', TSetOfChar("A")));
  // Under UTF-8, U+00E9 has no one-byte form and counts as '?'.
  EXPECT_FALSE(InCharSetWide(u'\u00E9', TSetOfChar("\xE9")));
  EXPECT_TRUE(InCharSetWide(u'\u00E9', TSetOfChar("?")));
}
