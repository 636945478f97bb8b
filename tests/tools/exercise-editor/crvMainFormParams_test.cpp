// The parameters page: captions and check-group contents, the exclusive
// any-type box, the sub-unit groups that follow their branch, the duration
// label, that every change marks the exercise modified, and the layout of
// the window and its dialogs at their smallest sizes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>
#include <vector>

#include "CorvinTestSupport.h"
#include "LabelLayout.h"
#include "ScreenFit.h"
#include "crvCheckGroup.h"
#include "crvRatingEdit.h"
#include "crvTargetEdit.h"

namespace {

using corvintest::TCorvinEnv;

// The checked boxes of the type group, items of the check groups left out.
std::string Checked(TfrmMain& F) {
  std::string S;
  for (QCheckBox* B : F.gbxType->findChildren<QCheckBox*>())
    if (B->isChecked() && !qobject_cast<TCheckGroup*>(B->parentWidget()))
      S += B->objectName().toStdString() + " ";
  return S;
}

TEST(CrvParamsTest, CaptionsAndCheckGroupContentsAreAsWritten) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  const std::pair<const char*, const char*> Captions[] = {
      {"cbxTypeAny", "будь-який рід військ\nабо державних органів"},
      {"cbxTypeGroungForces", "Сухопутні війська"},
      {"cbxTypeAirForces", "Повітряні сили"},
      {"cbxTypeNavalForces", "Військово-Морські сили "},
      {"cbxTypeAssaultForces", "Десантно-штурмові війська"},
      {"cbxTypeSpecialOperationsForces", "Сили спеціальних операцій"},
      {"cbxTypeOtherArmedForces", "Інші підрозділи ЗСУ"},
      {"cbxTypeTerritorialDefenseForces", "Сили територіальної оборони"},
      {"cbxTypeBorderGuard", "Державна прикордонна служба "},
      {"cbxTypeNationalGuard", "Національна Гвардія"},
      {"cbxTypeNationalPolice", "Національна поліція"},
      {"cbxTypeSecurityService", "Служба безпеки України "},
      {"cbxTypeOtherStateAuthority", "Інші державні органи"},
      {"cbxStopOnTimeout", "вийшов час (тривалість)"},
      {"cbxStopOnDownAll", "опустились всі мішені"},
      {"cbxStopOnHitAll", "уражені всі мішені"},
      {"cbxStopOnCarStop", "зупинився возик"},
  };
  for (const auto& [Name, Caption] : Captions) {
    const auto* Box = Form->findChild<QCheckBox*>(Name);
    ASSERT_NE(nullptr, Box) << Name;
    EXPECT_EQ(Caption, Box->text().toStdString()) << Name;
  }
  EXPECT_EQ("Основні параметри", Form->pgctlMain->tabText(0).toStdString());
  EXPECT_EQ("Цілі", Form->pgctlMain->tabText(1).toStdString());
  EXPECT_EQ("Критерії оцінювання", Form->pgctlMain->tabText(2).toStdString());
  EXPECT_EQ("XML", Form->pgctlMain->tabText(3).toStdString());
  EXPECT_EQ("Рід військ / тип підрозділу", Form->gbxType->title().toStdString());
  EXPECT_EQ("Умови завершення вправи", Form->gbxStopOn->title().toStdString());
  EXPECT_EQ("Види зброї", Form->ckgrpWeapons->title().toStdString());
  ASSERT_EQ(3, Form->cmbTimesOfDay->count());
  EXPECT_EQ("тільки ніч", Form->cmbTimesOfDay->itemText(2).toStdString());
  EXPECT_EQ(86400, Form->sedtDuration->maximum());

  // The branch boxes stand in their columns.
  EXPECT_EQ(Form->pnlType1, Form->cbxTypeNavalForces->parentWidget());
  EXPECT_EQ(Form->pnlType2, Form->cbxTypeBorderGuard->parentWidget());
  EXPECT_EQ(Form->pnlType3, Form->cbxTypeOtherStateAuthority->parentWidget());

