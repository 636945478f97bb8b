/*
 * Checks the helpers for message boxes, menu items and control layout. It runs them against a
 * recording prompter and real Qt widgets. The box helpers are checked through the prompter: it is
 * given answers in advance and keeps each prompt's kind, text, caption and buttons in order. The
 * menu tests build items on a QMenu or QMenuBar, then check parentage, stored data, shortcuts and
 * icons. They also check that deleting the menu takes its sub-menus and actions with it. The
 * layout test nests frames in a window and fits the innermost one.
 */
#include "vekCommonGui.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>
#include <vector>

#include "RecordingPrompter.h"
#include "SysUtils.h"
#include "TestEnv.h"

using testenv::TPromptKind;

namespace {

// The alpha of the icon's pixel (X, Y) at the bitmap's own size.
int IconAlpha(const QAction* Item, int X, int Y) {
  // Asks for 4 x 4, the size of the test bitmaps, so (X, Y) addresses the bitmap's own pixels.
  return Item->icon().pixmap(QSize(4, 4)).toImage().pixelColor(X, Y).alpha();
}

// A 4 x 4 blue bitmap with a red bottom-left pixel.
QPixmap CornerBitmap() {
  // RGB32 has no alpha channel, so any transparency the icon shows must come from the menu helper.
  QImage Image(4, 4, QImage::Format_RGB32);
  Image.fill(Qt::blue);
  // (0, 3) is the bottom-left pixel of a 4-row image, the one the tests expect to become
  // transparent.
  Image.setPixelColor(0, 3, Qt::red);
  return QPixmap::fromImage(Image);
}

}  // namespace

TEST(VekGuiBoxes, ShorthandsShowTheBoxesOfKeDialogs) {
  testenv::TRecordingPrompter P;
  // Answers go to the prompts that ask, in order: the first ConfirmBox gets mrYes and the second
  // gets mrNo. ErrorBox and InfoBox use none, since two answers serve four prompts.
  P.Answer(mrYes).Answer(mrNo);
  // The \r is kept: the recorded text equals what was passed.
  ErrorBox("Помилка\rдруга лінія", "УВАГА");
  InfoBox("Готово", "Інфо");
  EXPECT_TRUE(ConfirmBox("Продовжити?", "Запит"));
  EXPECT_FALSE(ConfirmBox("Точно?", "Запит"));
  // One prompt per call, whatever the box's kind.
  ASSERT_EQ(4u, P.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, P.Prompts[0].Kind);
  EXPECT_EQ("Помилка\rдруга лінія", P.Prompts[0].Text);
  EXPECT_EQ("УВАГА", P.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Information, P.Prompts[1].Kind);
  EXPECT_EQ("Інфо", P.Prompts[1].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, P.Prompts[2].Kind);
  // A confirmation offers exactly Yes and No.
  EXPECT_EQ(TMsgDlgButtons(mbYes | mbNo), P.Prompts[2].Buttons);
  EXPECT_EQ("Продовжити?", P.Prompts[2].Text);
}

TEST(VekGuiMenus, ItemsAreAppendedOwnedAndClickable) {
  auto Menu = std::make_unique<QMenu>();
  std::vector<QAction*> Clicked;
  // Records each triggered action, so the order of clicks can be checked.
  const TMenuClickEvent Click = [&](QAction* Sender) { Clicked.push_back(Sender); };

  // The last number is stored as the action's data and read back as a long long. AddMenuItemImage
  // takes one more number, kept in the ImageIndex property.
  QAction* Raise = AddMenuItem(Menu.get(), "&Підняти", Click, QKeySequence("Ctrl+R"), 7);
  // A caption of "-" makes a separator; the null handler leaves it with nothing to call.
  QAction* Line = AddMenuItem(Menu.get(), "-", nullptr, QKeySequence(), 0);
  QAction* Lower = AddMenuItemImage(Menu.get(), "Опустити", Click, QKeySequence(), -3, 12);
  // Items are appended in call order.
  ASSERT_EQ((QList<QAction*>{Raise, Line, Lower}), Menu->actions());
  EXPECT_EQ(Menu.get(), Raise->parent());
  EXPECT_EQ("&Підняти", Raise->text().toStdString());
  EXPECT_EQ(QKeySequence("Ctrl+R"), Raise->shortcut());
  EXPECT_EQ(7, Raise->data().toLongLong());
  EXPECT_EQ(-3, Lower->data().toLongLong());
  EXPECT_EQ(12, Lower->property("ImageIndex").toInt());
  EXPECT_TRUE(Line->isSeparator());
  EXPECT_FALSE(Raise->isSeparator());

  Lower->trigger();
  Raise->trigger();
  // The test expects this trigger not to reach Click, so Clicked ends as Lower then Raise.
  Line->trigger();  // no handler
  EXPECT_EQ((std::vector<QAction*>{Lower, Raise}), Clicked);

  // Sub-items go into one sub-menu of their parent, which goes with the menu.
  QAction* Sub1 = AddSubMenuItem(Raise, "Усі", Click, QKeySequence(), 1);
  // The second sub-item joins the sub-menu the first created, so both share one list.
  QAction* Sub2 = AddSubMenuItemImage(Raise, "Вибрані", Click, QKeySequence(), 2, 5);
  ASSERT_NE(nullptr, Raise->menu());
  EXPECT_EQ((QList<QAction*>{Sub1, Sub2}), Raise->menu()->actions());
  EXPECT_EQ(Raise->menu(), Sub1->parent());
  Sub2->trigger();
  EXPECT_EQ(Sub2, Clicked.back());
  QPointer<QMenu> SubMenu(Raise->menu());
  QPointer<QAction> Watched(Sub1);
  // QPointer turns null when its object is destroyed, which shows that deleting the top menu
  // removed the sub-menu and its action.
  Menu.reset();
  EXPECT_TRUE(SubMenu.isNull());
  EXPECT_TRUE(Watched.isNull());

  // The main menu takes items the same way.
  QMenuBar Bar;
  // On a menu bar the helper adds a top-level entry, and AddSubMenuItem hangs a drop-down off it.
  QAction* File = AddMenuItem(&Bar, "Файл", nullptr, QKeySequence(), 0);
  QAction* Quit = AddSubMenuItem(File, "Вихід", Click, QKeySequence("Ctrl+Q"), 0);
  EXPECT_EQ((QList<QAction*>{File}), Bar.actions());
  EXPECT_EQ((QList<QAction*>{Quit}), File->menu()->actions());

  // A null menu or parent item is rejected with EArgumentException.
  EXPECT_THROW(AddMenuItem(nullptr, "x", nullptr, QKeySequence(), 0), EArgumentException);
  EXPECT_THROW(AddSubMenuItem(nullptr, "x", nullptr, QKeySequence(), 0), EArgumentException);
}

