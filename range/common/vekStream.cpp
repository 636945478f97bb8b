/*
 * Byte-level helpers over TStream. They provide big-endian writers and readers for 1-, 2-, 4- and
 * 8-byte integers, Def readers that return a default once the stream is at its end, and strings
 * prefixed by a one-byte or four-byte big-endian length. TVekMemoryStream's KeepRange, used by
 * DiscardRead and TruncateAtPosition, shrinks the buffer in place and rewinds it.
 */
#include "vekStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "WriteRoom.h"

void TVekMemoryStream::KeepRange(int64_t Offset, int64_t Count) {
  int64_t Size = GetSize();
  // Both values are clamped to the data: size 10, Offset 4 and Count 100 keep the 6 bytes from
  // offset 4 on. memmove is used because source and target overlap.
  Offset = std::clamp<int64_t>(Offset, 0, Size);
  Count = std::clamp<int64_t>(Count, 0, Size - Offset);
  if (Count > 0 && Offset > 0)
    std::memmove(FData.data(), FData.data() + Offset, static_cast<size_t>(Count));
  FData.resize(static_cast<size_t>(Count));
  // The position goes to 0 whatever it was, so after DiscardRead the first unread byte is the next
  // one read.
  FPosition = 0;
}

void TVekMemoryStream::DiscardRead() {
  int64_t Pos = GetPosition();
  KeepRange(Pos, GetSize() - Pos);
}

void TVekMemoryStream::TruncateAtPosition() { KeepRange(0, GetPosition()); }

namespace {

// Writes the lowest Width bytes of Value, most significant first.
void WriteBE(TStream& Stream, uint64_t Value, int Width) {
  uint8_t Buf[8];
  // Fills the buffer from its end: 0x1234 at width 2 becomes the bytes 12 34.
  for (int i = Width - 1; i >= 0; --i) {
    Buf[i] = static_cast<uint8_t>(Value);
    Value >>= 8;
  }
  Stream.WriteBuffer(Buf, Width);
}

uint64_t ReadBE(TStream& Stream, int Width) {
  uint8_t Buf[8];
  Stream.ReadBuffer(Buf, Width);
  uint64_t Value = 0;
  for (int i = 0; i < Width; ++i) Value = (Value << 8) | Buf[i];
  return Value;
}

uint64_t ReadLE(TStream& Stream, int Width) {
  uint8_t Buf[8];
  Stream.ReadBuffer(Buf, Width);
  uint64_t Value = 0;
  // Low byte first: the bytes 34 12 give 0x1234.
  for (int i = Width - 1; i >= 0; --i) Value = (Value << 8) | Buf[i];
  return Value;
}

// Only one remaining byte is required, not the full width of the value; a shorter tail is passed
// on to ReadBuffer.
bool HasByteLeft(TStream& Stream) { return Stream.GetPosition() < Stream.GetSize(); }

// Reads Len bytes in pieces, so that a bogus length cannot make it reserve
// more memory than the stream really delivers.
std::string ReadChars(TStream& Stream, uint64_t Len) {
  std::string S;
  constexpr uint64_t Piece = 65536;
  while (S.size() < Len) {
    size_t Old = S.size();
    size_t N = static_cast<size_t>(std::min<uint64_t>(Piece, Len - Old));
    S.resize(Old + N);
    TWriteRoom Room;
    Room.Make(S.data(), S.size());
    Room.Check(S.data() + Old, N);
    Stream.ReadBuffer(S.data() + Old, static_cast<int64_t>(N));
  }
  return S;
}

}  // namespace

void WriteByteValue(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

uint8_t ReadByteValue(TStream& Stream) {
  uint8_t Value;
  Stream.ReadBuffer(&Value, 1);
  return Value;
}

void WriteWordBE(TStream& Stream, uint16_t Value) { WriteBE(Stream, Value, 2); }
void WriteLongWordBE(TStream& Stream, uint32_t Value) { WriteBE(Stream, Value, 4); }
void WriteQWordBE(TStream& Stream, uint64_t Value) { WriteBE(Stream, Value, 8); }

uint16_t ReadWordBE(TStream& Stream) { return static_cast<uint16_t>(ReadBE(Stream, 2)); }
uint32_t ReadLongWordBE(TStream& Stream) { return static_cast<uint32_t>(ReadBE(Stream, 4)); }
uint64_t ReadQWordBE(TStream& Stream) { return ReadBE(Stream, 8); }

uint8_t ReadByteDef(TStream& Stream, uint8_t Default) {
  return HasByteLeft(Stream) ? ReadByteValue(Stream) : Default;
}

// The unsuffixed Def readers are little-endian, unlike ReadWordBE and the BE Def readers below.
uint16_t ReadWordDef(TStream& Stream, uint16_t Default) {
  return HasByteLeft(Stream) ? static_cast<uint16_t>(ReadLE(Stream, 2)) : Default;
}
uint32_t ReadLongWordDef(TStream& Stream, uint32_t Default) {
  return HasByteLeft(Stream) ? static_cast<uint32_t>(ReadLE(Stream, 4)) : Default;
}
uint64_t ReadQWordDef(TStream& Stream, uint64_t Default) {
  return HasByteLeft(Stream) ? ReadLE(Stream, 8) : Default;
}

uint16_t ReadWordBEDef(TStream& Stream, uint16_t Default) {
  return HasByteLeft(Stream) ? ReadWordBE(Stream) : Default;
}
uint32_t ReadLongWordBEDef(TStream& Stream, uint32_t Default) {
  return HasByteLeft(Stream) ? ReadLongWordBE(Stream) : Default;
}
uint64_t ReadQWordBEDef(TStream& Stream, uint64_t Default) {
  return HasByteLeft(Stream) ? ReadQWordBE(Stream) : Default;
}

void WriteShortStr(TStream& Stream, const std::string& S) {
  // Longer strings are cut to 255 bytes, so the length byte matches the bytes that follow.
  size_t Len = std::min<size_t>(S.size(), 255);
  WriteByteValue(Stream, static_cast<uint8_t>(Len));
  if (Len) Stream.WriteBuffer(S.data(), static_cast<int64_t>(Len));
}

std::string ReadShortStr(TStream& Stream) { return ReadChars(Stream, ReadByteValue(Stream)); }

void WriteLongStr(TStream& Stream, const std::string& S) {
  // The length check comes before any byte is written, so an oversized string leaves the stream
  // unchanged.
  if (S.size() > std::numeric_limits<uint32_t>::max())
    throw EWriteError("Stream write error");
  WriteLongWordBE(Stream, static_cast<uint32_t>(S.size()));
  if (!S.empty()) Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

std::string ReadLongStr(TStream& Stream) { return ReadChars(Stream, ReadLongWordBE(Stream)); }
