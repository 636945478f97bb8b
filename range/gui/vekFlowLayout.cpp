/*
 * Places items left to right in lines and breaks to a new line when the next item would pass the
 * right edge. Arrange does this for setGeometry, which places the items, and for heightForWidth,
 * which only measures. heightForWidth keeps the last width and height, so repeated queries at one
 * width are not recomputed. invalidate clears that cache whenever items change. The layout deletes
 * its items when destroyed.
 */
#include "vekFlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

TVekFlowLayout::TVekFlowLayout(QWidget* Parent) : QLayout(Parent) {}

TVekFlowLayout::~TVekFlowLayout() {
  while (QLayoutItem* Item = takeAt(0)) delete Item;
}

void TVekFlowLayout::addItem(QLayoutItem* Item) {
  FItems.append(Item);
  invalidate();
}

void TVekFlowLayout::addLayout(QLayout* Layout) {
  addChildLayout(Layout);
  addItem(Layout);
}

int TVekFlowLayout::count() const { return static_cast<int>(FItems.size()); }

QLayoutItem* TVekFlowLayout::itemAt(int Index) const {
  return Index >= 0 && Index < FItems.size() ? FItems.at(Index) : nullptr;
}

QLayoutItem* TVekFlowLayout::takeAt(int Index) {
  if (Index < 0 || Index >= FItems.size()) return nullptr;
  QLayoutItem* Item = FItems.takeAt(Index);
  // A child layout that is taken out stops having this layout as parent, so the caller holds it
  // together with the item.
  if (QLayout* L = Item->layout(); L != nullptr && L->parent() == this) L->setParent(nullptr);
  invalidate();
  return Item;
}

Qt::Orientations TVekFlowLayout::expandingDirections() const { return {}; }

bool TVekFlowLayout::hasHeightForWidth() const { return true; }

int TVekFlowLayout::heightForWidth(int Width) const {
  if (Width != FHfwWidth) {
    FHfwHeight = Arrange(QRect(0, 0, Width, 0), false);
    FHfwWidth = Width;
  }
  return FHfwHeight;
}

QSize TVekFlowLayout::minimumSize() const {
  QSize S;
  for (const QLayoutItem* Item : FItems)
    if (!Item->isEmpty()) S = S.expandedTo(Item->minimumSize());
  const QMargins M = contentsMargins();
  return S + QSize(M.left() + M.right(), M.top() + M.bottom());
}

QSize TVekFlowLayout::sizeHint() const {
  int Width = 0, Height = 0, Items = 0;
  for (const QLayoutItem* Item : FItems) {
    if (Item->isEmpty()) continue;
    const QSize Hint = Item->sizeHint();
    Width += Hint.width();
    Height = std::max(Height, Hint.height());
    ++Items;
  }
  const QMargins M = contentsMargins();
  // Spacing below 0 counts as 0. Example: three items 40 wide with spacing 6 give 40*3 + 2*6 =
  // 132, plus the side margins.
  return {Width + std::max(Items - 1, 0) * std::max(spacing(), 0) + M.left() + M.right(),
          Height + M.top() + M.bottom()};
}

void TVekFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

void TVekFlowLayout::invalidate() {
  FHfwWidth = -1;
  QLayout::invalidate();
}

int TVekFlowLayout::Arrange(const QRect& Rect, bool Apply) const {
  const QRect Room = Rect.marginsRemoved(contentsMargins());
  const int Gap = std::max(spacing(), 0);
  int X = Room.left(), Y = Room.top(), LineHeight = 0;
  // The items of the line being filled, set on it when it is done: centred,
  // or at its top or bottom as the item is aligned.
  std::vector<std::pair<QLayoutItem*, QRect>> Line;
  const auto EndLine = [&] {
    if (Apply)
      for (auto& [Item, R] : Line) {
        const Qt::Alignment Align = Item->alignment();
        const int Spare = LineHeight - R.height();
        // Spare is the line height minus the item's height. With a 30-high line and a 20-high
        // item, a centred item sits 5 below the line's top and a bottom-aligned one 10 below it.
        R.moveTop(Y + (Align & Qt::AlignTop ? 0 : Align & Qt::AlignBottom ? Spare : Spare / 2));
        Item->setGeometry(R);
      }
    Line.clear();
  };
  for (QLayoutItem* Item : FItems) {
    if (Item->isEmpty()) continue;
    // The preferred width is cut to the line's width but never below the item's minimum. An item
    // with hint 300 and minimum 250 on a 200-wide line gets 250.
    const int Width = std::max(std::min(Item->sizeHint().width(), Room.width()), Item->minimumSize().width());
    // A new line starts only when the current one holds something, so an item too wide for the
    // line sits alone on its own line.
    if (!Line.empty() && X + Width > Room.left() + Room.width()) {
      // The finished line is placed at the old Y before Y moves down.
      EndLine();
      Y += LineHeight + Gap;
      X = Room.left();
      LineHeight = 0;
    }
    const int Height = Item->hasHeightForWidth() ? Item->heightForWidth(Width) : Item->sizeHint().height();
    Line.emplace_back(Item, QRect(X, Y, Width, Height));
    LineHeight = std::max(LineHeight, Height);
    X += Width + Gap;
  }
  EndLine();
  return Y + LineHeight - Rect.top() + contentsMargins().bottom();
}
