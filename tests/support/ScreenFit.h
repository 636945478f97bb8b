// Window tests of small screens: the work areas the range programs are run
// on, a work area set for a test (vekWorkArea's), the font sizes users meet
// on them, and the check that a window about to open lies whole on the work
// area with every field and text whole inside it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStyle>
#include <QWidget>

#include <initializer_list>
#include <string>

#include "LabelLayout.h"
#include "vekWorkArea.h"

namespace testenv {

// The work areas of the screens the range is run on: 1024x600 and 800x600,
// whole and less a desktop panel of 40 pixels, and a large one.
inline const QRect RangeWorkAreas[] = {
    {0, 0, 1920, 1040}, {0, 0, 1024, 600}, {0, 0, 1024, 560}, {0, 0, 800, 600}, {0, 0, 800, 560}};

inline std::string AreaText(const QRect& Area) {
  return std::to_string(Area.width()) + "x" + std::to_string(Area.height());
}

// The work area windows fit themselves to while it lives.
class TScopedWorkArea {
 public:
  explicit TScopedWorkArea(const QRect& Area) : FOld(SetWorkArea(Area)) {}
  ~TScopedWorkArea() { SetWorkArea(FOld); }
  TScopedWorkArea(const TScopedWorkArea&) = delete;
  TScopedWorkArea& operator=(const TScopedWorkArea&) = delete;

 private:
  QRect FOld;
};

// Check(Area) on each of the range's work areas at each of the usual font
// sizes, with that area set and that font the application's.
template <class TCheck>
void OnEachRangeScreen(TCheck&& Check) {
  for (const int Points : LayoutPointSizes) {
    const TScopedAppFont Font(Points);
    for (const QRect& Area : RangeWorkAreas) {
      SCOPED_TRACE(std::to_string(Points) + " pt, " + AreaText(Area));
      const TScopedWorkArea Screen(Area);
      Check(Area);
    }
  }
}

// The font DPIs of the screens users meet (QT_FONT_DPI: 96 is 100 %, 144
// is 150 %) with a desktop's usual font, its point size; each gives the
// font other pixel sizes, and the style's metrics grow with it.
inline constexpr int UserFontDpis[] = {96, 104, 112, 120, 128, 133, 136, 140, 144};
inline constexpr int DesktopPointSize = 9;

// This test alone, run again in a program of its own whose screen has the
// font DPI Dpi (a screen's font DPI is fixed when the program starts); its
// failures are this test's.
inline void ExpectPassesAtFontDpi(int Dpi) {
  SCOPED_TRACE("QT_FONT_DPI=" + std::to_string(Dpi));
  const ::testing::TestInfo* Test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString Name = QString("%1.%2").arg(Test->test_suite_name(), Test->name());
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_FONT_DPI", QString::number(Dpi));
  // The run's report and share of the tests are this program's own.
  for (const char* Own : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"}) Env.remove(Own);
  QProcess Run;
  Run.setProcessEnvironment(Env);
  Run.setProcessChannelMode(QProcess::MergedChannels);
  Run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + Name});
  ASSERT_TRUE(Run.waitForFinished(-1)) << Run.errorString().toStdString();
  const std::string Output = Run.readAll().toStdString();
  EXPECT_TRUE(Run.exitStatus() == QProcess::NormalExit && Run.exitCode() == 0 &&
              Output.find("[  PASSED  ] 1 test.") != std::string::npos)
      << Output;
}

// Check() with the application's font at each size users meet: at each of
// LayoutPointSizes on this screen, and at the desktop's point size on
// screens of each of UserFontDpis (each a run of this test of its own,
// ExpectPassesAtFontDpi). Where QT_FONT_DPI is set, so in those runs,
// Check() runs once, at the desktop's point size on this screen.
template <class TCheck>
void OnEachUserFont(TCheck&& Check) {
  if (!qEnvironmentVariableIsEmpty("QT_FONT_DPI")) {
    const TScopedAppFont Font(DesktopPointSize);
    Check();
    return;
  }
  for (const int Points : LayoutPointSizes) {
    SCOPED_TRACE(std::to_string(Points) + " pt");
    const TScopedAppFont Font(Points);
    Check();
  }
  for (const int Dpi : UserFontDpis) ExpectPassesAtFontDpi(Dpi);
}

// Window, made but not shown yet, has fitted itself to the work area Area
// with its own size Own: it and its title bar lie on the work area (a
// window is placed by its frame's corner; before it is shown the frame is
// a title bar); where the area has room for it, it has its own size,
// centred; else it is cut to the room's size and maximised, and then its
// least size fits the room and at that size and at its least size
// every text reads whole and each of Fields lies whole inside the window.
// The window is shown afterwards.
inline void ExpectOpensWhole(QWidget* Window, const QRect& Area, QSize Own,
                             std::initializer_list<QWidget*> Fields) {
  const int TitleBar = Window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window);
  const QSize Room = Area.size() - QSize(0, TitleBar);
  const QRect Framed(Window->pos(), Window->size() + QSize(0, TitleBar));
  EXPECT_TRUE(Area.contains(Framed)) << Framed.x() << "," << Framed.y() << " " << AreaText(Framed);
  const bool HasRoom = Own.width() <= Room.width() && Own.height() <= Room.height();
  EXPECT_EQ(!HasRoom, Window->windowState().testFlag(Qt::WindowMaximized));
  if (HasRoom) {
    EXPECT_EQ(Own, Window->size());
    EXPECT_EQ(Area.center(), Framed.center());
    Window->show();
    return;
  }
  EXPECT_EQ(Own.boundedTo(Room), Window->size());
  ShowAtSmallestSize(Window);
  EXPECT_LE(Window->width(), Room.width());
  EXPECT_LE(Window->height(), Room.height());
  for (const QSize Size : {Own.boundedTo(Room), Window->size()}) {
    SCOPED_TRACE(AreaText(QRect(QPoint(), Size)));
    Window->resize(Size);
    SettleLayouts(Window);
    EXPECT_EQ("", CutTexts(Window));
    for (const QWidget* W : Fields) {
      const QRect R(W->mapTo(Window, QPoint(0, 0)), W->size());
      EXPECT_TRUE(W->isVisible() && Window->rect().contains(R) && R.width() >= W->minimumSizeHint().width())
          << W->objectName().toStdString() << " at " << R.x() << "," << R.y() << " " << AreaText(R);
    }
  }
}

}  // namespace testenv
