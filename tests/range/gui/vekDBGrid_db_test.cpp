// The database grid over a seeded table on the private test server, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "ScratchDb.h"
#include "vekDBGrid.h"

namespace {

using testenv::MessageOf;

// Types Text into W key by key (QTest's own typing knows only ASCII).
void TypeText(QWidget* W, const QString& Text) {
  // Each character goes as a key event carrying its text and no key code, so Cyrillic letters
  // reach the widget as typed.
  for (const QChar C : Text) QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, QString(C), {});
}

// Each test builds a five-row Shooter table and opens it in id order. It shows the table in a 900
// x 300 grid whose specs hide id and relabel, format or decorate some columns. Fields without a
// spec get default columns.
class DBGridTest : public testenv::TScratchDbTest {
 protected:
  void SetUp() override {
    TScratchDbTest::SetUp();
    if (HasFatalFailure()) return;
    Configure(Connection);
    Connection.Connect();
    Connection.ExecuteDirect(
        "create table Shooter (id int primary key auto_increment, Name varchar(40) not null, "
        "Score int, Hits double, StartTime datetime, Completed tinyint(1), Flags int, "
        "Note varchar(20) null) character set utf8");
    // Id order fixes the record numbers: Юрій 1, Андрій 2, Євген 3, Ігор 4, Богдан 5. Note mixes
    // upper and lower case for the case-blind tests.
    Connection.ExecuteDirect(
        "insert into Shooter (Name, Score, Hits, StartTime, Completed, Flags, Note) values "
        "('Юрій', 9, 2.25, '2025-03-04 12:00:00', 0, 0, 'резерв'),"
        "('Андрій', 10, 1.5, '2025-03-05 07:04:09', 1, 3, null),"
        "('Євген', 100, 0.5, '2025-03-01 18:30:00', 1, 1, 'ЗАПАС'),"
        "('Ігор', 25, 3.0, '2024-12-31 23:59:59', 0, 2, null),"
        "('Богдан', 2, 10.0, '2025-01-15 08:00:00', 1, 0, 'резерв')");
    Query = std::make_unique<TDBQuery>(&Connection);
    Query->SQL.SetText("select * from Shooter order by id");
    Query->Open();
    Grid = std::make_unique<TRxDBGrid>();
    Grid->resize(900, 300);
    Grid->SetDataSet(Query.get());
    // DisplayValues lists the true text first: Completed 1 shows "True" and 0 shows "False".
    Grid->SetFieldSpecs({
        {.FieldName = "id", .Visible = false},
        {.FieldName = "Name", .Label = "Прізвище", .Width = 20},
        {.FieldName = "StartTime", .Label = "Час", .Alignment = taCenter,
         .DisplayFormat = "yyyy-MM-dd HH:mm"},
        {.FieldName = "Completed", .Label = "Завершено", .DisplayValues = "True;False"},
        {.FieldName = "Flags", .OnGetText = [](TDBField& F, std::string& Text, bool) {
           // Text arrives as the field's plain text and is wrapped, so Flags 3 shows "[3]".
           Text = "[" + Text + "]";
         }},
    });
    // The dataset and specs set above take effect here; the spec test below gets its error from
    // Reload, not from SetFieldSpecs.
    Grid->Reload();
  }

  // The shown texts of a column, top to bottom.
  std::vector<std::string> ColumnTexts(const char* Field) {
    std::vector<std::string> R;
    // -1 for a field without a column, such as id.
    const int C = Grid->ColumnOfField(Field);
    for (int Row = 0; Row < Grid->model()->rowCount(); ++Row)
      R.push_back(Grid->model()->index(Row, C).data().toString().toStdString());
    return R;
  }
  // Reads the dataset's current record rather than the grid, so tests can check that the two
  // agree.
  std::string Current(const char* Field) { return Query->FieldByName(Field).AsString(); }
  std::string CurrentCell() { return Grid->currentIndex().data().toString().toStdString(); }
  void ClickTitle(const char* Field) {
    QHeaderView* H = Grid->horizontalHeader();
    const int C = Grid->ColumnOfField(Field);
    // Clicks the middle of the section, 5 pixels down, inside the title.
    QTest::mouseClick(H->viewport(), Qt::LeftButton, {},
                      QPoint(H->sectionViewportPosition(C) + H->sectionSize(C) / 2, 5));
  }

