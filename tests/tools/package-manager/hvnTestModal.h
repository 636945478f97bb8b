// Shared by the package manager's window tests: a step run on a modal
// dialog once it is shown.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace hvntest {

// Runs Step on the dialog of class T once it is the modal window; a dialog
// of another kind is closed and fails the test.
template <class T>
void OnModal(std::function<void(T&)> Step) {
  QTimer::singleShot(0, [Step] {
    auto* D = qobject_cast<T*>(QApplication::activeModalWidget());
    if (D) {
      Step(*D);
    } else {
      ADD_FAILURE() << "the expected dialog is not shown";
      if (QWidget* W = QApplication::activeModalWidget()) W->close();
    }
  });
}

}  // namespace hvntest
