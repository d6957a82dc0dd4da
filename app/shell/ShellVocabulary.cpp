#include "app/shell/ShellVocabulary.h"

namespace corvane::ShellVocabulary {

AppearanceMode appearanceMode(std::string_view stored) {
  if (stored == "dark") return AppearanceMode::dark;
  if (stored == "light") return AppearanceMode::light;
  return AppearanceMode::system;
}

}  // namespace corvane::ShellVocabulary
