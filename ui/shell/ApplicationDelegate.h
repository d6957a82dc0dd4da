#pragma once
// The application delegate: owns the status item (a tray icon with its menu), the settings
// window host and the permission drag guide, and reaches the application model for the
// battery shown in the icon, the relaunch and the shutdown. The program creates it once, after
// the model; `launch` shows the status item and opens the settings window.
//
// The model's headers come before Qt's here (Qt's `slots` macro).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/ShellNotifications.h"
#include "app/shell/StatusItemPresentation.h"
#include "ui/shell/PermissionDragGuide.h"
#include "ui/shell/SettingsWindowHost.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace corvane::ui {

class ApplicationDelegate final : public QObject {
  Q_OBJECT
 public:
  ApplicationDelegate(platform::Host& host, AppModel& model,
                      std::unique_ptr<SettingsContent> content = std::make_unique<PlaceholderSettingsContent>());
  ~ApplicationDelegate() override;

  void launch();
  void openSettingsWindow();
  // Shows or removes the status item by the stored settings.
  void configureStatusItem();
  // The Dock-icon policy: keeps the status item when the Dock icon is to be hidden.
  void applyDockIconPolicy();
  void updateStatusItemImage();
  void rebuildStatusItemMenu();
  // The program's icon for the current appearance: the resource bundle's "CorvaneIconDark"
  // drawing on a dark palette, else "CorvaneIcon", at 128 points (256 pixels at most); a
  // drawing that cannot be read leaves the icon as it was. Then the status item's image.
  void updateApplicationIcon();
  // The appearance the icon was last chosen for (none before the first choice).
  std::optional<bool> applicationIconIsDark() const { return applicationIconIsDark_; }
  // Starts a new instance of the program, then quits this one.
  void restart();
  // Told before a relaunch starts the new instance (true) and when it could not (false): the
  // new instance must find this one leaving rather than hand itself over to it.
  std::function<void(bool)> onRelaunching;
  void quit();

  SettingsWindowController& settingsWindowController() { return *settings_; }
  QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
  QMenu* statusItemMenu() const { return menu_.get(); }
  PermissionDragGuide& permissionGuide() { return guide_; }
  // The process's centre of the shell's notifications.
  static ShellNotifications& notifications() { return ShellNotifications::defaultCenter(); }

 protected:
  // The settings command's shortcut (Control-comma in any of the program's windows) posts the
  // open-preferences notification, which opens the main settings window on its device tab.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void perform(StatusItemPresentation::MenuAction action);

  platform::Host& host_;
  AppModel& model_;
  std::unique_ptr<SettingsWindowController> settings_;
  std::unique_ptr<QSystemTrayIcon> statusItem_;
  std::unique_ptr<QMenu> menu_;
  PermissionDragGuide guide_;
  std::vector<Subscription> statusItemStateObservers_;
  std::vector<Subscription> notificationObservers_;
  std::optional<bool> applicationIconIsDark_;
};

}  // namespace corvane::ui
