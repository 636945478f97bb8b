// Drives a modal dialog of the range program's tests: WhenShown runs a step
// on the dialog once the event loop of its exec() is running.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs Step on the active modal dialog of type T; a missing or other dialog
// fails the test and is closed.
template <class T>
void WhenShown(std::function<void(T&)> Step) {
  QTimer::singleShot(0, [Step] {
    auto* D = qobject_cast<T*>(QApplication::activeModalWidget());
    if (D) {
      Step(*D);
    } else {
      ADD_FAILURE() << "the dialog is not shown";
      if (QWidget* W = QApplication::activeModalWidget()) W->close();
    }
  });
}
