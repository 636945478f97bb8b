// The platform's integer text conversions: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; leading blanks are allowed, nothing after the
// number is.
#pragma once

#include <cstdint>
#include <string_view>

// True and V set when S is a 32-bit integer text as above.
[[nodiscard]] bool TryStrToInt(std::string_view S, int32_t& V);
[[nodiscard]] bool TryStrToInt64(std::string_view S, int64_t& V);
// The value of S, or Default when S is not a 32-bit integer text.
int32_t StrToIntDef(std::string_view S, int32_t Default);
// The value of S; raises EConvertError "\"%s\" is an invalid integer" otherwise.
int32_t StrToInt(std::string_view S);
// The value of S; raises EConvertError "\"%s\" is an invalid integer" otherwise.
int64_t StrToInt64(std::string_view S);
