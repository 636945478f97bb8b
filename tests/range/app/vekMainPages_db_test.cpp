// The main window together with its pages, offscreen on the private server:
// what expert mode shows, where the parameter panel goes by width, the night
// imitation and the heater level from creation to the close query, the
// targets of the simulated radio module in the targets grid and the commands
// of the range view and the targets page reaching them, the lifter test
// holding the window, the purpose list's event, and the right click in the
// pages' grids.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowTest.h"
#include "vekAbout.h"
#include "vekDBGrid.h"
#include "vekMainJournal.h"
#include "vekMainPurposes.h"
#include "vekMainTargets.h"
#include "vekMainTest.h"
#include "vekPurpose.h"

namespace {

std::string MainPagesStr(const QString& S) { return S.toStdString(); }

template <class T>
T* MainPagesChild(QObject& Owner, const char* Name) {
  T* C = Owner.findChild<T*>(QLatin1String(Name));
  EXPECT_NE(nullptr, C) << Name;
  return C;
}

class MainPages : public TMainWindowTest {
 protected:
  // How many commands of that letter the simulated device got.
  size_t Commands(size_t Device, char Code) {
    const std::string Log = Module->Device(Device).CommandLog;
    return static_cast<size_t>(std::count(Log.begin(), Log.end(), Code));
  }
  // Target 1 (made by hand) rides on a car and gets the purpose "на возику"
  // in List; its purpose afterwards. The exercise has no cars, so the
  // window's handler, when the list reaches it, keeps it on the ground.
  TVekTargetPurpose PurposeOfTarget1AfterOnCarAdded(TVekTargetPurposeList& List) {
    TVekGround& G = Form->Ground();
    {
      TVekTargetsLock L(G.Lock());
      G.FindTargetByAddress(1)->SetPurpose(tpOnCar);
    }
    int32_t Index = 0;
    EXPECT_TRUE(List.Add(1, tpOnCar, Index));
    TVekTargetsLock L(G.Lock());
    return G.FindTargetByAddress(1)->Purpose();
  }
  // Targets made on the range view by hand (no radio module), numbers 1..Count.
  void CreateTargets(int Count) {
    TVekGround& G = Form->Ground();
    TVekTargetsLock L(G.Lock());
    for (int I = 1; I <= Count; ++I) G.CreateTarget(static_cast<uint8_t>(I), 0x3000u + static_cast<uint32_t>(I));
  }
};

TEST_F(MainPages, ExpertModeShowsTheExpertControlsOfThePages) {
  for (const bool Expert : {false, true}) {
    SCOPED_TRACE(Expert ? "expert" : "plain");
    NewSession(2, Expert);
    OpenWindow();
    TfrmMain& F = *Form;
    F.show();
    F.ActivatePage("tshtTargets");
    QCoreApplication::processEvents();
    F.tshtTargets->UpdateActions();

    auto* Settings = MainPagesChild<QAction>(F, "actTargetSettings");
    auto* LockPull = MainPagesChild<QAction>(F, "actLockPull");
    auto* LockPullBox = MainPagesChild<QCheckBox>(F, "cbxLockPull");
    ASSERT_TRUE(Settings && LockPull && LockPullBox);
    EXPECT_EQ(Expert, Settings->isVisible());
    EXPECT_EQ(Expert, LockPull->isVisible());
    EXPECT_EQ(Expert, LockPullBox->isVisible());
    EXPECT_EQ(Expert, F.pgctlMain->isTabVisible(F.pgctlMain->indexOf(F.tshtTest)));
    EXPECT_EQ(Expert, F.actGearSettings->isVisible());

    // The status panel's popup opens in expert mode only.
    QContextMenuEvent Menu(QContextMenuEvent::Mouse, QPoint(5, 5), F.pnlInfo->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(F.pnlInfo, &Menu);
    EXPECT_EQ(Expert, F.pmnuGear->isVisible());
    F.pmnuGear->hide();

    // "Lock pull" holds the window's dispatcher off its poll, and lets it go.
    if (Expert) {
      LockPullBox->click();
      EXPECT_EQ(1, F.Dispatcher().BusyCount());
      LockPullBox->click();
      EXPECT_EQ(0, F.Dispatcher().BusyCount());
    }
    Form.reset();
    ResetSessionParams();
  }
}

TEST_F(MainPages, ParameterPanelGoesLeftOnAWideWindow) {
  NewSession(2);
  OpenWindow();
  TfrmMain& F = *Form;
  F.showNormal();
  F.ActivatePage("tshtTargets");
  // The panel stands in its holder (which scrolls it on a low page).
  auto* Panel = MainPagesChild<QWidget>(F, "scbxTargetParams");
  auto* Grid = MainPagesChild<QWidget>(F, "gridTargets");
  ASSERT_TRUE(Panel && Grid);
  const struct {
    int Width;
    bool Left;
  } Cases[] = {{1600, true}, {1460, true}, {1459, false}, {1000, false}, {1500, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Width);
    // The resize alone places the panel.
    F.resize(C.Width, 700);
    ASSERT_EQ(C.Width, F.width());
    QCoreApplication::processEvents();
    F.tshtTargets->layout()->activate();
    const QRect P = Panel->geometry(), G = Grid->geometry();
    if (C.Left) {
      EXPECT_LE(P.right(), G.left());
      EXPECT_LT(G.left() - P.right(), P.width());
    } else {
      EXPECT_LE(P.bottom(), G.top());
      EXPECT_EQ(P.left(), G.left());
    }
    // Every control of the panel gets the width its text needs, on top as
    // on the left, and on the left the grid keeps the larger part.
    for (QWidget* W : Panel->findChildren<QWidget*>()) {
      if (!W->isVisible() || !(qobject_cast<QAbstractButton*>(W) || qobject_cast<QLabel*>(W))) continue;
      EXPECT_GE(W->width(), W->minimumSizeHint().width()) << W->objectName().toStdString();
    }
    if (C.Left) {
      EXPECT_LT(P.width(), G.width());
    }
  }
}

TEST_F(MainPages, NightImitationAndHeaterLevelOfTheSessionAtCreation) {
  const struct {
    int TimeOfDay;
    uint8_t Level;
  } Cases[] = {{0, 127}, {1, 200}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.TimeOfDay);
    NewSession(2);
    Exec("update `Session` set HeaterLevel=" + std::to_string(C.Level) +
         " where idSession=" + std::to_string(SessionParams.SessionID));
    SessionParams.TimeOfDay = C.TimeOfDay;
    SessionParams.SetHeaterLevel(C.Level);
    OpenWindow();
    TfrmMain& F = *Form;
    EXPECT_EQ(C.TimeOfDay == 1, MainPagesChild<QCheckBox>(F, "cbxImitationBacklight")->isChecked());
    EXPECT_EQ(C.Level, MainPagesChild<QSlider>(F, "trbrHeaterLevel")->value());
    EXPECT_EQ(std::to_string(C.Level), MainPagesStr(MainPagesChild<QLabel>(F, "lblHeaterLevelValue")->text()));
    EXPECT_FALSE(F.tshtTargets->HeaterLevelChanged());
    // The lamp goes with manual commands of a night session.
    EXPECT_EQ(C.TimeOfDay == 1 ? 1 : 0, F.tshtTargets->GetImitationFlags());
    Form.reset();
    ResetSessionParams();
  }
}

// The targets that answer are the rows of the targets grid; the range
// view's commands and the page's own reach the devices.
TEST_F(MainPages, TargetsOfTheRadioModuleInTheGridAndTheirCommands) {
  NewSession(2);
  SessionParams.TimeOfDay = 1;
  StartRadio(3);
  OpenWindow();
  TfrmMain& F = *Form;
  F.show();
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2) && Ready(3); }));
  auto* Grid = MainPagesChild<QTableView>(F, "gridTargets");
  ASSERT_NE(nullptr, Grid);
  ASSERT_TRUE(WaitUntil([&] { return Grid->model()->rowCount() == 3; })) << Grid->model()->rowCount();
  for (int Row = 1; Row <= 3; ++Row) {
    const std::string Text = RowText(Grid, Row);
    EXPECT_EQ(std::to_string(Row) + "|", Text.substr(0, 2)) << Text;
    EXPECT_NE(std::string::npos, Text.find("|0000200" + std::to_string(Row))) << Text;
  }

  // The range view's own command: its placed targets (directions 1 and 2)
  // go up, with the lamp of a night session.
  F.Ground().RaisePlacedTargets();
  ASSERT_TRUE(StepUntil([&] { return Commands(0, 'U') == 1 && Commands(1, 'U') == 1; }));
  EXPECT_EQ(0u, Commands(2, 'U'));
  EXPECT_EQ(1, Module->Device(0).Imitation);

  // The page's raise on the selected row: only target 3.
  F.ActivatePage("tshtTargets");
  F.SetGridSelection(Grid, {3, 3});
  F.tshtTargets->UpdateActions();
  auto* Up = MainPagesChild<QAction>(F, "actTargetUp");
  ASSERT_TRUE(Up->isVisible());
  Up->trigger();
  ASSERT_TRUE(StepUntil([&] { return Commands(2, 'U') == 1; }));
  EXPECT_EQ(1u, Commands(0, 'U'));

  // The range view's details of a target show its row on the targets page.
  F.ActivatePage("tshtGround");
  {
    TVekTargetsLock L(F.Ground().Lock());
    F.Ground().DoTargetDetails(F.Ground().FindTargetByAddress(2));
  }
  EXPECT_TRUE(F.IsActivePage("tshtTargets"));
  EXPECT_EQ(1, Grid->currentIndex().row());

  // A restarted target leaves the grid and comes back when it answers.
  F.SetGridSelection(Grid, {3, 3});
  Prompter.Answer(mrYes);
  MainPagesChild<QAction>(F, "actTargetRestart")->trigger();
  EXPECT_EQ(2, Grid->model()->rowCount());
  ASSERT_TRUE(StepUntil([&] { return Grid->model()->rowCount() == 3; }));
  EXPECT_EQ("3|", RowText(Grid, 3).substr(0, 2));
}

