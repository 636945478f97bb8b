/*
 * Converts number texts to binary values and renders binary and currency values as text, always
 * through a decimal digit string rather than the process locale. ValInt64 and ValUInt64 share
 * ScanInteger, which checks the syntax and stops adding digits once a limit would be passed.
 * ValFloatScaled checks the syntax itself, then rebuilds a plain text with the shifted exponent
 * for strtold_l under a "C" locale made once. Formatting turns a value into a TDecimal (sign,
 * significant digits, point position), rounds it, and RenderDecimal writes it in scientific,
 * general, fixed, grouped or currency form.
 */
#include "NumConv.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The "C" locale, made once, so that reading floats never sees the process locale.
locale_t CLocale() {
  static const locale_t L = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return L;
}

// Reads the sign and digits of an integer text; returns the code (0 when S is
// well formed) and the magnitude, with Overflow set when it exceeds Limit.
int32_t ScanInteger(std::string_view S, uint64_t Limit, bool& Neg, uint64_t& Magnitude, bool& Overflow) {
  const size_t N = S.size();
  if (N == 0) return 1;
  size_t I = 0;
  Neg = false;
  if (S[0] == '+' || S[0] == '-') {
    Neg = S[0] == '-';
    I = 1;
  }
  // A lone sign returns 2, the length plus 1.
  if (I == N) return static_cast<int32_t>(I + 1);
  Magnitude = 0;
  Overflow = false;
  for (; I < N; ++I) {
    if (!IsDigit(S[I])) return static_cast<int32_t>(I + 1);
    const unsigned D = static_cast<unsigned>(S[I] - '0');
    // Magnitude > (Limit - D) / 10 is the same as Magnitude * 10 + D > Limit without overflowing:
    // with Limit 18446744073709551615, 1844674407370955161 and D 6 overflows, D 5 gives exactly
    // the limit.
    if (Overflow || Magnitude > (Limit - D) / 10)
      Overflow = true;
    else
      Magnitude = Magnitude * 10 + D;
  }
  return 0;
}

}  // namespace

int32_t ValInt64(std::string_view S, int64_t& V) {
  bool Neg = false, Overflow = false;
  uint64_t M = 0;
  // The limit depends on the sign, which is known only after the scan starts;
  // scan against the wider one and check the positive limit afterwards.
  const int32_t Code = ScanInteger(S, 9223372036854775808ull, Neg, M, Overflow);
  if (Code != 0) return Code;
  // A negative magnitude may reach 2^63, which is INT64_MIN; a positive one may not.
  if (Overflow || (!Neg && M > 9223372036854775807ull)) return 1;
  // The unsigned negation wraps, so M = 2^63 becomes INT64_MIN.
  V = Neg ? static_cast<int64_t>(0ull - M) : static_cast<int64_t>(M);
  return 0;
}

int32_t ValUInt64(std::string_view S, uint64_t& V) {
  bool Neg = false, Overflow = false;
  uint64_t M = 0;
  const int32_t Code = ScanInteger(S, UINT64_MAX, Neg, M, Overflow);
  if (Code != 0) return Code;
  // "-0" is accepted as 0.
  if (Overflow || (Neg && M != 0)) return 1;
  V = M;
  return 0;
}

int32_t ValFloatScaled(std::string_view S, int32_t Shift, long double& V) {
  const size_t N = S.size();
  if (N == 0) return 1;
  size_t I = 0;
  bool Neg = false;
  if (S[0] == '+' || S[0] == '-') {
    Neg = S[0] == '-';
    I = 1;
  }
  const size_t MantStart = I;
  size_t Digits = 0;
  for (; I < N && IsDigit(S[I]); ++I) ++Digits;
  if (I < N && S[I] == '.') {
    ++I;
    for (; I < N && IsDigit(S[I]); ++I) ++Digits;
  }
  // Neither "." nor an empty mantissa has a digit; the position reported is the first character
  // after any sign, so "-.e5" gives 2.
  if (Digits == 0) return static_cast<int32_t>(MantStart + 1);
  const size_t MantEnd = I;
  int64_t Exp = 0;
  if (I < N && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    bool ExpNeg = false;
    if (I < N && (S[I] == '+' || S[I] == '-')) ExpNeg = S[I++] == '-';
    if (I == N || !IsDigit(S[I])) return static_cast<int32_t>(I + 1);
    for (; I < N && IsDigit(S[I]); ++I)
      if (Exp < 1000000) Exp = Exp * 10 + (S[I] - '0');  // far beyond any float's range
    if (ExpNeg) Exp = -Exp;
  }
  if (I < N) return static_cast<int32_t>(I + 1);

  // The mantissa is kept as written and only the exponent changes: "0.00005" with Shift 4 becomes
  // "0.00005e4", which strtold_l rounds to binary once.
  std::string T;
  T.reserve(MantEnd - MantStart + 16);
  if (Neg) T += '-';
  T.append(S.substr(MantStart, MantEnd - MantStart));
  T += 'e';
  T += std::to_string(Exp + Shift);
  errno = 0;
  char* End = nullptr;
  const long double R = strtold_l(T.c_str(), &End, CLocale());
  // Only an overflow to infinity is out of range; an underflow that sets ERANGE keeps its finite
  // or zero result.
  if (errno == ERANGE && std::isinf(R)) return 1;
  V = R;
  return 0;
}

