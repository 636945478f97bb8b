#include "keListsMatrix.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace {

// A cell leaving the grid: its index in the layout it left, and its content.
using TRemovedCell = std::pair<int32_t, void*>;

}  // namespace

TMatrix::~TMatrix() { TMatrix::Clear(); }

void* TMatrix::CreateItem(int32_t Col, int32_t Row) {
  return OnCreateItem ? OnCreateItem(*this, Col, Row) : nullptr;
}

void TMatrix::ReleaseItem(void* Item) {
  if (OnReleaseItem && Item) OnReleaseItem(*this, Item);
}

void TMatrix::ItemNotify(void* Item, TListNotification Action) {
  if (Action == lnDeleted) ReleaseItem(Item);
}

int32_t TMatrix::CellIndex(int32_t Col, int32_t Row) const {
  return static_cast<int32_t>(int64_t(Col) + int64_t(Row) * FCols);
}

void TMatrix::IndexToCell(int32_t Index, int32_t& Col, int32_t& Row) const {
  if (FCols == 0) {
    Col = 0;
    Row = 0;
    return;
  }
  Row = Index / FCols;
  Col = Index - Row * FCols;
}

void* TMatrix::GetCell(int32_t Col, int32_t Row) const {
  const int64_t Index = int64_t(Col) + int64_t(Row) * FCols;
  if (Index < 0 || Index >= FCount) Error(SListIndexError, {static_cast<long long>(Index)});
  return ItemAt(static_cast<int32_t>(Index));
}

namespace {

// Reports every removed cell lnDeleted in order; a hook that raises does not
// keep the later cells from being released, and the first error is raised
// again at the end.
template <class Report>
void ReleaseAll(const std::vector<TRemovedCell>& Cells, Report&& Release) {
  std::exception_ptr First;
  for (const TRemovedCell& Cell : Cells) {
    try {
      Release(Cell.first, Cell.second);
    } catch (...) {
      if (!First) First = std::current_exception();
    }
  }
  if (First) std::rethrow_exception(First);
}

}  // namespace

void TMatrix::Resize(int32_t NewCols, int32_t NewRows) {
  NewCols = std::max(NewCols, 0);
  NewRows = std::max(NewRows, 0);
  if (NewCols == FCols && NewRows == FRows) return;
  const int64_t NewCount = int64_t(NewCols) * NewRows;
  if (NewCount > INT32_MAX) Error(SListCapacityError, {static_cast<long long>(NewCount)});
  const int32_t KeptRows = std::min(FRows, NewRows), KeptCols = std::min(FCols, NewCols);

  // The new layout is built aside: the new cells are made first, so that a
  // creation hook that raises leaves the grid untouched.
  std::vector<void*> Cells(size_t(NewCount), nullptr);
  std::vector<std::pair<int32_t, void*>> Made;  // (new index, content), in creation order
  std::vector<TRemovedCell> Removed;            // in release order
  try {
    Made.reserve(size_t(NewCount - int64_t(KeptRows) * KeptCols));
    auto Make = [&](int32_t C, int32_t R) {
      const int32_t At = R * NewCols + C;
      Cells[size_t(At)] = CreateItem(C, R);
      Made.emplace_back(At, Cells[size_t(At)]);
    };
    for (int32_t R = FRows; R < NewRows; ++R)
      for (int32_t C = 0; C < NewCols; ++C) Make(C, R);
    for (int32_t R = 0; R < KeptRows; ++R)
      for (int32_t C = FCols; C < NewCols; ++C) Make(C, R);

    Removed.reserve(size_t(int64_t(FCount) - int64_t(KeptRows) * KeptCols));
    for (int32_t R = FRows - 1; R >= NewRows; --R)
      for (int32_t C = FCols - 1; C >= 0; --C) Removed.emplace_back(R * FCols + C, ItemAt(R * FCols + C));
    for (int32_t R = KeptRows - 1; R >= 0; --R)
      for (int32_t C = FCols - 1; C >= NewCols; --C) Removed.emplace_back(R * FCols + C, ItemAt(R * FCols + C));

    if (NewCount > FCapacity) SetCapacity(static_cast<int32_t>(NewCount));
  } catch (...) {
    for (auto It = Made.rbegin(); It != Made.rend(); ++It) {
      try {
        ReleaseItem(It->second);
      } catch (...) {
        // the error of the creation hook is the one to report
      }
    }
    throw;
  }

  for (int32_t R = 0; R < KeptRows; ++R)
    for (int32_t C = 0; C < KeptCols; ++C) Cells[size_t(R * NewCols + C)] = ItemAt(R * FCols + C);
  if (NewCount > 0) std::memcpy(FData.data(), Cells.data(), size_t(NewCount) * sizeof(void*));
  FCount = static_cast<int32_t>(NewCount);
  FCols = NewCols;
  FRows = NewRows;
  ReleaseAll(Removed, [this](int32_t Index, void* Item) { Report(Index, Item, lnDeleted); });
}

void TMatrix::Clear() {
  std::vector<TRemovedCell> Removed;
  Removed.reserve(size_t(FCount));
  for (int32_t I = FCount - 1; I >= 0; --I) Removed.emplace_back(I, ItemAt(I));
  FCount = 0;
  FCols = 0;
  FRows = 0;
  TCustomSortedList::Clear();
  ReleaseAll(Removed, [this](int32_t Index, void* Item) { Report(Index, Item, lnDeleted); });
}
