// keStrNumbersFloat: float number texts - readers of whole texts with a ','
// or '.' decimal separator, SI prefix letters ("4.7k", "100n", "2M5") and
// the words NaN and INF; float tokens read out of a longer text; currency
// (four fixed decimals) readers; writers with a fixed '.' separator, in
// engineering notation or with SI letters; and the process-wide decimal
// separator accessors.
//
// Readers return the error codes of keStrNumbersParse: 0 for success, the
// 1-based position of the first character that could not be read (within the
// normalised text; 1 also for a value out of range), -1 for no input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "NumConv.h"
#include "keCharSets.h"
#include "keUtilsValues.h"

// The library's invariant number format: decimal separator '.', no thousand
// separator, currency format 0, negative currency format 0, no currency
// decimals and no currency string. Every float writer of the library uses it.
extern const TNumberFormatSettings NumberFormatSettings;

// Styles of the styled writers: plain general format; engineering notation
// (exponent a multiple of 3, written "E" and the exponent); engineering
// notation with the SI letter appended; with the SI letter in place of the
// decimal point.
enum TFloatExpStyle : uint8_t { fesDefault, fesGroup, fesAppendSI, fesIncludeSI };

// Bytes that may start a float token, and those that may continue one.
inline constexpr TSetOfChar FloatStartChars{"+,-.0123456789AFGIKMNPTYZafikmnpuyz\xB5"};
inline constexpr TSetOfChar FloatTokenChars = FloatStartChars + TSetOfChar("Ee");

// --- Decimal separator ---------------------------------------------------------------

// The platform's default decimal separator (DefaultFormatSettings).
char GetDefaultDecimalSeparator();
// Sets it for the whole process (no lock: set it before other threads use numbers).
void SetDefaultDecimalSeparator(char Ch);
// '.' when the decimal separator is ',', else ','.
char GetAltDecimalSeparator();
// S := Src with the first alternative separator made the decimal separator.
void ReplaceAltDecimalSep(std::string& S, std::string_view Src);
void ReplaceAltDecimalSepInPlace(std::string& S);
// S := Src with the first ',' made '.'.
void CommaToDotAnsi(std::string& S, std::string_view Src);
void CommaToDotInPlace(std::string& S);

// --- Whole-text readers ------------------------------------------------------------------

// Reads a float text: "NaN" or "INF" in any letter case after at most one
// sign, else the normalised text (first ',' as '.', an SI letter next to a
// digit as a power of ten) at full extended width. The value is 0 when the
// code is not 0.
long double TextToFloatCode(std::string_view S, int32_t& Code);
// The same, raising EConvertError "Error when converting a number %s to
// floating point number" on failure.
long double TextToFloatAnsi(std::string_view S);
// Code forms; the Single and Double forms give 1 for a finite value too large
// for their width.
[[nodiscard]] int32_t TryTextToSingleAnsi(std::string_view S, float& Value);
[[nodiscard]] int32_t TryTextToDoubleAnsi(std::string_view S, double& Value);
[[nodiscard]] int32_t TryTextToFloatAnsi(std::string_view S, long double& Value);
// True when the code is 0.
bool TextToSingleOk(std::string_view S, float& Value);
bool TextToDoubleOk(std::string_view S, double& Value);
bool TextToFloatOk(std::string_view S, long double& Value);
// Currency: the value times 10000 rounded half to even; no NaN or INF; 1 when
// the value is outside the currency range.
int32_t TextToCurrCode(std::string_view S, Currency& Value);
bool TextToCurrOk(std::string_view S, Currency& Value);
// The value, or Default for an empty S or a non-zero code.
long double TextToFloatDef(std::string_view S, long double Default);
Currency TextToCurrDef(std::string_view S, Currency Default);
// True when the Ok form succeeds and Min <= value <= Max (a NaN never is).
bool IsSingleInRange(std::string_view S, float Min, float Max);
bool IsDoubleInRange(std::string_view S, double Min, double Max);
bool IsExtendedInRange(std::string_view S, long double Min, long double Max);
bool IsCurrencyInRange(std::string_view S, Currency Min, Currency Max);

// --- Token readers (P points into a zero-terminated text) ------------------------------

// True when a token (a byte of FloatStartChars, then bytes of FloatTokenChars)
// starts at P: Token := it and P moves past it. Otherwise false, P unchanged.
// UTF-16 units are members only below 256; the WideAnsi form converts the
// token to the system code page.
bool ExtractFloatTokenAnsi(const char*& P, std::string& Token);
bool ExtractFloatTokenWideAnsi(const char16_t*& P, std::string& Token);
bool ExtractFloatTokenWide(const char16_t*& P, std::u16string& Token);
// 1 when no token starts at P, else the code of the whole-text reader on the
// token ("12.5kHz" reads 12500 and leaves P at "Hz").
int32_t TokenToSingleAnsi(const char*& P, float& Value);
int32_t TokenToDoubleAnsi(const char*& P, double& Value);
int32_t TokenToFloatAnsi(const char*& P, long double& Value);
int32_t TokenToCurrAnsi(const char*& P, Currency& Value);
int32_t TokenToSingleWide(const char16_t*& P, float& Value);
int32_t TokenToDoubleWide(const char16_t*& P, double& Value);
int32_t TokenToFloatWide(const char16_t*& P, long double& Value);
int32_t TokenToCurrWide(const char16_t*& P, Currency& Value);
// False when no token starts at P, else whether the token read with code 0.
bool TokenToSingleOkAnsi(const char*& P, float& Value);
bool TokenToDoubleOkAnsi(const char*& P, double& Value);
bool TokenToFloatOkAnsi(const char*& P, long double& Value);
bool TokenToCurrOkAnsi(const char*& P, Currency& Value);
bool TokenToSingleOkWide(const char16_t*& P, float& Value);
bool TokenToDoubleOkWide(const char16_t*& P, double& Value);
bool TokenToFloatOkWide(const char16_t*& P, long double& Value);
bool TokenToCurrOkWide(const char16_t*& P, Currency& Value);

// --- Writers (NumberFormatSettings; NaN as "NaN", infinities "INF", "-INF") -------------

// Float formatting of the given kind, precision and digits.
void FloatToTextF(std::string& S, TFloatFormat Format, int32_t Precision, int32_t Digits, long double Value);
// Fixed format.
void FloatToTextFixed(std::string& S, int32_t Precision, int32_t Digits, long double Value);
// General format with 6, 15 or 18 significant digits.
void FloatToTextPrec(std::string& S, TFloatPrecision Precision, long double Value);
void SingleToText(std::string& S, float Value);
void DoubleToText(std::string& S, double Value);
void ExtendedToText(std::string& S, long double Value);
// Currency format with 4 decimals and no currency string.
void CurrToText(std::string& S, Currency Value);
// Rewrites a general-format text (a '.' or ',' separator, an optional "E"
// exponent) in engineering notation by Style; Spaced puts blanks between
// groups of three decimals and before the suffix. "NaN", "INF", "-INF" and
// the empty text stay as they are.
void FormatFloatExp(std::string& S, std::string_view Src, TFloatExpStyle Style, bool Spaced);
// General format with 6, 15 or 18 digits rewritten by Style; unless UseDot
// the decimal separator follows the platform's default.
void SingleToStyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, float Value);
void DoubleToStyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, double Value);
void ExtendedToStyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, long double Value);
