#pragma once
// The one Qt application of the platform tests: a GUI application on the offscreen platform,
// so that live back-end tests can use windows without a display.
#ifdef CORVANE_HAS_LIVE

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/Paths.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/WaitLimit.h"

namespace corvane::live {

inline QCoreApplication& liveTestApplication() {
  static int argc = 1;
  static char name[] = "tests_platform";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = [] {
    if (QCoreApplication::instance()) return QCoreApplication::instance();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return static_cast<QCoreApplication*>(new QGuiApplication(argc, argv));
  }();
  return *app;
}

// Runs the application's event loop, or `loop`, until the test quits it. False when the wait
// limit ran out first: the caller then fails the test, saying what it waited for.
inline bool execWithinWaitLimit() {
  QObject scope;  // takes the limit's timer with it
  QTimer::singleShot(test_support::kWaitLimit, &scope, [] { QCoreApplication::exit(1); });
  return QCoreApplication::exec() == 0;
}

inline bool execWithinWaitLimit(QEventLoop& loop) {
  QObject scope;
  QTimer::singleShot(test_support::kWaitLimit, &scope, [&loop] { loop.exit(1); });
  return loop.exec() == 0;
}

// Turns the event loop in short slices until `done`, within the wait limit; whether it was done.
inline bool spinEventLoopUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + test_support::kWaitLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Every folder of a live host inside one temporary folder.
inline platform::Paths temporaryLivePaths(const sim::TemporaryFolder& temp) {
  return platform::Paths{.home = temp.path(),
                         .applicationSupport = temp.path() / "data",
                         .configuration = temp.path() / "config",
                         .downloads = temp.path(),
                         .temporary = temp.path()};
}

}  // namespace corvane::live

#endif
