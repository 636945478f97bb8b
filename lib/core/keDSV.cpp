/*
 * Implements the delimited-field routines of keDSV.h as templates over char and char16_t; the
 * public Ansi and Wide overloads only choose the bound and the quote. A text is bounded in one of
 * three ways: a null End (scan to a CR, LF or zero character), an explicit End, or a length that
 * EndOfLen turns into an End. FindFieldEndT, built on SkipPlain and SkipQuoted, is the core scan,
 * and extracting, getting, replacing and splitting fields call it in a loop. Counting and
 * delimiter replacement walk the line one character at a time by the same rule. FieldEndPos and
 * NextField work with 1-based positions into a string.
 */
#include "keDSV.h"

#include <algorithm>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Unicode.h"
#include "WriteRoom.h"
#include "keConvEncoding.h"
#include "keStrUtilsQuote.h"

namespace {

template <class Ch>
using TStr = std::basic_string<Ch>;

// Used by the Ansi overloads that take no Quote argument and, cast to the character type, by
// SplitFieldsT.
constexpr char DQ = '"';

// A line ends at CR, LF, the zero character and, when End is given, at End.
template <class Ch>
inline bool AtLineEnd(const Ch* P, const Ch* End) {
  // End is tested first, so a bounded scan never reads the character at End; with End null only a
  // CR, LF or zero character stops the scan, so unbounded input needs one of them at its end.
  if (End && P >= End) return true;
  const Ch C = *P;
  return C == 0 || C == 10 || C == 13;
}

template <class Ch>
inline const Ch* EndOfLen(const Ch* P, int32_t Len) {
  // A negative Len counts as 0, so End equals P and the line is empty: for Len = -3 every counting
  // overload returns 0.
  return P + std::max<int32_t>(Len, 0);
}

// These two overloads and the QuoteIfNeeded pair below pick the char or char16_t routine, so each
// template can call one name for both character types.
inline void SkipQuoted(const char*& P, const char* End, char Quote) { SkipQuotedAnsi(P, End, Quote); }
inline void SkipQuoted(const char16_t*& P, const char16_t* End, char16_t Quote) { SkipQuotedWide(P, End, Quote); }

// The first character from P on that is a line end, Quote or Delimiter (or
// End). Past its first characters a bounded byte text is scanned sixteen
// bytes at a time, which pays off for long fields only.
template <class Ch>
const Ch* SkipPlain(const Ch* P, const Ch* End, Ch Quote, Ch Delimiter) {
  // The per-character stop rule: a quote, the delimiter, CR (13), LF (10) or the zero character,
  // the same five that the block search compares against.
  auto Stops = [Quote, Delimiter](Ch C) { return C == Quote || C == Delimiter || C == 0 || C == 10 || C == 13; };
#if defined(__SSE2__)
  // The block search is compiled only for byte text; char16_t text always takes the scalar loop at
  // the end.
  if constexpr (std::is_same_v<Ch, char>) {
    // Unbounded text also takes the scalar loop, because the 16-byte loads below need End to know
    // that a whole block lies inside the text.
    if (End) {
      // When 8 or fewer characters remain, Short is End and this loop alone does the scan; the
      // later loops then find P already at End.
      for (const Ch* Short = End - P > 8 ? P + 8 : End; P < Short; ++P)
        if (Stops(*P)) return P;
      const TReadSpan Span(P, End);
      // Each stop character is broadcast to all 16 lanes, so one compare tests every byte of a
      // block against it.
      const __m128i VQ = _mm_set1_epi8(Quote), VD = _mm_set1_epi8(Delimiter);
      const __m128i VCR = _mm_set1_epi8(13), VLF = _mm_set1_epi8(10), VZ = _mm_setzero_si128();
      // Only whole blocks are loaded; a tail of fewer than 16 bytes falls through to the scalar
      // loop.
      for (; End - P >= 16; P += 16) {
        Span.Check(P, 16);
        const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        const __m128i Hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(X, VQ), _mm_cmpeq_epi8(X, VD)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(X, VCR), _mm_cmpeq_epi8(X, VLF)),
                                                      _mm_cmpeq_epi8(X, VZ)));
        // Every byte that matched any stop sets one bit of Mask, bit i for byte i, and the lowest
        // set bit is the first stop in text order. For example, Mask 0x0024 gives __builtin_ctz 2
        // and returns P + 2, while Mask 0 means the block has no stop.
        if (const int Mask = _mm_movemask_epi8(Hit)) return P + __builtin_ctz(static_cast<unsigned>(Mask));
      }
    }
  }
#endif
  // The scalar scan handles wide text, unbounded text and the tail of a bounded byte text; it
  // returns End when no stop character comes before it.
  for (; !(End && P >= End); ++P)
    if (Stops(*P)) break;
  return P;
}