// The lifter test in the window: its targets follow the range view while
// its page is shown; while it runs the page stays, the window stays open
// and asks the test to stop, after which it closes.
TEST_F(MainPages, LifterTestFollowsTheTargetsAndHoldsTheWindow) {
  NewSession(2, true);
  StartRadio(2);
  OpenWindow();
  TfrmMain& F = *Form;
  F.show();
  F.ActivatePage("tshtTest");
  auto* Group = MainPagesChild<TVekTestTargetGroup>(F, "ckgrpTestTargets");
  ASSERT_NE(nullptr, Group);
  auto Items = [&] {
    std::vector<std::string> R;
    for (int I = 0; I < Group->Count(); ++I) R.push_back(Group->ItemText(I));
    return R;
  };
  ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2); }));
  ASSERT_TRUE(WaitUntil([&] { return Items().size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), Items());
  {
    TVekTargetsLock L(F.Ground().Lock());
    delete F.Ground().FindTargetByAddress(2);
  }
  ASSERT_TRUE(WaitUntil([&] { return Items().size() == 1; }));
  ASSERT_TRUE(StepUntil([&] { return Items().size() == 2; }));

  // A round of the test's waits: what was sent is answered and applied
  // (the range settles), then the clock moves on; once the first cycle has
  // raised the target, the operator tries to leave.
  TVekDispatcher& D = F.Dispatcher();
  const size_t Raised = Commands(0, 'U');
  bool Tried = false, PageKept = false, WindowKept = false, ToolBarOff = false;
  int32_t RemainingAfterClose = -1;
  F.tshtTest->OnPause = [&](int32_t Ms) {
    EXPECT_TRUE(Radio->Settle()) << "the radio range did not settle";
    TTestClock::Advance(Ms);
    if (Tried || !F.TestRunning() || Commands(0, 'U') == Raised) return;
    Tried = true;
    ToolBarOff = !F.tbrMain->isEnabled();
    F.pgctlMain->setCurrentWidget(F.tshtStaff);
    PageKept = F.IsActivePage("tshtTest");
    WindowKept = !F.close();
    RemainingAfterClose = F.tshtTest->TestRemaining();
  };
  Group->SetChecked(0, true);
  MainPagesChild<QSpinBox>(F, "sedtTestCount")->setValue(5);
  Prompter.Prompts.clear();
  MainPagesChild<QToolButton>(F, "bbtnStartTest")->click();

  EXPECT_TRUE(Tried);
  EXPECT_TRUE(ToolBarOff);
  EXPECT_TRUE(PageKept);
  EXPECT_TRUE(WindowKept);
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ(0, RemainingAfterClose);
  EXPECT_FALSE(F.TestRunning());
  EXPECT_TRUE(F.tbrMain->isEnabled());
  EXPECT_EQ("0", MainPagesStr(MainPagesChild<QLabel>(F, "lblCountdown")->text()));
  // The cycle in progress ran to its end: two raises, then no more.
  ASSERT_TRUE(StepUntil([&] { return Module->Device(0).Posture == 0; }));
  EXPECT_EQ(2u, Commands(0, 'U') - Raised);
  EXPECT_EQ(0, D.BusyCount());

  // Now the page may change; coming back to it rebuilds the targets.
  F.ActivatePage("tshtStaff");
  EXPECT_TRUE(F.IsActivePage("tshtStaff"));
  {
    TVekTargetsLock L(F.Ground().Lock());
    delete F.Ground().FindTargetByAddress(1);
  }
  F.ActivatePage("tshtTest");
  EXPECT_EQ((std::vector<std::string>{"2"}), Items());
  F.ActivatePage("tshtStaff");
  Prompter.Answer(mrYes);
  EXPECT_TRUE(F.close());
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Ви впевнені, що бажаєте закрити програму?", Prompter.Prompts[0].Text);
}

