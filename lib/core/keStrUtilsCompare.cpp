/*
 * Two families of text comparison. Code compares (CompareBufT and its Same and Match wrappers)
 * walk two buffers unit by unit and return the difference of the first unequal codes, optionally
 * with a..z folded to A..Z, or else the length difference. Collating compares (CollateCore with
 * the TAnsiCollate or TWideCollate traits) split both texts into positions of special characters,
 * ordered by class and by the CollateSymbolRank table, and runs of plain characters, which go to
 * strcoll / wcscoll of the process locale. The prefix, suffix and list tests go through the
 * bounded collating compare, over tables built at compile time.
 */
#include "keStrUtilsCompare.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <type_traits>

#include "Unicode.h"
#include "keUtilsValues.h"

namespace {

// ---------------------------------------------------------------------------
// Code compares

inline uint32_t Code(char C) { return static_cast<unsigned char>(C); }
inline uint32_t Code(char16_t C) { return C; }

// Folds a..z onto A..Z, so an ignore-case compare orders '_' (95) after both 'a' and 'A', which
// are 65 once folded.
inline uint32_t FoldAscii(uint32_t C) { return (C >= 'a' && C <= 'z') ? C - 32 : C; }

// Len1 - Len2 without signed overflow (negative lengths are misuse, but must
// not be undefined behaviour).
inline int32_t LenDiff(int32_t Len1, int32_t Len2) {
  // Widening to 64 bits before subtracting keeps the subtraction itself defined for any two
  // int32_t values.
  return static_cast<int32_t>(static_cast<int64_t>(Len1) - static_cast<int64_t>(Len2));
}

template <class Ch>
int32_t CompareBufT(const Ch* P1, const Ch* P2, int32_t Len1, int32_t Len2, bool IgnoreCase) {
  // An empty side returns the length difference at once, so neither pointer is read; two empty
  // sides give 0.
  if (Len1 == 0 || Len2 == 0) return LenDiff(Len1, Len2);
  const int32_t N = std::min(Len1, Len2);
  int32_t I = 0;
  while (I < N) {
    // Pairs that are equal as a whole are skipped in one step.
    if (I + 1 < N && P1[I] == P2[I] && P1[I + 1] == P2[I + 1]) {
      I += 2;
      continue;
    }
    // A pair that differs somewhere falls to single steps here, and its second unit is examined on
    // the next pass.
    uint32_t C1 = Code(P1[I]), C2 = Code(P2[I]);
    // Folding happens only after a raw mismatch. With IgnoreCase, 'a' (97) against 'B' (66) folds
    // to 65 against 66 and returns -1.
    if (C1 != C2 && IgnoreCase) {
      C1 = FoldAscii(C1);
      C2 = FoldAscii(C2);
    }
    // The result is the code difference, not just its sign; codes are at most 0xFFFF, so the
    // subtraction cannot overflow.
    if (C1 != C2) return static_cast<int32_t>(C1) - static_cast<int32_t>(C2);
    ++I;
  }
  // The whole shorter length matched, so the shorter text sorts first: "ab" against "abc" gives
  // -1.
  return LenDiff(Len1, Len2);
}

template <class Ch>
bool SameBufT(const Ch* P1, const Ch* P2, int32_t Len1, int32_t Len2, bool IgnoreCase) {
  // A null pointer gives false even when both lengths are 0, and the lengths must match before any
  // unit is read.
  if (P1 == nullptr || P2 == nullptr || Len1 != Len2) return false;
  // The same pointer with equal lengths counts as equal without comparing.
  return P1 == P2 || CompareBufT(P1, P2, Len1, Len2, IgnoreCase) == 0;
}

template <class Str>
inline int32_t Len32(const Str& S) {
  return static_cast<int32_t>(S.size());
}

// ---------------------------------------------------------------------------
// Collating compares

enum TCollateClass : uint8_t { ccControl, ccBlank, ccSymbol, ccPlain };

// Holds the ASCII punctuation ranges plus the listed codes above 127. IncludeRange returns the
// set, so the calls chain.
constexpr TSetOfChar MakeSymbolChars() {
  TSetOfChar S;
  S.IncludeRange(33, 47).IncludeRange(58, 64).IncludeRange(91, 96).IncludeRange(123, 126);
  for (unsigned char B : {164, 166, 167, 169, 171, 172, 173, 174, 176, 177, 181, 182, 183, 187}) S.Include(B);
  return S;
}

constexpr TSetOfChar MakeSpecialChars() {
  TSetOfChar S = MakeSymbolChars();
  // Specials are the symbols plus every code 0..32 and the codes 127 and 160: the same codes that
  // MakeAnsiClasses gives a class other than plain.
  S.IncludeRange(0, 32).Include(127).Include(160);
  return S;
}

constexpr std::array<uint8_t, 256> MakeAnsiClasses() {
  const TSetOfChar Symbols = MakeSymbolChars();
  std::array<uint8_t, 256> T{};
  // The checks run in order, so a code counts as a control before it can be a blank or a symbol.
  // For example 9 is ccControl, 32 ccBlank, 44 ccSymbol and 65 ccPlain.
  for (int C = 0; C < 256; ++C) {
    uint8_t K = ccPlain;
    if (C < 32 || C == 127)
      K = ccControl;
    else if (C == 32 || C == 160)
      K = ccBlank;
    else if (Symbols.Has(static_cast<unsigned char>(C)))
      K = ccSymbol;
    T[C] = K;
  }
  return T;
}

// Built once at compile time and indexed by the byte read as unsigned char.
constexpr std::array<uint8_t, 256> AnsiClasses = MakeAnsiClasses();

inline uint8_t ClassOfWide(char16_t C) {
  // Units from 256 up are always plain, so all text outside the 8-bit range goes to wcscoll.
  if (C >= 256) return ccPlain;
  if (C < 32 || C == 127) return ccControl;
  if (C == 32 || C == 160) return ccBlank;
  if ((C >= 33 && C <= 47) || (C >= 58 && C <= 64) || (C >= 91 && C <= 96) ||
      (C >= 123 && C <= 126) || (C >= 161 && C <= 191))
    return ccSymbol;
  return ccPlain;
}

// Shared class comparison once both classes and symbol ranks are known.
inline int32_t CompareClasses(uint8_t K1, uint8_t K2, uint32_t Code1, uint32_t Code2,
                              int32_t Rank1, int32_t Rank2) {
  // Classes order as ccControl < ccBlank < ccSymbol < ccPlain. The first class in this order that
  // only one side has decides; for example a control against a blank returns -1.
  for (uint8_t K : {ccControl, ccBlank, ccSymbol}) {
    if (K1 == K && K2 != K) return -1;
    if (K2 == K && K1 != K) return 1;
  }
  // Both sides now share one class. Symbols compare by rank; controls, blanks and plain codes
  // compare by code value.
  if (K1 == ccSymbol) return Rank1 - Rank2;
  return static_cast<int32_t>(Code1) - static_cast<int32_t>(Code2);
}

// Lower-cases a byte text character by character through the locale; bytes
// that do not form a character are kept as they are.
std::string FoldCaseLocale(const char* P, uint32_t N) {
  // Reserving N is only a starting size, because the folded text may take more or fewer bytes than
  // the input.
  std::string R;
  R.reserve(N);
  std::mbstate_t In{};
  uint32_t I = 0;
  while (I < N) {
    wchar_t W;
    size_t Got = std::mbrtowc(&W, P + I, N - I, &In);
    // An undecodable byte is kept, and the shift state is reset so decoding restarts at the next
    // byte.
    if (Got == 0 || Got == static_cast<size_t>(-1) || Got == static_cast<size_t>(-2)) {
      R.push_back(P[I]);
      ++I;
      In = std::mbstate_t{};
      continue;
    }
    char Out[MB_LEN_MAX];
    std::mbstate_t OutState{};
    size_t Put = std::wcrtomb(Out, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(W))), &OutState);
    // When the lowered character has no encoding, the original bytes are kept.
    if (Put == static_cast<size_t>(-1))
      R.append(P + I, Got);
    else
      R.append(Out, Put);
    I += static_cast<uint32_t>(Got);
  }
  return R;
}

