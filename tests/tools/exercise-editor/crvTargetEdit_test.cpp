// The target dialog: panels by kind of entry, the interval shown as the
// pause and stored as the period, speeds in metres per second stored in
// 1/25 m/s, the type lists, and the nested car dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "CorvinTestSupport.h"
#include "crvCheckGroup.h"
#include "crvTargetEdit.h"
#include "crvTargetItem.h"

namespace {

// The visible panels of the dialog, by the letters of their fields.
std::string Panels(const TfrmTargetEdit& D) {
  // Each panel has one letter, and the result lists the visible panels in this fixed order; for
  // example, a car gives "TMSYCIU" and a target on a car gives "TRBDYCIHZ+=".
  const std::pair<char, QWidget*> All[] = {
      {'T', D.pnlTargetType}, {'M', D.pnlMilestone}, {'R', D.pnlRate},    {'B', D.pnlBRate},
      {'S', D.pnlSpeed},      {'D', D.pnlDuration},  {'Y', D.pnlDelay},   {'C', D.pnlCount},
      {'I', D.pnlInterval},   {'H', D.pnlDownOnHit}, {'U', D.pnlReturnOnHit}, {'Z', D.pnlHeaterRate}};
  std::string S;
  for (const auto& [Letter, Panel] : All)
    if (!Panel->isHidden()) S += Letter;
  // '+' stands for the car-edit button and '=' for the total label; neither is a panel.
  if (!D.bbtnEditCar->isHidden()) S += '+';
  if (!D.lblIntervalTotal->isHidden()) S += '=';
  return S;
}

std::string Text(const QLabel* L) { return L->text().toStdString(); }

TEST(CrvTargetEditTest, ATargetShowsThePauseAndStoresThePeriod) {
  TCrvTargetItem T;
  T.TargetType = ttSwivel;
  T.Milestone = 150;
  T.Rate = 10;
  T.Duration = 5;
  T.Count = 3;
  // Interval is the stored period. With duration 5 it is shown as a pause of 7 (12 − 5), and the
  // total label shows 5 + 7 = 12.
  T.Interval = 12;
  T.Delay = 4;
  T.OnHit = true;
  T.Imitation = 1 | 16;
  T.Heater = irhrHigh;
  TfrmTargetEdit D(nullptr);
  EXPECT_EQ("Редактор Цілі", D.windowTitle().toStdString());
  D.SetEntry(&T);
  D.LoadEntry();
  // A plain target shows rate, duration, down-on-hit and heater, but not speed, brate,
  // return-on-hit or the car button.
  EXPECT_EQ("TMRDYCIHZ=", Panels(D));
  EXPECT_EQ(5, D.cmbTargetType->count());
  EXPECT_TRUE(D.cmbTargetType->isEnabled());
  EXPECT_EQ(1, D.cmbTargetType->currentIndex());
  EXPECT_EQ(7, D.sedtInterval->value());
  EXPECT_EQ("5", Text(D.lblIntervalDuration));
  EXPECT_EQ("12", Text(D.lblIntervalTotal));
  EXPECT_TRUE(D.cbxDownOnHit->isChecked());
  EXPECT_EQ(2, D.cmbHeaterRate->currentIndex());
  // Imitation 1 | 16 sets bits 0 and 4, so only check boxes 0 and 4 are ticked.
  EXPECT_TRUE(D.ckgrpImitationFlags->Checked(0));
  EXPECT_TRUE(D.ckgrpImitationFlags->Checked(4));
  EXPECT_FALSE(D.ckgrpImitationFlags->Checked(1));

  // Confirmed unchanged, the entry is the same.
  const TCrvTargetItem Before = T;
  D.ApplyEntry();
  EXPECT_EQ(12, T.Interval);
  EXPECT_EQ(Before.Imitation, T.Imitation);
  EXPECT_EQ(Before.Heater, T.Heater);
  EXPECT_EQ(Before.Delay, T.Delay);
  EXPECT_EQ(Before.Milestone, T.Milestone);

  // The sums follow the edits; without cycles nothing is stored.
  D.sedtDuration->setValue(6);
  EXPECT_EQ("6", Text(D.lblIntervalDuration));
  EXPECT_EQ("13", Text(D.lblIntervalTotal));
  D.sedtInterval->setValue(30);
  EXPECT_EQ("36", Text(D.lblIntervalTotal));
  D.sedtCount->setValue(0);
  EXPECT_EQ("0", Text(D.lblIntervalTotal));
  D.ApplyEntry();
  EXPECT_EQ(0, T.Interval);
  EXPECT_EQ(0, T.Count);
  EXPECT_EQ(6, T.Duration);
}

TEST(CrvTargetEditTest, ACarShowsMetresPerSecondAndKeepsItsTargetFields) {
  TCrvTargetItem Car;
  Car.TargetType = ttCar;
  Car.Speed = 50;
  Car.Interval = 30;
  Car.Count = 2;
  Car.Rate = 9;
  Car.Duration = 8;
  Car.Heater = irhrNormal;
  Car.OnHit = true;
  TfrmTargetEdit D(nullptr);
  D.SetEntry(&Car);
  D.LoadEntry();
  EXPECT_EQ("TMSYCIU", Panels(D));
  EXPECT_FALSE(D.cmbTargetType->isEnabled());
  // A speed of 50 in 1/25 m/s is shown as 50 / 25 = 2.0 m/s. A car's interval is shown as stored
  // (30), with no duration taken off.
  EXPECT_DOUBLE_EQ(2.0, D.fsedtSpeed->value());
  EXPECT_EQ(30, D.sedtInterval->value());
  EXPECT_TRUE(D.cbxReturnOnHit->isChecked());

  const struct {
    double Shown;
    int32_t Stored;
  } Speeds[] = {{1.5, 38}, {0.5, 12}, {2.0, 50}, {0.14, 4}, {10.0, 250}};
  for (const auto& S : Speeds) {
    D.fsedtSpeed->setValue(S.Shown);
    D.ApplyEntry();
    EXPECT_EQ(S.Stored, Car.Speed) << S.Shown;
  }
  // The interval of a car is stored as entered; hidden fields keep their values.
  EXPECT_EQ(30, Car.Interval);
  EXPECT_EQ(9, Car.Rate);
  EXPECT_EQ(8, Car.Duration);
  EXPECT_EQ(irhrNormal, Car.Heater);
  EXPECT_EQ(ttCar, Car.TargetType);
}

TEST(CrvTargetEditTest, TypeAndHeaterChangesLayTheDialogOut) {
  TCrvTargetItem T;
  TfrmTargetEdit D(nullptr);
  D.SetEntry(&T);
  // With this list, index 3 is the car and index 4 the platform. Each type change lays the panels
  // out again, while a heater change leaves them as they are.
  D.SetTypeList(false);
  EXPECT_EQ("TMRDYCIHZ=", Panels(D));
  D.cmbHeaterRate->setCurrentIndex(3);
  EXPECT_EQ("TMRDYCIHZ=", Panels(D));
  D.cmbTargetType->setCurrentIndex(3);  // a car
  EXPECT_TRUE(D.IsCar());
  EXPECT_EQ("TMSYCIU", Panels(D));
  D.cmbTargetType->setCurrentIndex(4);
  EXPECT_EQ("TMRDYCIHZ=", Panels(D));
  D.ApplyEntry();
  EXPECT_EQ(ttPlatform, T.TargetType);
  // Heater index 3 is stored as irhrHighest.
  EXPECT_EQ(irhrHighest, T.Heater);
}

TEST(CrvTargetEditTest, NewAndAddOnCarThroughTheDialogFunctions) {
  TCrvTargetItem Fresh;
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    // A new entry starts at index 0 of both lists, which ApplyEntry stores as ttTarget and
    // irhrLow.
    EXPECT_EQ(0, D->cmbTargetType->currentIndex());
    EXPECT_EQ(0, D->cmbHeaterRate->currentIndex());
    EXPECT_EQ(0, D->sedtMilestone->value());
    D->sedtMilestone->setValue(250);
    D->bbtnOK->click();
  });
  ASSERT_TRUE(TargetDialogNew(nullptr, Fresh));
  EXPECT_EQ(ttTarget, Fresh.TargetType);
  EXPECT_EQ(250, Fresh.Milestone);
  EXPECT_EQ(irhrLow, Fresh.Heater);
  EXPECT_EQ(0, Fresh.Imitation);

  TCrvTargetItem Car;
  Car.TargetType = ttCar;
  Car.Milestone = 400;
  TCrvTargetItem OnCar;
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    // The list for a target on a car has 3 types, and index 2 is ttLift. No milestone panel is
    // shown, because the milestone is taken from the car (400).
    EXPECT_EQ(3, D->cmbTargetType->count());
    EXPECT_EQ(0, D->cmbTargetType->currentIndex());
    EXPECT_EQ("TRBDYCIHZ+=", Panels(*D));
    D->cmbTargetType->setCurrentIndex(2);
    D->sedtRate->setValue(6);
    D->sedtBRate->setValue(2);
    D->bbtnOK->click();
  });
  ASSERT_TRUE(TargetDialogAddOnCar(nullptr, OnCar, Car));
  EXPECT_EQ(&Car, OnCar.Car);
  EXPECT_EQ(ttLift, OnCar.TargetType);
  EXPECT_EQ(400, OnCar.Milestone);
  EXPECT_EQ(6, OnCar.Rate);
  EXPECT_EQ(2, OnCar.BRate);

  // Cancel changes nothing.
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    D->sedtRate->setValue(60);
    D->bbtnCancel->click();
  });
  EXPECT_FALSE(TargetDialogEdit(nullptr, OnCar));
  EXPECT_EQ(6, OnCar.Rate);
}

