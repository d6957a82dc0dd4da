#pragma once
// The one Qt application of the platform tests: a QGuiApplication (offscreen under CTest), so
// that the tests of screens and the clipboard can run in the same process as the others.
#ifdef CORVANE_HAS_LIVE

#include <QGuiApplication>

namespace corvane::live {

inline QCoreApplication& liveTestApplication() {
  static int argc = 1;
  static char name[] = "tests_platform";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QGuiApplication(argc, argv);
  return *app;
}

}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
