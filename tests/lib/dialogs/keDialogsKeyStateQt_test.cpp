/*
 * Checks the desktop key-state query. It must be the installed query, and codes one below and one
 * above the 0 to 255 range read as not pressed. Off an X display, its key and button predicates
 * follow the modifier and button state that QTest events give the toolkit through a shown window.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "keSysUtilsKeys.h"

TEST(DesktopKeyState, IsTheQueryOfEveryWindowProgram) {
  // SetKeyStateQuery hands back the query it replaces. Putting that query straight back leaves the
  // same one installed for every later test.
  const TKeyStateQuery Installed = SetKeyStateQuery(nullptr);
  SetKeyStateQuery(Installed);
  EXPECT_EQ(&DesktopKeyState, Installed);
  EXPECT_EQ(0, DesktopKeyState(-1));
  EXPECT_EQ(0, DesktopKeyState(256));
}

// Without an X display the toolkit's own state answers: its modifiers for
// both sides of a modifier key, and its mouse buttons.
TEST(DesktopKeyState, ToolkitModifiersAndButtonsOffX) {
  // On an X display the X server answers instead of the toolkit, so the expectations below would
  // not hold there.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "runs on an X display";
  QWindow Window;
  Window.resize(100, 100);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  EXPECT_FALSE(AnyKeyPressed());

  // The modifier argument carries the toolkit state, so Shift counts as pressed on both sides.
  QTest::keyPress(&Window, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(ShiftPressed());
  EXPECT_TRUE(LeftShiftPressed());
  EXPECT_TRUE(RightShiftPressed());
  EXPECT_FALSE(CtrlPressed());
  QTest::keyPress(&Window, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(LeftCtrlPressed());
  QTest::keyRelease(&Window, Qt::Key_Control, Qt::ShiftModifier);
  QTest::keyRelease(&Window, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_FALSE(ShiftPressed());
  EXPECT_FALSE(CtrlPressed());

  QTest::mousePress(&Window, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(RightButtonPressed());
  EXPECT_TRUE(MouseButtonPressed());
  EXPECT_FALSE(LeftButtonPressed());
  QTest::mouseRelease(&Window, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_FALSE(MouseButtonPressed());

  EXPECT_FALSE(CapsLockOn());  // the toolkit knows no lock states
  // Lock keys and the pressed-key set are both empty off X.
  EXPECT_EQ(TSetOfByte(), GetPressedKeys());
}
