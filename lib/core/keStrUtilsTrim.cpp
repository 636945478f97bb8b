/*
 * Implements the cutting, trimming, filtering, escaping, set-search, identifier and join functions
 * declared in keStrUtilsTrim.h. Each public function picks a character type and a membership class
 * (TInAnsi, TInWide or TInWideCP, whose Has tests the set), then forwards to a template in the
 * anonymous namespace. TrimT narrows a window over the string, and FilterT copies the characters a
 * predicate keeps; most functions are built on one of these two. FindT backs every position search
 * and returns a 1-based index, or 0 for none. The Utf8 forms decode to UTF-16 with DecodeUtf8, run
 * the wide template and encode the result back with UTF16ToUTF8.
 */
#include "keStrUtilsTrim.h"

#include <algorithm>
#include <type_traits>

#include "Unicode.h"
#include "keConvEncoding.h"

#include "keCharUnits.h"

namespace {

template <class Ch>
using TStr = std::basic_string<Ch>;

// The value of byte C.
inline int ByteOf(char C) { return static_cast<unsigned char>(C); }

// The byte is cast to unsigned first, so bytes 128 to 255 are not blanks; read as a signed char
// they would be negative and pass the test.
inline bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }
inline bool IsBlank(char16_t C) { return C <= 32; }

// Narrows a size to the int32_t counts that FindT and the public position functions use.
template <class Ch>
int32_t Len32(const TStr<Ch>& S) {
  return static_cast<int32_t>(S.size());
}

// S without the characters for which Drop holds at its start (Left) and at
// its end (Right); the backward scan stops at the first kept character.
template <class Ch, class Pred>
TStr<Ch> TrimT(const TStr<Ch>& S, bool Left, bool Right, Pred Drop) {
  // First moves forward and End moves back. The End > First guard stops the backward scan at
  // characters the forward scan already dropped, so an all-blank string gives an empty result.
  // Example: "  ab " trimmed of blanks gives First 2 and End 4, so the result is "ab".
  size_t First = 0, End = S.size();
  if (Left)
    while (First < End && Drop(S[First])) ++First;
  if (Right)
    while (End > First && Drop(S[End - 1])) --End;
  return S.substr(First, End - First);
}

template <class In, class Ch>
TStr<Ch> TrimSetT(const TStr<Ch>& S, const TSetOfChar& Chars, bool Left, bool Right) {
  return TrimT(S, Left, Right, [&Chars](Ch C) { return In::Has(Chars, C); });
}

// Copies the characters for which Keep(index, character) holds; one
// allocation at the length of S.
template <class Ch, class Pred>
TStr<Ch> FilterT(const TStr<Ch>& S, Pred Keep) {
  TStr<Ch> R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I)
    if (Keep(I, S[I])) R.push_back(S[I]);
  return R;
}

template <class In, class Ch>
TStr<Ch> KeepCharsT(const TStr<Ch>& S, const TSetOfChar& Chars) {
  return FilterT(S, [&Chars](size_t, Ch C) { return In::Has(Chars, C); });
}

template <class In, class Ch>
TStr<Ch> RemoveCharsAfterT(const TStr<Ch>& S, const TSetOfChar& Chars, int32_t KeepCount) {
  // A negative KeepCount counts as 0, which removes every member. Example: "a-b-c" with {'-'} and
  // KeepCount 2 keeps indices 0 and 1 ("a-"), then drops the second '-', giving "a-bc".
  const size_t Keep = KeepCount > 0 ? static_cast<size_t>(KeepCount) : 0;
  return FilterT(S, [&Chars, Keep](size_t I, Ch C) { return I < Keep || !In::Has(Chars, C); });
}

// Only repeats of the same character collapse. With blanks in Chars, "a  b" gives "a b", but a
// blank followed by a tab keeps both, because they differ.
template <class In, class Ch>
TStr<Ch> CollapseCharsT(const TStr<Ch>& S, const TSetOfChar& Chars) {
  // The previous character of S (not of the result) decides.
  return FilterT(S, [&](size_t I, Ch C) { return I == 0 || C != S[I - 1] || !In::Has(Chars, C); });
}

template <class Ch>
TStr<Ch> KeepCharsOfT(const TStr<Ch>& S, const TStr<Ch>& Chars) {
  return FilterT(S, [&Chars](size_t, Ch C) { return Chars.find(C) != TStr<Ch>::npos; });
}

