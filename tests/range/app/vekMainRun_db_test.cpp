// The exercise run of the main window offscreen, on the private server and
// the simulated radio module: a whole session of two relays with hits shot
// at the simulated targets, down to the stored Result rows, the marks and
// the session's completion; a server lost at a relay's end; an operator's
// stop; the countdown texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowTest.h"
#include "PostedInput.h"
#include "PrivateServer.h"
#include "vekDBUtils.h"
#include "vekExercise.h"

namespace {

std::string QStr(const QString& S) { return S.toStdString(); }

class MainWindowRun : public TMainWindowTest {
 protected:
  // Session on two directions with the simulated targets 1 and 2, both
  // answering.
  void StartRange() {
    NewSession(2);
    StartRadio(2);
    OpenWindow();
    Form->show();
    ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2); }));
  }
  // Prepares the range and starts the relay once the targets are down and
  // clear; the targets of the directions with a shooter (devices Up) rise,
  // the others stay down.
  void PrepareAndStart(const std::vector<size_t>& Up = {0, 1}) {
    ASSERT_TRUE(EnabledAfterIdle(Form->actExercisePrepare));
    Form->actExercisePrepare->trigger();
    ASSERT_TRUE(StepUntil([&] { return EnabledAfterIdle(Form->actExerciseStart); }));
    Form->actExerciseStart->trigger();
    ExpectRaised(Up);
  }
  void ExpectRaised(const std::vector<size_t>& Up) {
    ASSERT_TRUE(StepUntil([&] {
      for (size_t D : Up)
        if (Module->Device(D).Posture != 1) return false;
      return true;
    }));
    for (size_t D : {0u, 1u}) {
      if (std::find(Up.begin(), Up.end(), D) != Up.end()) continue;
      EXPECT_EQ(0, Module->Device(D).Posture) << D;
    }
  }
  void Shoot(size_t Device, int Hits) {
    for (int I = 0; I < Hits; ++I) Module->Hit(Device, 1 + I % 5);
  }
  std::vector<std::string> Results() {
    return Rows(
        "select Seq, FirstName, LastName, idRank, idWeaponType, WeaponModel, JobTitle, HitTagets, Mark, AmmoCount, "
        "Comment from `Result` where idSession=" +
        std::to_string(SessionParams.SessionID) + " order by Seq");
  }
  std::string Completed() {
    return Value("select Completed from `Session` where idSession=" + std::to_string(SessionParams.SessionID));
  }
  // The data module moves to a server of the test's own, which the test may
  // take away (never the run's shared server), and the sub-unit with it.
  void UsePrivateServer() {
    Server = std::make_unique<testenv::TPrivateServer>();
    ASSERT_TRUE(Server->Started()) << Server->Error();
    const testenv::DbSettings& S = Server->Settings();
    TDBConnection& C = Data.DBConnection;
    C.Disconnect();
    // Through its socket: a restart cannot find its TCP port taken by
    // another test's connection in the meantime.
    C.HostName = "localhost";
    C.Properties.SetValue("socket", S.Socket);
    C.Port = S.Port;
    C.User = S.User;
    C.SetPassword(S.Password);
    C.Database = S.Name;
    C.Connect();
    SeedUnits();
  }

  std::unique_ptr<testenv::TPrivateServer> Server;
};

const std::string SResultsNotStored =
    "Не вдалося записати результати зміни в базу даних.\n"
    "Результати не втрачено: програма зберігає їх і запише в базу даних перед початком наступної "
    "зміни, коли з’єднання з сервером бази даних відновиться.\n\n";
const std::string SRunNotStarted =
    "Результати попередньої зміни досі не записано в базу даних: з’єднання з сервером бази даних "
    "не відновилося.\n"
    "Вправу не розпочато. Відновіть роботу сервера бази даних і почніть вправу знову; до того "
    "результати зберігає програма.\n\n";

