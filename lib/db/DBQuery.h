// DBQuery: statements and read-only datasets on a TDBConnection.
//
// A TDBQuery holds SQL text (lines), runs it with ExecSQL or opens it as a
// dataset: the rows are read into memory, and the fields are reached by name
// on the current record, with First/Next/Prior/Last, RecNo and RecordCount.
// The text may name parameters as ":Name" (outside quotes and comments);
// such a statement runs as a server-side prepared statement with the values
// bound, so a value never becomes part of the statement's text. Without
// parameters the text runs as it stands.
//
// Fields are either made from the columns on every open (the default) or
// created once from the field definitions (CreateFieldsFromDefs) and then
// kept, with their display settings, across opens; such fields are matched
// to the columns by name, and a field without a column fails the open.
//
// A forward-only dataset (Unidirectional) reads its rows from the server one
// at a time as the cursor moves on, so that a walk over any number of rows
// holds one row in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "DBConnection.h"
#include "DateUtils.h"

// Kinds of column, as the client library reports them.
enum TDBFieldType {
  ftUnknown,
  ftString,    // CHAR, VARCHAR, ENUM, SET
  ftSmallint,  // TINYINT, SMALLINT, YEAR
  ftInteger,   // MEDIUMINT, INT
  ftLargeint,  // BIGINT, INT UNSIGNED
  ftFloat,     // FLOAT, DOUBLE
  ftBCD,       // DECIMAL
  ftDate,
  ftTime,
  ftDateTime,  // DATETIME, TIMESTAMP
  ftMemo,      // TEXT and its kin
  ftBlob       // BINARY, VARBINARY, BLOB, BIT
};

// A value for a parameter: NULL, a text (bytes, bound as they are), an
// integer, a floating-point number or a date and time.
class TDBValue {
 public:
  enum TKind { vkNull, vkString, vkInteger, vkFloat, vkDateTime };

  TDBValue() = default;
  TDBValue(std::nullptr_t) {}
  TDBValue(std::string V) : FKind(vkString), FText(std::move(V)) {}
  TDBValue(std::string_view V) : FKind(vkString), FText(V) {}
  TDBValue(const char* V) : FKind(vkString), FText(V) {}
  TDBValue(bool V) : FKind(vkInteger), FInt(V ? 1 : 0) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
           !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>) TDBValue(T V)
      : FKind(vkInteger), FInt(static_cast<int64_t>(V)) {}
  TDBValue(double V) : FKind(vkFloat), FFloat(V) {}
  // A date and time (TDateTime is a double, so it has its own maker).
  static TDBValue DateTime(TDateTime V) {
    TDBValue R;
    R.FKind = vkDateTime;
    R.FFloat = V;
    return R;
  }

  [[nodiscard]] TKind Kind() const { return FKind; }
  [[nodiscard]] bool IsNull() const { return FKind == vkNull; }
  [[nodiscard]] const std::string& Text() const { return FText; }
  [[nodiscard]] int64_t Integer() const { return FInt; }
  [[nodiscard]] double Float() const { return FFloat; }

 private:
  TKind FKind = vkNull;
  std::string FText;
  int64_t FInt = 0;
  double FFloat = 0;
};

// A named parameter of a statement; names compare without regard to ASCII
// letter case. A parameter that was never given a value is bound as NULL.
struct TDBParam {
  std::string Name;
  TDBValue Value;
};

// Values for the parameters of one statement: name, value.
using TDBParamValues = std::vector<TDBParam>;

// A column of a dataset as the server describes it. Size is the column's
// length in characters for texts, 0 for other kinds.
struct TDBFieldDef {
  std::string Name;
  TDBFieldType DataType = ftUnknown;
  int32_t Size = 0;
  bool Unsigned = false;
  int32_t Decimals = 0;
};

class TDBQuery;

