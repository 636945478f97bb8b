// vekMainTargetsGrid: the rows of the targets grid - one per target of the
// range view, in the view's list order - and how a cell is drawn. The model
// keeps only the identity of its rows (which target each row stood for when
// it was last brought in line with the list); every text, colour and font is
// read from the target itself, under the range view's lock, when the view
// asks for it.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Graphics.h"

class IVekMainHost;
class TVekGround;
class TVekTarget;

// Columns of the grid.
enum TVekTargetsColumn : int32_t {
  tcNumber,
  tcLine,
  tcDirection,
  tcName,
  tcKind,
  tcHits,
  tcState,
  tcLighting,
  tcBattery,
  tcSignal,
  tcTimeToLower,
  tcUptime,
  tcHardwareID,
  tcColumnCount
};

// Titles and initial widths of the columns.
[[nodiscard]] const char* TargetsColumnTitle(int32_t Column);
[[nodiscard]] int32_t TargetsColumnWidth(int32_t Column);

// The text of a cell ("-" when the column says nothing of the target). The
// caller holds the range view's lock.
[[nodiscard]] std::string TargetCellText(const TVekGround& Ground, const TVekTarget& Target, int32_t Column);
// The font colour of a cell ($BBGGRR).
[[nodiscard]] TColor TargetCellColor(const TVekTarget& Target, int32_t Column);

class TVekTargetsModel : public QAbstractTableModel {
 public:
  TVekTargetsModel(IVekMainHost& Host, QObject* Parent);

  [[nodiscard]] int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  // Display text, font colour, font (italic: not placed; bold number:
  // selected on the range view) and alignment of a cell.
  [[nodiscard]] QVariant data(const QModelIndex& Index, int Role) const override;
  [[nodiscard]] QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // Brings the rows in line with the range view's list: the rows of targets
  // that left it go, rows for new targets come in at their places (a run of
  // neighbours at once), so that the grid's selection stays on the targets
  // it was on. A target made where a freed one was in memory is a new one.
  // The caller holds the lock.
  void Sync();
  // Whether the cell (Row, Column) shows Text in Font as it did when this
  // was last asked of it; otherwise they are kept for the next time. A row
  // that came in since (every row, after the list was re-sorted) showed
  // nothing before.
  [[nodiscard]] bool ShowsAsBefore(int Row, int Column, const QString& Text, const QFont& Font);
  // Every cell is to be drawn anew.
  void Refresh();
  // The target of a row; null beyond the list. The caller holds the lock.
  [[nodiscard]] TVekTarget* TargetAt(int Row) const;

 private:
  // The identity of the target a row stood for at the last Sync, and what
  // its cells showed when ShowsAsBefore last asked.
  struct TRow {
    uint64_t Id;
    std::array<QString, tcColumnCount> Texts;
    std::array<QFont, tcColumnCount> Fonts;
  };
  IVekMainHost& FHost;
  std::vector<TRow> FRows;
};

// Draws a cell: a selected row is filled with VekGridSelectedColor, the
// text in the cell's colour and font, centred vertically; the number
// right-aligned 4 pixels from the right edge, the name left-aligned 2
// pixels from the left.
class TVekTargetsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
