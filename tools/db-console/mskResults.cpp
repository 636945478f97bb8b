#include "mskResults.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FileReplace.h"
#include "keStrUtilsCompare.h"
#include "mskDB.h"
#include "mskResultFile.h"
#include "vekDBUtils.h"
#include "vekTypes.h"

namespace {

enum TResultColumn {
  rcIdResult,
  rcIdSession,
  rcIdRank,
  rcJobTitle,
  rcIdWeaponType,
  rcWeaponModel,
  rcSeq,
  rcStartTime,
  rcFirstName,
  rcMiddleName,
  rcLastName,
  rcHitTagets,
  rcMark,
  rcAmmoCount,
  rcComment,
  rcCount
};

constexpr std::array<std::string_view, rcCount> ResultColumns = {
    "idResult",  "idSession",  "idRank",   "JobTitle",  "idWeaponType",
    "WeaponModel", "Seq",      "StartTime", "FirstName", "MiddleName",
    "LastName",  "HitTagets",  "Mark",     "AmmoCount", "Comment"};

// The first character of a UTF-8 text ("" for an empty one).
std::string FirstChar(const std::string& S) {
  if (S.empty()) return S;
  std::size_t N = 1;
  while (N < S.size() && (static_cast<unsigned char>(S[N]) & 0xC0) == 0x80) ++N;
  return S.substr(0, N);
}

std::string TextOf(const TDBField* F) { return F ? F->AsString() : std::string(); }

// The legacy lookups: Post names and Weapon letters and names by key.
struct TLegacyNames {
  std::unordered_map<int64_t, std::string> Posts;
  std::unordered_map<int64_t, std::pair<std::string, std::string>> Weapons;

  void Load() {
    auto Q = NewReadOnlyQuery();
    Q->SQL.SetText("select idPost, Name from `Post`");
    Q->Open();
    for (; !Q->Eof(); Q->Next()) Posts[Q->Field(0).AsLargeInt()] = Q->Field(1).AsString();
    Q->Close();
    Q->SQL.SetText("select idWepon, Ident, Name from `Weapon`");
    Q->Open();
    for (; !Q->Eof(); Q->Next())
      Weapons[Q->Field(0).AsLargeInt()] = {Q->Field(1).AsString(), Q->Field(2).AsString()};
  }
};

// `Name` with every backtick doubled.
std::string QuotedIdentifier(const std::string& Name) {
  std::string R = "`";
  for (char C : Name) {
    R += C;
    if (C == '`') R += '`';
  }
  return R + "`";
}

// Whether Value, given for an auto-increment column, is a key of its own:
// digits, not all of them zero. (The server gives a key of its own for 0,
// and, where the sql_mode lets it convert them, for texts that are no
// number.)
bool IsGivenKey(std::string_view Value) {
  return !Value.empty() && Value.find_first_not_of("0123456789") == std::string_view::npos &&
         Value.find_first_not_of('0') != std::string_view::npos;
}

// Inserts the rows of an import as if each row were inserted on its own:
// the same rows stored, each once, with the same keys, and the same
// messages. Where a statement the server refuses is known to leave nothing
// stored (Group), up to BatchRows rows (and about BatchBytes of values) go in
// one round trip, and a group the server refuses goes again row by row;
// elsewhere (a table without transactions, a server without bulk execution)
// every row goes on its own. A row that leaves its key to the server goes
// on its own too (in a group the server would take keys for it in a block,
// and leave the keys it does not use unused): where the table has an
// auto-increment column, the rows are grouped only where the file gives it
// (KeyColumn, the index of its value in a row).
class TResultInserter {
 public:
  // Prepares Insert, the statement for one row with Columns parameters;
  // raises EDatabaseError when the server refuses it.
  TResultInserter(const std::string& Insert, std::size_t Columns, bool Group, std::size_t KeyColumn)
      : FStatement(Insert),
        FColumns(Columns),
        FMaxRows(Group && FStatement.Bulk() ? BatchRows : 1),
        FKeyColumn(KeyColumn) {}

