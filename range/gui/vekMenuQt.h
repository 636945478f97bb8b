// vekMenuQt: a menu model (TVekMenu, vekMenu.h) as a QMenu.
#pragma once

#include <QMenu>
#include <QWidget>

#include "vekMenu.h"

// A new QMenu owned by Parent with Menu's items in order: "-" a separator,
// each item's tag as its action's data (vekCommonGui's menu items), its
// enabled state, no shortcut, and a click running a copy of its handler
// (the QMenu does not depend on the model afterwards).
[[nodiscard]] QMenu* NewQMenu(const TVekMenu& Menu, QWidget* Parent);
