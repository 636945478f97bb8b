// The rules of the main window without a database: the staff page's moves
// and their limits, and the staff and results grids' texts, alignment and
// shading.
#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>

#include <string>
#include <vector>

#include "keDialogsQt.h"
#include "vekExercise.h"
#include "vekGround.h"
#include "vekMain.h"
#include "vekMainStaff.h"
#include "vekSession.h"
#include "vekStaff.h"

namespace {

// Shooters named "A", "B", ... (their last names), in that order.
void MainStaffFill(TVekStaffList& L, const std::string& Names) {
  for (char C : Names) L.Add(C, 0, "", "солдат", "стрілець", "", "", std::string(1, C));
}

std::string MainStaffOrder(const TVekStaffList& L) {
  std::string S;
  for (int32_t I = 0; I < L.Count(); ++I) S += L.GetItem(I)->LastName;
  return S;
}

// Six shooters on two directions; the first relay has shot (FirstRow 3).
TEST(MainStaffMoves, MovesKeepTheRelaysShotInPlace) {
  using TMove = std::optional<TVekRowRange> (*)(TVekStaffList&, TVekRowRange, int32_t);
  const struct {
    const char* Name;
    TMove Move;
    TVekRowRange Sel;
    const char* Order;  // after the move
    std::optional<TVekRowRange> NewSel;
  } Cases[] = {
      {"up at the relay's first row", StaffMoveUp, {3, 4}, "ABCDEF", std::nullopt},
      {"up", StaffMoveUp, {4, 5}, "ABDECF", TVekRowRange{3, 4}},
      {"down", StaffMoveDown, {3, 4}, "ABECDF", TVekRowRange{4, 5}},
      {"down from a relay shot", StaffMoveDown, {2, 4}, "ABECDF", TVekRowRange{4, 5}},
      {"down within a relay shot", StaffMoveDown, {1, 2}, "ABCDEF", std::nullopt},
      {"down at the last row", StaffMoveDown, {5, 6}, "ABCDEF", std::nullopt},
      {"first", StaffMoveFirst, {4, 5}, "ABDECF", TVekRowRange{3, 4}},
      {"first at the relay's first row", StaffMoveFirst, {3, 5}, "ABCDEF", std::nullopt},
      {"first from the end", StaffMoveFirst, {6, 6}, "ABFCDE", TVekRowRange{3, 3}},
      {"last", StaffMoveLast, {3, 4}, "ABEFCD", TVekRowRange{5, 6}},
      {"last from a relay shot", StaffMoveLast, {2, 4}, "ABEFCD", TVekRowRange{5, 6}},
      {"last at the last row", StaffMoveLast, {4, 6}, "ABCDEF", std::nullopt},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TVekStaffList L;
    MainStaffFill(L, "ABCDEF");
    EXPECT_EQ(C.NewSel, C.Move(L, C.Sel, 3));
    EXPECT_EQ(C.Order, MainStaffOrder(L));
  }
  TVekStaffList L;
  MainStaffFill(L, "ABCDEF");
  EXPECT_FALSE(StaffCanMoveUp({3, 3}, 3));
  EXPECT_TRUE(StaffCanMoveUp({4, 4}, 3));
  EXPECT_TRUE(StaffCanMoveDown(L, {5, 5}));
  EXPECT_FALSE(StaffCanMoveDown(L, {5, 6}));
}

TEST(MainStaffMoves, RelayOfTheCurrentRelay) {
  EXPECT_EQ(2, RelayOf(1, 2, 5).Start);
  EXPECT_EQ(2, RelayOf(1, 2, 5).Size);
  EXPECT_EQ(1, RelayOf(2, 2, 5).Size);  // the last relay, short of a shooter
  EXPECT_GE(0, RelayOf(3, 2, 5).Size);  // everybody has shot
}

// Five shooters on two directions, the first relay shot, the second running.
class MainStaffGrids : public ::testing::Test {
 protected:
  MainStaffGrids() {
    MainStaffFill(Staff, "ABCDE");
    for (int I : {0, 1}) {
      Staff.GetItem(I)->Completed = true;
      Staff.GetItem(I)->Mark = rmHigh;
    }
    Staff.GetItem(2)->HitTargets = {{3, 2, 10}, {7, 1, 5}};
    StaffGrid.Reload();
    Results.Reload();
  }
  QVariant Data(TVekStaffGridModel& M, int Row, int Col, int Role = Qt::DisplayRole) {
    return M.index(Row - 1, Col).data(Role);
  }
  static uint32_t ColorOf(const QVariant& V) {
    const QColor C = V.value<QBrush>().color();
    return static_cast<uint32_t>(C.red() | C.green() << 8 | C.blue() << 16);
  }

