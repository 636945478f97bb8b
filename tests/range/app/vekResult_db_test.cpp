// The result window of stored sessions on the private test server, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

#include "ReportDbTest.h"
#include "DBConnection.h"
#include "ModalDriver.h"
#include "ScreenFit.h"
#include "vekDBGrid.h"
#include "vekResult.h"

namespace {

// Each test starts from two stored sessions: session 1 is unfinished, and its two results are
// stored out of firing order. Session 2 is finished and has no results. One more result row names
// session 3, which has no Session row, so it must never show in any grid or report.
class ResultTest : public TReportDbTest {
 protected:
  void SetUp() override {
    TReportDbTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("insert into `Rank` (idRank, Name) values (1, 'солдат'), (2, 'сержант')");
    Exec("insert into `Session` (idSession, UnitName, SubUnitName, ExerciseCaption, StartTime, "
         "ImitationFlags, DirectionsCount, HeadShootingName, Completed) values "
         "(1, 'В/ч А0000', '1 рота', 'Автомат: Вправа 1', '2025-03-04 09:15:30', 3, 4, 'Коваль', 0), "
         "(2, 'В/ч Б1111', '2 рота', 'Пістолет: Вправа 2', '2025-03-05 14:00:00', 0, 10, '', 1)");
    // Stored out of firing order; the second of session 1 has a mark out of range.
    Exec("insert into Result (idSession, idRank, JobTitle, idWeaponType, WeaponModel, Seq, StartTime, "
         "FirstName, MiddleName, LastName, HitTagets, Mark, AmmoCount, Comment) values "
         "(1, 2, 'командир', 'P', 'ПМ', 2, '2025-03-04 09:20:00', 'Леся', '', 'Українка', '', 9, 8, ''), "
         "(1, 1, 'стрілець', 'A', 'АК-74', 1, '2025-03-04 09:16:05', 'Тарас', 'Григорович', 'Шевченко', "
         "'\"3:2,10\";\"7:1,5\"', 3, 30, 'добре'), "
         "(3, 1, 'стрілець', 'A', 'АК-74', 1, '2025-03-06 08:00:00', 'Чужий', '', 'Інший', '', 3, 30, '')");
  }

