/*
 * Builds and converts strings for byte and UTF-16 text: copies from counted buffers, per-character
 * code-page narrowing and widening, byte-order swaps, separator joins, repetition, hex pairs,
 * memory sizes and UTF-8 code point counts. Each public Ansi, Raw or Wide joining and copying
 * function forwards to one template in the anonymous namespace, so both string types share one
 * body. FormatMemorySize picks a unit, scales the size, formats it with FixedTwoDecimals and
 * appends the unit name from the global MemoryUnitsNames.
 */
#include "keStrUtilsAssign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "FormatSettings.h"
#include "Unicode.h"
#include "keUtilsBits.h"

// Mutable at run time; FormatMemorySize converts the entry for its unit to UTF-8 on each call, so
// changing an entry changes later output.
TMemoryUnitsNames MemoryUnitsNames = {u"Bytes", u"KB", u"MB", u"GB", u"TB", u"PB"};

namespace {

template <class C>
void AssignChars(std::basic_string<C>& S, const C* P, int32_t Len) {
  // A count below 1 or a null P gives the empty string without touching P.
  if (Len < 1 || P == nullptr)
    S.clear();
  else
    S.assign(P, static_cast<size_t>(Len));
}

template <class C>
void AppendItem(std::basic_string<C>& S, const std::basic_string<C>& Item, const std::basic_string<C>& Separator) {
  if (Item.empty()) return;
  if (S.empty()) {
    S = Item;
  } else if (&Item == &S || &Separator == &S) {
    S = S + Separator + Item;
  } else {
    S.append(Separator).append(Item);
  }
}

template <class C>
void PrependItem(std::basic_string<C>& S, const std::basic_string<C>& Item, const std::basic_string<C>& Separator) {
  if (Item.empty()) return;
  if (S.empty())
    S = Item;
  else
    S = Item + Separator + S;
}

template <class C>
void JoinPair(std::basic_string<C>& R, const std::basic_string<C>& First, const std::basic_string<C>& Second,
              const std::basic_string<C>& Separator) {
  // Both empty yields First, which is then empty.
  if (!First.empty() && !Second.empty())
    R = First + Separator + Second;
  else
    R = First.empty() ? Second : First;
}

template <class C>
void Reverse(std::basic_string<C>& R, const std::basic_string<C>& S) {
  // Built into a temporary first, so R may be the same string as S.
  R = std::basic_string<C>(S.rbegin(), S.rend());
}

template <class C>
void StringOfChar(std::basic_string<C>& R, C Ch, int32_t Count) {
  // A count below 1 becomes size 0 instead of a negative count converted to a huge size_t.
  R.assign(Count < 1 ? 0 : static_cast<size_t>(Count), Ch);
}

template <class C>
void DupeStr(std::basic_string<C>& R, const std::basic_string<C>& S, int32_t Count) {
  // Built in a local and moved into R at the end, so R may be S itself without S changing before
  // it is read.
  std::basic_string<C> Result;
  if (Count > 0 && !S.empty()) {
    // Reserving Count times the size once keeps the loop from reallocating.
    Result.reserve(static_cast<size_t>(Count) * S.size());
    for (int32_t I = 0; I < Count; ++I) Result += S;
  }
  R = std::move(Result);
}

// Each unit on its own to one byte of the system code page.
std::string Narrow(const char16_t* P, size_t Count) {
  std::string R(Count, '\0');
  std::transform(P, P + Count, R.begin(), NarrowCharSys);
  return R;
}

// Each byte on its own to one unit from the system code page.
std::u16string Widen(const char* P, size_t Count) {
  std::u16string R(Count, u'\0');
  // The byte goes through unsigned char so bytes above 127 reach WidenCharSys as 128..255, not as
  // negative values.
  std::transform(P, P + Count, R.begin(), [](char C) { return WidenCharSys(static_cast<unsigned char>(C)); });
  return R;
}

// Writes V with exactly two decimals after rounding it to eight significant
// digits; ties of the decimal digits round away from zero. V is at least 1.
std::string FixedTwoDecimals(double V) {
  constexpr int Precision = 8;
  char Buf[32];
  // Seven decimals in exponent form give eight significant digits, already rounded by snprintf;
  // the steps below cut them to two decimals.
  std::snprintf(Buf, sizeof Buf, "%.*e", Precision - 1, V);
  // Buf is "d.ddddddde+XX": collect the digits and the exponent.
  std::string Digits;
  const char* P = Buf;
  for (; *P != 'e'; ++P)
    if (*P != '.') Digits += *P;
  const int Exp = std::atoi(P + 1);
  // One integer digit per power of ten: exponent 3 (for 1023.x) gives 4.
  int IntDigits = Exp + 1;
  // Keep the integer digits and two decimals, rounding on the next digit.
  const int Keep = IntDigits + 2;
  // Rounding needs the digit after the second decimal to be among the eight kept; with six or more
  // integer digits there is none and the decimals become padding zeros. Example: 1535 bytes scale
  // to 1.4990234, Digits "14990234", Keep 3, Digits[3] is '9', so the carry gives "15000234" and
  // the result 1.50.
  if (Keep < Precision && Digits[Keep] >= '5') {
    int I = Keep - 1;
    // Carries through '9's; if every kept digit was '9', a '1' is inserted and the integer part
    // gains a digit (9.9999999 gives 10.00).
    for (; I >= 0 && Digits[I] == '9'; --I) Digits[I] = '0';
    if (I >= 0) {
      ++Digits[I];
    } else {
      Digits.insert(Digits.begin(), '1');
      ++IntDigits;
    }
  }
  // Cuts the digits after the second decimal, or pads with '0' when fewer remain.
  Digits.resize(IntDigits + 2, '0');
  return Digits.substr(0, IntDigits) + DefaultFormatSettings.DecimalSeparator + Digits.substr(IntDigits, 2);
}

}  // namespace

