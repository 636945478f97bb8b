/*
 * Checks the markup entity helpers: the table of named entities and its lookups in both
 * directions, decoding of named and numeric references, and the HTML, XML and quote escapers. Most
 * tables send each input through both the wide and the UTF-8 form of a function and expect the
 * same UTF-8 result, so the two paths must stay in step. Decoding can also append into a
 * TWideCharBuffer, where the test places references at every distance from the end of the buffer's
 * storage.
 */
#include "keHDocUtilsEntities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MarkupTestSupport.h"

using markuptest::U16;
using markuptest::U8;

TEST(MarkupEntities, TableHoldsTheHtml4NamesBothWays) {
  // The names go into a set, so the count of 252 also proves no name appears twice; the first and
  // last entries fix the table's order at both ends.
  std::set<std::string> Names;
  for (const THTMLEntity& E : THTMLEntitiesList) Names.insert(E.Name);
  EXPECT_EQ(252u, Names.size());
  EXPECT_STREQ("nbsp", THTMLEntitiesList[0].Name);
  EXPECT_STREQ("euro", THTMLEntitiesList[251].Name);

  char16_t Code = 0;
  // FindHTMLEntity is case-sensitive: Eacute and eacute map to different codes, and AMP is
  // unknown.
  EXPECT_TRUE(FindHTMLEntity("Eacute", Code));
  EXPECT_EQ(u'\u00C9', Code);
  EXPECT_TRUE(FindHTMLEntity("eacute", Code));
  EXPECT_EQ(u'\u00E9', Code);
  EXPECT_FALSE(FindHTMLEntity("AMP", Code));
  EXPECT_FALSE(FindHTMLEntity("apos", Code));
  // The decoders read XML's apostrophe too, which the XML escaper writes.
  EXPECT_TRUE(FindReferenceName("apos", Code));
  EXPECT_EQ(u'\'', Code);
  // FindReferenceName covers the table's names as well as apos, and is case-sensitive too.
  EXPECT_TRUE(FindReferenceName("euro", Code));
  EXPECT_FALSE(FindReferenceName("APOS", Code));
  EXPECT_FALSE(FindHTMLEntity("", Code));
  // Every code of the table has its name, up to the largest one.
  for (const THTMLEntity& E : THTMLEntitiesList) EXPECT_STREQ(E.Name, HTMLEntityName(E.Code)) << E.Name;
  // A code absent from the table, whether below, between or above its codes, has no name.
  EXPECT_STREQ("diams", HTMLEntityName(9830));
  EXPECT_EQ(nullptr, HTMLEntityName(65));
  EXPECT_EQ(nullptr, HTMLEntityName(9831));
  EXPECT_EQ(nullptr, HTMLEntityName(0x10FFFF));
}

