/*
 * Checks the free functions that count, find, extract, read, replace, split and join fields in
 * delimiter-separated lines. Byte (Ansi) lines and UTF-16 (Wide) lines are tested in
 * null-terminated, pointer-range, length and std::string forms. Each form follows one rule: a
 * field ends at the delimiter, CR, LF, NUL or the range end, and a quoted section hides
 * delimiters, with a doubled quote staying inside it. NextField and FieldEndPos use 1-based
 * positions. WalkToFieldEnd is a character-at-a-time reference that FindFieldEndAnsi must match on
 * random and boundary lines.
 */
#include "keDSV.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ExactBlock.h"
#include "TestEnv.h"
#include "keStrUtilsQuote.h"

using testenv::Widen;

namespace {

// Copies a TStringList into a vector so a whole split result can be compared in one expectation.
std::vector<std::string> Items(const TStringList& List) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < List.Count(); ++I) R.push_back(List[I]);
  return R;
}

int32_t Len32(const std::string& S) { return static_cast<int32_t>(S.size()); }

}  // namespace

TEST(DSV, CountDelimitersAndFieldsInEveryForm) {
  struct Case {
    std::string Line;
    int32_t Delimiters, Fields;
  } Cases[] = {
      {"", 0, 0},
      {" ", 0, 1},
      {"a", 0, 1},
      {"a,b", 1, 2},
      {"a,", 1, 2},
      {"a,\"b,c\",d", 2, 3},
      {"a,\"b,c\",d\nx,y", 2, 3},     // the scan stops at the line end
      {"a,\"b\"\",c\",d", 2, 3},      // a doubled quote does not end the section
      {"\"a,b\r,c", 1, 2},            // an unterminated quote ends at the line end
      {"\rx,y", 0, 0},
  };
  // Every overload must give the same counts as the others. The fields count is the delimiters
  // plus one, except that an empty line or one starting at CR gives 0 fields. Forms without a
  // quote argument give the same counts as those passed '"'.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const char* P = C.Line.c_str();
    const char* End = P + C.Line.size();
    EXPECT_EQ(C.Delimiters, CountDelimitersAnsi(P, '"', ','));
    EXPECT_EQ(C.Delimiters, CountDelimitersAnsi(P, ','));
    EXPECT_EQ(C.Delimiters, CountDelimitersAnsi(P, End, ','));
    EXPECT_EQ(C.Delimiters, CountDelimitersAnsi(P, Len32(C.Line), '"', ','));
    EXPECT_EQ(C.Delimiters, CountDelimitersAnsi(C.Line, ','));
    EXPECT_EQ(C.Fields, CountFieldsAnsi(P, ','));
    EXPECT_EQ(C.Fields, CountFieldsAnsi(P, End, '"', ','));
    EXPECT_EQ(C.Fields, CountFieldsAnsi(P, Len32(C.Line), ','));
    EXPECT_EQ(C.Fields, CountFieldsAnsi(C.Line, '"', ','));
    const std::u16string W = Widen(C.Line);
    EXPECT_EQ(C.Delimiters, CountDelimitersWide(W.c_str(), u','));
    EXPECT_EQ(C.Delimiters, CountDelimitersWide(W.data(), W.data() + W.size(), u'"', u','));
    EXPECT_EQ(C.Delimiters, CountDelimitersWide(W, u','));
    EXPECT_EQ(C.Fields, CountFieldsWide(W.c_str(), u'"', u','));
    EXPECT_EQ(C.Fields, CountFieldsWide(W.data(), static_cast<int32_t>(W.size()), u','));
    EXPECT_EQ(C.Fields, CountFieldsWide(W, u','));
  }
  // The length form uses the quote it is given.
  EXPECT_EQ(1, CountDelimitersAnsi("'a,b',c", 7, '\'', ','));
  EXPECT_EQ(2, CountDelimitersAnsi("'a,b',c", 7, ','));
  // The hit list of a result: items joined by ";".
  EXPECT_EQ(2, CountDelimitersAnsi("12;\"3;4\";5", '"', ';'));
  // A null line counts as holding no delimiters.
  EXPECT_EQ(0, CountDelimitersAnsi(static_cast<const char*>(nullptr), ','));
}

