#include "keStrNumbersFloat.h"

#include <cmath>
#include <limits>

#include "StrConv.h"
#include "SysUtils.h"
#include "Unicode.h"
#include "keStrNumbersParse.h"

// A constant initializer, so constant-initialized wherever the compiler can
// evaluate a std::string at compile time (not constinit: clang before 15
// cannot, and initializes it before main instead; nothing reads it earlier).
const TNumberFormatSettings NumberFormatSettings{{'.', '\0'}, 0, 0, 0, {}};

// --- Decimal separator ---------------------------------------------------------------

char GetDefaultDecimalSeparator() { return DefaultFormatSettings.DecimalSeparator; }

void SetDefaultDecimalSeparator(char Ch) { DefaultFormatSettings.DecimalSeparator = Ch; }

char GetAltDecimalSeparator() { return GetDefaultDecimalSeparator() == ',' ? '.' : ','; }

namespace {

void ReplaceFirst(std::string& S, char From, char To) {
  if (const size_t I = S.find(From); I != std::string::npos) S[I] = To;
}

}  // namespace

void ReplaceAltDecimalSep(std::string& S, std::string_view Src) {
  S.assign(Src);
  ReplaceAltDecimalSepInPlace(S);
}

void ReplaceAltDecimalSepInPlace(std::string& S) { ReplaceFirst(S, GetAltDecimalSeparator(), GetDefaultDecimalSeparator()); }

void CommaToDotAnsi(std::string& S, std::string_view Src) {
  S.assign(Src);
  CommaToDotInPlace(S);
}

void CommaToDotInPlace(std::string& S) { ReplaceFirst(S, ',', '.'); }

// --- Whole-text readers ------------------------------------------------------------------

namespace {

bool SameAsciiText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 32);
    if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 32);
    if (X != Y) return false;
  }
  return true;
}

// The powers of ten that the extended float holds exactly (5^27 < 2^64).
constexpr long double ExactPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                            1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The digit value of the byte at P; above 9 for other bytes.
inline unsigned DigitAt(const char* P) { return static_cast<unsigned>(static_cast<unsigned char>(*P)) - 48u; }

// A plain decimal text: an optional sign, digits with an optional '.' (at
// least one digit) and an optional exponent. With at most 19 digits its
// value (times 10^Shift) is M x 10^E with M below 2^64; such a text is its
// own normalised form (no comma, no SI letter; a leading '.' gains only a '0').
struct TPlainDecimal {
  bool Neg = false;
  uint64_t M = 0;
  int32_t E = 0;
};

// Reads S as a plain decimal text with |E| at most 27; false for every other
// text, which then takes the full way.
bool ParsePlainDecimal(std::string_view S, int32_t Shift, TPlainDecimal& D) {
  const char* P = S.data();
  const char* const End = P + S.size();
  D.Neg = P != End && *P == '-';
  if (P != End && (*P == '-' || *P == '+')) ++P;
  uint64_t M = 0;  // wraps beyond 19 digits, which are then refused
  auto Digits = [&P, End, &M] {
    const char* const From = P;
    for (unsigned Digit; P != End && (Digit = DigitAt(P)) <= 9; ++P) M = M * 10 + Digit;
    return static_cast<int32_t>(P - From);
  };
  const int32_t IntDigits = Digits();
  int32_t Scale = 0;  // digits after the point
  if (P != End && *P == '.') {
    ++P;
    Scale = Digits();
  }
  if (IntDigits + Scale == 0 || IntDigits + Scale > 19) return false;
  int32_t Exp = 0;
  if (P != End && (*P == 'e' || *P == 'E')) {
    ++P;
    const bool ExpNeg = P != End && *P == '-';
    if (P != End && (*P == '-' || *P == '+')) ++P;
    if (P == End) return false;
    for (unsigned Digit; P != End && (Digit = DigitAt(P)) <= 9; ++P)
      if ((Exp = Exp * 10 + static_cast<int32_t>(Digit)) > 1000) return false;
    if (ExpNeg) Exp = -Exp;
  }
  if (P != End || Shift < -1000 || Shift > 1000) return false;
  D.M = M;
  D.E = Exp + Shift - Scale;
  return D.E >= -27 && D.E <= 27;
}

