/*
 * Runs a query's SQL on its connection and exposes the result as a cursor over text cells. Open
 * and ExecSQL take one of three paths: plain text through TDBConnection::RunText when there are no
 * parameters, a prepared statement with bound parameters, or, for forward-only datasets, a
 * streamed result read one row at a time. Each path leaves FDefs describing the columns and a
 * TRows holding every cell as text with a null flag. BindFields ties TDBField objects to column
 * indices, and field converters parse cells on demand through CellAt. Navigation moves FCur or,
 * when streaming, fetches the next row.
 */
#include "DBQuery.h"

#include <mysql.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "FormatSettings.h"
#include "keStrUtilsCompare.h"

// The rows of an open dataset: every cell as the server's text, row by row.
struct TDBQuery::TRows {
  // Columns and Count give the grid's shape. Cells and Nulls are row-major and parallel, with cell
  // (row, column) at row * Columns + column.
  int32_t Columns = 0;
  int32_t Count = 0;
  std::vector<std::string> Cells;
  std::vector<uint8_t> Nulls;

  // Values holds Columns pointers for one row, and a null pointer means SQL NULL. The texts are
  // copied, so the caller may reuse its buffers for the next row.
  void Add(const std::string* const* Values) {
    for (int32_t C = 0; C < Columns; ++C) {
      Nulls.push_back(Values[C] ? 0 : 1);
      Cells.push_back(Values[C] ? *Values[C] : std::string());
    }
    ++Count;
  }