template <class In, class Ch>
TStr<Ch> EscapeCharsT(const TStr<Ch>& S, const TSetOfChar& Chars) {
  // The first pass counts the members. This lets an unchanged string come back as a plain copy,
  // and lets the second pass reserve exactly S.size() + Members. Example: "a.b" with {'.'} gives
  // Members 1 and the 4-character result a\.b.
  size_t Members = 0;
  for (Ch C : S)
    if (In::Has(Chars, C)) ++Members;
  if (Members == 0) return S;
  TStr<Ch> R;
  R.reserve(S.size() + Members);
  for (Ch C : S) {
    if (In::Has(Chars, C)) R.push_back(static_cast<Ch>('\\'));
    R.push_back(C);
  }
  return R;
}

template <class Ch, class Pred>
int32_t FindT(const Ch* P, int32_t Count, Pred Match) {
  if (P == nullptr) return 0;
  for (int32_t I = 0; I < Count; ++I)
    if (Match(P[I])) return I + 1;
  return 0;
}

template <class In, class Ch>
int32_t FindInSetT(const TStr<Ch>& S, const TSetOfChar& Chars) {
  return FindT(S.data(), Len32(S), [&Chars](Ch C) { return In::Has(Chars, C); });
}

template <class In, class Ch>
int32_t FindNotInSetT(const Ch* P, int32_t Count, const TSetOfChar& Chars) {
  return FindT(P, Count, [&Chars](Ch C) { return !In::Has(Chars, C); });
}

// B is a byte value. The -1 used for an empty string or a unit of 256 and above matches none of
// the ranges, so such strings are never identifiers. Digits are not allowed as a start.
inline bool IsIdentStart(int B, bool Dollar) {
  return (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || B == '_' || (Dollar && B == '$');
}

// First is the first character as a byte (or -1 when it has none); the rest
// is tested with the UTF-16 rule of its own value.
template <class Ch>
bool IsIdentT(const TStr<Ch>& S, int First, bool Dollar) {
  if (S.empty() || !IsIdentStart(First, Dollar)) return false;
  const TSetOfChar& Chars = Dollar ? IdentDollarChars : IdentChars;
  // Byte strings test the rest with TInAnsi. Both u16string forms, including WideCP, test it with
  // TInWide, so the code-page conversion affects only the first character.
  if constexpr (std::is_same_v<Ch, char>)
    return FindNotInSetT<TInAnsi>(S.data(), Len32(S), Chars) == 0;
  else
    return FindNotInSetT<TInWide>(S.data(), Len32(S), Chars) == 0;
}

inline int FirstByteWide(const std::u16string& S) { return S.empty() || S[0] >= 256 ? -1 : S[0]; }
inline int FirstByteWideCP(const std::u16string& S) {
  // NarrowCharSys gives the system code page byte. The cast to unsigned char keeps the value in
  // 0..255, the range IsIdentStart expects.
  return S.empty() || S[0] >= 256 ? -1 : static_cast<unsigned char>(NarrowCharSys(S[0]));
}

template <class Ch>
void JoinTrimmedT(TStr<Ch>& R, const TStr<Ch>& Separator, const std::vector<TStr<Ch>>& Items) {
  // The text is built in a local string and moved into R only at the end. Separator and Items are
  // therefore still intact while they are read, even if R refers to one of them.
  TStr<Ch> Out;
  bool Written = false;
  for (const TStr<Ch>& Item : Items) {
    const TStr<Ch> T = TrimT(Item, true, true, [](Ch C) { return IsBlank(C); });
    // Items that are empty after trimming are skipped before the separator is written, so no
    // separator is doubled. Example: {" a ", "  ", "b"} with ", " gives "a, b"; a list with no
    // non-blank items gives an empty R.
    if (T.empty()) continue;
    if (Written) Out += Separator;
    Written = true;
    Out += T;
  }
  R = std::move(Out);
}

// Declared constexpr so that the two sets below can be constinit. They are then initialized as
// constants, before any dynamic initializer that might read them.
constexpr TSetOfChar MakeIdentChars() {
  TSetOfChar S;
  S.IncludeRange('0', '9').IncludeRange('A', 'Z').IncludeRange('a', 'z').Include('_');
  return S;
}

}  // namespace

constinit const TSetOfChar IdentChars = MakeIdentChars();
constinit const TSetOfChar IdentDollarChars = MakeIdentChars().Include('$');

// ---------------------------------------------------------------------------
// Parts of a string

