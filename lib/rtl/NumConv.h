// The platform's number text conversions under the library's number texts:
// readers that report where a text stops being a number, and float and
// currency formatting in the general, exponent, fixed, number and currency
// formats with explicit format settings. Nothing here reads the C locale.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "FormatSettings.h"

// Fixed-point currency: a 64-bit signed integer holding the value times 10000.
struct Currency {
  int64_t Scaled = 0;

  friend constexpr auto operator<=>(const Currency&, const Currency&) = default;
};

// Format settings with the currency fields that the currency format reads.
// CurrencyFormat places the currency string around a positive value
// (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"); NegCurrFormat around a negative one
// (0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
// 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)",
// 15 "(1 $)"). A ThousandSeparator of byte 0 writes no separator.
struct TNumberFormatSettings : TFormatSettings {
  uint8_t CurrencyFormat = 0;
  uint8_t NegCurrFormat = 0;
  uint8_t CurrencyDecimals = 2;
  std::string CurrencyString;
};

// Kinds of float formatting.
enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Readers of whole texts. Each returns 0 when S is wholly a number and sets V;
// otherwise V is left unchanged and the result is 1 for an empty text or a
// value out of range, else the 1-based position of the first character that
// does not belong to the number (the length plus 1 when the text ends where
// a digit was due). No blanks are skipped.
//
// Integers: an optional '+' or '-' and decimal digits.
int32_t ValInt64(std::string_view S, int64_t& V);
// The same for unsigned values; a '-' is accepted only before a zero value.
int32_t ValUInt64(std::string_view S, uint64_t& V);
// Floats: an optional sign, digits with an optional '.' (at least one digit
// before or after it) and an optional exponent ('E' or 'e', an optional sign,
// digits), read at full extended width. A value too large for the extended
// float is out of range; one too small becomes the nearest value (or zero).
int32_t ValFloat(std::string_view S, long double& V);
// ValFloat for the value times 10^Shift, scaled in decimal before the one
// rounding to binary (so "0.00005" with Shift 4 is exactly 0.5).
int32_t ValFloatScaled(std::string_view S, int32_t Shift, long double& V);

// Formats Value with Precision significant digits (1..21) and Digits (the
// least exponent digits, 0..4, for ffGeneral and ffExponent; the decimals,
// 0..18, for the others). Halves are rounded to even on the exact binary
// value. ffFixed, ffNumber and ffCurrency switch to the general form when the
// value has more than Precision integer digits. NaN and the infinities are
// written "NaN", "INF" and "-INF".
std::string FloatToStrF(long double Value, TFloatFormat Format, int32_t Precision, int32_t Digits,
                        const TNumberFormatSettings& Settings);
// The same with the currency fields at their defaults.
std::string FloatToStrF(long double Value, TFloatFormat Format, int32_t Precision, int32_t Digits,
                        const TFormatSettings& Settings);
// Formats a currency value exactly (19 significant digits) with Digits
// decimals (0..4, halves to even).
std::string CurrToStrF(Currency Value, TFloatFormat Format, int32_t Digits, const TNumberFormatSettings& Settings);
