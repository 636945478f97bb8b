/*
 * Implements the rules of the session set-up dialog that need no window: the half-hour start time
 * list and how a clock time is rounded onto it, the illumination items and their one-bit flags,
 * day or night from a locality's sunrise and sunset, and the SQL condition with bound values that
 * picks exercises. Every clock value passes through ClockMinutes as minutes after midnight, so
 * dates and seconds never change a result. ExerciseFilter is the only part that reads the
 * database, for the branch and type letters of a sub-unit type.
 */
#include "vekInitRules.h"

#include <optional>

#include "vekCommon.h"
#include "vekDBUtils.h"

namespace {

// A polar day's sunset, so that every start from 0 to 1439 minutes falls before it.
constexpr int32_t MinutesPerDay = 24 * 60;

// The hours and minutes of a time of day (the date and the seconds dropped)
// as minutes after midnight.
int32_t ClockMinutes(TDateTime Time) {
  int H = 0, M = 0, S = 0, MS = 0;
  DecodeTime(Time, H, M, S, MS);
  return H * 60 + M;
}

// Correct only for 0..99; ClockText passes minutes below 60 and hours up to 24 (a polar day's 1440
// gives "24:00").
std::string TwoDigits(int32_t N) { return std::string{static_cast<char>('0' + N / 10), static_cast<char>('0' + N % 10)}; }

std::string ClockText(int32_t Minutes) { return TwoDigits(Minutes / 60) + ":" + TwoDigits(Minutes % 60); }

// Only one letter A-Z passes, so the pattern built in ExerciseFilter holds no characters beyond
// those it adds itself.
bool IsCapitalLetter(const std::string& S) { return S.size() == 1 && S[0] >= 'A' && S[0] <= 'Z'; }

}  // namespace

// --- Start times ---------------------------------------------------------------

std::string StartTimeText(int32_t Index) { return ClockText(Index * 30); }

// Worked cases: 07:14 gives 14 ("07:00"), 07:15 and 07:45 give 15 ("07:30"), 07:46 gives 16
// ("08:00"), and 23:46 gives 48, which wraps to 0.
int32_t StartTimeIndex(TDateTime Time) {
  const int32_t M = ClockMinutes(Time);
  const int32_t Hours = M / 60, Minutes = M % 60;
  int32_t Index = Hours * 2;
  if (Minutes >= 15) ++Index;
  if (Minutes > 45) ++Index;
  return Index >= StartTimeCount ? 0 : Index;
}

TDateTime StartTimeOfIndex(int32_t Index) {
  if (Index < 0 || Index >= StartTimeCount) return 0;
  // Index 47 gives 23:30; an index outside the list gives 0, the same time as item 0.
  return EncodeTime(Index / 2, Index % 2 == 1 ? 30 : 0, 0, 0);
}

// --- Illumination ----------------------------------------------------------------

const std::array<std::string_view, ImitationItemCount> ImitationNames = {
    "Без підсвітлення",           "Ліхтар (Підсвітлення)", "Імітація гранати",  "Імітація кулемету",
    "Інфра-червоне підсвітлення", "Теплове підсвітлення",  "Звукова імітація", "Пірозапал"};

uint8_t ImitationFlagOfIndex(int32_t Index) {
  // Item 1 gives 0x01 and item 7 gives 0x40, so seven bits cover the list and the result fits
  // uint8_t.
  if (Index < 1 || Index >= ImitationItemCount) return 0;
  return static_cast<uint8_t>(1u << (Index - 1));
}

// Scans from bit 0 upward, so flags 0x06 give item 2; bits 7 and above are never looked at.
int32_t ImitationIndexOfFlags(uint32_t Flags) {
  for (int32_t I = 1; I < ImitationItemCount; ++I)
    if (Flags & (1u << (I - 1))) return I;
  return 0;
}

// --- Day and night -----------------------------------------------------------------

