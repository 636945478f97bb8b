/*
 * Reads integers from byte texts in radix 2, 8, 10 and 16, and reports 0, a 1-based error
 * position, or -1 for no input. Bare digit-run readers sit at the bottom. The marker readers strip
 * a prefix or suffix and hand the digits to one of them, and the whole-string wrappers add the
 * length check plus the code, try, default and raising forms. The range-checked parsers try a
 * radix-marked text first, then rewrite the text through the SI normaliser and read it as a float
 * or decimal integer, checking it against one TWidth table per type. The TextTo forms try
 * std::from_chars before they fall back to those parsers.
 */
#include "keStrNumbersParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "NumConv.h"
#include "SysUtils.h"

namespace {

// Value of digit C in Radix (2, 8, 10 or 16), or -1.
template <class C>
int DigitValue(C Ch, int Radix) {
  // The double cast sends a negative char through its unsigned type, so bytes above 127 become
  // 128..255 and never match a digit range.
  const auto U = static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(Ch));
  int D = -1;
  if (U >= '0' && U <= '9')
    D = static_cast<int>(U - '0');
  else if (U >= 'A' && U <= 'F')
    D = static_cast<int>(U - 'A' + 10);
  else if (U >= 'a' && U <= 'f')
    D = static_cast<int>(U - 'a' + 10);
  // Digits at or above the radix are refused here: in radix 8, '9' gives 9, which fails 9 < 8, so
  // the result is -1.
  return D < Radix ? D : -1;
}

// The digit-run reader of the hexadecimal and octal kind: V := 0 first.
template <class C>
int32_t ParseRun(const C* P, int32_t Count, uint64_t& V, int Radix) {
  // For no input V is left untouched; otherwise it always starts at 0.
  if (P == nullptr || Count <= 0) return -1;
  V = 0;
  for (int32_t I = 0; I < Count; ++I) {
    const int D = DigitValue(P[I], Radix);
    // The position is 1-based, and V keeps the digits before it: "1G" in hex gives 2 with V = 1.
    if (D < 0) return I + 1;
    // There is no overflow check, so unsigned arithmetic wraps modulo 2^64 and a 17th hex digit
    // pushes the top one out.
    V = V * static_cast<uint64_t>(Radix) + static_cast<uint64_t>(D);
  }
  return 0;
}

// Length of a whole string as a reader length; longer strings than any
// reader can take are refused by the caller.
bool FitsLen(std::string_view S) { return S.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()); }
int32_t Len32(std::string_view S) { return static_cast<int32_t>(S.size()); }

using TDigitReader = int32_t (*)(const char*, int32_t, uint64_t&);

int32_t WholeCode(TDigitReader Reader, std::string_view S, uint64_t& V) {
  // A string too long for an int32_t length is refused with code 1, the same code as a bad first
  // byte.
  if (!FitsLen(S)) return 1;
  return Reader(S.data(), Len32(S), V);
}

uint64_t WholeRaising(TDigitReader Reader, const char* Msg, std::string_view S) {
  uint64_t V = 0;
  // Any nonzero code raises, including -1 for an empty string, and the message's placeholder
  // receives the whole input.
  if (WholeCode(Reader, S, V) != 0) throw EConvertError(Format(Msg, S));
  return V;
}

uint64_t WholeDef(TDigitReader Reader, std::string_view S, uint64_t Default) {
  uint64_t V = 0;
  return WholeCode(Reader, S, V) == 0 ? V : Default;
}

}  // namespace

int32_t ParseDecAnsi(const char* P, int32_t Len, uint64_t& V) {
  if (P == nullptr || Len <= 0) return -1;
  // Unlike ParseRun, this reader does not zero V when the first byte is refused.
  if (DigitValue(P[0], 10) < 0) return 1;
  V = static_cast<uint64_t>(P[0] - '0');
  for (int32_t I = 1; I < Len; ++I) {
    const int D = DigitValue(P[I], 10);
    if (D < 0) return I + 1;
    V = V * 10 + static_cast<uint64_t>(D);
  }
  return 0;
}

int32_t ParseHexAnsi(const char* P, int32_t Count, uint64_t& V) { return ParseRun(P, Count, V, 16); }
int32_t ParseHexWide(const char16_t* P, int32_t Count, uint64_t& V) { return ParseRun(P, Count, V, 16); }
int32_t ParseOctAnsi(const char* P, int32_t Count, uint64_t& V) { return ParseRun(P, Count, V, 8); }

