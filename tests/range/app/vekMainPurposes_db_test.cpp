// The purposes and links pages on the private test server, offscreen: the
// grids, the actions with their enabled states, the dialogs and questions
// with their exact texts, the rows written, and a purpose change reaching
// the target on the range view.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHeaderView>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <string>
#include <utility>
#include <vector>

#include "AppDbTest.h"
#include "FakeMainHost.h"
#include "vekExercise.h"
#include "vekGround.h"
#include "vekLinkEdit.h"
#include "vekMainPurposes.h"
#include "vekPurposeEdit.h"

namespace {

using testenv::TPromptKind;

// The texts of the actions of a tool bar or menu, "-" for a divider.
std::vector<std::string> PurposesPageItems(const QWidget* W) {
  std::vector<std::string> R;
  // Each action is recorded by its object name rather than its caption, so the expected lists read
  // like "actPurposeAdd"; a separator gives "-" whatever its name.
  for (const QAction* A : W->actions()) R.push_back(A->isSeparator() ? "-" : A->objectName().toStdString());
  return R;
}

// Row by row, the cells of the grid joined by "|", and the titles first.
std::vector<std::string> PurposesPageGrid(const QTableView* G) {
  const QAbstractItemModel* M = G->model();
  std::vector<std::string> R;
  std::string Titles;
  for (int C = 0; C < M->columnCount(); ++C)
    Titles += (C ? "|" : "") + M->headerData(C, Qt::Horizontal).toString().toStdString();
  R.push_back(Titles);
  for (int Row = 0; Row < M->rowCount(); ++Row) {
    // Each row starts with its vertical header and a colon, and the titles take index 0, so model
    // row 0 of the purposes grid reads "1:3|наземна" and sits at index 1 of the result.
    std::string S = M->headerData(Row, Qt::Vertical).toString().toStdString() + ":";
    for (int C = 0; C < M->columnCount(); ++C) S += (C ? "|" : "") + M->index(Row, C).data().toString().toStdString();
    R.push_back(S);
  }
  return R;
}

// The page has these actions (name, caption), all of the category.
void PurposesPageExpectActions(const QWidget& Page, const char* Category,
                               const std::vector<std::pair<const char*, const char*>>& Actions) {
  for (const auto& [Name, Caption] : Actions) {
    const QAction* Action = Page.findChild<QAction*>(Name);
    // A missing action ends only this helper, because ASSERT returns from the enclosing void
    // function; the calling test goes on and reports the failure.
    ASSERT_NE(nullptr, Action) << Name;
    EXPECT_EQ(Caption, Action->text().toStdString());
    EXPECT_EQ(Category, Action->property("Category").toString().toStdString());
  }
}

// The operator's answers in the purpose dialog: number (ignored when the
// number cannot change), purpose, OK.
void PurposesPageAnswer(int TargetID, TVekTargetPurpose Purpose, bool* SeenDisabled = nullptr) {
  // The lambda captures by value, so it keeps its own copies of the number, the purpose and the
  // flag pointer after this helper returns; it must be registered before the action that opens the
  // dialog.
  testenv::OnModal<TfrmPurposeEdit>([=](TfrmPurposeEdit& D) {
    // The flag is set only when the number box is disabled and already shows TargetID, which is
    // how the edit case proves the row's number is fixed.
    if (SeenDisabled) *SeenDisabled = !D.sedtTargetID->isEnabled() && D.sedtTargetID->value() == TargetID;
    if (D.sedtTargetID->isEnabled()) D.sedtTargetID->setValue(TargetID);
    // The purpose's enum value is used directly as the button's id in the group.
    D.rgrpPurposeItems->button(Purpose)->setChecked(true);
    D.accept();
  });
}

void LinksPageAnswer(int TargetID1, int TargetID2) {
  // Both numbers are set unconditionally, so the link dialog is expected to accept any pair,
  // reverse pairs included.
  testenv::OnModal<TfrmLinkEdit>([=](TfrmLinkEdit& D) {
    D.sedtTargetID1->setValue(TargetID1);
    D.sedtTargetID2->setValue(TargetID2);
    D.accept();
  });
}

class PurposesPageTest : public TAppDbTest {
 protected:
  void SetUp() override {
    TAppDbTest::SetUp();
    // After a fatal failure in the base set-up the host is left unwired and the test body is
    // skipped.
    if (HasFatalFailure()) return;
    // By default the host's range view is the fixture's Ground; a test that points it at another
    // view must point it back before that view is destroyed.
    Host.GroundPtr = &Ground;
  }
  void SelectRow(QTableView* G, int Row) {
    // Row is a 0-based model row; ClearAndSelect with Rows replaces any selection with that whole
    // row and makes it current, which the enabled states checked below follow.
    G->selectionModel()->setCurrentIndex(G->model()->index(Row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  TVekGround Ground;
  // Host is declared after Ground, so it is destroyed first and never outlives the view it points
  // at.
  TFakeMainHost Host;
};

TEST_F(PurposesPageTest, PurposesAddedEditedAndDeleted) {
  // The rows are inserted as 7 then 3, but the grid lists them by number, 3 first.
  Exec("insert into TargetPurpose (TargetID, Purpose) values (7, 'C'), (3, 'G')");
  TVekTargetPurposeList List(Data);
  TVekPurposesPage Page(Host, List);
  EXPECT_EQ("tshtPurposes", Page.objectName().toStdString());
  QTableView* Grid = Page.findChild<QTableView*>("gridPurposes");
  ASSERT_NE(nullptr, Grid);
  EXPECT_EQ((std::vector<std::string>{"Номер мішені|Призначення", "1:3|наземна", "2:7|на возику"}),
            PurposesPageGrid(Grid));
  EXPECT_EQ(int(Qt::AlignCenter), Grid->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt());
  EXPECT_EQ(160, Grid->columnWidth(0));
  EXPECT_EQ(250, Grid->columnWidth(1));
  PurposesPageExpectActions(Page, "Purpose",
                            {{"actPurposeAdd", "Додати призначення..."},
                             {"actPurposeEdit", "Редагувати призначення..."},
                             {"actPurposeDelete", "Видалити призначення"}});
  const std::vector<std::string> Items{"actPurposeAdd", "actPurposeEdit", "actPurposeDelete"};
  EXPECT_EQ(Items, PurposesPageItems(Page.findChild<QToolBar*>("tbrPurpose")));
  EXPECT_EQ(Items, PurposesPageItems(Page.findChild<QMenu*>("pmnuPurpose")));
  EXPECT_TRUE(Page.actPurposeEdit->isEnabled());

  // A new number.
  PurposesPageAnswer(5, tpOnCar);
  Page.actPurposeAdd->trigger();
  EXPECT_EQ((std::vector<std::string>{"3|G", "5|C", "7|C"}), Rows("select * from TargetPurpose order by TargetID"));
  // Target 5 falls between 3 and 7, so it is model row 1, index 2 of the result; substr(2) drops
  // the "2:" header.
  EXPECT_EQ("5|на возику", PurposesPageGrid(Grid)[2].substr(2));

  // A number that has a purpose: its row is selected, nothing is written.
  SelectRow(Grid, 0);
  PurposesPageAnswer(7, tpGround);
  // Insert on the grid opens the same add dialog; with rows 3, 5 and 7, the existing number 7 is
  // model row 2, and the page moves the current row there.
  QTest::keyClick(Grid, Qt::Key_Insert);
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_EQ("Призначення для мішені 7 вже існує. Ви можете редагувати його", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  EXPECT_EQ(2, Grid->currentIndex().row());
  EXPECT_EQ(3, Count("TargetPurpose"));

  // Edit (Enter) shows the row's number fixed and keeps it.
  bool Fixed = false;
  PurposesPageAnswer(7, tpGround, &Fixed);
  // Return edits the current row, which is still target 7 after the error above.
  QTest::keyClick(Grid, Qt::Key_Return);
  EXPECT_TRUE(Fixed);
  EXPECT_EQ((std::vector<std::string>{"3|G", "5|C", "7|G"}), Rows("select * from TargetPurpose order by TargetID"));
  // Index 3 of the result is model row 2, target 7.
  EXPECT_EQ("3:7|наземна", PurposesPageGrid(Grid)[3]);

  // Delete asks; No keeps, Yes deletes.
  SelectRow(Grid, 1);
  Prompter.Prompts.clear();
  // The answers are used in order: the Delete key consumes No and keeps row 1 (target 5); the
  // action then consumes Yes and deletes it.
  Prompter.Answer(mrNo).Answer(mrYes);
  QTest::keyClick(Grid, Qt::Key_Delete);
  EXPECT_EQ(3, Count("TargetPurpose"));
  Page.actPurposeDelete->trigger();
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Confirmation, Prompter.Prompts[1].Kind);
  EXPECT_EQ("Ви дійсно бажаєте видалити призначення 5 (на возику) ?", Prompter.Prompts[1].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[1].Caption);
  EXPECT_EQ((std::vector<std::string>{"3|G", "7|G"}), Rows("select * from TargetPurpose order by TargetID"));
  EXPECT_EQ(2, Grid->model()->rowCount());

  // A cancelled dialog writes nothing.
  testenv::OnModal<TfrmPurposeEdit>([](TfrmPurposeEdit& D) { D.reject(); });
  Page.actPurposeAdd->trigger();
  EXPECT_EQ(2, Count("TargetPurpose"));

  // Without rows, edit and delete are disabled.
  Prompter.Answer(mrYes).Answer(mrYes);
  Page.actPurposeDelete->trigger();
  Page.actPurposeDelete->trigger();
  EXPECT_EQ(0, Grid->model()->rowCount());
  EXPECT_FALSE(Page.actPurposeEdit->isEnabled());
  EXPECT_FALSE(Page.actPurposeDelete->isEnabled());
  EXPECT_TRUE(Page.actPurposeAdd->isEnabled());
  QTest::keyClick(Grid, Qt::Key_Return);  // nothing to edit: no dialog
  EXPECT_EQ(0, List.Count());

  // The first new entry is the current row again.
  PurposesPageAnswer(9, tpGround);
  Page.actPurposeAdd->trigger();
  // With the grid empty, the first added entry becomes model row 0 and makes edit available again.
  EXPECT_EQ(0, Grid->currentIndex().row());
  EXPECT_TRUE(Page.actPurposeEdit->isEnabled());
}

TEST_F(PurposesPageTest, DatabaseErrorKeepsTheRows) {
  Exec("insert into TargetPurpose (TargetID, Purpose) values (3, 'G')");
  TVekTargetPurposeList List(Data);
  TVekPurposesPage Page(Host, List);
  // The table is dropped after the list and page have loaded, so the page still shows target 3
  // while the insert fails.
  Exec("drop table TargetPurpose");
  PurposesPageAnswer(5, tpOnCar);
  Page.actPurposeAdd->trigger();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[0].Kind);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  // The error text only has to name the table; its exact wording comes from the server.
  EXPECT_NE(std::string::npos, Prompter.Prompts[0].Text.find("TargetPurpose"));
  EXPECT_EQ(1, Page.gridPurposes->model()->rowCount());
  EXPECT_EQ(1, List.Count());
}

TEST_F(PurposesPageTest, PurposeChangeReachesTheRangeView) {
  const struct {
    bool Cars;
    TVekTargetPurpose Shown;  // on the range view after "на возику"
  } Cases[] = {{false, tpGround}, {true, tpOnCar}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Cars ? "exercise with a car" : "exercise without cars");
    Exec("delete from TargetPurpose");
    TVekExercise Exercise;
    Exercise.Targets.AddTarget(ttTarget, 100, 0, 0, 0, 0, 1, false, 0, irhrAuto);
    if (C.Cars) Exercise.Targets.AddCar(200, 50, 0, 0, 0);
    TVekGround View;
    View.Init(1, &Exercise);
    // Target number 4 on this view is the one whose purpose the page should change.
    TVekTarget* Target = View.CreateTarget(4, 1004, tpGround, ttTarget);
    // The host points at this iteration's view; the last step of the loop points it back to the
    // fixture's Ground.
    Host.GroundPtr = &View;
    TVekTargetPurposeList List(Data);
    TVekPurposesPage Page(Host, List);
    // The list is hooked to the page by hand, as the window does; without it a change in the list
    // would not reach the range view.
    List.OnChange = [&Page](uint8_t ID, TVekTargetPurpose P, TVekTargetPurposeAction A) {
      Page.PurposeChanged(ID, P, A);
    };

    PurposesPageAnswer(4, tpOnCar);
    Page.actPurposeAdd->trigger();
    EXPECT_EQ((std::vector<std::string>{"4|C"}), Rows("select * from TargetPurpose"));
    EXPECT_EQ(C.Shown, Target->Purpose());
    // A number without a target on the range view changes only the table.
    PurposesPageAnswer(6, tpOnCar);
    Page.actPurposeAdd->trigger();
    EXPECT_EQ(2, Count("TargetPurpose"));

    // Deleting the purpose puts the target back on the ground.
    Page.gridPurposes->setCurrentIndex(Page.gridPurposes->model()->index(0, 0));
    Prompter.Answer(mrYes);
    Page.actPurposeDelete->trigger();
    EXPECT_EQ(tpGround, Target->Purpose());
    Host.GroundPtr = &Ground;
  }
}

TEST_F(PurposesPageTest, LinksAddedDeletedDisconnectedAndConnected) {
  // Disconnected 1 shows as "-" and 0 as "+"; the grid sorts by the first number, so 3 --> 5 comes
  // first.
  Exec("insert into Link (TargetID1, TargetID2, Disconnected) values (7, 3, 1), (3, 5, 0)");
  TVekTargetLinkList List(Data);
  TVekLinksPage Page(Host, List);
  EXPECT_EQ("tshtLink", Page.objectName().toStdString());
  QTableView* Grid = Page.findChild<QTableView*>("gridLink");
  ASSERT_NE(nullptr, Grid);
  EXPECT_EQ((std::vector<std::string>{"Номер візка 1|Номер візка 2|З'єднано", "1:3|5|+", "2:7|3|-"}),
            PurposesPageGrid(Grid));
  EXPECT_EQ(QColor(Qt::black), Grid->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>());
  // A disconnected link's cells are grey (0x80) and a connected link's are black.
  EXPECT_EQ(QColor(0x80, 0x80, 0x80), Grid->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>());
  PurposesPageExpectActions(Page, "Link",
                            {{"actLinkAdd", "Додати зчеплення..."},
                             {"actLinkDelete", "Видалити зчеплення"},
                             {"actLinkConnect", "З'єднати"},
                             {"actLinkDisconnect", "Роз'єднати"}});
  EXPECT_EQ((std::vector<std::string>{"actLinkAdd", "actLinkDelete", "-", "actLinkConnect", "actLinkDisconnect"}),
            PurposesPageItems(Page.findChild<QToolBar*>("tbrLink")));
  // The menu lists disconnect before connect, while the tool bar lists connect first.
  EXPECT_EQ((std::vector<std::string>{"actLinkAdd", "actLinkDelete", "-", "actLinkDisconnect", "actLinkConnect"}),
            PurposesPageItems(Page.findChild<QMenu*>("pmnuLink")));

  // Connect and disconnect follow the current link's state.
  const auto States = [&] {
    // D, C and X stand for enabled delete, connect and disconnect.
    return std::string(Page.actLinkDelete->isEnabled() ? "D" : "") + (Page.actLinkConnect->isEnabled() ? "C" : "") +
           (Page.actLinkDisconnect->isEnabled() ? "X" : "");
  };
  EXPECT_EQ("DX", States());
  SelectRow(Grid, 1);
  EXPECT_EQ("DC", States());
  // QAction::trigger does nothing on a disabled action, so only connect changes the 7 --> 3 link.
  Page.actLinkDisconnect->trigger();  // disabled on a disconnected link
  Page.actLinkConnect->trigger();
  EXPECT_EQ("DX", States());
  EXPECT_EQ("2:7|3|+", PurposesPageGrid(Grid)[2]);
  SelectRow(Grid, 0);
  Page.actLinkDisconnect->trigger();
  EXPECT_EQ("DC", States());
  EXPECT_EQ(QColor(0x80, 0x80, 0x80), Grid->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>());
  // After the toggles, 3 --> 5 is disconnected (1) and 7 --> 3 connected (0) in the table.
  EXPECT_EQ((std::vector<std::string>{"3|5|1", "7|3|0"}), Rows("select * from Link order by TargetID1"));

  // Add: the reverse pair is another link; an existing pair is selected.
  LinksPageAnswer(5, 3);
  QTest::keyClick(Grid, Qt::Key_Insert);
  // 5 --> 3 is a new link beside 3 --> 5; it sorts between them, as model row 1.
  EXPECT_EQ((std::vector<std::string>{"3|5|1", "5|3|0", "7|3|0"}), Rows("select * from Link order by TargetID1"));
  EXPECT_EQ("2:5|3|+", PurposesPageGrid(Grid)[2]);
  LinksPageAnswer(7, 3);
  Page.actLinkAdd->trigger();
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Зв'язка мішеней 7 --> 3 вже існує.", Prompter.Prompts[0].Text);
  EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
  // The existing 7 --> 3 link, model row 2, becomes current, and nothing is written.
  EXPECT_EQ(2, Grid->currentIndex().row());
  EXPECT_EQ(3, Count("Link"));

  // Delete asks first.
  Prompter.Answer(mrYes);
  QTest::keyClick(Grid, Qt::Key_Delete);
  ASSERT_EQ(2u, Prompter.Prompts.size());
  EXPECT_EQ("Ви дійсно бажаєте видалити зчеплення 7 --> 3 ?", Prompter.Prompts[1].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[1].Caption);
  EXPECT_EQ((std::vector<std::string>{"3|5|1", "5|3|0"}), Rows("select * from Link order by TargetID1"));
  EXPECT_EQ(2, Grid->model()->rowCount());
  // Deleting the last row, 7 --> 3, leaves 5 --> 3 (model row 1) current, a connected link, hence
  // "DX".
  EXPECT_EQ(1, Grid->currentIndex().row());
  EXPECT_EQ("DX", States());

  // A failed statement leaves the flag and the grid as they were.
  Exec("drop table Link");
  // The table is gone, so the statement fails: the third prompt is an error, and the list item and
  // grid still show 5 --> 3 connected.
  Page.actLinkDisconnect->trigger();
  ASSERT_EQ(3u, Prompter.Prompts.size());
  EXPECT_EQ(TPromptKind::Error, Prompter.Prompts[2].Kind);
  EXPECT_FALSE(List.GetItem(1)->Disconnected);
  EXPECT_EQ("2:5|3|+", PurposesPageGrid(Grid)[2]);
}

}  // namespace