// The text of a statement, built line by line (lines joined by LF) or set
// whole; it is kept byte for byte, so a CR inside a value stays a CR.
class TDBSQLText {
 public:
  // Appends Line as the next line.
  void Add(std::string_view Line) {
    if (FCount > 0) FText += '\n';
    FText += Line;
    ++FCount;
  }
  void SetText(std::string_view S) {
    FText.assign(S);
    FCount = S.empty() ? 0 : 1;
    for (char C : S) FCount += C == '\n';
  }
  void Clear() {
    FText.clear();
    FCount = 0;
  }
  [[nodiscard]] const std::string& Text() const { return FText; }
  // The number of lines; 0 for the empty text.
  [[nodiscard]] int32_t Count() const { return FCount; }

 private:
  std::string FText;
  int32_t FCount = 0;
};

// A field of a dataset: reads the column of the current record. With no
// current record (closed or empty dataset) the field is NULL.
class TDBField {
 public:
  [[nodiscard]] const std::string& FieldName() const { return FName; }
  [[nodiscard]] TDBFieldType DataType() const { return FDataType; }
  [[nodiscard]] int32_t Size() const { return FSize; }
  // Display settings for grids.
  std::string DisplayLabel;
  int32_t DisplayWidth = 0;  // characters; 0 = as wide as the content
  bool Visible = true;

  [[nodiscard]] bool IsNull() const;
  // The value as text (the server's text form; "" for NULL).
  [[nodiscard]] std::string AsString() const;
  // Integers; NULL gives 0. A text that is no number raises EConvertError
  // "'%s' is not a valid integer value"; a decimal fraction is rounded half
  // to even.
  [[nodiscard]] int32_t AsInteger() const;
  [[nodiscard]] int64_t AsLargeInt() const;
  // NULL gives 0; raises EConvertError "'%s' is not a valid floating point value".
  [[nodiscard]] double AsFloat() const;
  // "True"/"False" or a number (not 0 is True); NULL gives False; raises
  // EConvertError "'%s' is not a valid boolean value".
  [[nodiscard]] bool AsBoolean() const;
  // Date, date and time, or time (as a span of days); NULL and the zero date
  // give 0; raises EConvertError "'%s' is not a valid date and time".
  [[nodiscard]] TDateTime AsDateTime() const;

 private:
  friend class TDBQuery;
  TDBField(TDBQuery* Owner, const TDBFieldDef& Def);
  const std::string* Cell() const;

  TDBQuery* FOwner;
  std::string FName;
  TDBFieldType FDataType;
  int32_t FSize;
  int32_t FColumn = -1;
};

class TDBQuery {
 public:
  explicit TDBQuery(TDBConnection* Connection = nullptr);
  ~TDBQuery();
  TDBQuery(const TDBQuery&) = delete;
  TDBQuery& operator=(const TDBQuery&) = delete;

  // The connection; a closed query may be moved to another one.
  [[nodiscard]] TDBConnection* Connection() const { return FConnection; }
  void SetConnection(TDBConnection* Value);

  // The statement.
  TDBSQLText SQL;
  // Set before Open: the dataset is forward-only. It holds the current
  // record alone and reads the next one from the server on Next; First
  // works only before the first Next, and Prior, Last, SetRecNo and
  // RecordCount raise EDatabaseError. Until it has read its last row or is
  // closed, its connection can run no other statement. Only statements
  // without parameters open this way.
  bool Unidirectional = false;

  // --- Parameters ---
  // The parameters the text names, in order of first use (re-read whenever
  // the text has changed; values of names still present are kept).
  [[nodiscard]] std::vector<TDBParam>& Params();
  // The parameter of that name; raises EDatabaseError "Parameter '%s' not found".
  TDBParam& ParamByName(std::string_view Name);
  // Sets each listed parameter (ParamByName of each name).
  void SetParams(const TDBParamValues& Values);

  // --- Running ---
  // Runs a statement that returns no rows (a result set is read and dropped)
  // and returns RowsAffected. An open query is closed first.
  int64_t ExecSQL();
  [[nodiscard]] int64_t RowsAffected() const { return FRowsAffected; }
  // Runs the statement and reads its rows; the cursor stands on the first
  // record. A statement without a result set raises EDatabaseError
  // "The statement returns no result set". Nothing when open already.
  void Open();
  void Close();
  [[nodiscard]] bool Active() const { return FActive; }

