/*
 * Turns the client library's column descriptions into TDBFieldDef values and drives one prepared
 * statement through its steps. PrepareDBStatement makes the statement, and BindParams copies each
 * parameter value into arrays owned by the TDBStatement, which the binds point into. Execute runs
 * it, and StoreResult pulls every row into the client with each column's longest length recorded.
 * ReadRows then sizes one buffer per column from those lengths and hands each row to a callback as
 * texts. StoreResult must come before ReadRows, or the text buffers are sized from lengths that
 * were never filled in.
 */
#include "DBStatement.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "DBValueText.h"
#include "SysUtils.h"

// --- Column descriptions -------------------------------------------------

namespace {

// A column whose charset number equals this one is taken as bytes: blob kinds become ftBlob
// instead of ftMemo, and text kinds become ftBlob instead of ftString.
constexpr unsigned BinaryCharset = 63;

// Unsigned changes the kind only for MYSQL_TYPE_LONG, where it gives ftLargeint instead of
// ftInteger.
TDBFieldType FieldTypeOf(const MYSQL_FIELD& F, bool Unsigned) {
  const bool Binary = F.charsetnr == BinaryCharset;
  switch (F.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR:
      return ftSmallint;
    case MYSQL_TYPE_INT24:
      return ftInteger;
    case MYSQL_TYPE_LONG:
      return Unsigned ? ftLargeint : ftInteger;
    case MYSQL_TYPE_LONGLONG:
      return ftLargeint;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      return ftFloat;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return ftBCD;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return ftDate;
    case MYSQL_TYPE_TIME:
      return ftTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return ftDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_JSON:
      return Binary ? ftBlob : ftMemo;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
      return ftBlob;
    default:  // CHAR, VARCHAR, ENUM, SET, NULL
      return Binary ? ftBlob : ftString;
  }
}

}  // namespace

TDBFieldDef DBFieldDefOf(const MYSQL_FIELD& F) {
  TDBFieldDef D;
  D.Name.assign(F.name, F.name_length);
  D.Unsigned = (F.flags & UNSIGNED_FLAG) != 0;
  D.Decimals = static_cast<int32_t>(F.decimals);
  D.DataType = FieldTypeOf(F, D.Unsigned);
  if (D.DataType == ftString) {
    // F.length counts bytes, so it is divided by the charset's largest bytes per character to give
    // characters: a length of 40 in a charset with char_maxlen 4 gives Size 10. An unknown charset
    // or a char_maxlen of 0 divides by 1.
    unsigned MaxLen = 1;
    if (const MARIADB_CHARSET_INFO* Cs = mariadb_get_charset_by_nr(F.charsetnr))
      MaxLen = Cs->char_maxlen ? Cs->char_maxlen : 1;
    D.Size = static_cast<int32_t>(F.length / MaxLen);
  }
  return D;
}

std::vector<TDBFieldDef> DBFieldDefsOf(MYSQL_RES* R) {
  std::vector<TDBFieldDef> Defs;
  const unsigned N = mysql_num_fields(R);
  const MYSQL_FIELD* F = mysql_fetch_fields(R);
  for (unsigned I = 0; I < N; ++I) Defs.push_back(DBFieldDefOf(F[I]));
  return Defs;
}

// --- TDBStatement ----------------------------------------------------------