// A change in the purpose list reaches the range view's target through the
// window; once the window is gone the list calls nothing.
TEST_F(MainPages, PurposeChangesReachTheRangeViewWhileTheWindowLives) {
  NewSession(2);
  OpenWindow();
  CreateTargets(1);
  TVekTargetPurposeList& List = GetTargetPurposeList();
  EXPECT_EQ(tpGround, PurposeOfTarget1AfterOnCarAdded(List));
  Form.reset();
  EXPECT_FALSE(List.OnChange);
  int32_t Index = 0;
  ASSERT_TRUE(List.Change(1, tpGround, Index));
  EXPECT_EQ("G", Value("select Purpose from TargetPurpose where TargetID=1"));
}

// Another data module in the place of the window's: the purpose list is
// loaded again from it and stays the one the window hooked - a change of
// it still reaches the range view, and once the window is gone the list
// calls nothing.
TEST_F(MainPages, PurposeListLoadedFromAnotherDataModuleStaysTheWindows) {
  NewSession(2);
  OpenWindow();
  CreateTargets(1);
  TVekTargetPurposeList& List = GetTargetPurposeList();
  TdmoMain Other;
  Configure(Other.DBConnection);
  Other.DBConnection.Connect();
  Exec("insert into TargetPurpose set TargetID=9, Purpose=\"C\"");  // behind the list's back
  dmoMain = &Other;
  ASSERT_EQ(&List, &GetTargetPurposeList());
  EXPECT_EQ(tpOnCar, List.GetPurpose(9)) << "loaded again";
  EXPECT_EQ(tpGround, PurposeOfTarget1AfterOnCarAdded(List));
  Form.reset();
  EXPECT_FALSE(List.OnChange);
  dmoMain = &Data;
}

