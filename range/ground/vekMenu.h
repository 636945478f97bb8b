// vekMenu: a popup menu as data - captions, tags, enabled states and click
// handlers - so that the range view can build its menus without a window
// and tests can read and click them; the window layer turns one into a
// QMenu (vekMenuQt.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TVekMenuItem {
  // "-" makes the item a separator line.
  std::string Caption;
  int64_t Tag = 0;
  bool Enabled = true;
  std::function<void()> OnClick;

  [[nodiscard]] bool IsSeparator() const { return Caption == "-"; }
};

class TVekMenu {
 public:
  std::vector<TVekMenuItem> Items;

  // Appends an item; the new item.
  TVekMenuItem& Add(std::string Caption, std::function<void()> OnClick = {}, int64_t Tag = 0);
  void AddSeparator() { Add("-"); }
  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  [[nodiscard]] bool Empty() const { return Items.empty(); }
  // The first item with this caption; -1 when there is none.
  [[nodiscard]] int32_t IndexOf(const std::string& Caption) const;
  // Runs the handler of item Index when the item is enabled and has one;
  // whether it ran.
  bool Click(int32_t Index) const;
  // The captions in order (separators as "-").
  [[nodiscard]] std::vector<std::string> Captions() const;
};
