/*
 * Clears the selected state so that the style paints neither its own highlight nor its selected
 * text colour, and sets the fixed fill instead.
 */
#include "vekGridSelection.h"

#include <QBrush>

#include "keDialogsQt.h"

void TVekGridSelectionDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
  QStyledItemDelegate::initStyleOption(Option, Index);
  if (Option->state & QStyle::State_Selected) {
    Option->state &= ~QStyle::State_Selected;
    Option->backgroundBrush = QBrush(ColorToQColor(VekGridSelectedColor));
  }
}