// Reduces strcoll results, which may have any magnitude, to -1, 0 or 1.
inline int32_t Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

struct TAnsiCollate {
  using Ch = char;
  // Every class but ccPlain is special: controls, blanks and symbols.
  static bool IsSpecial(char C) { return AnsiClasses[static_cast<unsigned char>(C)] != ccPlain; }
  static int32_t ClassCompare(char C1, char C2) {
    const unsigned char B1 = static_cast<unsigned char>(C1), B2 = static_cast<unsigned char>(C2);
    // Ranks are passed for every class, but CompareClasses reads them only when both sides are
    // symbols.
    return CompareClasses(AnsiClasses[B1], AnsiClasses[B2], B1, B2, CollateSymbolRank[B1],
                          CollateSymbolRank[B2]);
  }
  static int32_t RunCompare(const char* P1, const char* P2, uint32_t N, bool IgnoreCase) {
    // Identical runs collate equal in every locale.
    if (std::memcmp(P1, P2, N) == 0) return 0;
    // Plain runs hold no zero byte, so both copies are proper C strings.
    if (IgnoreCase) return Sign(std::strcoll(FoldCaseLocale(P1, N).c_str(), FoldCaseLocale(P2, N).c_str()));
    // The copies give strcoll the zero terminators that a run inside a larger buffer lacks.
    return Sign(std::strcoll(std::string(P1, N).c_str(), std::string(P2, N).c_str()));
  }
};