std::string DeleteHeadAnsi(const std::string& S, int32_t Count) {
  // A Count larger than the length is clamped to the length, which gives an empty string.
  return Count <= 0 ? S : S.substr(std::min(S.size(), static_cast<size_t>(Count)));
}
std::u16string DeleteHeadWide(const std::u16string& S, int32_t Count) {
  return Count <= 0 ? S : S.substr(std::min(S.size(), static_cast<size_t>(Count)));
}
std::string DeleteTailAnsi(const std::string& S, int32_t Count) {
  // The min keeps the subtraction from going below zero. Example: "abcdef" with Count 2 gives
  // substr(0, 4) = "abcd"; with Count 10 it gives "".
  return Count <= 0 ? S : S.substr(0, S.size() - std::min(S.size(), static_cast<size_t>(Count)));
}
std::u16string DeleteTailWide(const std::u16string& S, int32_t Count) {
  return Count <= 0 ? S : S.substr(0, S.size() - std::min(S.size(), static_cast<size_t>(Count)));
}
std::string LeftStrAnsi(const std::string& S, int32_t Count) {
  // std::string::substr stops at the end, so a Count past the length returns all of S.
  return Count <= 0 ? std::string() : S.substr(0, static_cast<size_t>(Count));
}
std::u16string LeftStrWide(const std::u16string& S, int32_t Count) {
  return Count <= 0 ? std::u16string() : S.substr(0, static_cast<size_t>(Count));
}

// ---------------------------------------------------------------------------
// Trimming

std::string TrimAnsi(const std::string& S) {
  return TrimT(S, true, true, [](char C) { return IsBlank(C); });
}
std::u16string TrimWide(const std::u16string& S) {
  return TrimT(S, true, true, [](char16_t C) { return IsBlank(C); });
}
std::string TrimLeftSetAnsi(const std::string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInAnsi>(S, Chars, true, false);
}
std::u16string TrimLeftSetWide(const std::u16string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInWide>(S, Chars, true, false);
}
std::u16string TrimLeftSetWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInWideCP>(S, Chars, true, false);
}
std::string TrimRightSetAnsi(const std::string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInAnsi>(S, Chars, false, true);
}
std::u16string TrimRightSetWide(const std::u16string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInWide>(S, Chars, false, true);
}
std::u16string TrimRightSetWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInWideCP>(S, Chars, false, true);
}
std::string TrimSetAnsi(const std::string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInAnsi>(S, Chars, true, true);
}
std::u16string TrimSetWide(const std::u16string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInWide>(S, Chars, true, true);
}
std::u16string TrimSetWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return TrimSetT<TInWideCP>(S, Chars, true, true);
}

// ---------------------------------------------------------------------------
// Filters

std::string KeepCharsAnsi(const std::string& S, const TSetOfChar& Chars) { return KeepCharsT<TInAnsi>(S, Chars); }
std::u16string KeepCharsWide(const std::u16string& S, const TSetOfChar& Chars) {
  return KeepCharsT<TInWide>(S, Chars);
}
std::u16string KeepCharsWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return KeepCharsT<TInWideCP>(S, Chars);
}
std::string RemoveCharsAfterAnsi(const std::string& S, const TSetOfChar& Chars, int32_t KeepCount) {
  return RemoveCharsAfterT<TInAnsi>(S, Chars, KeepCount);
}
std::u16string RemoveCharsAfterWide(const std::u16string& S, const TSetOfChar& Chars, int32_t KeepCount) {
  return RemoveCharsAfterT<TInWide>(S, Chars, KeepCount);
}
std::u16string RemoveCharsAfterWideCP(const std::u16string& S, const TSetOfChar& Chars, int32_t KeepCount) {
  return RemoveCharsAfterT<TInWideCP>(S, Chars, KeepCount);
}
std::string CollapseCharsAnsi(const std::string& S, const TSetOfChar& Chars) {
  return CollapseCharsT<TInAnsi>(S, Chars);
}
std::u16string CollapseCharsWide(const std::u16string& S, const TSetOfChar& Chars) {
  return CollapseCharsT<TInWide>(S, Chars);
}
std::u16string CollapseCharsWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return CollapseCharsT<TInWideCP>(S, Chars);
}
std::string KeepCharsOfAnsi(const std::string& S, const std::string& Chars) { return KeepCharsOfT(S, Chars); }
std::u16string KeepCharsOfWide(const std::u16string& S, const std::u16string& Chars) {
  return KeepCharsOfT(S, Chars);
}