TDaylight DaylightAt(TDateTime Date, double Latitude, double Longitude) {
  std::optional<TDateTime> Rise, Set;
  TDaylight D;
  // Known is set before the switch, so polar day and polar night count as known; a polar night
  // keeps 0 to 0, an empty day, so every start is night.
  D.Known = true;
  switch (CalcSunriseSunset(Date, Latitude, Longitude, Rise, Set)) {
    case spRisesAndSets:
      D.Sunrise = ClockMinutes(*Rise);
      D.Sunset = ClockMinutes(*Set);
      break;
    case spPolarDay:
      D.Sunset = MinutesPerDay;
      break;
    case spPolarNight:
      break;
  }
  return D;
}

TTimeOfDay TimeOfDayAt(TDateTime StartTime, const TDaylight& Daylight) {
  const int32_t Start = ClockMinutes(StartTime);
  if (!Daylight.Known) {
    const int32_t Hour = Start / 60;
    return Hour < 6 || Hour > 18 ? todNight : todDay;
  }
  // With sunset before sunrise on the clock, e.g. 22:00 (1320) to 10:00 (600), the day wraps
  // midnight: 23:00 and 09:00 are day, 12:00 is night.
  const bool Day = Daylight.Sunrise <= Daylight.Sunset
                       ? Start >= Daylight.Sunrise && Start < Daylight.Sunset
                       : Start >= Daylight.Sunrise || Start < Daylight.Sunset;
  return Day ? todDay : todNight;
}

std::string DaylightHoursText(const TDaylight& Daylight) {
  return "Денний час: " + ClockText(Daylight.Sunrise) + " - " + ClockText(Daylight.Sunset);
}

// --- Exercises offered ------------------------------------------------------------------

TExerciseFilter ExerciseFilter(TDBConnection& Connection, TTimeOfDay TimeOfDay,
                               TVekWeaponTypeSet WeaponTypes, int32_t SubUnitTypeID) {
  TExerciseFilter F;
  // A null TimesOfDay counts as "*", so such an exercise passes both by day and by night.
  F.Where = TimeOfDay == todNight ? TSQLConst("(ifnull(TimesOfDay,\"*\") in (\"*\",\"N\"))")
                                  : TSQLConst("(ifnull(TimesOfDay,\"*\") in (\"*\",\"D\"))");
  if (WeaponTypes != 0) {
    std::string Letters;
    WeaponTypesToIdents(Letters, WeaponTypes);
    TSQLConst Part = "(WeaponTypes=\"*\"";
    // One parameter per weapon letter, matched with %letter% anywhere in WeaponTypes; with no
    // weapons given no weapon condition is added at all.
    for (size_t I = 0; I < Letters.size(); ++I) {
      const TSQLConst Name = TSQLConst("Weapon") + static_cast<int64_t>(I);
      Part += TSQLConst(" or WeaponTypes like :") + Name;
      F.Params.push_back({Name.Str(), std::string("%") + Letters[I] + "%"});
    }
    F.Where += TSQLConst(" and ") + Part + ")";
  }
  if (SubUnitTypeID > 0) {
    std::string Branch, Type;
    TDBQuery Q(&Connection);
    if (LookupRecord(Q, "ViewSubUnitType", "BranchIdent,SubUnitTypeIdent", "idSubUnitType", SubUnitTypeID)) {
      Branch = Q.FieldByName("BranchIdent").AsString();
      Type = Q.FieldByName("SubUnitTypeIdent").AsString();
    }
    // A type record not found leaves both strings empty, which fails this test.
    if (IsCapitalLetter(Branch) && IsCapitalLetter(Type)) {
      // For branch "A" and type "B" the pattern is A:[A-Z]*B|(^|,)A(,|$), which matches "A:CB" and
      // "X,A".
      F.Where += " and (SubUnitTypes=\"*\" or SubUnitTypes rlike :SubUnitTypes)";
      // The type among its branch's letters, or the branch alone: all its types.
      F.Params.push_back({"SubUnitTypes", Branch + ":[A-Z]*" + Type + "|(^|,)" + Branch + "(,|$)"});
    } else {
      F.Where += " and (SubUnitTypes=\"*\")";
    }
  }
  return F;
}
