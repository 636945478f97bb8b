#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "TestEnv.h"
#include "vekCommon.h"

namespace {

constexpr double KyivLat = 50.45, KyivLon = 30.52;

// "hh:mm" of a time of day.
std::string HM(TDateTime T) {
  int H = 0, M = 0, S = 0, Ms = 0;
  DecodeTime(T, H, M, S, Ms);
  char Buf[8];
  std::snprintf(Buf, sizeof Buf, "%02d:%02d", H, M);
  return Buf;
}

// Minutes from A to B around the clock, in -720..720.
double ClockMinutes(double HoursA, double HoursB) {
  double D = std::fmod((HoursB - HoursA) * 60.0, 1440.0);
  if (D > 720) D -= 1440;
  if (D < -720) D += 1440;
  return D;
}

// "05:46:40" or "05:58" as hours.
double HoursOf(const std::string& Text) {
  int H = 0, M = 0, S = 0;
  std::sscanf(Text.c_str(), "%d:%d:%d", &H, &M, &S);
  return H + M / 60.0 + S / 3600.0;
}

struct SunRow {
  std::string Place, Date;
  double Lat = 0, Lon = 0, Rise = 0, Set = 0;
};

// The rows of a peer table whose columns begin place, latitude, longitude,
// date, sunrise, sunset (the header line skipped).
std::vector<SunRow> ReadSunTable(const std::string& FileName) {
  std::ifstream In(FileName);
  std::vector<SunRow> Rows;
  std::string Line;
  std::getline(In, Line);
  while (std::getline(In, Line)) {
    std::vector<std::string> F;
    std::stringstream SS(Line);
    for (std::string Field; F.size() < 6 && std::getline(SS, Field, ',');) F.push_back(Field);
    if (F.size() < 6) continue;
    Rows.push_back({F[0], F[3], std::stod(F[1]), std::stod(F[2]), HoursOf(F[4]), HoursOf(F[5])});
  }
  return Rows;
}

TDateTime DateOf(const std::string& Iso) {
  int Y = 0, M = 0, D = 0;
  std::sscanf(Iso.c_str(), "%d-%d-%d", &Y, &M, &D);
  return EncodeDate(Y, M, D);
}

}  // namespace

TEST(VekSun, KyivAtTheSolsticesStepByStep) {
  EXPECT_EQ(2460847.5, JulianDay(2025, 6, 21));
  const double Decl = SunDeclination(JulianDay(2025, 6, 21));
  EXPECT_NEAR(23.435, Decl, 0.001);
  double H = 0;
  EXPECT_EQ(spRisesAndSets, SunHourAngle(KyivLat, Decl, H));
  EXPECT_NEAR(123.35, H, 0.01);

  struct Case {
    int Month;
    const char *Rise, *Set;
  } Cases[] = {{6, "01:44", "18:11"}, {12, "05:57", "13:57"}};
  for (const Case& C : Cases) {
    double Noon = 0;
    std::optional<double> Rise, Set;
    EXPECT_EQ(spRisesAndSets,
              CalcSunTimesUT(EncodeDate(2025, C.Month, 21), KyivLat, KyivLon, Noon, Rise, Set));
    ASSERT_TRUE(Rise && Set);
    EXPECT_NEAR(12 - KyivLon / 15, Noon, 1e-12);
    EXPECT_NEAR(Noon - *Rise, *Set - Noon, 1e-9);  // symmetric around noon
    EXPECT_EQ(C.Rise, HM(UTHoursToTime(*Rise)));
    EXPECT_EQ(C.Set, HM(UTHoursToTime(*Set)));
  }
}

