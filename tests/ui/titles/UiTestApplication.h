#pragma once
// One QGuiApplication for the whole test program, on the offscreen platform unless told
// otherwise. It lives until the process ends, as the other widget tests' application does: a
// static one would be destroyed before the fonts that globals of the libraries still hold.

#include <QGuiApplication>

namespace corvane::ui_test {

inline void ensureGuiApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tests_ui";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace corvane::ui_test
