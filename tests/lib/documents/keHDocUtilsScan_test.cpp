/*
 * Tests the scanners that walk UTF-16 markup by pointer: skipping comments and tags, finding open
 * and close tags by name, reading attributes, finding a tag that carries a given attribute, and
 * finding where a conditional section ends. Most scanners take the pointer by reference and leave
 * it after what they consumed, so the checks test its new place as well as the result, usually as
 * an offset through Off. The last test sets TSectionSearch, which keeps state between calls,
 * against the stateless FindSectionEnd2 at every point after a section marker.
 */
#include "keHDocUtilsScan.h"

#include <gtest/gtest.h>

#include <string>

#include "MarkupTestSupport.h"

using markuptest::U16;
using markuptest::U8;

namespace {

// The offset of P in S.
int Off(const std::u16string& S, const char16_t* P) { return static_cast<int>(P - S.c_str()); }

}  // namespace

TEST(MarkupScanners, SkipCommentAndTag) {
  struct Case {
    const char* Text;  // starts just after "<!--"
    int Body, After;
  } Cases[] = {
      {" c -->x", 3, 6},
      {" c > d -->", 7, 10},
      {" c > d", 3, 4},
      {" c", 0, 0},
  };
  // SkipComment returns the body's length and moves P past the end: " c -->x" gives 3 and P at 6,
  // on x; with no --> the comment ends at the first >, so " c > d" gives 3 and 4; with neither,
  // both are 0 and P stays.
  for (const Case& C : Cases) {
    const std::u16string S = U16(C.Text);
    const char16_t* P = S.c_str();
    EXPECT_EQ(C.Body, SkipComment(P)) << C.Text;
    EXPECT_EQ(C.After, Off(S, P)) << C.Text;
  }
  // SkipTag steps over > inside single or double quotes and stops just after the real closing >.
  const std::u16string T = u"<a b=\"x>y\" c='>'>z";
  const char16_t* P = T.c_str();
  SkipTag(P);
  EXPECT_EQ(u'z', *P);
  // An unclosed quote runs to the terminating NUL.
  const std::u16string U = u"<a b=\"open";
  P = U.c_str();
  SkipTag(P);
  EXPECT_EQ(0, *P);
}

TEST(MarkupScanners, FindTagAndCloseTag) {
  const std::u16string S = u"<p>text <!-- <b> --> <bx> <B class=\"<b>\">in</b ><b";
  const char16_t* TagEnd = nullptr;
  // The match is the <B ...> tag: the <b> in the comment and the longer name bx are passed over,
  // and names compare without case.
  const char16_t* Tag = FindTag(S.c_str(), "b", TagEnd);
  EXPECT_EQ(Off(S, S.c_str() + S.find(u"<B ")), Off(S, Tag));
  // TagEnd points just after the tag's >, even with <b> inside a quoted value.
  EXPECT_EQ(u'i', *TagEnd);
  // A close tag may have a space before its >, and the whole close tag is returned.
  Tag = FindCloseTag(TagEnd, "B", TagEnd);
  EXPECT_EQ(u"</b >", S.substr(static_cast<size_t>(Off(S, Tag)), static_cast<size_t>(TagEnd - Tag)));
  // A tag that is not found gives the final NUL as both results.
  Tag = FindTag(TagEnd, "i", TagEnd);
  EXPECT_EQ(0, *Tag);
  EXPECT_EQ(Tag, TagEnd);

  int32_t Start = 0, End = 0;
  // Start 3 is the index of the name, just after the <, and End 11 is one past the closing >.
  EXPECT_TRUE(FindTagPos(u"ab<x y='1'>", "X", Start, End));
  EXPECT_EQ(3, Start);
  EXPECT_EQ(11, End);
  // A longer name such as xy, or a tag with no >, gives false.
  EXPECT_FALSE(FindTagPos(u"ab<xy>", "x", Start, End));
  EXPECT_FALSE(FindTagPos(u"ab<x", "x", Start, End));
}

