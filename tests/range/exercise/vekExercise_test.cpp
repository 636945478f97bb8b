/*
 * Tests for loading an exercise from XML text and for the target list the load fills. Load wraps a
 * body in an XML declaration and an exercise root and asserts that LoadFromText succeeds. Entries
 * and Milestones flatten targets and milestones into strings so whole layouts are compared. The
 * cases cover cars with the targets mounted on them, car defaults and limits, free targets with
 * imitation and heater values, header options and ratings, what a reload clears and keeps, and the
 * run state that loading leaves alone.
 */
#include "vekExercise.h"

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"

namespace {

const std::string XmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The entries as "type/purpose@milestone" items (a mounted one with "^" and
// its car index), joined by blanks, in list order.
std::string Entries(const TVekExercise& E) {
  std::string S;
  for (int32_t I = 0; I < E.Targets.Count(); ++I) {
    const TVekExerciseTarget* T = E.Targets.GetItem(I);
    if (!S.empty()) S += ' ';
    // A target on the car at list index 3 shows as "L/car@200^3"; the caret part is added only
    // when IsOnCar holds.
    S += std::string(1, NelpTargetTypeLetters[T->TargetType]) + (T->Purpose == tpOnCar ? "/car" : "/ground") + "@" +
         std::to_string(T->Milestone);
    if (T->IsOnCar()) S += "^" + std::to_string(T->CarIndex);
  }
  return S;
}

std::string Milestones(const TVekExercise& E) {
  std::string S;
  // The first milestone gets no blank in front.
  for (int32_t I = 0; I < E.Milestones.Count(); ++I) S += (I ? " " : "") + std::to_string(E.Milestones.Milestone(I));
  return S;
}

// When a free target has no imitation or lamp value, Session becomes its Imitation, as the test
// that passes 32 shows.
void Load(TVekExercise& E, const std::string& Body, uint8_t Session = 0) {
  ASSERT_TRUE(E.LoadFromText(XmlDecl + "<exercise>" + Body + "</exercise>", Session));
}

}  // namespace

// The two mounted targets and their car all take the car's milestone 200, and each mounted
// target's CarIndex is 3, the list index where the car lands.
TEST(VekExercise, CarsAndTheirTargets) {
  TVekExercise E;
  Load(E,
       "<targets><target type=\"T\" milestone=\"100\" rate=\"1\"/>"
       "<car milestone=\"200\" speed=\"2\" interval=\"30\" count=\"2\">"
       "<target type=\"S\" rate=\"10\" arate=\"3\" downonhit=\"1\"/><target type=\"L\" arate=\"4\" brate=\"7\"/>"
       "</car></targets>");
  // The second target first, then the first, then their car.
  EXPECT_EQ("T/ground@100 L/car@200^3 S/car@200^3 C/ground@200", Entries(E));
  // Each milestone appears once, in rising order, even with three entries on 200.
  EXPECT_EQ("100 200", Milestones(E));
  const TVekExerciseTarget* Car = E.Targets.FindByType(ttCar);
  ASSERT_EQ(E.Targets.GetItem(3), Car);
  EXPECT_EQ(2, Car->CarSpeed);
  EXPECT_EQ(30, Car->Interval);
  EXPECT_EQ(4, Car->Count);  // out and back count as two shows
  const TVekExerciseTarget* Lift = E.Targets.FindNthByPurpose(tpOnCar, 0);
  ASSERT_EQ(E.Targets.GetItem(1), Lift);
  // L has no rate, so arate 4 becomes Rate and brate 7 becomes BRate; S reads rate 10 as Rate
  // despite arate 3, and with no brate its BRate equals its Rate.
  EXPECT_EQ(4, Lift->Rate);
  EXPECT_EQ(7, Lift->BRate);
  EXPECT_EQ(10, E.Targets.FindNthByPurpose(tpOnCar, 1)->Rate);
  EXPECT_EQ(10, E.Targets.FindNthByPurpose(tpOnCar, 1)->BRate);
  // FindNthByPurpose counts from 0 among matching entries and gives nullptr past the last.
  EXPECT_EQ(nullptr, E.Targets.FindNthByPurpose(tpOnCar, 2));
  // The plain target and the car itself are ground entries; only the two mounted ones are on-car.
  EXPECT_EQ(2, E.Targets.CountByPurpose(tpGround));
  EXPECT_EQ(3, E.Targets.CountByMilestone(200));
  // The per-milestone maximum counts the car too: three entries at 200.
  EXPECT_EQ(3, E.MaxTargetsPerMilestone());

  // Mounted entries, cars and down-on-hit targets count one hit per zone.
  EXPECT_TRUE(E.Targets.GetItem(0)->CountsEveryHit());
  EXPECT_FALSE(E.Targets.GetItem(1)->CountsEveryHit());
  EXPECT_FALSE(E.Targets.GetItem(2)->CountsEveryHit());
  EXPECT_FALSE(Car->CountsEveryHit());

  // The car index follows its car when entries go before it, and a removed
  // car leaves its targets free; a milestone stays while an entry stands on it.
  E.Targets.AddTarget(ttTarget, 50, 0, 0, 0, 0, 0, false, 0, irhrAuto);
  EXPECT_EQ("T/ground@50 T/ground@100 L/car@200^4 S/car@200^4 C/ground@200", Entries(E));
  // Index 4 is the car; once it is deleted, its mounted targets become ground entries.
  E.Targets.Delete(4);
  EXPECT_EQ("T/ground@50 T/ground@100 L/ground@200 S/ground@200", Entries(E));
  EXPECT_EQ("50 100 200", Milestones(E));
  E.Targets.Delete(2);
  // 200 stays while the other former car target still stands on it.
  EXPECT_EQ("50 100 200", Milestones(E));
  E.Targets.Delete(2);
  EXPECT_EQ("50 100", Milestones(E));
}

// Missing car attributes take defaults, and set ones are limited. Speed 0 or -3 gives 50 and 300
// is cut to 255. Count 0 gives 2. The doubled count of 2000000000 stops at INT32_MAX instead of
// overflowing.
TEST(VekExercise, CarDefaultsAndSpeeds) {
  TVekExercise E;
  Load(E,
       "<targets><car><target milestone=\"5\"/></car><car milestone=\"10\" speed=\"0\" count=\"0\"></car>"
       "<car milestone=\"20\" speed=\"300\" delay=\"4\"></car><car milestone=\"30\" speed=\"250\"></car>"
       "<car milestone=\"40\" speed=\"-3\" count=\"2000000000\"></car></targets>");
  // Six entries: the bare car with its one target, then four cars with no targets.
  ASSERT_EQ(6, E.Targets.Count());
  // A bare car: line 0, default speed, once a minute, out and back once;
  // its target stands on the car's line.
  const TVekExerciseTarget* Bare = E.Targets.GetItem(1);
  EXPECT_EQ(ttCar, Bare->TargetType);
  EXPECT_EQ(0, Bare->Milestone);
  EXPECT_EQ(50, Bare->CarSpeed);
  EXPECT_EQ(60, Bare->Interval);
  EXPECT_EQ(2, Bare->Count);
  // The target's own milestone 5 is ignored in favour of its car's 0, and it points at the car at
  // index 1.
  EXPECT_EQ(0, E.Targets.GetItem(0)->Milestone);
  EXPECT_EQ(1, E.Targets.GetItem(0)->CarIndex);
  struct TCase {
    int32_t Index, Speed, Count, Delay;
  } const Cases[] = {{2, 50, 2, 0}, {3, 255, 2, 4}, {4, 250, 2, 0}, {5, 50, 2147483647, 0}};
  for (const auto& C : Cases) {
    const TVekExerciseTarget* T = E.Targets.GetItem(C.Index);
    EXPECT_EQ(C.Speed, T->CarSpeed) << C.Index;
    EXPECT_EQ(C.Count, T->Count) << C.Index;
    EXPECT_EQ(C.Delay, T->Delay) << C.Index;
  }
}

// A missing type gives ttTarget and the unknown letter "x" does too; only "S" here picks a
// different type.
TEST(VekExercise, FreeTargetsTypesImitationAndHeater) {
  TVekExercise E;
  Load(E,
       "<targets><target milestone=\"1\"/><target type=\"S\" milestone=\"2\"/><target type=\"x\" milestone=\"3\"/>"
       "<target milestone=\"4\" imitation=\"300\" lamp=\"3\"/><target milestone=\"5\" lamp=\"2\"/>"
       "<target milestone=\"6\" lamp=\"7\"/><target milestone=\"7\" imitation=\"0\"/>"
       "<target milestone=\"8\" imitation=\"abc\" lamp=\"0\"/>"
       "<target milestone=\"9\" brate=\"99\" rate=\"5\" duration=\"6\" delay=\"7\" interval=\"8\" count=\"9\""
       " downonhit=\"true\" heater=\"high\"/></targets>",
       32);
  ASSERT_EQ(9, E.Targets.Count());
  EXPECT_EQ(ttTarget, E.Targets.GetItem(0)->TargetType);
  EXPECT_EQ(ttSwivel, E.Targets.GetItem(1)->TargetType);
  EXPECT_EQ(ttTarget, E.Targets.GetItem(2)->TargetType);
  // The first three targets and the one with lamp 7 get the session's 32; the other rows show set
  // values such as lamp 2 giving 2 and imitation 0 giving 0.
  const uint8_t Imitations[] = {32, 32, 32, 4, 2, 32, 0, 0};
  for (int32_t I = 0; I < 8; ++I) EXPECT_EQ(Imitations[I], E.Targets.GetItem(I)->Imitation) << I;
  const TVekExerciseTarget* T = E.Targets.GetItem(8);
  EXPECT_EQ(5, T->Rate);
  EXPECT_EQ(5, T->BRate);  // not read for a free target
  EXPECT_EQ(6, T->Duration);
  EXPECT_EQ(7, T->Delay);
  EXPECT_EQ(8, T->Interval);
  EXPECT_EQ(9, T->Count);
  EXPECT_TRUE(T->DownOnHit);
  EXPECT_EQ(irhrHigh, T->Heater);
  // With no heater attribute the heater is irhrLow.
  EXPECT_EQ(irhrLow, E.Targets.GetItem(0)->Heater);
  // Only the last target sets delay 7 and interval 8, and both queries still find them.
  EXPECT_EQ(7, E.Targets.MaxDelay());
  EXPECT_TRUE(E.Targets.HasInterval());
  // Each target has its own milestone, so the per-milestone maximum is 1.
  EXPECT_EQ(1, E.MaxTargetsPerMilestone());
  EXPECT_EQ(nullptr, E.Targets.FindByType(ttCar));
  EXPECT_FALSE(E.Targets.HasPurpose(tpOnCar));
}

TEST(VekExercise, HeaderOptionsAndRatings) {
  TVekExercise E;
  Load(E,
       "<name> Вправа  1 </name><options unittype=\"G:MT,B\" weapons=\"am\" timesofday=\"N\" duration=\"120\"/>"
       "<ratings><rating mark=\"low\" valuemin=\"5\" valuemax=\"9\"/><rating mark=\"low\" value=\"10\"/>"
       "<rating mark=\"high\" value=\"7\"/><rating mark=\"high\" value=\"20\"/></ratings>");
  // The leading blank is dropped and the double blank folded to one, yet the trailing blank stays.
  EXPECT_EQ("Вправа 1 ", E.Name);
  EXPECT_EQ((TVekSubUnitTypeList{1, 2, 24}), E.SubUnitTypes);
  EXPECT_EQ(VekSetOf(wtAutomat, wtMachineGun), E.WeaponTypes);
  EXPECT_EQ(VekSetOf(todNight), E.TimesOfDay);
  EXPECT_EQ(120, E.Duration);
  EXPECT_EQ(VekSetOf(esoTimeout), E.StopOn);  // a duration and no stop condition
  // Low 5..9 is stretched to 10 by the next rating, high 7 is refused because low covers it, and
  // high 20 opens a band, which leaves two.
  ASSERT_EQ(2, E.Ratings.Count());
  EXPECT_EQ(5, E.Ratings.GetItem(0)->ValueMin());
  EXPECT_EQ(10, E.Ratings.GetItem(0)->ValueMax());
  EXPECT_EQ(rmHigh, E.Ratings.GetItem(1)->Mark());
  EXPECT_EQ(20, E.Ratings.GetItem(1)->ValueMin());
  std::string Caption;
  E.GetCaption(Caption);
  // The weapon names come before the exercise name, joined by a comma and a colon.
  EXPECT_EQ("Автомат, Кулемет: Вправа 1 ", Caption);
  // With no targets the milestone list still holds one milestone, 100.
  EXPECT_EQ("100", Milestones(E));  // no targets

  struct TCase {
    const char* Options;
    TVekExerciseStopOnSet StopOn;
  } const Cases[] = {
      {"<options weapons=\"A\"/>", 0},
      {"<options stopon=\"timeout, hitall\" duration=\"30\"/>", VekSetOf(esoTimeout, esoHitAll)},
      {"<options stopon=\"DC\" duration=\"30\"/>", VekSetOf(esoDownAll, esoCarStop)},
  };
  // Each reload sets StopOn from its own options. With neither duration nor stopon it is empty,
  // and stopon accepts both words and letters.
  for (const auto& C : Cases) {
    Load(E, C.Options);
    EXPECT_EQ(C.StopOn, E.StopOn) << C.Options;
  }
  // The type attribute fills the sub-unit types as unittype does.
  Load(E, "<options type=\"IS\"/>");
  EXPECT_EQ((TVekSubUnitTypeList{25, 32}), E.SubUnitTypes);
}

TEST(VekExercise, ClearingKeepsTimesOfDayAndStopConditions) {
  TVekExercise E;
  Load(E, "<name>A</name><options timesofday=\"D\" stopon=\"H\" weapons=\"A\" unittype=\"B\"/>"
          "<targets><target milestone=\"7\"/></targets><ratings><rating mark=\"low\" value=\"1\"/></ratings>");
  // Options written as an open tag are not read: the earlier values stay.
  Load(E, "<options timesofday=\"N\" stopon=\"T\"></options>");
  // TimesOfDay and StopOn keep the first load's values, while WeaponTypes is cleared.
  EXPECT_EQ(VekSetOf(todDay), E.TimesOfDay);
  EXPECT_EQ(VekSetOf(esoHitAll), E.StopOn);
  EXPECT_EQ(0u, E.WeaponTypes);

  Load(E, "<name>A</name><options timesofday=\"D\" stopon=\"H\" weapons=\"A\" unittype=\"B\"/>"
          "<targets><target milestone=\"7\"/></targets>");
  // Empty text fails to load, yet the name, types, weapons and targets are cleared all the same,
  // while TimesOfDay and StopOn survive again.
  EXPECT_FALSE(E.LoadFromText("", 0));
  EXPECT_EQ("", E.Name);
  EXPECT_TRUE(E.SubUnitTypes.empty());
  EXPECT_EQ(0u, E.WeaponTypes);
  EXPECT_EQ(0, E.Targets.Count());
  EXPECT_EQ("100", Milestones(E));
  EXPECT_EQ(VekSetOf(todDay), E.TimesOfDay);
  EXPECT_EQ(VekSetOf(esoHitAll), E.StopOn);

  // A text that is no exercise document: cleared, and True.
  Load(E, "<targets><target milestone=\"7\"/></targets>");
  // The only difference from the text Load builds is the missing XML declaration.
  EXPECT_TRUE(E.LoadFromText("<exercise><targets><target milestone=\"7\"/></targets></exercise>", 0));
  EXPECT_EQ(0, E.Targets.Count());
  EXPECT_EQ("100", Milestones(E));
}

TEST(VekExercise, RunState) {
  // SetNowHook fixes the clock so StartTime can be compared exactly; the hook is cleared at the
  // end so it does not reach later tests.
  static constexpr TDateTime Fixed = 45000.5;
  SetNowHook([] { return Fixed; });
  TVekExercise E;
  EXPECT_FALSE(E.Active());
  E.Start();
  EXPECT_TRUE(E.Active());
  EXPECT_EQ(Fixed, E.StartTime());
  E.SetActive(false);
  E.LoadFromText("", 0);  // loading leaves the run state alone
  EXPECT_FALSE(E.Active());
  EXPECT_EQ(Fixed, E.StartTime());
  SetNowHook(nullptr);
}
