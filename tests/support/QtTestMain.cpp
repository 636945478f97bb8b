// gtest main of the window tests: one QApplication for the whole executable,
// on the offscreen platform unless the caller chose another one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include "keDialogsQt.h"
#include "ModalDriver.h"

namespace {

// After each test: a modal step still waiting for its dialog fails that
// test, and none is carried into the next one.
class TModalStepsCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { testenv::EndModalSteps(); }
};

#if defined(__SANITIZE_ADDRESS__)
// Lets the animations that Qt runs by itself end: Qt frees one only when it
// ends, and one still running when the program ends counts as a leak (a
// line edit's clear button fades in or out for 160 ms). Events are handled
// until 200 ms have passed, then once more, whatever the load.
void EndQtAnimations() {
  QElapsedTimer Since;
  Since.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(5);
  } while (Since.elapsed() < 200);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // gtest_discover_tests and plain runs have no display: without this the
  // QApplication constructor aborts.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TModalStepsCheck);
  QApplication App(argc, argv);
  InstallWindowDialogs();
  const int Result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
  if (!::testing::GTEST_FLAG(list_tests)) EndQtAnimations();
#endif
  return Result;
}
