#pragma once
// What the modifier-drag move and resize share: the window under the pointer they act on, the
// test that it is still that window of that application instance, and the rewriting of the
// user's pointer events into the program's own left-button drag. Coordinates are the event
// space (top-left origin, y down).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Date.h"
#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"
#include "platform/EventSystem.h"

namespace corvane {
namespace platform {
class Host;
}

// The window a modifier drag moves or resizes.
struct WindowDragTarget {
  int32_t pid = 0;
  uint32_t number = 0;
  Rect frame;  // window-list bounds, top-left space
  std::optional<std::string> bundleID;
  std::optional<Date> launchDate;
  bool operator==(const WindowDragTarget&) const = default;
};

namespace window_synthetic_drag {

// The window level of open pop-up menus: while one is on screen nothing is a target.
inline constexpr int32_t popUpMenuLayer = 101;

// The first on-screen window of layer 0 under the point, when it belongs to a regular
// application other than the Dock; a covered window behind it is never taken instead.
std::optional<WindowDragTarget> targetAt(platform::Host& host, Point point);
// The application still runs as the same instance and the window under `point` is the target.
bool isSameProcess(platform::Host& host, const WindowDragTarget& target, Point point);

// Makes `event` the program's own left-button event of `type` at `location` (rounded), without
// the flags in `strip`: marker in field 42, button 0, click state 1. In place, no new event.
void rewrite(platform::Event& event, platform::EventType type, Point location, platform::EventFlags strip);
// Ends a modifier drag (`finish`) when the displays change or when the application of its
// target (`targetPID`, none without a session) quits.
std::vector<Subscription> observeEndings(platform::Host& host, std::function<std::optional<int32_t>()> targetPID,
                                         std::function<void()> finish);

// The closing left mouse up, from a HID-state source that does not hold back the user's input
// afterwards; none when the source or the event cannot be made.
std::optional<platform::Event> makeClosingUp(platform::EventSystem& events, Point location, platform::EventFlags strip);

}  // namespace window_synthetic_drag
}  // namespace corvane
