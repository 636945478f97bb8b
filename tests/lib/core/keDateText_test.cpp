/*
 * Checks the date-to-text helpers and local-time conversion against fixed expectations. The
 * English formatters ignore the program's month-name table, while the Local variants read the
 * global DefaultMonthNames, and the date separator lives in DefaultFormatSettings. Tests that
 * change this shared state save it first and restore it afterwards. Time-zone cases pin TZ through
 * ScopedEnv, so the results do not depend on the machine's own zone.
 */
#include "keDateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FormatSettings.h"
#include "TestEnv.h"

using testenv::ScopedEnv;

TEST(DateText, EnglishAndLocalMonthNames) {
  struct Case {
    TDateTime D;
    const char *DayMonthYear, *DayMonYear, *MonthYear, *MonYear, *DayMonYearLocal;
  } Cases[] = {
      {EncodeDate(2025, 3, 5), "5 March 2025", "5-mar-2025", "March 2025", "mar-2025", "5-Mar-2025"},
      {EncodeDateTime(2025, 3, 5, 23, 59, 0, 0), "5 March 2025", "5-mar-2025", "March 2025", "mar-2025", "5-Mar-2025"},
      {EncodeDate(1999, 12, 31), "31 December 1999", "31-dec-1999", "December 1999", "dec-1999", "31-Dec-1999"},
      {EncodeDate(1, 1, 1), "1 January 1", "1-jan-1", "January 1", "jan-1", "1-Jan-1"},
      {std::numeric_limits<double>::quiet_NaN(), "", "", "", "", ""},
  };
  // A NaN date yields an empty string from every formatter, and neither day nor year is padded, as
  // year 1 shows.
  for (const auto& C : Cases) {
    EXPECT_EQ(C.DayMonthYear, FormatDayMonthYear(C.D));
    EXPECT_EQ(C.DayMonYear, FormatDayMonYear(C.D));
    EXPECT_EQ(C.MonthYear, FormatMonthYear(C.D));
    EXPECT_EQ(C.MonYear, FormatMonYear(C.D));
    EXPECT_EQ(C.DayMonYearLocal, FormatDayMonYearLocal(C.D));
    // With the default names the long local form equals the English one, so one column serves
    // both.
    EXPECT_EQ(C.DayMonthYear, FormatDayMonthYearLocal(C.D));
  }
  EXPECT_EQ("Mar-2025", FormatMonYearLocal(EncodeDate(2025, 3, 5)));
  EXPECT_EQ("March 2025", FormatMonthYearLocal(EncodeDate(2025, 3, 5)));
  // DayOfWeek counts from 1 with Sunday first: 8 March 2025 is a Saturday, DayOfWeek gives 7, and
  // index 6 holds Saturday.
  EXPECT_EQ("Saturday", EnglishDayNames[DayOfWeek(EncodeDate(2025, 3, 8)) - 1]);
  EXPECT_EQ("sun", EnglishDayAbbrevs[0]);

  // Month names the program set (UTF-8).
  const TMonthNames Saved = DefaultMonthNames;
  // The name tables are 0-based, so index 2 is March.
  DefaultMonthNames.Long[2] = "березня";
  DefaultMonthNames.Short[2] = "бер";
  EXPECT_EQ("5 березня 2025", FormatDayMonthYearLocal(EncodeDate(2025, 3, 5)));
  EXPECT_EQ("бер-2025", FormatMonYearLocal(EncodeDate(2025, 3, 5)));
  EXPECT_EQ("5 March 2025", FormatDayMonthYear(EncodeDate(2025, 3, 5)));
  DefaultMonthNames = Saved;
}

TEST(DateText, LocalTimeOffsetAtPinnedZones) {
  const TDateTime Day = EncodeDate(2025, 3, 5);
  struct Case {
    const char* TZ;
    int32_t Bias;
    TDateTime UtcTenToLocal, LocalOneToUtc;
  } Cases[] = {
      {"UTC0", 0, Day + EncodeTime(10, 0, 0, 0), Day + EncodeTime(1, 0, 0, 0)},
      {"<+02>-2", -120, Day + EncodeTime(12, 0, 0, 0), Day - 1 + EncodeTime(23, 0, 0, 0)},
      {"<+0530>-5:30", -330, Day + EncodeTime(15, 30, 0, 0), Day - 1 + EncodeTime(19, 30, 0, 0)},
      {"<-05>5", 300, Day + EncodeTime(5, 0, 0, 0), Day + EncodeTime(6, 0, 0, 0)},
      {"<-0330>3:30", 210, Day + EncodeTime(6, 30, 0, 0), Day + EncodeTime(4, 30, 0, 0)},
      {"<+14>-14", -840, Day + 1 + EncodeTime(0, 0, 0, 0), Day - 1 + EncodeTime(11, 0, 0, 0)},
  };
  // Bias is the minutes added to local time to get UTC, so a zone two hours east has -120: 10:00
  // UTC becomes 12:00 local, and 01:00 local becomes 23:00 of the day before.
  for (const auto& C : Cases) {
    ScopedEnv Zone("TZ", C.TZ);
    EXPECT_EQ(C.Bias, GetLocalTimeBias()) << C.TZ;
    EXPECT_NEAR(C.UtcTenToLocal, UTCToLocalTime(Day + EncodeTime(10, 0, 0, 0)), 1e-9) << C.TZ;
    EXPECT_NEAR(C.LocalOneToUtc, LocalTimeToUTC(Day + EncodeTime(1, 0, 0, 0)), 1e-9) << C.TZ;
    // The same shift in summer and in winter, and back again.
    const TDateTime Summer = EncodeDateTime(2025, 7, 1, 12, 0, 0, 0);
    // These TZ strings carry no daylight-saving rule, so July uses the same offset and the round
    // trip returns its input.
    EXPECT_NEAR(Summer, LocalTimeToUTC(UTCToLocalTime(Summer)), 1e-9) << C.TZ;
  }
  ScopedEnv Zone("TZ", "UTC0");
  const TDateTime T = EncodeDateTime(2025, 3, 5, 10, 0, 0, 0);
  // Under UTC0 the conversions are exact, not merely within 1e-9.
  EXPECT_EQ(T, UTCToLocalTime(T));
  EXPECT_EQ(T, LocalTimeToUTC(T));
}

TEST(DateText, DateSeparator) {
  const char Saved = GetDateSeparator();
  SetDateSeparator('.');
  EXPECT_EQ('.', GetDateSeparator());
  EXPECT_EQ('.', DefaultFormatSettings.DateSeparator);
  SetDateSeparator(Saved);
}
