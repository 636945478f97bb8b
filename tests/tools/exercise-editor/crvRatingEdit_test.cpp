// The rating dialog: its bounds, the marks it offers and what it stores.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "CorvinTestSupport.h"
#include "crvRatingEdit.h"
#include "vekExerciseRating.h"

namespace {

// The dialog opens with the low mark checked and both bounds at 0; the upper box goes up to 65535,
// and the mark and value labels have the same width.
TEST(CrvRatingEditTest, TheUpperBoundNeverLiesBelowTheLowerOne) {
  TfrmRatingEdit D(nullptr);
  EXPECT_EQ("Редактор рейтингу", D.windowTitle().toStdString());
  EXPECT_TRUE(D.rbtnMarkLow->isChecked());
  EXPECT_EQ(0, D.sedtValueMin->value());
  EXPECT_EQ(0, D.sedtValueMax->value());
  EXPECT_EQ(65535, D.sedtValueMax->maximum());
  EXPECT_EQ(D.lblMark->width(), D.lblValue->width());

  D.sedtValueMax->setValue(5);
  // Raising the lower bound to 10 also raises the upper box's minimum to 10, so the 5 set just
  // before is lifted to 10.
  D.sedtValueMin->setValue(10);
  EXPECT_EQ(10, D.sedtValueMax->minimum());
  EXPECT_EQ(10, D.sedtValueMax->value());
  TVekExerciseRatingItem Item;
  // ApplyItem copies the checked mark button and both spin values into the item, so the 10–10 band
  // is stored.
  D.ApplyItem(Item);
  EXPECT_EQ(rmLow, Item.Mark());
  EXPECT_EQ(10, Item.ValueMin());
  EXPECT_EQ(10, Item.ValueMax());

  // Moving the lower bound down again frees the upper one.
  D.sedtValueMin->setValue(3);
  D.sedtValueMax->setValue(4);
  // Once the lower bound is back at 3, the upper value of 4 is accepted; checking the high button
  // makes ApplyItem store rmHigh.
  D.rbtnMarkHigh->setChecked(true);
  D.ApplyItem(Item);
  EXPECT_EQ(rmHigh, Item.Mark());
  EXPECT_EQ(3, Item.ValueMin());
  EXPECT_EQ(4, Item.ValueMax());
}

TEST(CrvRatingEditTest, EditingShowsTheBandAndABadMarkAsLow) {
  const struct {
    TVekRatingMark Mark;
    const char* Checked;
    TVekRatingMark Stored;
  } Cases[] = {{rmBad, "rbtnMarkLow", rmLow},
               {rmLow, "rbtnMarkLow", rmLow},
               {rmMiddle, "rbtnMarkMiddle", rmMiddle},
               {rmHigh, "rbtnMarkHigh", rmHigh}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Checked);
    TVekExerciseRatingItem Item;
    Item.SetMark(C.Mark);
    Item.SetValueMin(7);
    Item.SetValueMax(20);
    // The handler runs on the dialog that RatingDialogEdit shows, so it is registered before that
    // call; the OK click is what makes the call return true.
    testenv::OnModal<TfrmRatingEdit>([&](TfrmRatingEdit* D) {
      EXPECT_TRUE(D->findChild<QRadioButton*>(C.Checked)->isChecked());
      EXPECT_EQ(7, D->sedtValueMin->value());
      EXPECT_EQ(20, D->sedtValueMax->value());
      D->bbtnOK->click();
    });
    ASSERT_TRUE(RatingDialogEdit(nullptr, Item));
    EXPECT_EQ(C.Stored, Item.Mark());
    EXPECT_EQ(7, Item.ValueMin());
    EXPECT_EQ(20, Item.ValueMax());
  }

  TVekExerciseRatingItem Item;
  // A cancelled new dialog returns false and the item keeps its defaults (0 and rmBad), although 9
  // was typed.
  testenv::OnModal<TfrmRatingEdit>([](TfrmRatingEdit* D) {
    D->sedtValueMin->setValue(9);
    D->bbtnCancel->click();
  });
  EXPECT_FALSE(RatingDialogNew(nullptr, Item));
  EXPECT_EQ(0, Item.ValueMin());
  EXPECT_EQ(rmBad, Item.Mark());
}

}  // namespace
