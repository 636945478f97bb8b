/*
 * Carries out the database work of the session set-up dialog: name lists with their keys, the
 * facts of a sub-unit, daylight hours, names and documents by key, and the Session row. The list
 * readers hand every query to FillNameIDList or FillNameExtraIDList and differ only in table,
 * columns and condition. InsertInitSession and UpdateInitSession share StoreInitSession, which
 * binds one column list and differs only in the statement and its one extra parameter;
 * ReadInitStoredSession reads a row back from a query the caller has positioned.
 */
#include "vekInitStore.h"

#include "SysUtils.h"
#include "vekCommon.h"
#include "vekDBUtils.h"

// --- Lists ---------------------------------------------------------------------------

void ReadInitUnits(TDBConnection& Connection, TStringList& Items) {
  FillNameIDList(Connection, "ViewUnit", "ViewName", "idUnit", Items, "", "", false);
}

void ReadInitSubUnits(TDBConnection& Connection, int32_t UnitID, TStringList& Items) {
  // A UnitID of 0 or below lists every sub-unit; otherwise the key is bound as :idUnit.
  if (UnitID > 0)
    FillNameIDList(Connection, "SubUnit", "Name", "idSubUnit", Items, "idUnit=:idUnit", "", false,
                   {{"idUnit", UnitID}});
  else
    FillNameIDList(Connection, "SubUnit", "Name", "idSubUnit", Items, "", "", false);
}

void ReadInitExercises(TDBConnection& Connection, const TExerciseFilter* Filter, TStringList& Items) {
  // Where and Params travel together, since Where names the parameters that Params fills; a null
  // Filter means no condition.
  if (Filter)
    FillNameIDList(Connection, "Exercise", "Caption", "idExercise", Items, Filter->Where, "", false, Filter->Params);
  else
    FillNameIDList(Connection, "Exercise", "Caption", "idExercise", Items, "", "", false);
}

void ReadInitLocalities(TDBConnection& Connection, TStringList& Items) {
  FillNameExtraIDList(Connection, "Locality", "Name", "NameEN", "idLocality", Items, "", "", false);
}

void ReadInitNames(TDBConnection& Connection, const TSQLConst& Table, TStringList& Items) {
  // The key column is "id" followed by the table's name, e.g. Operator gives idOperator.
  FillNameIDList(Connection, Table, "Name", TSQLConst("id") + Table, Items, "", "", false);
}

// --- Lookups ---------------------------------------------------------------------

TInitSubUnit ReadInitSubUnit(TDBConnection& Connection, int32_t SubUnitID) {
  TInitSubUnit R;
  R.SubUnitTypeID = LookupInteger(Connection, "SubUnit", "idSubUnitType", "idSubUnit", SubUnitID);
  R.UnitID = LookupInteger(Connection, "SubUnit", "idUnit", "idSubUnit", SubUnitID);
  // The type's name is looked up by the type id read just above, so it must come after that
  // lookup.
  LookupString(R.SubUnitTypeName, Connection, "ViewSubUnitType", "ViewName", "idSubUnitType", R.SubUnitTypeID);

  TDBQuery Query(&Connection);
  Query.SQL.SetText("select idCommander, ViewName from ViewCommander where idSubUnit=:ID");
  Query.ParamByName("ID").Value = SubUnitID;
  Query.Open();
  // Only the first row is taken when the view gives several; none leaves 0 and "".
  if (!Query.IsEmpty()) {
    R.CommanderID = Query.FieldByName("idCommander").AsInteger();
    R.CommanderName = Query.FieldByName("ViewName").AsString();
  }

  Query.Close();
  Query.SQL.SetText("select count(1) as StaffCount from ViewPrivateStaff where idSubUnit=:ID");
  Query.Open();
  // A count(1) query always yields one row, so no empty check is needed.
  R.StaffCount = Query.FieldByName("StaffCount").AsInteger();

  Query.Close();
  Query.SQL.SetText("select idSubUnit,idWeaponType from ViewWeaponType where idSubUnit=:ID");
  Query.Open();
  for (; !Query.Eof(); Query.Next()) {
    TVekWeaponType W;
    // Each known type adds its bit, so repeated rows leave the set as it was.
    if (WeaponTypeByIdentStr(Query.FieldByName("idWeaponType").AsString(), W)) R.WeaponTypes |= VekSetOf(W);
  }
  return R;
}

TDaylight ReadInitDaylight(TDBConnection& Connection, int32_t LocalityID, TDateTime Date) {
  // Below 1 means no locality: the default TDaylight, whose Known is false.
  if (LocalityID < 1) return {};
  TDBQuery Query(&Connection);
  if (!LookupRecord(Query, "Locality", "`idLocality`,`Latitude`,`Longitude`", "`idLocality`", LocalityID)) return {};
  try {
    // Only EArgumentException is caught; other errors pass out.
    return DaylightAt(Date, Query.FieldByName("Latitude").AsFloat(), Query.FieldByName("Longitude").AsFloat());
  } catch (const EArgumentException&) {
    return {};  // a stored position off the globe: no daylight hours
  }
}