int32_t ValFloat(std::string_view S, long double& V) { return ValFloatScaled(S, 0, V); }

namespace {

// A finite decimal value: 0.Digits x 10^DecPt, Digits without leading or
// trailing zeros (empty for zero).
struct TDecimal {
  bool Neg = false;
  std::string Digits;
  int32_t DecPt = 0;
};

// Leading zeros shift the point down, trailing zeros change nothing: "00120" with DecPt 3 becomes
// "12" with DecPt 1, both 1.2. An all-zero value becomes the empty zero and loses its sign.
void StripZeros(TDecimal& D) {
  size_t Lead = 0;
  while (Lead < D.Digits.size() && D.Digits[Lead] == '0') ++Lead;
  D.Digits.erase(0, Lead);
  D.DecPt -= static_cast<int32_t>(Lead);
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  if (D.Digits.empty()) {
    D.DecPt = 0;
    D.Neg = false;
  }
}

// Value rounded to Precision significant digits.
TDecimal DecimalSig(long double Value, int32_t Precision) {
  TDecimal D;
  D.Neg = std::signbit(Value);
  if (Value == 0) return TDecimal{};
  char Buf[64];
  // to_chars with Precision - 1 decimals gives Precision significant digits, rounded from the
  // exact binary value.
  auto R = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::scientific, Precision - 1);
  std::string_view T(Buf, static_cast<size_t>(R.ptr - Buf));
  const size_t E = T.find('e');
  for (size_t I = 0; I < E; ++I)
    if (IsDigit(T[I])) D.Digits += T[I];
  int32_t Exp = 0;
  std::string_view ExpText = T.substr(E + 1);
  // from_chars accepts a leading '-' but not '+'.
  if (!ExpText.empty() && ExpText[0] == '+') ExpText.remove_prefix(1);
  std::from_chars(ExpText.data(), ExpText.data() + ExpText.size(), Exp);
  // d.ddd x 10^Exp equals 0.dddd x 10^(Exp+1): 1234.5 at Precision 3 reads "1.23e+03", giving
  // "123" with DecPt 4, i.e. 1230.
  D.DecPt = Exp + 1;
  StripZeros(D);
  return D;
}

// Value rounded to Decimals places after the point (only for values below 10^21).
TDecimal DecimalFixed(long double Value, int32_t Decimals) {
  TDecimal D;
  D.Neg = std::signbit(Value);
  char Buf[128];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::fixed, Decimals);
  std::string_view T(Buf, static_cast<size_t>(R.ptr - Buf));
  const size_t Dot = T.find('.');
  // The point position counts the integer digits: "0.05" gives DecPt 1, "005", then after
  // stripping "5" with DecPt -1.
  D.DecPt = static_cast<int32_t>(Dot == std::string_view::npos ? T.size() : Dot);
  for (char C : T)
    if (IsDigit(C)) D.Digits += C;
  StripZeros(D);
  return D;
}

