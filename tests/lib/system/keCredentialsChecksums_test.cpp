/*
 * Tests the CRC-8, CRC-16, CRC-32, CRC-64 and Adler-32 routines in buffer, running-update, narrow
 * and wide string, file and stream forms. Algos holds one TAlgo row per algorithm, with results
 * widened to 64 bits, so one loop body checks all five. ByRef adapts the CRC updates that change
 * their state in place. The forms are compared against the "123456789" check values, against a
 * bit-by-bit CRC, against each other across splits and block sizes, and against a peer JSON file's
 * vectors when that data is present.
 */
#include "keCredentialsChecksums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"
#include "TestEnv.h"

using testenv::MessageOf;

namespace {

// Every member of one algorithm, with results widened to 64 bits.
struct TAlgo {
  const char* Name;
  uint64_t Check;       // over "123456789"
  uint64_t Initial;     // the buffer form over zero bytes
  uint64_t NoBytes;     // the file and stream forms over zero bytes
  // Takes a running value and returns the next one. Seeded with Initial over all the data it must
  // equal Buf, and seeded with a finished Buf value it continues that checksum.
  std::function<uint64_t(uint64_t, const void*, int64_t)> Update;
  std::function<uint64_t(const void*, int64_t)> Buf;
  std::function<uint64_t(const std::string&)> Str;
  std::function<uint64_t(const std::u16string&)> Wide;
  std::function<uint64_t(const std::string&, int32_t)> File;
  std::function<uint64_t(TStream&, int64_t, int32_t)> Stream;
};

// The 64-bit value is cut to the width of T and passed by reference, and the returned value must
// equal what the update wrote back.
template <class T, T (*U)(T&, const void*, int64_t)>
uint64_t ByRef(uint64_t S, const void* B, int64_t N) {
  T State = static_cast<T>(S);
  const T R = U(State, B, N);
  EXPECT_EQ(R, State) << "the update stores its result in the state";
  return R;
}

// A function-local static built once, so Algos().begin() and Algos().end() taken in separate calls
// belong to one vector. Adler-32's update takes its state by value, hence a lambda instead of
// ByRef.
const std::vector<TAlgo>& Algos() {
  static const std::vector<TAlgo> A = {
      {"CRC-8", 0xF4, 0, 0, ByRef<uint8_t, UpdateCRC8>, CRC8, StrCRC8, WideStrCRC8, FileCRC8, StreamCRC8},
      {"CRC-16", 0x4B37, 0xFFFF, 0, ByRef<uint16_t, UpdateCRC16>, CRC16, StrCRC16, WideStrCRC16, FileCRC16,
       StreamCRC16},
      {"CRC-32", 0xCBF43926, 0, 0, ByRef<uint32_t, UpdateCRC32>, CRC32, StrCRC32, WideStrCRC32, FileCRC32,
       StreamCRC32},
      {"CRC-64", 0x6C40DF5F0B497347, 0, 0, ByRef<uint64_t, UpdateCRC64>, CRC64, StrCRC64, WideStrCRC64, FileCRC64,
       StreamCRC64},
      {"Adler-32", 0x091E01DE, 1, 1,
       [](uint64_t S, const void* B, int64_t N) -> uint64_t { return UpdateAdler32(uint32_t(S), B, N); }, Adler32,
       StrAdler32, WideStrAdler32, FileAdler32, StreamAdler32},
  };
  return A;
}

// Deterministic bytes of every value.
std::string Noise(size_t N) {
  std::string S(N, '\0');
  uint32_t X = 2463534242u;
  for (auto& C : S) {
    X ^= X << 13, X ^= X >> 17, X ^= X << 5;
    C = static_cast<char>(X);
  }
  return S;
}

// A CRC computed bit by bit from the catalogue's parameters.
uint64_t BitwiseCRC(int Width, uint64_t Poly, uint64_t Init, bool Reflected, const std::string& Data) {
  // A shift by 64 is undefined in C++, so the full width gets its own mask; Width 16 gives Mask
  // 0xFFFF and Top 0x8000.
  const uint64_t Mask = Width == 64 ? ~0ULL : (1ULL << Width) - 1;
  const uint64_t Top = 1ULL << (Width - 1);
  uint64_t Crc = Init;
  for (unsigned char Byte : Data)
    for (int I = 0; I < 8; ++I) {
      // Reflected CRCs take each byte low bit first and the others high bit first. Feedback
      // happens when the register's top bit differs from the data bit.
      const int Bit = Reflected ? (Byte >> I) & 1 : (Byte >> (7 - I)) & 1;
      const bool Feedback = ((Crc & Top) != 0) != (Bit != 0);
      Crc = (Crc << 1) & Mask;
      if (Feedback) Crc ^= Poly;
    }
  // Reversing the low Width bits finishes a reflected CRC, so for Width 8 the value 0x01 becomes
  // 0x80; no final XOR is applied.
  if (Reflected) {
    uint64_t R = 0;
    for (int I = 0; I < Width; ++I) R |= ((Crc >> I) & 1) << (Width - 1 - I);
    Crc = R;
  }
  return Crc;
}

// A stream whose reads fail.
class TFailingStream : public TStream {
 public:
  // Write and Seek report 0, so the failure comes from the first Read.
  int64_t Read(void*, int64_t) override { throw EReadError("Stream read error"); }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
};

}  // namespace

