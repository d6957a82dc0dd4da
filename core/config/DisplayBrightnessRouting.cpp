#include "core/config/DisplayBrightnessRouting.h"

#include <algorithm>

namespace corvane::DisplayBrightnessRouter {

DisplayBrightnessRoutingPlan plan(std::optional<DisplayBrightnessTarget> target,
                                  const std::vector<DisplayBrightnessDisplay>& displays,
                                  std::optional<uint32_t> displayUnderPointer) {
  DisplayBrightnessRoutingPlan result;
  std::vector<uint32_t> externals;
  for (const auto& d : displays) {
    if (!d.isBuiltIn && std::find(externals.begin(), externals.end(), d.identifier) == externals.end()) {
      externals.push_back(d.identifier);
    }
  }
  if (!target) {
    result.adjustsBuiltInDisplay = true;
    return result;
  }
  switch (*target) {
    case DisplayBrightnessTarget::displayUnderPointer: {
      if (!displayUnderPointer) return result;
      auto it = std::find_if(displays.begin(), displays.end(),
                             [&](const auto& d) { return d.identifier == *displayUnderPointer; });
      if (it == displays.end()) return result;
      if (it->isBuiltIn) {
        result.adjustsBuiltInDisplay = true;
      } else {
        result.externalDisplayIdentifiers = {it->identifier};
      }
      return result;
    }
    case DisplayBrightnessTarget::allDisplays:
      result.adjustsBuiltInDisplay =
          std::any_of(displays.begin(), displays.end(), [](const auto& d) { return d.isBuiltIn; });
      result.externalDisplayIdentifiers = externals;
      return result;
    case DisplayBrightnessTarget::externalDisplays:
      result.externalDisplayIdentifiers = externals;
      return result;
  }
  return result;
}

}  // namespace corvane::DisplayBrightnessRouter