template <class Ch>
const Ch* FindFieldEndT(const Ch* P, const Ch* End, Ch Quote, Ch Delimiter) {
  // A null line has no field, and the null pointer comes back as its end.
  if (P == nullptr) return P;
  for (;;) {
    // Each pass skips plain text up to a stop character; the loop ends only at a line end or at a
    // delimiter found outside quotes.
    P = SkipPlain(P, End, Quote, Delimiter);
    // The delimiter is tested before the quote.
    if (AtLineEnd(P, End) || *P == Delimiter) return P;
    // Here P is on a Quote that is not the delimiter; the quoted section is stepped over whole,
    // delimiters inside it included, and the plain scan resumes after it. For example, with ','
    // the field ab"c,d",e ends at the comma before e.
    SkipQuoted(P, End, Quote);
  }
}

// Walks the line as the field-end search does, calling OnDelimiter for every
// delimiter outside quoted sections; returns their number.
template <class Ch, class Fn>
int32_t WalkDelimiters(const Ch* P, const Ch* End, Ch Quote, Ch Delimiter, Fn OnDelimiter) {
  // Walks the line one character at a time by the rule of FindFieldEndT, testing the delimiter
  // before the quote. For a,"b,c",d with ',' OnDelimiter sees the commas at offsets 1 and 7, and 2
  // is returned.
  int32_t N = 0;
  if (P == nullptr) return 0;
  while (!AtLineEnd(P, End)) {
    if (*P == Delimiter) {
      OnDelimiter(P);
      ++N;
      // The walk steps past the delimiter right after OnDelimiter, so a callback that overwrites
      // it does not change the scan.
      ++P;
    } else if (*P == Quote) {
      SkipQuoted(P, End, Quote);
    } else {
      ++P;
    }
  }
  return N;
}

template <class Ch>
int32_t CountDelimitersT(const Ch* P, const Ch* End, Ch Quote, Ch Delimiter) {
  return WalkDelimiters(P, End, Quote, Delimiter, [](const Ch*) {});
}

// The delimiters plus one when the line is not empty.
template <class Ch>
int32_t CountFieldsT(const Ch* P, const Ch* End, Ch Quote, Ch Delimiter) {
  // An empty line has no fields, but "," has two empty ones (1 + 1), and "a," also gives 2.
  if (P == nullptr || AtLineEnd(P, End)) return 0;
  return CountDelimitersT(P, End, Quote, Delimiter) + 1;
}

template <class Ch>
int32_t ReplaceDelimitersT(Ch* P, const Ch* End, Ch Quote, Ch Delimiter, Ch NewChar) {
  // The walk reads through a const view while the callback writes NewChar through the writable P
  // at the same offset, At - P. The walk has already passed each delimiter it replaces, so a
  // NewChar that is a line end, a quote or the delimiter does not change the count.
  return WalkDelimiters(static_cast<const Ch*>(P), End, Quote, Delimiter,
                        [P, NewChar](const Ch* At) { P[At - P] = NewChar; });
}

template <class Ch>
int32_t ReplaceDelimitersStrT(const TStr<Ch>& S, TStr<Ch>& R, Ch Quote, Ch Delimiter, Ch NewChar) {
  // The edit is made on a copy, so S is left alone even when S and R are the same string. The
  // copy's size bounds the scan, which still stops at its first CR, LF or zero character, leaving
  // later delimiters as they are.
  TStr<Ch> Copy(S);
  const int32_t N = ReplaceDelimitersT(Copy.data(), Copy.data() + Copy.size(), Quote, Delimiter, NewChar);
  R = std::move(Copy);
  return N;
}

template <class Ch>
void ExtractFieldT(TStr<Ch>& Field, const Ch*& P, const Ch* End, Ch Quote, Ch Delimiter) {
  if (P == nullptr) {
    Field.clear();
    return;
  }
  const Ch* E = FindFieldEndT(P, End, Quote, Delimiter);
  Field.assign(P, static_cast<size_t>(E - P));
  // For ab,cd the first call gives ab and leaves P on c; the second gives cd and leaves P at the
  // line end.
  P = E;
  // At a line end P stays put, so another call returns an empty field without moving; callers loop
  // while not AtLineEnd, as SplitFieldsT does. After a final delimiter, as in ab, the pointer
  // lands on the line end, so that loop never returns the empty last field.
  if (!AtLineEnd(E, End)) ++P;  // E is on the delimiter
}

template <class Ch>
int32_t FieldEndPosT(const TStr<Ch>& S, int32_t Pos, Ch Quote, Ch Delimiter) {
  const int32_t Len = static_cast<int32_t>(S.size());
  // A Pos of Len + 1 points at the end of S and yields Len + 1; any larger Pos is returned
  // unchanged without a scan.
  if (Pos > Len + 1) return Pos;
  const int32_t Start = std::max(Pos, 1);
  // The pointer is turned back into a 1-based position: for S = ab,c and Pos = 1 the comma at
  // index 2 gives 3, and Pos = 4 gives Len + 1 = 5. A zero character inside S ends the scan at its
  // own position.
  const Ch* E = FindFieldEndT(S.data() + (Start - 1), S.data() + S.size(), Quote, Delimiter);
  return static_cast<int32_t>(E - S.data()) + 1;
}

