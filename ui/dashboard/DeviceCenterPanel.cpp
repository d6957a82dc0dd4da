#include "ui/dashboard/DeviceCenterPanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"
#include "ui/dashboard/DashboardStyle.h"
#include "ui/dashboard/DeviceCenterContent.h"
#include "ui/controls/WindowSurfaces.h"
#include "core/vocabulary/StoredSettingKeys.h"

namespace corvane::ui {

DeviceCenterPanelController::DeviceCenterPanelController(PortFactory makePort, platform::DispatchQueue& mainQueue,
                                                         platform::UserDefaults* defaults)
    : makePort_(std::move(makePort)), sizer_(mainQueue), defaults_(defaults) {
  if (defaults_) {
    std::weak_ptr<int> alive = alive_;
    languageObserver_ = defaults_->observe(StoredSettingKeys::kLanguage, [this, alive](const auto&) {
      QMetaObject::invokeMethod(
          qApp,
          [this, alive] {
            if (alive.lock()) configureTitle();
          },
          Qt::QueuedConnection);
    });
  }
}

DeviceCenterPanelController::~DeviceCenterPanelController() {
  languageObserver_.cancel();
  sizer_.detach();
  delete panel_.data();
}

void DeviceCenterPanelController::configureTitle() {
  if (!panel_) return;
  panel_->setWindowTitle(localizedQt("device.details"));
  // The content's texts follow the interface language too.
  if (content_) content_->rebuild();
}

void DeviceCenterPanelController::open() {
  if (panel_) {
    configureTitle();
  } else {
    port_ = makePort_();
    auto* panel = new QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The panel's content stands on the window surface (the material when dark, white when light).
    auto* surface = new SystemWindowSurfaceView(panel);
    pinSubviewToEdges(surface, panel);
    content_ = new DeviceCenterContent(*port_, surface);
    pinSubviewToEdges(content_, surface);
    panel_ = panel;
    // The panel is as large as its content's estimate, never resized or maximised by hand.
    panel->setFixedSize(static_cast<int>(DeviceCenterLayout::kPanelWidth), 400);
    sizer_.attach([this](double width, double height) {
      if (!panel_) return;
      // The top edge stays where it is; only the bottom edge moves.
      const QRect frame = panel_->geometry();
      if (frame.width() == static_cast<int>(width) && frame.height() == static_cast<int>(height)) return;
      panel_->setFixedSize(static_cast<int>(width), static_cast<int>(height));
      panel_->setGeometry(frame.x(), frame.y(), static_cast<int>(width), static_cast<int>(height));
    });
    content_->onContentHeightChange = [this](double height) { sizer_.report(height); };
    sizer_.report(content_->model().contentHeight());
    QObject::connect(panel, &QObject::destroyed, qApp, [this] {
      // Closed: the next opening builds a new panel with fresh state.
      sizer_.detach();
      content_ = nullptr;
      port_.reset();
    });
    configureTitle();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      panel->move(area.center() - QPoint(panel->width() / 2, panel->height() / 2));
    }
  }
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
}

}  // namespace corvane::ui
