#include "keStrUtilsSearch.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "keStrUtilsCase.h"
#include "keStrUtilsCompare.h"
#include "keStrUtilsScan.h"

#include "WriteRoom.h"
#include "keCharUnits.h"

namespace {

template <class Ch>
using TStr = std::basic_string<Ch>;


template <class Str>
inline int32_t Len32(const Str& S) {
  return static_cast<int32_t>(S.size());
}

inline char UpCase(char C) { return UpCaseAnsi(C); }
inline char16_t UpCase(char16_t C) { return UpCaseWide(C); }

inline bool CollateEqual(const char* A, const char* B, int32_t Len, bool IgnoreCase) {
  return CollateBufRaw(A, B, static_cast<uint32_t>(Len), static_cast<uint32_t>(Len), IgnoreCase) == 0;
}
inline bool CollateEqual(const char16_t* A, const char16_t* B, int32_t Len, bool IgnoreCase) {
  return CollateBufWide(A, B, static_cast<uint32_t>(Len), static_cast<uint32_t>(Len), IgnoreCase) == 0;
}

template <class Ch>
void ReplaceCharT(TStr<Ch>& S, Ch OldChar, Ch NewChar, bool IgnoreCase) {
  if (!IgnoreCase) {
    std::replace(S.begin(), S.end(), OldChar, NewChar);
    return;
  }
  const Ch OldUp = UpCase(OldChar);
  for (Ch& C : S)
    if (C == OldChar || UpCase(C) == OldUp) C = NewChar;
}

// ---------------------------------------------------------------------------
// Finding the matches of a replacement.
//
// A match is decided by the collating compare. Its control, blank and symbol
// characters compare by code (symbols by their rank, which is unique among
// bytes; UTF-16 units 161..191 share the rank of "?"), whatever the locale;
// runs of other characters by the locale's collation. Where the locale
// collates by code (strcoll is strcmp: C, POSIX, C.UTF-8) two runs are equal
// exactly when their codes are, and where it also folds case by the ASCII
// rule alone (C, POSIX) an ignore-case match is one under ASCII folding. So
// the scan looks only at the places where the pattern's first character can
// start a match, found with memchr-like scans, and confirms each by codes
// where codes decide, by the collating compare otherwise.

// What the current (thread's) locale means for the collating compare.
struct TLocaleTraits {
  bool CollatesByCode = false;  // strcoll and wcscoll compare codes
  bool FoldsAsciiOnly = false;  // towlower changes A..Z only; bytes 128+ are no characters
};

inline bool IsCLocaleName(const char* Name) {
  return Name != nullptr && (std::strcmp(Name, "C") == 0 || std::strcmp(Name, "POSIX") == 0);
}

TLocaleTraits CurrentLocaleTraits() {
  TLocaleTraits T;
#if defined(__GLIBC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // glibc's strcoll and wcscoll compare codes when the locale has no
  // collation rules; the count is a word item, returned in the pointer's low half.
  const auto Rules = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo(_NL_COLLATE_NRULES)));
  T.CollatesByCode = Rules == 0;
  T.FoldsAsciiOnly = IsCLocaleName(nl_langinfo(_NL_LOCALE_NAME(LC_CTYPE)));
#endif
  return T;
}

inline bool IsAsciiLetter(unsigned C) { return (C | 0x20u) >= 'a' && (C | 0x20u) <= 'z'; }

// UTF-16 units of the symbol rank of "?".
inline bool IsQuestionRank(char16_t C) { return C == u'?' || (C >= 161 && C <= 191); }

// How the matches of a pattern are found under the current locale: by codes
// (byte forms, collation by code, case kept), by codes under ASCII folding
// (byte forms, collation by code, ASCII-only folding, case ignored), or by
// the collating compare at the places where the pattern's first character
// can start a match.
template <class Ch>
struct TMatchPlan {
  enum TWay : uint8_t { wCodes, wAsciiText, wCollate } Way = wCollate;
  enum TFirst : uint8_t { fOne, fCasePair, fQuestionRank, fAny } First = fAny;
  Ch A{}, B{};  // fOne: A; fCasePair: A and B
};

