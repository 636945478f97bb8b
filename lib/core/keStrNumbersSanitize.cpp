#include "keStrNumbersSanitize.h"

#include <algorithm>
#include <cstdint>

namespace {

// The text from its first byte that is not a blank (32).
std::string_view Significant(std::string_view S) {
  const size_t I = S.find_first_not_of(' ');
  return I == std::string_view::npos ? std::string_view() : S.substr(I);
}

template <class Pred>
bool All(std::string_view S, Pred&& Is) {
  return std::all_of(S.begin(), S.end(), [&](char C) { return Is(C); });
}

// True when T holds 1..MaxLen bytes that pass Is, and a text of exactly
// MaxLen bytes begins with a byte no greater than Top.
template <class Pred>
bool DigitText(std::string_view S, size_t MaxLen, char Top, Pred&& Is) {
  const std::string_view T = Significant(S);
  return !T.empty() && T.size() <= MaxLen && (T.size() < MaxLen || T[0] <= Top) && All(T, Is);
}

// The index of the first byte of S in Set, or npos.
size_t FirstOf(const std::string& S, const TSetOfChar& Set, size_t From = 0) {
  for (size_t I = From; I < S.size(); ++I)
    if (InCharSet(S[I], Set)) return I;
  return std::string::npos;
}

// S with only the bytes in Set, order kept.
std::string Kept(std::string_view S, const TSetOfChar& Set) {
  std::string R;
  for (char C : S)
    if (InCharSet(C, Set)) R += C;
  return R;
}

// Deletes every byte in Set after index From.
void DeleteAfter(std::string& S, size_t From, const TSetOfChar& Set) {
  size_t Out = From + 1;
  for (size_t I = From + 1; I < S.size(); ++I)
    if (!InCharSet(S[I], Set)) S[Out++] = S[I];
  S.resize(std::min(Out, S.size()));
}

// Deletes every '-' and '+' but a leading one and, when AfterE, one that
// directly follows an 'E'.
void KeepLeadingSign(std::string& S, bool AfterE) {
  std::string R;
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (IsSignCharAnsi(C) && I > 0 && !(AfterE && S[I - 1] == 'E')) continue;
    R += C;
  }
  S = std::move(R);
}

bool SameTextAscii(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           auto Up = [](char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; };
           return Up(X) == Up(Y);
         });
}

enum class TIntForm { None, Decimal, HexDollar, HexPrefix, HexSuffix, OctPrefix, OctSuffix, BinPrefix, BinSuffix };

// The form of an integer text by its last byte, else by a guess.
TIntForm FormByLastByte(const std::string& S) {
  switch (S.back()) {
    case 'H': case 'h': return TIntForm::HexSuffix;
    case 'O': case 'o': return TIntForm::OctSuffix;
    case 'b': return TIntForm::BinSuffix;
    default: break;
  }
  if (S.find('$') != std::string::npos) return TIntForm::HexDollar;
  if (S.find_first_of("Hh") != std::string::npos) return TIntForm::HexSuffix;
  if (S.find_first_of("Xx") != std::string::npos) return TIntForm::HexPrefix;
  return TIntForm::Decimal;
}

// The form of an integer text (at least two bytes) by its markers.
TIntForm IntForm(const std::string& S) {
  switch (S[0]) {
    case '$': return TIntForm::HexDollar;
    case '0':
      if (S.size() < 3) return TIntForm::None;
      switch (S[1]) {
        case 'O': case 'o': return TIntForm::OctPrefix;
        case 'X': case 'x': return TIntForm::HexPrefix;
        case 'b': return TIntForm::BinPrefix;
        case 'd': return TIntForm::Decimal;
        default: return FormByLastByte(S);
      }
    case 'H': case 'h': return TIntForm::HexSuffix;
    case 'O': case 'o': return TIntForm::OctPrefix;
    case 'b': return TIntForm::BinPrefix;
    default: return FormByLastByte(S);
  }
}

// Only the digits that pass Is, without leading zeros (one '0' kept when
// every digit is 0), with the marker before or after.
template <class Pred>
std::string RadixText(const std::string& S, Pred&& Is, std::string_view Prefix, std::string_view Suffix) {
  std::string Digits;
  for (char C : S)
    if (Is(C)) Digits += C;
  const size_t First = Digits.find_first_not_of('0');
  Digits.erase(0, First == std::string::npos ? (Digits.empty() ? 0 : Digits.size() - 1) : First);
  return std::string(Prefix) + Digits + std::string(Suffix);
}

}  // namespace

// --- Whole-text tests --------------------------------------------------------------

bool IsInt32Text(std::string_view S) {
  const std::string_view T = Significant(S);
  if (T.empty()) return false;
  std::string_view Body = T;
  if (IsSignCharAnsi(Body[0])) Body.remove_prefix(1);
  if (Body.empty()) return false;
  const char C = Body[0];
  const size_t N = Body.size();
  if ((N < 10 && IsDigitAnsi(C)) || (N == 10 && (C == '0' || C == '1'))) return All(Body.substr(1), IsDigitAnsi);
  if (N == 10 && C == '2') return IsInt64InRange(T, INT32_MIN, INT32_MAX);
  return false;
}

bool IsUInt32Text(std::string_view S) {
  const std::string_view T = Significant(S);
  if (T.empty()) return false;
  const char C = T[0];
  const size_t N = T.size();
  if ((N < 10 && IsDigitAnsi(C)) || (N == 10 && C >= '0' && C <= '3')) return All(T.substr(1), IsDigitAnsi);
  if (C == '$' || (N == 10 && C == '4')) return IsInt64InRange(T, 0, UINT32_MAX);
  return false;
}

