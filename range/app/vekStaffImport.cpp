/*
 * Moves staff documents between file and database. PrepareStaffImport reads and checks a document
 * and resolves its sub-unit type; StoreStaffImport then writes its unit, sub-unit and people in
 * one transaction, replacing any roster the sub-unit already had. ExportStaff reads a sub-unit's
 * views back into a document, and DeleteSubUnit and ClearSubUnits remove rosters. Every statement
 * runs on dmoMain's connection through Exec or FirstInteger, and names are matched with LIKE after
 * LikeLiteral has escaped their wildcards.
 */
#include "vekStaffImport.h"

#include <memory>

#include "DBQuery.h"
#include "keDialogs.h"
#include "keStrUtilsTrim.h"
#include "vekData.h"
#include "vekProgramVersions.h"

namespace {

constexpr const char* SErrorCaption = "ПОМИЛКА";

TDBConnection& Connection() { return dmoMain->DBConnection; }

// Runs a statement with bound values; returns the last insert id.
int32_t Exec(const char* SQL, const TDBParamValues& Params = {}) {
  TDBQuery Q(&Connection());
  Q.SQL.SetText(SQL);
  Q.SetParams(Params);
  Q.ExecSQL();
  // Only meaningful after an insert; callers ignore it for deletes.
  return static_cast<int32_t>(Connection().LastInsertID());
}

// The integer of the first column of the first row; Default when there is none.
int32_t FirstInteger(const char* SQL, const TDBParamValues& Params, int32_t Default = 0) {
  TDBQuery Q(&Connection());
  Q.SQL.SetText(SQL);
  Q.SetParams(Params);
  Q.Open();
  // Callers rely on the default 0 to mean "no such row".
  return Q.IsEmpty() ? Default : Q.Field(0).AsInteger();
}

// Bytes 0x80 and above, as in multi-byte characters, fail.
bool IsAscii(char C) { return static_cast<unsigned char>(C) < 0x80; }

// The rows of ViewSubUnitType that a type code names, by the rules of the
// staff document: "I" and "S" alone are National Guard types, "B:T" a type
// of a branch, anything else a branch.
void OpenSubUnitTypes(TDBQuery& Q, const std::string& Code) {
  std::string Branch = Code, Type;
  bool WithType = false;
  // E.g. "S" gives branch "I" and type "S", "X:Y" branch "X" and type "Y", and "X" every type of
  // branch "X", possibly several rows.
  if (Code == "I" || Code == "S") {
    Branch = "I";
    Type = Code;
    WithType = true;
  } else if (Code.size() >= 3 && Code[1] == ':') {
    // Letters beyond ASCII name no type: such a code finds no row.
    Branch = IsAscii(Code[0]) ? std::string(1, Code[0]) : std::string();
    Type = IsAscii(Code[2]) ? std::string(1, Code[2]) : std::string();
    WithType = true;
  }
  Q.SQL.SetText(WithType ? "select idSubUnitType, idBranch, BranchType from ViewSubUnitType "
                           "where BranchIdent=:Branch and SubUnitTypeIdent=:Type"
                         : "select idSubUnitType, idBranch, BranchType from ViewSubUnitType "
                           "where BranchIdent=:Branch");
  Q.ParamByName("Branch").Value = Branch;
  if (WithType) Q.ParamByName("Type").Value = Type;
  Q.Open();
}

// The missing-values message; "" when the document has all three.
std::string MissingValuesMessage(const TVekStaffDoc& Doc) {
  if (!Doc.Type.empty() && !Doc.Unit.empty() && !Doc.SubUnit.empty()) return "";
  std::string S = "В документі не знайдено необхідних даних:";
  if (Doc.Type.empty()) S += "  <Type> - тип підрозділу\r";
  if (Doc.Unit.empty()) S += "  <Unit> - назва військової частини\r";
  if (Doc.SubUnit.empty()) S += "  <SubUnit> - назва підрозділу\r";
  // Each missing item is on its own CR-ended line between the first and the last sentence.
  return S + "Продовжити неможливо";
}

// Deletes the commanders and the staff entries of a sub-unit with the
// soldiers they refer to.
void DeleteRoster(int32_t SubUnitID) {
  const TDBParamValues ID = {{"ID", SubUnitID}};
  // Commander rows go first because they point at Staff, then the staff with their soldiers, then
  // any staff entries left without a matching soldier.
  Exec("delete from `Commander` where idStaff in (select idStaff from `Staff` where idSubUnit=:ID)", ID);
  Exec("delete from Soldier,Staff using Soldier,Staff where Staff.idSoldier=Soldier.idSoldier and "
       "Staff.idSubUnit=:ID",
       ID);
  Exec("delete from `Staff` where idSubUnit=:ID", ID);
}

// A person's Soldier row; its id.
int32_t InsertSoldier(const TVekStaffDocPerson& P, int32_t BranchType) {
  // The rank row is found or inserted before the soldier that refers to it.
  const int32_t RankID = ResolveRankID(P.Rank, BranchType);
  return Exec(
      "insert into Soldier set idRank=:Rank, JobTitle=:JobTitle, FirstName=:FirstName, "
      "MiddleName=:MiddleName, LastName=:LastName",
      {{"Rank", RankID},
       {"JobTitle", P.Post},
       {"FirstName", P.FirstName},
       {"MiddleName", P.MiddleName},
       {"LastName", P.LastName}});
}

// A person stored by the import: not excluded, with a rank and a name.
bool IsStored(const TVekStaffDocPerson& P) {
  return !P.Disabled && !P.Rank.empty() && !(P.FirstName.empty() && P.LastName.empty());
}

}  // namespace

