/*
 * Builds menu items as QActions along one path: each public form goes through AppendTo, or
 * AppendToSub for a sub-menu, which makes the action with NewItem and adds it. After that, the
 * image forms set a property, the bitmap forms set an icon, and the resource forms load the bitmap
 * before anything is made. The message-box routines forward to the dialog library, and
 * FitControlToParents sizes a chain of nested widgets.
 */
#include "vekCommonGui.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QVariant>

#include "SysUtils.h"
#include "keDialogs.h"

namespace {

// A new item owned by Owner with the caption, handler, shortcut and tag.
QAction* NewItem(QObject* Owner, const std::string& Caption, const TMenuClickEvent& OnClick,
                 const QKeySequence& ShortCut, int64_t Tag) {
  auto* Item = new QAction(QString::fromStdString(Caption), Owner);
  if (Caption == "-") Item->setSeparator(true);
  Item->setShortcut(ShortCut);
  // The tag is stored as qlonglong, so it reads back through data().toLongLong().
  Item->setData(QVariant::fromValue<qlonglong>(Tag));
  // The item itself is the connection's context, so the connection ends when the item is
  // destroyed; the lambda passes the item as sender. An empty handler connects nothing, so a click
  // does nothing.
  if (OnClick) QObject::connect(Item, &QAction::triggered, Item, [Item, OnClick] { OnClick(Item); });
  return Item;
}

QAction* AppendTo(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                  const QKeySequence& ShortCut, int64_t Tag) {
  // The check comes before NewItem, so a missing menu leaves no ownerless action behind.
  if (!Menu) throw EArgumentException("There is no menu to add the item \"" + Caption + "\" to");
  QAction* Item = NewItem(Menu, Caption, OnClick, ShortCut, Tag);
  Menu->addAction(Item);
  return Item;
}

// The sub-menu of Parent, made when it has none yet.
QMenu* SubMenuOf(QAction* Parent) {
  if (QMenu* Sub = Parent->menu()) return Sub;
  // The sub-menu's parent is Parent's owning widget; when that owner is not a widget, qobject_cast
  // yields null. setMenu does not take ownership, so the destroyed connection deletes the sub-menu
  // along with Parent.
  auto* Sub = new QMenu(qobject_cast<QWidget*>(Parent->parent()));
  // The title is copied once, and later changes to Parent's text do not reach it.
  Sub->setTitle(Parent->text());
  Parent->setMenu(Sub);
  QObject::connect(Parent, &QObject::destroyed, Sub, &QObject::deleteLater);
  return Sub;
}

QAction* AppendToSub(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                     const QKeySequence& ShortCut, int64_t Tag) {
  if (!Parent) throw EArgumentException("There is no menu item to add the item \"" + Caption + "\" to");
  return AppendTo(SubMenuOf(Parent), Caption, OnClick, ShortCut, Tag);
}

// A copy of Bitmap whose bottom-left colour is transparent, unless it has
// transparency of its own.
QIcon TransparentIcon(const QPixmap& Bitmap) {
  // Working on a copy leaves the caller's bitmap without the mask.
  QPixmap Copy = Bitmap.copy();
  if (!Copy.isNull() && !Copy.hasAlphaChannel()) {
    // The pixel at (0, height - 1) picks the colour, and every pixel of that colour becomes
    // transparent; with a white corner, all white pixels vanish.
    const QColor Corner = Copy.toImage().pixelColor(0, Copy.height() - 1);
    Copy.setMask(Copy.createMaskFromColor(Corner, Qt::MaskInColor));
  }
  return QIcon(Copy);
}

QPixmap ResourceBitmap(const std::string& ResName) {
  QPixmap Bitmap(":/" + QString::fromStdString(ResName));
  // An empty name or a failed load raises the exception.
  if (ResName.empty() || Bitmap.isNull()) throw EResNotFound(Format("Resource %s not found", ResName));
  return Bitmap;
}

}  // namespace

// --- Message boxes ---

void ErrorBox(const std::string& Text, const std::string& Caption) { ShowError(Text, Caption); }

void InfoBox(const std::string& Text, const std::string& Caption) { ShowInfo(Text, Caption); }

bool ConfirmBox(const std::string& Text, const std::string& Caption) { return Confirm(Text, Caption); }

// --- Menu items ---

QAction* AddMenuItem(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                     const QKeySequence& ShortCut, int64_t Tag) {
  return AppendTo(Menu, Caption, OnClick, ShortCut, Tag);
}

QAction* AddSubMenuItem(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                        const QKeySequence& ShortCut, int64_t Tag) {
  return AppendToSub(Parent, Caption, OnClick, ShortCut, Tag);
}

QAction* AddMenuItemImage(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                          const QKeySequence& ShortCut, int64_t Tag, int32_t ImageIndex) {
  QAction* Item = AppendTo(Menu, Caption, OnClick, ShortCut, Tag);
  // The index is kept only as the property "ImageIndex" on the action.
  Item->setProperty("ImageIndex", ImageIndex);
  return Item;
}

QAction* AddSubMenuItemImage(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                             const QKeySequence& ShortCut, int64_t Tag, int32_t ImageIndex) {
  QAction* Item = AppendToSub(Parent, Caption, OnClick, ShortCut, Tag);
  Item->setProperty("ImageIndex", ImageIndex);
  return Item;
}

QAction* AddMenuItemBitmap(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                           const QKeySequence& ShortCut, int64_t Tag, const QPixmap& Bitmap) {
  QAction* Item = AppendTo(Menu, Caption, OnClick, ShortCut, Tag);
  Item->setIcon(TransparentIcon(Bitmap));
  return Item;
}

QAction* AddSubMenuItemBitmap(QAction* Parent, const std::string& Caption, const TMenuClickEvent& OnClick,
                              const QKeySequence& ShortCut, int64_t Tag, const QPixmap& Bitmap) {
  QAction* Item = AppendToSub(Parent, Caption, OnClick, ShortCut, Tag);
  Item->setIcon(TransparentIcon(Bitmap));
  return Item;
}

QAction* AddMenuItemResBitmap(QWidget* Menu, const std::string& Caption, const TMenuClickEvent& OnClick,
                              const QKeySequence& ShortCut, int64_t Tag, const std::string& ResName) {
  // ResourceBitmap is evaluated as an argument, so a missing resource raises before any item is
  // added.
  return AddMenuItemBitmap(Menu, Caption, OnClick, ShortCut, Tag, ResourceBitmap(ResName));
}

QAction* AddSubMenuItemResBitmap(QAction* Parent, const std::string& Caption,
                                 const TMenuClickEvent& OnClick, const QKeySequence& ShortCut,
                                 int64_t Tag, const std::string& ResName) {
  return AddSubMenuItemBitmap(Parent, Caption, OnClick, ShortCut, Tag, ResourceBitmap(ResName));
}

// --- Layout ---

void FitControlToParents(QWidget* Control) {
  if (!Control || Control->isWindow()) return;
  QWidget* Parent = Control->parentWidget();
  if (!Parent) return;
  // Fitting the outermost parent first means each parent's contentsRect is final before its child
  // uses it. The recursion stops at a window or at a widget without a parent.
  FitControlToParents(Parent);
  Control->setGeometry(Parent->contentsRect());
}

void SetFormColorOnGtk2(QWidget* Control) {}
