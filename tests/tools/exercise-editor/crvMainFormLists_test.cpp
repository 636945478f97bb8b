// The targets and ratings pages: the grids' rows, texts, fonts, colours and
// alignment, the actions' enabled states, adding, editing and bottom-up
// deletion; and a whole edit from an empty exercise to a saved document.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include "CorvinTestSupport.h"
#include "crvCheckGroup.h"
#include "crvRatingEdit.h"
#include "crvTargetEdit.h"
#include "vekExerciseDoc.h"

namespace {

using corvintest::TCorvinEnv;
// Tests the targets and ratings grids of the editor form through their item models, and the
// actions that add, edit and delete entries. Cell and RowFont read one model index by role,
// RowText joins a row's display texts, and SelectRows replaces the selection with one block of
// rows, which drives the actions' enabled states. Most tests use CrvListsTest, which starts the
// form on the sample document saved to a file, so the grids hold 5 targets and 2 ratings and the
// form starts unmodified. Dialogs are answered by registering an OnModal handler before the action
// is triggered, and questions by setting Prompter.Answer beforehand. The last test builds an
// exercise from nothing, saves it and reads the file back with the shared document reader.
std::string Cell(const QTableView* Grid, int Row, int Column, int Role = Qt::DisplayRole) {
  return Grid->model()->index(Row, Column).data(Role).toString().toStdString();
}

QFont RowFont(const QTableView* Grid, int Row) {
  return Grid->model()->index(Row, 0).data(Qt::FontRole).value<QFont>();
}

// Selects the rows First..Last of a grid as one range.
void SelectRows(QTableView* Grid, int First, int Last) {
  // The block runs from column 0 of First to the last column of Last. ClearAndSelect drops any
  // earlier selection, so each call stands alone.
  QItemSelection S(Grid->model()->index(First, 0), Grid->model()->index(Last, Grid->model()->columnCount() - 1));
  Grid->selectionModel()->select(S, QItemSelectionModel::ClearAndSelect);
}

// The row's texts joined by "|".
std::string RowText(const QTableView* Grid, int Row) {
  std::string S;
  // A leading "|" is only added from the second column on, so three cells a, b and c give "a|b|c".
  for (int C = 0; C < Grid->model()->columnCount(); ++C) S += (C ? "|" : "") + Cell(Grid, Row, C);
  return S;
}

class CrvListsTest : public ::testing::Test {
 protected:
  // Loading from a file argument leaves Modified false, and the tests rely on that as their
  // starting point.
  void SetUp() override { Form = Env.Start({Env.Write("s.exercise", corvintest::SampleDocument)}); }
  TCorvinEnv Env;
  std::unique_ptr<TfrmMain> Form;
};

TEST(CrvListsEmptyTest, ANewExerciseShowsTitlesOnlyAndOnlyTheNewActions) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  EXPECT_EQ(0, Form->gridTargets->model()->rowCount());
  EXPECT_EQ(0, Form->gridRatings->model()->rowCount());
  const char* TargetTitles[] = {"Рубіж",    "Рейтинг",  "Швидкість", "Імітація",     "Тривалість",
                                "Затримка", "Інтервал", "Кількість", "При влучанні", "Коефіцієнт\nнагрівача"};
  // At least these widths; wider where a title needs more (the layout test
  // shows every title and cell whole).
  const int Widths[] = {56, 71, 92, 204, 92, 92, 92, 92, 112, 131};
  ASSERT_EQ(10, Form->gridTargets->model()->columnCount());
  for (int C = 0; C < 10; ++C) {
    EXPECT_EQ(TargetTitles[C], Form->gridTargets->model()->headerData(C, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(Form->gridTargets->columnWidth(C), Widths[C]);
  }
  EXPECT_EQ("Сума балів", Form->gridRatings->model()->headerData(0, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ("Оцінка", Form->gridRatings->model()->headerData(1, Qt::Horizontal).toString().toStdString());
  EXPECT_GE(Form->gridRatings->columnWidth(1), 180);
  EXPECT_EQ(37, Form->gridTargets->verticalHeader()->defaultSectionSize());
  EXPECT_TRUE(Form->actTargetNew->isEnabled());
  EXPECT_TRUE(Form->actRatingNew->isEnabled());
  // With no row selected, only the two "new" actions are enabled.
  for (QAction* A : {Form->actTargetAddOnCar, Form->actTargetEdit, Form->actTargetDelete, Form->actRatingEdit,
                     Form->actRatingDelete})
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  // The tool bars and menus: new, (add on car,) edit, a separator, delete.
  EXPECT_EQ(5, Form->pmnuTargets->actions().size());
  EXPECT_TRUE(Form->pmnuTargets->actions()[3]->isSeparator());
  EXPECT_EQ(4, Form->pmnuRatings->actions().size());
  EXPECT_EQ("Нова ціль...", Form->actTargetNew->text().toStdString());
  EXPECT_EQ("Додати на возик...", Form->actTargetAddOnCar->text().toStdString());
  EXPECT_EQ("Редагувати ціль...", Form->actTargetEdit->text().toStdString());
  EXPECT_EQ("Видалити ціль", Form->actTargetDelete->text().toStdString());
  EXPECT_EQ("Новий рейтинг...", Form->actRatingNew->text().toStdString());
  EXPECT_EQ("Редагувати рейтинг...", Form->actRatingEdit->text().toStdString());
  EXPECT_EQ("Видалити рейтинг", Form->actRatingDelete->text().toStdString());
}

TEST_F(CrvListsTest, RowsShowTheEntriesWithTheirFontsAndAlignment) {
  const QTableView* G = Form->gridTargets;
  ASSERT_EQ(5, G->model()->rowCount());
  // Each non-car row shows "-" for speed, and the car row shows "-" for heater. The rows follow
  // the sample document: free target, car, two mounted targets, platform.
  EXPECT_EQ("50|10|-|ліхтар + теплове підсвічування|5|3|12|3|опускати|75% - високий", RowText(G, 0));
  EXPECT_EQ("100|0|38|звукова імітація|0|2|30|4|повертати|-", RowText(G, 1));
  EXPECT_EQ("100|5|-|вимкнено|0|0|0|0|-|-", RowText(G, 2));
  EXPECT_EQ("100|7|-|вимкнено|4|0|0|0|-|-", RowText(G, 3));
  EXPECT_EQ("300|0|-|вимкнено|0|0|0|0|-|-", RowText(G, 4));
  // The car row is bold, its mounted targets are italic, and free targets use the plain font.
  EXPECT_TRUE(RowFont(G, 1).bold());
  EXPECT_FALSE(RowFont(G, 1).italic());
  for (int Row : {2, 3}) {
    EXPECT_TRUE(RowFont(G, Row).italic());
    EXPECT_FALSE(RowFont(G, Row).bold());
  }
  for (int Row : {0, 4}) {
    EXPECT_FALSE(RowFont(G, Row).bold());
    EXPECT_FALSE(RowFont(G, Row).italic());
  }
  const auto Align = [&](const QTableView* Grid, int Column) {
    return Grid->model()->index(0, Column).data(Qt::TextAlignmentRole).toInt();
  };
  EXPECT_EQ(int(Qt::AlignRight | Qt::AlignVCenter), Align(G, 1));
  EXPECT_EQ(int(Qt::AlignCenter), Align(G, 0));
  EXPECT_EQ(int(Qt::AlignCenter), Align(G, 3));

  const QTableView* R = Form->gridRatings;
  ASSERT_EQ(2, R->model()->rowCount());
  EXPECT_EQ("5..9|задовільно", RowText(R, 0));
  EXPECT_EQ("10|відмінно", RowText(R, 1));
  // The low band's text is red and the high band's is green.
  EXPECT_EQ(QColor(0xFF, 0, 0), R->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>());
  EXPECT_EQ(QColor(0, 0x80, 0), R->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>());
  EXPECT_EQ(int(Qt::AlignRight | Qt::AlignVCenter), Align(R, 0));
  EXPECT_EQ(int(Qt::AlignCenter), Align(R, 1));
}

TEST_F(CrvListsTest, ACarRowAcceptsATargetThatIsShownRightAfterIt) {
  // A free target allows edit but not add-on-car. Two selected rows allow only delete. A single
  // car row enables add-on-car.
  SelectRows(Form->gridTargets, 0, 0);
  EXPECT_FALSE(Form->actTargetAddOnCar->isEnabled());
  EXPECT_TRUE(Form->actTargetEdit->isEnabled());
  SelectRows(Form->gridTargets, 1, 2);
  EXPECT_FALSE(Form->actTargetAddOnCar->isEnabled());
  EXPECT_FALSE(Form->actTargetEdit->isEnabled());
  EXPECT_TRUE(Form->actTargetDelete->isEnabled());
  SelectRows(Form->gridTargets, 1, 1);
  ASSERT_TRUE(Form->actTargetAddOnCar->isEnabled());
  EXPECT_FALSE(Form->Modified());

  // The handler is registered before the trigger. A target for a car offers three types and hides
  // the milestone, which comes from the car.
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    EXPECT_EQ(3, D->cmbTargetType->count());
    EXPECT_TRUE(D->pnlMilestone->isHidden());
    D->cmbTargetType->setCurrentIndex(1);
    D->sedtRate->setValue(11);
    D->bbtnOK->click();
  });
  Form->actTargetAddOnCar->trigger();
  // The added item is found at index 3, among the car's rows. It has the car's milestone 100 and
  // the italic font of a mounted target.
  ASSERT_EQ(6, Form->gridTargets->model()->rowCount());
  const TCrvTargetItem* Added = Form->Targets().GetItem(3);
  EXPECT_EQ(ttSwivel, Added->TargetType);
  EXPECT_EQ(Form->Targets().GetItem(1), Added->Car);
  EXPECT_EQ("100", Cell(Form->gridTargets, 3, 0));
  EXPECT_EQ("11", Cell(Form->gridTargets, 3, 1));
  EXPECT_TRUE(RowFont(Form->gridTargets, 3).italic());
  EXPECT_TRUE(Form->Modified());
  EXPECT_TRUE(Form->actFileSave->isEnabled());
}

TEST_F(CrvListsTest, DeletionGoesFromTheBottomRowUpAfterTheQuestion) {
  TCrvTargetList& L = Form->Targets();
  TCrvTargetItem* Kept[] = {L.GetItem(0), L.GetItem(4)};
  TCrvTargetItem* Car = L.GetItem(1);
  SelectRows(Form->gridTargets, 1, 3);
  // Answering No deletes nothing and leaves the exercise unmodified.
  Env.Prompter.Answer(mrNo);
  Form->actTargetDelete->trigger();
  EXPECT_EQ(5, L.Count());
  ASSERT_EQ(1u, Env.Prompter.Prompts.size());
  EXPECT_EQ("Ви впевнені, що бажаєте видалити вибрані цілі?", Env.Prompter.Prompts[0].Text);
  EXPECT_EQ("Запит", Env.Prompter.Prompts[0].Caption);
  EXPECT_FALSE(Form->Modified());

  // The second mounted target is left out: it stays, free of the deleted car.
  TCrvTargetItem* Mounted = L.GetItem(3);
  SelectRows(Form->gridTargets, 1, 2);
  Env.Prompter.Answer(mrYes);
  Form->actTargetDelete->trigger();
  ASSERT_EQ(3, L.Count());
  EXPECT_EQ(Kept[0], L.GetItem(0));
  EXPECT_EQ(Mounted, L.GetItem(1));
  EXPECT_EQ(Kept[1], L.GetItem(2));
  EXPECT_EQ(nullptr, Mounted->Car);
  EXPECT_NE(Car, L.GetItem(1));
  EXPECT_EQ(3, Form->gridTargets->model()->rowCount());
  // The freed target is no longer italic, since it now stands free.
  EXPECT_FALSE(RowFont(Form->gridTargets, 1).italic());
  EXPECT_TRUE(Form->Modified());

  // Both ratings go, and with no rows left the delete action is disabled.
  SelectRows(Form->gridRatings, 0, 1);
  Env.Prompter.Answer(mrYes);
  Form->actRatingDelete->trigger();
  EXPECT_EQ("Ви впевнені, що бажаєте видалити вибрані рейтинги?", Env.Prompter.Prompts.back().Text);
  EXPECT_EQ(0, Form->gridRatings->model()->rowCount());
  EXPECT_FALSE(Form->actRatingDelete->isEnabled());
}

TEST_F(CrvListsTest, EditingATargetOrABandMarksTheExerciseModifiedOnlyOnOK) {
  SelectRows(Form->gridTargets, 0, 0);
  // Cancel must leave the item and the Modified state untouched.
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) { D->bbtnCancel->click(); });
  Form->actTargetEdit->trigger();
  EXPECT_FALSE(Form->Modified());
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    // The dialog's interval box shows 7 for the first target, while the item's Interval is 12
    // before and after OK.
    EXPECT_EQ(7, D->sedtInterval->value());
    D->sedtRate->setValue(99);
    D->bbtnOK->click();
  });
  Form->actTargetEdit->trigger();
  EXPECT_TRUE(Form->Modified());
  EXPECT_EQ("99", Cell(Form->gridTargets, 0, 1));
  EXPECT_EQ(12, Form->Targets().GetItem(0)->Interval);
  // The row stays selected for the next action.
  EXPECT_TRUE(Form->actTargetEdit->isEnabled());

  // Bands never overlap: moved onto the "high" band's 10, the low band 12..15
  // becomes 11..15 and stays apart from 5..9.
  Form->Ratings().AddRange(rmLow, 12, 15);
  Form->RefreshRatings();
  ASSERT_EQ(3, Form->gridRatings->model()->rowCount());
  EXPECT_EQ("12..15|задовільно", RowText(Form->gridRatings, 2));
  SelectRows(Form->gridRatings, 2, 2);
  // Setting the minimum to 10 collides with the high band's value 10, so the low band becomes
  // 11..15.
  testenv::OnModal<TfrmRatingEdit>([](TfrmRatingEdit* D) {
    D->sedtValueMin->setValue(10);
    D->bbtnOK->click();
  });
  Form->actRatingEdit->trigger();
  ASSERT_EQ(3, Form->gridRatings->model()->rowCount());
  EXPECT_EQ("11..15|задовільно", RowText(Form->gridRatings, 2));

  // Without the band between them, the edited band joins its neighbour: one row fewer.

  SelectRows(Form->gridRatings, 1, 1);
  Env.Prompter.Answer(mrYes);
  Form->actRatingDelete->trigger();
  SelectRows(Form->gridRatings, 1, 1);
  testenv::OnModal<TfrmRatingEdit>([](TfrmRatingEdit* D) {
    D->sedtValueMin->setValue(10);
    D->bbtnOK->click();
  });
  Form->actRatingEdit->trigger();
  ASSERT_EQ(1, Form->gridRatings->model()->rowCount());
  EXPECT_EQ("5..15|задовільно", RowText(Form->gridRatings, 0));
}