// The units of a UTF-16 run as C library wide characters (pairs joined).
std::wstring RunToWide(const char16_t* P, uint32_t N, bool Fold) {
  // With Fold set, each code point is lowered with towlower after any pair is joined.
  std::wstring R;
  R.reserve(N);
  for (uint32_t I = 0; I < N; ++I) {
    uint32_t C = P[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < N && P[I + 1] >= 0xDC00 && P[I + 1] <= 0xDFFF) {
      // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high unit without
      // a following low unit, or a lone low unit, passes through unchanged.
      C = 0x10000 + ((C - 0xD800) << 10) + (P[I + 1] - 0xDC00u);
      ++I;
    }
    wchar_t W = static_cast<wchar_t>(C);
    if (Fold) W = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(W)));
    R.push_back(W);
  }
  return R;
}

struct TWideCollate {
  using Ch = char16_t;
  static bool IsSpecial(char16_t C) { return ClassOfWide(C) != ccPlain; }
  static int32_t Rank(char16_t C) {
    // A wide symbol is narrowed with NarrowCharSys and ranked by the byte it becomes.
    return CollateSymbolRank[static_cast<unsigned char>(NarrowCharSys(C))];
  }
  static int32_t ClassCompare(char16_t C1, char16_t C2) {
    const uint8_t K1 = ClassOfWide(C1), K2 = ClassOfWide(C2);
    // Rank is looked up only for symbols; other classes pass 0, which CompareClasses does not read
    // for them.
    return CompareClasses(K1, K2, C1, C2, K1 == ccSymbol ? Rank(C1) : 0, K2 == ccSymbol ? Rank(C2) : 0);
  }
  static int32_t RunCompare(const char16_t* P1, const char16_t* P2, uint32_t N, bool IgnoreCase) {
    if (std::equal(P1, P1 + N, P2)) return 0;
    // The runs are rebuilt as wstrings because wcscoll needs zero-terminated wchar_t text.
    return std::wcscoll(RunToWide(P1, N, IgnoreCase).c_str(), RunToWide(P2, N, IgnoreCase).c_str());
  }
};

// The collating compare. Bounded: both texts end at their lengths (a zero
// inside them is a control character); otherwise at their terminating zero.
template <class Tr, bool Bounded>
int32_t CollateCore(const typename Tr::Ch* P1, const typename Tr::Ch* P2, uint32_t Len1, uint32_t Len2,
                    bool IgnoreCase) {
  // End(I) is true once either text is over, so every index read in the loops below lies inside
  // both texts.
  auto End = [&](uint32_t I) {
    if constexpr (Bounded)
      return I >= Len1 || I >= Len2;
    else
      return P1[I] == 0 || P2[I] == 0;
  };
  int32_t R = 0;
  uint32_t I = 0;
  while (R == 0 && !End(I)) {
    // Positions where both texts hold special characters are settled one at a time, by class and
    // then by code or rank.
    while (!End(I) && Tr::IsSpecial(P1[I]) && Tr::IsSpecial(P2[I])) {
      R = Tr::ClassCompare(P1[I], P2[I]);
      if (R != 0) break;
      ++I;
    }
    if (R != 0 || End(I)) break;
    // Exactly one side is special here. Since ccPlain comes last, the special character sorts
    // first.
    if (Tr::IsSpecial(P1[I]) || Tr::IsSpecial(P2[I])) {
      R = Tr::ClassCompare(P1[I], P2[I]);
      break;
    }
    // N counts the positions where both texts are plain, so both runs have the same length. For
    // example "ab-c" against "ax+c" gives a run of 2 before the '-' and the '+'.
    uint32_t N = 1;
    while (!End(I + N) && !Tr::IsSpecial(P1[I + N]) && !Tr::IsSpecial(P2[I + N])) ++N;
    // A non-zero run result ends the outer loop; otherwise the comparison resumes after the run.
    R = Tr::RunCompare(P1 + I, P2 + I, N, IgnoreCase);
    I += N;
  }
  // No difference was found inside the common part, so only the ends of the texts remain to
  // decide.
  if (R != 0) return R;
  if constexpr (Bounded) {
    // The lengths decide, through CompareUInt32.
    return CompareUInt32(Len1, Len2);
  } else {
    // Whichever text reached its zero first is smaller; both at zero means equal.
    const bool E1 = P1[I] == 0, E2 = P2[I] == 0;
    return (E1 && !E2) ? -1 : ((E2 && !E1) ? 1 : 0);
  }
}