// Block sizes run from 1, through sizes that do and do not divide 9, to 4096, which is larger than
// the file. A stream count of 0 reads to the end.
TEST(Checksums, CheckValuesInEveryForm) {
  testenv::TempDir Dir;
  const std::string Nine = "123456789";
  testenv::WriteFileBytes(Dir / "nine", Nine);
  for (const TAlgo& A : Algos()) {
    SCOPED_TRACE(A.Name);
    EXPECT_EQ(A.Check, A.Buf(Nine.data(), 9));
    EXPECT_EQ(A.Check, A.Str(Nine));
    EXPECT_EQ(A.Check, A.Update(A.Initial, Nine.data(), 9));
    for (int32_t Block : {1, 2, 4, 5, 8, 9, 10, 4096}) {
      EXPECT_EQ(A.Check, A.File(Dir / "nine", Block)) << "block " << Block;
      TStringStream S(Nine);
      EXPECT_EQ(A.Check, A.Stream(S, 0, Block)) << "block " << Block;
    }
  }
}

// A zero or negative length leaves the buffer form at Initial, yet empty strings give 0 for every
// algorithm, even where Initial is 1 or 0xFFFF. A stream already at its end reads nothing even
// when 10 bytes are asked.
TEST(Checksums, ZeroBytesAndEmptyStrings) {
  testenv::TempDir Dir;
  testenv::WriteFileBytes(Dir / "empty", "");
  for (const TAlgo& A : Algos()) {
    SCOPED_TRACE(A.Name);
    const char B = 'x';
    EXPECT_EQ(A.Initial, A.Buf(&B, 0));
    EXPECT_EQ(A.Initial, A.Buf(&B, -5));
    EXPECT_EQ(0u, A.Str(""));
    EXPECT_EQ(0u, A.Wide(u""));
    EXPECT_EQ(A.NoBytes, A.File(Dir / "empty", 4096));
    TStringStream Empty;
    EXPECT_EQ(A.NoBytes, A.Stream(Empty, 0, 16));
    TStringStream AtEnd("abc");
    AtEnd.SetPosition(3);
    EXPECT_EQ(A.NoBytes, A.Stream(AtEnd, 10, 16));
  }
}

// Offsets 0 to 7 change which bytes start each part, and the lengths sit on and either side of
// multiples of 8. The largest reach, 7 + 292 = 299, stays inside the 300 noise bytes.
TEST(Checksums, TableFormsMatchBitwiseCRC) {
  // Every length and alignment around the 8-byte steps of the table forms.
  const std::string Data = Noise(300);
  // BitwiseCRC applies no final XOR, so the CRC-32 row undoes CRC32's by XORing the result with
  // 0xFFFFFFFF.
  struct {
    const char* Name;
    int Width;
    uint64_t Poly, Init;
    bool Reflected;
    std::function<uint64_t(const void*, int64_t)> Buf;
  } const Cases[] = {
      {"CRC-8", 8, 0x07, 0, false, CRC8},
      {"CRC-16", 16, 0x8005, 0xFFFF, true, CRC16},
      {"CRC-32", 32, 0x04C11DB7, 0xFFFFFFFF, true,
       [](const void* B, int64_t N) -> uint64_t { return CRC32(B, N) ^ 0xFFFFFFFFu; }},
      {"CRC-64", 64, 0x42F0E1EBA9EA3693, 0, false, CRC64},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (size_t Offset = 0; Offset < 8; ++Offset)
      for (size_t Len : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 200, 292}) {
        const std::string Part = Data.substr(Offset, Len);
        ASSERT_EQ(BitwiseCRC(C.Width, C.Poly, C.Init, C.Reflected, Part), C.Buf(Part.data(), int64_t(Len)))
            << "offset " << Offset << " length " << Len;
      }
  }
}

