// The main window offscreen on the private server: its creation and pages by
// session mode, the radio link's state in the status bar against the
// simulated radio module, the close questions and what they keep or delete,
// a continued session's stored results and the change of exercise.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MainWindowTest.h"
#include "vekGroundWidget.h"
#include "vekMainTargets.h"
#include "vekSettings.h"
#include "vekVersionInfo.h"

namespace {

using testenv::TPromptKind;

std::string Str(const QString& S) { return S.toStdString(); }

class MainWindow : public TMainWindowTest {};

TEST_F(MainWindow, CreationShowsThePagesBySessionMode) {
  for (const bool Expert : {false, true}) {
    SCOPED_TRACE(Expert ? "expert" : "plain");
    NewSession(2, Expert);
    OpenWindow();
    TfrmMain& F = *Form;
    std::string Title;
    GetApplicationTitle(Title);
    EXPECT_FALSE(Title.empty());
    EXPECT_EQ(Title + " - Автомат, Пістолет: Контрольна вправа", Str(F.windowTitle()));

    const std::vector<std::pair<std::string, std::string>> Pages = {
        {"tshtStaff", "Особовий склад і напрямки"}, {"tshtGround", "Полігон"},     {"tshtTargets", "Мішені"},
        {"tshtResults", "Результати"},              {"tshtResultsLog", "Журнал"}, {"tshtPurposes", "Призначення"},
        {"tshtLink", "Зчеплення"},                  {"tshtTest", "Тест підйомників"}};
    // Out of expert mode the test page has no tab.
    ASSERT_EQ(static_cast<int>(Pages.size()) - (Expert ? 0 : 1), F.pgctlMain->count());
    for (int I = 0; I < F.pgctlMain->count(); ++I) {
      EXPECT_EQ(Pages[I].first, Str(F.pgctlMain->widget(I)->objectName()));
      EXPECT_EQ(Pages[I].second, Str(F.pgctlMain->tabText(I)));
    }
    EXPECT_TRUE(F.IsActivePage("tshtStaff"));
    EXPECT_EQ(Expert, F.pgctlMain->isTabVisible(7));
    EXPECT_EQ(Expert, F.actGearSettings->isVisible());
    EXPECT_EQ(Expert ? Qt::CustomContextMenu : Qt::NoContextMenu, F.pnlInfo->contextMenuPolicy());
    EXPECT_EQ(&F.Ground(), &F.findChild<TVekGroundWidget*>("Ground")->Ground());

    // The tool bar, in order, and the help action without a button.
    std::vector<std::string> Buttons;
    for (QAction* A : F.tbrMain->actions()) Buttons.push_back(Str(A->objectName()));
    EXPECT_EQ((std::vector<std::string>{"actExerciseStart", "actExerciseStop", "actExercisePrepare", "actResultReport",
                                        "actAbout", "actExerciseSelect"}),
              Buttons);
    EXPECT_EQ("Довідка", Str(F.findChild<QAction*>("actHelp")->text()));

    // The shooters of the sub-unit in their order, on the directions of the
    // first relay; nobody has shot.
    ASSERT_EQ(3, F.gridStaff->model()->rowCount());
    EXPECT_EQ("1|1|1|стрілець|солдат|АК-74|Коваль|Олег|", RowText(F.gridStaff, 1));
    EXPECT_EQ("3|2|1|снайпер|солдат|АКМ|Ткач|Ярема|", RowText(F.gridStaff, 3));
    EXPECT_EQ("3|2|1|снайпер|солдат|Ткач|Ярема||АКМ|-|-|-", RowText(F.gridResults, 3));
    EXPECT_EQ("Коваль О.", F.Ground().GetDirectionName(0));
    EXPECT_EQ("Шевчук М.", F.Ground().GetDirectionName(1));
    EXPECT_EQ(0, F.CurrentRelay());
    Form.reset();
    ResetSessionParams();
  }
}

TEST_F(MainWindow, ContinuedSessionTakesItsStoredResults) {
  NewSession(2);
  // Stored in another order than the sub-unit's, and one shooter who has
  // left the sub-unit since.
  StoreResult(0, "Ярема", "Ткач", 1, "1:2,10", 2);
  StoreResult(1, "Олег", "Коваль", 1, "2:1,10", 1);
  StoreResult(2, "Степан", "Бойко", 1, "", 0);
  OpenWindow();
  TfrmMain& F = *Form;
  EXPECT_EQ(1, F.CurrentRelay());
  ASSERT_EQ(4, F.gridResults->model()->rowCount());
  EXPECT_EQ("Ткач", F.StaffList().GetItem(0)->LastName);
  EXPECT_EQ("Коваль", F.StaffList().GetItem(1)->LastName);
  EXPECT_EQ("Бойко", F.StaffList().GetItem(2)->LastName);
  EXPECT_EQ(-1, F.StaffList().GetItem(2)->StaffID);
  EXPECT_EQ("Шевчук", F.StaffList().GetItem(3)->LastName);
  EXPECT_TRUE(F.StaffList().GetItem(2)->Completed);
  EXPECT_FALSE(F.StaffList().GetItem(3)->Completed);
  // The second relay stands on the directions: Бойко has shot already.
  EXPECT_EQ("Бойко С.", F.Ground().GetDirectionName(0));
  EXPECT_EQ("Шевчук М.", F.Ground().GetDirectionName(1));
  EXPECT_EQ("2|1|2|стрілець|солдат|Коваль|Олег||АК-74|" + std::string("1|") +
                F.StaffList().GetItem(1)->GetMarkText() + "|" + F.StaffList().GetItem(1)->GetHitTargetsText(),
            RowText(F.gridResults, 2));
  EXPECT_EQ("-", Str(F.gridResults->model()->index(3, 10).data().toString()));
}

TEST_F(MainWindow, GearStatusFollowsTheRadioLink) {
  NewSession(2, true);
  // No module on the port: searching.
  OpenWindow();
  EXPECT_EQ("Пошук модуля управління мішенями...", Str(Form->lblInfo->text()));
  EXPECT_EQ(0xC0DCC0u, Form->InfoColor());
  EXPECT_TRUE(Form->GearSearched());
  Form.reset();

  StartRadio(2);
  OpenWindow();
  TfrmMain& F = *Form;
  // The channel is the module's answer to "ID": the control device's channel.
  const auto FoundOn = [&](const std::string& Channel) {
    return "Модуль управління мішенями знайдено. порт: " + Radio->Link + ", швидкість: 115200, " + Channel +
           ", назва: Vek-Gear Sim - 2.5";
  };
  const std::string Found = FoundOn("канал: 12");
  ASSERT_TRUE(StepUntil([&] { return Str(F.lblInfo->text()) == Found; })) << Str(F.lblInfo->text());
  EXPECT_EQ(0x20000000u, F.InfoColor());
  EXPECT_TRUE(EnabledAfterIdle(F.actGearSettings));

  // Lost after it was found: the yellow warning, never the search again.
  ASSERT_TRUE(Radio->ClosePort());
  ASSERT_TRUE(StepUntil([&] { return F.InfoColor() == 0x00FFFFu; })) << Str(F.lblInfo->text());
  EXPECT_EQ("Відсутній зв’язок з модулем управління мішенями. Перевірте підключення...", Str(F.lblInfo->text()));
  EXPECT_FALSE(EnabledAfterIdle(F.actGearSettings));
  Radio->ReopenPort();
  ASSERT_TRUE(StepUntil([&] { return Str(F.lblInfo->text()) == Found; })) << Str(F.lblInfo->text());

  // A new channel of the control device shows once the module is
  // identified on it.
  ASSERT_TRUE(F.Dispatcher().Gear().SetGearChannel(21));
  ASSERT_TRUE(StepUntil([&] { return Str(F.lblInfo->text()) == FoundOn("канал: 21"); })) << Str(F.lblInfo->text());

  // A control device in network id mode shows the id in hexadecimal.
  radiosim::TSimControl C = Module->Control();
  C.ChannelLimit = 100;
  C.Channel = 0x0013A20040A1B2C3ull;
  Module->SetControl(C);
  ASSERT_TRUE(Radio->ClosePort());
  ASSERT_TRUE(StepUntil([&] { return F.InfoColor() == 0x00FFFFu; }));
  Radio->ReopenPort();
  ASSERT_TRUE(StepUntil([&] { return Str(F.lblInfo->text()) == FoundOn("мережа: 13A20040A1B2C3"); }))
      << Str(F.lblInfo->text());
}

// Whether another thread finds the range view's lock taken.
bool LockedElsewhere(std::recursive_mutex& Lock) {
  bool Got = false;
  std::thread([&] {
    Got = Lock.try_lock();
    if (Got) Lock.unlock();
  }).join();
  return !Got;
}

// In expert mode with the control device found, a double click on the
// module's state and the status bar's menu item open the control device's
// settings, the range view locked while they are open and free again
// afterwards. Without the device, or without expert mode, neither opens
// anything.
TEST_F(MainWindow, InfoDoubleClickAndGearMenuOpenTheControlDeviceSettings) {
  for (const bool Expert : {false, true}) {
    SCOPED_TRACE(Expert ? "expert" : "plain");
    NewSession(2, Expert);
    StartRadio(2);
    OpenWindow();
    TfrmMain& F = *Form;
    F.show();
    ASSERT_TRUE(StepUntil([&] { return Ready(1) && Ready(2) && Str(F.lblInfo->text()).rfind("Модуль", 0) == 0; }));
    if (!Expert) {
      const testenv::TNoModal None;
      QTest::mouseDClick(F.lblInfo, Qt::LeftButton);
      EXPECT_FALSE(F.actGearSettings->isEnabled());
      EXPECT_EQ(0, None.Seen());
      Form.reset();
      Radio.reset();
      ResetSessionParams();
      continue;
    }
    int Opened = 0;
    const auto Expect = [&] {
      testenv::OnModal<TfrmSettings>([&](TfrmSettings& D) {
        ++Opened;
        EXPECT_EQ("Для Пристрою Керування", Str(D.lblTargets->text()));
        EXPECT_FALSE(D.pnlTargetID->isVisibleTo(&D));
        EXPECT_FALSE(D.pnlSensor->isVisibleTo(&D));
        EXPECT_EQ("12", Str(D.lblChannelOrig->text()));
        EXPECT_TRUE(LockedElsewhere(F.Ground().Lock()));
        D.reject();
      });
    };
    Expect();
    QTest::mouseDClick(F.lblInfo, Qt::LeftButton);
    EXPECT_EQ(1, Opened);
    EXPECT_TRUE(WaitUntil([&] { return !LockedElsewhere(F.Ground().Lock()); }));

    ASSERT_TRUE(EnabledAfterIdle(F.actGearSettings));
    emit F.pnlInfo->customContextMenuRequested(QPoint(4, 4));
    ASSERT_TRUE(F.pmnuGear->isVisible());
    ASSERT_EQ(1, F.pmnuGear->actions().size());
    QAction* Item = F.pmnuGear->actions()[0];
    EXPECT_EQ("Налаштування...", Str(Item->text()));
    Expect();
    QTest::mouseClick(F.pmnuGear, Qt::LeftButton, {}, F.pmnuGear->actionGeometry(Item).center());
    EXPECT_EQ(2, Opened);
    EXPECT_TRUE(WaitUntil([&] { return !LockedElsewhere(F.Ground().Lock()); }));

    // The device lost: nothing opens.
    ASSERT_TRUE(Radio->ClosePort());
    ASSERT_TRUE(StepUntil([&] { return F.InfoColor() == 0x00FFFFu; }));
    const testenv::TNoModal None;
    QTest::mouseDClick(F.lblInfo, Qt::LeftButton);
    EXPECT_EQ(0, None.Seen());
    EXPECT_EQ(2, Opened);
  }
}

// What closing asks and what it leaves of the session; a heater level
// changed on the track bar reaches the Session row whenever the session
// stays, also when closing is cancelled.
TEST_F(MainWindow, CloseQuestionsKeepOrDeleteTheSession) {
  const std::string Unfinished =
      "Поточний сеанс стрільб не завершено.\r\rЯкщо не зберегти сеанс, то всі поточні результати стрільб буде "
      "видалено!\r\rВи бажаєте зберегти сеанс щоб відновити його під час наступного запуску програми?";
  const std::string Plain = "Ви впевнені, що бажаєте закрити програму?";
  const struct {
    const char* Name;
    int Shot;  // stored results
    TModalResult Answer;
    std::string Question;
    bool Closed, Kept;
  } Cases[] = {
      {"nobody shot, yes", 0, mrYes, Plain, true, false},
      {"nobody shot, no", 0, mrNo, Plain, false, true},
      {"unfinished, keep", 1, mrYes, Unfinished, true, true},
      {"unfinished, delete", 1, mrNo, Unfinished, true, false},
      {"unfinished, cancel", 1, mrCancel, Unfinished, false, true},
      {"completed, yes", 3, mrYes, Plain, true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewSession(2);
    const int ID = SessionParams.SessionID;
    const char* Names[][2] = {{"Олег", "Коваль"}, {"Марко", "Шевчук"}, {"Ярема", "Ткач"}};
    for (int I = 0; I < C.Shot; ++I) StoreResult(I, Names[I][0], Names[I][1], 1);
    OpenWindow();
    const std::string Where = " where idSession=" + std::to_string(ID);
    Form->show();
    Form->findChild<QSlider*>("trbrHeaterLevel")->setValue(90);
    EXPECT_EQ(90, SessionParams.HeaterLevel());
    EXPECT_EQ("127", Value("select HeaterLevel from `Session`" + Where)) << "written only at close";
    Prompter.Prompts.clear();
    Prompter.Answer(C.Answer);
    EXPECT_EQ(C.Closed, Form->close());
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ(C.Question, Prompter.Prompts[0].Text);
    EXPECT_EQ(C.Shot == 1 ? "УВАГА" : "Запит", Prompter.Prompts[0].Caption);
    if (C.Shot == 1) {
      EXPECT_EQ(mbYes | mbNo | mbCancel, Prompter.Prompts[0].Buttons);
    }
    EXPECT_EQ(C.Kept ? "1" : "0", Value("select count(*) from `Session`" + Where));
    if (C.Kept) {
      EXPECT_EQ("90", Value("select HeaterLevel from `Session`" + Where));
    }
    EXPECT_EQ(std::to_string(C.Kept ? C.Shot : 0), Value("select count(*) from `Result`" + Where));
    Form.reset();
    ResetSessionParams();
  }
}

// The change of exercise restarts the program and closes without asking more.
TEST_F(MainWindow, ChangeOfExerciseRestartsTheProgram) {
  for (const int Shot : {0, 1}) {
    SCOPED_TRACE(Shot);
    NewSession(2);
    const int ID = SessionParams.SessionID;
    if (Shot) StoreResult(0, "Олег", "Коваль", 1);
    OpenWindow();
    Form->show();
    Prompter.Prompts.clear();
    Dialogs.Started.clear();
    Prompter.Answer(mrYes);
    Form->actExerciseSelect->setEnabled(true);
    Form->actExerciseSelect->trigger();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
    EXPECT_EQ("Буде виконано закриття поточного сеансу.\r" + Form->StaffList().GetUnfinishedWarning() +
                  "\rВи впевнені що бажаєте продовжити?",
              Prompter.Prompts[0].Text);
    EXPECT_EQ(Shot != 0, !Form->StaffList().GetUnfinishedWarning().empty());
    ASSERT_EQ(1u, Dialogs.Started.size());
    EXPECT_EQ(std::vector<std::string>{"--reload"}, Dialogs.Started[0].Params);
    EXPECT_FALSE(Dialogs.Started[0].Wait);
    EXPECT_TRUE(Form->ForcedClose());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Shot ? "1" : "0", Value("select count(*) from `Session` where idSession=" + std::to_string(ID)));
    Form.reset();
    ResetSessionParams();
  }
}

// The staff page in the window: the actions' states by the idle handler,
// the keys, the right click, and the directions renamed after a move.
TEST_F(MainWindow, StaffPageMovesShootersOfTheRelaysToCome) {
  NewSession(2);
  StoreResult(0, "Олег", "Коваль", 1);
  StoreResult(1, "Марко", "Шевчук", 1);
  Exec("insert into Soldier (idSoldier, idRank, JobTitle, FirstName, MiddleName, LastName) values "
       "(5, 1, 'стрілець', 'Петро', '', 'Гнатюк')");
  Exec("insert into Staff (idStaff, idSoldier, idSubUnit, idWeaponType, WeaponModel, Seq) values (5, 5, 1, 'A', 'АК-74', 4)");
  OpenWindow();
  TfrmMain& F = *Form;
  F.show();
  ASSERT_EQ(1, F.CurrentRelay());
  ASSERT_EQ("Ткач Я.", F.Ground().GetDirectionName(0));

  F.SetGridSelection(F.gridStaff, {3, 3});
  EXPECT_FALSE(EnabledAfterIdle(F.actStaffUp));
  EXPECT_TRUE(F.actStaffDown->isEnabled());
  // Ctrl+Down moves Ткач below Гнатюк; the directions follow.
  F.gridStaff->setFocus();
  QTest::keyClick(F.gridStaff, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ("Гнатюк", F.StaffList().GetItem(2)->LastName);
  EXPECT_EQ((TVekRowRange{4, 4}), F.GridSelection(F.gridStaff));
  EXPECT_EQ("Гнатюк П.", F.Ground().GetDirectionName(0));
  EXPECT_EQ("Ткач Я.", F.Ground().GetDirectionName(1));
  EXPECT_FALSE(EnabledAfterIdle(F.actStaffDown));
  EXPECT_TRUE(F.actStaffUp->isEnabled());
  QTest::keyClick(F.gridStaff, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ("Ткач", F.StaffList().GetItem(2)->LastName);
  // Nothing moves into the relay shot.
  F.actStaffUp->trigger();
  F.actStaffFirst->trigger();
  EXPECT_EQ("Коваль", F.StaffList().GetItem(0)->LastName);
  EXPECT_EQ("Ткач", F.StaffList().GetItem(2)->LastName);
  // "Останній" on a selection from the relay shot moves only the rest.
  F.SetGridSelection(F.gridStaff, {2, 3});
  F.actStaffLast->trigger();
  EXPECT_EQ("Гнатюк", F.StaffList().GetItem(2)->LastName);
  EXPECT_EQ("Ткач", F.StaffList().GetItem(3)->LastName);
  EXPECT_EQ((TVekRowRange{4, 4}), F.GridSelection(F.gridStaff));
  EXPECT_EQ("Шевчук", F.StaffList().GetItem(1)->LastName);

  // A right click outside the selection selects the clicked row alone; one
  // inside it leaves the selection.
  F.pgctlMain->setCurrentWidget(F.tshtStaff);
  F.SetGridSelection(F.gridStaff, {3, 4});
  const QRect Row2 = F.gridStaff->visualRect(F.gridStaff->model()->index(1, 3));
  QTest::mouseClick(F.gridStaff->viewport(), Qt::RightButton, {}, Row2.center());
  EXPECT_EQ((TVekRowRange{2, 2}), F.GridSelection(F.gridStaff));
  F.SetGridSelection(F.gridStaff, {1, 3});
  QTest::mouseClick(F.gridStaff->viewport(), Qt::RightButton, {}, Row2.center());
  EXPECT_EQ((TVekRowRange{1, 3}), F.GridSelection(F.gridStaff));
}

// The report button is there on the results page only, beside the stop
// button; the tool bar drops captions as the window narrows.
TEST_F(MainWindow, ToolBarFollowsThePageAndTheWidth) {
  NewSession(2);
  OpenWindow();
  TfrmMain& F = *Form;
  F.showNormal();
  auto Caption = [&](QAction* A) {
    return qobject_cast<QToolButton*>(F.tbrMain->widgetForAction(A))->toolButtonStyle() != Qt::ToolButtonIconOnly;
  };
  auto Width = [&](int W) {
    F.resize(W, 600);
    ASSERT_EQ(W, F.width());
    F.FormResize();
  };
  F.AppIdle();
  EXPECT_FALSE(F.actResultReport->isVisible());
  F.ActivatePage("tshtResults");
  F.AppIdle();
  EXPECT_TRUE(F.actResultReport->isVisible());
  std::vector<std::string> Buttons;
  for (QAction* A : F.tbrMain->actions()) Buttons.push_back(Str(A->objectName()));
  EXPECT_EQ((std::vector<std::string>{"actExerciseStart", "actExerciseStop", "actResultReport", "actExercisePrepare",
                                      "actAbout", "actExerciseSelect"}),
            Buttons);

  const struct {
    int Width;
    bool Report;
    bool About, ReportCaption, Start;
  } Cases[] = {
      {1000, true, true, true, true},   {890, true, false, true, true},  {820, true, false, false, true},
      {880, false, true, true, true},   {810, false, false, true, true}, {780, true, false, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Width);
    F.ActivatePage(C.Report ? "tshtResults" : "tshtStaff");
    F.AppIdle();
    Width(C.Width);
    EXPECT_EQ(C.About, Caption(F.actAbout));
    if (C.Report) {
      EXPECT_EQ(C.ReportCaption, Caption(F.actResultReport));
    }
    EXPECT_EQ(C.Start, Caption(F.actExerciseStart));
    EXPECT_EQ(!C.Start, F.tbrMain->widgetForAction(F.actExerciseStart)->property("ShowHint").toBool());
  }
}

// While the lifter test runs the page stays and the window stays open.
TEST_F(MainWindow, LifterTestHoldsThePageAndTheWindow) {
  NewSession(2, true);
  OpenWindow();
  TfrmMain& F = *Form;
  F.show();
  F.ActivatePage("tshtTest");
  F.SetTestRunning(true);
  F.pgctlMain->setCurrentWidget(F.tshtStaff);
  EXPECT_TRUE(F.IsActivePage("tshtTest"));
  EXPECT_FALSE(F.close());
  EXPECT_TRUE(Prompter.Prompts.empty());
  F.SetTestRunning(false);
  F.ActivatePage("tshtStaff");
  EXPECT_TRUE(F.IsActivePage("tshtStaff"));
}

}  // namespace