int32_t ParseBinAnsi(const char* P, int32_t Len, uint64_t& V) {
  if (P == nullptr || Len <= 0) return -1;
  V = 0;
  const int32_t M = Len < 64 ? Len : 64;
  for (int32_t K = 0; K < M; ++K) {
    // The bit index is M-1-K: for "101", M = 3, so K = 0 sets bit 2 and K = 2 sets bit 0, giving
    // 5.
    if (P[K] == '1')
      V |= uint64_t{1} << (M - 1 - K);
    else if (P[K] != '0')
      return K + 1;
  }
  // For a text longer than 64 bytes, V holds its first 64 digits and the code is 64; bytes past
  // that are never examined.
  return Len <= 64 ? 0 : 64;
}

uint64_t ParseRadixAnsi(const char* P, int32_t Len, int32_t& Err) {
  // For null or empty input, Err stays -1 and the result is 0.
  Err = -1;
  if (P == nullptr || Len <= 0) return 0;
  TDigitReader Reader = nullptr;
  const char* Digits = P + 1;
  int32_t Count = Len - 1;
  auto ByMarker = [](char M) -> TDigitReader {
    switch (M) {
      case 'b': return ParseBinAnsi;
      case 'd': return ParseDecAnsi;
      case 'o': return ParseOctAnsi;
      case 'x': return ParseHexAnsi;
      default: return nullptr;
    }
  };
  // Both '$' and 'x' mean hex: "$1F" and "x1F" read the bytes after the marker as 31.
  if (P[0] == '$' || P[0] == 'x') {
    Reader = ParseHexAnsi;
  } else if (P[0] == 'b' || P[0] == 'd' || P[0] == 'o') {
    Reader = ByMarker(P[0]);
  } else if (P[0] == '0') {
    // A lone "0" has no marker, so Err stays -1.
    if (Len < 2) return 0;
    // When the byte after '0' is no marker, ByMarker gives null and the suffix test below runs
    // instead: "0Fh" reads "0F" as hex, giving 15.
    Reader = ByMarker(P[1]);
    Digits = P + 2;
    Count = Len - 2;
  }
  if (Reader == nullptr) {
    // No prefix: the last byte may be a suffix.
    Digits = P;
    // Digits and Count are reset here, which undoes the "0" prefix assignments, so the suffix form
    // reads from the first byte.
    Count = Len - 1;
    // A suffix beats a hex reading of its letter, so "1b" is binary 1. A text such as "12" ends in
    // no marker, so the result is 0 with Err -1.
    switch (P[Len - 1]) {
      case 'b': Reader = ParseBinAnsi; break;
      case 'd': Reader = ParseDecAnsi; break;
      case 'h': Reader = ParseHexAnsi; break;
      case 'o': Reader = ParseOctAnsi; break;
      default: return 0;
    }
  }
  uint64_t V = 0;
  // A marker with no digits after it, as in "0x", gives the reader's -1. Positions count from
  // Digits, not from P.
  Err = Reader(Digits, Count, V);
  return V;
}

int32_t ParseHexPrefixedAnsi(const char* P, int32_t Len, uint64_t& V) {
  if (P == nullptr || Len < 1) return -1;
  // The two-byte prefix is tested first; otherwise "0x1F" would reach the raw hex reader, which
  // stops at 'x' with code 2.
  if (Len > 1 && P[0] == '0' && (P[1] == 'X' || P[1] == 'x')) return ParseHexAnsi(P + 2, Len - 2, V);
  if (P[0] == '$' || P[0] == 'X' || P[0] == 'x') return ParseHexAnsi(P + 1, Len - 1, V);
  if (P[Len - 1] == 'H' || P[Len - 1] == 'h') return ParseHexAnsi(P, Len - 1, V);
  return ParseHexAnsi(P, Len, V);
}

int32_t ParseOctPrefixedAnsi(const char* P, int32_t Len, uint64_t& V) {
  if (P == nullptr || Len < 1) return -1;
  // Only a lower-case 'o' counts as a marker, so "0O7" goes to the raw octal reader and fails at
  // position 2.
  if (Len > 1 && P[0] == '0' && P[1] == 'o') return ParseOctAnsi(P + 2, Len - 2, V);
  if (P[0] == 'o') return ParseOctAnsi(P + 1, Len - 1, V);
  if (P[Len - 1] == 'o') return ParseOctAnsi(P, Len - 1, V);
  return ParseOctAnsi(P, Len, V);
}

