// The platform's conversions of a variant's value to a text, a Boolean, an
// integer or a float.
//
// Empty converts to the empty text, False and 0. Numbers, Booleans (True is
// -1 as a number), currency and dates (as their day count) convert between
// each other; floats become integers rounded half to even. Texts are read as
// "True"/"False" or as numbers with the default decimal separator, and numbers
// are written in decimal (floats with 15 significant digits). Null, arrays and
// references convert to nothing: they raise EVariantTypeCastError, as does a
// text that is no value of the kind asked for. A value outside the range of
// the result raises EVariantOverflowError "Arithmetic overflow".
#pragma once

#include <cstdint>
#include <string>

#include "Variants.h"

KE_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);

[[nodiscard]] std::u16string VarAsUnicodeString(const Variant& V);
[[nodiscard]] bool VarAsBoolean(const Variant& V);
[[nodiscard]] int32_t VarAsInteger(const Variant& V);
[[nodiscard]] int64_t VarAsInt64(const Variant& V);
[[nodiscard]] double VarAsDouble(const Variant& V);