template <class Ch>
TMatchPlan<Ch> PlanMatches(Ch First, bool IgnoreCase) {
  using TPlan = TMatchPlan<Ch>;
  const TLocaleTraits L = CurrentLocaleTraits();
  const bool CodesDecide = L.CollatesByCode && (!IgnoreCase || L.FoldsAsciiOnly);
  TPlan P;
  const unsigned C = UnitCode(First);
  if constexpr (std::is_same_v<Ch, char>) {
    if (CodesDecide) {
      P.Way = IgnoreCase ? TPlan::wAsciiText : TPlan::wCodes;
      return P;
    }
    // Control, blank and symbol bytes compare by code in every locale.
    if (CollateSpecialChars.Has(static_cast<unsigned char>(C))) {
      P.First = TPlan::fOne;
      P.A = First;
    }
  } else {
    if (IsQuestionRank(First)) {
      P.First = TPlan::fQuestionRank;
    } else if (CodesDecide && IgnoreCase && IsAsciiLetter(C)) {
      P.First = TPlan::fCasePair;
      P.A = static_cast<Ch>(C | 0x20u);
      P.B = static_cast<Ch>(C & ~0x20u);
    } else if (CodesDecide || (C < 161 && CollateSpecialChars.Has(static_cast<unsigned char>(C)))) {
      P.First = TPlan::fOne;
      P.A = First;
    }
  }
  return P;
}

// The first place in [P, Stop) where the Len bytes at Old match ignoring
// ASCII case, found by testing the first and the last byte at sixteen places
// at a time and confirming each place whole. Bytes up to Stop + Len - 1 are read.
const char* FindAsciiText(const char* P, const char* Stop, const char* Old, int32_t Len) {
  auto FoldBit = [](char C) { return static_cast<char>(IsAsciiLetter(static_cast<unsigned char>(C)) ? 0x20 : 0); };
  const char F = Old[0], L = Old[Len - 1];
  const char FB = FoldBit(F), LB = FoldBit(L);
  auto Confirm = [&](const char* At) { return CompareTextBufAnsi(Old, At, Len, Len) == 0; };
#if defined(__SSE2__)
  const TReadSpan Span(P, Stop + Len - 1);
  const __m128i MF = _mm_set1_epi8(FB), VF = _mm_set1_epi8(static_cast<char>(F | FB));
  const __m128i ML = _mm_set1_epi8(LB), VL = _mm_set1_epi8(static_cast<char>(L | LB));
  for (; Stop - P >= 16; P += 16) {
    Span.Check(P, 16);
    Span.Check(P + Len - 1, 16);
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i Y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + Len - 1));
    unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(X, MF), VF), _mm_cmpeq_epi8(_mm_or_si128(Y, ML), VL))));
    for (; Mask != 0; Mask &= Mask - 1)
      if (const char* At = P + __builtin_ctz(Mask); Confirm(At)) return At;
  }
#endif
  for (; P < Stop; ++P)
    if ((P[0] | FB) == (F | FB) && (P[Len - 1] | LB) == (L | LB) && Confirm(P)) return P;
  return nullptr;
}

