// The lifter test page, offscreen: its check group built from the range
// view, then whole test runs through the dispatcher and the radio gear to
// the simulated radio module, with devices that stick, move slowly or fall
// silent.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeMainHost.h"
#include "RadioRangeTest.h"
#include "RadioSim.h"
#include "TestEnv.h"
#include "vekDispatcher.h"
#include "vekExercise.h"
#include "vekGround.h"
#include "vekMainTest.h"

namespace {

template <class T>
T* LifterChild(QWidget& Page, const char* Name) {
  T* W = Page.findChild<T*>(Name);
  EXPECT_NE(nullptr, W) << Name;
  return W;
}

std::vector<std::string> LifterItems(const TVekTestTargetGroup& G) {
  std::vector<std::string> R;
  for (int I = 0; I < G.Count(); ++I) R.push_back(G.ItemText(I) + (G.Checked(I) ? "+" : ""));
  return R;
}

TEST(LifterTestTravel, ByTypeAndWeight) {
  const struct {
    TNelpTargetType Type;
    TNelpTargetWeight Weight;
    int32_t Ms;
  } Cases[] = {
      {ttTarget, twLight, 5000},  {ttTarget, twMedium, 5000}, {ttTarget, twHavy, 10000},
      {ttTarget, static_cast<TNelpTargetWeight>(3), 0},       {ttSwivel, twHavy, 1000},
      {ttLift, twLight, 5000},    {ttLift, twMedium, 10000},  {ttLift, twHavy, 10000},
      {ttPlatform, twHavy, 5000}, {ttUnknown, twLight, 5000},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Ms, TestTravelTime(C.Type, C.Weight)) << C.Type << " " << C.Weight;
}

// --- The check group ---------------------------------------------------------

class LifterTestGroup : public ::testing::Test {
 protected:
  LifterTestGroup() {
    Ground.Init(2, &Exercise);
    Ground.Resize(800, 600);
    Host.GroundPtr = &Ground;
    Page = std::make_unique<TVekLifterTestPage>(Host);
    Group = LifterChild<TVekTestTargetGroup>(*Page, "ckgrpTestTargets");
    Start = LifterChild<QAction>(*Page, "actTestStart");
  }
  TVekTarget* Add(uint8_t Number, TNelpTargetType Type, uint32_t Serial = 0) {
    TVekTargetsLock L(Ground.Lock());
    return Ground.CreateTarget(Number, Serial ? Serial : 0x1000u + Number, tpGround, Type);
  }

