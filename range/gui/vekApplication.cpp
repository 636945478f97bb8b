#include "vekApplication.h"

#include <QApplication>
#include <QMainWindow>

#include "keDialogs.h"

QWidget* ApplicationMainForm() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(W)) return W;
  return QApplication::activeWindow();
}

void ShowException(const std::exception& E) { ShowError(E.what(), "ПОМИЛКА"); }

void RunAction(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& E) {
    ShowException(E);
  }
}
