#include "keStrUtilsSearch.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

#include "ExactBlock.h"
#include "TestEnv.h"
#include "keStrUtilsCompare.h"

using testenv::Widen;

namespace {

const std::string LowerLatin = "abcdefghijklmnopqrstuvwxyz";
const std::string UpperLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Case folding of the UTF-16 forms and the collating compare use the locale.
class SearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8")); }
};

// The replacement as its rule reads: every start where the pattern fits is
// tried with the collating compare, from the left, skipping past each match.
template <class Str>
Str ScanReplace(const Str& S, const Str& Old, const Str& New, bool IgnoreCase) {
  if (S.empty() || Old.empty()) return S;
  Str R;
  size_t Copied = 0;
  for (size_t I = 0; I + Old.size() <= S.size();) {
    const auto N = static_cast<uint32_t>(Old.size());
    int32_t C;
    if constexpr (std::is_same_v<Str, std::string>)
      C = CollateBufRaw(Old.data(), S.data() + I, N, N, IgnoreCase);
    else
      C = CollateBufWide(Old.data(), S.data() + I, N, N, IgnoreCase);
    if (C != 0) {
      ++I;
      continue;
    }
    R.append(S, Copied, I - Copied);
    R += New;
    I += Old.size();
    Copied = I;
  }
  R.append(S, Copied);
  return R;
}

// Random texts over an alphabet of letters in both cases, controls, blanks,
// symbols (for UTF-16 those that share the rank of "?"), and non-ASCII
// letters, some of which fold to ASCII letters (KELVIN SIGN, I WITH DOT).
template <class Str>
Str RandomText(std::mt19937& Rng, const std::vector<Str>& Alphabet, size_t MaxItems) {
  Str S;
  const size_t N = Rng() % (MaxItems + 1);
  for (size_t I = 0; I < N; ++I) S += Alphabet[Rng() % Alphabet.size()];
  return S;
}

// A pattern: a stretch of S with some letters' case flipped, or random.
template <class Str>
Str RandomPattern(std::mt19937& Rng, const Str& S, const std::vector<Str>& Alphabet) {
  Str P;
  if (S.size() >= 2 && Rng() % 3 != 0) {
    const size_t Len = 2 + Rng() % 3, At = Rng() % (S.size() - 1);
    P = S.substr(At, Len);
    for (auto& C : P)
      if (((C | 0x20) >= 'a' && (C | 0x20) <= 'z') && Rng() % 2) C ^= 0x20;
  } else {
    P = RandomText(Rng, Alphabet, 3);
  }
  return P;
}

// Runs Body in the locale Name: for the whole process, or (Thread) for this
// thread only, the process staying in "C".
template <class Fn>
void InLocale(const char* Name, bool Thread, Fn Body) {
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  if (Thread) {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
    const locale_t L = newlocale(LC_ALL_MASK, Name, static_cast<locale_t>(nullptr));
    ASSERT_NE(static_cast<locale_t>(nullptr), L);
    const locale_t Old = uselocale(L);
    Body();
    uselocale(Old);
    freelocale(L);
  } else {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, Name));
    Body();
  }
  std::setlocale(LC_ALL, Saved.c_str());
}

}  // namespace

