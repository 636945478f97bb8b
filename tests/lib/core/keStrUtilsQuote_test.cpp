#include "keStrUtilsQuote.h"

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"

using testenv::Widen;

namespace {

const TSetOfChar Apostrophe("'");

}  // namespace

TEST(Quote, QuoteIfNeededAndQuotedLength) {
  struct Case {
    std::string S, Want;
  } Cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"a;b", "\"a;b\""},
      {"12:3,4", "\"12:3,4\""},
      {"it\"s", "\"it\"\"s\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"x'y", "\"x'y\""},
      {"x|y", "\"x|y\""},
      {"x~y", "\"x~y\""},
      {"x`y", "\"x`y\""},
      {"a.b-c", "a.b-c"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Want, QuoteIfNeededAnsi(C.S, '"', ';')) << C.S;
    EXPECT_EQ(C.Want, QuoteIfNeededRaw(C.S, '"', ';')) << C.S;
    EXPECT_EQ(static_cast<int32_t>(C.Want.size()), QuotedLengthAnsi(C.S, '"', ';')) << C.S;
    EXPECT_EQ(Widen(C.Want), QuoteIfNeededWide(Widen(C.S), u'"', u';')) << C.S;
    EXPECT_EQ(static_cast<int32_t>(C.Want.size()), QuotedLengthWide(Widen(C.S), u'"', u';')) << C.S;
  }
  // The quote and the delimiter given trigger as well.
  EXPECT_EQ("#a##b#", QuoteIfNeededAnsi("a#b", '#', ';'));
  EXPECT_EQ("'a/b'", QuoteIfNeededAnsi("a/b", '\'', '/'));
  EXPECT_EQ(5, QuotedLengthAnsi("a/b", '\'', '/'));
}

TEST(Quote, ByteFormsTriggerOnUtf8BytesOfSomeLetters) {
  // Р, Ы, д and л end in the bytes 160, 171, 180 and 187; і, с do not.
  for (const char* Letter : {"\xD0\xA0", "\xD0\xAB", "\xD0\xB4", "\xD0\xBB"}) {
    const std::string S = std::string("\xD1\x96") + Letter + "\xD1\x81";
    EXPECT_EQ("\"" + S + "\"", QuoteIfNeededAnsi(S, '"', ';'));
    EXPECT_EQ(static_cast<int32_t>(S.size()) + 2, QuotedLengthAnsi(S, '"', ';'));
  }
  EXPECT_EQ("\xD1\x96\xD1\x81", QuoteIfNeededAnsi("\xD1\x96\xD1\x81", '"', ';'));
  // The UTF-16 forms see the letters as units of 256 and above.
  for (const char16_t* W : {u"\u0456\u0420\u0441", u"\u0456\u042b\u0441", u"\u0456\u0434\u0441", u"\u0456\u043b\u0441"}) {
    EXPECT_EQ(std::u16string(W), QuoteIfNeededWide(W, u'"', u';'));
    EXPECT_EQ(3, QuotedLengthWide(W, u'"', u';'));
  }
  // No-break space, guillemets and acute accent trigger in both forms.
  EXPECT_EQ(u"\"a\u00A0b\"", QuoteIfNeededWide(u"a\u00A0b", u'"', u';'));
  EXPECT_EQ(u"\"\u00ABb\u00BB\"", QuoteIfNeededWide(u"\u00ABb\u00BB", u'"', u';'));
  EXPECT_EQ(u"\"\u00B4\"", QuoteIfNeededWide(u"\u00B4", u'"', u';'));
  EXPECT_EQ("\"a\xC2\xA0" "b\"", QuoteIfNeededAnsi("a\xC2\xA0" "b", '"', ';'));
}

TEST(Quote, QuoteStr) {
  EXPECT_EQ("''", QuoteStrAnsi("", '\''));
  EXPECT_EQ("'it''s'", QuoteStrAnsi("it's", '\''));
  EXPECT_EQ("'abc'", QuoteStrRaw("abc", '\''));
  EXPECT_EQ(u"\"\u0430\"\"\"", QuoteStrWide(u"\u0430\"", u'"'));
}

TEST(Quote, DequoteRules) {
  struct Case {
    std::string S, Want;
  } Cases[] = {
      {"", ""},
      {"'it''s'", "it's"},
      {"'a'b'", "a"},       // ends at the lone quote after a
      {"'ab''", "ab'"},     // doubled quote at the end, no closing quote
      {"'''", "'"},
      {"'", "'"},           // empty extraction: unchanged
      {"''", ""},
      {"''x'", "''x'"},     // empty extraction: unchanged
      {"abc", "abc"},
      {"'abc", "'abc"},
      {"abc'", "abc'"},
      {"'a\"b'", "a\"b"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Want, DequoteAnsi(C.S, '\'')) << C.S;
    EXPECT_EQ(C.Want, DequoteRaw(C.S, '\'')) << C.S;
    EXPECT_EQ(Widen(C.Want), DequoteWide(Widen(C.S), u'\'')) << C.S;
    EXPECT_EQ(Widen(C.Want), DequoteWideByteQuote(Widen(C.S), '\'')) << C.S;
  }
  // A zero inside a string is an ordinary character.
  EXPECT_EQ(std::string("a\0b", 3), DequoteAnsi(std::string("'a\0b'", 5), '\''));
}

