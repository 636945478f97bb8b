// The set-up dialog's rules that need no window: start times, illumination
// flags, day and night.
#include <gtest/gtest.h>

#include "DateUtils.h"
#include "vekInitRules.h"

namespace {

TEST(InitRulesTest, StartTimeRoundsOntoTheHalfHours) {
  const struct {
    int H, M;
    const char* Text;
  } Cases[] = {{0, 0, "00:00"},   {0, 14, "00:00"},  {0, 15, "00:30"},  {10, 14, "10:00"}, {10, 15, "10:30"},
               {10, 45, "10:30"}, {10, 46, "11:00"}, {23, 45, "23:30"}, {23, 46, "00:00"}, {23, 50, "00:00"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    // The date part does not matter.
    const int32_t Index = StartTimeIndex(EncodeDate(2025, 3, 9) + EncodeTime(C.H, C.M, 59, 999));
    EXPECT_EQ(C.Text, StartTimeText(Index));
  }
  EXPECT_EQ("23:30", StartTimeText(StartTimeCount - 1));
  // Index 21 is 21 half hours after midnight, 10:30. Indexes outside 0 to StartTimeCount - 1 give
  // 0.
  EXPECT_DOUBLE_EQ(EncodeTime(10, 30, 0, 0), StartTimeOfIndex(21));
  EXPECT_DOUBLE_EQ(EncodeTime(11, 0, 0, 0), StartTimeOfIndex(22));
  EXPECT_EQ(0, StartTimeOfIndex(-1));
  EXPECT_EQ(0, StartTimeOfIndex(StartTimeCount));
}

TEST(InitRulesTest, IlluminationItemsAndFlags) {
  EXPECT_EQ("Без підсвітлення", ImitationNames[0]);
  EXPECT_EQ("Теплове підсвітлення", ImitationNames[5]);
  EXPECT_EQ("Пірозапал", ImitationNames[7]);
  const uint8_t Flags[] = {0, 1, 2, 4, 8, 16, 32, 64};
  for (int32_t I = 0; I < ImitationItemCount; ++I) {
    EXPECT_EQ(Flags[I], ImitationFlagOfIndex(I)) << I;
    EXPECT_EQ(I, ImitationIndexOfFlags(Flags[I])) << I;
  }
  EXPECT_EQ(0, ImitationFlagOfIndex(8));
  EXPECT_EQ(0, ImitationFlagOfIndex(-1));
  // Several flags: the lowest one; flags beyond the list: none.
  EXPECT_EQ(3, ImitationIndexOfFlags(4 | 16));
  EXPECT_EQ(1, ImitationIndexOfFlags(0xFF));
  EXPECT_EQ(0, ImitationIndexOfFlags(128));
}

TEST(InitRulesTest, DayAndNight) {
  const TDaylight None;
  // Sunrise and sunset count minutes from midnight: 6 * 60 + 40 is 06:40.
  const TDaylight Kyiv{true, 6 * 60 + 40, 17 * 60 + 20};
  const TDaylight PolarDay{true, 0, 24 * 60};
  const TDaylight PolarNight{true, 0, 0};
  const TDaylight OverMidnight{true, 19 * 60, 7 * 60};  // the local clock far from the sun
  const struct {
    const TDaylight& Daylight;
    int H, M;
    TTimeOfDay Expected;
  } Cases[] = {
      {Kyiv, 6, 30, todNight},       {Kyiv, 6, 40, todDay},         {Kyiv, 17, 0, todDay},
      {Kyiv, 17, 20, todNight},      {Kyiv, 17, 30, todNight},      {None, 5, 30, todNight},
      {None, 6, 0, todDay},          {None, 18, 30, todDay},        {None, 19, 0, todNight},
      {PolarDay, 0, 0, todDay},      {PolarDay, 23, 30, todDay},    {PolarNight, 12, 0, todNight},
      {OverMidnight, 20, 0, todDay}, {OverMidnight, 3, 0, todDay},  {OverMidnight, 12, 0, todNight},
  };
  // Day runs from sunrise up to but not including sunset, so 06:40 is day and 17:20 is night.
  // Unknown daylight uses 06:00 to 19:00. A sunrise later than the sunset makes the day span
  // midnight, so 20:00 and 03:00 are day.
  for (const auto& C : Cases)
    EXPECT_EQ(C.Expected, TimeOfDayAt(EncodeTime(C.H, C.M, 0, 0), C.Daylight)) << C.H << ":" << C.M;

  EXPECT_EQ("Денний час: 06:40 - 17:20", DaylightHoursText(Kyiv));
  // A sunset of 24 * 60 is written as 24:00, not wrapped to 00:00.
  EXPECT_EQ("Денний час: 00:00 - 24:00", DaylightHoursText(PolarDay));
}

TEST(InitRulesTest, DaylightOfAPlace) {
  // Universal time (the tests run with TZ=UTC).
  const TDaylight Kyiv = DaylightAt(EncodeDate(2025, 3, 20), 50.45, 30.52);
  EXPECT_TRUE(Kyiv.Known);
  // For Kyiv on 20 March in universal time, sunrise is near 04:00 and sunset near 16:15, each
  // within 30 minutes.
  EXPECT_NEAR(4 * 60, Kyiv.Sunrise, 30);
  EXPECT_NEAR(16 * 60 + 15, Kyiv.Sunset, 30);
  const TDaylight North = DaylightAt(EncodeDate(2025, 6, 21), 80, 20);
  EXPECT_TRUE(North.Known);
  // At 80 degrees north the midsummer sun never sets, so the day covers all of 0 to 1440 minutes;
  // at midwinter, noon is night.
  EXPECT_EQ(0, North.Sunrise);
  EXPECT_EQ(24 * 60, North.Sunset);
  const TDaylight Winter = DaylightAt(EncodeDate(2025, 12, 21), 80, 20);
  EXPECT_EQ(TimeOfDayAt(EncodeTime(12, 0, 0, 0), Winter), todNight);
}

}  // namespace
