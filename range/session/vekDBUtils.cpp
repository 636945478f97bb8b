/*
 * Builds pieces of SQL text and runs small queries. Text values are decoded to UTF-16,
 * backslash-escaped character by character and encoded back to UTF-8. Dates are written as
 * year-month-day, and a day-month-year text is parsed with two-digit years placed near the current
 * one. The pick-list fills run one select through FillList, and AddRows turns each row into a
 * display text with the row's integer key packed into the item object. The typed lookups go
 * through LookupAssign and LookupRecord, so they keep their defaults unless exactly one row
 * matches.
 */
#include "vekDBUtils.h"

#include <algorithm>

#include "FormatSettings.h"
#include "SysUtils.h"
#include "keConvEncodingConvert.h"
#include "keDSV.h"
#include "keStrUtilsQuote.h"
#include "keStrUtilsTrim.h"

// Empty by default; AddRows checks it before each call, so the fills also work without a window
// program.
std::function<void()> DBProcessMessages;

namespace {

// NUL is absent here because EscapeSQLTextWide writes it as backslash and '0' instead of prefixing
// the raw character.
bool InEscapeSet(char16_t C) {
  switch (C) {
    case 10:
    case 13:
    case 26:
    case u'"':
    case u'\'':
    case u'(':
    case u')':
    case u'<':
    case u'>':
    case u'[':
    case u'\\':
    case u']':
    case u'{':
    case u'}':
      return true;
    default:
      return false;
  }
}

// Pads to two digits, so 7 gives "07"; a wider value such as 123 keeps all its digits.
std::string TwoDigits(int V) {
  std::string S;
  FormatIntDigits(S, V, 2);
  return S;
}

// One item per row of the open Dataset from its first row, with its views
// of the records switched off meanwhile.
void AddRows(TDBQuery& Dataset, const TDBField& Name, const TDBField* Extra, const TDBField& ID,
             TStringList& Items, bool ProcessMessages) {
  Dataset.DisableControls();
  // Re-enables the views even when a field read or the message callback throws partway through the
  // rows.
  struct TEnable {
    TDBQuery& Q;
    ~TEnable() { Q.EnableControls(); }
  } Enable{Dataset};
  for (Dataset.First(); !Dataset.Eof(); Dataset.Next()) {
    std::string Text = Name.AsString();
    if (Extra) Text += " (" + Extra->AsString() + ")";
    Items.AddObject(Text, IDToItemObject(ID.AsInteger()));
    if (ProcessMessages && DBProcessMessages) DBProcessMessages();
  }
}

void FillList(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& NameField,
              const TSQLConst* ExtraField, const TSQLConst& IDField, TStringList& Items,
              const TSQLConst& Where, const TSQLConst& OrderBy, bool ProcessMessages,
              const TDBParamValues& Params) {
  Items.Clear();
  auto Q = CreateReadOnlyQuery(Connection);
  // With an extra field, the statement reads "select Name,Extra,ID from T"; each field name
  // carries its own trailing comma.
  TSQLConst Select = TSQLConst("select ") + NameField + ",";
  if (ExtraField) Select += *ExtraField + ",";
  Q->SQL.Add((Select + IDField + " from " + Table).Text());
  if (!Where.Empty()) Q->SQL.Add((TSQLConst("where ") + Where).Text());
  if (!OrderBy.Empty()) Q->SQL.Add((TSQLConst("order by ") + OrderBy).Text());
  Q->SetParams(Params);
  // Fields are created while the query is still closed, before Open, as CreateDatasetFields
  // requires.
  CreateDatasetFields(*Q);
  Q->Open();
  AddRows(*Q, Q->FieldByName(NameField.Text()),
          ExtraField ? &Q->FieldByName(ExtraField->Text()) : nullptr,
          Q->FieldByName(IDField.Text()), Items, ProcessMessages);
}

}  // namespace

std::string EscapeSQLTextWide(std::u16string_view S) {
  std::u16string R;
  // One extra eighth is reserved for backslashes; text that needs more simply reallocates.
  R.reserve(S.size() + S.size() / 8);
  for (char16_t C : S) {
    if (C == 0) {
      R += u"\\0";
      continue;
    }
    // For example, it's becomes it\'s, and a lone backslash becomes two.
    if (InEscapeSet(C)) R += u'\\';
    R += C;
  }
  return EncodeUtf8(R);
}