TEST(DSV, BoundedFormsStopAtTheirEnd) {
  const std::string Line = "a,\"b,c\",d";
  // A range that ends inside the quoted section: the section is unterminated
  // within the range, so the scan goes on just after its opening quote.
  EXPECT_EQ(2, CountDelimitersAnsi(Line.c_str(), 5, ','));
  EXPECT_EQ(3, CountFieldsAnsi(Line.c_str(), 5, ','));
  // The range [2,5) ends at the comma at index 4. Over [2,9) the quote closes at index 6, so the
  // field runs on to the comma at index 7.
  EXPECT_EQ(Line.c_str() + 4, FindFieldEndAnsi(Line.c_str() + 2, 5 - 2, ','));
  EXPECT_EQ(Line.c_str() + 7, FindFieldEndAnsi(Line.c_str() + 2, 9 - 2, ','));
  EXPECT_EQ(0, CountFieldsAnsi(Line.c_str(), 0, ','));
  std::string Field;
  // Over [0,4), the text "a,\"b", field 1 is the unclosed quote and 'b'.
  GetFieldAnsi(Field, Line.c_str(), Line.c_str() + 4, 1, ',');
  EXPECT_EQ("\"b", Field);
  GetFieldAnsi(Field, Line.c_str(), 2, 1, '"', ',');  // "a," : the second field is empty
  EXPECT_EQ("", Field);
}

TEST(DSV, FindFieldEnd) {
  const std::string Line = "\"a\"\"b\",c";
  // In "\"a\"\"b\",c" the doubled quote at indices 2-3 keeps the section open until index 5, so
  // the field ends at the comma at index 6.
  EXPECT_EQ(Line.c_str() + 6, FindFieldEndAnsi(Line.c_str(), ','));
  EXPECT_EQ(Line.c_str() + 6, FindFieldEndAnsi(Line.c_str(), Line.c_str() + Line.size(), '"', ','));
  // Starting on 'c' the field runs to the string end at index 8. Starting on the delimiter itself
  // returns it unmoved.
  EXPECT_EQ(Line.c_str() + 8, FindFieldEndAnsi(Line.c_str() + 7, '"', ','));
  EXPECT_EQ(Line.c_str() + 6, FindFieldEndAnsi(Line.c_str() + 6, ','));
  const char* Cr = "ab\rc,d";
  EXPECT_EQ(Cr + 2, FindFieldEndAnsi(Cr, ','));
  const std::u16string W = u"x\u0456\t\"\t\"\ty";
  EXPECT_EQ(W.data() + 2, FindFieldEndWide(W.data(), u'\t'));
  // From index 3 the quoted tab at index 4 is skipped, and the field ends at the tab at index 6.
  EXPECT_EQ(W.data() + 6, FindFieldEndWide(W.data() + 3, static_cast<int32_t>(W.size() - 3), u'"', u'\t'));
}

// The field-end walk as the scanning rule reads, a character at a time.
const char* WalkToFieldEnd(const char* P, const char* End, char Quote, char Delimiter) {
  // The stop tests come before the quote test, so when the quote and the delimiter are the same
  // character it acts as a delimiter. SkipQuotedAnsi moves P on over the quoted section.
  while (P < End && *P != 0 && *P != 10 && *P != 13 && *P != Delimiter) {
    if (*P == Quote)
      SkipQuotedAnsi(P, End, Quote);
    else
      ++P;
  }
  return P;
}

TEST(DSV, FindFieldEndFollowsTheRuleOnLongLines) {
  // Lines long enough for the block scan, over the characters that end or
  // open something; the quote and the delimiter may be the same character.
  const std::string Alphabet = "aaaaaaaaaaaaaaaaxyz,;\"'\r\n";
  // The fixed seed makes every round, and so any failing line, the same on each run.
  std::mt19937 Rng(52);
  for (int Round = 0; Round < 4000; ++Round) {
    std::string Line(Rng() % 80, 'a');
    // About three characters in four are 'a'. The rest are drawn from Alphabet, so stops, quotes
    // and line ends appear sparsely at random places.
    for (char& C : Line) C = Rng() % 4 ? 'a' : Alphabet[Rng() % Alphabet.size()];
    // One line in eight also gets a NUL, which must end the field like a line end.
    if (Rng() % 8 == 0 && !Line.empty()) Line[Rng() % Line.size()] = '\0';
    const char Quote = "\"',"[Rng() % 3], Delimiter = ",;\""[Rng() % 3];
    const char* const End = Line.data() + Line.size();
    // The starting points move in steps of 1 to 8 and may land on the line's end, where both
    // searches must return End.
    for (size_t From = 0; From <= Line.size(); From += 1 + Rng() % 8) {
      const char* P = Line.data() + From;
      ASSERT_EQ(WalkToFieldEnd(P, End, Quote, Delimiter), FindFieldEndAnsi(P, End, Quote, Delimiter))
          << testenv::Hex(Line) << " from " << From << " quote " << Quote << " delimiter " << Delimiter;
    }
    std::string Field;
    int32_t Pos = 1;
    const int32_t E = static_cast<int32_t>(WalkToFieldEnd(Line.data(), End, Quote, Delimiter) - Line.data());
    // Read from position 1, NextFieldAnsi must give exactly the text up to the reference end,
    // quotes kept.
    NextFieldAnsi(Field, Line, Pos, Quote, Delimiter);
    ASSERT_EQ(Line.substr(0, static_cast<size_t>(E)), Field);
  }
}

