/*
 * Moves one session row and the two name lists between the database and an INI file. Export reads
 * the Session table and writes each key of SessionKeys by its kind, then replaces the HeadShooting
 * and Operator sections, and writes the file once at the end. Import first inserts the names,
 * emptying their tables before when asked. It then builds a single insert from those Session keys
 * that carry a value, binding each as a named parameter. SessionKeys drives both directions, so a
 * key added there is both exported and imported.
 */
#include "mskSessions.h"

#include <array>
#include <string_view>

#include "IniFiles.h"
#include "mskDB.h"
#include "vekDBUtils.h"

namespace {

// The kind picks the INI call for a key, and on import what counts as absent: 0 or less for
// integers, empty for text and dates; flags are always sent.
enum TSessionKeyKind { skInteger, skText, skDateTime, skFlag };

struct TSessionKey {
  std::string_view Name;
  TSessionKeyKind Kind;
};

// The keys of the Session section in file order; each is the column of that name.
constexpr std::array<TSessionKey, 19> SessionKeys = {{
    {"idSubUnitType", skInteger},       {"UnitName", skText},
    {"SubUnitName", skText},            {"ExerciseCaption", skText},
    {"StartTime", skDateTime},          {"LocalityName", skText},
    {"ImitationFlags", skInteger},      {"HeaterLevel", skInteger},
    {"DirectionsCount", skInteger},     {"StartTargetID", skInteger},
    {"idCommanderRank", skInteger},     {"CommanderJobTitle", skText},
    {"CommanderFirstName", skText},     {"CommanderMiddleName", skText},
    {"CommanderLastName", skText},      {"HeadShootingName", skText},
    {"OperatorName", skText},           {"ExpertMode", skFlag},
    {"Completed", skFlag},
}};

constexpr std::string_view SSession = "Session";

// A name list: its section (and table), its statements, the key column and
// the message of a failed insert.
struct TNameList {
  std::string_view Section;
  std::string_view KeyColumn;
  std::string_view Select;
  std::string_view Insert;
  std::string_view Truncate;
  std::string_view Failure;
};

// The key column only names the INI key on export; import reads just the values, so the server
// gives the rows new keys.
constexpr TNameList HeadShootingList = {
    "HeadShooting", "idHeadShooting", "select * from `HeadShooting`", "insert into `HeadShooting` (Name) values (:Name)",
    "truncate table `HeadShooting`", "ERROR when inserting into HeadShooting table - "};
constexpr TNameList OperatorList = {"Operator", "idOperator", "select * from `Operator`",
                                    "insert into `Operator` (Name) values (:Name)",
                                    "truncate table `Operator`",
                                    "ERROR when inserting into Operator table - "};

// Writes a text value. An INI file reads its values without the blanks
// (bytes up to the space) around them, so a text that begins or ends with
// one would read back as another text (a name of blanks as none at all):
// it raises EArgumentException, as a line break in it does, and the export
// leaves the file as it was.
void WriteText(TMemIniFile& Ini, std::string_view Section, std::string_view Ident, std::string_view Value) {
  // Every byte up to the space counts as blank, control bytes included; the cast to unsigned char
  // keeps bytes above 127 (UTF-8 text) from comparing as negative and being refused.
  const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  if (!Value.empty() && (Blank(Value.front()) || Blank(Value.back())))
    throw EArgumentException(Format("INI value of \"%s\" begins or ends with a blank", Ident));
  Ini.WriteString(Section, Ident, Value);
}

void ExportNames(TMemIniFile& Ini, const TNameList& List) {
  // Erasing first drops rows deleted from the table since the last export, because the file's
  // other sections are kept.
  Ini.EraseSection(List.Section);
  auto Q = NewReadOnlyQuery();
  Q->SQL.SetText(List.Select);
  CreateFieldsFromDefs(*Q);
  Q->Open();
  // Each row becomes one key=value line, e.g. a row with idHeadShooting 3 writes 3=<its Name>.
  for (; !Q->Eof(); Q->Next()) WriteText(Ini, List.Section, FieldText(*Q, List.KeyColumn), FieldText(*Q, "Name"));
}

void ImportNames(TMemIniFile& Ini, const TNameList& List, bool Clear) {
  // The table is emptied before the file is read, so with Clear and an empty section the table
  // ends empty.
  if (Clear) ClearTable(List.Truncate, List.Section);
  TStringList Values;
  Ini.ReadSectionValues(List.Section, Values);
  for (int32_t I = 0; I < Values.Count(); ++I) {
    const std::string Name = Values.ValueFromIndex(I);
    // An empty value adds no blank row.
    if (Name.empty()) continue;
    // A result other than 1 is reported with the server's last error, and the loop goes on with
    // the next name.
    if (ExecParams(List.Insert, {{"Name", Name}}) != 1)
      WriteMessage(std::string(List.Failure) + LastDBError());
  }
}

}  // namespace

