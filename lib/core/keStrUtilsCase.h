// keStrUtilsCase: case conversion and character classes of byte and UTF-16
// text. ASCII forms change only a..z and A..Z and never depend on the locale;
// locale forms follow the C library's case mapping of the process locale.
// Each UTF-16 unit is converted on its own (surrogate pairs are not combined).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keCharSets.h"

// --- Single characters ---------------------------------------------------

// ASCII raising / lowering in place.
void UpCaseInPlaceAnsi(char& C);
void UpCaseInPlaceWide(char16_t& C);
void UpCaseInPlaceUCS4(int32_t& C);
void LowCaseInPlaceAnsi(char& C);
void LowCaseInPlaceWide(char16_t& C);

// C raised / lowered by ASCII rules.
constexpr char UpCaseAsciiAnsi(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; }
constexpr char16_t UpCaseAsciiWide(char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; }
constexpr char LowCaseAsciiAnsi(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }
constexpr char16_t LowCaseAsciiWide(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; }

// Below 128 ASCII raising / lowering; from 128 up the C library's toupper /
// tolower (bytes) or towupper / towlower (UTF-16 units) of the locale.
char UpCaseAnsi(char C);
char LowCaseAnsi(char C);
char16_t UpCaseWide(char16_t C);
char16_t LowCaseWide(char16_t C);

// The C library's character classes under the process locale.
bool IsAlphaAnsi(char C);
bool IsAlphaWide(char16_t C);
bool IsAlnumAnsi(char C);
bool IsAlnumWide(char16_t C);
bool IsUpperAnsi(char C);
bool IsUpperWide(char16_t C);
bool IsLowerAnsi(char C);
bool IsLowerWide(char16_t C);

// --- Buffers, in place (a count below 1 changes nothing) -------------------

// ASCII raising / lowering of each of the Count characters at P.
void UpperCaseBufAnsi(char* P, int32_t Count);
void UpperCaseBufWide(char16_t* P, int32_t Count);
void LowerCaseBufAnsi(char* P, int32_t Count);
void LowerCaseBufWide(char16_t* P, int32_t Count);
inline void UpperCaseBufRaw(char* P, int32_t Count) { UpperCaseBufAnsi(P, Count); }
inline void LowerCaseBufRaw(char* P, int32_t Count) { LowerCaseBufAnsi(P, Count); }

// Locale-aware upper / lower casing of the byte text at P, read as
// zero-terminated text cut at Len bytes: a zero byte inside the Len bytes ends
// the conversion, and no byte from P[Len] on is read or written. Multi-byte
// characters keep their byte length (a character whose other case has a
// different length stays as it is).
void UpperCaseLocaleBufAnsi(char* P, int32_t Len);
void LowerCaseLocaleBufAnsi(char* P, int32_t Len);
// Each of the Count units replaced by its towupper / towlower.
void UpperCaseLocaleBufWide(char16_t* P, int32_t Count);
void LowerCaseLocaleBufWide(char16_t* P, int32_t Count);

// --- Strings -----------------------------------------------------------------

// S with ASCII raising / lowering.
std::string UpperCaseAsciiAnsi(std::string_view S);
std::u16string UpperCaseAsciiWide(std::u16string_view S);
std::string LowerCaseAsciiAnsi(std::string_view S);
std::u16string LowerCaseAsciiWide(std::u16string_view S);
inline std::string UpperCaseAsciiRaw(std::string_view S) { return UpperCaseAsciiAnsi(S); }
inline std::string LowerCaseAsciiRaw(std::string_view S) { return LowerCaseAsciiAnsi(S); }

// S through UpperCaseLocaleBufAnsi / LowerCaseLocaleBufAnsi over its length.
std::string UpperCaseLocaleAnsi(std::string_view S);
std::string LowerCaseLocaleAnsi(std::string_view S);
// Every unit of S through towupper / towlower.
std::u16string UpperCaseLocaleWide(std::u16string_view S);
std::u16string LowerCaseLocaleWide(std::u16string_view S);

// --- Assignments that raise while they copy (ASCII) ---------------------------
// Len and Count as in AssignCharsAnsi: below 1 they give the empty string.

// S := the Len bytes at P, raised.
void AssignUpperCharsAnsi(std::string& S, const char* P, int32_t Len);
inline void AssignUpperCharsRaw(std::string& S, const char* P, int32_t Len) { AssignUpperCharsAnsi(S, P, Len); }
// S := the UTF-8 form of the Len units at P, every byte of it raised.
void AssignUpperCharsUtf8(std::string& S, const char16_t* P, int32_t Len);
// S := the Count units at P narrowed to the system code page, raised.
void NarrowUpperCharsAnsi(std::string& S, const char16_t* P, int32_t Count);
// S := the Count bytes at P widened from the system code page, raised.
void WidenUpperCharsAnsi(std::u16string& S, const char* P, int32_t Count);
// S := the Len units at P, raised.
void AssignUpperCharsWide(std::u16string& S, const char16_t* P, int32_t Len);

// --- Capitalisation ------------------------------------------------------------

// In place: the first byte raised, every later byte lowered (ASCII).
void CapitalizeAnsi(std::string& S);
// In place: the first byte through UpCaseAnsi, the rest through the
// locale-aware lower casing (as LowerCaseLocaleBufAnsi).
void CapitalizeLocaleAnsi(std::string& S);
inline void CapitalizeLocaleRaw(std::string& S) { CapitalizeLocaleAnsi(S); }
// In place: the first unit through UpCaseWide, every later unit through towlower.
void CapitalizeWide(std::u16string& S);

// R := a copy of S capitalised as by CapitalizeAnsi, CapitalizeLocaleAnsi or
// CapitalizeWide.
void CapitalizedAnsi(std::string& R, std::string_view S);
void CapitalizedLocaleAnsi(std::string& R, std::string_view S);
inline void CapitalizedLocaleRaw(std::string& R, std::string_view S) { CapitalizedLocaleAnsi(R, S); }
void CapitalizedWide(std::u16string& R, std::u16string_view S);

// R := S with the first letter of every word raised and every other letter
// lowered, by ASCII rules; a word starts at the beginning and after each byte
// that is in Delimiters.
void CapitalizeWordsAsciiAnsi(std::string& R, std::string_view S, const TSetOfChar& Delimiters);
// R := S with the first unit of the text and every unit after a delimiter
// through towupper and every other unit (delimiters included) through
// towlower; a unit is a delimiter when it is below 256 and in Delimiters.
void CapitalizeWordsLocaleWide(std::u16string& R, std::u16string_view S, const TSetOfChar& Delimiters);
// CapitalizeWordsLocaleWide on S read in the system code page, written back in it.
void CapitalizeWordsLocaleAnsi(std::string& R, std::string_view S, const TSetOfChar& Delimiters);