void AssignCharsAnsi(std::string& S, const char* P, int32_t Len) { AssignChars(S, P, Len); }
void AssignCharsRaw(std::string& S, const char* P, int32_t Len) { AssignChars(S, P, Len); }
void AssignCharsWide(std::u16string& S, const char16_t* P, int32_t Len) { AssignChars(S, P, Len); }

void CopyStrAnsi(std::string& S, const std::string& Src) { S = Src; }
void CopyStrWide(std::u16string& S, const std::u16string& Src) { S = Src; }

void AssignCharsUtf8(std::string& S, const char16_t* P, int32_t Len) {
  if (Len < 1 || P == nullptr)
    S.clear();
  else
    S = UTF16ToUTF8(std::u16string_view(P, static_cast<size_t>(Len)));
}

void NarrowCharsAnsi(std::string& S, const char16_t* P, int32_t Count) {
  // A null P is handled like a zero count.
  S = Narrow(P, Count > 0 && P != nullptr ? static_cast<size_t>(Count) : 0);
}

void NarrowStrAnsi(std::string& S, const std::u16string& W) { S = Narrow(W.data(), W.size()); }

void WidenCharsAnsi(std::u16string& S, const char* P, int32_t Count) {
  S = Widen(P, Count > 0 && P != nullptr ? static_cast<size_t>(Count) : 0);
}

void WidenStrAnsi(std::u16string& W, const std::string& S) { W = Widen(S.data(), S.size()); }

void SwapByteOrderUTF16(char16_t* P) {
  if (P == nullptr) return;
  // The unit is promoted to int before shifting; the cast drops the bits moved above 16, leaving
  // the two bytes exchanged (0x1234 gives 0x3412).
  for (; *P != 0; ++P) *P = static_cast<char16_t>((*P >> 8) | (*P << 8));
}

void SwapByteOrderUCS4(uint32_t* P) {
  if (P == nullptr) return;
  for (; *P != 0; ++P) *P = ByteSwap32(*P);
}

void SwapByteOrderUCS4Buf(uint32_t* P, int32_t Count) {
  if (P == nullptr) return;
  for (int32_t I = 0; I < Count; ++I) P[I] = ByteSwap32(P[I]);
}

void SwapByteOrderUCS4Array(std::span<uint32_t> A) {
  for (uint32_t& U : A) U = ByteSwap32(U);
}

