// The platform's conversions of a variant to plain values, as a cast of the
// variant does them under the default format settings:
//
// - an empty variant gives 0, 0.0, the empty text, False or date 0;
// - integers convert exactly, floats, currency and dates to integers rounded
//   half to even; True is -1 and False 0 as a number;
// - texts are read as numbers (integers, also "$1F" and "0x1F", then floats
//   with '.' or the default decimal separator), date-times (DateConv.h) or
//   Booleans ("True", "False" or a number) as the kind asks;
// - numbers, currency, dates and Booleans are written as the general float
//   format (7 digits for singles, 15 for doubles), currency with up to four
//   decimals, DateTimeToStr and "True" or "False".
//
// A value outside the range of the kind raises EVariantOverflowError; null,
// error codes, references, arrays, decimals, texts that do not read, and
// every other kind raise EVariantTypeCastError.
#pragma once

#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "Variants.h"

// True for the integer kinds: 8-, 16-, 32- and 64-bit, signed and unsigned.
[[nodiscard]] bool VarTypeIsInteger(TVarType VType);

[[nodiscard]] int32_t VarAsInt(const Variant& V);
[[nodiscard]] int64_t VarAsInt64(const Variant& V);
// The value at the widest float width.
[[nodiscard]] long double VarAsFloat(const Variant& V);
[[nodiscard]] TDateTime VarAsDateTime(const Variant& V);
[[nodiscard]] bool VarAsBool(const Variant& V);
// The text in UTF-8 (UTF-16 texts converted).
[[nodiscard]] std::string VarAsStr(const Variant& V);
[[nodiscard]] std::u16string VarAsWideStr(const Variant& V);
