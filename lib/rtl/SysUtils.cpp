#include "SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Unicode.h"

TFormatArg::TFormatArg(const std::u16string& V) : FKind(Kind::Str), FStr(UTF16ToUTF8(V)) {}

namespace {

[[noreturn]] void BadFormat(std::string_view Fmt) {
  throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

std::string Digits(unsigned long long V, unsigned Base) {
  if (V == 0) return "0";
  std::string R;
  while (V) {
    unsigned D = static_cast<unsigned>(V % Base);
    R.insert(R.begin(), static_cast<char>(D < 10 ? '0' + D : 'A' + D - 10));
    V /= Base;
  }
  return R;
}

// Thousands separators for "%n".
std::string Group(const std::string& IntPart) {
  std::string R;
  int N = 0;
  for (auto It = IntPart.rbegin(); It != IntPart.rend(); ++It) {
    if (N && N % 3 == 0) R.insert(R.begin(), ',');
    R.insert(R.begin(), *It);
    ++N;
  }
  return R;
}

std::string FixedText(long double V, int Prec) {
  // Sized first: a large value or precision needs more than any fixed buffer.
  const int Len = std::snprintf(nullptr, 0, "%.*Lf", Prec, V);
  if (Len <= 0) return std::string();
  std::string S(static_cast<size_t>(Len), '\0');
  std::snprintf(S.data(), S.size() + 1, "%.*Lf", Prec, V);
  return S;
}

}  // namespace

std::string FormatArgs(std::string_view Fmt, std::initializer_list<TFormatArg> ArgList) {
  std::vector<const TFormatArg*> Args;
  for (const auto& A : ArgList) Args.push_back(&A);
  std::string Out;
  size_t ArgIndex = 0;
  size_t I = 0;
  const size_t N = Fmt.size();
  auto NextArg = [&]() -> const TFormatArg& {
    if (ArgIndex >= Args.size()) BadFormat(Fmt);
    return *Args[ArgIndex++];
  };
  auto ReadNumber = [&](int& Value) -> bool {
    if (I < N && Fmt[I] == '*') {
      const TFormatArg& A = NextArg();
      if (A.GetKind() != TFormatArg::Kind::Int && A.GetKind() != TFormatArg::Kind::UInt)
        BadFormat(Fmt);
      Value = static_cast<int>(A.GetKind() == TFormatArg::Kind::Int ? A.AsInt() : A.AsUInt());
      ++I;
      return true;
    }
    if (I >= N || Fmt[I] < '0' || Fmt[I] > '9') return false;
    Value = 0;
    while (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
      Value = Value * 10 + (Fmt[I] - '0');
      if (Value > 100000) BadFormat(Fmt);
      ++I;
    }
    return true;
  };

  while (I < N) {
    char C = Fmt[I];
    if (C != '%') {
      Out += C;
      ++I;
      continue;
    }
    ++I;
    if (I >= N) BadFormat(Fmt);
    if (Fmt[I] == '%') {
      Out += '%';
      ++I;
      continue;
    }
    // [index:]
    {
      size_t Save = I;
      int Idx = 0;
      if (Fmt[I] != '*' && ReadNumber(Idx) && I < N && Fmt[I] == ':') {
        ArgIndex = static_cast<size_t>(Idx);
        ++I;
      } else {
        I = Save;
      }
    }
    bool Left = false;
    if (I < N && Fmt[I] == '-') {
      Left = true;
      ++I;
    }
    int Width = -1, Prec = -1;
    ReadNumber(Width);
    if (I < N && Fmt[I] == '.') {
      ++I;
      if (!ReadNumber(Prec)) Prec = 0;
    }
    if (I >= N) BadFormat(Fmt);
    char T = static_cast<char>(Fmt[I] >= 'a' ? Fmt[I] - 32 : Fmt[I]);
    ++I;
    const TFormatArg& A = NextArg();
    std::string S;
    using K = TFormatArg::Kind;
    switch (T) {
      case 'D':
      case 'U': {
        bool Neg = false;
        unsigned long long Mag;
        if (A.GetKind() == K::Int) {
          long long V = A.AsInt();
          if (T == 'U' && V < 0) {
            Mag = static_cast<unsigned long long>(V) & 0xFFFFFFFFull;
            if (V < -0x80000000LL) Mag = static_cast<unsigned long long>(V);
          } else {
            Neg = V < 0;
            Mag = Neg ? 0ull - static_cast<unsigned long long>(V) : static_cast<unsigned long long>(V);
          }
        } else if (A.GetKind() == K::UInt) {
          Mag = A.AsUInt();
        } else {
          BadFormat(Fmt);
        }
        S = Digits(Mag, 10);
        if (Prec > 0 && static_cast<int>(S.size()) < Prec) S.insert(0, Prec - S.size(), '0');
        if (Neg) S.insert(S.begin(), '-');
        break;
      }
      case 'X': {
        unsigned long long V;
        if (A.GetKind() == K::Int) {
          long long SV = A.AsInt();
          V = (SV < 0 && SV >= -0x80000000LL) ? static_cast<unsigned long long>(SV) & 0xFFFFFFFFull
                                              : static_cast<unsigned long long>(SV);
        } else if (A.GetKind() == K::UInt || A.GetKind() == K::Ptr) {
          V = A.AsUInt();
        } else {
          BadFormat(Fmt);
        }
        S = Digits(V, 16);
        if (Prec > 0 && static_cast<int>(S.size()) < Prec) S.insert(0, Prec - S.size(), '0');
        break;
      }
      case 'P': {
        if (A.GetKind() != K::Ptr) BadFormat(Fmt);
        S = Digits(A.AsUInt(), 16);
        if (S.size() < 16) S.insert(0, 16 - S.size(), '0');
        break;
      }
      case 'S': {
        if (A.GetKind() != K::Str) BadFormat(Fmt);
        S = A.AsStr();
        if (Prec >= 0 && static_cast<int>(S.size()) > Prec) S.resize(Prec);
        break;
      }
      case 'F':
      case 'N':
      case 'E':
      case 'G': {
        long double V;
        if (A.GetKind() == K::Float)
          V = A.AsFloat();
        else if (A.GetKind() == K::Int)
          V = static_cast<long double>(A.AsInt());
        else if (A.GetKind() == K::UInt)
          V = static_cast<long double>(A.AsUInt());
        else
          BadFormat(Fmt);
        char Buf[512];
        if (T == 'F' || T == 'N') {
          S = FixedText(V, Prec < 0 ? 2 : Prec);
          if (T == 'N') {
            bool Neg = !S.empty() && S[0] == '-';
            std::string Body = Neg ? S.substr(1) : S;
            auto Dot = Body.find('.');
            std::string IntPart = Body.substr(0, Dot);
            std::string Frac = Dot == std::string::npos ? "" : Body.substr(Dot);
            S = (Neg ? "-" : "") + Group(IntPart) + Frac;
          }
        } else if (T == 'E') {
          // Pascal: precision = significant digits (default 15), exponent with at least 3 digits.
          int P = Prec < 0 || Prec > 18 ? 15 : (Prec == 0 ? 1 : Prec);
          std::snprintf(Buf, sizeof Buf, "%.*LE", P - 1, V);
          std::string R = Buf;
          auto EPos = R.find('E');
          if (EPos != std::string::npos) {
            std::string Mant = R.substr(0, EPos + 2);  // includes sign
            std::string Exp = R.substr(EPos + 2);
            while (Exp.size() < 3) Exp.insert(Exp.begin(), '0');
            R = Mant + Exp;
          }
          S = R;
        } else {
          int P = Prec < 0 || Prec > 18 ? 15 : (Prec == 0 ? 1 : Prec);
          std::snprintf(Buf, sizeof Buf, "%.*LG", P, V);
          S = Buf;
        }
        break;
      }
      default:
        BadFormat(Fmt);
    }
    if (Width > 0 && static_cast<int>(S.size()) < Width) {
      if (Left)
        S.append(Width - S.size(), ' ');
      else
        S.insert(0, Width - S.size(), ' ');
    }
    Out += S;
  }
  return Out;
}

std::string IntToStr(long long V) { return Format("%d", V); }

std::string IntToHex(long long V, int DigitCount) {
  std::string S = Digits(static_cast<unsigned long long>(V), 16);
  if (static_cast<int>(S.size()) < DigitCount) S.insert(0, DigitCount - S.size(), '0');
  return S;
}

std::string SysErrorMessage(int Code) {
  char Buf[256];
  // GNU strerror_r may return a static string instead of filling Buf.
  const char* M = strerror_r(Code, Buf, sizeof Buf);
  return M ? M : "";
}