TEST(MarkupScanners, ParseAttributes) {
  struct Case {
    const char* Text;
    const char* Want;
    char Stop;
  } Cases[] = {
      {" a=\"1\" b='2' c=3 d>", " a=1 b=2 c=3 d=", '>'},
      {" Data-x:y = \"«q»\" />", " Data-x:y=«q»", '/'},
      {" a=&amp; \"junk\" b c\"x\" d>", " a=&amp; b= d=", '>'},
      {" a=1<b>", " a=1", '<'},
      {"", "", 0},
  };
  // ParseAttributes leaves P on the first character that cannot start an attribute: > or / at a
  // tag's end, < where a new tag begins, NUL at the end. Quotes are removed, spaces round = are
  // allowed, names may hold - and :, a name without a value gets an empty one, stray quoted text
  // and a name with a quote right after it are dropped, and entities stay undecoded.
  for (const Case& C : Cases) {
    const std::u16string S = U16(C.Text);
    const char16_t* P = S.c_str();
    TSimpleTagAttributes Attrs;
    const int32_t N = ParseAttributes(P, Attrs);
    std::string Got;
    for (const TTagAttribute& A : Attrs) Got += " " + A.Name + "=" + U8(A.Value);
    EXPECT_EQ(C.Want, Got) << C.Text;
    // The return value is the number of attributes stored.
    EXPECT_EQ(static_cast<int32_t>(Attrs.size()), N) << C.Text;
    EXPECT_EQ(static_cast<char16_t>(C.Stop), *P) << C.Text;
  }
  const std::u16string S = u" Mark=1>";
  const char16_t* P = S.c_str();
  TSimpleTagAttributes Attrs;
  ParseAttributes(P, Attrs);
  // Parsed names also get the upper form used for lookups.
  EXPECT_EQ("MARK", Attrs[0].UpperName);
}

TEST(MarkupScanners, FindTagWithAttribute) {
  const std::u16string S = u"<!-- <meta charset=x> --><meta name=a><![meta x]><META Charset=\"utf-8\" x>rest";
  const char16_t* P = S.c_str();
  const char16_t* TagStart = nullptr;
  int32_t TagLen = 0;
  std::u16string Value;
  // The meta inside the comment, the meta without CHARSET and the <![...]> section are passed
  // over; the attribute name matches without case and its value comes back unquoted.
  ASSERT_TRUE(FindTagWithAttribute(P, "meta", "CHARSET", TagStart, TagLen, Value));
  EXPECT_EQ(u"utf-8", Value);
  EXPECT_EQ(u"<META Charset=\"utf-8\" x>", S.substr(static_cast<size_t>(Off(S, TagStart)), static_cast<size_t>(TagLen)));
  // On success P stands just after the matched tag.
  EXPECT_EQ(u'r', *P);
  // From there no further meta follows, even with an empty attribute name.
  EXPECT_FALSE(FindTagWithAttribute(P, "meta", "", TagStart, TagLen, Value));
  P = S.c_str();
  // From the start, an empty attribute name accepts the first meta tag outside the comment,
  // whatever its attributes.
  ASSERT_TRUE(FindTagWithAttribute(P, "META", "", TagStart, TagLen, Value));
  EXPECT_EQ(u"<meta name=a>", S.substr(static_cast<size_t>(Off(S, TagStart)), static_cast<size_t>(TagLen)));
}

