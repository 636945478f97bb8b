/*
 * Check items laid out in a grid, each tied to a QVariant the caller supplies. Indices follow the
 * order of adding and are what ItemClick reports and every accessor takes.
 */
#include "crvCheckGroup.h"

#include <QCheckBox>
#include <QGridLayout>

#include "vekQtGlue.h"

TCheckGroup::TCheckGroup(const std::string& Caption, QWidget* Parent, int Columns)
    : QGroupBox(QString::fromStdString(Caption), Parent), FColumns(Columns < 1 ? 1 : Columns) {
  KeepTitleWhole(this);
  FLayout = new QGridLayout(this);
  // The items keep the width of their texts; what the group has to spare
  // stays at its right, so that a narrow window cuts no item short.
  FLayout->setColumnStretch(FColumns, 1);
}

void TCheckGroup::ClearItems() {
  // Deleting a box also removes it from the layout, so the next AddItem starts again at row 0,
  // column 0.
  for (TItem& I : FItems) delete I.Box;
  FItems.clear();
}

int TCheckGroup::AddItem(const std::string& Caption, const QVariant& Object) {
  const int Index = Count();
  auto* Box = new QCheckBox(QString::fromStdString(Caption), this);
  // With 3 columns, index 4 goes to row 1, column 1.
  FLayout->addWidget(Box, Index / FColumns, Index % FColumns);
  FItems.push_back({Box, Object});
  // The captured index stays right because items are only appended or all cleared, never removed
  // one by one.
  connect(Box, &QCheckBox::toggled, this, [this, Index] { emit ItemClick(Index); });
  return Index;
}

bool TCheckGroup::Checked(int Index) const {
  const QCheckBox* Box = ItemBox(Index);
  return Box != nullptr && Box->isChecked();
}

void TCheckGroup::SetChecked(int Index, bool Value) {
  if (QCheckBox* Box = ItemBox(Index)) Box->setChecked(Value);
}

void TCheckGroup::SetAllChecked(bool Value) {
  // toggled fires only on a change, so ItemClick is emitted once per item whose state changes.
  for (TItem& I : FItems) I.Box->setChecked(Value);
}

QVariant TCheckGroup::ItemObject(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Object : QVariant();
}

int TCheckGroup::IndexOfObject(const QVariant& Object) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)].Object == Object) return I;
  return -1;
}

// Any index outside the items, negative ones included, gives null; Checked then answers false and
// SetChecked does nothing.
QCheckBox* TCheckGroup::ItemBox(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].Box : nullptr;
}
