#pragma once
// The keys of the interface settings stored in the user defaults' standard domain, each declared
// here alone: the settings that write them, the shell and the views that follow them, and the
// program's language source all name them through these.

namespace corvane::StoredSettingKeys {

// The interface language: a supported language code, or "system".
inline constexpr const char* kLanguage = "settings.language";
// The appearance: "light", "dark", or "system".
inline constexpr const char* kAppearanceMode = "appearance.mode";

}  // namespace corvane::StoredSettingKeys