  TDaxInvoker Invoker;
  TVekExercise Exercise;
  TVekGround Ground{Invoker};
  TFakeMainHost Host;
  std::unique_ptr<TVekLifterTestPage> Page;
  TVekTestTargetGroup* Group = nullptr;
  QAction* Start = nullptr;
};

TEST_F(LifterTestGroup, ConnectedLiftingTargetsInOrderKeepingTheirMarks) {
  Add(12, ttLift);
  Add(5, ttTarget);
  Add(3, ttSwivel);
  Add(1, ttCar);
  Add(8, ttPlatform);
  Add(7, ttTarget)->SetDisconnected();
  Page->BuildTestTargets();
  EXPECT_EQ((std::vector<std::string>{"3", "5", "12"}), LifterItems(*Group));
  EXPECT_FALSE(Start->isEnabled());

  Group->SetChecked(0, true);
  Group->SetChecked(2, true);
  EXPECT_TRUE(Start->isEnabled());

  // 5 goes, 12 stops answering, 4 and 7 come, 3 is another device now: the
  // marks stay with the numbers that stay, the new items come unchecked.
  {
    TVekTargetsLock L(Ground.Lock());
    delete Ground.FindTargetByAddress(5);
    Ground.FindTargetByAddress(12)->SetDisconnected();
    Ground.FindTargetByAddress(7)->SetMissedPolls(0);
    delete Ground.FindTargetByAddress(3);
  }
  Add(3, ttTarget, 0x77);
  Add(4, ttTarget);
  Page->BuildTestTargets();
  EXPECT_EQ((std::vector<std::string>{"3+", "4", "7"}), LifterItems(*Group));
  EXPECT_EQ(0x77u, Group->ItemObject(0).Serial);
  EXPECT_EQ(4, Group->ItemObject(1).Address);
  EXPECT_TRUE(Start->isEnabled());

  LifterChild<QToolButton>(*Page, "sbtnTestTargetsUnselectAll")->click();
  EXPECT_EQ((std::vector<std::string>{"3", "4", "7"}), LifterItems(*Group));
  EXPECT_FALSE(Start->isEnabled());
  LifterChild<QToolButton>(*Page, "sbtnTestTargetsSelectAll")->click();
  EXPECT_EQ((std::vector<std::string>{"3+", "4+", "7+"}), LifterItems(*Group));
  EXPECT_TRUE(Start->isEnabled());
}

TEST_F(LifterTestGroup, FifteenColumnsLeftToRightThenDown) {
  for (uint8_t N = 1; N <= 17; ++N) Add(N, ttTarget);
  Page->BuildTestTargets();
  ASSERT_EQ(17, Group->Count());
  auto* Grid = dynamic_cast<QGridLayout*>(Group->layout());
  ASSERT_NE(nullptr, Grid);
  const struct {
    int Item, Row, Column;
  } Places[] = {{0, 0, 0}, {14, 0, 14}, {15, 1, 0}, {16, 1, 1}};
  for (const auto& P : Places) {
    int Row = -1, Column = -1, RowSpan, ColumnSpan;
    Grid->getItemPosition(Grid->indexOf(Group->ItemBox(P.Item)), &Row, &Column, &RowSpan, &ColumnSpan);
    EXPECT_EQ(P.Row, Row) << P.Item;
    EXPECT_EQ(P.Column, Column) << P.Item;
  }
}

TEST_F(LifterTestGroup, ControlsAsTheyStart) {
  EXPECT_EQ("tshtTest", Page->objectName().toStdString());
  auto* Count = LifterChild<QSpinBox>(*Page, "sedtTestCount");
  EXPECT_EQ(50, Count->value());
  EXPECT_EQ(1, Count->minimum());
  EXPECT_EQ(1000, Count->maximum());
  EXPECT_EQ("Кількість тестів", LifterChild<QLabel>(*Page, "lblTestCount")->text().toStdString());
  EXPECT_EQ("-", LifterChild<QLabel>(*Page, "lblCountdown")->text().toStdString());
  EXPECT_EQ("Почати тест", Start->text().toStdString());
  auto* Stop = LifterChild<QAction>(*Page, "actTestStop");
  EXPECT_EQ("Зупинити тест", Stop->text().toStdString());
  EXPECT_FALSE(Stop->isEnabled());
  EXPECT_EQ("Test", Start->property("Category").toString().toStdString());
  EXPECT_EQ(Start, LifterChild<QToolButton>(*Page, "bbtnStartTest")->defaultAction());
  EXPECT_EQ(Stop, LifterChild<QToolButton>(*Page, "bbtnStopTest")->defaultAction());
  EXPECT_EQ("Обрати всі мешені", LifterChild<QToolButton>(*Page, "sbtnTestTargetsSelectAll")->text().toStdString());
  EXPECT_EQ("Мішені для тесту", LifterChild<QLabel>(*Page, "lblTestTargets")->text().toStdString());
  LifterChild<QWidget>(*Page, "spltTest");
  LifterChild<QWidget>(*Page, "pnlTestCount");
  LifterChild<QWidget>(*Page, "pnlTestTargets");
  // Nothing checked: starting does nothing.
  Page->actTestStartExecute();
  EXPECT_FALSE(Host.Testing);
  EXPECT_EQ(0, LifterChild<QListWidget>(*Page, "lbxTestLog")->count());
}

// --- Test runs on the simulated radio module ---------------------------------

class LifterTestRadio : public TRadioRangeTest {
 protected:
  size_t AddDevice(uint8_t Number) { return Module.AddDevice(SimTarget(Number)); }
  // The dispatcher on the module, the page on it, and the devices on the
  // range view.
  void Start(const std::vector<uint8_t>& Numbers) {
    StartDispatcher();
    Host.GroundPtr = &Ground;
    Host.DispatcherPtr = D.get();
    Page = std::make_unique<TVekLifterTestPage>(Host);
    // A round of the test's waits: what was sent is answered and applied
    // (the range settles), then the clock moves on.
    Page->OnPause = [this](int32_t Ms) {
      EXPECT_TRUE(Settle()) << "the radio range did not settle";
      TTestClock::Advance(Ms);
      if (OnRound) OnRound();
    };
    ASSERT_TRUE(StepUntil([&] {
      for (uint8_t N : Numbers)
        if (!Ready(N)) return false;
      return true;
    }));
  }
  // How many commands of that letter the device got.
  size_t Commands(size_t Dev, char Code) {
    const std::string Log = Module.Device(Dev).CommandLog;
    return static_cast<size_t>(std::count(Log.begin(), Log.end(), Code));
  }
  // Checks those numbers and runs Count cycles; returns when the test ended
  // and its last lowering reached the device Dev.
  void Run(const std::vector<uint8_t>& Numbers, int Count, size_t Dev) {
    const size_t Lowered = Commands(Dev, 'D'), Raised = Commands(Dev, 'U');
    Page->BuildTestTargets();
    auto* Group = LifterChild<TVekTestTargetGroup>(*Page, "ckgrpTestTargets");
    for (int I = 0; I < Group->Count(); ++I)
      for (uint8_t N : Numbers)
        if (Group->ItemText(I) == std::to_string(N)) Group->SetChecked(I, true);
    LifterChild<QSpinBox>(*Page, "sedtTestCount")->setValue(Count);
    Module.ClearFrames();
    LifterChild<QToolButton>(*Page, "bbtnStartTest")->click();
    // The first and the last lowering, and one per cycle run (two raises).
    EXPECT_TRUE(WaitUntil([&] { return Commands(Dev, 'D') - Lowered >= (Commands(Dev, 'U') - Raised) / 2 + 2; }));
  }
  std::vector<std::string> Log() {
    std::vector<std::string> R;
    auto* L = LifterChild<QListWidget>(*Page, "lbxTestLog");
    for (int I = 0; I < L->count(); ++I) R.push_back(L->item(I)->text().toStdString());
    return R;
  }
  std::string Countdown() { return LifterChild<QLabel>(*Page, "lblCountdown")->text().toStdString(); }
  // The messages of the test run: up to the last lowering, after which the
  // dispatcher may poll again.
  std::vector<std::string> RunMessages() {
    std::vector<std::string> All = Module.Messages(), R;
    size_t End = 0;
    for (size_t I = 0; I < All.size(); ++I)
      if (!All[I].empty() && All[I][0] == 'D') End = I + 1;
    for (size_t I = 0; I < End; ++I) R.push_back(testenv::Hex(All[I]));
    return R;
  }

