// lndStaffGrid: the roster grids of the staff editor's window - a table of
// the entries of one TLndStaffList with a title row, a fixed column of row
// numbers and whole rows selected as one range - and the model under it,
// whose roles carry the texts, colours and alignments the grid shows.
//
// Rows are counted as the window's commands count them: row 0 is the title
// row, row r (from 1) shows list entry r - 1. A selection is the range of
// rows Top..Bottom; with no entry selected both are 0.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <string>

#include "lndStaffList.h"

class QMenu;

enum TLndGridKind { gkCommanders, gkSoldiers };

// The commands that keys of a grid run.
enum TLndGridCommand { gcNew, gcEdit, gcDelete, gcMoveUp, gcMoveDown, gcMoveFirst, gcMoveLast };

// Colours of the grids ($BBGGRR).
inline constexpr uint32_t LndSelectedRowColor = 0xF0CAA6;
inline constexpr uint32_t LndGreyRowColor = 0xF0F0F0;
inline constexpr uint32_t LndGreyTextColor = 0x808080;
inline constexpr uint32_t LndAlternateRowColor = 0xF5FFF5;

// One column per field (model column c is grid column c + 1); one row per
// entry. Grey rows - every commander but the first, excluded soldiers -
// have grey text and, when not selected, a grey fill; selected rows get the
// selection fill; others have no fill of their own.
class TLndStaffGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TLndStaffGridModel(TLndStaffList& List, TLndGridKind Kind, QObject* Parent = nullptr);

  [[nodiscard]] TLndGridKind Kind() const { return FKind; }
  [[nodiscard]] int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& Index, int Role) const override;
  [[nodiscard]] QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // The title of a column, and the text of the cell of entry Row in it (UTF-8).
  [[nodiscard]] std::string ColumnTitle(int Column) const;
  [[nodiscard]] std::string CellText(int Row, int Column) const;
  // The entry's row is drawn grey.
  [[nodiscard]] bool IsGreyRow(int Row) const;

  // Reads the list again (its entries, their number and order may have changed).
  void Reload();
  // The entries First..Last are the selected ones (First > Last: none).
  void SetSelectedRows(int First, int Last);

 private:
  TLndStaffList& FList;
  TLndGridKind FKind;
  int FSelFirst = 0, FSelLast = -1;
};

class TLndStaffGrid : public QTableView {
  Q_OBJECT
 public:
  TLndStaffGrid(TLndStaffList& List, TLndGridKind Kind, QWidget* Parent = nullptr);

  [[nodiscard]] TLndStaffGridModel& Model() { return FModel; }
  // The number of rows, the title row included.
  [[nodiscard]] int RowCount() const { return FModel.rowCount() + 1; }
  // The selected range of rows (both 0 when nothing is selected).
  void GetSelection(int& Top, int& Bottom) const;
  // Selects rows Top..Bottom (kept inside the data rows) and makes Top current.
  void SetSelection(int Top, int Bottom);

  // Reads the list again, keeps the selection inside the rows (the first
  // row when there was none) and fits the columns.
  void Refresh();
  // Sets each column's width to the width, in the grid's font, of its
  // widest text (title or cell) followed by "++".
  void FitColumns();

  // The command that a key runs in this grid, if any: Insert or keypad "+"
  // New, Enter Edit, Delete Delete, Ctrl+Up, Ctrl+Down and Ctrl+Home Up,
  // Down and First, and in the soldier grid Ctrl+End Last.
  [[nodiscard]] bool CommandOfKey(int Key, Qt::KeyboardModifiers Modifiers, TLndGridCommand& Command) const;

  // Runs for each command key; the key is consumed whatever it does.
  std::function<void(TLndGridCommand Command)> OnCommand;
  // Shown for a right click (after it selected the row under the mouse).
  QMenu* PopupMenu = nullptr;

 protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  void SelectionChanged();

  TLndStaffGridModel FModel;
};
