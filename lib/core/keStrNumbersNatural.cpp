/*
 * Compares texts naturally, and compares number texts, for both byte and UTF-16 texts; each
 * algorithm is a template over the character type with thin exported wrappers. Natural walks both
 * texts alternately through a run of non-digits, ordered by CollateBufRaw or CollateBufWide, and a
 * number measured by ScanNumber. Plain numbers then compare group by group through NumberText and
 * DigitRun, while dd.mm.yyyy hh:nn date-times found by ScanDateTime compare through
 * CompareDateTime. The first non-zero result ends the walk. The only outside state read is the
 * date separator of DefaultFormatSettings.
 */
#include "keStrNumbersNatural.h"

#include <algorithm>
#include <string>

#include "DateConv.h"
#include "Unicode.h"
#include "keStrUtilsCompare.h"
#include "keUtilsValues.h"

namespace {

// The byte a character stands for in the separator and date tests (a UTF-16
// unit of 256 and above stands for none: 0).
inline unsigned char Byte(char C) { return static_cast<unsigned char>(C); }
// Units below 256 go through NarrowCharSys so a date separator in UTF-16 text is matched as a
// byte; units of 256 and above become 0 and match no separator.
inline unsigned char Byte(char16_t C) { return C < 256 ? static_cast<unsigned char>(NarrowCharSys(C)) : 0; }

template <class Ch>
bool IsDigit(Ch C) {
  return C >= Ch('0') && C <= Ch('9');
}

template <class Ch>
bool IsGroupSep(Ch C) {
  return C == Ch('.') || C == Ch(',');
}

// Bytes compare as unsigned, so bytes above 127 order after ASCII; UTF-16 units compare by code
// value.
inline int32_t CodeDiff(char A, char B) { return int32_t(Byte(A)) - int32_t(Byte(B)); }
inline int32_t CodeDiff(char16_t A, char16_t B) { return int32_t(A) - int32_t(B); }

inline int32_t Collate(const char* P1, const char* P2, uint32_t L1, uint32_t L2, bool IgnoreCase) {
  return CollateBufRaw(P1, P2, L1, L2, IgnoreCase);
}
inline int32_t Collate(const char16_t* P1, const char16_t* P2, uint32_t L1, uint32_t L2, bool IgnoreCase) {
  return CollateBufWide(P1, P2, L1, L2, IgnoreCase);
}

// The end of the text at P: after Len characters or at its first NUL.
template <class Ch>
const Ch* TextEnd(const Ch* P, int32_t Len) {
  // A null pointer or a non-positive length gives an empty text (end equals start); otherwise a
  // NUL cuts the text short, so "ab\0cd" with Len 5 ends after "ab".
  if (!P || Len <= 0) return P;
  return std::find(P, P + Len, Ch(0));
}

template <class Ch>
void SkipZeros(const Ch*& P, const Ch* End) {
  while (P < End && *P == Ch('0')) ++P;
}

template <class Ch>
int32_t DigitRun(const Ch* P1, const Ch* P2, const Ch* End1, const Ch* End2, bool Fraction) {
  // Integer mode: after leading zeros are skipped the longer run is greater, so "0012" vs "9"
  // compares lengths 2 and 1 and is positive without looking at digits; equal lengths fall through
  // to the digit loop.
  if (!Fraction) {
    SkipZeros(P1, End1);
    SkipZeros(P2, End2);
    const int32_t C = CompareInt64(End1 - P1, End2 - P2);
    if (C != 0) return C;
  }
  for (; P1 < End1 && P2 < End2; ++P1, ++P2)
    if (*P1 != *P2) return CodeDiff(*P1, *P2);
  // In integer mode, equal lengths and equal digits mean equal values.
  if (!Fraction) return 0;
  // Fraction mode: digits compare from the left over the shorter length, and the longer run wins
  // only if a non-zero digit remains, so "5" vs "51" is -1 but "5" vs "500" is 0.
  SkipZeros(P1, End1);
  SkipZeros(P2, End2);
  if (P1 == End1 && P2 != End2) return -1;
  if (P1 != End1 && P2 == End2) return 1;
  return 0;
}

template <class Ch>
int32_t NumberText(const Ch* P1, const Ch* P2, int32_t Len1, int32_t Len2, bool AllGroupsNumeric) {
  // Negative lengths count as empty texts.
  const Ch* End1 = P1 + std::max(Len1, 0);
  const Ch* End2 = P2 + std::max(Len2, 0);
  bool Fraction = false;
  while (P1 < End1 && P2 < End2) {
    // Each pass compares one group, which ends at the next '.' or ','.
    const Ch* G1 = std::find_if(P1, End1, IsGroupSep<Ch>);
    const Ch* G2 = std::find_if(P2, End2, IsGroupSep<Ch>);
    const int32_t C = DigitRun(P1, P2, G1, G2, Fraction);
    if (C != 0) return C;
    P1 = G1;
    P2 = G2;
    // Both at their ends means every group tied; otherwise each side steps over its separator, and
    // a side already at its end stays there so the loop stops.
    if (P1 == End1 && P2 == End2) break;
    if (P1 < End1) ++P1;
    if (P2 < End2) ++P2;
    // Only the first group compares as an integer unless AllGroupsNumeric.
    if (!AllGroupsNumeric) Fraction = true;
  }
  // A side with characters left is greater: "1.0" vs "1" gives 1 after the first groups tie.
  if (P1 >= End1 && P2 < End2) return -1;
  if (P1 < End1 && P2 >= End2) return 1;
  // Equal values fall back to length: "007" vs "7" is positive, as is "1." vs "1".
  return CompareInt32(Len1, Len2);
}

// The date-time of the form dd.mm.yyyy hh:nn[:ss] (or h:nn) that starts at
// Start, whose two day digits end at P; 0 when there is none or it is no
// valid date-time. End moves past the text read.
template <class Ch>
TDateTime ScanDateTime(const Ch* Start, const Ch* P, const Ch* End, const Ch*& TextStop) {
  const char DateSep = DefaultFormatSettings.DateSeparator;
  const auto At = [&](int K) -> unsigned char { return P + K < End ? Byte(P[K]) : 0; };
  const auto Digit = [&](int K) { return P + K < End && IsDigit(P[K]); };
  const unsigned char Sep = At(0);
  // The day must be exactly two digits. The month must use the same separator, the year four
  // digits, and offset 8 must hold a byte of 32 or below.
  if (P - Start != 2 || !(Sep == Byte(DateSep) || Sep == '-' || Sep == '.' || Sep == '/')) return 0;
  if (!(Digit(1) && Digit(2) && At(3) == Sep && Digit(4) && Digit(5) && Digit(6) && Digit(7))) return 0;
  if (!(P + 8 < End && At(8) <= 32)) return 0;
  int Stop;
  // "05.03.2021 14:30" has P at the first '.', "14" at offsets 9-10 and ':' at 11, so Stop is 14;
  // the h:nn form ends one earlier.
  if (Digit(9) && Digit(10) && At(11) == ':' && Digit(12) && Digit(13))
    Stop = 14;
  else if (Digit(9) && At(10) == ':' && Digit(11) && Digit(12))
    Stop = 13;
  else
    return 0;
  // Three characters are added whenever ':' has at least two characters after it; only
  // TryStrToDateTime judges them.
  if (At(Stop) == ':' && P + Stop + 3 <= End) Stop += 3;  // the seconds

  std::string Text;
  for (const Ch* Q = Start; Q < P + Stop; ++Q) Text += char(Byte(*Q));
  // Offsets 2 and 5 hold the two separators because the day fills 0 and 1; both are set to the
  // default separator, so text written with '-', '.' or '/' reaches TryStrToDateTime alike.
  Text[2] = Text[5] = DateSep;
  TDateTime D = 0;
  // A failed parse or a non-positive value counts as no date-time, and TextStop keeps the value it
  // was given.
  if (!TryStrToDateTime(Text, D) || !(D > 0)) return 0;
  TextStop = P + Stop;
  return D;
}

// Moves P over the number that starts there; the count of its separated
// groups after the first, and its date-time D (0 when none).
template <class Ch>
int32_t ScanNumber(const Ch*& P, const Ch* End, bool ConsiderDateTime, TDateTime& D) {
  int32_t Count = 0;
  D = 0;
  const Ch* Start = P;
  while (P < End && IsDigit(*P)) ++P;
  // On success the whole date-time is the number, and no groups are counted.
  if (ConsiderDateTime && P < End) {
    const Ch* Stop = P;
    D = ScanDateTime(Start, P, End, Stop);
    if (D > 0) P = Stop;
  }
  // A separator joins the number only when a digit or the text end follows: "1.2.10x" gives Count
  // 2 and stops at 'x', while "3.x" gives 0 and leaves P at '.'.
  while (D == 0 && P < End && IsGroupSep(*P) && (P + 1 == End || IsDigit(P[1]))) {
    ++Count;
    ++P;
    while (P < End && IsDigit(*P)) ++P;
  }
  return Count;
}

template <class Ch>
int32_t Natural(const Ch* P1, const Ch* P2, int32_t Len1, int32_t Len2, TStringNumbersCompareSettings Options) {
  const Ch* End1 = TextEnd(P1, Len1);
  const Ch* End2 = TextEnd(P2, Len2);
  const Ch* const Begin1 = P1;
  const Ch* const Begin2 = P2;
  const bool Empty1 = P1 == End1, Empty2 = P2 == End2;
  // An empty text sorts before any non-empty one; two empty texts are equal.
  if (Empty1 || Empty2) return Empty1 && Empty2 ? 0 : Empty1 ? -1 : 1;

  const bool IgnoreCase = Options.Has(sncoIgnoreCase);
  const bool ConsiderDateTime = Options.Has(sncoConsiderDateTime);
  int32_t Result = 0;
  while (P1 < End1 && P2 < End2) {
    // Text runs.
    const Ch* R1 = std::find_if(P1, End1, IsDigit<Ch>);
    const Ch* R2 = std::find_if(P2, End2, IsDigit<Ch>);
    // A side whose number starts here sorts before a side with text, so "1a" < "a1"; when both
    // start with digits, Result stays 0.
    if (R1 > P1 && R2 > P2)
      Result = Collate(P1, P2, uint32_t(R1 - P1), uint32_t(R2 - P2), IgnoreCase);
    else if (R1 == P1 && R2 > P2)
      Result = -1;
    else if (R1 > P1 && R2 == P2)
      Result = 1;
    if (Result != 0) return Result;
    P1 = R1;
    P2 = R2;
    // When one text runs out at a number boundary, that text is smaller.
    if (P1 == End1 || P2 == End2) return P1 == End1 && P2 == End2 ? 0 : P1 == End1 ? -1 : 1;

    // Numbers.
    const Ch* N1 = P1;
    const Ch* N2 = P2;
    TDateTime D1, D2;
    const int32_t Groups1 = ScanNumber(P1, End1, ConsiderDateTime, D1);
    const int32_t Groups2 = ScanNumber(P2, End2, ConsiderDateTime, D2);
    // A number carrying a date-time sorts after one without. Plain numbers compare every group as
    // an integer when sncoPreferEnums is set or either has two or more separators, so "1.2.10" >
    // "1.2.9" while "1.25" < "1.5".
    if (D1 == 0 && D2 > 0)
      Result = -1;
    else if (D1 > 0 && D2 == 0)
      Result = 1;
    else if (D1 == 0)
      Result = NumberText(N1, N2, int32_t(P1 - N1), int32_t(P2 - N2),
                          Options.Has(sncoPreferEnums) || Groups1 > 1 || Groups2 > 1);
    else
      Result = CompareDateTime(D1, D2);
    if (Result != 0) return Result;
    // After equal numbers the side with text left is greater. When both end, the whole lengths
    // decide, so "d 05.03.2021 9:30" sorts before "d 05.03.2021 09:30".
    if (P1 == End1 || P2 == End2)
      return P1 != End1 ? 1 : P2 != End2 ? -1 : CompareInt64(End1 - Begin1, End2 - Begin2);
  }
  return Result;
}

template <class Ch>
int32_t NumberPrefix(const Ch* P1, const Ch* P2, bool AllGroupsNumeric) {
  // The run stops at the first character that is not a digit or separator, so a NUL ends it; a
  // null pointer gives length 0.
  const auto Run = [](const Ch* P) {
    int32_t N = 0;
    if (P)
      while (IsDigit(P[N]) || IsGroupSep(P[N])) ++N;
    return N;
  };
  return NumberText(P1, P2, Run(P1), Run(P2), AllGroupsNumeric);
}

// Sizes above INT32_MAX are capped so the int32_t lengths cannot wrap.
int32_t Len(const std::string& S) { return static_cast<int32_t>(std::min<size_t>(S.size(), INT32_MAX)); }
int32_t Len(const std::u16string& S) { return static_cast<int32_t>(std::min<size_t>(S.size(), INT32_MAX)); }

}  // namespace