// The value at extended width: M and 10^|E| are exact in the extended float,
// so one multiplication or division rounds it once, to the same result as
// the full conversion. The sign goes on before that rounding, as there.
long double ExtendedOf(const TPlainDecimal& D) {
  const long double X = D.Neg ? -static_cast<long double>(D.M) : static_cast<long double>(D.M);
  return D.E >= 0 ? X * ExactPowersOfTen[D.E] : X / ExactPowersOfTen[-D.E];
}

// 10^0 .. 10^18.
constexpr uint64_t Pow10U64[] = {
    1ull,           10ull,           100ull,           1000ull,           10000ull,
    100000ull,      1000000ull,      10000000ull,      100000000ull,      1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull};

// The double of ExtendedOf(D), computed in double where one operation gives
// the same bits. An integer below 2^63 is exact at extended width, so it is
// rounded once either way. In a binade [2^p, 2^(p+1)) a quotient M / 10^k
// with M below 2^53 and k at most 3 is a midpoint between two doubles or at
// least 2^(p-53) / 10^k from every one - more than 2^(p-64), the most the
// extended rounding moves a value - so that rounding never lands it on a
// midpoint, and rounding to double at once or after it agrees. Other values
// take the extended way (there the two roundings may differ).
double DoubleOf(const TPlainDecimal& D) {
  uint64_t V;
  if (D.E >= 0 && D.E <= 18 && !__builtin_mul_overflow(D.M, Pow10U64[D.E], &V) && V < (1ull << 63)) {
    const auto I = static_cast<int64_t>(V);
    return static_cast<double>(D.Neg ? -I : I);
  }
  if (D.E < 0 && D.E >= -3 && D.M < (1ull << 53)) {
    const double X = D.Neg ? -static_cast<double>(D.M) : static_cast<double>(D.M);
    return X / static_cast<double>(Pow10U64[-D.E]);
  }
  return static_cast<double>(ExtendedOf(D));
}

bool ReadPlainDecimal(std::string_view S, int32_t Shift, long double& Value) {
  TPlainDecimal D;
  if (!ParsePlainDecimal(S, Shift, D)) return false;
  Value = ExtendedOf(D);
  return true;
}

// Normalises S and reads it at extended width, times 10^Shift.
int32_t ReadNormalized(std::string_view S, int32_t Shift, long double& Value) {
  if (S.empty()) return -1;
  if (S.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 1;
  if (ReadPlainDecimal(S, Shift, Value)) return 0;
  std::string T;
  bool IsFloat;
  NormalizeFloatTextAnsi(T, S.data(), static_cast<int32_t>(S.size()), IsFloat);
  return ValFloatScaled(T, Shift, Value);
}

// A float of width F from an extended value read with code Code; a finite
// value that the width cannot hold is out of range.
template <class F>
int32_t Narrow(long double X, int32_t Code, F& Value) {
  Value = static_cast<F>(X);
  if (Code == 0 && std::isfinite(X) && std::isinf(Value)) {
    Value = 0;
    return 1;
  }
  return Code;
}

}  // namespace

long double TextToFloatCode(std::string_view S, int32_t& Code) {
  long double V = 0;
  Code = 0;
  if (ReadPlainDecimal(S, 0, V)) return V;  // neither NaN nor INF
  std::string_view Rest = S;
  bool Neg = false;
  if (!Rest.empty() && (Rest[0] == '+' || Rest[0] == '-')) {
    Neg = Rest[0] == '-';
    Rest.remove_prefix(1);
  }
  if (SameAsciiText(Rest, "NaN")) return std::numeric_limits<long double>::quiet_NaN();
  if (SameAsciiText(Rest, "INF"))
    return Neg ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity();
  Code = ReadNormalized(S, 0, V);
  return Code == 0 ? V : 0;
}

long double TextToFloatAnsi(std::string_view S) {
  int32_t Code;
  const long double V = TextToFloatCode(S, Code);
  if (Code != 0) throw EConvertError(Format(serrorconvertfloatnum, S));
  return V;
}

int32_t TryTextToSingleAnsi(std::string_view S, float& Value) {
  int32_t Code;
  const long double X = TextToFloatCode(S, Code);
  return Narrow(X, Code, Value);
}

