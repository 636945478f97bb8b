/*
 * Table models for the exercise editor's target and rating grids. A common base answers the row
 * count, the column count and the headers from a title array. Each derived model reads its list by
 * reference and formats cells through the free text and colour functions. The list is not watched:
 * after changing it the caller runs Refresh, so that views read every cell again.
 */
#include "crvGridModels.h"

#include <QFont>

#include "crvTargetList.h"
#include "keDialogsQt.h"
#include "vekExerciseRating.h"
#include "vekQtGlue.h"

namespace {

constexpr Qt::Alignment RightAligned = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Centred = Qt::AlignCenter;

}  // namespace

// Columns follow the order of Titles; a column outside them gives "-".
std::string TargetCellText(const TCrvTargetItem& Item, int Column) {
  switch (Column) {
    case 0:
      return std::to_string(Item.Milestone);
    case 1:
      return std::to_string(Item.Rate);
    case 2:
      // Speed is shown only for cars.
      return Item.IsCar() ? std::to_string(Item.Speed) : "-";
    case 3:
      return Item.ImitationText();
    case 4:
      return std::to_string(Item.Duration);
    case 5:
      return std::to_string(Item.Delay);
    case 6:
      return std::to_string(Item.Interval);
    case 7:
      return std::to_string(Item.Count);
    case 8:
      // The on-hit text differs for cars and other targets.
      if (!Item.OnHit) return "-";
      return Item.IsCar() ? "повертати" : "опускати";
    case 9: {
      // The heater coefficient shows only when the imitation value has its 16 bit set.
      if ((Item.Imitation & 16) == 0) return "-";
      std::string Text;
      HeaterRateToText(Text, Item.Heater);
      return Text;
    }
  }
  return "-";
}

// Column 1 shows the mark text; any other column shows the points, as the lower bound or
// "min..max" for a range, e.g. "5..7".
std::string RatingCellText(const TVekExerciseRatingItem& Item, int Column) {
  if (Column == 1) return Item.GetMarkText();
  std::string Text = std::to_string(Item.ValueMin());
  if (Item.IsRange()) Text += ".." + std::to_string(Item.ValueMax());
  return Text;
}

TColor RatingMarkColor(int32_t Mark) {
  switch (Mark) {
    case rmLow:
      return 0x0000FF;
    case rmMiddle:
      return 0x800000;
    case rmHigh:
      return 0x008000;
  }
  // A mark other than the three named ones gets 0x808080.
  return 0x808080;
}

// --- Both grids ----------------------------------------------------------------------

TCrvGridModel::TCrvGridModel(const char* const* Titles, int ColumnCount, QObject* Parent)
    : QAbstractTableModel(Parent), FTitles(Titles), FColumnCount(ColumnCount) {}

// A valid parent has no rows, as a flat table model should answer.
int TCrvGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : RowCount(); }

int TCrvGridModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FColumnCount; }

QVariant TCrvGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  // Section is checked against FColumnCount before FTitles is indexed, so the title array must
  // hold at least that many entries.
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= FColumnCount) return {};
  if (Role == Qt::DisplayRole) return QString::fromUtf8(FTitles[Section]);
  if (Role == Qt::TextAlignmentRole) return static_cast<int>(Centred);
  return {};
}

void TCrvGridModel::Refresh() {
  // Nothing happens between begin and end: the list has already changed, and the reset makes views
  // drop what they hold and read again through RowCount and data.
  beginResetModel();
  endResetModel();
}

// --- Targets -------------------------------------------------------------------

const std::array<const char*, TCrvTargetGridModel::ColumnCount> TCrvTargetGridModel::Titles = {
    "Рубіж",    "Рейтинг",  "Швидкість", "Імітація",     "Тривалість",
    "Затримка", "Інтервал", "Кількість", "При влучанні", "Коефіцієнт\nнагрівача"};
// One width per column in the order of Titles; the array's size ties it to ColumnCount.
const std::array<int, TCrvTargetGridModel::ColumnCount> TCrvTargetGridModel::Widths = {
    56, 71, 92, 204, 92, 92, 92, 92, 112, 131};

TCrvTargetGridModel::TCrvTargetGridModel(TCrvTargetList& List, QObject* Parent)
    : TCrvGridModel(Titles.data(), ColumnCount, Parent), FList(List) {}

int TCrvTargetGridModel::RowCount() const { return FList.Count(); }

QVariant TCrvTargetGridModel::data(const QModelIndex& Index, int Role) const {
  // The row is checked against the list's current count, since the list may have shrunk before
  // Refresh.
  if (!Index.isValid() || Index.row() >= FList.Count()) return {};
  const TCrvTargetItem& Item = *FList.GetItem(Index.row());
  switch (Role) {
    case Qt::DisplayRole:
      return Q(TargetCellText(Item, Index.column()));
    case Qt::TextAlignmentRole:
      return static_cast<int>(Index.column() == RateColumn ? RightAligned : Centred);
    case Qt::FontRole:
      // Cars are bold and targets on cars italic; other rows return an empty value and keep the
      // view's font.
      if (Item.IsCar() || Item.IsTargetOnCar()) {
        QFont F;
        F.setBold(Item.IsCar());
        F.setItalic(Item.IsTargetOnCar());
        return F;
      }
      return {};
  }
  return {};
}

// --- Ratings ---------------------------------------------------------------------

const std::array<const char*, TCrvRatingGridModel::ColumnCount> TCrvRatingGridModel::Titles = {
    "Сума балів", "Оцінка"};

TCrvRatingGridModel::TCrvRatingGridModel(TVekExerciseRatingList& List, QObject* Parent)
    : TCrvGridModel(Titles.data(), ColumnCount, Parent), FList(List) {}

int TCrvRatingGridModel::RowCount() const { return FList.Count(); }

QVariant TCrvRatingGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= FList.Count()) return {};
  const TVekExerciseRatingItem& Item = *FList.GetItem(Index.row());
  switch (Role) {
    case Qt::DisplayRole:
      return Q(RatingCellText(Item, Index.column()));
    case Qt::TextAlignmentRole:
      return static_cast<int>(Index.column() == PointsColumn ? RightAligned : Centred);
    case Qt::ForegroundRole:
      // The colour comes from the row's mark, so every cell of a row shares it.
      return ColorToQColor(RatingMarkColor(Item.Mark()));
  }
  return {};
}
