// The session journal page on the private test server, offscreen: its date
// filters against a moved clock, its columns, and what a double click opens.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "AppDbTest.h"
#include "FakeMainHost.h"
#include "vekDBGrid.h"
#include "vekDBUtils.h"
#include "vekMainJournal.h"
#include "vekResult.h"
#include "vekSession.h"

namespace {

// The fixture seeds one rank and thirteen sessions. Their start times lie on or one second to one
// hour either side of each filter's bounds, so every filter case below tells a bound apart.
class JournalPageTest : public TAppDbTest {
 protected:
  void SetUp() override {
    TAppDbTest::SetUp();
    if (HasFatalFailure()) return;
    // Rank 2 is session 1's idCommanderRank, and the grid reads it back by name as the
    // CommanderRank column.
    Exec("insert into `Rank` (idRank, Name, BranchType) values (2, 'лейтенант', 1)");
    // Around the bounds of the filters for 20 March 2025 and 15 January 2025.
    Exec("insert into `Session` (idSession, StartTime, UnitName, SubUnitName, ExerciseCaption, "
         "ImitationFlags, HeaterLevel, DirectionsCount, StartTargetID, idCommanderRank, CommanderLastName, "
         "HeadShootingName, OperatorName, Completed) values "
         "(1, '2025-03-20 08:00:00', 'В/ч А0001', '1 взвод', 'Вправа 1', 3, 100, 4, 2, 2, 'Петренко', "
         "'Коваленко', 'Мороз', 1),"
         "(2, '2025-03-19 23:59:59', 'В/ч А0001', '2 взвод', 'Вправа 2', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(3, '2025-03-13 00:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(4, '2025-03-12 23:59:59', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(5, '2025-03-01 00:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(6, '2025-02-28 23:59:59', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(7, '2025-02-01 00:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(8, '2025-01-31 23:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(9, '2025-03-21 09:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(10, '2025-04-01 00:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(11, '2024-12-31 22:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(12, '2024-12-01 00:00:00', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0),"
         "(13, '2024-11-30 23:59:59', '', '', '', 0, NULL, 5, 1, 0, '', '', '', 0)");
    // Session 1 becomes the current session, so a double click on its row switches to the results
    // page instead of opening a result window.
    SessionParams.SessionID = 1;
  }

  // The page shown with rows to click on.
  void Show(TVekJournalPage& Page) {
    Page.resize(1200, 600);
    // The page loads its rows when shown. FiltersBySessionDate relies on this when it hides and
    // shows the page again.
    Page.show();
  }

  // The lookup is by field name through ColumnOfField, so the checks do not depend on column
  // order. The value is the model's display text, e.g. the time without seconds or "True".
  static std::string JournalCell(TVekJournalPage& Page, int Row, const char* Field) {
    const QAbstractItemModel* M = Page.dbgridResultsLog->model();
    return M->index(Row, Page.dbgridResultsLog->ColumnOfField(Field)).data().toString().toStdString();
  }
  // The sessions the grid lists, as "1 2 3".
  static std::string JournalIDs(TVekJournalPage& Page) {
    std::string R;
    for (int Row = 0; Row < Page.dbgridResultsLog->model()->rowCount(); ++Row)
      R += (R.empty() ? "" : " ") + JournalCell(Page, Row, "idSession");
    return R;
  }
  // The middle of the grid row of session ID.
  static QPoint JournalRowPoint(TVekJournalPage& Page, const std::string& ID) {
    // The point is the centre of the UnitName cell of the matching row. Without a match the test
    // fails and a default point is returned.
    TRxDBGrid* G = Page.dbgridResultsLog;
    for (int Row = 0; Row < G->model()->rowCount(); ++Row)
      if (JournalCell(Page, Row, "idSession") == ID)
        return G->visualRect(G->model()->index(Row, G->ColumnOfField("UnitName"))).center();
    ADD_FAILURE() << "no row of session " << ID;
    return {};
  }

