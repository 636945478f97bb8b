/*
 * Tests the trimming methods of TVekMemoryStream and the free helpers that read and write numbers
 * and strings. Each test fills a stream with LoadHex, which also rewinds it, and checks the whole
 * content as hex through StreamBytes. Numbers round-trip most-significant byte first. The Def
 * readers return their default only when the stream is exactly at its end. Fixed-width readers and
 * string readers raise EReadError on short data.
 */
#include "vekStream.h"

#include <gtest/gtest.h>

#include "RangeTestBytes.h"

TEST(VekMemoryStream, KeepRangeMovesTheRangeToTheStart) {
  TVekMemoryStream S;
  LoadHex(S, "7E 00 05 41 42 43 44 45 99");
  S.SetPosition(3);
  // Keeps the five bytes from offset 3 (41 to 45), dropping the 7E 00 05 in front and the trailing
  // 99, and moves the position from 3 back to 0.
  S.KeepRange(3, 5);
  EXPECT_EQ(Hex(StreamBytes(S)), "41 42 43 44 45");
  EXPECT_EQ(S.GetPosition(), 0);

  // A count beyond the end is cut; an offset at the end leaves nothing.
  LoadHex(S, "01 02 03");
  // Offset 1 with count 100 on three bytes keeps only the two that exist.
  S.KeepRange(1, 100);
  EXPECT_EQ(Hex(StreamBytes(S)), "02 03");
  // The stream now holds two bytes, so offset 2 equals the size and nothing is kept.
  S.KeepRange(2, 1);
  EXPECT_EQ(S.GetSize(), 0);
}

TEST(VekMemoryStream, KeepRangeClampsOutOfRangeArguments) {
  TVekMemoryStream S;
  LoadHex(S, "01 02 03");
  // The negative offset acts as 0 here, so count 2 keeps 01 02.
  S.KeepRange(-2, 2);
  EXPECT_EQ(Hex(StreamBytes(S)), "01 02");
  // Offset 5 lies past the two remaining bytes.
  S.KeepRange(5, 1);
  EXPECT_EQ(S.GetSize(), 0);
  LoadHex(S, "01 02 03");
  // A negative count keeps nothing.
  S.KeepRange(1, -1);
  EXPECT_EQ(S.GetSize(), 0);
}

TEST(VekMemoryStream, DiscardReadAndTruncateAtPosition) {
  TVekMemoryStream S;
  LoadHex(S, "01 02 03 04");
  // At position 0 no byte has been read, so the content is unchanged.
  S.DiscardRead();
  EXPECT_EQ(Hex(StreamBytes(S)), "01 02 03 04");
  S.SetPosition(1);
  S.DiscardRead();
  EXPECT_EQ(Hex(StreamBytes(S)), "02 03 04");
  S.SetPosition(3);
  // Position 3 on the three remaining bytes means all were read, so the stream becomes empty.
  S.DiscardRead();
  EXPECT_EQ(S.GetSize(), 0);

  LoadHex(S, "01 02 03 04");
  S.SetPosition(2);
  // Only the bytes before the position stay, and the position is rewound to 0.
  S.TruncateAtPosition();
  EXPECT_EQ(Hex(StreamBytes(S)), "01 02");
  EXPECT_EQ(S.GetPosition(), 0);
}

TEST(VekStream, BigEndianNumbersRoundTrip) {
  TVekMemoryStream S;
  WriteByteValue(S, 0xAB);
  WriteWordBE(S, 0x0102);
  WriteLongWordBE(S, 0x01020304);
  WriteQWordBE(S, 0x0102030405060708ull);
  // The result is 1 + 2 + 4 + 8 = 15 bytes, each value with its most significant byte first.
  EXPECT_EQ(Hex(StreamBytes(S)), "AB 01 02 01 02 03 04 01 02 03 04 05 06 07 08");
  S.SetPosition(0);
  EXPECT_EQ(ReadByteValue(S), 0xAB);
  EXPECT_EQ(ReadWordBE(S), 0x0102);
  EXPECT_EQ(ReadLongWordBE(S), 0x01020304u);
  EXPECT_EQ(ReadQWordBE(S), 0x0102030405060708ull);
}

TEST(VekStream, ReadersWithDefault) {
  TVekMemoryStream S;
  LoadHex(S, "01 02 03 04 05 06 07 08");
  // Without BE the bytes are little-endian: 01 02 gives 0x0201, then BE reads 03 04 as 0x0304,
  // then 05 to 08 give 0x08070605, which leaves the position at 8.
  EXPECT_EQ(ReadWordDef(S, 9), 0x0201);
  EXPECT_EQ(ReadWordBEDef(S, 9), 0x0304);
  EXPECT_EQ(ReadLongWordDef(S, 9), 0x08070605u);
  // At the end: the default, and nothing is read.
  EXPECT_EQ(ReadByteDef(S, 0xFF), 0xFF);
  EXPECT_EQ(ReadWordBEDef(S, 0x1234), 0x1234);
  EXPECT_EQ(ReadLongWordBEDef(S, 7), 7u);
  EXPECT_EQ(ReadQWordBEDef(S, 7), 7u);
  EXPECT_EQ(ReadQWordDef(S, 7), 7u);
  EXPECT_EQ(S.GetPosition(), 8);

  // One byte left but a wider read: the stream's read error.
  LoadHex(S, "01");
  try {
    // The default covers only an empty remainder; a partial value of 1 of 4 bytes raises.
    ReadLongWordBEDef(S, 0);
    FAIL() << "no exception";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
}

TEST(VekStream, FixedWidthReadersRaiseAtTheEnd) {
  TVekMemoryStream S;
  LoadHex(S, "01 02 03");
  // Three bytes are not enough for a 4-byte value.
  EXPECT_THROW(ReadLongWordBE(S), EReadError);
  LoadHex(S, "");
  EXPECT_THROW(ReadByteValue(S), EReadError);
  LoadHex(S, "01");
  EXPECT_THROW(ReadWordBE(S), EReadError);
}

TEST(VekStream, ShortAndLongStrings) {
  TVekMemoryStream S;
  WriteShortStr(S, "");
  EXPECT_EQ(Hex(StreamBytes(S)), "00");
  WriteShortStr(S, "AB");
  WriteLongStr(S, "xyz");
  WriteLongStr(S, "");
  // A short string is one length byte and its bytes; a long string has a 4-byte big-endian length
  // (00 00 00 03) and then its bytes.
  EXPECT_EQ(Hex(StreamBytes(S)), "00 02 41 42 00 00 00 03 78 79 7A 00 00 00 00");
  S.SetPosition(0);
  EXPECT_EQ(ReadShortStr(S), "");
  EXPECT_EQ(ReadShortStr(S), "AB");
  EXPECT_EQ(ReadLongStr(S), "xyz");
  EXPECT_EQ(ReadLongStr(S), "");

  // A short string is cut to 255 bytes.
  S.SetSize(0);
  WriteShortStr(S, std::string(300, 'a'));
  // The size is one length byte plus 255 bytes.
  EXPECT_EQ(S.GetSize(), 256);
  S.SetPosition(0);
  EXPECT_EQ(ReadShortStr(S), std::string(255, 'a'));
}

TEST(VekStream, StringsWithMissingBytesRaise) {
  TVekMemoryStream S;
  LoadHex(S, "05 41 42");
  // The length byte announces 5 bytes but only 2 follow.
  EXPECT_THROW(ReadShortStr(S), EReadError);
  // A huge announced length fails on the missing bytes instead of reserving it.
  LoadHex(S, "FF FF FF FF 41");
  EXPECT_THROW(ReadLongStr(S), EReadError);
}
