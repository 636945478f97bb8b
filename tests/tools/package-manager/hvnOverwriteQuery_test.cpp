// The overwrite question before a package installation: its answers.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "hvnExercises.h"
#include "hvnOverwriteQuery.h"
#include "ModalDriver.h"
#include "vekApplication.h"

namespace {

using testenv::OnModal;

TEST(OverwriteQuery, TextsAndStartState) {
  QWidget Owner;
  TfrmOverwriteMode F(&Owner);
  EXPECT_EQ("Запит", F.windowTitle().toStdString());
  EXPECT_EQ("Що робити якщо існують вправи, назви яких співпадають з назвами вправ у пакунку?",
            F.lblQuery->text().toStdString());
  EXPECT_EQ("Автоматично замінити", F.rbtnOverwrite->text().toStdString());
  EXPECT_EQ("Запитувати при співпадінні назв", F.rbtnAskOverwrite->text().toStdString());
  EXPECT_EQ("Не заміняти (пропустити)", F.rbtnNoOverwrite->text().toStdString());
  EXPECT_TRUE(F.rbtnOverwrite->isChecked());
  EXPECT_TRUE(F.bbtnOk->isDefault());
  EXPECT_EQ(F.pnlButtons, F.findChild<QWidget*>("pnlButtons"));
}

// Qt's own OK and Cancel, which speak the programs' language once Qt's
// translations are in, as every message box's buttons do.
TEST(OverwriteQuery, ButtonsAreQtsOwn) {
  if (!QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_uk.qm"))
    GTEST_SKIP() << "Qt's translations are not installed (Debian package qttranslations5-l10n)";
  QObject Translations;
  ASSERT_TRUE(LoadQtTranslations(&Translations));
  QWidget Owner;
  TfrmOverwriteMode F(&Owner);
  EXPECT_EQ("OK", F.bbtnOk->text().toStdString());
  EXPECT_EQ("Скасувати", F.bbtnCancel->text().toStdString());
}

// Each way of closing the dialog, with the result and mode it gives.
TEST(OverwriteQuery, AnswersGiveTheirModes) {
  struct TCase {
    const char* Radio;  // checked before closing; null: none touched
    const char* Close;  // "bbtnOk", "bbtnCancel" or "close"
    bool Result;
    int32_t Mode;
  };
  const TCase Cases[] = {
      {nullptr, "bbtnOk", true, omReplace},
      {"rbtnNoOverwrite", "bbtnOk", true, omSkip},
      {"rbtnAskOverwrite", "bbtnOk", true, omAsk},
      {"rbtnOverwrite", "bbtnOk", true, omReplace},
      {"rbtnNoOverwrite", "bbtnCancel", false, omReplace},
      {"rbtnAskOverwrite", "close", false, omReplace},
  };
  QWidget Owner;
  Owner.show();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Radio ? C.Radio : "-") + " " + C.Close);
    QWidget* SeenOwner = nullptr;
    OnModal<TfrmOverwriteMode>([&](TfrmOverwriteMode& F) {
      SeenOwner = F.parentWidget();
      if (C.Radio) QTest::mouseClick(F.findChild<QRadioButton*>(C.Radio), Qt::LeftButton);
      if (std::string(C.Close) == "close")
        F.close();
      else
        QTest::mouseClick(F.findChild<QPushButton*>(C.Close), Qt::LeftButton);
    });
    int32_t Mode = 99;
    EXPECT_EQ(C.Result, QueryOverwriteMode(&Owner, Mode));
    EXPECT_EQ(C.Mode, Mode);
    EXPECT_EQ(&Owner, SeenOwner);
  }
}

}  // namespace
