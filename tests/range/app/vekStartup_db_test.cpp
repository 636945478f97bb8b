// The range program's start-up session on the private test server,
// offscreen: a new session set up in the dialog, an unfinished one
// continued, continued after setting it up again, declined, and a failed
// connection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>

#include <string>
#include <vector>

#include "AppDbTest.h"
#include "ModalDriver.h"
#include "vekInit.h"
#include "vekSession.h"
#include "vekStartup.h"

namespace {

using testenv::TPromptKind;

// Expected question for the seeded session 7: its unit, sub-unit, exercise, start time to the
// minute, heater state, direction count and head of shooting, on \r-separated lines.
const std::string SUnfinishedQuestion =
    "Попередній сеанс стрільб не був завершений.\r"
    "В/ч А0001\rпідрозділ: 1 взвод\rвправа: Мехвзвод\rчас початку стрільб: 2025-03-20 09:10\r"
    "підсвітлення: вимкнено\rкількість напрямків: 3\rкерівник стрільб: Коваленко\r\r"
    "Чи бажаєте продовжити попередній незавершений сеанс?";

class StartupTest : public TAppDbTest {
 protected:
  void SetUp() override {
    TAppDbTest::SetUp();
    if (HasFatalFailure()) return;
    // Two exercises, one per type code, so the exercise list has entries for the seeded sessions'
    // type.
    SeedSetUpChoices();
    AddExercise("Мехвзвод", "G:M", "*", nullptr);
    AddExercise("Танкісти", "G:T", "*", nullptr);
    ASSERT_FALSE(Settings().Socket.empty());
    // A correct password by default. AFailedConnectionEndsTheStartWithoutTheDialog rewrites the
    // file with a wrong one. The start-up then connects the Start module below.
    WriteConfig(Settings().Password);
    // The start-up connects a data module of its own from the file.
    dmoMain = &Start;
  }

  void WriteConfig(const std::string& Password) {
    testenv::WriteFileBytes(ConfigFile, "[DB]\nHost=localhost\nDatabase=" + DbName() +
                                            "\nOptions=socket=" + Settings().Socket + "\nUser=" +
                                            Settings().User + "\nPasswd=" + Password + "\n");
    // The file holds the password in plain text, so only its owner may read it.
    chmod(ConfigFile.c_str(), 0600);
  }

  // Session 3, completed, with one result; session 7 (the newest), not
  // completed, with two results.
  void SeedSessions() {
    // Session 7 is the newest by id and by start time, and the only one not completed. Its heater
    // level 90, three directions, start target 5 and expert mode are checked once it is continued.
    Exec("insert into `Session` (idSession, idSubUnitType, UnitName, SubUnitName, ExerciseCaption, StartTime, "
         "LocalityName, ImitationFlags, HeaterLevel, DirectionsCount, StartTargetID, HeadShootingName, "
         "OperatorName, ExpertMode, Completed) values "
         "(3, 1, 'В/ч А0001', '1 взвод', 'Мехвзвод', '2025-03-19 09:00:00', 'Kyiv', 0, 100, 2, 1, 'Бойко', "
         "'Мороз', 0, 1), "
         "(7, 1, 'В/ч А0001', '1 взвод', 'Мехвзвод', '2025-03-20 09:10:00', 'Kyiv', 0, 90, 3, 5, 'Коваленко', "
         "'Мороз', 1, 0)");
    // Session 7 has two results, which show whether continuing keeps them and declining deletes
    // them.
    Exec("insert into Result (idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, StartTime, FirstName, "
         "MiddleName, LastName, HitTagets, Mark, AmmoCount, Comment) values "
         "(3, 1, 'стрілець', 'A', 'АК-74', 1, '2025-03-19 09:05:00', 'Олег', '', 'Коваль', '', 4, 30, ''), "
         "(7, 1, 'стрілець', 'A', 'АК-74', 1, '2025-03-20 09:15:00', 'Олег', '', 'Коваль', '', 5, 30, ''), "
         "(7, 1, 'стрілець', 'P', 'ПМ', 2, '2025-03-20 09:20:00', 'Марко', '', 'Шевчук', '', 3, 8, '')");
  }

