#include "DateConv.h"

#include <algorithm>
#include <cmath>

#include "SysUtils.h"

namespace {

enum TDatePart { dpDay, dpMonth, dpYear };

// The order of day, month and year in Format (day, month, year when one is missing).
std::array<TDatePart, 3> DateOrder(const std::string& Format) {
  const auto At = [&](char Lower) {
    const size_t I = Format.find_first_of(std::string{Lower, char(Lower - 32)});
    return I == std::string::npos ? Format.size() : I;
  };
  const size_t D = At('d'), M = At('m'), Y = At('y');
  if (D == Format.size() || M == Format.size() || Y == Format.size()) return {dpDay, dpMonth, dpYear};
  std::array<std::pair<size_t, TDatePart>, 3> Parts{{{D, dpDay}, {M, dpMonth}, {Y, dpYear}}};
  std::sort(Parts.begin(), Parts.end());
  return {Parts[0].second, Parts[1].second, Parts[2].second};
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
  const auto Order = DateOrder(Settings.ShortDateFormat);
  for (int K = 0; K < 3; ++K) {
    switch (Order[size_t(K)]) {
      case dpDay: Day = V[K]; break;
      case dpMonth: Month = V[K]; break;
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
      for (; Digits < 3; ++Digits) MSec *= 10;
    }
  }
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
      if (P.I == Before || !ReadTime(P, Settings, Time)) return false;
    }
  } else {
    P.I = 0;
    if (!ReadTime(P, Settings, Time)) return false;
  }
  if (!P.AtEnd()) return false;
  Value = Date >= 0 ? Date + Time : Date - Time;
  return true;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, DefaultFormatSettings);
}

std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings) {
  int Y, M, D;
  DecodeDate(Value, Y, M, D);
  const std::string& F = Settings.ShortDateFormat;
  std::string R;
  for (size_t I = 0; I < F.size();) {
    const char C = F[I];
    const char Lower = C >= 'A' && C <= 'Z' ? char(C + 32) : C;
    size_t N = 1;
    while (I + N < F.size() && (F[I + N] == C)) ++N;
    switch (Lower) {
      case 'd': R += N == 1 ? IntToStr(D) : TwoDigits(D); break;
      case 'm':
        if (N >= 3 && M >= 1)
          R += N == 3 ? Settings.ShortMonthNames[size_t(M - 1)] : Settings.LongMonthNames[size_t(M - 1)];
        else
          R += N == 1 ? IntToStr(M) : TwoDigits(M);
        break;
      case 'y': R += N <= 2 ? TwoDigits(Y % 100) : Format("%.4d", Y); break;
      case '/': R.append(N, Settings.DateSeparator); break;
      default: R.append(N, C); break;
    }
    I += N;
  }
  int H, Mi, S, MS;
  DecodeTime(Value, H, Mi, S, MS);
  if (H != 0 || Mi != 0 || S != 0 || MS != 0) {
    const std::string Sep(1, Settings.TimeSeparator);
    R += ' ' + TwoDigits(H) + Sep + TwoDigits(Mi) + Sep + TwoDigits(S);
  }
  return R;
}

std::string DateTimeToStr(TDateTime Value) { return DateTimeToStr(Value, DefaultFormatSettings); }
