// Shared by the staff editor's tests: a private configuration folder,
// recorded message boxes and file dialogs, the main window made from a
// command line, and scripted answers to the person dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Runs Step on the person dialog once it is shown modally (checked every
// 10 ms from inside its loop). A dialog that Step leaves open, or no dialog
// at all, fails the test; the dialog is then closed so the test goes on.
inline void OnPersonDialog(std::function<void(TfrmSoldierEdit*)> Step) {
  auto* Timer = new QTimer;
  auto Tries = std::make_shared<int>(0);
  QObject::connect(Timer, &QTimer::timeout, [Timer, Step, Tries] {
    auto* Dialog = qobject_cast<TfrmSoldierEdit*>(QApplication::activeModalWidget());
    if (Dialog == nullptr || !Dialog->isVisible()) {
      if (++*Tries < 300) return;
      ADD_FAILURE() << "the person dialog was not shown";
    } else {
      Step(Dialog);
      if (Dialog->isVisible()) {
        ADD_FAILURE() << "the person dialog was left open";
        Dialog->reject();
      }
    }
    Timer->stop();
    Timer->deleteLater();
  });
  Timer->start(10);
}

// Fills the person dialog's text fields (the rank as the box takes it) and
// closes it with OK.
inline void AnswerPerson(const std::string& Post, const std::string& Rank, const std::string& First,
                         const std::string& Last, const std::string& Model = "") {
  OnPersonDialog([=](TfrmSoldierEdit* D) {
    D->cmbJobTitle->setEditText(QString::fromStdString(Post));
    D->SetRankText(Rank);
    if (!Model.empty()) D->SetWeaponModel(Model);
    D->edtFirstName->setText(QString::fromStdString(First));
    D->edtLastName->setText(QString::fromStdString(Last));
    EXPECT_TRUE(D->btnOK->isEnabled());
    D->btnOK->click();
  });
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
