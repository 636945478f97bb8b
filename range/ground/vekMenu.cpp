/*
 * Keeps a menu as a plain vector of items: Add appends an item and returns it, IndexOf and
 * Captions read the items in order, and Click runs a handler only when the index is in range and
 * the item is enabled, has a handler and is not a separator.
 */
#include "vekMenu.h"

#include <utility>

TVekMenuItem& TVekMenu::Add(std::string Caption, std::function<void()> OnClick, int64_t Tag) {
  Items.push_back(TVekMenuItem{std::move(Caption), Tag, true, std::move(OnClick)});
  // The returned reference holds only until the next Add, since a growing vector may move its
  // items.
  return Items.back();
}

int32_t TVekMenu::IndexOf(const std::string& Caption) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].Caption == Caption) return static_cast<int32_t>(I);
  return -1;
}

bool TVekMenu::Click(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return false;
  const TVekMenuItem& Item = Items[static_cast<size_t>(Index)];
  if (!Item.Enabled || !Item.OnClick || Item.IsSeparator()) return false;
  // A copy: the handler may replace the menu that holds it.
  const std::function<void()> Handler = Item.OnClick;
  Handler();
  return true;
}

std::vector<std::string> TVekMenu::Captions() const {
  std::vector<std::string> Out;
  Out.reserve(Items.size());
  for (const TVekMenuItem& Item : Items) Out.push_back(Item.Caption);
  return Out;
}
