// keStrNumbers, number text tests and sanitisers: predicates that tell
// whether one character or a whole text has the shape of a number, and two
// sanitisers that turn a number typed by a person (with blanks, stray signs,
// several separators, misplaced SI letters or radix markers in any case) into
// a text that the integer and float readers accept.
#pragma once

#include <string>
#include <string_view>

#include "Unicode.h"
#include "keCharSets.h"
#include "keStrNumbersFloat.h"
#include "keStrNumbersParse.h"

// Bytes an integer text may hold: signs, separators, digits, radix markers
// and SI letters.
inline constexpr TSetOfChar IntTextChars{"$+,-.0123456789ABCDEFGKMPTYZabcdefhkmnopuxyz\xB5"};
// Bytes a decimal integer text may hold.
inline constexpr TSetOfChar DecTextChars{"+,-.0123456789GKMPTYZk"};
// The SI letters of multiples.
inline constexpr TSetOfChar BigSILetters{"GKMPTYZk"};
// Bytes a float text may hold (the float token bytes less those only NaN and INF need).
inline constexpr TSetOfChar FloatTextChars{"+,-.0123456789EGKMPTYZaefkmnpuyz\xB5"};
// The exponent letter and the SI letters.
inline constexpr TSetOfChar ExpOrSILetters = SILetters + TSetOfChar("E");

// --- Character tests (ASCII characters; UTF-16 units by their value) ----------------

constexpr bool IsDigitAnsi(char C) { return C >= '0' && C <= '9'; }
constexpr bool IsDigitWide(char16_t C) { return C >= u'0' && C <= u'9'; }
constexpr bool IsNotDigitAnsi(char C) { return !IsDigitAnsi(C); }
constexpr bool IsNotDigitWide(char16_t C) { return !IsDigitWide(C); }
constexpr bool IsHexDigitAnsi(char C) { return IsDigitAnsi(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
// A unit below 256 whose byte in the system code page is a hexadecimal digit.
inline bool IsHexDigitWide(char16_t C) { return C < 256 && IsHexDigitAnsi(NarrowCharSys(C)); }
constexpr bool IsOctDigitAnsi(char C) { return C >= '0' && C <= '7'; }
constexpr bool IsOctDigitWide(char16_t C) { return C >= u'0' && C <= u'7'; }
constexpr bool IsNotOctDigitAnsi(char C) { return !IsOctDigitAnsi(C); }
constexpr bool IsNotOctDigitWide(char16_t C) { return !IsOctDigitWide(C); }
constexpr bool IsBinDigitAnsi(char C) { return C == '0' || C == '1'; }
constexpr bool IsBinDigitWide(char16_t C) { return C == u'0' || C == u'1'; }
constexpr bool IsNotBinDigitAnsi(char C) { return !IsBinDigitAnsi(C); }
constexpr bool IsNotBinDigitWide(char16_t C) { return !IsBinDigitWide(C); }
constexpr bool IsSignCharAnsi(char C) { return C == '-' || C == '+'; }
constexpr bool IsSignCharWide(char16_t C) { return C == u'-' || C == u'+'; }
constexpr bool IsDecimalSepAnsi(char C) { return C == '.' || C == ','; }
constexpr bool IsDecimalSepWide(char16_t C) { return C == u'.' || C == u','; }
constexpr bool IsExponentCharAnsi(char C) { return C == 'E' || C == 'e'; }
constexpr bool IsExponentCharWide(char16_t C) { return C == u'E' || C == u'e'; }

// --- Whole-text tests --------------------------------------------------------------
// Each skips leading blanks (byte 32 only); anything after the number makes
// the text invalid; the empty text is invalid.

// An optional sign and 1..10 digits within the 32-bit signed range.
[[nodiscard]] bool IsInt32Text(std::string_view S);
// 1..10 digits within the 32-bit unsigned range, or a '$' hexadecimal text
// within it.
[[nodiscard]] bool IsUInt32Text(std::string_view S);
// 1..20 digits within the 64-bit unsigned range.
[[nodiscard]] bool IsUInt64Text(std::string_view S);
// 1..16 hexadecimal digits.
[[nodiscard]] bool IsHexText(std::string_view S);
// 1..21 octal digits, or 22 starting with '1' (the 64-bit range).
[[nodiscard]] bool IsOctText(std::string_view S);
// 1..64 binary digits.
[[nodiscard]] bool IsBinText(std::string_view S);
// An optional sign, digits, optionally '.' or ',' and digits, optionally 'E'
// or 'e', an optional sign and digits ("1." and "1e" are not floats).
[[nodiscard]] bool IsFloatText(std::string_view S);

// --- Sanitisers --------------------------------------------------------------------

// In place: 'N' -> 'n', 'U' -> 'u', 'K' -> 'k', 'g' -> 'G', 't' -> 'T'.
void NormalizeSICaseAnsi(std::string& S);
// S := the typed integer text Src cleaned: only number bytes kept, a radix
// form chosen by its markers ('$', "0x", "0o", "0b", suffix 'h', 'o', 'b')
// and written with only that radix's digits (at least one '0' kept), leading
// zeros of decimals removed, one SI letter kept and put in place of a
// decimal separator ("1.5k" -> "1k5"), decimals after a separator dropped
// otherwise ("12.7" -> "12"), and only a leading sign kept.
void SanitizeIntTextAnsi(std::string& S, std::string_view Src);
// S := the typed float text Src cleaned: only float bytes kept, the first
// separator made '.' and the others dropped, one exponent or SI letter kept
// ('e' written 'E'), an SI letter before a '.' replacing it and one after it
// moved to the end, and signs kept only at the start and after 'E'. With
// AllowSpecial "NaN" and "INF" (any case, after one optional sign) become
// "NaN", "INF" or "-INF".
void SanitizeFloatTextAnsi(std::string& S, std::string_view Src, bool AllowSpecial);