int32_t ParseBinPrefixedAnsi(const char* P, int32_t Len, uint64_t& V) {
  if (P == nullptr || Len < 1) return -1;
  int32_t Skip = 0, Count = Len;
  if (Len > 1 && P[0] == '0' && P[1] == 'b')
    Skip = 2, Count = Len - 2;
  else if (P[0] == 'b')
    Skip = 1, Count = Len - 1;
  else if (P[Len - 1] == 'b')
    Count = Len - 1;
  const int32_t Code = ParseBinAnsi(P + Skip, Count, V);
  // Skip is added back so positions count within the whole text: in "0b12" the bad digit is 2nd in
  // the digit run and is reported as 4. Codes -1 and 0 pass through unchanged.
  return Code > 0 ? Code + Skip : Code;
}

uint64_t HexToInt(std::string_view S) { return WholeRaising(ParseHexAnsi, serrorconverthexnum, S); }
int32_t HexToIntCode(std::string_view S, uint64_t& V) { return WholeCode(ParseHexAnsi, S, V); }
bool TryHexToInt(std::string_view S, uint64_t& V) { return HexToIntCode(S, V) == 0; }
uint64_t OctToInt(std::string_view S) { return WholeRaising(ParseOctAnsi, serrorconvertoctnum, S); }
int32_t OctToIntCode(std::string_view S, uint64_t& V) { return WholeCode(ParseOctAnsi, S, V); }
bool TryOctToInt(std::string_view S, uint64_t& V) { return OctToIntCode(S, V) == 0; }
uint64_t BinToInt(std::string_view S) { return WholeRaising(ParseBinAnsi, serrorconvertbinnum, S); }
int32_t BinToIntCode(std::string_view S, uint64_t& V) { return WholeCode(ParseBinAnsi, S, V); }
bool TryBinToInt(std::string_view S, uint64_t& V) { return BinToIntCode(S, V) == 0; }

int32_t HexPrefixedToIntCode(std::string_view S, uint64_t& V) { return WholeCode(ParseHexPrefixedAnsi, S, V); }
bool TryHexPrefixedToInt(std::string_view S, uint64_t& V) { return HexPrefixedToIntCode(S, V) == 0; }
uint64_t HexPrefixedToIntDef(std::string_view S, uint64_t Default) { return WholeDef(ParseHexPrefixedAnsi, S, Default); }
int32_t OctPrefixedToIntCode(std::string_view S, uint64_t& V) { return WholeCode(ParseOctPrefixedAnsi, S, V); }
bool TryOctPrefixedToInt(std::string_view S, uint64_t& V) { return OctPrefixedToIntCode(S, V) == 0; }
uint64_t OctPrefixedToIntDef(std::string_view S, uint64_t Default) { return WholeDef(ParseOctPrefixedAnsi, S, Default); }
int32_t BinPrefixedToIntCode(std::string_view S, uint64_t& V) { return WholeCode(ParseBinPrefixedAnsi, S, V); }
bool TryBinPrefixedToInt(std::string_view S, uint64_t& V) { return BinPrefixedToIntCode(S, V) == 0; }
uint64_t BinPrefixedToIntDef(std::string_view S, uint64_t Default) { return WholeDef(ParseBinPrefixedAnsi, S, Default); }

void SIPrefixExponent(std::string& S, char Ch) {
  switch (Ch) {
    case 'Y': S = "E+24"; break;
    case 'Z': S = "E+21"; break;
    case 'P': S = "E+15"; break;
    case 'T': S = "E+12"; break;
    case 'G': S = "E+9"; break;
    case 'M': S = "E+6"; break;
    case 'K':
    case 'k': S = "E+3"; break;
    case 'm': S = "E-3"; break;
    case 'u':
    case '\xB5': S = "E-6"; break;
    case 'n': S = "E-9"; break;
    case 'p': S = "E-12"; break;
    case 'f': S = "E-15"; break;
    case 'a': S = "E-18"; break;
    case 'z': S = "E-21"; break;
    case 'y': S = "E-24"; break;
    default: S.clear();
  }
}

