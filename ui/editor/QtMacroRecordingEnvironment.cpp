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
  // Decided when Qt reports the change, delivered a turn later on the main queue; the first
  // loss ends the recording, and none is delivered after the subscription ended.
  auto fired = std::make_shared<bool>(false);
  auto report = [app, fired, lost = std::move(lost)] {
    QMetaObject::invokeMethod(
        app,
        [fired, lost] {
          if (*fired) return;
          *fired = true;
          lost();
        },
        Qt::QueuedConnection);
  };
  auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
  connections->push_back(QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                                          [report](Qt::ApplicationState state) {
                                            if (state != Qt::ApplicationActive) report();
                                          }));
  connections->push_back(QObject::connect(app, &QGuiApplication::focusWindowChanged, app,
                                          [report, windowNumber](QWindow* focus) {
                                            if (!focus || static_cast<uint64_t>(focus->winId()) != windowNumber) {
                                              report();
                                            }
                                          }));
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->handle() || static_cast<uint64_t>(window->winId()) != windowNumber) continue;
    connections->push_back(QObject::connect(window, &QWindow::visibleChanged, app, [report](bool visible) {
      if (!visible) report();
    }));
    connections->push_back(QObject::connect(window, &QObject::destroyed, app, [report] { report(); }));
  }
  return Subscription([connections, fired] {
    *fired = true;
    for (const auto& c : *connections) QObject::disconnect(c);
  });
}

}  // namespace corvane::ui