  // Adds row Row of the file: the values of its raw fields (Record's
  // fields, one per column). The group held is written first when it is
  // full.
  void Add(int64_t Row, std::string_view Record, const std::vector<std::string_view>& Raw,
           const std::vector<bool>& HitList) {
    // A row that leaves its key to the server goes on its own.
    const bool Alone = FMaxRows > 1 && FKeyColumn < FColumns &&
                       !IsGivenKey(ResultFieldValue(Raw[FKeyColumn], HitList[FKeyColumn]));
    if (Alone || FRows.size() == FMaxRows || (!FRows.empty() && FBytes.size() + Record.size() > BatchBytes))
      Flush();
    FRows.push_back(Row);
    for (std::size_t J = 0; J < FColumns; ++J) {
      AppendResultFieldValue(FBytes, Raw[J], HitList[J]);
      FEnds.push_back(FBytes.size());
    }
    if (Alone) Flush();
  }

  // Writes the rows held.
  void Flush() {
    const std::size_t N = FRows.size();
    if (N == 0) return;
    FViews.resize(N * FColumns);
    std::size_t Begin = 0;
    for (std::size_t I = 0; I < FViews.size(); ++I) {
      FViews[I] = std::string_view(FBytes).substr(Begin, FEnds[I] - Begin);
      Begin = FEnds[I];
    }
    std::size_t Stored = 0;
    if (FStatement.Execute(FViews.data(), N, Stored) < 0) {
      // One row alone has been tried already; a group again row by row from
      // the first row it did not store.
      for (std::size_t R = Stored; R < N; ++R) {
        std::size_t One = 0;
        if (N > 1 && FStatement.Execute(FViews.data() + R * FColumns, 1, One) == 1) continue;
        WriteMessage("ERROR when inserting result: row " + IntToStr(FRows[R]) + " - " +
                     LastDBError());
      }
    }
    FRows.clear();
    FBytes.clear();
    FEnds.clear();
  }

 private:
  static constexpr std::size_t BatchRows = 1000;
  static constexpr std::size_t BatchBytes = 512 * 1024;

  TTextStatement FStatement;
  std::size_t FColumns;
  std::size_t FMaxRows;               // rows in one round trip
  std::size_t FKeyColumn;             // the auto-increment column's value in a row
  std::vector<int64_t> FRows;         // the file's row number of each row held
  std::string FBytes;                 // their values, one after the other
  std::vector<std::size_t> FEnds;     // where each value ends in FBytes
  std::vector<std::string_view> FViews;
};

}  // namespace