  // The sessions' id, exercise and completion, by id.
  std::vector<std::string> Sessions() {
    return Rows("select idSession, ExerciseCaption, Completed from `Session` order by idSession");
  }
  std::vector<std::string> ResultSessions() { return Rows("select idSession from Result order by idSession"); }

  testenv::TempDir Tmp;
  const std::string ConfigFile = Tmp / "Krovel.config";
  // The data module the start-up connects, checked after each test.
  TdmoMain Start;
};

TEST_F(StartupTest, NewSessionsAreSetUpInTheDialog) {
  // An empty table, then a completed newest session: no question, the dialog.
  for (const bool First : {true, false}) {
    SCOPED_TRACE(First ? "no session" : "a completed session");
    // The handler runs when the set-up dialog is shown modally and must close it.
    testenv::OnModal<TfrmInit>([First](TfrmInit& F) {
      if (First) {
        Choose(F.cmbUnit, "В/ч А0001");
        Choose(F.cmbSubUnit, "1 взвод");
        Choose(F.cmbExercise, "Мехвзвод");
        Choose(F.cmbHeadShooting, "Бойко");
        Choose(F.cmbOperator, "Мороз");
        // Four directions mark the new row, which is then found by exercise and direction count.
        F.sedtDirections->setValue(4);
      }
      // The second time the last choices are offered again.
      EXPECT_TRUE(F.bbtnOK->isEnabled());
      F.bbtnOK->click();
    });
    ASSERT_EQ(TStartResult::Ready, StartSession(ConfigFile));
    EXPECT_TRUE(Prompter.Prompts.empty());
    EXPECT_EQ("Мехвзвод", SessionParams.Exercise.Name);
    EXPECT_EQ(4, SessionParams.DirectionsCount);
    // The id handed back is that of the row just inserted.
    EXPECT_EQ(std::to_string(SessionParams.SessionID),
              Value("select max(idSession) from `Session` where ExerciseCaption='Мехвзвод' and DirectionsCount=4"));
    // Completing every row makes the newest session a completed one for the second pass, so no
    // question is asked.
    Exec("update `Session` set Completed=1");
  }
  EXPECT_EQ(2u, Sessions().size());
  EXPECT_TRUE(Start.DBConnection.Connected());
  // The dialog has stored its choices on the way out.
  EXPECT_NE(std::string::npos, testenv::ReadFileBytes(UserConfigFile).find("ExerciseName=Мехвзвод"));
}

TEST_F(StartupTest, AnUnfinishedSessionIsContinuedUnderItsRow) {
  SeedSessions();
  Prompter.Answer(mrYes);
  {
    // Within this scope the start must not open the set-up dialog.
    const testenv::TNoModal NoDialog;
    ASSERT_EQ(TStartResult::Ready, StartSession(ConfigFile));
  }
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(SUnfinishedQuestion, Prompter.Prompts[0].Text);
  EXPECT_EQ("Попередній сеанс", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
  // Every parameter comes from row 7, not from the dialog's defaults.
  EXPECT_EQ(7, SessionParams.SessionID);
  EXPECT_EQ(90, SessionParams.HeaterLevel());
  EXPECT_EQ(3, SessionParams.DirectionsCount);
  EXPECT_EQ(5, SessionParams.StartTargetID);
  EXPECT_TRUE(SessionParams.ExpertMode);
  EXPECT_EQ("Мехвзвод", SessionParams.Exercise.Name);
  // Nothing inserted, nothing deleted.
  EXPECT_EQ((std::vector<std::string>{"3|Мехвзвод|1", "7|Мехвзвод|0"}), Sessions());
  EXPECT_EQ((std::vector<std::string>{"3", "7", "7"}), ResultSessions());
}

TEST_F(StartupTest, AContinuedSessionThatNoLongerFitsIsSetUpAgain) {
  SeedSessions();
  // The exercise caption no longer names a known exercise, so loading session 7 fails after the
  // operator answers yes.
  Exec("update `Session` set ExerciseCaption='Знята' where idSession=7");
  // Cancelled, then set up: the row keeps its id and takes the new choices.
  for (const bool Ok : {false, true}) {
    SCOPED_TRACE(Ok);
    Prompter.Prompts.clear();
    Prompter.Answer(mrYes);
    testenv::OnModal<TfrmInit>([Ok](TfrmInit& F) {
      // The unknown exercise is not preselected, and OK stays disabled until one is chosen.
      EXPECT_EQ("", F.cmbExercise->currentText().toStdString());
      EXPECT_FALSE(F.bbtnOK->isEnabled());
      // Rejecting the dialog ends the start as Declined and leaves row 7 as it was.
      if (!Ok) return F.reject();
      Choose(F.cmbExercise, "Мехвзвод");
      F.sedtDirections->setValue(6);
      F.bbtnOK->click();
    });
    EXPECT_EQ(Ok ? TStartResult::Ready : TStartResult::Declined, StartSession(ConfigFile));
    // First the question, then the load error.
    ASSERT_EQ(2u, Prompter.Prompts.size());
    EXPECT_EQ("Попередній сеанс", Prompter.Prompts[0].Caption);
    EXPECT_EQ("Не вдалось завантажити попередній сеанс", Prompter.Prompts[1].Text);
    EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[1].Caption);
    EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[1].Kind);
    // When set up again, row 7 is updated in place instead of a new row being added.
    EXPECT_EQ((std::vector<std::string>{"3|Мехвзвод|1", Ok ? "7|Мехвзвод|0" : "7|Знята|0"}), Sessions());
  }
  EXPECT_EQ(7, SessionParams.SessionID);
  // The direction count changes to 6, while the heater level and head of shooting keep row 7's
  // values.
  EXPECT_EQ("6|90|Коваленко", Value("select concat_ws('|', DirectionsCount, HeaterLevel, HeadShootingName) "
                                    "from `Session` where idSession=7"));
  EXPECT_EQ("Мехвзвод", SessionParams.Exercise.Name);
  EXPECT_EQ((std::vector<std::string>{"3", "7", "7"}), ResultSessions());
}