TEST_F(MainWindowRun, WholeSessionOfTwoRelays) {
  StartRange();
  TfrmMain& F = *Form;
  {
    TVekTargetsLock L(F.Ground().Lock());
    EXPECT_EQ(1, F.Ground().FindTargetByAddress(1)->Direction());
    EXPECT_EQ(2, F.Ground().FindTargetByAddress(2)->Direction());
  }

  // First relay: Коваль on direction 1 hits three times, Шевчук once.
  // Preparing lowers the targets and clears their hits, and shows the
  // targets page.
  PrepareAndStart();
  EXPECT_TRUE(F.IsActivePage("tshtTargets"));
  for (size_t D : {0u, 1u}) {
    const std::string Log = Module->Device(D).CommandLog;
    EXPECT_NE(std::string::npos, Log.find('D')) << Log;
    EXPECT_NE(std::string::npos, Log.find('R')) << Log;
  }
  EXPECT_TRUE(F.Ground().ReadOnly);
  EXPECT_TRUE(F.lblExerciseCountdown->isVisibleTo(&F));
  EXPECT_TRUE(EnabledAfterIdle(F.actExerciseStop));
  EXPECT_FALSE(F.actExerciseSelect->isEnabled());
  EXPECT_FALSE(F.actExercisePrepare->isEnabled());
  const std::string Start = DateTimeToSQLText(F.StaffList().GetItem(0)->StartTime);
  Shoot(0, 3);
  Shoot(1, 1);
  // The live hits of the running relay: count and targets, but no mark yet.
  ASSERT_TRUE(StepUntil([&] {
    F.UpdateLiveHits();
    return RowText(F.gridResults, 1) == "1|1|1|стрілець|солдат|Коваль|Олег||АК-74|3|-|1(3)" &&
           RowText(F.gridResults, 2) == "2|1|2|стрілець|солдат|Шевчук|Марко||ПМ|1|-|2";
  })) << RowText(F.gridResults, 1) << "\n" << RowText(F.gridResults, 2);
  EXPECT_EQ("3|2|1|снайпер|солдат|Ткач|Ярема||АКМ|-|-|-", RowText(F.gridResults, 3));

  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 1; }));
  EXPECT_EQ((std::vector<std::string>{"0|Олег|Коваль|1|A|АК-74|стрілець|\"1:3,10\"|3|0|",
                                      "1|Марко|Шевчук|1|P|ПМ|стрілець|\"2:1,10\"|1|0|"}),
            Results());
  EXPECT_EQ(Start, Value("select StartTime from `Result` where Seq=0"));
  EXPECT_EQ("0", Completed());
  EXPECT_TRUE(F.IsActivePage("tshtResults"));
  EXPECT_FALSE(F.Ground().ReadOnly);
  EXPECT_FALSE(F.lblExerciseCountdown->isVisibleTo(&F));
  EXPECT_EQ("Ткач Я.", F.Ground().GetDirectionName(0));
  EXPECT_EQ("2", F.Ground().GetDirectionName(1));  // no shooter: the number
  EXPECT_TRUE(StepUntil([&] { return Module->Device(0).Posture == 0 && Module->Device(1).Posture == 0; }));

  // Second relay, one shooter on two directions: direction 2 takes no part
  // (its target stays down, and shots at it count for nobody), Ткач misses.
  PrepareAndStart({0});
  Shoot(1, 2);
  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 2; }));
  const std::vector<std::string> All = Results();
  ASSERT_EQ(3u, All.size());
  EXPECT_EQ("2|Ярема|Ткач|1|A|АКМ|снайпер||0|0|", All[2]);
  EXPECT_EQ("1", Completed());
  EXPECT_EQ("3|2|1|снайпер|солдат|Ткач|Ярема||АКМ|0|" + F.StaffList().GetItem(2)->GetMarkText() + "|",
            RowText(F.gridResults, 3));

  // The readiness rules know no relays: after the last one the range may be
  // prepared and run again, and such a run stores and changes nothing.
  ASSERT_TRUE(StepUntil([&] { return Module->Device(0).Posture == 0 && Module->Device(1).Posture == 0; }));
  PrepareAndStart();
  Shoot(0, 1);
  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 3; }));
  EXPECT_EQ(All, Results());
  EXPECT_EQ("1", Completed());
  EXPECT_EQ("3|2|1|снайпер|солдат|Ткач|Ярема||АКМ|0|" + F.StaffList().GetItem(2)->GetMarkText() + "|",
            RowText(F.gridResults, 3));
  EXPECT_EQ("1", F.Ground().GetDirectionName(0));
  EXPECT_TRUE(Prompter.Prompts.empty()) << Prompter.Prompts.front().Text;
}