void RunInTransaction(TDBConnection& C, const std::function<void()>& Action) {
  // Only the outermost call starts, commits and rolls back; a call inside an open transaction
  // joins it.
  const bool Own = !C.InTransaction();
  if (Own) C.StartTransaction();
  try {
    Action();
    if (Own) C.Commit();
  } catch (...) {
    // A lost session has rolled back on the server already; its error is
    // the one that counts.
    if (Own && C.InTransaction()) {
      try {
        // An error of the rollback itself is swallowed so that the original exception is the one
        // rethrown.
        C.Rollback();
      } catch (const std::exception&) {
      }
    }
    throw;
  }
}

std::string LikeLiteral(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (const char C : S) {
    // Prefixes each wildcard and backslash with a backslash, e.g. "50%_A" becomes "50\%\_A", so a
    // name matches only itself.
    if (C == '%' || C == '_' || C == '\\') R += '\\';
    R += C;
  }
  return R;
}

// --- Import ----------------------------------------------------------------------

bool PrepareStaffImport(const std::string& FileName, TStaffImport& Import) {
  // Reset first, so a failed preparation leaves no values from an earlier one.
  Import = TStaffImport();
  std::string Version;
  const TVekStaffDocResult Result = ReadStaffDocFile(FileName, Import.Doc, Version);
  if (Result != sdlOk) {
    ShowError(StaffDocMessage(Result, Version, sdrdRangeProgram, AboutHomepage), SErrorCaption);
    return false;
  }
  if (const std::string Missing = MissingValuesMessage(Import.Doc); !Missing.empty()) {
    ShowError(Missing, SErrorCaption);
    return false;
  }
  const std::string& Code = Import.Doc.Type;
  TDBQuery Q(&Connection());
  OpenSubUnitTypes(Q, Code);
  if (Q.IsEmpty()) {
    ShowError("У базі даних не знайдено тип підрозділу з ідентифікатором \"" + Code +
                  "\"\rЗверніться до розробника програми mailto:" + AboutEmail,
              SErrorCaption);
    return false;
  }
  // Several rows mean the code named only a branch; the first row is taken after the notice.
  if (Q.RecordCount() > 1)
    ShowInfo("Задано ідентифікатор \"" + Code +
                 "\", який визначає тільки рід військ. Буде використано перший тип підрозділу з цього роду військ",
             "Інформація");
  Q.First();
  Import.SubUnitTypeID = Q.FieldByName("idSubUnitType").AsInteger();
  Import.BranchID = Q.FieldByName("idBranch").AsInteger();
  Import.BranchType = Q.FieldByName("BranchType").AsInteger();
  return true;
}

