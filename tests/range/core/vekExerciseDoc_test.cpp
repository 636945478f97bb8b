#include "vekExerciseDoc.h"

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"
#include "keConvEncodingConvert.h"

namespace {

std::string DataFile(const std::string& Name) {
  return testenv::ReadFileBytes(std::string(KROVEL_SOURCE_DIR) + "/tests/data/exercise/" + Name);
}

const std::string Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

bool Scan(const std::string& Utf8, TVekExerciseHeader& H) { return ScanExerciseHeaderText(DecodeUtf8(Utf8), H); }

}  // namespace

// --- Header scan ---------------------------------------------------------------

TEST(VekExerciseHeader, TakesNameAndOptionTextsOfAWrittenDocument) {
  std::string Text = DataFile("full.exercise");
  TVekExerciseHeader H;
  ASSERT_TRUE(Scan(Text.substr(3), H));
  EXPECT_TRUE(H.HasName);
  EXPECT_EQ("Вправа №1 & «ніч»", H.Name);
  EXPECT_TRUE(H.HasOptions);
  EXPECT_EQ("G:MT,B", H.UnitType.value_or("absent"));
  EXPECT_EQ("AM", H.Weapons);
  EXPECT_EQ("N", H.TimesOfDay);
  EXPECT_EQ("G:MT,B", H.SubUnitTypesAsWritten());
  EXPECT_EQ("G:MT,B", H.SubUnitTypesAsSpec());
}

TEST(VekExerciseHeader, Forms) {
  struct TCase {
    const char* Body;  // after the declaration
    bool HasName;
    const char* Name;
    bool HasOptions;
    const char* Written;  // SubUnitTypesAsWritten
    const char* Spec;     // SubUnitTypesAsSpec
    const char* Weapons;
    const char* TimesOfDay;
  } const Cases[] = {
      // An empty name is written as a single tag: not a name.
      {"<exercise><name/><options unittype=\"*\" weapons=\"\" timesofday=\"*\"/></exercise>", false, "", true,
       "*", "*", "", "*"},
      // The legacy type: stored unchanged, or as the National Guard spec.
      {"<exercise><name>A</name><options type=\"IS\" weapons=\"P\"/></exercise>", true, "A", true, "IS",
       "I:IS", "P", ""},
      {"<exercise><name>A</name><options type=\"\"/></exercise>", true, "A", true, "", "", "", ""},
      // unittype present but empty wins over type.
      {"<exercise><options unittype=\"\" type=\"S\"/><name>A</name></exercise>", true, "A", true, "", "", "",
       ""},
      // Options without attributes count as seen; as an open tag they do not.
      {"<exercise><name>A</name><options/></exercise>", true, "A", true, "", "", "", ""},
      {"<exercise><name>A</name><options weapons=\"A\"></options></exercise>", true, "A", false, "", "", "",
       ""},
      // Elements before the root are passed over; names compare upper-cased;
      // white space is normalised (a run at the end stays one blank).
      {"<name>X</name><options weapons=\"M\"/><EXERCISE><NAME> B  c </NAME><Options Weapons=\"r\"/></EXERCISE>",
       true, "B c ", true, "", "", "r", ""},
      // An empty name element does not take the text of a later one.
      {"<exercise><name></name><options weapons=\"A\"/><x>later</x></exercise>", true, "", true, "", "", "A",
       ""},
      // Tags left open are closed at the end.
      {"<exercise><name>A</name><options weapons=\"A\"/>", true, "A", true, "", "", "A", ""},
  };
  for (const auto& C : Cases) {
    TVekExerciseHeader H;
    ASSERT_TRUE(Scan(Decl + C.Body, H)) << C.Body;
    EXPECT_EQ(C.HasName, H.HasName) << C.Body;
    EXPECT_EQ(C.Name, H.Name) << C.Body;
    EXPECT_EQ(C.HasOptions, H.HasOptions) << C.Body;
    EXPECT_EQ(C.Written, H.SubUnitTypesAsWritten()) << C.Body;
    EXPECT_EQ(C.Spec, H.SubUnitTypesAsSpec()) << C.Body;
    EXPECT_EQ(C.Weapons, H.Weapons) << C.Body;
    EXPECT_EQ(C.TimesOfDay, H.TimesOfDay) << C.Body;
  }
}

TEST(VekExerciseHeader, StopsOnceNameAndOptionsWereSeen) {
  TVekExerciseHeader H;
  ASSERT_TRUE(Scan(Decl + "<exercise><options weapons=\"A\"/><name>First</name>"
                          "<name>Second</name><options weapons=\"M\"/></exercise>",
                   H));
  EXPECT_EQ("First", H.Name);
  EXPECT_EQ("A", H.Weapons);
  // The options of the last item are not examined.
  ASSERT_TRUE(Scan(Decl + "<exercise><name>A</name></exercise><options weapons=\"A\"/>", H));
  EXPECT_FALSE(H.HasOptions);
}

TEST(VekExerciseHeader, RefusesADocumentWithoutRoot) {
  const char* const Texts[] = {
      "",
      "<exercise><name>A</name></exercise>",  // the first item is never the root
      "<?xml version=\"1.0\"?><exercise/>",   // a single root tag
      "<?xml version=\"1.0\"?><staff><name>A</name></staff>",
      "<?xml version=\"1.0\"?></exercise>",
  };
  for (const char* T : Texts) {
    TVekExerciseHeader H;
    H.HasName = true;
    H.Name = "stale";
    EXPECT_FALSE(Scan(T, H)) << T;
    EXPECT_FALSE(H.HasName);
    EXPECT_EQ("", H.Name);
  }
}
