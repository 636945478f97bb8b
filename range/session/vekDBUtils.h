// vekDBUtils: what every statement that the programs build as text needs -
// the escaping of text values and the date texts the server reads - and the
// query routines that fill pick lists and look single values up by key.
//
// A text value goes into a statement's text as EscapeSQLText of it between
// double quotes; the session's sql_mode keeps such a text a string literal
// (see DBConnection.h). Values from outside the program are better bound as
// parameters: the routines below take table and column names, conditions and
// orders only as TSQLConst (program constants), and the fills take the values
// of the ":Name" parameters of their condition separately.
//
// Pick lists are string lists whose items are display texts and whose item
// objects carry the 32-bit row keys (IDToItemObject, ItemObjectToID).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "DBQuery.h"
#include "DBSqlConst.h"
#include "DateUtils.h"
#include "StringList.h"

// The statement that sets the session's character set and collation.
inline constexpr const char* SSetNamesUtf8 = "set names \"utf8\" collate \"utf8_general_ci\"";

// --- Text values -------------------------------------------------------------

// S with a backslash before each of LF, CR, SUB (26), '"', "'", "(", ")",
// "<", ">", "[", "\", "]", "{" and "}", and NUL written as "\0"; as UTF-8.
[[nodiscard]] std::string EscapeSQLTextWide(std::u16string_view S);
// EscapeSQLTextWide of the UTF-8 text S.
[[nodiscard]] std::string EscapeSQLText(std::string_view S);

// --- Numbers and dates ---------------------------------------------------------

// S := Value in decimal with leading zeros up to at least Digits digits (the
// sign of a negative value before them).
void FormatIntDigits(std::string& S, int64_t Value, int32_t Digits);
// "2025-03-05": the year as a plain number, month and day in two digits.
[[nodiscard]] std::string DateToSQLText(TDateTime Value);
// "2025-03-05 07:04:09": the date text, a blank, hours, minutes and seconds
// in two digits each; milliseconds are dropped.
[[nodiscard]] std::string DateTimeToSQLText(TDateTime Value);
// S read as day, month and year separated by DefaultFormatSettings'
// DateSeparator (a year of one or two digits counts within 50 years of the
// current one), as DateToSQLText; raises EConvertError "'%s' is not a valid
// date" for any other text.
[[nodiscard]] std::string DateTextToSQLText(std::string_view S);

// --- Datasets -----------------------------------------------------------------

// The dataset's fields made anew from its statement's columns (name, display
// label, size); the dataset must be closed.
void CreateDatasetFields(TDBQuery& Dataset);
// An open dataset is closed and opened again; with KeepPosition it returns to
// its record number, kept within the new record count. A closed dataset is
// just opened.
void RefreshDataset(TDBQuery& Dataset, bool KeepPosition);
// Query := "select * from Table where (c1) and (c2) ..." for the comma list
// Conditions (a condition holding a comma is written in double quotes, which
// are taken off), opened on its first row. False (and closed) when no row
// came back. Params gives the values of the conditions' parameters.
bool OpenFiltered(TDBQuery& Query, const TSQLConst& Table, const TSQLConst& Conditions,
                  const TDBParamValues& Params = {});
// Query := "select Fields from Table where KeyField = ID", fields created,
// opened. True when exactly one row came back; otherwise closed and False.
bool LookupRecord(TDBQuery& Query, const TSQLConst& Table, const TSQLConst& Fields,
                  const TSQLConst& KeyField, int64_t ID);
// A new query on Connection; the caller owns it.
[[nodiscard]] std::unique_ptr<TDBQuery> CreateReadOnlyQuery(TDBConnection& Connection);

// --- Pick lists ---------------------------------------------------------------

[[nodiscard]] inline void* IDToItemObject(int32_t ID) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(ID));
}
[[nodiscard]] inline int32_t ItemObjectToID(const void* Object) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(Object));
}

// Served after every row by the fills asked to process messages; the window
// programs set it to their event processing. Empty: nothing is served.
extern std::function<void()> DBProcessMessages;

// Items := one item per row of the open Dataset from its first row: the text
// of NameField with the integer of IDField as item object.
void FillNameIDListFromDataset(TDBQuery& Dataset, std::string_view NameField,
                               std::string_view IDField, TStringList& Items, bool ProcessMessages);
// Items := the rows of "select NameField,IDField from Table", with the lines
// "where Where" and "order by OrderBy" when those are not empty.
void FillNameIDList(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& NameField,
                    const TSQLConst& IDField, TStringList& Items, const TSQLConst& Where,
                    const TSQLConst& OrderBy, bool ProcessMessages,
                    const TDBParamValues& Params = {});
// As FillNameIDList; the item text is the name, " (", the extra field's text
// and ")".
void FillNameExtraIDList(TDBConnection& Connection, const TSQLConst& Table,
                         const TSQLConst& NameField, const TSQLConst& ExtraField,
                         const TSQLConst& IDField, TStringList& Items, const TSQLConst& Where,
                         const TSQLConst& OrderBy, bool ProcessMessages,
                         const TDBParamValues& Params = {});

// --- Lookups by key (a key that finds no row, or several, gives the default) ---

// Value := the text of Field in the row of Table whose KeyField is ID; "".
void LookupString(std::string& Value, TDBConnection& Connection, const TSQLConst& Table,
                  const TSQLConst& Field, const TSQLConst& KeyField, int64_t ID);
// The integer of Field in that row; 0.
[[nodiscard]] int32_t LookupInteger(TDBConnection& Connection, const TSQLConst& Table,
                                    const TSQLConst& Field, const TSQLConst& KeyField, int64_t ID);
// The flag of Field in that row; False.
[[nodiscard]] bool LookupBoolean(TDBConnection& Connection, const TSQLConst& Table,
                                 const TSQLConst& Field, const TSQLConst& KeyField, int64_t ID);
// When exactly one row exists, Dest receives its field and the result is True.
bool LookupAssign(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& Field,
                  const TSQLConst& KeyField, int64_t ID,
                  const std::function<void(const TDBField&)>& Dest);