int32_t TryTextToDoubleAnsi(std::string_view S, double& Value) {
  if (TPlainDecimal D; ParsePlainDecimal(S, 0, D)) {
    Value = DoubleOf(D);  // within the double's range
    return 0;
  }
  int32_t Code;
  const long double X = TextToFloatCode(S, Code);
  return Narrow(X, Code, Value);
}

int32_t TryTextToFloatAnsi(std::string_view S, long double& Value) {
  int32_t Code;
  Value = TextToFloatCode(S, Code);
  return Code;
}

bool TextToSingleOk(std::string_view S, float& Value) { return TryTextToSingleAnsi(S, Value) == 0; }
bool TextToDoubleOk(std::string_view S, double& Value) { return TryTextToDoubleAnsi(S, Value) == 0; }
bool TextToFloatOk(std::string_view S, long double& Value) { return TryTextToFloatAnsi(S, Value) == 0; }

int32_t TextToCurrCode(std::string_view S, Currency& Value) {
  Value = Currency{};
  long double X = 0;
  const int32_t Code = ReadNormalized(S, 4, X);
  if (Code != 0) return Code;
  const long double R = std::nearbyint(X);
  // -2^63 <= R < 2^63, both exact in the extended float.
  if (!(R >= -9223372036854775808.0L && R < 9223372036854775808.0L)) return 1;
  Value.Scaled = static_cast<int64_t>(R);
  return 0;
}

bool TextToCurrOk(std::string_view S, Currency& Value) { return TextToCurrCode(S, Value) == 0; }

long double TextToFloatDef(std::string_view S, long double Default) {
  if (S.empty()) return Default;
  int32_t Code;
  const long double V = TextToFloatCode(S, Code);
  return Code == 0 ? V : Default;
}

Currency TextToCurrDef(std::string_view S, Currency Default) {
  if (S.empty()) return Default;
  Currency V;
  return TextToCurrCode(S, V) == 0 ? V : Default;
}

namespace {

template <class T, class F>
bool InRangeText(F Ok, std::string_view S, T Min, T Max) {
  T V{};
  return Ok(S, V) && Min <= V && V <= Max;
}

}  // namespace

bool IsSingleInRange(std::string_view S, float Min, float Max) { return InRangeText(TextToSingleOk, S, Min, Max); }
bool IsDoubleInRange(std::string_view S, double Min, double Max) { return InRangeText(TextToDoubleOk, S, Min, Max); }
bool IsExtendedInRange(std::string_view S, long double Min, long double Max) {
  return InRangeText(TextToFloatOk, S, Min, Max);
}
bool IsCurrencyInRange(std::string_view S, Currency Min, Currency Max) {
  return InRangeText(TextToCurrOk, S, Min, Max);
}

// --- Token readers ---------------------------------------------------------------------

namespace {

bool InTokenSet(char Ch, const TSetOfChar& Set) { return InCharSet(Ch, Set); }
bool InTokenSet(char16_t Ch, const TSetOfChar& Set) { return InByteSet(Ch, Set); }

template <class C>
bool ExtractToken(const C*& P, std::basic_string<C>& Token) {
  Token.clear();
  if (P == nullptr || !InTokenSet(*P, FloatStartChars)) return false;
  const C* Q = P + 1;
  while (InTokenSet(*Q, FloatTokenChars)) ++Q;
  Token.assign(P, Q);
  P = Q;
  return true;
}

// A UTF-16 token as bytes: every unit of a token is below 256 and becomes
// the byte of that value (so the micro sign stays the SI letter).
bool ExtractTokenBytes(const char16_t*& P, std::string& Token) {
  std::u16string W;
  if (!ExtractToken(P, W)) {
    Token.clear();
    return false;
  }
  Token.assign(W.begin(), W.end());
  return true;
}

bool ExtractTokenBytes(const char*& P, std::string& Token) { return ExtractToken(P, Token); }

// Token reader with a code result over the whole-text reader Read.
template <class C, class T, class R>
int32_t TokenCode(const C*& P, T& Value, R Read) {
  std::string Token;
  if (!ExtractTokenBytes(P, Token)) return 1;
  return Read(Token, Value);
}

}  // namespace

bool ExtractFloatTokenAnsi(const char*& P, std::string& Token) { return ExtractToken(P, Token); }

