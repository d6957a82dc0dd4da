#include "ui/shell/ApplicationQuit.h"

#include <QCoreApplication>

namespace corvane::ui {

void quitApplication() { QCoreApplication::exit(0); }

}  // namespace corvane::ui
