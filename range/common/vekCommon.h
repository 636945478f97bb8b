// vekCommon: lookups over the reference tables of vekTypes, and the short
// texts that carry reference codes: sub-unit type specs, times of day, stop
// conditions, mark names and the list of targets a shooter hit. With it come
// the program and browser starts (vekCommonPrograms.h), sunrise and sunset
// (vekCommonSun.h) and the time texts and conversions (vekCommonTime.h).
//
// Every routine is a plain function without state. Letters are single ASCII
// characters; a letter argument outside ASCII names nothing. Names compare
// ignoring case by Unicode simple case folding (Cyrillic included), which does
// not depend on the user's locale.
#pragma once

#include <cstdint>
#include <string>

#include "Graphics.h"
#include "vekCommonPrograms.h"
#include "vekCommonSun.h"
#include "vekCommonTime.h"
#include "vekNelp2Types.h"
#include "vekTypes.h"

// --- Branches and sub-unit types --------------------------------------------

// The branch whose letter is exactly Ident (no case folding).
[[nodiscard]] bool BranchByIdent(char Ident, TVekBranch& Branch);
// The number of sub-unit types of the branch.
[[nodiscard]] int32_t BranchSubUnitTypeCount(TVekBranch Branch);
// The id of the first sub-unit type of the branch; -1 when none.
[[nodiscard]] int32_t FirstSubUnitTypeOf(TVekBranch Branch);
// FirstSubUnitTypeOf the branch with that letter; -1 for an unknown letter.
[[nodiscard]] int32_t FirstSubUnitTypeByBranchIdent(char Ident);
// The id of the type with exactly that letter in the branch; -1 when none.
[[nodiscard]] int32_t SubUnitTypeOf(TVekBranch Branch, char Ident);
// SubUnitTypeOf the branch with that letter; -1 for an unknown branch letter.
[[nodiscard]] int32_t SubUnitTypeByIdents(char BranchIdent, char TypeIdent);

// --- Ranks --------------------------------------------------------------------

// The id (1..58) of the first rank of that name, case ignored; -1 for an
// empty name or none.
[[nodiscard]] int32_t RankIDByNameWide(const std::u16string& Name);
// RankIDByNameWide of the UTF-8 name.
[[nodiscard]] int32_t RankIDByName(const std::string& Name);
// The name of rank 1..58; empty for any other id.
void RankNameByID(std::string& S, int32_t ID);

// --- Weapon types and models --------------------------------------------------

// The type of a letter of WeaponTypeIdents (a..z raised); otherwise False
// with WeaponType holding 11, past the last type.
[[nodiscard]] bool WeaponTypeByIdent(char Ident, TVekWeaponType& WeaponType);
// WeaponTypeByIdent of the first character; False for an empty S.
[[nodiscard]] bool WeaponTypeByIdentStr(const std::string& S, TVekWeaponType& WeaponType);
// The ordinal of the letter's type, else Default.
[[nodiscard]] int32_t WeaponTypeOfIdent(char Ident, int32_t Default);
// WeaponTypeOfIdent of the first character; Default for an empty Text.
[[nodiscard]] int32_t WeaponTypeFromText(const std::string& Text, int32_t Default);
// The name of the type WeaponTypeOfIdent(Ident, DefaultType) gives; empty
// when that is no type.
void WeaponTypeNameOfIdent(std::string& S, char Ident, int32_t DefaultType);
// WeaponTypeNameOfIdent of the first character; the name of DefaultType for
// an empty Text.
void WeaponTypeNameFromText(std::string& S, const std::string& Text, int32_t DefaultType);
// The types of the known letters of Text; other characters are skipped.
[[nodiscard]] TVekWeaponTypeSet WeaponTypesFromIdents(const std::string& Text);
// The letters of the set's types in ordinal order ("AP"); empty for no type.
void WeaponTypesToIdents(std::string& S, TVekWeaponTypeSet Value);
// The names of the set's types in ordinal order, joined by ", ".
void WeaponTypesToNames(std::string& S, TVekWeaponTypeSet Value);
// The first weapon model of that name, case ignored; Info is left alone
// when there is none.
[[nodiscard]] bool FindWeaponModelWide(const std::u16string& Name, TVekWeaponInfo& Info);
// FindWeaponModelWide of the UTF-8 name.
[[nodiscard]] bool FindWeaponModel(const std::string& Name, TVekWeaponInfo& Info);

