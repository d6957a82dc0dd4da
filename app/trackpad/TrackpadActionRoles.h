#pragma once
// The roles some actions play on the trackpad roads: the system control a mapping runs, the
// direction of a paired action (previous/next window, left/right Space), and centring.

#include <optional>

#include "core/config/MappingAction.h"
#include "core/trackpad/TrackpadRuntimeRule.h"

namespace corvane {

std::optional<SystemControlAction> trackpadSystemControl(const MappingAction& action);
std::optional<SystemControlAction> trackpadSystemControl(const TrackpadRuntimeAction& action);
// −1 for `backward`, +1 for `forward`, 0 for any other action.
int trackpadActionDirection(const TrackpadRuntimeAction& action, SystemControlAction backward, SystemControlAction forward);
// −1 for a move to the left Space, +1 to the right one, 0 otherwise.
int trackpadSpaceMoveDirection(const TrackpadRuntimeAction& action);
// `windowTiling(center)` or `systemControl(centerWindow)`.
bool isTrackpadCenterAction(const MappingAction& action);
bool isTrackpadCornerSwipe(TrackpadGesture gesture);

}  // namespace corvane
