#include "vekExerciseDoc.h"

#include <gtest/gtest.h>

#include <string>

#include "ExerciseDocTexts.h"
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
  EXPECT_EQ("G:MT,B", H.StoredSubUnitTypes());
  EXPECT_EQ("N", H.StoredTimesOfDay());
}

TEST(VekExerciseHeader, Forms) {
  struct TCase {
    const char* Body;  // after the declaration
    bool HasName;
    const char* Name;
    bool HasOptions;
    const char* SubUnitTypes;  // StoredSubUnitTypes
    const char* Weapons;
    const char* TimesOfDay;
    const char* StoredTimesOfDay;
  } const Cases[] = {
      // An empty name is written as a single tag: not a name.
      {"<exercise><name/><options unittype=\"*\" weapons=\"\" timesofday=\"*\"/></exercise>", false, "", true,
       "*", "", "*", "*"},
      // The legacy type: the National Guard spec, or any.
      {"<exercise><name>A</name><options type=\"IS\" weapons=\"P\" timesofday=\"N\"/></exercise>", true, "A",
       true, "I:IS", "P", "N", "N"},
      {"<exercise><name>A</name><options type=\"*\"/></exercise>", true, "A", true, "*", "", "", "*"},
      {"<exercise><name>A</name><options type=\"\"/></exercise>", true, "A", true, "*", "", "", "*"},
      // unittype present but empty wins over type: any sub-unit type.
      {"<exercise><options unittype=\"\" type=\"S\"/><name>A</name></exercise>", true, "A", true, "*", "", "",
       "*"},
      // Options without attributes count as seen; as an open tag they do not.
      {"<exercise><name>A</name><options/></exercise>", true, "A", true, "*", "", "", "*"},
      {"<exercise><name>A</name><options weapons=\"A\"></options></exercise>", true, "A", false, "*", "", "",
       "*"},
      // Elements before the root are passed over; names compare upper-cased;
      // white space is normalised (a run at the end stays one blank).
      {"<name>X</name><options weapons=\"M\"/><EXERCISE><NAME> B  c </NAME><Options Weapons=\"r\"/></EXERCISE>",
       true, "B c ", true, "*", "r", "", "*"},
      // An empty name element does not take the text of a later one.
      {"<exercise><name></name><options weapons=\"A\"/><x>later</x></exercise>", true, "", true, "*", "A", "",
       "*"},
      // Tags left open are closed at the end.
      {"<exercise><name>A</name><options unittype=\"G\" weapons=\"A\"/>", true, "A", true, "G", "A", "", "*"},
  };
  for (const auto& C : Cases) {
    TVekExerciseHeader H;
    ASSERT_TRUE(Scan(Decl + C.Body, H)) << C.Body;
    EXPECT_EQ(C.HasName, H.HasName) << C.Body;
    EXPECT_EQ(C.Name, H.Name) << C.Body;
    EXPECT_EQ(C.HasOptions, H.HasOptions) << C.Body;
    EXPECT_EQ(C.SubUnitTypes, H.StoredSubUnitTypes()) << C.Body;
    EXPECT_EQ(C.Weapons, H.Weapons) << C.Body;
    EXPECT_EQ(C.TimesOfDay, H.TimesOfDay) << C.Body;
    EXPECT_EQ(C.StoredTimesOfDay, H.StoredTimesOfDay()) << C.Body;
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

// --- The whole document ----------------------------------------------------------

namespace {

TVekExerciseDocTarget Target(TNelpTargetType Type, int32_t Milestone, int32_t Rate) {
  TVekExerciseDocTarget T;
  T.TargetType = Type;
  T.Milestone = Milestone;
  T.Rate = T.BRate = Rate;
  return T;
}

// The exercise of tests/data/exercise/full.exercise.
TVekExerciseDoc FullDoc() {
  TVekExerciseDoc D;
  D.Name = "Вправа №1 & «ніч»";
  D.HasOptions = true;
  D.Options.UnitType = "G:MT,B";
  D.Options.Weapons = "AM";
  D.Options.TimesOfDay = "N";
  D.Options.StopOn = "TH";
  D.Options.Duration = 300;

  TVekExerciseDocTarget T1 = Target(ttTarget, 100, 10);
  T1.Duration = 5;
  T1.Delay = 3;
  T1.Interval = 20;
  T1.Count = 3;
  T1.DownOnHit = true;
  TVekExerciseDocTarget T2 = Target(ttSwivel, 100, 5);
  T2.Imitation = 17;
  T2.Heater = irhrHigh;
  D.Targets.emplace_back(T1);
  D.Targets.emplace_back(T2);

  TVekExerciseDocCar Car;
  Car.Milestone = 200;
  Car.Speed = 50;
  Car.Delay = 10;
  Car.Interval = 30;
  Car.Count = 2;
  Car.ReturnOnHit = true;
  Car.Imitation = 1;
  TVekExerciseDocTarget M1 = Target(ttTarget, 0, 10);
  M1.BRate = 5;
  M1.Duration = 8;
  TVekExerciseDocTarget M2 = Target(ttLift, 0, 7);
  M2.Delay = 2;
  M2.Imitation = 16;
  M2.Heater = irhrHighest;
  Car.Targets = {M1, M2};
  D.Targets.emplace_back(Car);

  TVekExerciseDocCar Empty;
  Empty.Milestone = 300;
  Empty.Speed = 75;
  D.Targets.emplace_back(Empty);
  D.Targets.emplace_back(Target(ttPlatform, 400, 20));

  D.Ratings = {{rmBad, 0, 9}, {rmLow, 10, 19}, {rmMiddle, 20, 20}, {rmHigh, 21, 65535}};
  return D;
}

const TVekExerciseDocTarget& TargetAt(const TVekExerciseDoc& D, size_t I) {
  return std::get<TVekExerciseDocTarget>(D.Targets.at(I));
}
const TVekExerciseDocCar& CarAt(const TVekExerciseDoc& D, size_t I) {
  return std::get<TVekExerciseDocCar>(D.Targets.at(I));
}

}  // namespace

TEST(VekExerciseDoc, WritesANewExerciseByteForByte) {
  TVekExerciseDoc D;
  D.Options.UnitType = "*";
  D.Options.TimesOfDay = "*";
  EXPECT_EQ(testenv::EmptyExerciseDocument, ExerciseDocText(D));

  TVekExerciseDoc Back;
  ASSERT_EQ(edrOk, ReadExerciseDocString(ExerciseDocText(D), Back));
  EXPECT_EQ("", Back.Name);
  EXPECT_TRUE(Back.HasOptions);
  EXPECT_EQ(VekSetOf(esoTimeout), ExerciseDocStopOn(Back.Options.StopOn));
  EXPECT_TRUE(Back.Targets.empty());
  EXPECT_TRUE(Back.Ratings.empty());
}

TEST(VekExerciseDoc, WritesTheSampleFileAndReadsItBack) {
  const std::string File = DataFile("full.exercise");
  testenv::TempDir Tmp;
  ASSERT_TRUE(SaveExerciseDocFile(Tmp / "out.exercise", FullDoc()));
  EXPECT_EQ(File, testenv::ReadFileBytes(Tmp / "out.exercise"));
  EXPECT_EQ(File.substr(3), ExerciseDocText(FullDoc()));  // the XML column has no mark
  EXPECT_FALSE(SaveExerciseDocFile("", FullDoc()));

  TVekExerciseDoc Read;
  ASSERT_EQ(edrOk, ReadExerciseDocFile(std::string(KROVEL_SOURCE_DIR) + "/tests/data/exercise/full.exercise", Read));
  EXPECT_EQ(FullDoc(), Read);
  ASSERT_EQ(edrOk, ReadExerciseDocString(File.substr(3), Read));  // without the mark too
  EXPECT_EQ(FullDoc(), Read);
}

// An exercise whose targets carry a caption of ASCII and Cyrillic words
// (an attribute the format passes over) is read whole, as written.
TEST(VekExerciseDoc, ReadsManyTargetsWithCyrillicCaptions) {
  TVekExerciseDoc Read;
  ASSERT_EQ(edrOk, ReadExerciseDocString(testenv::CaptionedTargetsExercise(600), Read));
  EXPECT_EQ(testenv::CyrillicCaption, Read.Name);
  ASSERT_EQ(600u, Read.Targets.size());
  EXPECT_EQ(699, std::get<TVekExerciseDocTarget>(Read.Targets.back()).Milestone);
}

TEST(VekExerciseDoc, WriterLeavesOutWhatTheFormatOmits) {
  TVekExerciseDoc D;
  TVekExerciseDocTarget Free = Target(ttTarget, 50, 0);
  Free.BRate = 9;        // never written for a free target
  Free.Count = 5;        // never written without an interval
  Free.Imitation = 256;  // low 8 bits are 0: not written
  Free.Heater = irhrHigh;
  D.Targets.emplace_back(Free);
  TVekExerciseDocCar Car;
  Car.Milestone = 70;
  Car.Count = 4;  // no interval
  TVekExerciseDocTarget OnCar = Target(ttSwivel, 70, 10);
  OnCar.Interval = 12;  // count 0: interval alone
  OnCar.Imitation = 16 + 2;
  OnCar.Heater = irhrAuto;  // the auto rate is written as it stands
  Car.Targets = {OnCar};
  D.Targets.emplace_back(Car);
  D.Ratings = {{rmLow, 5, 5}, {rmMiddle, 6, 9}};
  const std::string Text = ExerciseDocText(D);
  EXPECT_NE(std::string::npos, Text.find("    <target type=\"T\" milestone=\"50\" rate=\"0\"/>\n")) << Text;
  EXPECT_NE(std::string::npos, Text.find("    <car milestone=\"70\" speed=\"0\">\n"
                                         "      <target type=\"S\" rate=\"10\" interval=\"12\" imitation=\"18\""
                                         " heater=\"auto\"/>\n"
                                         "    </car>\n"))
      << Text;
  EXPECT_NE(std::string::npos, Text.find("    <rating mark=\"low\" value=\"5\"/>\n"
                                         "    <rating mark=\"mid\" valuemin=\"6\" valuemax=\"9\"/>\n"))
      << Text;
  // A name with blanks and markup characters is escaped.
  D.Name = " a  <b>";
  EXPECT_NE(std::string::npos, ExerciseDocText(D).find("<name>&#32;a &#32;&lt;b&gt;</name>"));
}

TEST(VekExerciseDoc, ReadsTheOlderFormsAndPassesOverWhatReadersSkip) {
  TVekExerciseDoc D;
  ASSERT_EQ(edrOk, ReadExerciseDocString(DataFile("legacy.xml"), D));
  EXPECT_EQ("Стара вправа ", D.Name);

  // The open-tag options are not read; the single one is.
  ASSERT_TRUE(D.HasOptions);
  EXPECT_FALSE(D.Options.UnitType.has_value());
  EXPECT_EQ("is", D.Options.LegacyType);
  EXPECT_EQ("ma?", D.Options.Weapons);
  EXPECT_EQ("day", D.Options.TimesOfDay);
  EXPECT_EQ("timeout,hitall", D.Options.StopOn);
  EXPECT_EQ(0, D.Options.Duration);

  // Free targets: the bare one and the open-tag one are skipped; the target
  // after the targets element is not read.
  ASSERT_EQ(4u, D.Targets.size());
  const TVekExerciseDocTarget& A = TargetAt(D, 0);
  EXPECT_EQ(ttTarget, A.TargetType);
  EXPECT_EQ(50, A.Milestone);
  EXPECT_EQ(3, A.Rate);
  EXPECT_EQ(3, A.BRate);
  EXPECT_FALSE(A.Imitation.has_value());
  EXPECT_EQ(3, A.Lamp.value_or(-1));
  EXPECT_EQ(irhrLow, A.Heater);
  const TVekExerciseDocTarget& B = TargetAt(D, 1);
  EXPECT_EQ(ttTarget, B.TargetType);  // "x"
  EXPECT_EQ(300, B.Imitation.value_or(-1));

  // The car: arate in place of rate, rate before arate, the nested car
  // passed over, the car's milestone for its targets.
  const TVekExerciseDocCar& Car = CarAt(D, 2);
  EXPECT_TRUE(Car.HasAttributes);
  EXPECT_EQ(150, Car.Milestone);
  EXPECT_EQ(2, Car.Speed);
  EXPECT_EQ(30, Car.Interval);
  EXPECT_EQ(2, Car.Count);
  ASSERT_EQ(2u, Car.Targets.size());
  EXPECT_EQ(4, Car.Targets[0].Rate);
  EXPECT_EQ(4, Car.Targets[0].BRate);
  EXPECT_EQ(999, Car.Targets[0].Milestone);  // as written; readers place it on the car
  EXPECT_EQ(ttSwivel, Car.Targets[1].TargetType);
  EXPECT_EQ(6, Car.Targets[1].Rate);
  EXPECT_EQ(9, Car.Targets[1].BRate);
  EXPECT_TRUE(Car.Targets[1].DownOnHit);
  EXPECT_EQ(2, ExerciseDocImitation(Car.Targets[1]));

  // A single-tag car is not read; a bare car is kept as one without attributes.
  const TVekExerciseDocCar& Bare = CarAt(D, 3);
  EXPECT_FALSE(Bare.HasAttributes);
  EXPECT_EQ(0, Bare.Milestone);
  ASSERT_EQ(1u, Bare.Targets.size());
  EXPECT_EQ(80, Bare.Targets[0].Milestone);

  // Ratings: reversed ends read as the single lower one, an empty mark, a
  // bare rating, one without values and an open-tag one are skipped;
  // valuemin without valuemax is the single value.
  const std::vector<TVekExerciseDocRating> Ratings = {{rmLow, 9, 9}, {rmHigh, 12, 12}};
  EXPECT_EQ(Ratings, D.Ratings);
}

TEST(VekExerciseDoc, RefusesWhatIsNoExerciseAndKeepsNoPartialModel) {
  TVekExerciseDoc D = FullDoc();
  EXPECT_EQ(edrNotExercise, ReadExerciseDocString("<exercise><name>A</name></exercise>", D));
  EXPECT_EQ(TVekExerciseDoc(), D);
  D = FullDoc();
  EXPECT_EQ(edrNotExercise, ReadExerciseDocString("", D));
  EXPECT_EQ(TVekExerciseDoc(), D);
  D = FullDoc();
  testenv::TempDir Tmp;
  EXPECT_EQ(edrLoadFailed, ReadExerciseDocFile(Tmp / "missing.exercise", D));
  EXPECT_EQ(TVekExerciseDoc(), D);
}

// --- Reference readings ------------------------------------------------------------

TEST(VekExerciseDoc, StopOnAndTimesOfDay) {
  const TVekExerciseStopOnSet T = VekSetOf(esoTimeout), D = VekSetOf(esoDownAll), H = VekSetOf(esoHitAll),
                              C = VekSetOf(esoCarStop);
  struct TCase {
    const char* Text;
    TVekExerciseStopOnSet Set;
  } const Cases[] = {
      {"", T},
      {"TDHC", T | D | H | C},
      {"tdhc", 0},  // letters are capitals
      {"CxH", H | C},
      {"timeout,hitall", T | H},
      {"hitall", H},  // a word may end the text
      {"downall;carstop", D | C},
      {"downallT", D},  // the character after a word is its separator
      {"Timeout", T},   // only the capital T counts
  };
  for (const auto& Case : Cases) EXPECT_EQ(Case.Set, ExerciseDocStopOn(Case.Text)) << Case.Text;
  EXPECT_EQ("TDHC", ExerciseDocStopOnText(T | D | H | C));
  EXPECT_EQ("HC", ExerciseDocStopOnText(C | H));
  EXPECT_EQ("", ExerciseDocStopOnText(0));

  const TTimeOfDaySet Day = VekSetOf(todDay), Night = VekSetOf(todNight);
  EXPECT_EQ(Day, ExerciseDocTimesOfDay("D"));
  EXPECT_EQ(Day, ExerciseDocTimesOfDay("Day"));
  EXPECT_EQ(Night, ExerciseDocTimesOfDay("N"));
  EXPECT_EQ(Day | Night, ExerciseDocTimesOfDay("d"));
  EXPECT_EQ(Day | Night, ExerciseDocTimesOfDay(""));
  EXPECT_EQ("D", ExerciseDocTimesOfDayText(Day));
  EXPECT_EQ("N", ExerciseDocTimesOfDayText(Night));
  EXPECT_EQ("*", ExerciseDocTimesOfDayText(Day | Night));
  EXPECT_EQ("*", ExerciseDocTimesOfDayText(0));
}

TEST(VekExerciseDoc, SubUnitTypeChoices) {
  // Ids: ground forces 1..7 (M T I R A S D), air forces 8..13, border guard
  // 24, National Guard 25..33 (I P C M E D A S N), police 34..39.
  struct TCase {
    const char* Spec;
    bool Legacy;
    bool Any;
    TVekBranchSet Branches;
    TVekSubUnitTypeList Types;
    const char* Written;
  } const Cases[] = {
      {"*", false, true, 0, {}, "*"},
      {"", false, true, 0, {}, "*"},
      {"G,*", false, true, 0, {}, "*"},
      {"G", false, false, VekSetOf(brGroundForces), {1, 2, 3, 4, 5, 6, 7}, "G"},
      {"g:mt, a", false, false, VekSetOf(brGroundForces, brAirForces), {1, 2, 8, 9, 10, 11, 12, 13}, "G:MT,A"},
      {"B:x,G:TM", false, false, VekSetOf(brGroundForces, brBorderGuard), {1, 2}, "G:MT,B"},
      {"G:xq", false, false, VekSetOf(brGroundForces), {}, "G"},  // no known type: the whole branch
      {"QI:S", false, false, VekSetOf(brNationalGuard), {32}, "I:S"},
      {"G:MTIRASD", false, false, VekSetOf(brGroundForces), {1, 2, 3, 4, 5, 6, 7}, "G"},
      {"is", true, false, VekSetOf(brNationalGuard), {25, 32}, "I:IS"},
      {"S*I", true, true, 0, {}, "*"},
      {"xP", true, true, 0, {}, "*"},
  };
  for (const auto& C : Cases) {
    const TVekUnitTypeChoice Choice = C.Legacy ? ExerciseDocLegacyUnitTypes(C.Spec) : ExerciseDocUnitTypes(C.Spec);
    EXPECT_EQ(C.Any, Choice.Any) << C.Spec;
    EXPECT_EQ(C.Branches, Choice.Branches) << C.Spec;
    EXPECT_EQ(C.Types, Choice.Types) << C.Spec;
    EXPECT_EQ(C.Written, ExerciseDocUnitTypeSpec(Choice)) << C.Spec;
  }
  TVekExerciseDocOptions O;
  O.LegacyType = "I";
  EXPECT_EQ("I:I", ExerciseDocUnitTypeSpec(ExerciseDocUnitTypes(O)));
  O.UnitType = "";  // present, so the legacy type is not read
  EXPECT_TRUE(ExerciseDocUnitTypes(O).Any);
}

TEST(VekExerciseDoc, ImitationHeaterTypeAndSpeedDefaults) {
  struct TCase {
    std::optional<int32_t> Imitation, Lamp;
    uint8_t Result;
  } const Cases[] = {
      {std::nullopt, std::nullopt, 0}, {5, std::nullopt, 5}, {300, 3, 44},     {256, 3, 4},
      {0, 4, 8},                       {std::nullopt, 2, 2}, {std::nullopt, 5, 0}, {std::nullopt, 0, 0},
  };
  for (const auto& C : Cases) {
    TVekExerciseDocTarget T;
    T.Imitation = C.Imitation;
    T.Lamp = C.Lamp;
    EXPECT_EQ(C.Result, ExerciseDocImitation(T)) << C.Imitation.value_or(-1) << " " << C.Lamp.value_or(-1);
  }

  TVekExerciseDoc D;
  ASSERT_EQ(edrOk, ReadExerciseDocString(Decl + "<exercise><targets>"
                                                "<target heater=\"auto\"/><target type=\"x\" heater=\"HIGHEST\"/>"
                                                "<target type=\"?\" heater=\"normal\" imitation=\"$10\"/>"
                                                "<target type=\"ST\"/><target type=\"\"/>"
                                                "<car speed=\"0\"></car><car speed=\"-5\"></car><car speed=\"300\"></car>"
                                                "</targets></exercise>",
                                         D));
  ASSERT_EQ(8u, D.Targets.size());
  EXPECT_EQ(ttTarget, TargetAt(D, 0).TargetType);
  EXPECT_EQ(irhrLow, TargetAt(D, 0).Heater);
  EXPECT_EQ(irhrHighest, TargetAt(D, 1).Heater);
  EXPECT_EQ(ttUnknown, TargetAt(D, 2).TargetType);
  EXPECT_EQ(irhrNormal, TargetAt(D, 2).Heater);
  EXPECT_EQ(16, TargetAt(D, 2).Imitation.value_or(0));
  EXPECT_EQ(ttSwivel, TargetAt(D, 3).TargetType);
  EXPECT_EQ(ttTarget, TargetAt(D, 4).TargetType);
  EXPECT_EQ(50, ExerciseDocCarSpeed(CarAt(D, 5)));
  EXPECT_EQ(50, ExerciseDocCarSpeed(CarAt(D, 6)));
  EXPECT_EQ(300, ExerciseDocCarSpeed(CarAt(D, 7)));
}
