/*
 * Shares the window programs' application-wide helpers: finding the main form, installing Qt's
 * Ukrainian translations, and running an action so that a std::exception ends in an error box.
 */
#include "vekApplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QTranslator>

#include "keDialogs.h"

QWidget* ApplicationMainForm() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(W)) return W;
  return QApplication::activeWindow();
}

bool LoadQtTranslations(QObject* Owner) {
  if (!Owner) Owner = QCoreApplication::instance();
  auto* Translator = new QTranslator(Owner);
  if (!Translator->load("qtbase_uk", QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
    // A translator that fails to load is deleted at once, so Owner keeps no unused one.
    delete Translator;
    return false;
  }
  return QCoreApplication::installTranslator(Translator);
}

void ShowException(const std::exception& E) { ShowError(E.what(), "ПОМИЛКА"); }

void RunAction(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& E) {
    ShowException(E);
  }
}
