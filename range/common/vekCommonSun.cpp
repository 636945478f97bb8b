/*
 * Computes solar noon, sunrise and sunset from a date and a position. CalcSunTimesUT decodes the
 * date, turns it into a Julian day and then a declination, gets the hour angle from SunHourAngle,
 * and places noon by longitude with rise and set symmetric around it. CalcSunTimes converts those
 * universal hours to local times of day through WholeMinutesOf and SecondsToTimeOfDay.
 */
#include "vekCommonSun.h"

#include <cmath>

#include "SysUtils.h"
#include "keDateText.h"
#include "vekCommonTime.h"

namespace {

constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
// The sine of -0.833 degrees: the sun's centre at visible sunrise.
constexpr double SinSunriseAltitude = -0.01453808050249695;

double SinDeg(double A) { return std::sin(A * DegToRad); }
double CosDeg(double A) { return std::cos(A * DegToRad); }
double TanDeg(double A) { return std::tan(A * DegToRad); }

// H moved into 0 <= H < 24 by whole days.
double WrapHours(double H) {
  double W = std::fmod(H, 24.0);
  // fmod keeps the sign of H, so -1.5 stays -1.5 and becomes 22.5 here; a tiny negative remainder
  // plus 24 can round to exactly 24.0, which the next line turns into 0.
  if (W < 0) W += 24.0;
  return W >= 24.0 ? 0.0 : W;
}

// The whole minutes after midnight of Hours, wrapped into one day. A
// millionth of a minute is added first, so that an hour count that binary
// fractions cannot hold exactly (18.2 is held as 18.19999...) keeps its minute.
int64_t WholeMinutesOf(double Hours) {
  if (!std::isfinite(Hours)) return 0;
  // 18.2 hours gives 1091.99999... + 0.000001, floored to 1092 (18:12); the modulo below folds a
  // count that rounds up to 1440 back into the day.
  const double Minutes = std::floor(WrapHours(Hours) * 60.0 + 1e-6);
  return static_cast<int64_t>(Minutes) % 1440;
}

}  // namespace

double JulianDay(int32_t Year, int32_t Month, int32_t Day) {
  const int64_t Y = Year, M = Month, D = Day;
  // The integer divisions truncate; 1 January 2000 gives 734000 - 3500 + 30 + 1 = 730531, and
  // adding 1721013.5 gives 2451544.5.
  const int64_t Whole = 367 * Y - (7 * (Y + (M + 9) / 12)) / 4 + (275 * M) / 9 + D;
  return static_cast<double>(Whole) + 1721013.5;
}

double SunDeclination(double JulianDay) {
  const double D = JulianDay - 2451545.0;
  const double L = 280.46 + 0.9856474 * D;
  const double G = 357.528 + 0.9856003 * D;
  const double Lambda = L + 1.915 * SinDeg(G) + 0.02 * SinDeg(2 * G);
  const double Epsilon = 23.439 - 0.0000004 * D;
  return std::asin(SinDeg(Lambda) * SinDeg(Epsilon)) * RadToDeg;
}

TSunPassage SunHourAngle(double Latitude, double Declination, double& HourAngle) {
  // C is the cosine of the hour angle, and acos has no result outside -1..1. Latitude 80 with
  // declination 23 gives about -2.5, a polar day.
  const double C = SinSunriseAltitude / (CosDeg(Latitude) * CosDeg(Declination)) -
                   TanDeg(Latitude) * TanDeg(Declination);
  if (C > 1.0) {
    HourAngle = 0;
    return spPolarNight;
  }
  if (C < -1.0) {
    HourAngle = 180;
    return spPolarDay;
  }
  HourAngle = std::acos(C) * RadToDeg;
  return spRisesAndSets;
}

TSunPassage CalcSunTimesUT(TDateTime Date, double Latitude, double Longitude, double& Noon,
                           std::optional<double>& Sunrise, std::optional<double>& Sunset) {
  int Year = 0, Month = 0, Day = 0;
  if (std::isfinite(Date)) DecodeDate(Date, Year, Month, Day);
  // A non-finite Date skips DecodeDate and leaves Year at 0. Both checks run before any output is
  // written, so on an exception Noon, Sunrise and Sunset keep their values.
  if (Year == 0) throw EArgumentException(Format("No sun times for a day outside the calendar (%g)", Date));
  if (!(std::fabs(Latitude) <= 90.0) || !(std::fabs(Longitude) <= 180.0))
    throw EArgumentException(Format(
        "No sun times for latitude %g, longitude %g: they lie outside -90..90 and -180..180",
        Latitude, Longitude));
  double H = 0;
  const TSunPassage Passage =
      SunHourAngle(Latitude, SunDeclination(JulianDay(Year, Month, Day)), H);
  // Each 15 degrees east moves noon one hour earlier in universal time: longitude 30 gives 10.0.
  // An hour angle of 90 then puts rise and set 6 hours either side, at 4.0 and 16.0.
  const double N = 12.0 - Longitude / 15.0;
  Noon = WrapHours(N);
  Sunrise.reset();
  Sunset.reset();
  if (Passage == spRisesAndSets) {
    Sunrise = WrapHours(N - H / 15.0);
    Sunset = WrapHours(N + H / 15.0);
  }
  return Passage;
}

TDateTime UTHoursToTime(double Hours) { return SecondsToTimeOfDay(WholeMinutesOf(Hours) * 60); }

TDateTime UTHoursToLocalTime(double Hours) {
  return SecondsToTimeOfDay((WholeMinutesOf(Hours) - GetLocalTimeBias()) * 60);
}

TSunPassage CalcSunTimes(TDateTime Date, double Latitude, double Longitude, TDateTime& Noon,
                         std::optional<TDateTime>& Sunrise, std::optional<TDateTime>& Sunset) {
  double NoonUT = 0;
  std::optional<double> RiseUT, SetUT;
  const TSunPassage Passage = CalcSunTimesUT(Date, Latitude, Longitude, NoonUT, RiseUT, SetUT);
  Noon = UTHoursToLocalTime(NoonUT);
  // These are cleared only after CalcSunTimesUT returns, so a polar day or night leaves both
  // empty.
  Sunrise.reset();
  Sunset.reset();
  if (RiseUT) Sunrise = UTHoursToLocalTime(*RiseUT);
  if (SetUT) Sunset = UTHoursToLocalTime(*SetUT);
  return Passage;
}

TSunPassage CalcSunriseSunset(TDateTime Date, double Latitude, double Longitude,
                              std::optional<TDateTime>& Sunrise, std::optional<TDateTime>& Sunset) {
  TDateTime Noon = 0;
  return CalcSunTimes(Date, Latitude, Longitude, Noon, Sunrise, Sunset);
}