// Every place in [P, Stop) where the Len bytes at Old match exactly (Len of
// 1 or more; bytes up to Stop + Len - 1 are read), from left to right:
// OnMatch(At) is called with each and answers where the scan goes on (Stop
// or beyond ends it), so that matches need not overlap.
//
// The first byte is looked for with memchr while its places are few, which
// is fastest where it is rare; once they are many, the first and the last
// byte are tested at sixteen places at a time; where even those keep
// failing, memmem takes the rest, which never slows down on any text.
template <class F>
void ScanBytes(const char* P, const char* Stop, const char* Old, int32_t Len, F OnMatch) {
  const size_t Rest = static_cast<size_t>(Len - 1);
  auto Confirm = [&](const char* At) { return Rest == 0 || std::memcmp(At + 1, Old + 1, Rest) == 0; };
  const char* Start = P;
  size_t Failed = 0;
  while (P < Stop) {
    const char* At = static_cast<const char*>(std::memchr(P, Old[0], static_cast<size_t>(Stop - P)));
    if (At == nullptr) return;
    if (Confirm(At)) {
      P = OnMatch(At);
      continue;
    }
    P = At + 1;
    if (++Failed > 8 && Failed * 64 > static_cast<size_t>(P - Start)) break;  // a common first byte
  }
#if defined(__SSE2__)
  const TReadSpan Span(P, Stop + Rest);
  const __m128i VF = _mm_set1_epi8(Old[0]), VL = _mm_set1_epi8(Old[Len - 1]);
  Start = P;
  Failed = 0;
  while (Stop - P >= 16) {
    Span.Check(P, 16);
    Span.Check(P + Rest, 16);
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i Y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + Rest));
    unsigned Mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(X, VF), _mm_cmpeq_epi8(Y, VL))));
    const char* Resume = P;  // candidates before it overlap a match
    for (; Mask != 0; Mask &= Mask - 1) {
      const char* At = P + __builtin_ctz(Mask);
      if (At < Resume) continue;
      if (!Confirm(At)) {
        ++Failed;
        continue;
      }
      Resume = OnMatch(At);
      if (Resume >= Stop) return;
    }
    P = Resume > P + 16 ? Resume : P + 16;
    if (Failed > 64 + static_cast<size_t>(P - Start) / 16) {  // no filter helps with this text
      while (P < Stop) {
        const char* At = static_cast<const char*>(memmem(P, static_cast<size_t>(Stop - P) + Rest, Old, Rest + 1));
        if (At == nullptr) return;
        P = OnMatch(At);
      }
      return;
    }
  }
#endif
  while (P < Stop) {
    if (P[0] == Old[0] && Confirm(P))
      P = OnMatch(P);
    else
      ++P;
  }
}

// The next start of a match in Src at or after From, or -1; Last is the last
// start where the pattern still fits. Not for wCodes (ScanBytes).
template <class Ch>
int32_t FindMatch(const TMatchPlan<Ch>& Plan, const Ch* Src, int32_t From, int32_t Last, const Ch* Old,
                  int32_t OldLen, bool IgnoreCase) {
  using TPlan = TMatchPlan<Ch>;
  const Ch* const Stop = Src + Last + 1;  // candidates lie before Stop
  if constexpr (std::is_same_v<Ch, char>) {
    if (Plan.Way == TPlan::wAsciiText) {
      const char* Hit = FindAsciiText(Src + From, Stop, Old, OldLen);
      return Hit ? static_cast<int32_t>(Hit - Src) : -1;
    }
  }
  for (const Ch* P = Src + From; P < Stop; ++P) {
    switch (Plan.First) {
      case TPlan::fOne:
        P = std::find(P, Stop, Plan.A);
        break;
      case TPlan::fCasePair:
        P = std::find_if(P, Stop, [&Plan](Ch X) { return X == Plan.A || X == Plan.B; });
        break;
      case TPlan::fQuestionRank:
        if constexpr (std::is_same_v<Ch, char16_t>) P = std::find_if(P, Stop, IsQuestionRank);
        break;
      case TPlan::fAny:
        break;
    }
    if (P == Stop) return -1;
    if (CollateEqual(Old, P, OldLen, IgnoreCase)) return static_cast<int32_t>(P - Src);
  }
  return -1;
}

// Every match of the OldLen characters at Old in the SrcLen at Src, from left
// to right and without overlap: OnMatch(At) gets the index of each.
template <class Ch, class F>
void ForEachMatch(const Ch* Src, int32_t SrcLen, const Ch* Old, int32_t OldLen, bool IgnoreCase, F OnMatch) {
  const int32_t Last = SrcLen - OldLen;  // last start where OldPattern fits
  if (Last < 0) return;
  const TMatchPlan<Ch> Plan = PlanMatches(Old[0], IgnoreCase);
  if constexpr (std::is_same_v<Ch, char>) {
    if (Plan.Way == TMatchPlan<Ch>::wCodes) {
      ScanBytes(Src, Src + Last + 1, Old, OldLen, [&](const char* At) {
        OnMatch(static_cast<int32_t>(At - Src));
        return At + OldLen;
      });
      return;
    }
  }
  for (int32_t At = FindMatch(Plan, Src, 0, Last, Old, OldLen, IgnoreCase); At >= 0;) {
    OnMatch(At);
    const int32_t From = At + OldLen;
    At = From <= Last ? FindMatch(Plan, Src, From, Last, Old, OldLen, IgnoreCase) : -1;
  }
}

