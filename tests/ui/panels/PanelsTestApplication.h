#pragma once
// The one Qt application of the panel tests: offscreen, with the pinned font so that golden
// images match from one machine to the next.

#include <QApplication>
#include <QFont>

namespace corvane::ui {

inline QApplication& panelsApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_panels";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 10));
    return a;
  }();
  return *app;
}

}  // namespace corvane::ui
