// vekStream: the memory stream of the protocol and radio layers, and plain
// routines that read and write numbers most significant byte first and
// length-prefixed strings on any stream.
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"

// Growable memory stream that can cut its content down to a byte range.
class TVekMemoryStream : public TMemoryStream {
 public:
  // Moves the Count bytes from Offset to the start and keeps only them
  // (Count is cut to what lies after Offset); the position becomes 0.
  void KeepRange(int64_t Offset, int64_t Count);
  // Keeps the bytes from the position to the end.
  void DiscardRead();
  // Keeps the bytes before the position.
  void TruncateAtPosition();
};

// One byte.
void WriteByteValue(TStream& Stream, uint8_t Value);
// One byte; raises EReadError at the end of the stream.
uint8_t ReadByteValue(TStream& Stream);

// Numbers of 2, 4 and 8 bytes, most significant byte first.
void WriteWordBE(TStream& Stream, uint16_t Value);
void WriteLongWordBE(TStream& Stream, uint32_t Value);
void WriteQWordBE(TStream& Stream, uint64_t Value);

// Numbers of 2, 4 and 8 bytes, most significant byte first; raise EReadError
// when fewer bytes remain.
uint16_t ReadWordBE(TStream& Stream);
uint32_t ReadLongWordBE(TStream& Stream);
uint64_t ReadQWordBE(TStream& Stream);

// One byte when a byte remains, else Default.
uint8_t ReadByteDef(TStream& Stream, uint8_t Default);

// Numbers least significant byte first when at least one byte remains, else
// Default (a stream with fewer bytes than the width raises EReadError).
uint16_t ReadWordDef(TStream& Stream, uint16_t Default);
uint32_t ReadLongWordDef(TStream& Stream, uint32_t Default);
uint64_t ReadQWordDef(TStream& Stream, uint64_t Default);

// Numbers most significant byte first when at least one byte remains, else
// Default (a stream with fewer bytes than the width raises EReadError).
uint16_t ReadWordBEDef(TStream& Stream, uint16_t Default);
uint32_t ReadLongWordBEDef(TStream& Stream, uint32_t Default);
uint64_t ReadQWordBEDef(TStream& Stream, uint64_t Default);

// A length byte, then the bytes (at most 255; a longer text is cut).
void WriteShortStr(TStream& Stream, const std::string& S);
// A length byte, then that many bytes; raises EReadError when they are missing.
std::string ReadShortStr(TStream& Stream);
// The length as 4 bytes most significant first, then the bytes.
void WriteLongStr(TStream& Stream, const std::string& S);
// A 4-byte big-endian length, then that many bytes; raises EReadError when
// they are missing.
std::string ReadLongStr(TStream& Stream);