TEST(Search, ReplaceTextFindsWhatTheCollatingScanFinds) {
  const std::vector<std::string> Bytes = {"a",  "A",  "b",    "B",    "k",        "K",        "i",    "t",
                                          "T",  "?",  " ",    ",",    "\t",       std::string(1, '\0'),
                                          "1",  "\xA0", "\xA9", "\xC4\xB0", "\xE2\x84\xAA", "\xD0\x91", "\xD0\xB1", "\xC4",
                                          "\xB0", "\xFF"};
  const std::vector<std::u16string> Units = {u"a", u"A", u"b", u"B", u"k", u"K", u"i", u"?", u" ", u",",
                                             u"\t", std::u16string(1, u'\0'), u"1", u"\u00A0", u"\u00A9",
                                             u"\u00AE", u"\u00BF", u"\u00C0", u"\u0130", u"\u212A", u"\u0411",
                                             u"\u0431", u"\xD83D\xDE00", std::u16string(1, u'\xD83D')};
  std::mt19937 Rng(20240611);
  struct Setting {
    const char* Locale;
    bool Thread;
  } Settings[] = {{"C", false}, {"C.UTF-8", false}, {"C.UTF-8", true}};
  for (const Setting& L : Settings) {
    InLocale(L.Locale, L.Thread, [&] {
      for (int Round = 0; Round < 1500; ++Round) {
        const bool IgnoreCase = Round % 2 == 1;
        const std::string S = RandomText(Rng, Bytes, 24), Old = RandomPattern(Rng, S, Bytes);
        const std::string New = Round % 3 == 0 ? "" : (Round % 3 == 1 ? "<>" : "[+++]");
        ASSERT_EQ(ScanReplace(S, Old, New, IgnoreCase), ReplaceTextCopyAnsi(S, Old, New, IgnoreCase))
            << L.Locale << (L.Thread ? " (thread)" : "") << " ignore case " << IgnoreCase << ": "
            << testenv::Hex(S) << " / " << testenv::Hex(Old);
        const std::u16string W = RandomText(Rng, Units, 24), WOld = RandomPattern(Rng, W, Units);
        const std::u16string WNew = New.empty() ? u"" : u"[\u0436]";
        ASSERT_EQ(ScanReplace(W, WOld, WNew, IgnoreCase), ReplaceTextCopyWide(W, WOld, WNew, IgnoreCase))
            << L.Locale << (L.Thread ? " (thread)" : "") << " ignore case " << IgnoreCase << ", round " << Round;
      }
    });
  }
}

TEST_F(SearchTest, ReplaceTextIsLeftToRightWithoutOverlap) {
  struct Case {
    std::string S, Old, New;
    bool IgnoreCase;
    std::string Want;
  } Cases[] = {
      {"aaaa", "aa", "b", false, "bb"},
      {"aaa", "aa", "b", false, "ba"},
      {"aaaa", "aa", "", false, ""},
      {"xxabcy", "abc", "Z", false, "xxZy"},
      {"xxabcy", "abc", "XYZ", false, "xxXYZy"},
      {"abcdab", "abcd", "X", false, "Xab"},  // the tail after the last match is kept
      {"abcab", "ab", "X", false, "XcX"},
      {"ab", "abc", "X", false, "ab"},
      {"Hello", "L", "r", true, "Herro"},      // one-character path
      {"Hello", "L", "r", false, "Hello"},
      {"ABCabcAbC", "abc", "x", true, "xxx"},
      {"ABCabc", "abc", "x", false, "ABCx"},
      {"a-B-c", "-b", "+", true, "a+-c"},
      {"Hello", "", "r", false, "Hello"},
      {"", "a", "b", false, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.S + " / " + C.Old + " / " + C.New);
    EXPECT_EQ(C.Want, ReplaceTextCopyAnsi(C.S, C.Old, C.New, C.IgnoreCase));
    std::string InPlace = C.S;
    ReplaceTextAnsi(InPlace, C.Old, C.New, C.IgnoreCase);
    EXPECT_EQ(C.Want, InPlace);
    EXPECT_EQ(Widen(C.Want), ReplaceTextCopyWide(Widen(C.S), Widen(C.Old), Widen(C.New), C.IgnoreCase));
    std::u16string WideInPlace = Widen(C.S);
    ReplaceTextWide(WideInPlace, Widen(C.Old), Widen(C.New), C.IgnoreCase);
    EXPECT_EQ(Widen(C.Want), WideInPlace);
  }
}

