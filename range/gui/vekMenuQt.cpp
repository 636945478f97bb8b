/*
 * Turns each TVekMenu item into an action of a new QMenu through AddMenuItem. Only items that have
 * a handler and are not separators get a click callback, and every action takes its item's enabled
 * state.
 */
#include "vekMenuQt.h"

#include <QAction>
#include <QKeySequence>

#include "vekCommonGui.h"

QMenu* NewQMenu(const TVekMenu& Menu, QWidget* Parent) {
  auto* Result = new QMenu(Parent);
  for (const TVekMenuItem& Item : Menu.Items) {
    TMenuClickEvent OnClick;
    if (Item.OnClick && !Item.IsSeparator()) {
      const std::function<void()> Handler = Item.OnClick;
      OnClick = [Handler](QAction*) { Handler(); };
    }
    QAction* Action = AddMenuItem(Result, Item.Caption, OnClick, QKeySequence(), Item.Tag);
    Action->setEnabled(Item.Enabled);
  }
  return Result;
}