namespace {

struct TResultFree {
  void operator()(MYSQL_RES* R) const { mysql_free_result(R); }
};
using TResultPtr = std::unique_ptr<MYSQL_RES, TResultFree>;

// The result buffer of one column.
struct TColumnBuffer {
  int64_t Int = 0;
  float Single = 0;
  double Double = 0;
  MYSQL_TIME Time{};
  std::string Text;
  // Receives the value's full length even when the value was cut to fit the buffer; ReadRows
  // compares it with buffer_length to spot that case.
  unsigned long Length = 0;
  my_bool Null = 0;
  my_bool Error = 0;
};

// Binds the column's buffer in the form its type is read in: whole numbers
// as 64 bits, floating-point numbers in their own size, temporal values as
// such, everything else as bytes (a buffer as long as the longest value).
void BindColumn(MYSQL_BIND& B, TColumnBuffer& Col, const MYSQL_FIELD& F) {
  // Zeroing first leaves is_unsigned and buffer_length at 0 for the kinds that do not set them.
  std::memset(&B, 0, sizeof B);
  B.is_null = &Col.Null;
  B.error = &Col.Error;
  B.length = &Col.Length;
  switch (F.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
      B.buffer_type = MYSQL_TYPE_LONGLONG;
      B.buffer = &Col.Int;
      B.is_unsigned = (F.flags & UNSIGNED_FLAG) != 0;
      break;
    case MYSQL_TYPE_FLOAT:
      B.buffer_type = MYSQL_TYPE_FLOAT;
      B.buffer = &Col.Single;
      break;
    case MYSQL_TYPE_DOUBLE:
      B.buffer_type = MYSQL_TYPE_DOUBLE;
      B.buffer = &Col.Double;
      break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      B.buffer_type = F.type;
      B.buffer = &Col.Time;
      break;
    default:
      // max_length is filled only because StoreResult asks for it. The buffer is kept at least 1
      // byte long, so a column whose values are all empty or NULL still gets a buffer.
      Col.Text.resize(std::max<unsigned long>(F.max_length, 1));
      B.buffer_type = MYSQL_TYPE_STRING;
      B.buffer = Col.Text.data();
      B.buffer_length = Col.Text.size();
      break;
  }
}

}  // namespace

EDatabaseError DBStatementError(MYSQL_STMT* St) {
  std::string Msg = mysql_stmt_error(St);
  if (Msg.empty()) Msg = "Unknown database error";
  return EDatabaseError(std::move(Msg), mysql_stmt_errno(St), mysql_stmt_sqlstate(St));
}

MYSQL_STMT* PrepareDBStatement(TDBConnection& Connection, std::string_view Text) {
  MYSQL_STMT* St = mysql_stmt_init(Connection.Handle());
  // With no statement made, the error is reported through the connection.
  if (!St) Connection.RaiseLastError();
  if (mysql_stmt_prepare(St, Text.data(), Text.size()) != 0) {
    // The error is built before the close, because closing frees the statement that the error text
    // is read from.
    const EDatabaseError E = DBStatementError(St);
    mysql_stmt_close(St);
    throw E;
  }
  return St;
}

TDBStatement::TDBStatement(TDBConnection& Connection, const std::string& Text)
    : FSt(PrepareDBStatement(Connection, Text)) {}

TDBStatement::~TDBStatement() {
  if (FSt) mysql_stmt_close(FSt);
}

void TDBStatement::RaiseError() const { throw DBStatementError(FSt); }

void TDBStatement::BindParams(const std::vector<const TDBValue*>& Values) {
  const std::size_t N = Values.size();
  if (mysql_stmt_param_count(FSt) != N)
    throw EDatabaseError(Format("The statement has %d placeholders for %d named parameters",
                                int(mysql_stmt_param_count(FSt)), int(N)));
  // Every array gets its final size before any bind takes an address in it, so those addresses
  // stay valid until the next BindParams.
  FParamBinds.assign(N, MYSQL_BIND{});
  FParamTimes.assign(N, MYSQL_TIME{});
  FParamInts.assign(N, 0);
  FParamFloats.assign(N, 0);
  FParamLengths.assign(N, 0);
  for (std::size_t I = 0; I < N; ++I) {
    const TDBValue& V = *Values[I];
    MYSQL_BIND& B = FParamBinds[I];
    std::memset(&B, 0, sizeof B);
    switch (V.Kind()) {
      case TDBValue::vkNull:
        B.buffer_type = MYSQL_TYPE_NULL;
        break;
      case TDBValue::vkString:
        B.buffer_type = MYSQL_TYPE_STRING;
        // The bind points at the value's own bytes, so the TDBValue must outlive Execute.
        B.buffer = const_cast<char*>(V.Text().data());
        FParamLengths[I] = V.Text().size();
        B.buffer_length = FParamLengths[I];
        B.length = &FParamLengths[I];
        break;
      case TDBValue::vkInteger:
        FParamInts[I] = V.Integer();
        B.buffer_type = MYSQL_TYPE_LONGLONG;
        B.buffer = &FParamInts[I];
        break;
      case TDBValue::vkFloat:
        FParamFloats[I] = V.Float();
        B.buffer_type = MYSQL_TYPE_DOUBLE;
        B.buffer = &FParamFloats[I];
        break;
      case TDBValue::vkDateTime:
        FParamTimes[I] = DBMysqlTime(V.Float());
        B.buffer_type = MYSQL_TYPE_DATETIME;
        B.buffer = &FParamTimes[I];
        break;
    }
  }
  // With no placeholders nothing is bound.
  if (N > 0 && mysql_stmt_bind_param(FSt, FParamBinds.data()) != 0) RaiseError();
}

