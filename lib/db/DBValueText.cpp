/*
 * Converts between the server's text forms of values and the program's numbers and dates, and
 * back. The readers raise EConvertError through RaiseDBConvertError. DBTextToInt64 falls back on
 * TryDBTextToFloat when the text is not a plain integer. DBTextToDateTime splits the text with the
 * local Digits and ParseTimeText helpers. On the writing side, DBTemporalText and DBFloatText turn
 * binary values into text with TwoDigits and ShortestText, and DBMysqlTime fills a client-library
 * time structure from a TDateTime.
 */
#include "DBValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "SysUtils.h"

// --- Reading texts -------------------------------------------------------------

void RaiseDBConvertError(const char* What, const std::string& S) {
  throw EConvertError(Format("'%s' is not a valid %s", S, What));
}

// std::from_chars does not accept a leading '+', so one is skipped here. The check B != E then
// rejects both "" and a lone "+".
bool TryDBTextToFloat(const std::string& S, double& V) {
  const char* B = S.data();
  const char* E = B + S.size();
  if (B != E && *B == '+') ++B;
  auto R = std::from_chars(B, E, V);
  // The whole text must be consumed, so "12x" fails even though "12" parses.
  return R.ec == std::errc() && R.ptr == E && B != E;
}

int64_t DBTextToInt64(const std::string& S) {
  int64_t V = 0;
  // Tried first so that integers beyond a double's exact range keep every digit; "+5" fails here
  // and is read by the fallback below.
  auto R = std::from_chars(S.data(), S.data() + S.size(), V);
  if (R.ec == std::errc() && R.ptr == S.data() + S.size() && !S.empty()) return V;
  double D = 0;
  if (TryDBTextToFloat(S, D) && std::isfinite(D)) {
    // Under the default rounding mode this rounds half to even: "2.5" gives 2 and "3.5" gives 4.
    // The isfinite test rejects "inf" and "nan", which from_chars accepts.
    D = std::nearbyint(D);
    // The bounds are -2^63 inclusive and 2^63 exclusive, since 2^63 itself does not fit; casting
    // an out-of-range double would be undefined.
    if (D >= -9223372036854775808.0 && D < 9223372036854775808.0) return static_cast<int64_t>(D);
  }
  RaiseDBConvertError("integer value", S);
}