TEST(CrvWholeEditTest, FromAnEmptyExerciseToASavedDocumentReadBackByTheSharedReader) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  // Each control set here can be found in the written options below. Time index 2 gives "N",
  // National Guard item 0 gives "I:I", weapons items 1 and 0 give "AM", and timeout with car stop
  // gives "TC".
  Form->edtExerciseName->setText("Нічна стрільба");
  Form->cmbTimesOfDay->setCurrentIndex(2);
  Form->cbxTypeNationalGuard->setChecked(true);
  Form->ckgrpTypeNationalGuard->SetChecked(0, true);
  Form->cbxTypeBorderGuard->setChecked(true);
  Form->ckgrpWeapons->SetChecked(1, true);
  Form->ckgrpWeapons->SetChecked(0, true);
  Form->cbxStopOnTimeout->setChecked(true);
  Form->cbxStopOnCarStop->setChecked(true);
  Form->sedtDuration->setValue(300);

  // A free target, a car, a target on the car and two bands.
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    D->sedtMilestone->setValue(150);
    D->sedtRate->setValue(10);
    D->sedtDuration->setValue(5);
    D->sedtCount->setValue(3);
    D->sedtInterval->setValue(7);
    D->cbxDownOnHit->setChecked(true);
    D->ckgrpImitationFlags->SetChecked(4, true);
    D->cmbHeaterRate->setCurrentIndex(3);
    D->bbtnOK->click();
  });
  Form->actTargetNew->trigger();
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    // Type index 3 makes the new item a car. Its later selection at row 1 then enables add-on-car.
    D->cmbTargetType->setCurrentIndex(3);
    D->sedtMilestone->setValue(200);
    D->fsedtSpeed->setValue(1.5);
    D->sedtInterval->setValue(20);
    D->sedtCount->setValue(2);
    D->cbxReturnOnHit->setChecked(true);
    D->bbtnOK->click();
  });
  Form->actTargetNew->trigger();
  ASSERT_EQ(2, Form->Targets().Count());
  SelectRows(Form->gridTargets, 1, 1);
  ASSERT_TRUE(Form->actTargetAddOnCar->isEnabled());
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    D->sedtRate->setValue(4);
    D->sedtBRate->setValue(4);
    D->bbtnOK->click();
  });
  Form->actTargetAddOnCar->trigger();
  // The high band is added before the low one, yet the file lists low first. The low band 5..5 is
  // written as a single value.
  for (const auto& [Mark, Min, Max] : std::vector<std::tuple<const char*, int, int>>{
           {"rbtnMarkHigh", 20, 30}, {"rbtnMarkLow", 5, 5}}) {
    testenv::OnModal<TfrmRatingEdit>([Mark = Mark, Min = Min, Max = Max](TfrmRatingEdit* D) {
      D->findChild<QRadioButton*>(Mark)->setChecked(true);
      D->sedtValueMin->setValue(Min);
      D->sedtValueMax->setValue(Max);
      D->bbtnOK->click();
    });
    Form->actRatingNew->trigger();
  }

  const std::string File = Env.Dir / "night.exercise";
  // A new exercise has no file name, so saving asks for one, and the recorded dialog supplies it.
  Env.Dialogs.Answer(File);
  Form->actFileSave->trigger();
  ASSERT_EQ(File, Form->FileName());
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<exercise>\n"
      "  <name>Нічна стрільба</name>\n"
      "  <options unittype=\"B,I:I\" weapons=\"AM\" timesofday=\"N\" stopon=\"TC\" duration=\"300\"/>\n"
      "  <targets>\n"
      "    <target type=\"T\" milestone=\"150\" rate=\"10\" duration=\"5\" interval=\"12\" count=\"3\" downonhit=\"1\" "
      "imitation=\"16\" heater=\"highest\"/>\n"
      "    <car milestone=\"200\" speed=\"38\" interval=\"20\" count=\"2\" returnonhit=\"1\">\n"
      "      <target type=\"T\" rate=\"4\"/>\n"
      "    </car>\n"
      "  </targets>\n"
      "  <ratings>\n"
      "    <rating mark=\"low\" value=\"5\"/>\n"
      "    <rating mark=\"high\" valuemin=\"20\" valuemax=\"30\"/>\n"
      "  </ratings>\n"
      "</exercise>\n",
      testenv::ReadFileBytes(File).substr(3));

  TVekExerciseDoc Doc;
  // ReadExerciseDocFile is the shared reader. Reading the file with it shows that the saved
  // document is not tied to the editor's own parser.
  ASSERT_EQ(edrOk, ReadExerciseDocFile(File, Doc));
  EXPECT_EQ("Нічна стрільба", Doc.Name);
  EXPECT_EQ("B,I:I", Doc.Options.UnitType.value_or(""));
  ASSERT_EQ(2u, Doc.Targets.size());
  const auto& Car = std::get<TVekExerciseDocCar>(Doc.Targets[1]);
  EXPECT_EQ(38, Car.Speed);
  ASSERT_EQ(1u, Car.Targets.size());
  EXPECT_EQ(4, Car.Targets[0].BRate);
  ASSERT_EQ(2u, Doc.Ratings.size());
  EXPECT_EQ(rmHigh, Doc.Ratings[1].Mark);
}

}  // namespace