template <class Ch>
void ReplaceTextBufT(TStr<Ch>& R, const Ch* Src, const Ch* Old, const Ch* New, int32_t SrcLen,
                     int32_t OldLen, int32_t NewLen, bool IgnoreCase) {
  if (Src == nullptr || SrcLen <= 0) {
    R.clear();
    return;
  }
  if (Old == nullptr || OldLen <= 0) {
    R = TStr<Ch>(Src, static_cast<size_t>(SrcLen));  // Src may be R's own text
    return;
  }
  if (New == nullptr || NewLen < 0) NewLen = 0;
  if (OldLen == 1 && NewLen == 1) {
    TStr<Ch> Out(Src, static_cast<size_t>(SrcLen));
    ReplaceCharT(Out, Old[0], New[0], IgnoreCase);
    R = std::move(Out);
    return;
  }
  TStr<Ch> Out;
  int32_t Copied = 0;  // source characters before this index are in Out
  auto Put = [&](int32_t Match) {
    Out.append(Src + Copied, static_cast<size_t>(Match - Copied));
    if (NewLen > 0) Out.append(New, static_cast<size_t>(NewLen));
    Copied = Match + OldLen;
  };
  bool Found = false;
  if (NewLen <= OldLen) {
    // The result is no longer than the source: one allocation of that size,
    // made at the first match.
    ForEachMatch(Src, SrcLen, Old, OldLen, IgnoreCase, [&](int32_t At) {
      if (!Found) Out.reserve(static_cast<size_t>(SrcLen));
      Found = true;
      Put(At);
    });
  } else {
    // A growing result: the matches are found first, so that it is allocated
    // once at its exact size (computed in 64 bits).
    std::vector<int32_t> Matches;
    ForEachMatch(Src, SrcLen, Old, OldLen, IgnoreCase, [&](int32_t At) { Matches.push_back(At); });
    Found = !Matches.empty();
    if (Found) {
      Out.reserve(static_cast<size_t>(SrcLen + static_cast<int64_t>(Matches.size()) *
                                                   (static_cast<int64_t>(NewLen) - OldLen)));
      for (int32_t M : Matches) Put(M);
    }
  }
  if (!Found) {
    R = TStr<Ch>(Src, static_cast<size_t>(SrcLen));  // Src may be R's own text
    return;
  }
  Out.append(Src + Copied, static_cast<size_t>(SrcLen - Copied));
  R = std::move(Out);
}

template <class Ch>
TStr<Ch> TranslateT(const TStr<Ch>& S, const TStr<Ch>& From, const TStr<Ch>& To) {
  TStr<Ch> R(S);
  for (Ch& C : R) {
    const size_t K = From.find(C);
    if (K != TStr<Ch>::npos && K < To.size()) C = To[K];
  }
  return R;
}

template <class In, class Ch>
TStr<Ch> CapitalizeWordsT(const TStr<Ch>& S, const TStr<Ch>& Lower, const TStr<Ch>& Upper,
                          const TSetOfChar& Delimiters) {
  TStr<Ch> R(S);
  bool AfterDelimiter = true;
  for (Ch& C : R) {
    const bool D = In::Has(Delimiters, C);
    const TStr<Ch>& From = (!D && AfterDelimiter) ? Lower : Upper;
    const TStr<Ch>& To = (!D && AfterDelimiter) ? Upper : Lower;
    const size_t K = From.find(C);
    if (K != TStr<Ch>::npos && K < To.size()) C = To[K];
    AfterDelimiter = D;
  }
  return R;
}

template <class In, class Ch>
void ReplaceCharsT(TStr<Ch>& S, const TSetOfChar& Chars, Ch NewChar) {
  for (Ch& C : S)
    if (In::Has(Chars, C)) C = NewChar;
}

template <class In, class Ch>
int32_t CountInSetT(const TStr<Ch>& S, const TSetOfChar& Chars) {
  int32_t N = 0;
  for (Ch C : S)
    if (In::Has(Chars, C)) ++N;
  return N;
}

