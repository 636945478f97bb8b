// The main window's layout offscreen, on the private server and the
// simulated radio module, at the screen sizes the range is run on: the
// targets keep their places on the range view whatever the window's size,
// also while its page is hidden; the status bar's two texts never cover
// each other; every page reads whole on the small screens and is reached
// with the mouse on the tab bar; the lifter test's check boxes of a full
// range read whole and are reached by scrolling.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <string>
#include <vector>

#include "GroundUseFixture.h"
#include "LabelLayout.h"
#include "MainWindowTest.h"
#include "vekGroundWidget.h"
#include "vekMainTest.h"

namespace {

// The window sizes of the screens the range is run on.
const QSize ScreenSizes[] = {{1920, 1080}, {1366, 900}, {1024, 600}, {800, 600}};

std::string SizeText(const QSize& S) { return std::to_string(S.width()) + "x" + std::to_string(S.height()); }

class WindowLayoutRadio : public TMainWindowTest {
 protected:
  // A session on Directions directions with one target each, all answering,
  // in a window of normal state.
  void StartRange(int Directions, const char* Exercise = MainTestExercise) {
    NewSession(Directions, false, Exercise);
    StartRadio(Directions);
    OpenWindow();
    Form->showNormal();
    ASSERT_TRUE(StepUntil([&] {
      for (int I = 1; I <= Directions; ++I)
        if (!Ready(static_cast<uint8_t>(I))) return false;
      return true;
    }));
  }
  // The window takes Size and its pages are laid out: the range view has
  // the size of the page shown, its own or another.
  bool ResizeWindow(const QSize& Size) {
    Form->resize(Size);
    return WaitUntil([&] {
      const QWidget* Page = Form->pgctlMain->currentWidget();
      return Form->size() == Size.expandedTo(Form->minimumSize()) && Page &&
             Form->Ground().Width() == Page->width() && Form->Ground().Height() == Page->height();
    });
  }
  struct TPlace {
    int32_t Direction, Line;
  };
  std::vector<TPlace> Places() {
    TVekGround& G = Form->Ground();
    TVekTargetsLock L(G.Lock());
    std::vector<TPlace> R;
    for (int32_t I = 0; I < G.GetTargetCount(); ++I) R.push_back({G.GetTarget(I)->Direction(), G.GetTarget(I)->Line()});
    return R;
  }
  // Every target has the place it had, stands on its line inside its
  // direction's stripe and within the range view.
  void ExpectPlaces(const std::vector<TPlace>& Want) {
    TVekGround& G = Form->Ground();
    TVekTargetsLock L(G.Lock());
    ASSERT_EQ(static_cast<int32_t>(Want.size()), G.GetTargetCount());
    for (int32_t I = 0; I < G.GetTargetCount(); ++I) ExpectInPlace(G, *G.GetTarget(I), Want[I].Direction, Want[I].Line);
  }
};

// Two lines on five directions (one target each on the first three).
const char* TwoLinesExercise = R"(<?xml version="1.0" encoding="UTF-8"?>
<exercise>
  <name>Два рубежі</name>
  <options weapons="AP" stopon="T" duration="20"/>
  <targets>
    <target type="T" milestone="100" rate="10" duration="60" delay="1" count="1"/>
    <target type="T" milestone="200" rate="10" duration="60" delay="1" count="1"/>
  </targets>
</exercise>
)";

