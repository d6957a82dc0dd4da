#pragma once
// The running screen-zoom session: zoom-in steps that mappings made and that are undone after
// the restore delay or on demand. Shared by the executors of the two engines.

#include <cstdint>
#include <optional>

#include "core/config/SystemControlPayloads.h"

namespace corvane {

struct ScreenZoomSessionSnapshot {
  ScreenZoomRestorePolicy restorePolicy = ScreenZoomRestorePolicy::manual;
  int64_t zoomStepCount = 1;              // at least 1 while a session exists
  std::optional<double> restoreDeadline;  // uptime seconds; none for manual
  bool operator==(const ScreenZoomSessionSnapshot&) const = default;
};

// Used on the main thread only.
struct ScreenZoomSessionState {
  std::optional<ScreenZoomSessionSnapshot> snapshot;
};

// Seconds until the automatic restore; none for manual.
std::optional<double> screenZoomRestoreDelay(ScreenZoomRestorePolicy policy);

}  // namespace corvane
