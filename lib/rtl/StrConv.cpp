/*
 * Every conversion goes through ParseInteger, which reads blanks, an optional sign, an optional
 * "$" or "0x" marker and then digits to the end of the text into a 64-bit value; the 32-bit forms
 * narrow that value, and the Def and raising forms differ only in what they do on failure.
 */
#include "StrConv.h"

#include <string>

#include "SysUtils.h"

namespace {

// Reads S as an integer text; Hex tells whether it had a "$" or "0x" marker.
bool ParseInteger(std::string_view S, int64_t& V, bool& Hex) {
  size_t I = 0;
  while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
  bool Neg = false;
  if (I < S.size() && (S[I] == '-' || S[I] == '+')) Neg = S[I++] == '-';
  unsigned Base = 10;
  if (I < S.size() && S[I] == '$') {
    Base = 16;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Base = 16;
    I += 2;
  }
  // Nothing left after the blanks, sign and marker, as in "", "-" or "$", is no number.
  if (I >= S.size()) return false;
  unsigned long long Acc = 0;
  const unsigned long long Limit = Base == 10 ? (Neg ? 9223372036854775808ull : 9223372036854775807ull)
                                              : 0xFFFFFFFFFFFFFFFFull;
  // Any byte that is not a digit of the base fails, trailing blanks included.
  for (; I < S.size(); ++I) {
    char C = S[I];
    unsigned D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (Base == 16 && C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else if (Base == 16 && C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else return false;
    // Rejects a digit that would take Acc past Limit: decimal allows 9223372036854775808 only
    // after a minus, hexadecimal the full 64 bits.
    if (Acc > (Limit - D) / Base) return false;
    Acc = Acc * Base + D;
  }
  // Negation wraps in unsigned arithmetic, so a magnitude of 2^63 gives INT64_MIN and
  // "$FFFFFFFFFFFFFFFF" gives -1.
  V = Neg ? static_cast<int64_t>(0ull - Acc) : static_cast<int64_t>(Acc);
  Hex = Base == 16;
  return true;
}

}  // namespace

bool TryStrToInt64(std::string_view S, int64_t& V) {
  bool Hex;
  return ParseInteger(S, V, Hex);
}

bool TryStrToInt(std::string_view S, int32_t& V) {
  int64_t W;
  bool Hex;
  if (!ParseInteger(S, W, Hex)) return false;
  // Example: "$FFFFFFFF" gives W 4294967295, which becomes -1 here instead of failing the range
  // check below.
  if (Hex && W >= 0 && W <= 0xFFFFFFFFll) {
    V = static_cast<int32_t>(static_cast<uint32_t>(W));  // hexadecimal texts wrap as 32 bits
    return true;
  }
  if (W < INT32_MIN || W > INT32_MAX) return false;
  V = static_cast<int32_t>(W);
  return true;
}

int32_t StrToIntDef(std::string_view S, int32_t Default) {
  int32_t V;
  return TryStrToInt(S, V) ? V : Default;
}

namespace {
[[noreturn]] void InvalidInteger(std::string_view S) {
  throw EConvertError(Format("\"%s\" is an invalid integer", std::string(S)));
}
}  // namespace

int32_t StrToInt(std::string_view S) {
  int32_t V;
  if (!TryStrToInt(S, V)) InvalidInteger(S);
  return V;
}

int64_t StrToInt64(std::string_view S) {
  int64_t V;
  if (!TryStrToInt64(S, V)) InvalidInteger(S);
  return V;
}