// The field-end search takes bounded lines sixteen bytes at a time past
// their first eight: lines of every length around those steps, at every
// alignment, that end where their block ends (ExactBlock.h), with each
// character that stops it at every place or none.
TEST(DSV, FindFieldEndReadsOnlyItsLine) {
  for (size_t Len = 0; Len <= 40; ++Len)
    for (const char Stop : {',', '"', '\r', '\0'})
      for (size_t At = 0; At <= Len; ++At) {  // none at Len
        std::string Line(Len, 'a');
        // When At equals Len the line stays all 'a', so the search must stop at End.
        if (At < Len) Line[At] = Stop;
        for (size_t Align = 0; Align < 16; ++Align) {
          const TExactBlock<> L(Line, Align);
          ASSERT_EQ(WalkToFieldEnd(L.Data(), L.End(), '"', ','), FindFieldEndAnsi(L.Data(), L.End(), '"', ','))
              << testenv::Hex(Line) << " at " << Align;
        }
      }
}

TEST(DSV, FieldEndPos) {
  // The result is the 1-based position of the field's end: the comma in "a,b" is at 2. From 3 or 4
  // the result is 4, one past the last character. Position 0 is read as 1.
  EXPECT_EQ(2, FieldEndPosAnsi("a,b", 1, ','));
  EXPECT_EQ(2, FieldEndPosAnsi("a,b", 0, '"', ','));
  EXPECT_EQ(4, FieldEndPosAnsi("a,b", 3, ','));
  EXPECT_EQ(4, FieldEndPosAnsi("a,b", 4, ','));
  EXPECT_EQ(9, FieldEndPosAnsi("a,b", 9, ','));  // beyond the end: unchanged
  // In "x\"a;b\";c" the quote at 2 hides the ';' at 4 and closes at 6, so the field ends at the
  // ';' at 7.
  EXPECT_EQ(7, FieldEndPosAnsi("x\"a;b\";c", 1, u'"', u';'));
  EXPECT_EQ(4, FieldEndPosAnsi("x\"a;b\";c", 1, u'\u201C', u';'));  // no one-byte form: "?"
  // LF ends a field like the delimiter does. In "'a,b',c" the quoted comma is skipped and the
  // field ends at 6.
  EXPECT_EQ(2, FieldEndPosWide(u"a\nb", 1, u','));
  EXPECT_EQ(6, FieldEndPosWide(u"'a,b',c", 1, u'\'', u','));
}

