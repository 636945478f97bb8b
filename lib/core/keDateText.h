// keDateText: the date of a date-time value as a short text with the month
// spelled out, from English month tables or from the platform's month names;
// conversions between local time and UTC by the local time zone's current
// offset; the platform's date separator.
//
// The time of day of a value is ignored by the date texts; a value outside
// the calendar (years 1..9999) gives the empty text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DateUtils.h"

// English names, January (or Sunday) first; the abbreviations are lower case.
extern const std::array<std::string, 12> EnglishMonthNames;   // "January" .. "December"
extern const std::array<std::string, 12> EnglishMonthAbbrevs;  // "jan" .. "dec"
extern const std::array<std::string, 7> EnglishDayNames;       // "Sunday" .. "Saturday"
extern const std::array<std::string, 7> EnglishDayAbbrevs;     // "sun" .. "sat"

// "5 March 2025" and "5-mar-2025" from the English tables.
std::string FormatDayMonthYear(TDateTime D);
std::string FormatDayMonYear(TDateTime D);
// The same with the platform's long and short month names (UTF-8):
// "5 March 2025", "5-Mar-2025" while the names are untouched.
std::string FormatDayMonthYearLocal(TDateTime D);
std::string FormatDayMonYearLocal(TDateTime D);
// "March 2025" and "mar-2025" from the English tables.
std::string FormatMonthYear(TDateTime D);
std::string FormatMonYear(TDateTime D);
// The same with the platform's month names: "March 2025", "Mar-2025".
std::string FormatMonthYearLocal(TDateTime D);
std::string FormatMonYearLocal(TDateTime D);

// The minutes to add to a local time to obtain UTC, from the local zone's
// offset now (UTC+2 gives -120, UTC-5 gives 300, UTC+5:30 gives -330).
[[nodiscard]] int32_t GetLocalTimeBias();
// T shifted by the current bias, whatever T's date: to local time, and to UTC.
[[nodiscard]] TDateTime UTCToLocalTime(TDateTime T);
[[nodiscard]] TDateTime LocalTimeToUTC(TDateTime T);

// The platform's date separator, and a new one for the whole process (set it
// before other threads format or read dates).
[[nodiscard]] char GetDateSeparator();
void SetDateSeparator(char C);
