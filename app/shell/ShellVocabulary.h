#pragma once
// What the shell's parts share: the window identifiers, the stored interface settings and the
// locale the settings views are given for the chosen interface language.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::ShellVocabulary {

inline constexpr const char* kSettingsWindowIdentifier = "CorvaneSettings";
inline constexpr const char* kPreferencesWindowIdentifier = "CorvanePreferences";

// The locale identifier for a stored interface language: "pt" is "pt-PT", "zh-Hant" is
// "zh-Hant-TW", the other supported codes are themselves; "system" or any other text gives none
// (the system's current locale, following its changes).
std::optional<std::string> interfaceLocale(std::string_view storedLanguage);

enum class AppearanceMode { system, light, dark };
// "dark" and "light" as such, anything else follows the system.
AppearanceMode appearanceMode(std::string_view stored);

}  // namespace corvane::ShellVocabulary