// From where the targets were placed, on the range view and then on
// another page, the window goes through the screen sizes up and down and
// back, twice: the targets keep their directions and lines. Grabs of the
// hidden range view (which make Qt repeat its resize) change nothing either.
TEST_F(WindowLayoutRadio, TargetsKeepTheirPlacesAtEveryWindowSize) {
  const struct {
    const char* Name;
    int Directions;
    const char* Exercise;
    size_t Targets;
  } Cases[] = {{"one line", 2, MainTestExercise, 2}, {"two lines", 5, TwoLinesExercise, 5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StartRange(C.Directions, C.Exercise);
    TfrmMain& F = *Form;
    const std::vector<TPlace> First = Places();
    ASSERT_EQ(C.Targets, First.size());
    for (const TPlace& P : First) ASSERT_GT(P.Line, 0);

    for (const char* Page : {"tshtGround", "tshtStaff"}) {
      SCOPED_TRACE(Page);
      F.ActivatePage(Page);
      for (int Round = 0; Round < 2; ++Round)
        for (const QSize& S : {ScreenSizes[0], ScreenSizes[1], ScreenSizes[2], ScreenSizes[3], ScreenSizes[2],
                               ScreenSizes[1], ScreenSizes[0], ScreenSizes[3]}) {
          SCOPED_TRACE(SizeText(S));
          ASSERT_TRUE(ResizeWindow(S)) << SizeText(F.size());
          if (!F.GroundWidget->isVisible()) {
            (void)F.GroundWidget->grab();
            (void)F.grab();
          }
          ExpectPlaces(First);
        }
    }
    // Shown again at the size it had while hidden.
    F.ActivatePage("tshtGround");
    ASSERT_TRUE(ResizeWindow(ScreenSizes[1]));
    EXPECT_EQ(F.GroundWidget->size(), QSize(F.Ground().Width(), F.Ground().Height()));
    ExpectPlaces(First);
    Form.reset();
    Radio.reset();
    ResetSessionParams();
  }
}

// While a run counts down, at the screens' sizes, at the width where the
// countdown ran into the module's state and at the window's least width:
// the two texts lie side by side in the status bar. The countdown is whole
// wherever the bar has room for it; the module's state, cut short, shows
// whole as the label's hint.
TEST_F(WindowLayoutRadio, StatusBarTextsNeverCoverEachOther) {
  StartRange(2);
  TfrmMain& F = *Form;
  ASSERT_TRUE(StepUntil([&] { return F.lblInfo->text().startsWith(QString::fromUtf8("Модуль")); }));
  ASSERT_TRUE(EnabledAfterIdle(F.actExercisePrepare));
  F.actExercisePrepare->trigger();
  ASSERT_TRUE(StepUntil([&] { return EnabledAfterIdle(F.actExerciseStart); }));
  F.actExerciseStart->trigger();
  F.tmrExerciseCountdownTimer();
  ASSERT_TRUE(F.lblExerciseCountdown->isVisible());
  ASSERT_FALSE(F.lblExerciseCountdown->text().isEmpty());

  for (const QSize& S : {ScreenSizes[0], ScreenSizes[1], ScreenSizes[2], QSize(983, 600), ScreenSizes[3],
                         QSize(F.minimumWidth(), 600)}) {
    SCOPED_TRACE(SizeText(S));
    F.resize(S);
    ASSERT_TRUE(WaitUntil([&] { return F.width() == S.width() && F.pnlInfo->width() == S.width(); }))
        << SizeText(F.size());
    const auto Place = [&](QWidget* W) { return QRect(W->mapTo(F.pnlInfo, QPoint(0, 0)), W->size()); };
    const QRect Info = Place(F.lblInfo), Countdown = Place(F.lblExerciseCountdown);
    EXPECT_LT(Info.right(), Countdown.left());
    EXPECT_TRUE(F.pnlInfo->contentsRect().contains(Info.united(Countdown)));
    if (S.width() < ScreenSizes[3].width()) continue;
    EXPECT_GE(Countdown.width(), F.lblExerciseCountdown->fontMetrics().horizontalAdvance(F.lblExerciseCountdown->text()));
    const bool Cut = Info.width() < F.lblInfo->fontMetrics().horizontalAdvance(F.lblInfo->text());
    ASSERT_TRUE(Cut || S.width() > 983);
    if (!Cut) continue;
    QHelpEvent Hint(QEvent::ToolTip, QPoint(2, 2), F.lblInfo->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(F.lblInfo, &Hint);
    EXPECT_EQ(F.lblInfo->text(), QToolTip::text());
    QToolTip::hideText();
  }
}

// The window without a radio module.
class WindowLayout : public TMainWindowTest {
 protected:
  // Check(Window, Expert, Trace) at the usual font sizes, in and out of
  // expert mode, over a session on five directions in a window of normal
  // state.
  template <class TCheck>
  void OnEachFontAndMode(TCheck&& Check) {
    for (const int Points : testenv::LayoutPointSizes) {
      const testenv::TScopedAppFont Font(Points);
      for (const bool Expert : {false, true}) {
        NewSession(5, Expert);
        OpenWindow();
        Form->showNormal();
        Check(*Form, Expert, std::to_string(Points) + " pt, expert " + std::to_string(Expert));
        Form.reset();
        ResetSessionParams();
      }
    }
  }
};

// On the small screens (1024x600 and 800x600, less a title bar) at the
// usual font sizes, in and out of expert mode, every page of the window
// shows its texts whole.
TEST_F(WindowLayout, EveryPageReadsWholeOnTheSmallScreens) {
  OnEachFontAndMode([](TfrmMain& F, bool, const std::string& Trace) {
    const int TitleBar = F.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &F);
    for (const QSize& S : {ScreenSizes[2], ScreenSizes[3]}) {
      F.resize(S - QSize(0, TitleBar));
      for (int Page = 0; Page < F.pgctlMain->count(); ++Page) {
        F.pgctlMain->setCurrentIndex(Page);
        testenv::SettleLayouts(&F);
        SCOPED_TRACE(Trace + ", " + SizeText(S) + ", " + F.pgctlMain->currentWidget()->objectName().toStdString());
        EXPECT_EQ("", testenv::CutTexts(&F));
      }
    }
  });
}

// The window sizes Krovel opens at: without a window manager two thirds of
// an 800x600 and a 1024x600 screen, and the whole of the small one.
const QSize OpeningSizes[] = {{533, 400}, {682, 400}, {800, 600}};

// The tab bar's scroll button with that arrow (null while the tabs fit).
QToolButton* ScrollButton(const QTabBar& Bar, Qt::ArrowType Arrow) {
  for (QToolButton* B : Bar.findChildren<QToolButton*>())
    if (B->arrowType() == Arrow && B->isVisible()) return B;
  return nullptr;
}

// The tab lies whole on the tab bar within the window, clear of the scroll
// buttons.
bool TabShown(const QTabBar& Bar, int Tab) {
  const QRect R = Bar.tabRect(Tab);
  if (R.isEmpty() || !Bar.rect().contains(R) ||
      !Bar.window()->rect().contains(QRect(Bar.mapTo(Bar.window(), R.topLeft()), R.size())))
    return false;
  for (const Qt::ArrowType Arrow : {Qt::LeftArrow, Qt::RightArrow})
    if (const QToolButton* B = ScrollButton(Bar, Arrow); B && B->geometry().intersects(R)) return false;
  return true;
}

// As the operator does: the arrow towards the tab until it shows (each
// click brings one more tab in; a disabled arrow takes no click), then a
// click on it. Whether it became the current tab.
bool ReachTab(QTabBar& Bar, int Tab) {
  for (int Click = 0; Click < Bar.count() && !TabShown(Bar, Tab); ++Click)
    if (QToolButton* B = ScrollButton(Bar, Bar.tabRect(Tab).left() < 0 ? Qt::LeftArrow : Qt::RightArrow))
      QTest::mouseClick(B, Qt::LeftButton);
  if (!TabShown(Bar, Tab)) return false;
  QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.tabRect(Tab).center());
  return Bar.currentIndex() == Tab;
}

