// vekInitRules: the rules behind the session set-up dialog that need no
// window - the half-hour list of start times and how a clock time is rounded
// onto it, the illumination list and its flags, day and night from the
// daylight hours of a locality, and the condition that picks the exercises
// suiting a time of day, the weapons and the sub-unit type of a sub-unit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "DBConnection.h"
#include "DBQuery.h"
#include "DBSqlConst.h"
#include "DateUtils.h"
#include "vekTypes.h"

// --- Start times ---------------------------------------------------------------

// The start time list: the 48 half hours of a day.
inline constexpr int32_t StartTimeCount = 48;
// "00:00", "00:30" ... "23:30" for 0..47.
[[nodiscard]] std::string StartTimeText(int32_t Index);
// The item of a clock time: hours x 2, plus 1 from 15 minutes on, plus 1 more
// above 45 minutes; the 48th (from 23:46 on) wraps to 0, "00:00".
[[nodiscard]] int32_t StartTimeIndex(TDateTime Time);
// The time of day of an item (Index div 2 hours, 30 minutes for an odd
// index); 0 for an index outside the list.
[[nodiscard]] TDateTime StartTimeOfIndex(int32_t Index);

// --- Illumination ----------------------------------------------------------------

// The illumination list: "no illumination", then one item per flag.
inline constexpr int32_t ImitationItemCount = 8;
extern const std::array<std::string_view, ImitationItemCount> ImitationNames;
// The flag of an item: 0 for item 0 (and outside the list), else 1 shifted
// left by the item's position minus one.
[[nodiscard]] uint8_t ImitationFlagOfIndex(int32_t Index);
// The item of a stored flag set: the item of its lowest set flag; 0 for none
// and for flags the list does not offer.
[[nodiscard]] int32_t ImitationIndexOfFlags(uint32_t Flags);

// --- Day and night -----------------------------------------------------------------

// The daylight hours of one day at one place, in minutes after local
// midnight. Unknown without a locality. A polar day runs from 0 to 1440, a
// polar night from 0 to 0. Where the local clock is far from the sun, the
// sunset may come before the sunrise on the clock: the day then runs over
// midnight.
struct TDaylight {
  bool Known = false;
  int32_t Sunrise = 0;
  int32_t Sunset = 0;
};

// The daylight hours of Date at a place (CalcSunriseSunset, local time).
[[nodiscard]] TDaylight DaylightAt(TDateTime Date, double Latitude, double Longitude);
// Night when the start lies before sunrise or at or after sunset (within the
// day that the two times bound); without known hours, night when the start
// hour is below 6 or above 18.
[[nodiscard]] TTimeOfDay TimeOfDayAt(TDateTime StartTime, const TDaylight& Daylight);
// "Денний час: 06:40 - 17:20" (a polar day ends at "24:00").
[[nodiscard]] std::string DaylightHoursText(const TDaylight& Daylight);

// --- Exercises offered ------------------------------------------------------------------

// A condition on the Exercise table with the values of its parameters.
struct TExerciseFilter {
  TSQLConst Where;
  TDBParamValues Params;
};

// The exercises that suit the session: their times of day allow TimeOfDay;
// with weapons given, they accept any weapon or one of them; with a
// sub-unit type (SubUnitTypeID above 0), they accept any type, name the
// type after its branch letter and ":", or name its branch alone (every type
// of the branch). The branch and type letters come from ViewSubUnitType;
// only letters A-Z are used, otherwise only exercises for any type pass.
[[nodiscard]] TExerciseFilter ExerciseFilter(TDBConnection& Connection, TTimeOfDay TimeOfDay,
                                             TVekWeaponTypeSet WeaponTypes, int32_t SubUnitTypeID);
