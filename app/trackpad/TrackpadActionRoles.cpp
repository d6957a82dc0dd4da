#include "app/trackpad/TrackpadActionRoles.h"

namespace corvane {

std::optional<SystemControlAction> trackpadSystemControl(const MappingAction& action) {
  if (const auto* s = action.getIf<MappingAction::SystemControl>()) return s->value;
  return std::nullopt;
}

std::optional<SystemControlAction> trackpadSystemControl(const TrackpadRuntimeAction& action) {
  const auto* m = action.getIf<TrackpadRuntimeAction::Mapping>();
  if (!m) return std::nullopt;
  return trackpadSystemControl(m->value.action);
}

int trackpadActionDirection(const TrackpadRuntimeAction& action, SystemControlAction backward,
                            SystemControlAction forward) {
  const auto s = trackpadSystemControl(action);
  if (s == backward) return -1;
  if (s == forward) return 1;
  return 0;
}

int trackpadSpaceMoveDirection(const TrackpadRuntimeAction& action) {
  return trackpadActionDirection(action, SystemControlAction::moveWindowLeftSpace,
                                 SystemControlAction::moveWindowRightSpace);
}

bool isTrackpadCenterAction(const MappingAction& action) {
  const auto* tiling = action.getIf<MappingAction::WindowTiling>();
  return (tiling && tiling->value == WindowLayout::center) ||
         trackpadSystemControl(action) == SystemControlAction::centerWindow;
}

bool isTrackpadCornerSwipe(TrackpadGesture g) {
  return g == TrackpadGesture::swipeUpLeft || g == TrackpadGesture::swipeUpRight ||
         g == TrackpadGesture::swipeDownLeft || g == TrackpadGesture::swipeDownRight;
}

}  // namespace corvane
