// mskSessions: the commands export_session and import_session - one session
// with the lists of heads of shooting and operators, to and from an INI file.
//
// The file has the sections Session (the session's columns, one key each),
// HeadShooting and Operator (one key per row: the row's key, its Name).
// The export writes the first session the server returns and replaces the
// two name lists; other sections of an existing file stay as they are. The
// import adds every non-empty name as a new row, and inserts the session
// when its idSubUnitType is greater than 0; values go to the server as
// statement parameters. The Session table is never emptied.
#pragma once

#include <string>

// Writes the session file FileName (an existing file is updated). Errors raise.
void ExportSession(const std::string& FileName);
// Reads the session file FileName; with Clear the two name tables are
// emptied first. Failed inserts are reported and the import goes on.
void ImportSession(const std::string& FileName, bool Clear);
