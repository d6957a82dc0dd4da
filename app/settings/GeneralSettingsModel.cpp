#include "app/settings/GeneralSettingsModel.h"

#include "app/shell/AppModel.h"
#include "app/shell/StatusItemPresentation.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "platform/UserDefaults.h"

namespace corvane {

const std::array<GeneralSettingsSection, 7>& generalSettingsSections() {
  static const std::array<GeneralSettingsSection, 7> sections{{
      {"settings.appearance", "preferences.settings.appearance.0"},
      {"settings.general", "preferences.settings.general.1"},
      {"settings.updates", "preferences.settings.updates.2"},
      {"settings.diagnostics", "preferences.settings.diagnostics.3"},
      {"settings.configuration", "preferences.settings.configuration.4"},
      {"settings.permissions", "preferences.settings.permissions.5"},
      {"settings.about", "preferences.settings.about.6"},
  }};
  return sections;
}

GeneralSettingsModel::GeneralSettingsModel(AppModel& model, platform::UserDefaults& defaults)
    : model_(model), defaults_(defaults), transfer_(model.store(), [&model] { model.selectGlobalProfile(); }) {}

std::vector<GeneralSettingsChoice> GeneralSettingsModel::appearanceChoices() {
  std::vector<GeneralSettingsChoice> choices;
  for (const char* mode : {"system", "dark", "light"}) {
    choices.push_back({mode, localizedString(std::string("settings.appearance.") + mode)});
  }
  return choices;
}

std::string GeneralSettingsModel::appearanceMode() const {
  return defaults_.string(kAppearanceModeKey).value_or("system");
}

void GeneralSettingsModel::setAppearanceMode(const std::string& mode) {
  defaults_.set(kAppearanceModeKey, platform::DefaultsValue(mode));
}

bool GeneralSettingsModel::showsMenuBar() const {
  return defaults_.boolean(StatusItemPresentation::kShowMenuBarKey).value_or(true);
}

bool GeneralSettingsModel::showsDockIcon() const {
  return !defaults_.boolean(StatusItemPresentation::kHideDockIconKey).value_or(false);
}

void GeneralSettingsModel::setShowsMenuBar(bool shown) {
  if (!shown && !showsDockIcon()) {
    showingEntryPointRequiredAlert_ = true;
    return;
  }
  defaults_.set(StatusItemPresentation::kShowMenuBarKey, platform::DefaultsValue(shown));
}

void GeneralSettingsModel::setShowsDockIcon(bool shown) {
  if (!shown && !showsMenuBar()) {
    showingEntryPointRequiredAlert_ = true;
    return;
  }
  defaults_.set(StatusItemPresentation::kHideDockIconKey, platform::DefaultsValue(!shown));
}

bool GeneralSettingsModel::launchAtLogin() const { return model_.launchAtLogin.value(); }

void GeneralSettingsModel::setLaunchAtLogin(bool enabled) { model_.setLaunchAtLogin(enabled); }

std::vector<GeneralSettingsChoice> GeneralSettingsModel::languageChoices() {
  std::vector<GeneralSettingsChoice> choices{{"system", localizedString("settings.followSystem")}};
  for (const auto& code : AppLanguages::supportedLocalizationCodes()) {
    choices.push_back({code, localizedString("settings.language." + code)});
  }
  return choices;
}

std::string GeneralSettingsModel::languageMode() const { return defaults_.string(kLanguageKey).value_or("system"); }

void GeneralSettingsModel::setLanguageMode(const std::string& code) {
  defaults_.set(kLanguageKey, platform::DefaultsValue(code));
}

}  // namespace corvane
