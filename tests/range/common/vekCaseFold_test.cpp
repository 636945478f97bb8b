/*
 * Checks SimpleCaseFold, which maps a single code point to its simple case folding, and
 * SameTextFoldedWide, which compares two UTF-16 texts after folding them. The cases cover plain
 * ASCII, runs of capitals, alternating pairs, letters with only full foldings, Cyrillic, Cherokee
 * and code points beyond the BMP. A surrogate pair in the text folds as one code point.
 */
#include "vekCaseFold.h"

#include <gtest/gtest.h>

TEST(VekCaseFold, SimpleFoldingOfEachKindOfRule) {
  struct TCase {
    char32_t C, Folded;
  } const Cases[] = {
      {U'A', U'a'},       {U'a', U'a'},       {U'@', U'@'},       {U'[', U'['},
      {0x00C0, 0x00E0},   {0x00D7, 0x00D7},   // × between two runs of capitals
      {0x0100, 0x0101},   {0x0101, 0x0101},   // pairs of alternating case
      {0x0130, 0x0130},   {0x00DF, 0x00DF},   // İ and ß have only full foldings
      {0x1E9E, 0x00DF},   {0x017F, U's'},     {0x00B5, 0x03BC},   {0x03C2, 0x03C3},
      {0x212A, U'k'},     {0x0401, 0x0451},   {0x0406, 0x0456},   {0x0407, 0x0457},
      {0x0490, 0x0491},   {0x0404, 0x0454},   {0x0416, 0x0436},   {0x0436, 0x0436},
      {0x13F8, 0x13F0},   {0xAB70, 0x13A0},   // Cherokee folds to the capitals
      {0x10400, 0x10428}, {0x1E900, 0x1E922}, {0x10FFFF, 0x10FFFF},
  };
  // On a failure the input code point is printed in hex, so the failing case can be told apart.
  for (const auto& C : Cases)
    EXPECT_EQ(uint32_t(C.Folded), uint32_t(SimpleCaseFold(C.C))) << std::hex << uint32_t(C.C);
}

TEST(VekCaseFold, TextsOfEqualLength) {
  EXPECT_TRUE(SameTextFoldedWide(u"Grot C16", u"GROT c16"));
  EXPECT_TRUE(SameTextFoldedWide(u"ҐЄЇІ", u"ґєїі"));
  EXPECT_TRUE(SameTextFoldedWide(u"\U00010400x", u"\U00010428X"));
  EXPECT_TRUE(SameTextFoldedWide(u"", u""));
  // The two texts look alike but use different scripts, and folding does not merge them.
  EXPECT_FALSE(SameTextFoldedWide(u"Barrett M107", u"Barrett М107"));  // Latin M, Cyrillic М
  EXPECT_FALSE(SameTextFoldedWide(u"ab", u"abc"));
  // Only simple folding is applied, and it changes no text length, so ß never matches the two
  // letters ss.
  EXPECT_FALSE(SameTextFoldedWide(u"ß", u"ss"));
  // Lone surrogates compare as themselves.
  EXPECT_TRUE(SameTextFoldedWide(std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xD800))));
  EXPECT_FALSE(SameTextFoldedWide(std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00))));
}
