// Qt's own texts in the programs' language: the translations that every
// window program loads at its start.
#include "vekApplication.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include <string>

namespace {

// The texts of a message box's Yes, No, OK and Cancel buttons, joined by "|".
std::string StandardButtonTexts() {
  QMessageBox Box;
  Box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  std::string S;
  for (const auto B : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
    S += (S.empty() ? "" : "|") + Box.button(B)->text().toStdString();
  return S;
}

TEST(QtTranslations, StandardButtonsSpeakUkrainian) {
  if (!QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_uk.qm"))
    GTEST_SKIP() << "Qt's translations are not installed (Debian package qttranslations5-l10n)";
  const std::string English = StandardButtonTexts();
  EXPECT_EQ("&Yes|&No|OK|Cancel", English);
  {
    QObject Owner;
    ASSERT_TRUE(LoadQtTranslations(&Owner));
    // "OK" is written so in Ukrainian too.
    EXPECT_EQ("Т&ак|&Ні|OK|Скасувати", StandardButtonTexts());
    QDialogButtonBox Buttons(QDialogButtonBox::Save | QDialogButtonBox::Close);
    EXPECT_EQ("Зберегти", Buttons.button(QDialogButtonBox::Save)->text().toStdString());
    EXPECT_EQ("Закрити", Buttons.button(QDialogButtonBox::Close)->text().toStdString());
  }
  // The translator leaves with its owner.
  EXPECT_EQ(English, StandardButtonTexts());
}

}  // namespace
