#include "keStringsLenStrings.h"

#include <algorithm>
#include <cstring>

#include "keConvEncodingConvert.h"
#include "keStringsTextFiles.h"
#include "Unicode.h"
#include "WriteRoom.h"

namespace {

// Reads from a stream with a few bytes given back in front: a mark test that
// finds no mark hands its bytes on as the start of the count that follows,
// so no stream needs to seek back.
class TRecordReader {
 public:
  explicit TRecordReader(TStream& AStream) : FStream(AStream) {}

  // Bytes taken ahead of the stream (at most 4 in all), served before it.
  void GiveBack(const uint8_t* P, int32_t N) {
    TWriteRoom Room;
    Room.Make(FBack, sizeof FBack);
    Room.Check(FBack + FBackCount, size_t(N));
    std::memcpy(FBack + FBackCount, P, size_t(N));
    FBackCount += N;
  }

  // Reads up to Count bytes; how many came.
  int64_t Read(void* Buffer, int64_t Count) {
    auto* P = static_cast<uint8_t*>(Buffer);
    int64_t Done = std::min<int64_t>(Count, FBackCount - FBackPos);
    std::memcpy(P, FBack + FBackPos, size_t(Done));
    FBackPos += int32_t(Done);
    return Done + FStream.ReadUpTo(P + Done, Count - Done);
  }

  bool ReadAll(void* Buffer, int64_t Count) { return Read(Buffer, Count) == Count; }

  bool ReadInt32(int32_t& V) {
    uint8_t B[4];
    if (!ReadAll(B, 4)) return false;
    V = int32_t(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24);
    return true;
  }

  // False when the stream tells that fewer than Count bytes are left.
  bool CanHold(int64_t Count) {
    const int64_t Pending = FBackCount - FBackPos;
    const int64_t Pos = FStream.GetPosition();
    const int64_t Size = Pos >= 0 ? FStream.GetSize() : -1;
    if (Pos < 0 || Size < 0) return true;  // unknown: read in growing steps
    return Count <= Pending + std::max<int64_t>(0, Size - Pos);
  }

  // Reads Count bytes into Data, growing it as they arrive so that a stream of
  // unknown size cannot make a damaged count allocate up front.
  template <class Str>
  bool ReadData(Str& Data, int64_t Count) {
    using C = typename Str::value_type;
    Data.clear();
    const int64_t Bytes = Count * int64_t(sizeof(C));
    if (Count < 0 || !CanHold(Bytes)) return false;
    constexpr int64_t Step = 1 << 20;
    int64_t Got = 0;
    while (Got < Bytes) {
      const int64_t Want = std::min(Bytes - Got, std::max(Step, Got));
      Data.resize(size_t((Got + Want) / int64_t(sizeof(C))));
      const int64_t R = Read(reinterpret_cast<uint8_t*>(Data.data()) + Got, Want);
      Got += R;
      if (R < Want) {
        Data.clear();
        return false;
      }
    }
    return true;
  }

 private:
  TStream& FStream;
  uint8_t FBack[4] = {};
  int32_t FBackCount = 0;
  int32_t FBackPos = 0;
};

void WriteInt32(TStream& Stream, int64_t V) {
  if (V < INT32_MIN || V > INT32_MAX) throw EWriteError("Stream write error");
  const uint32_t U = uint32_t(int32_t(V));
  const uint8_t B[4] = {uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)};
  Stream.WriteBuffer(B, 4);
}

bool IsLEMark(const uint8_t* P) { return P[0] == 0xFF && P[1] == 0xFE; }
bool IsBEMark(const uint8_t* P) { return P[0] == 0xFE && P[1] == 0xFF; }

// Steps 3 to 5 of a UTF-16 record: the count, then the units (after FE FF
// big-endian, every unit swapped, also past a zero unit).
bool ReadWideRest(TRecordReader& R, std::u16string& S, bool BigEndian) {
  S.clear();
  int32_t Count = 0;
  if (!R.ReadInt32(Count) || Count < 0) return false;
  std::u16string Units;
  if (!R.ReadData(Units, Count)) return false;
  for (char16_t& C : Units) {
    uint8_t B[2];
    std::memcpy(B, &C, 2);
    C = BigEndian ? char16_t(B[0] << 8 | B[1]) : char16_t(B[0] | B[1] << 8);
  }
  S = std::move(Units);
  return true;
}

// A UTF-16 record with an optional mark in front of the count.
bool ReadWideRecord(TRecordReader& R, std::u16string& S) {
  S.clear();
  uint8_t Head[2];
  if (!R.ReadAll(Head, 2)) return false;
  const bool BigEndian = IsBEMark(Head);
  if (!BigEndian && !IsLEMark(Head)) R.GiveBack(Head, 2);
  return ReadWideRest(R, S, BigEndian);
}

bool ReadByteRecord(TRecordReader& R, std::string& S) {
  S.clear();
  int32_t Length = 0;
  if (!R.ReadInt32(Length) || Length < 0) return false;
  return R.ReadData(S, Length);
}