int32_t NaturalCompareBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2,
                              TStringNumbersCompareSettings Options) {
  return Natural(P1, P2, Len1, Len2, Options);
}
int32_t NaturalCompareBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2,
                              TStringNumbersCompareSettings Options) {
  return Natural(P1, P2, Len1, Len2, Options);
}
int32_t NaturalCompareAnsi(const std::string& S1, const std::string& S2, int32_t MaxLen1, int32_t MaxLen2,
                           TStringNumbersCompareSettings Options) {
  // A negative MaxLen means the whole string, and Natural still stops at an embedded NUL.
  return Natural(S1.data(), S2.data(), ClampLength(MaxLen1, Len(S1)), ClampLength(MaxLen2, Len(S2)), Options);
}
int32_t NaturalCompareWide(const std::u16string& S1, const std::u16string& S2, int32_t MaxLen1, int32_t MaxLen2,
                           TStringNumbersCompareSettings Options) {
  return Natural(S1.data(), S2.data(), ClampLength(MaxLen1, Len(S1)), ClampLength(MaxLen2, Len(S2)), Options);
}
int32_t NaturalCompareAnsiN(const std::string& S1, const std::string& S2, int32_t MaxLen,
                            TStringNumbersCompareSettings Options) {
  return NaturalCompareAnsi(S1, S2, MaxLen, MaxLen, Options);
}
int32_t NaturalCompareWideN(const std::u16string& S1, const std::u16string& S2, int32_t MaxLen,
                            TStringNumbersCompareSettings Options) {
  return NaturalCompareWide(S1, S2, MaxLen, MaxLen, Options);
}
int32_t NaturalCompareStrAnsi(const std::string& S1, const std::string& S2, TStringNumbersCompareSettings Options) {
  return NaturalCompareAnsi(S1, S2, -1, -1, Options);
}
int32_t NaturalCompareStrWide(const std::u16string& S1, const std::u16string& S2,
                              TStringNumbersCompareSettings Options) {
  return NaturalCompareWide(S1, S2, -1, -1, Options);
}
int32_t NaturalCompareTextAnsi(const std::string& S1, const std::string& S2, TStringNumbersCompareSettings Options) {
  // sncoIgnoreCase is added to the caller's options, so the other flags still apply.
  return NaturalCompareAnsi(S1, S2, -1, -1, Options.Include(sncoIgnoreCase));
}
int32_t NaturalCompareTextWide(const std::u16string& S1, const std::u16string& S2,
                               TStringNumbersCompareSettings Options) {
  return NaturalCompareWide(S1, S2, -1, -1, Options.Include(sncoIgnoreCase));
}

