// The target purpose and car link dialogs, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <string>

#include "LabelLayout.h"
#include "ModalDriver.h"
#include "ScreenFit.h"
#include "vekLinkEdit.h"
#include "vekPurposeEdit.h"

namespace {

// Looks through every label in Edit's window for the one whose buddy is Edit. Returns "" when
// there is none, so a missing buddy link fails the comparison.
std::string LabelOf(QWidget* Edit) {
  for (QLabel* L : Edit->window()->findChildren<QLabel*>())
    if (L->buddy() == Edit) return L->text().toStdString();
  return "";
}

// A shown main window, which the dialogs are centred on.
class ValueDialogsTest : public ::testing::Test {
 protected:
  // The shown, active main window becomes the parent of dialogs created without one, as Forms
  // checks.
  ValueDialogsTest() {
    Main.show();
    QApplication::setActiveWindow(&Main);
  }
  QMainWindow Main;
};

// Every caption, item and the group's title read whole at the dialogs'
// smallest size, at every font size users meet.
TEST_F(ValueDialogsTest, TextsReadWholeAtEveryUserFont) {
  // Fresh dialogs are built on each pass, so each one takes the font currently set.
  testenv::OnEachUserFont([] {
    TfrmPurposeEdit P;
    testenv::ShowAtSmallestSize(&P);
    EXPECT_EQ("", testenv::CutTexts(&P));
    TfrmLinkEdit L;
    testenv::ShowAtSmallestSize(&L);
    EXPECT_EQ("", testenv::CutTexts(&L));
  });
}

TEST_F(ValueDialogsTest, Forms) {
  TfrmPurposeEdit P;
  EXPECT_EQ("Призначення", P.windowTitle().toStdString());
  EXPECT_EQ(&Main, P.parentWidget());
  EXPECT_EQ("Номер Цілі", LabelOf(P.sedtTargetID));
  EXPECT_EQ(1, P.sedtTargetID->value());
  // Target numbers run to 254.
  EXPECT_EQ(0, P.sedtTargetID->minimum());
  EXPECT_EQ(254, P.sedtTargetID->maximum());
  EXPECT_EQ("Призначення", P.rgrpPurpose->title().toStdString());
  const auto Items = P.rgrpPurpose->findChildren<QRadioButton*>();
  ASSERT_EQ(2, Items.size());
  EXPECT_EQ("наземна", Items[0]->text().toStdString());
  EXPECT_EQ("на возику", Items[1]->text().toStdString());
  // A bare form starts with no item checked, giving -1, and an index out of range such as 7
  // unchecks every item.
  EXPECT_EQ(-1, P.GetPurposeIndex());
  QTest::mouseClick(Items[1], Qt::LeftButton);
  EXPECT_EQ(1, P.GetPurposeIndex());
  P.SetPurposeIndex(0);
  EXPECT_TRUE(Items[0]->isChecked());
  P.SetPurposeIndex(7);
  EXPECT_EQ(-1, P.GetPurposeIndex());
  EXPECT_TRUE(P.bbtnOk->isDefault());
  EXPECT_EQ(P.bbtnOk, P.findChild<QPushButton*>("bbtnOk"));

  TfrmLinkEdit L;
  EXPECT_EQ("Зчеплення", L.windowTitle().toStdString());
  EXPECT_EQ(&Main, L.parentWidget());
  EXPECT_EQ("Номер візка 1", LabelOf(L.sedtTargetID1));
  EXPECT_EQ("Номер візка 2", LabelOf(L.sedtTargetID2));
  // The link dialog starts at 0 for the first number and 1 for the second.
  EXPECT_EQ(0, L.sedtTargetID1->value());
  EXPECT_EQ(1, L.sedtTargetID2->value());
  EXPECT_EQ(254, L.sedtTargetID2->maximum());
  EXPECT_TRUE(L.bbtnOk->isDefault());
}

TEST_F(ValueDialogsTest, AddPurposeGivesNumberAndPurpose) {
  testenv::OnModal<TfrmPurposeEdit>([](TfrmPurposeEdit& F) {
    // When opened through AddTargetPurposeDialog, the number can be edited and ground, index 0, is
    // checked, unlike the bare form.
    EXPECT_TRUE(F.sedtTargetID->isEnabled());
    EXPECT_EQ(0, F.GetPurposeIndex());  // on the ground at first
    F.sedtTargetID->setValue(200);
    QTest::mouseClick(F.rgrpPurpose->findChildren<QRadioButton*>()[1], Qt::LeftButton);
    QTest::mouseClick(F.bbtnOk, Qt::LeftButton);
  });
  uint8_t TargetID = 0;
  int32_t Purpose = -1;
  ASSERT_TRUE(AddTargetPurposeDialog(TargetID, Purpose));
  EXPECT_EQ(200, TargetID);
  EXPECT_EQ(1, Purpose);

  // Return in the number takes the default button.
  testenv::OnModal<TfrmPurposeEdit>([](TfrmPurposeEdit& F) {
    F.sedtTargetID->setValue(254);
    F.sedtTargetID->setFocus();
    QTest::keyClick(F.sedtTargetID, Qt::Key_Return);
  });
  ASSERT_TRUE(AddTargetPurposeDialog(TargetID, Purpose));
  EXPECT_EQ(254, TargetID);
  // Nothing was clicked, so the ground purpose checked at the start is returned.
  EXPECT_EQ(0, Purpose);
}

TEST_F(ValueDialogsTest, EditPurposeKeepsTheNumber) {
  testenv::OnModal<TfrmPurposeEdit>([](TfrmPurposeEdit& F) {
    // The edit dialog shows the given number, disabled, and checks the given purpose.
    EXPECT_EQ(17, F.sedtTargetID->value());
    EXPECT_FALSE(F.sedtTargetID->isEnabled());
    EXPECT_EQ(1, F.GetPurposeIndex());
    QTest::mouseClick(F.rgrpPurpose->findChildren<QRadioButton*>()[0], Qt::LeftButton);
    QTest::mouseClick(F.bbtnOk, Qt::LeftButton);
  });
  int32_t Purpose = 1;
  ASSERT_TRUE(EditTargetPurposeDialog(17, Purpose));
  EXPECT_EQ(0, Purpose);
}

TEST_F(ValueDialogsTest, AddLinkGivesBothNumbers) {
  testenv::OnModal<TfrmLinkEdit>([](TfrmLinkEdit& F) {
    F.sedtTargetID1->setValue(3);
    F.sedtTargetID2->setValue(150);
    QTest::mouseClick(F.bbtnOk, Qt::LeftButton);
  });
  uint8_t A = 0, B = 0;
  ASSERT_TRUE(AddTargetLinkDialog(A, B));
  EXPECT_EQ(3, A);
  EXPECT_EQ(150, B);
}

TEST_F(ValueDialogsTest, CancelLeavesTheValuesAlone) {
  // Escape in a focused control (the form sees it first), or the window closed.
  const std::function<void(QDialog&, QWidget*)> Cancels[] = {
      [](QDialog&, QWidget* Control) {
        Control->setFocus();
        QTest::keyClick(Control, Qt::Key_Escape);
      },
      [](QDialog& D, QWidget*) { D.close(); },
  };
  for (size_t C = 0; C < std::size(Cancels); ++C) {
    SCOPED_TRACE(C);
    const auto Cancel = Cancels[C];
    // Each dialog changes a value before it is cancelled. All three calls return false and leave
    // 42, 43 and 1 untouched.
    uint8_t TargetID = 42, TargetID2 = 43;
    int32_t Purpose = 1;
    testenv::OnModal<TfrmPurposeEdit>([Cancel](TfrmPurposeEdit& F) {
      F.sedtTargetID->setValue(9);
      Cancel(F, F.sedtTargetID);
    });
    EXPECT_FALSE(AddTargetPurposeDialog(TargetID, Purpose));
    testenv::OnModal<TfrmPurposeEdit>([Cancel](TfrmPurposeEdit& F) {
      QRadioButton* Ground = F.rgrpPurpose->findChildren<QRadioButton*>()[0];
      QTest::mouseClick(Ground, Qt::LeftButton);
      Cancel(F, Ground);
    });
    EXPECT_FALSE(EditTargetPurposeDialog(5, Purpose));
    testenv::OnModal<TfrmLinkEdit>([Cancel](TfrmLinkEdit& F) {
      F.sedtTargetID2->setValue(9);
      // The focus is on the first number while the second was the one changed. A cancel from
      // either number returns the same way.
      Cancel(F, F.sedtTargetID1);
    });
    EXPECT_FALSE(AddTargetLinkDialog(TargetID, TargetID2));
    EXPECT_EQ(42, TargetID);
    EXPECT_EQ(43, TargetID2);
    EXPECT_EQ(1, Purpose);
  }
}

}  // namespace
