/*
 * Checks the JSON reader and writer for TUDOData values through the import and export functions
 * and the TUDOImportJSON and TUDOExportJSON classes. Reader tests feed UTF-8 or UTF-16 text and
 * judge the result by its type and by its compact RFC 8259 rewrite, so Compact is the common
 * yardstick. Error tests compare the exact EUDO message, including its line number. Writer tests
 * build one example object, check every standard and style, then read each output back. Streams,
 * files and folders are checked in a temporary folder from testenv.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes.h"
#include "ExactBlock.h"
#include "TestEnv.h"
#include "Unicode.h"
#include "keStrNumbersFloat.h"
#include "keUDO_JSON.h"

using testenv::MessageOf;

namespace {

// The value written as compact RFC 8259 JSON, in UTF-8.
std::string Compact(const TUDOData& D) {
  std::u16string T;
  // The output is UTF-16 and is turned into UTF-8, so expected texts can be plain narrow literals
  // and failure messages stay readable.
  ExportJSON(T, D, true);
  return UTF16ToUTF8(T);
}

// The UTF-8 text is widened first, so this goes through ImportJSON's UTF-16 path and not
// ImportUtf8. A text that gives no value comes back as null.
std::unique_ptr<TUDOData> Read(const std::string& Utf8) { return ImportJSON(UTF8ToUTF16(Utf8)); }

// The message of the syntax error that reading Utf8 raises; "" when it reads.
std::string ErrorOf(const std::string& Utf8) {
  // MessageOf runs the lambda and returns the message of the EUDO it catches. The value read is
  // dropped with (void) because only the throw matters.
  return MessageOf<EUDO>([&] { (void)Read(Utf8); });
}

// Each case gives the input, the type the reader must choose and the compact rewrite. An integer
// that fits 32 bits becomes udotInteger, so -2147483648 does, while 2147483648, one past, becomes
// udotInt64. An exponent form stays an integer only when its value is whole: 1e3 is udotInteger
// 1000, but 1e-2 is a float. With a repeated key the first value is kept. No-break space and
// U+0085 count as white space. 1k5 and 2M read as the floats 1500 and 2000000.
TEST(JSONReader, ReadsTheLenientForms) {
  const struct {
    const char* In;
    TUDOType Type;
    const char* Out;
  } Cases[] = {
      {"{a: 1, 'b' = 'x', \"c\": [1, 2,],}", udotObject, R"({"a":1,"b":"x","c":[1,2]})"},
      {R"({"a": 1, "a": 2})", udotObject, R"({"a":1})"},
      {"{$id: 1, _x2: null}", udotObject, R"({"$id":1,"_x2":null})"},
      {"true", udotBoolean, "true"},
      {" \t\r\n\xC2\xA0\xC2\x85 false ", udotBoolean, "false"},
      {"null", udotNull, "null"},
      {"12345678901", udotInt64, "12345678901"},
      {"-2147483648", udotInteger, "-2147483648"},
      {"2147483648", udotInt64, "2147483648"},
      {"-9223372036854775808", udotInt64, "-9223372036854775808"},
      {"1e3", udotInteger, "1000"},
      {"1E+2", udotInteger, "100"},
      {"1e-2", udotFloat, "0.01"},  // an integer text only where the value is one
      {"1.5", udotFloat, "1.5"},
      {"-0", udotInteger, "0"},
      {"[+1, .5, 1k5, 2M]", udotArray, "[1,0.5,1500.0,2000000.0]"},
      {"123456789012345678901234567890", udotFloat, "1.23456789012345679E+29"},
      {"[nan, inf]", udotArray, "[NaN,INF]"},
      {R"("\"\\\/\b\f\n\r\t")", udotString, R"("\"\\/\b\f\n\r\t")"},
      {R"("\u0041\u00e9\u0416")", udotString, "\"AéЖ\""},
      {R"('it"s')", udotString, R"("it\"s")"},
      {"\"tab\there\"", udotString, R"("tab\there")"},  // control characters are taken as they are
      {"\"cut off", udotString, "\"cut off\""},
      {"\"ends in \\", udotString, "\"ends in \""},
      {"[1] [2]", udotArray, "[1]"},  // text after the first value is ignored
      {"{\"k\":\"v\"}garbage", udotObject, R"({"k":"v"})"},
      {"[]", udotArray, "[]"},
      {"{ }", udotObject, "{}"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.In);
    std::unique_ptr<TUDOData> D = Read(C.In);
    // A failed ASSERT returns from the whole test, which matters because the lines after it
    // dereference D.
    ASSERT_NE(nullptr, D);
    EXPECT_EQ(C.Type, D->DataType());
    EXPECT_EQ(C.Out, Compact(*D));
  }
}

// Plain decimals take a shorter way than other number texts; both give the
// same value.
TEST(JSONReader, ReadsDecimalsAsTheTextReaderDoes) {
  // The list includes 5., .5 and -0.0, and texts with more digits than a double holds, such as
  // 0.1234567890123456789. Any difference in rounding between the short decimal path and the
  // general text reader would show up here.
  for (const char* T : {"0.1", "0.3", "-4.35", "5.", ".5", "-.000000000000000001", "123456789.123456789",
                        "999999999999999999", "1.7976931348623157", "0.1234567890123456789", "-0.0", "2.2250738585072014"}) {
    std::unique_ptr<TUDOData> D = Read(T);
    ASSERT_NE(nullptr, D) << T;
    long double Expected = 0;
    // TryTextToFloatAnsi returns 0 when it reads the text, and it fills Expected with the
    // reference value.
    ASSERT_EQ(0, TryTextToFloatAnsi(T, Expected)) << T;
    EXPECT_EQ(Expected, D->AsFloat()) << T;
    // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign is checked on its own; this matters for
    // "-0.0".
    EXPECT_EQ(std::signbit(Expected), std::signbit(D->AsFloat())) << T;
  }
}

// Pairs of escapes make one character; a surrogate on its own becomes U+FFFD.
TEST(JSONReader, JoinsSurrogatePairsAndReplacesLoneHalves) {
  const struct {
    const char16_t* In;
    const char16_t* Text;
  } Cases[] = {
      {u"\"\\ud83d\\ude00\"", u"\U0001F600"},
      {u"\"\\ud800\"", u"\uFFFD"},
      {u"\"\\udc00x\"", u"\uFFFDx"},
      {u"\"\\ud800\\u0041\"", u"\uFFFDA"},
      {u"\"\\ude00\\ud83d\"", u"\uFFFD\uFFFD"},
      {u"\"\\ud83d\\ud83d\\ude00\"", u"\uFFFD\U0001F600"},
      {u"\"\\ud83d\xDE00\"", u"\U0001F600"},  // an escaped half and a raw one
      {u"\"\xD83D\\ude00\"", u"\U0001F600"},
  };
  for (const auto& C : Cases) {
    // ImportJSON takes the UTF-16 text directly, without Read's UTF-8 widening, so unpaired raw
    // surrogate units reach the reader unchanged.
    std::unique_ptr<TUDOData> D = ImportJSON(C.In);
    ASSERT_NE(nullptr, D);
    EXPECT_EQ(C.Text, D->AsString()) << UTF16ToUTF8(C.In);
  }
}

// A UTF-8 text is widened sixteen bytes at a time, and a string's runs
// between escapes are gathered in the reader's buffer: strings of every
// length around those steps, with an escape or a character of two bytes at
// every place, in texts that end where their block ends (ExactBlock.h).
TEST(JSONReader, StringsOfEveryLengthWithAnEscapeAtEveryPlace) {
  // One reader serves every text, so each import also checks that nothing left in the buffer from
  // the text before leaks into the next string.
  TUDOImportJSON Reader;
  // Len is the string's length in characters. When At < Len, the character at position At is the
  // special one and the rest are padding. For example, Len 3 and At 1 give a, the escape, then b.
  // When At equals Len, the string is plain letters.
  for (size_t Len = 0; Len <= 40; ++Len)
    for (size_t At = 0; At <= Len; ++At)  // none at Len
      for (const auto& [Escape, Char] : {std::pair{"\\n", u"\n"}, {"\\u0416", u"\u0416"}, {"\xD0\x96", u"\u0416"}}) {
        const std::string Text = "[\"" + std::string(At, 'a') + (At < Len ? Escape : "") +
                                 std::string(Len - At - (At < Len ? 1 : 0), 'b') + "\"]";
        const std::u16string Want = std::u16string(At, u'a') + (At < Len ? Char : u"") +
                                    std::u16string(Len - At - (At < Len ? 1 : 0), u'b');
        for (size_t Align : {size_t{0}, size_t{5}}) {
          // Each text is read from a TExactBlock at both Align values, 0 and 5.
          const TExactBlock<> B(Text, Align);
          const std::unique_ptr<TUDOData> D = Reader.ImportUtf8(B.View());
          // The outer array must hold exactly one item. The message names the text, so the failing
          // length and position can be found.
          ASSERT_TRUE(D && D->Count() == 1) << Text;
          ASSERT_EQ(Want, D->GetItem(0)->AsString()) << Text << " at " << Align;
        }
      }
}

// Messages from text in memory give only the line, with no file name. A word cut short, such as
// nul, or a number followed by a letter, such as 0x1F, fails at its next character as a missing
// delimiter. A character that no value can start with, such as T, is an unexpected character. The
// character é is shown by its code, #233, while ⊕ is shown as written.
TEST(JSONReader, SyntaxErrorsNameTheLine) {
  const struct {
    const char* In;
    const char* Message;
  } Cases[] = {
      {"[1 2]", "Syntax error at line 1: Symbol \",\" was expected"},
      {"[1,\n2,\nx]", "Syntax error at line 3: Unexpected character \"x\""},
      {"True", "Syntax error at line 1: Unexpected character \"T\""},
      {"[\"a\" ⊕]", "Syntax error at line 1: Symbol \",\" was expected"},
      {"⊕", "Syntax error at line 1: Unexpected character \"⊕\""},
      {"0x1F", "Syntax error at line 1: A delimiter was expected at the character \"x\""},
      {"nul", "Syntax error at line 1: A delimiter was expected at the character \"l\""},
      {"[1:2]", "Syntax error at line 1: A delimiter was expected at the character \":\""},
      {"-", "Syntax error at line 1: \"-\" is not a numeric value"},
      {"[1.2.3]", "Syntax error at line 1: \"1.2.3\" is not a numeric value"},
      {"[1e99999]", "Syntax error at line 1: \"1e99999\" is not a numeric value"},
      {"Infinity", "Syntax error at line 1: A delimiter was expected at the character \"i\""},
      {R"("\u0041\'")", "Syntax error at line 1: Unexpected symbol \"'\""},
      {R"("\é")", "Syntax error at line 1: Unexpected symbol #233"},
      {R"("\x41")", "Syntax error at line 1: Unexpected symbol \"x\""},
      {R"("\u12G4")", "Syntax error at line 1: Invalid unicode hex code: 12G4"},
      {R"("\u12)", "Syntax error at line 1: Invalid unicode hex code: 12"},
      {"  \n\r\n ", "Syntax error at line 3: Unexpected end of the document"},
      {"[", "Syntax error at line 1: Symbol \"]\" was expected"},
      {"[1,", "Syntax error at line 1: Symbol \"]\" was expected"},
      {"[1", "Syntax error at line 1: Symbol \",\" was expected"},
      {"[,]", "Syntax error at line 1: Unexpected character \",\""},
      {"{", "Syntax error at line 1: Symbol \"}\" was expected"},
      {R"({"a" 1})", "Syntax error at line 1: Symbol \":\" or \"=\" was expected"},
      {R"({"a":})", "Syntax error at line 1: Unexpected character \"}\""},
      {R"({"a":)", "Syntax error at line 1: Unexpected end of the document"},
      {R"({"a":1 "b":2})", "Syntax error at line 1: Symbol \",\" was expected"},
      {"{1: 2}", "Syntax error at line 1: Identifier cannot start with the character \"1\""},
      {"{é: 2}", "Syntax error at line 1: Identifier cannot start with the character #233"},
      {"{a-b: 2}", "Syntax error at line 1: Symbol \":\" or \"=\" was expected"},
      // LF, CR, CR LF and LF CR are one line break each.
      {"[\r\n1,\n\r2,\r\r3,\n\nx]", "Syntax error at line 7: Unexpected character \"x\""},
      {"[\"line\nbreak\", \"\\q\"]", "Syntax error at line 2: Unexpected symbol \"q\""},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Message, ErrorOf(C.In)) << C.In;
}

TEST(JSONReader, BoundsTheNesting) {
  const int Max = TUDOImportJSON::MaxDepth;
  std::unique_ptr<TUDOData> Deep = Read(std::string(Max, '[') + std::string(Max, ']'));
  ASSERT_NE(nullptr, Deep);
  EXPECT_EQ("Syntax error at line 2: Arrays and objects are nested deeper than 1000 levels",
            ErrorOf("\n" + std::string(Max, '[') + "{\"a\":" + std::string(Max, ']')));
  // A run of 100000 unclosed brackets fails on depth at level 1001 and never reaches the
  // end-of-document error.
  EXPECT_EQ("Syntax error at line 1: Arrays and objects are nested deeper than 1000 levels",
            ErrorOf(std::string(100000, '[')));
}

TEST(JSONReader, EmptyTextGivesNothing) {
  // Empty text, whether UTF-16 or UTF-8, returns null without an error. A text of only white space
  // still raises one, as in the syntax-error cases.
  EXPECT_EQ(nullptr, ImportJSON(u""));
  TUDOImportJSON R;
  EXPECT_EQ(nullptr, R.ImportUtf8(""));
  EXPECT_EQ(u"ї", R.ImportUtf8("\"ї\"")->AsString());
  // A byte that is not valid UTF-8 inside a string becomes "?" instead of an error.
  EXPECT_EQ(u"?", R.ImportUtf8("\"\xFF\"")->AsString());
  EXPECT_EQ(u"ї", R.ImportAnsi("\"ї\"")->AsString());
  // A zero character ends the text.
  EXPECT_EQ(u"ab", ImportJSON(std::u16string(u"\"ab\0cd\"", 7))->AsString());
  // Here the zero follows a comma, so the array has no close and the error is the missing "]".
  EXPECT_EQ("Syntax error at line 1: Symbol \"]\" was expected",
            MessageOf<EUDO>([] { (void)ImportJSON(std::u16string(u"[1,\0 2]", 7)); }));
}

TEST(JSONReader, ReadsStreamsAndFiles) {
  // Unhex turns the spaced hex into raw bytes: a UTF-16 byte-order mark followed by [1].
  TStringStream Utf16(testenv::Unhex("FF FE 5B 00 31 00 5D 00"));
  EXPECT_EQ("[1]", Compact(*ImportJSON(Utf16)));
  // The UTF-8 byte-order mark is skipped, and the Cyrillic key must come back unchanged.
  TStringStream Utf8("\xEF\xBB\xBF{\"Київ\": 1}");
  EXPECT_EQ("{\"Київ\":1}", Compact(*ImportJSON(Utf8)));

  testenv::TempDir Dir;
  const std::string Good = Dir / "good.json", Bad = Dir / "bad.json";
  testenv::WriteFileBytes(Good, "{\"name\": \"Львів\"}");
  testenv::WriteFileBytes(Bad, "{\n\"name\" \"x\"}");
  EXPECT_EQ(u"Львів", ImportJSONFile(Good)->FindPath(u"name", u'.')->AsString());
  // A file that does not exist gives null, not a syntax error.
  EXPECT_EQ(nullptr, ImportJSONFile(Dir / "missing.json"));
  TUDOImportJSON R;
  EXPECT_EQ("Syntax error in file \"" + Bad + "\" at line 2: Symbol \":\" or \"=\" was expected",
            MessageOf<EUDO>([&] { (void)R.ImportFile(Bad); }));
  // The file name belongs to that file's messages only.
  EXPECT_EQ("Syntax error at line 1: Unexpected end of the document", MessageOf<EUDO>([&] { (void)R.Import(u" "); }));
}

TEST(JSONReader, LoadsFoldersFileByFile) {
  testenv::TempDir Dir;
  testenv::WriteFileBytes(Dir / "a.json", "{\"id\": 1}");
  testenv::WriteFileBytes(Dir / "b.json", "{\"id\": ");
  testenv::WriteFileBytes(Dir / "empty.json", "");
  testenv::WriteFileBytes(Dir / "list.txt", "[1]");
  ASSERT_EQ(0, ::mkdir((Dir / "sub").c_str(), 0700));
  testenv::WriteFileBytes(Dir / "sub/c.json", "{}");
  // The callback gathers one message for each file that fails to read, and the other files still
  // load.
  std::vector<std::string> Errors;
  TUDOImportJSON R;
  std::unique_ptr<TUDOObjectList> L =
      R.ImportDirectory(Dir.Path(), [&](const std::string& Msg) { Errors.push_back(Msg); });
  ASSERT_NE(nullptr, L);
  // Only a.json and list.txt count. b.json fails, empty.json gives no value and no error, and sub
  // is not entered. list.txt shows that a file is read whatever its extension.
  EXPECT_EQ(2, L->Count());
  EXPECT_EQ(1, L->Objects(u"a.json")->GetInteger(u"id", 0, false));
  EXPECT_EQ(udotArray, L->FindData(u"list.txt")->DataType());
  EXPECT_EQ((std::vector<std::string>{"Syntax error in file \"" + Dir / "b.json" +
                                      "\" at line 1: Unexpected end of the document"}),
            Errors);
  // A missing folder gives null from ImportDirectory and false from LoadDirectory. A trailing
  // slash on the path is accepted.
  EXPECT_EQ(nullptr, R.ImportDirectory(Dir / "none", nullptr));
  TUDONameDataList Plain;
  EXPECT_FALSE(R.LoadDirectory(Plain, Dir / "none", nullptr));
  EXPECT_TRUE(R.LoadDirectory(Plain, Dir / "sub/", nullptr));
  EXPECT_EQ(1, Plain.Count());
}

// The object of the writer's examples:
// name = "a/b", id = 7, tags = ["x","y"], sub = {k: true}, n = null.
std::unique_ptr<TUDOObject> Example() {
  // release gives up each unique_ptr's hold, so the new object can keep the raw pointer. nullptr
  // becomes a null member.
  return CreateUDOObject({"name", "a/b", "id", 7, "tags", CreateUDOArray({"x", "y"}).release(), "sub",
                          CreateUDOObject({"k", true}).release(), "n", nullptr});
}

std::string Written(const TUDOData& D, TJSONStandard Standard, TJSONExportStyle Style) {
  std::u16string T;
  ExportJSON(T, D, Standard, Style);
  return UTF16ToUTF8(T);
}

// HOUDON writes name=value and puts a space after each comma even in compact style. JSON5 writes
// bare names with a colon, and RFC 8259 quotes the names. By default the slash is left unescaped.
// The convenient layout puts the first member after a tab on the brace line and aligns values
// after the widest name. It opens nested containers on a line of their own and follows each nested
// container with a blank line.
TEST(JSONWriter, WritesEveryDialectAndLayout) {
  auto O = Example();
  EXPECT_EQ(R"({"name":"a/b","id":7,"tags":["x","y"],"sub":{"k":true},"n":null})",
            Written(*O, jstdRFC8259, jesCompact));
  EXPECT_EQ(R"({name="a/b", id=7, tags=["x", "y"], sub={k=true}, n=null})", Written(*O, jstdHOUDON, jesCompact));
  EXPECT_EQ(R"({name:"a/b",id:7,tags:["x","y"],sub:{k:true},n:null})", Written(*O, jstdJSON5, jesCompact));
  EXPECT_EQ("{\n"
            "\t\"name\": \"a/b\",\n"
            "\t\"id\": 7,\n"
            "\t\"tags\": [\n"
            "\t\t\"x\",\n"
            "\t\t\"y\"\n"
            "\t],\n"
            "\t\"sub\": {\n"
            "\t\t\"k\": true\n"
            "\t},\n"
            "\t\"n\": null\n"
            "}",
            Written(*O, jstdRFC8259, jesNormal));
  EXPECT_EQ("{\n"
            "\tname: \"a/b\",\n"
            "\tid: 7,\n"
            "\ttags: [\n"
            "\t\t\"x\",\n"
            "\t\t\"y\"\n"
            "\t],\n"
            "\tsub: {\n"
            "\t\tk: true\n"
            "\t},\n"
            "\tn: null\n"
            "}",
            Written(*O, jstdJSON5, jesNormal));
  EXPECT_EQ("{\n"
            "\tname = \"a/b\",\n"
            "\tid = 7,\n"
            "\ttags = [\n"
            "\t\t\"x\",\n"
            "\t\t\"y\"\n"
            "\t],\n"
            "\tsub = {\n"
            "\t\tk = true\n"
            "\t},\n"
            "\tn = null\n"
            "}",
            Written(*O, jstdHOUDON, jesNormal));
  EXPECT_EQ("{\t\"name\": \"a/b\",\n"
            "\t\"id\":   7,\n"
            "\t\"tags\":\n"
            "\t[\n"
            "\t\t\"x\",\n"
            "\t\t\"y\"\n"
            "\t],\n"
            "\n"
            "\t\"sub\":\n"
            "\t{\t\"k\": true\n"
            "\t},\n"
            "\n"
            "\t\"n\":    null\n"
            "}",
            Written(*O, jstdRFC8259, jesConvenient));
}

TEST(JSONWriter, AlignsConvenientValuesAfterTheWidestName) {
  auto O = CreateUDOObject({"a", 1, "bbb", 2});
  // The quoted name "a": is four characters and "bbb": is six. Padding them with three spaces and
  // one space puts both values in column seven after the tab.
  EXPECT_EQ("{\t\"a\":   1,\n\t\"bbb\": 2\n}", Written(*O, jstdRFC8259, jesConvenient));
  // Widths count escapes: "\n" takes two, "\u0001" six.
  auto E = CreateUDOObject({"\n", 1, "\x01", 2, "ab", 3});
  EXPECT_EQ("{\t\"\\n\":     1,\n\t\"\\u0001\": 2,\n\t\"ab\":     3\n}", Written(*E, jstdRFC8259, jesConvenient));
  // Bare names are shorter than the quoted width they are aligned by.
  EXPECT_EQ("{\ta:     1,\n\tbbb:   2\n}", Written(*O, jstdJSON5, jesConvenient));
}

TEST(JSONWriter, EscapesStringsAndNames) {
  auto O = CreateUDOObject({"a b", "\x01\x1F\"\\/\t\b\f\r\n\x7Fé", "1st", u"\U0001F600", "$ok", 1});
  EXPECT_EQ(R"({"a b":"\u0001\u001F\"\\/\t\b\f\r\n)"
            "\x7F"
            R"(é","1st":"😀","$ok":1})",
            Written(*O, jstdRFC8259, jesCompact));
  EXPECT_EQ(R"({"a b":"\u0001\u001F\"\\/\t\b\f\r\n)"
            "\x7F"
            R"(é","1st":"😀",$ok:1})",
            Written(*O, jstdJSON5, jesCompact));
  TUDOExportJSON W;
  W.EscapeSlash = true;
  // SetCompact(true) sets Style so that Compact() reports it. SetCompact(false) leaves Style at
  // jesNormal.
  W.SetCompact(true);
  EXPECT_TRUE(W.Compact());
  std::string T;
  W.ExportToUtf8(T, *CreateUDOObject({"a/b", "c/d"}));
  EXPECT_EQ(R"({"a\/b":"c\/d"})", T);
  W.SetCompact(false);
  EXPECT_EQ(jesNormal, W.Style);
}

TEST(JSONWriter, WritesNumbersNullsAndEmptyContainers) {
  // Floats are written with a fractional part, so 2.0 stays apart from an integer. In this format
  // -1.5e-13 comes out as 0.0. The nullptr added to the list is written as null.
  auto A = CreateUDOArray({2.0, 0.1, -1.5e-13, int64_t(-5000000000), -7, false, CreateUDOArray({}).release(),
                           CreateUDOObject({}).release()});
  A->List().Add(nullptr);
  EXPECT_EQ("[2.0,0.1,0.0,-5000000000,-7,false,[],{},null]", Written(*A, jstdRFC8259, jesCompact));
  EXPECT_EQ("[\n\t2.0,\n\t0.1,\n\t0.0,\n\t-5000000000,\n\t-7,\n\tfalse,\n\t[],\n\t{},\n\tnull\n]",
            Written(*A, jstdRFC8259, jesNormal));
  // In the convenient layout even empty containers are followed by a blank line.
  EXPECT_EQ("[\n\t2.0,\n\t0.1,\n\t0.0,\n\t-5000000000,\n\t-7,\n\tfalse,\n\t[],\n\n\t{},\n\n\tnull\n]",
            Written(*A, jstdRFC8259, jesConvenient));
  EXPECT_EQ("[2.0, 0.1, 0.0, -5000000000, -7, false, [], {}, null]", Written(*A, jstdHOUDON, jesCompact));
  TUDOExportJSON W;
  // IndentChar and IndentSize replace the default tab with two spaces for each level.
  W.IndentChar = ' ';
  W.IndentSize = 2;
  std::u16string T;
  W.ExportToText(T, *CreateUDOObject({"a", CreateUDOArray({1}).release()}));
  EXPECT_EQ(u"{\n  \"a\": [\n    1\n  ]\n}", T);
}

TEST(JSONWriter, ReadsBackWhatItWrites) {
  auto O = Example();
  O->Add(u"text", u"Стрільбище \"№1\"\t\U0001F3AF");
  O->Add(u"big", int64_t(1) << 40);
  O->Add(u"f", 1234567.5L);
  // Each of the nine standard and style pairs is written and read back. Comparing compact rewrites
  // checks that quotes, escapes, the surrogate pair, the 2^40 integer and the float all survive.
  for (TJSONStandard S : {jstdRFC8259, jstdJSON5, jstdHOUDON})
    for (TJSONExportStyle St : {jesNormal, jesCompact, jesConvenient}) {
      std::u16string T;
      ExportJSON(T, *O, S, St);
      std::unique_ptr<TUDOData> Back = ImportJSON(T);
      ASSERT_NE(nullptr, Back) << UTF16ToUTF8(T);
      EXPECT_EQ(Compact(*O), Compact(*Back)) << UTF16ToUTF8(T);
    }
}

TEST(JSONWriter, WritesStreamsFilesAndFolders) {
  auto O = CreateUDOObject({"k", "ї"});
  TStringStream S;
  ExportJSONToStream(*O, S, true, true, true);
  // The expected bytes begin with a UTF-8 byte-order mark and then hold the compact text. The
  // second call writes a UTF-16 byte-order mark before its empty array.
  EXPECT_EQ("EF BB BF 7B 22 6B 22 3A 22 D1 97 22 7D", testenv::Hex(S.DataString()));
  TStringStream W;
  ExportJSONToStream(*CreateUDOArray({}), W, jstdRFC8259, jesNormal, false, true);
  EXPECT_EQ("FF FE 5B 00 5D 00", testenv::Hex(W.DataString()));

  testenv::TempDir Dir;
  EXPECT_TRUE(ExportJSONToFile(*O, Dir / "o.json", true, true));
  EXPECT_EQ("\xEF\xBB\xBF{\"k\":\"ї\"}", testenv::ReadFileBytes(Dir / "o.json"));
  // An empty file name makes the call return false rather than throw.
  EXPECT_FALSE(ExportJSONToFile(*O, "", jstdJSON5, jesCompact, true));

  TUDOObjectList L;
  L.Add(u"one.json", CreateUDOObject({"n", 1}).release());
  L.Add(u"два.json", CreateUDOObject({"n", 2}).release());
  TUDOExportJSON X;
  X.SetCompact(true);
  // Each entry becomes a file, named by its key, inside the folder. Names need not be ASCII.
  EXPECT_TRUE(X.ExportDirectory(L, Dir.Path(), true));
  EXPECT_EQ("\xEF\xBB\xBF{\"n\":2}", testenv::ReadFileBytes(Dir / "два.json"));
  // Names that would leave the folder are not written; the others are.
  L.Add(u"../escape.json", CreateUDOObject({}).release());
  L.Add(u"..", CreateUDOObject({}).release());
  L.Add(u"three.json", CreateUDOObject({"n", 3}).release());
  EXPECT_FALSE(X.ExportDirectory(L, Dir / "sub", true));  // no such folder
  ASSERT_EQ(0, ::mkdir((Dir / "sub").c_str(), 0700));
  // Names that would leave the folder make the call return false, yet three.json is still written
  // and nothing appears outside the folder.
  EXPECT_FALSE(X.ExportDirectory(L, Dir / "sub", true));
  EXPECT_EQ("\xEF\xBB\xBF{\"n\":3}", testenv::ReadFileBytes(Dir / "sub/three.json"));
  EXPECT_THROW(testenv::ReadFileBytes(Dir / "escape.json"), std::runtime_error);
  L.Add(u"scalar", new TUDOInteger(1));
  // An entry that is not an object raises EInvalidCast instead of making the call return false.
  EXPECT_EQ("Invalid type cast", MessageOf<EInvalidCast>([&] { X.ExportDirectory(L, Dir.Path(), true); }));
}

}  // namespace
