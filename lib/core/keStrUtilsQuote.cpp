/*
 * Quotes text by doubling the quote character, removes quotes again, steps over quoted sections
 * while text is scanned, and finds the end of bracketed sections. The exported Ansi, Raw and Wide
 * functions are thin wrappers that instantiate the templates in the anonymous namespace for char
 * or char16_t. Dequoting and token extraction both go through ExtractQuotedT or SkipQuotedT.
 * Bracket search calls SkipQuotedT for every character in the given quote set, so brackets inside
 * quotes are not counted. The two constant sets are built at compile time and only read
 * afterwards.
 */
#include "keStrUtilsQuote.h"

#include <algorithm>
#include <type_traits>

#include "Unicode.h"

namespace {

template <class Ch>
using TStr = std::basic_string<Ch>;

// The byte form defers to InCharSet; note that its argument order is the reverse of InSet's.
inline bool InSet(const TSetOfChar& Set, char C) { return InCharSet(C, Set); }
// A UTF-16 unit is tested by its value and only below 256. For example, char16_t 171 is a member
// of QuoteChars, but U+0414 never is.
inline bool InSet(const TSetOfChar& Set, char16_t C) { return C < 256 && Set.Has(static_cast<unsigned char>(C)); }

template <class Ch>
TStr<Ch> QuoteStrT(const TStr<Ch>& S, Ch Quote) {
  // Counting the quotes first makes the reserve exact: "a'b" with Quote ' has N = 1, so 3 + 1 + 2
  // = 6 units, giving 'a''b'.
  const size_t N = static_cast<size_t>(std::count(S.begin(), S.end(), Quote));
  TStr<Ch> R;
  R.reserve(S.size() + N + 2);
  R.push_back(Quote);
  for (Ch C : S) {
    if (C == Quote) R.push_back(Quote);
    R.push_back(C);
  }
  R.push_back(Quote);
  return R;
}

template <class Ch>
bool NeedsQuotes(const TStr<Ch>& S, Ch Quote, Ch Delimiter) {
  // An empty S never needs quotes, so QuoteIfNeeded returns an empty text unquoted.
  return std::any_of(S.begin(), S.end(),
                     [=](Ch C) { return C == Delimiter || C == Quote || InSet(QuoteTriggerChars, C); });
}

template <class Ch>
TStr<Ch> QuoteIfNeededT(const TStr<Ch>& S, Ch Quote, Ch Delimiter) {
  return NeedsQuotes(S, Quote, Delimiter) ? QuoteStrT(S, Quote) : S;
}

template <class Ch>
int32_t QuotedLengthT(const TStr<Ch>& S, Ch Quote, Ch Delimiter) {
  const int64_t N = std::count(S.begin(), S.end(), Quote);
  const int64_t Len = static_cast<int64_t>(S.size());
  // When S holds Quote, NeedsQuotes is already true, so Len + N + 2 can be returned without a
  // second scan. For example, "a,b" with Delimiter ',' and no quotes gives 3 + 2 = 5. The counts
  // are 64-bit until they are narrowed to int32_t.
  if (N > 0) return static_cast<int32_t>(Len + N + 2);
  return static_cast<int32_t>(NeedsQuotes(S, Quote, Delimiter) ? Len + 2 : Len);
}

// Quoted-text extraction from P (which must be on Quote) up to PEnd, or up to
// the terminating zero when PEnd is null. A doubled Quote gives one Quote;
// any other Quote closes the section and P moves past it.
template <class Ch>
TStr<Ch> ExtractQuotedT(const Ch*& P, const Ch* PEnd, Ch Quote) {
  TStr<Ch> R;
  // With PEnd null, the end test reads *X, so the text must be zero-terminated.
  auto AtEnd = [PEnd](const Ch* X) { return PEnd ? X >= PEnd : *X == 0; };
  if (P == nullptr || AtEnd(P) || *P != Quote) return R;
  const Ch* Q = P + 1;
  while (!AtEnd(Q)) {
    const Ch C = *Q++;
    if (C == Quote) {
      // For 'it''s' this yields it's, with P just past the last quote. If no closing quote comes,
      // the loop ends at the end of the text and R holds everything after the opening quote.
      if (AtEnd(Q) || *Q != Quote) break;  // the closing quote
      ++Q;                                 // a doubled quote
    }
    R.push_back(C);
  }
  P = Q;
  return R;
}

template <class Ch>
TStr<Ch> DequoteT(const TStr<Ch>& S, Ch Quote) {
  if (S.empty()) return S;
  // "''" needs its own case because extraction yields an empty text, which the check below would
  // turn back into S.
  if (S.size() == 2 && S[0] == Quote && S[1] == Quote) return TStr<Ch>();
  if (S.front() == Quote && S.back() == Quote) {
    const Ch* P = S.data();
    TStr<Ch> R = ExtractQuotedT(P, S.data() + S.size(), Quote);
    // Any other empty extraction falls back to S unchanged. Text after the first lone quote is
    // dropped, so 'a'b' gives a.
    if (!R.empty()) return R;
  }
  return S;
}

template <class Ch>
TStr<Ch> DequoteAutoT(const TStr<Ch>& S) {
  // A single quote character, such as "'", passes this test. DequoteT then extracts nothing and
  // returns it unchanged.
  if (S.empty() || !InSet(QuoteChars, S.front()) || S.back() != S.front()) return S;
  return DequoteT(S, S.front());
}

template <class Ch>
TStr<Ch> DequoteHeadT(const TStr<Ch>& S, int32_t Count) {
  // A head of one character cannot be dequoted, so S is returned. A Count that covers all of S
  // dequotes the whole text.
  if (Count <= 1) return S;
  if (static_cast<size_t>(Count) >= S.size()) return DequoteAutoT(S);
  // For example, "'ab'cd" with Count 4 gives "ab" followed by "cd", that is "abcd".
  return DequoteAutoT(S.substr(0, static_cast<size_t>(Count))) + S.substr(static_cast<size_t>(Count));
}

inline bool IsLineEndOrZero(uint32_t C) { return C == 0 || C == 10 || C == 13; }

// The end of a range (PEnd, when given) counts like the terminating zero: it
// is no quote, so a quote just before it closes the section.
template <class Ch>
void SkipQuotedT(const Ch*& P, const Ch* PEnd, Ch Quote) {
  // P stays where it is when it is null, at the range end, or not on Quote.
  if (P == nullptr || (PEnd && P >= PEnd) || *P != Quote) return;
  auto AtRangeEnd = [PEnd](const Ch* X) { return PEnd && X >= PEnd; };
  const Ch* Q = P + 1;
  // If no closing quote is found, P ends just after the opening quote unless a doubled pair moves
  // this point.
  const Ch* Fallback = Q;
  // CR, LF and zero stop the loop even when a PEnd is given, so a section never spans lines.
  while (!AtRangeEnd(Q) && !IsLineEndOrZero(static_cast<uint32_t>(*Q))) {
    const Ch C = *Q++;
    if (C != Quote) continue;
    if (AtRangeEnd(Q) || *Q != Quote) {
      P = Q;  // closed
      return;
    }
    // For 'a''b followed by LF, the loop stops at LF and P is left on the second apostrophe of the
    // doubled pair.
    Fallback = Q;  // the second quote of a doubled pair
    ++Q;
  }
  P = Fallback;  // unterminated on its line
}

inline bool IsTokenQuote(uint32_t C) { return C == '"' || C == '\''; }

template <class Ch>
TStr<Ch> ExtractQuotedTokenT(const Ch*& P) {
  // Only '"' and '\'' start a token; any other character leaves P unmoved and gives an empty text.
  if (P == nullptr || !IsTokenQuote(static_cast<uint32_t>(*P))) return TStr<Ch>();
  const Ch Q = *P;
  const Ch* Start = P;
  SkipQuotedT(P, static_cast<const Ch*>(nullptr), Q);
  return DequoteT(TStr<Ch>(Start, static_cast<size_t>(P - Start)), Q);
}

template <class Ch>
const Ch* FindBracketEndT(const Ch* P, Ch Open, Ch Close, const TSetOfChar& Quotes) {
  // Depth starts at 1 because P is already past the opening bracket.
  int32_t Depth = 1;
  while (*P != 0 && Depth > 0) {
    const Ch C = *P;
    if (InSet(Quotes, C)) {
      // P is on its own quote here, so SkipQuotedT always advances it by at least one unit; the
      // loop cannot stall.
      SkipQuotedT(P, static_cast<const Ch*>(nullptr), C);
      continue;
    }
    if (C == Open)
      ++Depth;
    else if (C == Close)
      --Depth;
    // When Depth reaches 0, P is left on the closing bracket. From just after the first '(' in
    // "(a(b)c)", depth goes 2 then 1 then 0, and P stops on the final ')'.
    if (Depth > 0) ++P;
  }
  return P;
}

template <class Ch>
void SkipBracketedT(const Ch*& P, const TSetOfChar& Quotes) {
  if (P == nullptr) return;
  char Byte;
  // A UTF-16 unit is narrowed through the system code page so the four byte brackets can be
  // recognised.
  if constexpr (std::is_same_v<Ch, char>)
    Byte = *P;
  else
    Byte = NarrowCharSys(*P);
  const char Partner = (Byte == '(' || Byte == '<' || Byte == '[' || Byte == '{') ? ClosingBracketFor(Byte) : 0;
  if (Partner == 0) return;
  const Ch Close = static_cast<Ch>(static_cast<unsigned char>(Partner));
  // Passing *P as Open keeps the opening bracket in the caller's unit type.
  P = FindBracketEndT(P + 1, *P, Close, Quotes);
  // P steps past Close only when it was found; at the terminating zero P stays on the zero.
  if (*P == Close) ++P;
}

template <class Ch>
TStr<Ch> ExtractBracketedT(const Ch*& P, const TSetOfChar& Quotes) {
  const Ch* Start = P;
  SkipBracketedT(P, Quotes);
  // An unmoved P means there was no opening bracket, so an empty text is returned.
  return P == Start ? TStr<Ch>() : TStr<Ch>(Start, static_cast<size_t>(P - Start));
}

}  // namespace

