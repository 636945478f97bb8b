// crvCheckGroup: a group box of check items laid out in columns, each item
// carrying an object (a value that says what the item stands for), as the
// editor's weapon, sub-unit type and imitation choices use it.
#pragma once

#include <QGroupBox>
#include <QVariant>

#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;

class TCheckGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TCheckGroup(const std::string& Caption, QWidget* Parent = nullptr, int Columns = 1);

  // Removes every item.
  void ClearItems();
  // Appends an item (filled row by row over the columns) and returns its index.
  int AddItem(const std::string& Caption, const QVariant& Object);
  [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] bool Checked(int Index) const;
  void SetChecked(int Index, bool Value);
  // Checks or unchecks every item.
  void SetAllChecked(bool Value);
  [[nodiscard]] QVariant ItemObject(int Index) const;
  // The index of the first item whose object is Object, or -1.
  [[nodiscard]] int IndexOfObject(const QVariant& Object) const;
  // The item's check box (null outside the items).
  [[nodiscard]] QCheckBox* ItemBox(int Index) const;

 signals:
  // An item was checked or unchecked.
  void ItemClick(int Index);

 private:
  struct TItem {
    QCheckBox* Box;
    QVariant Object;
  };
  int FColumns;
  QGridLayout* FLayout;
  std::vector<TItem> FItems;
};
