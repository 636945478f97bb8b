/*
 * Holds the process-wide default settings and month names, and reads Booleans from text.
 * TryStrToBool first tries the text as a decimal number with ScanNumber, and any non-zero mantissa
 * digit makes it true. Failing that, it compares the text with True and False through
 * SameTextAscii. The two-argument form uses DefaultFormatSettings.
 */
#include "FormatSettings.h"

#include <cctype>
#include <cstddef>

TFormatSettings DefaultFormatSettings;
TMonthNames DefaultMonthNames;

namespace {

bool SameTextAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    // Each byte goes to toupper as unsigned char, so bytes above 127 are never passed as negative
    // values.
    if (std::toupper(static_cast<unsigned char>(A[I])) != std::toupper(static_cast<unsigned char>(B[I])))
      return false;
  }
  return true;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Reads a whole decimal number ([sign] digits [sep digits] [e [sign] digits]);
// false when S is not one. NonZero tells whether a mantissa digit is not 0.
bool ScanNumber(std::string_view S, char DecimalSeparator, bool& NonZero) {
  size_t I = 0;
  const size_t N = S.size();
  NonZero = false;
  if (I < N && (S[I] == '+' || S[I] == '-')) ++I;
  size_t Digits = 0;
  for (; I < N && IsDigit(S[I]); ++I, ++Digits) NonZero |= S[I] != '0';
  if (I < N && S[I] == DecimalSeparator) {
    ++I;
    for (; I < N && IsDigit(S[I]); ++I, ++Digits) NonZero |= S[I] != '0';
  }
  // Digits counts both sides of the separator, so "5." and ".5" pass, while a lone sign or
  // separator fails.
  if (Digits == 0) return false;
  if (I < N && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    if (I < N && (S[I] == '+' || S[I] == '-')) ++I;
    size_t ExpDigits = 0;
    for (; I < N && IsDigit(S[I]); ++I) ++ExpDigits;
    // An exponent needs digits, so "1e" and "1e+" fail. Exponent digits never set NonZero, so
    // "0e5" reads as zero.
    if (ExpDigits == 0) return false;
  }
  // Trailing text fails the whole number: "1x" is not one, and neither is " 1".
  return I == N;
}

}  // namespace

bool TryStrToBool(std::string_view S, bool& Value, const TFormatSettings& Settings) {
  bool NonZero;
  // The number comes first, so "0" and "-0.0" give false and "2" gives true.
  if (ScanNumber(S, Settings.DecimalSeparator, NonZero)) {
    Value = NonZero;
    return true;
  }
  if (SameTextAscii(S, "True")) {
    Value = true;
    return true;
  }
  if (SameTextAscii(S, "False")) {
    Value = false;
    return true;
  }
  return false;
}

bool TryStrToBool(std::string_view S, bool& Value) { return TryStrToBool(S, Value, DefaultFormatSettings); }