template <class Ch>
int32_t NextFieldT(TStr<Ch>& Field, const TStr<Ch>& S, int32_t& Pos, Ch Quote, Ch Delimiter) {
  if (Pos <= 0) Pos = 1;
  // E equals Pos when the field is empty: Pos sits on the field's ending character, or Pos lies
  // beyond Len + 1.
  int32_t E = FieldEndPosT(S, Pos, Quote, Delimiter);
  if (E > Pos)
    Field.assign(S, static_cast<size_t>(Pos - 1), static_cast<size_t>(E - Pos));
  else
    Field.clear();
  // Only a delimiter is stepped over, and E <= size keeps S[E - 1] inside S. For S = ab,c, Pos 1
  // gives Field ab and Pos 4, then Pos 4 gives Field c and Pos 5 (Len + 1). At a CR, LF or zero
  // character E equals Pos and Pos does not move, which StrToEncodeTypesEx relies on to stop.
  if (E <= static_cast<int32_t>(S.size()) && S[E - 1] == Delimiter) ++E;
  Pos = E;
  return E;
}

template <class Ch>
void GetFieldT(TStr<Ch>& Field, const Ch* P, const Ch* End, int32_t Index, Ch Quote, Ch Delimiter) {
  // Clearing first means that every path finding no field leaves Field empty: a null P, an Index
  // past the last field, or a negative Index, which never counts down to 0.
  Field.clear();
  if (P == nullptr) return;
  while (!AtLineEnd(P, End)) {
    const Ch* E = FindFieldEndT(P, End, Quote, Delimiter);
    // Index counts down once per field passed: for a,b,c with Index 2, a and b are skipped and c
    // is returned.
    if (Index == 0) {
      Field.assign(P, static_cast<size_t>(E - P));
      return;
    }
    --Index;
    // A field that ended at the line end was the last one, so any larger Index finds nothing.
    if (AtLineEnd(E, End)) return;
    // After a final delimiter P lands on the line end and the while test stops, so a, with Index 1
    // also comes back empty.
    P = E + 1;  // past the delimiter
  }
}

inline TStr<char> QuoteIfNeeded(const TStr<char>& S, char Quote, char Delimiter) {
  return QuoteIfNeededAnsi(S, Quote, Delimiter);
}
inline TStr<char16_t> QuoteIfNeeded(const TStr<char16_t>& S, char16_t Quote, char16_t Delimiter) {
  return QuoteIfNeededWide(S, Quote, Delimiter);
}

template <class Ch>
void AddFieldT(TStr<Ch>& Line, const TStr<Ch>& Field, Ch Quote, Ch Delimiter) {
  const TStr<Ch> F = QuoteIfNeeded(Field, Quote, Delimiter);
  // Whether Line is empty decides if a delimiter goes first, so appending x to a line whose only
  // field is the empty string gives x, not ,x.
  if (Line.empty()) {
    Line = F;
  } else {
    Line.push_back(Delimiter);
    Line += F;
  }
}

template <class Ch>
void ReplaceFieldT(TStr<Ch>& Line, const TStr<Ch>& Value, int32_t Index, Ch Quote, Ch Delimiter) {
  // Base and End point into Line and are used only until Line is reassigned, which is why the
  // function returns at once after the replacement.
  const Ch* Base = Line.data();
  const Ch* End = Base + Line.size();
  // Counter starts at -1 and goes up once per field, so it holds the 0-based number of the field
  // just found.
  int32_t Counter = -1;
  // A Start equal to Line.size() is still scanned, so the empty field after a final delimiter can
  // be replaced: a, with Index 1 gives a,Value.
  for (size_t Start = 0; Start <= Line.size();) {
    const size_t E = static_cast<size_t>(FindFieldEndT(Base + Start, End, Quote, Delimiter) - Base);
    if (++Counter == Index) {
      // Value goes in verbatim, without quoting, between the text before the field and the field's
      // ending character. For a,b with Index 1: Start 2, E 3, giving a,Value.
      Line = Line.substr(0, Start) + Value + Line.substr(E);
      return;
    }
    // Start skips the ending character, whether delimiter, CR, LF or zero character, so Index
    // keeps counting past a line end; after the last field, E + 1 exceeds the size and the loop
    // ends with Line unchanged.
    Start = E + 1;
  }
}

// Split fields lose their quotes; the Ansi form keeps its bytes, and the UTF-16 form is re-encoded
// as UTF-8 for the string list.
inline std::string Dequoted(const std::string& Field) { return DequoteRaw(Field, DQ); }
inline std::string Dequoted(const std::u16string& Field) { return EncodeUtf8(DequoteWide(Field, u'"')); }