// Keeps the first Keep digits, rounding the exact digit string half to even.
void RoundDigits(TDecimal& D, int32_t Keep) {
  if (Keep >= static_cast<int32_t>(D.Digits.size())) return;
  // With Keep below 0 the first digit lies at least two places below the last kept one, so the
  // value is under half a unit and rounds to zero.
  if (Keep < 0) {
    D = TDecimal{};
    return;
  }
  const size_t K = static_cast<size_t>(Keep);
  bool Up = false;
  const char Next = D.Digits[K];
  if (Next > '5') {
    Up = true;
  } else if (Next == '5') {
    // An exact half rounds toward an even last digit; with K 0 there is no kept digit, which
    // counts as even.
    Up = D.Digits.find_first_not_of('0', K + 1) != std::string::npos ||
         (K > 0 && (D.Digits[K - 1] - '0') % 2 == 1);
  }
  D.Digits.resize(K);
  if (Up) {
    size_t I = K;
    while (I > 0 && D.Digits[I - 1] == '9') D.Digits[--I] = '0';
    if (I == 0) {
      // A carry through all nines adds a digit: "995" kept to 2 becomes "100" with DecPt one
      // higher.
      D.Digits.insert(D.Digits.begin(), '1');
      ++D.DecPt;
    } else {
      ++D.Digits[I - 1];
    }
  }
  StripZeros(D);
}

std::string ExponentText(int32_t E, int32_t MinDigits) {
  // The magnitude is taken in 64 bits so INT32_MIN negates safely; the sign is always written.
  std::string S = std::to_string(E < 0 ? -static_cast<int64_t>(E) : E);
  if (static_cast<int32_t>(S.size()) < MinDigits) S.insert(0, static_cast<size_t>(MinDigits) - S.size(), '0');
  return (E < 0 ? "-" : "+") + S;
}

char DigitAt(const TDecimal& D, int32_t I) {
  // Places outside the digits read as '0', which pads trailing decimals and integer zeros.
  return I >= 0 && I < static_cast<int32_t>(D.Digits.size()) ? D.Digits[static_cast<size_t>(I)] : '0';
}

// d.dddE+x with Count mantissa digits (trailing zeros kept).
std::string ScientificText(const TDecimal& D, int32_t Count, int32_t ExpDigits, char Sep) {
  std::string S;
  if (D.Neg) S += '-';
  S += DigitAt(D, 0);
  if (Count > 1) {
    S += Sep;
    for (int32_t I = 1; I < Count; ++I) S += DigitAt(D, I);
  }
  S += 'E';
  S += ExponentText(D.Digits.empty() ? 0 : D.DecPt - 1, ExpDigits);
  return S;
}

std::string GeneralText(const TDecimal& D, int32_t Precision, int32_t ExpDigits, char Sep) {
  if (D.Digits.empty()) return "0";
  const int32_t Len = static_cast<int32_t>(D.Digits.size());
  const int32_t Exp = D.DecPt - 1;
  // Values below 1e-5 or with more integer digits than Precision switch to scientific: 0.0000123
  // stays plain, 0.00000123 does not.
  if (Exp < -5 || D.DecPt > Precision) return ScientificText(D, Len, ExpDigits, Sep);
  std::string S;
  if (D.Neg) S += '-';
  if (D.DecPt <= 0) {
    S += '0';
    S += Sep;
    S.append(static_cast<size_t>(-D.DecPt), '0');
    S += D.Digits;
  } else if (D.DecPt >= Len) {
    S += D.Digits;
    S.append(static_cast<size_t>(D.DecPt - Len), '0');
  } else {
    S.append(D.Digits, 0, static_cast<size_t>(D.DecPt));
    S += Sep;
    S.append(D.Digits, static_cast<size_t>(D.DecPt));
  }
  return S;
}

// The unsigned fixed text of D with Decimals places, integer digits grouped
// by ThouSep unless it is byte 0.
std::string FixedText(const TDecimal& D, int32_t Decimals, char Sep, char ThouSep) {
  std::string Int;
  if (D.DecPt <= 0)
    Int = "0";
  else
    for (int32_t I = 0; I < D.DecPt; ++I) Int += DigitAt(D, I);
  std::string S;
  if (ThouSep != 0) {
    const size_t N = Int.size();
    for (size_t I = 0; I < N; ++I) {
      // A separator goes before each digit whose count from the right is a multiple of 3:
      // "1234567" gives "1,234,567".
      if (I > 0 && (N - I) % 3 == 0) S += ThouSep;
      S += Int[I];
    }
  } else {
    S = Int;
  }
  if (Decimals > 0) {
    S += Sep;
    for (int32_t I = 0; I < Decimals; ++I) S += DigitAt(D, D.DecPt + I);
  }
  return S;
}

