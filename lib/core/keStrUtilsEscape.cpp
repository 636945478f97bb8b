/*
 * Turns control characters into '#' plus a decimal code and back, blanks them out in place, writes
 * UTF-16 text as apostrophe-quoted runs with '#' codes and reads it back, builds identifiers and
 * merges line breaks. The byte and UTF-16 forms share one template each and the public functions
 * only forward to it. Results are built in a local string and moved into R at the end, so R may be
 * the input.
 */
#include "keStrUtilsEscape.h"

#include <algorithm>

#include "SysUtils.h"
#include "Unicode.h"
#include "keStrUtilsAssign.h"

namespace {

template <class Ch>
bool IsDigit(Ch C) {
  return C >= Ch('0') && C <= Ch('9');
}

template <class Ch>
bool IsIdentChar(Ch C) {
  return IsDigit(C) || (C >= Ch('A') && C <= Ch('Z')) || (C >= Ch('a') && C <= Ch('z')) || C == Ch('_');
}

template <class Str>
void AppendDecimal(Str& R, uint32_t V) {
  for (char C : std::to_string(V)) R += typename Str::value_type(C);
}

template <class Str>
void Escape(Str& R, const Str& S) {
  using Ch = typename Str::value_type;
  Str Out;
  Out.reserve(S.size());
  for (Ch C : S) {
    const uint32_t Code = static_cast<std::make_unsigned_t<Ch>>(C);
    if (C == Ch('#')) {
      Out += Ch('#');
      Out += Ch('#');
    } else if (Code < 32) {
      Out += Ch('#');
      AppendDecimal(Out, Code);
    } else {
      Out += C;
    }
  }
  R = std::move(Out);
}

inline char CharOfByte(char, uint8_t B) { return static_cast<char>(B); }
inline char16_t CharOfByte(char16_t, uint8_t B) { return WidenCharSys(B); }

template <class Ch>
void Unescape(std::basic_string<Ch>& R, const Ch* P, int32_t Len) {
  std::basic_string<Ch> Out;  // R may be the text being read
  // A null P or a Len of zero or less makes End equal P, so nothing is read and R ends up empty.
  const Ch* const End = P && Len > 0 ? P + Len : P;
  const Ch* Run = P;  // the pending run of literal characters
  while (P < End) {
    if (*P != Ch('#')) {
      ++P;
      continue;
    }
    Out.append(Run, P);
    ++P;
    if (P < End && *P == Ch('#')) {
      Out += Ch('#');
      ++P;
    } else if (P < End && IsDigit(*P)) {
      const Ch* const Digits = P;
      int64_t V = 0;
      for (; P < End && IsDigit(*P); ++P)
        if (V <= INT32_MAX) V = V * 10 + (*P - Ch('0'));
      if (V > INT32_MAX) {
        std::string Text;
        for (const Ch* Q = Digits; Q < P; ++Q) Text += char(*Q);
        // R gets the text decoded before this '#' before the error is thrown.
        R = std::move(Out);
        throw EConvertError(Format("\"%s\" is an invalid integer", Text));
      }
      // Only the low byte of the code is kept: "#300" gives 300 & 0xFF = 44, a comma.
      Out += CharOfByte(Ch(), static_cast<uint8_t>(V & 0xFF));
    } else if (P < End) {
      ++P;  // '#' and the character after it are dropped
    }
    Run = P;
  }
  // A '#' as the last character is dropped, because Run was already moved past it.
  if (Run < End) Out.append(Run, End);
  R = std::move(Out);
}

template <class Str>
bool Sanitize(Str& S) {
  using Ch = typename Str::value_type;
  bool Changed = false;
  for (Ch& C : S) {
    const uint32_t Code = static_cast<std::make_unsigned_t<Ch>>(C);
    // Tab, line feed, carriage return and code 127 become blanks. Other codes below 32, except 12,
    // become '_'.
    if (Code == 9 || Code == 10 || Code == 13 || Code == 127) {
      C = Ch(' ');
      Changed = true;
    } else if (Code < 32 && Code != 12) {
      C = Ch('_');
      Changed = true;
    }
  }
  return Changed;
}

template <class Ch>
void MakeIdent(std::string& R, const std::basic_string<Ch>& S, bool KeepTail) {
  size_t N = S.size();
  // Without KeepTail, trailing characters that are not letters, digits or '_' are cut first. For
  // example, "9 a!" becomes "9 a" and then "_9_a".
  if (!KeepTail)
    while (N > 0 && !IsIdentChar(S[N - 1])) --N;
  std::string Out;  // R may be S
  Out.reserve(N + 1);
  if (N == 0 || IsDigit(S[0])) Out += '_';
  for (size_t I = 0; I < N; ++I) Out += IsIdentChar(S[I]) ? char(S[I]) : '_';
  R = std::move(Out);
}

}  // namespace