TEST(MarkupEntities, DecodeEntities) {
  struct Case {
    const char* In;
    TEntityConvertOptions Options;
    const char* Want;
  } Cases[] = {
      {"&lt;b&gt; &#x41;&#0065;&euro;", {}, "<b> AA€"},
      {"&Euro;", {}, "&Euro"},
      {"&quot;&amp;&ampx;&quo;&lt&gt;&LT;&gtt;", {}, "\"&&ampx&quo<>&LT&gtt"},
      {"it&apos;s", {}, "it's"},
      {"&foo;bar", {}, "&foobar"},
      {"a & b &; &#; &#x;", {}, "a & b &; &#; &#x;"},
      {"&#0x41;&#X42;", {}, "AB"},
      {"a&#10;&#13;b", {ecoLineBreakToSpace}, "a b"},
      {"a &#10;b", {ecoLineBreakToSpace}, "a b"},
      {"a&#10;b", {}, "a\nb"},
      {"a&#9;b", {ecoTabToSpace}, "a b"},
      {"a&#9;b", {ecoLineBreakToSpace}, "a\tb"},
      {"&#x1F600;&#128512;", {}, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {"&#0;&#00;&#xDC00;&#1114112;&#4294967302;", {}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&abcdefghijklmn;", {}, "&abcdefghijklmn;"},
      {"&amp", {}, "&"},
      {"ends &", {}, "ends &"},
  };
  // Name rules from the rows: a name must be known and exact in case; a known name works without
  // its ';' and ends at the first letter that no longer fits, as &lt and &ampx show; an unknown
  // name loses its ';'; an over-long name is left whole, ';' included; a bare &, &; or a reference
  // with no digits stays as it is.
  for (const Case& C : Cases) {
    // Numeric rules: decimal and hex forms, with x or X and even 0x after #, give their code; a
    // code above 16 bits becomes a surrogate pair; zero, a lone surrogate, a value past the last
    // code point and one that overflows each give the same replacement; ecoLineBreakToSpace turns
    // a CR LF pair into one space and adds none after a space, while tabs need ecoTabToSpace.
    EXPECT_EQ(C.Want, U8(DecodeEntitiesWide(U16(C.In), C.Options))) << C.In;
    EXPECT_EQ(C.Want, DecodeEntitiesUtf8(std::string(C.In), C.Options)) << C.In;
  }
  // A NUL ends the text; the appending forms add to what the buffer holds.
  TWideCharBuffer B(0, 16);
  B.Add(u"x: ");
  DecodeEntitiesAnsi("&gt;", B);
  DecodeEntitiesUtf8("&lt;", B);
  // The length 3 places a NUL inside the string, so the b after it is never read.
  DecodeEntities(std::u16string(u"a\0b", 3), B);
  std::u16string S;
  B.GetText(S, true);
  EXPECT_EQ(u"x: ><a", S);
}

// A reference is decoded straight into the buffer's storage, in the room of
// the most it may write (an unknown name of eleven letters and its "&", a
// pair for a code point): placed at every unit before the storage's end.
TEST(MarkupEntities, ReferencesDecodedAtEveryPlaceBeforeTheStorageEnd) {
  const std::u16string Longest = u"&abcdefghijkl;";  // read up to its eleventh letter
  // Every capacity from 1 to 24 with every prefill up to it puts the references at a different
  // distance from the storage's end, so each bound the decoder checks is reached.
  for (int32_t Capacity = 1; Capacity <= 24; ++Capacity)
    for (int32_t Fill = 0; Fill <= Capacity; ++Fill) {
      TWideCharBuffer B(Capacity, 0);
      B.AddChars(Fill, u'x');
      DecodeEntities(Longest + u"&#x1F600;&amp;", B);
      // AddCodePoint appends one more code point above 16 bits, after the decoded text.
      AddCodePoint(B, 0x1F601);
      std::u16string S;
      B.GetText(S, true);
      // ASSERT stops the loops at the first failing pair, which the message names by capacity and
      // fill.
      ASSERT_EQ(std::u16string(static_cast<size_t>(Fill), u'x') + u"&abcdefghijkl;\U0001F600&\U0001F601", S)
          << Capacity << " " << Fill;
    }
}

TEST(MarkupEntities, EncodeEntitiesForHtml) {
  struct Case {
    const char* In;
    TStringConvertOptions Options;
    const char* Want;
  } Cases[] = {
      {"é & <a>", {}, "&eacute; &amp; &lt;a&gt;"},
      {"a   b", {}, "a &nbsp;&nbsp;b"},
      {" a\n b", {}, "&nbsp;a&#10;&nbsp;b"},
      {"\"Привіт\"", {}, "&quot;Привіт&quot;"},
      {"<b>é</b> <i", {scoNotEncodeTags}, "<b>&eacute;</b> <i"},
      {"a\r\nb\n\rc\n\nd\u2028e", {scoUseTagsBR}, "a<br>b<br>c<br><br>d<br>e"},
      {"a\r\n b", {scoUseTagsBR}, "a<br>&nbsp;b"},
      {"a\nb", {scoNotEncodeLineBreak}, "a\nb"},
      {"a  b", {scoNotEncodeSpace}, "a  b"},
      {"я😀é", {scoEncodeUnicode}, "&#1103;&#128512;&eacute;"},
  };
  // Rows show that characters in the table get named entities while others, such as Cyrillic, stay
  // unless scoEncodeUnicode asks for decimal references; in a run of spaces the first stays and
  // the rest become &nbsp;, as does a space at the start of a line; under scoUseTagsBR CR LF, LF
  // CR and U+2028 each give one <br> but LF LF gives two; scoNotEncodeTags keeps tags, even an
  // unclosed one, and still encodes text.
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Want, U8(EncodeEntitiesWide(U16(C.In), C.Options))) << C.In;
    EXPECT_EQ(C.Want, EncodeEntitiesUtf8(std::string(C.In), C.Options)) << C.In;
  }
  // From UTF-16 to UTF-8 there is nothing to gain from numeric references.
  EXPECT_EQ("я&eacute;", EncodeEntitiesUtf8(std::u16string(u"яé"), {scoEncodeUnicode}));
}