TEST(VekGuiMenus, BitmapsAreCopiedAndDrawnTransparent) {
  QMenu Menu;
  QPixmap Bitmap = CornerBitmap();
  QAction* Item = AddMenuItemBitmap(&Menu, "a", nullptr, QKeySequence(), 0, Bitmap);
  // If the item shared the pixmap, this green fill would show up in the icon.
  Bitmap.fill(Qt::green);  // the item keeps its own copy
  EXPECT_EQ(0, IconAlpha(Item, 0, 3));  // the bottom-left colour is the transparent one
  EXPECT_EQ(255, IconAlpha(Item, 1, 3));
  // Pixels other than the corner keep their colour and stay opaque.
  EXPECT_EQ(QColor(Qt::blue), Item->icon().pixmap(QSize(4, 4)).toImage().pixelColor(2, 1));

  // A bitmap with transparency of its own keeps it as it is.
  QImage Alpha(4, 4, QImage::Format_ARGB32);
  Alpha.fill(Qt::red);
  Alpha.setPixelColor(2, 2, Qt::transparent);
  // An ARGB32 image already has alpha, so the corner rule is not applied: (0, 3) stays opaque and
  // only (2, 2) is see-through.
  QAction* Own = AddSubMenuItemBitmap(Item, "b", nullptr, QKeySequence(), 0, QPixmap::fromImage(Alpha));
  EXPECT_EQ(255, IconAlpha(Own, 0, 3));
  EXPECT_EQ(0, IconAlpha(Own, 2, 2));

  // From the program's resources; the bottom-left pixel of that image is red.
  QAction* Res = AddMenuItemResBitmap(&Menu, "c", nullptr, QKeySequence(), 0, "IMG_CORNER");
  EXPECT_EQ(0, IconAlpha(Res, 0, 3));
  // (3, 3), the bottom-right pixel, stays opaque.
  EXPECT_EQ(255, IconAlpha(Res, 3, 3));
  QAction* SubRes = AddSubMenuItemResBitmap(Res, "d", nullptr, QKeySequence(), 0, "IMG_CORNER");
  EXPECT_EQ(0, IconAlpha(SubRes, 0, 3));

  // Counted before the failing call, to show that a missing resource adds no item.
  const int Before = Menu.actions().size();
  EXPECT_EQ("Resource IMG_NONE not found", testenv::MessageOf<EResNotFound>([&] {
              AddMenuItemResBitmap(&Menu, "e", nullptr, QKeySequence(), 0, "IMG_NONE");
            }));
  EXPECT_EQ(Before, Menu.actions().size());
}

TEST(VekGuiLayout, NestedControlsFillTheirWindow) {
  QWidget Form;
  Form.resize(300, 200);
  auto* Panel = new QFrame(&Form);
  Panel->setGeometry(40, 30, 10, 10);
  auto* Framed = new QFrame(Panel);
  Framed->setFrameShape(QFrame::Box);
  Framed->setFrameShadow(QFrame::Plain);
  Framed->setLineWidth(2);
  Framed->setGeometry(5, 5, 20, 20);
  auto* Ground = new QWidget(Framed);
  Ground->setGeometry(1, 1, 1, 1);

  // Fitting the innermost widget works up its parents: Panel and Framed both grow to fill the 300
  // x 200 window.
  FitControlToParents(Ground);
  // The window's own position is subtracted, so only its size is compared.
  EXPECT_EQ(QRect(0, 0, 300, 200), Form.geometry().translated(-Form.geometry().topLeft()));
  EXPECT_EQ(QRect(0, 0, 300, 200), Panel->geometry());
  EXPECT_EQ(QRect(0, 0, 300, 200), Framed->geometry());
  // A 2-pixel plain frame takes 2 from each side: 300 - 4 = 296 and 200 - 4 = 196, starting at (2,
  // 2).
  EXPECT_EQ(QRect(2, 2, 296, 196), Ground->geometry());  // the client area inside the frame

  // A window itself is left alone.
  const QRect Window = Form.geometry();
  FitControlToParents(&Form);
  EXPECT_EQ(Window, Form.geometry());
  // A null control is accepted without an exception.
  FitControlToParents(nullptr);

  const QPalette Before = Panel->palette();
  SetFormColorOnGtk2(Panel);
  // In this run the call is expected to leave the palette as it was.
  EXPECT_EQ(Before, Panel->palette());
}
