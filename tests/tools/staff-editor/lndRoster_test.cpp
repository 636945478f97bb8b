// The roster grids and their commands: texts, colours, alignment and column
// widths, moves and the selection after them, the enabling rules, keys,
// the right click, deleting, excluding, the status bar, the layout of the
// toolbars and caption labels, every text whole at the smallest size, and a
// roster made in the window, saved and read back by the shared staff reader.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

#include "LabelLayout.h"
#include "LindorTest.h"
#include "vekStaffDoc.h"

namespace {

using lindortest::AnswerPerson;
using lindortest::ChooseItem;
using lindortest::LindorTest;
using lindortest::OnPersonDialog;
using lindortest::StaffFixture;
using lindortest::Text;

std::string Cell(TLndStaffGrid* G, int Row, int Column, int Role = Qt::DisplayRole) {
  return G->model()->index(Row, Column).data(Role).toString().toStdString();
}
QColor Colour(TLndStaffGrid* G, int Row, int Column, int Role) {
  return G->model()->index(Row, Column).data(Role).value<QColor>();
}
// The last names of a list in order, joined.
std::string Order(const TLndStaffList& L) {
  std::string S;
  for (int32_t I = 0; I < L.Count(); ++I) S += L.GetItem(I)->LastName;
  return S;
}
std::string Selection(TLndStaffGrid* G) {
  int Top, Bottom;
  G->GetSelection(Top, Bottom);
  return std::to_string(Top) + ".." + std::to_string(Bottom);
}

class RosterTest : public LindorTest {
 protected:
  void SetUp() override { F = NewForm(); }
  // Soldiers A, B, C, D, E (and commanders X, Y, Z).
  void FiveSoldiers() {
    F->Soldiers.Clear();
    for (const char* N : {"A", "B", "C", "D", "E"}) F->Soldiers.AddSoldier('A', "АКМ", "стрілець", "солдат", "І", "", N);
    F->RefreshSoldiers();
    F->Commanders.Clear();
    for (const char* N : {"X", "Y", "Z"}) F->Commanders.AddCommander("командир", "капітан", "П", "", N);
    F->RefreshCommanders();
  }
  void ShowActive() {
    F->show();
    QApplication::setActiveWindow(F.get());
  }
  std::unique_ptr<TfrmMain> F;
};

TEST_F(RosterTest, GridsShowTheirEntriesWithColoursAlignmentAndWidths) {
  ASSERT_TRUE(F->LoadStaffFile(StaffFixture("editor.staff")));
  TLndStaffGrid* C = F->sgrdCommander;
  TLndStaffGrid* S = F->sgrdStaff;
  const char* CommanderTitles[] = {"Посада", "Військове звання", "Прізвище", "Ім’я", "По батькові"};
  const char* SoldierTitles[] = {"Посада", "Військове звання", "Зброя", "Прізвище", "Ім’я", "По батькові"};
  ASSERT_EQ(5, C->model()->columnCount());
  ASSERT_EQ(6, S->model()->columnCount());
  for (int I = 0; I < 5; ++I) EXPECT_EQ(CommanderTitles[I], C->model()->headerData(I, Qt::Horizontal).toString().toStdString());
  for (int I = 0; I < 6; ++I) EXPECT_EQ(SoldierTitles[I], S->model()->headerData(I, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ("2", S->model()->headerData(1, Qt::Vertical).toString().toStdString());
  EXPECT_EQ(int(Qt::AlignRight | Qt::AlignVCenter), S->model()->headerData(1, Qt::Vertical, Qt::TextAlignmentRole).toInt());
  EXPECT_EQ(3, S->RowCount());

  const char* Soldier[] = {"Стрілець", "солдат", "Автомат АК-74", "Бондар", "Андрій", "Петрович"};
  for (int I = 0; I < 6; ++I) EXPECT_EQ(Soldier[I], Cell(S, 0, I));
  EXPECT_EQ("", Cell(S, 1, 2));  // no weapon type, no model
  const char* Commander[] = {"Заступник командира роти", "старший лейтенант", "Коваль", "Олена", ""};
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Commander[I], Cell(C, 1, I));
  // Post and rank (and the weapon) centred, the names on the left.
  for (int I = 0; I < 6; ++I)
    EXPECT_EQ(I < 3 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter),
              S->model()->index(0, I).data(Qt::TextAlignmentRole).toInt());
  for (int I = 0; I < 5; ++I)
    EXPECT_EQ(I < 2 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter),
              C->model()->index(0, I).data(Qt::TextAlignmentRole).toInt());