template <class Str>
inline uint32_t ULen(const Str& S) {
  return static_cast<uint32_t>(S.size());
}

// Length-bounded compare of the first Len1 / Len2 characters of two strings.
inline int32_t CollateStrings(const std::string& S1, const std::string& S2, uint32_t Len1, uint32_t Len2,
                              bool IgnoreCase) {
  // Each length is clamped to its string's size, so Len 10 on "abc" compares 3 characters and
  // never reads past the string.
  return CollateBufAnsi(S1.data(), S2.data(), std::min(Len1, ULen(S1)), std::min(Len2, ULen(S2)),
                        IgnoreCase);
}
inline int32_t CollateStrings(const std::u16string& S1, const std::u16string& S2, uint32_t Len1,
                              uint32_t Len2, bool IgnoreCase) {
  return CollateBufWide(S1.data(), S2.data(), std::min(Len1, ULen(S1)), std::min(Len2, ULen(S2)),
                        IgnoreCase);
}

template <class Str>
bool SameCollate(const Str& S1, const Str& S2, bool IgnoreCase) {
  // The sizes must match first, so a shorter string that is equal on the common part is never the
  // same.
  return S1.size() == S2.size() && CollateStrings(S1, S2, ULen(S1), ULen(S2), IgnoreCase) == 0;
}

template <class Str>
bool MatchCollate(const Str& S, const std::vector<Str>& Items, bool IgnoreCase) {
  // The first match wins; an empty list gives false.
  for (const Str& Item : Items)
    if (SameCollate(Item, S, IgnoreCase)) return true;
  return false;
}

template <class Str>
bool Starts(const Str& Prefix, const Str& S, bool IgnoreCase) {
  // Both sides are cut at the prefix length, once the size check has shown that S holds that many
  // units.
  return S.size() >= Prefix.size() &&
         CollateStrings(Prefix, S, ULen(Prefix), ULen(Prefix), IgnoreCase) == 0;
}

// A null text has length 0; strnlen stops at Max, so no more than the prefix length is scanned.
inline size_t ZLen(const char* P, size_t Max) { return P ? strnlen(P, Max) : 0; }
inline size_t ZLen(const char16_t* P, size_t Max) {
  size_t N = 0;
  if (P)
    while (N < Max && P[N] != 0) ++N;
  return N;
}

// A text at P shorter than the prefix meets its terminating zero, which sorts
// before every character of the prefix: the test fails without reading on.
template <class Str, class Ch>
bool StartsZ(const Str& Prefix, const Ch* P, bool IgnoreCase) {
  if (Prefix.empty()) return true;
  // The scan is capped at the prefix size, so a long text at P is not measured in full.
  if (ZLen(P, Prefix.size()) < Prefix.size()) return false;
  if constexpr (std::is_same_v<Ch, char>)
    return CollateBufAnsi(Prefix.data(), P, ULen(Prefix), ULen(Prefix), IgnoreCase) == 0;
  else
    return CollateBufWide(Prefix.data(), P, ULen(Prefix), ULen(Prefix), IgnoreCase) == 0;
}

template <class Str>
bool Ends(const Str& Suffix, const Str& S, bool IgnoreCase) {
  if (S.size() < Suffix.size()) return false;
  const uint32_t N = ULen(Suffix);
  // Tail points at the last Suffix.size() units of S; for example suffix "de" in "abcde" starts at
  // offset 3.
  const auto* Tail = S.data() + (S.size() - Suffix.size());
  if constexpr (std::is_same_v<Str, std::string>)
    return CollateBufAnsi(Suffix.data(), Tail, N, N, IgnoreCase) == 0;
  else
    return CollateBufWide(Suffix.data(), Tail, N, N, IgnoreCase) == 0;
}

template <class Str>
bool StartsAny(const Str& S, const std::vector<Str>& Prefixes, bool IgnoreCase) {
  for (const Str& Prefix : Prefixes)
    if (Starts(Prefix, S, IgnoreCase)) return true;
  return false;
}

template <class Str, class Ch>
bool StartsAnyZ(const Ch* P, const std::vector<Str>& Prefixes, bool IgnoreCase) {
  for (const Str& Prefix : Prefixes)
    if (StartsZ(Prefix, P, IgnoreCase)) return true;
  return false;
}

template <class Str>
bool EndsAny(const Str& S, const std::vector<Str>& Suffixes, bool IgnoreCase) {
  for (const Str& Suffix : Suffixes)
    if (Ends(Suffix, S, IgnoreCase)) return true;
  return false;
}