// The server goes away while relay 1 runs: at its end the marks are in the
// window and the operator is told that the results are kept; the window
// goes on. The next start, with the server still away, stores nothing and
// starts nothing; once the server is back it stores relay 1 before relay 2
// runs, and every row is there.
TEST_F(MainWindowRun, AServerLostDuringARelayLosesNoResult) {
  UsePrivateServer();
  if (HasFatalFailure()) return;
  StartRange();
  TfrmMain& F = *Form;
  PrepareAndStart();
  Shoot(0, 3);
  Shoot(1, 1);
  ASSERT_TRUE(Server->Halt()) << Server->Error();

  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 1; }));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  const std::string& Text = Prompter.Prompts[0].Text;
  EXPECT_EQ(SResultsNotStored, Text.substr(0, SResultsNotStored.size()));
  EXPECT_GT(Text.size(), SResultsNotStored.size());  // the server's message
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  ASSERT_EQ(2u, F.UnsavedResults().size());
  EXPECT_EQ("1|1|1|стрілець|солдат|Коваль|Олег||АК-74|3|" + F.StaffList().GetItem(0)->GetMarkText() + "|1(3)",
            RowText(F.gridResults, 1));
  EXPECT_TRUE(F.IsActivePage("tshtResults"));
  EXPECT_FALSE(F.Ground().ReadOnly);
  EXPECT_EQ("Ткач Я.", F.Ground().GetDirectionName(0));

  // Still away: the start is refused, and nothing is lost.
  ASSERT_TRUE(StepUntil([&] { return Module->Device(0).Posture == 0 && Module->Device(1).Posture == 0; }));
  ASSERT_TRUE(EnabledAfterIdle(F.actExercisePrepare));
  F.actExercisePrepare->trigger();
  ASSERT_TRUE(StepUntil([&] { return EnabledAfterIdle(F.actExerciseStart); }));
  F.actExerciseStart->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ(SRunNotStarted, Prompter.Prompts[1].Text.substr(0, SRunNotStarted.size()));
  EXPECT_FALSE(SessionParams.Exercise.Active());
  EXPECT_FALSE(F.Ground().ReadOnly);
  EXPECT_EQ(2u, F.UnsavedResults().size());
  // Nor does the window go without them unless the operator says so.
  Prompter.Answer(mrNo);
  EXPECT_FALSE(F.close());
  ASSERT_EQ(3u, Prompter.Prompts.size());
  const std::string Losing = Prompter.Prompts[2].Text;
  EXPECT_EQ("Результати стрільб досі не записано в базу даних", Losing.substr(0, Losing.find(':')));
  EXPECT_EQ("\n\nВи бажаєте продовжити без цих результатів?", Losing.substr(Losing.rfind('\n') - 1));
  EXPECT_EQ("УВАГА", Prompter.Prompts[2].Caption);
  EXPECT_TRUE(F.isVisible());

  // Back: relay 1 is stored as the start of relay 2 goes on.
  ASSERT_TRUE(Server->Restart()) << Server->Error();
  F.actExerciseStart->trigger();
  EXPECT_TRUE(F.UnsavedResults().empty());
  EXPECT_EQ((std::vector<std::string>{"0|Олег|Коваль|1|A|АК-74|стрілець|\"1:3,10\"|3|0|",
                                      "1|Марко|Шевчук|1|P|ПМ|стрілець|\"2:1,10\"|1|0|"}),
            Results());
  ExpectRaised({0});
  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 2; }));
  const std::vector<std::string> All = Results();
  ASSERT_EQ(3u, All.size());
  EXPECT_EQ("2|Ярема|Ткач|1|A|АКМ|снайпер||0|0|", All[2]);
  EXPECT_EQ("1", Completed());
  EXPECT_EQ(3u, Prompter.Prompts.size());
}

// The run ends 20 s + 5 s of travel time after its start, at 24.5 s (the
// rounded seconds reach 25); no poll goes out in its last two seconds. A hit
// half a second before the end is known only from the answers the end
// waits for, and it is in the stored row; the countdown meanwhile shows the
// second that is left, not 00:00:00.
TEST_F(MainWindowRun, AHitJustBeforeTheEndIsInTheResults) {
  StartRange();
  TfrmMain& F = *Form;
  PrepareAndStart();
  const int64_t Start = TTestClock::MsOf(SessionParams.Exercise.StartTime());
  ASSERT_TRUE(StepUntil([&] { return TTestClock::Ms() - Start >= 24000; }));
  ASSERT_TRUE(SessionParams.Exercise.Active());
  F.tmrExerciseCountdownTimer();
  const std::string Countdown = QStr(F.lblExerciseCountdown->text());
  EXPECT_EQ(", до завершення лишилось 00:00:01", Countdown.substr(Countdown.find(", "))) << Countdown;
  Shoot(0, 1);
  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 1; }));
  EXPECT_EQ((std::vector<std::string>{"0|Олег|Коваль|1|A|АК-74|стрілець|\"1:1,10\"|1|0|",
                                      "1|Марко|Шевчук|1|P|ПМ|стрілець||0|0|"}),
            Results());
}

