#include "core/config/ScreenZoomSession.h"

namespace corvane {

ScreenZoomSessionActivation ScreenZoomSessionState::activate(ScreenZoomRestorePolicy restorePolicy, double now) {
  const int64_t count = snapshot ? snapshot->zoomStepCount + 1 : 1;
  std::optional<double> deadline;
  if (auto delay = duration(restorePolicy)) deadline = now + *delay;
  snapshot = ScreenZoomSessionSnapshot{restorePolicy, count, deadline};
  return {true, *snapshot};
}

std::optional<ScreenZoomSessionSnapshot> ScreenZoomSessionState::recordZoomOut() {
  if (!snapshot) return std::nullopt;
  if (snapshot->zoomStepCount - 1 <= 0) {
    snapshot.reset();
    return std::nullopt;
  }
  --snapshot->zoomStepCount;
  return snapshot;
}

int64_t ScreenZoomSessionState::restore() {
  if (!snapshot) return 0;
  const int64_t count = snapshot->zoomStepCount;
  snapshot.reset();
  return count;
}

}  // namespace corvane