  ASSERT_EQ(11, Form->ckgrpWeapons->Count());
  EXPECT_EQ("Автомат", Form->ckgrpWeapons->ItemBox(0)->text().toStdString());
  EXPECT_EQ("Бойовий модуль", Form->ckgrpWeapons->ItemBox(10)->text().toStdString());
  EXPECT_EQ(10, Form->ckgrpWeapons->ItemObject(10).toInt());
  const struct {
    TCheckGroup* Group;
    int Count;
    const char* Letters;
  } Groups[] = {{Form->ckgrpTypeGroundForces, 7, "MTIRASD"}, {Form->ckgrpTypeAirForces, 6, "BAFNTD"},
                {Form->ckgrpTypeNavalForces, 6, "NUACIR"},   {Form->ckgrpTypeNationalGuard, 9, "IPCMEDASN"},
                {Form->ckgrpTypeNationalPolice, 6, "KPIGSE"}, {Form->ckgrpTypeSecurityService, 2, "US"}};
  for (const auto& G : Groups) {
    SCOPED_TRACE(G.Letters);
    ASSERT_EQ(G.Count, G.Group->Count());
    std::string Letters;
    for (int I = 0; I < G.Group->Count(); ++I) Letters += G.Group->ItemObject(I).toString().toStdString();
    EXPECT_EQ(G.Letters, Letters);
    EXPECT_TRUE(G.Group->isHidden());
  }
  EXPECT_EQ("Механізовані війська", Form->ckgrpTypeGroundForces->ItemBox(0)->text().toStdString());
}

TEST(CrvParamsTest, TheAnyTypeBoxExcludesEveryBranch) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  EXPECT_EQ("cbxTypeAny ", Checked(*Form));

  Form->cbxTypeGroungForces->setChecked(true);
  EXPECT_EQ("cbxTypeGroungForces ", Checked(*Form));
  EXPECT_FALSE(Form->ckgrpTypeGroundForces->isHidden());
  Form->ckgrpTypeGroundForces->SetChecked(3, true);
  Form->cbxTypeGroungForces->setChecked(false);
  EXPECT_TRUE(Form->ckgrpTypeGroundForces->isHidden());
  EXPECT_FALSE(Form->ckgrpTypeGroundForces->Checked(3));
  // Nothing is checked now, not even the any-type box.
  EXPECT_EQ("", Checked(*Form));

  Form->cbxTypeAirForces->setChecked(true);
  Form->cbxTypeBorderGuard->setChecked(true);
  Form->cbxTypeSecurityService->setChecked(true);
  Form->ckgrpTypeAirForces->SetChecked(0, true);
  EXPECT_EQ("cbxTypeAirForces cbxTypeBorderGuard cbxTypeSecurityService ", Checked(*Form));
  Form->cbxTypeAny->setChecked(true);
  EXPECT_EQ("cbxTypeAny ", Checked(*Form));
  EXPECT_TRUE(Form->ckgrpTypeAirForces->isHidden());
  EXPECT_FALSE(Form->ckgrpTypeAirForces->Checked(0));
  EXPECT_TRUE(Form->ckgrpTypeSecurityService->isHidden());
}

