/*
 * Stores named binary values in a stream as a four-byte signature followed by records. Each record
 * holds a 32-bit name byte length, the name in UTF-16LE, a 32-bit data size and then the data,
 * with integers little-endian. Load walks an existing stream to build the index, Reset truncates
 * the stream to the signature, and each write appends one record at the end. The index is three
 * lists: Sizes and Positions grow in step with one entry per record, and the sorted Names list
 * carries each record's number as its object. Reads look up a name, seek to the stored data
 * position and copy at most the caller's buffer size.
 */
#include "keStringsNamedValues.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "Unicode.h"
#include "keUtilsBits.h"

namespace {

constexpr uint8_t kSignature[4] = {0x53, 0x56, 0x4E, 0x23};  // "SVN#"

// The four bytes are lowest first: 0x01020304 gives the bytes 04 03 02 01, the layout that Load
// reads back with ReadInt32LE.
std::string Int32LE(int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  return {static_cast<char>(U & 0xFF), static_cast<char>((U >> 8) & 0xFF), static_cast<char>((U >> 16) & 0xFF),
          static_cast<char>(U >> 24)};
}

// A 32-bit little-endian value at the stream's position; false when fewer
// than four bytes remain.
bool ReadInt32LE(TStream& Stream, int32_t& V) {
  uint8_t B[4];
  if (Stream.ReadUpTo(B, 4) != 4) return false;
  V = static_cast<int32_t>(B[0] | (uint32_t(B[1]) << 8) | (uint32_t(B[2]) << 16) | (uint32_t(B[3]) << 24));
  return true;
}

// The UTF-16LE bytes of W.
std::string BytesOfUnits(const std::u16string& W) {
  std::string B(W.size() * 2, '\0');
  for (size_t I = 0; I < W.size(); ++I) {
    B[2 * I] = static_cast<char>(W[I] & 0xFF);
    B[2 * I + 1] = static_cast<char>(W[I] >> 8);
  }
  return B;
}

// The UTF-16LE units of B (an odd last byte is ignored).
std::u16string UnitsOfBytes(const std::string& B) {
  std::u16string W(B.size() / 2, u'\0');
  for (size_t I = 0; I < W.size(); ++I)
    W[I] = static_cast<char16_t>(static_cast<uint8_t>(B[2 * I]) | (static_cast<uint8_t>(B[2 * I + 1]) << 8));
  return W;
}

}  // namespace

// Sorted order differs from record order, so each name keeps its record number as its object
// instead of relying on its position in Names.
TNamedValuesStreamHelper::TNamedValuesStreamHelper() { Names.SetSorted(true); }

void TNamedValuesStreamHelper::SetStream(TStream* AStream) {
  // Passing the same stream again keeps the index. A different stream drops the index, and Valid
  // stays as it was until Load or Reset.
  if (AStream == Stream) return;
  Clear();
  Stream = AStream;
}

void TNamedValuesStreamHelper::Clear() {
  Names.Clear();
  Sizes.Clear();
  Positions.Clear();
}

void TNamedValuesStreamHelper::Reset() {
  Clear();
  Valid = false;
  if (!Stream) return;
  // This truncates whatever the stream held. Valid turns true only after the signature is written,
  // so a stream that raises leaves it false.
  Stream->SetPosition(0);
  Stream->SetSize(0);
  Stream->WriteBuffer(kSignature, sizeof kSignature);
  Valid = true;
}

