// Escaping, number and date texts of the SQL text routines (no server needed).
#include "vekDBUtils.h"

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "keConvEncodingConvert.h"

namespace {

using testenv::MessageOf;

// A backslash goes before newline, CR, byte 0x1A, both quote kinds, (), <>, [], {} and the
// backslash itself; a zero byte becomes "\0"; backticks, % and _ and Cyrillic pass through
// unchanged, and the wide version must give the same result from decoded text.
TEST(EscapeSQLText, BackslashBeforeEachCharacterOfTheSetOnly) {
  struct Case {
    std::string In, Out;
  };
  const Case Cases[] = {
      {"line\nbreak \"q\" (p)", "line\\\nbreak \\\"q\\\" \\(p\\)"},
      {"\r\x1a'<>[]\\{}", "\\\r\\\x1a\\'\\<\\>\\[\\]\\\\\\{\\}"},
      {std::string("a\0b", 3), "a\\0b"},
      {"Привіт ґ 123 %_; `@#", "Привіт ґ 123 %_; `@#"},
      {"", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Out, EscapeSQLText(C.In)) << testenv::Hex(C.In);
    EXPECT_EQ(C.Out, EscapeSQLTextWide(DecodeUtf8(C.In))) << testenv::Hex(C.In);
  }
}

TEST(SQLDateTexts, DatesAndTimesAsTheServerReadsThem) {
  // Milliseconds are dropped, not rounded, so 750 ms and 999 ms leave the seconds unchanged; year
  // 999 is not padded to four digits, and 0 gives 1899-12-30 midnight.
  const TDateTime V = EncodeDateTime(2025, 3, 5, 7, 4, 9, 750);
  EXPECT_EQ("2025-03-05 07:04:09", DateTimeToSQLText(V));
  EXPECT_EQ("2025-03-05", DateToSQLText(V));
  EXPECT_EQ("999-01-02 23:59:59", DateTimeToSQLText(EncodeDateTime(999, 1, 2, 23, 59, 59, 999)));
  EXPECT_EQ("1899-12-30 00:00:00", DateTimeToSQLText(0));

  std::string S;
  const struct {
    int64_t Value;
    int32_t Digits;
    const char* Text;
  } Ints[] = {{7, 3, "007"}, {1234, 2, "1234"}, {-5, 3, "-005"}, {0, 0, "0"}};
  for (const auto& I : Ints) {
    FormatIntDigits(S, I.Value, I.Digits);
    EXPECT_EQ(I.Text, S);
  }
}

TDateTime Fixed() { return EncodeDateTime(2025, 6, 1, 12, 0, 0, 0); }

TEST(SQLDateTexts, DateTextsReadDayMonthYear) {
  // A fixed "now" of 2025-06-01 keeps the century chosen for two-digit years stable: 25 becomes
  // 2025 and 80 becomes 1980.
  SetNowHook(Fixed);
  const struct {
    const char* In;
    const char* Out;
  } Good[] = {{"5-3-2025", "2025-03-05"},
              {"05-03-25", "2025-03-05"},
              {"1-1-80", "1980-01-01"},
              {"29-02-2024", "2024-02-29"},
              {"31-12-999", "999-12-31"}};
  for (const auto& G : Good) EXPECT_EQ(G.Out, DateTextToSQLText(G.In)) << G.In;
  // The refused texts are an empty date, 29-02-2025 (not a leap year), the wrong separator, too
  // few or too many parts, a leading non-digit and an empty day.
  for (const char* Bad :
       {"", "29-02-2025", "5.3.2025", "5-3", "5-3-2025-1", "x5-3-2025", "-3-2025"})
    EXPECT_EQ(std::string("'") + Bad + "' is not a valid date",
              MessageOf<EConvertError>([&] { (void)DateTextToSQLText(Bad); }));
  // Resetting the hook keeps the fixed date from leaking into later tests.
  SetNowHook(nullptr);
}

}  // namespace
