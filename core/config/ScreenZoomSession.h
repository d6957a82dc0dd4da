#pragma once
// The program's screen-zoom session: how many system zoom-in steps it has applied and not taken
// back, the restore policy of the latest zoom-in and when the automatic restore is due (system
// uptime, seconds). A value model only; the action executor owns the one session and its timer.

#include <cstdint>
#include <optional>

#include "core/config/SystemControlPayloads.h"

namespace corvane {

struct ScreenZoomSessionSnapshot {
  ScreenZoomRestorePolicy restorePolicy = ScreenZoomRestorePolicy::manual;
  int64_t zoomStepCount = 1;  // at least 1 in every stored snapshot
  std::optional<double> restoreDeadline;

  bool operator==(const ScreenZoomSessionSnapshot&) const = default;
};

struct ScreenZoomSessionActivation {
  bool shouldPostZoomIn = true;
  ScreenZoomSessionSnapshot snapshot;

  bool operator==(const ScreenZoomSessionActivation&) const = default;
};

struct ScreenZoomSessionState {
  std::optional<ScreenZoomSessionSnapshot> snapshot;  // none: no session

  // One zoom-in: counts the step and restarts the countdown from `now` under `restorePolicy`.
  ScreenZoomSessionActivation activate(ScreenZoomRestorePolicy restorePolicy, double now);
  // One zoom-out by hand: the session after it, none when it ended (or there was none).
  std::optional<ScreenZoomSessionSnapshot> recordZoomOut();
  // Ends the session: the number of zoom-in steps to take back.
  int64_t restore();

  bool operator==(const ScreenZoomSessionState&) const = default;
};

}  // namespace corvane