// At the sizes Krovel opens at and the usual font sizes, in and out of
// expert mode, also where the tabs are wider than the window: from each
// page the operator reaches every other page by the tab bar's arrows and a
// click.
TEST_F(WindowLayout, EveryPageIsReachedOnTheTabBarAtEveryOpeningSize) {
  OnEachFontAndMode([](TfrmMain& F, bool Expert, const std::string& Trace) {
    QTabBar& Bar = *F.pgctlMain->tabBar();
    std::vector<int> Tabs;
    for (int I = 0; I < Bar.count(); ++I)
      if (Bar.isTabVisible(I)) Tabs.push_back(I);
    ASSERT_EQ(Expert ? 8u : 7u, Tabs.size());
    for (const QSize& S : OpeningSizes) {
      F.resize(S);
      testenv::SettleLayouts(&F);
      SCOPED_TRACE(Trace + ", " + SizeText(S));
      ASSERT_EQ(S, F.size());
      for (const int From : Tabs)
        for (const int To : Tabs) {
          if (To == From) continue;
          F.pgctlMain->setCurrentIndex(From);
          testenv::SettleLayouts(&F);
          EXPECT_TRUE(ReachTab(Bar, To)) << F.pgctlMain->widget(From)->objectName().toStdString() << " to "
                                         << F.pgctlMain->widget(To)->objectName().toStdString();
        }
    }
  });
}