void StoreStaffImport(const TStaffImport& Import, int32_t& UnitID, int32_t& SubUnitID) {
  const TVekStaffDoc& Doc = Import.Doc;
  RunInTransaction(Connection(), [&] {
    // Among matching units the lowest id wins; a new one is inserted only when none matches.
    UnitID = FirstInteger("select idUnit from `Unit` where idBranch=:Branch and Name like :Name order by idUnit",
                          {{"Branch", Import.BranchID}, {"Name", LikeLiteral(Doc.Unit)}});
    if (UnitID == 0)
      UnitID = Exec("insert into Unit set idBranch=:Branch, Name=:Name",
                    {{"Branch", Import.BranchID}, {"Name", Doc.Unit}});

    SubUnitID = FirstInteger(
        "select idSubUnit from `SubUnit` where idUnit=:Unit and Name like :Name order by idSubUnit",
        {{"Unit", UnitID}, {"Name", LikeLiteral(Doc.SubUnit)}});
    // A new sub-unit starts empty; an existing one loses its whole roster, so the import replaces
    // it.
    if (SubUnitID == 0)
      SubUnitID = Exec("insert into SubUnit set idUnit=:Unit, idSubUnitType=:Type, Name=:Name",
                       {{"Unit", UnitID}, {"Type", Import.SubUnitTypeID}, {"Name", Doc.SubUnit}});
    else
      DeleteRoster(SubUnitID);

    for (const TVekStaffDocPerson& P : Doc.Commanders) {
      if (!IsStored(P)) continue;
      const int32_t SoldierID = InsertSoldier(P, Import.BranchType);
      const int32_t StaffID = Exec("insert into Staff set idSoldier=:Soldier, idSubUnit=:SubUnit, idWeaponType=\"A\"",
                                   {{"Soldier", SoldierID}, {"SubUnit", SubUnitID}});
      Exec("insert into Commander set idStaff=:Staff", {{"Staff", StaffID}});
      // Only the first stored commander is written; any later ones are ignored.
      break;
    }

    // Seq counts every person who is not excluded, stored or not, e.g. [stored, excluded, no rank,
    // stored] are numbered 1, -, 2, 3, and only 1 and 3 are written.
    int32_t Seq = 0;
    for (const TVekStaffDocPerson& P : Doc.Soldiers) {
      if (!P.Disabled) ++Seq;
      if (!IsStored(P)) continue;
      const int32_t SoldierID = InsertSoldier(P, Import.BranchType);
      Exec("insert into Staff set idSoldier=:Soldier, idSubUnit=:SubUnit, idWeaponType=:Weapon, "
           "WeaponModel=:Model, Seq=:Seq",
           {{"Soldier", SoldierID},
            {"SubUnit", SubUnitID},
            {"Weapon", P.WeaponType == 0 ? std::string() : std::string(1, P.WeaponType)},
            {"Model", P.WeaponModel},
            {"Seq", Seq}});
    }
  });
}

bool ImportStaff(const std::string& FileName, int32_t& UnitID, int32_t& SubUnitID) {
  TStaffImport Import;
  if (!PrepareStaffImport(FileName, Import)) return false;
  StoreStaffImport(Import, UnitID, SubUnitID);
  return true;
}