bool ReadAutoRecord(TRecordReader& R, std::string& S) {
  S.clear();
  uint8_t Head[2];
  if (!R.ReadAll(Head, 2)) return false;
  if (IsLEMark(Head) || IsBEMark(Head)) {
    std::u16string W;
    if (!ReadWideRest(R, W, IsBEMark(Head))) return false;
    EncodeUtf8Raw(S, W);
    return true;
  }
  R.GiveBack(Head, 2);
  return ReadByteRecord(R, S);
}

}  // namespace

// --- Byte records ----------------------------------------------------------------------

void WriteLenString(TStream& Stream, const std::string& S) {
  WriteInt32(Stream, int64_t(S.size()));
  if (!S.empty()) Stream.WriteBuffer(S.data(), int64_t(S.size()));
}

void WriteLenString(TStream& Stream, const std::u16string& S) { WriteLenString(Stream, WideToSys(S)); }

bool ReadLenString(TStream& Stream, std::string& S) {
  TRecordReader R(Stream);
  return ReadByteRecord(R, S);
}

bool ReadLenString(TStream& Stream, std::u16string& S) {
  std::string A;
  const bool Ok = ReadLenString(Stream, A);
  S = SysToWide(A);
  return Ok;
}

std::string ReadLenString(TStream& Stream) {
  std::string S;
  ReadLenString(Stream, S);
  return S;
}

bool LenCountLooksLikeMark(size_t Count) {
  const size_t Low = Count & 0xFFFF;
  return Low == 0xFEFF || Low == 0xFFFE;
}

// --- UTF-16 records ----------------------------------------------------------------------

void WriteWideLenString(TStream& Stream, const std::u16string& S, bool WriteBOM) {
  if (WriteBOM) {
    const uint8_t Mark[2] = {0xFF, 0xFE};
    Stream.WriteBuffer(Mark, 2);
  }
  WriteInt32(Stream, int64_t(S.size()));
  if (S.empty()) return;
  std::string Bytes(S.size() * 2, '\0');
  for (size_t I = 0; I < S.size(); ++I) {
    Bytes[2 * I] = char(S[I] & 0xFF);
    Bytes[2 * I + 1] = char(S[I] >> 8);
  }
  Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
}

void WriteWideLenString(TStream& Stream, const std::string& S, bool WriteBOM) {
  WriteWideLenString(Stream, SysToWide(S), WriteBOM);
}

bool ReadWideLenString(TStream& Stream, std::u16string& S) {
  TRecordReader R(Stream);
  return ReadWideRecord(R, S);
}

bool ReadWideLenString(TStream& Stream, std::string& S) {
  std::u16string W;
  const bool Ok = ReadWideLenString(Stream, W);
  S = WideToSys(W);
  return Ok;
}

std::u16string ReadWideLenString(TStream& Stream) {
  std::u16string S;
  ReadWideLenString(Stream, S);
  return S;
}

bool ReadLenStringAuto(TStream& Stream, std::string& S) {
  TRecordReader R(Stream);
  return ReadAutoRecord(R, S);
}

std::string ReadLenStringAuto(TStream& Stream) {
  std::string S;
  ReadLenStringAuto(Stream, S);
  return S;
}

// --- TStringStreamHelper records ------------------------------------------------------

void TStringStreamHelper::WriteLenString(const std::string& S) { ::WriteLenString(*Stream, S); }

void TStringStreamHelper::WriteLenString(const std::u16string& S) {
  if (!Utf8) {
    WriteWideLenString(*Stream, S, true);
    return;
  }
  const uint8_t Mark[3] = {0xEF, 0xBB, 0xBF};
  Stream->WriteBuffer(Mark, 3);
  ::WriteLenString(*Stream, EncodeUtf8(S));
}

bool TStringStreamHelper::ReadLenString(std::string& S) { return ::ReadLenString(*Stream, S); }

std::string TStringStreamHelper::ReadLenString() { return ::ReadLenString(*Stream); }

bool TStringStreamHelper::ReadLenString(std::u16string& S) {
  S.clear();
  TRecordReader R(*Stream);
  uint8_t Head[3];
  const int32_t N = int32_t(R.Read(Head, 3));
  if (N == 3 && Head[0] == 0xEF && Head[1] == 0xBB && Head[2] == 0xBF) {
    std::string Bytes;
    if (!ReadByteRecord(R, Bytes)) return false;
    S = UTF8ToUTF16(Bytes);
    return true;
  }
  if (N >= 2 && (IsLEMark(Head) || IsBEMark(Head))) {
    R.GiveBack(Head + 2, N - 2);
    return ReadWideRest(R, S, IsBEMark(Head));
  }
  R.GiveBack(Head, N);
  std::string Bytes;
  const bool Ok = ReadByteRecord(R, Bytes);
  S = SysToWide(Bytes);
  return Ok;
}