constexpr std::array<uint8_t, 256> MakeSymbolRanks() {
  // A code's rank is its position in Order: the code at index R gets rank R, and codes not listed
  // keep rank 0.
  constexpr uint8_t Order[] = {
      96,  94,  126, 60,  61,  62,  124, 95,  45,  44,  59,  58,  33,  63,  47,  46,
      39,  34,  40,  41,  91,  93,  123, 125, 64,  36,  42,  92,  38,  35,  37,  43,
      180, 168, 172, 166, 176, 181, 175, 173, 161, 191, 183, 184, 171, 187, 167, 182,
      169, 174, 164, 162, 163, 165, 177, 188, 189, 190, 185, 178, 179, 170, 186};
  std::array<uint8_t, 256> T{};
  // R counts up to sizeof(Order), the number of listed codes, which fits in uint8_t.
  for (uint8_t R = 0; R < sizeof(Order); ++R) T[Order[R]] = R;
  return T;
}

}  // namespace

// ---------------------------------------------------------------------------
// Code compares

int32_t CompareBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2, bool IgnoreCase) {
  return CompareBufT(P1, P2, Len1, Len2, IgnoreCase);
}
int32_t CompareBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2,
                       bool IgnoreCase) {
  return CompareBufT(P1, P2, Len1, Len2, IgnoreCase);
}
int32_t CompareTextBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2) {
  return CompareBufT(P1, P2, Len1, Len2, true);
}
int32_t CompareTextBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2) {
  return CompareBufT(P1, P2, Len1, Len2, true);
}
int32_t CompareBufToStrAnsi(const char* P, const std::string& S) {
  // Both lengths are S's, so P must hold at least S.size() units; the result is 0 when those units
  // match S.
  return CompareBufT(P, S.data(), Len32(S), Len32(S), false);
}
int32_t CompareBufToStrWide(const char16_t* P, const std::u16string& S) {
  return CompareBufT(P, S.data(), Len32(S), Len32(S), false);
}
int32_t CompareTextBufToStrAnsi(const char* P, const std::string& S) {
  return CompareBufT(P, S.data(), Len32(S), Len32(S), true);
}
int32_t CompareTextBufToStrWide(const char16_t* P, const std::u16string& S) {
  return CompareBufT(P, S.data(), Len32(S), Len32(S), true);
}
int32_t CompareStrAnsi(const std::string& S1, const std::string& S2) {
  return CompareBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), false);
}
int32_t CompareStrWide(const std::u16string& S1, const std::u16string& S2) {
  return CompareBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), false);
}
int32_t CompareTextAnsi(const std::string& S1, const std::string& S2) {
  return CompareBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), true);
}
int32_t CompareTextWide(const std::u16string& S1, const std::u16string& S2) {
  return CompareBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), true);
}

bool SameBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2) {
  return SameBufT(P1, P2, Len1, Len2, false);
}
bool SameBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2) {
  return SameBufT(P1, P2, Len1, Len2, false);
}
bool SameTextBufAnsi(const char* P1, const char* P2, int32_t Len1, int32_t Len2) {
  return SameBufT(P1, P2, Len1, Len2, true);
}
bool SameTextBufWide(const char16_t* P1, const char16_t* P2, int32_t Len1, int32_t Len2) {
  return SameBufT(P1, P2, Len1, Len2, true);
}
bool SameBufToStrAnsi(const char* P, const std::string& S) {
  return SameBufT(P, S.data(), Len32(S), Len32(S), false);
}
bool SameBufToStrWide(const char16_t* P, const std::u16string& S) {
  return SameBufT(P, S.data(), Len32(S), Len32(S), false);
}
bool SameTextBufToStrAnsi(const char* P, const std::string& S) {
  return SameBufT(P, S.data(), Len32(S), Len32(S), true);
}
bool SameTextBufToStrWide(const char16_t* P, const std::u16string& S) {
  return SameBufT(P, S.data(), Len32(S), Len32(S), true);
}
bool SameStrAnsi(const std::string& S1, const std::string& S2) {
  return SameBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), false);
}
bool SameStrWide(const std::u16string& S1, const std::u16string& S2) {
  return SameBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), false);
}
bool SameTextAnsi(const std::string& S1, const std::string& S2) {
  return SameBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), true);
}
bool SameTextWide(const std::u16string& S1, const std::u16string& S2) {
  return SameBufT(S1.data(), S2.data(), Len32(S1), Len32(S2), true);
}

