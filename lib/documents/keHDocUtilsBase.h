// keHDocUtils, base: the small set type of the markup modules' option sets,
// the character classes of markup text shared by the tokenizer, the
// scanners and the writers, and the text of a fresh buffer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "keStringsBuffers.h"

// A set of the members of an enumeration whose values are 0..31.
template <class E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Members) {
    for (E M : Members) FBits |= Bit(M);
  }

  [[nodiscard]] constexpr bool Has(E M) const { return (FBits & Bit(M)) != 0; }
  [[nodiscard]] constexpr bool Empty() const { return FBits == 0; }
  constexpr TEnumSet& Include(E M) {
    FBits |= Bit(M);
    return *this;
  }
  constexpr TEnumSet& Exclude(E M) {
    FBits &= ~Bit(M);
    return *this;
  }
  friend constexpr TEnumSet operator+(TEnumSet S, E M) { return S.Include(M); }
  friend constexpr TEnumSet operator-(TEnumSet S, E M) { return S.Exclude(M); }
  friend constexpr bool operator==(const TEnumSet&, const TEnumSet&) = default;

 private:
  static constexpr uint32_t Bit(E M) { return uint32_t{1} << static_cast<unsigned>(M); }
  uint32_t FBits = 0;
};

// Blanks of markup: TAB, LF, VT, FF, CR, space, U+0085 and U+00A0.
[[nodiscard]] constexpr bool IsMarkupBlank(char16_t C) {
  return (C >= 9 && C <= 13) || C == 32 || C == 0x85 || C == 0xA0;
}
[[nodiscard]] constexpr bool IsAsciiLetter(char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
[[nodiscard]] constexpr bool IsAsciiDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
[[nodiscard]] constexpr bool IsAsciiAlnum(char16_t C) { return IsAsciiLetter(C) || IsAsciiDigit(C); }

// The text that Write(Buffer) appends to a fresh buffer of InitialSize units
// (growth 128), as a UTF-16 string or encoded as UTF-8 into a byte string.
template <class S, class F>
S BufferedText(int32_t InitialSize, F&& Write) {
  TWideCharBuffer B(InitialSize, 128);
  Write(B);
  S Text;
  if constexpr (std::is_same_v<S, std::u16string>)
    B.GetText(Text, true);
  else
    B.GetTextAnsi(Text, true);
  return Text;
}
