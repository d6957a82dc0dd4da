#include "core/windows/DisplayBrightnessRouter.h"

#include <algorithm>
#include <set>

namespace corvane {
namespace DisplayBrightnessRouter {

DisplayBrightnessRoutingPlan plan(std::optional<DisplayBrightnessTarget> target,
                                  std::optional<uint32_t> displayUnderPointerIdentifier,
                                  std::span<const DisplayBrightnessDisplay> displays) {
  if (!target) return {true, {}};
  std::set<uint32_t> builtIn;
  std::vector<uint32_t> external;
  for (const auto& d : displays) {
    if (d.isBuiltIn) {
      builtIn.insert(d.identifier);
    } else if (std::find(external.begin(), external.end(), d.identifier) == external.end()) {
      external.push_back(d.identifier);
    }
  }
  switch (*target) {
    case DisplayBrightnessTarget::allDisplays: return {!builtIn.empty(), external};
    case DisplayBrightnessTarget::externalDisplays: return {false, external};
    case DisplayBrightnessTarget::displayUnderPointer: {
      if (!displayUnderPointerIdentifier) return {false, {}};
      const uint32_t id = *displayUnderPointerIdentifier;
      if (builtIn.contains(id)) return {true, {}};
      if (std::find(external.begin(), external.end(), id) != external.end()) return {false, {id}};
      return {false, {}};
    }
  }
  return {false, {}};
}

}  // namespace DisplayBrightnessRouter
}  // namespace corvane
