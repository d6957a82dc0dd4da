#pragma once
// Where a mapped brightness action goes: the built-in display, the external displays, or the
// display under the pointer. This only decides; the caller lists the displays and acts.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/config/SystemControlPayloads.h"

namespace corvane {

struct DisplayBrightnessDisplay {
  uint32_t identifier = 0;
  bool isBuiltIn = false;
  bool operator==(const DisplayBrightnessDisplay&) const = default;
};

struct DisplayBrightnessRoutingPlan {
  bool adjustsBuiltInDisplay = false;
  // In display-list order, each at most once.
  std::vector<uint32_t> externalDisplayIdentifiers;
  bool operator==(const DisplayBrightnessRoutingPlan&) const = default;
};

namespace DisplayBrightnessRouter {
// An absent target means the built-in display.
DisplayBrightnessRoutingPlan plan(std::optional<DisplayBrightnessTarget> target,
                                  std::optional<uint32_t> displayUnderPointerIdentifier,
                                  std::span<const DisplayBrightnessDisplay> displays);
}  // namespace DisplayBrightnessRouter

}  // namespace corvane
