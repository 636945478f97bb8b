// The person dialog: rank lists by branch and mode, ranks set and read back,
// the OK button's rule, the weapon type and model rules and the entry points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "LindorTest.h"
#include "vekApplication.h"
#include "vekTypes.h"

namespace {

using lindortest::ChooseItem;
using lindortest::LindorTest;
using lindortest::OnPersonDialog;
using lindortest::Text;


class SoldierEditTest : public LindorTest {};

TEST_F(SoldierEditTest, RankListsFollowTheMainWindowsBranchAndTheMode) {
  const struct {
    int Branch;  // -1: none chosen
    bool Commander;
    int Count;
    bool Editable;
    const char* First;
    int FirstID;
  } Cases[] = {
      {-1, false, 58, true, "рекрут (OR-1)", 1},
      {-1, true, 51, true, "молодший сержант (OR-5)", 4},
      {brNationalPolice, false, 14, false, "Рядовий поліції", 45},
      {brNationalPolice, true, 13, false, "Капрал поліції", 46},
      {brNavalForces, false, 22, false, "рекрут (OR-1)", 23},
      {brGroundForces, true, 19, false, "молодший сержант (OR-5)", 4},
      {brNationalGuard, false, 22, false, "рекрут (OR-1)", 1},
      {brSecurityService, false, 22, true, "рекрут (OR-1)", 1},
      {brOtherStateAuthority, true, 19, true, "молодший сержант (OR-5)", 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Branch) + (C.Commander ? " commander" : " soldier"));
    auto Main = NewForm();
    if (C.Branch >= 0) ChooseItem(Main->cmbBranch, C.Branch);
    TfrmSoldierEdit D(Main.get());
    if (C.Commander) D.SetCommanderMode();
    EXPECT_EQ(C.Count, D.cmbRank->count());
    EXPECT_EQ(C.Editable, D.cmbRank->isEditable());
    EXPECT_EQ(C.First, D.cmbRank->itemText(0).toStdString());
    EXPECT_EQ(C.FirstID, D.cmbRank->itemData(0).toInt());
    EXPECT_EQ(-1, D.cmbRank->currentIndex());
    EXPECT_EQ("", D.GetRankText());
    EXPECT_EQ(C.Commander, D.pnlWeaponType->isHidden());
    EXPECT_EQ(C.Commander, D.pnlWeaponModel->isHidden());
  }
}

TEST_F(SoldierEditTest, RanksAreChosenByNameAmongTheListedOnes) {
  auto Main = NewForm();
  ChooseItem(Main->cmbBranch, brNavalForces);
  TfrmSoldierEdit D(Main.get());
  // The naval lieutenant, although the rank of that name for the other
  // branches comes first in the table.
  for (const char* Name : {"лейтенант", "ЛЕЙТЕНАНТ"}) {
    D.SetRankText(Name);
    EXPECT_EQ(35, D.cmbRank->currentData().toInt()) << Name;
    EXPECT_EQ("лейтенант (OF-1a)", Text(D.cmbRank));
    EXPECT_EQ("лейтенант", D.GetRankText());
  }
  D.SetRankText(D.GetRankText());
  EXPECT_EQ(35, D.cmbRank->currentData().toInt());
  for (const char* Name : {"майор", "", "лейтенан"}) {
    D.SetRankText(Name);
    EXPECT_EQ(-1, D.cmbRank->currentIndex()) << Name;
    EXPECT_EQ("", D.GetRankText());
  }

  // Where the rank may be typed, the box's text is the rank, code and all.
  ChooseItem(Main->cmbBranch, brSecurityService);
  TfrmSoldierEdit E(Main.get());
  E.SetRankText("полковник юстиції");
  EXPECT_EQ("полковник юстиції", E.GetRankText());
  E.cmbRank->setCurrentIndex(14);
  EXPECT_EQ("капітан (OF-2)", E.GetRankText());
}

