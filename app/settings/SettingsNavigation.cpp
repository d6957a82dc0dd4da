#include "app/settings/SettingsNavigation.h"

namespace corvane {

namespace SettingsTabs {

std::string_view rawValue(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::buttons: return "buttons";
    case SettingsTab::wheel: return "wheel";
    case SettingsTab::chords: return "chords";
    case SettingsTab::cursor: return "cursor";
    case SettingsTab::trackpad: return "trackpad";
    case SettingsTab::device: return "device";
  }
  return "buttons";
}

std::optional<SettingsTab> fromRawValue(std::string_view raw) {
  for (SettingsTab tab : allCases) {
    if (rawValue(tab) == raw) return tab;
  }
  return std::nullopt;
}

std::string_view titleKey(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::buttons: return "tab.buttons";
    case SettingsTab::wheel: return "tab.wheel";
    case SettingsTab::chords: return "tab.chords";
    case SettingsTab::cursor: return "tab.cursor";
    case SettingsTab::trackpad: return "tab.trackpad";
    case SettingsTab::device: return "settings.title";
  }
  return "tab.buttons";
}

uint8_t interfaceFeedbackScope(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::buttons: return 3;
    case SettingsTab::wheel: return 2;
    case SettingsTab::chords:
    case SettingsTab::cursor:
    case SettingsTab::trackpad:
    case SettingsTab::device: return 0;
  }
  return 0;
}

}  // namespace SettingsTabs

MainSettingsNavigation& MainSettingsNavigation::shared() {
  static MainSettingsNavigation* navigation = new MainSettingsNavigation();
  return *navigation;
}

}  // namespace corvane