  // Holds Row as the one record of a forward-only dataset.
  void SetOne(MYSQL_ROW Row, const unsigned long* Lengths) {
    // The lengths are used instead of searching for a terminator, so texts holding zero bytes keep
    // their full length.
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

bool IsNameChar(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// --- Column descriptions -------------------------------------------------

constexpr unsigned BinaryCharset = 63;

// Maps a column to a field type and, for strings, a size in characters. Example: INT UNSIGNED
// becomes ftLargeint because its values can exceed INT32_MAX, and a VARCHAR of length 40 in a
// charset with char_maxlen 4 gets Size 10.
TDBFieldDef DefOf(const MYSQL_FIELD& F) {
  TDBFieldDef D;
  D.Name.assign(F.name, F.name_length);
  D.Unsigned = (F.flags & UNSIGNED_FLAG) != 0;
  D.Decimals = static_cast<int32_t>(F.decimals);
  // Columns in charset BinaryCharset hold bytes, so text and blob types then map to ftBlob.
  const bool Binary = F.charsetnr == BinaryCharset;
  switch (F.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR:
      D.DataType = ftSmallint;
      break;
    case MYSQL_TYPE_INT24:
      D.DataType = ftInteger;
      break;
    case MYSQL_TYPE_LONG:
      D.DataType = D.Unsigned ? ftLargeint : ftInteger;
      break;
    case MYSQL_TYPE_LONGLONG:
      D.DataType = ftLargeint;
      break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      D.DataType = ftFloat;
      break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      D.DataType = ftBCD;
      break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      D.DataType = ftDate;
      break;
    case MYSQL_TYPE_TIME:
      D.DataType = ftTime;
      break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      D.DataType = ftDateTime;
      break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_JSON:
      D.DataType = Binary ? ftBlob : ftMemo;
      break;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
      D.DataType = ftBlob;
      break;
    default:  // CHAR, VARCHAR, ENUM, SET, NULL
      D.DataType = Binary ? ftBlob : ftString;
      break;
  }
  if (D.DataType == ftString) {
    unsigned MaxLen = 1;
    // When the charset is not found or reports 0, the divisor stays 1, so the division never
    // divides by zero.
    if (const MARIADB_CHARSET_INFO* Cs = mariadb_get_charset_by_nr(F.charsetnr))
      MaxLen = Cs->char_maxlen ? Cs->char_maxlen : 1;
    D.Size = static_cast<int32_t>(F.length / MaxLen);
  }
  return D;
}

std::vector<TDBFieldDef> DefsOf(MYSQL_RES* R) {
  std::vector<TDBFieldDef> Defs;
  const unsigned N = mysql_num_fields(R);
  const MYSQL_FIELD* F = mysql_fetch_fields(R);
  for (unsigned I = 0; I < N; ++I) Defs.push_back(DefOf(F[I]));
  return Defs;
}

// --- Texts of binary values ----------------------------------------------

std::string TwoDigits(unsigned V) {
  // Only the last two decimal digits are kept: 7 gives "07" and 123 gives "23".
  char B[3] = {char('0' + V / 10 % 10), char('0' + V % 10), 0};
  return B;
}

// The server's text form of a temporal value.
std::string TimeText(const MYSQL_TIME& T, enum_field_types Type, unsigned Decimals) {
  // For TIME the days fold into hours, so day 1, hour 2 gives "26:00:00"; a year of 99 is padded
  // to "0099". With Decimals 3 and second_part 5000, the padded "005000" is cut to ".005".
  std::string S;
  if (Type != MYSQL_TYPE_TIME) {
    std::string Y = std::to_string(T.year);
    S = std::string(Y.size() < 4 ? 4 - Y.size() : 0, '0') + Y + "-" + TwoDigits(T.month) + "-" +
        TwoDigits(T.day);
    if (Type == MYSQL_TYPE_DATE || Type == MYSQL_TYPE_NEWDATE) return S;
    S += ' ';
  } else if (T.neg) {
    S += '-';
  }
  const unsigned long long Hours =
      Type == MYSQL_TYPE_TIME ? static_cast<unsigned long long>(T.day) * 24 + T.hour : T.hour;
  S += Hours < 10 ? "0" + std::to_string(Hours) : std::to_string(Hours);
  S += ":" + TwoDigits(T.minute) + ":" + TwoDigits(T.second);
  if (Decimals > 0 && Decimals <= 6) {
    std::string F = std::to_string(T.second_part);
    F.insert(0, 6 - std::min<std::size_t>(6, F.size()), '0');
    S += "." + F.substr(0, Decimals);
  }
  return S;
}

// std::to_chars without a precision writes the shortest text that reads back to the same value; 64
// bytes are more than any float or double needs.
template <class T>
std::string ShortestText(T V) {
  char B[64];
  auto R = std::to_chars(B, B + sizeof B, V);
  return std::string(B, R.ptr);
}

// --- Reading texts ---------------------------------------------------------

[[noreturn]] void ConvertError(const char* What, const std::string& S) {
  throw EConvertError(Format("'%s' is not a valid %s", S, What));
}

// from_chars rejects a leading '+', so it is skipped here. The whole text must be consumed and
// something must follow the sign, so "+" and "1.5x" both fail.
bool ParseDouble(const std::string& S, double& V) {
  const char* B = S.data();
  const char* E = B + S.size();
  if (B != E && *B == '+') ++B;
  auto R = std::from_chars(B, E, V);
  return R.ec == std::errc() && R.ptr == E && B != E;
}

// Plain integer text is read directly. Other numeric text such as "3.7" or "1e3" is read as a
// double and rounded by nearbyint in the current rounding mode, giving 4 and 1000. The bounds
// -2^63 and 2^63 are exact doubles, so the cast cannot overflow.
int64_t TextToInt64(const std::string& S) {
  int64_t V = 0;
  auto R = std::from_chars(S.data(), S.data() + S.size(), V);
  if (R.ec == std::errc() && R.ptr == S.data() + S.size() && !S.empty()) return V;
  double D = 0;
  if (ParseDouble(S, D) && std::isfinite(D)) {
    D = std::nearbyint(D);
    if (D >= -9223372036854775808.0 && D < 9223372036854775808.0) return static_cast<int64_t>(D);
  }
  ConvertError("integer value", S);
}

// Reads N digits at S[P] into V.
bool Digits(const std::string& S, std::size_t P, std::size_t N, int& V) {
  // V may be partly written when this fails, so callers use it only on success.
  if (P + N > S.size()) return false;
  V = 0;
  for (std::size_t I = P; I < P + N; ++I) {
    if (S[I] < '0' || S[I] > '9') return false;
    V = V * 10 + (S[I] - '0');
  }
  return true;
}

// "[-]h...h:mm:ss[.f]" from S[P] as a span of days.
bool ParseTimeText(const std::string& S, std::size_t P, double& Days) {
  // Hours take 1 to 4 digits, and minutes and seconds exactly two each, at most 59. Fraction
  // digits after the third add nothing because Scale reaches 0. Example: "-12:30:00.25" gives
  // ((12*3600 + 30*60) * 1000 + 250) / MSecsPerDay, negated.
  bool Neg = false;
  if (P < S.size() && S[P] == '-') {
    Neg = true;
    ++P;
  }
  const std::size_t Colon = S.find(':', P);
  if (Colon == std::string::npos || Colon == P || Colon - P > 4) return false;
  int H = 0, M = 0, Sec = 0;
  if (!Digits(S, P, Colon - P, H) || !Digits(S, Colon + 1, 2, M) || S.size() < Colon + 6 ||
      S[Colon + 3] != ':' || !Digits(S, Colon + 4, 2, Sec) || M > 59 || Sec > 59)
    return false;
  std::size_t Q = Colon + 6;
  int MSec = 0;
  if (Q < S.size()) {
    if (S[Q] != '.') return false;
    int Scale = 100;
    for (++Q; Q < S.size(); ++Q) {
      if (S[Q] < '0' || S[Q] > '9') return false;
      MSec += (S[Q] - '0') * Scale;
      Scale /= 10;
    }
  }
  Days = ((H * 3600.0 + M * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
  if (Neg) Days = -Days;
  return true;
}

TDateTime TextToDateTime(const std::string& S) {
  // Text starting "YYYY-MM-DD" is a date whose optional time must be under one day; any other text
  // is read as a time span alone. The all-zero date gives 0 without calling TryEncodeDate.
  int Y = 0, Mo = 0, D = 0;
  if (S.size() >= 10 && S[4] == '-' && S[7] == '-' && Digits(S, 0, 4, Y) && Digits(S, 5, 2, Mo) &&
      Digits(S, 8, 2, D)) {
    double Time = 0;
    if (S.size() > 10 && (S[10] != ' ' || !ParseTimeText(S, 11, Time) || Time < 0 || Time >= 1))
      ConvertError("date and time", S);
    if (Y == 0 && Mo == 0 && D == 0) return 0;
    TDateTime Date = 0;
    if (!TryEncodeDate(Y, Mo, D, Date)) ConvertError("date and time", S);
    return Date >= 0 ? Date + Time : Date - Time;  // before 1899-12-30 the time counts back
  }
  double Time = 0;
  if (!ParseTimeText(S, 0, Time)) ConvertError("date and time", S);
  return Time;
}

// --- Prepared statements ---------------------------------------------------

struct TStmtGuard {
  // Closes the statement on every way out of RunPrepared or UpdateFieldDefs, thrown errors
  // included.
  MYSQL_STMT* St;
  ~TStmtGuard() {
    if (St) mysql_stmt_close(St);
  }
};

struct TResultGuard {
  // Frees result metadata the same way; both guards accept null.
  MYSQL_RES* R;
  ~TResultGuard() {
    if (R) mysql_free_result(R);
  }
};

[[noreturn]] void RaiseStmtError(MYSQL_STMT* St) {
  std::string Msg = mysql_stmt_error(St);
  if (Msg.empty()) Msg = "Unknown database error";
  throw EDatabaseError(std::move(Msg), mysql_stmt_errno(St), mysql_stmt_sqlstate(St));
}

void ToMysqlTime(TDateTime V, MYSQL_TIME& T) {
  // Milliseconds become microseconds in second_part, and the memset leaves neg and the unused
  // fields zero.
  int Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(V, Y, Mo, D, H, Mi, S, Ms);
  std::memset(&T, 0, sizeof T);
  T.year = static_cast<unsigned>(Y);
  T.month = static_cast<unsigned>(Mo);
  T.day = static_cast<unsigned>(D);
  T.hour = static_cast<unsigned>(H);
  T.minute = static_cast<unsigned>(Mi);
  T.second = static_cast<unsigned>(S);
  T.second_part = static_cast<unsigned long>(Ms) * 1000;
  T.time_type = MYSQL_TIMESTAMP_DATETIME;
}

// The result buffer of one column of a prepared statement.
struct TColumnBuffer {
  // One buffer per result column. The bind type decides which member is written, and the library
  // fills Length, Null and Error on each fetch.
  int64_t Int = 0;
  float Single = 0;
  double Double = 0;
  MYSQL_TIME Time{};
  std::string Text;
  unsigned long Length = 0;
  my_bool Null = 0;
  my_bool Error = 0;
};

}  // namespace

// --- Parameters --------------------------------------------------------------

void ParseSQLParams(std::string_view SQL, std::string& Prepared, std::vector<std::string>& Names) {
  // Turns ":Name" markers outside quotes and comments into "?" and lists the names in order of
  // appearance, one per marker, duplicates included.
  Prepared.clear();
  Names.clear();
  const std::size_t N = SQL.size();
  std::size_t I = 0;
  while (I < N) {
    const char C = SQL[I];
    if (C == '\'' || C == '"' || C == '`') {
      // A quoted text or name, with backslash escapes (not in names) and
      // doubled quotes.
      std::size_t J = I + 1;
      while (J < N) {
        if (SQL[J] == '\\' && C != '`' && J + 1 < N) {
          J += 2;
        } else if (SQL[J] == C) {
          if (J + 1 < N && SQL[J + 1] == C) {
            J += 2;
          } else {
            ++J;
            break;
          }
        } else {
          ++J;
        }
      }
      Prepared.append(SQL.substr(I, J - I));
      I = J;
    } else if (C == '#' || (C == '-' && I + 1 < N && SQL[I + 1] == '-' &&
                            (I + 2 >= N || static_cast<unsigned char>(SQL[I + 2]) <= ' '))) {
      // A "#" comment, or "--" followed by a control or space character or the end, runs up to the
      // newline. The newline itself is left for the next step to copy.
      std::size_t J = SQL.find('\n', I);
      J = J == std::string_view::npos ? N : J;
      Prepared.append(SQL.substr(I, J - I));
      I = J;
    } else if (C == '/' && I + 1 < N && SQL[I + 1] == '*') {
      // An unclosed block comment runs to the end of the text.
      std::size_t J = SQL.find("*/", I + 2);
      J = J == std::string_view::npos ? N : J + 2;
      Prepared.append(SQL.substr(I, J - I));
      I = J;
    } else if (C == ':' && I + 1 < N && IsNameChar(SQL[I + 1]) &&
               !(SQL[I + 1] >= '0' && SQL[I + 1] <= '9') && (I == 0 || !IsNameChar(SQL[I - 1]))) {
      std::size_t J = I + 1;
      while (J < N && IsNameChar(SQL[J])) ++J;
      Names.emplace_back(SQL.substr(I + 1, J - I - 1));
      Prepared += '?';
      I = J;
    } else {
      Prepared += C;
      ++I;
    }
  }
}

// --- TDBField ----------------------------------------------------------------

TDBField::TDBField(TDBQuery* Owner, const TDBFieldDef& Def)
    : DisplayLabel(Def.Name),
      FOwner(Owner),
      FName(Def.Name),
      FDataType(Def.DataType),
      FSize(Def.Size) {}

// Reads through the owner on each call, so a field always sees the current row and gives null once
// the dataset is closed.
const std::string* TDBField::Cell() const { return FOwner->CellAt(FColumn); }

bool TDBField::IsNull() const { return Cell() == nullptr; }

std::string TDBField::AsString() const {
  const std::string* C = Cell();
  return C ? *C : std::string();
}

// SQL NULL reads as 0 rather than raising an error.
int64_t TDBField::AsLargeInt() const {
  const std::string* C = Cell();
  return C ? TextToInt64(*C) : 0;
}

int32_t TDBField::AsInteger() const {
  const int64_t V = AsLargeInt();
  // The range is checked after the 64-bit read, so "3000000000" raises a conversion error instead
  // of wrapping.
  if (V < INT32_MIN || V > INT32_MAX) ConvertError("integer value", AsString());
  return static_cast<int32_t>(V);
}

double TDBField::AsFloat() const {
  const std::string* C = Cell();
  if (!C) return 0;
  double V = 0;
  if (!ParseDouble(*C, V)) ConvertError("floating point value", *C);
  return V;
}

bool TDBField::AsBoolean() const {
  const std::string* C = Cell();
  if (!C) return false;
  bool V = false;
  if (!TryStrToBool(*C, V, TFormatSettings{})) ConvertError("boolean value", *C);
  return V;
}

TDateTime TDBField::AsDateTime() const {
  const std::string* C = Cell();
  return C ? TextToDateTime(*C) : 0;
}

// --- TDBQuery ----------------------------------------------------------------

TDBQuery::TDBQuery(TDBConnection* Connection) { SetConnection(Connection); }

// FConnection is already null when the connection was destroyed first, so Detach is skipped then.
TDBQuery::~TDBQuery() {
  Close();
  FFields.clear();
  if (FConnection) FConnection->Detach(this);
}

void TDBQuery::SetConnection(TDBConnection* Value) {
  if (Value == FConnection) return;
  // An open dataset may hold a stream read from its connection's handle, so the connection can
  // only change while the dataset is closed.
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

void TDBQuery::ParseParams() {
  const std::string Text = SQL.Text();
  if (FParsed && Text == FParsedFrom) return;
  std::vector<std::string> Names;
  ParseSQLParams(Text, FPreparedText, Names);
  std::vector<TDBParam> Old = std::move(FParams);
  FParams.clear();
  FParamRefs.clear();
  for (const std::string& Name : Names) {
    int32_t Index = -1;
    for (std::size_t I = 0; I < FParams.size(); ++I)
      if (SameTextAnsi(FParams[I].Name, Name)) Index = static_cast<int32_t>(I);
    if (Index < 0) {
      TDBParam P{Name, {}};
      for (TDBParam& O : Old)
        if (SameTextAnsi(O.Name, Name)) P.Value = std::move(O.Value);
      FParams.push_back(std::move(P));
      Index = static_cast<int32_t>(FParams.size()) - 1;
    }
    FParamRefs.push_back(Index);
  }
  FParsedFrom = Text;
  FParsed = true;
}

std::vector<TDBParam>& TDBQuery::Params() {
  ParseParams();
  return FParams;
}

TDBParam& TDBQuery::ParamByName(std::string_view Name) {
  for (TDBParam& P : Params())
    if (SameTextBufAnsi(P.Name.data(), Name.data(), int32_t(P.Name.size()), int32_t(Name.size())))
      return P;
  throw EDatabaseError(Format("Parameter '%s' not found", Name));
}

void TDBQuery::SetParams(const TDBParamValues& Values) {
  for (const TDBParam& V : Values) ParamByName(V.Name).Value = V.Value;
}

// The connection calls the callback only for the first result, and HadRows is set even when rows
// are not wanted. Values and Ptrs are reused for every row because Add copies the texts.
void TDBQuery::RunText(const std::string& Text, bool WantRows) {
  TDBConnection& C = CheckedConnection();
  bool HadRows = false;
  FRowsAffected = C.RunText(Text, [&](MYSQL_RES* R) {
    HadRows = true;
    if (!WantRows) return;
    FDefs = DefsOf(R);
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

// Prepares FPreparedText and binds each '?' to the value of the parameter that FParamRefs names
// for it. It then executes and, when rows are wanted, reads them all into text cells. The guard
// closes the statement on every exit.
void TDBQuery::RunPrepared(bool WantRows) {
  TDBConnection& C = CheckedConnection();
  TStmtGuard G{mysql_stmt_init(C.Handle())};
  if (!G.St) C.RaiseLastError();
  MYSQL_STMT* St = G.St;
  if (mysql_stmt_prepare(St, FPreparedText.data(), FPreparedText.size()) != 0) RaiseStmtError(St);
  // A '?' written directly in the SQL adds a placeholder with no name, so the counts differ and
  // the call stops here.
  if (mysql_stmt_param_count(St) != FParamRefs.size())
    throw EDatabaseError(Format("The statement has %d placeholders for %d named parameters",
                                int(mysql_stmt_param_count(St)), int(FParamRefs.size())));

  // Parameters.
  std::vector<MYSQL_BIND> Binds(FParamRefs.size());
  // The value buffers are sized before binding and never resized, so the addresses stored in Binds
  // stay valid through mysql_stmt_execute.
  std::vector<MYSQL_TIME> Times(FParamRefs.size());
  std::vector<int64_t> Ints(FParamRefs.size());
  std::vector<double> Floats(FParamRefs.size());
  std::vector<unsigned long> Lengths(FParamRefs.size());
  for (std::size_t I = 0; I < FParamRefs.size(); ++I) {
    const TDBValue& V = FParams[FParamRefs[I]].Value;
    MYSQL_BIND& B = Binds[I];
    std::memset(&B, 0, sizeof B);
    switch (V.Kind()) {
      case TDBValue::vkNull:
        B.buffer_type = MYSQL_TYPE_NULL;
        break;
      case TDBValue::vkString:
        B.buffer_type = MYSQL_TYPE_STRING;
        B.buffer = const_cast<char*>(V.Text().data());
        Lengths[I] = V.Text().size();
        B.buffer_length = Lengths[I];
        B.length = &Lengths[I];
        break;
      case TDBValue::vkInteger:
        Ints[I] = V.Integer();
        B.buffer_type = MYSQL_TYPE_LONGLONG;
        B.buffer = &Ints[I];
        break;
      case TDBValue::vkFloat:
        Floats[I] = V.Float();
        B.buffer_type = MYSQL_TYPE_DOUBLE;
        B.buffer = &Floats[I];
        break;
      case TDBValue::vkDateTime:
        // A date-time value is kept as a TDateTime number, read by Float() and split into
        // MYSQL_TIME fields.
        ToMysqlTime(V.Float(), Times[I]);
        B.buffer_type = MYSQL_TYPE_DATETIME;
        B.buffer = &Times[I];
        break;
    }
  }
  if (!Binds.empty() && mysql_stmt_bind_param(St, Binds.data()) != 0) RaiseStmtError(St);
  if (mysql_stmt_execute(St) != 0) RaiseStmtError(St);

  if (mysql_stmt_field_count(St) == 0) {
    FRowsAffected = static_cast<int64_t>(mysql_stmt_affected_rows(St));
    if (WantRows) throw EDatabaseError("The statement returns no result set");
    return;
  }
  // All rows are read at once; the column descriptions then hold the
  // longest value of each column, which sizes the buffers.
  const my_bool UpdateMaxLength = 1;
  mysql_stmt_attr_set(St, STMT_ATTR_UPDATE_MAX_LENGTH, &UpdateMaxLength);
  if (mysql_stmt_store_result(St) != 0) RaiseStmtError(St);
  // For a result set, FRowsAffected holds the number of rows read.
  FRowsAffected = static_cast<int64_t>(mysql_stmt_num_rows(St));
  if (!WantRows) return;
  TResultGuard Meta{mysql_stmt_result_metadata(St)};
  if (!Meta.R) RaiseStmtError(St);

  const unsigned N = mysql_num_fields(Meta.R);
  const MYSQL_FIELD* Fields = mysql_fetch_fields(Meta.R);
  std::vector<TDBFieldDef> Defs;
  std::vector<TColumnBuffer> Cols(N);
  std::vector<MYSQL_BIND> Out(N);
  for (unsigned I = 0; I < N; ++I) {
    Defs.push_back(DefOf(Fields[I]));
    MYSQL_BIND& B = Out[I];
    TColumnBuffer& Col = Cols[I];
    std::memset(&B, 0, sizeof B);
    B.is_null = &Col.Null;
    B.error = &Col.Error;
    B.length = &Col.Length;
    // All integer types are read into a 64-bit buffer with the column's unsigned flag. Text, blob
    // and other types are read as strings into a buffer of max_length bytes, at least 1.
    switch (Fields[I].type) {
      case MYSQL_TYPE_TINY:
      case MYSQL_TYPE_SHORT:
      case MYSQL_TYPE_INT24:
      case MYSQL_TYPE_LONG:
      case MYSQL_TYPE_LONGLONG:
      case MYSQL_TYPE_YEAR:
        B.buffer_type = MYSQL_TYPE_LONGLONG;
        B.buffer = &Col.Int;
        B.is_unsigned = (Fields[I].flags & UNSIGNED_FLAG) != 0;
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
        B.buffer_type = Fields[I].type;
        B.buffer = &Col.Time;
        break;
      default:
        Col.Text.resize(std::max<unsigned long>(Fields[I].max_length, 1));
        B.buffer_type = MYSQL_TYPE_STRING;
        B.buffer = Col.Text.data();
        B.buffer_length = Col.Text.size();
        break;
    }
  }
  if (mysql_stmt_bind_result(St, Out.data()) != 0) RaiseStmtError(St);

  auto Rows = std::make_unique<TRows>();
  Rows->Columns = static_cast<int32_t>(N);
  std::vector<std::string> Values(N);
  std::vector<const std::string*> Ptrs(N);
  for (;;) {
    const int Rc = mysql_stmt_fetch(St);
    if (Rc == MYSQL_NO_DATA) break;
    // 1 means an error. MYSQL_DATA_TRUNCATED is let through because a long string is read again
    // below.
    if (Rc == 1) RaiseStmtError(St);
    for (unsigned I = 0; I < N; ++I) {
      TColumnBuffer& Col = Cols[I];
      if (Col.Null) {
        Ptrs[I] = nullptr;
        continue;
      }
      std::string& V = Values[I];
      switch (Out[I].buffer_type) {
        case MYSQL_TYPE_LONGLONG:
          // An unsigned BIGINT is stored in the signed buffer bit for bit: 18446744073709551615
          // arrives as -1 and is printed back unsigned.
          V = Out[I].is_unsigned ? std::to_string(static_cast<uint64_t>(Col.Int))
                                 : std::to_string(Col.Int);
          break;
        case MYSQL_TYPE_FLOAT:
          V = ShortestText(Col.Single);
          break;
        case MYSQL_TYPE_DOUBLE:
          V = ShortestText(Col.Double);
          break;
        case MYSQL_TYPE_STRING:
          if (Col.Length > Out[I].buffer_length) {
            // Longer than the buffer: the column is read again whole.
            V.assign(Col.Length, '\0');
            // A copy of the bind points at V, so Out[I] keeps the shared buffer for later rows.
            MYSQL_BIND B = Out[I];
            B.buffer = V.data();
            B.buffer_length = V.size();
            if (mysql_stmt_fetch_column(St, &B, I, 0) != 0) RaiseStmtError(St);
          } else {
            V.assign(Col.Text.data(), Col.Length);
          }
          break;
        default:
          V = TimeText(Col.Time, Out[I].buffer_type, Fields[I].decimals);
          break;
      }
      Ptrs[I] = &V;
    }
    Rows->Add(Ptrs.data());
  }
  // FDefs and FRows change only after every row has been read without error.
  FDefs = std::move(Defs);
  FRows = std::move(Rows);
}

// Any open result is closed first. Without markers the original text goes through
// TDBConnection::RunText, which lets several statements run; with markers it is prepared. The
// return value is the affected rows, or the row count when the statement produced a result set.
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
  // Unidirectional is read once here, so changing it later does not affect an open dataset.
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
    // A failed open leaves the dataset closed: the stream is drained, rows are dropped and
    // automatic fields are removed, while fields from CreateFieldsFromDefs stay.
    FinishStream();
    FForwardOnly = false;
    FRows.reset();
    if (!FKeptFields) FFields.clear();
    throw;
  }
  FActive = true;
  First();
}

// Sends the text and reads its result with mysql_use_result, which hands rows over one at a time;
// the connection stays busy until FinishStream frees the result. The first row is fetched at once,
// so Eof is known right after Open.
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
  FDefs = DefsOf(FStream);
  FRows = std::make_unique<TRows>();
  FRows->Columns = static_cast<int32_t>(FDefs.size());
  FStreamRows = 0;
  FStreamMoved = false;
  FetchStreamRow();
}

void TDBQuery::FetchStreamRow() {
  // A null row means either the end or a broken stream, and mysql_errno tells them apart.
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
    // The error is captured before FinishStream, which can run further result calls on the handle
    // and change its error state.
    EDatabaseError E(Msg.empty() ? "Unknown database error" : std::move(Msg), Code, mysql_sqlstate(H));
    FinishStream();
    throw E;
  }
  FinishStream();
}

void TDBQuery::FinishStream() {
  // Frees the streamed result, then stores and frees any remaining results of a multi-statement
  // text so the connection can take new commands.
  if (!FStream) return;
  mysql_free_result(FStream);
  FStream = nullptr;
  if (!FConnection || !FConnection->Handle()) return;
  MYSQL* H = FConnection->Handle();
  while (mysql_more_results(H) && mysql_next_result(H) == 0)
    if (MYSQL_RES* R = mysql_store_result(H)) mysql_free_result(R);
}

// Automatic fields are rebuilt on each open, one per column in order. Fields made by
// CreateFieldsFromDefs are kept and matched to columns by name, taking the column's data type. A
// field whose name is missing from the result raises an error.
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
  // The stream is finished before the early return, so it is released whatever the flags say.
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
  // Prepares the statement without running it, only to read its column descriptions; a statement
  // without result columns leaves FDefs empty.
  if (FActive) return;
  ParseParams();
  TDBConnection& C = CheckedConnection();
  TStmtGuard G{mysql_stmt_init(C.Handle())};
  if (!G.St) C.RaiseLastError();
  if (mysql_stmt_prepare(G.St, FPreparedText.data(), FPreparedText.size()) != 0)
    RaiseStmtError(G.St);
  TResultGuard Meta{mysql_stmt_result_metadata(G.St)};
  FDefs = Meta.R ? DefsOf(Meta.R) : std::vector<TDBFieldDef>();
}

void TDBQuery::CreateFieldsFromDefs() {
  if (FActive) throw EDatabaseError("Cannot create the fields of an open dataset");
  FFields.clear();
  // FKeptFields is false while building, so a throw in UpdateFieldDefs leaves no kept fields. Once
  // it is true, Open and Close keep these fields and BindFields matches them by name.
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
  // Example: with 3 columns, FCur 2 and Column 1, the cell is at 2 * 3 + 1 = 7. A forward-only
  // dataset keeps its one row at index 0, and Count 0 after the last row makes every cell null.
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
  // A forward-only dataset may call First only before its first Next, when it already sits on row
  // one; afterwards CheckBidirectional raises.
  if (FForwardOnly && FStreamMoved) CheckBidirectional();
  FCur = 0;
  FBof = true;
  FEof = FRows->Count == 0;
}

void TDBQuery::Next() {
  CheckActive();
  if (FForwardOnly) {
    // Each step replaces the single held row, and Eof turns true when the fetch finds no row.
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
    // At the last row Next sets Eof but leaves FCur, so the last row stays current.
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
  // An empty dataset gets FCur 0 and both Eof and Bof true.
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
  // A forward-only dataset holds at most the current row, so emptiness is judged by the rows
  // fetched so far.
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
  // Out-of-range numbers are clamped: with 10 rows, 0 selects row 1 and 99 selects row 10 (FCur
  // 9).
  FCur = std::clamp(Value, 1, FRows->Count) - 1;
  FEof = FBof = false;
}
