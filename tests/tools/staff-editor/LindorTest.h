// Shared by the staff editor's tests: a private configuration folder,
// recorded message boxes and file dialogs, the main window made from a
// command line, and scripted answers to the person dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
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

// The texts of the controls, as UTF-8.
inline std::string Text(const QLineEdit* E) { return E->text().toStdString(); }
inline std::string Text(const QComboBox* C) { return C->currentText().toStdString(); }

// The user picks the item of a drop-down list.
inline void ChooseItem(QComboBox* Box, int Item) {
  Box->setCurrentIndex(Item);
  emit Box->activated(Item);
}

// The scripted steps of the running test, and whether each has run; a test
// that ends with one not run fails.
struct TPersonStep {
  QPointer<QTimer> Timer;
  std::shared_ptr<bool> Done;
};
inline std::vector<TPersonStep>& PersonSteps() {
  static std::vector<TPersonStep> Steps;
  return Steps;
}

// Runs Step on the person dialog once it is shown modally (checked every
// 10 ms from inside its loop). A dialog that Step leaves open fails the test
// and is closed, so that the test goes on.
inline void OnPersonDialog(std::function<void(TfrmSoldierEdit*)> Step) {
  auto* Timer = new QTimer;
  auto Done = std::make_shared<bool>(false);
  PersonSteps().push_back({Timer, Done});
  QObject::connect(Timer, &QTimer::timeout, [Timer, Step, Done] {
    auto* Dialog = qobject_cast<TfrmSoldierEdit*>(QApplication::activeModalWidget());
    if (Dialog == nullptr || !Dialog->isVisible()) return;
    Timer->stop();
    *Done = true;
    Step(Dialog);
    if (Dialog->isVisible()) {
      ADD_FAILURE() << "the person dialog was left open";
      Dialog->reject();
    }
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
  void TearDown() override {
    for (const TPersonStep& S : PersonSteps()) {
      if (!*S.Done) ADD_FAILURE() << "a scripted person dialog was never shown";
      delete S.Timer.data();
    }
    PersonSteps().clear();
  }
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
