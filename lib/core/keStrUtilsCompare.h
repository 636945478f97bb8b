// keStrUtilsCompare: comparing texts.
//
// Two families live here:
// - code compares (CompareBuf..., Same..., Match...): character by character
//   by code, folding only the 26 ASCII letters; fast and locale-independent,
//   for keywords, identifiers and names spelt in ASCII;
// - collating compares (Collate..., Starts..., Ends...): runs of letters and
//   digits are ordered by the C library's collation of the process locale,
//   while control characters, blanks and punctuation are placed by fixed
//   character classes and a fixed symbol order.
//
// Byte forms (Ansi, Raw) take bytes of UTF-8 or the system code page, one
// character per byte; Wide forms take UTF-16, one character per unit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "keCharSets.h"

// ---------------------------------------------------------------------------
// Code compares. Results are the difference of the first differing codes
// (after ASCII folding in the Text forms), or Len1 - Len2 when none differ.

// Compares Len1 bytes at P1 with Len2 bytes at P2; IgnoreCase folds a..z only.
int32_t CompareBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2, bool IgnoreCase);
// UTF-16 form of CompareBufAnsi (units are never folded outside a..z).
int32_t CompareBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2,
                       bool IgnoreCase);
// CompareBufAnsi ignoring ASCII case.
int32_t CompareTextBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2);
// CompareBufWide ignoring ASCII case.
int32_t CompareTextBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2);
// Compares the first length-of-S bytes at P with S, case-sensitive.
int32_t CompareBufToStrAnsi(const char* P, const std::string& S);
// Compares the first length-of-S units at P with S, case-sensitive.
int32_t CompareBufToStrWide(const char16_t* P, const std::u16string& S);
// CompareBufToStrAnsi ignoring ASCII case.
int32_t CompareTextBufToStrAnsi(const char* P, const std::string& S);
// CompareBufToStrWide ignoring ASCII case.
int32_t CompareTextBufToStrWide(const char16_t* P, const std::u16string& S);
// Compares two byte strings by code, case-sensitive.
int32_t CompareStrAnsi(const std::string& S1, const std::string& S2);
// Compares two UTF-16 strings by code, case-sensitive.
int32_t CompareStrWide(const std::u16string& S1, const std::u16string& S2);
// CompareStrAnsi ignoring ASCII case.
int32_t CompareTextAnsi(const std::string& S1, const std::string& S2);
// CompareStrWide ignoring ASCII case.
int32_t CompareTextWide(const std::u16string& S1, const std::u16string& S2);

// True when both pointers are non-null, the lengths are equal and the texts
// are equal byte for byte (a text is equal to itself without being read).
bool SameBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2);
// UTF-16 form of SameBufAnsi.
bool SameBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2);
// SameBufAnsi ignoring ASCII case.
bool SameTextBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2);
// SameBufWide ignoring ASCII case.
bool SameTextBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2);
// True when the length-of-S bytes at P equal S.
bool SameBufToStrAnsi(const char* P, const std::string& S);
// True when the length-of-S units at P equal S.
bool SameBufToStrWide(const char16_t* P, const std::u16string& S);
// SameBufToStrAnsi ignoring ASCII case.
bool SameTextBufToStrAnsi(const char* P, const std::string& S);
// SameBufToStrWide ignoring ASCII case.
bool SameTextBufToStrWide(const char16_t* P, const std::u16string& S);
// True when both byte strings are equal.
bool SameStrAnsi(const std::string& S1, const std::string& S2);
// True when both UTF-16 strings are equal.
bool SameStrWide(const std::u16string& S1, const std::u16string& S2);
// True when both byte strings are equal ignoring ASCII case.
bool SameTextAnsi(const std::string& S1, const std::string& S2);
// True when both UTF-16 strings are equal ignoring ASCII case.
bool SameTextWide(const std::u16string& S1, const std::u16string& S2);

// True when some item equals S byte for byte; items are tried in order.
bool MatchStrAnsi(const std::string& S, const std::vector<std::string>& Items);
// True when some item equals S ignoring ASCII case.
bool MatchTextAnsi(const std::string& S, const std::vector<std::string>& Items);

// True when Len1 = Len2 and the Len1 bytes at P1 and P2 are equal.
bool SameMemory(const void* P1, const void* P2, uint32_t Len1, uint32_t Len2);
// SameMemory over both arrays and their element counts.
bool SameBytes(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B);

// ---------------------------------------------------------------------------
// Collating compares. Characters fall into four classes ordered
// control < blank < symbol < plain; symbols are ordered by CollateSymbolRank;
// runs of plain characters are compared by the locale. Only the sign of a
// result is significant. Lengths are unsigned counts of characters.

