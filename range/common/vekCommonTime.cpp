#include "vekCommonTime.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Value as a count of units (PerDay of them a day) by the rule of
// DateTimeToSeconds, held to the 64-bit range.
int64_t DateTimeToUnits(TDateTime Value, int64_t PerDay) {
  if (std::isnan(Value)) return 0;
  const long double Days = std::trunc(static_cast<long double>(Value));
  const long double Fraction = std::fabs(static_cast<long double>(Value) - Days);
  const long double Units = Days * PerDay + std::nearbyint(Fraction * PerDay);
  constexpr long double Max = static_cast<long double>(std::numeric_limits<int64_t>::max());
  constexpr long double Min = static_cast<long double>(std::numeric_limits<int64_t>::min());
  if (Units >= Max) return std::numeric_limits<int64_t>::max();
  if (Units <= Min) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(Units);
}

// The time-stamp day of the date-time origin.
constexpr int64_t OriginDay = 693594;

// The seconds of Seconds after the last midnight, 0 <= result < 86400.
int64_t SecondOfDay(int64_t Seconds) {
  const int64_t S = Seconds % 86400;
  return S < 0 ? S + 86400 : S;
}

}  // namespace

void TimeToShortText(std::string& S, TDateTime Time) {
  int H = 0, M = 0, Sec = 0, Ms = 0;
  DecodeTime(Time, H, M, Sec, Ms);
  char Buf[8];
  std::snprintf(Buf, sizeof Buf, "%d:%02d", H, M);
  S = Buf;
}

TDateTime SecondsToTimeOfDay(int64_t Seconds) {
  const int64_t S = SecondOfDay(Seconds);
  return EncodeTime(static_cast<int>(S / 3600), static_cast<int>(S / 60 % 60),
                    static_cast<int>(S % 60), 0);
}

void SecondsToTimeText(std::string& S, int64_t Seconds) {
  const int64_t T = SecondOfDay(Seconds);
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%02d:%02d:%02d", static_cast<int>(T / 3600),
                static_cast<int>(T / 60 % 60), static_cast<int>(T % 60));
  S = Buf;
}

int64_t DateTimeToSeconds(TDateTime Value) { return DateTimeToUnits(Value, 86400); }

int64_t DateTimeToMSecs(TDateTime Value) { return DateTimeToUnits(Value, 86400000); }

TDateTime SecondsToDateTime(uint64_t Seconds) {
  const double Date = static_cast<double>(Seconds / 86400) - static_cast<double>(OriginDay);
  const double Time = static_cast<double>(Seconds % 86400) / 86400.0;
  // A date before the origin keeps its time of day as a positive fraction.
  return Date < 0 ? Date - Time : Date + Time;
}

void AppendSeparated(std::string& S, const std::string& Value, const std::string& Separator) {
  if (Value.empty()) return;
  if (S.empty())
    S = Value;
  else
    S += Separator + Value;
}

void AppendCommaSeparated(std::string& S, const std::string& Value) { AppendSeparated(S, Value, ","); }
