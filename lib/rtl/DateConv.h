// The platform's conversions between date-time values and their texts under
// format settings: short dates in the settings' date order with their date
// separator, and times "h:n[:s[.z]]" with their time separator.
#pragma once

#include <string>
#include <string_view>

#include "DateUtils.h"
#include "FormatSettings.h"

// Reads a date ("5-3-2025" in the order of DateOrder; a year of one or
// two digits lies in 1950..2049), optionally followed by blanks and a time
// ("10:30", "10:30:15", "10:30:15.250"), or a time alone; blanks around the
// text are allowed. False, Value unchanged, for anything else or an
// impossible date or time.
[[nodiscard]] bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings);
[[nodiscard]] bool TryStrToDateTime(std::string_view S, TDateTime& Value);
// The date as two-digit day and month and four-digit year in DateOrder
// ("05-03-2025"), then a blank and "hh:nn:ss" when the value has a time of day.
std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings);
std::string DateTimeToStr(TDateTime Value);
