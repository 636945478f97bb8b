/*
 * Tests TryStrToDateTime and DateTimeToStr against TFormatSettings, whose default orders dates as
 * day, month, year with '-'. The reading cases pair a text with settings and state whether it
 * reads and, if so, the value it gives. The writing cases change the order and separators, then
 * check that default output reads back to the same value.
 */
#include "DateConv.h"

#include <gtest/gtest.h>

TEST(DateConv, ReadsDatesAndTimesInTheOrderOfTheSettings) {
  TFormatSettings DayFirst;  // day, month, year with '-'
  TFormatSettings MonthFirst;
  MonthFirst.DateOrder = doMDY;
  MonthFirst.DateSeparator = '/';
  // Two-digit years are placed in a window: 25 reads as 2025 but 75 as 1975. Hours stop at 23 and
  // minutes at 59. Dates in the wrong order, a three-digit field and am/pm are refused. A time
  // with no date gives a fraction of a day, so 12:00 is 0.5.
  struct Case {
    const char* Text;
    const TFormatSettings& Settings;
    bool Ok;
    TDateTime Want;
  } Cases[] = {
      {"05-03-2025", DayFirst, true, EncodeDate(2025, 3, 5)},
      {" 5-3-2025 ", DayFirst, true, EncodeDate(2025, 3, 5)},
      {"05-03-25", DayFirst, true, EncodeDate(2025, 3, 5)},
      {"05-03-75", DayFirst, true, EncodeDate(1975, 3, 5)},
      {"05-03-2025 10:30", DayFirst, true, EncodeDateTime(2025, 3, 5, 10, 30, 0, 0)},
      {"05-03-2025\t9:05:07.25", DayFirst, true, EncodeDateTime(2025, 3, 5, 9, 5, 7, 250)},
      {"3/5/2025 23:59:59", MonthFirst, true, EncodeDateTime(2025, 3, 5, 23, 59, 59, 0)},
      {"12:00", DayFirst, true, 0.5},
      {"29-02-2024", DayFirst, true, EncodeDate(2024, 2, 29)},
      {"29-02-2025", DayFirst, false, 0},
      {"3/5/2025", DayFirst, false, 0},
      {"05-03-2025 24:00", DayFirst, false, 0},
      {"05-03-2025 10:60", DayFirst, false, 0},
      {"05-03-2025x", DayFirst, false, 0},
      {"05-03-2025 10:30 pm", DayFirst, false, 0},
      {"05-03", DayFirst, false, 0},
      {"", DayFirst, false, 0},
      {"123-03-2025", DayFirst, false, 0},
      {"2025-03-05", DayFirst, false, 0},
  };
  for (const auto& C : Cases) {
    // V starts at -7, so a failed read must leave it unchanged, and a successful one must set it
    // to Want.
    TDateTime V = -7;
    EXPECT_EQ(C.Ok, TryStrToDateTime(C.Text, V, C.Settings)) << C.Text;
    EXPECT_DOUBLE_EQ(C.Ok ? C.Want : -7, V) << C.Text;
  }
}

TEST(DateConv, WritesTheShortDateAndTheTimeOfDay) {
  TFormatSettings S;
  EXPECT_EQ("05-03-2025", DateTimeToStr(EncodeDate(2025, 3, 5), S));
  EXPECT_EQ("05-03-2025 09:05:07", DateTimeToStr(EncodeDateTime(2025, 3, 5, 9, 5, 7, 0), S));
  S.DateOrder = doMDY;
  S.DateSeparator = '/';
  S.TimeSeparator = '.';
  // Adding 0.5 to a date gives noon, which is written as 12.00.00 with the new time separator.
  EXPECT_EQ("03/05/2025 12.00.00", DateTimeToStr(EncodeDate(2025, 3, 5) + 0.5, S));
  S.DateOrder = doYMD;
  S.DateSeparator = '.';
  EXPECT_EQ("1999.12.31", DateTimeToStr(EncodeDate(1999, 12, 31), S));
  // What is written reads back.
  TFormatSettings D;
  const TDateTime T = EncodeDateTime(2031, 11, 2, 17, 45, 12, 0);
  TDateTime Back = 0;
  ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(T, D), Back, D));
  EXPECT_DOUBLE_EQ(T, Back);
}
