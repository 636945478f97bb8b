/*
 * FormatArgs walks the format once, copying literal text and, for each specifier, reading an
 * optional index, "-", width, precision and a type letter before taking the next argument. Each
 * value is built as a sign, leading zeros and a body: integers via WriteDigits into Buf, floats
 * via snprintf through PrintInto, which falls back to Big when Buf is too small. Width then pads
 * the whole with blanks. A bad specifier, a missing argument or one of the wrong kind raises
 * EConvertError through BadFormat.
 */
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Unicode.h"

// The argument owns the UTF-8 copy, and AsStr reads it from FOwned.
TFormatArg::TFormatArg(const std::u16string& V) : FKind(Kind::Str), FSource(TSource::Owned), FOwned(UTF16ToUTF8(V)) {}

namespace {

[[noreturn]] void BadFormat(std::string_view Fmt) {
  throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

// The digits of V in Base (10 or 16, upper case), written backwards from End;
// returns where they start.
char* WriteDigits(unsigned long long V, unsigned Base, char* End) {
  char* P = End;
  // A do loop, so zero still gives "0"; 255 in base 16 gives "FF".
  do {
    const unsigned D = static_cast<unsigned>(V % Base);
    *--P = static_cast<char>(D < 10 ? '0' + D : 'A' + D - 10);
    V /= Base;
  } while (V != 0);
  return P;
}

// A printf text of one value: in Buf when it fits, else in Big.
template <class... A>
std::string_view PrintInto(char (&Buf)[512], std::string& Big, const char* Pattern, A... Args) {
  const int Len = std::snprintf(Buf, sizeof Buf, Pattern, Args...);
  // snprintf returns the full length it needs even when it truncates; zero or a negative error
  // result gives an empty text.
  if (Len <= 0) return {};
  if (static_cast<size_t>(Len) < sizeof Buf) return {Buf, static_cast<size_t>(Len)};
  // Sized first: a large value or precision needs more than any fixed buffer.
  Big.assign(static_cast<size_t>(Len), '\0');
  std::snprintf(Big.data(), Big.size() + 1, Pattern, Args...);
  return Big;
}

}  // namespace

std::string FormatArgs(std::string_view Fmt, std::initializer_list<TFormatArg> ArgList) {
  const TFormatArg* const Args = ArgList.begin();
  const size_t ArgCount = ArgList.size();
  std::string Out;
  Out.reserve(Fmt.size() + 16 * ArgCount);
  size_t ArgIndex = 0;
  size_t I = 0;
  const size_t N = Fmt.size();
  // Running out of arguments raises; arguments left unused are not checked.
  auto NextArg = [&]() -> const TFormatArg& {
    if (ArgIndex >= ArgCount) BadFormat(Fmt);
    return Args[ArgIndex++];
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
      // Numbers above 100000 raise instead of growing without bound.
      if (Value > 100000) BadFormat(Fmt);
      ++I;
    }
    return true;
  };

