#include "core/config/DesktopSpaceDirection.h"

namespace corvane {

std::optional<DesktopSpaceDirection> desktopSpaceDirection(SystemAction action) {
  if (action == SystemAction::spaceLeft) return DesktopSpaceDirection::left;
  if (action == SystemAction::spaceRight) return DesktopSpaceDirection::right;
  return std::nullopt;
}

std::optional<DesktopSpaceDirection> desktopSpaceDirection(MissionControlAction action) {
  if (action == MissionControlAction::moveLeftSpace) return DesktopSpaceDirection::left;
  if (action == MissionControlAction::moveRightSpace) return DesktopSpaceDirection::right;
  return std::nullopt;
}

}  // namespace corvane
