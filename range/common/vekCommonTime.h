// Conversions between date-times, seconds and short time texts, and the
// joining of texts with a separator. Time texts have fixed forms (hh:mm:ss,
// h:mm), whatever the user's locale. Included by vekCommon.h.
#pragma once

#include <cstdint>
#include <string>

#include "DateUtils.h"

// The hour without a leading zero, ":" and the minutes in two digits: 07:05
// gives "7:05", 13:00 gives "13:00".
void TimeToShortText(std::string& S, TDateTime Time);
// The time of day Seconds after midnight, whole days dropped (a negative
// count lies before midnight: -60 gives 23:59:00).
[[nodiscard]] TDateTime SecondsToTimeOfDay(int64_t Seconds);
// The time of day Seconds after midnight (as SecondsToTimeOfDay) as hh:mm:ss.
void SecondsToTimeText(std::string& S, int64_t Seconds);
// The whole days of Value x 86400 plus its time of day (the fraction taken
// as positive, as a date-time before the origin stores it) rounded to the
// nearest second: the origin plus 1.5 days gives 129600. A value that is no
// number gives 0; one beyond the 64-bit range the nearest end of it.
[[nodiscard]] int64_t DateTimeToSeconds(TDateTime Value);
// DateTimeToSeconds in milliseconds.
[[nodiscard]] int64_t DateTimeToMSecs(TDateTime Value);
// The date-time Seconds after the start of day 1 of the time-stamp count
// (day 693594 is the date-time origin, 30 December 1899): date (Seconds div
// 86400) - 693594, time of day the remaining seconds. It counts from another
// origin than DateTimeToSeconds, so the two do not undo each other.
[[nodiscard]] TDateTime SecondsToDateTime(uint64_t Seconds);

// S := Value when S is empty, else S + Separator + Value; nothing for an
// empty Value.
void AppendSeparated(std::string& S, const std::string& Value, const std::string& Separator);
// AppendSeparated with ",".
void AppendCommaSeparated(std::string& S, const std::string& Value);