std::u16string TStringStreamHelper::ReadLenStringWide() {
  std::u16string S;
  ReadLenString(S);
  return S;
}

// --- String lists ----------------------------------------------------------------------

void WriteStrings(TStream& Stream, const TStringList& List) {
  const std::string Text = List.Text();
  // The reader takes a leading FF FE or FE FF for a UTF-16 mark: a text of such
  // a length is written as a marked UTF-16 record, which it reads back the same.
  if (LenCountLooksLikeMark(Text.size()))
    WriteWideLenString(Stream, UTF8ToUTF16(Text), true);
  else
    WriteLenString(Stream, Text);
}

bool ReadStrings(TStream& Stream, TStringList& List) {
  std::string Text;
  const bool Ok = ReadLenStringAuto(Stream, Text);
  List.SetText(Text);
  return Ok;
}

// --- Variants --------------------------------------------------------------------------

namespace {

// The value size of a scalar kind in a record; 0 for kinds without one.
int32_t RecordValueSize(TVarType VarType) {
  switch (VarType) {
    case varBoolean:
    case varShortInt:
    case varByte:
      return 1;
    case varSmallint:
    case varWord:
      return 2;
    case varInteger:
    case varSingle:
    case varError:
    case varLongWord:
      return 4;
    case varDouble:
    case varCurrency:
    case varDate:
    case varUnknown:
    case varInt64:
    case varQWord:
      return 8;
    default:
      return 0;
  }
}

bool IsStringKind(TVarType VarType) {
  return VarType == varOleStr || VarType == varString || VarType == varUString;
}

}  // namespace

int32_t VariantDataSize(const Variant& V) {
  if (!V.IsArray()) {
    const int32_t Size = RecordValueSize(V.VType());
    return Size ? Size : -1;
  }
  // Array data is stored element by element at the element's full width.
  const TVarArrayData* A = V.VArray();
  if (!A || A->ElementSize == 0) return -1;
  const int64_t Size = VarArrayElementCount(V) * A->ElementSize;
  return Size <= INT32_MAX ? int32_t(Size) : -1;
}

void WriteVariant(TStream& Stream, const Variant& V) {
  const TVarType VarType = V.VType();
  const uint8_t Code[2] = {uint8_t(VarType), uint8_t(VarType >> 8)};
  Stream.WriteBuffer(Code, 2);
  WriteVariantValue(Stream, VarType, V);
}

void WriteVariantValue(TStream& Stream, TVarType VarType, const Variant& V) {
  if (VarType & varArray) {
    if (!V.IsArray()) throw EVariantError("Variant is not an array");
    const int32_t Size = VariantDataSize(V);
    if (Size < 0) throw EVariantError("Invalid variant type");
    WriteInt32(Stream, Size);
    const void* Data = VarArrayLock(V);
    try {
      Stream.WriteBuffer(Data, Size);
    } catch (...) {
      VarArrayUnlock(V);
      throw;
    }
    VarArrayUnlock(V);
  } else if (IsStringKind(VarType)) {
    WriteWideLenString(Stream, VarToUnicodeStr(V), false);
  } else if (const int32_t Size = RecordValueSize(VarType)) {
    Stream.WriteBuffer(V.Cell(), Size);
  }
}

bool ReadVariant(TStream& Stream, Variant& V) {
  V.Clear();
  uint8_t Code[2];
  TRecordReader R(Stream);
  if (!R.ReadAll(Code, 2)) return false;
  return ReadVariantValue(Stream, TVarType(Code[0] | Code[1] << 8), V);
}

bool ReadVariantValue(TStream& Stream, TVarType VarType, Variant& V) {
  V.Clear();
  // A stored reference is only bytes: it never becomes a live one again.
  if (VarType == varUnknown) return false;
  V = VarFromEmpty(VarType);
  TRecordReader R(Stream);

  if (VarType & varArray) {
    int32_t Size = 0;
    std::string Data;
    if (!R.ReadInt32(Size) || !R.ReadData(Data, Size)) {
      V.Clear();
      return false;
    }
    V = VarArrayCreate({0, Size - 1}, varByte);
    void* P = VarArrayLock(V);
    if (Size > 0) std::memcpy(P, Data.data(), size_t(Size));
    VarArrayUnlock(V);
    return true;
  }
  if (IsStringKind(VarType)) {
    // Written without a mark: the first bytes are the count, whatever they read.
    std::u16string S;
    if (!ReadWideRest(R, S, false)) {
      V.Clear();
      return false;
    }
    V = Variant(std::move(S));
    return true;
  }
  if (const int32_t Size = RecordValueSize(VarType)) {
    uint8_t Bytes[8] = {};
    if (!R.ReadAll(Bytes, Size)) {
      V.Clear();
      return false;
    }
    std::memcpy(V.Cell(), Bytes, size_t(Size));
    return true;
  }
  return VarType == varEmpty || VarType == varNull;
}
