#pragma once
// Builders of synthetic trackpad-style gesture events for one phase: a magnification or rotation
// gesture, and the dock-swipe events of the system's Dock gestures. They only build; the caller
// marks and posts the events.
//
// The dock swipe has two recipes. `hidEvent` attaches a real dock-swipe HID event through
// NBAttachDockSwipe (newer systems); `gestureFields` writes the gesture fields directly and adds
// a companion gesture event (older systems). The simulated event system carries fields only,
// so the hosts of this program use `gestureFields`.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/nativebridge/SystemBridges.h"
#include "core/config/MappingAction.h"
#include "platform/EventSystem.h"

namespace corvane {

enum class DockSwipeRecipe { hidEvent, gestureFields };

// The process id field value of the older recipe.
inline constexpr int64_t kDockSwipeSourcePID = 33231;

std::optional<platform::Event> makeMagnifyOrRotateGestureEvent(platform::EventSystem& events,
                                                               const MappingAction& action, int64_t phase,
                                                               double value);

// Empty on failure: a motion other than 1–3, a non-finite progress or velocity, a phase that
// does not fit 32 bits, an event that cannot be created, or (hidEvent) no HID support.
std::vector<platform::Event> makeDockSwipeGestureEvents(platform::EventSystem& events, int64_t phase, int64_t motion,
                                                        double progress, double velocity,
                                                        DockSwipeRecipe recipe = DockSwipeRecipe::gestureFields,
                                                        NBDockSwipeHIDSupport* hidSupport = nullptr);

}  // namespace corvane
