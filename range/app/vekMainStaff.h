// The staff and results pages of the main window: the session's shooters
// in firing order, grouped into relays of one shooter per direction. The
// staff grid arranges who shoots when and where; the results grid shows the
// marks and hit targets of those who have shot and the live hits of the
// relay that is shooting.
//
// Grid rows are counted as the window counts them: row 0 is the title row,
// data row r (from 1) shows shooter r - 1. The models below show the data
// rows; the title row is the view's header.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <optional>

class TVekStaffList;

// The shooters of relay CurrentRelay (D directions): Start is the index of
// its first shooter, Size how many it has (0 or less: every shooter has shot).
struct TVekRelay {
  int32_t Start = 0;
  int32_t Size = 0;
};
[[nodiscard]] TVekRelay RelayOf(int32_t CurrentRelay, int32_t Directions, int32_t StaffCount);

// A selection of grid rows, Top <= Bottom.
struct TVekRowRange {
  int32_t Top = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TVekRowRange&, const TVekRowRange&) = default;
};

// The reorderings of the staff page on the shooters of Staff. FirstRow is
// the grid row of the current relay's first shooter; rows above it (relays
// already shot) never move. Each returns the new selection, or nothing when
// it moved nobody.
[[nodiscard]] std::optional<TVekRowRange> StaffMoveUp(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow);
[[nodiscard]] std::optional<TVekRowRange> StaffMoveDown(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow);
[[nodiscard]] std::optional<TVekRowRange> StaffMoveFirst(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow);
[[nodiscard]] std::optional<TVekRowRange> StaffMoveLast(TVekStaffList& Staff, TVekRowRange Sel, int32_t FirstRow);
// Whether "up" / "down" would move somebody.
[[nodiscard]] bool StaffCanMoveUp(TVekRowRange Sel, int32_t FirstRow);
[[nodiscard]] bool StaffCanMoveDown(const TVekStaffList& Staff, TVekRowRange Sel);

// What the grids need to know of the run.
struct TVekRunState {
  int32_t Directions = 1;
  int32_t CurrentRelay = 0;
  bool Active = false;  // the exercise runs
};

// The model of the staff grid (kind Staff) or of the results grid (kind
// Results) over the window's shooters. Column 0 holds the row number. Roles:
// display text, text alignment, background (staff grid only) and
// foreground, as the grids draw them.
class TVekStaffGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TKind { gkStaff, gkResults };
  TVekStaffGridModel(TKind Kind, TVekStaffList& Staff, std::function<TVekRunState()> State,
                     QObject* Parent = nullptr);

  [[nodiscard]] TKind Kind() const { return FKind; }
  // The initial column widths.
  [[nodiscard]] static int ColumnWidth(TKind Kind, int Column);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // The shooters changed: rows, texts and colours are read again.
  void Reload();
  // The texts changed (hits, marks, relay): repaint.
  void Refresh();

 private:
  TKind FKind;
  TVekStaffList& FStaff;
  std::function<TVekRunState()> FState;
  int FRows = 0;
};

// The staff grid's alternate colour (relays of even number), the
// background of those who have shot, and their font colour.
inline constexpr uint32_t VekStaffAlternateColor = 0xF5FFF5;
inline constexpr uint32_t VekStaffCompletedColor = 0xF0F0F0;
inline constexpr uint32_t VekStaffCompletedFontColor = 0x808080;
// The results grid's font of the current relay and of the others to come.
inline constexpr uint32_t VekResultsCurrentFontColor = 0x505050;
inline constexpr uint32_t VekResultsWaitingFontColor = 0xC0C0C0;
