// keCharSets: 256-member sets of byte values (TSetOfChar for the characters of
// byte strings, TSetOfByte for bytes) and the operations on them: membership
// of bytes, UTF-16 units and 16-bit numbers, building a set from a text,
// clearing, filling, copying, toggling, complement, symmetric difference and
// counting.
#pragma once

#include <cstdint>
#include <string_view>

// A set of the 256 byte values: a plain 32-byte value, member n is bit
// (n mod 8) of byte (n div 8), least significant bit first (held as four
// little-endian 64-bit words). The empty set is all zero bits.
struct TSetOfChar {
  uint64_t Words[4] = {0, 0, 0, 0};

  constexpr TSetOfChar() = default;
  // The set of the bytes of Chars (a stand-in for a set literal).
  constexpr explicit TSetOfChar(std::string_view Chars) {
    for (char C : Chars) Include(static_cast<unsigned char>(C));
  }

  constexpr bool Has(unsigned char B) const { return (Words[B >> 6] >> (B & 63)) & 1u; }
  constexpr TSetOfChar& Include(unsigned char B) {
    Words[B >> 6] |= uint64_t{1} << (B & 63);
    return *this;
  }
  constexpr TSetOfChar& Exclude(unsigned char B) {
    Words[B >> 6] &= ~(uint64_t{1} << (B & 63));
    return *this;
  }
  // Includes every byte from Lo to Hi (nothing when Lo > Hi).
  constexpr TSetOfChar& IncludeRange(unsigned char Lo, unsigned char Hi) {
    for (unsigned B = Lo; B <= Hi; ++B) Include(static_cast<unsigned char>(B));
    return *this;
  }

  // Union, difference and intersection, as the set operators +, - and *.
  friend constexpr TSetOfChar operator+(TSetOfChar A, const TSetOfChar& B) {
    for (int I = 0; I < 4; ++I) A.Words[I] |= B.Words[I];
    return A;
  }
  friend constexpr TSetOfChar operator-(TSetOfChar A, const TSetOfChar& B) {
    for (int I = 0; I < 4; ++I) A.Words[I] &= ~B.Words[I];
    return A;
  }
  friend constexpr TSetOfChar operator*(TSetOfChar A, const TSetOfChar& B) {
    for (int I = 0; I < 4; ++I) A.Words[I] &= B.Words[I];
    return A;
  }
  friend constexpr bool operator==(const TSetOfChar&, const TSetOfChar&) = default;
};
static_assert(sizeof(TSetOfChar) == 32);

// A set of the byte values 0..255; the same layout as TSetOfChar, so every
// whole-set operation serves both.
using TSetOfByte = TSetOfChar;

// True when byte character Ch is a member of Set.
inline bool InCharSet(char Ch, const TSetOfChar& Set) { return Set.Has(static_cast<unsigned char>(Ch)); }
// True when UTF-16 unit Ch is below 256 and the byte it becomes in the system
// code page is a member (a unit without a one-byte form counts as "?").
bool InCharSetWide(char16_t Ch, const TSetOfChar& Set);
// True when byte B is a member of Set.
inline bool InByteSet(uint8_t B, const TSetOfByte& Set) { return Set.Has(B); }
// True when Value, read as an unsigned 16-bit number, is below 256 and a member
// (no code-page conversion: a UTF-16 unit is tested by its own value).
inline bool InByteSet(char16_t Value, const TSetOfByte& Set) {
  return Value < 256 && Set.Has(static_cast<unsigned char>(Value));
}
inline bool InByteSet(uint16_t Value, const TSetOfByte& Set) { return InByteSet(static_cast<char16_t>(Value), Set); }
inline bool InByteSet(int16_t Value, const TSetOfByte& Set) { return InByteSet(static_cast<char16_t>(Value), Set); }

// Set := the bytes of S (the empty set for an empty S).
void CharSetFromText(TSetOfChar& Set, std::string_view S);
void ByteSetFromText(TSetOfByte& Set, std::string_view S);
// Set := the empty set.
void ClearCharSet(TSetOfChar& Set);
void ClearByteSet(TSetOfByte& Set);
// Set := all 256 members.
void FillCharSet(TSetOfChar& Set);
void FillByteSet(TSetOfByte& Set);
// Dst := Src.
void CopyCharSet(const TSetOfChar& Src, TSetOfChar& Dst);
// Ch becomes a member when it was none and stops being one when it was;
// returns Set.
TSetOfChar& ToggleInSet(TSetOfChar& Set, unsigned char Ch);
// Inverts every member of Set.
void ComplementSet(TSetOfChar& Set);
// Set := the symmetric difference of Set and Other.
void XorSet(TSetOfChar& Set, const TSetOfChar& Other);
// The number of members, 0..256.
int32_t CountSetMembers(const TSetOfChar& Set);
