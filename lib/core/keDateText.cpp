/*
 * Formats dates as day-month-year or month-year texts through the one helper DateText, each public
 * function choosing English or platform month names, a separator, and whether the day is shown. It
 * also converts times between local time and UTC by adding or subtracting the zone offset in force
 * now.
 */
#include "keDateText.h"

#include <cstdlib>
#include <ctime>

#include "FormatSettings.h"
#include "SysUtils.h"

const std::array<std::string, 12> EnglishMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};
const std::array<std::string, 12> EnglishMonthAbbrevs = {"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
const std::array<std::string, 7> EnglishDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
const std::array<std::string, 7> EnglishDayAbbrevs = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

namespace {

// The date of D as [day Sep] month Sep year, the month from Names; empty for
// a value that is no date.
std::string DateText(TDateTime D, const std::array<std::string, 12>& Names, char Sep, bool WithDay) {
  int Year, Month, Day;
  DecodeDate(D, Year, Month, Day);
  // A month outside 1..12 gives the empty text instead of an out-of-range index into Names.
  if (Month < 1 || Month > 12) return {};
  std::string S;
  if (WithDay) S = IntToStr(Day) + Sep;
  // Example: 5 March 2025 with the abbreviations, '-' and WithDay gives "5-mar-2025"; without the
  // day, "mar-2025".
  return S + Names[size_t(Month - 1)] + Sep + IntToStr(Year);
}

}  // namespace

std::string FormatDayMonthYear(TDateTime D) { return DateText(D, EnglishMonthNames, ' ', true); }
std::string FormatDayMonYear(TDateTime D) { return DateText(D, EnglishMonthAbbrevs, '-', true); }
std::string FormatDayMonthYearLocal(TDateTime D) {
  return DateText(D, DefaultMonthNames.Long, ' ', true);
}
std::string FormatDayMonYearLocal(TDateTime D) {
  return DateText(D, DefaultMonthNames.Short, '-', true);
}
std::string FormatMonthYear(TDateTime D) { return DateText(D, EnglishMonthNames, ' ', false); }
std::string FormatMonYear(TDateTime D) { return DateText(D, EnglishMonthAbbrevs, '-', false); }
std::string FormatMonthYearLocal(TDateTime D) { return DateText(D, DefaultMonthNames.Long, ' ', false); }
std::string FormatMonYearLocal(TDateTime D) { return DateText(D, DefaultMonthNames.Short, '-', false); }

int32_t GetLocalTimeBias() {
  // tzset rereads the zone settings, so a TZ changed since start is used.
  tzset();
  const time_t Now = time(nullptr);
  struct tm Local {};
  if (!localtime_r(&Now, &Local)) return 0;
  // tm_gmtoff is seconds east of UTC: UTC+5:30 gives 19800 seconds, 330 minutes, bias -330.
  return static_cast<int32_t>(-(Local.tm_gmtoff / 60));
}

namespace {

// T moved by Minutes (a whole time of day: below 24 hours).
TDateTime Shifted(TDateTime T, int32_t Minutes) {
  if (Minutes == 0) return T;
  // The magnitude is split into hours and minutes for EncodeTime and the sign picks add or
  // subtract: -330 becomes 5:30 subtracted.
  const int32_t A = std::abs(Minutes);
  const TDateTime Offset = EncodeTime(A / 60, A % 60, 0, 0);
  return Minutes > 0 ? T + Offset : T - Offset;
}

}  // namespace

// The bias turns local time into UTC, so its negation turns UTC into local time: at UTC+2 the bias
// is -120 and 120 minutes are added.
TDateTime UTCToLocalTime(TDateTime T) { return Shifted(T, -GetLocalTimeBias()); }
TDateTime LocalTimeToUTC(TDateTime T) { return Shifted(T, GetLocalTimeBias()); }

char GetDateSeparator() { return DefaultFormatSettings.DateSeparator; }
void SetDateSeparator(char C) { DefaultFormatSettings.DateSeparator = C; }
