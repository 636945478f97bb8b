/*
 * Converts between TDateTime and text in the day, month and year order and the separators of a
 * TFormatSettings. Parsing scans the trimmed text once with TScan: a date, then optionally blanks
 * and a time, or else a time alone. Formatting writes the date in the same order and appends the
 * time only when it is not midnight.
 */
#include "DateConv.h"

#include <array>

#include "SysUtils.h"

namespace {

enum TDatePart { dpDay, dpMonth, dpYear };

// The order of day, month and year.
std::array<TDatePart, 3> PartsOf(TDateOrder Order) {
  switch (Order) {
    case doMDY: return {dpMonth, dpDay, dpYear};
    case doYMD: return {dpYear, dpMonth, dpDay};
    default: return {dpDay, dpMonth, dpYear};
  }
}

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

// A reader of the text from position I.
struct TScan {
  std::string_view S;
  size_t I = 0;

  bool AtEnd() const { return I >= S.size(); }
  bool Take(char C) {
    if (AtEnd() || S[I] != C) return false;
    ++I;
    return true;
  }
  // 1..MaxDigits decimal digits; Digits := how many.
  bool Number(int MaxDigits, int& V, int& Digits) {
    V = 0;
    Digits = 0;
    while (!AtEnd() && S[I] >= '0' && S[I] <= '9' && Digits < MaxDigits) {
      V = V * 10 + (S[I] - '0');
      ++Digits;
      ++I;
    }
    // A digit just after MaxDigits fails the number instead of splitting it, so "12345" is no
    // year.
    return Digits > 0 && (AtEnd() || S[I] < '0' || S[I] > '9');
  }
};

bool ReadDate(TScan& P, const TFormatSettings& Settings, TDateTime& Date) {
  int V[3], Digits[3];
  for (int K = 0; K < 3; ++K) {
    if (K > 0 && !P.Take(Settings.DateSeparator)) return false;
    if (!P.Number(4, V[K], Digits[K])) return false;
  }
  int Day = 0, Month = 0, Year = 0;
  const auto Order = PartsOf(Settings.DateOrder);
  for (int K = 0; K < 3; ++K) {
    switch (Order[size_t(K)]) {
      case dpDay: Day = V[K]; break;
      case dpMonth: Month = V[K]; break;
      // A year of one or two digits is windowed: "49" gives 2049 and "50" gives 1950; three or
      // four digits are taken as written, so "099" is year 99.
      case dpYear: Year = Digits[K] <= 2 ? (V[K] < 50 ? 2000 + V[K] : 1900 + V[K]) : V[K]; break;
    }
  }
  return TryEncodeDate(Year, Month, Day, Date);
}

bool ReadTime(TScan& P, const TFormatSettings& Settings, TDateTime& Time) {
  int H = 0, M = 0, Sec = 0, MSec = 0, Digits = 0;
  if (!P.Number(2, H, Digits) || !P.Take(Settings.TimeSeparator) || !P.Number(2, M, Digits)) return false;
  if (P.Take(Settings.TimeSeparator)) {
    if (!P.Number(2, Sec, Digits)) return false;
    if (P.Take('.')) {
      if (!P.Number(3, MSec, Digits)) return false;
      // Milliseconds are scaled by their digit count: ".5" gives 500 and ".05" gives 50.
      for (; Digits < 3; ++Digits) MSec *= 10;
    }
  }
  // Only a result under one whole day is accepted.
  return TryEncodeTime(H, M, Sec, MSec, Time) && Time < 1.0;
}

std::string TwoDigits(int V) { return Format("%.2d", V); }

}  // namespace

bool TryStrToDateTime(std::string_view S, TDateTime& Value, const TFormatSettings& Settings) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  TScan P{S};
  TDateTime Date = 0, Time = 0;
  if (ReadDate(P, Settings, Date)) {
    if (!P.AtEnd()) {
      const size_t Before = P.I;
      while (!P.AtEnd() && IsBlank(S[P.I])) ++P.I;
      // A time after a date needs at least one blank before it.
      if (P.I == Before || !ReadTime(P, Settings, Time)) return false;
    }
  } else {
    // ReadDate may have advanced P before failing, so the time is read from the start.
    P.I = 0;
    if (!ReadTime(P, Settings, Time)) return false;
  }
  if (!P.AtEnd()) return false;
  // A negative date carries its time as a fraction further from zero: date -1 at 06:00 gives
  // -1.25.
  Value = Date >= 0 ? Date + Time : Date - Time;
  return true;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, DefaultFormatSettings);
}

std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings) {
  int Y, M, D;
  DecodeDate(Value, Y, M, D);
  std::string R;
  for (TDatePart Part : PartsOf(Settings.DateOrder)) {
    if (!R.empty()) R += Settings.DateSeparator;
    R += Part == dpDay ? TwoDigits(D) : Part == dpMonth ? TwoDigits(M) : Format("%.4d", Y);
  }
  int H, Mi, S, MS;
  DecodeTime(Value, H, Mi, S, MS);
  // Milliseconds count towards writing a time, but are not written.
  if (H != 0 || Mi != 0 || S != 0 || MS != 0) {
    const std::string Sep(1, Settings.TimeSeparator);
    R += ' ' + TwoDigits(H) + Sep + TwoDigits(Mi) + Sep + TwoDigits(S);
  }
  return R;
}

std::string DateTimeToStr(TDateTime Value) { return DateTimeToStr(Value, DefaultFormatSettings); }