  // Every commander but the first is grey; a selected row has the selection's fill.
  const QColor Selected(0xA6, 0xCA, 0xF0), GreyFill(0xF0, 0xF0, 0xF0), GreyText(0x80, 0x80, 0x80), Black(Qt::black);
  C->SetSelection(1, 1);
  EXPECT_EQ(Selected, Colour(C, 0, 0, Qt::BackgroundRole));
  EXPECT_EQ(Black, Colour(C, 0, 4, Qt::ForegroundRole));
  EXPECT_EQ(GreyFill, Colour(C, 1, 0, Qt::BackgroundRole));
  EXPECT_EQ(GreyText, Colour(C, 1, 4, Qt::ForegroundRole));
  C->SetSelection(2, 2);
  EXPECT_FALSE(C->model()->index(0, 0).data(Qt::BackgroundRole).isValid());  // the alternating colours show
  EXPECT_EQ(Selected, Colour(C, 1, 3, Qt::BackgroundRole));
  EXPECT_EQ(GreyText, Colour(C, 1, 3, Qt::ForegroundRole));
  // An excluded soldier is grey.
  S->SetSelection(1, 1);
  EXPECT_EQ(GreyFill, Colour(S, 1, 5, Qt::BackgroundRole));
  EXPECT_EQ(GreyText, Colour(S, 1, 0, Qt::ForegroundRole));
  EXPECT_EQ(Black, Colour(S, 0, 0, Qt::ForegroundRole));
  EXPECT_EQ(QColor(0xF5, 0xFF, 0xF5), S->palette().color(QPalette::AlternateBase));
  EXPECT_TRUE(S->alternatingRowColors());
  EXPECT_EQ(QAbstractItemView::SelectRows, S->selectionBehavior());
  EXPECT_EQ(QAbstractItemView::ContiguousSelection, S->selectionMode());
  EXPECT_EQ(52, F->pnlCommanders->minimumHeight());  // the splitter keeps both areas
  EXPECT_EQ(52, F->pnlStaff->minimumHeight());
  EXPECT_FALSE(F->splMain->childrenCollapsible());

  // Each column is as wide as its widest text (title or cell) with "++": a
  // text of as many characters as the title but of wider letters sets it.
  const QFontMetrics M(S->font());
  const struct {
    TLndStaffGrid* Grid;
    int Column;
    const char* Widest;
  } Widths[] = {
      {S, 0, "Стрілець"},          {S, 1, "Військове звання"},         {S, 2, "Автомат АК-74"},
      {S, 3, "Прізвище"},          {S, 5, "По батькові"},              {C, 0, "Заступник командира роти"},
      {C, 1, "старший лейтенант"}, {C, 4, "Миколайович"},
  };
  for (const auto& W : Widths)
    EXPECT_EQ(M.horizontalAdvance(QString::fromUtf8(W.Widest) + "++"), W.Grid->columnWidth(W.Column)) << W.Widest;

  // The commander label and the status bar.
  EXPECT_EQ("капітан Петренко І.М.", F->lblCommanderName->text().toStdString());
  EXPECT_TRUE(F->lblCommanderName->font().italic());
  EXPECT_EQ("Всього: 2", F->sbpTotal->text().toStdString());
  EXPECT_EQ("Включено до проведення стрільб: 1", F->sbpEnabled->text().toStdString());
  EXPECT_EQ("Зброя: Автомат", F->sbpWeapons->text().toStdString());
  // A panel has its own width, or what its text needs when that is more; in
  // a narrower window the panels give way down to their texts.
  F->showNormal();
  F->resize(1129, 670);
  testenv::SettleLayouts(F.get());
  EXPECT_EQ(102, F->sbpTotal->width());
  EXPECT_EQ(std::max(306, F->sbpEnabled->sizeHint().width()), F->sbpEnabled->width());
  EXPECT_EQ(409, F->sbpWeapons->width());
  F->resize(F->minimumSizeHint());
  testenv::SettleLayouts(F.get());
  for (const QLabel* Panel : {F->sbpTotal, F->sbpEnabled, F->sbpWeapons}) {
    EXPECT_GE(Panel->width(), Panel->sizeHint().width()) << Panel->objectName().toStdString();
    EXPECT_LT(Panel->x() + Panel->width(), F->width()) << Panel->objectName().toStdString();
  }
  // 16 characters, as many as the title "Військове звання", but wider.
  F->Soldiers.GetItem(1)->Rank = "молодший сержант";
  F->RefreshSoldiers();
  EXPECT_EQ(M.horizontalAdvance(QString::fromUtf8("молодший сержант++")), S->columnWidth(1));
  F->ClearDocument();
  EXPECT_EQ("---", F->lblCommanderName->text().toStdString());
  EXPECT_EQ("Всього: 0", F->sbpTotal->text().toStdString());
}

