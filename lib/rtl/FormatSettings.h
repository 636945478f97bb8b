// The process-wide default format settings of number texts and the text to
// Boolean conversion that reads them.
#pragma once

#include <string_view>

// Separators used when numbers and dates are written as text or read from it.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  // Between day, month and year of a date text (the "/" of date patterns).
  char DateSeparator = '-';
};

// The settings that number writers and readers use unless they are given
// others. The library changes them only on an explicit request.
extern TFormatSettings DefaultFormatSettings;

// Converts S to a Boolean: "True" and "False" in any letter case, or a number
// (decimal integer or float with the settings' decimal separator), where
// every number but zero is True. Nothing is trimmed. False when S is none of
// these; Value is then left unchanged.
bool TryStrToBool(std::string_view S, bool& Value, const TFormatSettings& Settings);
bool TryStrToBool(std::string_view S, bool& Value);