// Each branch box with a group shows its own group only, and unchecking it
// hides the group and clears its items; the choice is written with the
// branch's letter (the naval forces' box had no test of its own).
TEST(CrvParamsTest, EachBranchBoxOpensItsOwnGroup) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  const struct {
    QCheckBox* Box;
    TCheckGroup* Group;
    const char* Spec;  // the first item alone
  } Branches[] = {
      {Form->cbxTypeGroungForces, Form->ckgrpTypeGroundForces, "G:M"},
      {Form->cbxTypeAirForces, Form->ckgrpTypeAirForces, "A:B"},
      {Form->cbxTypeNavalForces, Form->ckgrpTypeNavalForces, "N:N"},
      {Form->cbxTypeNationalGuard, Form->ckgrpTypeNationalGuard, "I:I"},
      {Form->cbxTypeNationalPolice, Form->ckgrpTypeNationalPolice, "P:K"},
      {Form->cbxTypeSecurityService, Form->ckgrpTypeSecurityService, "S:U"},
  };
  const std::vector<TCheckGroup*> Groups = {Form->ckgrpTypeGroundForces, Form->ckgrpTypeAirForces,
                                            Form->ckgrpTypeNavalForces,  Form->ckgrpTypeNationalGuard,
                                            Form->ckgrpTypeNationalPolice, Form->ckgrpTypeSecurityService};
  for (const auto& B : Branches) {
    SCOPED_TRACE(B.Box->objectName().toStdString());
    Form->cbxTypeAny->setChecked(true);
    Form->SetModified(false);
    B.Box->setChecked(true);
    EXPECT_FALSE(Form->cbxTypeAny->isChecked());
    EXPECT_TRUE(Form->Modified());
    for (TCheckGroup* G : Groups) EXPECT_EQ(G == B.Group, !G->isHidden()) << G->objectName().toStdString();
    B.Group->SetChecked(0, true);
    TVekExerciseDoc Doc;
    ASSERT_EQ(edrOk, ReadExerciseDocString(Form->ExerciseText(), Doc));
    EXPECT_EQ(std::string(B.Spec), Doc.Options.UnitType);
    B.Box->setChecked(false);
    EXPECT_TRUE(B.Group->isHidden());
    EXPECT_FALSE(B.Group->Checked(0));
  }
}

TEST(CrvParamsTest, EveryChangeMarksTheExerciseModifiedAndTheDurationLabelFollows) {
  TCorvinEnv Env;
  const std::string File = Env.Write("p.exercise", corvintest::SampleDocument);
  auto Form = Env.Start({File});
  EXPECT_EQ("секунд", Form->lblDurationSec->text().toStdString());
  Form->sedtDuration->setValue(0);
  EXPECT_EQ("безкінечно", Form->lblDurationSec->text().toStdString());
  Form->sedtDuration->setValue(5);
  EXPECT_EQ("секунд", Form->lblDurationSec->text().toStdString());

  const std::function<void(TfrmMain&)> Changes[] = {
      [](TfrmMain& F) { F.cbxStopOnDownAll->setChecked(true); },
      [](TfrmMain& F) { F.cbxStopOnHitAll->setChecked(false); },
      [](TfrmMain& F) { F.sedtDuration->setValue(7); },
      [](TfrmMain& F) { F.cmbTimesOfDay->setCurrentIndex(2); },
      [](TfrmMain& F) { F.ckgrpWeapons->SetChecked(5, true); },
      [](TfrmMain& F) { F.ckgrpTypeGroundForces->SetChecked(6, true); },
      [](TfrmMain& F) { F.cbxTypeOtherStateAuthority->setChecked(true); },
      [](TfrmMain& F) { F.cbxTypeAny->setChecked(true); },
  };
  for (size_t I = 0; I < std::size(Changes); ++I) {
    SCOPED_TRACE(I);
    Form->SetModified(false);
    ASSERT_FALSE(Form->actFileSave->isEnabled());
    Changes[I](*Form);
    EXPECT_TRUE(Form->Modified());
    EXPECT_TRUE(Form->actFileSave->isEnabled());
    EXPECT_EQ(std::string(corvintest::Title) + " - " + File + " *", corvintest::Caption(*Form));
  }
}

TEST(CrvParamsTest, ResizingSpreadsTheStopConditionsAndTheTypeColumns) {
  TCorvinEnv Env;
  auto Form = Env.Start();
  Form->show();
  Form->resize(1400, 800);
  QApplication::processEvents();
  // The window fits its content within the screen's work area.
  EXPECT_LE(Form->width(), Form->maximumWidth());
  // Given the room, the later stop conditions and the type columns spread.
  Form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Form->resize(1400, 800);
  testenv::SettleLayouts(Form.get());
  const auto Gap = [](QWidget* Left, QWidget* Right) { return Right->x() - (Left->x() + Left->width()); };
  EXPECT_GE(Gap(Form->cbxStopOnDownAll, Form->cbxStopOnHitAll), 24);
  EXPECT_GE(Gap(Form->cbxStopOnHitAll, Form->cbxStopOnCarStop), 24);
  EXPECT_GE(Gap(Form->pnlType1, Form->pnlType2), 16);
  EXPECT_GE(Gap(Form->pnlType2, Form->pnlType3), 16);
  Form->hide();
}