TEST(MarkupScanners, FindSectionEnd) {
  const std::u16string S = u"x<![IF b]>y<![ENDIF]>z<!--[ENDIF]--><b title='<![ENDIF]>'><![endif ]>w";
  const char16_t* ClosePos = nullptr;
  // Nesting is counted, so the inner IF and ENDIF pair balances; an ENDIF inside a comment or a
  // quoted attribute is ignored, and the closing name matches without case and with a space before
  // ]>.
  const char16_t* After = FindSectionEnd(S.c_str(), "IF", "ENDIF", ClosePos);
  // The result is the text after the closing marker, and ClosePos points at the marker itself.
  EXPECT_EQ(u"w", std::u16string(After));
  EXPECT_EQ(u"<![endif ]>w", std::u16string(ClosePos));

  const std::u16string Open = u"x<![IF b]>y<![ENDIF]>z";
  After = FindSectionEnd(Open.c_str(), "IF", "ENDIF", ClosePos);
  // An unclosed section gives the final NUL for both.
  EXPECT_EQ(0, *After);
  EXPECT_EQ(After, ClosePos);

  bool ElseFound = true;
  const std::u16string Nested = u"x<![IF b]>y<![ELSE]>y2<![ENDIF]>z<![ENDIF]>w";
  // An ELSE inside a nested section does not count for the outer one.
  After = FindSectionEnd2(Nested.c_str(), "IF", "ELSE", "ENDIF", ClosePos, ElseFound);
  EXPECT_FALSE(ElseFound);
  EXPECT_EQ(u"w", std::u16string(After));
  const std::u16string Else = u"a<![ELSEWHERE]>b<![ELSE x]>c<![ENDIF]>";
  // ELSEWHERE is another name and is skipped, while ELSE followed by a space and text counts; the
  // search then stops there, returning the text after it and pointing ClosePos at it.
  After = FindSectionEnd2(Else.c_str(), "IF", "ELSE", "ENDIF", ClosePos, ElseFound);
  EXPECT_TRUE(ElseFound);
  EXPECT_EQ(u"c<![ENDIF]>", std::u16string(After));
  EXPECT_EQ(u"<![ELSE x]>c<![ENDIF]>", std::u16string(ClosePos));
}

TEST(MarkupScanners, RememberedSectionSearchAnswersAsAFreshOne) {
  // From every point after a conditional tag, in text order as a tokenizer
  // asks, the remembering search agrees with the plain one.
  const char* Texts[] = {
      "<![IF a]>1<![IF b]>2<![ELSE]>3<![IF c]>4<![ENDIF]>5<![ELSE]>6",
      "<![IF a]><![IF b]>x<![ENDIF]><![ELSE]>y<![IF c]>z<![ENDIF]>",
      "<![IF a]><![IF b]><![ENDIF]><![ENDIF]><![IF c]><![ELSE]>e<![ENDIF]>",
      "<![IF a]><!--<![ENDIF]>--><![IF b]><![ELSE]>q<![IF]><![IF]><![ENDIF]>",
      "<![IF a]><![IF a]><![IF a]><![ENDIF]><![ELSE]><![ENDIF]>",
  };
  for (const char* T : Texts) {
    const std::u16string S = U16(T);
    // Each text is searched once with an else name and once with an empty one.
    for (const char* Else : {"ELSE", ""}) {
      // One Search serves every point of one text, in order, so what it keeps between calls is put
      // to the test.
      TSectionSearch Search;
      for (size_t At = S.find(u"]>"); At != std::u16string::npos; At = S.find(u"]>", At + 1)) {
        const char16_t* From = S.c_str() + At + 2;
        const char16_t *WantClose = nullptr, *GotClose = nullptr;
        // The flags start opposite, so a call that leaves its flag unset shows up as a mismatch.
        bool WantElse = false, GotElse = true;
        const char16_t* Want = FindSectionEnd2(From, "IF", Else, "ENDIF", WantClose, WantElse);
        const char16_t* Got = Search.Find(From, "IF", Else, "ENDIF", GotClose, GotElse);
        const std::string Where = std::string(T) + " from " + std::to_string(At + 2) + " " + Else;
        EXPECT_EQ(Off(S, Want), Off(S, Got)) << Where;
        EXPECT_EQ(Off(S, WantClose), Off(S, GotClose)) << Where;
        EXPECT_EQ(WantElse, GotElse) << Where;
      }
    }
  }
}