void NormalizeFloatTextAnsi(std::string& S, const char* P, int32_t Len, bool& IsFloat) {
  IsFloat = false;
  if (P == nullptr || Len < 1) {
    S.clear();
    return;
  }
  S.assign(P, static_cast<size_t>(Len));
  // Only the first ',' becomes '.', so "1,5" reads as 1.5.
  if (const size_t Comma = S.find(','); Comma != std::string::npos) S[Comma] = '.';
  auto IsDigitAt = [&S](size_t I) { return I < S.size() && S[I] >= '0' && S[I] <= '9'; };
  size_t Letter = 0;
  while (Letter < S.size() && !InCharSet(S[Letter], SILetters)) ++Letter;
  if (Letter < S.size())
    IsFloat = (Letter > 0 && IsDigitAt(Letter - 1)) || IsDigitAt(Letter + 1);
  if (IsFloat) {
    std::string Exponent;
    SIPrefixExponent(Exponent, S[Letter]);
    // A trailing letter is dropped ("100n" becomes "100E-9"); a letter inside the number becomes
    // the point ("1k5" becomes "1.5E+3").
    if (Letter + 1 == S.size())
      S.erase(Letter, 1);
    else
      S[Letter] = '.';
    S += Exponent;
  } else {
    IsFloat = S.find_first_of(".Ee") != std::string::npos;
  }
  // For example, "k5" becomes ".5E+3" above, and this step makes it "0.5E+3".
  if (!S.empty() && S[0] == '.') S.insert(S.begin(), '0');
}

void NormalizeFloatText(std::string& S, std::string_view Src) {
  bool IsFloat;
  if (!FitsLen(Src)) {
    S.clear();
    return;
  }
  NormalizeFloatTextAnsi(S, Src.data(), Len32(Src), IsFloat);
}

