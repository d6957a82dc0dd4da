#pragma once
// What the shell's parts share: the window identifiers and the stored interface settings. (The
// locale of the chosen interface language is the profile page's `contentLocaleIdentifier`.)

#include <string_view>

namespace corvane::ShellVocabulary {

inline constexpr const char* kSettingsWindowIdentifier = "CorvaneSettings";
inline constexpr const char* kPreferencesWindowIdentifier = "CorvanePreferences";
inline constexpr const char* kAppearanceModeKey = "appearance.mode";
inline constexpr const char* kLanguageModeKey = "settings.language";

enum class AppearanceMode { system, light, dark };
// "dark" and "light" as such, anything else follows the system.
AppearanceMode appearanceMode(std::string_view stored);

}  // namespace corvane::ShellVocabulary
