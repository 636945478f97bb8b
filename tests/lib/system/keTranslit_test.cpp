/*
 * Checks how UTF-16 text is turned into Latin through tables whose rows each hold a language set,
 * a letter and its spelling. A letter takes the first row that matches it and fits the allowed
 * languages, where 0 allows every language. A letter with no fitting row becomes "?".
 * Transliterate also sets the case of each spelling from the letters around it.
 */
#include "keTranslit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

class TranslitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8")); }

  static std::string Latin(const std::u16string& Text, TTranslitLangSet Langs = 0) {
    // Starting from a non-empty string shows that Transliterate replaces the output instead of
    // appending to it.
    std::string S = "stale";
    Transliterate(S, Text, Langs);
    return S;
  }
  static std::string Char(char16_t C, TTranslitLangSet Langs = 0) {
    std::string S;
    // A lone capital keeps the table's all-capital spelling here: Щ gives "SHH", while
    // Transliterate of the same single letter gives "Shh".
    TranslitChar(S, C, Langs, BuiltInTranslitTable());
    return S;
  }
};

constexpr TTranslitLangSet kUk = TranslitLangs(tlUkrainian);
constexpr TTranslitLangSet kRu = TranslitLangs(tlRussian);

TEST_F(TranslitTest, TheFirstFittingRowWins) {
  EXPECT_EQ(99u, BuiltInTranslitTable().size());
  struct Case {
    char16_t C;
    TTranslitLangSet Langs;
    const char* Latin;
  };
  // Г gives "G" with every language allowed and "H" for Ukrainian alone. With Ukrainian and
  // Russian both allowed, the earlier Russian row fits first and gives "G" again. Ё has no row
  // fitting Ukrainian, so it gives "?".
  const Case Cases[] = {
      {u'Г', 0, "G"},    {u'И', 0, "I"},    {u'Щ', 0, "SHH"},  {u'Г', kUk, "H"},
      {u'И', kUk, "Y`"}, {u'Щ', kUk, "SHH"}, {u'Г', kUk | kRu, "G"},
      {u'Щ', TranslitLangs(tlBulgarian), "STH"}, {u'Г', TranslitLangs(tlBelarusian), "H"},
      {u'ж', 0, "ZH"},   {u'ß', 0, "ss"},   {u'α', 0, "?"},    {u'A', 0, "?"},
      {u'Ё', kUk, "?"},  {u'№', kUk, "#"},  {u'Ä', 0, "AE"},   {u'Ä', TranslitLangs(tlSlovak), "A`"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Latin, Char(C.C, C.Langs)) << static_cast<int>(C.C) << "/" << C.Langs;
}

TEST_F(TranslitTest, CaseFollowsTheSourceLetters) {
  // A capital is spelled all in capitals when a capital neighbours it (ЩУКА, ЖX). Otherwise only
  // its first letter is a capital, even before a space or when it stands alone (Щ gives "Shh").
  const std::pair<std::u16string, std::string> Cases[] = {
      {u"Щука", "Shhuka"}, {u"ЩУКА", "SHHUKA"}, {u"Щ", "Shh"},     {u"ж", "zh"},
      {u"Жаба", "Zhaba"}, {u"АЖА", "AZHA"},     {u"Ж 1", "Zh 1"},   {u"ЖX", "ZHX"},
      {u"abc 123!", "abc 123!"}, {u"αβ", "??"}, {u"ÄB", "AEB"},     {u"Straße", "Strasse"},
      {u"", ""},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(Expected, Latin(Text)) << Expected;
  EXPECT_EQ("A`B", Latin(u"ÄB", TranslitLangs(tlSlovak)));
}

TEST_F(TranslitTest, UkrainianText) {
  const std::pair<std::u16string, std::string> Cases[] = {
      {u"Київ", "Ky`yiv"},
      {u"Харків", "Xarkiv"},
      {u"Львів", "L`viv"},
      {u"Запоріжжя", "Zaporizhzhya"},
      {u"Ґанок", "G`anok"},
      {u"Євген Щербина", "Yevhen Shherby`na"},
      {u"М’ЯТА", "M'YATA"},
      {u"вул. Хрещатик, № 5", "vul. Xreshhaty`k, # 5"},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(Expected, Latin(Text, kUk)) << Expected;
  // Every language allowed: the Russian rows come first.
  EXPECT_EQ("Kiyiv", Latin(u"Київ"));
}

TEST_F(TranslitTest, RussianText) {
  const std::pair<std::u16string, std::string> Cases[] = {
      {u"Москва", "Moskva"},
      {u"Щёлково", "Shhyolkovo"},
      {u"Объём", "Ob``yom"},
      {u"Нижний Новгород", "Nizhnij Novgorod"},
      {u"ЭЛЕКТРОСТАЛЬ", "E`LEKTROSTAL`"},
      {u"Выборг", "Vy`borg"},
      {u"Чехов", "Chexov"},
  };
  for (const auto& [Text, Expected] : Cases) EXPECT_EQ(Expected, Latin(Text, kRu)) << Expected;
}

TEST_F(TranslitTest, OwnTable) {
  const TTranslitTable Table = {{kUk, u'Ж', "J"}, {0, u'Ж', "ZZ"}};
  std::string S;
  // With Russian allowed the Ukrainian row does not fit, so ж falls to the 0 row and gives "zz". Ж
  // before the lower-case а gives "Zz", and а, absent from this table, gives "?". With Ukrainian
  // the first row fits: "j", "J", "?".
  TransliterateByTable(S, u"жЖа", kRu, Table);
  EXPECT_EQ("zzZz?", S);
  TransliterateByTable(S, u"жЖа", kUk, Table);
  EXPECT_EQ("jJ?", S);
}

}  // namespace
