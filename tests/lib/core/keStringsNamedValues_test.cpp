/*
 * Checks TNamedValuesStreamHelper, a store of named binary values in a stream: a 4-byte signature,
 * then records of a 4-byte name length in bytes, the name in UTF-16LE, a 4-byte data size and the
 * data. A helper is bound with SetStream and then either Reset, which starts a fresh store, or
 * Load, which indexes the records already there and sets Valid. Writes append a record, and
 * lookups ignore letter case. TLoaded loads a copy of given bytes, so what one helper wrote is
 * checked through a fresh index.
 */
#include "keStringsNamedValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes.h"
#include "TestEnv.h"

using testenv::Hex;
using testenv::Unhex;

namespace {

std::string BytesOf(TStringStream& S) { return S.DataString(); }

// A store over a copy of Bytes, loaded.
struct TLoaded {
  TStringStream S;
  TNamedValuesStreamHelper H;
  // Binds and loads in the constructor, so the index is ready by the time H is used.
  explicit TLoaded(const std::string& Bytes) : S(Bytes) {
    H.SetStream(&S);
    H.Load();
  }
};

}  // namespace

TEST(NamedValues, RecordsAreWrittenAndFoundExactly) {
  TStringStream S("old content");
  TNamedValuesStreamHelper H;
  H.SetStream(&S);
  // Reset drops the old content, leaving only the 4 signature bytes.
  H.Reset();
  EXPECT_TRUE(H.Valid);
  EXPECT_EQ("53 56 4E 23", Hex(BytesOf(S)));

  const uint8_t Data[] = {1, 2, 3};
  EXPECT_EQ(3, H.WriteValue("A", Data, 3));
  // Name length 2 for one UTF-16 unit, the name 41 00, data size 3, then the data.
  EXPECT_EQ("53 56 4E 23 02 00 00 00 41 00 03 00 00 00 01 02 03", Hex(BytesOf(S)));
  EXPECT_EQ(3, H.ValueSize("A"));
  int32_t Size = 0;
  int64_t Pos = 0;
  ASSERT_TRUE(H.FindValue("A", Size, Pos));
  EXPECT_EQ(3, Size);
  // The data starts after the 4 signature, 4 length, 2 name and 4 size bytes: offset 14.
  EXPECT_EQ(14, Pos);

  EXPECT_EQ(-1, H.WriteValue("A", Data, 3));  // names occur once, letter case ignored
  EXPECT_EQ(-1, H.WriteValue("a", Data, 3));
  EXPECT_EQ(-1, H.WriteValue("", Data, 3));
  EXPECT_EQ(-1, H.WriteValue("n", Data, -1));
  EXPECT_EQ(-1, H.WriteValue("n", nullptr, 2));
  // None of the refused writes added bytes: still 4 + 13.
  EXPECT_EQ(17u, BytesOf(S).size());

  uint8_t Buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // A read copies no more than the count asked, so Buf[2] keeps its 9.
  EXPECT_EQ(2, H.ReadValue("a", Buf, 2));
  EXPECT_EQ(1, Buf[0]);
  EXPECT_EQ(2, Buf[1]);
  EXPECT_EQ(9, Buf[2]);
  // With room to spare the read returns the stored size, 3.
  EXPECT_EQ(3, H.ReadValue("A", Buf, 8));
  EXPECT_EQ(-1, H.ReadValue("B", Buf, 4));  // absent: zeros
  // Only the 4 asked bytes are zeroed; Buf[4] keeps its 9.
  EXPECT_EQ(0, Buf[0] | Buf[1] | Buf[2] | Buf[3]);
  EXPECT_EQ(9, Buf[4]);

  std::vector<uint8_t> Bytes(4, 7);
  // Offset 1 leaves 3 places in the 4-byte vector, so the count of 10 is cut to 3.
  EXPECT_EQ(3, H.ReadValue("A", Bytes, 1, 10));  // cut to what Bytes holds
  EXPECT_EQ((std::vector<uint8_t>{7, 1, 2, 3}), Bytes);
  // Stores the 2 bytes Data[1] and Data[2].
  EXPECT_EQ(2, H.WriteValue("B", Data, 1, 2));
  EXPECT_EQ("02 03", Hex(H.ReadString("B")));

  // The index keeps write order, so NameAt(0) is "A" and index 1 is "B".
  EXPECT_EQ(2, H.Count());
  EXPECT_EQ("A", H.NameAt(0));
  EXPECT_EQ(2, H.SizeAt(1));
  EXPECT_EQ(1, H.IndexOfName("b"));
  EXPECT_TRUE(H.Exists("b"));
  EXPECT_FALSE(H.Exists("c"));
  TStringList Names;
  H.GetNames(Names);
  ASSERT_EQ(2, Names.Count());
  EXPECT_EQ("B", Names[1]);
}

