// The process-wide default format settings of number and date texts and the
// text to Boolean conversion that reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Order of day, month and year in short date texts.
enum TDateOrder : uint8_t { doDMY, doMDY, doYMD };

// Separators and the date order used when numbers and dates are written as
// text or read from it.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  // Between day, month and year of a date text (the "/" of date patterns).
  char DateSeparator = '-';
  char TimeSeparator = ':';
  TDateOrder DateOrder = doDMY;
};

// Month names in UTF-8, January first.
struct TMonthNames {
  std::array<std::string, 12> Short = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> Long = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
};

// The settings that number writers and readers use unless they are given
// others. The library changes them only on an explicit request.
extern TFormatSettings DefaultFormatSettings;
// The platform's month names: the English ones unless the program changes them.
extern TMonthNames DefaultMonthNames;

// Converts S to a Boolean: "True" and "False" in any letter case, or a number
// (decimal integer or float with the settings' decimal separator), where
// every number but zero is True. Nothing is trimmed. False when S is none of
// these; Value is then left unchanged.
[[nodiscard]] bool TryStrToBool(std::string_view S, bool& Value, const TFormatSettings& Settings);
[[nodiscard]] bool TryStrToBool(std::string_view S, bool& Value);