// Update must continue from the head's finished Buf value to reach the whole, for splits at 1, 8,
// 5552, 5553 and one byte short of the end. Block sizes go up to 1 << 30, far beyond the
// 10007-byte file.
TEST(Checksums, ChainedUpdatesAndBlocksEqualTheWhole) {
  testenv::TempDir Dir;
  const std::string Data = Noise(10007);
  testenv::WriteFileBytes(Dir / "data", Data);
  for (const TAlgo& A : Algos()) {
    SCOPED_TRACE(A.Name);
    const uint64_t Whole = A.Buf(Data.data(), int64_t(Data.size()));
    for (size_t Split : {size_t(1), size_t(8), size_t(5552), size_t(5553), Data.size() - 1}) {
      const uint64_t Head = A.Buf(Data.data(), int64_t(Split));
      EXPECT_EQ(Whole, A.Update(Head, Data.data() + Split, int64_t(Data.size() - Split))) << "split " << Split;
    }
    for (int32_t Block : {1, 3, 4096, 5552, 10007, 1 << 30}) {
      EXPECT_EQ(Whole, A.File(Dir / "data", Block)) << "block " << Block;
      TStringStream S(Data);
      EXPECT_EQ(Whole, A.Stream(S, int64_t(Data.size()), Block)) << "block " << Block;
    }
  }
}

TEST(Checksums, BlockBoundaryWhereTheRunningValueIsZero) {
  // A message followed by its own CRC leaves the register at 0; a block that
  // ends there must not restart the next block from the initial value.
  struct {
    const char* Name;
    std::string Tail;  // the CRC of "123456789" in the order that zeroes the register
  } const Cases[] = {
      {"CRC-8", testenv::Bytes({0xF4})},
      {"CRC-16", testenv::Bytes({0x37, 0x4B})},
      {"CRC-64", testenv::Unhex("6C40DF5F0B497347")},
  };
  testenv::TempDir Dir;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each Name in Cases must match an Algos row, because the found iterator is dereferenced
    // without comparing it to end.
    const TAlgo& A = *std::find_if(Algos().begin(), Algos().end(),
                                   [&](const TAlgo& X) { return std::string(X.Name) == C.Name; });
    const std::string Head = "123456789" + C.Tail;
    // CRC-16 is reflected, so its check value 0x4B37 is appended low byte first. This ASSERT
    // confirms that each tail brings the value to 0.
    ASSERT_EQ(0u, A.Buf(Head.data(), int64_t(Head.size())));
    const std::string Data = Head + "more bytes";
    testenv::WriteFileBytes(Dir / "f", Data);
    const uint64_t Whole = A.Buf(Data.data(), int64_t(Data.size()));
    // The first block ends just after the appended CRC, where the running value is 0.
    EXPECT_EQ(Whole, A.File(Dir / "f", int32_t(Head.size())));
    TStringStream S(Data);
    EXPECT_EQ(Whole, A.Stream(S, 0, int32_t(Head.size())));
  }
}

// Each UTF-16 unit adds its low byte and then its high byte, so № (U+2116) adds 0x16 then 0x21.
TEST(Checksums, WideStringsAreTheirUtf16LeBytes) {
  const std::u16string W = u"Вправа №1 \u20AC";
  std::string Le;
  for (char16_t U : W) Le += static_cast<char>(U & 0xFF), Le += static_cast<char>(U >> 8);
  for (const TAlgo& A : Algos()) {
    SCOPED_TRACE(A.Name);
    EXPECT_EQ(A.Buf(Le.data(), int64_t(Le.size())), A.Wide(W));
  }
}

// A block size of 3 makes the counted bytes cross block edges. The position ends just past the
// last byte read: 9 for 5 bytes from 4.
TEST(Checksums, StreamCountsFromThePosition) {
  const std::string Data = "0123456789abcdef";
  struct {
    int64_t Start, Count;
    std::string Covered;
    int64_t EndPosition;
  } const Cases[] = {
      {0, 0, Data, 16},            // 0: up to the end
      {4, 0, Data.substr(4), 16},  //
      {4, 5, "45678", 9},          // only Count bytes
      {10, 100, "abcdef", 16},     // more than is left: what was there
  };
  for (const TAlgo& A : Algos()) {
    SCOPED_TRACE(A.Name);
    for (const auto& C : Cases) {
      TStringStream S(Data);
      S.SetPosition(C.Start);
      EXPECT_EQ(A.Str(C.Covered), A.Stream(S, C.Count, 3)) << C.Start << "/" << C.Count;
      EXPECT_EQ(C.EndPosition, S.GetPosition()) << C.Start << "/" << C.Count;
    }
  }
}