TEST_F(SearchTest, ReplaceTextBufAndZForms) {
  std::string R = "old";
  ReplaceTextZAnsi(R, nullptr, "a", "b", 1, 1, false);
  EXPECT_EQ("", R);
  ReplaceTextZAnsi(R, "abcabc", "b", "XY", 1, 2, false);
  EXPECT_EQ("aXYcaXYc", R);
  // Only SrcLen characters of the source take part.
  ReplaceTextBufAnsi(R, "abab", "ab", "x", 3, 2, 1, false);
  EXPECT_EQ("xa", R);
  std::u16string W;
  ReplaceTextZWide(W, u"a\\/b\\/c", u"\\/", u"/", 2, 1, false);
  EXPECT_EQ(u"a/b/c", W);
  // Ignoring case, Cyrillic letters match through the collating compare.
  ReplaceTextBufWide(W, u"\u041a\u0438\u0457\u0432 \u041a\u0418\u0407\u0412", u"\u043a\u0438\u0457\u0432",
                     u"X", 9, 4, 1, true);
  EXPECT_EQ(u"X X", W);
}

TEST_F(SearchTest, ReplaceTextSizesLongResultsIn64Bits) {
  // The room for "a match at every position" would be about 2.5e9 characters.
  const std::string Src = std::string(50000, 'x') + "ab";
  const std::string New(50000, 'y');
  const std::string R = ReplaceTextCopyAnsi(Src, "ab", New, false);
  EXPECT_EQ(std::string(50000, 'x') + New, R);
}

TEST_F(SearchTest, ReplaceAndTranslateCharacters) {
  std::string S = "aAbA";
  ReplaceCharAnsi(S, 'a', 'x', true);
  EXPECT_EQ("xxbx", S);
  EXPECT_EQ("xAbA", ReplaceCharCopyAnsi("aAbA", 'a', 'x', false));
  EXPECT_EQ(u"xxb", ReplaceCharCopyWide(u"\u0430\u0410b", u'\u0430', u'x', true));
  EXPECT_EQ(u"x\u0410b", ReplaceCharCopyWide(u"\u0430\u0410b", u'\u0430', u'x', false));

  const TSetOfChar Question("?");
  std::u16string W = u"?\u00E9\u0100";
  ReplaceCharsWide(W, Question, u'_');
  EXPECT_EQ(u"_\u00E9\u0100", W);  // by the unit's value
  W = u"?\u00E9\u0100";
  ReplaceCharsWideCP(W, Question, u'_');
  EXPECT_EQ(u"__\u0100", W);  // 233 has no one-byte form: tested as "?"
  EXPECT_EQ("a_b_", ReplaceCharsCopyAnsi("a,b;", TSetOfChar(",;"), '_'));
  EXPECT_EQ(u"a_b_", ReplaceCharsCopyWide(u"a,b;", TSetOfChar(",;"), u'_'));

  EXPECT_EQ('y', TranslateCharAnsi('b', "abc", "xyz"));
  EXPECT_EQ('d', TranslateCharAnsi('d', "abc", "xyz"));
  EXPECT_EQ('c', TranslateCharAnsi('c', "abc", "xy"));  // nothing read past ToChars
  EXPECT_EQ("xyzd", TranslateCharsAnsi("abcd", "abc", "xyz"));
  EXPECT_EQ(u"\u0456x", TranslateCharsWide(u"ia", u"ia", u"\u0456x"));
}

TEST_F(SearchTest, CapitalizeWords) {
  EXPECT_EQ("Hello World", CapitalizeWordsAnsi("hello WORLD", LowerLatin, UpperLatin, TSetOfChar(" ")));
  EXPECT_EQ("X-Ray Gun", CapitalizeWordsAnsi("x-RAY gun", LowerLatin, UpperLatin, TSetOfChar(" -")));
  EXPECT_EQ("", CapitalizeWordsAnsi("", LowerLatin, UpperLatin, TSetOfChar(" ")));
  const std::u16string Lower = u"\u043a\u0438\u0457\u0432\u043b\u044c", Upper = u"\u041a\u0418\u0407\u0412\u041b\u042c";
  EXPECT_EQ(u"\u041a\u0438\u0457\u0432 \u041b\u044c\u0432\u0456\u0432",
            CapitalizeWordsWide(u"\u043a\u0438\u0457\u0432 \u041b\u042c\u0412\u0456\u0412", Lower, Upper,
                                TSetOfChar(" ")));
  // A no-break space is a "?" to the code-page form only.
  EXPECT_EQ(u"A\u00A0b", CapitalizeWordsWide(u"a\u00A0b", Widen(LowerLatin), Widen(UpperLatin), TSetOfChar("?")));
  EXPECT_EQ(u"A\u00A0B", CapitalizeWordsWideCP(u"a\u00A0b", Widen(LowerLatin), Widen(UpperLatin), TSetOfChar("?")));
}

