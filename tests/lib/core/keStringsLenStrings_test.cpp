/*
 * Checks the length-prefixed string records of keStrings. These are byte records (a 32-bit
 * little-endian count, then the bytes), UTF-16 records with an optional FF FE mark, string-list
 * texts, typed variant records and the records of TStringStreamHelper. Records are written into a
 * TStringStream and compared as hex. They are then read back, often several from one stream, to
 * prove that each reader stops exactly at the end of its own record. Damaged inputs check that a
 * failed read returns false, clears its output and stops at a known position. Two local streams
 * stand for a pipe without seek and a stream that fills up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Classes.h"
#include "StringList.h"
#include "TestEnv.h"
#include "keStrings.h"

using testenv::Bytes;
using testenv::Hex;

namespace {

// Runs Write against a fresh memory stream and returns every byte it stored, so a record's layout
// can be compared with an expected hex string.
std::string Written(const std::function<void(TStream&)>& Write) {
  TStringStream S;
  Write(S);
  return S.DataString();
}

// A stream that can neither seek nor tell its size, as a pipe.
class TPipeStream : public TStream {
 public:
  explicit TPipeStream(std::string Data) : FData(std::move(Data)) {}
  // Hands out at most the bytes left after FPos and advances FPos by that many. At the end it
  // returns 0, which is the only way a reader of this stream learns that the data has run out.
  int64_t Read(void* Buffer, int64_t Count) override {
    const int64_t N = std::min<int64_t>(Count, int64_t(FData.size() - FPos));
    std::memcpy(Buffer, FData.data() + FPos, size_t(N));
    FPos += size_t(N);
    return N;
  }
  // Write takes no bytes, and Seek reports -1 for every origin, so a reader can neither go back
  // nor learn the size.
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
  // Tells how far readers advanced, because the stream cannot report a position of its own.
  size_t Consumed() const { return FPos; }

 private:
  std::string FData;
  size_t FPos = 0;
};

// A stream that accepts at most Room bytes.
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(int64_t ARoom) : Room(ARoom) {}
  // Caps each write at Room minus the current size and returns 0 once full. For example, with Room
  // 8 and 6 bytes stored, only 2 bytes of a 12-byte write are taken.
  int64_t Write(const void* Buffer, int64_t Count) override {
    const int64_t N = std::min(Count, Room - GetSize());
    return N > 0 ? TMemoryStream::Write(Buffer, N) : 0;
  }
  int64_t Room;
};

}  // namespace

// Each row pairs written bytes with their hex: a 4-byte little-endian count, then the payload.
// WriteLenString stores UTF-16 input as UTF-8, so U+0416 becomes D0 96 with count 2.
// WriteWideLenString counts UTF-16 units, its flag adds the FF FE mark, and it decodes byte-string
// input from UTF-8, so D0 96 becomes the unit 0x0416. The list "a", "b" is stored as the text
// "a\nb\n", 4 bytes.
TEST(LenStrings, RecordLayouts) {
  struct Case {
    std::string Got, Want;
  } Cases[] = {
      {Written([](TStream& S) { WriteLenString(S, std::string("AB")); }), "02 00 00 00 41 42"},
      {Written([](TStream& S) { WriteLenString(S, std::string()); }), "00 00 00 00"},
      {Written([](TStream& S) { WriteLenString(S, std::u16string(u"\u0416")); }), "02 00 00 00 D0 96"},
      {Written([](TStream& S) { WriteWideLenString(S, std::u16string(u"A"), true); }),
       "FF FE 01 00 00 00 41 00"},
      {Written([](TStream& S) { WriteWideLenString(S, std::u16string(u"A"), false); }),
       "01 00 00 00 41 00"},
      {Written([](TStream& S) { WriteWideLenString(S, std::u16string(), true); }), "FF FE 00 00 00 00"},
      {Written([](TStream& S) { WriteWideLenString(S, std::string("\xD0\x96"), false); }),
       "01 00 00 00 16 04"},
      {Written([](TStream& S) {
         TStringList L;
         L.Add("a");
         L.Add("b");
         WriteStrings(S, L);
       }),
       "04 00 00 00 61 0A 62 0A"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Hex(C.Got), C.Want);
}

// ReadWideLenString accepts a little-endian FF FE mark, a big-endian FE FF mark and no mark at
// all. Each read must consume the whole input.
TEST(LenStrings, ReadsBackEveryForm) {
  struct Case {
    std::string In;
    std::u16string Wide;   // ReadWideLenString
    std::string Auto;      // ReadLenStringAuto
  } Cases[] = {
      {Bytes({0xFF, 0xFE, 1, 0, 0, 0, 0x41, 0}), u"A", "A"},
      {Bytes({1, 0, 0, 0, 0x41, 0}), u"A", std::string("A\0", 2)},
      {Bytes({0xFE, 0xFF, 1, 0, 0, 0, 0, 0x41}), u"A", "A"},
      // Big-endian units are all swapped, also those after a zero unit.
      {Bytes({0xFE, 0xFF, 3, 0, 0, 0, 0, 0x41, 0, 0, 0x04, 0x16}), std::u16string(u"A\0\u0416", 3),
       std::string("A\0\xD0\x96", 4)},
      {Bytes({0xFF, 0xFE, 1, 0, 0, 0, 0x16, 0x04}), u"\u0416", "\xD0\x96"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(Hex(C.In));
    TStringStream A(C.In), B(C.In);
    std::u16string W;
    EXPECT_TRUE(ReadWideLenString(A, W));
    EXPECT_EQ(W, C.Wide);
    EXPECT_EQ(A.GetPosition(), int64_t(C.In.size()));
    std::string S;
    // ReadLenStringAuto is only tried on marked inputs here; a record without a mark is taken by
    // it as a byte record, as the Plain stream below shows.
    if (C.In[0] == char(0xFF) || C.In[0] == char(0xFE)) {
      EXPECT_TRUE(ReadLenStringAuto(B, S));
      EXPECT_EQ(S, C.Auto);
    }
  }

  // Count 1, then the single byte 0x41, without any mark.
  TStringStream Plain(Bytes({1, 0, 0, 0, 0x41}));
  EXPECT_EQ(ReadLenStringAuto(Plain), "A");

  // Records follow each other in one stream.
  TStringStream S;
  // Five records of mixed forms in one stream; each reader must stop at the end of its own record
  // or the next read starts in the wrong place.
  WriteLenString(S, std::string("one"));
  WriteWideLenString(S, std::u16string(u"two"), true);
  WriteWideLenString(S, std::u16string(u"three"), false);
  WriteLenString(S, std::string());
  WriteLenString(S, std::string("\xD0\x96"));
  S.SetPosition(0);
  EXPECT_EQ(ReadLenString(S), "one");
  EXPECT_EQ(ReadWideLenString(S), u"two");
  std::string Three;
  // The std::string overload of ReadWideLenString hands the UTF-16 text back as UTF-8.
  EXPECT_TRUE(ReadWideLenString(S, Three));
  EXPECT_EQ(Three, "three");
  // Starts non-empty so that the empty record is proved to clear the output rather than leave it
  // alone.
  std::string Empty = "x";
  EXPECT_TRUE(ReadLenString(S, Empty));
  EXPECT_EQ(Empty, "");
  std::u16string Zhe;
  // A byte record read into a UTF-16 string is decoded from UTF-8: D0 96 comes back as U+0416.
  EXPECT_TRUE(ReadLenString(S, Zhe));
  EXPECT_EQ(Zhe, u"\u0416");
  // All five records together fill the stream exactly.
  EXPECT_EQ(S.GetPosition(), S.GetSize());
}

// A failed byte read returns false and empties the output. It leaves the stream where StopAt says:
// after the 3 bytes of a cut count, or right after a whole count whose data is short, too large or
// negative, so no data byte is consumed.
TEST(LenStrings, DamagedAndTruncatedRecordsFail) {
  struct Case {
    std::string In;
    int64_t StopAt;  // where a byte-record read leaves the stream
  } ByteCases[] = {
      {"", 0},
      {Bytes({2, 0, 0}), 3},
      {Bytes({3, 0, 0, 0, 0x41, 0x42}), 4},             // two of three bytes
      {Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x41}), 4},       // 2 GiB announced
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x41}), 4},       // negative
  };
  for (const Case& C : ByteCases) {
    SCOPED_TRACE(Hex(C.In));
    TStringStream S(C.In);
    std::string Out = "old";
    EXPECT_FALSE(ReadLenString(S, Out));
    EXPECT_EQ(Out, "");
    EXPECT_EQ(S.GetPosition(), C.StopAt);
    // The one-argument form gives an empty string for the same inputs.
    TStringStream S2(C.In);
    EXPECT_EQ(ReadLenString(S2), "");
  }

  // Both UTF-16 overloads fail and clear their output on each of these inputs: no data, a lone
  // mark byte, a mark with a cut count, one unit of two, a count too large or negative, or a
  // single odd byte where a unit belongs.
  for (const std::string& In : {
           std::string(), Bytes({0xFF}), Bytes({0xFF, 0xFE, 1, 0}),
           Bytes({0xFF, 0xFE, 2, 0, 0, 0, 0x41, 0}),            // one of two units
           Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x3F, 0x41, 0}),  // 1 G units announced
           Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),          // negative
           Bytes({1, 0, 0, 0, 0x41}),                            // odd byte of one unit
       }) {
    SCOPED_TRACE(Hex(In));
    TStringStream S(In);
    std::u16string W = u"old";
    EXPECT_FALSE(ReadWideLenString(S, W));
    EXPECT_EQ(W, u"");
    TStringStream S2(In);
    std::string A = "old";
    EXPECT_FALSE(ReadWideLenString(S2, A));
    EXPECT_EQ(A, "");
  }

  // ReadLenStringAuto fails on no data, a lone byte, a marked record one byte short, and a count
  // of 0x7FFFFFFF with nothing after it.
  for (const std::string& In : {std::string(), Bytes({5}), Bytes({0xFF, 0xFE, 1, 0, 0, 0, 0x41}),
                                Bytes({0xFF, 0xFF, 0xFF, 0x7F})}) {
    TStringStream S(In);
    std::string Out;
    EXPECT_FALSE(ReadLenStringAuto(S, Out));
  }
}

TEST(LenStrings, StreamsWithoutSizeOrSeek) {
  // Marks are told apart without seeking back.
  TPipeStream A(Bytes({1, 0, 0, 0, 0x41, 0}));
  // No mark and no way to seek back: the first four bytes must be taken as the count straight
  // away.
  EXPECT_EQ(ReadWideLenString(A), u"A");
  TPipeStream B(Bytes({1, 0, 0, 0, 0x41}));
  EXPECT_EQ(ReadLenStringAuto(B), "A");

  // A huge count in a stream of unknown size fails once the data runs out.
  TPipeStream C(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x42}));
  std::string S;
  EXPECT_FALSE(ReadLenString(C, S));
  // All 6 bytes are consumed before the failure, since this stream gives no size to check the
  // count against.
  EXPECT_EQ(C.Consumed(), 6u);
}

// ReadStrings replaces the list's lines with the text of each record it reads.
TEST(LenStrings, StringLists) {
  TStringList Src;
  Src.Add("first");
  Src.Add("\xD0\x96");
  TStringStream S;
  // The list text goes out as a byte record; a marked UTF-16 record follows it in the same stream.
  WriteStrings(S, Src);
  WriteWideLenString(S, std::u16string(u"x\r\ny"), true);
  S.SetPosition(0);

  TStringList L;
  EXPECT_TRUE(ReadStrings(S, L));
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L[1], "\xD0\x96");
  EXPECT_TRUE(ReadStrings(S, L));  // a marked UTF-16 record
  ASSERT_EQ(L.Count(), 2);
  // The CR LF inside the UTF-16 text splits it into two lines.
  EXPECT_EQ(L[0], "x");
  EXPECT_EQ(L[1], "y");
  EXPECT_FALSE(ReadStrings(S, L));  // nothing left: empty text
  EXPECT_EQ(L.Count(), 0);
}

// Each variant record is a 2-byte little-endian type code, then the value in little-endian order,
// and a boolean takes one byte, FF for true. Strings are stored as the code, a UTF-16 unit count
// and the units with no mark, the byte string too (code 0x0100, unit 0x0416 from D0 96). Empty,
// Null and the dispatch reference store the code alone.
TEST(LenStrings, VariantRecordLayouts) {
  int X = 0;
  struct Case {
    Variant V;
    const char* Want;
  } Cases[] = {
      {Variant(), "00 00"},
      {Variant::Null(), "01 00"},
      {Variant(int16_t(-2)), "02 00 FE FF"},
      {Variant(int32_t(5)), "03 00 05 00 00 00"},
      {Variant(1.0f), "04 00 00 00 80 3F"},
      {Variant(1.0), "05 00 00 00 00 00 00 00 F0 3F"},
      {Variant::FromCurrency(10000), "06 00 10 27 00 00 00 00 00 00"},
      {Variant::FromDate(2.0), "07 00 00 00 00 00 00 00 00 40"},
      {Variant::FromOleStr(u"A"), "08 00 01 00 00 00 41 00"},
      {Variant::FromError(-1), "0A 00 FF FF FF FF"},
      {Variant(true), "0B 00 FF"},
      {Variant(false), "0B 00 00"},
      {Variant(int8_t(-3)), "10 00 FD"},
      {Variant(uint8_t(7)), "11 00 07"},
      {Variant(uint16_t(0x1234)), "12 00 34 12"},
      {Variant(uint32_t(0x01020304)), "13 00 04 03 02 01"},
      {Variant(int64_t(-2)), "14 00 FE FF FF FF FF FF FF FF"},
      {Variant(uint64_t(0x0102030405060708)), "15 00 08 07 06 05 04 03 02 01"},
      {Variant("\xD0\x96"), "00 01 01 00 00 00 16 04"},
      {Variant(u"AB"), "02 01 02 00 00 00 41 00 42 00"},
      {Variant::FromDispatch(&X), "09 00"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(VarTypeAsText(C.V.VType()));
    EXPECT_EQ(Hex(Written([&](TStream& S) { WriteVariant(S, C.V); })), C.Want);
  }
  // An interface reference is written as its 8 bytes.
  EXPECT_EQ(Written([&](TStream& S) { WriteVariant(S, Variant::FromUnknown(&X)); }).size(), 10u);
}

// Thirteen fixed-size values are written, then a boolean, Empty, Null and two strings. Each must
// come back in order with its own type.
TEST(LenStrings, VariantsReadBack) {
  const Variant Values[] = {
      Variant(int16_t(-2)),    Variant(int32_t(5)),        Variant(1.5f),
      Variant(-2.25),          Variant::FromCurrency(-7),  Variant::FromDate(45000.5),
      Variant::FromError(3),   Variant(int8_t(-3)),        Variant(uint8_t(250)),
      Variant(uint16_t(65535)), Variant(uint32_t(4000000000u)), Variant(int64_t(-9)),
      Variant(uint64_t(~0ull)),
  };
  TStringStream S;
  for (const Variant& V : Values) WriteVariant(S, V);
  WriteVariant(S, Variant(true));
  WriteVariant(S, Variant());
  WriteVariant(S, Variant::Null());
  WriteVariant(S, Variant("\xD0\x96"));
  WriteVariant(S, Variant::FromOleStr(u"ole"));
  S.SetPosition(0);

  for (const Variant& Want : Values) {
    SCOPED_TRACE(VarTypeAsText(Want.VType()));
    Variant V;
    ASSERT_TRUE(ReadVariant(S, V));
    EXPECT_EQ(V.VType(), Want.VType());
    // The whole 8-byte cell is compared, so the unused bytes of a narrow value's cell must match
    // as well.
    EXPECT_EQ(std::memcmp(V.Cell(), Want.Cell(), 8), 0);
  }
  Variant V;
  ASSERT_TRUE(ReadVariant(S, V));
  EXPECT_EQ(V.VType(), varBoolean);
  EXPECT_TRUE(V.VBoolean());
  ASSERT_TRUE(ReadVariant(S, V));
  EXPECT_TRUE(V.IsEmpty());
  ASSERT_TRUE(ReadVariant(S, V));
  EXPECT_TRUE(V.IsNull());
  // String kinds come back as UTF-16 string variants.
  ASSERT_TRUE(ReadVariant(S, V));
  EXPECT_EQ(V.VType(), varUString);
  EXPECT_EQ(V.VUString(), u"\u0416");
  ASSERT_TRUE(ReadVariant(S, V));
  EXPECT_EQ(V.VType(), varUString);
  EXPECT_EQ(V.VUString(), u"ole");
  // Past the last record a read fails and leaves V empty, not holding the last string.
  EXPECT_FALSE(ReadVariant(S, V));
  EXPECT_TRUE(V.IsEmpty());
}

// A string value is stored without a mark, so a unit count whose low bytes
// read FF FE or FE FF is still a count.
TEST(LenStrings, VariantStringsWhoseCountLooksLikeAMark) {
  // 0xFEFF is stored as FF FE 00 00, 0xFFFE as FE FF 00 00, and 0x1FEFF as FF FE 01 00. The final
  // 'y' makes Text differ from any string read with two bytes shifted.
  for (size_t Len : {size_t(0xFEFF), size_t(0xFFFE), size_t(0x1FEFF)}) {
    SCOPED_TRACE(Len);
    std::u16string Text(Len, u'x');
    Text.back() = u'y';
    TStringStream S;
    WriteVariant(S, Variant(Text));
    // Reading this int32 afterwards proves that the string read ended exactly at its last unit.
    WriteVariant(S, Variant(int32_t(7)));
    S.SetPosition(0);
    Variant V;
    ASSERT_TRUE(ReadVariant(S, V));
    EXPECT_EQ(V.VType(), varUString);
    EXPECT_TRUE(V.VUString() == Text);
    ASSERT_TRUE(ReadVariant(S, V));
    EXPECT_EQ(V.VInteger(), 7);
  }
}

// The data size is element count times element width: 10 smallints are 20 bytes and 2 × 3 doubles
// are 48. Three booleans are 6, so an array element boolean takes 2 bytes while a lone boolean
// takes 1. Bounds 0..-1 hold no element and give 0. String or variant elements, strings, Empty and
// Null have no fixed size and give -1.
TEST(LenStrings, VariantDataSizes) {
  EXPECT_EQ(VariantDataSize(VarArrayCreate({0, 9}, varSmallint)), 20);
  EXPECT_EQ(VariantDataSize(VarArrayCreate({0, 1, 0, 2}, varDouble)), 48);
  EXPECT_EQ(VariantDataSize(VarArrayCreate({1, 3}, varBoolean)), 6);
  EXPECT_EQ(VariantDataSize(VarArrayCreate({0, -1}, varInteger)), 0);
  EXPECT_EQ(VariantDataSize(VarArrayCreate({0, 1}, varString)), -1);
  EXPECT_EQ(VariantDataSize(VarArrayCreate({0, 1}, varVariant)), -1);
  EXPECT_EQ(VariantDataSize(Variant(true)), 1);
  EXPECT_EQ(VariantDataSize(Variant(uint16_t(1))), 2);
  EXPECT_EQ(VariantDataSize(Variant::FromError(1)), 4);
  EXPECT_EQ(VariantDataSize(Variant::FromUnknown(nullptr)), 8);
  EXPECT_EQ(VariantDataSize(Variant("x")), -1);
  EXPECT_EQ(VariantDataSize(Variant()), -1);
  EXPECT_EQ(VariantDataSize(Variant::Null()), -1);
}

// Elements 1, 0x100 and -1 are later written as the code 0x2003 (bytes 03 20), the byte count 12,
// then 12 data bytes.
TEST(LenStrings, VariantArrays) {
  Variant A = VarArrayCreate({0, 2}, varInteger);
  auto* P = static_cast<int32_t*>(VarArrayLock(A));
  P[0] = 1;
  P[1] = 0x0100;
  P[2] = -1;
  VarArrayUnlock(A);

  TStringStream S;
  WriteVariant(S, A);
  EXPECT_EQ(Hex(S.DataString()), "03 20 0C 00 00 00 01 00 00 00 00 01 00 00 FF FF FF FF");
  // Writing locks the array to reach its data and must unlock it again before returning.
  EXPECT_EQ(VarArrayLockCount(A), 0);

  // An array comes back as a one-dimensional array of its bytes.
  S.SetPosition(0);
  Variant V;
  ASSERT_TRUE(ReadVariant(S, V));
  EXPECT_EQ(V.VType(), varArray | varByte);
  EXPECT_EQ(VarArrayLowBound(V, 1), 0);
  EXPECT_EQ(VarArrayHighBound(V, 1), 11);
  // The data bytes start at offset 6, after the 2-byte code and the 4-byte size.
  EXPECT_EQ(std::memcmp(VarArrayLock(V), S.DataString().data() + 6, 12), 0);
  VarArrayUnlock(V);

  // A failing write still releases the lock.
  TFullStream Full(8);
  // Room 8 holds the code and the size but not the 12 data bytes, so the write fails partway; the
  // lock count must still drop back to 0.
  EXPECT_THROW(WriteVariant(Full, A), EWriteError);
  EXPECT_EQ(VarArrayLockCount(A), 0);

  // Arrays without fixed-size elements are outside the format.
  try {
    WriteVariant(S, VarArrayCreate({0, 1}, varOleStr));
    ADD_FAILURE();
  } catch (const EVariantError& E) {
    EXPECT_EQ(E.Message(), "Invalid variant type");
  }
  try {
    // An array type code given with a scalar value fails with its own message, before anything is
    // written.
    WriteVariantValue(S, varArray | varByte, Variant(1.0));
    ADD_FAILURE();
  } catch (const EVariantError& E) {
    EXPECT_EQ(E.Message(), "Variant is not an array");
  }
}

TEST(LenStrings, DamagedVariantRecords) {
  int X = 0;
  // A stored interface reference never turns back into a pointer.
  TStringStream Ref(Written([&](TStream& S) { WriteVariant(S, Variant::FromUnknown(&X)); }));
  Variant V(int32_t(1));
  // V held an int32 before the read, so this shows the failed read resets it to Empty.
  EXPECT_FALSE(ReadVariant(Ref, V));
  EXPECT_TRUE(V.IsEmpty());

  // No code, half a code, an int32 with 3 of 4 bytes, a double with 7 of 8, a boolean without its
  // byte, a string announcing 5 units with 1, and byte arrays whose size is too large, negative,
  // or 3 with 2 bytes present.
  for (const std::string& In : {
           std::string(), Bytes({3}), Bytes({3, 0, 5, 0, 0}), Bytes({5, 0, 1, 2, 3, 4, 5, 6, 7}),
           Bytes({0x0B, 0}), Bytes({0, 1, 5, 0, 0, 0, 0x41, 0}),
           Bytes({0x11, 0x20, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}),  // 2 GiB array announced
           Bytes({0x11, 0x20, 0xFF, 0xFF, 0xFF, 0xFF}),        // negative size
           Bytes({0x11, 0x20, 3, 0, 0, 0, 1, 2}),
       }) {
    SCOPED_TRACE(Hex(In));
    TStringStream S(In);
    Variant R(int32_t(1));
    EXPECT_FALSE(ReadVariant(S, R));
    EXPECT_TRUE(R.IsEmpty());
  }

  // A code that no value can be made for raises the cast error.
  TStringStream Bad(Bytes({0x0E, 0}));
  try {
    ReadVariant(Bad, V);
    ADD_FAILURE();
  } catch (const EVariantTypeCastError& E) {
    EXPECT_EQ(E.Message(), "Could not convert variant of type (Empty) into type (Decimal)");
  }
}

TEST(LenStrings, HelperRecords) {
  // Builds a helper over a fresh stream with the given UTF-8 flag and returns the hex of what
  // Write stored.
  auto HelperWritten = [](bool Utf8, const std::function<void(TStringStreamHelper&)>& Write) {
    TStringStream S;
    TStringStreamHelper H(S, Utf8);
    Write(H);
    return Hex(S.DataString());
  };
  // A UTF-16 string goes out with the helper's mark: EF BB BF with a byte count and UTF-8 bytes,
  // or FF FE with a unit count and UTF-16LE units. Even an empty text carries the mark. A byte
  // string is written as a plain byte record without a mark.
  EXPECT_EQ(HelperWritten(true, [](auto& H) { H.WriteLenString(std::u16string()); }), "EF BB BF 00 00 00 00");
  EXPECT_EQ(HelperWritten(false, [](auto& H) { H.WriteLenString(std::u16string()); }), "FF FE 00 00 00 00");
  EXPECT_EQ(HelperWritten(true, [](auto& H) { H.WriteLenString(std::u16string(u"\u0416")); }),
            "EF BB BF 02 00 00 00 D0 96");
  EXPECT_EQ(HelperWritten(false, [](auto& H) { H.WriteLenString(std::u16string(u"\u0416")); }),
            "FF FE 01 00 00 00 16 04");
  EXPECT_EQ(HelperWritten(true, [](auto& H) { H.WriteLenString(std::string("AB")); }), "02 00 00 00 41 42");

  // The reader accepts the UTF-8 mark, either UTF-16 mark and unmarked byte records, so
  // {1,0,0,0,0x41} reads as "A". Any failure leaves the output empty, not "old".
  struct Case {
    std::string In;
    bool Ok;
    std::u16string Want;
  } Cases[] = {
      {Bytes({0xEF, 0xBB, 0xBF, 2, 0, 0, 0, 0xD0, 0x96}), true, u"\u0416"},
      {Bytes({0xEF, 0xBB, 0xBF, 0, 0, 0, 0}), true, u""},
      {Bytes({0xFF, 0xFE, 1, 0, 0, 0, 0x41, 0}), true, u"A"},
      {Bytes({0xFE, 0xFF, 1, 0, 0, 0, 0, 0x41}), true, u"A"},
      {Bytes({2, 0, 0, 0, 0xD0, 0x96}), true, u"\u0416"},
      {Bytes({1, 0, 0, 0, 0x41}), true, u"A"},
      {Bytes({0, 0, 0, 0}), true, u""},
      {Bytes({0xEF, 0xBB, 0xBF, 5, 0, 0, 0, 0x41}), false, u""},
      {Bytes({0xEF, 0xBB, 0xBF, 0xFF, 0xFF, 0xFF, 0x7F}), false, u""},
      {Bytes({0xEF, 0xBB, 0xBF, 1}), false, u""},
      {Bytes({0xFF, 0xFE}), false, u""},
      {Bytes({1, 0}), false, u""},
      {"", false, u""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(Hex(C.In));
    TStringStream S(C.In);
    TStringStreamHelper H(S, true);
    std::u16string W = u"old";
    EXPECT_EQ(H.ReadLenString(W), C.Ok);
    EXPECT_EQ(W, C.Want);
    if (C.Ok) {
      // A successful read consumes the record to its last byte.
      EXPECT_EQ(S.GetPosition(), S.GetSize());
    }
  }

  // Records of both helpers follow each other, also in a stream without seek.
  TStringStream S;
  // Two helpers over one stream append in turn, one writing UTF-8 records and the other UTF-16.
  TStringStreamHelper A(S, true), B(S, false);
  A.WriteLenString(std::u16string(u"one"));
  B.WriteLenString(std::u16string(u"two"));
  A.WriteLenString(std::string("three"));
  TPipeStream Pipe(S.DataString());
  // The pipe cannot seek, so R must tell the marks apart reading forward only; its own flag does
  // not limit what it accepts.
  TStringStreamHelper R(Pipe, false);
  EXPECT_EQ(R.ReadLenStringWide(), u"one");
  EXPECT_EQ(R.ReadLenStringWide(), u"two");
  EXPECT_EQ(R.ReadLenString(), "three");
  std::string Rest = "x";
  // Nothing is left, so the read returns false and clears Rest.
  EXPECT_FALSE(R.ReadLenString(Rest));
  EXPECT_EQ(Rest, "");
}

// A string-list text whose length starts with the bytes FF FE or FE FF would
// read as a mark.
TEST(LenStrings, ListTextsWithMarkLikeLengthsRoundTrip) {
  // True when the count's first two stored bytes read FF FE or FE FF: 0xFEFF stores FF FE, and
  // 0x3FFFE stores FE FF 03 00. 0xFEFE stores FE FE, which is no mark.
  EXPECT_TRUE(LenCountLooksLikeMark(0xFEFF));
  EXPECT_TRUE(LenCountLooksLikeMark(0x3FFFE));
  EXPECT_FALSE(LenCountLooksLikeMark(0xFEFE));
  for (size_t Len : {size_t(0xFEFF), size_t(0xFFFE), size_t(0x1FEFF)}) {
    TStringList L;
    L.Add(std::string(Len - 1, 'a'));  // Text() adds the line end: Len bytes in all
    TStringStream T;
    WriteStrings(T, L);
    T.SetPosition(0);
    TStringList R;
    // ReadStrings must take this record as a plain byte record even though its count begins like a
    // mark.
    EXPECT_TRUE(ReadStrings(T, R)) << Len;
    EXPECT_TRUE(R.Equals(L)) << Len;
  }
}
