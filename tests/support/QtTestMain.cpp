// gtest main of the window tests: one QApplication for the whole executable,
// on the offscreen platform unless the caller chose another one.
#include <gtest/gtest.h>

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
// Qt's offscreen platform plugin never frees its screen; LeakSanitizer
// would fail every run (test listing included) on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\n"; }
#endif

int main(int argc, char** argv) {
  // gtest_discover_tests and plain runs have no display: without this the
  // QApplication constructor aborts.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}