// A directory opens, but reading it fails, so the message speaks of reading; the argument errors
// append the rejected value.
TEST(Checksums, Errors) {
  testenv::TempDir Dir;
  const std::string Missing = Dir / "missing.xml";
  EXPECT_EQ("Unable to open file \"" + Missing + "\": No such file or directory",
            MessageOf<EInOutError>([&] { (void)FileCRC32(Missing, 4096); }));
  EXPECT_EQ("Unable to read file \"" + Dir.Path() + "\": Is a directory",
            MessageOf<EInOutError>([&] { (void)FileAdler32(Dir.Path(), 4096); }));
  testenv::WriteFileBytes(Dir / "f", "abc");
  EXPECT_EQ("Block size must be positive: 0", MessageOf<EArgumentException>([&] { (void)FileCRC16(Dir / "f", 0); }));
  TStringStream S("abc");
  EXPECT_EQ("Block size must be positive: -1",
            MessageOf<EArgumentException>([&] { (void)StreamCRC64(S, 0, -1); }));
  EXPECT_EQ("Byte count must not be negative: -2",
            MessageOf<EArgumentException>([&] { (void)StreamCRC8(S, -2, 16); }));
  TFailingStream Failing;
  EXPECT_EQ("Stream read error", MessageOf<EReadError>([&] { (void)StreamCRC32(Failing, 0, 16); }));
}

namespace {

uint32_t Hex32(const std::string& S) { return static_cast<uint32_t>(std::stoul(S, nullptr, 16)); }

// The objects of one array of the peer file as key -> text maps: string,
// number and boolean members; the file's strings hold no escapes.
std::vector<std::map<std::string, std::string>> VectorsOf(const std::string& Json, const std::string& Array) {
  std::vector<std::map<std::string, std::string>> Out;
  size_t I = Json.find("\"" + Array + "\": [");
  if (I == std::string::npos) return Out;
  I = Json.find('[', I) + 1;
  auto Skip = [&] {
    while (I < Json.size() && std::strchr(" \t\r\n,:", Json[I])) ++I;
  };
  auto Token = [&] {
    Skip();
    if (Json[I] == '"') {
      const size_t End = Json.find('"', I + 1);
      std::string S = Json.substr(I + 1, End - I - 1);
      I = End + 1;
      return S;
    }
    const size_t Start = I;
    while (I < Json.size() && !std::strchr(" \t\r\n,}]", Json[I])) ++I;
    return Json.substr(Start, I - Start);
  };
  for (Skip(); I < Json.size() && Json[I] == '{'; Skip()) {
    ++I;
    std::map<std::string, std::string> M;
    for (Skip(); I < Json.size() && Json[I] != '}'; Skip()) {
      const std::string Key = Token();
      M[Key] = Token();
    }
    ++I;
    Out.push_back(M);
  }
  return Out;
}

}  // namespace

// A row belongs to the algorithm whose Name begins its name (rfind at 0 is a prefix test), and the
// last match wins. The counts 5, 139 and 140 catch a parser that drops objects.
TEST(Checksums, PeerCheckValuesAndZlibNgVectors) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "crc");
  const std::string Json = testenv::ReadFileBytes(Dir + "/check_values.json");

  const auto Checks = VectorsOf(Json, "check_values");
  ASSERT_EQ(5u, Checks.size());
  for (const auto& C : Checks) {
    const TAlgo* A = nullptr;
    for (const TAlgo& X : Algos())
      if (C.at("name").rfind(X.Name, 0) == 0) A = &X;
    ASSERT_NE(nullptr, A) << C.at("name");
    EXPECT_EQ(std::stoull(C.at("check"), nullptr, 16), A->Str(C.at("input"))) << C.at("name");
  }

  for (const char* Kind : {"crc32", "adler32"}) {
    SCOPED_TRACE(Kind);
    const bool Crc = std::string(Kind) == "crc32";
    const auto Vectors = VectorsOf(Json, Kind);
    EXPECT_EQ(Crc ? 139u : 140u, Vectors.size());
    for (const auto& V : Vectors) {
      const std::string Data = V.count("hex") ? testenv::Unhex(V.at("hex")) : V.at("ascii");
      ASSERT_EQ(std::stoul(V.at("length")), Data.size());
      uint32_t State = Hex32(V.at("initial"));
      const uint32_t Got = Crc ? UpdateCRC32(State, Data.data(), int64_t(Data.size()))
                               : UpdateAdler32(State, Data.data(), int64_t(Data.size()));
      EXPECT_EQ(Hex32(V.at("expected")), Got) << V.at("initial") << " " << Data.substr(0, 40);
    }
  }
}