TEST(Search, Counting) {
  const TSetOfChar Blank(" ");
  EXPECT_EQ(2, CountWordsAnsi("  ab c  ", Blank));
  EXPECT_EQ(0, CountWordsAnsi("", Blank));
  EXPECT_EQ(0, CountWordsAnsi("   ", Blank));
  EXPECT_EQ(3, CountWordsAnsi("a,b;;c", TSetOfChar(",;")));
  EXPECT_EQ(2, CountWordsWide(u"\u0430 \u0431", Blank));
  EXPECT_EQ(1, CountWordsWide(u"a\u00A0b", TSetOfChar("?")));
  EXPECT_EQ(2, CountWordsWideCP(u"a\u00A0b", TSetOfChar("?")));
  EXPECT_EQ(2, CountCharAnsi("a,b,", ','));
  EXPECT_EQ(1, CountCharWide(u"\u0430\u0431", u'\u0431'));
  EXPECT_EQ(3, CountCharsInSetAnsi("a,b;c.", TSetOfChar(",;.")));
  EXPECT_EQ(1, CountCharsInSetWide(u"?\u00E9\u0100", TSetOfChar("?")));
  EXPECT_EQ(2, CountCharsInSetWideCP(u"?\u00E9\u0100", TSetOfChar("?")));
}