std::string CurrencyText(const TDecimal& D, const std::string& Number, const TNumberFormatSettings& Settings) {
  static const char* const Pos[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const Neg[] = {"($1)", "-$1", "$-1", "$1-",  "(1$)", "-1$",  "1-$",  "1$-",
                                    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  // Out-of-range pattern indexes fall back to pattern 0. Number is unsigned; the pattern alone
  // places the sign.
  const char* Pattern = D.Neg ? Neg[Settings.NegCurrFormat < 16 ? Settings.NegCurrFormat : 0]
                              : Pos[Settings.CurrencyFormat < 4 ? Settings.CurrencyFormat : 0];
  std::string S;
  for (const char* P = Pattern; *P; ++P) {
    if (*P == '$')
      S += Settings.CurrencyString;
    else if (*P == '1')
      S += Number;
    else
      S += *P;
  }
  return S;
}

// D is already rounded for the format.
std::string RenderDecimal(const TDecimal& D, TFloatFormat Format, int32_t Precision, int32_t Digits,
                          const TNumberFormatSettings& Settings) {
  const char Sep = Settings.DecimalSeparator;
  switch (Format) {
    case ffExponent:
      return ScientificText(D, Precision, Digits, Sep);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      // Fixed kinds pass 0 exponent digits when they fall back to the general form.
      if (!D.Digits.empty() && D.DecPt > Precision) return GeneralText(D, Precision, 0, Sep);
      const char Thou = Format == ffFixed ? '\0' : Settings.ThousandSeparator;
      std::string Number = FixedText(D, Digits, Sep, Thou);
      if (Format == ffCurrency) return CurrencyText(D, Number, Settings);
      return D.Neg ? "-" + Number : Number;
    }
    case ffGeneral:
    default:
      return GeneralText(D, Precision, Digits, Sep);
  }
}

int32_t ClampInt(int32_t V, int32_t Lo, int32_t Hi) { return V < Lo ? Lo : (V > Hi ? Hi : V); }

}  // namespace

std::string FloatToStrF(long double Value, TFloatFormat Format, int32_t Precision, int32_t Digits,
                        const TNumberFormatSettings& Settings) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  Precision = ClampInt(Precision, 1, 21);
  const bool FixedKind = Format == ffFixed || Format == ffNumber || Format == ffCurrency;
  Digits = FixedKind ? ClampInt(Digits, 0, 18) : ClampInt(Digits, 0, 4);
  TDecimal D = DecimalSig(Value, Precision);
  // When the value needs fewer than Precision digits up to the requested decimals, it is rounded
  // again from the binary value at that place, so one rounding is done: 3.14159 at Precision 15,
  // Digits 2 gives "314". Otherwise the Precision-digit form is padded: 123.456 at Precision 4,
  // Digits 2 gives "123.50".
  if (FixedKind && !D.Digits.empty() && D.DecPt <= Precision && D.DecPt + Digits < Precision)
    D = DecimalFixed(Value, Digits);
  return RenderDecimal(D, Format, Precision, Digits, Settings);
}

std::string FloatToStrF(long double Value, TFloatFormat Format, int32_t Precision, int32_t Digits,
                        const TFormatSettings& Settings) {
  TNumberFormatSettings N;
  // Only the base part is copied; the currency fields keep their member defaults.
  static_cast<TFormatSettings&>(N) = Settings;
  return FloatToStrF(Value, Format, Precision, Digits, N);
}

std::string CurrToStrF(Currency Value, TFloatFormat Format, int32_t Digits, const TNumberFormatSettings& Settings) {
  TDecimal D;
  D.Neg = Value.Scaled < 0;
  // The unsigned negation also covers INT64_MIN.
  const uint64_t Magnitude = D.Neg ? 0ull - static_cast<uint64_t>(Value.Scaled) : static_cast<uint64_t>(Value.Scaled);
  D.Digits = std::to_string(Magnitude);
  // Scaled holds the value times 10000, so four digits lie after the point: 12345 is 1.2345, 5 is
  // 0.0005 with DecPt -3.
  D.DecPt = static_cast<int32_t>(D.Digits.size()) - 4;
  StripZeros(D);
  const int32_t Precision = 19;
  Digits = ClampInt(Digits, 0, 4);
  // Only the fixed kinds round; the general and exponent forms show the exact digits. Scaled 99950
  // with Digits 2 rounds "9995" up to "1" with DecPt 2, written 10.00.
  if (Format == ffFixed || Format == ffNumber || Format == ffCurrency) RoundDigits(D, D.DecPt + Digits);
  return RenderDecimal(D, Format, Precision, Digits, Settings);
}