TEST(VekSun, PolarDayAndNightHaveNoSunriseOrSunset) {
  struct Case {
    double Lat;
    int Month;
    TSunPassage Passage;
    double HourAngle;
  } Cases[] = {
      {78.2, 6, spPolarDay, 180},   {78.2, 12, spPolarNight, 0}, {-78.2, 6, spPolarNight, 0},
      {-78.2, 12, spPolarDay, 180}, {90, 6, spPolarDay, 180},    {-90, 6, spPolarNight, 0},
  };
  for (const Case& C : Cases) {
    const TDateTime Date = EncodeDate(2025, C.Month, 21);
    double H = -1;
    EXPECT_EQ(C.Passage, SunHourAngle(C.Lat, SunDeclination(JulianDay(2025, C.Month, 21)), H));
    EXPECT_EQ(C.HourAngle, H);
    double Noon = 0;
    std::optional<double> Rise = 1.0, Set = 2.0;
    EXPECT_EQ(C.Passage, CalcSunTimesUT(Date, C.Lat, 15, Noon, Rise, Set)) << C.Lat;
    EXPECT_FALSE(Rise.has_value());
    EXPECT_FALSE(Set.has_value());
    EXPECT_NEAR(11.0, Noon, 1e-12);
    std::optional<TDateTime> LocalRise = 0.5, LocalSet = 0.5;
    EXPECT_EQ(C.Passage, CalcSunriseSunset(Date, C.Lat, 15, LocalRise, LocalSet));
    EXPECT_FALSE(LocalRise.has_value() || LocalSet.has_value());
  }
}

TEST(VekSun, TimesWrapIntoOneDayFarFromGreenwich) {
  // Far east the sun rises before 0 h UT, far west it sets after 24 h UT.
  for (const double Lon : {179.0, 150.0, -150.0, -179.0, 180.0, -180.0}) {
    double Noon = 0;
    std::optional<double> Rise, Set;
    ASSERT_EQ(spRisesAndSets, CalcSunTimesUT(EncodeDate(2025, 6, 21), KyivLat, Lon, Noon, Rise, Set));
    for (const double T : {Noon, *Rise, *Set}) {
      EXPECT_GE(T, 0.0) << Lon;
      EXPECT_LT(T, 24.0) << Lon;
    }
    double H = 0;
    (void)SunHourAngle(KyivLat, SunDeclination(JulianDay(2025, 6, 21)), H);
    EXPECT_NEAR(2 * H / 15 * 60, ClockMinutes(*Rise, *Set) + (ClockMinutes(*Rise, *Set) < 0 ? 1440 : 0), 1e-6)
        << Lon;
  }
}

TEST(VekSun, HoursToTimeOfDayTruncateToTheMinute) {
  struct Case {
    double Hours;
    const char* Text;
  } Cases[] = {
      {4.999, "04:59"}, {0, "00:00"},    {13.25, "13:15"}, {23.99999, "23:59"}, {18.2, "18:12"},
      {24.5, "00:30"},  {-0.5, "23:30"}, {49.0, "01:00"}, {NAN, "00:00"},
  };
  for (const Case& C : Cases) {
    const TDateTime T = UTHoursToTime(C.Hours);
    EXPECT_EQ(C.Text, HM(T)) << C.Hours;
    EXPECT_GE(T, 0.0);
    EXPECT_LT(T, 1.0);
  }
}