// The bytes that end a plain run: control characters, blanks and symbols.
extern const TSetOfChar CollateSpecialChars;
// The symbol bytes, ordered among themselves by CollateSymbolRank.
extern const TSetOfChar CollateSymbolChars;
// Rank of each symbol byte in the fixed symbol order (0..62).
extern const std::array<uint8_t, 256> CollateSymbolRank;

// Class order of two bytes (or UTF-16 units): negative when C1 sorts first.
int32_t CompareCollateClassAnsi(unsigned char C1, unsigned char C2);
int32_t CompareCollateClassWide(char16_t C1, char16_t C2);

// Zero-terminated byte texts; plain runs by strcoll, case-sensitive.
int32_t CollateZAnsiSensitive(const char* P1, const char* P2);
// Zero-terminated byte texts; plain runs by the locale, ignoring case.
int32_t CollateZAnsiInsensitive(const char* P1, const char* P2);
// Byte texts of given lengths, case-sensitive.
int32_t CollateAnsiSensitive(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2);
int32_t CollateAnsiSensitive(const char* P1, const char* P2, uint32_t Len);
// Byte texts of given lengths, ignoring case.
int32_t CollateAnsiInsensitive(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2);
int32_t CollateAnsiInsensitive(const char* P1, const char* P2, uint32_t Len);
// Zero-terminated UTF-16 texts; plain runs by wcscoll, case-sensitive.
int32_t CollateZWideSensitive(const char16_t* P1, const char16_t* P2);
// Zero-terminated UTF-16 texts, ignoring case.
int32_t CollateZWideInsensitive(const char16_t* P1, const char16_t* P2);
// UTF-16 texts of given lengths, case-sensitive.
int32_t CollateWideSensitive(const char16_t* P1, const char16_t* P2, uint32_t Len1, uint32_t Len2);
int32_t CollateWideSensitive(const char16_t* P1, const char16_t* P2, uint32_t Len);
// UTF-16 texts of given lengths, ignoring case.
int32_t CollateWideInsensitive(const char16_t* P1, const char16_t* P2, uint32_t Len1, uint32_t Len2);
int32_t CollateWideInsensitive(const char16_t* P1, const char16_t* P2, uint32_t Len);

// Collating compare of byte texts; IgnoreCase picks the insensitive form.
int32_t CollateBufAnsi(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2, bool IgnoreCase);
int32_t CollateBufRaw(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2, bool IgnoreCase);
// Collating compare of Len bytes of both texts.
int32_t CollateLenAnsi(const char* P1, const char* P2, uint32_t Len, bool IgnoreCase);
int32_t CollateLenRaw(const char* P1, const char* P2, uint32_t Len, bool IgnoreCase);
// Collating compare of UTF-16 texts; IgnoreCase picks the insensitive form.
int32_t CollateBufWide(const char16_t* P1, const char16_t* P2, uint32_t Len1, uint32_t Len2,
                       bool IgnoreCase);
// Collating compare of Len units of both texts.
int32_t CollateLenWide(const char16_t* P1, const char16_t* P2, uint32_t Len, bool IgnoreCase);

// String forms. A length beyond a string's end is cut to the string's length.
// Compares the first Len1 characters of S1 with the first Len2 of S2.
int32_t CollateStrBufAnsi(const std::string& S1, const std::string& S2, uint32_t Len1, uint32_t Len2,
                          bool IgnoreCase);
int32_t CollateStrBufRaw(const std::string& S1, const std::string& S2, uint32_t Len1, uint32_t Len2,
                         bool IgnoreCase);
int32_t CollateStrBufWide(const std::u16string& S1, const std::u16string& S2, uint32_t Len1,
                          uint32_t Len2, bool IgnoreCase);
// Compares the first Len characters of both strings.
int32_t CollateStrLenAnsi(const std::string& S1, const std::string& S2, uint32_t Len, bool IgnoreCase);
int32_t CollateStrLenRaw(const std::string& S1, const std::string& S2, uint32_t Len, bool IgnoreCase);
int32_t CollateStrLenWide(const std::u16string& S1, const std::u16string& S2, uint32_t Len,
                          bool IgnoreCase);
