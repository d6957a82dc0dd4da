#include "app/settings/ApplicationProfileScope.h"

#include <algorithm>

#include "core/foundation/Localization.h"

namespace corvane::ApplicationProfileScope {

GlowBands glowBands(double width, double height, double depth) {
  return {std::max(0.0, std::min(height / 2, depth)), std::max(0.0, std::min(width / 2, depth))};
}

std::optional<std::string> tabText(const std::optional<std::string>& applicationName) {
  if (!applicationName) return std::nullopt;
  return formatLocalized(localizedString("profile.applicationSettings.activeFormat"), {*applicationName});
}

}  // namespace corvane::ApplicationProfileScope
