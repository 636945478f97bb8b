// Puts the one SessionParams of the range program back to the state of a
// new program, so that what one test's start-up or set-up filled in cannot
// leak into the next test. Call it while the data module is still connected
// (the commander is looked up by key).
#pragma once

#include "vekSession.h"

inline void ResetSessionParams() {
  TVekSessionParams& P = SessionParams;
  if (P.CommanderID() != 0) {
    try {
      P.SetCommanderID(0);
    } catch (...) {
      // Without the database the key stays; the names are cleared below.
    }
  }
  P.Data = nullptr;
  P.ExpertMode = false;
  P.UnitID = P.SubUnitID = P.SubUnitTypeID = P.StaffCount = P.TimeOfDay = 0;
  P.DirectionsCount = P.StartTargetID = P.SessionID = 0;
  P.StartTime = 0;
  P.ImitationFlags = 0;
  P.SetWeaponTypes(0);
  P.SetHeaterLevel(127);
  P.Exercise.Name.clear();
  // A window that went with its run going on leaves the exercise active;
  // the next window's dispatcher would run that run's schedule.
  P.Exercise.SetActive(false);
  P.CommanderRankID = 0;
  P.CommanderRankName.clear();
  P.CommanderJobTitle.clear();
  P.CommanderFirstName.clear();
  P.CommanderMiddleName.clear();
  P.CommanderLastName.clear();
  P.HeadShootingName.clear();
  P.OperatorName.clear();
}