void AppendItemAnsi(std::string& S, const std::string& Item, const std::string& Separator) {
  AppendItem(S, Item, Separator);
}
void AppendItemWide(std::u16string& S, const std::u16string& Item, const std::u16string& Separator) {
  AppendItem(S, Item, Separator);
}
void PrependItemAnsi(std::string& S, const std::string& Item, const std::string& Separator) {
  PrependItem(S, Item, Separator);
}
void PrependItemWide(std::u16string& S, const std::u16string& Item, const std::u16string& Separator) {
  PrependItem(S, Item, Separator);
}
void JoinPairAnsi(std::string& R, const std::string& A, const std::string& B, const std::string& Separator) {
  JoinPair(R, A, B, Separator);
}
void JoinPairWide(std::u16string& R, const std::u16string& A, const std::u16string& B,
                  const std::u16string& Separator) {
  JoinPair(R, A, B, Separator);
}
void JoinPairReversedAnsi(std::string& R, const std::string& A, const std::string& B, const std::string& Separator) {
  JoinPair(R, B, A, Separator);
}
void JoinPairReversedWide(std::u16string& R, const std::u16string& A, const std::u16string& B,
                          const std::u16string& Separator) {
  JoinPair(R, B, A, Separator);
}
void ReverseAnsi(std::string& R, const std::string& S) { Reverse(R, S); }
void ReverseWide(std::u16string& R, const std::u16string& S) { Reverse(R, S); }
void StringOfCharAnsi(std::string& R, char C, int32_t Count) { StringOfChar(R, C, Count); }
void StringOfCharRaw(std::string& R, char C, int32_t Count) { StringOfChar(R, C, Count); }
void StringOfCharWide(std::u16string& R, char16_t C, int32_t Count) { StringOfChar(R, C, Count); }
void DupeStrAnsi(std::string& R, const std::string& S, int32_t Count) { DupeStr(R, S, Count); }
void DupeStrWide(std::u16string& R, const std::u16string& S, int32_t Count) { DupeStr(R, S, Count); }

void IntToHexPairAnsi(std::string& R, uint32_t Value) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  // Nine '-' characters; the loop skips index 4, so that dash remains between the two four-digit
  // groups.
  std::string Text(9, '-');
  // Digits go in from the right, lowest nibble first: 0x1ABCD fills D, C, B, A, then 1, 0, 0, 0.
  for (int I = 8; I >= 0; --I) {
    if (I == 4) continue;
    Text[I] = Hex[Value & 0xF];
    Value >>= 4;
  }
  R = std::move(Text);
}

void FormatMemorySize(std::string& R, uint64_t Size) {
  if (Size < 1024) {
    R = std::to_string(Size) + ' ' + UTF16ToUTF8(MemoryUnitsNames[muBytes]);
    return;
  }
  int Unit = muKiloBytes;
  while (Unit < muPetaBytes && Size >= (uint64_t{1} << (10 * (Unit + 1)))) ++Unit;
  // Multiplying by the reciprocal divides by the unit: 1536 * 2^-10 = 1.5, written "1.50 KB".
  const double Reciprocal = 1.0 / static_cast<double>(uint64_t{1} << (10 * Unit));
  R = FixedTwoDecimals(static_cast<double>(Size) * Reciprocal) + ' ' + UTF16ToUTF8(MemoryUnitsNames[Unit]);
}

int32_t Utf8LengthBuf(const char* P, int32_t ByteCount) {
  if (P == nullptr || ByteCount < 1) return 0;
  int32_t Continuations = 0;
  for (int32_t I = 0; I < ByteCount; ++I) {
    const auto B = static_cast<unsigned char>(P[I]);
    // Bytes 128..191 continue a sequence; every other byte, ASCII or lead, starts one code point.
    if (B >= 128 && B <= 191) ++Continuations;
  }
  return ByteCount - Continuations;
}

int32_t Utf8LengthAnsi(const std::string& S) {
  int64_t Count = 0;
  for (char C : S) {
    const auto B = static_cast<unsigned char>(C);
    if (B < 128 || B > 191) ++Count;
  }
  // Counted in 64 bits and clamped, so more than INT32_MAX code points returns INT32_MAX instead
  // of wrapping.
  return static_cast<int32_t>(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
}