TEST(DSV, NextFieldPositions) {
  struct Step {
    std::string Field;
    int32_t Pos;
  };
  // Reads fields until Pos passes the end, checking that each returned value equals the updated
  // Pos. The cap of ten guards against a Pos that never moves.
  auto Walk = [](const std::string& S, char Quote, char Delimiter) {
    std::vector<Step> R;
    int32_t Pos = 1;
    std::string Field;
    while (Pos <= static_cast<int32_t>(S.size()) && R.size() < 10) {
      const int32_t Got = NextFieldAnsi(Field, S, Pos, Quote, Delimiter);
      EXPECT_EQ(Pos, Got);
      R.push_back({Field, Pos});
    }
    return R;
  };
  auto Check = [](const std::vector<Step>& Got, const std::vector<Step>& Want) {
    ASSERT_EQ(Want.size(), Got.size());
    for (size_t I = 0; I < Want.size(); ++I) {
      EXPECT_EQ(Want[I].Field, Got[I].Field) << I;
      EXPECT_EQ(Want[I].Pos, Got[I].Pos) << I;
    }
  };
  // Pos steps over each delimiter: "a" leaves 3 and "" leaves 4. The quoted field, kept with its
  // quotes, leaves 9, one past the 8-byte line.
  Check(Walk("a,,\"b,c\"", '"', ','), {{"a", 3}, {"", 4}, {"\"b,c\"", 9}});
  // After "a," Pos is 3, past the 2-byte line, so the loop ends before an empty last field.
  Check(Walk("a,", '"', ','), {{"a", 3}});  // the empty last field is not read
  Check(Walk("1;\"2;3\";", '"', ';'), {{"1", 3}, {"\"2;3\"", 9}});
  Check(Walk("x,'y,z'", '\'', ','), {{"x", 3}, {"'y,z'", 8}});

  // A field that ends at CR or LF leaves Pos on it; a further call gives the
  // empty field and the same Pos.
  std::string Field;
  int32_t Pos = 0;  // counts as 1
  // The LF at 2 is not stepped over, so Pos stays 2 and the next read yields the empty field
  // there.
  EXPECT_EQ(2, NextFieldAnsi(Field, "a\nb", Pos, ','));
  EXPECT_EQ("a", Field);
  EXPECT_EQ(2, NextFieldAnsi(Field, "a\nb", Pos, ','));
  EXPECT_EQ("", Field);
  EXPECT_EQ(2, Pos);

  std::u16string W;
  Pos = 1;
  const std::u16string Loc = u"50.45,30.52";
  // "50.45" plus its comma moves Pos from 1 to 7. The last field moves it to 12, one past the 11
  // characters.
  EXPECT_EQ(7, NextFieldWide(W, Loc, Pos, u','));
  EXPECT_EQ(u"50.45", W);
  EXPECT_EQ(12, NextFieldWide(W, Loc, Pos, u'"', u','));
  EXPECT_EQ(u"30.52", W);
  Pos = 20;
  // A Pos past the end yields an empty field and is left unchanged.
  EXPECT_EQ(20, NextFieldWide(W, Loc, Pos, u','));
  EXPECT_EQ(u"", W);
}

TEST(DSV, ExtractField) {
  const std::string Line = "a,\"b,c\",,d\ne";
  const char* P = Line.c_str();
  std::string Field;
  std::vector<std::string> Got;
  for (int I = 0; I < 4; ++I) {
    // Each call moves P past the field and its delimiter. The quoted field keeps its quotes, and
    // ",," gives an empty field.
    ExtractFieldAnsi(Field, P, ',');
    Got.push_back(Field);
  }
  EXPECT_EQ((std::vector<std::string>{"a", "\"b,c\"", "", "d"}), Got);
  EXPECT_EQ('\n', *P);  // a field that ends at a line end leaves P there
  ExtractFieldAnsi(Field, P, ',');
  EXPECT_EQ("", Field);
  EXPECT_EQ('\n', *P);

  // Bounded: a delimiter at End is not stepped over.
  P = Line.c_str();
  ExtractFieldAnsi(Field, P, Line.c_str() + 1, '"', ',');
  EXPECT_EQ("a", Field);
  EXPECT_EQ(Line.c_str() + 1, P);
  // The range [2,6) is "\"b,c" with no closing quote. The field ends at the comma at index 4, and
  // P is moved past it to index 5.
  P = Line.c_str() + 2;
  ExtractFieldAnsi(Field, P, 4, ',');  // the quote is not closed within the range
  EXPECT_EQ("\"b", Field);
  EXPECT_EQ(Line.c_str() + 5, P);

  const std::u16string W = u"\u0430\t\u0431";
  const char16_t* Q = W.c_str();
  std::u16string WField;
  // The second call takes its range end at the string end and leaves Q there, since no delimiter
  // follows.
  ExtractFieldWide(WField, Q, u'"', u'\t');
  EXPECT_EQ(u"\u0430", WField);
  ExtractFieldWide(WField, Q, W.c_str() + W.size(), u'\t');
  EXPECT_EQ(u"\u0431", WField);
  EXPECT_EQ(W.c_str() + W.size(), Q);
}