  TFakeMainHost Host;
};

// The filters are computed from the clock that SetClock moves. So each case sets Now before it
// chooses its item, and choosing the item reruns the query.
TEST_F(JournalPageTest, FiltersBySessionDate) {
  TVekJournalPage Page(Host);
  EXPECT_EQ("tshtResultsLog", Page.objectName().toStdString());
  EXPECT_EQ("Показати результати", Page.findChild<QLabel*>("lblResultsLogFilter")->text().toStdString());
  QComboBox* Filter = Page.findChild<QComboBox*>("cmbResultsLogFilter");
  ASSERT_NE(nullptr, Filter);
  QStringList Items;
  for (int I = 0; I < Filter->count(); ++I) Items << Filter->itemText(I);
  EXPECT_EQ((QStringList{"всі", "за сьогодні", "за останній тиждень", "за поточний місяць",
                         "за попередній місяць"}),
            Items);
  EXPECT_EQ(0, Filter->currentIndex());
  Show(Page);
  EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13", JournalIDs(Page));

  // With Now at midday on session 1's day, "last week" starts at midnight seven days before. That
  // keeps session 3, exactly at that midnight, and drops 4, one second earlier, while the later
  // sessions 9 and 10 stay because there is no upper bound. "Current month" keeps 5, at the
  // month's first midnight, and drops 6 and the next month's 10. "Previous month" keeps 7 and
  // drops 8, an hour before its start. Across the year's turn the previous month is the prior
  // year's last month, giving 11 and 12 but not 13.
  const struct {
    TDateTime Now;
    const char* Item;
    const char* IDs;
  } Cases[] = {
      {EncodeDateTime(2025, 3, 20, 12, 10, 0, 0), "за сьогодні", "1"},
      // From midnight seven days before on, with no upper bound.
      {EncodeDateTime(2025, 3, 20, 12, 10, 0, 0), "за останній тиждень", "1 2 3 9 10"},
      {EncodeDateTime(2025, 3, 20, 12, 10, 0, 0), "за поточний місяць", "1 2 3 4 5 9"},
      {EncodeDateTime(2025, 3, 20, 12, 10, 0, 0), "за попередній місяць", "6 7"},
      // The year turns.
      {EncodeDateTime(2025, 1, 15, 0, 0, 1, 0), "за попередній місяць", "11 12"},
      {EncodeDateTime(2025, 1, 15, 0, 0, 1, 0), "за поточний місяць", "8"},
      {EncodeDateTime(2024, 12, 31, 23, 59, 59, 0), "за сьогодні", "11"},
      {EncodeDateTime(2024, 12, 31, 23, 59, 59, 0), "за поточний місяць", "11 12"},
      {EncodeDateTime(2025, 3, 20, 12, 10, 0, 0), "всі", "1 2 3 4 5 6 7 8 9 10 11 12 13"},
  };
  for (const auto& C : Cases) {
    SetClock(C.Now);
    Choose(Filter, C.Item);
    EXPECT_EQ(C.IDs, JournalIDs(Page)) << C.Item << " at " << DateTimeToSQLText(C.Now);
  }

  // Showing the page again runs the chosen filter again, with new rows.
  Choose(Filter, "за сьогодні");
  // Session 14 starts at the last second of the clock's day. It appears only because hide and show
  // rerun the chosen "today" filter.
  Exec("insert into `Session` (idSession, StartTime) values (14, '2025-03-20 23:59:59')");
  Page.hide();
  Page.show();
  EXPECT_EQ("1 14", JournalIDs(Page));
  // No query along the way raised a prompt.
  EXPECT_TRUE(Prompter.Prompts.empty());
}

// Titles are checked in order. Booleans show as True/False and ImitationFlags 3 and 0 as the texts
// shown. HeaterLevel is shown as stored, and the rank comes by name from the seeded rank row.
TEST_F(JournalPageTest, ColumnsAndTheirTexts) {
  TVekJournalPage Page(Host);
  Show(Page);
  const QAbstractItemModel* M = Page.dbgridResultsLog->model();
  std::vector<std::string> Titles;
  for (int C = 0; C < M->columnCount(); ++C)
    Titles.push_back(M->headerData(C, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ((std::vector<std::string>{"ID", "Час початку", "Завершено", "Частина", "Підрозділ", "Вправа",
                                      "Підсвітлення", "Рівень нагрівача", "Напрямки", "Початкова мішень",
                                      "Звання командира", "Посада командира", "Ім'я командира",
                                      "По-батькові командира", "Прізвище командира", "Керівник стрільб",
                                      "Оператор"}),
            Titles);
  EXPECT_EQ("1", JournalCell(Page, 0, "idSession"));
  EXPECT_EQ("2025-03-20 08:00", JournalCell(Page, 0, "StartTime"));
  EXPECT_EQ("True", JournalCell(Page, 0, "Completed"));
  EXPECT_EQ("False", JournalCell(Page, 1, "Completed"));
  EXPECT_EQ("ліхтар+граната", JournalCell(Page, 0, "ImitationFlags"));
  EXPECT_EQ("вимкнено", JournalCell(Page, 1, "ImitationFlags"));
  EXPECT_EQ("100", JournalCell(Page, 0, "HeaterLevel"));
  EXPECT_EQ("лейтенант", JournalCell(Page, 0, "CommanderRank"));
  EXPECT_EQ("Петренко", JournalCell(Page, 0, "CommanderLastName"));
  EXPECT_EQ("Мороз", JournalCell(Page, 0, "OperatorName"));
  const int Centred = Qt::AlignHCenter | Qt::AlignVCenter;
  // Alignment is read from TextAlignmentRole on row 0 for each centred field.
  for (const char* F : {"StartTime", "Completed", "ImitationFlags", "DirectionsCount", "StartTargetID"})
    EXPECT_EQ(Centred, M->index(0, Page.dbgridResultsLog->ColumnOfField(F)).data(Qt::TextAlignmentRole).toInt())
        << F;
  EXPECT_EQ(QColor(0xF5, 0xFF, 0xF5), Page.dbgridResultsLog->palette().color(QPalette::AlternateBase));
}

TEST_F(JournalPageTest, DoubleClickOpensTheChosenSession) {
  TVekJournalPage Page(Host);
  Show(Page);
  QWidget* Rows = Page.dbgridResultsLog->viewport();
  QWidget* Titles = Page.dbgridResultsLog->horizontalHeader()->viewport();
  // Before any click nothing is chosen, and SelectedSessionID is 0.
  EXPECT_EQ(0, Page.SelectedSessionID());

  // The current session: the results page, no result window.
  {
    const testenv::TNoModal NoResultWindow;
    // The single click chooses the row; the double click on session 1, the current session,
    // activates the results page on the host.
    QTest::mouseClick(Rows, Qt::LeftButton, {}, JournalRowPoint(Page, "1"));
    EXPECT_EQ(1, Page.SelectedSessionID());
    QTest::mouseDClick(Rows, Qt::LeftButton, {}, JournalRowPoint(Page, "1"));
    // Queued events run before Host.Activated is read.
    QApplication::processEvents();
  }
  EXPECT_EQ((std::vector<std::string>{"tshtResults"}), Host.Activated);

  // Another session: its result window.
  bool Seen = false;
  // The handler sees the result window opened by the double click and closes it. The title joins
  // session 2's start time without seconds, its unit and its subunit.
  testenv::OnModal<TfrmResult>([&](TfrmResult& F) {
    Seen = true;
    EXPECT_EQ("Збережений результат - 2025-03-19 23:59 В/ч А0001, 2 взвод", F.windowTitle().toStdString());
    F.close();
  });
  QTest::mouseClick(Rows, Qt::LeftButton, {}, JournalRowPoint(Page, "2"));
  EXPECT_EQ(2, Page.SelectedSessionID());
  QTest::mouseDClick(Rows, Qt::LeftButton, {}, JournalRowPoint(Page, "2"));
  EXPECT_TRUE(Seen);
  // A session that is not the current one opens its window but switches no page, so the only
  // activation is still the earlier one.
  EXPECT_EQ(1u, Host.Activated.size());

  // The title row after a cell click: the press clears the choice.
  QTest::mouseClick(Rows, Qt::LeftButton, {}, JournalRowPoint(Page, "2"));
  ASSERT_EQ(2, Page.SelectedSessionID());
  {
    const testenv::TNoModal NoResultWindow;
    // The press on the header clears the choice before the double click, so no window opens and
    // nothing more is activated.
    QTest::mouseDClick(Titles, Qt::LeftButton, {}, QPoint(20, Titles->height() / 2));
    QApplication::processEvents();
  }
  EXPECT_EQ(0, Page.SelectedSessionID());
  EXPECT_EQ(1u, Host.Activated.size());

  // An empty journal: a press on the rows' area clears the choice too.
  QTest::mouseClick(Rows, Qt::LeftButton, {}, JournalRowPoint(Page, "2"));
  // With the clock moved past every session, "today" lists nothing, and a press at (10, 10) lands
  // on no row.
  SetClock(EncodeDateTime(2030, 1, 1, 0, 0, 0, 0));
  Choose(Page.cmbResultsLogFilter, "за сьогодні");
  ASSERT_EQ("", JournalIDs(Page));
  QTest::mouseClick(Rows, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(0, Page.SelectedSessionID());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

// Dropping ViewSession makes the next filter query fail. The single error prompt names the view,
// and the 13 rows shown before stay in the grid.
TEST_F(JournalPageTest, DatabaseErrorKeepsTheRowsShown) {
  TVekJournalPage Page(Host);
  Show(Page);
  ASSERT_EQ(13, Page.dbgridResultsLog->model()->rowCount());
  Exec("drop view ViewSession");
  Choose(Page.cmbResultsLogFilter, "за сьогодні");
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(testenv::TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_NE(std::string::npos, Prompter.Prompts[0].Text.find("ViewSession"));
  EXPECT_EQ(13, Page.dbgridResultsLog->model()->rowCount());
}

}  // namespace
