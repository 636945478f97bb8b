/*
 * Writes unsigned 64-bit values as digit texts in radix 2, 8, 10 or 16, writes signed decimals,
 * converts Roman numerals both ways and steps the decimal number that ends a text. Every radix
 * writer goes through DigitCount, which sizes a value, and WriteDigits, which fills a given number
 * of characters from the right. ToText, ToBuf and IntoN differ only in where those characters live
 * and whether a length is checked. Signed output puts '-' before the magnitude from Magnitude. The
 * suffix steppers find the trailing digit run with DigitRunStart and carry or borrow through it in
 * place.
 */
#include "keStrNumbersWriters.h"

#include "SysUtils.h"
#include "keStrNumbersParse.h"

namespace {

// Indexed by Value % Radix, so with radix at most 16 only entries 0..15 are read.
constexpr char kDigits[] = "0123456789ABCDEF";

// Counts by dividing until the value drops below the radix: 255 in radix 16 goes 255 to 15, giving
// 2; 0 gives 1 because the loop never runs.
int32_t DigitCount(uint64_t Value, unsigned Radix) {
  int32_t N = 1;
  while (Value >= Radix) {
    Value /= Radix;
    ++N;
  }
  return N;
}

// Exactly Digits characters, the lowest digit last.
template <class C>
void WriteDigits(uint64_t Value, int32_t Digits, C* Buf, unsigned Radix) {
  // Fills from the right, so the lowest digit lands at Buf[Digits-1]; digits above the count are
  // never written (0x1ABC in two hex digits gives "BC"), and a count below 1 skips the loop
  // entirely.
  for (int32_t I = Digits - 1; I >= 0; --I) {
    Buf[I] = static_cast<C>(kDigits[Value % Radix]);
    Value /= Radix;
  }
}

void ToText(std::string& S, uint64_t Value, int32_t Digits, unsigned Radix) {
  if (Digits <= 0) Digits = DigitCount(Value, Radix);
  // Pre-filling with '0' only sizes the string; WriteDigits then overwrites every character, which
  // yields leading zeros when Digits exceeds the value's own count.
  S.assign(static_cast<size_t>(Digits), '0');
  WriteDigits(Value, Digits, S.data(), Radix);
}

template <class C>
int32_t ToBuf(uint64_t Value, C* Buf, unsigned Radix) {
  const int32_t N = DigitCount(Value, Radix);
  WriteDigits(Value, N, Buf, Radix);
  return N;
}

bool IntoN(uint64_t Value, int32_t Digits, std::string& S, unsigned Radix) {
  // A count below 1 writes nothing and reports success, before any length check.
  if (Digits <= 0) return true;
  // Checked before writing, so a short S is returned untouched rather than partly overwritten.
  if (S.size() < static_cast<size_t>(Digits)) return false;
  WriteDigits(Value, Digits, S.data(), Radix);
  return true;
}

bool Into(uint64_t Value, std::string& S, unsigned Radix) { return IntoN(Value, DigitCount(Value, Radix), S, Radix); }

// The magnitude of a signed value (that of -2^63 is 2^63).
uint64_t Magnitude(int64_t Value) {
  // Negates in unsigned arithmetic, where wrap-around is defined, so INT64_MIN gives 2^63 instead
  // of overflowing a signed negation.
  return Value < 0 ? ~static_cast<uint64_t>(Value) + 1 : static_cast<uint64_t>(Value);
}

template <class C>
int32_t SignedToBuf(int64_t Value, C* Buf) {
  int32_t N = 0;
  // The sign takes one character and the digits start after it; the returned count includes the
  // sign.
  if (Value < 0) Buf[N++] = static_cast<C>('-');
  return N + ToBuf(Magnitude(Value), Buf + N, 10);
}

const char* const kThousands[] = {"",       "M",       "MM",       "MMM",       "MMMM",      "MMMMM",
                                  "MMMMMM", "MMMMMMM", "MMMMMMMM", "MMMMMMMMM", "MMMMMMMMMM"};
const char* const kHundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
const char* const kTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
const char* const kOnes[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};

int32_t RomanLetterValue(char C) {
  switch (C) {
    case 'I': case 'i': return 1;
    case 'V': case 'v': return 5;
    case 'X': case 'x': return 10;
    case 'L': case 'l': return 50;
    case 'C': case 'c': return 100;
    case 'D': case 'd': return 500;
    case 'M': case 'm': return 1000;
    default: return 0;
  }
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The position of the first digit of the run of digits that ends Src
// (Src.size() when Src does not end with a digit).
size_t DigitRunStart(const std::string& Src) {
  size_t I = Src.size();
  while (I > 0 && IsDigit(Src[I - 1])) --I;
  return I;
}

}  // namespace

int32_t DecDigitCount(uint64_t Value) { return DigitCount(Value, 10); }
int32_t HexDigitCount(uint64_t Value) { return DigitCount(Value, 16); }
int32_t OctDigitCount(uint64_t Value) { return DigitCount(Value, 8); }
int32_t BinDigitCount(uint64_t Value) { return DigitCount(Value, 2); }

void UInt64ToDecText(std::string& S, uint64_t Value, int32_t Digits) { ToText(S, Value, Digits, 10); }
void UInt64ToHexText(std::string& S, uint64_t Value, int32_t Digits) { ToText(S, Value, Digits, 16); }
void UInt64ToOctText(std::string& S, uint64_t Value, int32_t Digits) { ToText(S, Value, Digits, 8); }
void UInt64ToBinText(std::string& S, uint64_t Value, int32_t Digits) { ToText(S, Value, Digits, 2); }

int32_t UInt64ToDecBuf(uint64_t Value, char* Buf) { return ToBuf(Value, Buf, 10); }
int32_t UInt64ToDecBuf(uint64_t Value, char16_t* Buf) { return ToBuf(Value, Buf, 10); }
int32_t UInt64ToHexBuf(uint64_t Value, char* Buf) { return ToBuf(Value, Buf, 16); }
int32_t UInt64ToHexBuf(uint64_t Value, char16_t* Buf) { return ToBuf(Value, Buf, 16); }
int32_t UInt64ToOctBuf(uint64_t Value, char* Buf) { return ToBuf(Value, Buf, 8); }
int32_t UInt64ToOctBuf(uint64_t Value, char16_t* Buf) { return ToBuf(Value, Buf, 8); }
int32_t UInt64ToBinBuf(uint64_t Value, char* Buf) { return ToBuf(Value, Buf, 2); }
int32_t UInt64ToBinBuf(uint64_t Value, char16_t* Buf) { return ToBuf(Value, Buf, 2); }

bool UInt64ToDecInto(uint64_t Value, std::string& S) { return Into(Value, S, 10); }
bool UInt64ToHexInto(uint64_t Value, std::string& S) { return Into(Value, S, 16); }
bool UInt64ToOctInto(uint64_t Value, std::string& S) { return Into(Value, S, 8); }
bool UInt64ToBinInto(uint64_t Value, std::string& S) { return Into(Value, S, 2); }

void UInt64ToDecBufN(uint64_t Value, int32_t Digits, char* Buf) { WriteDigits(Value, Digits, Buf, 10); }
void UInt64ToDecBufN(uint64_t Value, int32_t Digits, char16_t* Buf) { WriteDigits(Value, Digits, Buf, 10); }
void IntToHexBuf(uint64_t Value, int32_t Digits, char* Buf) { WriteDigits(Value, Digits, Buf, 16); }
void IntToHexBuf(uint64_t Value, int32_t Digits, char16_t* Buf) { WriteDigits(Value, Digits, Buf, 16); }
void IntToOctBuf(uint64_t Value, int32_t Digits, char* Buf) { WriteDigits(Value, Digits, Buf, 8); }
void IntToOctBuf(uint64_t Value, int32_t Digits, char16_t* Buf) { WriteDigits(Value, Digits, Buf, 8); }
void IntToBinBuf(uint64_t Value, int32_t Digits, char* Buf) { WriteDigits(Value, Digits, Buf, 2); }
void IntToBinBuf(uint64_t Value, int32_t Digits, char16_t* Buf) { WriteDigits(Value, Digits, Buf, 2); }

bool UInt64ToDecIntoN(uint64_t Value, int32_t Digits, std::string& S) { return IntoN(Value, Digits, S, 10); }
bool IntToHexInto(uint64_t Value, int32_t Digits, std::string& S) { return IntoN(Value, Digits, S, 16); }
bool IntToOctInto(uint64_t Value, int32_t Digits, std::string& S) { return IntoN(Value, Digits, S, 8); }
bool IntToBinInto(uint64_t Value, int32_t Digits, std::string& S) { return IntoN(Value, Digits, S, 2); }

int32_t Int64ToDecBuf(int64_t Value, char* Buf) { return SignedToBuf(Value, Buf); }
int32_t Int64ToDecBuf(int64_t Value, char16_t* Buf) { return SignedToBuf(Value, Buf); }

bool Int64ToDecInto(int64_t Value, std::string& S) {
  // The needed length is the digit count plus one for '-', checked before anything is written so a
  // short S stays as it was.
  const size_t N = static_cast<size_t>(DecDigitCount(Magnitude(Value))) + (Value < 0 ? 1 : 0);
  if (S.size() < N) return false;
  SignedToBuf(Value, S.data());
  return true;
}

void IntToRoman(std::string& S, int32_t Value) {
  // Past 10000 the thousands index would run beyond the eleven entries of kThousands, so such
  // values and non-positive ones get the fixed text.
  if (Value <= 0 || Value > 10000) {
    S = "?????";
    return;
  }
  // Splits into thousands, hundreds, tens and ones and looks each up: 1994 gives "M", "CM", "XC",
  // "IV", so "MCMXCIV".
  const int32_t T = Value / 1000;
  int32_t Rest = Value % 1000;
  const int32_t H = Rest / 100;
  Rest %= 100;
  S = std::string(kThousands[T]) + kHundreds[H] + kTens[Rest / 10] + kOnes[Rest % 10];
}

bool TryRomanToInt(const std::string& S, int32_t& Value) {
  Value = 0;
  int64_t Sum = 0;
  // A start above every letter value makes the first letter always add its full value.
  int32_t Prev = 10000;
  for (char Ch : S) {
    const int32_t Cur = RomanLetterValue(Ch);
    // Sum is 64-bit and checked before each add, so it passes the 32-bit range by at most one
    // letter and never wraps.
    if (Cur == 0 || Sum > INT32_MAX) return false;
    // A larger letter adds its value less twice the one before, undoing that earlier add: "IV"
    // adds 1, then 5 - 2 = 3, total 4.
    Sum += Cur <= Prev ? Cur : Cur - 2 * Prev;
    Prev = Cur;
  }
  if (Sum > INT32_MAX) return false;
  Value = static_cast<int32_t>(Sum);
  return true;
}

int32_t RomanToInt(const std::string& S) {
  int32_t Value = 0;
  if (!TryRomanToInt(S, Value)) throw EConvertError(Format(serrorconvertromannum, S));
  return Value;
}

void IncNumberSuffix(std::string& S, const std::string& Src, const std::string& FirstSuffix) {
  // Start equal to the size means Src has no trailing digits, so FirstSuffix is appended instead.
  const size_t Start = DigitRunStart(Src);
  if (Start == Src.size()) {
    S = Src + FirstSuffix;
    return;
  }
  S = Src;
  // Carries leftwards from the last digit: a '9' becomes '0' and the walk goes on; the first
  // smaller digit is raised and ends the step.
  for (size_t I = S.size(); I > Start; --I) {
    if (S[I - 1] < '9') {
      ++S[I - 1];
      return;
    }
    S[I - 1] = '0';
  }
  // Reached only when every digit was '9': they are now '0's and a '1' goes before them, so "a99"
  // gives "a100".
  S.insert(Start, 1, '1');
}

void DecNumberSuffix(std::string& S, const std::string& Src, const std::string& FirstSuffix) {
  const size_t Start = DigitRunStart(Src);
  if (Start == Src.size()) {
    S = Src + FirstSuffix;
    return;
  }
  S = Src;
  // Borrows leftwards: a '0' becomes '9' and the walk goes on; the first larger digit is lowered,
  // so "a10" gives "a09".
  for (size_t I = S.size(); I > Start; --I) {
    if (S[I - 1] > '0') {
      --S[I - 1];
      return;
    }
    S[I - 1] = '9';
  }
  // A run of only '0's has wrapped round to '9's of the same width.
}
