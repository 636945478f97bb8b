// keStrUtilsTrim: cutting, trimming, filtering and escaping the characters of
// a text, finding characters by set, identifier tests and joining trimmed
// items.
//
// A blank is a character of code 32 or below. Set membership: byte forms test
// the byte; Wide forms a unit below 256 by its value (units of 256 and above
// are never members); WideCP forms convert a unit below 256 to the system
// code page and test that byte ("?" when it has no one-byte form); Utf8 forms
// take UTF-8 and work on whole characters. Positions are 1-based, 0 = none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keCharSets.h"

// Digits, A..Z, a..z and the underscore.
extern const TSetOfChar IdentChars;
// IdentChars and the dollar sign.
extern const TSetOfChar IdentDollarChars;

// ---------------------------------------------------------------------------
// Parts of a string

// S without its first Count characters (a Count below 1 keeps S).
std::string DeleteHeadAnsi(const std::string& S, int32_t Count);
std::u16string DeleteHeadWide(const std::u16string& S, int32_t Count);
// S without its last Count characters (a Count below 1 keeps S).
std::string DeleteTailAnsi(const std::string& S, int32_t Count);
std::u16string DeleteTailWide(const std::u16string& S, int32_t Count);
// The first Count characters of S (empty for a Count below 1).
std::string LeftStrAnsi(const std::string& S, int32_t Count);
std::u16string LeftStrWide(const std::u16string& S, int32_t Count);

// ---------------------------------------------------------------------------
// Trimming

// S without the blanks at both ends.
std::string TrimAnsi(const std::string& S);
std::u16string TrimWide(const std::u16string& S);
// S without its leading members of Chars.
std::string TrimLeftSetAnsi(const std::string& S, const TSetOfChar& Chars);
std::u16string TrimLeftSetWide(const std::u16string& S, const TSetOfChar& Chars);
std::u16string TrimLeftSetWideCP(const std::u16string& S, const TSetOfChar& Chars);
// S without its trailing members of Chars.
std::string TrimRightSetAnsi(const std::string& S, const TSetOfChar& Chars);
std::u16string TrimRightSetWide(const std::u16string& S, const TSetOfChar& Chars);
std::u16string TrimRightSetWideCP(const std::u16string& S, const TSetOfChar& Chars);
// S without members of Chars at both ends.
std::string TrimSetAnsi(const std::string& S, const TSetOfChar& Chars);
std::u16string TrimSetWide(const std::u16string& S, const TSetOfChar& Chars);
std::u16string TrimSetWideCP(const std::u16string& S, const TSetOfChar& Chars);

// ---------------------------------------------------------------------------
// Filters

// Only the characters of S that are members of Chars, in their order.
std::string KeepCharsAnsi(const std::string& S, const TSetOfChar& Chars);
std::u16string KeepCharsWide(const std::u16string& S, const TSetOfChar& Chars);
std::u16string KeepCharsWideCP(const std::u16string& S, const TSetOfChar& Chars);
// The first KeepCount characters unchanged, then the others without the
// members of Chars.
std::string RemoveCharsAfterAnsi(const std::string& S, const TSetOfChar& Chars, int32_t KeepCount);
std::u16string RemoveCharsAfterWide(const std::u16string& S, const TSetOfChar& Chars, int32_t KeepCount);
std::u16string RemoveCharsAfterWideCP(const std::u16string& S, const TSetOfChar& Chars, int32_t KeepCount);
// S with each run of one member of Chars shrunk to one character.
std::string CollapseCharsAnsi(const std::string& S, const TSetOfChar& Chars);
std::u16string CollapseCharsWide(const std::u16string& S, const TSetOfChar& Chars);
std::u16string CollapseCharsWideCP(const std::u16string& S, const TSetOfChar& Chars);
// Only the characters of S that occur in the text Chars.
std::string KeepCharsOfAnsi(const std::string& S, const std::string& Chars);
std::u16string KeepCharsOfWide(const std::u16string& S, const std::u16string& Chars);
// The same on whole characters of UTF-8 texts (malformed sequences become "?").
std::string KeepCharsOfUtf8(const std::string& S, const std::string& Chars);

// ---------------------------------------------------------------------------
// Escaping

// S with a backslash before every member of Chars.
std::string EscapeCharsAnsi(const std::string& S, const TSetOfChar& Chars);
std::u16string EscapeCharsWide(const std::u16string& S, const TSetOfChar& Chars);
std::u16string EscapeCharsWideCP(const std::u16string& S, const TSetOfChar& Chars);
// EscapeCharsWide on the decoded form of a UTF-8 text, encoded back to UTF-8.
std::string EscapeCharsUtf8(const std::string& S, const TSetOfChar& Chars);
// S := the escaped form of S.
void EscapeCharsInPlaceAnsi(std::string& S, const TSetOfChar& Chars);
void EscapeCharsInPlaceWide(std::u16string& S, const TSetOfChar& Chars);
void EscapeCharsInPlaceUtf8(std::string& S, const TSetOfChar& Chars);

// ---------------------------------------------------------------------------
// Finding by set

// Position of the first member of Chars.
int32_t FindCharInSetAnsi(const std::string& S, const TSetOfChar& Chars);
int32_t FindCharInSetWide(const std::u16string& S, const TSetOfChar& Chars);
int32_t FindCharInSetWideCP(const std::u16string& S, const TSetOfChar& Chars);
// Position of the first character that is not a member of Chars.
int32_t FindCharNotInSetAnsi(const std::string& S, const TSetOfChar& Chars);
int32_t FindCharNotInSetWide(const std::u16string& S, const TSetOfChar& Chars);
int32_t FindCharNotInSetWideCP(const std::u16string& S, const TSetOfChar& Chars);
// Position (counted from P) of the first of Count characters that is not a member.
int32_t FindCharNotInSetBufAnsi(const char* P, int32_t Count, const TSetOfChar& Chars);
int32_t FindCharNotInSetBufWide(const char16_t* P, int32_t Count, const TSetOfChar& Chars);

// ---------------------------------------------------------------------------
// Identifier tests

// True when S starts with A..Z, a..z or "_" and holds only IdentChars.
bool IsIdentAnsi(const std::string& S);
bool IsIdentWide(const std::u16string& S);
bool IsIdentWideCP(const std::u16string& S);
// True when S starts with A..Z, a..z, "_" or "$" and holds only IdentDollarChars.
bool IsIdentDollarAnsi(const std::string& S);
bool IsIdentDollarWide(const std::u16string& S);
bool IsIdentDollarWideCP(const std::u16string& S);

// ---------------------------------------------------------------------------
// Joining

// R := the trimmed items that are not empty, joined by Separator.
void JoinTrimmedAnsi(std::string& R, const std::string& Separator, const std::vector<std::string>& Items);
void JoinTrimmedWide(std::u16string& R, const std::u16string& Separator,
                     const std::vector<std::u16string>& Items);
