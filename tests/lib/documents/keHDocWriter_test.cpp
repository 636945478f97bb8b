/*
 * Tests THDocWriter, which builds an XML or HTML document in memory: a tag is opened, takes
 * attributes while its start tag is still open, then gets text, comments or child tags and is
 * closed. A start tag stays open until CloseStartTag or other content ends it, and calls that do
 * not fit the current state return false. Elements go on their own lines, indented two spaces per
 * level and ended with the line break given to the constructor. Later tests load the output with
 * THDocument to check that the escaping reads back.
 */
#include "keHDocWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Classes.h"
#include "MarkupTestSupport.h"
#include "TestEnv.h"
#include "keHDocReaderDocument.h"

using markuptest::U8;
using testenv::Hex;
using testenv::TempDir;

namespace {

std::string Out(const THDocWriter& W) {
  std::string S;
  W.GetTextAnsi(S, true);
  return S;
}

}  // namespace

TEST(MarkupWriter, XmlElementsOnTheirLines) {
  THDocWriter W(dtXML, "\n");
  // The true argument chooses UTF-8, as the written header names.
  EXPECT_TRUE(W.WriteXMLHeader(true));
  W.OpenTag("a");
  EXPECT_TRUE(W.AddAttribute("v", "1.0", true));
  EXPECT_TRUE(W.CloseStartTag());
  // A second CloseStartTag finds no start tag left to close.
  EXPECT_FALSE(W.CloseStartTag());
  EXPECT_TRUE(W.AddTextTag("b", "x"));
  // A text element stays on one line, while a parent with children has its close tag on a line of
  // its own.
  EXPECT_TRUE(W.CloseTag());
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a v=\"1.0\">\n  <b>x</b>\n</a>\n", Out(W));
  // With every tag closed, CloseTag fails.
  EXPECT_FALSE(W.CloseTag());
  EXPECT_FALSE(W.WriteXMLHeader(true));  // once
  EXPECT_FALSE(W.WriteMetaCharset(true));  // HTML only

  // The exercise document's shape: empty elements, a car with targets.
  THDocWriter E(dtXML, "\n");
  E.WriteXMLHeader("1.0", "UTF-8");
  E.OpenTag("exercise");
  // An empty text tag becomes an empty element when the third argument is true, and is left out
  // when it is false.
  E.AddTextTag("name", "", true);
  E.AddTextTag("skipped", "", false);
  E.OpenTag("options");
  // An empty attribute is kept when the flag is true; an element closed while its start tag is
  // open is written self-closing.
  E.AddAttribute("unittype", "", true);
  E.AddAttributeInt("duration", 90);
  E.CloseTag();
  E.OpenTag("targets");
  E.OpenTag("car");
  E.AddAttribute("type", "L");
  E.CloseStartTag();
  E.OpenTag("target");
  E.AddAttributeInt("id", -1);
  E.CloseTag();
  // CloseAllTags closes what remains, bringing the open-tag count to zero.
  E.CloseAllTags();
  EXPECT_EQ(0, E.OpenTagCount());
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<exercise>\n"
            "  <name/>\n"
            "  <options unittype=\"\" duration=\"90\"/>\n"
            "  <targets>\n"
            "    <car type=\"L\">\n"
            "      <target id=\"-1\"/>\n"
            "    </car>\n"
            "  </targets>\n"
            "</exercise>\n",
            Out(E));
}

TEST(MarkupWriter, EmptyElementsAndSingleTagsByDialect) {
  struct Case {
    THDocType Type;
    bool Single, EndStart;
    const char* Want;
  } Cases[] = {
      {dtHTML, true, false, "<img>\n"},
      {dtXML, true, false, "<img/>\n"},
      {dtHTML, false, false, "<img/>\n"},
      {dtXML, false, true, "<img></img>\n"},
      {dtHTML, false, true, "<img></img>\n"},
      {dtHTML, true, true, "<img>\n"},
  };
  // An HTML single tag has no slash and no close tag, while in XML it self-closes; without the
  // single flag, closing while the start tag is open self-closes in both dialects, but after
  // CloseStartTag a full close tag follows.
  for (const Case& C : Cases) {
    THDocWriter W(C.Type, "\n");
    W.OpenTag("img", C.Single);
    if (C.EndStart) W.CloseStartTag();
    W.CloseTag();
    EXPECT_EQ(C.Want, Out(W)) << C.Type << C.Single << C.EndStart;
  }
}

