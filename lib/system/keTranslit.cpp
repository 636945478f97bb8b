/*
 * Turns UTF-16 text into Latin letters by a row table that is built once from the constant array
 * kRows. TransliterateByTable walks the text one unit at a time. It copies ASCII units as they are
 * and sends every other unit to TranslitChar. TranslitChar asks Lookup for the first row whose
 * upper-case letter and language set fit, and gives "?" when none does. The Latin form is then put
 * into the case of the source letter, which may depend on the units before and after it.
 */
#include "keTranslit.h"

#include "keStrUtilsCase.h"
#include "keStringsBuffers.h"

namespace {

// Each single-language set is the bit of its language number: Czech is bit 2, so cs is 4, and
// Russian is bit 6, so ru is 64.
constexpr TTranslitLangSet be = TranslitLangs(tlBelarusian);
constexpr TTranslitLangSet bg = TranslitLangs(tlBulgarian);
constexpr TTranslitLangSet cs = TranslitLangs(tlCzech);
constexpr TTranslitLangSet de = TranslitLangs(tlGerman);
constexpr TTranslitLangSet mk = TranslitLangs(tlMacedonian);
constexpr TTranslitLangSet pl = TranslitLangs(tlPolish);
constexpr TTranslitLangSet ru = TranslitLangs(tlRussian);
constexpr TTranslitLangSet sk = TranslitLangs(tlSlovak);
constexpr TTranslitLangSet uk = TranslitLangs(tlUkrainian);
// The empty set serves every language: Lookup lets a row with Langs 0 fit any request.
constexpr TTranslitLangSet all = 0;
// The five Cyrillic languages combined: 1 | 2 | 16 | 64 | 256 = 339.
constexpr TTranslitLangSet cyr = be | bg | mk | ru | uk;

struct TRow {
  TTranslitLangSet Langs;
  char16_t Letter;
  const char* Latin;
};

// Row order is precedence: the first row that fits wins. With every language asked for (Langs 0),
// U+0413 gives "G" from the Russian row, because that row comes before the Belarusian and
// Ukrainian "H" rows. Letters are stored in upper case to match Lookup's upper-casing.
constexpr TRow kRows[] = {
    {all, u'\u2019', "'"},     {all, u'\u2116', "#"},
    {cyr, u'\u0410', "A"},     {cyr, u'\u0411', "B"},     {cyr, u'\u0412', "V"},
    {cyr, u'\u0414', "D"},     {cyr, u'\u0415', "E"},     {cyr, u'\u0416', "ZH"},
    {cyr, u'\u0417', "Z"},     {cyr, u'\u041A', "K"},     {cyr, u'\u041B', "L"},
    {cyr, u'\u041C', "M"},     {cyr, u'\u041D', "N"},     {cyr, u'\u041E', "O"},
    {cyr, u'\u041F', "P"},     {cyr, u'\u0420', "R"},     {cyr, u'\u0421', "S"},
    {cyr, u'\u0422', "T"},     {cyr, u'\u0423', "U"},     {cyr, u'\u0424', "F"},
    {cyr, u'\u0425', "X"},     {cyr, u'\u0426', "CZ"},    {cyr, u'\u0427', "CH"},
    {cyr, u'\u0428', "SH"},
    {be | ru, u'\u0401', "YO"},
    {bg | mk | ru, u'\u0418', "I"},
    {be | bg | ru | uk, u'\u0419', "J"},
    {be | bg | ru | uk, u'\u0406', "I"},
    {ru | uk, u'\u0429', "SHH"},
    {be | ru, u'\u042B', "Y`"},
    {be | ru, u'\u042D', "E`"},
    {bg | ru, u'\u0462', "YE"},
    {bg | ru, u'\u0472', "FH"},
    {bg | ru, u'\u0474', "YH"},
    {ru, u'\u0413', "G"},      {ru, u'\u042A', "``"},     {ru, u'\u042C', "`"},
    {ru, u'\u042E', "YU"},     {ru, u'\u042F', "YA"},
    {be, u'\u0413', "H"},      {be, u'\u040E', "U`"},     {be, u'\u042C', "`"},
    {be, u'\u042E', "YU"},     {be, u'\u042F', "YA"},
    {uk, u'\u0413', "H"},      {uk, u'\u0490', "G`"},     {uk, u'\u0404', "YE"},
    {uk, u'\u0418', "Y`"},     {uk, u'\u0407', "YI"},     {uk, u'\u042C', "`"},
    {uk, u'\u042E', "YU"},     {uk, u'\u042F', "YA"},
    {bg, u'\u0413', "G"},      {bg, u'\u0429', "STH"},    {bg, u'\u042A', "A`"},
    {bg, u'\u042C', "`"},      {bg, u'\u042E', "YU"},     {bg, u'\u042F', "YA"},
    {bg, u'\u046A', "O`"},
    {mk, u'\u0413', "G"},      {mk, u'\u0403', "G`"},     {mk, u'\u1E90', "Z`"},
    {mk, u'\u0408', "J"},      {mk, u'\u040C', "K`"},     {mk, u'\u0409', "L`"},
    {mk, u'\u040A', "N`"},     {mk, u'\u040F', "DH"},
    {de, u'\u00C4', "AE"},     {de, u'\u00D6', "OE"},     {de, u'\u00DC', "UE"},
    {de, u'\u00DF', "ss"},
    {cs, u'\u011A', "E`"},     {cs, u'\u0158', "R`"},     {cs, u'\u016E', "U``"},
    {sk, u'\u00C4', "A`"},     {sk, u'\u0139', "LL"},     {sk, u'\u013D', "L`"},
    {sk, u'\u00D4', "UO"},     {sk, u'\u0154', "R'"},
    {cs | sk, u'\u00C1', "A'"}, {cs | sk, u'\u010C', "C`"}, {cs | sk, u'\u010E', "D`"},
    {cs | sk, u'\u00C9', "E'"}, {cs | sk, u'\u00CD', "I'"}, {cs | sk, u'\u0147', "N`"},
    {cs | sk, u'\u0160', "S`"}, {cs | sk, u'\u0164', "T`"}, {cs | sk, u'\u00DA', "U'"},
    {cs | sk, u'\u00DD', "Y'"}, {cs | sk, u'\u017D', "Z`"},
    {pl, u'\u0104', "ON"},     {pl, u'\u0106', "C'"},     {pl, u'\u0118', "EN"},
    {pl, u'\u0141', "U`"},     {pl, u'\u0143', "N'"},     {pl, u'\u015A', "S'"},
    {pl, u'\u0179', "Z'"},     {pl, u'\u017B', "ZH"},
    {cs | pl | sk, u'\u00D3', "O'"},
};

// Ties the row count to the 99 rows that the header promises, so adding or removing a row stops
// the build until both agree.
static_assert(std::size(kRows) == 99, "the built-in table has 99 rows");

// The Latin form of the first row that fits C for Langs, or nullptr.
const std::string* Lookup(char16_t C, TTranslitLangSet Langs, const TTranslitTable& Table) {
  // The table holds only upper-case letters, so the unit is upper-cased before it is compared; the
  // caller puts the case back afterwards.
  const char16_t Up = UpCaseWide(C);
  for (const TTranslitRec& R : Table)
    if (R.Letter == Up && (Langs == 0 || R.Langs == 0 || (R.Langs & Langs) != 0)) return &R.Latin;
  return nullptr;
}

}  // namespace

