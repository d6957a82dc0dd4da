#include "app/shell/AppModel.h"
#include "ui/shell/ApplicationDelegate.h"
#include "app/settings/SettingsNavigation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/shell/ApplicationQuit.h"
#include "ui/shell/StatusItemIcon.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace {
// The menu's symbols, as the system draws a menu item's symbol.
constexpr int kMenuSymbolPoints = 13;
}  // namespace

ApplicationDelegate::ApplicationDelegate(platform::Host& host, AppModel& model, std::unique_ptr<SettingsContent> content)
    : host_(host),
      model_(model),
      settings_(std::make_unique<SettingsWindowController>(host, std::move(content), notifications())) {
  model_.permissions().guide = &guide_;
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool ApplicationDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    // The appearance changed: the icon, and the menu's symbols drawn in the menu's text colour,
    // follow it once the change has been delivered.
    QPointer<ApplicationDelegate> self(this);
    host_.dispatch().mainQueue().async([self] {
      if (!self) return;
      self->updateApplicationIcon();
      self->rebuildStatusItemMenu();
    });
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Comma && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
      notifications().post(ShellNotification::openPreferences);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

ApplicationDelegate::~ApplicationDelegate() {
  model_.permissions().guide = nullptr;
  notificationObservers_.clear();
  statusItemStateObservers_.clear();
}

void ApplicationDelegate::launch() {
  updateApplicationIcon();
  configureStatusItem();
  // The icon follows the selected device's battery.
  auto update = [this](const auto&) { updateStatusItemImage(); };
  statusItemStateObservers_.push_back(model_.batteryStates.subscribe(update));
  statusItemStateObservers_.push_back(model_.connectedDevices.subscribe(update));
  statusItemStateObservers_.push_back(model_.selectedDeviceID.subscribe(update));
  applyDockIconPolicy();
  // The shell's notifications: the settings pages' switches, the settings command and the
  // interface language.
  auto& center = notifications();
  notificationObservers_.push_back(
      center.observe(ShellNotification::menuBarVisibilityChanged, [this] { configureStatusItem(); }));
  notificationObservers_.push_back(
      center.observe(ShellNotification::dockIconVisibilityChanged, [this] { applyDockIconPolicy(); }));
  notificationObservers_.push_back(center.observe(ShellNotification::openPreferences, [this] {
    MainSettingsNavigation::shared().select(SettingsTab::device);
    settings_->showSettingsWindow();
  }));
  notificationObservers_.push_back(
      center.observe(ShellNotification::languageChanged, [this] { rebuildStatusItemMenu(); }));
  settings_->showSettingsWindow();
}

void ApplicationDelegate::applyDockIconPolicy() {
  // There is no Dock icon to hide here, but hiding it still may not leave the program without a
  // way in: the status item comes back when the menu bar setting was off.
  bool menuBarTurnedOn = false;
  StatusItemPresentation::resolveDockIconHidden(host_.defaults().standard(), menuBarTurnedOn);
  if (menuBarTurnedOn) notifications().post(ShellNotification::menuBarVisibilityChanged);
}

void ApplicationDelegate::openSettingsWindow() { settings_->showSettingsWindow(); }

void ApplicationDelegate::configureStatusItem() {
  if (!StatusItemPresentation::resolveStatusItemVisibility(host_.defaults().standard())) {
    statusItem_.reset();
    menu_.reset();
    return;
  }
  if (!statusItem_) {
    statusItem_ = std::make_unique<QSystemTrayIcon>();
    connect(statusItem_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) openSettingsWindow();
    });
  }
  updateStatusItemImage();
  rebuildStatusItemMenu();
  statusItem_->show();
}

void ApplicationDelegate::updateStatusItemImage() {
  if (!statusItem_) return;
  const auto state = StatusItemPresentation::selectedBatteryState(model_);
  QIcon icon(QPixmap::fromImage(drawStatusItemGlyph(StatusItemPresentation::glyph(state))));
  icon.setIsMask(true);  // a template image: the desktop tints it
  statusItem_->setIcon(icon);
  statusItem_->setToolTip(QString::fromStdString(StatusItemPresentation::tooltip(state)));
}

void ApplicationDelegate::updateApplicationIcon() {
  const bool dark = appearance(QGuiApplication::palette()).dark;
  const char* name = dark ? "CorvaneIconDark.svg" : "CorvaneIcon.svg";
  QSvgRenderer drawing(QString::fromStdString((Localization::resourceFolder() / name).string()));
  if (drawing.isValid()) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter, QRectF(image.rect()));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(2);  // 128 points
    QApplication::setWindowIcon(QIcon(pixmap));
    applicationIconIsDark_ = dark;
  }
  updateStatusItemImage();
}

void ApplicationDelegate::rebuildStatusItemMenu() {
  if (!statusItem_) return;  // hidden: no menu until it is shown again
  auto menu = std::make_unique<QMenu>();
  for (const auto& item : StatusItemPresentation::menuItems()) {
    QAction* action = menu->addAction(QString::fromStdString(localizedString(item.titleKey)));
    // Each entry shows its symbol as a template image, which takes the menu's text colour
    // (none when the drawing is missing).
    if (auto icon = tintedSymbolIcon(item.symbol, kMenuSymbolPoints, menu->palette().color(QPalette::Text)))
      action->setIcon(*icon);
    const auto kind = item.action;
    connect(action, &QAction::triggered, this, [this, kind] { perform(kind); });
  }
  statusItem_->setContextMenu(menu.get());
  menu_ = std::move(menu);
}

void ApplicationDelegate::perform(StatusItemPresentation::MenuAction action) {
  switch (action) {
    case StatusItemPresentation::MenuAction::restart:
      restart();
      break;
    case StatusItemPresentation::MenuAction::openSettings:
      // The menu's Settings leads to the program-wide preferences, on the device tab, as the
      // settings command's keys do; a click on the item only brings the window back.
      MainSettingsNavigation::shared().select(SettingsTab::device);
      openSettingsWindow();
      break;
    case StatusItemPresentation::MenuAction::quit:
      quit();
      break;
  }
}

void ApplicationDelegate::restart() {
  if (onRelaunching) onRelaunching(true);
  model_.relaunchApplication(QCoreApplication::applicationFilePath().toStdString(), [] { quitApplication(); },
                             [this] {
                               if (onRelaunching) onRelaunching(false);
                             });
}

void ApplicationDelegate::quit() { quitApplication(); }

}  // namespace corvane::ui