  TFakeMainHost Host;
  std::unique_ptr<TVekLifterTestPage> Page;
  std::function<void()> OnRound;
};

TEST_F(LifterTestRadio, ACleanRunLogsNothingAndHoldsThePollOff) {
  const size_t Dev2 = AddDevice(2), Dev4 = AddDevice(4);
  Start({2, 4});
  QWidget ToolBar;
  Page->SetMainToolBar(&ToolBar);
  bool SeenRunning = false, SeenLocked = false;
  OnRound = [&] {
    SeenRunning = SeenRunning || (Host.Testing && Page->TestRunning() && D->BusyCount() > 0);
    SeenLocked = SeenLocked || (!ToolBar.isEnabled() && !LifterChild<QWidget>(*Page, "pnlTestTargets")->isEnabled() &&
                                !LifterChild<QWidget>(*Page, "pnlTestCount")->isEnabled() &&
                                LifterChild<QAction>(*Page, "actTestStop")->isEnabled() &&
                                !LifterChild<QAction>(*Page, "actTestStart")->isEnabled());
  };
  Run({2, 4}, 2, Dev4);

  EXPECT_TRUE(Log().empty()) << Log().front();
  EXPECT_EQ("0", Countdown());
  EXPECT_TRUE(SeenRunning);
  EXPECT_TRUE(SeenLocked);
  EXPECT_FALSE(Host.Testing);
  EXPECT_EQ(0, D->BusyCount());
  EXPECT_TRUE(ToolBar.isEnabled());
  EXPECT_TRUE(LifterChild<QAction>(*Page, "actTestStart")->isEnabled());
  EXPECT_FALSE(LifterChild<QAction>(*Page, "actTestStop")->isEnabled());

  // Only the test's own polls; per cycle a raise, a lowering and a raise
  // held 6 s; lowered at the end.
  int Raises = 0, Held = 0;
  for (const std::string& M : RunMessages()) {
    EXPECT_NE("50 FF", M) << "a broadcast poll during the test";
    if (M.rfind("55 02", 0) == 0) {
      ++Raises;
      if (M.rfind("55 02 00 06", 0) == 0) ++Held;
    }
  }
  EXPECT_EQ(4, Raises);
  EXPECT_EQ(2, Held);
  for (size_t Dev : {Dev2, Dev4}) {
    // The dispatcher's polls may follow once the test has let them go.
    const std::string Log = Module.Device(Dev).CommandLog;
    EXPECT_EQ('D', Log[Log.find_last_not_of('P')]) << Log;
    EXPECT_EQ(0, Module.Device(Dev).Posture);
  }
}

TEST_F(LifterTestRadio, StuckSlowAndSilentTargetsAreLogged) {
  const size_t Dev2 = AddDevice(2);
  const size_t Dev3 = AddDevice(3), Dev5 = AddDevice(5), Dev7 = AddDevice(7), Dev9 = AddDevice(9);
  Start({2, 3, 5, 7, 9});
  Module.ModifyDevice(Dev3, [](radiosim::TSimDevice& Dv) { Dv.Jammed = true; });
  Module.ModifyDevice(Dev5, [](radiosim::TSimDevice& Dv) { Dv.TravelMs = 7000; });
  Module.ModifyDevice(Dev7, [](radiosim::TSimDevice& Dv) { Dv.Silent = true; });
  Module.ModifyDevice(Dev9, [](radiosim::TSimDevice& Dv) { Dv.Silent = true; });
  {
    // 9 leaves the range view once it stops answering.
    TVekTargetsLock L(Ground.Lock());
    Ground.FindTargetByAddress(9)->AutoRemove = true;
  }
  Run({2, 3, 5, 7, 9}, 1, Dev2);

  const std::string Gone7 = "Мішень 7 недоступна", Gone9 = "Мішень 9 недоступна";
  // 7 and 9 count as answering for their first polls (they were down);
  // 9 is freed with its fifth missed poll.
  EXPECT_EQ((std::vector<std::string>{
                // the raise: 3 does not move, 5 takes 7 s
                "Мішень 3 не почала підніматись вчасно",  //
                Gone7, Gone9, "Мішень 3 не піднялась вчасно", "Мішень 5 не піднялась вчасно",
                "Перевищено час очікування підняття мішеней",
                // the lowering
                Gone7, Gone9,  //
                Gone7, Gone9, "Мішень 5 не опустилась вчасно",
                // the held raise: 5 is still on its way down after 10 s
                Gone7, Gone9, "Мішень 5 не опустилась вчасно", "Перевищено час очікування опускання мішеней"}),
            Log());
  EXPECT_EQ("0", Countdown());
  TVekTargetsLock L(Ground.Lock());
  EXPECT_EQ(nullptr, Ground.FindTargetByAddress(9));
  EXPECT_FALSE(Ground.FindTargetByAddress(7)->IsConnected());
  EXPECT_EQ(0, D->BusyCount());
}

TEST_F(LifterTestRadio, StoppingEndsTheTestAfterTheCycleInProgress) {
  const size_t Dev2 = AddDevice(2);
  Start({2});
  auto* Stop = LifterChild<QToolButton>(*Page, "bbtnStopTest");
  bool Stopped = false, RunningWhenStopped = false;
  OnRound = [&] {
    // Midway through the third cycle.
    if (Stopped || Countdown() != "8") return;
    Stopped = true;
    RunningWhenStopped = Host.Testing;
    Stop->click();
  };
  Run({2}, 10, Dev2);

  EXPECT_TRUE(Stopped);
  EXPECT_TRUE(RunningWhenStopped);
  EXPECT_FALSE(Host.Testing);
  EXPECT_EQ("0", Countdown());
  EXPECT_TRUE(Log().empty());
  int Raises = 0;
  for (const std::string& M : RunMessages()) Raises += M.rfind("55 02", 0) == 0;
  EXPECT_EQ(6, Raises) << "three cycles of two raises";
  EXPECT_EQ(0, D->BusyCount());
  EXPECT_EQ(0, Module.Device(Dev2).Posture);
}

}  // namespace
