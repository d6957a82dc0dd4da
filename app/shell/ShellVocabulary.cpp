#include "app/shell/ShellVocabulary.h"

#include "core/foundation/Localization.h"

namespace corvane::ShellVocabulary {

std::optional<std::string> interfaceLocale(std::string_view storedLanguage) {
  return AppLanguages::chosenLocale(storedLanguage);
}

AppearanceMode appearanceMode(std::string_view stored) {
  if (stored == "dark") return AppearanceMode::dark;
  if (stored == "light") return AppearanceMode::light;
  return AppearanceMode::system;
}

}  // namespace corvane::ShellVocabulary