bool ExtractFloatTokenWideAnsi(const char16_t*& P, std::string& Token) {
  std::u16string W;
  const bool Found = ExtractToken(P, W);
  Token = WideToSys(W);
  return Found;
}

bool ExtractFloatTokenWide(const char16_t*& P, std::u16string& Token) { return ExtractToken(P, Token); }

int32_t TokenToSingleAnsi(const char*& P, float& Value) { return TokenCode(P, Value, TryTextToSingleAnsi); }
int32_t TokenToDoubleAnsi(const char*& P, double& Value) { return TokenCode(P, Value, TryTextToDoubleAnsi); }
int32_t TokenToFloatAnsi(const char*& P, long double& Value) { return TokenCode(P, Value, TryTextToFloatAnsi); }
int32_t TokenToCurrAnsi(const char*& P, Currency& Value) { return TokenCode(P, Value, TextToCurrCode); }
int32_t TokenToSingleWide(const char16_t*& P, float& Value) { return TokenCode(P, Value, TryTextToSingleAnsi); }
int32_t TokenToDoubleWide(const char16_t*& P, double& Value) { return TokenCode(P, Value, TryTextToDoubleAnsi); }
int32_t TokenToFloatWide(const char16_t*& P, long double& Value) { return TokenCode(P, Value, TryTextToFloatAnsi); }
int32_t TokenToCurrWide(const char16_t*& P, Currency& Value) { return TokenCode(P, Value, TextToCurrCode); }

namespace {

// False when no token starts at P, else whether the token read with code 0.
template <class C, class T>
bool TokenOk(const C*& P, T& Value, int32_t (*Read)(std::string_view, T&)) {
  std::string Token;
  return ExtractTokenBytes(P, Token) && Read(Token, Value) == 0;
}

}  // namespace

bool TokenToSingleOkAnsi(const char*& P, float& Value) { return TokenOk(P, Value, TryTextToSingleAnsi); }
bool TokenToDoubleOkAnsi(const char*& P, double& Value) { return TokenOk(P, Value, TryTextToDoubleAnsi); }
bool TokenToFloatOkAnsi(const char*& P, long double& Value) { return TokenOk(P, Value, TryTextToFloatAnsi); }
bool TokenToCurrOkAnsi(const char*& P, Currency& Value) { return TokenOk(P, Value, TextToCurrCode); }
bool TokenToSingleOkWide(const char16_t*& P, float& Value) { return TokenOk(P, Value, TryTextToSingleAnsi); }
bool TokenToDoubleOkWide(const char16_t*& P, double& Value) { return TokenOk(P, Value, TryTextToDoubleAnsi); }
bool TokenToFloatOkWide(const char16_t*& P, long double& Value) { return TokenOk(P, Value, TryTextToFloatAnsi); }
bool TokenToCurrOkWide(const char16_t*& P, Currency& Value) { return TokenOk(P, Value, TextToCurrCode); }

// --- Writers ------------------------------------------------------------------------------

void FloatToTextF(std::string& S, TFloatFormat Format, int32_t Precision, int32_t Digits, long double Value) {
  S = FloatToStrF(Value, Format, Precision, Digits, NumberFormatSettings);
}

void FloatToTextFixed(std::string& S, int32_t Precision, int32_t Digits, long double Value) {
  FloatToTextF(S, ffFixed, Precision, Digits, Value);
}

void FloatToTextPrec(std::string& S, TFloatPrecision Precision, long double Value) {
  FloatToTextF(S, ffGeneral, FloatPrecisionDigits(Precision), 0, Value);
}

void SingleToText(std::string& S, float Value) { FloatToTextPrec(S, fpSingle, Value); }
void DoubleToText(std::string& S, double Value) { FloatToTextPrec(S, fpDouble, Value); }
void ExtendedToText(std::string& S, long double Value) { FloatToTextPrec(S, fpExtended, Value); }

void CurrToText(std::string& S, Currency Value) { S = CurrToStrF(Value, ffCurrency, 4, NumberFormatSettings); }