// The end shows as soon as the stop conditions hold: the targets go down
// at once, the countdown gives way to a note, and nothing can be stopped,
// prepared, started or selected while the end waits for the last answers -
// here for target 2, which fell silent, until its asks are over. Then the
// rows are written; the window sends no lowering of its own (which would
// wait for the poll window).
TEST_F(MainWindowRun, TheEndShowsAtOnceWhileTheLastAnswersComeIn) {
  StartRange();
  TfrmMain& F = *Form;
  PrepareAndStart();
  Shoot(0, 2);
  const int64_t Start = TTestClock::MsOf(SessionParams.Exercise.StartTime());
  ASSERT_TRUE(StepUntil([&] { return TTestClock::Ms() - Start >= 23500; }));
  Module->ModifyDevice(1, [](radiosim::TSimDevice& D) { D.Silent = true; });
  Module->ClearFrames();
  ASSERT_TRUE(StepUntil([&] { return Radio->Count("44 FF") == 1; }));
  ASSERT_TRUE(F.Dispatcher().ExerciseEnding());
  EXPECT_EQ("вправу завершено, зчитуються влучання мішеней", QStr(F.lblExerciseCountdown->text()));
  EXPECT_TRUE(F.lblExerciseCountdown->isVisibleTo(&F));
  EXPECT_FALSE(F.tmrExerciseCountdown->isActive());
  for (QAction* A : {F.actExerciseStop, F.actExercisePrepare, F.actExerciseStart, F.actExerciseSelect})
    EXPECT_FALSE(EnabledAfterIdle(A)) << QStr(A->objectName());
  EXPECT_TRUE(F.Ground().ReadOnly);
  EXPECT_TRUE(Results().empty());

  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 1; }));
  EXPECT_EQ((std::vector<std::string>{"0|Олег|Коваль|1|A|АК-74|стрілець|\"1:2,10\"|2|0|",
                                      "1|Марко|Шевчук|1|P|ПМ|стрілець||0|0|"}),
            Results());
  EXPECT_FALSE(F.lblExerciseCountdown->isVisibleTo(&F));
  EXPECT_EQ(1u, Radio->Count("44 FF"));
  EXPECT_EQ(static_cast<size_t>(VekEndAsks), Radio->Count("50 02"));
  EXPECT_TRUE(Prompter.Prompts.empty()) << Prompter.Prompts.front().Text;
}