TEST(MarkupWriter, EscapingByDialect) {
  const std::u16string Text = u"a < b  c \"é\" & Ї";
  THDocWriter X(dtXML, "\n"), H(dtHTML, "\n");
  for (THDocWriter* W : {&X, &H}) {
    W->OpenTag("p");
    W->AddAttribute("t", Text);
    W->AddText(Text);
    W->CloseTag();
  }
  // Both dialects escape <, &, quotes and the second of two spaces, but XML writes &#32; and
  // leaves é literal while HTML writes &nbsp; and &eacute;; letters with no named entity stay
  // literal in both, and attributes and text escape alike.
  EXPECT_EQ("<p t=\"a &lt; b &#32;c &quot;é&quot; &amp; Ї\">a &lt; b &#32;c &quot;é&quot; &amp; Ї</p>\n", Out(X));
  EXPECT_EQ("<p t=\"a &lt; b &nbsp;c &quot;&eacute;&quot; &amp; Ї\">a &lt; b &nbsp;c &quot;&eacute;&quot; &amp; Ї</p>\n",
            Out(H));

  // Empty values, raw values, numbers and Booleans.
  THDocWriter A(dtHTML, "\n");
  A.OpenTag("x");
  // An empty value is dropped unless the flag keeps it, and then only the name is written;
  // AddAttributeRaw keeps empty values and writes its text unescaped.
  EXPECT_FALSE(A.AddAttribute("n", "", false));
  EXPECT_TRUE(A.AddAttribute("bare", "", true));
  EXPECT_TRUE(A.AddAttributeRaw("n", ""));
  EXPECT_TRUE(A.AddAttributeRaw("r", "a<b"));
  // The numeric forms are checked at their types' extreme values.
  A.AddAttributeCardinal("c", 4294967295u);
  A.AddAttributeInt64("i", -9223372036854775807LL - 1);
  A.AddAttributeUInt64("u", 18446744073709551615ull);
  A.AddAttributeBool("b1", true);
  // The third argument asks for a word instead of a digit, giving b2="false" where b1 gets 1.
  A.AddAttributeBool("b2", false, true);
  A.AddAttributeName("flag");
  A.CloseTag();
  // After CloseTag no start tag is open, so the attribute is refused.
  EXPECT_FALSE(A.AddAttribute("late", "1"));
  EXPECT_EQ("<x bare n=\"\" r=\"a<b\" c=\"4294967295\" i=\"-9223372036854775808\" u=\"18446744073709551615\" "
            "b1=\"1\" b2=\"false\" flag/>\n",
            Out(A));
}