TEST(CrvTargetEditTest, TheCarOfAMountedTargetIsEditedInANestedDialog) {
  TCrvTargetItem Car;
  Car.TargetType = ttCar;
  Car.Milestone = 100;
  Car.Speed = 50;
  TCrvTargetItem OnCar;
  OnCar.Car = &Car;
  OnCar.Milestone = 100;
  OnCar.TargetType = ttPlatform;  // a type the mounted list does not offer stays
  int CarChanges = 0;
  testenv::OnModal<TfrmTargetEdit>([](TfrmTargetEdit* D) {
    EXPECT_EQ(-1, D->cmbTargetType->currentIndex());
    // Registered inside the outer handler, this one takes the car's dialog that bbtnEditCar opens.
    // The handler it registers in turn takes the target's dialog once that is modal again, and
    // confirms it.
    testenv::OnModal<TfrmTargetEdit>([D](TfrmTargetEdit* N) {
      ASSERT_NE(D, N);
      EXPECT_TRUE(N->IsCar());
      N->sedtMilestone->setValue(180);
      N->bbtnOK->click();
      // Back in the target's own dialog.
      testenv::OnModal<TfrmTargetEdit>([D](TfrmTargetEdit* Again) {
        EXPECT_EQ(D, Again);
        D->bbtnOK->click();
      });
    });
    D->bbtnEditCar->click();
  });
  // The callback runs once for the confirmed car change. The car's new milestone of 180 is also
  // carried into the mounted target.
  ASSERT_TRUE(TargetDialogEdit(nullptr, OnCar, [&] { ++CarChanges; }));
  EXPECT_EQ(1, CarChanges);
  EXPECT_EQ(180, Car.Milestone);
  EXPECT_EQ(180, OnCar.Milestone);
  EXPECT_EQ(ttPlatform, OnCar.TargetType);
}

}  // namespace
