// The look of a selected row in the main window's grids (targets, staff,
// results, purposes, links): one fill colour, the cells' own text colours.
#pragma once

#include <QStyledItemDelegate>

#include "Graphics.h"

// The fill of a selected row ($BBGGRR).
inline constexpr TColor VekGridSelectedColor = 0xF0CAA6;

// Paints a selected row with VekGridSelectedColor and keeps the text colour
// the model gives its cells.
class TVekGridSelectionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
};
