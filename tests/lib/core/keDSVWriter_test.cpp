/*
 * Checks the exact text TDSVWriter produces and that TTSVReader parses it back to the same fields.
 * Header lines start with '#'. A field is quoted when it holds the delimiter, a quote, a space or
 * an apostrophe, and a quote inside a field is doubled. Typed values each have a fixed written
 * form. Each test builds a writer, adds fields, values, rows or line breaks, and compares what Out
 * returns.
 */
#include "keDSVWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "keDSVReader.h"

namespace {

// Every expectation in this file compares against this byte form of the writer's whole text,
// fetched with GetTextAnsi and true as its second argument.
std::string Out(const TDSVWriter& W) {
  std::string S;
  W.GetTextAnsi(S, true);
  return S;
}

}  // namespace

TEST(DSVWriter, HeaderFieldsAndLineEndsAreWrittenExactly) {
  TDSVWriter W(4, 4);
  W.WriteHeader(std::vector<std::string>{"id", "full name"});
  W.AddInteger(7);
  W.AddField(u"a b");
  W.WriteLine({});
  EXPECT_EQ("#id\t\"full name\"\n7\t\"a b\"\n", Out(W));

  // Header and delimiter are fixed once text is there.
  W.WriteHeader(std::vector<std::u16string>{u"x"});
  W.SetDelimiter(u',');
  // Inside the quoted field the quote is doubled. The empty string still takes its tab, so the
  // fields after it keep their columns. Booleans are written as 1 and 0.
  W.AddField(std::string("q\"r"));
  W.AddField(std::string());
  W.AddInt64(-9000000000LL);
  W.AddBoolean(true);
  W.AddBoolean(false);
  // The tab still separates these fields after SetDelimiter(','). The second WriteHeader added no
  // line either.
  EXPECT_EQ("#id\t\"full name\"\n7\t\"a b\"\n\"q\"\"r\"\t\t-9000000000\t1\t0", Out(W));

  // A header with no names writes only the line end, with no '#'.
  TDSVWriter E(0, 1);
  E.WriteHeader(std::vector<std::u16string>{});
  EXPECT_EQ("\n", Out(E));
}

TEST(DSVWriter, EmptyFieldsKeepTheirPlace) {
  TDSVWriter W(0, 8);
  W.AddField(u"");
  W.AddField(u"b");
  W.AddLineBreak();
  W.AddValues({std::string(), 1, std::string()});
  W.AddLineBreak();
  W.AddField(u"");
  W.WriteLine({});
  W.AddInteger(2);
  // A leading empty field shows as a leading tab. The empty strings around 1 keep both tabs. The
  // empty field before WriteLine leaves a blank line.
  EXPECT_EQ("\tb\n\t1\t\n\n2", Out(W));
  // Clear empties the text, so the next expectation holds only the field added after it.
  W.Clear();
  W.SetDelimiter(u',');
  W.AddField(u"x");
  EXPECT_EQ("x", Out(W));
}

TEST(DSVWriter, DelimiterChosenFirstSeparatesAndQuotes) {
  TDSVWriter W(0, 16);
  W.SetDelimiter(u';');
  W.WriteHeader(std::vector<std::u16string>{u"a;b", u"c"});
  W.AddField(u"x;y");
  W.AddField(u"plain");
  // With ';' chosen before any text, the header name holding ';' is quoted and 'c' is not. "x;y"
  // is quoted while "plain" stays bare.
  EXPECT_EQ("#\"a;b\";c\n\"x;y\";plain", Out(W));
}

TEST(DSVWriter, CharacterFields) {
  struct Case {
    char16_t Delimiter;
    char16_t Ch;
    const char* Written;
  } Cases[] = {
      {u'\t', u'\t', "\"\t\""}, {u'\t', u'"', "\"\"\"\""}, {u'\t', u'x', "x"},
      {u',', u',', "\",\""},    {u',', u'\t', "\t"},       {u'\t', u' ', " "},
  };
  // A single character is quoted only when it is the delimiter or the quote. A space stays bare
  // here, although "a b" is quoted as a string. A tab is bare under a ',' delimiter.
  for (const auto& C : Cases) {
    TDSVWriter W(0, 8);
    W.SetDelimiter(C.Delimiter);
    W.AddChar(C.Ch);
    EXPECT_EQ(C.Written, Out(W)) << int(C.Delimiter) << " " << int(C.Ch);
  }
  TDSVWriter B(0, 8);
  B.AddChar('"');
  B.AddChar('\t');
  B.AddChar('\xC3');  // no character on its own in UTF-8
  // The default delimiter is the tab, so the tab character is quoted. The lone byte is written as
  // '?'.
  EXPECT_EQ("\"\"\"\"\t\"\t\"\t?", Out(B));
}