void TNamedValuesStreamHelper::Load() {
  Clear();
  Valid = false;
  if (!Stream) return;
  // A stream that cannot be positioned at 0, or that lacks the signature, leaves an empty index
  // and Valid false.
  if (Stream->Seek(0, soBeginning) != 0) return;
  uint8_t Sig[4];
  if (Stream->ReadUpTo(Sig, 4) != 4 || std::memcmp(Sig, kSignature, 4) != 0) return;
  const int64_t End = Stream->GetSize();
  int64_t Pos = 4;
  bool Whole = true;
  // Every record must lie wholly within the stream; the walk only moves forward.
  while (Pos < End && Whole) {
    int32_t NameLen, DataSize;
    // Pos is the record's start, and the name must be non-empty and fit after its length field.
    // For example, with End 20 and Pos 4, NameLen may be at most 12.
    Whole = ReadInt32LE(*Stream, NameLen) && NameLen > 0 && NameLen <= End - Pos - 4;
    if (!Whole) break;
    std::string Bytes(static_cast<size_t>(NameLen), '\0');
    Pos += 4 + NameLen;
    Whole = Stream->ReadUpTo(Bytes.data(), NameLen) == NameLen && ReadInt32LE(*Stream, DataSize) &&
            DataSize >= 0 && DataSize <= End - Pos - 4;
    if (!Whole) break;
    Pos += 4;
    // The stored position is the first data byte. Name bytes are read as UTF-16LE units, with an
    // odd last byte dropped, and converted to the system code page.
    AddEntry(WideToSys(UnitsOfBytes(Bytes)), DataSize, Pos);
    Pos += DataSize;
    // This skips the data. A record ending exactly at End needs no seek and ends the walk.
    Whole = Pos >= End || Stream->Seek(Pos, soBeginning) == Pos;
  }
  // A damaged record stops the walk with Valid false, but records indexed before it stay findable.
  Valid = Whole;
}

void TNamedValuesStreamHelper::AddEntry(const std::string& Name, int32_t Size, int64_t Position) {
  // Sizes.Add returns the new record number R. Positions gets the same number because the two
  // lists grow only together here.
  const int32_t R = Sizes.Add(Size);
  Positions.Add(Position);
  Names.AddObject(Name, IntToPointer(R));
}

int32_t TNamedValuesStreamHelper::RecordOf(const std::string& Name) const {
  const int32_t I = IndexOf(Name);
  return I < 0 ? -1 : PointerToInt(Names.GetObject(I));
}

int32_t TNamedValuesStreamHelper::SizeAt(int32_t Index) const {
  // Index is a position in the sorted Names list, not a record number; the object at that position
  // leads to the record.
  return static_cast<int32_t>(Sizes.GetItem(PointerToInt(Names.GetObject(Index))));
}

int32_t TNamedValuesStreamHelper::IndexOfName(const std::string& Name) const {
  // A linear scan using the list's own comparison, returning the first match in sorted order.
  for (int32_t I = 0; I < Names.Count(); ++I)
    if (Names.CompareStrings(Names[I], Name) == 0) return I;
  return -1;
}

bool TNamedValuesStreamHelper::FindValue(const std::string& Name, int32_t& Size, int64_t& Position) const {
  const int32_t R = RecordOf(Name);
  if (R < 0) return false;
  Size = static_cast<int32_t>(Sizes.GetItem(R));
  Position = Positions.GetItem(R);
  return true;
}

int32_t TNamedValuesStreamHelper::ValueSize(const std::string& Name) const {
  const int32_t R = RecordOf(Name);
  return R < 0 ? -1 : static_cast<int32_t>(Sizes.GetItem(R));
}

void TNamedValuesStreamHelper::GetNames(TStringList& List) const { List.Assign(Names); }