template <class In, class Ch>
int32_t CountWordsT(const TStr<Ch>& S, const TSetOfChar& Delimiters) {
  int32_t N = 0;
  bool AfterDelimiter = true;
  for (Ch C : S) {
    const bool D = In::Has(Delimiters, C);
    if (!D && AfterDelimiter) ++N;
    AfterDelimiter = D;
  }
  return N;
}

template <class Ch, class Pred>
int32_t PosFromT(const TStr<Ch>& S, int32_t Offset, Pred Match) {
  const int32_t Len = Len32(S);
  for (int32_t I = std::max(Offset, 1); I <= Len; ++I)
    if (Match(S[I - 1])) return I;
  return 0;
}

template <class Ch>
int32_t PosCharT(Ch C, const TStr<Ch>& S, int32_t Offset) {
  const size_t From = static_cast<size_t>(std::max(Offset, 1) - 1);
  const size_t At = S.find(C, From);  // npos also for From beyond the end
  return At == TStr<Ch>::npos ? 0 : static_cast<int32_t>(At) + 1;
}

inline const char* SearchBufT(const char* Data, const char* Sub, int32_t DataLen, int32_t SubLen) {
  if (SubLen <= 0 || DataLen < SubLen || Data == nullptr || Sub == nullptr) return nullptr;
  const char* Found = nullptr;
  ScanBytes(Data, Data + (DataLen - SubLen + 1), Sub, SubLen, [&](const char* At) {
    Found = At;
    return Data + DataLen;  // the first is enough
  });
  return Found;
}

inline const char16_t* SearchBufT(const char16_t* Data, const char16_t* Sub, int32_t DataLen, int32_t SubLen) {
  if (SubLen <= 0 || DataLen < SubLen || Data == nullptr || Sub == nullptr) return nullptr;
  const std::u16string_view D(Data, static_cast<size_t>(DataLen));
  const size_t At = D.find(std::u16string_view(Sub, static_cast<size_t>(SubLen)));
  return At == std::u16string_view::npos ? nullptr : Data + At;
}

template <class Ch>
int32_t PosStrExT(const TStr<Ch>& Sub, const TStr<Ch>& S, int32_t Offset) {
  if (Offset < 1) Offset = 1;
  if (Sub.empty() || Offset > Len32(S) - Len32(Sub) + 1) return 0;
  const Ch* Start = S.data() + (Offset - 1);
  const Ch* Found = SearchBufT(Start, Sub.data(), Len32(S) - (Offset - 1), Len32(Sub));
  return Found ? static_cast<int32_t>(Found - S.data()) + 1 : 0;
}

template <class In, class Ch>
int32_t FindInSetExT(const TSetOfChar& Chars, const TStr<Ch>& S, int32_t Start, bool Forward, int32_t Skip) {
  const int32_t Len = Len32(S);
  int32_t Seen = 0;
  if (Forward) {
    if (Start <= 0) Start = 1;
    for (int32_t I = Start; I <= Len; ++I)
      if (In::Has(Chars, S[I - 1]) && ++Seen > Skip) return I;
  } else {
    if (Start <= 0 || Start > Len) Start = Len;
    for (int32_t I = Start; I >= 1; --I)
      if (In::Has(Chars, S[I - 1]) && ++Seen > Skip) return I;
  }
  return 0;
}

// Tries the items in order; Same decides equality.
template <class Str, class Items, class Same>
bool IndexInT(const Str& S, const Items& List, int32_t& Index, Same Equal) {
  int32_t I = 0;
  for (const auto& Item : List) {
    if (Equal(S, Item)) {
      Index = I;
      return true;
    }
    ++I;
  }
  return false;
}

