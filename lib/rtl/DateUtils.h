// TDateTime: days since 1899-12-30 as a double, the fraction being the time
// of day; encode and decode, the clock, and Unix time.
#pragma once

#include <cstdint>

using TDateTime = double;

inline constexpr double MSecsPerDay = 86400000.0;
inline constexpr int64_t UnixDateDelta = 25569;  // 1970-01-01 as a TDateTime

bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);

// False (and Date untouched) for an impossible date; years 1..9999.
[[nodiscard]] bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int Year, int Month, int Day);
[[nodiscard]] bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// Year, Month and Day are 0 for a value outside 0001-01-01 .. 9999-12-31.
void DecodeDate(TDateTime D, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime D, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec);
// 1 = Sunday .. 7 = Saturday (0 for a value that is no date).
int DayOfWeek(TDateTime D);

// Local date and time of the clock (or of the hook, when tests set one).
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Replaces the clock behind Now() (nullptr: the real clock again); for tests.
void SetNowHook(TDateTime (*Hook)());

TDateTime UnixToDateTime(int64_t Seconds);
int64_t DateTimeToUnix(TDateTime D);
