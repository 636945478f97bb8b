/*
 * Loads a TDBQuery into a table model in one pass. Columns come from the dataset's visible fields,
 * shaped by the field specs. Each cell's display text and sort key are stored in flat, row-major
 * arrays. data() answers the display, sort and alignment roles from these arrays. The dataset's
 * position is restored after the pass.
 */
#include "vekDBGridModel.h"

#include <QDateTime>

#include "keStrUtils.h"

namespace {

// Returns the first spec whose name matches case-insensitively, or null.
const TDBGridFieldSpec* FindSpec(const std::vector<TDBGridFieldSpec>& Specs,
                                 const std::string& FieldName) {
  for (const TDBGridFieldSpec& S : Specs)
    if (SameTextAnsi(S.FieldName, FieldName)) return &S;
  return nullptr;
}

bool IsNumber(TDBFieldType T) {
  return T == ftSmallint || T == ftInteger || T == ftLargeint || T == ftFloat || T == ftBCD;
}

bool IsDateTime(TDBFieldType T) { return T == ftDate || T == ftTime || T == ftDateTime; }

QDateTime ToQDateTime(TDateTime Value) {
  int Y, M, D, H, Mi, S, Ms;
  DecodeDateTime(Value, Y, M, D, H, Mi, S, Ms);
  // A year of 0 gives an invalid QDateTime, whose toString is empty.
  if (Y == 0) return QDateTime();
  return QDateTime(QDate(Y, M, D), QTime(H, Mi, S, Ms));
}

std::string DisplayText(TDBField& F, const TDBGridFieldSpec* Spec) {
  std::string Text;
  if (!F.IsNull()) {
    // DisplayValues holds the true and false texts split at the first ';'. For example, "Yes;No"
    // shows Yes or No; with no ';', false shows empty.
    if (Spec && !Spec->DisplayValues.empty()) {
      const size_t Semi = Spec->DisplayValues.find(';');
      const std::string True = Spec->DisplayValues.substr(0, Semi);
      const std::string False =
          Semi == std::string::npos ? std::string() : Spec->DisplayValues.substr(Semi + 1);
      Text = F.AsBoolean() ? True : False;
    } else if (Spec && !Spec->DisplayFormat.empty() && IsDateTime(F.DataType())) {
      Text = ToQDateTime(F.AsDateTime())
                 .toString(QString::fromStdString(Spec->DisplayFormat))
                 .toStdString();
    } else {
      Text = F.AsString();
    }
  }
  // OnGetText also runs for null fields, with an empty text, and may replace the text.
  if (Spec && Spec->OnGetText) Spec->OnGetText(F, Text, true);
  return Text;
}

// The value a column sorts by: numbers and dates by value, the rest as text.
QVariant SortKey(TDBField& F) {
  if (F.IsNull()) return QVariant();
  try {
    switch (F.DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftLargeint:
        return QVariant(static_cast<qlonglong>(F.AsLargeInt()));
      case ftFloat:
      case ftBCD:
      case ftDate:
      case ftTime:
      case ftDateTime:
        // Float and BCD fields sort by AsFloat, and date and time fields by AsDateTime.
        return QVariant(F.DataType() == ftFloat || F.DataType() == ftBCD ? F.AsFloat()
                                                                           : F.AsDateTime());
      default:
        break;
    }
  } catch (const Exception&) {
    // A value the server sent in an unexpected form sorts as its text.
  }
  return QVariant(QString::fromStdString(F.AsString()));
}

Qt::Alignment ToQtAlignment(TAlignment A) {
  switch (A) {
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// --- Model -----------------------------------------------------------------------------

void TDBGridModel::Load(TDBQuery* DataSet, const std::vector<TDBGridFieldSpec>& Specs) {
  std::vector<TColumn> Columns;
  std::vector<TDBField*> Fields;
  std::vector<const TDBGridFieldSpec*> ColumnSpecs;
  std::vector<QString> Texts;
  std::vector<QVariant> Keys;
  int Rows = 0;
  if (DataSet && DataSet->Active()) {
    // Every spec must name an existing field; otherwise this throws before the model changes.
    for (const TDBGridFieldSpec& S : Specs)
      if (!DataSet->FindField(S.FieldName))
        throw EDatabaseError(Format("Field '%s' not found", S.FieldName));
    for (int32_t I = 0; I < DataSet->FieldCount(); ++I) {
      TDBField& F = DataSet->Field(I);
      const TDBGridFieldSpec* S = FindSpec(Specs, F.FieldName());
      // A field is skipped when the field or its spec marks it hidden.
      if (!F.Visible || (S && !S->Visible)) continue;
      TColumn C;
      C.FieldName = F.FieldName();
      C.Label = QString::fromStdString(S && !S->Label.empty() ? S->Label : F.DisplayLabel);
      // A spec's Width overrides the field's DisplayWidth; both are counts of digit widths.
      C.Width = S && S->Width ? *S->Width : F.DisplayWidth;
      C.Align = ToQtAlignment(S && S->Alignment ? *S->Alignment
                              : IsNumber(F.DataType()) ? taRightJustify
                                                       : taLeftJustify);
      Columns.push_back(std::move(C));
      Fields.push_back(&F);
      ColumnSpecs.push_back(S);
    }
    // TRestore returns to the saved record and re-enables controls, even when reading throws; a
    // saved RecNo of 0 is not restored.
    const int32_t Saved = DataSet->RecNo();
    DataSet->DisableControls();
    struct TRestore {
      TDBQuery* D;
      int32_t RecNo;
      ~TRestore() {
        if (RecNo > 0) D->SetRecNo(RecNo);
        D->EnableControls();
      }
    } Restore{DataSet, Saved};
    const size_t N = Columns.size();
    Texts.reserve(N * static_cast<size_t>(DataSet->RecordCount()));
    Keys.reserve(Texts.capacity());
    // Row-major order: with N = 3 columns, row 2 column 1 is at 2 * 3 + 1 = 7.
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      for (size_t C = 0; C < N; ++C) {
        Texts.push_back(QString::fromStdString(DisplayText(*Fields[C], ColumnSpecs[C])));
        Keys.push_back(SortKey(*Fields[C]));
      }
      ++Rows;
    }
  }
  // Nothing is replaced until every array is built, so a throw leaves the old data in place.
  beginResetModel();
  FColumns = std::move(Columns);
  FTexts = std::move(Texts);
  FKeys = std::move(Keys);
  FRows = Rows;
  endResetModel();
}

int TDBGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRows; }

int TDBGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDBGridModel::data(const QModelIndex& Index, int Role) const {
  // Indexes past the stored rows or columns give an empty value.
  if (!Index.isValid() || Index.row() >= FRows || Index.column() >= columnCount()) return QVariant();
  const size_t At = static_cast<size_t>(Index.row()) * FColumns.size() + Index.column();
  switch (Role) {
    case Qt::DisplayRole:
      return FTexts[At];
    case SortRole:
      return FKeys[At];
    case Qt::TextAlignmentRole:
      return static_cast<int>(FColumns[Index.column()].Align);
    default:
      return QVariant();
  }
}

QVariant TDBGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  // Only horizontal display titles are given; rows have none.
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount()) return QVariant();
  if (Role == Qt::DisplayRole) return FColumns[Section].Label;
  return QVariant();
}
