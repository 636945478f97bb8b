// keTranslit: UTF-16 text written in Latin letters, by a table of the letters
// of nine languages that use Cyrillic or accented Latin letters.
//
// Letter case follows the C library's character classes of the process
// locale, so a program that transliterates sets a UTF-8 locale first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The languages of the table, by bit number.
enum TTranslitLang : uint8_t {
  tlBelarusian = 0,
  tlBulgarian = 1,
  tlCzech = 2,
  tlGerman = 3,
  tlMacedonian = 4,
  tlPolish = 5,
  tlRussian = 6,
  tlSlovak = 7,
  tlUkrainian = 8,
};

// A set of languages: bit n for language n; the empty set means every language.
using TTranslitLangSet = uint16_t;

// The set of the languages given.
template <class... L>
constexpr TTranslitLangSet TranslitLangs(L... Langs) {
  return static_cast<TTranslitLangSet>(((1u << Langs) | ... | 0u));
}

// One row of a table: the Latin form of an upper-case letter (or sign).
struct TTranslitRec {
  TTranslitLangSet Langs;  // 0: every language
  char16_t Letter;
  std::string Latin;
};

// Rows in order of precedence: the first row that fits wins.
using TTranslitTable = std::vector<TTranslitRec>;

// The built-in table of 99 rows; read-only.
const TTranslitTable& BuiltInTranslitTable();

// Latin := the table's Latin form of Ch (upper-cased for the lookup) for the
// languages Langs, as stored; "?" when no row serves it.
void TranslitChar(std::string& Latin, char16_t Ch, TTranslitLangSet Langs, const TTranslitTable& Table);
// Latin := Text with every unit below 128 copied and every other one written
// by the table, in the case of the source letter (a lower-case letter gives
// lower case; an upper-case letter gives a capitalised form unless it stands
// among upper-case letters).
void TransliterateByTable(std::string& Latin, const std::u16string& Text, TTranslitLangSet Langs,
                          const TTranslitTable& Table);
// TransliterateByTable with the built-in table.
void Transliterate(std::string& Latin, const std::u16string& Text, TTranslitLangSet Langs);