namespace {

// The parts of the range-checked parsers that differ by width.
struct TWidth {
  bool RadixChecked;         // a radix value above RadixMax is out of range
  uint64_t RadixMax;
  double FloatMin, FloatMax;  // accepted float range, both ends included
  bool FloatMaxOpen;          // the upper end excluded
  bool Unsigned;              // plain texts read as unsigned 64-bit
  int64_t IntMin, IntMax;     // accepted range of signed plain texts
};

// Only the 32-bit tables check radix values; the 64-bit tables take any 64-bit value, so Int64
// reads "0xFFFFFFFFFFFFFFFF" as -1. WUInt32 is not Unsigned, so TextToUInt32Code reads "-1"
// through the signed path and returns code 1.
constexpr TWidth WInt32{true, 2147483647ull, -2147483648.0, 2147483647.0, false, false, INT32_MIN, INT32_MAX};
constexpr TWidth WUInt32{true, 4294967295ull, 0.0, 4294967295.0, false, false, 0, UINT32_MAX};
// FloatMax is 2^63 with the upper end open, so 9223372036854775808.0 itself is out of range.
constexpr TWidth WInt64{false, 0, -9223372036854775808.0, 9223372036854775808.0, true, false, INT64_MIN, INT64_MAX};
constexpr TWidth WUInt64{false, 0, 0.0, 18446744073709500000.0, false, true, 0, 0};

// Steps shared by the range-checked parsers. Bits receives the value's low
// 64 bits (the caller keeps the low bits of its width); Read tells whether a
// value was read, also one out of range.
int32_t ParseChecked(const char* P, int32_t Len, const TWidth& W, uint64_t& Bits, bool& Read) {
  Read = false;
  if (P == nullptr || Len < 1) return -1;
  int32_t Code;
  // Radix texts come first. Any nonzero Err, whether -1 for no marker or a position as in "0x1G",
  // is dropped, and the text is then tried as a float or decimal.
  const uint64_t V = ParseRadixAnsi(P, Len, Code);
  if (Code == 0) {
    Bits = V;
    Read = true;
    // Read is set even when the value is out of range: for Int32 "$80000000", V = 2147483648
    // exceeds RadixMax, so the code is 1, yet the caller still receives the low 32 bits.
    return W.RadixChecked && V > W.RadixMax ? 1 : 0;
  }
  std::string T;
  bool IsFloat;
  // "12" leaves the radix step with Err -1 and arrives here unchanged with IsFloat false, while
  // "1e3" and "2k" become float texts.
  NormalizeFloatTextAnsi(T, P, Len, IsFloat);
  if (IsFloat) {
    long double L = 0;
    Code = ValFloat(T, L);
    if (Code != 0) return Code;
    const double X = static_cast<double>(L);
    // A NaN fails every comparison, so without the explicit test it would pass the range check.
    if (std::isnan(X) || X < W.FloatMin || X > W.FloatMax || (W.FloatMaxOpen && X == W.FloatMax)) return 1;
    // nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives
    // 4.
    const double R = std::nearbyint(X);
    // Converting a negative double straight to uint64_t is undefined, so negatives go through
    // int64_t: -3.0 becomes the bit pattern of -3, and the caller's cast turns it back into -3.
    Bits = W.Unsigned || R >= 0 ? static_cast<uint64_t>(R) : static_cast<uint64_t>(static_cast<int64_t>(R));
    Read = true;
    return 0;
  }
  if (W.Unsigned) {
    Code = ValUInt64(T, Bits);
    Read = Code == 0;
    return Code;
  }
  int64_t Y = 0;
  Code = ValInt64(T, Y);
  if (Code != 0) return Code;
  Bits = static_cast<uint64_t>(Y);
  Read = true;
  // The 64-bit value is stored before the range test, so an out-of-range 32-bit text gives code 1
  // with its low bits delivered.
  return Y < W.IntMin || Y > W.IntMax ? 1 : 0;
}

template <class T>
int32_t ParseWidth(const char* P, int32_t Len, const TWidth& W, T& Value) {
  uint64_t Bits = 0;
  bool Read;
  const int32_t Code = ParseChecked(P, Len, W, Bits, Read);
  // Value is written only when something was read, so for no input or a failed read it keeps
  // whatever the caller passed.
  if (Read) Value = static_cast<T>(Bits);
  return Code;
}

// A plain decimal text - an optional '+' or '-' (for unsigned values only
// '+') and digits - whose value fits in I; false for every other text.
template <class I>
inline bool ReadPlainInteger(std::string_view S, I& V) {
  const char* P = S.data();
  const char* const End = P + S.size();
  // from_chars accepts no '+', so it is skipped here, and a '-' right after it is refused so that
  // "+-5" does not read as -5. A lone "+" leaves P at End, and from_chars then fails.
  if (P != End && *P == '+' && ++P != End && *P == '-') return false;  // from_chars takes the '-' itself
  const auto R = std::from_chars(P, End, V);
  // Overflow gives result_out_of_range, and trailing bytes leave ptr short of End; both give
  // false, so "12a" is not plain.
  return R.ec == std::errc() && R.ptr == End;
}

// The convenience code form of one width: plain decimal texts directly, the
// rest through the range-checked parser.
template <class T>
int32_t TextToCode(std::string_view S, const TWidth& W, T& Value) {
  if (!FitsLen(S)) return 1;
  // Plain decimal texts: what the platform conversion reads (from_chars
  // covers all of it but the unsigned "-0" forms).
  if (W.Unsigned) {
    uint64_t U = 0;
    // When from_chars refuses the text, ValUInt64 gets the whole text, and any text it accepts
    // returns 0 here without the radix or float steps.
    if (ReadPlainInteger(S, U) || ValUInt64(S, U) == 0) {
      Value = static_cast<T>(U);
      return 0;
    }
  } else if (int64_t Y = 0; ReadPlainInteger(S, Y)) {
    Value = static_cast<T>(Y);
    // Value is written even for code 1: TextToInt32Code("3000000000") returns 1 with the low 32
    // bits stored.
    return Y < W.IntMin || Y > W.IntMax ? 1 : 0;
  }
  // Texts that from_chars refuses land here: markers, SI letters, separators, exponents, and, for
  // the signed widths, decimal texts beyond int64.
  return ParseWidth(S.data(), Len32(S), W, Value);
}

}  // namespace

int32_t ParseInt32Ansi(const char* P, int32_t Len, int32_t& Value) { return ParseWidth(P, Len, WInt32, Value); }
int32_t ParseUInt32Ansi(const char* P, int32_t Len, uint32_t& Value) { return ParseWidth(P, Len, WUInt32, Value); }
int32_t ParseInt64Ansi(const char* P, int32_t Len, int64_t& Value) { return ParseWidth(P, Len, WInt64, Value); }
int32_t ParseUInt64Ansi(const char* P, int32_t Len, uint64_t& Value) { return ParseWidth(P, Len, WUInt64, Value); }