bool IsUInt64Text(std::string_view S) {
  const std::string_view T = Significant(S);
  if (T.empty() || T.size() > 20 || !All(T, IsDigitAnsi)) return false;
  // Twenty digits are a 64-bit value only up to 18446744073709551615.
  return T.size() < 20 || T <= "18446744073709551615";
}

bool IsHexText(std::string_view S) { return DigitText(S, 16, 'f', IsHexDigitAnsi); }

bool IsOctText(std::string_view S) { return DigitText(S, 22, '1', IsOctDigitAnsi); }

bool IsBinText(std::string_view S) { return DigitText(S, 64, '1', IsBinDigitAnsi); }

bool IsFloatText(std::string_view S) {
  const std::string_view T = Significant(S);
  size_t I = 0;
  auto Digits = [&] {
    const size_t Start = I;
    while (I < T.size() && IsDigitAnsi(T[I])) ++I;
    return I > Start;
  };
  if (I < T.size() && IsSignCharAnsi(T[I])) ++I;
  if (!Digits()) return false;
  if (I < T.size() && IsDecimalSepAnsi(T[I])) {
    ++I;
    if (!Digits()) return false;
  }
  if (I < T.size() && IsExponentCharAnsi(T[I])) {
    ++I;
    if (I < T.size() && IsSignCharAnsi(T[I])) ++I;
    if (!Digits()) return false;
  }
  return I == T.size();
}

// --- Sanitisers --------------------------------------------------------------------

void NormalizeSICaseAnsi(std::string& S) {
  for (char& C : S) {
    switch (C) {
      case 'N': C = 'n'; break;
      case 'U': C = 'u'; break;
      case 'K': C = 'k'; break;
      case 'g': C = 'G'; break;
      case 't': C = 'T'; break;
      default: break;
    }
  }
}

void SanitizeIntTextAnsi(std::string& S, std::string_view Src) {
  S = Kept(Src, IntTextChars);
  if (S.empty()) return;

  switch (S.size() > 1 ? IntForm(S) : TIntForm::None) {
    case TIntForm::None: break;
    case TIntForm::HexDollar: S = RadixText(S, IsHexDigitAnsi, "$", ""); break;
    case TIntForm::HexPrefix: S = RadixText(S, IsHexDigitAnsi, "0x", ""); break;
    case TIntForm::HexSuffix: S = RadixText(S, IsHexDigitAnsi, "", "h"); break;
    case TIntForm::OctPrefix: S = RadixText(S, IsOctDigitAnsi, "0o", ""); break;
    case TIntForm::OctSuffix: S = RadixText(S, IsOctDigitAnsi, "", "o"); break;
    case TIntForm::BinPrefix: S = RadixText(S, IsBinDigitAnsi, "0b", ""); break;
    case TIntForm::BinSuffix: S = RadixText(S, IsBinDigitAnsi, "", "b"); break;
    case TIntForm::Decimal:
      S = Kept(S, DecTextChars);
      while (S.size() >= 2 && S[0] == '0' && !InCharSet(S[1], BigSILetters)) S.erase(0, 1);
      break;
  }

  // One SI letter: the multiples after the first SI letter go.
  const size_t SI = FirstOf(S, SILetters);
  if (SI != std::string::npos) {
    DeleteAfter(S, SI, BigSILetters);
    NormalizeSICaseAnsi(S);
  }

  // A decimal separator: an SI letter takes its place, else the decimals go.
  const size_t Sep = S.find_first_of(".,");
  if (Sep != std::string::npos) {
    const size_t Big = FirstOf(S, BigSILetters);
    if (Big != std::string::npos) {
      S[Sep] = S[Big];
      S.erase(Big, 1);
    } else {
      S.erase(Sep);
    }
  }

  KeepLeadingSign(S, false);
}

void SanitizeFloatTextAnsi(std::string& S, std::string_view Src, bool AllowSpecial) {
  S = Kept(Src, AllowSpecial ? FloatTokenChars : FloatTextChars);
  if (S.empty()) return;

  if (AllowSpecial) {
    const bool Signed = IsSignCharAnsi(S[0]);
    const std::string_view Word = std::string_view(S).substr(Signed ? 1 : 0);
    if (SameTextAscii(Word, "NaN")) {
      S = "NaN";
      return;
    }
    if (SameTextAscii(Word, "INF")) {
      S = S[0] == '-' ? "-INF" : "INF";
      return;
    }
    S = Kept(S, FloatTextChars);
    if (S.empty()) return;
  }

  // Only the first separator survives, as '.'.
  const size_t Sep = S.find_first_of(".,");
  if (Sep != std::string::npos) {
    S[Sep] = '.';
    DeleteAfter(S, Sep, TSetOfChar(".,"));
  }

  NormalizeSICaseAnsi(S);

  // A mantissa cannot start with the exponent.
  const size_t Start = IsSignCharAnsi(S[0]) ? 1 : 0;
  if (Start < S.size() && IsExponentCharAnsi(S[Start])) S.erase(Start, 1);

  // One exponent or SI letter.
  std::replace(S.begin(), S.end(), 'e', 'E');
  const size_t Letter = FirstOf(S, ExpOrSILetters);
  if (Letter != std::string::npos) DeleteAfter(S, Letter, ExpOrSILetters);

  // An SI letter inside the number stands for the decimal point.
  const size_t SI = FirstOf(S, SILetters);
  const size_t Dot = S.find('.');
  if (SI != std::string::npos && SI + 1 < S.size() && Dot != std::string::npos) {
    if (SI < Dot) {
      S.erase(Dot, 1);
    } else {
      const char C = S[SI];
      S.erase(SI, 1);
      S += C;
    }
  }

  KeepLeadingSign(S, true);
}