TEST(Quote, DequoteAutoAndHead) {
  EXPECT_EQ(u"x", DequoteAutoWide(u"`x`"));
  EXPECT_EQ(u"a\"b", DequoteAutoWide(u"\"a\"\"b\""));
  EXPECT_EQ(u"\u00ABx\u00BB", DequoteAutoWide(u"\u00ABx\u00BB"));  // guillemets are no pair
  EXPECT_EQ(u"x", DequoteAutoWide(u"\u00ABx\u00AB"));
  EXPECT_EQ(u"\u0100x\u0100", DequoteAutoWide(u"\u0100x\u0100"));
  EXPECT_EQ("'x\"", DequoteAutoAnsi("'x\""));
  EXPECT_EQ("x", DequoteAutoAnsi("x"));
  EXPECT_EQ("", DequoteAutoAnsi(""));
  EXPECT_EQ("x", DequoteAutoRaw("\xB4x\xB4"));
  EXPECT_EQ("abcd", DequoteHeadAnsi("'ab'cd", 4));
  EXPECT_EQ("'ab'cd", DequoteHeadAnsi("'ab'cd", 1));
  EXPECT_EQ("'ab'cd", DequoteHeadAnsi("'ab'cd", 10));
  EXPECT_EQ("ab", DequoteHeadRaw("'ab'", 9));
  EXPECT_EQ(u"abcd", DequoteHeadWide(u"`ab`cd", 4));
}

TEST(Quote, ExtractQuotedWide) {
  const char16_t* Text = u"'a''b'x";
  const char16_t* P = Text;
  EXPECT_EQ(u"a'b", ExtractQuotedWide(P, u'\''));
  EXPECT_EQ(Text + 6, P);
  Text = u"abc";
  P = Text;
  EXPECT_EQ(u"", ExtractQuotedWide(P, u'\''));
  EXPECT_EQ(Text, P);
  Text = u"'ab";
  P = Text;
  EXPECT_EQ(u"ab", ExtractQuotedWide(P, u'\''));
  EXPECT_EQ(Text + 3, P);
}

TEST(Quote, SkipQuotedStopsAtLineEnds) {
  struct Case {
    std::string S;
    ptrdiff_t Want;  // where P stops, from the start
  } Cases[] = {
      {"'ab''c'x", 7},
      {"'abc\n", 1},     // unterminated: just after the opening quote
      {"'a''b\n", 3},    // unterminated: on the second quote of the doubled pair
      {"'a''b''c\r", 6},
      {"'a\r'b'", 1},    // never across a line break
      {"x'", 0},         // not on the quote: nothing
      {"''", 2},
      {"'a'", 3},
      {"'", 1},
      {"'a'''", 5},
  };
  for (const auto& C : Cases) {
    const char* P = C.S.c_str();
    SkipQuotedAnsi(P, '\'');
    EXPECT_EQ(C.Want, P - C.S.c_str()) << C.S;
    const std::u16string W = Widen(C.S);
    const char16_t* Q = W.c_str();
    SkipQuotedWide(Q, u'\'');
    EXPECT_EQ(C.Want, Q - W.c_str()) << C.S;
  }
}

TEST(Quote, SkipQuotedWithinARange) {
  const char* Text = "'a'b'c'";
  struct Case {
    ptrdiff_t Len, Want;
  } Cases[] = {
      {0, 0},  // empty range: nothing read
      {1, 1},  // only the opening quote
      {2, 1},  // unterminated within the range
      {3, 3},  // a quote just before the range end closes
      {7, 3},
  };
  for (const auto& C : Cases) {
    const char* P = Text;
    SkipQuotedAnsi(P, Text + C.Len, '\'');
    EXPECT_EQ(C.Want, P - Text) << C.Len;
  }
  const char* Doubled = "'a''b'";
  const char* P = Doubled;
  SkipQuotedAnsi(P, Doubled + 4, '\'');
  EXPECT_EQ(3, P - Doubled);
  const char16_t* W = u"'a''b'";
  const char16_t* Q = W;
  SkipQuotedWide(Q, W + 6, u'\'');
  EXPECT_EQ(6, Q - W);
}