TEST_F(RosterTest, MovesKeepTheRangeTogetherAndSelectItAfterwards) {
  enum TMove { mUp, mDown, mFirst, mLast };
  const struct {
    int Top, Bottom;
    TMove Move;
    bool Enabled;
    const char* Order;
    const char* Selection;
  } Cases[] = {
      {3, 5, mUp, true, "ACDEB", "2..4"},   {2, 3, mDown, true, "ADBCE", "3..4"},
      {3, 4, mFirst, true, "CDABE", "1..2"}, {2, 3, mLast, true, "ADEBC", "4..5"},
      {5, 5, mUp, true, "ABCED", "4..4"},   {1, 1, mDown, true, "BACDE", "2..2"},
      {1, 2, mUp, false, "ABCDE", "1..2"},  {1, 3, mFirst, false, "ABCDE", "1..3"},
      {4, 5, mDown, false, "ABCDE", "4..5"}, {5, 5, mLast, false, "ABCDE", "5..5"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Order) + " " + C.Selection);
    FiveSoldiers();
    F->sgrdStaff->SetSelection(C.Top, C.Bottom);
    QAction* A = C.Move == mUp     ? F->actStaffMoveUp
                 : C.Move == mDown ? F->actStaffMoveDown
                 : C.Move == mFirst ? F->actStaffMoveFirst
                                    : F->actStaffMoveLast;
    EXPECT_EQ(C.Enabled, A->isEnabled());
    A->trigger();
    EXPECT_EQ(C.Order, Order(F->Soldiers));
    EXPECT_EQ(C.Selection, Selection(F->sgrdStaff));
  }
  // The commanders move the same way; the first one is the new leader.
  FiveSoldiers();
  F->sgrdCommander->SetSelection(2, 3);
  EXPECT_TRUE(F->actCommanderMoveFirst->isEnabled());
  F->actCommanderMoveFirst->trigger();
  EXPECT_EQ("YZX", Order(F->Commanders));
  EXPECT_EQ("1..2", Selection(F->sgrdCommander));
  EXPECT_EQ("капітан Y П.", F->lblCommanderName->text().toStdString());
  F->actCommanderMoveDown->trigger();
  EXPECT_EQ("XYZ", Order(F->Commanders));
  EXPECT_FALSE(F->actCommanderMoveDown->isEnabled());
  F->actCommanderMoveUp->trigger();
  EXPECT_EQ("YZX", Order(F->Commanders));
}

TEST_F(RosterTest, EnablingFollowsTheSelection) {
  FiveSoldiers();
  const struct {
    int Top, Bottom;
    bool Edit, Change, Up, Down;
  } Cases[] = {
      {1, 1, true, true, false, true},
      {2, 4, false, true, true, true},
      {5, 5, true, true, true, false},
      {1, 5, false, true, false, false},
  };
  for (const auto& C : Cases) {
    F->sgrdStaff->SetSelection(C.Top, C.Bottom);
    const std::string Where = Selection(F->sgrdStaff);
    EXPECT_EQ(C.Edit, F->actStaffEdit->isEnabled()) << Where;
    for (QAction* A : {F->actStaffDelete, F->actStaffExclude, F->actStaffInclude}) EXPECT_EQ(C.Change, A->isEnabled()) << Where;
    for (QAction* A : {F->actStaffMoveUp, F->actStaffMoveFirst}) EXPECT_EQ(C.Up, A->isEnabled()) << Where;
    for (QAction* A : {F->actStaffMoveDown, F->actStaffMoveLast}) EXPECT_EQ(C.Down, A->isEnabled()) << Where;
    EXPECT_TRUE(F->actStaffNew->isEnabled());
  }
  // An empty list: only New.
  F->Soldiers.Clear();
  F->RefreshSoldiers();
  EXPECT_EQ("0..0", Selection(F->sgrdStaff));
  for (QAction* A : {F->actStaffEdit, F->actStaffDelete, F->actStaffMoveUp, F->actStaffMoveDown, F->actStaffMoveLast})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  EXPECT_TRUE(F->actStaffNew->isEnabled());
}