  char Buf[512];    // one formatted value
  std::string Big;  // one that does not fit in Buf
  while (I < N) {
    // The text up to the next '%' as it stands.
    const void* Pct = std::memchr(Fmt.data() + I, '%', N - I);
    const size_t Next = Pct ? static_cast<size_t>(static_cast<const char*>(Pct) - Fmt.data()) : N;
    Out.append(Fmt.data() + I, Next - I);
    I = Next;
    if (I >= N) break;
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
      // A '.' without digits means precision 0.
      if (!ReadNumber(Prec)) Prec = 0;
    }
    if (I >= N) BadFormat(Fmt);
    // Lower-case letters are folded, so "%x" and "%X" are the same.
    char T = static_cast<char>(Fmt[I] >= 'a' ? Fmt[I] - 32 : Fmt[I]);
    ++I;
    const TFormatArg& A = NextArg();
    using K = TFormatArg::Kind;
    // The value is Sign, Zeros '0's and Body; Width pads it with blanks.
    std::string_view Sign, Body;
    size_t Zeros = 0;
    auto ZerosTo = [&](int Count) {
      // Precision sets a minimum digit count: "%.5d" of -42 gives "-00042", the sign before the
      // zeros.
      if (Count > 0 && Body.size() < static_cast<size_t>(Count)) Zeros = static_cast<size_t>(Count) - Body.size();
    };
    auto DigitsOf = [&](unsigned long long V, unsigned Base) {
      char* const End = Buf + 32;
      char* const Start = WriteDigits(V, Base, End);
      return std::string_view(Start, static_cast<size_t>(End - Start));
    };
    switch (T) {
      case 'D':
      case 'U': {
        bool Neg = false;
        unsigned long long Mag;
        if (A.GetKind() == K::Int) {
          long long V = A.AsInt();
          // A negative value under "%u" is read as 32 bits when it fits in them, so -1 gives
          // 4294967295; below that range all 64 bits are taken.
          if (T == 'U' && V < 0) {
            Mag = static_cast<unsigned long long>(V) & 0xFFFFFFFFull;
            if (V < -0x80000000LL) Mag = static_cast<unsigned long long>(V);
          } else {
            Neg = V < 0;
            // 0ull - V also gives the magnitude of the most negative long long.
            Mag = Neg ? 0ull - static_cast<unsigned long long>(V) : static_cast<unsigned long long>(V);
          }
        } else if (A.GetKind() == K::UInt) {
          Mag = A.AsUInt();
        } else {
          BadFormat(Fmt);
        }
        Body = DigitsOf(Mag, 10);
        ZerosTo(Prec);
        if (Neg) Sign = "-";
        break;
      }
      case 'X': {
        unsigned long long V;
        if (A.GetKind() == K::Int) {
          long long SV = A.AsInt();
          // Likewise in hexadecimal: -1 gives FFFFFFFF, while values below the 32-bit range show
          // all 64 bits.
          V = (SV < 0 && SV >= -0x80000000LL) ? static_cast<unsigned long long>(SV) & 0xFFFFFFFFull
                                              : static_cast<unsigned long long>(SV);
        } else if (A.GetKind() == K::UInt || A.GetKind() == K::Ptr) {
          V = A.AsUInt();
        } else {
          BadFormat(Fmt);
        }
        Body = DigitsOf(V, 16);
        ZerosTo(Prec);
        break;
      }
      case 'P': {
        if (A.GetKind() != K::Ptr) BadFormat(Fmt);
        Body = DigitsOf(A.AsUInt(), 16);
        // Pointers show at least 16 digits.
        ZerosTo(16);
        break;
      }
      case 'S': {
        if (A.GetKind() != K::Str) BadFormat(Fmt);
        Body = A.AsStr();
        // Precision cuts the text to that many bytes.
        if (Prec >= 0 && Body.size() > static_cast<size_t>(Prec)) Body = Body.substr(0, static_cast<size_t>(Prec));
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
        if (T == 'F' || T == 'N') {
          // Fixed and number forms default to 2 decimals.
          Body = PrintInto(Buf, Big, "%.*Lf", Prec < 0 ? 2 : Prec, V);
        } else {
          // Pascal: precision = significant digits (default 15); "%e" has at least 3 exponent digits.
          const int P = Prec < 0 || Prec > 18 ? 15 : (Prec == 0 ? 1 : Prec);
          Body = T == 'E' ? PrintInto(Buf, Big, "%.*LE", P - 1, V) : PrintInto(Buf, Big, "%.*LG", P, V);
        }
        break;
      }
      default:
        BadFormat(Fmt);
    }
    // Thousands separators of "%n" go into the integer part; "%e" exponents
    // gain leading zeros after their sign.
    size_t IntEnd = 0, ExpAt = std::string_view::npos;
    size_t Len = Sign.size() + Zeros + Body.size();
    if (T == 'N') {
      // snprintf puts a minus inside Body, so grouping starts after it; IntEnd is the decimal
      // point or the end. Seven integer digits need (7-1)/3 = 2 commas.
      const size_t From = !Body.empty() && Body[0] == '-' ? 1 : 0;
      IntEnd = std::min(Body.find('.', From), Body.size());
      if (IntEnd > From) Len += (IntEnd - From - 1) / 3;
    } else if (T == 'E') {
      const size_t E = Body.find('E');
      if (E != std::string_view::npos && E + 2 <= Body.size()) {
        // ExpAt is just after the exponent's sign: "1.5E+03" is widened to "1.5E+003".
        ExpAt = E + 2;
        if (Body.size() - ExpAt < 3) Len += 3 - (Body.size() - ExpAt);
      }
    }
    // Width counts everything written, commas and added exponent zeros included; only blanks pad,
    // before the value or after it when left-aligned.
    const size_t Pad = Width > 0 && Len < static_cast<size_t>(Width) ? static_cast<size_t>(Width) - Len : 0;
    if (!Left) Out.append(Pad, ' ');
    Out.append(Sign);
    Out.append(Zeros, '0');
    if (T == 'N') {
      const size_t From = !Body.empty() && Body[0] == '-' ? 1 : 0;
      Out.append(Body.substr(0, From));
      for (size_t J = From; J < IntEnd; ++J) {
        // A comma goes before each digit that has a multiple of three integer digits from it to
        // IntEnd: 1234567.89 becomes 1,234,567.89.
        if (J > From && (IntEnd - J) % 3 == 0) Out += ',';
        Out += Body[J];
      }
      Out.append(Body.substr(IntEnd));
    } else if (ExpAt != std::string_view::npos) {
      Out.append(Body.substr(0, ExpAt));
      if (Body.size() - ExpAt < 3) Out.append(3 - (Body.size() - ExpAt), '0');
      Out.append(Body.substr(ExpAt));
    } else {
      Out.append(Body);
    }
    if (Left) Out.append(Pad, ' ');
  }
  return Out;
}

std::string IntToStr(long long V) { return Format("%d", V); }

std::string IntToHex(long long V, int DigitCount) {
  char Buf[32];
  const char* Start = WriteDigits(static_cast<unsigned long long>(V), 16, Buf + sizeof Buf);
  const size_t Len = static_cast<size_t>(Buf + sizeof Buf - Start);
  std::string S;
  // Zeros pad up to DigitCount but never cut: IntToHex(255, 4) gives "00FF"; a negative value
  // shows 64 bits, -1 giving sixteen F's.
  if (DigitCount > 0 && Len < static_cast<size_t>(DigitCount)) S.assign(static_cast<size_t>(DigitCount) - Len, '0');
  S.append(Start, Len);
  return S;
}

std::string SysErrorMessage(int Code) {
  char Buf[256];
  // GNU strerror_r may return a static string instead of filling Buf.
  const char* M = strerror_r(Code, Buf, sizeof Buf);
  // A null result gives an empty text.
  return M ? M : "";
}