  TVekStaffList Staff;
  TVekRunState State{2, 1, true};
  TVekStaffGridModel StaffGrid{TVekStaffGridModel::gkStaff, Staff, [this] { return State; }};
  TVekStaffGridModel Results{TVekStaffGridModel::gkResults, Staff, [this] { return State; }};
};

TEST_F(MainStaffGrids, TitlesAndTexts) {
  const std::vector<std::string> StaffTitles = {"",       "Зміна",    "Напрямок", "Посада",     "Військове звання",
                                                "Зброя",  "Прізвище", "Ім’я",     "По батькові"};
  const std::vector<std::string> ResultTitles = {"",         "Зміна", "Напрямок",    "Посада", "Військове звання",
                                                 "Прізвище", "Ім’я",  "По батькові", "Зброя",  "Влучень",
                                                 "Оцінка",   "Мішені"};
  ASSERT_EQ(static_cast<int>(StaffTitles.size()), StaffGrid.columnCount());
  ASSERT_EQ(static_cast<int>(ResultTitles.size()), Results.columnCount());
  for (int C = 0; C < StaffGrid.columnCount(); ++C)
    EXPECT_EQ(StaffTitles[C], StaffGrid.headerData(C, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  for (int C = 0; C < Results.columnCount(); ++C)
    EXPECT_EQ(ResultTitles[C], Results.headerData(C, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  EXPECT_EQ(50, TVekStaffGridModel::ColumnWidth(TVekStaffGridModel::gkStaff, 1));
  EXPECT_EQ(60, TVekStaffGridModel::ColumnWidth(TVekStaffGridModel::gkResults, 1));
  EXPECT_EQ(200, TVekStaffGridModel::ColumnWidth(TVekStaffGridModel::gkResults, 11));

  // Relay and direction from the row; the last relay numbers from 1.
  EXPECT_EQ(5, StaffGrid.rowCount());
  for (const auto& [Row, Relay, Direction] : std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {4, 2, 2}, {5, 3, 1}}) {
    EXPECT_EQ(Row, Data(StaffGrid, Row, 0).toInt());
    EXPECT_EQ(Relay, Data(StaffGrid, Row, 1).toInt());
    EXPECT_EQ(Direction, Data(StaffGrid, Row, 2).toInt());
  }
  // The running relay shows its live hits but no mark; the relay to come
  // shows nothing; a shooter who has shot shows the mark.
  EXPECT_EQ("відмінно", Data(Results, 1, 10).toString().toStdString());
  EXPECT_EQ("3", Data(Results, 3, 9).toString().toStdString());
  EXPECT_EQ("-", Data(Results, 3, 10).toString().toStdString());
  EXPECT_EQ("3(2), 7", Data(Results, 3, 11).toString().toStdString());
  EXPECT_EQ("-", Data(Results, 5, 9).toString().toStdString());
  EXPECT_EQ("-", Data(Results, 5, 11).toString().toStdString());
  // Not running: live hits are not shown.
  State.Active = false;
  EXPECT_EQ("-", Data(Results, 3, 9).toString().toStdString());
}

TEST_F(MainStaffGrids, ShadingAndAlignment) {
  // Staff grid: shot shooters grey on light grey; the others by relay,
  // alternating per relay, not per row.
  EXPECT_EQ(0xF0F0F0u, ColorOf(Data(StaffGrid, 1, 3, Qt::BackgroundRole)));
  EXPECT_EQ(0x808080u, ColorOf(Data(StaffGrid, 2, 3, Qt::ForegroundRole)));
  EXPECT_EQ(0xF5FFF5u, ColorOf(Data(StaffGrid, 3, 3, Qt::BackgroundRole)));
  EXPECT_EQ(0xF5FFF5u, ColorOf(Data(StaffGrid, 4, 8, Qt::BackgroundRole)));
  EXPECT_FALSE(Data(StaffGrid, 5, 3, Qt::BackgroundRole).isValid());
  EXPECT_FALSE(Data(StaffGrid, 3, 0, Qt::BackgroundRole).isValid());
  EXPECT_EQ(0x000000u, ColorOf(Data(StaffGrid, 3, 3, Qt::ForegroundRole)));
  // Results grid: no shading of its own; black when shot, dark grey for the
  // current relay, light grey for the relays to come.
  EXPECT_FALSE(Data(Results, 1, 3, Qt::BackgroundRole).isValid());
  EXPECT_EQ(0x000000u, ColorOf(Data(Results, 1, 3, Qt::ForegroundRole)));
  EXPECT_EQ(0x505050u, ColorOf(Data(Results, 4, 3, Qt::ForegroundRole)));
  EXPECT_EQ(0xC0C0C0u, ColorOf(Data(Results, 5, 3, Qt::ForegroundRole)));

  auto H = [](const QVariant& V) { return V.toInt() & Qt::AlignHorizontal_Mask; };
  for (int C : {0}) EXPECT_EQ(Qt::AlignRight, H(Data(StaffGrid, 1, C, Qt::TextAlignmentRole)));
  for (int C : {1, 2, 5}) EXPECT_EQ(Qt::AlignHCenter, H(Data(StaffGrid, 1, C, Qt::TextAlignmentRole))) << C;
  for (int C : {3, 4, 6, 7, 8}) EXPECT_EQ(Qt::AlignLeft, H(Data(StaffGrid, 1, C, Qt::TextAlignmentRole))) << C;
  for (int C : {1, 2, 8, 9, 10, 11}) EXPECT_EQ(Qt::AlignHCenter, H(Data(Results, 1, C, Qt::TextAlignmentRole))) << C;
  for (int C : {3, 4, 5, 6, 7}) EXPECT_EQ(Qt::AlignLeft, H(Data(Results, 1, C, Qt::TextAlignmentRole))) << C;
}

}  // namespace