namespace {

// Reads N digits at S[P] into V.
bool Digits(const std::string& S, std::size_t P, std::size_t N, int& V) {
  // With N = 0 this succeeds with V = 0; ParseTimeText rules that case out with its Colon == P
  // test.
  if (P + N > S.size()) return false;
  V = 0;
  for (std::size_t I = P; I < P + N; ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    V = V * 10 + (S[I] - '0');
  }
  return true;
}

// "[-]h...h:mm:ss[.f]" from S[P] as a span of days.
bool ParseTimeText(const std::string& S, std::size_t P, double& Days) {
  bool Neg = false;
  if (P < S.size() && S[P] == '-') {
    Neg = true;
    ++P;
  }
  const std::size_t Colon = S.find(':', P);
  if (Colon == std::string::npos || Colon == P || Colon - P > 4) return false;
  int H = 0, M = 0, Sec = 0;
  // The length test comes before S[Colon + 3] is read, so a short text such as "1:2" fails without
  // reading past the end.
  if (!Digits(S, P, Colon - P, H) || !Digits(S, Colon + 1, 2, M) || S.size() < Colon + 6 ||
      S[Colon + 3] != ':' || !Digits(S, Colon + 4, 2, Sec) || M > 59 || Sec > 59)
    return false;
  std::size_t Q = Colon + 6;
  int MSec = 0;
  if (Q < S.size()) {
    if (S[Q] != '.') return false;
    // The digits are weighted 100, 10, 1 and then 0, so only milliseconds count: ".1234" gives 123
    // ms. Later digits are still checked.
    int Scale = 100;
    for (++Q; Q < S.size(); ++Q) {
      if (S[Q] < '0' || S[Q] > '9') return false;
      MSec += (S[Q] - '0') * Scale;
      Scale /= 10;
    }
  }
  // Hours are not limited to 24, so "25:30:00" gives more than one day.
  Days = ((H * 3600.0 + M * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
  if (Neg) Days = -Days;
  return true;
}

std::string TwoDigits(unsigned V) {
  // Only the last two decimal digits are kept: 123 gives "23".
  char B[3] = {char('0' + V / 10 % 10), char('0' + V % 10), 0};
  return B;
}

template <class T>
std::string ShortestText(T V) {
  char B[64];
  // Without a format argument, to_chars writes the shortest text that reads back as the same
  // value.
  auto R = std::to_chars(B, B + sizeof B, V);
  return std::string(B, R.ptr);
}

}  // namespace

TDateTime DBTextToDateTime(const std::string& S) {
  int Y = 0, Mo = 0, D = 0;
  if (S.size() >= 10 && S[4] == '-' && S[7] == '-' && Digits(S, 0, 4, Y) && Digits(S, 5, 2, Mo) &&
      Digits(S, 8, 2, D)) {
    double Time = 0;
    // After a date, only " " followed by a time of day in [0, 1) is accepted; "-01:00:00" and
    // "24:00:00" both fail.
    if (S.size() > 10 && (S[10] != ' ' || !ParseTimeText(S, 11, Time) || Time < 0 || Time >= 1))
      RaiseDBConvertError("date and time", S);
    // Checked before TryEncodeDate, which would reject the zero date; any time after it is
    // dropped.
    if (Y == 0 && Mo == 0 && D == 0) return 0;
    TDateTime Date = 0;
    if (!TryEncodeDate(Y, Mo, D, Date)) RaiseDBConvertError("date and time", S);
    // For example, date -1 with time 0.25 gives -1.25.
    return Date >= 0 ? Date + Time : Date - Time;  // before 1899-12-30 the time counts back
  }
  double Time = 0;
  if (!ParseTimeText(S, 0, Time)) RaiseDBConvertError("date and time", S);
  return Time;
}

// --- Writing texts -------------------------------------------------------------

std::string DBTemporalText(const MYSQL_TIME& T, enum_field_types Type, unsigned Decimals) {
  std::string S;
  if (Type != MYSQL_TYPE_TIME) {
    std::string Y = std::to_string(T.year);
    // Short years are padded to four digits: 987 gives "0987".
    S = std::string(Y.size() < 4 ? 4 - Y.size() : 0, '0') + Y + "-" + TwoDigits(T.month) + "-" +
        TwoDigits(T.day);
    if (Type == MYSQL_TYPE_DATE || Type == MYSQL_TYPE_NEWDATE) return S;
    S += ' ';
  } else if (T.neg) {
    S += '-';
  }
  const unsigned long long Hours =
      Type == MYSQL_TYPE_TIME ? static_cast<unsigned long long>(T.day) * 24 + T.hour : T.hour;
  S += Hours < 10 ? "0" + std::to_string(Hours) : std::to_string(Hours);
  S += ":" + TwoDigits(T.minute) + ":" + TwoDigits(T.second);
  if (Decimals > 0 && Decimals <= 6) {
    std::string F = std::to_string(T.second_part);
    // second_part is padded to six digits and then cut: 5000 with 3 decimals gives "005000" and
    // then "005".
    F.insert(0, 6 - std::min<std::size_t>(6, F.size()), '0');
    S += "." + F.substr(0, Decimals);
  }
  return S;
}

std::string DBFloatText(float V) { return ShortestText(V); }

std::string DBFloatText(double V) { return ShortestText(V); }

MYSQL_TIME DBMysqlTime(TDateTime V) {
  int Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(V, Y, Mo, D, H, Mi, S, Ms);
  MYSQL_TIME T;
  // The memset leaves neg and all unset fields zero. Milliseconds become microseconds below.
  std::memset(&T, 0, sizeof T);
  T.year = static_cast<unsigned>(Y);
  T.month = static_cast<unsigned>(Mo);
  T.day = static_cast<unsigned>(D);
  T.hour = static_cast<unsigned>(H);
  T.minute = static_cast<unsigned>(Mi);
  T.second = static_cast<unsigned>(S);
  T.second_part = static_cast<unsigned long>(Ms) * 1000;
  T.time_type = MYSQL_TIMESTAMP_DATETIME;
  return T;
}