int32_t TextToInt32Code(std::string_view S, int32_t& Value) { return TextToCode(S, WInt32, Value); }
int32_t TextToUInt32Code(std::string_view S, uint32_t& Value) { return TextToCode(S, WUInt32, Value); }
int32_t TextToInt64Code(std::string_view S, int64_t& Value) { return TextToCode(S, WInt64, Value); }
int32_t TextToUInt64Code(std::string_view S, uint64_t& Value) { return TextToCode(S, WUInt64, Value); }

bool TryTextToInt32(std::string_view S, int32_t& Value) { return TextToInt32Code(S, Value) == 0; }
bool TryTextToUInt32(std::string_view S, uint32_t& Value) { return TextToUInt32Code(S, Value) == 0; }
bool TryTextToInt64(std::string_view S, int64_t& Value) { return TextToInt64Code(S, Value) == 0; }
bool TryTextToUInt64(std::string_view S, uint64_t& Value) { return TextToUInt64Code(S, Value) == 0; }

namespace {

template <class T, class F>
T TextDef(F Code, std::string_view S, T Default) {
  T V{};
  return Code(S, V) == 0 ? V : Default;
}

template <class T, class F>
[[nodiscard]] bool TryTextDef(F Code, std::string_view S, T& Value, T Default) {
  // On failure Value is overwritten with Default, replacing any out-of-range bits the code
  // function stored.
  if (Code(S, Value) == 0) return true;
  Value = Default;
  return false;
}

template <class T, class F>
bool InRangeText(F Code, std::string_view S, T Min, T Max) {
  T V{};
  // An out-of-range text gives a nonzero code, so the result is false whatever Min and Max are.
  return Code(S, V) == 0 && Min <= V && V <= Max;
}

}  // namespace

int32_t TextToInt32Def(std::string_view S, int32_t Default) { return TextDef(TextToInt32Code, S, Default); }
uint32_t TextToUInt32Def(std::string_view S, uint32_t Default) { return TextDef(TextToUInt32Code, S, Default); }
int64_t TextToInt64Def(std::string_view S, int64_t Default) { return TextDef(TextToInt64Code, S, Default); }
uint64_t TextToUInt64Def(std::string_view S, uint64_t Default) { return TextDef(TextToUInt64Code, S, Default); }

bool TryTextToInt32Def(std::string_view S, int32_t& Value, int32_t Default) {
  return TryTextDef(TextToInt32Code, S, Value, Default);
}
bool TryTextToUInt32Def(std::string_view S, uint32_t& Value, uint32_t Default) {
  return TryTextDef(TextToUInt32Code, S, Value, Default);
}
bool TryTextToInt64Def(std::string_view S, int64_t& Value, int64_t Default) {
  return TryTextDef(TextToInt64Code, S, Value, Default);
}
bool TryTextToUInt64Def(std::string_view S, uint64_t& Value, uint64_t Default) {
  return TryTextDef(TextToUInt64Code, S, Value, Default);
}

bool IsInt32InRange(std::string_view S, int32_t Min, int32_t Max) { return InRangeText(TextToInt32Code, S, Min, Max); }
bool IsUInt32InRange(std::string_view S, uint32_t Min, uint32_t Max) {
  return InRangeText(TextToUInt32Code, S, Min, Max);
}
bool IsInt64InRange(std::string_view S, int64_t Min, int64_t Max) { return InRangeText(TextToInt64Code, S, Min, Max); }
bool IsUInt64InRange(std::string_view S, uint64_t Min, uint64_t Max) {
  return InRangeText(TextToUInt64Code, S, Min, Max);
}

void ReadDecDigitsAnsi(std::string_view S, uint64_t& Value, int32_t& ErrPos) {
  Value = 0;
  ErrPos = S.empty() ? 1 : 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const int D = DigitValue(S[I], 10);
    // Value*10 + D exceeds UINT64_MAX exactly when Value > (UINT64_MAX - D) / 10. With Value =
    // 1844674407370955161, D = 5 passes and gives UINT64_MAX, while D = 6 stops here.
    if (D < 0 || Value > (UINT64_MAX - static_cast<uint64_t>(D)) / 10) {
      // The position is clamped to INT32_MAX for longer strings, and Value keeps the digits read
      // so far.
      ErrPos = I < static_cast<size_t>(INT32_MAX) ? static_cast<int32_t>(I + 1) : INT32_MAX;
      return;
    }
    Value = Value * 10 + static_cast<uint64_t>(D);
  }
}
