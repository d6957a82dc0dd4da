#pragma once
// Brings one profile's stored trackpad mappings up to the current gesture vocabulary. Five
// steps are ordered by the profile's trackpadGestureRevision (each runs only below its revision
// and then raises it); two are guarded by flags of the global profile. Each is idempotent once
// its revision or flag is set. The configuration store runs them in this order:
//   migrateContinuousTrackpadGestures      revision <= 0 -> 1   backup step "detents"
//   migrateTrackpadNewWindowGesture        revision <= 1 -> 2   "new-window"
//   migrateDuplicateTrackpadHalfGestures   revision <= 2 -> 3   "half-dedup"
//   migrateTrackpadCenterRestoreGesture    revision <= 3 -> 4   "center-unsnap"
//   migrateContinuedTrackpadPinch          revision <= 4 -> 5   "continued-pinch"
//   migrateDockWindowSwitchingGestures     global, flag unset   "dock-window-switching"
//   migrateDockContinuedPinch              global, flag unset   "dock-continued-pinch"

#include "core/config/Profile.h"

namespace corvane {

void migrateContinuousTrackpadGestures(Profile& profile);
void migrateTrackpadNewWindowGesture(Profile& profile);
void migrateDuplicateTrackpadHalfGestures(Profile& profile);
void migrateTrackpadCenterRestoreGesture(Profile& profile);
void migrateContinuedTrackpadPinch(Profile& profile);
void migrateDockWindowSwitchingGestures(Profile& profile);
void migrateDockContinuedPinch(Profile& profile);

}  // namespace corvane