void FormatFloatExp(std::string& S, std::string_view Src, TFloatExpStyle Style, bool Spaced) {
  if (Src.empty() || Src.back() == 'N' || Src.back() == 'F') {
    S.assign(Src);
    return;
  }
  // One scan, positions from 1 (0 = none).
  const int32_t Len = static_cast<int32_t>(Src.size());
  auto At = [&Src](int32_t Pos) { return Src[static_cast<size_t>(Pos - 1)]; };
  const bool Negative = At(1) == '-';
  int32_t SepPos = 0, ExpPos = 0, FirstDigit = 0, LastDigit = 0;
  char SepChar = '.';
  for (int32_t I = 1; I <= Len; ++I) {
    const char C = At(I);
    if ((C == '.' || C == ',') && SepPos == 0) {
      SepPos = I;
      SepChar = C;
    } else if (C == 'E' && ExpPos == 0) {
      ExpPos = I;
    } else if (C >= '1' && C <= '9' && ExpPos == 0) {
      LastDigit = I;
      if (FirstDigit == 0) FirstDigit = I;
    }
  }
  if (FirstDigit == 0) FirstDigit = ExpPos < 2 ? Len : ExpPos - 1;

  // Decimal exponent of the first significant digit.
  int32_t D = 0;
  if (ExpPos > 0) {
    const std::string_view ExpText = Src.substr(static_cast<size_t>(ExpPos));
    if (!TryStrToInt(ExpText, D) && ParseInt32Ansi(ExpText.data(), static_cast<int32_t>(ExpText.size()), D) != 0)
      D = 0;
  } else if (SepPos == 0) {
    D = Len - FirstDigit;
  } else if (SepPos < FirstDigit) {
    D = SepPos - FirstDigit;
  } else {
    D = SepPos - FirstDigit - 1;
  }
  const int32_t R = ((D % 3) + 3) % 3;
  const int32_t Lead = 1 + R;
  D -= R;

  std::string Out;
  if (Negative) Out += '-';
  int32_t Pos = FirstDigit;
  for (int32_t K = 0; K < Lead; ++K) {
    if (Pos > LastDigit) {
      Out += '0';
      continue;
    }
    if (At(Pos) == SepChar) ++Pos;
    Out += At(Pos++);
  }

  char Letter = 0;
  if (Style == fesAppendSI || Style == fesIncludeSI) {
    switch (D) {
      case 3: Letter = 'k'; break;
      case 6: Letter = 'M'; break;
      case 9: Letter = 'G'; break;
      case 12: Letter = 'T'; break;
      case -3: Letter = 'm'; break;
      case -6: Letter = 'u'; break;
      case -9: Letter = 'n'; break;
      case -12: Letter = 'p'; break;
      default: break;
    }
  }

  bool SuffixDone = false;
  if (Pos <= LastDigit) {
    if (Style == fesIncludeSI && Letter != 0) {
      Out += Letter;
      if (Spaced) Out += ' ';
      SuffixDone = true;
    } else {
      Out += SepChar;
    }
    int32_t Copied = 0;
    for (; Pos <= LastDigit; ++Pos) {
      if (At(Pos) == SepChar) continue;
      if (Spaced && Copied > 0 && Copied % 3 == 0) Out += ' ';
      Out += At(Pos);
      ++Copied;
    }
  }
  if (!SuffixDone && D != 0) {
    if (Spaced) Out += ' ';
    if (Letter != 0)
      Out += Letter;
    else
      Out += 'E' + std::to_string(D);
  }
  S = std::move(Out);
}

namespace {

void StyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, long double Value,
                TFloatPrecision Precision) {
  std::string T;
  FloatToTextPrec(T, Precision, Value);
  if (Style == fesGroup || Style == fesAppendSI || Style == fesIncludeSI) {
    std::string G;
    FormatFloatExp(G, T, Style, Spaced);
    T = std::move(G);
  }
  if (!UseDot) ReplaceFirst(T, GetAltDecimalSeparator(), GetDefaultDecimalSeparator());
  S = std::move(T);
}

}  // namespace

void SingleToStyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, float Value) {
  StyledText(S, Style, UseDot, Spaced, Value, fpSingle);
}
void DoubleToStyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, double Value) {
  StyledText(S, Style, UseDot, Spaced, Value, fpDouble);
}
void ExtendedToStyledText(std::string& S, TFloatExpStyle Style, bool UseDot, bool Spaced, long double Value) {
  StyledText(S, Style, UseDot, Spaced, Value, fpExtended);
}
