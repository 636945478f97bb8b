// vekCaseFold: comparing names without regard to letter case by Unicode
// simple case folding (Unicode 14.0, statuses C and S), the same on every
// machine whatever the user's locale. Every cased script is folded, Latin,
// Greek and Cyrillic among them; a character folds to one character, so a
// folded text keeps its length.
#pragma once

#include <string_view>

// The simple case folding of code point C (C itself when it has none).
[[nodiscard]] char32_t SimpleCaseFold(char32_t C);
// True when A and B have the same length in UTF-16 units and fold alike code
// point by code point (a lone surrogate compares as itself).
[[nodiscard]] bool SameTextFoldedWide(std::u16string_view A, std::u16string_view B);
