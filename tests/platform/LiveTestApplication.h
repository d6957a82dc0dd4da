#pragma once
// The one Qt application of the platform tests: a GUI application on the offscreen platform,
// so that live back-end tests can use windows without a display.
#ifdef CORVANE_HAS_LIVE

#include <QGuiApplication>

#include "platform/Paths.h"
#include "platform/sim/TemporaryFolder.h"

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
