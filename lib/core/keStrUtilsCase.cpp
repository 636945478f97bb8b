/*
 * Case conversion and character classing for byte and UTF-16 text, as single characters, in-place
 * buffers and new strings. ASCII forms rest on the header's constexpr UpCaseAscii / LowCaseAscii
 * helpers. Locale forms go through the C library: TowUpper16 / TowLower16 handle UTF-16 units, and
 * LocaleCaseBytes decodes each multi-byte character, re-cases it and writes it back only when its
 * byte length holds. The raising assignments copy through the keStrUtilsAssign routines and then
 * raise a..z in the result.
 */
#include "keStrUtilsCase.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "Unicode.h"
#include "keStrUtilsAssign.h"

// The locale's towupper / towlower of one UTF-16 unit; a unit whose other
// case lies outside the 16-bit range stays as it is.
static char16_t TowUpper16(char16_t C) {
  const wint_t R = std::towupper(static_cast<wint_t>(C));
  return R <= 0xFFFF ? static_cast<char16_t>(R) : C;
}

static char16_t TowLower16(char16_t C) {
  const wint_t R = std::towlower(static_cast<wint_t>(C));
  return R <= 0xFFFF ? static_cast<char16_t>(R) : C;
}

// The locale-aware case conversion of a byte text of Len bytes, in place and
// up to the first zero byte. Each character is read in the locale's multi-byte
// encoding, mapped with towupper / towlower and written back when its other
// case takes as many bytes; bytes that are no character stay unchanged.
static void LocaleCaseBytes(char* P, size_t Len, bool Upper) {
  size_t I = 0;
  while (I < Len && P[I] != '\0') {
    // A fresh shift state for each character, so a failed decode cannot leave a half-read state
    // for the next byte.
    std::mbstate_t State{};
    wchar_t W = 0;
    const size_t N = std::mbrtowc(&W, P + I, Len - I, &State);
    if (N == 0 || N == static_cast<size_t>(-1) || N == static_cast<size_t>(-2)) {
      ++I;  // not a character of the locale's encoding
      continue;
    }
    const wint_t C = Upper ? std::towupper(static_cast<wint_t>(W)) : std::towlower(static_cast<wint_t>(W));
    if (C != static_cast<wint_t>(W)) {
      char Buf[MB_LEN_MAX];
      std::mbstate_t Out{};
      // Bytes are copied back only when the new encoding has exactly N bytes, because the text
      // cannot grow or shrink in place. A wcrtomb failure returns (size_t)-1, which never equals
      // N, so that character stays.
      const size_t M = std::wcrtomb(Buf, static_cast<wchar_t>(C), &Out);
      if (M == N) std::memcpy(P + I, Buf, N);
    }
    I += N;
  }
}

// --- Single characters ---------------------------------------------------

void UpCaseInPlaceAnsi(char& C) { C = UpCaseAsciiAnsi(C); }
void UpCaseInPlaceWide(char16_t& C) { C = UpCaseAsciiWide(C); }
// Only a..z change; every other code point stays, including letters outside ASCII.
void UpCaseInPlaceUCS4(int32_t& C) {
  if (C >= 'a' && C <= 'z') C -= 32;
}
void LowCaseInPlaceAnsi(char& C) { C = LowCaseAsciiAnsi(C); }
void LowCaseInPlaceWide(char16_t& C) { C = LowCaseAsciiWide(C); }

char UpCaseAnsi(char C) {
  const auto B = static_cast<unsigned char>(C);
  // For example 'q' (113) becomes 'Q' (81) by subtracting 32, while byte 0xE9 goes through toupper
  // and stays as it is in the "C" locale.
  return B < 128 ? UpCaseAsciiAnsi(C) : static_cast<char>(std::toupper(B));
}

char LowCaseAnsi(char C) {
  const auto B = static_cast<unsigned char>(C);
  return B < 128 ? LowCaseAsciiAnsi(C) : static_cast<char>(std::tolower(B));
}

// Units below 128 skip the locale entirely, so a locale cannot remap ASCII letters here.
char16_t UpCaseWide(char16_t C) { return C < 128 ? UpCaseAsciiWide(C) : TowUpper16(C); }
char16_t LowCaseWide(char16_t C) { return C < 128 ? LowCaseAsciiWide(C) : TowLower16(C); }

