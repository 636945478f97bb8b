// The texts of database values, read and written without a server.
#include "DBValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SysUtils.h"
#include "TestEnv.h"

namespace {

using testenv::MessageOf;

TEST(DBValueText, IntegersFromWholeNumbersAndRoundedFractions) {
  struct Case {
    const char* Text;
    int64_t Value;
  };
  // Fractions round half to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), an exponent is
  // accepted, and INT64_MAX is read exactly.
  for (const Case& C : {Case{"42", 42}, Case{"-7", -7}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-2.5", -2},
                        Case{"1e3", 1000}, Case{"9223372036854775807", INT64_MAX}})
    EXPECT_EQ(C.Value, DBTextToInt64(C.Text)) << C.Text;
  // Empty text, letters, trailing or leading characters, values just or far past the range, and
  // nan all raise EConvertError quoting the text.
  for (const char* Bad : {"", "abc", "12x", " 1", "9223372036854775808", "1e300", "nan"})
    EXPECT_EQ(std::string("'") + Bad + "' is not a valid integer value",
              MessageOf<EConvertError>([Bad] { (void)DBTextToInt64(Bad); }))
        << Bad;
  double V = 0;
  // A leading + is accepted. The Try form returns false instead of throwing for empty text, a bare
  // sign, a trailing space or a decimal comma.
  EXPECT_TRUE(TryDBTextToFloat("+0.25", V));
  EXPECT_EQ(0.25, V);
  for (const char* Bad : {"", "+", "0.25 ", "1,5"}) EXPECT_FALSE(TryDBTextToFloat(Bad, V)) << Bad;
}

TEST(DBValueText, DatesTimesAndSpansReadAsTheServerWritesThem) {
  struct Case {
    const char* Text;
    TDateTime Value;
  };
  // Ms is one millisecond as a fraction of a day, and half of it is the tolerance.
  const double Ms = 1.0 / MSecsPerDay;
  for (const Case& C : {Case{"2024-02-29", EncodeDate(2024, 2, 29)},
                        Case{"2024-02-29 13:45:30.25", EncodeDateTime(2024, 2, 29, 13, 45, 30, 250)},
                        Case{"0000-00-00", 0}, Case{"0000-00-00 00:00:00", 0},
                        // Before the origin the time of day counts back.
                        Case{"1899-12-29 06:00:00", -1.25},
                        Case{"-01:30:00", -1.5 / 24}, Case{"838:59:59", (838 * 3600.0 + 3599) * 1000 * Ms}})
    EXPECT_NEAR(C.Value, DBTextToDateTime(C.Text), Ms / 2) << C.Text;
  // Out-of-range month, day, hour or minute, a T separator, missing seconds, empty text and text
  // that is not a date all raise the same error.
  for (const char* Bad : {"2024-13-01", "2024-02-30", "2024-01-01 24:00:00", "2024-01-01T10:00:00", "12:60:00",
                          "10:00", "", "x"})
    EXPECT_EQ(std::string("'") + Bad + "' is not a valid date and time",
              MessageOf<EConvertError>([Bad] { (void)DBTextToDateTime(Bad); }))
        << Bad;
}

TEST(DBValueText, BinaryValuesWrittenAsTheServerTextsAndReadBack) {
  // T{} zeroes every field, so neg starts at 0. second_part is in microseconds, so 120000 appears
  // as .12 with two digits.
  MYSQL_TIME T{};
  T.year = 999;
  T.month = 1;
  T.day = 2;
  T.hour = 3;
  T.minute = 4;
  T.second = 5;
  T.second_part = 120000;
  EXPECT_EQ("0999-01-02", DBTemporalText(T, MYSQL_TYPE_DATE, 0));
  EXPECT_EQ("0999-01-02 03:04:05", DBTemporalText(T, MYSQL_TYPE_DATETIME, 0));
  EXPECT_EQ("0999-01-02 03:04:05.12", DBTemporalText(T, MYSQL_TYPE_TIMESTAMP, 2));
  // A span of time counts its days as hours.
  T.neg = 1;
  // Day 2 becomes 48 hours; plus 3 hours that gives 51. The last argument sets six fractional
  // digits.
  EXPECT_EQ("-51:04:05.120000", DBTemporalText(T, MYSQL_TYPE_TIME, 6));

  EXPECT_EQ("0.1", DBFloatText(0.1));
  // A float prints its shortest text, "0.1", not the digits of its wider double value.
  EXPECT_EQ("0.1", DBFloatText(0.1f));
  EXPECT_EQ("-1e+300", DBFloatText(-1e300));

  // A date and time bound as a parameter reads back to the millisecond.
  for (const TDateTime V : {EncodeDateTime(2025, 3, 9, 23, 59, 59, 999), EncodeDateTime(1, 1, 1, 0, 0, 0, 1)}) {
    // Both a value one millisecond before midnight and one far before the origin must return
    // within half a millisecond when written with three digits.
    const MYSQL_TIME M = DBMysqlTime(V);
    EXPECT_NEAR(V, DBTextToDateTime(DBTemporalText(M, MYSQL_TYPE_DATETIME, 3)), 0.5 / MSecsPerDay);
  }
}

}  // namespace