TEST(MarkupWriter, FloatsInOneFixedFormat) {
  struct Case {
    double Value;
    const char* Want;
  } Cases[] = {
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {100, "100"},
      {1e21, "1e+21"},
      {1.0 / 3, "0.3333333333333333"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  // Finite values get enough digits to read back exactly, with an exponent only for large
  // magnitudes, and non-finite ones get NaN, INF or -INF.
  for (const Case& C : Cases) {
    THDocWriter W(dtXML, "\n");
    W.OpenTag("f");
    W.AddAttributeFloat("v", C.Value);
    W.CloseTag();
    EXPECT_EQ(std::string("<f v=\"") + C.Want + "\"/>\n", Out(W)) << C.Want;
    // The reader's getter takes the value back.
    THDocument D;
    // Count is the used length of Data, so only what was written is loaded.
    D.LoadFromText(W.Data.substr(0, static_cast<size_t>(W.Count)));
    const double Back = static_cast<THDocItemTag*>(D.GetItem(0))->Attributes->GetFloat("V", 7);
    // Non-finite values check only the text, since NaN never compares equal.
    if (std::isfinite(C.Value)) {
      EXPECT_EQ(C.Value, Back) << C.Want;
    }
  }
}

TEST(MarkupWriter, CommentsCDATAAndLineBreaks) {
  THDocWriter W(dtXML, "\n");
  EXPECT_TRUE(W.AddComment(u" top "));
  W.OpenTag("a");
  EXPECT_FALSE(W.AddComment(u"waits"));  // a start tag waits
  W.CloseStartTag();
  EXPECT_TRUE(W.AddComment(u"in"));
  EXPECT_TRUE(W.AddCDATA(u"<raw> & \"x\""));
  // An empty CDATA section is refused.
  EXPECT_FALSE(W.AddCDATA(u""));
  W.OpenTag("single", true);
  // A single tag takes no text and no CDATA.
  EXPECT_FALSE(W.AddText(u"no"));
  EXPECT_FALSE(W.AddCDATA(u"no"));
  W.CloseTag();
  W.CloseAllTags();
  // Comments and CDATA are written on their parent's line, while the child element begins a new
  // indented one.
  EXPECT_EQ("<!-- top -->\n<a><!--in--><![CDATA[<raw> & \"x\"]]>\n  <single/>\n</a>\n", Out(W));

  THDocWriter H(dtHTML, "\n");
  EXPECT_FALSE(H.AddLineBreak(true));  // no open tag
  // The charset meta can be written once, and an HTML writer never writes an XML header.
  EXPECT_TRUE(H.WriteMetaCharset(true));
  EXPECT_FALSE(H.WriteMetaCharset(true));
  EXPECT_FALSE(H.WriteXMLHeader(true));
  H.OpenTag("p");
  H.AddText(u"one");
  // AddLineBreak writes <br>, and with true it also starts a new indented line.
  EXPECT_TRUE(H.AddLineBreak(false));
  H.AddText(u"two");
  EXPECT_TRUE(H.AddLineBreak(true));
  H.AddText(u"three");
  H.CloseTag();
  EXPECT_EQ("<meta charset=\"utf-8\">\n<p>one<br>two<br>\n  three\n</p>\n", Out(H));
}

TEST(MarkupWriter, StoresWithTheEncodingOfItsHeader) {
  THDocWriter W(dtXML, "\n");
  // False chooses UTF-16, so UTF8 turns off and the stream starts in 16-bit units.
  W.WriteXMLHeader(false);
  EXPECT_FALSE(W.UTF8);
  W.AddTextTag("a", "я");
  TMemoryStream S;
  W.SaveToStream(S);
  EXPECT_EQ("FF FE 3C 00 3F 00", Hex(std::string(reinterpret_cast<const char*>(S.Memory()), 6)));
  // An empty file name fails.
  EXPECT_FALSE(W.SaveToFile(""));
  TempDir Dir;
  W.WriteXMLHeader("1.0", "utf8", true);  // forced: a second header line, and UTF-8 again
  EXPECT_TRUE(W.UTF8);
  EXPECT_TRUE(W.SaveToFile(Dir / "a.xml"));
  // The file is written in UTF-8 and keeps both header lines.
  EXPECT_EQ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>\xD1\x8F</a>\n<?xml version=\"1.0\" encoding=\"utf8\"?>\n",
            testenv::ReadFileBytes(Dir / "a.xml"));

  // Clear empties the buffer and lets a header be written again, but keeps the UTF8 setting.
  W.Clear();
  EXPECT_EQ(0, W.Count);
  EXPECT_FALSE(W.HeaderWritten);
  EXPECT_TRUE(W.UTF8);
  EXPECT_TRUE(W.WriteXMLHeader(true));
}

TEST(MarkupWriter, WhatItWritesTheReaderReadsBack) {
  THDocWriter W(dtXML, "\n");
  W.WriteXMLHeader(true);
  W.OpenTag("staff");
  // The text mixes quotes, &, <, a tab and CR LF; after loading, normalisation turns the tab and
  // the break into spaces and trims the leading spaces.
  W.AddTextTag("Unit", u"  в/ч \"A\" & <B>\ttab\r\nМар'яна");
  W.OpenTag("Commander");
  W.AddAttributeRaw("Disabled", "1");
  W.AddAttribute("Name", u"Іван 'Ґ'");
  W.CloseAllTags();
  THDocument D;
  D.LoadFromString(Out(W), "UTF-8");
  // The searches go in document order: Unit as an open tag, then Commander, which has no content
  // and so was written as a single tag.
  THDocItemTag* Unit = D.First() ? D.FindNextTag("UNIT", ttOpen) : nullptr;
  ASSERT_NE(nullptr, Unit);
  EXPECT_EQ("в/ч \"A\" & <B> tab Мар'яна", U8(D.NextText()->TextData->GetNormalizedText()));
  THDocItemTag* C = D.FindNextTag("COMMANDER", ttSingle);
  ASSERT_NE(nullptr, C);
  // The raw value 1 reads back as the integer 1.
  EXPECT_EQ(1, C->Attributes->GetInteger("disabled", 0));
  EXPECT_EQ(u"Іван 'Ґ'", C->Attributes->GetValue("NAME"));
}