// Compares two whole strings.
int32_t CollateStrAnsi(const std::string& S1, const std::string& S2, bool IgnoreCase);
int32_t CollateStrRaw(const std::string& S1, const std::string& S2, bool IgnoreCase);
int32_t CollateStrWide(const std::u16string& S1, const std::u16string& S2, bool IgnoreCase);
// Compares two whole strings ignoring case.
int32_t CollateTextRaw(const std::string& S1, const std::string& S2);
int32_t CollateTextWide(const std::u16string& S1, const std::u16string& S2);
// True when both strings have the same length and collate equal, case-sensitive.
bool SameCollateStrRaw(const std::string& S1, const std::string& S2);
bool SameCollateStrWide(const std::u16string& S1, const std::u16string& S2);
// True when both strings have the same length and collate equal ignoring case.
bool SameCollateTextRaw(const std::string& S1, const std::string& S2);
bool SameCollateTextWide(const std::u16string& S1, const std::u16string& S2);
// True when some item passes SameCollateStr... against S; items tried in order.
bool MatchCollateStrRaw(const std::string& S, const std::vector<std::string>& Items);
bool MatchCollateStrWide(const std::u16string& S, const std::vector<std::u16string>& Items);
// True when some item passes SameCollateText... against S.
bool MatchCollateTextRaw(const std::string& S, const std::vector<std::string>& Items);
bool MatchCollateTextWide(const std::u16string& S, const std::vector<std::u16string>& Items);

// Prefix and suffix tests by the collating compare (Str: case-sensitive,
// Text: ignoring case).
// True when S begins with Prefix.
bool StartsStrAnsi(const std::string& Prefix, const std::string& S);
bool StartsStrRaw(const std::string& Prefix, const std::string& S);
bool StartsStrWide(const std::u16string& Prefix, const std::u16string& S);
bool StartsTextAnsi(const std::string& Prefix, const std::string& S);
bool StartsTextRaw(const std::string& Prefix, const std::string& S);
bool StartsTextWide(const std::u16string& Prefix, const std::u16string& S);
// True when the zero-terminated text at P begins with Prefix.
bool StartsStrZAnsi(const std::string& Prefix, const char* P);
bool StartsStrZRaw(const std::string& Prefix, const char* P);
bool StartsStrZWide(const std::u16string& Prefix, const char16_t* P);
bool StartsTextZAnsi(const std::string& Prefix, const char* P);
bool StartsTextZRaw(const std::string& Prefix, const char* P);
bool StartsTextZWide(const std::u16string& Prefix, const char16_t* P);
// True when S begins with one of Prefixes; tried in order.
bool StartsStrAnyAnsi(const std::string& S, const std::vector<std::string>& Prefixes);
bool StartsStrAnyRaw(const std::string& S, const std::vector<std::string>& Prefixes);
bool StartsStrAnyWide(const std::u16string& S, const std::vector<std::u16string>& Prefixes);
bool StartsTextAnyAnsi(const std::string& S, const std::vector<std::string>& Prefixes);
bool StartsTextAnyRaw(const std::string& S, const std::vector<std::string>& Prefixes);
bool StartsTextAnyWide(const std::u16string& S, const std::vector<std::u16string>& Prefixes);
// True when the zero-terminated text at P begins with one of Prefixes.
bool StartsStrAnyZAnsi(const char* P, const std::vector<std::string>& Prefixes);
bool StartsStrAnyZRaw(const char* P, const std::vector<std::string>& Prefixes);
bool StartsStrAnyZWide(const char16_t* P, const std::vector<std::u16string>& Prefixes);
bool StartsTextAnyZAnsi(const char* P, const std::vector<std::string>& Prefixes);
bool StartsTextAnyZRaw(const char* P, const std::vector<std::string>& Prefixes);
bool StartsTextAnyZWide(const char16_t* P, const std::vector<std::u16string>& Prefixes);
// True when S ends with Suffix.
bool EndsStrAnsi(const std::string& Suffix, const std::string& S);
bool EndsStrRaw(const std::string& Suffix, const std::string& S);
bool EndsStrWide(const std::u16string& Suffix, const std::u16string& S);
bool EndsTextAnsi(const std::string& Suffix, const std::string& S);
bool EndsTextRaw(const std::string& Suffix, const std::string& S);
bool EndsTextWide(const std::u16string& Suffix, const std::u16string& S);
// True when S ends with one of Suffixes; tried in order.
bool EndsStrAnyAnsi(const std::string& S, const std::vector<std::string>& Suffixes);
bool EndsStrAnyRaw(const std::string& S, const std::vector<std::string>& Suffixes);
bool EndsStrAnyWide(const std::u16string& S, const std::vector<std::u16string>& Suffixes);
bool EndsTextAnyAnsi(const std::string& S, const std::vector<std::string>& Suffixes);
bool EndsTextAnyRaw(const std::string& S, const std::vector<std::string>& Suffixes);
bool EndsTextAnyWide(const std::u16string& S, const std::vector<std::u16string>& Suffixes);
