// vekInitStore: what the session set-up dialog (vekInit.h) reads from and
// writes to the database, without a window - the lists it offers, the facts
// of a chosen sub-unit, the daylight hours of a locality, the exercise's
// document, and the Session row of the session it sets up: a new one, or a
// continued one read back or set up again. Every text reaches the database
// as a bound parameter; database errors pass out.
#pragma once

#include <cstdint>
#include <string>

#include "DBConnection.h"
#include "DBQuery.h"
#include "DBSqlConst.h"
#include "DateUtils.h"
#include "StringList.h"
#include "vekInitRules.h"
#include "vekSession.h"
#include "vekTypes.h"

// --- Lists: names with their keys as the items' objects (FillNameIDList) ---------

// The units (ViewUnit).
void ReadInitUnits(TDBConnection& Connection, TStringList& Items);
// The sub-units of the unit; of every unit for UnitID 0.
void ReadInitSubUnits(TDBConnection& Connection, int32_t UnitID, TStringList& Items);
// The exercises by caption: every one, or those that pass Filter.
void ReadInitExercises(TDBConnection& Connection, const TExerciseFilter* Filter, TStringList& Items);
// The localities, each as "Name (NameEN)".
void ReadInitLocalities(TDBConnection& Connection, TStringList& Items);
// The names of a name table (HeadShooting, Operator: key "id" + Table).
void ReadInitNames(TDBConnection& Connection, const TSQLConst& Table, TStringList& Items);

// --- Lookups ---------------------------------------------------------------------

// What the dialog shows of a sub-unit.
struct TInitSubUnit {
  int32_t UnitID = 0;
  int32_t SubUnitTypeID = 0;
  std::string SubUnitTypeName;
  // ViewCommander's commander; 0 and "" when the sub-unit has none.
  int32_t CommanderID = 0;
  std::string CommanderName;
  // Soldiers who are not commanders (ViewPrivateStaff).
  int32_t StaffCount = 0;
  // The weapon types of its staff (ViewWeaponType); unknown idents are left out.
  TVekWeaponTypeSet WeaponTypes = 0;
};
[[nodiscard]] TInitSubUnit ReadInitSubUnit(TDBConnection& Connection, int32_t SubUnitID);
// The daylight hours on Date at the locality (DaylightAt); unknown for no
// locality (ID below 1), one not stored, or a stored position off the globe.
[[nodiscard]] TDaylight ReadInitDaylight(TDBConnection& Connection, int32_t LocalityID, TDateTime Date);
// The NameEN of the locality; "" for none.
[[nodiscard]] std::string ReadInitLocalityNameEN(TDBConnection& Connection, int32_t LocalityID);
// The document of the exercise; "" for none.
[[nodiscard]] std::string ReadInitExerciseXML(TDBConnection& Connection, int32_t ExerciseID);

// --- The Session row --------------------------------------------------------------

// The session's choices that the Session row keeps as texts (as the lists
// showed them), beside the values of the session itself.
struct TInitSessionNames {
  int32_t SubUnitTypeID = 0;
  std::string UnitName;
  std::string SubUnitName;
  std::string ExerciseCaption;
  // The locality's NameEN.
  std::string LocalityName;
};
// Stores the session as a new Session row (its heater level included);
// returns the row's id.
[[nodiscard]] int32_t InsertInitSession(TDBConnection& Connection, const TVekSessionParams& Session,
                                        const TInitSessionNames& Names);
// Stores the session in its Session row (Session.SessionID); the row's
// heater level and completion stay as stored.
void UpdateInitSession(TDBConnection& Connection, const TVekSessionParams& Session, const TInitSessionNames& Names);

// A stored Session row as the dialog continues it.
struct TInitStoredSession {
  int32_t SessionID = 0;
  // 127 when the row has none.
  uint8_t HeaterLevel = 127;
  TDateTime StartTime = 0;
  std::string LocalityName;
  std::string UnitName;
  std::string SubUnitName;
  std::string ExerciseCaption;
  uint32_t ImitationFlags = 0;
  int32_t DirectionsCount = 0;
  int32_t StartTargetID = 0;
  std::string HeadShootingName;
  std::string OperatorName;
  bool ExpertMode = false;
};
// The values of the Session row the query stands on.
[[nodiscard]] TInitStoredSession ReadInitStoredSession(TDBQuery& Query);
