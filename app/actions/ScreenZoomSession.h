#pragma once
// The running screen-zoom session: zoom-in steps that mappings made and that are undone after
// the restore delay or on demand. Shared by the executors of the two engines, used on the main
// thread only. The session's value types are the core model's.

#include <optional>

#include "core/config/ScreenZoomSession.h"

namespace corvane {

// Seconds until the automatic restore; none for manual.
std::optional<double> screenZoomRestoreDelay(ScreenZoomRestorePolicy policy);

}  // namespace corvane