int32_t CompareNumberTextAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2, bool AllGroupsNumeric) {
  return NumberText(P1, P2, Len1, Len2, AllGroupsNumeric);
}
int32_t CompareNumberTextWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2,
                              bool AllGroupsNumeric) {
  return NumberText(P1, P2, Len1, Len2, AllGroupsNumeric);
}
int32_t CompareNumberStrAnsi(const std::string& S1, const std::string& S2, int32_t MaxLen1, int32_t MaxLen2,
                             bool AllGroupsNumeric) {
  // Unlike the natural forms, these do not stop at an embedded NUL; the clamped length alone
  // bounds the text.
  return NumberText(S1.data(), S2.data(), ClampLength(MaxLen1, Len(S1)), ClampLength(MaxLen2, Len(S2)),
                    AllGroupsNumeric);
}
int32_t CompareNumberStrWide(const std::u16string& S1, const std::u16string& S2, int32_t MaxLen1, int32_t MaxLen2,
                             bool AllGroupsNumeric) {
  return NumberText(S1.data(), S2.data(), ClampLength(MaxLen1, Len(S1)), ClampLength(MaxLen2, Len(S2)),
                    AllGroupsNumeric);
}
int32_t CompareNumberPrefixAnsi(const char* P1, const char* P2, bool AllGroupsNumeric) {
  return NumberPrefix(P1, P2, AllGroupsNumeric);
}
int32_t CompareNumberPrefixWide(const char16_t* P1, const char16_t* P2, bool AllGroupsNumeric) {
  return NumberPrefix(P1, P2, AllGroupsNumeric);
}
int32_t CompareDigitRunAnsi(const char* P1, const char* P2, const char* End1, const char* End2, bool Fraction) {
  return DigitRun(P1, P2, End1, End2, Fraction);
}
int32_t CompareDigitRunWide(const char16_t* P1, const char16_t* P2, const char16_t* End1, const char16_t* End2,
                            bool Fraction) {
  return DigitRun(P1, P2, End1, End2, Fraction);
}
int32_t CompareDigitBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2, bool Fraction) {
  // Negative lengths give empty runs.
  return DigitRun(P1, P2, P1 + std::max(Len1, 0), P2 + std::max(Len2, 0), Fraction);
}
int32_t CompareDigitBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2, bool Fraction) {
  return DigitRun(P1, P2, P1 + std::max(Len1, 0), P2 + std::max(Len2, 0), Fraction);
}

void SkipZerosAnsi(const char*& P, const char* End) { SkipZeros(P, End); }
void SkipZerosWide(const char16_t*& P, const char16_t* End) { SkipZeros(P, End); }
