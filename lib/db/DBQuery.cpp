#include "DBQuery.h"

#include <mysql.h>

#include <algorithm>

#include "DBStatement.h"
#include "DBValueText.h"
#include "FormatSettings.h"
#include "keStrUtilsCompare.h"

// The rows of an open dataset: every cell as the server's text, row by row.
struct TDBQuery::TRows {
  int32_t Columns = 0;
  int32_t Count = 0;
  std::vector<std::string> Cells;
  std::vector<uint8_t> Nulls;

  void Add(const std::string* const* Values) {
    for (int32_t C = 0; C < Columns; ++C) {
      Nulls.push_back(Values[C] ? 0 : 1);
      Cells.push_back(Values[C] ? *Values[C] : std::string());
    }
    ++Count;
  }

  // Holds Row as the one record of a forward-only dataset.
  void SetOne(MYSQL_ROW Row, const unsigned long* Lengths) {
    Cells.resize(static_cast<size_t>(Columns));
    Nulls.resize(static_cast<size_t>(Columns));
    for (int32_t C = 0; C < Columns; ++C) {
      Nulls[C] = Row[C] ? 0 : 1;
      if (Row[C])
        Cells[C].assign(Row[C], Lengths[C]);
      else
        Cells[C].clear();
    }
    Count = 1;
  }
};

namespace {

const char* const SClosedDataset = "Cannot perform this operation on a closed dataset";

}  // namespace

// --- TDBField ----------------------------------------------------------------

TDBField::TDBField(TDBQuery* Owner, const TDBFieldDef& Def)
    : DisplayLabel(Def.Name),
      FOwner(Owner),
      FName(Def.Name),
      FDataType(Def.DataType),
      FSize(Def.Size) {}

const std::string* TDBField::Cell() const { return FOwner->CellAt(FColumn); }

bool TDBField::IsNull() const { return Cell() == nullptr; }

std::string TDBField::AsString() const {
  const std::string* C = Cell();
  return C ? *C : std::string();
}

int64_t TDBField::AsLargeInt() const {
  const std::string* C = Cell();
  return C ? DBTextToInt64(*C) : 0;
}

int32_t TDBField::AsInteger() const {
  const int64_t V = AsLargeInt();
  if (V < INT32_MIN || V > INT32_MAX) RaiseDBConvertError("integer value", AsString());
  return static_cast<int32_t>(V);
}

double TDBField::AsFloat() const {
  const std::string* C = Cell();
  if (!C) return 0;
  double V = 0;
  if (!TryDBTextToFloat(*C, V)) RaiseDBConvertError("floating point value", *C);
  return V;
}

bool TDBField::AsBoolean() const {
  const std::string* C = Cell();
  if (!C) return false;
  bool V = false;
  if (!TryStrToBool(*C, V, TFormatSettings{})) RaiseDBConvertError("boolean value", *C);
  return V;
}

TDateTime TDBField::AsDateTime() const {
  const std::string* C = Cell();
  return C ? DBTextToDateTime(*C) : 0;
}

// --- TDBQuery ----------------------------------------------------------------

TDBQuery::TDBQuery(TDBConnection* Connection) { SetConnection(Connection); }

TDBQuery::~TDBQuery() {
  Close();
  FFields.clear();
  if (FConnection) FConnection->Detach(this);
}

void TDBQuery::SetConnection(TDBConnection* Value) {
  if (Value == FConnection) return;
  if (FActive) throw EDatabaseError("Cannot change the connection of an open dataset");
  if (FConnection) FConnection->Detach(this);
  FConnection = Value;
  if (FConnection) FConnection->Attach(this);
}

TDBConnection& TDBQuery::CheckedConnection() const {
  if (!FConnection) throw EDatabaseError("The query has no database connection");
  FConnection->CheckConnected();
  return *FConnection;
}

void TDBQuery::RunText(const std::string& Text, bool WantRows) {
  TDBConnection& C = CheckedConnection();
  bool HadRows = false;
  FRowsAffected = C.RunText(Text, [&](MYSQL_RES* R) {
    HadRows = true;
    if (!WantRows) return;
    FDefs = DBFieldDefsOf(R);
    auto Rows = std::make_unique<TRows>();
    Rows->Columns = static_cast<int32_t>(FDefs.size());
    std::vector<std::string> Values(FDefs.size());
    std::vector<const std::string*> Ptrs(FDefs.size());
    while (MYSQL_ROW Row = mysql_fetch_row(R)) {
      const unsigned long* Len = mysql_fetch_lengths(R);
      for (std::size_t I = 0; I < FDefs.size(); ++I)
        Ptrs[I] = Row[I] ? &Values[I].assign(Row[I], Len[I]) : nullptr;
      Rows->Add(Ptrs.data());
    }
    FRows = std::move(Rows);
  });
  if (WantRows && !HadRows) throw EDatabaseError("The statement returns no result set");
}