template <class Ch>
void SplitFieldsT(const Ch* P, const Ch* End, Ch Delimiter, TStringList& List) {
  // The list is emptied first, so a null or empty line gives an empty list.
  List.Clear();
  if (P == nullptr) return;
  const Ch* Start = P;
  TStr<Ch> Field;
  while (!AtLineEnd(P, End)) {
    ExtractFieldT(Field, P, End, static_cast<Ch>(DQ), Delimiter);
    List.Add(Dequoted(Field));
  }
  // The loop stops as soon as P reaches the line end after a final delimiter, so that empty last
  // field is added here; P > Start keeps P[-1] inside the line. For a,b, the list is a, b and the
  // empty string.
  if (P > Start && P[-1] == Delimiter) List.Add(std::string());
}

}  // namespace

// ---------------------------------------------------------------------------
// Replacing delimiters

int32_t ReplaceDelimitersAnsi(char* P, char Quote, char Delimiter, char NewChar) {
  // Each public overload only forwards: a null End means the scan runs to the first CR, LF or zero
  // character, and the forms without a Quote pass the double quote.
  return ReplaceDelimitersT(P, static_cast<const char*>(nullptr), Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(char* P, char Delimiter, char NewChar) {
  return ReplaceDelimitersT(P, static_cast<const char*>(nullptr), DQ, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(char* P, const char* End, char Quote, char Delimiter, char NewChar) {
  return ReplaceDelimitersT(P, End, Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(char* P, const char* End, char Delimiter, char NewChar) {
  return ReplaceDelimitersT(P, End, DQ, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(char* P, int32_t Len, char Quote, char Delimiter, char NewChar) {
  // The Len forms turn Len into an End; the scan still stops earlier at any CR, LF or zero
  // character within that range.
  return ReplaceDelimitersT(P, EndOfLen<char>(P, Len), Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(char* P, int32_t Len, char Delimiter, char NewChar) {
  return ReplaceDelimitersT(P, EndOfLen<char>(P, Len), DQ, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(const std::string& S, std::string& R, char Quote, char Delimiter, char NewChar) {
  return ReplaceDelimitersStrT(S, R, Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersAnsi(const std::string& S, std::string& R, char Delimiter, char NewChar) {
  return ReplaceDelimitersStrT(S, R, DQ, Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(char16_t* P, char16_t Quote, char16_t Delimiter, char16_t NewChar) {
  return ReplaceDelimitersT(P, static_cast<const char16_t*>(nullptr), Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(char16_t* P, char16_t Delimiter, char16_t NewChar) {
  return ReplaceDelimitersT(P, static_cast<const char16_t*>(nullptr), u'"', Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter,
                              char16_t NewChar) {
  return ReplaceDelimitersT(P, End, Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(char16_t* P, const char16_t* End, char16_t Delimiter, char16_t NewChar) {
  return ReplaceDelimitersT(P, End, u'"', Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter, char16_t NewChar) {
  return ReplaceDelimitersT(P, EndOfLen<char16_t>(P, Len), Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(char16_t* P, int32_t Len, char16_t Delimiter, char16_t NewChar) {
  return ReplaceDelimitersT(P, EndOfLen<char16_t>(P, Len), u'"', Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(const std::u16string& S, std::u16string& R, char16_t Quote, char16_t Delimiter,
                              char16_t NewChar) {
  return ReplaceDelimitersStrT(S, R, Quote, Delimiter, NewChar);
}
int32_t ReplaceDelimitersWide(const std::u16string& S, std::u16string& R, char16_t Delimiter, char16_t NewChar) {
  return ReplaceDelimitersStrT(S, R, u'"', Delimiter, NewChar);
}

// ---------------------------------------------------------------------------
// Counting

int32_t CountDelimitersAnsi(const char* P, char Quote, char Delimiter) {
  return CountDelimitersT(P, static_cast<const char*>(nullptr), Quote, Delimiter);
}
int32_t CountDelimitersAnsi(const char* P, char Delimiter) {
  return CountDelimitersT(P, static_cast<const char*>(nullptr), DQ, Delimiter);
}
int32_t CountDelimitersAnsi(const char* P, const char* End, char Quote, char Delimiter) {
  return CountDelimitersT(P, End, Quote, Delimiter);
}
int32_t CountDelimitersAnsi(const char* P, const char* End, char Delimiter) {
  return CountDelimitersT(P, End, DQ, Delimiter);
}
int32_t CountDelimitersAnsi(const char* P, int32_t Len, char Quote, char Delimiter) {
  return CountDelimitersT(P, EndOfLen(P, Len), Quote, Delimiter);
}
int32_t CountDelimitersAnsi(const char* P, int32_t Len, char Delimiter) {
  return CountDelimitersT(P, EndOfLen(P, Len), DQ, Delimiter);
}
int32_t CountDelimitersAnsi(const std::string& S, char Quote, char Delimiter) {
  return CountDelimitersT(S.data(), S.data() + S.size(), Quote, Delimiter);
}
int32_t CountDelimitersAnsi(const std::string& S, char Delimiter) {
  return CountDelimitersT(S.data(), S.data() + S.size(), DQ, Delimiter);
}
int32_t CountDelimitersWide(const char16_t* P, char16_t Quote, char16_t Delimiter) {
  return CountDelimitersT(P, static_cast<const char16_t*>(nullptr), Quote, Delimiter);
}
int32_t CountDelimitersWide(const char16_t* P, char16_t Delimiter) {
  return CountDelimitersT(P, static_cast<const char16_t*>(nullptr), u'"', Delimiter);
}
int32_t CountDelimitersWide(const char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter) {
  return CountDelimitersT(P, End, Quote, Delimiter);
}
int32_t CountDelimitersWide(const char16_t* P, const char16_t* End, char16_t Delimiter) {
  return CountDelimitersT(P, End, u'"', Delimiter);
}
int32_t CountDelimitersWide(const char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter) {
  return CountDelimitersT(P, EndOfLen(P, Len), Quote, Delimiter);
}
int32_t CountDelimitersWide(const char16_t* P, int32_t Len, char16_t Delimiter) {
  return CountDelimitersT(P, EndOfLen(P, Len), u'"', Delimiter);
}
int32_t CountDelimitersWide(const std::u16string& S, char16_t Quote, char16_t Delimiter) {
  return CountDelimitersT(S.data(), S.data() + S.size(), Quote, Delimiter);
}
int32_t CountDelimitersWide(const std::u16string& S, char16_t Delimiter) {
  return CountDelimitersT(S.data(), S.data() + S.size(), u'"', Delimiter);
}

int32_t CountFieldsAnsi(const char* P, char Quote, char Delimiter) {
  return CountFieldsT(P, static_cast<const char*>(nullptr), Quote, Delimiter);
}
int32_t CountFieldsAnsi(const char* P, char Delimiter) {
  return CountFieldsT(P, static_cast<const char*>(nullptr), DQ, Delimiter);
}
int32_t CountFieldsAnsi(const char* P, const char* End, char Quote, char Delimiter) {
  return CountFieldsT(P, End, Quote, Delimiter);
}
int32_t CountFieldsAnsi(const char* P, const char* End, char Delimiter) { return CountFieldsT(P, End, DQ, Delimiter); }
int32_t CountFieldsAnsi(const char* P, int32_t Len, char Quote, char Delimiter) {
  return CountFieldsT(P, EndOfLen(P, Len), Quote, Delimiter);
}
int32_t CountFieldsAnsi(const char* P, int32_t Len, char Delimiter) {
  return CountFieldsT(P, EndOfLen(P, Len), DQ, Delimiter);
}
int32_t CountFieldsAnsi(const std::string& S, char Quote, char Delimiter) {
  return CountFieldsT(S.data(), S.data() + S.size(), Quote, Delimiter);
}
int32_t CountFieldsAnsi(const std::string& S, char Delimiter) {
  return CountFieldsT(S.data(), S.data() + S.size(), DQ, Delimiter);
}
int32_t CountFieldsWide(const char16_t* P, char16_t Quote, char16_t Delimiter) {
  return CountFieldsT(P, static_cast<const char16_t*>(nullptr), Quote, Delimiter);
}
int32_t CountFieldsWide(const char16_t* P, char16_t Delimiter) {
  return CountFieldsT(P, static_cast<const char16_t*>(nullptr), u'"', Delimiter);
}
int32_t CountFieldsWide(const char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter) {
  return CountFieldsT(P, End, Quote, Delimiter);
}
int32_t CountFieldsWide(const char16_t* P, const char16_t* End, char16_t Delimiter) {
  return CountFieldsT(P, End, u'"', Delimiter);
}
int32_t CountFieldsWide(const char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter) {
  return CountFieldsT(P, EndOfLen(P, Len), Quote, Delimiter);
}
int32_t CountFieldsWide(const char16_t* P, int32_t Len, char16_t Delimiter) {
  return CountFieldsT(P, EndOfLen(P, Len), u'"', Delimiter);
}
int32_t CountFieldsWide(const std::u16string& S, char16_t Quote, char16_t Delimiter) {
  return CountFieldsT(S.data(), S.data() + S.size(), Quote, Delimiter);
}
int32_t CountFieldsWide(const std::u16string& S, char16_t Delimiter) {
  return CountFieldsT(S.data(), S.data() + S.size(), u'"', Delimiter);
}

// ---------------------------------------------------------------------------
// Field ends

const char* FindFieldEndAnsi(const char* P, char Quote, char Delimiter) {
  // The result equals P when the field at P is empty, that is, when P already sits on the
  // delimiter or on a line end.
  return FindFieldEndT(P, static_cast<const char*>(nullptr), Quote, Delimiter);
}
const char* FindFieldEndAnsi(const char* P, char Delimiter) {
  return FindFieldEndT(P, static_cast<const char*>(nullptr), DQ, Delimiter);
}
const char* FindFieldEndAnsi(const char* P, const char* End, char Quote, char Delimiter) {
  return FindFieldEndT(P, End, Quote, Delimiter);
}
const char* FindFieldEndAnsi(const char* P, const char* End, char Delimiter) {
  return FindFieldEndT(P, End, DQ, Delimiter);
}
const char* FindFieldEndAnsi(const char* P, int32_t Len, char Quote, char Delimiter) {
  return FindFieldEndT(P, EndOfLen(P, Len), Quote, Delimiter);
}
const char* FindFieldEndAnsi(const char* P, int32_t Len, char Delimiter) {
  return FindFieldEndT(P, EndOfLen(P, Len), DQ, Delimiter);
}
const char16_t* FindFieldEndWide(const char16_t* P, char16_t Quote, char16_t Delimiter) {
  return FindFieldEndT(P, static_cast<const char16_t*>(nullptr), Quote, Delimiter);
}
const char16_t* FindFieldEndWide(const char16_t* P, char16_t Delimiter) {
  return FindFieldEndT(P, static_cast<const char16_t*>(nullptr), u'"', Delimiter);
}
const char16_t* FindFieldEndWide(const char16_t* P, const char16_t* End, char16_t Quote, char16_t Delimiter) {
  return FindFieldEndT(P, End, Quote, Delimiter);
}
const char16_t* FindFieldEndWide(const char16_t* P, const char16_t* End, char16_t Delimiter) {
  return FindFieldEndT(P, End, u'"', Delimiter);
}
const char16_t* FindFieldEndWide(const char16_t* P, int32_t Len, char16_t Quote, char16_t Delimiter) {
  return FindFieldEndT(P, EndOfLen(P, Len), Quote, Delimiter);
}
const char16_t* FindFieldEndWide(const char16_t* P, int32_t Len, char16_t Delimiter) {
  return FindFieldEndT(P, EndOfLen(P, Len), u'"', Delimiter);
}

int32_t FieldEndPosAnsi(const std::string& S, int32_t Pos, char Quote, char Delimiter) {
  return FieldEndPosT(S, Pos, Quote, Delimiter);
}
int32_t FieldEndPosAnsi(const std::string& S, int32_t Pos, char Delimiter) {
  return FieldEndPosT(S, Pos, DQ, Delimiter);
}
int32_t FieldEndPosAnsi(const std::string& S, int32_t Pos, char16_t Quote, char16_t Delimiter) {
  return FieldEndPosT(S, Pos, NarrowCharSys(Quote), NarrowCharSys(Delimiter));
}
int32_t FieldEndPosWide(const std::u16string& S, int32_t Pos, char16_t Quote, char16_t Delimiter) {
  return FieldEndPosT(S, Pos, Quote, Delimiter);
}
int32_t FieldEndPosWide(const std::u16string& S, int32_t Pos, char16_t Delimiter) {
  return FieldEndPosT(S, Pos, u'"', Delimiter);
}

// ---------------------------------------------------------------------------
// Taking fields

void ExtractFieldAnsi(std::string& Field, const char*& P, char Quote, char Delimiter) {
  ExtractFieldT(Field, P, static_cast<const char*>(nullptr), Quote, Delimiter);
}
void ExtractFieldAnsi(std::string& Field, const char*& P, char Delimiter) {
  ExtractFieldT(Field, P, static_cast<const char*>(nullptr), DQ, Delimiter);
}
void ExtractFieldAnsi(std::string& Field, const char*& P, const char* End, char Quote, char Delimiter) {
  ExtractFieldT(Field, P, End, Quote, Delimiter);
}
void ExtractFieldAnsi(std::string& Field, const char*& P, const char* End, char Delimiter) {
  ExtractFieldT(Field, P, End, DQ, Delimiter);
}
void ExtractFieldAnsi(std::string& Field, const char*& P, int32_t Len, char Quote, char Delimiter) {
  ExtractFieldT(Field, P, EndOfLen(P, Len), Quote, Delimiter);
}
void ExtractFieldAnsi(std::string& Field, const char*& P, int32_t Len, char Delimiter) {
  ExtractFieldT(Field, P, EndOfLen(P, Len), DQ, Delimiter);
}
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, char16_t Quote, char16_t Delimiter) {
  ExtractFieldT(Field, P, static_cast<const char16_t*>(nullptr), Quote, Delimiter);
}
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, char16_t Delimiter) {
  ExtractFieldT(Field, P, static_cast<const char16_t*>(nullptr), u'"', Delimiter);
}
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, const char16_t* End, char16_t Quote,
                      char16_t Delimiter) {
  ExtractFieldT(Field, P, End, Quote, Delimiter);
}
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, const char16_t* End, char16_t Delimiter) {
  ExtractFieldT(Field, P, End, u'"', Delimiter);
}
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, int32_t Len, char16_t Quote, char16_t Delimiter) {
  ExtractFieldT(Field, P, EndOfLen(P, Len), Quote, Delimiter);
}
void ExtractFieldWide(std::u16string& Field, const char16_t*& P, int32_t Len, char16_t Delimiter) {
  ExtractFieldT(Field, P, EndOfLen(P, Len), u'"', Delimiter);
}

int32_t NextFieldAnsi(std::string& Field, const std::string& S, int32_t& Pos, char Quote, char Delimiter) {
  return NextFieldT(Field, S, Pos, Quote, Delimiter);
}
int32_t NextFieldAnsi(std::string& Field, const std::string& S, int32_t& Pos, char Delimiter) {
  return NextFieldT(Field, S, Pos, DQ, Delimiter);
}
int32_t NextFieldWide(std::u16string& Field, const std::u16string& S, int32_t& Pos, char16_t Quote,
                      char16_t Delimiter) {
  return NextFieldT(Field, S, Pos, Quote, Delimiter);
}
int32_t NextFieldWide(std::u16string& Field, const std::u16string& S, int32_t& Pos, char16_t Delimiter) {
  return NextFieldT(Field, S, Pos, u'"', Delimiter);
}

void GetFieldAnsi(std::string& Field, const char* P, int32_t Index, char Quote, char Delimiter) {
  GetFieldT(Field, P, static_cast<const char*>(nullptr), Index, Quote, Delimiter);
}
void GetFieldAnsi(std::string& Field, const char* P, int32_t Index, char Delimiter) {
  GetFieldT(Field, P, static_cast<const char*>(nullptr), Index, DQ, Delimiter);
}
void GetFieldAnsi(std::string& Field, const char* P, const char* End, int32_t Index, char Quote, char Delimiter) {
  GetFieldT(Field, P, End, Index, Quote, Delimiter);
}
void GetFieldAnsi(std::string& Field, const char* P, const char* End, int32_t Index, char Delimiter) {
  GetFieldT(Field, P, End, Index, DQ, Delimiter);
}
void GetFieldAnsi(std::string& Field, const char* P, int32_t Len, int32_t Index, char Quote, char Delimiter) {
  GetFieldT(Field, P, EndOfLen(P, Len), Index, Quote, Delimiter);
}
void GetFieldAnsi(std::string& Field, const char* P, int32_t Len, int32_t Index, char Delimiter) {
  GetFieldT(Field, P, EndOfLen(P, Len), Index, DQ, Delimiter);
}
void GetFieldAnsi(std::string& Field, const std::string& S, int32_t Index, char Quote, char Delimiter) {
  GetFieldT(Field, S.data(), S.data() + S.size(), Index, Quote, Delimiter);
}
void GetFieldAnsi(std::string& Field, const std::string& S, int32_t Index, char Delimiter) {
  GetFieldT(Field, S.data(), S.data() + S.size(), Index, DQ, Delimiter);
}
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Index, char16_t Quote, char16_t Delimiter) {
  GetFieldT(Field, P, static_cast<const char16_t*>(nullptr), Index, Quote, Delimiter);
}
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Index, char16_t Delimiter) {
  GetFieldT(Field, P, static_cast<const char16_t*>(nullptr), Index, u'"', Delimiter);
}
void GetFieldWide(std::u16string& Field, const char16_t* P, const char16_t* End, int32_t Index, char16_t Quote,
                  char16_t Delimiter) {
  GetFieldT(Field, P, End, Index, Quote, Delimiter);
}
void GetFieldWide(std::u16string& Field, const char16_t* P, const char16_t* End, int32_t Index,
                  char16_t Delimiter) {
  GetFieldT(Field, P, End, Index, u'"', Delimiter);
}
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Len, int32_t Index, char16_t Quote,
                  char16_t Delimiter) {
  GetFieldT(Field, P, EndOfLen(P, Len), Index, Quote, Delimiter);
}
void GetFieldWide(std::u16string& Field, const char16_t* P, int32_t Len, int32_t Index, char16_t Delimiter) {
  GetFieldT(Field, P, EndOfLen(P, Len), Index, u'"', Delimiter);
}
void GetFieldWide(std::u16string& Field, const std::u16string& S, int32_t Index, char16_t Quote,
                  char16_t Delimiter) {
  GetFieldT(Field, S.data(), S.data() + S.size(), Index, Quote, Delimiter);
}
void GetFieldWide(std::u16string& Field, const std::u16string& S, int32_t Index, char16_t Delimiter) {
  GetFieldT(Field, S.data(), S.data() + S.size(), Index, u'"', Delimiter);
}

// ---------------------------------------------------------------------------
// Changing lines

void AddFieldAnsi(std::string& Line, const std::string& Field, char Quote, char Delimiter) {
  AddFieldT(Line, Field, Quote, Delimiter);
}
void AddFieldAnsi(std::string& Line, const std::string& Field, char Delimiter) {
  AddFieldT(Line, Field, DQ, Delimiter);
}
void AddFieldWide(std::u16string& Line, const std::u16string& Field, char16_t Quote, char16_t Delimiter) {
  AddFieldT(Line, Field, Quote, Delimiter);
}
void AddFieldWide(std::u16string& Line, const std::u16string& Field, char16_t Delimiter) {
  AddFieldT(Line, Field, u'"', Delimiter);
}
void ReplaceFieldAnsi(std::string& Line, const std::string& Value, int32_t Index, char Quote, char Delimiter) {
  ReplaceFieldT(Line, Value, Index, Quote, Delimiter);
}
void ReplaceFieldAnsi(std::string& Line, const std::string& Value, int32_t Index, char Delimiter) {
  ReplaceFieldT(Line, Value, Index, DQ, Delimiter);
}
void ReplaceFieldWide(std::u16string& Line, const std::u16string& Value, int32_t Index, char16_t Quote,
                      char16_t Delimiter) {
  ReplaceFieldT(Line, Value, Index, Quote, Delimiter);
}
void ReplaceFieldWide(std::u16string& Line, const std::u16string& Value, int32_t Index, char16_t Delimiter) {
  ReplaceFieldT(Line, Value, Index, u'"', Delimiter);
}

// ---------------------------------------------------------------------------
// Splitting and joining

void SplitFieldsAnsi(const char* P, char Delimiter, TStringList& List) {
  SplitFieldsT(P, static_cast<const char*>(nullptr), Delimiter, List);
}
void SplitFieldsAnsi(const char* P, const char* End, char Delimiter, TStringList& List) {
  SplitFieldsT(P, End, Delimiter, List);
}
void SplitFieldsAnsi(const char* P, int32_t Len, char Delimiter, TStringList& List) {
  SplitFieldsT(P, EndOfLen(P, Len), Delimiter, List);
}
void SplitFieldsAnsi(const std::string& S, char Delimiter, TStringList& List) {
  SplitFieldsT(S.data(), S.data() + S.size(), Delimiter, List);
}
void SplitFieldsWide(const char16_t* P, char16_t Delimiter, TStringList& List) {
  SplitFieldsT(P, static_cast<const char16_t*>(nullptr), Delimiter, List);
}
void SplitFieldsWide(const char16_t* P, const char16_t* End, char16_t Delimiter, TStringList& List) {
  SplitFieldsT(P, End, Delimiter, List);
}
void SplitFieldsWide(const char16_t* P, int32_t Len, char16_t Delimiter, TStringList& List) {
  SplitFieldsT(P, EndOfLen(P, Len), Delimiter, List);
}
void SplitFieldsWide(const std::u16string& S, char16_t Delimiter, TStringList& List) {
  SplitFieldsT(S.data(), S.data() + S.size(), Delimiter, List);
}

void JoinFieldsAnsi(std::string& Line, const TStringList& List, char Delimiter) {
  // Size is the result's length: N - 1 delimiters plus each field's quoted length, summed in 64
  // bits so the total cannot overflow int32. Two fields of quoted lengths 2 and 1 give 1 + 2 + 1 =
  // 4; an empty list gives 0 and an empty Line.
  const int32_t N = List.Count();
  int64_t Size = N > 0 ? N - 1 : 0;
  for (int32_t I = 0; I < N; ++I) Size += QuotedLengthAnsi(List[I], DQ, Delimiter);
  std::string R;
  // The reservation only sets capacity; the text itself comes from QuoteIfNeededAnsi in the loop
  // below.
  R.reserve(static_cast<size_t>(Size));
  for (int32_t I = 0; I < N; ++I) {
    if (I > 0) R.push_back(Delimiter);
    R += QuoteIfNeededAnsi(List[I], DQ, Delimiter);
  }
  Line = std::move(R);
}

void JoinFieldsWide(std::u16string& Line, const TStringList& List, char16_t Delimiter) {
  const int32_t N = List.Count();
  // Each string is converted from the system code page and quoted once and then kept, so its
  // UTF-16 length is known before the single reservation.
  std::vector<std::u16string> Fields;
  Fields.reserve(static_cast<size_t>(N));
  int64_t Size = N > 0 ? N - 1 : 0;
  for (int32_t I = 0; I < N; ++I) {
    Fields.push_back(QuoteIfNeededWide(SysToWide(List[I]), u'"', Delimiter));
    Size += static_cast<int64_t>(Fields.back().size());
  }
  std::u16string R;
  R.reserve(static_cast<size_t>(Size));
  // Fields are joined in list order with one Delimiter between neighbours and none before the
  // first or after the last; Line is replaced only once the whole result is built.
  for (int32_t I = 0; I < N; ++I) {
    if (I > 0) R.push_back(Delimiter);
    R += Fields[static_cast<size_t>(I)];
  }
  Line = std::move(R);
}