constinit const TSetOfChar QuoteTriggerChars =
    TSetOfChar().Include(9).Include(32).Include(34).Include(39).Include(44).Include(58).Include(59)
        .Include(96).Include(124).Include(126).Include(160).Include(171).Include(180).Include(187);
constinit const TSetOfChar QuoteChars =
    TSetOfChar().Include(34).Include(39).Include(96).Include(171).Include(180).Include(187);

// ---------------------------------------------------------------------------
// Quoting

std::string QuoteStrAnsi(const std::string& S, char Quote) { return QuoteStrT(S, Quote); }
std::string QuoteStrRaw(const std::string& S, char Quote) { return QuoteStrT(S, Quote); }
std::u16string QuoteStrWide(const std::u16string& S, char16_t Quote) { return QuoteStrT(S, Quote); }
std::string QuoteIfNeededAnsi(const std::string& S, char Quote, char Delimiter) {
  return QuoteIfNeededT(S, Quote, Delimiter);
}
std::string QuoteIfNeededRaw(const std::string& S, char Quote, char Delimiter) {
  return QuoteIfNeededT(S, Quote, Delimiter);
}
std::u16string QuoteIfNeededWide(const std::u16string& S, char16_t Quote, char16_t Delimiter) {
  return QuoteIfNeededT(S, Quote, Delimiter);
}
int32_t QuotedLengthAnsi(const std::string& S, char Quote, char Delimiter) {
  return QuotedLengthT(S, Quote, Delimiter);
}
int32_t QuotedLengthWide(const std::u16string& S, char16_t Quote, char16_t Delimiter) {
  return QuotedLengthT(S, Quote, Delimiter);
}

