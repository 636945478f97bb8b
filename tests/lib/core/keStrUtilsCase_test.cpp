#include "keStrUtilsCase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// The locale forms follow the process locale; these tests pin C.UTF-8.
class CaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* Old = std::setlocale(LC_ALL, nullptr);
    FOld = Old ? Old : "C";
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8"));
  }
  void TearDown() override { std::setlocale(LC_ALL, FOld.c_str()); }

 private:
  std::string FOld;
};

TEST_F(CaseTest, AsciiFormsChangeOnlyLatinLetters) {
  EXPECT_EQ("ABC-XYZ 019 @[`{ \xC3\xA9 \xD0\xB0", UpperCaseAsciiAnsi("abc-XYZ 019 @[`{ \xC3\xA9 \xD0\xB0"));
  EXPECT_EQ("abc-xyz 019 @[`{ \xC3\x89", LowerCaseAsciiAnsi("abc-XYZ 019 @[`{ \xC3\x89"));
  EXPECT_EQ(u"ABZ \u00E9\u0430", UpperCaseAsciiWide(u"abz \u00E9\u0430"));
  EXPECT_EQ(u"abz \u00C9\u0410", LowerCaseAsciiWide(u"ABZ \u00C9\u0410"));
  EXPECT_EQ("", UpperCaseAsciiRaw(""));

  char16_t W[] = u"ab\u0430\u0431";
  UpperCaseBufWide(W, 4);
  EXPECT_EQ(std::u16string(u"AB\u0430\u0431"), W);
  UpperCaseLocaleBufWide(W, 4);
  EXPECT_EQ(std::u16string(u"AB\u0410\u0411"), W);
  LowerCaseBufWide(W, 4);
  EXPECT_EQ(std::u16string(u"ab\u0410\u0411"), W);
  LowerCaseLocaleBufWide(W, 3);
  EXPECT_EQ(std::u16string(u"ab\u0430\u0411"), W);

  char A[] = "tag Name";
  UpperCaseBufAnsi(A, 0);
  UpperCaseBufAnsi(A, -5);
  EXPECT_STREQ("tag Name", A);
  UpperCaseBufAnsi(A, 3);
  EXPECT_STREQ("TAG Name", A);
  LowerCaseBufRaw(A, 8);
  EXPECT_STREQ("tag name", A);
}

TEST_F(CaseTest, SingleCharacters) {
  for (int C = 0; C < 256; ++C) {
    const bool Lower = C >= 'a' && C <= 'z', Upper = C >= 'A' && C <= 'Z';
    const char Ch = static_cast<char>(C);
    EXPECT_EQ(Lower ? C - 32 : C, static_cast<unsigned char>(UpCaseAsciiAnsi(Ch))) << C;
    EXPECT_EQ(Upper ? C + 32 : C, static_cast<unsigned char>(LowCaseAsciiAnsi(Ch))) << C;
    int32_t U = C;
    UpCaseInPlaceUCS4(U);
    EXPECT_EQ(Lower ? C - 32 : C, U) << C;
  }
  int32_t U = 0x0430;
  UpCaseInPlaceUCS4(U);
  EXPECT_EQ(0x0430, U);
  U = -1;
  UpCaseInPlaceUCS4(U);
  EXPECT_EQ(-1, U);

  char C = 'q';
  UpCaseInPlaceAnsi(C);
  EXPECT_EQ('Q', C);
  LowCaseInPlaceAnsi(C);
  EXPECT_EQ('q', C);
  char16_t W = u'\u0436';
  UpCaseInPlaceWide(W);
  EXPECT_EQ(u'\u0436', W);
  W = u'Z';
  LowCaseInPlaceWide(W);
  EXPECT_EQ(u'z', W);

  // Locale forms: from 128 up the C library decides.
  EXPECT_EQ(u'\u0416', UpCaseWide(u'\u0436'));  // ж -> Ж
  EXPECT_EQ(u'\u0407', UpCaseWide(u'\u0457'));  // ї -> Ї
  EXPECT_EQ(u'\u0490', UpCaseWide(u'\u0491'));  // ґ -> Ґ
  EXPECT_EQ(u'\u0454', LowCaseWide(u'\u0404'));  // Є -> є
  EXPECT_EQ(u'Z', UpCaseWide(u'z'));
  EXPECT_EQ(u'7', UpCaseWide(u'7'));
  EXPECT_EQ(char16_t{0xD83D}, UpCaseWide(char16_t{0xD83D}));
  // A lone byte from 128 up is no letter under UTF-8.
  EXPECT_EQ('\xE9', UpCaseAnsi('\xE9'));
  EXPECT_EQ('\xC9', LowCaseAnsi('\xC9'));
  EXPECT_EQ('A', UpCaseAnsi('a'));
  EXPECT_EQ('a', LowCaseAnsi('A'));
}

