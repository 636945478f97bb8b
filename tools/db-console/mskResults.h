// mskResults: the commands export_result and import_result - the whole
// Result table to and from one result file (mskResultFile).
//
// The export writes 15 columns: idResult, idSession, idRank, JobTitle,
// idWeaponType, WeaponModel, Seq, StartTime, FirstName, MiddleName,
// LastName, HitTagets, Mark, AmmoCount, Comment. StartTime, the three names
// and Comment stand in double quotes; the other columns stand as they are,
// unless a value would not read back as itself (it holds a TAB, a line
// break or an odd number of quotes, or it looks quoted), which is then
// quoted too. A column the table lacks is written empty (StartTime as the
// date of the value 0). Tables of the older form, with the column idPost,
// take the job title from Post and the weapon letter and model from Weapon,
// both by the idPost value.
//
// The import takes the column names from the file's first line and inserts
// each following record with one text parameter per column; records with a
// different number of fields and rows the server refuses are reported and
// skipped. A first line without names, or names the table does not have,
// stop the import before anything is changed. Where the Result table has
// transactions the rows go to the server in groups (a group it refuses goes
// again row by row); elsewhere (MyISAM) each row goes on its own, since a
// refused group there leaves part of it stored. Either way the rows stored
// and the messages are those of an import row by row.
#pragma once

#include <string>

// Writes the Result table to FileName (created, or replaced in one step; a
// file that the user may not write is refused). File errors raise.
void ExportResults(const std::string& FileName);
// Reads FileName into Result; with Clear the table is emptied first. File errors raise.
void ImportResults(const std::string& FileName, bool Clear);