TEST(Quote, SkipQuotedAutoAndTokens) {
  const char* Text = "\"a\"\"b\" rest";
  const char* P = Text;
  SkipQuotedAutoAnsi(P);
  EXPECT_EQ(Text + 6, P);
  P = "`x`";
  const char* Before = P;
  SkipQuotedAutoAnsi(P);
  EXPECT_EQ(Before, P);

  P = Text;
  EXPECT_EQ("a\"b", ExtractQuotedTokenAnsi(P));
  EXPECT_EQ(Text + 6, P);
  P = "abc";
  Before = P;
  EXPECT_EQ("", ExtractQuotedTokenAnsi(P));
  EXPECT_EQ(Before, P);
  const char16_t* W = u"'x''y'z";
  const char16_t* Q = W;
  EXPECT_EQ(u"x'y", ExtractQuotedTokenWide(Q));
  EXPECT_EQ(W + 6, Q);
  Q = W + 6;
  SkipQuotedAutoWide(Q);
  EXPECT_EQ(W + 6, Q);
}

TEST(Quote, BracketPairs) {
  EXPECT_EQ('(', OpenBracketOfType(btRound));
  EXPECT_EQ('[', OpenBracketOfType(btSquare));
  EXPECT_EQ('<', OpenBracketOfType(btCorner));
  EXPECT_EQ(')', CloseBracketOfType(btRound));
  EXPECT_EQ(']', CloseBracketOfType(btSquare));
  EXPECT_EQ('>', CloseBracketOfType(btCorner));
  const std::string Open = "(<[{", Close = ")>]}";
  for (size_t I = 0; I < Open.size(); ++I) {
    EXPECT_EQ(Close[I], ClosingBracketFor(Open[I]));
    EXPECT_EQ(Open[I], OpeningBracketFor(Close[I]));
    EXPECT_EQ(0, ClosingBracketFor(Close[I]));
    EXPECT_EQ(0, OpeningBracketFor(Open[I]));
  }
  EXPECT_EQ(0, ClosingBracketFor('x'));
}

TEST(Quote, BracketEndsSkipQuotedParts) {
  struct Case {
    std::string S;  // starts with the opening bracket
    ptrdiff_t Want;  // where FindBracketEndAnsi stops
  } Cases[] = {
      {"(a(b)')'c)d", 9},  // the parenthesis between the apostrophes does not count
      {"(ab", 3},          // unbalanced: the terminating zero
      {"(a\r\nb)", 5},     // sections run across line breaks
      {"(it's\n)", 6},     // an unterminated quote is passed over
      {"()", 1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Want, FindBracketEndAnsi(C.S.c_str() + 1, '(', ')', Apostrophe) - C.S.c_str()) << C.S;
    const std::u16string W = Widen(C.S);
    EXPECT_EQ(C.Want, FindBracketEndWide(W.c_str() + 1, u'(', u')', Apostrophe) - W.c_str()) << C.S;
    EXPECT_EQ(C.Want, FindBracketEndOfTypeAnsi(C.S.c_str() + 1, btRound, Apostrophe) - C.S.c_str()) << C.S;
  }
  const char16_t* W = u"<a>b>";
  EXPECT_EQ(W + 2, FindBracketEndOfTypeWide(W + 1, btCorner, TSetOfChar()));
}

TEST(Quote, SkipAndExtractBracketed) {
  struct Case {
    std::string S, Section;
  } Cases[] = {
      {"[a[b]]x", "[a[b]]"},
      {"(a 'b)' c)d", "(a 'b)' c)"},
      {"{a}", "{a}"},
      {"<x", "<x"},  // never closes: up to the end
      {"abc", ""},   // not on a bracket: nothing
      {")", ""},
  };
  for (const auto& C : Cases) {
    const char* P = C.S.c_str();
    EXPECT_EQ(C.Section, ExtractBracketedAnsi(P, Apostrophe)) << C.S;
    EXPECT_EQ(C.S.c_str() + C.Section.size(), P) << C.S;
    const std::u16string W = Widen(C.S);
    const char16_t* Q = W.c_str();
    EXPECT_EQ(Widen(C.Section), ExtractBracketedWide(Q, Apostrophe)) << C.S;
    Q = W.c_str();
    SkipBracketedWide(Q, Apostrophe);
    EXPECT_EQ(W.c_str() + C.Section.size(), Q) << C.S;
  }
  const char* P = "(ab";
  SkipBracketedAnsi(P, Apostrophe);
  EXPECT_EQ('\0', *P);
  const char16_t* Q = u"\uFF08a)";
  const char16_t* Before = Q;
  SkipBracketedWide(Q, Apostrophe);
  EXPECT_EQ(Before, Q);
}
