// keLists, matrix: TMatrix, a grid of Cols x Rows untyped pointers kept row
// after row in one pointer list. Cells are made by a creation hook when the
// grid grows and handed to a release hook when they leave it, so a matrix can
// own objects without knowing their type.
#pragma once

#include <cstdint>
#include <functional>

#include "keListsBase.h"

class TMatrix;

// Makes the content of the new cell (Col, Row).
using TCreateItemEvent = std::function<void*(TMatrix& Sender, int32_t Col, int32_t Row)>;
// Disposes of the content of a removed cell.
using TReleaseItemEvent = std::function<void(TMatrix& Sender, void* Ptr)>;

// Cell (Col, Row) is item Col + Row * Cols; Count() is always Cols * Rows.
// Every non-null cell that leaves the grid (resize, clear, destruction) is
// reported lnDeleted and so released exactly once.
class TMatrix : public TCustomSortedList {
 public:
  TMatrix() = default;
  ~TMatrix() override;

  TCreateItemEvent OnCreateItem;
  TReleaseItemEvent OnReleaseItem;

  int32_t Cols() const { return FCols; }
  int32_t Rows() const { return FRows; }
  // Resize(Value, Rows()).
  void SetCols(int32_t Value) { Resize(Value, FRows); }
  // Resize(Cols(), Value).
  void SetRows(int32_t Value) { Resize(FCols, Value); }
  int32_t GetCount() const { return FCount; }

  // Col + Row * Cols.
  int32_t CellIndex(int32_t Col, int32_t Row) const;
  // Row := Index div Cols, Col := the rest; (0, 0) when there are no columns.
  void IndexToCell(int32_t Index, int32_t& Col, int32_t& Row) const;
  // The item at CellIndex(Col, Row); raises "List index (%d) out of bounds"
  // when that index lies outside the list (Col and Row are not checked alone).
  void* GetCell(int32_t Col, int32_t Row) const;

  // Changes the grid to NewCols x NewRows (negative values count as 0).
  // Existing cells keep their position; new cells are made by CreateItem, the
  // new rows' cells first and then the new columns of the kept rows, each in
  // row order and left to right; removed cells are released from the
  // bottom-right corner backwards. When CreateItem raises, the cells made so
  // far are released and the matrix stays as it was.
  void Resize(int32_t NewCols, int32_t NewRows);
  // Releases every cell from the last to the first; Cols and Rows become 0.
  void Clear() override;

 protected:
  // OnCreateItem when assigned, else null.
  virtual void* CreateItem(int32_t Col, int32_t Row);
  // OnReleaseItem when assigned and Item is not null.
  virtual void ReleaseItem(void* Item);
  // Releases an item reported lnDeleted.
  void ItemNotify(void* Item, TListNotification Action) override;

 private:
  int32_t FCols = 0;
  int32_t FRows = 0;
};
