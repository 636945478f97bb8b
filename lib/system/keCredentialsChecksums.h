// keCredentialsChecksums: CRC-8/SMBUS, CRC-16/MODBUS, CRC-32 (ISO-HDLC),
// CRC-64/ECMA-182 and Adler-32 over buffers, byte strings, UTF-16 strings,
// files and streams.
//
// Each algorithm has the same six members:
//   Update<A>(State, Buffer, Count)  processes Count bytes into State
//   <A>(Buffer, Count)               the checksum from the initial value
//   Str<A>(S)                        over a byte string; "" gives 0
//   WideStr<A>(S)                    over the UTF-16LE bytes; u"" gives 0
//   File<A>(FileName, BlockSize)     over a file read in blocks; an empty file
//                                    gives 0 (FileAdler32: 1)
//   Stream<A>(Stream, Count, BlockSize)
//                                    over Count bytes from the stream's position
//                                    (0: up to the end); no bytes give 0
//                                    (StreamAdler32: 1)
// Blocks are chained through the update member, so the file and stream forms
// give the buffer form's value over the same bytes for any block size.
//
// Initial values: CRC-8 0, CRC-16 $FFFF, CRC-32 0 (its running state is the
// finished value, so updates chain on finished values), CRC-64 0, Adler-32 1.
// A Count of 0 or less processes nothing. A BlockSize below 1 or a negative
// stream Count raises EArgumentException; file errors raise EInOutError and
// stream errors propagate.
#pragma once

#include <cstdint>
#include <string>

class TStream;

// Initial values of the running states.
inline constexpr uint8_t CRC8Initial = 0;
inline constexpr uint16_t CRC16Initial = 0xFFFF;
inline constexpr uint32_t CRC32Initial = 0;
inline constexpr uint64_t CRC64Initial = 0;
inline constexpr uint32_t Adler32Initial = 1;

// CRC-8/SMBUS: polynomial $07, most significant bit first, no final operation.
uint8_t UpdateCRC8(uint8_t& State, const void* Buffer, int64_t Count);
[[nodiscard]] uint8_t CRC8(const void* Buffer, int64_t Count);
[[nodiscard]] uint8_t StrCRC8(const std::string& S);
[[nodiscard]] uint8_t WideStrCRC8(const std::u16string& S);
[[nodiscard]] uint8_t FileCRC8(const std::string& FileName, int32_t BlockSize);
[[nodiscard]] uint8_t StreamCRC8(TStream& Stream, int64_t Count, int32_t BlockSize);

// CRC-16/MODBUS: reflected polynomial $A001, least significant bit first.
uint16_t UpdateCRC16(uint16_t& State, const void* Buffer, int64_t Count);
[[nodiscard]] uint16_t CRC16(const void* Buffer, int64_t Count);
[[nodiscard]] uint16_t StrCRC16(const std::string& S);
[[nodiscard]] uint16_t WideStrCRC16(const std::u16string& S);
[[nodiscard]] uint16_t FileCRC16(const std::string& FileName, int32_t BlockSize);
[[nodiscard]] uint16_t StreamCRC16(TStream& Stream, int64_t Count, int32_t BlockSize);

// CRC-32 (ISO-HDLC, as zlib and zip): reflected polynomial $EDB88320.
uint32_t UpdateCRC32(uint32_t& State, const void* Buffer, int64_t Count);
[[nodiscard]] uint32_t CRC32(const void* Buffer, int64_t Count);
[[nodiscard]] uint32_t StrCRC32(const std::string& S);
[[nodiscard]] uint32_t WideStrCRC32(const std::u16string& S);
[[nodiscard]] uint32_t FileCRC32(const std::string& FileName, int32_t BlockSize);
[[nodiscard]] uint32_t StreamCRC32(TStream& Stream, int64_t Count, int32_t BlockSize);

// CRC-64/ECMA-182: polynomial $42F0E1EBA9EA3693, most significant bit first.
uint64_t UpdateCRC64(uint64_t& State, const void* Buffer, int64_t Count);
[[nodiscard]] uint64_t CRC64(const void* Buffer, int64_t Count);
[[nodiscard]] uint64_t StrCRC64(const std::string& S);
[[nodiscard]] uint64_t WideStrCRC64(const std::u16string& S);
[[nodiscard]] uint64_t FileCRC64(const std::string& FileName, int32_t BlockSize);
[[nodiscard]] uint64_t StreamCRC64(TStream& Stream, int64_t Count, int32_t BlockSize);

// Adler-32 (modulus 65521); the update takes the running value and returns the new one.
[[nodiscard]] uint32_t UpdateAdler32(uint32_t State, const void* Buffer, int64_t Count);
[[nodiscard]] uint32_t Adler32(const void* Buffer, int64_t Count);
[[nodiscard]] uint32_t StrAdler32(const std::string& S);
[[nodiscard]] uint32_t WideStrAdler32(const std::u16string& S);
[[nodiscard]] uint32_t FileAdler32(const std::string& FileName, int32_t BlockSize);
[[nodiscard]] uint32_t StreamAdler32(TStream& Stream, int64_t Count, int32_t BlockSize);