bool MatchStrAnsi(const std::string& S, const std::vector<std::string>& Items) {
  // Exact match through std::string equality, not through the code compare.
  return std::find(Items.begin(), Items.end(), S) != Items.end();
}
bool MatchTextAnsi(const std::string& S, const std::vector<std::string>& Items) {
  // Equality with ASCII case folding; the lengths must match before any unit is read.
  for (const std::string& Item : Items)
    if (SameTextBufAnsi(Item.data(), S.data(), Len32(Item), Len32(S))) return true;
  return false;
}

bool SameMemory(const void* P1, const void* P2, uint32_t Len1, uint32_t Len2) {
  if (Len1 != Len2) return false;
  // A zero length or the same block counts as equal without calling memcmp, so null pointers are
  // not read at length 0.
  if (Len1 == 0 || P1 == P2) return true;
  return std::memcmp(P1, P2, Len1) == 0;
}
bool SameBytes(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  return SameMemory(A.data(), B.data(), static_cast<uint32_t>(A.size()), static_cast<uint32_t>(B.size()));
}

// ---------------------------------------------------------------------------
// Collating compares

constinit const std::array<uint8_t, 256> CollateSymbolRank = MakeSymbolRanks();
// constinit forces constant initialisation, so other translation units may read these tables
// during their own static initialisation.
constinit const TSetOfChar CollateSpecialChars = MakeSpecialChars();
constinit const TSetOfChar CollateSymbolChars = MakeSymbolChars();

// Exposes the CompareClasses order for single bytes; the cast back to char keeps the AnsiClasses
// index unchanged.
int32_t CompareCollateClassAnsi(unsigned char C1, unsigned char C2) {
  return TAnsiCollate::ClassCompare(static_cast<char>(C1), static_cast<char>(C2));
}
int32_t CompareCollateClassWide(char16_t C1, char16_t C2) { return TWideCollate::ClassCompare(C1, C2); }

int32_t CollateZAnsiSensitive(const char* P1, const char* P2) {
  // The unbounded form: the lengths are ignored, and both texts must be zero-terminated.
  return CollateCore<TAnsiCollate, false>(P1, P2, 0, 0, false);
}
int32_t CollateZAnsiInsensitive(const char* P1, const char* P2) {
  return CollateCore<TAnsiCollate, false>(P1, P2, 0, 0, true);
}
int32_t CollateAnsiSensitive(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2) {
  return CollateCore<TAnsiCollate, true>(P1, P2, Len1, Len2, false);
}
int32_t CollateAnsiSensitive(const char* P1, const char* P2, uint32_t Len) {
  return CollateAnsiSensitive(P1, P2, Len, Len);
}
int32_t CollateAnsiInsensitive(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2) {
  return CollateCore<TAnsiCollate, true>(P1, P2, Len1, Len2, true);
}
int32_t CollateAnsiInsensitive(const char* P1, const char* P2, uint32_t Len) {
  return CollateAnsiInsensitive(P1, P2, Len, Len);
}
int32_t CollateZWideSensitive(const char16_t* P1, const char16_t* P2) {
  return CollateCore<TWideCollate, false>(P1, P2, 0, 0, false);
}
int32_t CollateZWideInsensitive(const char16_t* P1, const char16_t* P2) {
  return CollateCore<TWideCollate, false>(P1, P2, 0, 0, true);
}
int32_t CollateWideSensitive(const char16_t* P1, const char16_t* P2, uint32_t Len1, uint32_t Len2) {
  return CollateCore<TWideCollate, true>(P1, P2, Len1, Len2, false);
}
int32_t CollateWideSensitive(const char16_t* P1, const char16_t* P2, uint32_t Len) {
  return CollateWideSensitive(P1, P2, Len, Len);
}
int32_t CollateWideInsensitive(const char16_t* P1, const char16_t* P2, uint32_t Len1, uint32_t Len2) {
  return CollateCore<TWideCollate, true>(P1, P2, Len1, Len2, true);
}
int32_t CollateWideInsensitive(const char16_t* P1, const char16_t* P2, uint32_t Len) {
  return CollateWideInsensitive(P1, P2, Len, Len);
}

int32_t CollateBufAnsi(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2, bool IgnoreCase) {
  // The bounded form: a zero inside the lengths counts as a control character.
  return CollateCore<TAnsiCollate, true>(P1, P2, Len1, Len2, IgnoreCase);
}
int32_t CollateBufRaw(const char* P1, const char* P2, uint32_t Len1, uint32_t Len2, bool IgnoreCase) {
  return CollateBufAnsi(P1, P2, Len1, Len2, IgnoreCase);
}
int32_t CollateLenAnsi(const char* P1, const char* P2, uint32_t Len, bool IgnoreCase) {
  return CollateBufAnsi(P1, P2, Len, Len, IgnoreCase);
}
int32_t CollateLenRaw(const char* P1, const char* P2, uint32_t Len, bool IgnoreCase) {
  return CollateBufAnsi(P1, P2, Len, Len, IgnoreCase);
}
int32_t CollateBufWide(const char16_t* P1, const char16_t* P2, uint32_t Len1, uint32_t Len2,
                       bool IgnoreCase) {
  return CollateCore<TWideCollate, true>(P1, P2, Len1, Len2, IgnoreCase);
}
int32_t CollateLenWide(const char16_t* P1, const char16_t* P2, uint32_t Len, bool IgnoreCase) {
  return CollateBufWide(P1, P2, Len, Len, IgnoreCase);
}

