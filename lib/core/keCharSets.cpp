/*
 * Carries out the whole-set operations on the four 64-bit words of TSetOfChar; TSetOfByte is the
 * same type, so the byte-set forms simply call the char-set ones.
 */
#include "keCharSets.h"

#include <bit>

#include "Unicode.h"

bool InCharSetWide(char16_t Ch, const TSetOfChar& Set) {
  // The < 256 test runs first, so a unit of 256 or above is rejected before any code-page
  // conversion takes place.
  return Ch < 256 && Set.Has(static_cast<unsigned char>(NarrowCharSys(Ch)));
}

void CharSetFromText(TSetOfChar& Set, std::string_view S) { Set = TSetOfChar(S); }

void ByteSetFromText(TSetOfByte& Set, std::string_view S) { Set = TSetOfByte(S); }

void ClearCharSet(TSetOfChar& Set) { Set = TSetOfChar(); }

void ClearByteSet(TSetOfByte& Set) { Set = TSetOfByte(); }

void FillCharSet(TSetOfChar& Set) {
  for (auto& W : Set.Words) W = ~uint64_t{0};
}

void FillByteSet(TSetOfByte& Set) { FillCharSet(Set); }

void CopyCharSet(const TSetOfChar& Src, TSetOfChar& Dst) { Dst = Src; }

TSetOfChar& ToggleInSet(TSetOfChar& Set, unsigned char Ch) {
  // Byte 200 lies in word 200 >> 6 = 3, at bit 200 & 63 = 8; XOR flips just that bit and leaves
  // every other member as it was.
  Set.Words[Ch >> 6] ^= uint64_t{1} << (Ch & 63);
  return Set;
}

void ComplementSet(TSetOfChar& Set) {
  for (auto& W : Set.Words) W = ~W;
}

void XorSet(TSetOfChar& Set, const TSetOfChar& Other) {
  for (int I = 0; I < 4; ++I) Set.Words[I] ^= Other.Words[I];
}

int32_t CountSetMembers(const TSetOfChar& Set) {
  int32_t N = 0;
  // Each word adds a popcount of 0..64, so the sum over four words stays within 0..256.
  for (auto W : Set.Words) N += std::popcount(W);
  return N;
}