TEST_F(CaseTest, CharacterClasses) {
  EXPECT_TRUE(IsAlphaWide(u'\u0457'));
  EXPECT_FALSE(IsAlphaWide(u'5'));
  EXPECT_TRUE(IsAlnumWide(u'5'));
  EXPECT_FALSE(IsAlnumWide(u'-'));
  EXPECT_TRUE(IsUpperWide(u'\u0490'));
  EXPECT_FALSE(IsUpperWide(u'\u0491'));
  EXPECT_FALSE(IsUpperWide(u'1'));
  EXPECT_TRUE(IsLowerWide(u'\u0491'));
  EXPECT_FALSE(IsLowerWide(u'1'));

  EXPECT_TRUE(IsAlphaAnsi('x'));
  EXPECT_FALSE(IsAlphaAnsi('\xD0'));
  EXPECT_TRUE(IsAlnumAnsi('0'));
  EXPECT_TRUE(IsUpperAnsi('X'));
  EXPECT_FALSE(IsUpperAnsi('x'));
  EXPECT_TRUE(IsLowerAnsi('x'));
  EXPECT_FALSE(IsLowerAnsi('\xE9'));
}

TEST_F(CaseTest, LocaleBytesFollowUtf8Characters) {
  EXPECT_EQ("\xD0\x87\xD0\x96\xD0\x90\xD0\x9A ABC \xC3\x89", UpperCaseLocaleAnsi("\xD1\x97\xD0\xB6\xD0\xB0\xD0\xBA abc \xC3\xA9"));
  EXPECT_EQ("\xD1\x97\xD0\xB6\xD0\xB0\xD0\xBA abc", LowerCaseLocaleAnsi("\xD0\x87\xD0\x96\xD0\x90\xD0\x9A ABC"));
  // Malformed bytes stay as they are; ı (2 bytes) would become I (1 byte) and stays.
  EXPECT_EQ("\xFF\xD0" "A\xC4\xB1", UpperCaseLocaleAnsi("\xFF\xD0" "a\xC4\xB1"));
  EXPECT_EQ("", UpperCaseLocaleAnsi(""));

  // Len shorter than the text: the bytes after Len are untouched.
  char B[] = "abcdef";
  UpperCaseLocaleBufAnsi(B, 3);
  EXPECT_STREQ("ABCdef", B);
  // A zero byte inside the Len bytes ends the conversion there.
  char Z[] = {'a', 'b', '\0', 'c', 'd', '\0'};
  UpperCaseLocaleBufAnsi(Z, 5);
  EXPECT_EQ(std::string("AB\0cd", 5), std::string(Z, 5));
  // A character cut by Len is not converted.
  char Cut[] = "\xD0\xB6\xD0\xB6";
  UpperCaseLocaleBufAnsi(Cut, 3);
  EXPECT_STREQ("\xD0\x96\xD0\xB6", Cut);
  char Low[] = "\xD0\x96Q";
  LowerCaseLocaleBufAnsi(Low, 3);
  EXPECT_STREQ("\xD0\xB6q", Low);

  EXPECT_EQ(u"\u0406\u0427\u0490", UpperCaseLocaleWide(u"\u0456\u0447\u0491"));
  EXPECT_EQ(u"\u0456\u0447\u0491z", LowerCaseLocaleWide(u"\u0406\u0427\u0490Z"));
}

