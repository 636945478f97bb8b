/*
 * Checks TryStrToBool, which here accepts True or False in any letter case or a plain decimal
 * number, nonzero meaning true. It rejects blanks, hexadecimal and partial numbers, and takes its
 * decimal separator from the settings passed in.
 */
#include <gtest/gtest.h>

#include "FormatSettings.h"

TEST(TryStrToBool, WordsAndNumbers) {
  struct Case {
    const char* Text;
    bool Ok, Value;
  } Cases[] = {
      {"True", true, true},   {"tRUE", true, true},  {"FALSE", true, false}, {"false", true, false},
      {"1", true, true},      {"0", true, false},    {"-0", true, false},    {"+7", true, true},
      {"0.0", true, false},   {"0.5", true, true},   {"1e3", true, true},    {"0E+5", true, false},
      {".5", true, true},     {"5.", true, true},    {"", false, false},     {" 1", false, false},
      {"1 ", false, false},   {"yes", false, false}, {"Tru", false, false},  {"1e", false, false},
      {"-", false, false},    {".", false, false},   {"1,5", false, false},  {"0x1", false, false},
  };
  for (const auto& C : Cases) {
    // Starting V at the opposite of the expected value lets the test tell a failed call that
    // leaves V alone from one that writes a value.
    bool V = !C.Value;
    EXPECT_EQ(C.Ok, TryStrToBool(C.Text, V)) << C.Text;
    if (C.Ok) EXPECT_EQ(C.Value, V) << C.Text;
    else EXPECT_EQ(!C.Value, V) << C.Text << " leaves Value unchanged";
  }
}

TEST(TryStrToBool, DecimalSeparatorOfTheSettings) {
  TFormatSettings Comma;
  Comma.DecimalSeparator = ',';
  bool V = false;
  EXPECT_TRUE(TryStrToBool("0,25", V, Comma));
  EXPECT_TRUE(V);
  // Under a comma separator the period is an ordinary character, so this text fails.
  EXPECT_FALSE(TryStrToBool("0.25", V, Comma));
}