auto ExactEqual = [](const auto& S, const auto& Item) {
  return S.size() == Item.size() && std::equal(S.begin(), S.end(), Item.begin());
};
auto AsciiTextEqual = [](const std::string& S, const auto& Item) {
  return S.size() == Item.size() &&
         (S.empty() || CompareTextBufAnsi(S.data(), Item.data(), Len32(S), Len32(S)) == 0);
};
auto CollateTextEqual = [](const std::u16string& S, std::u16string_view Item) {
  return S.size() == Item.size() &&
         CollateBufWide(S.data(), Item.data(), static_cast<uint32_t>(S.size()),
                        static_cast<uint32_t>(S.size()), true) == 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Replacing substrings

void ReplaceTextBufAnsi(std::string& R, const char* Src, const char* OldPattern, const char* NewPattern,
                        int32_t SrcLen, int32_t OldLen, int32_t NewLen, bool IgnoreCase) {
  ReplaceTextBufT(R, Src, OldPattern, NewPattern, SrcLen, OldLen, NewLen, IgnoreCase);
}
void ReplaceTextBufWide(std::u16string& R, const char16_t* Src, const char16_t* OldPattern,
                        const char16_t* NewPattern, int32_t SrcLen, int32_t OldLen, int32_t NewLen,
                        bool IgnoreCase) {
  ReplaceTextBufT(R, Src, OldPattern, NewPattern, SrcLen, OldLen, NewLen, IgnoreCase);
}
void ReplaceTextZAnsi(std::string& R, const char* Src, const char* OldPattern, const char* NewPattern,
                      int32_t OldLen, int32_t NewLen, bool IgnoreCase) {
  const int32_t SrcLen = Src ? StrLenAnsi(Src) : 0;
  ReplaceTextBufT(R, Src, OldPattern, NewPattern, SrcLen, OldLen, NewLen, IgnoreCase);
}
void ReplaceTextZWide(std::u16string& R, const char16_t* Src, const char16_t* OldPattern,
                      const char16_t* NewPattern, int32_t OldLen, int32_t NewLen, bool IgnoreCase) {
  const int32_t SrcLen = Src ? StrLenWide(Src) : 0;
  ReplaceTextBufT(R, Src, OldPattern, NewPattern, SrcLen, OldLen, NewLen, IgnoreCase);
}
void ReplaceTextAnsi(std::string& S, const std::string& OldPattern, const std::string& NewPattern,
                     bool IgnoreCase) {
  ReplaceTextBufT(S, S.data(), OldPattern.data(), NewPattern.data(), Len32(S), Len32(OldPattern),
                  Len32(NewPattern), IgnoreCase);
}
void ReplaceTextWide(std::u16string& S, const std::u16string& OldPattern, const std::u16string& NewPattern,
                     bool IgnoreCase) {
  ReplaceTextBufT(S, S.data(), OldPattern.data(), NewPattern.data(), Len32(S), Len32(OldPattern),
                  Len32(NewPattern), IgnoreCase);
}
std::string ReplaceTextCopyAnsi(const std::string& S, const std::string& OldPattern,
                                const std::string& NewPattern, bool IgnoreCase) {
  std::string R;
  ReplaceTextBufT(R, S.data(), OldPattern.data(), NewPattern.data(), Len32(S), Len32(OldPattern),
                  Len32(NewPattern), IgnoreCase);
  return R;
}
std::u16string ReplaceTextCopyWide(const std::u16string& S, const std::u16string& OldPattern,
                                   const std::u16string& NewPattern, bool IgnoreCase) {
  std::u16string R;
  ReplaceTextBufT(R, S.data(), OldPattern.data(), NewPattern.data(), Len32(S), Len32(OldPattern),
                  Len32(NewPattern), IgnoreCase);
  return R;
}

// ---------------------------------------------------------------------------
// Replacing and translating characters

void ReplaceCharAnsi(std::string& S, char OldChar, char NewChar, bool IgnoreCase) {
  ReplaceCharT(S, OldChar, NewChar, IgnoreCase);
}
void ReplaceCharWide(std::u16string& S, char16_t OldChar, char16_t NewChar, bool IgnoreCase) {
  ReplaceCharT(S, OldChar, NewChar, IgnoreCase);
}
std::string ReplaceCharCopyAnsi(const std::string& S, char OldChar, char NewChar, bool IgnoreCase) {
  std::string R(S);
  ReplaceCharT(R, OldChar, NewChar, IgnoreCase);
  return R;
}
std::u16string ReplaceCharCopyWide(const std::u16string& S, char16_t OldChar, char16_t NewChar,
                                   bool IgnoreCase) {
  std::u16string R(S);
  ReplaceCharT(R, OldChar, NewChar, IgnoreCase);
  return R;
}
void ReplaceCharsAnsi(std::string& S, const TSetOfChar& Chars, char NewChar) {
  ReplaceCharsT<TInAnsi>(S, Chars, NewChar);
}
void ReplaceCharsWide(std::u16string& S, const TSetOfChar& Chars, char16_t NewChar) {
  ReplaceCharsT<TInWide>(S, Chars, NewChar);
}
void ReplaceCharsWideCP(std::u16string& S, const TSetOfChar& Chars, char16_t NewChar) {
  ReplaceCharsT<TInWideCP>(S, Chars, NewChar);
}
std::string ReplaceCharsCopyAnsi(const std::string& S, const TSetOfChar& Chars, char NewChar) {
  std::string R(S);
  ReplaceCharsT<TInAnsi>(R, Chars, NewChar);
  return R;
}
std::u16string ReplaceCharsCopyWide(const std::u16string& S, const TSetOfChar& Chars, char16_t NewChar) {
  std::u16string R(S);
  ReplaceCharsT<TInWide>(R, Chars, NewChar);
  return R;
}
char TranslateCharAnsi(char C, const std::string& FromChars, const std::string& ToChars) {
  const size_t K = FromChars.find(C);
  return (K != std::string::npos && K < ToChars.size()) ? ToChars[K] : C;
}
char16_t TranslateCharWide(char16_t C, const std::u16string& FromChars, const std::u16string& ToChars) {
  const size_t K = FromChars.find(C);
  return (K != std::u16string::npos && K < ToChars.size()) ? ToChars[K] : C;
}
std::string TranslateCharsAnsi(const std::string& S, const std::string& FromChars, const std::string& ToChars) {
  return TranslateT(S, FromChars, ToChars);
}
std::u16string TranslateCharsWide(const std::u16string& S, const std::u16string& FromChars,
                                  const std::u16string& ToChars) {
  return TranslateT(S, FromChars, ToChars);
}
std::string CapitalizeWordsAnsi(const std::string& S, const std::string& LowerChars,
                                const std::string& UpperChars, const TSetOfChar& Delimiters) {
  return CapitalizeWordsT<TInAnsi>(S, LowerChars, UpperChars, Delimiters);
}
std::u16string CapitalizeWordsWide(const std::u16string& S, const std::u16string& LowerChars,
                                   const std::u16string& UpperChars, const TSetOfChar& Delimiters) {
  return CapitalizeWordsT<TInWide>(S, LowerChars, UpperChars, Delimiters);
}
std::u16string CapitalizeWordsWideCP(const std::u16string& S, const std::u16string& LowerChars,
                                     const std::u16string& UpperChars, const TSetOfChar& Delimiters) {
  return CapitalizeWordsT<TInWideCP>(S, LowerChars, UpperChars, Delimiters);
}

// ---------------------------------------------------------------------------
// Counting

int32_t CountCharAnsi(const std::string& S, char C) { return static_cast<int32_t>(std::count(S.begin(), S.end(), C)); }
int32_t CountCharWide(const std::u16string& S, char16_t C) {
  return static_cast<int32_t>(std::count(S.begin(), S.end(), C));
}
int32_t CountCharsInSetAnsi(const std::string& S, const TSetOfChar& Chars) { return CountInSetT<TInAnsi>(S, Chars); }
int32_t CountCharsInSetWide(const std::u16string& S, const TSetOfChar& Chars) {
  return CountInSetT<TInWide>(S, Chars);
}
int32_t CountCharsInSetWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return CountInSetT<TInWideCP>(S, Chars);
}
int32_t CountWordsAnsi(const std::string& S, const TSetOfChar& Delimiters) {
  return CountWordsT<TInAnsi>(S, Delimiters);
}
int32_t CountWordsWide(const std::u16string& S, const TSetOfChar& Delimiters) {
  return CountWordsT<TInWide>(S, Delimiters);
}
int32_t CountWordsWideCP(const std::u16string& S, const TSetOfChar& Delimiters) {
  return CountWordsT<TInWideCP>(S, Delimiters);
}