int32_t TNamedValuesStreamHelper::WriteValue(const std::string& Name, const void* Data, int32_t Size) {
  // Returns -1 for no stream, an empty name, a negative size, null data with bytes to write, or a
  // name already stored, so each name is written only once.
  if (!Stream || Name.empty() || Size < 0 || (!Data && Size > 0) || IndexOf(Name) >= 0) return -1;
  const std::u16string W = SysToWide(Name);
  // Keeps the name's byte length, which is twice its unit count, within the 32-bit length field.
  if (W.size() > static_cast<size_t>(INT32_MAX / 2)) return -1;
  const std::string Head = Int32LE(static_cast<int32_t>(W.size() * 2)) + BytesOfUnits(W) + Int32LE(Size);
  // Records go at the end whatever the stream's position, and a stream that cannot seek there
  // raises before anything is written.
  const int64_t Start = Stream->Seek(0, soEnd);
  if (Start < 0) throw EWriteError("Stream write error");
  try {
    Stream->WriteBuffer(Head.data(), static_cast<int64_t>(Head.size()));
    if (Size > 0) Stream->WriteBuffer(Data, Size);
  } catch (...) {
    try {  // leave no partial record behind
      Stream->SetSize(Start);
    } catch (...) {
    }
    throw;
  }
  // The record is indexed only after both writes succeed. A two-unit name gives a 12-byte head, so
  // a record starting at 4 has its data at 16.
  AddEntry(Name, Size, Start + static_cast<int64_t>(Head.size()));
  return Size;
}

int32_t TNamedValuesStreamHelper::WriteValue(const std::string& Name, const void* Data, int32_t Offset,
                                             int32_t Size) {
  // Offset only has to be non-negative; the value is the Size bytes that start Offset bytes into
  // Data.
  if (!Data || Offset < 0) return -1;
  return WriteValue(Name, static_cast<const uint8_t*>(Data) + Offset, Size);
}

int32_t TNamedValuesStreamHelper::WriteString(const std::string& Name, const std::string& S) {
  if (S.size() > static_cast<size_t>(INT32_MAX)) return -1;
  return WriteValue(Name, S.data(), static_cast<int32_t>(S.size()));
}

int32_t TNamedValuesStreamHelper::WriteString(const std::string& Name, const std::u16string& S) {
  if (S.size() > static_cast<size_t>(INT32_MAX / 2)) return -1;
  const std::string Bytes = BytesOfUnits(S);
  return WriteValue(Name, Bytes.data(), static_cast<int32_t>(Bytes.size()));
}

template <class U>
int32_t TNamedValuesStreamHelper::WriteLE(const std::string& Name, U Value) {
  uint8_t B[sizeof(U)];
  for (size_t I = 0; I < sizeof(U); ++I) B[I] = static_cast<uint8_t>(Value >> (8 * I));
  return WriteValue(Name, B, static_cast<int32_t>(sizeof(U)));
}