TEST(DSV, GetField) {
  struct Case {
    std::string Line;
    int32_t Index;
    std::string Want;
  } Cases[] = {
      {"a;b;c", 0, "a"},  {"a;b;c", 2, "c"},      {"a;b;c", 3, ""},       {"a;b;c", -1, ""},
      {"", 0, ""},        {"a;\"b;c\";d", 1, "\"b;c\""}, {"a;\"b;c\";d", 2, "d"}, {"a;;c", 1, ""},
      {"a;b\nc", 2, ""},  {";x", 0, ""},           {";x", 1, "x"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line + " #" + std::to_string(C.Index));
    // Field starts as "old" so a case that finds nothing shows the output is emptied, not left
    // alone. Indexes past the last field, negative ones and fields after an LF all give "".
    std::string Field = "old";
    GetFieldAnsi(Field, C.Line.c_str(), C.Index, ';');
    EXPECT_EQ(C.Want, Field);
    GetFieldAnsi(Field, C.Line, C.Index, '"', ';');
    EXPECT_EQ(C.Want, Field);
    GetFieldAnsi(Field, C.Line.c_str(), Len32(C.Line), C.Index, ';');
    EXPECT_EQ(C.Want, Field);
    std::u16string W = u"old";
    GetFieldWide(W, Widen(C.Line), C.Index, u';');
    EXPECT_EQ(Widen(C.Want), W);
    const std::u16string WL = Widen(C.Line);
    GetFieldWide(W, WL.data(), WL.data() + WL.size(), C.Index, u'"', u';');
    EXPECT_EQ(Widen(C.Want), W);
  }
}

TEST(DSV, AddAndReplaceFields) {
  std::string Line;
  // A delimiter is added only when the line already holds text. Fields with a space, or the given
  // quote, are quoted, and that quote is doubled inside.
  AddFieldAnsi(Line, "a b", ',');
  EXPECT_EQ("\"a b\"", Line);
  AddFieldAnsi(Line, "c", ',');
  EXPECT_EQ("\"a b\",c", Line);
  AddFieldAnsi(Line, "", ',');
  EXPECT_EQ("\"a b\",c,", Line);
  AddFieldAnsi(Line, "it's", '\'', ',');
  EXPECT_EQ("\"a b\",c,,'it''s'", Line);
  std::u16string W;
  AddFieldWide(W, u"\u043b", u';');  // UTF-16 letters trigger no quotes
  AddFieldWide(W, u"x;y", u'\'', u';');
  EXPECT_EQ(u"\u043b;'x;y'", W);

  struct Case {
    std::string Line, Value;
    int32_t Index;
    std::string Want;
  } Cases[] = {
      {"a,b,c", "x;y", 1, "a,x;y,c"},  // inserted verbatim
      {"a,b,c", "z", 0, "z,b,c"},
      {"a,b,c", "z", 2, "a,b,z"},
      {"a,b,c", "z", 5, "a,b,c"},
      {"a,b,c", "z", -1, "a,b,c"},
      {"a,", "z", 1, "a,z"},
      {"a,\"b,c\",d", "z", 2, "a,\"b,c\",z"},
      {"a\nb,c", "z", 1, "a\nz,c"},  // CR and LF end fields too
      {"", "z", 0, "z"},
  };
  for (const auto& C : Cases) {
    std::string L = C.Line;
    ReplaceFieldAnsi(L, C.Value, C.Index, ',');
    EXPECT_EQ(C.Want, L) << C.Line << " #" << C.Index;
    std::u16string WL = Widen(C.Line);
    ReplaceFieldWide(WL, Widen(C.Value), C.Index, u'"', u',');
    EXPECT_EQ(Widen(C.Want), WL) << C.Line << " #" << C.Index;
  }
}

