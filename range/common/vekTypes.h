// vekTypes: the reference codes of the range - service branches and their
// sub-unit types, ranks, job titles, weapon types and models, times of day,
// stop conditions of an exercise, marks of a shooter and signal classes - as
// enumerations and constant tables.
//
// The ordinal of an enumeration member is the number stored in the database,
// in documents and reports. The letters and names of the tables are stored
// the same way, so they are kept byte for byte (UTF-8), odd spellings and
// names that mix Latin and Cyrillic letters included. Nothing writes the
// tables; the lookups over them live in vekCommon.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

enum TVekBranch : int32_t {
  brGroundForces,
  brAirForces,
  brNavalForces,
  brSpecialOperationsForces,
  brAssaultForces,
  brTerritorialDefenseForces,
  brOtherArmedForces,
  brBorderGuard,
  brNationalGuard,
  brNationalPolice,
  brSecurityService,
  brOtherStateAuthority
};
inline constexpr int32_t VekBranchCount = 12;

enum TVekRankCategory : int32_t { rcPrivate, rcSergeant, rcOfficer };
enum TVekRankLevel : int32_t { rlUndefined, rlJunior, rlMiddle, rlSenior };

enum TVekWeaponType : int32_t {
  wtAutomat,
  wtMachineGun,
  wtRifle,
  wtSniperRifle,
  wtPistol,
  wtSubmachineGun,
  wtPumpShotgun,
  wtTraumatic,
  wtArtillery,
  wtTankGun,
  wtRCWS
};
inline constexpr int32_t VekWeaponTypeCount = 11;

enum TVekExerciseStopOn : int32_t { esoTimeout, esoDownAll, esoHitAll, esoCarStop };
inline constexpr int32_t VekExerciseStopOnCount = 4;

// Stored as 0..3.
enum TVekRatingMark : int32_t { rmBad, rmLow, rmMiddle, rmHigh };
inline constexpr int32_t VekRatingMarkCount = 4;

enum TTimeOfDay : int32_t { todDay, todNight };

// The silhouette drawn for a target.
enum TVekTargetShape : int32_t { tshHuman, tshGunner, tshPanzer };

// Quality class of a target's radio signal.
enum TVekSignalType : int32_t { tstBad, tstAdmissible, tstGood, tstPerfect };

// Sets of the enumerations: 32-bit values, the member of ordinal i is bit i.
using TVekBranchSet = uint32_t;
using TVekWeaponTypeSet = uint32_t;
using TVekExerciseStopOnSet = uint32_t;
using TTimeOfDaySet = uint32_t;

// The set of the given members.
template <class... TEnum>
constexpr uint32_t VekSetOf(TEnum... Members) {
  return (uint32_t(0) | ... | (uint32_t(1) << static_cast<uint32_t>(Members)));
}
// True when Set holds Member.
template <class TEnum>
constexpr bool VekSetHas(uint32_t Set, TEnum Member) {
  return static_cast<uint32_t>(Member) < 32 && (Set >> static_cast<uint32_t>(Member) & 1) != 0;
}

// A row of the branch table and of the sub-unit type table.
struct TVekBrachSubUnitInfo {
  TVekBranch Branch;
  char Ident;             // one ASCII capital letter
  std::string_view Name;  // UTF-8
};

struct TVekRankInfo {
  TVekBranchSet Branches;  // the branches that use the rank
  std::string_view Name;   // UTF-8
  std::string_view Code;   // NATO grade code ("OR-1", "OF-1a"); empty for police ranks
  TVekRankCategory Category;
  TVekRankLevel Level;
};

struct TVekWeaponInfo {
  TVekWeaponType WeaponType;
  std::string_view Name;  // UTF-8
};

// Sub-unit type ids (1..42; -1 for a letter that names no type); the empty
// list means any sub-unit type.
using TVekSubUnitTypeList = std::vector<int32_t>;

// The ring of the last battery samples of a target.
using TVekBatteryLevels = std::array<uint8_t, 20>;

// One target a shooter hit: its number, the hits on it, and the points one
// hit on it was worth in the exercise that was run.
struct TVekHitTargetRec {
  uint8_t TargetID = 0;
  uint8_t Hits = 0;
  int32_t Rate = 0;

  friend bool operator==(const TVekHitTargetRec&, const TVekHitTargetRec&) = default;
};
// In the order the exercise run produced them.
using TVekHitTargetDynArray = std::vector<TVekHitTargetRec>;

// --- The tables -------------------------------------------------------------

// Indexed by TVekBranch.
extern const std::array<TVekBrachSubUnitInfo, 12> BranchTable;
// The id of a sub-unit type is its row number counted from 1. A type letter
// is unique only within its branch.
extern const std::array<TVekBrachSubUnitInfo, 42> SubUnitTypeTable;
// The id of a rank is its row number counted from 1. Some names occur in
// more than one group of branches.
extern const std::array<TVekRankInfo, 58> RankTable;
extern const std::array<std::string_view, 16> JobTitleTable;
// One letter per TVekWeaponType in ordinal order.
inline constexpr std::string_view WeaponTypeIdents = "AMRSPUOTCNW";
extern const std::array<std::string_view, 11> WeaponTypeNames;
// Grouped by weapon type in ordinal order; a few names occur under two types.
extern const std::array<TVekWeaponInfo, 125> WeaponModelTable;
// Indexed by TTimeOfDay: names, and the adverbs of report texts.
extern const std::array<std::string_view, 2> TimeOfDayNames;
extern const std::array<std::string_view, 2> TimeOfDayAdverbs;
// One letter, and one name, per TVekExerciseStopOn.
inline constexpr std::string_view StopOnIdents = "TDHC";
extern const std::array<std::string_view, 4> StopOnNames;
// Indexed by TVekRatingMark.
extern const std::array<std::string_view, 4> RatingMarkIdents;
extern const std::array<std::string_view, 4> RatingMarkTexts;