int32_t CollateStrBufAnsi(const std::string& S1, const std::string& S2, uint32_t Len1, uint32_t Len2,
                          bool IgnoreCase) {
  return CollateStrings(S1, S2, Len1, Len2, IgnoreCase);
}
int32_t CollateStrBufRaw(const std::string& S1, const std::string& S2, uint32_t Len1, uint32_t Len2,
                         bool IgnoreCase) {
  return CollateStrings(S1, S2, Len1, Len2, IgnoreCase);
}
int32_t CollateStrBufWide(const std::u16string& S1, const std::u16string& S2, uint32_t Len1,
                          uint32_t Len2, bool IgnoreCase) {
  return CollateStrings(S1, S2, Len1, Len2, IgnoreCase);
}
int32_t CollateStrLenAnsi(const std::string& S1, const std::string& S2, uint32_t Len, bool IgnoreCase) {
  return CollateStrings(S1, S2, Len, Len, IgnoreCase);
}
int32_t CollateStrLenRaw(const std::string& S1, const std::string& S2, uint32_t Len, bool IgnoreCase) {
  return CollateStrings(S1, S2, Len, Len, IgnoreCase);
}
int32_t CollateStrLenWide(const std::u16string& S1, const std::u16string& S2, uint32_t Len,
                          bool IgnoreCase) {
  return CollateStrings(S1, S2, Len, Len, IgnoreCase);
}
int32_t CollateStrAnsi(const std::string& S1, const std::string& S2, bool IgnoreCase) {
  return CollateStrings(S1, S2, ULen(S1), ULen(S2), IgnoreCase);
}
int32_t CollateStrRaw(const std::string& S1, const std::string& S2, bool IgnoreCase) {
  return CollateStrings(S1, S2, ULen(S1), ULen(S2), IgnoreCase);
}
int32_t CollateStrWide(const std::u16string& S1, const std::u16string& S2, bool IgnoreCase) {
  return CollateStrings(S1, S2, ULen(S1), ULen(S2), IgnoreCase);
}
int32_t CollateTextRaw(const std::string& S1, const std::string& S2) {
  return CollateStrings(S1, S2, ULen(S1), ULen(S2), true);
}
int32_t CollateTextWide(const std::u16string& S1, const std::u16string& S2) {
  return CollateStrings(S1, S2, ULen(S1), ULen(S2), true);
}
// Requires equal sizes and a zero collating result; case counts here.
bool SameCollateStrRaw(const std::string& S1, const std::string& S2) { return SameCollate(S1, S2, false); }
bool SameCollateStrWide(const std::u16string& S1, const std::u16string& S2) {
  return SameCollate(S1, S2, false);
}
bool SameCollateTextRaw(const std::string& S1, const std::string& S2) { return SameCollate(S1, S2, true); }
bool SameCollateTextWide(const std::u16string& S1, const std::u16string& S2) {
  return SameCollate(S1, S2, true);
}
// Each item is checked with SameCollate, so only items of S's size can match.
bool MatchCollateStrRaw(const std::string& S, const std::vector<std::string>& Items) {
  return MatchCollate(S, Items, false);
}
bool MatchCollateStrWide(const std::u16string& S, const std::vector<std::u16string>& Items) {
  return MatchCollate(S, Items, false);
}
bool MatchCollateTextRaw(const std::string& S, const std::vector<std::string>& Items) {
  return MatchCollate(S, Items, true);
}
bool MatchCollateTextWide(const std::u16string& S, const std::vector<std::u16string>& Items) {
  return MatchCollate(S, Items, true);
}

