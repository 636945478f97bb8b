// keStrNumbersParse: integer number texts - readers of decimal, hexadecimal,
// octal and binary digit runs, radix-marked texts ("0x1F", "$1F", "1Fh",
// "0b101", "17o", "d42"), the SI-suffix normaliser ("1k5" -> "1.5E+3"), the
// range-checked 32- and 64-bit parsers with their convenience forms, and the
// raising radix readers.
//
// Readers return an error code: 0 for success, the 1-based position of the
// first character that could not be read (1 also for a value out of range in
// the range-checked parsers), or -1 for no input. Nothing depends on the
// user's locale: the decimal separator is '.' or ','.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keCharSets.h"

// Messages of the raising readers; the placeholder receives the whole input.
inline constexpr const char serrorconverthexnum[] = "Error when converting a hexadecimal number %s to Integer";
inline constexpr const char serrorconvertoctnum[] = "Error when converting an octal number %s to Integer";
inline constexpr const char serrorconvertbinnum[] = "Error when converting a binary number %s to Integer";
inline constexpr const char serrorconvertromannum[] = "Error when converting a Roman number %s to Integer";
inline constexpr const char serrorconvertfloatnum[] = "Error when converting a number %s to floating point number";

// The 17 SI prefix letters: Y Z P T G M K k m u, byte 181, n p f a z y.
inline constexpr TSetOfChar SILetters{"YZPTGMKkmu\xB5npfazy"};

// --- Digit runs (no prefixes, no sign, no blanks) ------------------------------

// Decimal digits. -1 for null or Len <= 0; a first byte that is no digit gives
// 1 with V untouched; no overflow check.
int32_t ParseDecAnsi(const char* P, int32_t Len, uint64_t& V);
// Hexadecimal digits (either case). -1 for null or Count <= 0 (V untouched);
// otherwise V starts at 0; wraps modulo 2^64.
int32_t ParseHexAnsi(const char* P, int32_t Count, uint64_t& V);
int32_t ParseHexWide(const char16_t* P, int32_t Count, uint64_t& V);
// Octal digits, as ParseHexAnsi.
int32_t ParseOctAnsi(const char* P, int32_t Count, uint64_t& V);
// Binary digits; reads at most 64 of them and gives 64 when the text is longer.
int32_t ParseBinAnsi(const char* P, int32_t Len, uint64_t& V);

// --- Radix-marked texts ------------------------------------------------------------

// Reads a text with a lower-case radix marker: prefix '$', 'x', 'b', 'd', 'o',
// "0x", "0b", "0d", "0o", or else suffix 'h', 'b', 'd', 'o'. Err is the
// digit reader's code (positions within the digits), -1 when no marker applies.
uint64_t ParseRadixAnsi(const char* P, int32_t Len, int32_t& Err);
// One radix with its optional markers: hex "0X"/"0x", '$', 'X', 'x' or suffix
// 'H'/'h'; octal "0o", 'o' or suffix 'o'; binary "0b", 'b' or suffix 'b'
// (binary positions count within the whole text). -1 for null or Len < 1.
int32_t ParseHexPrefixedAnsi(const char* P, int32_t Len, uint64_t& V);
int32_t ParseOctPrefixedAnsi(const char* P, int32_t Len, uint64_t& V);
int32_t ParseBinPrefixedAnsi(const char* P, int32_t Len, uint64_t& V);

// Whole strings through the digit readers (no markers). The raising forms
// raise EConvertError with the radix's message.
uint64_t HexToInt(std::string_view S);
int32_t HexToIntCode(std::string_view S, uint64_t& V);
[[nodiscard]] bool TryHexToInt(std::string_view S, uint64_t& V);
uint64_t OctToInt(std::string_view S);
int32_t OctToIntCode(std::string_view S, uint64_t& V);
[[nodiscard]] bool TryOctToInt(std::string_view S, uint64_t& V);
uint64_t BinToInt(std::string_view S);
int32_t BinToIntCode(std::string_view S, uint64_t& V);
[[nodiscard]] bool TryBinToInt(std::string_view S, uint64_t& V);