// Without the radio module the commands of preparing cannot be sent: the
// operator is told.
// Preparing waits out the poll window: from the first round of the wait to
// its end the window shows the busy cursor, the status text and its
// commands greyed, and it keeps repainting; a tab click and a grid click
// given meanwhile are dropped, not applied after the wait. Afterwards all is
// as before, and the same clicks are taken.
TEST_F(MainWindowRun, PreparingShowsItsWaitAndTakesNoClickMeanwhile) {
  StartRange();
  TfrmMain& F = *Form;
  TVekDispatcher& D = F.Dispatcher();
  QTabBar* Tabs = F.pgctlMain->tabBar();
  const int GroundTab = F.pgctlMain->indexOf(F.tshtGround);
  F.ActivatePage("tshtResults");
  F.AppIdle();
  std::vector<QAction*> Enabled;
  for (QAction* A : F.findChildren<QAction*>())
    if (A->isEnabled() && A->isVisible()) Enabled.push_back(A);
  ASSERT_TRUE(F.actExercisePrepare->isEnabled());
  ASSERT_TRUE(F.actAbout->isEnabled());
  // Right after a poll: the command has most of the window to wait out.
  ASSERT_TRUE(StepUntil([&] { return (TTestClock::Now() - D.LastPollTime()) * MSecsPerDay < 500; }));

  int Rounds = 0, Shown = 0, Painted = 0;
  struct TPaints : QObject {
    int& Count;
    explicit TPaints(int& C) : Count(C) {}
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Paint) ++Count;
      return false;
    }
  } Paints(Painted);
  F.lblWait->installEventFilter(&Paints);
  const std::function<void()> Idle = D.OnWaitIdle;
  D.OnWaitIdle = [&] {
    if (Rounds++ == 0) {
      testenv::PostClick(Tabs, Tabs->tabRect(GroundTab).center());
      testenv::PostClick(F.gridResults->viewport(), F.gridResults->visualRect(F.gridResults->model()->index(1, 1)).center());
    }
    const bool Greyed =
        std::none_of(Enabled.begin(), Enabled.end(), [](const QAction* A) { return A->isEnabled(); });
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor &&
        F.lblWait->isVisible() && F.lblWait->text() == QString::fromUtf8("Команда очікує завершення опитування мішеней...") &&
        Greyed)
      ++Shown;
    Idle();
  };
  F.actExercisePrepare->trigger();
  EXPECT_GT(Rounds, 1);
  EXPECT_EQ(Shown, Rounds) << "shown in every round of the wait";
  EXPECT_GT(Painted, 0) << "the status text was painted during the wait";
  D.OnWaitIdle = Idle;

  for (size_t I : {0u, 1u}) EXPECT_NE(std::string::npos, Module->Device(I).CommandLog.find('R'));
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
  EXPECT_TRUE(F.lblWait->isHidden());
  EXPECT_TRUE(F.actAbout->isEnabled());
  ASSERT_TRUE(Radio->Settle());
  EXPECT_TRUE(F.IsActivePage("tshtResults")) << "the tab click was dropped";
  EXPECT_EQ(0, F.GridSelection(F.gridResults).Top) << "the grid click was dropped";

  testenv::PostClick(F.gridResults->viewport(), F.gridResults->visualRect(F.gridResults->model()->index(1, 1)).center());
  testenv::PostClick(Tabs, Tabs->tabRect(GroundTab).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(2, F.GridSelection(F.gridResults).Top);
  EXPECT_TRUE(F.IsActivePage("tshtGround"));
}

TEST_F(MainWindowRun, PreparingWithoutTheRadioReportsTheCommandNotCarriedOut) {
  NewSession(2);
  OpenWindow();
  Form->actExercisePrepareExecute();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Команда не виконана", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
}

// "Скасувати вправу" in the middle of a poll window: every target is
// lowered before the window ends, as at the run's end (the clock stands
// still meanwhile, while a command that waits out the window moves it on),
// the window takes the stop once their answers after the lowering are in,
// nothing is written and the same relay is shot again.
TEST_F(MainWindowRun, OperatorStopLowersAtOnceWritesNothingAndRepeatsTheRelay) {
  StartRange();
  TfrmMain& F = *Form;
  TVekDispatcher& D = F.Dispatcher();
  PrepareAndStart();
  Shoot(0, 2);
  const TDateTime Before = D.LastPollTime();
  ASSERT_TRUE(StepUntil([&] { return D.LastPollTime() != Before; }));
  const TDateTime Polled = D.LastPollTime();
  const int64_t WindowEnd = TTestClock::MsOf(Polled) + D.PollPeriod();
  ASSERT_LT(TTestClock::Ms(), WindowEnd);
  Module->ClearFrames();
  F.actExerciseStop->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !F.Ground().ReadOnly; }));
  EXPECT_LT(TTestClock::Ms(), WindowEnd) << "the stop waited out the poll window";
  EXPECT_EQ(Polled, D.LastPollTime());
  EXPECT_EQ(1u, Radio->Count("44 FF"));
  for (size_t I : {0u, 1u}) EXPECT_EQ(2, Module->Device(I).Posture) << "descending: " << I;
  for (const char* Ask : {"50 01", "50 02"}) EXPECT_EQ(1u, Radio->Count(Ask)) << Ask;
  EXPECT_FALSE(F.lblExerciseCountdown->isVisibleTo(&F));
  EXPECT_FALSE(SessionParams.Exercise.Active());
  EXPECT_FALSE(D.ExerciseEnding());
  EXPECT_TRUE(Prompter.Prompts.empty()) << Prompter.Prompts.front().Text;
  EXPECT_TRUE(StepUntil([&] { return Module->Device(0).Posture == 0 && Module->Device(1).Posture == 0; }));
  EXPECT_EQ(0, F.CurrentRelay());
  EXPECT_FALSE(F.StaffList().GetItem(0)->Completed);
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ("Коваль О.", F.Ground().GetDirectionName(0));
  // The same relay runs again.
  PrepareAndStart();
  ASSERT_TRUE(StepUntil([&] { return F.CurrentRelay() == 1; }));
  EXPECT_EQ(2u, Results().size());
}