const TTranslitTable& BuiltInTranslitTable() {
  // A function-local static, which the language initialises exactly once even on concurrent first
  // calls; every call returns the same vector.
  static const TTranslitTable Table = [] {
    TTranslitTable T;
    T.reserve(std::size(kRows));
    for (const TRow& R : kRows) T.push_back({R.Langs, R.Letter, R.Latin});
    return T;
  }();
  return Table;
}

void TranslitChar(std::string& Latin, char16_t Ch, TTranslitLangSet Langs, const TTranslitTable& Table) {
  const std::string* Found = Lookup(Ch, Langs, Table);
  // An unserved unit becomes one "?", so each unit of a surrogate pair gives its own "?".
  Latin = Found ? *Found : "?";
}

void TransliterateByTable(std::string& Latin, const std::u16string& Text, TTranslitLangSet Langs,
                          const TTranslitTable& Table) {
  TAnsiCharBuffer Buf(512, 128);
  char16_t Prev = 0;
  std::string Part;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char16_t W = Text[I];
    // Units below 128 are ASCII and pass through unchanged, with no table lookup and no case
    // handling.
    if (W < 128) {
      Buf.AddChar(static_cast<char>(W));
    } else {
      TranslitChar(Part, W, Langs, Table);
      // A lower-case source letter lowers the whole Latin form, so "ZH" becomes "zh".
      if (IsLowerWide(W)) {
        LowerCaseBufAnsi(Part.data(), static_cast<int32_t>(Part.size()));
      } else if (Part.size() > 1) {
        const char16_t Next = I + 1 < Text.size() ? Text[I + 1] : 0;
        const bool NextIsLetter = Next != 0 && IsAlphaWide(Next);
        if ((NextIsLetter && IsLowerWide(Next)) || (!IsUpperWide(Prev) && !NextIsLetter)) CapitalizeAnsi(Part);
      }
      Buf.Add(Part);
    }
    // Prev is the raw previous unit, ASCII or not, so a preceding Latin capital counts as upper
    // case.
    Prev = W;
  }
  Buf.GetText(Latin, true);
}

void Transliterate(std::string& Latin, const std::u16string& Text, TTranslitLangSet Langs) {
  TransliterateByTable(Latin, Text, Langs, BuiltInTranslitTable());
}
