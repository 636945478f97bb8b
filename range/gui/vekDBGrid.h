// vekDBGrid: the database grid of the window programs (TRxDBGrid) - a
// read-only table of a dataset's rows with find, filter, sort and column
// functions - and the display settings of the dataset's fields.
//
// The grid shows a copy of the dataset's rows, taken by Reload (call it
// after the dataset was opened, refreshed or run again). The grid's current
// row and the dataset's current record follow each other: moving in the
// grid moves the dataset, and Reload and SelectRecord put the grid on a
// record. Sorting and filtering change only what the grid shows, never the
// dataset: its order and record numbers stay as the server gave them.
//
// The user's tools, on the grid's keys:
// - typing a text moves to the next row whose cell in the current column
//   begins with it (letter case ignored);
// - Ctrl+F opens the find dialog, F3 finds the next match;
// - Ctrl+Q shows and Ctrl+H hides the quick filter (a text field under each
//   title; a row stays when every filled field's text occurs in its cell,
//   letter case ignored); Ctrl+T opens the same filter as a dialog;
// - a click on a title sorts by that column, a second one the other way;
//   Ctrl+S opens the sort menu (also "no sorting");
// - Ctrl+W and the titles' context menu choose the columns shown;
// - a double click on a title fits that column to its content, Ctrl++
//   every column; Ctrl+C copies the current cell's text.
// Texts sort by the Ukrainian alphabet, numbers and dates by value.
//
// Its parts: the model of the rows and its sorted, filtered view, usable
// without a view (vekDBGridModel.h), the titles with the quick filter
// (vekDBGridHeader.h) and the find and filter dialogs (vekDBGridDialogs.h).
#pragma once

#include <QTableView>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DBQuery.h"
#include "Graphics.h"
#include "vekDBGridModel.h"

class QLineEdit;
class QMenu;
class TDBGridFindDialog;
class TDBGridHeader;

class TRxDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TRxDBGrid(QWidget* Parent = nullptr);
  ~TRxDBGrid() override;

  // --- Data ---
  void SetDataSet(TDBQuery* DataSet);
  [[nodiscard]] TDBQuery* DataSet() const { return FDataSet; }
  // How fields are shown; takes effect on the next Reload.
  void SetFieldSpecs(std::vector<TDBGridFieldSpec> Specs);
  // Copies the dataset's rows again and stands on its current record. Column
  // widths, hidden columns, sorting and filters stay while the dataset has
  // the same fields.
  void Reload();
  // True when the grid stands on a row (False when it shows none).
  [[nodiscard]] bool HasCurrentRecord() const;
  // Moves the dataset to record RecNo (kept within its records) and the grid
  // to its row; when the filter hides that row, to the first row shown.
  void SelectRecord(int32_t RecNo);
  [[nodiscard]] TDBGridModel& Model() { return FModel; }
  [[nodiscard]] TDBGridProxy& Proxy() { return FProxy; }
  // The column of the field, or -1 when it has none.
  [[nodiscard]] int ColumnOfField(std::string_view FieldName) const;

  // --- Find ---
  // Moves to the next row (after the current one, around past the last)
  // with a cell in Column (-1: any shown column) that holds Text (Partial)
  // or equals it; False when none does.
  bool Find(const std::string& Text, int Column, bool CaseSensitive, bool Partial);
  // Find with the last settings; False when there were none.
  bool FindNext();
  void ShowFindDialog();

  // --- Filter ---
  void SetColumnFilter(int Column, const std::string& Text);
  [[nodiscard]] std::string ColumnFilter(int Column) const;
  void ClearFilters();
  void SetQuickFilterVisible(bool Value);
  [[nodiscard]] bool QuickFilterVisible() const;
  // The quick filter's field of a column.
  [[nodiscard]] QLineEdit* QuickFilterEdit(int Column) const;
  // Modal dialog with a filter text per shown column.
  void ShowFilterDialog();

  // --- Sort and columns ---
  // Column -1: the dataset's order.
  void SortBy(int Column, Qt::SortOrder Order);
  // The sort menu and the column menu, owned by Parent.
  QMenu* CreateSortMenu(QWidget* Parent);
  QMenu* CreateColumnsMenu(QWidget* Parent);
  // Fits every column to its content.
  void FitColumns();

  // --- Look ---
  // Row colours alternate with this one ($BBGGRR; clDefault: the palette's).
  void SetAlternateColor(TColor Color);
  // Frame of the current cell (clNone: the style's own focus frame).
  void SetFocusColor(TColor Color);
  void SetGridLineColor(TColor Color);

  // Runs first for every key pressed in the grid; setting Key to 0 consumes it.
  std::function<void(int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

 signals:
  // The current record changed (the user moved, or Reload/SelectRecord).
  void CurrentRecordChanged();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void CurrentRowChanged(const QModelIndex& Current);
  void ApplyFilters();
  void EnsureCurrentRow();
  int CurrentColumn() const;
  void PopupMenu(QMenu* Menu, const QPoint& GlobalPos);

  TDBQuery* FDataSet = nullptr;
  std::vector<TDBGridFieldSpec> FSpecs;
  TDBGridModel FModel;
  TDBGridProxy FProxy;
  TDBGridHeader* FHeader;
  TDBGridFindDialog* FFindDialog = nullptr;
  std::vector<std::string> FFilters;  // by model column
  bool FLoading = false;
  struct TLastFind {
    std::string Text;
    int Column = -1;
    bool CaseSensitive = false, Partial = true;
  };
  std::optional<TLastFind> FLastFind;
};