TEST_F(SoldierEditTest, OkNeedsTheJobTitleTheRankTheModelAndAName) {
  auto Main = NewForm();
  TfrmSoldierEdit D(Main.get());  // no branch: the rank may be left empty
  EXPECT_FALSE(D.btnOK->isEnabled());
  const struct {
    std::function<void()> Change;
    bool Enabled;
  } Steps[] = {
      {[&] { D.cmbJobTitle->setEditText("стрілець"); }, false},
      {[&] { D.cmbWeaponModel->setEditText("Саморобка"); }, false},
      {[&] { D.edtLastName->setText("Коваль"); }, true},
      {[&] { D.edtMiddleName->setText("Іванович"); }, true},
      {[&] { D.edtLastName->clear(); }, false},
      {[&] { D.edtFirstName->setText("Іван"); }, true},
      {[&] { D.cmbWeaponModel->setEditText(""); }, false},
      {[&] { D.SetWeaponModel("АКМ"); }, true},
      {[&] { D.cmbJobTitle->setEditText(""); }, false},
  };
  for (size_t I = 0; I < std::size(Steps); ++I) {
    Steps[I].Change();
    EXPECT_EQ(Steps[I].Enabled, D.btnOK->isEnabled()) << "step " << I;
  }

  // A rank list of a branch: the rank is needed too. A commander needs no model.
  ChooseItem(Main->cmbBranch, brNationalPolice);
  TfrmSoldierEdit C(Main.get());
  C.SetCommanderMode();
  C.cmbJobTitle->setEditText("командир");
  C.edtLastName->setText("Коваль");
  EXPECT_FALSE(C.btnOK->isEnabled());
  C.cmbRank->setCurrentIndex(0);
  EXPECT_TRUE(C.btnOK->isEnabled());
}

