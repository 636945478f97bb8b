// The name editor over the range database on the private test server, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include "RangeDbTest.h"
#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "RecordingPrompter.h"
#include "vekDBGrid.h"
#include "vekNameEdit.h"

namespace {

using testenv::TPromptKind;

// Fixture over TRangeDbTest. Every form under test reaches the database through the global
// dmoMain, which is set before any form is built and cleared in TearDown before the base tears the
// database down. It seeds three HeadShooting names and one Operator name, in the order Names reads
// them back by id. Tests queue answers on Dialogs and Prompter with Answer and Cancel, then check
// what was asked. An empty Prompts list at the end means no confirmation or error box was raised.
class NameEditTest : public TRangeDbTest {
 protected:
  void SetUp() override {
    TRangeDbTest::SetUp();
    // Returns before touching Data, so the seeding inserts never run after a fatal failure in the
    // base setup.
    if (HasFatalFailure()) return;
    dmoMain = &Data;
    Data.ExecSQL("insert into HeadShooting (Name) values ('Коваль'), ('Шевченко'), ('Мельник')");
    Data.ExecSQL("insert into Operator (Name) values ('Бондар')");
  }
  void TearDown() override {
    dmoMain = nullptr;
    TRangeDbTest::TearDown();
  }

  // The names of the table in id order.
  std::vector<std::string> Names(const char* Table) {
    auto Q = Data.NewReadOnlyQuery();
    // The id column is "id" plus the table name, so "HeadShooting" gives "order by
    // idHeadShooting". Only the fixed table names of these tests are passed in.
    Q->SQL.SetText(std::string("select Name from ") + Table + " order by id" + Table);
    Q->Open();
    std::vector<std::string> R;
    // Reads column 0 row by row until Eof. An empty table gives an empty vector.
    for (; !Q->Eof(); Q->Next()) R.push_back(Q->Field(0).AsString());
    return R;
  }
  // Reads the Name field at the query's current record, the row the form stands on, whatever order
  // the grid is sorted in.
  static std::string CurrentName(TfrmNameEdit& F) { return F.query.FieldByName("Name").AsString(); }