void TDBStatement::Execute() {
  if (mysql_stmt_execute(FSt) != 0) RaiseError();
}

bool TDBStatement::HasResult() const { return mysql_stmt_field_count(FSt) != 0; }

int64_t TDBStatement::AffectedRows() const { return static_cast<int64_t>(mysql_stmt_affected_rows(FSt)); }

int64_t TDBStatement::StoreResult() {
  // All rows are read at once; the column descriptions then hold the
  // longest value of each column, which sizes the buffers (ReadRows).
  const my_bool UpdateMaxLength = 1;
  // Without this attribute max_length stays 0, and BindColumn would give every text column a
  // 1-byte buffer, making each longer value take the refetch path.
  mysql_stmt_attr_set(FSt, STMT_ATTR_UPDATE_MAX_LENGTH, &UpdateMaxLength);
  if (mysql_stmt_store_result(FSt) != 0) RaiseError();
  return static_cast<int64_t>(mysql_stmt_num_rows(FSt));
}

std::vector<TDBFieldDef> TDBStatement::ResultDefs() const {
  // TResultPtr frees the metadata when it goes out of scope; a null result means the statement has
  // no result set.
  const TResultPtr Meta{mysql_stmt_result_metadata(FSt)};
  return Meta ? DBFieldDefsOf(Meta.get()) : std::vector<TDBFieldDef>();
}

void TDBStatement::ReadRows(const std::function<void(const std::string* const* Cells)>& Row) {
  const TResultPtr Meta{mysql_stmt_result_metadata(FSt)};
  if (!Meta) RaiseError();
  const unsigned N = mysql_num_fields(Meta.get());
  const MYSQL_FIELD* Fields = mysql_fetch_fields(Meta.get());
  std::vector<TColumnBuffer> Cols(N);
  std::vector<MYSQL_BIND> Out(N);
  for (unsigned I = 0; I < N; ++I) BindColumn(Out[I], Cols[I], Fields[I]);
  if (mysql_stmt_bind_result(FSt, Out.data()) != 0) RaiseError();

  std::vector<std::string> Values(N);
  std::vector<const std::string*> Cells(N);
  for (;;) {
    const int Rc = mysql_stmt_fetch(FSt);
    // Return codes other than 0, 1 and MYSQL_NO_DATA (such as a truncation report) fall through;
    // truncated texts are caught by the Length check below.
    if (Rc == MYSQL_NO_DATA) break;
    if (Rc == 1) RaiseError();
    for (unsigned I = 0; I < N; ++I) {
      TColumnBuffer& Col = Cols[I];
      if (Col.Null) {
        Cells[I] = nullptr;
        continue;
      }
      std::string& V = Values[I];
      switch (Out[I].buffer_type) {
        case MYSQL_TYPE_LONGLONG:
          // Col.Int holds the raw 64 bits, so an unsigned column is reread as uint64_t: a stored
          // -1 prints as 18446744073709551615.
          V = Out[I].is_unsigned ? std::to_string(static_cast<uint64_t>(Col.Int)) : std::to_string(Col.Int);
          break;
        case MYSQL_TYPE_FLOAT:
          V = DBFloatText(Col.Single);
          break;
        case MYSQL_TYPE_DOUBLE:
          V = DBFloatText(Col.Double);
          break;
        case MYSQL_TYPE_STRING:
          if (Col.Length > Out[I].buffer_length) {
            // Longer than the buffer: the column is read again whole.
            V.assign(Col.Length, '\0');
            MYSQL_BIND B = Out[I];
            B.buffer = V.data();
            B.buffer_length = V.size();
            if (mysql_stmt_fetch_column(FSt, &B, I, 0) != 0) RaiseError();
          } else {
            V.assign(Col.Text.data(), Col.Length);
          }
          break;
        default:
          V = DBTemporalText(Col.Time, Out[I].buffer_type, Fields[I].decimals);
          break;
      }
      // Each cell points into Values, which the next row overwrites, so Row must copy what it
      // keeps before it returns.
      Cells[I] = &V;
    }
    Row(Cells.data());
  }
}
