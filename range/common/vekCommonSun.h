// Sunrise and sunset by a short closed-form approximation of the sun's
// position: the declination from the Julian day, the hour angle at which the
// sun's upper edge touches the horizon, and solar noon from the longitude
// alone (no equation of time, so times may be off by up to about a quarter of
// an hour; the length of the day is close). Angles are degrees, latitudes
// north and longitudes east positive. Included by vekCommon.h.
//
// Where the sun does not cross the horizon that day (polar day or polar
// night) there is no sunrise and no sunset: the times hold no value and the
// passage says which of the two it is. Clock times wrap into one day.
#pragma once

#include <cstdint>
#include <optional>

#include "DateUtils.h"

// How the sun passes the horizon on a day.
enum TSunPassage : int32_t {
  spRisesAndSets,  // there is a sunrise and a sunset
  spPolarDay,      // the sun stays above the horizon
  spPolarNight     // the sun stays below the horizon
};

// The Julian day at 0 h universal time of a calendar date (the formula holds
// for the years 1901 to 2099).
[[nodiscard]] double JulianDay(int32_t Year, int32_t Month, int32_t Day);
// The sun's declination on a Julian day, in degrees.
[[nodiscard]] double SunDeclination(double JulianDay);
// The hour angle, in degrees, at which the sun's upper edge touches the
// horizon (its centre 0.833 degrees below it). HourAngle is 180 on a polar
// day (the sun is up all 24 hours) and 0 on a polar night.
TSunPassage SunHourAngle(double Latitude, double Declination, double& HourAngle);

// Solar noon, sunrise and sunset of Date's calendar day in hours of universal
// time, each in 0 <= h < 24. Sunrise and Sunset hold no value on a polar day
// or night. Raises EArgumentException for a date outside the calendar or a
// position off the globe (no number included).
TSunPassage CalcSunTimesUT(TDateTime Date, double Latitude, double Longitude, double& Noon,
                           std::optional<double>& Sunrise, std::optional<double>& Sunset);

// The time of day of Hours (taken modulo 24): whole hours and whole minutes,
// the seconds dropped; 4.999 gives 04:59.
[[nodiscard]] TDateTime UTHoursToTime(double Hours);
// UTHoursToTime shifted from universal to local time by the offset from UTC
// in force on this computer now (not on any given date), wrapped into one day.
[[nodiscard]] TDateTime UTHoursToLocalTime(double Hours);

// CalcSunTimesUT as local times of day (UTHoursToLocalTime).
TSunPassage CalcSunTimes(TDateTime Date, double Latitude, double Longitude, TDateTime& Noon,
                         std::optional<TDateTime>& Sunrise, std::optional<TDateTime>& Sunset);
// CalcSunTimes without the noon.
TSunPassage CalcSunriseSunset(TDateTime Date, double Latitude, double Longitude,
                              std::optional<TDateTime>& Sunrise, std::optional<TDateTime>& Sunset);