TEST_F(StartupTest, ADeclinedSessionIsDeletedBeforeTheDialog) {
  SeedSessions();
  Prompter.Answer(mrNo);
  std::vector<std::string> SessionsInDialog, ResultsInDialog;
  // The tables are captured while the dialog is open, which shows that the deletion happened
  // before it appeared.
  testenv::OnModal<TfrmInit>([&](TfrmInit& F) {
    SessionsInDialog = Sessions();
    ResultsInDialog = ResultSessions();
    F.reject();
  });
  EXPECT_EQ(TStartResult::Declined, StartSession(ConfigFile));
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(SUnfinishedQuestion, Prompter.Prompts[0].Text);
  // The older, completed session stays.
  const std::vector<std::string> Left{"3|Мехвзвод|1"};
  EXPECT_EQ(Left, SessionsInDialog);
  EXPECT_EQ(std::vector<std::string>{"3"}, ResultsInDialog);
  EXPECT_EQ(Left, Sessions());
  EXPECT_EQ(std::vector<std::string>{"3"}, ResultSessions());
}

TEST_F(StartupTest, AFailedConnectionEndsTheStartWithoutTheDialog) {
  SeedSessions();
  // A wrong password, so the server refuses the connection.
  WriteConfig("not" + Settings().Password);
  {
    const testenv::TNoModal NoDialog;
    EXPECT_EQ(TStartResult::Failed, StartSession(ConfigFile));
  }
  ASSERT_EQ(1u, Prompter.Prompts.size());
  const std::string Head = "Не вдалося з’єднатися з сервером бази даних\n";
  // The fixed head is followed by the server's own error text.
  EXPECT_EQ(Head, Prompter.Prompts[0].Text.substr(0, Head.size()));
  EXPECT_GT(Prompter.Prompts[0].Text.size(), Head.size());
  EXPECT_EQ("Помилка реєстрації", Prompter.Prompts[0].Caption);
  EXPECT_FALSE(Start.DBConnection.Connected());
  // Neither session is touched when the connection fails.
  EXPECT_EQ(2u, Sessions().size());
}

}  // namespace
