// vekDBGridModel: the rows of a dataset as a read-only table model, without a
// view - the display settings of the dataset's fields, the cells' texts,
// alignments and sort values (TDBGridModel) - and its sorted and filtered
// view (TDBGridProxy, vekDBGridProxy.cpp). The database grid (vekDBGrid.h)
// shows them; any view or test may use them alone.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DBQuery.h"

// Horizontal alignment of a column's cells.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Gives a field's text in place of its value's: Text holds the value's text
// on entry; DisplayText is True for the grid's display.
using TFieldGetTextEvent = std::function<void(TDBField& Sender, std::string& Text, bool DisplayText)>;

// How the grid shows one field. Unset parts keep the field's own settings
// (DisplayLabel, DisplayWidth, Visible) or the defaults.
struct TDBGridFieldSpec {
  std::string FieldName{};
  // The title; empty: the field's DisplayLabel.
  std::string Label{};
  // Characters; 0: as wide as the content; unset: the field's DisplayWidth.
  std::optional<int32_t> Width{};
  // False: the field has no column (the column menu does not offer it).
  bool Visible = true;
  // Unset: numbers to the right, other values to the left.
  std::optional<TAlignment> Alignment{};
  // Date and time fields: a fixed date-time format of the toolkit
  // ("yyyy-MM-dd HH:mm"); empty: the server's text.
  std::string DisplayFormat{};
  // Boolean fields: "TrueText;FalseText".
  std::string DisplayValues{};
  TFieldGetTextEvent OnGetText{};
};

// The rows of a dataset as a read-only table model: one column per shown
// field, the display text, the alignment and (under SortRole) the value to
// sort by.
class TDBGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int SortRole = Qt::UserRole;

  struct TColumn {
    std::string FieldName;
    QString Label;
    int32_t Width = 0;  // characters, 0: the content's
    Qt::Alignment Align;
  };

  using QAbstractTableModel::QAbstractTableModel;

  // Copies the open dataset's rows (nothing when it is closed or null); the
  // dataset's current record is kept.
  void Load(TDBQuery* DataSet, const std::vector<TDBGridFieldSpec>& Specs);

  [[nodiscard]] const std::vector<TColumn>& Columns() const { return FColumns; }

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

 private:
  std::vector<TColumn> FColumns;
  std::vector<QString> FTexts;  // row by row
  std::vector<QVariant> FKeys;
  int FRows = 0;
};

// The sorted and filtered view of a TDBGridModel.
class TDBGridProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit TDBGridProxy(QObject* Parent = nullptr);
  // One text per source column ("" or missing: no condition).
  void SetFilters(std::vector<QString> Filters);

 protected:
  bool filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const override;
  bool lessThan(const QModelIndex& Left, const QModelIndex& Right) const override;

 private:
  std::vector<QString> FFilters;
};
