/*
 * Checks the 32-bit integer readers. They accept leading blanks, a sign, and $ or 0x hexadecimal,
 * and reject trailing characters and decimals out of range. StrToInt throws EConvertError quoting
 * the text.
 */
#include "StrConv.h"

#include <gtest/gtest.h>

#include "SysUtils.h"

TEST(StrConv, IntegerTexts) {
  struct Case {
    const char* Text;
    bool Ok;
    int32_t Value;
  } Cases[] = {
      {"0", true, 0},          {"-17", true, -17},       {"+5", true, 5},
      {"  42", true, 42},      {"$FF", true, 255},       {"0x10", true, 16},
      {"$FFFFFFFF", true, -1}, {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"", false, 0},          {"-", false, 0},
      {"12a", false, 0},       {"4 ", false, 0},         {"$", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto& C : Cases) {
    // Hexadecimal fills 32 bits, so $FFFFFFFF gives -1, while decimal 2147483648 fails.
    int32_t V = 12345;
    EXPECT_EQ(C.Ok, TryStrToInt(C.Text, V)) << C.Text;
    if (C.Ok) EXPECT_EQ(C.Value, V) << C.Text;
    EXPECT_EQ(C.Ok ? C.Value : -9, StrToIntDef(C.Text, -9)) << C.Text;
  }
  try {
    StrToInt("x1");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ("\"x1\" is an invalid integer", E.Message());
  }
}
