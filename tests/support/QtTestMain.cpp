// gtest main of the window tests: one QApplication for the whole executable,
// on the offscreen platform unless the caller chose another one.
#include <gtest/gtest.h>

#include <QApplication>

#include "ModalDriver.h"

namespace {

// After each test: a modal step still waiting for its dialog fails that
// test, and none is carried into the next one.
class TModalStepsCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { testenv::EndModalSteps(); }
};

}  // namespace

int main(int argc, char** argv) {
  // gtest_discover_tests and plain runs have no display: without this the
  // QApplication constructor aborts.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TModalStepsCheck);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}
