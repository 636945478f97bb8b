#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "keLists.h"

using testenv::MessageOf;

namespace {

using TCell = std::pair<int32_t, int32_t>;  // (Col, Row)

// The content the hooks make for cell (Col, Row): never null.
void* Content(int32_t Col, int32_t Row) { return P(uintptr_t(1000 + 100 * Row + Col)); }

// A matrix whose hooks log every creation and release; Fail makes the
// creation hook raise at that call (1-based).
struct Logged {
  std::vector<TCell> Created;
  std::vector<void*> Released;
  int Fail = 0;
  TMatrix M;  // last, so that its destruction can still log

  Logged() {
    M.OnCreateItem = [this](TMatrix&, int32_t C, int32_t R) -> void* {
      if (int(Created.size()) + 1 == Fail) throw Exception("no memory for the cell");
      Created.emplace_back(C, R);
      return Content(C, R);
    };
    M.OnReleaseItem = [this](TMatrix&, void* Item) { Released.push_back(Item); };
  }
  // The cells row after row.
  std::vector<void*> Cells() const {
    std::vector<void*> V;
    for (int32_t R = 0; R < M.Rows(); ++R)
      for (int32_t C = 0; C < M.Cols(); ++C) V.push_back(M.GetCell(C, R));
    return V;
  }
};

}  // namespace

TEST(Matrix, GrowthCreatesNewRowsThenNewColumnsInRowOrder) {
  Logged L;
  L.M.Resize(2, 3);
  EXPECT_EQ((std::vector<TCell>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}), L.Created);
  EXPECT_EQ(6, L.M.Count());

  // 2 x 2 holding a, b / c, d grown to 3 x 2: a, b, n / c, d, m.
  Logged G;
  G.M.Resize(2, 2);
  G.Created.clear();
  G.M.Resize(3, 2);
  EXPECT_EQ((std::vector<TCell>{{2, 0}, {2, 1}}), G.Created);
  EXPECT_EQ((std::vector<void*>{Content(0, 0), Content(1, 0), Content(2, 0), Content(0, 1), Content(1, 1),
                                Content(2, 1)}),
            G.Cells());
  EXPECT_TRUE(G.Released.empty());

  // More rows and more columns at once: the new row first (with every
  // column), then the new column of the kept rows.
  G.Created.clear();
  G.M.Resize(4, 3);
  EXPECT_EQ((std::vector<TCell>{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 0}, {3, 1}}), G.Created);
  for (int32_t R = 0; R < 3; ++R)
    for (int32_t C = 0; C < 4; ++C) EXPECT_EQ(Content(C, R), G.M.GetCell(C, R)) << C << "," << R;
}

TEST(Matrix, ShrinkReleasesFromTheBottomRightCornerBackwards) {
  Logged L;
  L.M.Resize(3, 2);
  L.M.Resize(1, 1);
  EXPECT_EQ((std::vector<void*>{Content(2, 1), Content(1, 1), Content(0, 1), Content(2, 0), Content(1, 0)}),
            L.Released);
  EXPECT_EQ((std::vector<void*>{Content(0, 0)}), L.Cells());

  // Fewer rows but more columns, and more rows but fewer columns: cells keep
  // their place, the others are made and released once.
  Logged X;
  X.M.Resize(2, 2);
  X.Created.clear();
  X.M.Resize(3, 1);
  EXPECT_EQ((std::vector<TCell>{{2, 0}}), X.Created);
  EXPECT_EQ((std::vector<void*>{Content(1, 1), Content(0, 1)}), X.Released);
  EXPECT_EQ((std::vector<void*>{Content(0, 0), Content(1, 0), Content(2, 0)}), X.Cells());
  X.Created.clear();
  X.Released.clear();
  X.M.Resize(1, 3);
  EXPECT_EQ((std::vector<TCell>{{0, 1}, {0, 2}}), X.Created);
  EXPECT_EQ((std::vector<void*>{Content(2, 0), Content(1, 0)}), X.Released);
  EXPECT_EQ((std::vector<void*>{Content(0, 0), Content(0, 1), Content(0, 2)}), X.Cells());
}

TEST(Matrix, CreationErrorReleasesTheNewCellsAndKeepsTheOldGrid) {
  Logged L;
  L.M.Resize(2, 2);
  const std::vector<void*> Before = L.Cells();
  L.Created.clear();
  L.Fail = 4;  // new row 2 is made with (0,2), (1,2), (2,2); then (2,0) fails
  EXPECT_EQ("no memory for the cell", MessageOf<Exception>([&] { L.M.Resize(3, 3); }));
  EXPECT_EQ((std::vector<void*>{Content(2, 2), Content(1, 2), Content(0, 2)}), L.Released);
  EXPECT_EQ(2, L.M.Cols());
  EXPECT_EQ(2, L.M.Rows());
  EXPECT_EQ(Before, L.Cells());
  EXPECT_EQ(4, L.M.Count());

  // Nothing was released before the failure, also when rows were to go.
  L.Released.clear();
  L.Created.clear();
  L.Fail = 1;
  EXPECT_EQ("no memory for the cell", MessageOf<Exception>([&] { L.M.Resize(3, 1); }));
  EXPECT_TRUE(L.Released.empty());
  EXPECT_EQ(Before, L.Cells());
}

TEST(Matrix, CellIndexesAndBounds) {
  Logged L;
  L.M.Resize(2, 2);
  EXPECT_EQ(3, L.M.CellIndex(1, 1));
  EXPECT_EQ(Content(1, 1), L.M.GetCell(3, 0));  // a column past the end reads into the next row
  EXPECT_EQ("List index (4) out of bounds", MessageOf<EListError>([&] { L.M.GetCell(0, 2); }));
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { L.M.GetCell(-1, 0); }));
  int32_t C = -1, R = -1;
  L.M.IndexToCell(3, C, R);
  EXPECT_EQ(TCell(1, 1), TCell(C, R));

  L.M.SetCols(-1);  // empties the grid, keeps the rows
  EXPECT_EQ(0, L.M.Cols());
  EXPECT_EQ(2, L.M.Rows());
  EXPECT_EQ(0, L.M.GetCount());
  EXPECT_EQ(4u, L.Released.size());
  L.M.IndexToCell(5, C, R);
  EXPECT_EQ(TCell(0, 0), TCell(C, R));

  L.M.SetCols(1);  // the two kept rows get their column back
  EXPECT_EQ((std::vector<TCell>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 1}}), L.Created);

  EXPECT_EQ("List capacity (4294967296) exceeded.", MessageOf<EListError>([&] { L.M.Resize(65536, 65536); }));
  EXPECT_EQ(2, L.M.Count());
}

TEST(Matrix, ClearAndDestructionReleaseEveryNonNullCellOnce) {
  std::vector<void*> Released;
  {
    TMatrix M;
    M.OnCreateItem = [](TMatrix&, int32_t C, int32_t R) { return C == 1 ? nullptr : Content(C, R); };
    M.OnReleaseItem = [&](TMatrix&, void* Item) { Released.push_back(Item); };
    M.Resize(2, 2);
    M.Clear();
    EXPECT_EQ((std::vector<void*>{Content(0, 1), Content(0, 0)}), Released);
    EXPECT_EQ(0, M.Cols());
    EXPECT_EQ(0, M.Rows());
    M.Resize(1, 2);
    Released.clear();
  }
  EXPECT_EQ((std::vector<void*>{Content(0, 1), Content(0, 0)}), Released);

  // Without hooks cells are null and nothing is released.
  TMatrix Plain;
  Plain.Resize(3, 3);
  EXPECT_EQ(nullptr, Plain.GetCell(2, 2));
}
