// The units and a session of the range program's window tests and of the
// window benchmark, on a data module whose database holds db/schema.sql.
#pragma once

#include <cstdint>
#include <string>

#include "DateUtils.h"
#include "vekCommon.h"
#include "vekData.h"
#include "vekSession.h"

namespace testenv {

// Unit 1 "В/ч А0001" (ground forces) with sub-units 1 "1 взвод" (mechanised)
// and 2 "2 взвод" (tanks); unit 2 "В/ч Б0002" (National Guard) with
// sub-unit 3 "Патруль" (type 25). Sub-unit 1 has a commander (rank
// лейтенант) and three soldiers with automats and a pistol; the others
// have no staff.
inline void SeedUnits(TdmoMain& Data) {
  Data.ExecSQL("insert into Unit (idUnit, idBranch, Name) values (1, 1, 'В/ч А0001'), (2, 9, 'В/ч Б0002')");
  Data.ExecSQL("insert into SubUnit (idSubUnit, idUnit, idSubUnitType, Name) values "
               "(1, 1, 1, '1 взвод'), (2, 1, 2, '2 взвод'), (3, 2, 25, 'Патруль')");
  Data.ExecSQL("insert into `Rank` (idRank, Name, BranchType) values (1, 'солдат', 1), (2, 'лейтенант', 1)");
  Data.ExecSQL("insert into Soldier (idSoldier, idRank, JobTitle, FirstName, MiddleName, LastName) values "
               "(1, 2, 'командир взводу', 'Іван', 'Петрович', 'Петренко'), (2, 1, 'стрілець', 'Олег', '', 'Коваль'),"
               "(3, 1, 'стрілець', 'Марко', '', 'Шевчук'), (4, 1, 'снайпер', 'Ярема', '', 'Ткач')");
  Data.ExecSQL("insert into Staff (idStaff, idSoldier, idSubUnit, idWeaponType, WeaponModel, Seq) values "
               "(1, 1, 1, 'A', '', 0), (2, 2, 1, 'A', 'АК-74', 1), (3, 3, 1, 'P', 'ПМ', 2), (4, 4, 1, 'A', 'АКМ', 3)");
  Data.ExecSQL("insert into Commander (idStaff) values (1)");
}

// A new session of sub-unit 1 on that many directions (a Session row) over
// the exercise document Exercise, in SessionParams; False when the exercise
// does not load.
inline bool NewSession(TdmoMain& Data, int32_t Directions, bool Expert, const std::string& Exercise) {
  Data.ExecSQL("insert into `Session` (idSubUnitType, UnitName, SubUnitName, ExerciseCaption, DirectionsCount, "
               "StartTargetID, HeaterLevel) values (1, 'В/ч А0001', '1 взвод', 'Контрольна вправа', " +
               std::to_string(Directions) + ", 1, 127)");
  TVekSessionParams& S = SessionParams;
  S.Data = &Data;
  S.SessionID = static_cast<int32_t>(Data.LastInsertID());
  S.UnitID = 1;
  S.SubUnitID = 1;
  S.SubUnitTypeID = 1;
  S.StaffCount = 3;
  S.DirectionsCount = Directions;
  S.StartTargetID = 1;
  S.ExpertMode = Expert;
  S.StartTime = Now();
  S.SetWeaponTypes(WeaponTypesFromIdents("AP"));
  return S.Exercise.LoadFromText(Exercise, 0);
}

}  // namespace testenv