// Whole strings through the prefixed readers; the Def forms give Default
// when the code is not 0.
int32_t HexPrefixedToIntCode(std::string_view S, uint64_t& V);
[[nodiscard]] bool TryHexPrefixedToInt(std::string_view S, uint64_t& V);
uint64_t HexPrefixedToIntDef(std::string_view S, uint64_t Default);
int32_t OctPrefixedToIntCode(std::string_view S, uint64_t& V);
[[nodiscard]] bool TryOctPrefixedToInt(std::string_view S, uint64_t& V);
uint64_t OctPrefixedToIntDef(std::string_view S, uint64_t Default);
int32_t BinPrefixedToIntCode(std::string_view S, uint64_t& V);
[[nodiscard]] bool TryBinPrefixedToInt(std::string_view S, uint64_t& V);
uint64_t BinPrefixedToIntDef(std::string_view S, uint64_t Default);

// --- Normalisation -------------------------------------------------------------

// S := the Len bytes at P with the first ',' made '.', the first SI letter
// next to a digit turned into a power of ten ("1k5" -> "1.5E+3", "100n" ->
// "100E-9"), and a leading '.' given a '0'. IsFloat tells whether the result
// is a float text (an SI letter applied, or a '.', 'E' or 'e' present).
void NormalizeFloatTextAnsi(std::string& S, const char* P, int32_t Len, bool& IsFloat);
void NormalizeFloatText(std::string& S, std::string_view Src);
// S := the exponent text of SI letter Ch ("E+3" for 'k'), or '' for any other byte.
void SIPrefixExponent(std::string& S, char Ch);

// --- Range-checked parsers -------------------------------------------------------

// Radix texts, then decimal integers, then float texts rounded half to even;
// 1 when the value is outside the type's range.
int32_t ParseInt32Ansi(const char* P, int32_t Len, int32_t& Value);
int32_t ParseUInt32Ansi(const char* P, int32_t Len, uint32_t& Value);
// Radix texts are taken as signed ("0xFFFFFFFFFFFFFFFF" is -1).
int32_t ParseInt64Ansi(const char* P, int32_t Len, int64_t& Value);
int32_t ParseUInt64Ansi(const char* P, int32_t Len, uint64_t& Value);

// Convenience forms over a whole string: plain decimal texts directly, all
// others through the range-checked parser of the width.
int32_t TextToInt32Code(std::string_view S, int32_t& Value);
int32_t TextToUInt32Code(std::string_view S, uint32_t& Value);
int32_t TextToInt64Code(std::string_view S, int64_t& Value);
int32_t TextToUInt64Code(std::string_view S, uint64_t& Value);
// True when the code is 0.
[[nodiscard]] bool TryTextToInt32(std::string_view S, int32_t& Value);
[[nodiscard]] bool TryTextToUInt32(std::string_view S, uint32_t& Value);
[[nodiscard]] bool TryTextToInt64(std::string_view S, int64_t& Value);
[[nodiscard]] bool TryTextToUInt64(std::string_view S, uint64_t& Value);
// The value, or Default when the code is not 0.
int32_t TextToInt32Def(std::string_view S, int32_t Default);
uint32_t TextToUInt32Def(std::string_view S, uint32_t Default);
int64_t TextToInt64Def(std::string_view S, int64_t Default);
uint64_t TextToUInt64Def(std::string_view S, uint64_t Default);
// True when the code is 0; otherwise Value := Default.
[[nodiscard]] bool TryTextToInt32Def(std::string_view S, int32_t& Value, int32_t Default);
[[nodiscard]] bool TryTextToUInt32Def(std::string_view S, uint32_t& Value, uint32_t Default);
[[nodiscard]] bool TryTextToInt64Def(std::string_view S, int64_t& Value, int64_t Default);
[[nodiscard]] bool TryTextToUInt64Def(std::string_view S, uint64_t& Value, uint64_t Default);
// True when S converts and Min <= value <= Max.
bool IsInt32InRange(std::string_view S, int32_t Min, int32_t Max);
bool IsUInt32InRange(std::string_view S, uint32_t Min, uint32_t Max);
bool IsInt64InRange(std::string_view S, int64_t Min, int64_t Max);
bool IsUInt64InRange(std::string_view S, uint64_t Min, uint64_t Max);

// Reads the decimal digits of S into Value (from 0). ErrPos is 0 when every
// byte was read, else the position of the first byte that is no digit or
// would overflow 64 bits (1 for an empty S); Value holds the digits before it.
void ReadDecDigitsAnsi(std::string_view S, uint64_t& Value, int32_t& ErrPos);