int32_t TNamedValuesStreamHelper::Write(const std::string& Name, uint8_t Value) { return WriteLE(Name, Value); }
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, int8_t Value) {
  return WriteLE(Name, static_cast<uint8_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, bool Value) {
  return WriteLE(Name, static_cast<uint8_t>(Value ? 1 : 0));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, char Value) {
  return WriteLE(Name, static_cast<uint8_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, uint16_t Value) { return WriteLE(Name, Value); }
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, int16_t Value) {
  return WriteLE(Name, static_cast<uint16_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, char16_t Value) {
  return WriteLE(Name, static_cast<uint16_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, int32_t Value) {
  return WriteLE(Name, static_cast<uint32_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, uint32_t Value) { return WriteLE(Name, Value); }
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, int64_t Value) {
  return WriteLE(Name, static_cast<uint64_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, uint64_t Value) { return WriteLE(Name, Value); }
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, float Value) {
  // Floating-point values are stored as their bit pattern, four or eight bytes.
  return WriteLE(Name, std::bit_cast<uint32_t>(Value));
}
int32_t TNamedValuesStreamHelper::Write(const std::string& Name, double Value) {
  return WriteLE(Name, std::bit_cast<uint64_t>(Value));
}

int32_t TNamedValuesStreamHelper::ReadValue(const std::string& Name, void* Buffer, int32_t BufSize) {
  BufSize = std::max<int32_t>(BufSize, 0);
  const int32_t R = Stream ? RecordOf(Name) : -1;
  if (R < 0) {
    // An absent name, or no stream, zeroes the caller's whole buffer and returns -1, which tells
    // it apart from an empty value, which returns 0.
    if (Buffer && BufSize > 0) std::memset(Buffer, 0, static_cast<size_t>(BufSize));
    return -1;
  }
  // At most the buffer size is copied: an 8-byte value read into a 4-byte buffer yields its first
  // 4 bytes. A zero count or a null buffer returns 0 without touching the stream.
  const int64_t Want = std::min<int64_t>(Sizes.GetItem(R), BufSize);
  if (Want == 0 || !Buffer) return 0;
  const int64_t Pos = Positions.GetItem(R);
  if (Stream->Seek(Pos, soBeginning) != Pos) throw EReadError("Stream read error");
  return static_cast<int32_t>(Stream->ReadUpTo(Buffer, Want));
}

int32_t TNamedValuesStreamHelper::ReadValue(const std::string& Name, std::vector<uint8_t>& Bytes, int32_t Offset,
                                            int32_t Count) {
  const int64_t Room = Offset >= 0 ? static_cast<int64_t>(Bytes.size()) - Offset : 0;
  // The count is clamped to the room after Offset: size 10, Offset 4 and Count 100 read 6 bytes,
  // and an Offset past the end reads nothing.
  const int32_t N = static_cast<int32_t>(std::clamp<int64_t>(Count, 0, std::max<int64_t>(Room, 0)));
  return ReadValue(Name, N > 0 ? Bytes.data() + Offset : nullptr, N);
}

int32_t TNamedValuesStreamHelper::ReadString(const std::string& Name, std::string& S) {
  S.clear();
  const int32_t Size = ValueSize(Name);
  if (Size < 0) return -1;
  // S is sized to the stored length first, then cut to the bytes that arrived. An absent name
  // leaves S empty and returns -1.
  S.resize(static_cast<size_t>(Size));
  const int32_t N = ReadValue(Name, S.data(), Size);
  S.resize(static_cast<size_t>(std::max(N, 0)));
  return N;
}

int32_t TNamedValuesStreamHelper::ReadString(const std::string& Name, std::u16string& S) {
  S.clear();
  std::string Bytes;
  const int32_t N = ReadString(Name, Bytes);
  if (N < 0) return N;
  S = UnitsOfBytes(Bytes);
  return N;
}

std::string TNamedValuesStreamHelper::ReadString(const std::string& Name) {
  std::string S;
  ReadString(Name, S);
  return S;
}

std::u16string TNamedValuesStreamHelper::ReadStringWide(const std::string& Name) {
  std::u16string S;
  ReadString(Name, S);
  return S;
}

template <class U>
int32_t TNamedValuesStreamHelper::ReadLE(const std::string& Name, U& Value) {
  uint8_t B[sizeof(U)];
  const int32_t N = ReadValue(Name, B, static_cast<int32_t>(sizeof(U)));
  if (N < 0) Value = 0;  // absent: the value's bytes are zeroed, as a raw read zeroes its buffer
  // Only the bytes that arrived replace Value's bytes. For example, uint32_t 0xAABBCCDD read from
  // a stored 11 22 becomes 0xAABB2211.
  for (int32_t I = 0; I < N; ++I) {
    const U Mask = static_cast<U>(U(0xFF) << (8 * I));
    Value = static_cast<U>((Value & static_cast<U>(~Mask)) | static_cast<U>(U(B[I]) << (8 * I)));
  }
  return N;
}

namespace {

// Reads through the unsigned form of T's width.
template <class T, class F>
int32_t ReadAs(T& Value, F ReadUnsigned) {
  using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t,
                                                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  // Starting from Value's own bits keeps the bytes that a short stored value does not replace, for
  // signed and floating-point types alike.
  U Bits = std::bit_cast<U>(Value);
  const int32_t N = ReadUnsigned(Bits);
  Value = std::bit_cast<T>(Bits);
  return N;
}

}  // namespace

#define KE_NAMED_VALUES_READ(T)                                                      \
  int32_t TNamedValuesStreamHelper::Read(const std::string& Name, T& Value) {        \
    return ReadAs(Value, [&](auto& Bits) { return ReadLE(Name, Bits); });            \
  }
KE_NAMED_VALUES_READ(uint8_t)
KE_NAMED_VALUES_READ(int8_t)
KE_NAMED_VALUES_READ(char)
KE_NAMED_VALUES_READ(uint16_t)
KE_NAMED_VALUES_READ(int16_t)
KE_NAMED_VALUES_READ(char16_t)
KE_NAMED_VALUES_READ(int32_t)
KE_NAMED_VALUES_READ(uint32_t)
KE_NAMED_VALUES_READ(int64_t)
KE_NAMED_VALUES_READ(uint64_t)
KE_NAMED_VALUES_READ(float)
KE_NAMED_VALUES_READ(double)
#undef KE_NAMED_VALUES_READ

int32_t TNamedValuesStreamHelper::Read(const std::string& Name, bool& Value) {
  // Starting from the current value means an empty stored value keeps it, and any nonzero stored
  // byte reads as true.
  uint8_t B = Value ? 1 : 0;
  const int32_t N = ReadLE(Name, B);
  Value = B != 0;
  return N;
}

uint8_t TNamedValuesStreamHelper::ReadByte(const std::string& Name) {
  // Each typed reader starts at 0, so an absent name or an empty stored value gives 0.
  uint8_t V = 0;
  Read(Name, V);
  return V;
}
int8_t TNamedValuesStreamHelper::ReadShortInt(const std::string& Name) {
  int8_t V = 0;
  Read(Name, V);
  return V;
}
bool TNamedValuesStreamHelper::ReadBoolean(const std::string& Name) {
  bool V = false;
  Read(Name, V);
  return V;
}
char TNamedValuesStreamHelper::ReadChar(const std::string& Name) {
  char V = 0;
  Read(Name, V);
  return V;
}
uint16_t TNamedValuesStreamHelper::ReadWord(const std::string& Name) {
  uint16_t V = 0;
  Read(Name, V);
  return V;
}
int16_t TNamedValuesStreamHelper::ReadSmallInt(const std::string& Name) {
  int16_t V = 0;
  Read(Name, V);
  return V;
}
char16_t TNamedValuesStreamHelper::ReadWideChar(const std::string& Name) {
  char16_t V = 0;
  Read(Name, V);
  return V;
}

int64_t TNamedValuesStreamHelper::ReadBySize(const std::string& Name, bool Signed) {
  // The width comes from the stored size. An absent name (-1) or any size other than 1, 2, 4 or 8
  // gives 0.
  switch (ValueSize(Name)) {
    case 1: {
      uint8_t V = 0;
      Read(Name, V);
      // A stored FF reads as -1 when Signed and as 255 otherwise; 8-byte values fill the whole
      // result and need no extension.
      return Signed ? int64_t(int8_t(V)) : int64_t(V);
    }
    case 2: {
      uint16_t V = 0;
      Read(Name, V);
      return Signed ? int64_t(int16_t(V)) : int64_t(V);
    }
    case 4: {
      uint32_t V = 0;
      Read(Name, V);
      return Signed ? int64_t(int32_t(V)) : int64_t(V);
    }
    case 8: {
      uint64_t V = 0;
      Read(Name, V);
      return static_cast<int64_t>(V);
    }
    default:
      return 0;
  }
}

int64_t TNamedValuesStreamHelper::ReadInt(const std::string& Name) { return ReadBySize(Name, true); }

uint64_t TNamedValuesStreamHelper::ReadUInt(const std::string& Name) {
  return static_cast<uint64_t>(ReadBySize(Name, false));
}

long double TNamedValuesStreamHelper::ReadFloat(const std::string& Name) {
  // A 4-byte value is read as float and an 8-byte one as double, both widened to long double;
  // other sizes give 0.
  switch (ValueSize(Name)) {
    case 4: {
      float V = 0;
      Read(Name, V);
      return V;
    }
    case 8: {
      double V = 0;
      Read(Name, V);
      return V;
    }
    default:
      return 0;
  }
}