bool StartsStrAnsi(const std::string& Prefix, const std::string& S) { return Starts(Prefix, S, false); }
bool StartsStrRaw(const std::string& Prefix, const std::string& S) { return Starts(Prefix, S, false); }
bool StartsStrWide(const std::u16string& Prefix, const std::u16string& S) { return Starts(Prefix, S, false); }
bool StartsTextAnsi(const std::string& Prefix, const std::string& S) { return Starts(Prefix, S, true); }
bool StartsTextRaw(const std::string& Prefix, const std::string& S) { return Starts(Prefix, S, true); }
bool StartsTextWide(const std::u16string& Prefix, const std::u16string& S) { return Starts(Prefix, S, true); }
// The Z forms take a zero-terminated text at P, which may be null; a null text matches only an
// empty prefix.
bool StartsStrZAnsi(const std::string& Prefix, const char* P) { return StartsZ(Prefix, P, false); }
bool StartsStrZRaw(const std::string& Prefix, const char* P) { return StartsZ(Prefix, P, false); }
bool StartsStrZWide(const std::u16string& Prefix, const char16_t* P) { return StartsZ(Prefix, P, false); }
bool StartsTextZAnsi(const std::string& Prefix, const char* P) { return StartsZ(Prefix, P, true); }
bool StartsTextZRaw(const std::string& Prefix, const char* P) { return StartsZ(Prefix, P, true); }
bool StartsTextZWide(const std::u16string& Prefix, const char16_t* P) { return StartsZ(Prefix, P, true); }
bool StartsStrAnyAnsi(const std::string& S, const std::vector<std::string>& Prefixes) {
  return StartsAny(S, Prefixes, false);
}
bool StartsStrAnyRaw(const std::string& S, const std::vector<std::string>& Prefixes) {
  return StartsAny(S, Prefixes, false);
}
bool StartsStrAnyWide(const std::u16string& S, const std::vector<std::u16string>& Prefixes) {
  return StartsAny(S, Prefixes, false);
}
bool StartsTextAnyAnsi(const std::string& S, const std::vector<std::string>& Prefixes) {
  return StartsAny(S, Prefixes, true);
}
bool StartsTextAnyRaw(const std::string& S, const std::vector<std::string>& Prefixes) {
  return StartsAny(S, Prefixes, true);
}
bool StartsTextAnyWide(const std::u16string& S, const std::vector<std::u16string>& Prefixes) {
  return StartsAny(S, Prefixes, true);
}
bool StartsStrAnyZAnsi(const char* P, const std::vector<std::string>& Prefixes) {
  return StartsAnyZ(P, Prefixes, false);
}
bool StartsStrAnyZRaw(const char* P, const std::vector<std::string>& Prefixes) {
  return StartsAnyZ(P, Prefixes, false);
}
bool StartsStrAnyZWide(const char16_t* P, const std::vector<std::u16string>& Prefixes) {
  return StartsAnyZ(P, Prefixes, false);
}
bool StartsTextAnyZAnsi(const char* P, const std::vector<std::string>& Prefixes) {
  return StartsAnyZ(P, Prefixes, true);
}
bool StartsTextAnyZRaw(const char* P, const std::vector<std::string>& Prefixes) {
  return StartsAnyZ(P, Prefixes, true);
}
bool StartsTextAnyZWide(const char16_t* P, const std::vector<std::u16string>& Prefixes) {
  return StartsAnyZ(P, Prefixes, true);
}
// Compares the suffix with the tail of S under the same collation that Starts uses.
bool EndsStrAnsi(const std::string& Suffix, const std::string& S) { return Ends(Suffix, S, false); }
bool EndsStrRaw(const std::string& Suffix, const std::string& S) { return Ends(Suffix, S, false); }
bool EndsStrWide(const std::u16string& Suffix, const std::u16string& S) { return Ends(Suffix, S, false); }
bool EndsTextAnsi(const std::string& Suffix, const std::string& S) { return Ends(Suffix, S, true); }
bool EndsTextRaw(const std::string& Suffix, const std::string& S) { return Ends(Suffix, S, true); }
bool EndsTextWide(const std::u16string& Suffix, const std::u16string& S) { return Ends(Suffix, S, true); }
bool EndsStrAnyAnsi(const std::string& S, const std::vector<std::string>& Suffixes) {
  return EndsAny(S, Suffixes, false);
}
bool EndsStrAnyRaw(const std::string& S, const std::vector<std::string>& Suffixes) {
  return EndsAny(S, Suffixes, false);
}
bool EndsStrAnyWide(const std::u16string& S, const std::vector<std::u16string>& Suffixes) {
  return EndsAny(S, Suffixes, false);
}
bool EndsTextAnyAnsi(const std::string& S, const std::vector<std::string>& Suffixes) {
  return EndsAny(S, Suffixes, true);
}
bool EndsTextAnyRaw(const std::string& S, const std::vector<std::string>& Suffixes) {
  return EndsAny(S, Suffixes, true);
}
// Any suffix in the list that ends S gives true; an empty list gives false.
bool EndsTextAnyWide(const std::u16string& S, const std::vector<std::u16string>& Suffixes) {
  return EndsAny(S, Suffixes, true);
}
