// Shared by the staff editor's tests: a private configuration folder,
// recorded message boxes and file dialogs, the main window made from a
// command line, and scripted answers to the person dialog (ModalDriver.h).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "RecordingPrompter.h"
#include "TestEnv.h"
#include "lndMainForm.h"
#include "lndSoldierEdit.h"

namespace lindortest {

// The staff documents of the shared test data.
inline std::string StaffFixture(const std::string& Name) {
  return std::string(KROVEL_SOURCE_DIR) + "/tests/data/staff/" + Name;
}

// The texts of the controls, as UTF-8.
inline std::string Text(const QLineEdit* E) { return E->text().toStdString(); }
inline std::string Text(const QComboBox* C) { return C->currentText().toStdString(); }

// The user picks the item of a drop-down list.
inline void ChooseItem(QComboBox* Box, int Item) {
  Box->setCurrentIndex(Item);
  emit Box->activated(Item);
}

// Runs Step on the person dialog once it is shown modally (a step of the
// test that never runs fails it). A dialog that Step leaves open fails the
// test and is closed, so that the test goes on.
inline void OnPersonDialog(std::function<void(TfrmSoldierEdit*)> Step,
                           std::source_location Where = std::source_location::current()) {
  testenv::OnModal<TfrmSoldierEdit>(
      [Step](TfrmSoldierEdit* Dialog) {
        Step(Dialog);
        if (Dialog->isVisible()) {
          ADD_FAILURE() << "the person dialog was left open";
          Dialog->reject();
        }
      },
      {}, Where);
}

// Fills the person dialog's text fields (the rank as the box takes it) and
// closes it with OK.
inline void AnswerPerson(const std::string& Post, const std::string& Rank, const std::string& First,
                         const std::string& Last, const std::string& Model = "",
                         std::source_location Where = std::source_location::current()) {
  OnPersonDialog(
      [=](TfrmSoldierEdit* D) {
        D->cmbJobTitle->setEditText(QString::fromStdString(Post));
        D->SetRankText(Rank);
        if (!Model.empty()) D->SetWeaponModel(Model);
        D->edtFirstName->setText(QString::fromStdString(First));
        D->edtLastName->setText(QString::fromStdString(Last));
        EXPECT_TRUE(D->btnOK->isEnabled());
        D->btnOK->click();
      },
      Where);
}

class LindorTest : public ::testing::Test {
 protected:
  // The main window started with these arguments.
  std::unique_ptr<TfrmMain> NewForm(const std::vector<std::string>& Params = {}) {
    return std::make_unique<TfrmMain>(Params);
  }
  std::string ConfigFile() const { return Tmp.Path() + "/config/Krovel/Lindor.config"; }
  std::string Caption(const TfrmMain& F) const { return F.windowTitle().toStdString(); }

  testenv::TempDir Tmp;
  testenv::ScopedEnv Config{"XDG_CONFIG_HOME", Tmp.Path() + "/config"};
  testenv::TRecordingPrompter Prompter;
  testenv::TRecordingDialogs Dialogs;
};

}  // namespace lindortest
