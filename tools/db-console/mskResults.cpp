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

// Inserts the rows of an import in groups: one statement for BatchRows rows
// at a time, and row by row where a group fails (or for a last, smaller
// group), so that every refused row is reported as if each row had been
// inserted on its own.
class TResultInserter {
 public:
  // Prepares the one-row statement Insert + Row; raises EDatabaseError when
  // the server refuses it.
  TResultInserter(const std::string& Insert, const std::string& Row, std::size_t Columns)
      : FInsert(Insert), FRow(Row), FColumns(Columns), FSingle(Insert + Row),
        FBatchRows(std::max<std::size_t>(1, std::min<std::size_t>(MaxBatchRows, 65535 / Columns))),
        FValues(FBatchRows * Columns), FViews(FBatchRows * Columns) {}

  // Room for the values of row Row (Columns of them); the group is written
  // when it is full.
  std::string* NextRow(int64_t Row) {
    if (FRows.size() == FBatchRows) Flush();
    FRows.push_back(Row);
    return &FValues[(FRows.size() - 1) * FColumns];
  }

  // Writes the rows held.
  void Flush() {
    const std::size_t N = FRows.size();
    if (N == 0) return;
    for (std::size_t I = 0; I < N * FColumns; ++I) FViews[I] = FValues[I];
    bool Done = false;
    if (N == FBatchRows && N > 1) {
      if (!FBatch) {
        std::string SQL = FInsert;
        for (std::size_t I = 0; I < N; ++I) SQL += (I ? ", " : "") + FRow;
        try {
          FBatch = std::make_unique<TTextStatement>(SQL);
        } catch (const EDatabaseError& E) {
          if (E.ConnectionLost()) throw;
          FBatchRows = 1;  // the server takes no groups: row by row from now on
        }
      }
      if (FBatch) {
        Done = FBatch->Execute(FViews) == static_cast<int64_t>(N);
      }
    }
    if (!Done) {
      std::vector<std::string_view> One(FColumns);
      for (std::size_t R = 0; R < N; ++R) {
        std::copy_n(FViews.begin() + R * FColumns, FColumns, One.begin());
        if (FSingle.Execute(One) != 1)
          WriteMessage("ERROR when inserting result: row " + IntToStr(FRows[R]) + " - " +
                       LastDBError());
      }
    }
    FRows.clear();
  }

 private:
  static constexpr std::size_t MaxBatchRows = 100;

  std::string FInsert, FRow;
  std::size_t FColumns;
  TTextStatement FSingle;
  std::unique_ptr<TTextStatement> FBatch;
  std::size_t FBatchRows;
  std::vector<std::string> FValues;
  std::vector<std::string_view> FViews;
  std::vector<int64_t> FRows;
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
  TFileReplacer Out(FileName);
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
  const std::string Insert = "insert into `Result` (" + Columns + ") values ";
  std::unique_ptr<TResultInserter> Inserter;
  try {
    Inserter = std::make_unique<TResultInserter>(Insert, "(" + Marks + ")", Names.size());
  } catch (const EDatabaseError&) {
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
    std::string* Values = Inserter->NextRow(Row);
    for (std::size_t J = 0; J < Raw.size(); ++J) Values[J] = ResultFieldValue(Raw[J], HitList[J]);
  }
  Inserter->Flush();
}
