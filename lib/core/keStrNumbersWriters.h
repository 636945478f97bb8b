// keStrNumbers, writers: unsigned 64-bit values as decimal, hexadecimal, octal
// and binary digit texts (into a new string, a caller's buffer or the
// characters a string already has), signed decimal, Roman numerals, and
// stepping the number at the end of a text ('Item9' to 'Item10').
//
// Digits are '0'..'9' and 'A'..'F'. The fixed-count writers (...BufN, IntTo...)
// write exactly Digits characters right-aligned, filling with '0' and
// dropping digits above the count; a count of 0 or less writes nothing.
// Buffer writers write no terminator and check no bounds: the caller provides
// the characters. The "Into" writers write from the first character of a
// string and check its length: a string that is too short is left as it is
// and the writer returns False.
#pragma once

#include <cstdint>
#include <string>

// --- Digit counts (at least 1: 0 has one digit) ---

int32_t DecDigitCount(uint64_t Value);
int32_t HexDigitCount(uint64_t Value);
int32_t OctDigitCount(uint64_t Value);
int32_t BinDigitCount(uint64_t Value);

// --- New strings: Digits characters, or the value's own count when Digits <= 0 ---

void UInt64ToDecText(std::string& S, uint64_t Value, int32_t Digits);
void UInt64ToHexText(std::string& S, uint64_t Value, int32_t Digits);
void UInt64ToOctText(std::string& S, uint64_t Value, int32_t Digits);
void UInt64ToBinText(std::string& S, uint64_t Value, int32_t Digits);

// --- The value's own digit count into a buffer; returns the count written ---

int32_t UInt64ToDecBuf(uint64_t Value, char* Buf);
int32_t UInt64ToDecBuf(uint64_t Value, char16_t* Buf);
int32_t UInt64ToHexBuf(uint64_t Value, char* Buf);
int32_t UInt64ToHexBuf(uint64_t Value, char16_t* Buf);
int32_t UInt64ToOctBuf(uint64_t Value, char* Buf);
int32_t UInt64ToOctBuf(uint64_t Value, char16_t* Buf);
int32_t UInt64ToBinBuf(uint64_t Value, char* Buf);
int32_t UInt64ToBinBuf(uint64_t Value, char16_t* Buf);

// --- The value's own digit count into the characters of S ---

bool UInt64ToDecInto(uint64_t Value, std::string& S);
bool UInt64ToHexInto(uint64_t Value, std::string& S);
bool UInt64ToOctInto(uint64_t Value, std::string& S);
bool UInt64ToBinInto(uint64_t Value, std::string& S);

// --- Exactly Digits characters into a buffer ---

void UInt64ToDecBufN(uint64_t Value, int32_t Digits, char* Buf);
void UInt64ToDecBufN(uint64_t Value, int32_t Digits, char16_t* Buf);
void IntToHexBuf(uint64_t Value, int32_t Digits, char* Buf);
void IntToHexBuf(uint64_t Value, int32_t Digits, char16_t* Buf);
void IntToOctBuf(uint64_t Value, int32_t Digits, char* Buf);
void IntToOctBuf(uint64_t Value, int32_t Digits, char16_t* Buf);
void IntToBinBuf(uint64_t Value, int32_t Digits, char* Buf);
void IntToBinBuf(uint64_t Value, int32_t Digits, char16_t* Buf);

// --- Exactly Digits characters into the characters of S ---

bool UInt64ToDecIntoN(uint64_t Value, int32_t Digits, std::string& S);
bool IntToHexInto(uint64_t Value, int32_t Digits, std::string& S);
bool IntToOctInto(uint64_t Value, int32_t Digits, std::string& S);
bool IntToBinInto(uint64_t Value, int32_t Digits, std::string& S);

// --- Signed decimal: '-' first for a negative value, then its magnitude ---

// Returns the count written.
int32_t Int64ToDecBuf(int64_t Value, char* Buf);
int32_t Int64ToDecBuf(int64_t Value, char16_t* Buf);
bool Int64ToDecInto(int64_t Value, std::string& S);

// --- Roman numerals ---

// S := Value in Roman numerals (1 to 10000, thousands written as runs of M);
// "?????" for any other value.
void IntToRoman(std::string& S, int32_t Value);
// Reads I, V, X, L, C, D and M in either case, a letter greater than the one
// before it taking that one back ('IC' gives 99); the order of the letters is
// not checked. The empty text gives 0. False for any other character or a
// value beyond the 32-bit range (Value is then 0).
[[nodiscard]] bool TryRomanToInt(const std::string& S, int32_t& Value);
// TryRomanToInt that raises EConvertError
// "Error when converting a Roman number %s to Integer" on failure.
int32_t RomanToInt(const std::string& S);

// --- Number suffixes ---

// S := Src with the decimal number at its end increased by one ('a99' gives
// 'a100', '007' gives '008'); Src followed by FirstSuffix when it has none
// (FirstSuffix alone for an empty Src).
void IncNumberSuffix(std::string& S, const std::string& Src, const std::string& FirstSuffix);
// S := Src with the decimal number at its end decreased by one, keeping its
// width ('a10' gives 'a09'; a run of only '0's wraps round: 'a00' gives
// 'a99'); Src followed by FirstSuffix when it has none.
void DecNumberSuffix(std::string& S, const std::string& Src, const std::string& FirstSuffix);