void EscapeControlCharsAnsi(std::string& R, const std::string& S) { Escape(R, S); }
void EscapeControlCharsWide(std::u16string& R, const std::u16string& S) { Escape(R, S); }

void UnescapeControlCharsBufAnsi(std::string& R, const char* P, int32_t Len) { Unescape(R, P, Len); }
void UnescapeControlCharsBufWide(std::u16string& R, const char16_t* P, int32_t Len) { Unescape(R, P, Len); }
void UnescapeControlCharsAnsi(std::string& R, const std::string& S) {
  Unescape(R, S.data(), static_cast<int32_t>(std::min<size_t>(S.size(), INT32_MAX)));
}
void UnescapeControlCharsWide(std::u16string& R, const std::u16string& S) {
  Unescape(R, S.data(), static_cast<int32_t>(std::min<size_t>(S.size(), INT32_MAX)));
}

bool SanitizeControlCharsAnsi(std::string& S) { return Sanitize(S); }
bool SanitizeControlCharsWide(std::u16string& S) { return Sanitize(S); }

void EncodeLiteralWide(std::string& R, const std::u16string& S) {
  R.clear();
  bool Open = false;
  for (char16_t C : S) {
    // Characters from 32 to 126 go into an apostrophe-quoted run with each apostrophe doubled;
    // other characters close the run and are written as '#' codes. For example, u"a\tb" becomes
    // 'a'#9'b'.
    if (C < 32 || C > 126) {
      if (Open) R += '\'';
      Open = false;
      R += '#';
      AppendDecimal(R, C);
    } else {
      if (!Open) R += '\'';
      Open = true;
      R += char(C);
      if (C == u'\'') R += '\'';
    }
  }
  if (Open) R += '\'';
}

void DecodeLiteralWide(std::u16string& R, const std::string& S) {
  R.clear();
  size_t I = 0;
  while (I < S.size()) {
    const char C = S[I];
    if (C == '#') {
      ++I;
      int64_t V = 0;
      size_t Digits = 0;
      for (; I < S.size() && IsDigit(S[I]); ++I, ++Digits)
        if (V <= INT32_MAX) V = V * 10 + (S[I] - '0');
      // A '#' with no digits, or with a code above INT32_MAX, adds nothing; other codes keep their
      // low 16 bits.
      if (Digits > 0 && V <= INT32_MAX) R += static_cast<char16_t>(V & 0xFFFF);
    } else if (C == '\'') {
      ++I;
      size_t From = I;
      for (;;) {
        const size_t Quote = S.find('\'', I);
        const size_t Stop = Quote == std::string::npos ? S.size() : Quote;
        std::u16string Part;
        WidenCharsAnsi(Part, S.data() + From, static_cast<int32_t>(Stop - From));
        R += Part;
        I = Stop;
        if (I < S.size()) ++I;  // past the apostrophe
        // A doubled apostrophe adds one apostrophe and keeps the same quoted run going. A run with
        // no closing apostrophe runs to the end of S.
        if (Quote == std::string::npos || I >= S.size() || S[I] != '\'') break;
        R += u'\'';  // a doubled apostrophe
        From = ++I;
      }
    } else {
      // Characters outside a quoted run, other than '#', are skipped.
      ++I;
    }
  }
}

void MakeIdentAnsi(std::string& R, const std::string& S, bool KeepTail) { MakeIdent(R, S, KeepTail); }
void MakeIdentWide(std::string& R, const std::u16string& S, bool KeepTail) { MakeIdent(R, S, KeepTail); }

void ReplaceLineBreaksWide(std::u16string& R, const std::u16string& S, const std::u16string& LineBreak) {
  std::u16string Out;
  Out.reserve(S.size());
  bool InBreak = false;
  for (char16_t C : S) {
    if (C == 0) break;
    // Any run of CR and LF characters becomes a single LineBreak, so "\r\n\r\n" yields one
    // LineBreak; a zero unit ends the text.
    if (C == u'\r' || C == u'\n') {
      if (!InBreak) Out += LineBreak;
      InBreak = true;
    } else {
      Out += C;
      InBreak = false;
    }
  }
  R = std::move(Out);
}