// ---------------------------------------------------------------------------
// Positions

int32_t PosCharAnsi(char C, const std::string& S, int32_t Offset) { return PosCharT(C, S, Offset); }
int32_t PosCharWide(char16_t C, const std::u16string& S, int32_t Offset) { return PosCharT(C, S, Offset); }
int32_t PosSetAnsi(const TSetOfChar& Chars, const std::string& S, int32_t Offset) {
  return PosFromT(S, Offset, [&Chars](char X) { return TInAnsi::Has(Chars, X); });
}
int32_t PosSetWide(const TSetOfChar& Chars, const std::u16string& S, int32_t Offset) {
  return PosFromT(S, Offset, [&Chars](char16_t X) { return TInWide::Has(Chars, X); });
}
int32_t PosStrAnsi(const std::string& SubStr, const std::string& S) { return PosStrExT(SubStr, S, 1); }
int32_t PosStrWide(const std::u16string& SubStr, const std::u16string& S) { return PosStrExT(SubStr, S, 1); }
int32_t PosStrExAnsi(const std::string& SubStr, const std::string& S, int32_t Offset) {
  return PosStrExT(SubStr, S, Offset);
}
int32_t PosStrExWide(const std::u16string& SubStr, const std::u16string& S, int32_t Offset) {
  return PosStrExT(SubStr, S, Offset);
}
int32_t FindCharInSetExAnsi(const TSetOfChar& Chars, const std::string& S, int32_t Start, bool Forward,
                            int32_t Skip) {
  return FindInSetExT<TInAnsi>(Chars, S, Start, Forward, Skip);
}
int32_t FindCharInSetExWide(const TSetOfChar& Chars, const std::u16string& S, int32_t Start, bool Forward,
                            int32_t Skip) {
  return FindInSetExT<TInWide>(Chars, S, Start, Forward, Skip);
}
const char* SearchBufAnsi(const char* Data, const char* SubStr, int32_t DataLen, int32_t SubLen) {
  return SearchBufT(Data, SubStr, DataLen, SubLen);
}
const char16_t* SearchBufWide(const char16_t* Data, const char16_t* SubStr, int32_t DataLen, int32_t SubLen) {
  return SearchBufT(Data, SubStr, DataLen, SubLen);
}