int32_t ResolveRankID(const std::string& Rank, int32_t BranchType) {
  // Only the text before "(" is used, trimmed; a new rank row gets the branch type of the import.
  const std::string Name = TrimAnsi(Rank.substr(0, Rank.find('(')));
  const int32_t ID = FirstInteger("select idRank from `Rank` where Name like :Name order by idRank",
                                  {{"Name", LikeLiteral(Name)}});
  if (ID != 0) return ID;
  return Exec("insert into Rank set Name=:Name, BranchType=:BranchType", {{"Name", Name}, {"BranchType", BranchType}});
}

// --- Export ----------------------------------------------------------------------

void ExportStaff(const std::string& FileName, int32_t SubUnitID) {
  TVekStaffDoc Doc;
  TDBQuery Q(&Connection());
  Q.SQL.SetText("select * from ViewSubUnit where idSubUnit=:ID");
  Q.ParamByName("ID").Value = SubUnitID;
  Q.Open();
  Doc.Type = Q.FieldByName("TypeIdent").AsString();
  Doc.Unit = Q.FieldByName("UnitName").AsString();
  Doc.SubUnit = Q.FieldByName("SubUnitName").AsString();
  // Reads the current row of Q, so the same lambda serves both the commander and the staff
  // queries.
  const auto Person = [&Q] {
    TVekStaffDocPerson P;
    P.Post = Q.FieldByName("JobTitle").AsString();
    P.Rank = Q.FieldByName("RankName").AsString();
    P.FirstName = Q.FieldByName("FirstName").AsString();
    P.MiddleName = Q.FieldByName("MiddleName").AsString();
    P.LastName = Q.FieldByName("LastName").AsString();
    return P;
  };
  Q.Close();
  Q.SQL.SetText("select * from `ViewCommander` where idSubUnit=:ID");
  Q.Open();
  for (; !Q.Eof(); Q.Next()) Doc.Commanders.push_back(Person());
  Q.Close();
  Q.SQL.SetText("select * from `ViewPrivateStaff` where idSubUnit=:ID");
  Q.Open();
  for (; !Q.Eof(); Q.Next()) {
    TVekStaffDocPerson P = Person();
    const std::string Letter = Q.FieldByName("idWeaponType").AsString();
    // The first letter of the weapon type, 0 when there is none, as the import expects.
    P.WeaponType = Letter.empty() ? 0 : Letter[0];
    P.WeaponModel = Q.FieldByName("WeaponModel").AsString();
    Doc.Soldiers.push_back(std::move(P));
  }
  Q.Close();
  SaveStaffDocFile(FileName, Doc, sdfRangeExport);
}

// --- Deletion --------------------------------------------------------------------

void DeleteSubUnit(int32_t SubUnitID) {
  RunInTransaction(Connection(), [&] {
    // The unit is read before the sub-unit is deleted, so it can be removed once no sub-unit
    // refers to it.
    const int32_t UnitID = FirstInteger("select idUnit from `SubUnit` where idSubUnit=:ID", {{"ID", SubUnitID}});
    DeleteRoster(SubUnitID);
    Exec("delete from `SubUnit` where idSubUnit=:ID", {{"ID", SubUnitID}});
    if (FirstInteger("select count(idSubUnit) as UnitUsage from `SubUnit` where idUnit=:Unit", {{"Unit", UnitID}}) == 0)
      Exec("delete from `Unit` where idUnit=:Unit", {{"Unit", UnitID}});
  });
}

void ClearSubUnits() {
  RunInTransaction(Connection(), [] {
    // A plain delete: truncate would end the transaction.
    Exec("delete from `Commander`");
    // The same order as DeleteRoster: commanders, staff with their soldiers, remaining staff, then
    // sub-units and units.
    Exec("delete from Soldier,Staff using Soldier,Staff where Staff.idSoldier=Soldier.idSoldier");
    Exec("delete from `Staff`");
    Exec("delete from `SubUnit`");
    Exec("delete from `Unit`");
  });
}