TEST(VekSun, LocalTimeUsesTheOffsetInForceNow) {
  {
    testenv::ScopedEnv Tz("TZ", "XYZ-3");  // three hours east of UTC all year
    EXPECT_EQ("21:12", HM(UTHoursToLocalTime(18.2)));
    EXPECT_EQ("01:30", HM(UTHoursToLocalTime(22.5)));
    std::optional<TDateTime> Rise, Set;
    ASSERT_EQ(spRisesAndSets, CalcSunriseSunset(EncodeDate(2025, 6, 21), KyivLat, KyivLon, Rise, Set));
    EXPECT_EQ("04:44", HM(*Rise));
    EXPECT_EQ("21:11", HM(*Set));
  }
  {
    testenv::ScopedEnv Tz("TZ", "ABC+5:30");  // five and a half hours west
    EXPECT_EQ("21:30", HM(UTHoursToLocalTime(3.0)));
  }
  {
    // With daylight-saving time, a summer and a winter date are shifted alike:
    // by the offset of the moment of the call, not of their own dates.
    testenv::ScopedEnv Tz("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4");
    for (const int Month : {1, 7}) {
      const TDateTime Date = EncodeDate(2025, Month, 15);
      double NoonUT = 0;
      std::optional<double> RiseUT, SetUT;
      TDateTime Noon = 0;
      std::optional<TDateTime> Rise, Set;
      ASSERT_EQ(spRisesAndSets, CalcSunTimesUT(Date, KyivLat, KyivLon, NoonUT, RiseUT, SetUT));
      ASSERT_EQ(spRisesAndSets, CalcSunTimes(Date, KyivLat, KyivLon, Noon, Rise, Set));
      const double Shift = ClockMinutes(UTHoursToTime(0) * 24, UTHoursToLocalTime(0) * 24);
      EXPECT_TRUE(Shift == 120 || Shift == 180) << Shift;
      EXPECT_NEAR(Shift, ClockMinutes(UTHoursToTime(*RiseUT) * 24, *Rise * 24), 1e-6);
      EXPECT_NEAR(Shift, ClockMinutes(UTHoursToTime(*SetUT) * 24, *Set * 24), 1e-6);
      EXPECT_NEAR(Shift, ClockMinutes(UTHoursToTime(NoonUT) * 24, Noon * 24), 1e-6);
    }
  }
}

TEST(VekSun, PositionOrDateThatIsNoPlaceOnEarthIsRefused) {
  double Noon = 0;
  std::optional<double> Rise, Set;
  const TDateTime Day = EncodeDate(2025, 6, 21);
  EXPECT_THROW(CalcSunTimesUT(Day, 90.5, 0, Noon, Rise, Set), EArgumentException);
  EXPECT_THROW(CalcSunTimesUT(Day, NAN, 0, Noon, Rise, Set), EArgumentException);
  EXPECT_THROW(CalcSunTimesUT(Day, 50, -181, Noon, Rise, Set), EArgumentException);
  EXPECT_THROW(CalcSunTimesUT(1e10, 50, 30, Noon, Rise, Set), EArgumentException);
  EXPECT_EQ("No sun times for latitude 91, longitude 30: they lie outside -90..90 and -180..180",
            testenv::MessageOf<EArgumentException>([&] { CalcSunTimesUT(Day, 91, 30, Noon, Rise, Set); }));
  EXPECT_EQ("No sun times for a day outside the calendar (10000000000)",
            testenv::MessageOf<EArgumentException>([&] { CalcSunTimesUT(1e10, 50, 30, Noon, Rise, Set); }));
}

// Places in Ukraine through the year, against an ephemeris (to the second)
// and published tables (to the minute). The formula leaves out the equation of
// time, which moves true noon by up to 16.4 minutes either way, so each time
// may be that far off (measured on these rows: 15.0 minutes for sunrise, 16.6
// for sunset); a minute more covers the tables' rounding. The length of the
// day does not depend on noon: it agrees to 1.8 minutes with the ephemeris
// and 2.2 with the minute-rounded table, so it is held to 2.5.
TEST(VekSun, PlacesAndDatesAgainstReferenceTables) {
  KROVEL_PEER_DATA_OR_SKIP(Dir, "sun");
  int Checked = 0;
  for (const char* File : {"/sun_times_utc.csv", "/usno_kyiv_utc.csv"}) {
    for (const SunRow& R : ReadSunTable(Dir + File)) {
      double Noon = 0;
      std::optional<double> Rise, Set;
      ASSERT_EQ(spRisesAndSets, CalcSunTimesUT(DateOf(R.Date), R.Lat, R.Lon, Noon, Rise, Set))
          << R.Place << " " << R.Date;
      EXPECT_NEAR(0, ClockMinutes(R.Rise, *Rise), 17.6) << R.Place << " " << R.Date;
      EXPECT_NEAR(0, ClockMinutes(R.Set, *Set), 17.6) << R.Place << " " << R.Date;
      EXPECT_NEAR(ClockMinutes(R.Rise, R.Set), ClockMinutes(*Rise, *Set), 2.5)
          << R.Place << " " << R.Date;
      ++Checked;
    }
  }
  EXPECT_EQ(48 + 13, Checked);
}
