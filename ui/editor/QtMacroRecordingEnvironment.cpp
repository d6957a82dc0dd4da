#include "ui/editor/QtMacroRecordingEnvironment.h"

#include <memory>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace corvane::ui {

bool QtMacroRecordingEnvironment::isApplicationActive() const {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

std::optional<uint64_t> QtMacroRecordingEnvironment::keyWindowNumber() const {
  QWindow* focus = QGuiApplication::focusWindow();
  if (!focus) return std::nullopt;
  return static_cast<uint64_t>(focus->winId());
}

Subscription QtMacroRecordingEnvironment::observeFocusLoss(uint64_t windowNumber, std::function<void()> lost) {
  auto* app = qGuiApp;
  if (!app) return {};
  // One shot: the first loss ends the recording; later signals find the flag set.
  auto fired = std::make_shared<bool>(false);
  auto report = [fired, lost = std::move(lost)] {
    if (*fired) return;
    *fired = true;
    lost();
  };
  auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
  connections->push_back(QObject::connect(
      app, &QGuiApplication::applicationStateChanged, app,
      [report](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) report();
      },
      Qt::QueuedConnection));
  connections->push_back(QObject::connect(
      app, &QGuiApplication::focusWindowChanged, app,
      [report, windowNumber](QWindow* focus) {
        if (!focus || static_cast<uint64_t>(focus->winId()) != windowNumber) report();
      },
      Qt::QueuedConnection));
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->handle() || static_cast<uint64_t>(window->winId()) != windowNumber) continue;
    connections->push_back(QObject::connect(
        window, &QWindow::visibleChanged, app,
        [report](bool visible) {
          if (!visible) report();
        },
        Qt::QueuedConnection));
    connections->push_back(QObject::connect(window, &QObject::destroyed, app, [report] { report(); }));
  }
  return Subscription([connections, fired] {
    *fired = true;
    for (const auto& c : *connections) QObject::disconnect(c);
  });
}

}  // namespace corvane::ui