  TDBConnection Connection;
  std::unique_ptr<TDBQuery> Query;
  std::unique_ptr<TRxDBGrid> Grid;
};

TEST_F(DBGridTest, ColumnsShowTheFieldsAsTheirSpecsSay) {
  ASSERT_EQ(7, Grid->model()->columnCount());  // id has no column
  EXPECT_EQ(-1, Grid->ColumnOfField("id"));
  const auto Title = [&](const char* F) {
    return Grid->model()->headerData(Grid->ColumnOfField(F), Qt::Horizontal).toString().toStdString();
  };
  EXPECT_EQ("Прізвище", Title("Name"));
  EXPECT_EQ("Score", Title("Score"));  // the field's own label
  EXPECT_EQ("Час", Title("StartTime"));

  EXPECT_EQ((std::vector<std::string>{"Юрій", "Андрій", "Євген", "Ігор", "Богдан"}),
            ColumnTexts("Name"));
  EXPECT_EQ((std::vector<std::string>{"2025-03-04 12:00", "2025-03-05 07:04", "2025-03-01 18:30",
                                      "2024-12-31 23:59", "2025-01-15 08:00"}),
            ColumnTexts("StartTime"));
  EXPECT_EQ((std::vector<std::string>{"False", "True", "True", "False", "True"}),
            ColumnTexts("Completed"));
  EXPECT_EQ((std::vector<std::string>{"[0]", "[3]", "[1]", "[2]", "[0]"}), ColumnTexts("Flags"));
  // NULL notes show as empty text.
  EXPECT_EQ((std::vector<std::string>{"резерв", "", "ЗАПАС", "", "резерв"}), ColumnTexts("Note"));

  const auto Align = [&](const char* F) {
    return Grid->model()->index(0, Grid->ColumnOfField(F)).data(Qt::TextAlignmentRole).toInt() &
           Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(Qt::AlignRight, Align("Score"));
  EXPECT_EQ(Qt::AlignRight, Align("Hits"));
  // taCenter in the spec becomes Qt::AlignHCenter; number fields default to right, text to left.
  EXPECT_EQ(Qt::AlignHCenter, Align("StartTime"));
  EXPECT_EQ(Qt::AlignLeft, Align("Name"));

  const int Digit = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Width counts digit widths plus 8 pixels: with a 7-pixel digit, 20 gives 148.
  EXPECT_EQ(20 * Digit + 8, Grid->columnWidth(Grid->ColumnOfField("Name")));

  // A spec naming no field of the dataset is a mistake of the program.
  Grid->SetFieldSpecs({{.FieldName = "Nope", .Label = "?"}});
  // The unknown field is reported when Reload applies the specs.
  EXPECT_EQ("Field 'Nope' not found", MessageOf<EDatabaseError>([&] { Grid->Reload(); }));
}

TEST_F(DBGridTest, CurrentRowAndDataSetRecordFollowEachOther) {
  int Changes = 0;
  QObject::connect(Grid.get(), &TRxDBGrid::CurrentRecordChanged, [&] { ++Changes; });
  // Record 3 shows as row 2, since rows count from 0 and the grid follows the dataset's id order.
  Query->SetRecNo(3);
  Grid->Reload();
  EXPECT_EQ(3, Query->RecNo());
  EXPECT_EQ(2, Grid->currentIndex().row());
  // Reload's positioning emits exactly one change.
  EXPECT_EQ(1, Changes);

  Grid->setFocus();
  // A key move in the grid moves the dataset to record 4 and emits another change.
  QTest::keyClick(Grid.get(), Qt::Key_Down);
  EXPECT_EQ(4, Query->RecNo());
  EXPECT_EQ("Ігор", Current("Name"));
  EXPECT_EQ(2, Changes);

  Grid->SelectRecord(99);  // kept within the records
  // 99 is clamped to the last record, 5, which is row 4.
  EXPECT_EQ(5, Query->RecNo());
  EXPECT_EQ(4, Grid->currentIndex().row());

  // A closed dataset shows no rows.
  Query->Close();
  // After closing, Reload leaves the grid without rows or a current record.
  Grid->Reload();
  EXPECT_EQ(0, Grid->model()->rowCount());
  EXPECT_FALSE(Grid->HasCurrentRecord());
}

TEST_F(DBGridTest, TitleClicksSortByValueAndTheUkrainianAlphabet) {
  Grid->show();
  Grid->SelectRecord(2);  // Андрій
  // The first click sorts ascending by the Ukrainian alphabet (А, Б, Є, І, Ю). By code point, Є
  // and І would come before А.
  ClickTitle("Name");
  EXPECT_EQ((std::vector<std::string>{"Андрій", "Богдан", "Євген", "Ігор", "Юрій"}),
            ColumnTexts("Name"));
  // The dataset keeps its order and stays on its record.
  EXPECT_EQ(2, Query->RecNo());
  // Sorting reorders the view, not the dataset: record 2 is now row 0.
  EXPECT_EQ(0, Grid->currentIndex().row());
  // A second click on the same title reverses the order.
  ClickTitle("Name");
  EXPECT_EQ((std::vector<std::string>{"Юрій", "Ігор", "Євген", "Богдан", "Андрій"}),
            ColumnTexts("Name"));

  ClickTitle("Score");
  // Scores compare as numbers; as text, 10 and 100 would come before 2.
  EXPECT_EQ((std::vector<std::string>{"2", "9", "10", "25", "100"}), ColumnTexts("Score"));
  ClickTitle("StartTime");
  // Datetimes sort by value, so the 2024 start comes first.
  EXPECT_EQ("2024-12-31 23:59", ColumnTexts("StartTime").front());

  // Moving in a sorted grid moves the dataset to the row's record.
  Grid->setCurrentIndex(Grid->model()->index(1, Grid->ColumnOfField("Name")));
  EXPECT_EQ("Богдан", Current("Name"));

  // The sort menu: another column, the other way, and the dataset's order again.
  std::unique_ptr<QMenu> Menu(Grid->CreateSortMenu(nullptr));
  // The menu's checks show the current sort: StartTime ascending, from the last title click.
  EXPECT_TRUE(Menu->findChild<QAction*>("actSort_StartTime")->isChecked());
  EXPECT_TRUE(Menu->findChild<QAction*>("actSortAscending")->isChecked());
  Menu->findChild<QAction*>("actSort_Hits")->trigger();
  EXPECT_EQ("0.5", ColumnTexts("Hits").front());
  Menu.reset(Grid->CreateSortMenu(nullptr));
  // Descending applies to the chosen column, Hits, so its largest value, 10, comes first.
  Menu->findChild<QAction*>("actSortDescending")->trigger();
  EXPECT_EQ("10", ColumnTexts("Hits").front());
  // actSortNone returns to the dataset's id order, so Юрій, record 1, is first.
  Menu->findChild<QAction*>("actSortNone")->trigger();
  EXPECT_EQ("Юрій", ColumnTexts("Name").front());

  // Sorting survives a reload of the same fields.
  ClickTitle("Score");
  // The Score sort survives a Reload of the same fields.
  Grid->Reload();
  EXPECT_EQ("2", ColumnTexts("Score").front());
}

TEST_F(DBGridTest, QuickFilterKeepsTheRowsWhoseCellsHoldEveryFilterText) {
  Grid->show();
  Grid->setFocus();
  EXPECT_FALSE(Grid->QuickFilterVisible());
  const int TitleHeight = Grid->horizontalHeader()->height();
  // Ctrl+Q shows a row of filter edits under the titles, which makes the header taller.
  QTest::keyClick(Grid.get(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(Grid->QuickFilterVisible());
  EXPECT_GT(Grid->horizontalHeader()->height(), TitleHeight);
  QLineEdit* NoteFilter = Grid->QuickFilterEdit(Grid->ColumnOfField("Note"));
  ASSERT_NE(nullptr, NoteFilter);
  // Each edit is named after its field.
  EXPECT_EQ("edtQuickFilter_Note", NoteFilter->objectName().toStdString());
  EXPECT_TRUE(NoteFilter->isVisible());

  Grid->SelectRecord(3);  // Євген, filtered out below
  // The filter applies while typing, with no confirming key.
  TypeText(NoteFilter, "ЗАП");
  EXPECT_EQ((std::vector<std::string>{"Євген"}), ColumnTexts("Name"));
  NoteFilter->clear();
  TypeText(NoteFilter, "рез");  // letter case ignored: not "ЗАПАС"
  // Both notes "резерв" hold "рез".
  EXPECT_EQ((std::vector<std::string>{"Юрій", "Богдан"}), ColumnTexts("Name"));
  // The current row left the view: the grid and the dataset stand on a shown row.
  EXPECT_TRUE(Grid->HasCurrentRecord());
  // The dataset's current record matches the grid's current row.
  EXPECT_EQ(Grid->model()->index(Grid->currentIndex().row(), Grid->ColumnOfField("Name"))
                .data()
                .toString()
                .toStdString(),
            Current("Name"));

  // Filters from code and from the edits combine. Note with "рез" and Completed with "true" leave
  // only Богдан, and lower-case "true" still matches "True".
  Grid->SetColumnFilter(Grid->ColumnOfField("Completed"), "true");
  EXPECT_EQ((std::vector<std::string>{"Богдан"}), ColumnTexts("Name"));
  EXPECT_EQ("Богдан", Current("Name"));
  Grid->SetColumnFilter(Grid->ColumnOfField("Name"), "Юрій");
  // Юрій fails the Completed filter, so no row is left and there is no current record.
  EXPECT_EQ(0, Grid->model()->rowCount());
  EXPECT_FALSE(Grid->HasCurrentRecord());

  // Filters stay over a reload of the same fields, until they are cleared.
  Grid->Reload();
  EXPECT_EQ(0, Grid->model()->rowCount());
  Grid->ClearFilters();
  EXPECT_EQ(5, Grid->model()->rowCount());
  // Clearing empties the edits as well.
  EXPECT_EQ("", NoteFilter->text().toStdString());

  // Ctrl+H hides the filter row again.
  QTest::keyClick(Grid.get(), Qt::Key_H, Qt::ControlModifier);
  EXPECT_FALSE(Grid->QuickFilterVisible());
  EXPECT_FALSE(NoteFilter->isVisible());
}

TEST_F(DBGridTest, FilterDialogSetsTheSameFilters) {
  Grid->SetColumnFilter(Grid->ColumnOfField("Note"), "рез");
  std::string Shown;
  // OnModal hands the next modal QDialog to the callback. If the named edits are missing, it
  // rejects the dialog so the test can go on.
  testenv::OnModal<QDialog>([&](QDialog* D) {
    auto* Note = D->findChild<QLineEdit*>("edtFilter_Note");
    auto* Name = D->findChild<QLineEdit*>("edtFilter_Name");
    if (!Note || !Name) return D->reject();
    Shown = Note->text().toStdString();
    Note->clear();
    Name->setText("ій");
    // OK replaces the grid's filters: Note is now empty, so only the Name filter "ій" remains.
    D->findChild<QPushButton*>("btnFilterOK")->click();
  });
  Grid->ShowFilterDialog();
  // The dialog opened showing the filter set from code.
  EXPECT_EQ("рез", Shown);
  // Юрій and Андрій are the names that contain "ій".
  EXPECT_EQ((std::vector<std::string>{"Юрій", "Андрій"}), ColumnTexts("Name"));
  // Filters set in the dialog also show in the quick-filter edits.
  EXPECT_EQ("ій", Grid->QuickFilterEdit(Grid->ColumnOfField("Name"))->text().toStdString());
}

TEST_F(DBGridTest, FindMovesToTheNextMatchingCellAroundTheEnd) {
  Grid->SelectRecord(1);
  const int Note = Grid->ColumnOfField("Note");
  const int Name = Grid->ColumnOfField("Name");
  // Partial, letter case ignored, any column, starting after the current row.
  EXPECT_TRUE(Grid->Find("запас", -1, false, true));
  EXPECT_EQ(3, Query->RecNo());
  EXPECT_EQ(Note, Grid->currentIndex().column());
  EXPECT_TRUE(Grid->FindNext());  // around the end: nothing else holds it
  EXPECT_EQ(3, Query->RecNo());
  // With the third argument true, the lower-case text no longer finds ЗАПАС.
  EXPECT_FALSE(Grid->Find("запас", -1, true, true));
  EXPECT_FALSE(Grid->Find("Анд", Name, false, false));  // the whole cell must equal
  EXPECT_TRUE(Grid->Find("андрій", Name, false, false));
  EXPECT_EQ(2, Query->RecNo());
  // "резерв" occurs only in Note, so a search limited to Name fails.
  EXPECT_FALSE(Grid->Find("резерв", Name, false, true));
  // From record 2 the search passes records 3 and 4 and stops at record 5.
  EXPECT_TRUE(Grid->Find("резерв", Note, false, true));
  EXPECT_EQ(5, Query->RecNo());
  Grid->setFocus();
  // F3 repeats the last search and wraps past the end to record 1, the other "резерв".
  QTest::keyClick(Grid.get(), Qt::Key_F3);
  EXPECT_EQ(1, Query->RecNo());

  // The find dialog.
  Grid->show();
  // Ctrl+F opens a find dialog owned by the grid that stays open while the test goes on.
  QTest::keyClick(Grid.get(), Qt::Key_F, Qt::ControlModifier);
  auto* Dialog = Grid->findChild<QDialog*>("frmFind");
  ASSERT_NE(nullptr, Dialog);
  EXPECT_TRUE(Dialog->isVisible());
  auto* Text = Dialog->findChild<QLineEdit*>("edtFindText");
  TypeText(Text, "ігор");
  Dialog->findChild<QPushButton*>("btnFindNext")->click();
  // "ігор" matches Ігор's name, case ignored, and a hit leaves the result label empty.
  EXPECT_EQ(4, Query->RecNo());
  EXPECT_EQ("", Dialog->findChild<QLabel*>("lblFindResult")->text().toStdString());
  Text->setText("Тарас");
  Dialog->findChild<QPushButton*>("btnFindNext")->click();
  // A failed search keeps the record and reports it in the label.
  EXPECT_EQ(4, Query->RecNo());
  EXPECT_EQ("Не знайдено", Dialog->findChild<QLabel*>("lblFindResult")->text().toStdString());

  // Typing in the grid finds a cell of the current column that begins with it.
  Grid->setFocus();
  Grid->setCurrentIndex(Grid->model()->index(0, Name));
  // Typed letters look in the current column for a cell that begins with them: "бо" finds Богдан.
  TypeText(Grid.get(), "бо");
  EXPECT_EQ("Богдан", Current("Name"));
}

TEST_F(DBGridTest, ColumnsAreChosenFittedAndKeptOverAReload) {
  Grid->show();
  const int Note = Grid->ColumnOfField("Note");
  const int Hits = Grid->ColumnOfField("Hits");
  // The columns menu has a checkable item per grid column; id, which has no column, has no item.
  std::unique_ptr<QMenu> Menu(Grid->CreateColumnsMenu(nullptr));
  QAction* NoteItem = Menu->findChild<QAction*>("actColumn_Note");
  ASSERT_NE(nullptr, NoteItem);
  EXPECT_EQ("Note", NoteItem->text().toStdString());
  EXPECT_TRUE(NoteItem->isChecked());
  EXPECT_EQ(nullptr, Menu->findChild<QAction*>("actColumn_id"));
  NoteItem->trigger();
  EXPECT_TRUE(Grid->isColumnHidden(Note));
  Grid->setColumnWidth(Hits, 123);
  // Hidden columns and widths set by hand survive a Reload of the same fields.
  Grid->Reload();
  EXPECT_TRUE(Grid->isColumnHidden(Note));
  EXPECT_EQ(123, Grid->columnWidth(Hits));

  // The last column shown cannot be taken away.
  for (const char* F : {"Name", "Score", "Hits", "StartTime", "Completed"})
    Grid->setColumnHidden(Grid->ColumnOfField(F), true);
  Menu.reset(Grid->CreateColumnsMenu(nullptr));
  // Note is already hidden, so Flags is the only column shown, and its item is disabled to keep
  // it.
  EXPECT_FALSE(Menu->findChild<QAction*>("actColumn_Flags")->isEnabled());
  EXPECT_TRUE(Menu->findChild<QAction*>("actColumn_Name")->isEnabled());
  Menu->findChild<QAction*>("actColumn_Name")->trigger();
  EXPECT_FALSE(Grid->isColumnHidden(Grid->ColumnOfField("Name")));

  // A double click on a title fits that column; Ctrl++ all of them.
  const int Name = Grid->ColumnOfField("Name");
  Grid->setColumnWidth(Name, 5);
  QHeaderView* H = Grid->horizontalHeader();
  // The double click lands 2 pixels into the section, away from the section's edges.
  QTest::mouseDClick(H->viewport(), Qt::LeftButton, {},
                     QPoint(H->sectionViewportPosition(Name) + 2, 5));
  const int Fitted = Grid->columnWidth(Name);
  EXPECT_GT(Fitted, 5);
  Grid->setColumnWidth(Name, 5);
  Grid->setFocus();
  // Ctrl++ fits every column and gives the same width as the double click.
  QTest::keyClick(Grid.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(Fitted, Grid->columnWidth(Name));

  // Ctrl+C copies the current cell.
  Grid->SelectRecord(2);
  // Stays on the row but moves to the Name column, so the copied cell is the name.
  Grid->setCurrentIndex(Grid->model()->index(Grid->currentIndex().row(), Name));
  QTest::keyClick(Grid.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ("Андрій", QApplication::clipboard()->text().toStdString());
}

TEST_F(DBGridTest, RowColoursAndKeysForTheForm) {
  // The value is read as 0xRRGGBB, red F5, green FF, blue F5, and alternating row colours are
  // switched on.
  Grid->SetAlternateColor(0xF5FFF5);
  EXPECT_TRUE(Grid->alternatingRowColors());
  EXPECT_EQ(QColor(0xF5, 0xFF, 0xF5), Grid->palette().color(QPalette::AlternateBase));

  // The form's key handler runs first and may take the key.
  std::vector<int> Keys;
  // Setting Key to 0 takes the key: Down never moves the grid, which stays on record 1.
  Grid->OnKeyDown = [&](int& Key, Qt::KeyboardModifiers) {
    Keys.push_back(Key);
    if (Key == Qt::Key_Down) Key = 0;
  };
  Grid->SelectRecord(1);
  Grid->setFocus();
  QTest::keyClick(Grid.get(), Qt::Key_Down);
  // Ctrl+End reaches the handler as two keys, Control and then End, and still moves to the last
  // record, 5.
  QTest::keyClick(Grid.get(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ((std::vector<int>{Qt::Key_Down, Qt::Key_Control, Qt::Key_End}), Keys);
  EXPECT_EQ(5, Query->RecNo());
}

}  // namespace
