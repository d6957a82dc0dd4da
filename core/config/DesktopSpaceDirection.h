#pragma once
// The direction of a one-Space move and the arrow key that the system's Space switching takes.

#include <cstdint>
#include <optional>

#include "core/config/MouseClickSpec.h"
#include "core/config/SystemControlPayloads.h"

namespace corvane {

enum class DesktopSpaceDirection { left, right };

// Left Arrow 123, Right Arrow 124.
constexpr uint16_t arrowKeyCode(DesktopSpaceDirection direction) {
  return direction == DesktopSpaceDirection::left ? 123 : 124;
}
std::optional<DesktopSpaceDirection> desktopSpaceDirection(SystemAction action);
std::optional<DesktopSpaceDirection> desktopSpaceDirection(MissionControlAction action);

}  // namespace corvane