TEST(MarkupEntities, EscapeXML) {
  struct Case {
    const char* In;
    TStringConvertOptions Options;
    const char* Want;
  } Cases[] = {
      {"it's <ok>", {}, "it&apos;s &lt;ok&gt;"},
      {"a\tb", {}, "a&#9;b"},
      {"a < b  c", {}, "a &lt; b &#32;c"},
      {" a\r\n\u00A0\"&é", {}, "&#32;a&#13;&#10;&#160;&quot;&amp;é"},
      {"a\r\nb\nc", {scoUseTagsBR}, "a<br/>b<br/>c"},
      {"<a href=\"x>y\">t&</a> < b", {scoNotEncodeTags}, "<a href=\"x>y\">t&amp;</a> &lt; b"},
      {"é😀", {scoEncodeUnicode}, "&#233;&#128512;"},
      {"a  b", {scoNotEncodeSpace, scoNotEncodeLineBreak}, "a &#32;b"},
  };
  // The XML escaper writes apos and quot, numeric references for tab, CR, LF and no-break space,
  // and &#32; for a leading space or the second of two; é stays literal unless scoEncodeUnicode
  // asks for numbers; with scoNotEncodeTags a tag is kept whole, even with > inside a quoted
  // value, while & and < outside tags are still escaped.
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Want, U8(EscapeXMLWide(U16(C.In), C.Options))) << C.In;
    EXPECT_EQ(C.Want, EscapeXMLUtf8(std::string(C.In), C.Options)) << C.In;
  }
  // From UTF-16 straight to UTF-8, scoEncodeUnicode leaves é as it is.
  EXPECT_EQ("é", EscapeXMLUtf8(std::u16string(u"é"), {scoEncodeUnicode}));
}

TEST(MarkupEntities, EscapeAndUnescapeQuotes) {
  EXPECT_EQ("say &quot;hi&quot;", EscapeQuotesAnsi("say \"hi\""));
  EXPECT_EQ("say \"hi\"", UnescapeQuotesAnsi("say &quot;hi&quot;"));
  // Only the exact &quot; with its semicolon is unescaped; an upper-case or unterminated form
  // passes through.
  EXPECT_EQ("&QUOT; &quot &", UnescapeQuotesUtf8("&QUOT; &quot &"));
  EXPECT_EQ(u"«&quot;»", EscapeQuotesWide(u"«\"»"));
  EXPECT_EQ(u"«\"»", UnescapeQuotesWide(u"«&quot;»"));
  EXPECT_EQ("", EscapeQuotesAnsi(""));

  // Byte forms into either buffer.
  TWideCharBuffer W(0, 16);
  const std::string Bytes = "a\"b";
  // These forms take a byte pointer and a length and append to the buffer given, wide or
  // single-byte; here two calls add to one wide buffer in turn.
  EscapeQuotes(Bytes.data(), 3, W);
  UnescapeQuotes("&quot;", 6, W);
  std::u16string S;
  W.GetText(S, true);
  EXPECT_EQ(u"a&quot;b\"", S);
  TAnsiCharBuffer A(0, 16);
  EscapeQuotes(Bytes.data(), 3, A);
  std::string T;
  A.GetText(T, true);
  EXPECT_EQ("a&quot;b", T);
}
