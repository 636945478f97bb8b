/*
 * Implements the staff page's reordering of shooters and the table model behind both the staff
 * grid and the results grid. The move functions take a selection in grid rows (shooter index plus
 * one) and refuse to touch rows above FirstRow. They call the list's Move with zero-based indices
 * and return the shifted selection for the caller to select again. The model caches the row count
 * in FRows and changes it only through a reset. On every data call it reads the shooters from the
 * shared list and the run state from the callback, and it derives each row's relay and direction
 * from its position.
 */
#include "vekMainStaff.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <string>

#include "keDialogsQt.h"
#include "vekQtGlue.h"
#include "vekStaff.h"

// Relay k takes the shooters from index k × Directions on. With 3 directions and 7 shooters, relay
// 2 gives Start 6 and Size min(3, 1) = 1, and relay 3 gives Start 9 and Size −2.
TVekRelay RelayOf(int32_t CurrentRelay, int32_t Directions, int32_t StaffCount) {
  TVekRelay R;
  R.Start = CurrentRelay * Directions;
  R.Size = std::min(Directions, StaffCount - R.Start);
  return R;
}

// --- Reordering -------------------------------------------------------------------

bool StaffCanMoveUp(TVekRowRange Sel, int32_t FirstRow) { return Sel.Top > FirstRow; }

// Row Bottom shows shooter Bottom − 1, so somebody lies below the selection while index Bottom is
// still inside the list.
bool StaffCanMoveDown(const TVekStaffList& Staff, TVekRowRange Sel) { return Sel.Bottom < Staff.Count(); }

// Sel.Top − 2 is the index of the shooter just above row Top. Moving it to Bottom − 1, the last
// selected index, shifts the selected shooters up by one. With Sel 4..6 and FirstRow 2, Move(2, 5)
// puts shooters 3..5 at indices 2..4, and the selection becomes rows 3..5. A selection reaching
// past the list is refused before anything moves.
std::optional<TVekRowRange> StaffMoveUp(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow) {
  if (!StaffCanMoveUp(Sel, FirstRow) || Sel.Bottom > Staff.Count()) return std::nullopt;
  // The shooter above the selection goes below it.
  Staff.Move(Sel.Top - 2, Sel.Bottom - 1);
  return TVekRowRange{Sel.Top - 1, Sel.Bottom - 1};
}

std::optional<TVekRowRange> StaffMoveDown(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow) {
  if (!StaffCanMoveDown(Staff, Sel)) return std::nullopt;
  // Rows above FirstRow stay put, so only the part of the selection from FirstRow down moves, and
  // only that part is returned as selected.
  Sel.Top = std::max(Sel.Top, FirstRow);
  // A selection wholly within relays already shot moves nobody.
  if (Sel.Top > Sel.Bottom) return std::nullopt;
  // The shooter below the selection goes above it.
  Staff.Move(Sel.Bottom, Sel.Top - 1);
  return TVekRowRange{Sel.Top + 1, Sel.Bottom + 1};
}

std::optional<TVekRowRange> StaffMoveFirst(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow) {
  if (!StaffCanMoveUp(Sel, FirstRow) || Sel.Bottom > Staff.Count()) return std::nullopt;
  const int32_t N = Sel.Bottom - Sel.Top + 1;
  // Each selected shooter in turn goes to the next slot from FirstRow's index. The shooters still
  // to move sit after the source index, so their indices do not shift. With Sel 5..6 and FirstRow
  // 2, the calls are Move(4, 1) and then Move(5, 2), giving rows 2..3.
  for (int32_t I = 0; I < N; ++I) Staff.Move(Sel.Top - 1 + I, FirstRow - 1 + I);
  return TVekRowRange{FirstRow, FirstRow + N - 1};
}

std::optional<TVekRowRange> StaffMoveLast(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow) {
  if (!StaffCanMoveDown(Staff, Sel)) return std::nullopt;
  Sel.Top = std::max(Sel.Top, FirstRow);
  if (Sel.Top > Sel.Bottom) return std::nullopt;
  const int32_t N = Sel.Bottom - Sel.Top + 1;
  // Index Sel.Top − 1 holds the next selected shooter on each pass, because each one sent to the
  // end pulls the rest up, and their order is kept. With 8 shooters and Sel 3..4, Move(2, 7) runs
  // twice and leaves them at rows 7..8.
  for (int32_t I = 0; I < N; ++I) Staff.Move(Sel.Top - 1, Staff.Count() - 1);
  return TVekRowRange{Staff.Count() - N + 1, Staff.Count()};
}

// --- Grid model -------------------------------------------------------------------

namespace {

struct TStaffColumn {
  const char* Title;
  int Width;
};

// Titles and initial widths by column. The two tables order the name and weapon columns
// differently, so data() maps columns separately for each kind.
const TStaffColumn StaffColumns[] = {{"", 30},
                                     {"Зміна", 50},
                                     {"Напрямок", 80},
                                     {"Посада", 150},
                                     {"Військове звання", 150},
                                     {"Зброя", 70},
                                     {"Прізвище", 150},
                                     {"Ім’я", 150},
                                     {"По батькові", 150}};
const TStaffColumn ResultColumns[] = {{"", 30},
                                      {"Зміна", 60},
                                      {"Напрямок", 80},
                                      {"Посада", 150},
                                      {"Військове звання", 150},
                                      {"Прізвище", 150},
                                      {"Ім’я", 150},
                                      {"По батькові", 150},
                                      {"Зброя", 70},
                                      {"Влучень", 70},
                                      {"Оцінка", 120},
                                      {"Мішені", 200}};

constexpr int StaffColumnCount = static_cast<int>(std::size(StaffColumns));
constexpr int ResultColumnCount = static_cast<int>(std::size(ResultColumns));

}  // namespace