// ---------------------------------------------------------------------------
// Dequoting

std::string DequoteAnsi(const std::string& S, char Quote) { return DequoteT(S, Quote); }
std::string DequoteRaw(const std::string& S, char Quote) { return DequoteT(S, Quote); }
std::u16string DequoteWide(const std::u16string& S, char16_t Quote) { return DequoteT(S, Quote); }
std::u16string DequoteWideByteQuote(const std::u16string& S, char Quote) {
  return DequoteT(S, WidenCharSys(static_cast<unsigned char>(Quote)));
}
std::string DequoteAutoAnsi(const std::string& S) { return DequoteAutoT(S); }
std::string DequoteAutoRaw(const std::string& S) { return DequoteAutoT(S); }
std::u16string DequoteAutoWide(const std::u16string& S) { return DequoteAutoT(S); }
std::string DequoteHeadAnsi(const std::string& S, int32_t Count) { return DequoteHeadT(S, Count); }
std::string DequoteHeadRaw(const std::string& S, int32_t Count) { return DequoteHeadT(S, Count); }
std::u16string DequoteHeadWide(const std::u16string& S, int32_t Count) { return DequoteHeadT(S, Count); }
std::u16string ExtractQuotedWide(const char16_t*& P, char16_t Quote) {
  return ExtractQuotedT(P, static_cast<const char16_t*>(nullptr), Quote);
}