TEST(Search, PositionRules) {
  struct Case {
    int32_t Got, Want;
  } Cases[] = {
      {PosCharAnsi('b', "abcb", 0), 2},
      {PosCharAnsi('b', "abcb", 1), 2},
      {PosCharAnsi('b', "abcb", 3), 4},
      {PosCharAnsi('b', "abcb", 4), 4},
      {PosCharAnsi('b', "abcb", 5), 0},
      {PosCharAnsi('b', "abcb", -7), 2},
      {PosCharWide(u'b', u"abcb", 3), 4},
      {PosSetAnsi(TSetOfChar(".,"), "1,5.0", 3), 4},
      {PosSetAnsi(TSetOfChar(".,"), "15", 0), 0},
      {PosSetWide(TSetOfChar("e"), u"1\u00E9e", 1), 3},
      {PosStrAnsi("ab", "ab"), 1},
      {PosStrAnsi("", "ab"), 0},
      {PosStrAnsi("abc", "ab"), 0},
      {PosStrAnsi("cb", "abcb"), 3},
      {PosStrWide(u"cb", u"abcb"), 3},
      {PosStrExAnsi("b", "ab", 2), 2},
      {PosStrExAnsi("b", "ab", 3), 0},
      {PosStrExAnsi("ab", "ab", 1), 1},
      {PosStrExAnsi("ab", "abab", 2), 3},
      {PosStrExAnsi("ab", "abab", 4), 0},
      {PosStrExAnsi("", "abab", 1), 0},
      {PosStrExWide(u"b", u"abcb", 3), 4},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(Cases[I].Want, Cases[I].Got) << "case " << I;
}

TEST(Search, FindCharInSetEx) {
  const TSetOfChar Comma(",");
  const std::string S = "a,b,c,d";
  EXPECT_EQ(4, FindCharInSetExAnsi(Comma, S, 0, true, 1));
  EXPECT_EQ(2, FindCharInSetExAnsi(Comma, S, 0, true, 0));
  EXPECT_EQ(2, FindCharInSetExAnsi(Comma, S, 1, true, -3));
  EXPECT_EQ(0, FindCharInSetExAnsi(Comma, S, 7, true, 0));
  EXPECT_EQ(0, FindCharInSetExAnsi(Comma, S, 8, true, 0));
  EXPECT_EQ(0, FindCharInSetExAnsi(Comma, S, 0, true, 3));
  EXPECT_EQ(6, FindCharInSetExAnsi(Comma, S, 0, false, 0));
  EXPECT_EQ(2, FindCharInSetExAnsi(Comma, S, 5, false, 1));
  EXPECT_EQ(4, FindCharInSetExAnsi(Comma, S, 4, false, 0));
  EXPECT_EQ(4, FindCharInSetExWide(Comma, Widen(S), 3, true, 0));
  EXPECT_EQ(0, FindCharInSetExAnsi(Comma, "", 0, false, 0));
}

TEST(Search, SearchBuf) {
  const char Data[] = "abcdcd";
  EXPECT_EQ(Data + 2, SearchBufAnsi(Data, "cd", 6, 2));
  EXPECT_EQ(nullptr, SearchBufAnsi(Data, "cd", 3, 2));  // never past DataLen
  EXPECT_EQ(Data + 2, SearchBufAnsi(Data, "cd", 4, 2));
  EXPECT_EQ(nullptr, SearchBufAnsi(Data, "cd", 6, 0));
  EXPECT_EQ(nullptr, SearchBufAnsi(Data, "abcdcdx", 6, 7));
  EXPECT_EQ(nullptr, SearchBufAnsi(Data, "CD", 6, 2));
  const char16_t WData[] = u"x\u0430\u0431";
  EXPECT_EQ(WData + 1, SearchBufWide(WData, u"\u0430\u0431", 3, 2));
}

// Long texts take the byte search through its stages - the first byte by
// itself while it is rare, first and last byte sixteen places at a time once
// it is common, memmem where both keep failing - so matches near block ends,
// at the very end, overlapping and right after one another must all be found
// as a plain find loop finds them.
TEST_F(SearchTest, ByteSearchOnLongTextsFindsWhatFindFinds) {
  std::mt19937 Rng(20250316);
  struct Kind {
    const char* Alphabet;
    std::string Pattern;
  } Kinds[] = {
      {"ab", "aab"},                                 // common first byte, dense matches
      {"abcdefghij klmnop", "Zulu"},                 // a first byte the text lacks but for the matches
      {"a", std::string(40, 'a') + "b" + std::string(40, 'a')},  // no filter helps
      {"xy", "x"},
      {"target ", "target"},
  };
  for (const Kind& K : Kinds) {
    for (int Round = 0; Round < 40; ++Round) {
      const size_t Size = 1 + Rng() % 5000;
      std::string S;
      for (size_t I = 0; I < Size; ++I) S += K.Alphabet[Rng() % std::strlen(K.Alphabet)];
      for (int M = Rng() % 6; M > 0; --M) S.insert(Rng() % (S.size() + 1), K.Pattern);
      if (Round % 4 == 0) S += K.Pattern;  // at the very end
      const size_t At = S.find(K.Pattern);
      ASSERT_EQ(At == std::string::npos ? 0 : static_cast<int32_t>(At) + 1, PosStrAnsi(K.Pattern, S))
          << K.Pattern << " in " << S.size() << " bytes";
      std::string Expected;
      size_t From = 0;
      for (size_t F; (F = S.find(K.Pattern, From)) != std::string::npos; From = F + K.Pattern.size())
        Expected.append(S, From, F - From).append("<>");
      Expected.append(S, From);
      ASSERT_EQ(Expected, ReplaceTextCopyAnsi(S, K.Pattern, "<>", false)) << K.Pattern << ", round " << Round;
    }
  }
}

// The byte searches load sixteen bytes at a time at a candidate's first and
// last byte: texts of every length around those steps, at every alignment,
// that end where their block ends (ExactBlock.h), with a match at every
// place or none; the text of a's makes every place a candidate, so that
// the first byte alone soon gives way to the sixteen-byte steps.
// (In the C locale, where the search ignoring case is by ASCII.)
TEST(Search, ByteSearchesReadOnlyTheirText) {
  InLocale("C", false, [] {
    for (size_t Len = 0; Len <= 40; ++Len)
      for (const std::string& Pattern : {std::string("b"), std::string("ab"), std::string("aaab")})
        for (size_t At = 0; At <= Len; ++At) {  // none at Len
          if (At < Len && At + Pattern.size() > Len) continue;
          std::string Text(Len, 'a');
          if (At < Len) Text.replace(At, Pattern.size(), Pattern);
          const size_t Found = Text.find(Pattern);
          std::string Upper = Pattern;
          for (char& C : Upper) C = static_cast<char>(C - 32);
          std::string Replaced = Text;
          if (Found != std::string::npos) Replaced.replace(Found, Pattern.size(), "<>");
          for (size_t Align = 0; Align < 16; ++Align) {
            const TExactBlock<> T(Text, Align);
            const char* Hit = SearchBufAnsi(T.Data(), Pattern.data(), static_cast<int32_t>(Len),
                                            static_cast<int32_t>(Pattern.size()));
            ASSERT_EQ(Found == std::string::npos ? nullptr : T.Data() + Found, Hit) << Text << " " << Align;
            std::string R;  // ignoring case: the ASCII text search
            ReplaceTextBufAnsi(R, T.Data(), Upper.data(), "<>", static_cast<int32_t>(Len),
                               static_cast<int32_t>(Upper.size()), 2, true);
            ASSERT_EQ(Replaced, R) << Text << " " << Align;
          }
        }
  });
}

TEST_F(SearchTest, MembershipInLists) {
  int32_t Index = 42;
  EXPECT_TRUE(IndexInListAnsi("b", {"a", "b", "b"}, Index));
  EXPECT_EQ(1, Index);
  Index = 42;
  EXPECT_FALSE(IndexInListAnsi("B", {"a", "b"}, Index));
  EXPECT_EQ(42, Index);
  EXPECT_FALSE(InListAnsi("a", {}));
  EXPECT_TRUE(InListAnsi("", {"x", ""}));
  EXPECT_TRUE(InListTextAnsi("ABC", {"abc"}));
  EXPECT_FALSE(InListTextAnsi("ABC", {"abcd", "ab"}));
  // Only a..z fold in the byte forms.
  EXPECT_FALSE(InListTextAnsi("\xD0\xBA\xD1\x96\xD1\x82", {"\xD0\x9A\xD0\x86\xD0\xA2"}));
  EXPECT_TRUE(IndexInListTextAnsi("", {"a", ""}, Index));
  EXPECT_EQ(1, Index);

  const std::vector<std::string> Items = {"one", "Two", "two"};
  EXPECT_TRUE(IndexInArrayAnsi("two", Items, Index));
  EXPECT_EQ(2, Index);
  EXPECT_TRUE(IndexInArrayTextAnsi("two", Items, Index));
  EXPECT_EQ(1, Index);
  EXPECT_FALSE(InArrayAnsi("TWO", Items));
  EXPECT_TRUE(InArrayTextAnsi("TWO", Items));
  EXPECT_FALSE(InArrayAnsi("x", {}));

  EXPECT_TRUE(IndexInListWide(u"\u0431", {u"\u0430", u"\u0431"}, Index));
  EXPECT_EQ(1, Index);
  EXPECT_FALSE(InListWide(u"\u0411", {u"\u0431"}));
  // The UTF-16 text forms fold through the collating compare.
  EXPECT_TRUE(IndexInListTextWide(u"\u041a\u0418\u0407\u0412", {u"x", u"\u043a\u0438\u0457\u0432"}, Index));
  EXPECT_EQ(1, Index);
  EXPECT_TRUE(InListTextWide(u"", {u""}));
  EXPECT_FALSE(InListTextWide(u"ab", {u"abc"}));
}