void TDBQuery::RunPrepared(bool WantRows) {
  TDBStatement St(CheckedConnection(), FPreparedText);
  std::vector<const TDBValue*> Values;
  Values.reserve(FParamRefs.size());
  for (const int32_t Ref : FParamRefs) Values.push_back(&FParams[Ref].Value);
  St.BindParams(Values);
  St.Execute();
  if (!St.HasResult()) {
    FRowsAffected = St.AffectedRows();
    if (WantRows) throw EDatabaseError("The statement returns no result set");
    return;
  }
  FRowsAffected = St.StoreResult();
  if (!WantRows) return;
  std::vector<TDBFieldDef> Defs = St.ResultDefs();
  auto Rows = std::make_unique<TRows>();
  Rows->Columns = static_cast<int32_t>(Defs.size());
  St.ReadRows([&Rows](const std::string* const* Cells) { Rows->Add(Cells); });
  FDefs = std::move(Defs);
  FRows = std::move(Rows);
}

int64_t TDBQuery::ExecSQL() {
  Close();
  ParseParams();
  FRowsAffected = 0;
  if (FParamRefs.empty()) {
    RunText(FParsedFrom, false);
  } else {
    RunPrepared(false);
  }
  return FRowsAffected;
}

void TDBQuery::Open() {
  if (FActive) return;
  ParseParams();
  FForwardOnly = Unidirectional;
  try {
    if (FForwardOnly) {
      if (!FParamRefs.empty()) throw EDatabaseError("A forward-only dataset cannot take parameters");
      OpenStream();
    } else if (FParamRefs.empty()) {
      RunText(FParsedFrom, true);
    } else {
      RunPrepared(true);
    }
    BindFields();
  } catch (...) {
    FinishStream();
    FForwardOnly = false;
    FRows.reset();
    if (!FKeptFields) FFields.clear();
    throw;
  }
  FActive = true;
  First();
}

void TDBQuery::OpenStream() {
  TDBConnection& C = CheckedConnection();
  MYSQL* H = C.Handle();
  if (mysql_real_query(H, FParsedFrom.data(), FParsedFrom.size()) != 0) C.RaiseLastError();
  FStream = mysql_use_result(H);
  if (!FStream) {
    if (mysql_field_count(H) != 0) C.RaiseLastError();
    FinishStream();
    throw EDatabaseError("The statement returns no result set");
  }
  FDefs = DBFieldDefsOf(FStream);
  FRows = std::make_unique<TRows>();
  FRows->Columns = static_cast<int32_t>(FDefs.size());
  FStreamRows = 0;
  FStreamMoved = false;
  FetchStreamRow();
}

void TDBQuery::FetchStreamRow() {
  if (MYSQL_ROW Row = FStream ? mysql_fetch_row(FStream) : nullptr) {
    FRows->SetOne(Row, mysql_fetch_lengths(FStream));
    ++FStreamRows;
    return;
  }
  FRows->Count = 0;
  if (!FStream) return;
  MYSQL* H = FConnection->Handle();
  if (const unsigned Code = mysql_errno(H); Code != 0) {
    // The rows broke off (the connection was lost, the statement killed).
    std::string Msg = mysql_error(H);
    EDatabaseError E(Msg.empty() ? "Unknown database error" : std::move(Msg), Code, mysql_sqlstate(H));
    FinishStream();
    throw E;
  }
  FinishStream();
}

void TDBQuery::FinishStream() {
  if (!FStream) return;
  mysql_free_result(FStream);
  FStream = nullptr;
  if (!FConnection || !FConnection->Handle()) return;
  MYSQL* H = FConnection->Handle();
  while (mysql_more_results(H) && mysql_next_result(H) == 0)
    if (MYSQL_RES* R = mysql_store_result(H)) mysql_free_result(R);
}

void TDBQuery::BindFields() {
  if (!FKeptFields) {
    FFields.clear();
    for (const TDBFieldDef& D : FDefs)
      FFields.push_back(std::unique_ptr<TDBField>(new TDBField(this, D)));
    for (std::size_t I = 0; I < FFields.size(); ++I) FFields[I]->FColumn = static_cast<int32_t>(I);
    return;
  }
  for (auto& F : FFields) {
    F->FColumn = -1;
    for (std::size_t I = 0; I < FDefs.size(); ++I)
      if (SameTextAnsi(FDefs[I].Name, F->FName)) {
        F->FColumn = static_cast<int32_t>(I);
        F->FDataType = FDefs[I].DataType;
        break;
      }
    if (F->FColumn < 0) throw EDatabaseError(Format("Field '%s' not found", F->FName));
  }
}