// Qt's own OK and Cancel, which speak the programs' language once Qt's
// translations are in, as every message box's buttons do.
TEST_F(SoldierEditTest, ButtonsAreQtsOwn) {
  if (!QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_uk.qm"))
    GTEST_SKIP() << "Qt's translations are not installed (Debian package qttranslations5-l10n)";
  QObject Translations;
  ASSERT_TRUE(LoadQtTranslations(&Translations));
  auto Main = NewForm();
  TfrmSoldierEdit D(Main.get());
  EXPECT_EQ("OK", D.btnOK->text().toStdString());
  EXPECT_EQ("Скасувати", D.btnCancel->text().toStdString());
  EXPECT_TRUE(D.btnOK->isDefault());
}

TEST_F(SoldierEditTest, WeaponTypeAndModelFollowEachOther) {
  auto Main = NewForm();
  TfrmSoldierEdit D(Main.get());
  ASSERT_EQ(11, D.cmbWeaponType->count());
  EXPECT_EQ("Автомат", D.cmbWeaponType->itemText(0).toStdString());
  EXPECT_EQ(-1, D.cmbWeaponType->currentIndex());
  EXPECT_EQ(0, D.GetWeaponLetter());
  // No type: every model of the table (two names stand under two types), sorted.
  ASSERT_EQ(125, D.cmbWeaponModel->count());
  for (int I = 1; I < D.cmbWeaponModel->count(); ++I)
    EXPECT_LE(QString::compare(D.cmbWeaponModel->itemText(I - 1), D.cmbWeaponModel->itemText(I), Qt::CaseInsensitive), 0);
  int Grot = 0;
  for (int I = 0; I < D.cmbWeaponModel->count(); ++I) Grot += D.cmbWeaponModel->itemText(I) == "Grot C16";
  EXPECT_EQ(2, Grot);

  D.SetWeaponLetter('a');
  EXPECT_EQ('A', D.GetWeaponLetter());
  EXPECT_EQ("Автомат", Text(D.cmbWeaponType));
  ASSERT_EQ(16, D.cmbWeaponModel->count());
  for (int I = 0; I < 16; ++I) EXPECT_EQ(wtAutomat, D.cmbWeaponModel->itemData(I).toInt());
  D.SetWeaponLetter('?');  // no type letter: nothing changes
  EXPECT_EQ('A', D.GetWeaponLetter());

  // A model picked from the list goes when the new type lacks it.
  D.cmbWeaponModel->setCurrentIndex(D.cmbWeaponModel->findText("АК-74"));
  ChooseItem(D.cmbWeaponType, wtRifle);
  EXPECT_EQ("", D.GetWeaponModel());
  ASSERT_EQ(10, D.cmbWeaponModel->count());
  // ... one the new type has stays picked ("Grot C16" is also an automat).
  D.cmbWeaponModel->setCurrentIndex(D.cmbWeaponModel->findText("Grot C16"));
  ChooseItem(D.cmbWeaponType, wtAutomat);
  EXPECT_EQ("Grot C16", D.GetWeaponModel());
  EXPECT_EQ(D.cmbWeaponModel->findText("Grot C16"), D.cmbWeaponModel->currentIndex());
  // ... and a typed one stays whatever the type.
  D.cmbWeaponModel->setEditText("ПМ");
  ChooseItem(D.cmbWeaponType, wtMachineGun);
  EXPECT_EQ("ПМ", D.GetWeaponModel());

  // SetWeaponModel: a table model brings its own text and type.
  D.SetWeaponModel("scar-l");
  EXPECT_EQ("SCAR-L", D.GetWeaponModel());
  EXPECT_EQ('A', D.GetWeaponLetter());
  D.SetWeaponModel("Самопал");
  EXPECT_EQ("Самопал", D.GetWeaponModel());
  EXPECT_EQ('A', D.GetWeaponLetter());
}

TEST_F(SoldierEditTest, LeavingTheModelBoxChoosesTheModelsType) {
  auto Main = NewForm();
  TfrmSoldierEdit D(Main.get());
  D.show();
  QApplication::setActiveWindow(&D);
  D.cmbWeaponModel->setFocus();
  D.cmbWeaponModel->setEditText("рпк-74");
  D.edtLastName->setFocus();
  EXPECT_EQ('M', D.GetWeaponLetter());
  EXPECT_EQ("РПК-74", D.GetWeaponModel());
  EXPECT_EQ(15, D.cmbWeaponModel->count());  // the machine guns only

  // A text that names no model leaves the type alone.
  D.cmbWeaponModel->setFocus();
  D.cmbWeaponModel->setEditText("Максим");
  D.edtLastName->setFocus();
  EXPECT_EQ('M', D.GetWeaponLetter());
  EXPECT_EQ("Максим", D.GetWeaponModel());
}

TEST_F(SoldierEditTest, EditingASoldierWritesBackOnlyOnOkAndKeepsDisabled) {
  auto Main = NewForm();
  TLndStaffItem S;
  S.SetData('A', "АК-74", "стрілець", "солдат", "Іван", "Іванович", "Коваль");
  S.Disabled = true;
  OnPersonDialog([](TfrmSoldierEdit* D) {
    EXPECT_EQ("Військовослужбовець", D->windowTitle().toStdString());
    EXPECT_EQ("Автомат", Text(D->cmbWeaponType));
    EXPECT_EQ("АК-74", Text(D->cmbWeaponModel));
    EXPECT_EQ("стрілець", Text(D->cmbJobTitle));
    EXPECT_EQ("солдат", D->GetRankText());
    EXPECT_EQ("Іванович", D->edtMiddleName->text().toStdString());
    EXPECT_TRUE(D->btnOK->isEnabled());
    ChooseItem(D->cmbWeaponType, wtPistol);
    EXPECT_FALSE(D->btnOK->isEnabled());  // the automat's model went
    D->SetWeaponModel("ПМ");
    D->edtLastName->setText("Ковальчук");
    D->btnOK->click();
  });
  ASSERT_TRUE(EditSoldierItem(&S));
  EXPECT_EQ('P', S.WeaponType);
  EXPECT_EQ("ПМ", S.WeaponModel);
  EXPECT_EQ("Ковальчук", S.LastName);
  EXPECT_EQ("Іванович", S.MiddleName);
  EXPECT_TRUE(S.Disabled);

  OnPersonDialog([](TfrmSoldierEdit* D) {
    D->edtLastName->setText("Інший");
    D->btnCancel->click();
  });
  EXPECT_FALSE(EditSoldierItem(&S));
  EXPECT_EQ("Ковальчук", S.LastName);

  // A rank the branch's list lacks opens unchosen, and OK waits for one.
  ChooseItem(Main->cmbBranch, brNationalPolice);
  OnPersonDialog([](TfrmSoldierEdit* D) {
    EXPECT_EQ(-1, D->cmbRank->currentIndex());
    EXPECT_FALSE(D->btnOK->isEnabled());
    D->cmbRank->setCurrentIndex(1);
    EXPECT_TRUE(D->btnOK->isEnabled());
    D->btnOK->click();
  });
  ASSERT_TRUE(EditSoldierItem(&S));
  EXPECT_EQ("Капрал поліції", S.Rank);
}

TEST_F(SoldierEditTest, CommandersHaveNoWeaponAndNewEntriesStartEmpty) {
  auto Main = NewForm();
  TLndStaffItem C;
  C.SetCommanderData("командир роти", "капітан", "Олена", "", "Коваль");
  OnPersonDialog([](TfrmSoldierEdit* D) {
    EXPECT_TRUE(D->pnlWeaponType->isHidden());
    EXPECT_TRUE(D->pnlWeaponModel->isHidden());
    EXPECT_EQ(51, D->cmbRank->count());
    EXPECT_EQ("капітан", D->GetRankText());
    EXPECT_TRUE(D->btnOK->isEnabled());
    D->SetRankText("майор");
    D->btnOK->click();
  });
  ASSERT_TRUE(EditCommanderItem(&C));
  EXPECT_EQ("майор", C.Rank);
  EXPECT_EQ(0, C.WeaponType);
  EXPECT_EQ("", C.WeaponModel);

  OnPersonDialog([](TfrmSoldierEdit* D) {
    EXPECT_FALSE(D->pnlWeaponModel->isHidden());
    for (QComboBox* Box : {D->cmbJobTitle, D->cmbWeaponType, D->cmbWeaponModel}) EXPECT_EQ("", Text(Box));
    EXPECT_EQ("", D->edtLastName->text().toStdString());
    EXPECT_FALSE(D->btnOK->isEnabled());
    D->cmbJobTitle->setEditText("снайпер");
    D->SetWeaponModel("Falcon");
    D->edtLastName->setText("Гончар");
    D->btnOK->click();
  });
  char Letter = 'x';
  std::string Model, Post, Rank = "x", First = "x", Middle = "x", Last;
  ASSERT_TRUE(NewSoldier(Letter, Model, Post, Rank, First, Middle, Last));
  EXPECT_EQ('S', Letter);
  EXPECT_EQ("Falcon", Model);
  EXPECT_EQ("снайпер", Post);
  EXPECT_EQ("", Rank);
  EXPECT_EQ("", First);
  EXPECT_EQ("Гончар", Last);

  OnPersonDialog([](TfrmSoldierEdit* D) {
    EXPECT_TRUE(D->pnlWeaponType->isHidden());
    D->reject();
  });
  EXPECT_FALSE(NewCommander(Post, Rank, First, Middle, Last));
  EXPECT_EQ("снайпер", Post);
}

// A field whose text holds a zero character (pasted) cannot go into a
// document: OK says so, gives the field the focus and keeps the dialog open.
TEST_F(SoldierEditTest, OkRefusesATextWithAZeroCharacter) {
  auto Main = NewForm();
  TLndStaffItem S;
  S.SetData('A', "АК-74", "стрілець", "солдат", "Іван", "", "Коваль");
  OnPersonDialog([this](TfrmSoldierEdit* D) {
    D->show();
    const QString Zero = QString("Ко") + QChar(0) + "валь";
    D->edtLastName->setText(Zero);
    D->btnOK->click();
    ASSERT_EQ(1u, Prompter.Prompts.size());
    EXPECT_EQ("Поле \"Прізвище\" містить символ з кодом 0, якого не може бути в документі", Prompter.Prompts[0].Text);
    EXPECT_EQ("ПОМИЛКА", Prompter.Prompts[0].Caption);
    EXPECT_TRUE(D->isVisible());
    // The dialog's own focus: the window need not be the active one.
    EXPECT_EQ(D->edtLastName, D->focusWidget());
    D->edtLastName->setText("Коваль");
    D->cmbWeaponModel->setEditText(Zero);
    D->btnOK->click();
    ASSERT_EQ(2u, Prompter.Prompts.size());
    EXPECT_NE(std::string::npos, Prompter.Prompts[1].Text.find("\"Модель зброї\""));
    D->cmbWeaponModel->setEditText("АК-74");
    D->btnOK->click();
  });
  ASSERT_TRUE(EditSoldierItem(&S));
  EXPECT_EQ("Коваль", S.LastName);
}

}  // namespace
