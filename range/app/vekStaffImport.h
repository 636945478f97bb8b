// vekStaffImport: the database side of the staff document (vekStaffDoc) in
// the range program - a document stored as a unit, a sub-unit, its
// commander and its soldiers; one stored sub-unit written back as a staff
// document; and the deletion of sub-units with their rosters.
//
// Everything runs on the data module's connection (dmoMain). Each change
// runs in one transaction (the caller's, when one is running), so a failure
// leaves the database as it was; document values reach the statements only
// as bound parameters, and names are matched with LIKE patterns in which
// "%", "_" and "\" match only themselves (letter case as the collation
// compares it). A document is checked whole before anything is written: a
// document that fails its checks writes nothing. Database errors raise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "DBConnection.h"
#include "vekStaffDoc.h"

// Runs Action inside the connection's running transaction, or inside one
// of its own that is committed when Action returns and rolled back when it
// raises.
void RunInTransaction(TDBConnection& Connection, const std::function<void()>& Action);
// S as a LIKE pattern that matches S itself: "%", "_" and "\" get a "\" before them.
[[nodiscard]] std::string LikeLiteral(std::string_view S);

// --- Import ----------------------------------------------------------------------

// A staff document that passed its checks, with the sub-unit type it names.
struct TStaffImport {
  TVekStaffDoc Doc;
  int32_t SubUnitTypeID = 0;
  int32_t BranchID = 0;
  // The rank system of the branch (Branch.BranchType) for new ranks.
  int32_t BranchType = 0;
};

// Loads and checks the document: it loads, has a root of version "1.0" and
// names a sub-unit type, a unit and a sub-unit, and the database knows the
// type. Each failure is reported in an error box (caption "ПОМИЛКА") and
// gives False; a code naming only a branch is reported in an information
// box, and the branch's first type is used. Reads only.
[[nodiscard]] bool PrepareStaffImport(const std::string& FileName, TStaffImport& Import);
// Stores a checked document: the unit (found by branch and name, else
// added), the sub-unit (found in the unit by name, its roster then
// replaced and its type kept, else added), the first enabled commander who
// has a rank and a first or last name, and the enabled soldiers who have a
// rank and a first or last name, each soldier with his place in the firing
// order counted over all enabled soldiers. UnitID and SubUnitID name the
// unit and the sub-unit.
void StoreStaffImport(const TStaffImport& Import, int32_t& UnitID, int32_t& SubUnitID);
// PrepareStaffImport, then StoreStaffImport in one transaction; True when
// the document was stored.
bool ImportStaff(const std::string& FileName, int32_t& UnitID, int32_t& SubUnitID);
// The idRank of a rank text: the text before its first "(" (the code that
// the staff editor's rank list shows after a name), trimmed, looked up by
// name; a rank not yet stored is added with BranchType.
[[nodiscard]] int32_t ResolveRankID(const std::string& Rank, int32_t BranchType);

// --- Export ----------------------------------------------------------------------

// Writes the sub-unit as a staff document in the range program's form
// (UTF-8 with a byte-order mark): its type code, unit and sub-unit names,
// its commanders and its soldiers in firing order. File errors raise.
void ExportStaff(const std::string& FileName, int32_t SubUnitID);

// --- Deletion --------------------------------------------------------------------

// Deletes the sub-unit with its commanders, staff and soldiers, and its
// unit when no other sub-unit belongs to it.
void DeleteSubUnit(int32_t SubUnitID);
// Deletes every commander, staff entry, soldier, sub-unit and unit.
void ClearSubUnits();