std::string ReadInitLocalityNameEN(TDBConnection& Connection, int32_t LocalityID) {
  std::string S;
  // A key of 0 or below skips the query and gives "".
  if (LocalityID > 0) LookupString(S, Connection, "Locality", "NameEN", "idLocality", LocalityID);
  return S;
}

std::string ReadInitExerciseXML(TDBConnection& Connection, int32_t ExerciseID) {
  std::string XML;
  if (ExerciseID > 0) LookupString(XML, Connection, "Exercise", "XML", "idExercise", ExerciseID);
  return XML;
}

// --- The Session row --------------------------------------------------------------

namespace {

// Runs the insert (New) or the update of the session's row.
void StoreInitSession(TDBConnection& Connection, const TVekSessionParams& P, const TInitSessionNames& Names,
                      bool New) {
  TDBQuery Query(&Connection);
  // One column list serves both statements through the "insert ... set" form, so insert and update
  // store the same columns.
  const std::string Columns =
      "idSubUnitType=:idSubUnitType, UnitName=:UnitName, SubUnitName=:SubUnitName, "
      "ExerciseCaption=:ExerciseCaption, StartTime=:StartTime, LocalityName=:LocalityName, "
      "ImitationFlags=:ImitationFlags, DirectionsCount=:DirectionsCount, "
      "StartTargetID=:StartTargetID, idCommanderRank=:idCommanderRank, CommanderJobTitle=:CommanderJobTitle, "
      "CommanderFirstName=:CommanderFirstName, CommanderMiddleName=:CommanderMiddleName, "
      "CommanderLastName=:CommanderLastName, HeadShootingName=:HeadShootingName, OperatorName=:OperatorName, "
      "ExpertMode=:ExpertMode";
  // HeaterLevel appears only in the insert, so an update leaves the row's level untouched; the
  // update is tied to its row by idSession.
  Query.SQL.SetText(New ? "insert into `Session` set " + Columns + ", HeaterLevel=:HeaterLevel"
                        : "update `Session` set " + Columns + " where idSession=:idSession");
  Query.SetParams({{"idSubUnitType", Names.SubUnitTypeID},
                   {"UnitName", Names.UnitName},
                   {"SubUnitName", Names.SubUnitName},
                   {"ExerciseCaption", Names.ExerciseCaption},
                   {"StartTime", DateTimeToSQLText(P.StartTime)},
                   {"LocalityName", Names.LocalityName},
                   {"ImitationFlags", P.ImitationFlags},
                   {"DirectionsCount", P.DirectionsCount},
                   {"StartTargetID", P.StartTargetID},
                   {"idCommanderRank", P.CommanderRankID},
                   {"CommanderJobTitle", P.CommanderJobTitle},
                   {"CommanderFirstName", P.CommanderFirstName},
                   {"CommanderMiddleName", P.CommanderMiddleName},
                   {"CommanderLastName", P.CommanderLastName},
                   {"HeadShootingName", P.HeadShootingName},
                   {"OperatorName", P.OperatorName},
                   {"ExpertMode", P.ExpertMode}});
  // The second SetParams fills the one placeholder only this statement has.
  if (New)
    Query.SetParams({{"HeaterLevel", P.HeaterLevel()}});
  else
    Query.SetParams({{"idSession", P.SessionID}});
  Query.ExecSQL();
}

}  // namespace

int32_t InsertInitSession(TDBConnection& Connection, const TVekSessionParams& Session, const TInitSessionNames& Names) {
  StoreInitSession(Connection, Session, Names, true);
  // Read right after the insert on the same connection, so it is this row's key, narrowed to
  // int32_t.
  return static_cast<int32_t>(Connection.LastInsertID());
}

void UpdateInitSession(TDBConnection& Connection, const TVekSessionParams& Session, const TInitSessionNames& Names) {
  StoreInitSession(Connection, Session, Names, false);
}

TInitStoredSession ReadInitStoredSession(TDBQuery& Query) {
  const auto Text = [&Query](const char* Field) { return Query.FieldByName(Field).AsString(); };
  TInitStoredSession S;
  S.SessionID = Query.FieldByName("idSession").AsInteger();
  const TDBField& Heater = Query.FieldByName("HeaterLevel");
  // A null level becomes 127, matching the struct's default.
  S.HeaterLevel = Heater.IsNull() ? 127 : static_cast<uint8_t>(Heater.AsInteger());
  S.StartTime = Query.FieldByName("StartTime").AsDateTime();
  S.LocalityName = Text("LocalityName");
  S.UnitName = Text("UnitName");
  S.SubUnitName = Text("SubUnitName");
  S.ExerciseCaption = Text("ExerciseCaption");
  // Kept as stored flag bits, whereas the settings file's ImitationFlags key holds a list item.
  S.ImitationFlags = static_cast<uint32_t>(Query.FieldByName("ImitationFlags").AsInteger());
  S.DirectionsCount = Query.FieldByName("DirectionsCount").AsInteger();
  S.StartTargetID = Query.FieldByName("StartTargetID").AsInteger();
  S.HeadShootingName = Text("HeadShootingName");
  S.OperatorName = Text("OperatorName");
  S.ExpertMode = Query.FieldByName("ExpertMode").AsBoolean();
  return S;
}
