/*
 * Checks TStringList: splitting text on any line-break kind and joining it with LF, and name=value
 * lookups that ignore case. It also covers comma and delimited text that quotes as needed and
 * round-trips, sorted insertion with its duplicate rules and index errors, and a file save and
 * load.
 */
#include "StringList.h"

#include <gtest/gtest.h>

#include "SysUtils.h"
#include "TestEnv.h"

TEST(StringList, TextSplitsEveryLineBreakKind) {
  TStringList L;
  L.SetText("a\r\nb\rc\n\nd");
  ASSERT_EQ(5, L.Count());
  EXPECT_EQ("c", L[2]);
  EXPECT_EQ("", L[3]);
  // Text ends every line with LF, the last included, whatever break kinds came in.
  EXPECT_EQ("a\nb\nc\n\nd\n", L.Text());
  L.SetText("");
  EXPECT_EQ(0, L.Count());
}

TEST(StringList, NamesAndValuesIgnoreCase) {
  TStringList L;
  L.SetText("Host=localhost\nTIMEOUT=1\nnoequals");
  EXPECT_EQ("1", L.Values("timeout"));
  EXPECT_EQ(1, L.IndexOfName("TimeOut"));
  EXPECT_EQ("", L.Names(2));
  L.SetValue("timeout", "5");
  EXPECT_EQ("timeout=5", L[1]);
  L.SetValue("new", "x=y");
  EXPECT_EQ("x=y", L.Values("NEW"));
  // Setting an empty value removes the entry instead of leaving host=.
  L.SetValue("host", "");
  EXPECT_EQ(-1, L.IndexOfName("host"));
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  TStringList L;
  for (const char* S : {"plain", "with space", "a,b", "say \"hi\"", ""}) L.Add(S);
  const std::string Text = L.CommaText();
  EXPECT_EQ("plain,\"with space\",\"a,b\",\"say \"\"hi\"\"\",\"\"", Text);
  TStringList R;
  R.SetCommaText(Text);
  EXPECT_TRUE(R.Equals(L));
  // Without StrictDelimiter a blank also separates items, so this gives three.
  R.SetCommaText("a b,c");
  EXPECT_EQ(3, R.Count());
}

TEST(StringList, StrictDelimitedTextRoundTrips) {
  TStringList L;
  L.Delimiter = ';';
  L.StrictDelimiter = true;
  for (const char* S : {"with space", "a;b", "say \"hi\""}) L.Add(S);
  const std::string Text = L.DelimitedText();
  EXPECT_EQ("with space;\"a;b\";\"say \"\"hi\"\"\"", Text);
  TStringList R;
  R.Delimiter = ';';
  R.StrictDelimiter = true;
  R.SetDelimitedText(Text);
  EXPECT_TRUE(R.Equals(L)) << R.Count();
}

TEST(StringList, SortedDuplicatesAndErrors) {
  TStringList L;
  L.SetSorted(true);
  EXPECT_EQ(0, L.Add("b"));
  EXPECT_EQ(0, L.Add("A"));
  // Sorted adds ignore case: A goes before b, and a, which matches A, is dropped with -1 under the
  // default duplicate setting.
  EXPECT_EQ(-1, L.Add("a"));
  L.Duplicates = TStringList::dupError;
  try {
    L.Add("B");
    FAIL();
  } catch (const EListError& E) {
    EXPECT_EQ("String list does not allow duplicates", E.Message());
  }
  EXPECT_EQ(1, L.IndexOf("B"));
  try {
    L.Get(2);
    FAIL();
  } catch (const EListError& E) {
    EXPECT_EQ("List index (2) out of bounds", E.Message());
  }
  // Inserting at a chosen position is refused on a sorted list.
  EXPECT_THROW(L.Insert(0, "z"), EListError);
}

TEST(StringList, FileRoundTrip) {
  testenv::TempDir T;
  TStringList L;
  L.Add("Привіт");
  L.Add("x");
  L.SaveToFile(T / "l.txt");
  EXPECT_EQ("Привіт\nx\n", testenv::ReadFileBytes(T / "l.txt"));
  TStringList R;
  R.LoadFromFile(T / "l.txt");
  EXPECT_TRUE(R.Equals(L));
}
