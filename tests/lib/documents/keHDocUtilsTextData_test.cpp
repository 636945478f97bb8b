/*
 * Tests THTextData, which holds a text node's raw text and, on demand, a copy normalised by its
 * WhiteSpace mode and NoTrim, plus an index of its lines. Normalisation runs once and is redone
 * only after SetText or Clear makes the text new. Line and LineCount read the normalised text, and
 * Lines is built here only for modes that keep breaks when the text has one. Assign and the copy
 * constructor carry both the normalised state and the index.
 */
#include "keHDocUtilsTextData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkupTestSupport.h"

using markuptest::U16;
using markuptest::U8;

namespace {

std::vector<std::string> LinesOf(THTextData& T) {
  std::vector<std::string> L;
  for (int32_t I = 0; I < T.LineCount(); ++I) L.push_back(U8(T.Line(I)));
  return L;
}

}  // namespace

TEST(TextNodeData, NormalisationByWhiteSpaceMode) {
  struct Case {
    THTextWhiteSpace Mode;
    bool NoTrim;
    const char* In;
    const char* Normalized;
    std::vector<std::string> Lines;
    bool HasIndex;
  } Cases[] = {
      {twsNormal, false, "  Hello \r\n  world  ", "Hello world ", {"Hello world "}, false},
      {twsNormal, true, "  Hello \r\n  world  ", " Hello world ", {" Hello world "}, false},
      {twsNowrap, false, "a\u00A0\u0085\tb", "a b", {"a b"}, false},
      {twsNormal, false, "", "", {}, false},
      {twsPre, false, "a\nb\n", "a\nb\n", {"a", "b"}, true},
      {twsPre, false, "ab", "ab", {"ab"}, false},
      {twsPreWrap, false, "a\r\n\r\nb\n\rc\r", "a\r\n\r\nb\n\rc\r", {"a", "", "b", "c"}, true},
      {twsPreLine, false, "  a  b \n\t c\n", "a b \nc\n", {"a b ", "c"}, true},
      {twsPreLine, true, "  a\n  b", " a\n b", {" a", " b"}, true},
  };
  // twsNormal turns each run of spaces, tabs and breaks into one space and trims the start unless
  // NoTrim keeps one space, while a trailing space stays: "  Hello \r\n  world  " gives "Hello
  // world ". twsNowrap also treats no-break space and U+0085 as white space. The pre modes keep
  // the text, and a final break adds no empty line; CR LF and LF CR each end one line, a lone CR
  // too. twsPreLine collapses spaces but keeps each break.
  for (const Case& C : Cases) {
    THTextData T;
    T.SetText(U16(C.In));
    T.WhiteSpace = C.Mode;
    T.NoTrim = C.NoTrim;
    EXPECT_EQ(C.Normalized, U8(T.GetNormalizedText())) << C.In;
    EXPECT_EQ(C.Lines, LinesOf(T)) << C.In;
    EXPECT_EQ(C.HasIndex, T.Lines != nullptr) << C.In;
    // A line index below zero or past the end gives empty text.
    EXPECT_EQ("", U8(T.Line(-1))) << C.In;
    EXPECT_EQ("", U8(T.Line(static_cast<int32_t>(C.Lines.size()) + 1))) << C.In;
  }
}

TEST(TextNodeData, NormalisesOnceUntilTheTextIsSetAgain) {
  THTextData T;
  T.SetText(u"  a   b ");
  EXPECT_EQ(u"a b ", T.GetNormalizedText());
  // The flag records that the copy exists, so later option changes do not redo it.
  EXPECT_TRUE(T.Normalized);
  T.NoTrim = true;  // no effect on a normalised text
  EXPECT_EQ(u"a b ", T.GetNormalizedText());
  // SetText clears the flag, so the next read normalises again.
  T.SetText(u"  c  ");
  EXPECT_FALSE(T.Normalized);
  EXPECT_EQ(u"c ", T.GetNormalizedText());

  // A CDATA token: pre-formatted and kept as it is.
  T.Clear();
  // Clear also puts the mode back to twsNormal.
  EXPECT_EQ(twsNormal, T.WhiteSpace);
  T.WhiteSpace = twsPre;
  T.NoTrim = true;
  T.Add(u"  <b>\t\n x ");
  EXPECT_EQ(u"  <b>\t\n x ", T.GetNormalizedText());
}

TEST(TextNodeData, AssignCopiesTheLineIndexOverItsOwnText) {
  THTextData A;
  A.WhiteSpace = twsPre;
  A.SetText(u"one\ntwo");
  A.WhiteSpace = twsPre;
  ASSERT_EQ(2, A.LineCount());
  THTextData B;
  B.Assign(A);
  // Changing A afterwards leaves B's lines intact, so B does not share them.
  A.SetText(u"changed");
  EXPECT_TRUE(B.Normalized);
  EXPECT_EQ(twsPre, B.WhiteSpace);
  ASSERT_NE(nullptr, B.Lines);
  EXPECT_EQ(u"two", B.Line(1));
  // The copy constructor brings the index over as well.
  THTextData C(B);
  EXPECT_EQ(u"one", C.Line(0));
}

TEST(TextNodeData, WriteEncodedGivesMarkupSafeText) {
  THTextData T;
  T.SetText(u"  a<b> &  é\r\nz");
  TWideCharBuffer W(0, 16);
  W.Add(u">");
  // WriteEncoded appends the normalised text to what W holds, with HTML entities: the leading
  // spaces trimmed and the doubled space and CR LF collapsed.
  T.WriteEncoded(W);
  std::u16string S;
  W.GetText(S, true);
  EXPECT_EQ(u">a&lt;b&gt; &amp; &eacute; z", S);

  THTextData P;
  P.WhiteSpace = twsPre;
  P.SetText(u"a\r\nb");
  P.WhiteSpace = twsPre;
  TWideCharBuffer W2(0, 16);
  P.WriteEncoded(W2);
  W2.GetText(S, true);
  // In twsPre a line break is written as <br>.
  EXPECT_EQ(u"a<br>b", S);
}
