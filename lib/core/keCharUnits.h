// Helpers shared by the string modules' implementations: the code of a byte
// or UTF-16 unit, set membership by the rule of each routine form, and the
// line-break test.
#pragma once

#include "keCharSets.h"

inline constexpr unsigned kCR = 13;
inline constexpr unsigned kLF = 10;

// The code of a unit: a byte as 0..255, a UTF-16 unit as its value.
inline unsigned UnitCode(char C) { return static_cast<unsigned char>(C); }
inline unsigned UnitCode(char16_t C) { return C; }

inline bool IsLineBreakCode(unsigned V) { return V == kCR || V == kLF; }

// Membership of a unit by its value: units of 256 and above are never members.
template <class C>
inline bool InSetByValue(C Ch, const TSetOfChar& Chars) {
  const unsigned V = UnitCode(Ch);
  return V < 256 && Chars.Has(static_cast<unsigned char>(V));
}

// Set membership by the rule of each form, as policies for templates: Ansi by
// the byte, Wide by the unit's value, WideCP through the system code page.
struct TInAnsi {
  static bool Has(const TSetOfChar& Set, char C) { return InCharSet(C, Set); }
};
struct TInWide {
  static bool Has(const TSetOfChar& Set, char16_t C) { return InSetByValue(C, Set); }
};
struct TInWideCP {
  static bool Has(const TSetOfChar& Set, char16_t C) { return InCharSetWide(C, Set); }
};
