#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "TestEnv.h"
#include "vekCommon.h"

TEST(VekTime, ShortAndLongTimeTexts) {
  struct Short {
    TDateTime Time;
    const char* Text;
  } Shorts[] = {
      {EncodeTime(7, 5, 0, 0), "7:05"},
      {EncodeTime(13, 0, 0, 0), "13:00"},
      {EncodeTime(0, 0, 59, 999), "0:00"},
      {EncodeDate(2025, 3, 8) + EncodeTime(23, 59, 0, 0), "23:59"},  // the date is dropped
  };
  for (const Short& C : Shorts) {
    std::string S = "old";
    TimeToShortText(S, C.Time);
    EXPECT_EQ(C.Text, S);
  }

  struct Long {
    int64_t Seconds;
    const char* Text;
  } Longs[] = {
      {0, "00:00:00"},      {59, "00:00:59"},       {3661, "01:01:01"},
      {86399, "23:59:59"},  {86400, "00:00:00"},    {90061, "01:01:01"},  // whole days dropped
      {-1, "23:59:59"},     {-86401, "23:59:59"},   {std::numeric_limits<int64_t>::min(), "08:29:52"},
  };
  // The fixed form holds whatever the locale says about times.
  testenv::ScopedEnv Lang("LC_ALL", "uk_UA.UTF-8");
  for (const Long& C : Longs) {
    std::string S;
    SecondsToTimeText(S, C.Seconds);
    EXPECT_EQ(C.Text, S) << C.Seconds;
    int H = 0, M = 0, Sec = 0, Ms = 0;
    DecodeTime(SecondsToTimeOfDay(C.Seconds), H, M, Sec, Ms);
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "%02d:%02d:%02d", H, M, Sec);
    EXPECT_EQ(C.Text, std::string(Buf));
  }
}

TEST(VekTime, DateTimesAsSecondsAndMilliseconds) {
  struct Case {
    TDateTime Value;
    int64_t Seconds, MSecs;
  } Cases[] = {
      {0, 0, 0},
      {1.5, 129600, 129600000},
      {EncodeTime(0, 0, 1, 499), 1, 1499},
      {EncodeTime(0, 0, 1, 501), 2, 1501},  // the nearest second
      {EncodeTime(23, 59, 59, 999), 86400, 86399999},
      // Before the origin the time of day is stored as a positive fraction:
      // -1.25 is 29 December 1899, 06:00.
      {-1.25, -86400 + 21600, -86400000 + 21600000},
      {NAN, 0, 0},
      {1e300, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
      {-1e300, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Seconds, DateTimeToSeconds(C.Value)) << C.Value;
    EXPECT_EQ(C.MSecs, DateTimeToMSecs(C.Value)) << C.Value;
  }
}

TEST(VekTime, SecondsToDateTimeCountsFromTheTimeStampOrigin) {
  EXPECT_EQ(0.0, SecondsToDateTime(uint64_t(693594) * 86400));
  EXPECT_EQ(1.75, SecondsToDateTime(uint64_t(693595) * 86400 + 64800));

  // 1.5 days into the count is 1 January of the year 1 at 12:00, 693593 days
  // before the origin.
  const TDateTime Early = SecondsToDateTime(129600);
  int Y = 0, M = 0, D = 0, H = 0, Mi = 0, S = 0, Ms = 0;
  EXPECT_EQ(-693593.5, Early);
  DecodeDateTime(Early, Y, M, D, H, Mi, S, Ms);
  EXPECT_EQ(1, Y);
  EXPECT_EQ(1, M);
  EXPECT_EQ(1, D);
  EXPECT_EQ(12, H);
  // The two conversions count from different origins.
  EXPECT_NE(129600, DateTimeToSeconds(Early));

  // The count is unsigned: -1 reads as the largest count.
  EXPECT_GT(SecondsToDateTime(static_cast<uint64_t>(-1)), 2e14);
}

TEST(VekTime, AppendSeparated) {
  struct Case {
    const char *S, *Value, *Separator, *Result;
  } Cases[] = {
      {"", "a", "; ", "a"},
      {"a", "", "; ", "a"},
      {"a", "b", "; ", "a; b"},
      {"", "", "; ", ""},
      {"a", "b", "", "ab"},
  };
  for (const Case& C : Cases) {
    std::string S = C.S;
    AppendSeparated(S, C.Value, C.Separator);
    EXPECT_EQ(C.Result, S);
  }
  std::string S;
  for (const char* V : {"x", "", "y"}) AppendCommaSeparated(S, V);
  EXPECT_EQ("x,y", S);
}