// The journal in the window lists the session; a double click on the
// current session's row shows the window's results page.
TEST_F(MainPages, JournalOpensTheResultsPageOfTheCurrentSession) {
  NewSession(2);
  const std::string ID = std::to_string(SessionParams.SessionID);
  Exec("update `Session` set StartTime='2025-03-01 11:00:00' where idSession=" + ID);
  OpenWindow();
  TfrmMain& F = *Form;
  F.showNormal();
  F.resize(1200, 800);
  F.ActivatePage("tshtResultsLog");
  QCoreApplication::processEvents();
  TRxDBGrid* Grid = F.tshtResultsLog->dbgridResultsLog;
  ASSERT_EQ(1, Grid->model()->rowCount());
  ASSERT_EQ(ID, MainPagesStr(Grid->model()->index(0, Grid->ColumnOfField("idSession")).data().toString()));
  const QPoint Row = Grid->visualRect(Grid->model()->index(0, Grid->ColumnOfField("UnitName"))).center();
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Row);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Row);
  EXPECT_TRUE(F.IsActivePage("tshtResults"));
}

// The about box of the range program shows the product's logo, not the
// application's icon.
TEST_F(MainPages, AboutBoxShowsTheProductLogo) {
  NewSession(2);
  OpenWindow();
  TfrmMain& F = *Form;
  F.show();
  const QIcon SavedIcon = QApplication::windowIcon();
  QPixmap Red(64, 64);
  Red.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(Red));
  bool Seen = false;
  QImage Logo;
  testenv::OnModal([&](QWidget& W) {
    Seen = true;
    if (auto* L = W.findChild<QLabel*>("imgLogo")) Logo = L->pixmap(Qt::ReturnByValue).toImage();
    W.close();
  });
  F.actAbout->trigger();
  QApplication::setWindowIcon(SavedIcon);
  ASSERT_TRUE(Seen);
  EXPECT_EQ(ProductLogoPixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            Logo.convertToFormat(QImage::Format_ARGB32));
}

