// The text form of the result file: field values, the writer's quoting and
// records that go on over line breaks.
#include "mskResultFile.h"

#include "TestEnv.h"

namespace {

// One case holds the raw field as read from the file, whether it belongs to the hit-list column,
// and the value the reader must make of it.
struct TFieldCase {
  std::string Raw;
  bool HitList;
  std::string Value;
};

TEST(TResultField, ValueOfARawField) {
  // Outside the hit list, a field that is one whole quoted token loses its outer quotes and has
  // each doubled quote halved, so "\"\"" gives the empty value. A lone quote, a token with a stray
  // inner quote, or two tokens joined by ";" stay as written. In the hit list, the stored form of
  // quoted items is kept as it is.
  const TFieldCase Cases[] = {
      {"plain", false, "plain"},
      {"\"2024-05-05 14:03:09\"", false, "2024-05-05 14:03:09"},
      {"\"Ів\"\"ан\"", false, "Ів\"ан"},
      {"\"\"", false, ""},
      {"\"", false, "\""},
      // Not one token: kept as it stands.
      {"\"3:2,10\";\"7:1,10\"", false, "\"3:2,10\";\"7:1,10\""},
      {"\"a\"b\"", false, "\"a\"b\""},
      {"x\"y\"", false, "x\"y\""},
      // The hit list: its stored form quotes every item.
      {"\"3:2,10\"", true, "\"3:2,10\""},
      {"\"3:2,10\";\"7:1,10\"", true, "\"3:2,10\";\"7:1,10\""},
      {"\"\"\"3:2,10\"\";\"\"7:1,10\"\"\"", true, "\"3:2,10\";\"7:1,10\""},
      {"\"a\tb\"", true, "a\tb"},
      {"\"3:2,10\"", false, "3:2,10"},
  };
  for (const TFieldCase& C : Cases) EXPECT_EQ(C.Value, ResultFieldValue(C.Raw, C.HitList)) << C.Raw;
}

// Every value, written for either column kind, must split off as exactly one field before a
// following tab and read back unchanged. The list holds tabs, line breaks, a lone CR and quotes,
// which the writer must quote so the split does not cut inside them.
TEST(TResultField, WrittenTextReadsBackAsTheValue) {
  const std::string Values[] = {"",          "plain",     "a\tb",       "line\nbreak", "cr\rhere",
                                "\"quoted\"", "odd\"quote", "\"3:2,10\"", "\"3:2,10\";\"7:1,10\"",
                                "\"",        "'; drop table Result; --"};
  for (bool HitList : {false, true})
    for (const std::string& V : Values) {
      const std::string Text = ResultFieldText(V, HitList);
      const std::string Record = Text + "\tnext";
      std::vector<std::string_view> Fields;
      SplitResultRecord(Record, Fields);
      ASSERT_EQ(2u, Fields.size()) << Text;
      EXPECT_EQ(V, ResultFieldValue(Fields[0], HitList)) << Text;
    }
  // Values that stand for themselves are written unchanged.
  EXPECT_EQ("\"3:2,10\"", ResultFieldText("\"3:2,10\"", true));
  EXPECT_EQ("\"3:2,10\";\"7:1,10\"", ResultFieldText("\"3:2,10\";\"7:1,10\"", true));
  // A tab forces quotes even outside the hit list, and with no inner quote there is nothing to
  // double.
  EXPECT_EQ("\"a\tb\"", ResultFieldText("a\tb", false));
}

// A final tab ends the last field without opening another, so "\t" is one empty field and "" has
// none. A tab inside quotes does not split.
TEST(TResultField, SplitCountsNoFieldAfterAFinalTab) {
  struct TCase {
    std::string Record;
    std::vector<std::string> Fields;
  };
  const TCase Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\tb\t", {"a", "b"}},
      {"\t", {""}},
      {"a\t\t3", {"a", "", "3"}},
      {"\"x\ty\"\tz", {"\"x\ty\"", "z"}},
  };
  for (const TCase& C : Cases) {
    std::vector<std::string_view> F;
    SplitResultRecord(C.Record, F);
    EXPECT_EQ(C.Fields, std::vector<std::string>(F.begin(), F.end())) << C.Record;
  }
}

TEST(TResultFileReader, RecordsGoOnOverQuotedLineBreaksOnlyWhenWhole) {
  testenv::TempDir Tmp;
  // The file begins with a UTF-8 byte order mark that the reader must skip, and its header has a
  // quoted name that must come back unquoted.
  testenv::WriteFileBytes(Tmp / "r.tsv",
                          "\xEF\xBB\xBF\"a\"\tb\tc\r\n"
                          "1\t\"two\nlines\"\t3\n"    // a value with a line break
                          "2\t\"open\t3\n"            // an unterminated quote: a line alone
                          "3\tx\t\"cr\rlf\"\r\n"      // a lone CR inside quotes
                          "\n"
                          "4\t\xFF\t5");              // malformed UTF-8, no final line end
  TResultFileReader R(Tmp / "r.tsv");
  std::vector<std::string> Names;
  ASSERT_TRUE(R.ReadHeader(Names));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Names);
  std::vector<std::string> Records;
  std::string Rec;
  while (R.ReadRecord(Rec)) Records.push_back(Rec);
  // A record goes on past a line break only when the quote it opened closes later, and "open"
  // never closes, so its line stands alone. CR LF endings lose the CR, a CR inside quotes is kept,
  // the empty line is an empty record, the last line counts without a line end, and the malformed
  // byte is read as '?'.
  EXPECT_EQ((std::vector<std::string>{"1\t\"two\nlines\"\t3", "2\t\"open\t3", "3\tx\t\"cr\rlf\"", "",
                                      "4\t?\t5"}),
            Records);
}

TEST(TResultFileReader, EmptyFileHasNoHeader) {
  testenv::TempDir Tmp;
  testenv::WriteFileBytes(Tmp / "e.tsv", "");
  TResultFileReader R(Tmp / "e.tsv");
  std::vector<std::string> Names{"x"};
  // The names given in must be cleared, so a caller cannot take the old names for a header.
  EXPECT_FALSE(R.ReadHeader(Names));
  EXPECT_TRUE(Names.empty());
}

}  // namespace
