#pragma once
// The shell's in-process notifications: posted on the process's one default centre with no
// object and no information, observed by name, delivered on the posting thread (the main
// thread). Who posts and who observes:
// - menuBarVisibilityChanged: the general settings page (and the dashboard through it) after it
//   writes "settings.showMenuBar", and the Dock-icon policy when it turns the status item back
//   on; the application delegate shows or removes the status item.
// - dockIconVisibilityChanged: the general settings page after it writes "settings.hideDockIcon";
//   the application delegate applies the Dock-icon policy.
// - openPreferences: the settings command's keys; the application delegate selects the device
//   tab and shows the main settings window.
// - languageChanged: the settings window when the interface language changes; the application
//   delegate rebuilds the status item's menu.
// - loadSettingsContent: every showing of the main settings window; its controller builds the
//   pages.
// - unloadSettingsContent: the settings window controller when it hides the window; the
//   controller lets the pages go once the window has stayed hidden a while.
// - prepareForUpdate: an update about to relaunch the program; the application model runs its
//   one shutdown.

#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "core/foundation/Published.h"
#include "platform/ObserverList.h"

namespace corvane {

enum class ShellNotification {
  menuBarVisibilityChanged,
  dockIconVisibilityChanged,
  openPreferences,
  languageChanged,
  loadSettingsContent,
  unloadSettingsContent,
  prepareForUpdate,
};

// The notifications' names, in the order above.
inline constexpr std::array kShellNotificationNames{
    std::pair{ShellNotification::menuBarVisibilityChanged, std::string_view("CorvaneMenuBarVisibilityChanged")},
    std::pair{ShellNotification::dockIconVisibilityChanged, std::string_view("CorvaneDockIconVisibilityChanged")},
    std::pair{ShellNotification::openPreferences, std::string_view("CorvaneOpenPreferences")},
    std::pair{ShellNotification::languageChanged, std::string_view("CorvaneLanguageChanged")},
    std::pair{ShellNotification::loadSettingsContent, std::string_view("CorvaneLoadSettingsContent")},
    std::pair{ShellNotification::unloadSettingsContent, std::string_view("CorvaneUnloadSettingsContent")},
    std::pair{ShellNotification::prepareForUpdate, std::string_view("CorvanePrepareForUpdate")},
};

constexpr std::string_view shellNotificationName(ShellNotification notification) {
  for (const auto& [value, name] : kShellNotificationNames)
    if (value == notification) return name;
  return {};
}

class ShellNotifications final {
 public:
  // The process's one centre, which every poster and observer of the shell uses.
  static ShellNotifications& defaultCenter();

  ShellNotifications() = default;
  ShellNotifications(const ShellNotifications&) = delete;
  ShellNotifications& operator=(const ShellNotifications&) = delete;

  void post(ShellNotification name) const;
  [[nodiscard]] Subscription observe(ShellNotification name, std::function<void()> observer);

 private:
  platform::ObserverList<ShellNotification> observers_;
};

}  // namespace corvane