TEST_F(RosterTest, KeysOfTheGridsRunTheirCommands) {
  FiveSoldiers();
  ShowActive();
  F->sgrdStaff->setFocus();
  F->sgrdStaff->SetSelection(3, 5);
  QTest::keyClick(F->sgrdStaff, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ("ACDEB", Order(F->Soldiers));
  EXPECT_EQ("2..4", Selection(F->sgrdStaff));
  QTest::keyClick(F->sgrdStaff, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ("ABCDE", Order(F->Soldiers));
  EXPECT_EQ("3..5", Selection(F->sgrdStaff));
  QTest::keyClick(F->sgrdStaff, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ("CDEAB", Order(F->Soldiers));
  QTest::keyClick(F->sgrdStaff, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ("ACDEB", Order(F->Soldiers));
  // A key whose command is disabled is still the grid's: the selection stays.
  F->sgrdStaff->SetSelection(1, 1);
  QTest::keyClick(F->sgrdStaff, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ("1..1", Selection(F->sgrdStaff));
  EXPECT_EQ("ACDEB", Order(F->Soldiers));

  // Delete asks; Enter edits the current entry.
  Prompter.Answer(mrNo);
  QTest::keyClick(F->sgrdStaff, Qt::Key_Delete);
  ASSERT_EQ(1u, Prompter.Prompts.size());
  EXPECT_EQ("Ви впевнені, що бажаєте видалити вибрані записи?", Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Prompter.Prompts[0].Caption);
  EXPECT_EQ(5, F->Soldiers.Count());
  std::string Shown;
  OnPersonDialog([&](TfrmSoldierEdit* D) {
    Shown = D->edtLastName->text().toStdString();
    D->reject();
  });
  QTest::keyClick(F->sgrdStaff, Qt::Key_Return);
  EXPECT_EQ("A", Shown);

  // Insert in the commander grid adds a commander (the soldiers' Insert
  // shortcut does not take it); keypad "+" in the soldier grid a soldier.
  F->sgrdCommander->setFocus();
  bool CommanderMode = false;
  OnPersonDialog([&](TfrmSoldierEdit* D) {
    CommanderMode = D->pnlWeaponModel->isHidden();
    D->reject();
  });
  QTest::keyClick(F->sgrdCommander, Qt::Key_Insert);
  EXPECT_TRUE(CommanderMode);
  F->sgrdStaff->setFocus();
  AnswerPerson("стрілець", "солдат", "Іван", "F", "АКМ");
  QTest::keyClick(F->sgrdStaff, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ("ACDEBF", Order(F->Soldiers));
  EXPECT_EQ(3, F->Commanders.Count());
}

TEST_F(RosterTest, DeletingTheFirstCommanderMakesTheNextOneLead) {
  ASSERT_TRUE(F->LoadStaffFile(StaffFixture("editor.staff")));
  F->sgrdCommander->SetSelection(1, 1);
  Prompter.Answer(mrNo).Answer(mrYes);
  F->actCommanderDelete->trigger();
  EXPECT_EQ(2, F->Commanders.Count());
  EXPECT_FALSE(F->Modified);  // nothing deleted, nothing changed
  F->actCommanderDelete->trigger();
  ASSERT_EQ(1, F->Commanders.Count());
  EXPECT_EQ("старший лейтенант Коваль О.", F->lblCommanderName->text().toStdString());
  EXPECT_EQ(QColor(Qt::black), Colour(F->sgrdCommander, 0, 0, Qt::ForegroundRole));
  EXPECT_EQ("1..1", Selection(F->sgrdCommander));
  EXPECT_TRUE(F->Modified);

  // A range goes as a whole.
  FiveSoldiers();
  F->sgrdStaff->SetSelection(2, 4);
  Prompter.Answer(mrYes);
  F->actStaffDelete->trigger();
  EXPECT_EQ("AE", Order(F->Soldiers));
  EXPECT_EQ("2..2", Selection(F->sgrdStaff));
}

TEST_F(RosterTest, ExcludedSoldiersStayGreyAndLeaveTheCounts) {
  ASSERT_TRUE(F->LoadStaffFile(StaffFixture("editor.staff")));
  F->sgrdStaff->SetSelection(1, 2);
  F->actStaffExclude->trigger();
  EXPECT_EQ(2, F->Soldiers.Count());
  EXPECT_TRUE(F->Soldiers.GetItem(0)->Disabled);
  EXPECT_EQ(QColor(0x80, 0x80, 0x80), Colour(F->sgrdStaff, 0, 3, Qt::ForegroundRole));
  EXPECT_EQ("Всього: 2", F->sbpTotal->text().toStdString());
  EXPECT_EQ("Включено до проведення стрільб: 0", F->sbpEnabled->text().toStdString());
  EXPECT_EQ("Зброя: ", F->sbpWeapons->text().toStdString());
  EXPECT_TRUE(F->Modified);
  EXPECT_EQ("1..2", Selection(F->sgrdStaff));
  F->sgrdStaff->SetSelection(1, 1);
  F->actStaffInclude->trigger();
  EXPECT_FALSE(F->Soldiers.GetItem(0)->Disabled);
  EXPECT_TRUE(F->Soldiers.GetItem(1)->Disabled);
  EXPECT_EQ("Включено до проведення стрільб: 1", F->sbpEnabled->text().toStdString());
  EXPECT_EQ("Зброя: Автомат", F->sbpWeapons->text().toStdString());
}

// Editing a commander: the dialog in commander mode shows the entry of the
// selected row, OK writes it back (the label follows the first commander),
// Cancel changes nothing.
TEST_F(RosterTest, EditingACommanderChangesThatEntryOnly) {
  FiveSoldiers();  // commanders X, Y, Z
  F->SetModified(false);
  F->sgrdCommander->SetSelection(2, 2);
  F->UpdateActions();
  ASSERT_TRUE(F->actCommanderEdit->isEnabled());
  OnPersonDialog([](TfrmSoldierEdit* D) {
    EXPECT_TRUE(D->pnlWeaponType->isHidden());
    EXPECT_EQ("Y", D->edtLastName->text().toStdString());
    EXPECT_EQ("капітан", D->GetRankText());
    D->SetRankText("майор");
    D->btnOK->click();
  });
  F->actCommanderEdit->trigger();
  EXPECT_EQ("майор", F->Commanders.GetItem(1)->Rank);
  EXPECT_EQ("капітан", F->Commanders.GetItem(0)->Rank);
  EXPECT_EQ("майор", Cell(F->sgrdCommander, 1, 1));
  EXPECT_EQ("капітан X П.", F->lblCommanderName->text().toStdString());
  EXPECT_TRUE(F->Modified);

  F->sgrdCommander->SetSelection(1, 1);
  OnPersonDialog([](TfrmSoldierEdit* D) {
    D->edtLastName->setText("Ющенко");
    D->btnOK->click();
  });
  F->actCommanderEdit->trigger();
  EXPECT_EQ("капітан Ющенко П.", F->lblCommanderName->text().toStdString());

  F->SetModified(false);
  OnPersonDialog([](TfrmSoldierEdit* D) {
    D->edtLastName->setText("Інший");
    D->btnCancel->click();
  });
  F->actCommanderEdit->trigger();
  EXPECT_EQ("Ющенко", F->Commanders.GetItem(0)->LastName);
  EXPECT_FALSE(F->Modified);
}

TEST_F(RosterTest, MouseAndMenusOfTheGrids) {
  FiveSoldiers();
  ShowActive();
  TLndStaffGrid* G = F->sgrdStaff;
  const auto RightClick = [G](int Row) {
    QTest::mousePress(G->viewport(), Qt::RightButton, {}, G->visualRect(G->model()->index(Row, 1)).center());
    QTest::mouseRelease(G->viewport(), Qt::RightButton, {}, G->visualRect(G->model()->index(Row, 1)).center());
  };
  G->SetSelection(2, 4);
  RightClick(2);  // row 3: inside
  EXPECT_EQ("2..4", Selection(G));
  RightClick(4);  // row 5: outside
  EXPECT_EQ("5..5", Selection(G));
  EXPECT_TRUE(F->actStaffEdit->isEnabled());

  // A double click edits the row.
  std::string Shown;
  OnPersonDialog([&](TfrmSoldierEdit* D) {
    Shown = D->edtLastName->text().toStdString();
    D->reject();
  });
  // (A real double click: press, release, then the double click.)
  const QPoint Row2 = G->visualRect(G->model()->index(1, 3)).center();
  QTest::mouseClick(G->viewport(), Qt::LeftButton, {}, Row2);
  QTest::mouseDClick(G->viewport(), Qt::LeftButton, {}, Row2);
  EXPECT_EQ("B", Shown);
  EXPECT_EQ("2..2", Selection(G));

  // The context menu opens where it was asked for, over its own grid, and
  // acts on the row the right click chose.
  for (TLndStaffGrid* Grid : {G, F->sgrdCommander}) {
    QMenu* Menu = Grid == G ? F->pmnuStaff : F->pmnuCommander;
    const QPoint At = Grid->visualRect(Grid->model()->index(2, 1)).center();
    QTest::mousePress(Grid->viewport(), Qt::RightButton, {}, At);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, At, Grid->viewport()->mapToGlobal(At));
    QApplication::sendEvent(Grid->viewport(), &Event);
    EXPECT_TRUE(Menu->isVisible());
    EXPECT_FALSE((Grid == G ? F->pmnuCommander : F->pmnuStaff)->isVisible());
    EXPECT_EQ("3..3", Selection(Grid));
    Menu->hide();
  }
  ASSERT_TRUE(F->actStaffExclude->isEnabled());
  F->actStaffExclude->trigger();
  EXPECT_TRUE(F->Soldiers.GetItem(2)->Disabled);
  EXPECT_EQ(4, F->Soldiers.EnabledCount());  // that row's soldier alone
  EXPECT_EQ(F->pmnuStaff, G->PopupMenu);
  EXPECT_EQ(F->pmnuCommander, F->sgrdCommander->PopupMenu);
  const auto Commands = [](QWidget* W) {
    std::string S;
    for (QAction* A : W->actions()) S += A->isSeparator() ? std::string("|") : A->objectName().toStdString() + " ";
    return S;
  };
  EXPECT_EQ("actStaffNew actStaffEdit actStaffDelete |actStaffExclude actStaffInclude |actStaffMoveFirst "
            "actStaffMoveUp actStaffMoveDown actStaffMoveLast ",
            Commands(F->pmnuStaff));
  EXPECT_EQ(Commands(F->pmnuStaff), Commands(F->tbrStaff));
  EXPECT_EQ("actCommanderNew actCommanderEdit actCommanderDelete |actCommanderMoveFirst actCommanderMoveUp "
            "actCommanderMoveDown ",
            Commands(F->pmnuCommander));
  EXPECT_EQ(Commands(F->pmnuCommander), Commands(F->tbrCommander));
  EXPECT_EQ(QKeySequence(Qt::Key_Insert), F->actStaffNew->shortcut());
  EXPECT_EQ("Перемістити в останню позицію в списку", F->actStaffMoveLast->toolTip().toStdString());
  EXPECT_EQ("Додати командира", F->actCommanderNew->toolTip().toStdString());
  EXPECT_EQ("Виключити", F->actStaffExclude->toolTip().toStdString());
}

TEST_F(RosterTest, ToolbarCaptionsGiveWayWhenSpaceRunsShort) {
  ShowActive();
  QToolBar* T = F->tbrStaff;
  const int Seven = TfrmMain::ToolBarNeededWidth(T, 7);
  const int All = TfrmMain::ToolBarNeededWidth(T);
  ASSERT_LT(Seven, All);
  const auto MoveButton = [T](QAction* A) { return qobject_cast<QToolButton*>(T->widgetForAction(A)); };
  // The window made as wide as it takes for the toolbar to get a width.
  F->setWindowState(Qt::WindowNoState);
  const auto At = [this, T](int ClientWidth) {
    for (int Try = 0; Try < 3 && T->contentsRect().width() != ClientWidth; ++Try) {
      F->resize(F->width() + ClientWidth - T->contentsRect().width(), F->height());
      QApplication::processEvents();
    }
    ASSERT_EQ(ClientWidth, T->contentsRect().width());
  };
  const struct {
    int Width;
    Qt::ToolButtonStyle Bar, Move;
    bool MoveHint;
  } Cases[] = {
      {All + 1, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextBesideIcon, false},
      {All, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly, true},
      {Seven + 1, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly, true},
      {Seven - 1, Qt::ToolButtonIconOnly, Qt::ToolButtonIconOnly, true},
      {All + 1, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextBesideIcon, false},
      {Seven, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextBesideIcon, false},  // keeps its last setting
  };
  for (const auto& C : Cases) {
    At(C.Width);
    SCOPED_TRACE(C.Width);
    EXPECT_EQ(C.Bar, T->toolButtonStyle());
    EXPECT_EQ(C.Bar, qobject_cast<QToolButton*>(T->widgetForAction(F->actStaffNew))->toolButtonStyle());
    for (QAction* A : {F->actStaffMoveFirst, F->actStaffMoveUp, F->actStaffMoveDown, F->actStaffMoveLast}) {
      EXPECT_EQ(C.Move, MoveButton(A)->toolButtonStyle());
      EXPECT_EQ(C.MoveHint, MoveButton(A)->property("ShowHint").toBool());
    }
  }

  // The commander toolbar: all captions or none.
  QToolBar* TC = F->tbrCommander;
  const int Need = TfrmMain::ToolBarNeededWidth(TC);
  TC->resize(Need + TC->width() - TC->contentsRect().width(), TC->height());
  EXPECT_EQ(Qt::ToolButtonTextBesideIcon, TC->toolButtonStyle());
  TC->resize(Need - 1 + TC->width() - TC->contentsRect().width(), TC->height());
  EXPECT_EQ(Qt::ToolButtonIconOnly, TC->toolButtonStyle());

  // The italic name stands beside its caption, a blank's width apart, while
  // the panel has room for it.
  QWidget* P = F->pnlStaffCaption;
  const int Gap = F->lblStaff->fontMetrics().horizontalAdvance(' ');
  const int Room = F->lblStaff->sizeHint().width() + Gap +
                   QFontMetrics(F->lblStaffNote->font()).horizontalAdvance(F->lblStaffNote->text() + "+");
  P->resize(Room, P->height());
  EXPECT_EQ(QPoint(F->lblStaff->width() + Gap, 0), F->lblStaffNote->pos());
  P->resize(Room - 1, P->height());
  EXPECT_EQ(QPoint(0, F->lblStaff->height()), F->lblStaffNote->pos());
  EXPECT_EQ(F->lblStaff->height() + F->lblStaffNote->height(), P->height());
}

// At its smallest size and its own size, and at the usual font sizes,
// every text of the window and the person dialog reads whole: the grids'
// columns hold their widest cells (a rank as long as its column's title
// but wider), the italic names keep off their captions, the status bar
// panels hold their texts.
TEST_F(RosterTest, EveryTextReadsWholeAtTheSmallestSize) {
  F.reset();
  for (const int Points : testenv::LayoutPointSizes) {
    SCOPED_TRACE(Points);
    const testenv::TScopedAppFont Font(Points);
    std::filesystem::remove(ConfigFile());  // no question about the last session
    auto Form = NewForm();
    ASSERT_TRUE(Form->LoadStaffFile(StaffFixture("editor.staff")));
    Form->Commanders.GetItem(0)->Rank = "молодший сержант";
    Form->RefreshCommanders();
    Form->Soldiers.AddSoldier('M', "ПКМ", "Кулеметник", "молодший сержант", "Іван", "", "Шевчук");
    Form->RefreshSoldiers();
    testenv::ShowAtSmallestSize(Form.get());
    EXPECT_EQ("", testenv::CutTexts(Form.get()));
    Form->resize(1129, 670);
    testenv::SettleLayouts(Form.get());
    EXPECT_EQ("", testenv::CutTexts(Form.get()));

    for (const bool Commander : {false, true}) {
      TfrmSoldierEdit Dialog(Form.get());
      if (Commander) Dialog.SetCommanderMode();
      Dialog.SetRankText("молодший сержант");
      testenv::ShowAtSmallestSize(&Dialog);
      EXPECT_EQ("", testenv::CutTexts(&Dialog)) << Commander;
    }
    Form->Modified = false;  // closes without the question
  }
}

TEST_F(RosterTest, ARosterMadeInTheWindowIsSavedForTheSharedReader) {
  ChooseItem(F->cmbBranch, brNationalGuard);
  ChooseItem(F->cmbSubUnitType, 0);  // id 25, "I:I"
  F->edtUnit->setText("В/ч 3018");
  F->edtSubUnit->setText("2 рота \"Барс\" <резерв>");
  AnswerPerson("командир роти", "капітан", "Ігор", "Коваль");
  F->actCommanderNew->trigger();
  AnswerPerson("заступник", "лейтенант", "Олег", "Бойко");
  F->actCommanderNew->trigger();
  AnswerPerson("стрілець", "солдат", "Іван", "Мельник", "АК-74");
  F->actStaffNew->trigger();
  AnswerPerson("кулеметник", "солдат", "Петро", "Гуць", "РПК");
  F->actStaffNew->trigger();
  AnswerPerson("снайпер", "сержант", "Ганна", "Ткач", "Falcon");
  F->actStaffNew->trigger();
  ASSERT_EQ(3, F->Soldiers.Count());
  F->sgrdStaff->SetSelection(2, 2);
  F->actStaffExclude->trigger();
  F->sgrdStaff->SetSelection(3, 3);
  F->actStaffMoveFirst->trigger();
  EXPECT_EQ("Зброя: Автомат, Снайперська гвинтівка", F->sbpWeapons->text().toStdString());

  const std::string File = Tmp / "roster.staff";
  Dialogs.Answer(File);
  F->actSave->trigger();  // a new document: Save asks for the file
  ASSERT_EQ(1u, Dialogs.Asked.size());
  EXPECT_TRUE(Prompter.Prompts.empty());
  EXPECT_FALSE(F->Modified);

  TVekStaffDoc Doc;
  std::string Version;
  ASSERT_EQ(sdlOk, ReadStaffDocFile(File, Doc, Version));
  EXPECT_EQ("I:I", Doc.Type);
  EXPECT_EQ("В/ч 3018", Doc.Unit);
  EXPECT_EQ("2 рота \"Барс\" <резерв>", Doc.SubUnit);
  ASSERT_EQ(2u, Doc.Commanders.size());
  EXPECT_EQ("Коваль", Doc.Commanders[0].LastName);
  EXPECT_FALSE(Doc.Commanders[0].Disabled);
  EXPECT_TRUE(Doc.Commanders[1].Disabled);  // only the first commander leads
  ASSERT_EQ(3u, Doc.Soldiers.size());
  EXPECT_EQ("Ткач", Doc.Soldiers[0].LastName);
  EXPECT_EQ('S', Doc.Soldiers[0].WeaponType);
  EXPECT_EQ("Мельник", Doc.Soldiers[1].LastName);
  EXPECT_EQ('A', Doc.Soldiers[1].WeaponType);
  EXPECT_EQ("Гуць", Doc.Soldiers[2].LastName);
  EXPECT_TRUE(Doc.Soldiers[2].Disabled);
  EXPECT_EQ('M', Doc.Soldiers[2].WeaponType);
  EXPECT_EQ("РПК", Doc.Soldiers[2].WeaponModel);
  EXPECT_EQ("кулеметник", Doc.Soldiers[2].Post);
  EXPECT_EQ("солдат", Doc.Soldiers[2].Rank);

  // Opened again, the window shows the same roster (the saved document is
  // the last session's now: not taken from there).
  Prompter.Answer(mrNo);
  auto G = NewForm();
  ASSERT_TRUE(G->LoadStaffFile(File));
  EXPECT_EQ("ТкачМельникГуць", Order(G->Soldiers));
  EXPECT_EQ("Національна Гвардія - Оперативні (патрульні) підрозділи", Text(G->cmbSubUnitType));
}

}  // namespace
