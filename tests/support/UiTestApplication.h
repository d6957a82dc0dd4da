#pragma once
// The one Qt application of a widget test program: offscreen unless told otherwise, with the
// pinned font (and, for settings-window views, the Fusion style) so that golden images match
// from one machine to the next. The first call creates it; later calls return it.

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace corvane::test_ui {

inline QApplication& uiTestApplication(const char* programName, bool fusionStyle) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(programName), nullptr};
  static QApplication* app = [fusionStyle] {
    auto* a = new QApplication(argc, argv);
    if (fusionStyle) QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 10));
    return a;
  }();
  return *app;
}

}  // namespace corvane::test_ui
