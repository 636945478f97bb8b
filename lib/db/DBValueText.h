// DBValueText: the texts of database values, both ways and without a server.
// A dataset holds every cell as the server's text form of its value; the
// fields read numbers and dates from these texts, and the values a prepared
// statement returns in binary form are written as the same texts, so that a
// prepared statement and a plain one read alike.
#pragma once

#include <mysql.h>

#include <cstdint>
#include <string>

#include "DateUtils.h"

// --- Reading texts -------------------------------------------------------------

// Raises EConvertError "'<S>' is not a valid <What>".
[[noreturn]] void RaiseDBConvertError(const char* What, const std::string& S);
// A whole number, or a decimal fraction rounded half to even; raises
// EConvertError "'%s' is not a valid integer value" for any other text and
// for a number outside the 64-bit range.
[[nodiscard]] int64_t DBTextToInt64(const std::string& S);
// V := the floating-point number S (a leading "+" allowed, nothing after the
// number); False, V undefined, when S is none.
[[nodiscard]] bool TryDBTextToFloat(const std::string& S, double& V);
// "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss[.f]" or a time "[-]h:mm:ss[.f]" (a span
// of days, hours up to 4 digits); the zero date gives 0, and a date before
// 1899-12-30 counts its time of day back. Raises EConvertError "'%s' is not a
// valid date and time" for anything else.
[[nodiscard]] TDateTime DBTextToDateTime(const std::string& S);

// --- Writing texts -------------------------------------------------------------

// The server's text form of a temporal value of that column type (DATE,
// TIME - hours beyond 24 and negative spans included - or DATETIME and
// TIMESTAMP) with Decimals digits of fractions of a second (0..6).
[[nodiscard]] std::string DBTemporalText(const MYSQL_TIME& T, enum_field_types Type, unsigned Decimals);
// The shortest text that reads back as the same number.
[[nodiscard]] std::string DBFloatText(float V);
[[nodiscard]] std::string DBFloatText(double V);
// A date and time as the client library's DATETIME value.
[[nodiscard]] MYSQL_TIME DBMysqlTime(TDateTime V);