// ---------------------------------------------------------------------------
// Membership in a list

bool IndexInArrayAnsi(const std::string& S, const std::vector<std::string>& Items, int32_t& Index) {
  return IndexInT(S, Items, Index, ExactEqual);
}
bool InArrayAnsi(const std::string& S, const std::vector<std::string>& Items) {
  int32_t Ignored;
  return IndexInT(S, Items, Ignored, ExactEqual);
}
bool IndexInListAnsi(const std::string& S, std::initializer_list<std::string_view> Items, int32_t& Index) {
  return IndexInT(S, Items, Index, ExactEqual);
}
bool InListAnsi(const std::string& S, std::initializer_list<std::string_view> Items) {
  int32_t Ignored;
  return IndexInT(S, Items, Ignored, ExactEqual);
}
bool IndexInListWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items,
                     int32_t& Index) {
  return IndexInT(S, Items, Index, ExactEqual);
}
bool InListWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items) {
  int32_t Ignored;
  return IndexInT(S, Items, Ignored, ExactEqual);
}
bool IndexInArrayTextAnsi(const std::string& S, const std::vector<std::string>& Items, int32_t& Index) {
  return IndexInT(S, Items, Index, AsciiTextEqual);
}
bool InArrayTextAnsi(const std::string& S, const std::vector<std::string>& Items) {
  int32_t Ignored;
  return IndexInT(S, Items, Ignored, AsciiTextEqual);
}
bool IndexInListTextAnsi(const std::string& S, std::initializer_list<std::string_view> Items,
                         int32_t& Index) {
  return IndexInT(S, Items, Index, AsciiTextEqual);
}
bool InListTextAnsi(const std::string& S, std::initializer_list<std::string_view> Items) {
  int32_t Ignored;
  return IndexInT(S, Items, Ignored, AsciiTextEqual);
}
bool IndexInListTextWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items,
                         int32_t& Index) {
  return IndexInT(S, Items, Index, CollateTextEqual);
}
bool InListTextWide(const std::u16string& S, std::initializer_list<std::u16string_view> Items) {
  int32_t Ignored;
  return IndexInT(S, Items, Ignored, CollateTextEqual);
}
