// vekCommonGui: the small window routines that every window program of the
// range shares: message-box shorthands, builders of menu items, and two
// layout routines.
//
// A menu item is a QAction. Its tag is kept as the action's data (a 64-bit
// integer), its image index as the action's property "ImageIndex"; a
// caption "-" makes the item a separator line.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

// --- Message boxes (keDialogs) ---

// ShowError.
void ErrorBox(const std::string& Text, const std::string& Caption);
// ShowInfo.
void InfoBox(const std::string& Text, const std::string& Caption);
// Confirm: True when Yes was chosen.
[[nodiscard]] bool ConfirmBox(const std::string& Text, const std::string& Caption);

// --- Menu items ---

// Receives the item that was clicked.
using TMenuClickEvent = std::function<void(QAction* Sender)>;

// A new item owned by Menu (a QMenu or QMenuBar) and appended to its
// top-level items, with the caption (UTF-8), click handler (may be empty),
// shortcut and tag.
QAction* AddMenuItem(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                     const QKeySequence& ShortCut, int64_t Tag);
// The same appended to the sub-items of Parent (its sub-menu is made on the
// first one, owned by the menu that holds Parent, and goes with Parent).
QAction* AddSubMenuItem(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                        const QKeySequence& ShortCut, int64_t Tag);
// As above, the item also getting the image index.
QAction* AddMenuItemImage(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                          const QKeySequence& ShortCut, int64_t Tag, int32_t ImageIndex);
QAction* AddSubMenuItemImage(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                             const QKeySequence& ShortCut, int64_t Tag, int32_t ImageIndex);
// As above, the item's icon being a copy of Bitmap drawn transparent: unless
// the bitmap has an alpha channel, its bottom-left pixel's colour is the
// transparent one.
QAction* AddMenuItemBitmap(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                           const QKeySequence& ShortCut, int64_t Tag, const QPixmap& Bitmap);
QAction* AddSubMenuItemBitmap(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                              const QKeySequence& ShortCut, int64_t Tag, const QPixmap& Bitmap);
// As the bitmap forms, with the image the program's resource ResName (the Qt
// resource ":/" + ResName); raises EResNotFound "Resource %s not found"
// when there is none, before any item is made.
QAction* AddMenuItemResBitmap(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                              const QKeySequence& ShortCut, int64_t Tag, const std::string& ResName);
QAction* AddSubMenuItemResBitmap(QAction* Parent, const std::string& Caption,
                                 const TMenuClickEvent& OnClick, const QKeySequence& ShortCut,
                                 int64_t Tag, const std::string& ResName);

// --- Layout ---

// Nothing for a window; otherwise fits Control's parent first, then gives
// Control its parent's whole client area, so a chain of nested controls
// fills its window.
void FitControlToParents(QWidget* Control);
// Gives the control the theme's window colour under a GTK 2 widget set; with
// Qt it does nothing.
void SetFormColorOnGtk2(QWidget* Control);