bool IsAlphaAnsi(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }
bool IsAlphaWide(char16_t C) { return std::iswalpha(static_cast<wint_t>(C)) != 0; }
bool IsAlnumAnsi(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }
bool IsAlnumWide(char16_t C) { return std::iswalnum(static_cast<wint_t>(C)) != 0; }
bool IsUpperAnsi(char C) { return std::isupper(static_cast<unsigned char>(C)) != 0; }
bool IsUpperWide(char16_t C) { return std::iswupper(static_cast<wint_t>(C)) != 0; }
bool IsLowerAnsi(char C) { return std::islower(static_cast<unsigned char>(C)) != 0; }
bool IsLowerWide(char16_t C) { return std::iswlower(static_cast<wint_t>(C)) != 0; }

// --- Buffers -------------------------------------------------------------------

template <class Ch, class Fn>
static void MapBuf(Ch* P, int32_t Count, Fn F) {
  // A Count of zero or below runs no iteration, so P is not read.
  for (int32_t I = 0; I < Count; ++I) P[I] = F(P[I]);
}

void UpperCaseBufAnsi(char* P, int32_t Count) { MapBuf(P, Count, UpCaseAsciiAnsi); }
void UpperCaseBufWide(char16_t* P, int32_t Count) { MapBuf(P, Count, UpCaseAsciiWide); }
void LowerCaseBufAnsi(char* P, int32_t Count) { MapBuf(P, Count, LowCaseAsciiAnsi); }
void LowerCaseBufWide(char16_t* P, int32_t Count) { MapBuf(P, Count, LowCaseAsciiWide); }

void UpperCaseLocaleBufAnsi(char* P, int32_t Len) {
  // The guard keeps a negative Len from being cast to a huge size_t bound.
  if (Len > 0) LocaleCaseBytes(P, static_cast<size_t>(Len), true);
}

void LowerCaseLocaleBufAnsi(char* P, int32_t Len) {
  if (Len > 0) LocaleCaseBytes(P, static_cast<size_t>(Len), false);
}

void UpperCaseLocaleBufWide(char16_t* P, int32_t Count) { MapBuf(P, Count, TowUpper16); }
void LowerCaseLocaleBufWide(char16_t* P, int32_t Count) { MapBuf(P, Count, TowLower16); }

// --- Strings -----------------------------------------------------------------

template <class Ch, class Fn>
static std::basic_string<Ch> MapStr(std::basic_string_view<Ch> S, Fn F) {
  std::basic_string<Ch> R(S);
  for (auto& C : R) C = F(C);
  return R;
}

std::string UpperCaseAsciiAnsi(std::string_view S) { return MapStr(S, UpCaseAsciiAnsi); }
std::u16string UpperCaseAsciiWide(std::u16string_view S) { return MapStr(S, UpCaseAsciiWide); }
std::string LowerCaseAsciiAnsi(std::string_view S) { return MapStr(S, LowCaseAsciiAnsi); }
std::u16string LowerCaseAsciiWide(std::u16string_view S) { return MapStr(S, LowCaseAsciiWide); }

std::string UpperCaseLocaleAnsi(std::string_view S) {
  std::string R(S);
  // LocaleCaseBytes stops at the first zero byte, so text after an embedded zero comes back
  // unchanged.
  LocaleCaseBytes(R.data(), R.size(), true);
  return R;
}

std::string LowerCaseLocaleAnsi(std::string_view S) {
  std::string R(S);
  LocaleCaseBytes(R.data(), R.size(), false);
  return R;
}

std::u16string UpperCaseLocaleWide(std::u16string_view S) { return MapStr(S, TowUpper16); }
std::u16string LowerCaseLocaleWide(std::u16string_view S) { return MapStr(S, TowLower16); }

// --- Assignments that raise while they copy ---------------------------------------