std::string EscapeSQLText(std::string_view S) { return EscapeSQLTextWide(DecodeUtf8(S)); }

void FormatIntDigits(std::string& S, int64_t Value, int32_t Digits) {
  // The magnitude is taken as unsigned, so the most negative int64 negates without overflow. Value
  // -5 with Digits 3 gives "-005".
  const uint64_t Magnitude = Value < 0 ? 0 - static_cast<uint64_t>(Value) : uint64_t(Value);
  std::string D = std::to_string(Magnitude);
  if (Digits > 0 && D.size() < static_cast<std::size_t>(Digits))
    D.insert(0, Digits - D.size(), '0');
  S = Value < 0 ? "-" + D : D;
}

std::string DateToSQLText(TDateTime Value) {
  int Y, M, D;
  DecodeDate(Value, Y, M, D);
  return std::to_string(Y) + "-" + TwoDigits(M) + "-" + TwoDigits(D);
}

std::string DateTimeToSQLText(TDateTime Value) {
  int H, Mi, S, Ms;
  DecodeTime(Value, H, Mi, S, Ms);
  return DateToSQLText(Value) + " " + TwoDigits(H) + ":" + TwoDigits(Mi) + ":" + TwoDigits(S);
}

std::string DateTextToSQLText(std::string_view S) {
  const char Sep = DefaultFormatSettings.DateSeparator;
  int Parts[3] = {0, 0, 0};
  int Widths[3] = {0, 0, 0};
  int Part = 0;
  bool Ok = !S.empty();
  for (char C : S) {
    // A separator counts only after at least one digit and at most twice, and each part takes at
    // most four digits. Spaces, a third separator or a fifth digit fail. With '.' as separator,
    // "5.3.25" gives parts 5, 3, 25 with widths 1, 1, 2.
    if (C == Sep && Part < 2 && Widths[Part] > 0) {
      ++Part;
    } else if (C >= '0' && C <= '9' && Widths[Part] < 4) {
      Parts[Part] = Parts[Part] * 10 + (C - '0');
      ++Widths[Part];
    } else {
      Ok = false;
      break;
    }
  }
  int Day = Parts[0], Month = Parts[1], Year = Parts[2];
  // Day and month may have at most two digits, and a year must follow the second separator.
  Ok = Ok && Part == 2 && Widths[2] > 0 && Widths[0] <= 2 && Widths[1] <= 2;
  // Suppose the current year ends in 25. A two-digit 80 first lands 55 years ahead in this
  // century; that is over 50, so it moves back a century. A two-digit 30 stays 5 years ahead.
  // Three- and four-digit years are taken as written.
  if (Ok && Widths[2] <= 2) {
    int Now, M, D;
    DecodeDate(Date(), Now, M, D);
    Year += Now / 100 * 100;
    if (Year > Now + 50) Year -= 100;
    if (Year < Now - 50) Year += 100;
  }
  TDateTime Value = 0;
  // An impossible day, such as the 31st of a 30-day month, raises the same error as bad syntax.
  if (!Ok || !TryEncodeDate(Year, Month, Day, Value))
    throw EConvertError(Format("'%s' is not a valid date", S));
  return DateToSQLText(Value);
}

void CreateDatasetFields(TDBQuery& Dataset) { Dataset.CreateFieldsFromDefs(); }

void RefreshDataset(TDBQuery& Dataset, bool KeepPosition) {
  if (!Dataset.Active()) {
    Dataset.Open();
    return;
  }
  // When KeepPosition is off, RecNo is 0 and the position is not moved. Record 12 with only 10
  // rows after reopening lands on 10; an empty result stays unpositioned.
  const int32_t RecNo = KeepPosition ? Dataset.RecNo() : 0;
  Dataset.Close();
  Dataset.Open();
  const int32_t Target = std::min(RecNo, Dataset.RecordCount());
  if (Target > 0) Dataset.SetRecNo(Target);
}

