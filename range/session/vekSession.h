// vekSession: the parameters of the current shooting session - which unit and
// sub-unit shoot which exercise, when, by day or by night, with which
// illumination, on how many directions from which target number, under which
// head of shooting and operator - held by the one global SessionParams; and
// the deletion of a session with its results.
//
// The set-up fills the parameters on the main thread; afterwards only the
// heater level changes. The dispatcher thread reads the exercise, the time of
// day and the heater level during a run, so the object outlives the
// dispatcher and the heater level is atomic. The lookups run on the range
// program's connection (the data module Data, or dmoMain when Data is null);
// their database errors raise.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "vekData.h"
#include "vekExercise.h"
#include "vekTypes.h"

class TVekSessionParams {
 public:
  TVekSessionParams();
  virtual ~TVekSessionParams();
  TVekSessionParams(const TVekSessionParams&) = delete;
  TVekSessionParams& operator=(const TVekSessionParams&) = delete;

  // The data module of the lookups; null: dmoMain.
  TdmoMain* Data = nullptr;

  // The exercise of the session, loaded from its document.
  TVekExercise Exercise;
  // Expert commands and parameters are offered.
  bool ExpertMode = false;
  // Firing directions in use, 1..10.
  int32_t DirectionsCount = 0;
  // Keys of the Unit and SubUnit rows (0 when none was chosen).
  int32_t UnitID = 0;
  int32_t SubUnitID = 0;
  // Key of the sub-unit's SubUnitType row.
  int32_t SubUnitTypeID = 0;
  // Soldiers of the sub-unit who are not commanders.
  int32_t StaffCount = 0;
  // First target number in use, 1..254.
  int32_t StartTargetID = 0;
  // The commander as the database lists him (SetCommanderID fills these).
  int32_t CommanderRankID = 0;
  std::string CommanderRankName, CommanderJobTitle, CommanderFirstName, CommanderMiddleName, CommanderLastName;
  std::string HeadShootingName, OperatorName;
  // When the session starts.
  TDateTime StartTime = 0;
  // 0 day, 1 night (TTimeOfDay).
  int32_t TimeOfDay = 0;
  // The session's illumination: 1 lamp, 2 grenade light, 4 machine-gun fire
  // light, 8 infrared lamp, 16 thermal heating, 32 sound, 64 pyrotechnic
  // charge; 0 for none.
  uint8_t ImitationFlags = 0;
  // Session.idSession of the current session.
  int32_t SessionID = 0;

  // ViewCommander.idCommander of the commander; 0 when none.
  [[nodiscard]] int32_t CommanderID() const { return FCommanderID; }
  // Nothing when unchanged; otherwise looks the commander up and takes his
  // rank, job title and names (kept when no row is found).
  void SetCommanderID(int32_t Value);
  // The weapon types in use in the sub-unit's staff, and their names joined by ", ".
  [[nodiscard]] TVekWeaponTypeSet WeaponTypes() const { return FWeaponTypes; }
  [[nodiscard]] const std::string& WeaponTypeNames() const { return FWeaponTypeNames; }
  void SetWeaponTypes(TVekWeaponTypeSet Value);
  // Heater level of the targets, 0..255; 127 at first.
  [[nodiscard]] uint8_t HeaterLevel() const { return FHeaterLevel.load(); }
  void SetHeaterLevel(uint8_t Value) { FHeaterLevel.store(Value); }

  // The exercise's entries times the directions.
  [[nodiscard]] int32_t GetTotalTargetCount() const;
  // The weapon type names, ": " and the exercise's name.
  void GetCaption(std::string& S) const;
  // The unit's branch letter, "." and the sub-unit type letter ("G.M"; "."
  // when neither is known): the key of the report template.
  void GetSubUnitTypeIdent(std::string& S) const;
  // The weapon letters in table order.
  void GetWeaponIdents(std::string& S) const;
  // The name of the unit's branch, of the unit and of the sub-unit; "" when unknown.
  void GetBranchName(std::string& S) const;
  void GetUnitName(std::string& S) const;
  void GetSubUnitName(std::string& S) const;
  // The commander's last, first and middle names, each trimmed, the empty
  // ones left out, joined by one blank.
  void GetCommanderFullName(std::string& S) const;

 private:
  TdmoMain& DataModule() const;
  int32_t BranchID() const;

  int32_t FCommanderID = 0;
  TVekWeaponTypeSet FWeaponTypes = 0;
  std::string FWeaponTypeNames;
  std::atomic<uint8_t> FHeaterLevel{127};
};

// The one session of the range program; it exists from before the main
// program runs until its end.
extern TVekSessionParams SessionParams;

// Deletes the session's results, then the session, in one transaction (in
// the caller's when one is running) on Data, or dmoMain when Data is null;
// nothing is deleted when either fails. Database errors raise.
void DeleteSession(int32_t SessionID, TdmoMain* Data = nullptr);
// DeleteSession of SessionParams.SessionID on SessionParams.Data.
void DeleteCurrentSession();
