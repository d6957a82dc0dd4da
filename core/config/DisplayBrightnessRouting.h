#pragma once
// Where a brightness step goes: the built-in display's brightness key, and which external
// displays would need their brightness changed directly.

#include <cstdint>
#include <optional>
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
  std::vector<uint32_t> externalDisplayIdentifiers;  // display order, no duplicates
  bool operator==(const DisplayBrightnessRoutingPlan&) const = default;
};

namespace DisplayBrightnessRouter {
DisplayBrightnessRoutingPlan plan(std::optional<DisplayBrightnessTarget> target,
                                  const std::vector<DisplayBrightnessDisplay>& displays,
                                  std::optional<uint32_t> displayUnderPointer);
}

}  // namespace corvane