bool OpenFiltered(TDBQuery& Query, const TSQLConst& Table, const TSQLConst& Conditions,
                  const TDBParamValues& Params) {
  const std::string List = Conditions.Str();
  std::string Joined;
  int32_t Pos = 1;
  while (Pos <= static_cast<int32_t>(List.size())) {
    const int32_t From = Pos;
    std::string Field;
    NextFieldAnsi(Field, List, Pos, '"', ',');
    // Pos is 1-based and advances past each field; a field that does not advance it ends the loop
    // instead of spinning.
    if (Pos == From) break;  // a line break ends the list
    Field = DequoteAnsi(TrimAnsi(Field), '"');
    // Blank entries, such as those from ",," or a trailing comma, add no empty "()" condition. "a
    // = :A, b > 0" gives "(a = :A) and (b > 0)".
    if (TrimAnsi(Field).empty()) continue;
    if (!Joined.empty()) Joined += " and ";
    Joined += "(" + Field + ")";
  }
  // The query is closed before its SQL is replaced, so a query that was already open can be
  // reused.
  Query.Close();
  Query.SQL.Clear();
  Query.SQL.Add("select * from " + Table.Str() + (Joined.empty() ? "" : " where " + Joined));
  Query.SetParams(Params);
  CreateDatasetFields(Query);
  Query.Open();
  if (Query.IsEmpty()) {
    Query.Close();
    return false;
  }
  Query.First();
  return true;
}

bool LookupRecord(TDBQuery& Query, const TSQLConst& Table, const TSQLConst& Fields,
                  const TSQLConst& KeyField, int64_t ID) {
  Query.Close();
  Query.SQL.Clear();
  Query.SQL.Add(
      (TSQLConst("select ") + Fields + " from " + Table + " where " + KeyField + " = " + ID)
          .Text());
  CreateDatasetFields(Query);
  Query.Open();
  // Zero rows and several rows both close the query, so callers never read an ambiguous match.
  if (Query.RecordCount() == 1) return true;
  Query.Close();
  return false;
}

std::unique_ptr<TDBQuery> CreateReadOnlyQuery(TDBConnection& Connection) {
  return std::make_unique<TDBQuery>(&Connection);
}

void FillNameIDListFromDataset(TDBQuery& Dataset, std::string_view NameField,
                               std::string_view IDField, TStringList& Items, bool ProcessMessages) {
  // AddRows starts from the first row, so the dataset's current position does not matter.
  Items.Clear();
  AddRows(Dataset, Dataset.FieldByName(NameField), nullptr, Dataset.FieldByName(IDField), Items,
          ProcessMessages);
}

void FillNameIDList(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& NameField,
                    const TSQLConst& IDField, TStringList& Items, const TSQLConst& Where,
                    const TSQLConst& OrderBy, bool ProcessMessages, const TDBParamValues& Params) {
  FillList(Connection, Table, NameField, nullptr, IDField, Items, Where, OrderBy, ProcessMessages,
           Params);
}

void FillNameExtraIDList(TDBConnection& Connection, const TSQLConst& Table,
                         const TSQLConst& NameField, const TSQLConst& ExtraField,
                         const TSQLConst& IDField, TStringList& Items, const TSQLConst& Where,
                         const TSQLConst& OrderBy, bool ProcessMessages,
                         const TDBParamValues& Params) {
  FillList(Connection, Table, NameField, &ExtraField, IDField, Items, Where, OrderBy,
           ProcessMessages, Params);
}

bool LookupAssign(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& Field,
                  const TSQLConst& KeyField, int64_t ID,
                  const std::function<void(const TDBField&)>& Dest) {
  auto Q = CreateReadOnlyQuery(Connection);
  if (!LookupRecord(*Q, Table, Field, KeyField, ID)) return false;
  // Field serves both as the select list and as the field name looked up, so it must name a single
  // column.
  Dest(Q->FieldByName(Field.Text()));
  return true;
}

void LookupString(std::string& Value, TDBConnection& Connection, const TSQLConst& Table,
                  const TSQLConst& Field, const TSQLConst& KeyField, int64_t ID) {
  // Cleared first, so a key that finds no row, or several, leaves "".
  Value.clear();
  LookupAssign(Connection, Table, Field, KeyField, ID,
               [&](const TDBField& F) { Value = F.AsString(); });
}

int32_t LookupInteger(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& Field,
                      const TSQLConst& KeyField, int64_t ID) {
  int32_t Value = 0;
  LookupAssign(Connection, Table, Field, KeyField, ID,
               [&](const TDBField& F) { Value = F.AsInteger(); });
  return Value;
}

bool LookupBoolean(TDBConnection& Connection, const TSQLConst& Table, const TSQLConst& Field,
                   const TSQLConst& KeyField, int64_t ID) {
  bool Value = false;
  LookupAssign(Connection, Table, Field, KeyField, ID,
               [&](const TDBField& F) { Value = F.AsBoolean(); });
  return Value;
}
