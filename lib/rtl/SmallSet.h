// TSmallSet: a set of the values of an enumeration with at most as many
// values as its storage has bits, bit n standing for ordinal n (the layout of
// the platform's small sets).
#pragma once

#include <cstdint>
#include <initializer_list>

template <class E, class TBits = uint8_t>
struct TSmallSet {
  TBits Bits = 0;

  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<E> Items) {
    for (E Item : Items) Include(Item);
  }
  // The set whose bits are B.
  static constexpr TSmallSet FromBits(TBits B) {
    TSmallSet S;
    S.Bits = B;
    return S;
  }

  constexpr bool Has(E Item) const { return (Bits >> unsigned(Item)) & 1u; }
  constexpr bool IsEmpty() const { return Bits == 0; }
  constexpr TSmallSet& Include(E Item) {
    Bits = TBits(Bits | (TBits(1) << unsigned(Item)));
    return *this;
  }
  constexpr TSmallSet& Exclude(E Item) {
    Bits = TBits(Bits & ~(TBits(1) << unsigned(Item)));
    return *this;
  }

  // Union, difference and intersection.
  friend constexpr TSmallSet operator+(TSmallSet A, TSmallSet B) { return FromBits(TBits(A.Bits | B.Bits)); }
  friend constexpr TSmallSet operator-(TSmallSet A, TSmallSet B) { return FromBits(TBits(A.Bits & ~B.Bits)); }
  friend constexpr TSmallSet operator*(TSmallSet A, TSmallSet B) { return FromBits(TBits(A.Bits & B.Bits)); }
  friend constexpr bool operator==(TSmallSet, TSmallSet) = default;
};