// What of the widget the window shows, in the window's coordinates: its
// rectangle cut by each widget around it (a scroll area's viewport hides
// what lies outside it).
QRect ShownPart(const QWidget& W) {
  QRect Shown(W.mapTo(W.window(), QPoint(0, 0)), W.size());
  for (const QWidget* P = W.parentWidget(); P != nullptr; P = P->parentWidget())
    Shown &= QRect(P->mapTo(W.window(), QPoint(0, 0)), P->size());
  return Shown;
}

// The lifter test's check group at a full range (targets 1..254 answering
// while its page shows) at the usual font sizes: every target's box has
// the size its box and number need; on a large screen every box shows
// whole as it is, on the small ones scrolling brings it whole into sight.
TEST_F(WindowLayout, LifterTestShowsEveryTargetOfAFullRange) {
  for (const int Points : testenv::LayoutPointSizes) {
    const testenv::TScopedAppFont Font(Points);
    NewSession(5, true);
    OpenWindow();
    TfrmMain& F = *Form;
    F.showNormal();
    F.resize(ScreenSizes[0]);
    F.ActivatePage("tshtTest");
    testenv::SettleLayouts(&F);
    {
      TVekGround& G = F.Ground();
      TVekTargetsLock L(G.Lock());
      for (int I = 1; I <= 254; ++I) G.CreateTarget(static_cast<uint8_t>(I), 0x3000u + static_cast<uint32_t>(I));
    }
    auto* Group = F.findChild<TVekTestTargetGroup*>("ckgrpTestTargets");
    ASSERT_NE(nullptr, Group);
    ASSERT_EQ(254, Group->Count());
    for (const QSize& S : {ScreenSizes[0], ScreenSizes[2], ScreenSizes[3]}) {
      F.resize(S);
      testenv::SettleLayouts(&F);
      SCOPED_TRACE(std::to_string(Points) + " pt, " + SizeText(S));
      ASSERT_EQ(S, F.size());
      const bool Scroll = S != ScreenSizes[0];
      std::string Cut;
      for (int I = 0; I < Group->Count(); ++I) {
        QCheckBox* Box = Group->ItemBox(I);
        for (QWidget* P = Box->parentWidget(); Scroll && P != nullptr; P = P->parentWidget())
          if (auto* Area = qobject_cast<QScrollArea*>(P)) Area->ensureWidgetVisible(Box, 0, 0);
        const QSize Need = Box->sizeHint();
        const QRect Shown = ShownPart(*Box);
        if (!Box->isVisible() || Box->width() < Need.width() || Box->height() < Need.height() ||
            Shown.size() != Box->size())
          Cut += Group->ItemText(I) + ": " + SizeText(Box->size()) + " of " + SizeText(Need) + ", " +
                 SizeText(Shown.size()) + " shown\n";
      }
      EXPECT_EQ("", Cut);
    }
    Form.reset();
    ResetSessionParams();
  }
}

}  // namespace