void ExportSession(const std::string& FileName) {
  // The existing file is loaded, so its other sections survive; nothing reaches the disk before
  // UpdateFile, so an exception from WriteText leaves the file unchanged.
  TMemIniFile Ini(FileName);
  auto Q = NewReadOnlyQuery();
  Q->SQL.SetText("select * from `Session`");
  CreateFieldsFromDefs(*Q);
  Q->Open();
  // With no session the section is erased rather than left stale; the name lists are still
  // exported.
  if (Q->IsEmpty()) {
    Ini.EraseSection(SSession);
  } else {
    // Only the current, first row is written, even when the table holds several sessions.
    for (const TSessionKey& K : SessionKeys) {
      switch (K.Kind) {
        case skInteger:
          Ini.WriteInteger(SSession, K.Name, FieldInt(*Q, K.Name));
          break;
        case skText:
          WriteText(Ini, SSession, K.Name, FieldText(*Q, K.Name));
          break;
        case skDateTime:
          Ini.WriteString(SSession, K.Name, DateTimeToSQLText(FieldDate(*Q, K.Name)));
          break;
        case skFlag:
          Ini.WriteBool(SSession, K.Name, FieldBool(*Q, K.Name));
          break;
      }
    }
  }
  ExportNames(Ini, HeadShootingList);
  ExportNames(Ini, OperatorList);
  Ini.UpdateFile();
}

void ImportSession(const std::string& FileName, bool Clear) {
  TMemIniFile Ini(FileName);
  ImportNames(Ini, HeadShootingList, Clear);
  ImportNames(Ini, OperatorList, Clear);

  // A missing idSubUnitType reads as 0, so a file without a session inserts nothing; its names are
  // already in.
  if (Ini.ReadInteger(SSession, "idSubUnitType", 0) <= 0) return;
  std::string Columns, Params;
  TDBParamValues Values;
  for (const TSessionKey& K : SessionKeys) {
    TDBValue V;
    switch (K.Kind) {
      case skInteger:
        // A value of 0 or less leaves V null and its column out of the insert, e.g. HeaterLevel=0
        // is not sent.
        if (const int32_t I = Ini.ReadInteger(SSession, K.Name, 0); I > 0) V = TDBValue(I);
        break;
      case skText:
      case skDateTime:
        if (std::string S = Ini.ReadString(SSession, K.Name, ""); !S.empty()) V = TDBValue(S);
        break;
      case skFlag:
        V = TDBValue(Ini.ReadBool(SSession, K.Name, false));
        break;
    }
    // A null value drops both the column and its parameter, which keeps Columns, Params and Values
    // in step.
    if (V.IsNull()) continue;
    if (!Columns.empty()) {
      Columns += ", ";
      Params += ", ";
    }
    // Two keys give "`idSubUnitType`, `UnitName`" and ":idSubUnitType, :UnitName".
    Columns.append("`").append(K.Name).append("`");
    Params.append(":").append(K.Name);
    Values.push_back({std::string(K.Name), std::move(V)});
  }
  if (ExecParams("insert into `Session` (" + Columns + ") values (" + Params + ")", Values) != 1)
    WriteMessage("ERROR when inserting into Session table - " + LastDBError());
}