// Names, job titles and hit lists with quotes, backslashes and commas are
// stored as they are: every value of the row is bound.
TEST_F(MainWindowRun, ResultRowsStoreTextsAsTheyAre) {
  NewSession(2);
  OpenWindow();
  TVekStaffItem& A = *Form->StaffList().GetItem(0);
  TVekStaffItem& B = *Form->StaffList().GetItem(1);
  A.LastName = "Д\"Арк'о";
  A.JobTitle = "стрілець \\ (старший)";
  A.HitTargets = {{1, 2, 10}, {3, 1, 5}};
  A.Mark = rmMiddle;
  A.StartTime = EncodeDateTime(2025, 3, 20, 12, 5, 7, 0);
  B.RankName = "невідоме звання";
  Form->WriteRelayResults();
  EXPECT_EQ((std::vector<std::string>{
                "0|Олег|Д\"Арк'о|1|A|АК-74|стрілець \\ (старший)|\"1:2,10\";\"3:1,5\"|2|0|",
                "1|Марко|Шевчук|0|P|ПМ|стрілець||0|0|"}),
            Results());
  EXPECT_EQ("2025-03-20 12:05:07", Value("select StartTime from `Result` where Seq=0"));
  EXPECT_EQ("0", Completed());

  // A shooter of a full range who hit every one of 25 targets numbered
  // above 200, five times each: a hit list of 25 items, 300 characters.
  A.HitTargets.clear();
  for (int T = 0; T < 25; ++T) A.HitTargets.push_back({static_cast<uint8_t>(230 + T), 5, 10});
  std::string Hits;
  HitTargetsToStr(Hits, A.HitTargets);
  ASSERT_GT(Hits.size(), 255u);
  A.StartTime = EncodeDateTime(2025, 3, 20, 12, 6, 0, 0);
  B.StartTime = A.StartTime;
  Form->WriteRelayResults();
  EXPECT_EQ(Hits, Value("select HitTagets from `Result` where Seq=0 and StartTime='2025-03-20 12:06:00'"));
}

TEST_F(MainWindowRun, CountdownTexts) {
  NewSession(2);
  OpenWindow();
  TVekExercise& E = SessionParams.Exercise;
  // Travelling: a target of 5 s travel time stands on direction 1, and the
  // time-out ends the run that much later. Without the time-out among the
  // stop conditions the duration ends nothing.
  const struct {
    int Duration;
    bool Travelling, Timeout;
    int64_t ElapsedMs;
    const char* Text;
  } Cases[] = {
      {20, false, true, 5000, "вправу почато в 12:00:00, до завершення лишилось 00:00:15"},
      {90, false, true, 15000, "вправу почато в 12:00:00, до завершення лишилось 00:01:15"},
      {20, false, true, 25000, "вправу почато в 12:00:00, до завершення лишилось 00:00:00"},
      {0, false, true, 65000, "вправу почато в 12:00:00, триває00:01:05"},
      {20, true, true, 5000, "вправу почато в 12:00:00, до завершення лишилось 00:00:20"},
      {20, true, true, 22000, "вправу почато в 12:00:00, до завершення лишилось 00:00:03"},
      {20, true, false, 15000, "вправу почато в 12:00:00, до завершення лишилось 00:00:05"},
      {20, true, false, 25000, "вправу почато в 12:00:00, триває00:00:25"},
  };
  const TVekExerciseStopOnSet StopOn = E.StopOn;
  for (const auto& C : Cases) {
    TTestClock::Ms() = 0;
    E.Duration = C.Duration;
    E.StopOn = C.Timeout ? StopOn : VekSetOf(esoHitAll);
    TVekGround& G = Form->Ground();
    {
      TVekTargetsLock L(G.Lock());
      if (C.Travelling && !G.FindTargetByAddress(1)) G.CreateTarget(1, 0x2001);
      if (!C.Travelling) delete G.FindTargetByAddress(1);
    }
    E.Start();
    TTestClock::Advance(C.ElapsedMs);
    Form->tmrExerciseCountdownTimer();
    EXPECT_EQ(C.Text, QStr(Form->lblExerciseCountdown->text())) << C.ElapsedMs;
    E.SetActive(false);
  }
  E.StopOn = StopOn;
}

}  // namespace
