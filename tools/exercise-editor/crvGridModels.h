// crvGridModels: the table models behind the editor's two grids - the target
// list and the rating bands. Each row is one entry; the title row is the
// horizontal header. Roles carry what the grids draw: the texts, their
// alignment (numbers of the rate and points columns to the right, all else
// centred), the font of a row (a car bold, a mounted target italic) and the
// text colour of a rating band (the colour of its mark).
#pragma once

#include <QAbstractTableModel>

#include <array>
#include <string>

#include "Graphics.h"

class TCrvTargetItem;
class TCrvTargetList;
class TVekExerciseRatingItem;
class TVekExerciseRatingList;

// The text of one cell of the target grid.
[[nodiscard]] std::string TargetCellText(const TCrvTargetItem& Item, int Column);
// The text of one cell of the rating grid: the points ("5", or "10..20" for
// a range) and the mark's display text.
[[nodiscard]] std::string RatingCellText(const TVekExerciseRatingItem& Item, int Column);
// The text colour of a band of that mark: bad grey, low red, mid navy, high green.
[[nodiscard]] TColor RatingMarkColor(int32_t Mark);

// What both grids' models share: a fixed set of centred column titles, and
// rows that are the entries of a list read afresh on Refresh.
class TCrvGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // The list changed: every row is read again.
  void Refresh();

 protected:
  TCrvGridModel(const char* const* Titles, int ColumnCount, QObject* Parent);
  // The number of entries.
  virtual int RowCount() const = 0;

 private:
  const char* const* FTitles;
  int FColumnCount;
};

class TCrvTargetGridModel : public TCrvGridModel {
  Q_OBJECT
 public:
  static constexpr int ColumnCount = 10;
  static const std::array<const char*, ColumnCount> Titles;
  static const std::array<int, ColumnCount> Widths;
  // The rate column, drawn right-aligned.
  static constexpr int RateColumn = 1;

  TCrvTargetGridModel(TCrvTargetList& List, QObject* Parent);

  QVariant data(const QModelIndex& Index, int Role) const override;

 protected:
  int RowCount() const override;

 private:
  TCrvTargetList& FList;
};

class TCrvRatingGridModel : public TCrvGridModel {
  Q_OBJECT
 public:
  static constexpr int ColumnCount = 2;
  static const std::array<const char*, ColumnCount> Titles;
  static constexpr int Width = 180;
  // The points column, drawn right-aligned.
  static constexpr int PointsColumn = 0;

  TCrvRatingGridModel(TVekExerciseRatingList& List, QObject* Parent);

  QVariant data(const QModelIndex& Index, int Role) const override;

 protected:
  int RowCount() const override;

 private:
  TVekExerciseRatingList& FList;
};