std::string KeepCharsOfUtf8(const std::string& S, const std::string& Chars) {
  // Both texts are decoded before filtering, so a multi-byte UTF-8 character is compared as UTF-16
  // units rather than as separate bytes.
  return UTF16ToUTF8(KeepCharsOfT(DecodeUtf8(S), DecodeUtf8(Chars)));
}

// ---------------------------------------------------------------------------
// Escaping

std::string EscapeCharsAnsi(const std::string& S, const TSetOfChar& Chars) { return EscapeCharsT<TInAnsi>(S, Chars); }
std::u16string EscapeCharsWide(const std::u16string& S, const TSetOfChar& Chars) {
  return EscapeCharsT<TInWide>(S, Chars);
}
std::u16string EscapeCharsWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return EscapeCharsT<TInWideCP>(S, Chars);
}
// The string is always reassigned. When no member occurs, the value assigned is a copy of S.
void EscapeCharsInPlaceAnsi(std::string& S, const TSetOfChar& Chars) { S = EscapeCharsT<TInAnsi>(S, Chars); }
void EscapeCharsInPlaceWide(std::u16string& S, const TSetOfChar& Chars) { S = EscapeCharsT<TInWide>(S, Chars); }
std::string EscapeCharsUtf8(const std::string& S, const TSetOfChar& Chars) {
  // The decoded text is tested with TInWide, so only units below 256 can be escaped, each judged
  // by its code value.
  return UTF16ToUTF8(EscapeCharsT<TInWide>(DecodeUtf8(S), Chars));
}
void EscapeCharsInPlaceUtf8(std::string& S, const TSetOfChar& Chars) { S = EscapeCharsUtf8(S, Chars); }

// ---------------------------------------------------------------------------
// Finding by set

int32_t FindCharInSetAnsi(const std::string& S, const TSetOfChar& Chars) { return FindInSetT<TInAnsi>(S, Chars); }
int32_t FindCharInSetWide(const std::u16string& S, const TSetOfChar& Chars) {
  return FindInSetT<TInWide>(S, Chars);
}
int32_t FindCharInSetWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return FindInSetT<TInWideCP>(S, Chars);
}
int32_t FindCharNotInSetAnsi(const std::string& S, const TSetOfChar& Chars) {
  return FindNotInSetT<TInAnsi>(S.data(), Len32(S), Chars);
}
int32_t FindCharNotInSetWide(const std::u16string& S, const TSetOfChar& Chars) {
  return FindNotInSetT<TInWide>(S.data(), Len32(S), Chars);
}
int32_t FindCharNotInSetWideCP(const std::u16string& S, const TSetOfChar& Chars) {
  return FindNotInSetT<TInWideCP>(S.data(), Len32(S), Chars);
}
// A null P or a Count below 1 gives 0, through FindT.
int32_t FindCharNotInSetBufAnsi(const char* P, int32_t Count, const TSetOfChar& Chars) {
  return FindNotInSetT<TInAnsi>(P, Count, Chars);
}
int32_t FindCharNotInSetBufWide(const char16_t* P, int32_t Count, const TSetOfChar& Chars) {
  return FindNotInSetT<TInWide>(P, Count, Chars);
}

// ---------------------------------------------------------------------------
// Identifier tests

bool IsIdentAnsi(const std::string& S) { return IsIdentT(S, S.empty() ? -1 : ByteOf(S[0]), false); }
// FirstByteWide gives -1 for an empty string or a first unit of 256 and above, so such strings
// fail the start test.
bool IsIdentWide(const std::u16string& S) { return IsIdentT(S, FirstByteWide(S), false); }
bool IsIdentWideCP(const std::u16string& S) { return IsIdentT(S, FirstByteWideCP(S), false); }
bool IsIdentDollarAnsi(const std::string& S) { return IsIdentT(S, S.empty() ? -1 : ByteOf(S[0]), true); }
bool IsIdentDollarWide(const std::u16string& S) { return IsIdentT(S, FirstByteWide(S), true); }
bool IsIdentDollarWideCP(const std::u16string& S) { return IsIdentT(S, FirstByteWideCP(S), true); }

// ---------------------------------------------------------------------------
// Joining

void JoinTrimmedAnsi(std::string& R, const std::string& Separator, const std::vector<std::string>& Items) {
  // The separator is written only between items that are kept.
  JoinTrimmedT(R, Separator, Items);
}
void JoinTrimmedWide(std::u16string& R, const std::u16string& Separator,
                     const std::vector<std::u16string>& Items) {
  JoinTrimmedT(R, Separator, Items);
}
