#include "app/shell/ShellVocabulary.h"

#include "core/foundation/Localization.h"

namespace corvane::ShellVocabulary {

std::optional<std::string> interfaceLocale(std::string_view storedLanguage) {
  const auto language = enumFromRaw<AppLanguage>(storedLanguage);
  if (!language || *language == AppLanguage::system) return std::nullopt;
  if (*language == AppLanguage::portuguese) return "pt-PT";
  if (*language == AppLanguage::traditionalChinese) return "zh-Hant-TW";
  return std::string(storedLanguage);
}

AppearanceMode appearanceMode(std::string_view stored) {
  if (stored == "dark") return AppearanceMode::dark;
  if (stored == "light") return AppearanceMode::light;
  return AppearanceMode::system;
}

}  // namespace corvane::ShellVocabulary