// Opens every sub-unit list of the type group.
void OpenEverySubUnitList(TfrmMain& Form) {
  for (QCheckBox* B : {Form.cbxTypeGroungForces, Form.cbxTypeAirForces, Form.cbxTypeNavalForces,
                       Form.cbxTypeNationalGuard, Form.cbxTypeNationalPolice, Form.cbxTypeSecurityService})
    B->setChecked(true);
}

// At its smallest size, at every font size users meet (the desktop's at
// the screens' font DPIs too), every text of the window and its dialogs
// reads whole: no label or group title cut, none left to be scrolled to
// sideways, none run into another; the grids' titles and cells fit their
// columns.
TEST(CrvLayoutTest, EveryTextReadsWholeAtTheSmallestSize) {
  testenv::OnEachUserFont([] {
    TCorvinEnv Env;
    auto Form = Env.Start({Env.Write("s.exercise", corvintest::SampleDocument)});
    Form->Targets().GetItem(0)->Imitation = 127;  // the longest imitation text
    Form->RefreshTargets();
    testenv::ShowAtSmallestSize(Form.get());
    for (int Branches = 0; Branches < 2; ++Branches) {
      if (Branches == 1) OpenEverySubUnitList(*Form);
      for (int Page = 0; Page < Form->pgctlMain->count(); ++Page) {
        Form->pgctlMain->setCurrentIndex(Page);
        testenv::ShowAtSmallestSize(Form.get());
        SCOPED_TRACE(Form->pgctlMain->currentWidget()->objectName().toStdString());
        EXPECT_EQ("", testenv::CutTexts(Form.get()));
      }
    }

    TCrvTargetList& List = Form->Targets();
    for (int I = 0; I < List.Count(); ++I) {  // a free target, a car, mounted targets, a platform
      TfrmTargetEdit Dialog(Form->gridTargets);
      Dialog.SetEntry(List.GetItem(I));
      Dialog.LoadEntry();
      testenv::ShowAtSmallestSize(&Dialog);
      SCOPED_TRACE(I);
      EXPECT_EQ("", testenv::CutTexts(&Dialog));
    }
    TfrmRatingEdit Rating(Form.get());
    testenv::ShowAtSmallestSize(&Rating);
    EXPECT_EQ("", testenv::CutTexts(&Rating));
  });
}

// On the 800x600 screen, at the usual font sizes, every sub-unit list
// open, the type columns go below each other and the window reads whole,
// nothing to be scrolled to sideways; only a screen narrower than the
// window's smallest size makes the parameters page scroll sideways.
TEST(CrvLayoutTest, OnTheSmallScreenTheTypeColumnsGoBelowEachOther) {
  for (const int Points : testenv::LayoutPointSizes) {
    SCOPED_TRACE(Points);
    const testenv::TScopedAppFont Font(Points);
    TCorvinEnv Env;
    auto Form = Env.Start({Env.Write("s.exercise", corvintest::SampleDocument)});
    OpenEverySubUnitList(*Form);
    testenv::ShowAtSmallestSize(Form.get());
    Form->setMaximumSize(800, 600);  // the offscreen screen
    Form->pgctlMain->setCurrentWidget(Form->tshtMainParams);
    QEvent Activate(QEvent::WindowActivate);
    QApplication::sendEvent(Form.get(), &Activate);
    testenv::SettleLayouts(Form.get());
    EXPECT_LE(Form->width(), 800);
    EXPECT_FALSE(Form->scbxParams->horizontalScrollBar()->isVisible());
    EXPECT_EQ("", testenv::CutTexts(Form.get()));
  }
}

}  // namespace
