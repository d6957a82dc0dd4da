#include "app/system/SystemZoomShortcutStatus.h"

namespace corvane {

SystemZoomKeyboardShortcutStatus readSystemZoomShortcutStatus(platform::Host& host) {
  if (platform::DesktopZoomSettings* desktop = host.desktopZoomSettings()) {
    switch (desktop->zoomShortcuts()) {
      case platform::DesktopZoomShortcutState::on: return SystemZoomKeyboardShortcutStatus::enabled;
      case platform::DesktopZoomShortcutState::off: return SystemZoomKeyboardShortcutStatus::disabled;
      case platform::DesktopZoomShortcutState::unknown: return SystemZoomKeyboardShortcutStatus::unknown;
    }
    return SystemZoomKeyboardShortcutStatus::unknown;
  }
  auto domain = host.defaults().persistentDomain("com.apple.universalaccess");
  if (!domain) return SystemZoomKeyboardShortcutStatus::unknown;
  auto it = domain->find("closeViewHotkeysEnabled");
  if (it == domain->end()) return SystemZoomKeyboardShortcutStatus::unknown;
  const platform::DefaultsValue& value = it->second;
  std::optional<bool> on;
  if (auto b = value.asBool()) on = *b;
  else if (auto i = value.asInteger()) on = *i != 0;
  else if (auto d = value.asDouble()) on = *d != 0;
  if (!on) return SystemZoomKeyboardShortcutStatus::unknown;
  return *on ? SystemZoomKeyboardShortcutStatus::enabled : SystemZoomKeyboardShortcutStatus::disabled;
}

bool canOpenZoomSettings(platform::Host& host) {
  platform::DesktopZoomSettings* desktop = host.desktopZoomSettings();
  return !desktop || desktop->canOpenZoomSettings();
}

void openZoomSettings(platform::Host& host) {
  // The desktop's own settings; never the other system's addresses.
  if (platform::DesktopZoomSettings* desktop = host.desktopZoomSettings()) {
    if (!desktop->canOpenZoomSettings() || !desktop->openZoomSettings())
      host.logger("SystemZoom").notice("The desktop's zoom settings could not be opened");
    return;
  }
  if (host.workspace().openURL("x-apple.systempreferences:com.apple.preference.universalaccess?Seeing_Zoom")) return;
  const bool opened = host.workspace().openURL("x-apple.systempreferences:com.apple.Accessibility-Settings.extension");
  host.logger("SystemZoom").notice(opened ? "The Zoom settings could not be opened; opened the Accessibility settings"
                                          : "Neither the Zoom nor the Accessibility settings could be opened");
}

SystemZoomPrerequisitePresentation systemZoomPrerequisitePresentation(SystemZoomKeyboardShortcutStatus status,
                                                                      bool canOpenSettings) {
  switch (status) {
    case SystemZoomKeyboardShortcutStatus::enabled:
      return {"checkmark.circle.fill", "green", "zoom.prerequisite.enabled", "", false};
    case SystemZoomKeyboardShortcutStatus::disabled:
      return {"exclamationmark.triangle.fill", "orange", "zoom.prerequisite.disabled.title",
              "zoom.prerequisite.disabled.detail", canOpenSettings};
    case SystemZoomKeyboardShortcutStatus::unknown:
      break;
  }
  return {"info.circle.fill", "secondary", "zoom.prerequisite.unknown.title", "zoom.prerequisite.unknown.detail",
          canOpenSettings};
}

SystemZoomAwareSave::SystemZoomAwareSave(platform::Host& host, bool requiresSystemZoomShortcut,
                                         std::function<void()> save)
    : host_(host), requires_(requiresSystemZoomShortcut), save_(std::move(save)) {}

void SystemZoomAwareSave::press() {
  if (!requires_) {
    if (save_) save_();
    return;
  }
  status_ = readSystemZoomShortcutStatus(host_);
  if (status_ == SystemZoomKeyboardShortcutStatus::enabled) {
    if (save_) save_();
    return;
  }
  showsAlert_ = true;
}

std::string SystemZoomAwareSave::alertMessageKey() const {
  return status_ == SystemZoomKeyboardShortcutStatus::disabled ? "zoom.prerequisite.alert.disabledMessage"
                                                                : "zoom.prerequisite.alert.unknownMessage";
}

void SystemZoomAwareSave::choose(AlertChoice choice) {
  showsAlert_ = false;
  if (choice == AlertChoice::openSettings) openZoomSettings(host_);
  if (choice == AlertChoice::saveAnyway && save_) save_();
}

}  // namespace corvane
