// keStrUtils, text assignment, byte order and joining: strings cut from
// character buffers, byte texts widened and UTF-16 texts narrowed one
// character at a time, in-place byte-order swaps of UTF-16 and UCS-4 text,
// appending and joining with separators, repeating and reversing,
// hexadecimal pairs, memory sizes with unit names and UTF-8 code point counts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Units of FormatMemorySize, in ascending order.
enum TMemoryUnits : uint8_t { muBytes, muKiloBytes, muMegaBytes, muGigaBytes, muTeraBytes, muPetaBytes };

// A name for every memory unit, indexed by TMemoryUnits.
using TMemoryUnitsNames = std::array<std::u16string, muPetaBytes + 1>;

// The unit names FormatMemorySize writes: "Bytes", "KB", "MB", "GB", "TB",
// "PB" from the start of the program.
extern TMemoryUnitsNames MemoryUnitsNames;

// --- Assignment and conversion ----------------------------------------------
// Len and Count are counts of source characters; below 1 they give the empty
// string without reading P.

// S = the Len bytes at P.
void AssignCharsAnsi(std::string& S, const char* P, int32_t Len);
void AssignCharsRaw(std::string& S, const char* P, int32_t Len);
// S = the Len units at P.
void AssignCharsWide(std::u16string& S, const char16_t* P, int32_t Len);
// S = a copy of Src.
void CopyStrAnsi(std::string& S, const std::string& Src);
void CopyStrWide(std::u16string& S, const std::u16string& Src);
// S = the UTF-8 form of the Len units at P (an unpaired surrogate gives "?").
void AssignCharsUtf8(std::string& S, const char16_t* P, int32_t Len);
// S = Count bytes, each unit at P converted on its own to the system code
// page; a unit without a one-byte form gives "?".
void NarrowCharsAnsi(std::string& S, const char16_t* P, int32_t Count);
void NarrowStrAnsi(std::string& S, const std::u16string& W);
// S = Count units, each byte at P converted on its own from the system code
// page.
void WidenCharsAnsi(std::u16string& S, const char* P, int32_t Count);
void WidenStrAnsi(std::u16string& W, const std::string& S);

// --- Byte order (in place) --------------------------------------------------

// Swaps the two bytes of every unit before the first zero unit; null P does
// nothing.
void SwapByteOrderUTF16(char16_t* P);
// Reverses the four bytes of every unit before the first zero unit; null P
// does nothing.
void SwapByteOrderUCS4(uint32_t* P);
// Reverses the four bytes of each of the Count units at P.
void SwapByteOrderUCS4Buf(uint32_t* P, int32_t Count);
// Reverses the four bytes of every element of A.
void SwapByteOrderUCS4Array(std::span<uint32_t> A);

// --- Joining and building ---------------------------------------------------

// Appends Item to S, with Separator between them when S is not empty; an
// empty Item leaves S unchanged.
void AppendItemAnsi(std::string& S, const std::string& Item, const std::string& Separator);
void AppendItemWide(std::u16string& S, const std::u16string& Item, const std::u16string& Separator);
// Puts Item before S, with Separator between them when S is not empty; an
// empty Item leaves S unchanged.
void PrependItemAnsi(std::string& S, const std::string& Item, const std::string& Separator);
void PrependItemWide(std::u16string& S, const std::u16string& Item, const std::u16string& Separator);
// R = A + Separator + B when both are non-empty, else whichever is non-empty.
void JoinPairAnsi(std::string& R, const std::string& A, const std::string& B, const std::string& Separator);
void JoinPairWide(std::u16string& R, const std::u16string& A, const std::u16string& B,
                  const std::u16string& Separator);
// R = B + Separator + A when both are non-empty, else whichever is non-empty.
void JoinPairReversedAnsi(std::string& R, const std::string& A, const std::string& B, const std::string& Separator);
void JoinPairReversedWide(std::u16string& R, const std::u16string& A, const std::u16string& B,
                          const std::u16string& Separator);
// R = the characters (bytes or UTF-16 units) of S in reverse order.
void ReverseAnsi(std::string& R, const std::string& S);
void ReverseWide(std::u16string& R, const std::u16string& S);
// R = Count copies of C; empty when Count is below 1.
void StringOfCharAnsi(std::string& R, char C, int32_t Count);
void StringOfCharRaw(std::string& R, char C, int32_t Count);
void StringOfCharWide(std::u16string& R, char16_t C, int32_t Count);
// R = S repeated Count times; empty when Count is below 1.
void DupeStrAnsi(std::string& R, const std::string& S, int32_t Count);
void DupeStrWide(std::u16string& R, const std::u16string& S, int32_t Count);

// --- Further texts ----------------------------------------------------------

// R = the high and the low 16 bits of Value as four upper-case hexadecimal
// digits each, joined by "-" (0x1ABCD gives "0001-ABCD").
void IntToHexPairAnsi(std::string& R, uint32_t Value);
// R = Size in the largest fitting unit: "512 Bytes", "1.50 KB", "1.00 MB".
void FormatMemorySize(std::string& R, uint64_t Size);
// Number of UTF-8 code points in the ByteCount bytes at P: every byte but
// the continuation bytes 128..191.
int32_t Utf8LengthBuf(const char* P, int32_t ByteCount);
int32_t Utf8LengthAnsi(const std::string& S);