  // --- Navigation (raise EDatabaseError "Cannot perform this operation on
  // a closed dataset" when closed) ---
  void First();
  void Next();
  void Prior();
  void Last();
  [[nodiscard]] bool Eof() const;
  [[nodiscard]] bool Bof() const;
  [[nodiscard]] bool IsEmpty() const;
  [[nodiscard]] int32_t RecordCount() const;
  // The current record counted from 1; 0 for an empty dataset.
  [[nodiscard]] int32_t RecNo() const;
  // Moves to record Value, kept within 1..RecordCount.
  void SetRecNo(int32_t Value);

  // --- Fields ---
  // The columns of the open dataset, or those UpdateFieldDefs read.
  [[nodiscard]] const std::vector<TDBFieldDef>& FieldDefs() const { return FDefs; }
  // Reads the column definitions of the statement from the server without
  // running it (the statement is prepared only).
  void UpdateFieldDefs();
  [[nodiscard]] int32_t FieldCount() const { return static_cast<int32_t>(FFields.size()); }
  [[nodiscard]] TDBField& Field(int32_t Index) const;
  // The field of that name (ASCII letter case ignored), or null.
  [[nodiscard]] TDBField* FindField(std::string_view Name) const;
  // Raises EDatabaseError "Field '%s' not found" when there is none.
  [[nodiscard]] TDBField& FieldByName(std::string_view Name) const;
  // Removes every field, then makes one kept field per field definition
  // (name, display label = name, size). Allowed on a closed query only.
  void CreateFieldsFromDefs();

  // --- Controls ---
  // A counter for views of the dataset that repaint on moves; callers that
  // walk the records bracket the walk with these.
  void DisableControls() { ++FDisabledControls; }
  void EnableControls() {
    if (FDisabledControls > 0) --FDisabledControls;
  }
  [[nodiscard]] bool ControlsDisabled() const { return FDisabledControls > 0; }

 private:
  friend class TDBField;
  friend class TDBConnection;
  struct TRows;

  void CheckActive() const;
  void CheckBidirectional() const;
  TDBConnection& CheckedConnection() const;
  void ParseParams();
  void RunText(const std::string& Text, bool WantRows);
  void RunPrepared(bool WantRows);
  // Starts reading the rows of the text statement one at a time.
  void OpenStream();
  // Reads the next row of the stream into the current record; at the end
  // the record is empty and the stream is finished.
  void FetchStreamRow();
  // Drops the rest of the stream and any further result of the statement.
  void FinishStream();
  void BindFields();
  [[nodiscard]] const std::string* CellAt(int32_t Column) const;

  TDBConnection* FConnection = nullptr;
  std::string FParsedFrom;  // the text the parameters were read from
  bool FParsed = false;
  std::string FPreparedText;  // that text with "?" in place of each name
  std::vector<TDBParam> FParams;
  std::vector<int32_t> FParamRefs;  // parameter index per "?"
  bool FActive = false;
  std::vector<TDBFieldDef> FDefs;
  std::vector<std::unique_ptr<TDBField>> FFields;
  bool FKeptFields = false;
  std::unique_ptr<TRows> FRows;
  bool FForwardOnly = false;         // opened as a forward-only dataset
  st_mysql_res* FStream = nullptr;  // its rows still on the way
  int64_t FStreamRows = 0;          // rows it has read so far
  bool FStreamMoved = false;        // Next has left the first record
  int32_t FCur = 0;  // current record, 0-based
  bool FEof = true;
  bool FBof = true;
  int64_t FRowsAffected = 0;
  int32_t FDisabledControls = 0;
};

// The SQL text with every ":Name" parameter replaced by "?"; Names gets the
// names in order of appearance (repeats included). Quoted texts, quoted
// names, comments and ":=" are left alone.
void ParseSQLParams(std::string_view SQL, std::string& Prepared, std::vector<std::string>& Names);