// --- Signal, battery, car track -----------------------------------------------

// 0-15 bad, 16-35 admissible, 36-66 good, 67-255 perfect.
[[nodiscard]] TVekSignalType SignalLevelToType(uint8_t Level);
// "поганий", "задовільний", "хороший", "відмінний"; "-" for any other value.
void SignalTypeText(std::string& S, TVekSignalType SignalType);
// Red, orange, green, navy; grey for any other value.
[[nodiscard]] TColor SignalTypeColor(TVekSignalType SignalType);
// 0-5 red, 6-10 orange, 11-30 olive, above 30 green.
[[nodiscard]] TColor BatteryLevelColor(uint8_t Percent);
// The other end of a car's track.
[[nodiscard]] TVekTargetLocation OppositeLocation(TVekTargetLocation Location);

// --- Sub-unit type specs ---------------------------------------------------------
//
// The exercise side: "*" for every sub-unit type, else items separated by
// ","; an item is a branch letter (every type of the branch) or a branch
// letter, ":" and type letters of that branch ("G:MT,I"). The staff side: a
// branch letter (its first type) or a branch letter, ":" and one type letter;
// "I" and "S" alone are the legacy codes of the National Guard types I and S.

// The types of an exercise-side spec; empty for any type. A "*" at the start
// of an item makes the whole spec any type; characters that name no branch
// are skipped; a type letter the branch lacks gives -1.
void ParseSubUnitTypesWide(TVekSubUnitTypeList& List, const std::u16string& Spec);
// The National Guard types of a legacy list of type letters (-1 for a letter
// without a type).
void ParseLegacySubUnitTypes(TVekSubUnitTypeList& List, const std::u16string& Spec);
// The type of a staff-side spec; -1 when it names none.
[[nodiscard]] int32_t SubUnitTypeBySpecWide(const std::u16string& Spec);
// SubUnitTypeBySpecWide of the UTF-8 spec.
[[nodiscard]] int32_t SubUnitTypeBySpec(const std::string& Spec);
// Appends ID.
void AddSubUnitType(TVekSubUnitTypeList& List, int32_t ID);

// --- Times of day, stop conditions, marks ------------------------------------------

// "D" or "d": day; "N" or "n": night; any other text both.
[[nodiscard]] TTimeOfDaySet TimesOfDayFromText(const std::string& Text);
// The condition of a letter of StopOnIdents (a..z raised).
[[nodiscard]] bool StopOnByIdent(char Ident, TVekExerciseStopOn& StopOn);
// The condition of a name of StopOnNames (ASCII case ignored).
[[nodiscard]] bool StopOnByName(const std::string& Name, TVekExerciseStopOn& StopOn);
// The conditions of a text: up to four letters ("TD"), or a comma list of
// names, each trimmed and dequoted ("timeout, hitall"); unknown letters and
// names are skipped. A list is one line: a line break ends it.
[[nodiscard]] TVekExerciseStopOnSet StopOnSetFromText(const std::string& Text);
// High, middle or low when Text is that mark's ident (ASCII case ignored) or
// starts with the ident's first letter, tried in that order; else bad.
[[nodiscard]] TVekRatingMark RatingMarkFromName(const std::string& Text);

// --- Hit lists ---------------------------------------------------------------------
//
// One item per target hit: TargetID ":" Hits "," Rate in decimal, in double
// quotes; items joined by ";". The empty list is the empty text.

// Reads a hit list. An item that is not well formed is read field by field
// (a part that is not a whole number gives 0); the text after the first line
// break is not read.
void StrToHitTargets(TVekHitTargetDynArray& Items, const std::string& Text);
// The text of a hit list.
void HitTargetsToStr(std::string& S, const TVekHitTargetDynArray& Items);