// A right click outside the selection selects the clicked row alone, one
// inside it keeps the selection, in the grids of the pages too.
TEST_F(MainPages, RightClickSelectsTheClickedRowInThePagesGrids) {
  NewSession(2);
  Exec("insert into TargetPurpose (TargetID, Purpose) values (1, 'G'), (2, 'C'), (3, 'G')");
  Exec("insert into Link (TargetID1, TargetID2, Disconnected) values (1, 2, 0), (3, 4, 1), (5, 6, 0)");
  OpenWindow();
  CreateTargets(3);
  TfrmMain& F = *Form;
  F.showNormal();
  F.resize(1200, 800);
  const struct {
    const char* Page;
    const char* Grid;
  } Cases[] = {{"tshtTargets", "gridTargets"}, {"tshtPurposes", "gridPurposes"}, {"tshtLink", "gridLink"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Grid);
    F.ActivatePage(C.Page);
    QCoreApplication::processEvents();
    auto* Grid = MainPagesChild<QAbstractItemView>(F, C.Grid);
    ASSERT_NE(nullptr, Grid);
    ASSERT_EQ(3, Grid->model()->rowCount());
    auto RowCentre = [&](int Row) { return Grid->visualRect(Grid->model()->index(Row - 1, 1)).center(); };
    F.SetGridSelection(Grid, {2, 3});
    QTest::mouseClick(Grid->viewport(), Qt::RightButton, {}, RowCentre(3));
    EXPECT_EQ((TVekRowRange{2, 3}), F.GridSelection(Grid));
    QTest::mouseClick(Grid->viewport(), Qt::RightButton, {}, RowCentre(1));
    EXPECT_EQ((TVekRowRange{1, 1}), F.GridSelection(Grid));
  }
}

}  // namespace