  // Finds the column by its field name, so the checks hold however the grid orders or hides its
  // columns.
  static std::string Cell(TfrmResult& F, int Row, const char* Field) {
    const QAbstractItemModel* M = F.dbgridResult->model();
    return M->index(Row, F.dbgridResult->ColumnOfField(Field)).data().toString().toStdString();
  }
  // Collects the horizontal header of every model column, left to right; the tests compare this
  // against the full list of shown titles.
  static std::vector<std::string> Titles(TfrmResult& F) {
    const QAbstractItemModel* M = F.dbgridResult->model();
    std::vector<std::string> R;
    for (int C = 0; C < M->columnCount(); ++C)
      R.push_back(M->headerData(C, Qt::Horizontal).toString().toStdString());
    return R;
  }
  // The status bar message gives the current record and the record count, as "1 / 2".
  static std::string Status(TfrmResult& F) { return F.stbrResult->currentMessage().toStdString(); }
};

TEST_F(ResultTest, UnfinishedSessionWithItsResults) {
  TfrmResult F(nullptr);
  // Session 1 has Completed = 0, so the warning label must be visible and the title carries its
  // start time cut to minutes.
  F.OpenSession(1);
  EXPECT_EQ("Збережений результат - 2025-03-04 09:15 В/ч А0000, 1 рота", F.windowTitle().toStdString());
  EXPECT_FALSE(F.lblIncompleted->isHidden());
  EXPECT_EQ(
      "УВАГА: Цей сеанс стрільб не було завершено!\n"
      "Наявні результати для неповного особового складу підрозділу і у відомості загальні показники "
      "будуть некоректними!",
      F.lblIncompleted->text().toStdString());
  EXPECT_EQ(
      "В/ч А0000\nпідрозділ: 1 рота\nвправа: Автомат: Вправа 1\nчас початку стрільб: 2025-03-04 09:15\n"
      "підсвітлення: ліхтар + імітація гранати\nкількість напрямків: 4\nкерівник стрільб: Коваль",
      F.lblSessionInfo->text().toStdString());

  // The toolbar must hold exactly the report action and nothing else.
  ASSERT_EQ((QList<QAction*>{F.actResultReport}), F.tbrResult->actions());
  EXPECT_EQ("Сформувати відомість", F.actResultReport->text().toStdString());
  EXPECT_EQ("Result", F.actResultReport->property("Category").toString().toStdString());

  // The grid: the shown columns with their titles, the rows in firing order.
  EXPECT_EQ((std::vector<std::string>{"ID", "Час початку", "Посада", "Військове звання", "Прізвище",
                                      "Ім’я", "По батькові", "Тип зброї", "Модель зброї", "Оцінка",
                                      "Мішені", "Боєприпаси", "Коментар"}),
            Titles(F));
  // Only session 1's two rows count. Seq 1 (Шевченко) comes first although it was inserted after
  // Seq 2, so the grid sorts by firing order and not by storage order.
  ASSERT_EQ(2, F.dbgridResult->model()->rowCount());
  EXPECT_EQ("Шевченко", Cell(F, 0, "LastName"));
  EXPECT_EQ("2025-03-04 09:16:05", Cell(F, 0, "StartTime"));
  EXPECT_EQ("Автомат", Cell(F, 0, "WeaponTypeName"));
  EXPECT_EQ("Українка", Cell(F, 1, "LastName"));
  EXPECT_EQ("сержант", Cell(F, 1, "RankName"));
  const QModelIndex Start = F.dbgridResult->model()->index(0, F.dbgridResult->ColumnOfField("StartTime"));
  // The start time column is centred both ways, and the alternate rows get a pale green
  // background.
  EXPECT_EQ(int(Qt::AlignHCenter | Qt::AlignVCenter), Start.data(Qt::TextAlignmentRole).toInt());
  EXPECT_EQ(QColor(0xF5, 0xFF, 0xF5), F.dbgridResult->palette().color(QPalette::AlternateBase));

  EXPECT_EQ("1 / 2", Status(F));
  // SelectRecord takes a 1-based record number: selecting 2 moves the status from "1 / 2" to "2 /
  // 2".
  F.dbgridResult->SelectRecord(2);
  EXPECT_EQ("2 / 2", Status(F));
}

TEST_F(ResultTest, SessionSummaryText) {
  // The query is ordered by idSession, so the first record is session 1 and Next() reaches session
  // 2.
  auto Q = Data.NewReadOnlyQuery();
  Q->SQL.SetText("select * from `Session` order by idSession");
  Q->Open();
  // The text is the same as the label at 336, but its lines are joined with "\r" rather than "\n".
  // An empty HeadShootingName still keeps its caption.
  EXPECT_EQ(
      "В/ч А0000\rпідрозділ: 1 рота\rвправа: Автомат: Вправа 1\rчас початку стрільб: 2025-03-04 09:15\r"
      "підсвітлення: ліхтар + імітація гранати\rкількість напрямків: 4\rкерівник стрільб: Коваль",
      GetSessionInfoText(*Q));
  Q->Next();
  EXPECT_EQ(
      "В/ч Б1111\rпідрозділ: 2 рота\rвправа: Пістолет: Вправа 2\rчас початку стрільб: 2025-03-05 14:00\r"
      "підсвітлення: вимкнено\rкількість напрямків: 10\rкерівник стрільб: ",
      GetSessionInfoText(*Q));
}

TEST_F(ResultTest, ReportOfTheStoredShooters) {
  AddTemplate("*", "*",
              "<![WHILE r]><#NUMBER>. <#RANK> <#JOBTITLE> <#SHORTNAME> <#WEAPONTYPE> <#WEAPONMODEL> "
              "[<#HITTARGETS>] <#MARK>\n<![ENDWHILE]><#COMPLETEDCOUNT> <#SUCCESSCOUNT> <#BADCOUNT>");
  TfrmResult F(nullptr);
  F.OpenSession(1);
  // The report is started from the second row, to show that producing it leaves the cursor on the
  // first row afterwards.
  F.dbgridResult->SelectRecord(2);
  F.actResultReport->trigger();
  // Traced from SetUp: the stored hits '"3:2,10";"7:1,5"' become "3(2), 7". Mark 3 prints as
  // "відмінно", and the out-of-range mark 9 prints as "не задовільно". So 2 shooters completed, 1
  // succeeded and 1 was bad.
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "1. солдат стрілець Шевченко Т.Г. A АК-74 [3(2), 7] відмінно\n"
      "2. сержант командир Українка Л. P ПМ [&nbsp;] не задовільно\n"
      "2 1 1",
      ReportBytes());
  ExpectReportOpened();
  // Back on the first row.
  EXPECT_EQ(1, F.queryResult.RecNo());
  EXPECT_EQ(0, F.dbgridResult->currentIndex().row());
  EXPECT_EQ("1 / 2", Status(F));
  EXPECT_TRUE(Prompter.Prompts.empty());