TEST_F(CaseTest, AssignmentsRaiseWhileTheyCopy) {
  std::string S = "junk";
  AssignUpperCharsAnsi(S, "tag-\xD0\xB0z", 7);
  EXPECT_EQ("TAG-\xD0\xB0Z", S);
  AssignUpperCharsRaw(S, "abc", 2);
  EXPECT_EQ("AB", S);
  AssignUpperCharsAnsi(S, nullptr, 0);
  EXPECT_EQ("", S);

  // The whole UTF-8 result is raised, not as many bytes as there were units.
  const char16_t W[] = u"\u0436ab";
  AssignUpperCharsUtf8(S, W, 3);
  EXPECT_EQ("\xD0\xB6" "AB", S);
  AssignUpperCharsUtf8(S, W, -1);
  EXPECT_EQ("", S);
  NarrowUpperCharsAnsi(S, W, 3);
  EXPECT_EQ("?AB", S);

  std::u16string R = u"junk";
  WidenUpperCharsAnsi(R, "x1y", 3);
  EXPECT_EQ(u"X1Y", R);
  WidenUpperCharsAnsi(R, "x", 0);
  EXPECT_EQ(u"", R);
  AssignUpperCharsWide(R, W, 3);
  EXPECT_EQ(u"\u0436AB", R);
}

TEST_F(CaseTest, Capitalize) {
  std::string S = "mcDONALD";
  CapitalizeAnsi(S);
  EXPECT_EQ("Mcdonald", S);
  std::string R = "junk";
  CapitalizedAnsi(R, "");
  EXPECT_EQ("", R);
  CapitalizedAnsi(R, "hELLO wORLD");
  EXPECT_EQ("Hello world", R);

  // The first byte through UpCaseAnsi: a UTF-8 lead byte stays; the rest is
  // lowered by the locale.
  CapitalizedLocaleAnsi(R, "kYIV \xD0\x9A\xD0\x98\xD0\x87\xD0\x92");
  EXPECT_EQ("Kyiv \xD0\xBA\xD0\xB8\xD1\x97\xD0\xB2", R);
  CapitalizedLocaleRaw(R, "\xD0\xBA\xD0\x98\xD0\x87");
  EXPECT_EQ("\xD0\xBA\xD0\xB8\xD1\x97", R);

  std::u16string W = u"\u043A\u0418\u0407\u0412";
  CapitalizeWide(W);
  EXPECT_EQ(u"\u041A\u0438\u0457\u0432", W);
  std::u16string WR;
  CapitalizedWide(WR, u"");
  EXPECT_EQ(u"", WR);
  CapitalizedWide(WR, u"lVIV");
  EXPECT_EQ(u"Lviv", WR);
  CapitalizedWide(WR, WR);  // result and source may be one string
  EXPECT_EQ(u"Lviv", WR);
}

TEST_F(CaseTest, CapitalizeWords) {
  struct Case {
    std::string S, Delims, Want;
  } Cases[] = {
      {"hello WORLD", " ", "Hello World"},
      {"hello WORLD", "", "Hello world"},
      {"jean-luc o'NEIL", " -'", "Jean-Luc O'Neil"},
      {"a.b c", " ", "A.b C"},         // '.' is no delimiter: the b is lowered
      {"1st PLACE", " ", "1st Place"},  // a digit starts the word, no letter raised
      {"9abc", "", "9abc"},
      {"", " ", ""},
  };
  for (const auto& C : Cases) {
    std::string R = "x";
    CapitalizeWordsAsciiAnsi(R, C.S, TSetOfChar(C.Delims));
    EXPECT_EQ(C.Want, R) << C.S;
  }

  std::u16string W;
  CapitalizeWordsLocaleWide(W, u"\u0456\u0432\u0410\u041D-\u0444\u0420\u0410\u041D\u041A\u041E \u0491", TSetOfChar(" -"));
  EXPECT_EQ(u"\u0406\u0432\u0430\u043D-\u0424\u0440\u0430\u043D\u043A\u043E \u0490", W);
  // A unit of 256 and up is never a delimiter, even when its low byte is.
  CapitalizeWordsLocaleWide(W, u"a\u0120b", TSetOfChar(" "));
  EXPECT_EQ(u"A\u0121b", W);

  std::string R;
  CapitalizeWordsLocaleAnsi(R, "\xD1\x96\xD0\xB2\xD0\x90\xD0\x9D \xD0\xBF\xD0\x95\xD0\xA2\xD0\xA0\xD0\x95\xD0\x9D\xD0\x9A\xD0\x9E", TSetOfChar(" "));
  EXPECT_EQ("\xD0\x86\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xB5\xD0\xBD\xD0\xBA\xD0\xBE", R);
}