TEST(NamedValues, TypedValuesAndTheirWidths) {
  TStringStream S;
  TNamedValuesStreamHelper H;
  H.SetStream(&S);
  H.Reset();
  EXPECT_EQ(1, H.Write("u8", uint8_t(200)));
  EXPECT_EQ(1, H.Write("i8", int8_t(-3)));
  EXPECT_EQ(1, H.Write("b", true));
  EXPECT_EQ(1, H.Write("c", 'z'));
  EXPECT_EQ(2, H.Write("i16", int16_t(-2)));
  EXPECT_EQ(2, H.Write("w", char16_t(u'Ж')));
  EXPECT_EQ(4, H.Write("i32", int32_t(-70000)));
  EXPECT_EQ(4, H.Write("u32", uint32_t(4000000000u)));
  EXPECT_EQ(8, H.Write("i64", int64_t(-5000000000LL)));
  EXPECT_EQ(8, H.Write("u64", uint64_t(0xFEDCBA9876543210ULL)));
  EXPECT_EQ(4, H.Write("f", 1.5f));
  EXPECT_EQ(8, H.Write("d", -0.25));
  EXPECT_EQ(3, H.WriteString("s", std::string("abc")));
  EXPECT_EQ(4, H.WriteString("ws", std::u16string(u"Ґі")));
  EXPECT_EQ(3, H.WriteValue("odd", "xyz", 3));

  // Everything reads back the same from a fresh index.
  TLoaded L(S.DataString());
  TNamedValuesStreamHelper& R = L.H;
  ASSERT_TRUE(R.Valid);
  EXPECT_EQ(15, R.Count());
  // ReadInt sign-extends the stored bytes by their width and ReadUInt zero-extends them, so 200 in
  // one byte reads as -56 and -3 reads as 253. A 3-byte value, which has no integer width, and an
  // absent name both give 0.
  struct Case {
    const char* Name;
    int64_t Int;
    uint64_t UInt;
  } Cases[] = {
      {"u8", -56, 200},
      {"i8", -3, 253},
      {"i16", -2, 65534},
      {"w", 0x416, 0x416},
      {"i32", -70000, 4294897296u},
      {"u32", -294967296, 4000000000u},
      {"i64", -5000000000LL, static_cast<uint64_t>(-5000000000LL)},
      {"u64", static_cast<int64_t>(0xFEDCBA9876543210ULL), 0xFEDCBA9876543210ULL},
      {"odd", 0, 0},  // 3 bytes: no integer width
      {"none", 0, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Int, R.ReadInt(C.Name)) << C.Name;
    EXPECT_EQ(C.UInt, R.ReadUInt(C.Name)) << C.Name;
  }
  EXPECT_EQ(200, R.ReadByte("u8"));
  EXPECT_EQ(-3, R.ReadShortInt("i8"));
  EXPECT_TRUE(R.ReadBoolean("b"));
  EXPECT_EQ('z', R.ReadChar("c"));
  EXPECT_EQ(-2, R.ReadSmallInt("i16"));
  EXPECT_EQ(65534, R.ReadWord("i16"));
  EXPECT_EQ(u'Ж', R.ReadWideChar("w"));
  EXPECT_EQ(0, R.ReadByte("none"));
  EXPECT_FALSE(R.ReadBoolean("none"));
  EXPECT_EQ(1.5L, R.ReadFloat("f"));
  EXPECT_EQ(-0.25L, R.ReadFloat("d"));
  // ReadFloat takes only 4- or 8-byte values; a 2-byte one gives 0.
  EXPECT_EQ(0, R.ReadFloat("i16"));
  float F = 0;
  double D = 0;
  EXPECT_EQ(4, R.Read("f", F));
  EXPECT_EQ(8, R.Read("d", D));
  EXPECT_EQ(1.5f, F);
  EXPECT_EQ(-0.25, D);

  // A stored value shorter than the kind fills its low bytes only; an
  // absent one zeroes the value, as a raw read zeroes its buffer.
  uint32_t U = 0x11223344;
  EXPECT_EQ(1, R.Read("u8", U));
  // 200 is C8, which replaces only the low byte of 0x11223344.
  EXPECT_EQ(0x112233C8u, U);
  int64_t I = 42;
  EXPECT_EQ(-1, R.Read("none", I));
  EXPECT_EQ(0, I);
  double Dn = 2.5;
  bool Bn = true;
  char16_t Wn = u'Ж';
  EXPECT_EQ(-1, R.Read("none", Dn));
  EXPECT_EQ(-1, R.Read("none", Bn));
  EXPECT_EQ(-1, R.Read("none", Wn));
  EXPECT_EQ(0.0, Dn);
  EXPECT_FALSE(Bn);
  EXPECT_EQ(0, Wn);

  std::string A = "x";
  std::u16string W = u"x";
  EXPECT_EQ(3, R.ReadString("s", A));
  EXPECT_EQ("abc", A);
  EXPECT_EQ(4, R.ReadString("ws", W));
  EXPECT_EQ(u"Ґі", W);
  EXPECT_EQ(u"\x7978", R.ReadStringWide("odd"));  // "xy"; the odd last byte is ignored
  EXPECT_EQ(-1, R.ReadString("none", A));
  EXPECT_EQ("", A);
  EXPECT_EQ(-1, R.ReadString("none", W));
  EXPECT_EQ(u"", W);
}