// ---------------------------------------------------------------------------
// Stepping over quoted sections

void SkipQuotedAnsi(const char*& P, char Quote) { SkipQuotedT(P, static_cast<const char*>(nullptr), Quote); }
void SkipQuotedWide(const char16_t*& P, char16_t Quote) {
  SkipQuotedT(P, static_cast<const char16_t*>(nullptr), Quote);
}
void SkipQuotedAnsi(const char*& P, const char* PEnd, char Quote) { SkipQuotedT(P, PEnd, Quote); }
void SkipQuotedWide(const char16_t*& P, const char16_t* PEnd, char16_t Quote) { SkipQuotedT(P, PEnd, Quote); }
void SkipQuotedAutoAnsi(const char*& P) {
  // The cast to unsigned char keeps bytes above 127 from becoming negative codes before the quote
  // test.
  if (P && IsTokenQuote(static_cast<unsigned char>(*P))) SkipQuotedAnsi(P, *P);
}
void SkipQuotedAutoWide(const char16_t*& P) {
  if (P && IsTokenQuote(*P)) SkipQuotedWide(P, *P);
}
std::string ExtractQuotedTokenAnsi(const char*& P) { return ExtractQuotedTokenT(P); }
std::u16string ExtractQuotedTokenWide(const char16_t*& P) { return ExtractQuotedTokenT(P); }

// ---------------------------------------------------------------------------
// Brackets

char OpenBracketOfType(TBracketType BracketType) {
  switch (BracketType) {
    case btRound: return '(';
    case btSquare: return '[';
    case btCorner: return '<';
  }
  // Values outside the three enumerators fall back to the round bracket, and CloseBracketOfType
  // does the same.
  return '(';
}
char CloseBracketOfType(TBracketType BracketType) {
  switch (BracketType) {
    case btRound: return ')';
    case btSquare: return ']';
    case btCorner: return '>';
  }
  return ')';
}
char OpeningBracketFor(char C) {
  switch (C) {
    case ')': return '(';
    case '>': return '<';
    case ']': return '[';
    case '}': return '{';
    default: return 0;
  }
}
char ClosingBracketFor(char C) {
  switch (C) {
    case '(': return ')';
    case '<': return '>';
    case '[': return ']';
    case '{': return '}';
    default: return 0;
  }
}
const char* FindBracketEndAnsi(const char* P, char Open, char Close, const TSetOfChar& QuoteChars) {
  return FindBracketEndT(P, Open, Close, QuoteChars);
}
const char16_t* FindBracketEndWide(const char16_t* P, char16_t Open, char16_t Close,
                                   const TSetOfChar& QuoteChars) {
  return FindBracketEndT(P, Open, Close, QuoteChars);
}
const char* FindBracketEndOfTypeAnsi(const char* P, TBracketType BracketType, const TSetOfChar& QuoteChars) {
  return FindBracketEndT(P, OpenBracketOfType(BracketType), CloseBracketOfType(BracketType), QuoteChars);
}
const char16_t* FindBracketEndOfTypeWide(const char16_t* P, TBracketType BracketType,
                                         const TSetOfChar& QuoteChars) {
  return FindBracketEndT(P, static_cast<char16_t>(OpenBracketOfType(BracketType)),
                         static_cast<char16_t>(CloseBracketOfType(BracketType)), QuoteChars);
}
void SkipBracketedAnsi(const char*& P, const TSetOfChar& QuoteChars) { SkipBracketedT(P, QuoteChars); }
void SkipBracketedWide(const char16_t*& P, const TSetOfChar& QuoteChars) { SkipBracketedT(P, QuoteChars); }
std::string ExtractBracketedAnsi(const char*& P, const TSetOfChar& QuoteChars) {
  return ExtractBracketedT(P, QuoteChars);
}
std::u16string ExtractBracketedWide(const char16_t*& P, const TSetOfChar& QuoteChars) {
  return ExtractBracketedT(P, QuoteChars);
}