  testenv::TRecordingDialogs Dialogs;
  testenv::TRecordingPrompter Prompter;
};

// Each list gives the form the same layout. The title and every action's tooltip end with the
// list's suffix. Use has no shortcut and appears on the toolbar but not in the popup menu.
TEST_F(NameEditTest, FormOfEachList) {
  const struct {
    TSQLConst Table, IDField;
    const char* Suffix;
    size_t Rows;
  } Lists[] = {
      {"HeadShooting", "idHeadShooting", " керівника стрільби", 3},
      {"Operator", "idOperator", " оператора", 1},
  };
  for (const auto& L : Lists) {
    SCOPED_TRACE(L.Suffix);
    TfrmNameEdit Form(nullptr, L.Table, L.IDField, L.Suffix);
    EXPECT_EQ(std::string("Редактор імен") + L.Suffix, Form.windowTitle().toStdString());
    EXPECT_EQ(QSize(550, 530), Form.size());
    const struct {
      QAction* Action;
      const char* Name;
      const char* Caption;
      QKeySequence Key;
    } Actions[] = {
        {Form.actUse, "actUse", "Обрати", QKeySequence()},
        {Form.actAdd, "actAdd", "Додати", QKeySequence(Qt::Key_Insert)},
        {Form.actDelete, "actDelete", "Видалити", QKeySequence(Qt::Key_Delete)},
        {Form.actEdit, "actEdit", "Редагувати ім'я", QKeySequence(Qt::Key_F2)},
    };
    for (const auto& A : Actions) {
      EXPECT_EQ(A.Name, A.Action->objectName().toStdString());
      EXPECT_EQ(A.Caption, A.Action->text().toStdString());
      EXPECT_EQ(std::string(A.Caption) + L.Suffix, A.Action->toolTip().toStdString());
      EXPECT_EQ(A.Key, A.Action->shortcut());
    }
    EXPECT_EQ((QList<QAction*>{Form.actUse, Form.actAdd, Form.actDelete, Form.actEdit}),
              Form.tbrNames->actions());
    EXPECT_EQ((QList<QAction*>{Form.actAdd, Form.actDelete, Form.actEdit}),
              Form.pmnuNames->actions());
    // One column: the name, with its label and width; the id is hidden.
    ASSERT_EQ(1, Form.dbgrid->model()->columnCount());
    EXPECT_EQ("Ім'я", Form.dbgrid->model()->headerData(0, Qt::Horizontal).toString().toStdString());
    const int Digit = Form.dbgrid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The expected width is fifty digit widths plus 8: with a 7-pixel '0' that is 358 pixels.
    EXPECT_EQ(50 * Digit + 8, Form.dbgrid->columnWidth(0));
    EXPECT_EQ(QColor(0xF5, 0xFF, 0xF5), Form.dbgrid->palette().color(QPalette::AlternateBase));
    EXPECT_EQ(static_cast<int>(L.Rows), Form.dbgrid->model()->rowCount());
    // RecNo counts from 1, so a freshly opened form stands on the first record.
    EXPECT_EQ(1, Form.query.RecNo());
  }
  EXPECT_TRUE(Prompter.Prompts.empty());
}

// The three triggers use up the scripted answers in order: the odd name, the empty string, then a
// cancel. Both answers are inserted, the empty one too, and the cancel adds nothing, so the table
// grows from 3 rows to 5.
TEST_F(NameEditTest, AddStoresTheNameExactlyAsTyped) {
  TfrmNameEdit Form(nullptr, "HeadShooting", "idHeadShooting", " керівника стрільби");
  // Quotes, backslashes, a semicolon and SQL-like text must come back byte for byte from the table
  // and the grid.
  const std::string Odd = "О'Брайен \"Сокіл\" \\n\\ ; drop table HeadShooting; --";
  Dialogs.Answer(Odd).Answer("").Cancel();
  Form.actAdd->trigger();
  Form.actAdd->trigger();
  Form.actAdd->trigger();
  ASSERT_EQ(3u, Dialogs.Asked.size());
  EXPECT_EQ("Додати керівника стрільби", Dialogs.Asked[0].Caption);
  EXPECT_EQ("Ім'я", Dialogs.Asked[0].Prompt);
  EXPECT_EQ("", Dialogs.Asked[0].Value);
  EXPECT_EQ((std::vector<std::string>{"Коваль", "Шевченко", "Мельник", Odd, ""}),
            Names("HeadShooting"));
  EXPECT_EQ(5, Form.dbgrid->model()->rowCount());
  // Row index 3 is the fourth row, the first of the two added.
  EXPECT_EQ(Odd, Form.dbgrid->model()->index(3, 0).data().toString().toStdString());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

TEST_F(NameEditTest, EditRenamesTheCurrentRowAndStaysOnIt) {
  TfrmNameEdit Form(nullptr, "HeadShooting", "idHeadShooting", " керівника стрільби");
  Form.show();
  // SelectRecord takes a 1-based record number. Record 2 is query RecNo 2 and grid row 1, as the
  // checks below show.
  Form.dbgrid->SelectRecord(2);
  Dialogs.Answer("Шевчук \\ \"молодший\"");
  Form.actEdit->trigger();
  ASSERT_EQ(1u, Dialogs.Asked.size());
  EXPECT_EQ("Редагувати ім'я керівника стрільби", Dialogs.Asked[0].Caption);
  EXPECT_EQ("Ім'я", Dialogs.Asked[0].Prompt);
  EXPECT_EQ("Шевченко", Dialogs.Asked[0].Value);
  EXPECT_EQ((std::vector<std::string>{"Коваль", "Шевчук \\ \"молодший\"", "Мельник"}),
            Names("HeadShooting"));
  EXPECT_EQ(2, Form.query.RecNo());
  EXPECT_EQ(1, Form.dbgrid->currentIndex().row());
  EXPECT_EQ("Шевчук \\ \"молодший\"", CurrentName(Form));

  // Also in a sorted grid; cancelling changes nothing.
  Form.dbgrid->SortBy(0, Qt::AscendingOrder);  // Коваль, Мельник, Шевчук
  // After the ascending sort, record 3 by id is shown at grid row 1. Once renamed it sorts first,
  // and the current row moves to 0 with the record.
  Form.dbgrid->SelectRecord(3);
  Dialogs.Answer("Андрієнко").Cancel();
  Form.actEdit->trigger();
  EXPECT_EQ("Андрієнко", CurrentName(Form));
  EXPECT_EQ(0, Form.dbgrid->currentIndex().row());
  // This second trigger meets the scripted Cancel, so Names still shows the first rename only.
  Form.actEdit->trigger();
  EXPECT_EQ((std::vector<std::string>{"Коваль", "Шевчук \\ \"молодший\"", "Андрієнко"}),
            Names("HeadShooting"));

  // A double click, F2 and Enter in the grid edit too.
  Dialogs.Cancel().Cancel().Cancel();
  // Three cancels are queued for the double click, F2 and Return. Each asks once, so Asked grows
  // from 2 to 5, and nothing is renamed.
  const QRect Cell = Form.dbgrid->visualRect(Form.dbgrid->currentIndex());
  QTest::mouseDClick(Form.dbgrid->viewport(), Qt::LeftButton, {}, Cell.center());
  // The window is made active and the grid focused so the key clicks below reach the grid.
  QApplication::setActiveWindow(&Form);
  Form.dbgrid->setFocus();
  QTest::keyClick(Form.dbgrid, Qt::Key_F2);
  QTest::keyClick(Form.dbgrid, Qt::Key_Return);
  EXPECT_EQ(5u, Dialogs.Asked.size());
  EXPECT_TRUE(Prompter.Prompts.empty());
}

// The form opens before the two inserts, so the query is reopened and the grid reloaded to show
// three rows. The first delete is answered No and keeps the table whole. The second is answered
// Yes and removes the second row, after which the query stays at RecNo 2, now on the row that
// followed.
TEST_F(NameEditTest, DeleteAsksWithTheNameAndKeepsThePosition) {
  TfrmNameEdit Form(nullptr, "Operator", "idOperator", " оператора");
  Data.ExecSQL("insert into Operator (Name) values ('Ткач'), ('Лисенко')");
  Form.query.Close();
  Form.query.Open();
  Form.dbgrid->Reload();
  Form.dbgrid->SelectRecord(2);
  Prompter.Answer(mrNo).Answer(mrYes);
  Form.actDelete->trigger();
  EXPECT_EQ((std::vector<std::string>{"Бондар", "Ткач", "Лисенко"}), Names("Operator"));
  Form.actDelete->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("Видалити оператора\"Ткач\"", Prompter.Prompts[0].Text);
  EXPECT_EQ("Підтвердження", Prompter.Prompts[0].Caption);
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[0].Kind);
  EXPECT_EQ((std::vector<std::string>{"Бондар", "Лисенко"}), Names("Operator"));
  EXPECT_EQ(2, Form.query.RecNo());
  EXPECT_EQ("Лисенко", CurrentName(Form));
  EXPECT_EQ(2, Form.dbgrid->model()->rowCount());
}

// Ctrl+Q opens the quick filter of column 0 and gives it focus. There, Delete removes the
// character after the cursor instead of triggering actDelete, so no prompt appears. Back in the
// grid, the same key asks once.
TEST_F(NameEditTest, ShortcutKeysOfTheGridStayOutOfItsFilterField) {
  TfrmNameEdit Form(nullptr, "HeadShooting", "idHeadShooting", " керівника стрільби");
  Form.show();
  QApplication::setActiveWindow(&Form);
  Form.dbgrid->setFocus();
  QTest::keyClick(Form.dbgrid, Qt::Key_Q, Qt::ControlModifier);
  QLineEdit* Filter = Form.dbgrid->QuickFilterEdit(0);
  ASSERT_TRUE(Filter && Filter->hasFocus());
  Filter->setText("Коваль");
  Filter->home(false);
  QTest::keyClick(Filter, Qt::Key_Delete);
  EXPECT_EQ("оваль", Filter->text().toStdString());
  EXPECT_TRUE(Prompter.Prompts.empty());
  // In the grid the key deletes.
  Prompter.Answer(mrNo);
  Form.dbgrid->setFocus();
  QTest::keyClick(Form.dbgrid, Qt::Key_Delete);
  EXPECT_EQ(1u, Prompter.Prompts.size());
}

// With no rows, Edit, Delete and Use all do nothing: no input box, no prompt, and the dialog
// result stays Rejected.
TEST_F(NameEditTest, NothingToEditOrDeleteInAnEmptyList) {
  Data.ExecSQL("delete from Operator");
  TfrmNameEdit Form(nullptr, "Operator", "idOperator", " оператора");
  Form.actEdit->trigger();
  Form.actDelete->trigger();
  Form.actUse->trigger();
  EXPECT_TRUE(Dialogs.Asked.empty());
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_EQ(QDialog::Rejected, Form.result());
}

// Shrinking the column to 8 characters and switching to strict mode make the over-long insert
// fail. The failure shows one Error prompt whose text names the column, while the table, the grid
// and the current row keep the single seeded name.
TEST_F(NameEditTest, DatabaseErrorEndsTheActionAndKeepsTheList) {
  TfrmNameEdit Form(nullptr, "Operator", "idOperator", " оператора");
  Data.ExecSQL("alter table Operator modify Name varchar(8) not null");
  Data.ExecSQL("set session sql_mode='STRICT_ALL_TABLES'");
  Dialogs.Answer("Задовге прізвище");
  Form.actAdd->trigger();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_NE(std::string::npos, Prompter.Prompts[0].Text.find("Name")) << Prompter.Prompts[0].Text;
  EXPECT_EQ((std::vector<std::string>{"Бондар"}), Names("Operator"));
  EXPECT_EQ(1, Form.dbgrid->model()->rowCount());
  EXPECT_EQ("Бондар", CurrentName(Form));
}

TEST_F(NameEditTest, UseReturnsTheCurrentNameAndCancelNone) {
  QWidget Owner;
  Owner.show();
  QWidget* SeenOwner = nullptr;
  // Each OnModal callback drives the next modal TfrmNameEdit. This one picks the third record by
  // id, so the function returns true, writes that name, and shows the form as a child of the given
  // owner.
  testenv::OnModal<TfrmNameEdit>([&](TfrmNameEdit& F) {
    SeenOwner = F.parentWidget();
    F.dbgrid->SelectRecord(3);
    F.actUse->trigger();
  });
  std::string Name = "old";
  EXPECT_TRUE(EditHeadShootingNames(&Owner, Name));
  EXPECT_EQ("Мельник", Name);
  EXPECT_EQ(&Owner, SeenOwner);

  testenv::OnModal<TfrmNameEdit>([](TfrmNameEdit& F) {
    F.dbgrid->setFocus();
    QTest::keyClick(F.dbgrid, Qt::Key_Escape);
  });
  // Escape closes without a pick. The function returns false and clears Name to empty.
  EXPECT_FALSE(EditOperatorNames(&Owner, Name));
  EXPECT_EQ("", Name);

  // Added in the dialog and picked at once.
  Dialogs.Answer("Новий оператор");
  // The added operator becomes record 2, after the seeded one, and is picked in the same dialog.
  testenv::OnModal<TfrmNameEdit>([](TfrmNameEdit& F) {
    F.actAdd->trigger();
    F.dbgrid->SelectRecord(2);
    F.actUse->trigger();
  });
  EXPECT_TRUE(EditOperatorNames(&Owner, Name));
  EXPECT_EQ("Новий оператор", Name);
}

}  // namespace