void ExportResults(const std::string& FileName) {
  // The rows come one at a time from the server to the file; the legacy
  // names are read before, while the connection is free.
  auto Q = NewReadOnlyQuery(true);
  Q->SQL.SetText("select * from `Result`");
  CreateFieldsFromDefs(*Q);
  std::array<const TDBField*, rcCount> Fields{};
  for (std::size_t I = 0; I < rcCount; ++I) Fields[I] = Q->FindField(ResultColumns[I]);
  const TDBField* PostField = Q->FindField("idPost");
  TLegacyNames Legacy;
  if (PostField) Legacy.Load();
  TFileReplacer Out(FileName, {.RefuseReadOnly = true});
  Q->Open();

  std::string Line;
  for (std::size_t I = 0; I < rcCount; ++I) {
    if (I > 0) Line += '\t';
    Line += ResultColumns[I];
  }
  Line += '\n';
  Out.Write(Line);

  const auto Plain = [&](std::string_view V, bool HitList = false) {
    Line += ResultFieldText(V, HitList);
    Line += '\t';
  };
  const auto Quoted = [&](std::string_view V) {
    Line += QuotedResultField(V);
    Line += '\t';
  };
  for (; !Q->Eof(); Q->Next()) {
    Line.clear();
    std::string JobTitle, Weapon, Model;
    if (PostField) {
      const int64_t Key = PostField->AsLargeInt();
      if (auto P = Legacy.Posts.find(Key); P != Legacy.Posts.end()) JobTitle = P->second;
      if (auto W = Legacy.Weapons.find(Key); W != Legacy.Weapons.end()) {
        Weapon = FirstChar(W->second.first);
        Model = W->second.second;
      }
    } else {
      JobTitle = TextOf(Fields[rcJobTitle]);
      Weapon = FirstChar(TextOf(Fields[rcIdWeaponType]));
      if (Weapon.empty()) Weapon.assign(1, WeaponTypeIdents[0]);
      Model = TextOf(Fields[rcWeaponModel]);
    }
    Plain(TextOf(Fields[rcIdResult]));
    Plain(TextOf(Fields[rcIdSession]));
    Plain(TextOf(Fields[rcIdRank]));
    Plain(JobTitle);
    Plain(Weapon);
    Plain(Model);
    Plain(TextOf(Fields[rcSeq]));
    Quoted(DateTimeToSQLText(Fields[rcStartTime] ? Fields[rcStartTime]->AsDateTime() : 0));
    Quoted(TextOf(Fields[rcFirstName]));
    Quoted(TextOf(Fields[rcMiddleName]));
    Quoted(TextOf(Fields[rcLastName]));
    Plain(TextOf(Fields[rcHitTagets]), true);
    Plain(TextOf(Fields[rcMark]));
    Plain(TextOf(Fields[rcAmmoCount]));
    Quoted(TextOf(Fields[rcComment]));
    Line.back() = '\n';
    Out.Write(Line);
  }
  Out.Commit();
}

void ImportResults(const std::string& FileName, bool Clear) {
  TResultFileReader Reader(FileName);
  std::vector<std::string> Names;
  if (!Reader.ReadHeader(Names) || Names.empty()) {
    WriteMessage("ERROR in source file \"" + FileName + "\" - no column names in the first line");
    return;
  }
  std::string Columns, Marks;
  std::vector<bool> HitList;
  for (const std::string& N : Names) {
    if (!Columns.empty()) {
      Columns += ", ";
      Marks += ", ";
    }
    Columns += QuotedIdentifier(N);
    Marks += '?';
    HitList.push_back(SameTextAnsi(N, std::string(ResultHitListColumn)));
  }
  // Prepared before anything is emptied, so that a file whose columns the
  // table does not have changes nothing.
  const std::string Insert = "insert into `Result` (" + Columns + ") values (" + Marks + ")";
  bool Group = TableUndoesRefusedStatements("Result");
  std::size_t KeyColumn = Names.size();
  std::string Key;
  if (Group && !FindAutoIncrementColumn("Result", Key)) Group = false;
  if (!Key.empty()) {
    KeyColumn = static_cast<std::size_t>(
        std::find_if(Names.begin(), Names.end(), [&](const std::string& N) { return SameTextAnsi(N, Key); }) -
        Names.begin());
    if (KeyColumn == Names.size()) Group = false;  // every key left to the server
  }
  std::unique_ptr<TResultInserter> Inserter;
  try {
    Inserter = std::make_unique<TResultInserter>(Insert, Names.size(), Group, KeyColumn);
  } catch (const EDatabaseError& E) {
    if (E.ConnectionLost()) throw;
    WriteMessage("ERROR in source file \"" + FileName + "\" - " + LastDBError());
    return;
  }
  if (Clear) DBConnection->ExecuteDirect("truncate table `Result`");

  std::string Record;
  std::vector<std::string_view> Raw;
  for (int64_t Row = 0; Reader.ReadRecord(Record); ++Row) {
    SplitResultRecord(Record, Raw);
    if (Raw.size() != Names.size()) {
      Inserter->Flush();
      WriteMessage("ERROR: wrong fields count in row " + IntToStr(Row));
      continue;
    }
    Inserter->Add(Row, Record, Raw, HitList);
  }
  Inserter->Flush();
}
