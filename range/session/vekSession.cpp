/*
 * Implements the session parameters: setters that look up or derive display values, and getters
 * that read names and idents from the database through the data module chosen by Data or dmoMain.
 * It also deletes a session with its results inside a transaction.
 */
#include "vekSession.h"

#include <vector>

#include "DBConnection.h"
#include "keStrUtilsTrim.h"
#include "vekCommon.h"
#include "vekDBUtils.h"

TVekSessionParams SessionParams;

namespace {

// Data, else the program's data module.
TdmoMain& DataModuleOf(TdmoMain* Data) {
  TdmoMain* D = Data != nullptr ? Data : dmoMain;
  if (D == nullptr) throw EDatabaseError("No database connection");
  return *D;
}

}  // namespace

TVekSessionParams::TVekSessionParams() = default;

TVekSessionParams::~TVekSessionParams() = default;

TdmoMain& TVekSessionParams::DataModule() const { return DataModuleOf(Data); }

void TVekSessionParams::SetCommanderID(int32_t Value) {
  // The ID is stored before the query, so it stays set even when the lookup throws or finds no
  // row; the old commander fields then remain.
  if (Value == FCommanderID) return;
  FCommanderID = Value;
  auto Q = DataModule().NewReadOnlyQuery();
  Q->SQL.SetText(
      "select idRank,RankName,JobTitle,FirstName,MiddleName,LastName from ViewCommander where "
      "idCommander=:idCommander");
  Q->ParamByName("idCommander").Value = Value;
  CreateDatasetFields(*Q);
  Q->Open();
  if (Q->IsEmpty()) return;
  CommanderRankID = Q->FieldByName("idRank").AsInteger();
  CommanderRankName = Q->FieldByName("RankName").AsString();
  CommanderJobTitle = Q->FieldByName("JobTitle").AsString();
  CommanderFirstName = Q->FieldByName("FirstName").AsString();
  CommanderMiddleName = Q->FieldByName("MiddleName").AsString();
  CommanderLastName = Q->FieldByName("LastName").AsString();
}

void TVekSessionParams::SetWeaponTypes(TVekWeaponTypeSet Value) {
  FWeaponTypes = Value;
  WeaponTypesToNames(FWeaponTypeNames, Value);
}

// E.g. 4 exercise targets on 3 directions give 12.
int32_t TVekSessionParams::GetTotalTargetCount() const { return Exercise.Targets.Count() * DirectionsCount; }

void TVekSessionParams::GetCaption(std::string& S) const { S = FWeaponTypeNames + ": " + Exercise.Name; }

int32_t TVekSessionParams::BranchID() const {
  // The branch is not stored; it is read from the Unit row of UnitID on every call.
  return LookupInteger(DataModule().DBConnection, "Unit", "idBranch", "idUnit", UnitID);
}

void TVekSessionParams::GetSubUnitTypeIdent(std::string& S) const {
  std::string Branch, Type;
  LookupString(Branch, DataModule().DBConnection, "Branch", "Ident", "idBranch", BranchID());
  LookupString(Type, DataModule().DBConnection, "SubUnitType", "Ident", "idSubUnitType", SubUnitTypeID);
  S = Branch + "." + Type;
}

void TVekSessionParams::GetWeaponIdents(std::string& S) const { WeaponTypesToIdents(S, FWeaponTypes); }

void TVekSessionParams::GetBranchName(std::string& S) const {
  LookupString(S, DataModule().DBConnection, "Branch", "Name", "idBranch", BranchID());
}

void TVekSessionParams::GetUnitName(std::string& S) const {
  LookupString(S, DataModule().DBConnection, "Unit", "Name", "idUnit", UnitID);
}

void TVekSessionParams::GetSubUnitName(std::string& S) const {
  LookupString(S, DataModule().DBConnection, "SubUnit", "Name", "idSubUnit", SubUnitID);
}

void TVekSessionParams::GetCommanderFullName(std::string& S) const {
  JoinTrimmedAnsi(S, " ", {CommanderLastName, CommanderFirstName, CommanderMiddleName});
}

void DeleteSession(int32_t SessionID, TdmoMain* Data) {
  TdmoMain& D = DataModuleOf(Data);
  TDBConnection& C = D.DBConnection;
  // A transaction that is already open belongs to the caller, who commits or rolls it back. Only a
  // transaction started here is ended here.
  const bool Own = !C.InTransaction();
  if (Own) C.StartTransaction();
  try {
    // One query is reused: SetText replaces the statement, and the parameter is set again for each
    // statement.
    auto Q = D.NewQuery();
    for (const char* SQL : {"delete from `Result` where idSession=:idSession",
                            "delete from `Session` where idSession=:idSession"}) {
      Q->SQL.SetText(SQL);
      Q->ParamByName("idSession").Value = SessionID;
      Q->ExecSQL();
    }
    if (Own) C.Commit();
  } catch (...) {
    // Checks InTransaction because the failure may come after the transaction has already ended,
    // e.g. in Commit.
    if (Own && C.InTransaction()) C.Rollback();
    throw;
  }
}

// With SessionID 0, the statements delete only rows whose idSession is 0.
void DeleteCurrentSession() { DeleteSession(SessionParams.SessionID, SessionParams.Data); }