  // A completed session without results: no warning, an empty grid, a
  // report without shooter rows.
  TfrmResult G(nullptr);
  // Session 2 has Completed = 1 and no results, so the warning is hidden, the status shows "0 / 0"
  // and the report has only its totals.
  G.OpenSession(2);
  EXPECT_EQ("Збережений результат - 2025-03-05 14:00 В/ч Б1111, 2 рота", G.windowTitle().toStdString());
  EXPECT_TRUE(G.lblIncompleted->isHidden());
  EXPECT_EQ(0, G.dbgridResult->model()->rowCount());
  EXPECT_EQ("0 / 0", Status(G));
  Dialogs.Started.clear();
  G.actResultReport->trigger();
  EXPECT_EQ("\xEF\xBB\xBF" "0 0 0", ReportBytes());
  ExpectReportOpened();
}

TEST_F(ResultTest, ReportErrorIsShown) {
  TfrmResult F(nullptr);
  F.OpenSession(1);
  // Without the Template table the report fails inside the action. The window catches the failure
  // and shows an error prompt instead of letting it escape, and it opens no report.
  Exec("drop table Template");
  F.actResultReport->trigger();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(testenv::TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_TRUE(Dialogs.Started.empty());
}

// On the screens the range is run on the window opens maximised, its
// normal size (900x600 where the screen has room) and title bar within the
// work area; its least size fits the room, its texts whole there.
TEST_F(ResultTest, FitsTheScreensOfTheRange) {
  // Every work area of the range is set for one pass. The callback runs while ShowSessionResult's
  // modal window is up, and F.close() ends that modal call.
  for (const QRect& Area : testenv::RangeWorkAreas) {
    SCOPED_TRACE(testenv::AreaText(Area));
    const testenv::TScopedWorkArea Screen(Area);
    bool Seen = false;
    testenv::OnModal<TfrmResult>([&](TfrmResult& F) {
      Seen = true;
      EXPECT_TRUE(F.windowState() & Qt::WindowMaximized);
      const int TitleBar = F.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &F);
      // For example, an area of 1024x600 with a 30 px title bar leaves a room of 1024x570, so the
      // normal size is expected to be 900x570.
      const QSize Room = Area.size() - QSize(0, TitleBar);
      const QRect Normal = F.normalGeometry();
      EXPECT_EQ(QSize(900, 600).boundedTo(Room), Normal.size());
      // The normal geometry excludes the frame, so the title bar height is added back before the
      // area must contain it.
      const QRect Framed(Normal.topLeft(), Normal.size() + QSize(0, TitleBar));
      EXPECT_TRUE(Area.contains(Framed)) << Framed.x() << "," << Framed.y() << " " << testenv::AreaText(Framed);
      EXPECT_LE(F.minimumSizeHint().width(), Room.width());
      EXPECT_LE(F.minimumSizeHint().height(), Room.height());
      F.close();
    });
    ShowSessionResult(1);
    EXPECT_TRUE(Seen);
  }
  TfrmResult F(nullptr);
  F.OpenSession(1);
  // At its smallest size, no text of the window may be cut; CutTexts returns "" when all fit.
  testenv::ShowAtSmallestSize(&F);
  EXPECT_EQ("", testenv::CutTexts(&F));
}

TEST_F(ResultTest, ShownModallyOverTheMainForm) {
  QMainWindow Main;
  Main.show();
  QApplication::setActiveWindow(&Main);
  bool Seen = false;
  testenv::OnModal<TfrmResult>([&](TfrmResult& F) {
    Seen = true;
    // With no parent given, the result window takes the active main window as its parent.
    EXPECT_EQ(&Main, F.parentWidget());
    EXPECT_TRUE(F.isModal());
    EXPECT_TRUE(F.windowState() & Qt::WindowMaximized);
    EXPECT_EQ("Збережений результат - 2025-03-05 14:00 В/ч Б1111, 2 рота", F.windowTitle().toStdString());
    F.close();
  });
  ShowSessionResult(2);
  EXPECT_TRUE(Seen);

  // A database error ends it before the window is shown.
  Exec("drop view ViewResult");
  // With ViewResult dropped, loading fails with EDatabaseError before any result window appears.
  // Pending events are served before the guard leaves scope.
  const testenv::TNoModal NoResultWindow;
  EXPECT_THROW(ShowSessionResult(1), EDatabaseError);
  QApplication::processEvents();
}

}  // namespace
