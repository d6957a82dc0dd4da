#pragma once
// The general settings page (the smaller settings window): its sections, the appearance and
// general rows with the rule that the menu-bar item and the Dock icon are never both hidden,
// the interface language, launch at login, and the configuration transfer. Stored settings are
// read from the defaults each time, so any writer's change shows.

#include <array>
#include <string>
#include <vector>

#include "app/settings/ConfigurationTransfer.h"

namespace corvane {

class AppModel;
namespace platform {
class UserDefaults;
}

struct GeneralSettingsSection {
  std::string titleKey;
  std::string anchorIdentifier;  // "preferences.settings.<name>.<index>"
};
const std::array<GeneralSettingsSection, 7>& generalSettingsSections();

struct GeneralSettingsChoice {
  std::string value;
  std::string title;
};

class GeneralSettingsModel final {
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 640;
  static constexpr const char* kAppearanceModeKey = "appearance.mode";
  static constexpr const char* kLanguageKey = "settings.language";

  GeneralSettingsModel(AppModel& model, platform::UserDefaults& defaults);

  // ----- appearance -----
  // "system", "dark" or "light" with their titles, in that order.
  static std::vector<GeneralSettingsChoice> appearanceChoices();
  std::string appearanceMode() const;
  void setAppearanceMode(const std::string& mode);

  // ----- general -----
  bool showsMenuBar() const;
  bool showsDockIcon() const;
  // Refused (nothing written, the alert shows) when it would hide both ways into the program.
  void setShowsMenuBar(bool shown);
  void setShowsDockIcon(bool shown);
  bool showingEntryPointRequiredAlert() const { return showingEntryPointRequiredAlert_; }
  void dismissEntryPointRequiredAlert() { showingEntryPointRequiredAlert_ = false; }
  bool launchAtLogin() const;
  void setLaunchAtLogin(bool enabled);
  // "Follow System" first, then every supported language titled in the interface language.
  static std::vector<GeneralSettingsChoice> languageChoices();
  std::string languageMode() const;
  void setLanguageMode(const std::string& code);

  // ----- configuration -----
  ConfigurationTransfer& transfer() { return transfer_; }

 private:
  AppModel& model_;
  platform::UserDefaults& defaults_;
  ConfigurationTransfer transfer_;
  bool showingEntryPointRequiredAlert_ = false;
};

}  // namespace corvane
