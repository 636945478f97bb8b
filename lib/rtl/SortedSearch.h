// Binary search over sorted items, shared by the sorted lists.
#pragma once

#include <cstdint>

// Searches Count sorted items for a value; Compare(I) is negative, zero or
// positive as item I sorts before, with or after it. True when found: Index
// then holds a matching item (the first of equal ones when FirstOfEqual).
// Otherwise Index is where the value would be inserted.
template <class Cmp>
bool SortedSearch(int32_t Count, bool FirstOfEqual, int32_t& Index, Cmp&& Compare) {
  int32_t Lo = 0, Hi = Count - 1;
  bool Found = false;
  while (Lo <= Hi) {
    const int32_t Mid = Lo + (Hi - Lo) / 2;
    const int32_t C = Compare(Mid);
    if (C < 0) {
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
      if (C == 0) {
        Found = true;
        if (!FirstOfEqual) Lo = Mid;
      }
    }
  }
  Index = Lo;
  return Found;
}