template <class Str>
static void RaiseAll(Str& S) {
  // Works for both char and char16_t strings. Units of 128 and above, such as every byte of a
  // UTF-8 multi-byte sequence, never lie in a..z and stay.
  for (auto& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<typename Str::value_type>(C - 32);
}

void AssignUpperCharsAnsi(std::string& S, const char* P, int32_t Len) {
  AssignCharsAnsi(S, P, Len);
  RaiseAll(S);
}

void AssignUpperCharsUtf8(std::string& S, const char16_t* P, int32_t Len) {
  AssignCharsUtf8(S, P, Len);
  RaiseAll(S);
}

void NarrowUpperCharsAnsi(std::string& S, const char16_t* P, int32_t Count) {
  NarrowCharsAnsi(S, P, Count);
  RaiseAll(S);
}

void WidenUpperCharsAnsi(std::u16string& S, const char* P, int32_t Count) {
  WidenCharsAnsi(S, P, Count);
  RaiseAll(S);
}

void AssignUpperCharsWide(std::u16string& S, const char16_t* P, int32_t Len) {
  AssignCharsWide(S, P, Len);
  RaiseAll(S);
}

// --- Capitalisation ------------------------------------------------------------

void CapitalizeAnsi(std::string& S) {
  if (S.empty()) return;
  // For example "hELLO" becomes "Hello"; a non-letter first byte stays, and the rest is still
  // lowered.
  S[0] = UpCaseAsciiAnsi(S[0]);
  for (size_t I = 1; I < S.size(); ++I) S[I] = LowCaseAsciiAnsi(S[I]);
}

void CapitalizeLocaleAnsi(std::string& S) {
  if (S.empty()) return;
  S[0] = UpCaseAnsi(S[0]);
  // The first byte was handled on its own, so LocaleCaseBytes gets the remaining size() - 1 bytes;
  // at size 1 it gets zero and changes nothing.
  LocaleCaseBytes(S.data() + 1, S.size() - 1, false);
}

void CapitalizeWide(std::u16string& S) {
  if (S.empty()) return;
  S[0] = UpCaseWide(S[0]);
  for (size_t I = 1; I < S.size(); ++I) S[I] = TowLower16(S[I]);
}

void CapitalizedAnsi(std::string& R, std::string_view S) {
  // Working on a copy and moving it in last lets S view R's own text, since R is not written until
  // T is finished.
  std::string T(S);
  CapitalizeAnsi(T);
  R = std::move(T);
}

void CapitalizedLocaleAnsi(std::string& R, std::string_view S) {
  std::string T(S);
  CapitalizeLocaleAnsi(T);
  R = std::move(T);
}

void CapitalizedWide(std::u16string& R, std::u16string_view S) {
  std::u16string T(S);
  CapitalizeWide(T);
  R = std::move(T);
}

void CapitalizeWordsAsciiAnsi(std::string& R, std::string_view S, const TSetOfChar& Delimiters) {
  std::string T(S);
  bool WordStart = true;
  for (auto& C : T) {
    // For example "hello world" with a space in Delimiters gives "Hello World". A delimiter at a
    // word start goes through UpCaseAsciiAnsi too, which changes it only if it is a..z.
    C = WordStart ? UpCaseAsciiAnsi(C) : LowCaseAsciiAnsi(C);
    WordStart = InCharSet(C, Delimiters);
  }
  R = std::move(T);
}

void CapitalizeWordsLocaleWide(std::u16string& R, std::u16string_view S, const TSetOfChar& Delimiters) {
  std::u16string T(S);
  bool WordStart = true;
  for (auto& C : T) {
    // A delimiter at a word start is lowered rather than raised. For example "a,b" with ',' in
    // Delimiters gives "A,B", and the ',' itself goes through towlower.
    C = (!WordStart || InByteSet(C, Delimiters)) ? TowLower16(C) : TowUpper16(C);
    WordStart = InByteSet(C, Delimiters);
  }
  R = std::move(T);
}

void CapitalizeWordsLocaleAnsi(std::string& R, std::string_view S, const TSetOfChar& Delimiters) {
  std::u16string W;
  // The casing works on UTF-16 units between the SysToWide and WideToSys conversions, not on
  // bytes.
  CapitalizeWordsLocaleWide(W, SysToWide(S), Delimiters);
  R = WideToSys(W);
}
