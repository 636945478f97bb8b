/*
 * Converts between calendar dates and times and TDateTime, a double counting days from 1899-12-30
 * with the time of day as its fraction. Encoding counts days from 0001-01-01 in DaysFromCivil and
 * subtracts DateDelta. DecodeDate reverses that by splitting the day count into 400-, 100-, 4- and
 * 1-year cycles. Now reads the local clock unless SetNowHook installed a replacement, and Date and
 * Time split its result. The Try forms return false where the Encode forms throw EConvertError.
 */
#include "DateUtils.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

#include "SysUtils.h"

namespace {

TDateTime (*NowHook)() = nullptr;

// Days from 0001-01-01 to 1899-12-30.
constexpr int64_t DateDelta = 693594;

int64_t DaysFromCivil(int Y, int M, int D) {
  // Days since 0001-01-01 (day 1 = 0001-01-01), proleptic Gregorian.
  int64_t Days = 0;
  int64_t Yy = Y - 1;
  // Whole years before Y with their leap days; for 2025-01-01 this gives 739251, plus day 1 is
  // 739252, and minus DateDelta is 45658.
  Days = Yy * 365 + Yy / 4 - Yy / 100 + Yy / 400;
  static const int Cum[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  Days += Cum[M - 1] + D;
  // Cum assumes a 28-day February, so the leap day is added only for months after it.
  if (M > 2 && IsLeapYear(Y)) ++Days;
  return Days;
}

}  // namespace

bool IsLeapYear(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

int DaysInAMonth(int Y, int M) {
  static const int D[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (M < 1 || M > 12) return 0;
  return M == 2 && IsLeapYear(Y) ? 29 : D[M - 1];
}

bool TryEncodeDate(int Y, int M, int D, TDateTime& Date) {
  if (Y < 1 || Y > 9999 || M < 1 || M > 12 || D < 1 || D > DaysInAMonth(Y, M)) return false;
  Date = static_cast<double>(DaysFromCivil(Y, M, D) - DateDelta);
  return true;
}

TDateTime EncodeDate(int Y, int M, int D) {
  TDateTime R;
  if (!TryEncodeDate(Y, M, D, R)) throw EConvertError("Invalid argument to date encode");
  return R;
}

bool TryEncodeTime(int H, int Mi, int S, int Ms, TDateTime& T) {
  if (H < 0 || H > 23 || Mi < 0 || Mi > 59 || S < 0 || S > 59 || Ms < 0 || Ms > 999) {
    // 24:00:00.000 is accepted as the end of the day.
    if (!(H == 24 && Mi == 0 && S == 0 && Ms == 0)) return false;
  }
  // 24:00 yields exactly 1.0, the start of the next day.
  T = ((H * 3600000.0) + Mi * 60000.0 + S * 1000.0 + Ms) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int H, int Mi, int S, int Ms) {
  TDateTime R;
  if (!TryEncodeTime(H, Mi, S, Ms, R)) throw EConvertError("Invalid argument to time encode");
  return R;
}

TDateTime EncodeDateTime(int Y, int M, int D, int H, int Mi, int S, int Ms) {
  TDateTime Dt = EncodeDate(Y, M, D);
  TDateTime Tm = EncodeTime(H, Mi, S, Ms);
  // Before 1899-12-30 the time is subtracted, so the fraction's magnitude is still the time of
  // day; DecodeTime takes fabs to match.
  return Dt >= 0 ? Dt + Tm : Dt - Tm;
}

void DecodeDate(TDateTime Dt, int& Y, int& M, int& D) {
  // Values outside the calendar (NaN, infinities, beyond year 9999) decode as no date.
  if (!(Dt > -DateDelta && Dt < 2958466.0)) {
    Y = M = D = 0;
    return;
  }
  // trunc goes toward zero, so -0.5 lands on day 0 (1899-12-30) with a time of 12:00.
  int64_t Days = static_cast<int64_t>(std::trunc(Dt)) + DateDelta;  // 1 = 0001-01-01
  if (Days <= 0) {
    Y = M = D = 0;
    return;
  }
  int64_t N = Days - 1;
  int64_t Y400 = N / 146097; N %= 146097;
  int64_t Y100 = N / 36524; if (Y100 == 4) Y100 = 3; N -= Y100 * 36524;
  int64_t Y4 = N / 1461; N %= 1461;
  int64_t Y1 = N / 365; if (Y1 == 4) Y1 = 3; N -= Y1 * 365;
  Y = static_cast<int>(Y400 * 400 + Y100 * 100 + Y4 * 4 + Y1 + 1);
  M = 1;
  // N is the 0-based day within year Y.
  while (N >= DaysInAMonth(Y, M)) {
    N -= DaysInAMonth(Y, M);
    ++M;
  }
  D = static_cast<int>(N + 1);
}

void DecodeTime(TDateTime Dt, int& H, int& Mi, int& S, int& Ms) {
  double Frac = std::fabs(Dt - std::trunc(Dt));
  int64_t T = static_cast<int64_t>(std::llround(Frac * MSecsPerDay));
  // Rounding just before midnight can reach a whole day; it is clamped to 23:59:59.999 instead.
  if (T >= 86400000) T = 86399999;
  H = static_cast<int>(T / 3600000); T %= 3600000;
  Mi = static_cast<int>(T / 60000); T %= 60000;
  S = static_cast<int>(T / 1000);
  Ms = static_cast<int>(T % 1000);
}

void DecodeDateTime(TDateTime Dt, int& Y, int& M, int& D, int& H, int& Mi, int& S, int& Ms) {
  DecodeDate(Dt, Y, M, D);
  DecodeTime(Dt, H, Mi, S, Ms);
}

int DayOfWeek(TDateTime Dt) {
  if (!std::isfinite(Dt) || std::fabs(Dt) > 1e15) return 0;
  int64_t Days = static_cast<int64_t>(std::trunc(Dt));
  // 1899-12-30 was a Saturday (7).
  int64_t W = ((Days % 7) + 7 + 6) % 7;
  return static_cast<int>(W) + 1;
}

TDateTime Now() {
  if (NowHook) return NowHook();
  timeval Tv{};
  gettimeofday(&Tv, nullptr);
  time_t Sec = Tv.tv_sec;
  tm L{};
  localtime_r(&Sec, &L);
  // tm_year counts from 1900 and tm_mon from 0; microseconds are truncated to milliseconds.
  return EncodeDate(L.tm_year + 1900, L.tm_mon + 1, L.tm_mday) +
         EncodeTime(L.tm_hour, L.tm_min, L.tm_sec > 59 ? 59 : L.tm_sec, static_cast<int>(Tv.tv_usec / 1000));  // a leap second counts as :59
}

TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() { TDateTime N = Now(); return N - std::trunc(N); }
void SetNowHook(TDateTime (*Hook)()) { NowHook = Hook; }

TDateTime UnixToDateTime(int64_t Seconds) {
  // For example, 86400 seconds gives 25570.0, 1970-01-02.
  return static_cast<double>(UnixDateDelta) + static_cast<double>(Seconds) / 86400.0;
}

int64_t DateTimeToUnix(TDateTime D) {
  // llround absorbs the floating error in the fraction, giving the nearest whole second.
  return static_cast<int64_t>(std::llround((D - static_cast<double>(UnixDateDelta)) * 86400.0));
}