// FRows starts at the list's count and afterwards changes only in Reload, so the view's row count
// stays fixed between resets.
TVekStaffGridModel::TVekStaffGridModel(TKind Kind, TVekStaffList& Staff, std::function<TVekRunState()> State,
                                       QObject* Parent)
    : QAbstractTableModel(Parent), FKind(Kind), FStaff(Staff), FState(std::move(State)), FRows(Staff.Count()) {}

// A negative or past-the-end column gets width 0.
int TVekStaffGridModel::ColumnWidth(TKind Kind, int Column) {
  if (Column < 0) return 0;
  if (Kind == gkStaff) return Column < StaffColumnCount ? StaffColumns[Column].Width : 0;
  return Column < ResultColumnCount ? ResultColumns[Column].Width : 0;
}

int TVekStaffGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRows; }

int TVekStaffGridModel::columnCount(const QModelIndex& Parent) const {
  if (Parent.isValid()) return 0;
  return FKind == gkStaff ? StaffColumnCount : ResultColumnCount;
}

QVariant TVekStaffGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount())
    return QVariant();
  return QString::fromUtf8(FKind == gkStaff ? StaffColumns[Section].Title : ResultColumns[Section].Title);
}

QVariant TVekStaffGridModel::data(const QModelIndex& Index, int Role) const {
  // The list can shrink before Reload runs, so rows past its end show nothing instead of reading
  // outside it.
  if (!Index.isValid() || Index.row() >= FStaff.Count()) return QVariant();
  const int Row = Index.row() + 1;  // the grid row
  const int Col = Index.column();
  const TVekRunState S = FState ? FState() : TVekRunState{};
  // A run state with zero or negative directions counts as one direction, so the divisions below
  // never divide by zero.
  const int32_t D = std::max(1, S.Directions);
  const int32_t Relay = (Row - 1) / D;
  const TVekStaffItem& It = *FStaff.GetItem(Row - 1);
  const bool Staff = FKind == gkStaff;

  switch (Role) {
    case Qt::DisplayRole: {
      if (Col == 0) return Row;
      if (Col == 1) return Relay + 1;
      // The direction within the relay, counted from 1. With 3 directions, row 7 is relay index 2
      // (shown as 3) and direction 7 − 6 = 1.
      if (Col == 2) return Row - Relay * D;
      if (Staff) {
        switch (Col) {
          case 3: return Q(It.JobTitle);
          case 4: return Q(It.RankName);
          case 5: return Q(It.WeaponModel);
          case 6: return Q(It.LastName);
          case 7: return Q(It.FirstName);
          case 8: return Q(It.MiddleName);
        }
        return QVariant();
      }
      // Hits and hit targets show for shooters who have completed and, live, for the relay
      // shooting now. The mark shows only once a shooter has completed.
      const bool Shown = It.Completed || (S.Active && Relay == S.CurrentRelay);
      switch (Col) {
        case 3: return Q(It.JobTitle);
        case 4: return Q(It.RankName);
        case 5: return Q(It.LastName);
        case 6: return Q(It.FirstName);
        case 7: return Q(It.MiddleName);
        case 8: return Q(It.WeaponModel);
        case 9: return Shown ? QVariant(It.GetHitCount()) : QVariant(QStringLiteral("-"));
        case 10: return It.Completed ? Q(It.GetMarkText()) : QStringLiteral("-");
        case 11: return Shown ? Q(It.GetHitTargetsText()) : QStringLiteral("-");
      }
      return QVariant();
    }
    case Qt::TextAlignmentRole: {
      // Relay and direction are centred in both grids. So is the weapon column in the staff grid,
      // and every column from the weapon on in the results grid. The row number aligns right.
      const bool Centred = Col == 1 || Col == 2 || (Staff ? Col == 5 : Col >= 8);
      const int H = Col == 0 ? Qt::AlignRight : Centred ? Qt::AlignHCenter : Qt::AlignLeft;
      return H | Qt::AlignVCenter;
    }
    case Qt::BackgroundRole:
      if (!Staff || Col == 0) return QVariant();
      if (It.Completed) return QBrush(ColorToQColor(VekStaffCompletedColor));
      // Relays shown with an even number (relay indices 1, 3, …) get the alternate background.
      if ((Relay + 1) % 2 == 0) return QBrush(ColorToQColor(VekStaffAlternateColor));
      return QVariant();
    case Qt::ForegroundRole:
      if (Staff) return QBrush(It.Completed ? ColorToQColor(VekStaffCompletedFontColor) : QColor(Qt::black));
      if (It.Completed) return QBrush(QColor(Qt::black));
      // For shooters not yet completed, the current relay's font is darker than that of the relays
      // still waiting.
      return QBrush(ColorToQColor(Relay == S.CurrentRelay ? VekResultsCurrentFontColor : VekResultsWaitingFontColor));
  }
  return QVariant();
}

void TVekStaffGridModel::Reload() {
  // The reset brackets the change of FRows, so the view never sees a row count that disagrees with
  // rowCount().
  beginResetModel();
  FRows = FStaff.Count();
  endResetModel();
}

void TVekStaffGridModel::Refresh() {
  if (FRows != FStaff.Count()) {
    Reload();
    return;
  }
  // An empty list has no cells to report, and index(−1, …) would be invalid.
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
}