TEST(DSV, ReplaceDelimiters) {
  std::string Line = "a,\"b,c\",d\ne,f";
  // The delimiters are replaced in place, skipping the quoted comma and stopping at LF, and the
  // count replaced is returned.
  EXPECT_EQ(2, ReplaceDelimitersAnsi(Line.data(), ',', ';'));
  EXPECT_EQ("a;\"b,c\";d\ne,f", Line);
  std::string Copy;
  const std::string Source = "a,'b,c',d";
  // The copy form writes to Copy and leaves Source as it was.
  EXPECT_EQ(2, ReplaceDelimitersAnsi(Source, Copy, '\'', ',', '\t'));
  EXPECT_EQ("a\t'b,c'\td", Copy);
  EXPECT_EQ("a,'b,c',d", Source);
  Line = "a,b,c";
  // Only the first three bytes, "a,b", are scanned, so one comma changes.
  EXPECT_EQ(1, ReplaceDelimitersAnsi(Line.data(), 3, ',', ';'));
  EXPECT_EQ("a;b,c", Line);
  std::u16string W = u"a\tb\tc";
  // The range ends at index 2, so only the first tab is replaced.
  EXPECT_EQ(1, ReplaceDelimitersWide(W.data(), W.data() + 2, u'"', u'\t', u','));
  EXPECT_EQ(u"a,b\tc", W);
  std::u16string WCopy;
  EXPECT_EQ(2, ReplaceDelimitersWide(u"a\tb\tc", WCopy, u'\t', u','));
  EXPECT_EQ(u"a,b,c", WCopy);
}

TEST(DSV, SplitFields) {
  TStringList List;
  // Splitting removes the quotes, unlike Extract and GetField, and keeps the empty last field. The
  // list is emptied before filling: the null line leaves it empty even after "x" was added.
  SplitFieldsAnsi("a,\"b,c\",", ',', List);
  EXPECT_EQ((std::vector<std::string>{"a", "b,c", ""}), Items(List));
  SplitFieldsAnsi("", ',', List);
  EXPECT_EQ(0, List.Count());
  List.Add("x");
  SplitFieldsAnsi(static_cast<const char*>(nullptr), ',', List);
  EXPECT_EQ(0, List.Count());
  // The doubled quote becomes one quote, and the scan stops at LF, so "d" is left out.
  SplitFieldsAnsi(std::string("\"a\"\"b\";;c\nd"), ';', List);
  EXPECT_EQ((std::vector<std::string>{"a\"b", "", "c"}), Items(List));
  const std::string Line = "a,b,c";
  // A 2-byte length gives "a," and so two fields, the second empty. A zero length gives none.
  SplitFieldsAnsi(Line.c_str(), 2, ',', List);  // "a,"
  EXPECT_EQ((std::vector<std::string>{"a", ""}), Items(List));
  SplitFieldsAnsi(Line.c_str(), Line.c_str() + 3, ',', List);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Items(List));
  SplitFieldsAnsi(Line.c_str(), 0, ',', List);
  EXPECT_EQ(0, List.Count());

  // UTF-16 fields are added as UTF-8.
  SplitFieldsWide(u"\u041a\u0438\u0457\u0432\t\"a\tb\"", u'\t', List);
  EXPECT_EQ((std::vector<std::string>{"\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2", "a\tb"}), Items(List));
  const std::u16string W = u"x,y,";
  SplitFieldsWide(W.data(), static_cast<int32_t>(W.size()), u',', List);
  EXPECT_EQ((std::vector<std::string>{"x", "y", ""}), Items(List));
}

TEST(DSV, JoinFields) {
  TStringList List;
  std::string Line = "old";
  // An empty list gives an empty line, replacing "old".
  JoinFieldsAnsi(Line, List, ',');
  EXPECT_EQ("", Line);
  List.Add("a");
  List.Add("b c");
  List.Add("");
  JoinFieldsAnsi(Line, List, ',');
  // "b c" is quoted for its space, the empty entry keeps its place as a trailing delimiter, and
  // the quote in "q\"x" is doubled.
  EXPECT_EQ("a,\"b c\",", Line);
  List.Add("q\"x");
  JoinFieldsAnsi(Line, List, ';');
  EXPECT_EQ("a;\"b c\";;\"q\"\"x\"", Line);

  TStringList Cyrillic;
  Cyrillic.Add("\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2");
  std::u16string W = u"old";
  // The UTF-8 entries come out as UTF-16, and "a\tb" is quoted because it holds the tab delimiter.
  JoinFieldsWide(W, Cyrillic, u'\t');
  EXPECT_EQ(u"\u041a\u0438\u0457\u0432", W);
  Cyrillic.Add("a\tb");
  JoinFieldsWide(W, Cyrillic, u'\t');
  EXPECT_EQ(u"\u041a\u0438\u0457\u0432\t\"a\tb\"", W);
  // Splitting the joined line gives the list back.
  TStringList Back;
  SplitFieldsWide(W, u'\t', Back);
  EXPECT_EQ(Items(Cyrillic), Items(Back));
}