TEST(NamedValues, NamesAreUtf16InTheStore) {
  TStringStream S;
  TNamedValuesStreamHelper H;
  H.SetStream(&S);
  H.Reset();
  // é is the single UTF-16 unit E9 00, so its name length is 2.
  EXPECT_EQ(1, H.Write("\xC3\xA9", uint8_t(5)));  // é: one UTF-16 unit
  EXPECT_EQ("53 56 4E 23 02 00 00 00 E9 00 01 00 00 00 05", Hex(S.DataString()));
  TLoaded L(S.DataString());
  // The stored UTF-16 name comes back as UTF-8.
  EXPECT_EQ("\xC3\xA9", L.H.NameAt(0));
  EXPECT_EQ(5, L.H.ReadByte("\xC3\xA9"));
}

TEST(NamedValues, LoadJudgesTheSignature) {
  // A stream holding only the signature is a valid, empty store. A short, wrong or shifted
  // signature leaves the store invalid and empty.
  EXPECT_TRUE(TLoaded("SVN#").H.Valid);
  EXPECT_EQ(0, TLoaded("SVN#").H.Count());
  for (const char* Bad : {"", "SVN", "SVNX", "XSVN#"}) {
    TLoaded L(Bad);
    EXPECT_FALSE(L.H.Valid) << Bad;
    EXPECT_EQ(0, L.H.Count());
  }
  TNamedValuesStreamHelper Unbound;
  // Without a stream Load fails, and writes are refused with -1.
  Unbound.Load();
  EXPECT_FALSE(Unbound.Valid);
  EXPECT_EQ(-1, Unbound.WriteString("a", std::string("b")));
}

// Damaged stores: Load keeps the records before the damage, reports it, and
// never reads outside the stream or reserves more than it holds.
TEST(NamedValues, DamagedStoresStopTheLoad) {
  // The signature, then one record: name "A" with the byte 07. Each tail damages a second record
  // named "B".
  const std::string Good = "53564E23 02000000 4100 01000000 07";
  struct Case {
    const char* Name;
    std::string Tail;
  } Cases[] = {
      {"name length 0", "00000000"},
      {"negative name length", "FEFFFFFF 4200"},
      {"huge name length", "FFFFFF7F 4200"},
      {"name past the end", "04000000 4200"},
      {"no data size", "02000000 4200"},
      {"cut data size", "02000000 4200 0100"},
      {"negative data size", "02000000 4200 FFFFFFFF"},
      {"huge data size", "02000000 4200 FFFFFF7F 01"},
      {"data past the end", "02000000 4200 05000000 0102"},
      {"cut name length", "0200"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLoaded L(Unhex(Good + C.Tail));
    // Any damage clears Valid, but the whole first record stays indexed and readable.
    EXPECT_FALSE(L.H.Valid);
    ASSERT_EQ(1, L.H.Count());
    EXPECT_EQ(7, L.H.ReadByte("A"));
    EXPECT_FALSE(L.H.Exists("B"));
  }
  // A data size of 0 is a complete record, unlike a name length of 0.
  TLoaded Whole(Unhex(Good + "02000000 4200 00000000"));
  EXPECT_TRUE(Whole.H.Valid);
  EXPECT_EQ(0, Whole.H.ValueSize("B"));
  EXPECT_EQ("", Whole.H.ReadString("B"));
}

TEST(NamedValues, AFailedWriteLeavesTheStoreAsItWas) {
  // A stream that refuses to grow beyond Limit bytes.
  struct TFullStream : TStringStream {
    int64_t Limit = 0;
    int64_t Write(const void* Buffer, int64_t Count) override {
      // Room counts from the current position, so bytes past Limit are dropped and Write returns
      // fewer than asked.
      const int64_t Room = std::max<int64_t>(0, Limit - GetPosition());
      return TStringStream::Write(Buffer, std::min(Count, Room));
    }
  } S;
  // The signature plus record "a" (4 + 2 + 4 + 1) take 15 bytes. "big" needs 4 + 6 + 4 + 8 = 22,
  // more than the 11 left; "b" needs exactly 11.
  S.Limit = 26;
  TNamedValuesStreamHelper H;
  H.SetStream(&S);
  H.Reset();
  EXPECT_EQ(1, H.Write("a", true));
  const std::string Before = S.DataString();
  EXPECT_THROW(H.Write("big", uint64_t(1)), EWriteError);
  // The partial record is removed again, so the bytes match those before the failed write.
  EXPECT_EQ(Before, S.DataString());
  EXPECT_EQ(1, H.Count());
  EXPECT_EQ(1, H.Write("b", false));  // the next record follows the last whole one
  TLoaded L(S.DataString());
  EXPECT_TRUE(L.H.Valid);
  EXPECT_EQ(2, L.H.Count());
}