TEST(DSVWriter, FloatFields) {
  const long double Inf = std::numeric_limits<long double>::infinity();
  struct Case {
    char16_t Delimiter;
    long double V;
    const char* Written;
  } Cases[] = {
      {u'\t', 1.5L, "1.5"},
      {u',', 1.5L, "1.5"},  // the decimal separator is always '.'
      {u'.', 1.5L, "\"1.5\""},
      {u'\t', Inf, "INF"},
      {u'\t', -Inf, "-INF"},
      {u'\t', std::numeric_limits<long double>::quiet_NaN(), "NaN"},
      {u'\t', 1.0L / 3, "0.333333333333333"},
      {u'\t', -250, "-250"},
  };
  // The decimal point is quoted only when '.' is the delimiter. Infinities come out as INF and
  // -INF, and NaN as NaN. 1/3 gives fifteen digits after "0.", and -250 has no fraction.
  for (const auto& C : Cases) {
    TDSVWriter W(0, 8);
    W.SetDelimiter(C.Delimiter);
    W.AddFloat(C.V);
    EXPECT_EQ(C.Written, Out(W));
  }
}

TEST(DSVWriter, ValuesOfEveryKind) {
  int Obj = 0;
  TDSVWriter W(0, 8);
  W.AddValues({1, char16_t(u'x'), true});  // the UTF-16 character writes nothing
  // The skipped value adds no tab either, so the line holds only 1 and the 1 written for true.
  EXPECT_EQ("1\t1", Out(W));

  TDSVWriter All(0, 8);
  All.WriteLine({int64_t(-5), 'c', 2.25, Currency{12345}, TVarRec::ShortStr("s t"), "p",
                 std::string("\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2"), std::u16string(u"w"), TVarRec::WideStr(u"v"),
                 static_cast<const void*>(&Obj), u"text pointer", uint64_t(7), TVarRec::Object(&Obj), false});
  // Currency{12345} is written as 1.2345. The ShortStr holding a space is quoted. The void
  // pointer, the char16_t text pointer, the uint64_t and the Object entries add nothing, not even
  // a tab, so false gives the 0 right after "v".
  EXPECT_EQ("-5\tc\t2.25\t1.2345\t\"s t\"\tp\t\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2\tw\tv\t0\n", Out(All));
}

TEST(DSVWriter, AddRowStartsNewLinesOnlyWhereNeeded) {
  TDSVWriter W(0, 8);
  W.AddRow({});
  // An empty row on an empty writer writes nothing at all, not even a line end.
  EXPECT_EQ("", Out(W));
  W.AddRow({1});
  W.AddRow({2, 3});
  W.WriteLine({4});
  W.AddRow({5});
  // AddRow starts a new line only when the current line already has fields. WriteLine({4})
  // appended 4 to "2\t3" and ended that line, so AddRow({5}) adds no extra break.
  EXPECT_EQ("1\n2\t3\t4\n5", Out(W));
}

TEST(DSVWriter, ByteStringsAreUtf8) {
  // Cyrillic letters whose UTF-8 bytes hold 160, 171, 180 or 187 need no
  // quotes and keep their bytes.
  const std::string Names = "\xD0\xA0\xD0\xAB\xD0\xB4\xD0\xBB";  // РЫдл
  TDSVWriter W(0, 8);
  W.WriteHeader(std::vector<std::string>{Names, "b"});
  W.AddField(Names);
  W.AddField(std::string("\xD0\x86\xD0\xBC'\xD1\x8F"));  // Ім'я: the apostrophe quotes it
  EXPECT_EQ("#" + Names + "\tb\n" + Names + "\t\"\xD0\x86\xD0\xBC'\xD1\x8F\"", Out(W));
}

TEST(DSVWriter, WhatItWritesReadsBack) {
  const std::u16string Fields[] = {u"", u"plain", u"a b", u"x\ty", u"\"q\"", u"'s'", u"«g»", u"a\"b", u"1,5",
                                   u"Ґава", u";"};
  TDSVWriter W(0, 8);
  // The header leaves out the empty first field, so the reader reports ten names, matching
  // Fields[1] onward.
  W.WriteHeader(std::vector<std::u16string>(std::begin(Fields) + 1, std::end(Fields)));
  for (int Row = 0; Row < 2; ++Row) {
    for (const auto& F : Fields) W.AddField(F);
    W.AddLineBreak();
  }
  std::u16string Text;
  W.GetTextWide(Text, true);
  TTSVReader R;
  R.Open(Text);
  ASSERT_TRUE(R.HasHeader);
  ASSERT_EQ(10, R.FieldCount());
  for (int I = 0; I < 10; ++I) EXPECT_EQ(Fields[I + 1], R.GetName(I));
  for (int Row = 0; Row < 2; ++Row) {
    ASSERT_TRUE(R.Next());
    // Every field comes back as written, the empty one included: tab, quotes, apostrophes,
    // guillemets, comma and ';'.
    for (size_t I = 0; I < std::size(Fields); ++I)
      EXPECT_EQ(Fields[I], R.GetField(static_cast<int32_t>(I))) << I;
  }
  EXPECT_FALSE(R.Next());
}