void TDBQuery::Close() {
  FinishStream();
  if (!FActive && !FRows) return;
  FActive = false;
  FForwardOnly = false;
  FStreamRows = 0;
  FStreamMoved = false;
  FRows.reset();
  if (!FKeptFields) FFields.clear();
  FCur = 0;
  FEof = FBof = true;
}

void TDBQuery::UpdateFieldDefs() {
  if (FActive) return;
  ParseParams();
  FDefs = TDBStatement(CheckedConnection(), FPreparedText).ResultDefs();
}

void TDBQuery::CreateFieldsFromDefs() {
  if (FActive) throw EDatabaseError("Cannot create the fields of an open dataset");
  FFields.clear();
  FKeptFields = false;
  UpdateFieldDefs();
  for (const TDBFieldDef& D : FDefs)
    FFields.push_back(std::unique_ptr<TDBField>(new TDBField(this, D)));
  FKeptFields = true;
}

TDBField& TDBQuery::Field(int32_t Index) const {
  if (Index < 0 || Index >= FieldCount())
    throw EDatabaseError(Format("Field index %d out of range", Index));
  return *FFields[Index];
}

TDBField* TDBQuery::FindField(std::string_view Name) const {
  for (const auto& F : FFields)
    if (SameTextBufAnsi(F->FName.data(), Name.data(), int32_t(F->FName.size()),
                        int32_t(Name.size())))
      return F.get();
  return nullptr;
}

TDBField& TDBQuery::FieldByName(std::string_view Name) const {
  if (TDBField* F = FindField(Name)) return *F;
  throw EDatabaseError(Format("Field '%s' not found", Name));
}

const std::string* TDBQuery::CellAt(int32_t Column) const {
  if (!FActive || !FRows || Column < 0 || FRows->Count == 0) return nullptr;
  const std::size_t Row = FForwardOnly ? 0 : static_cast<std::size_t>(FCur);
  const std::size_t I = Row * FRows->Columns + Column;
  return FRows->Nulls[I] ? nullptr : &FRows->Cells[I];
}

void TDBQuery::CheckActive() const {
  if (!FActive) throw EDatabaseError(SClosedDataset);
}

void TDBQuery::CheckBidirectional() const {
  CheckActive();
  if (FForwardOnly) throw EDatabaseError("A forward-only dataset moves only forward");
}

void TDBQuery::First() {
  CheckActive();
  if (FForwardOnly && FStreamMoved) CheckBidirectional();
  FCur = 0;
  FBof = true;
  FEof = FRows->Count == 0;
}

void TDBQuery::Next() {
  CheckActive();
  if (FForwardOnly) {
    if (FEof) return;
    FStreamMoved = true;
    FBof = false;
    FetchStreamRow();
    FEof = FRows->Count == 0;
    return;
  }
  if (FCur + 1 < FRows->Count) {
    ++FCur;
    FBof = false;
  } else {
    FEof = true;
  }
}

void TDBQuery::Prior() {
  CheckBidirectional();
  if (FCur > 0) {
    --FCur;
    FEof = false;
  } else {
    FBof = true;
  }
}

void TDBQuery::Last() {
  CheckBidirectional();
  FCur = FRows->Count > 0 ? FRows->Count - 1 : 0;
  FEof = true;
  FBof = FRows->Count == 0;
}

bool TDBQuery::Eof() const {
  CheckActive();
  return FEof;
}

bool TDBQuery::Bof() const {
  CheckActive();
  return FBof;
}

bool TDBQuery::IsEmpty() const {
  CheckActive();
  return FForwardOnly ? FStreamRows == 0 : FRows->Count == 0;
}

int32_t TDBQuery::RecordCount() const {
  CheckBidirectional();
  return FRows->Count;
}

int32_t TDBQuery::RecNo() const {
  CheckActive();
  if (FForwardOnly)
    return FRows->Count == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(FStreamRows, INT32_MAX));
  return FRows->Count == 0 ? 0 : FCur + 1;
}

void TDBQuery::SetRecNo(int32_t Value) {
  CheckBidirectional();
  if (FRows->Count == 0) return;
  FCur = std::clamp(Value, 1, FRows->Count) - 1;
  FEof = FBof = false;
}
