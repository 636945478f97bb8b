// Shared by the package manager's window tests: a step run on a modal
// dialog once it is shown.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace hvntest {

// Runs Step on the dialog of class T as soon as it is the modal window
// (events handled before it opens, as during a download, are waited out);
// when none comes within about 20 s the test fails and any modal window
// is closed.
template <class T>
void OnModal(std::function<void(T&)> Step) {
  auto* Timer = new QTimer;
  auto Ticks = std::make_shared<int>(0);
  QObject::connect(Timer, &QTimer::timeout, [Timer, Ticks, Step] {
    if (auto* D = qobject_cast<T*>(QApplication::activeModalWidget())) {
      Timer->stop();
      Timer->deleteLater();
      Step(*D);
    } else if (++*Ticks > 2000) {
      Timer->stop();
      Timer->deleteLater();
      ADD_FAILURE() << "the expected dialog is not shown";
      if (QWidget* W = QApplication::activeModalWidget()) W->close();
    }
  });
  Timer->start(10);
}

}  // namespace hvntest
