#pragma once
// The few values every part of window management speaks in: who a window is
// (`WindowTargetID`), a window to act on (`WindowTarget`), one display with its work area
// (`WindowDisplay`) and how a window command ended (`WindowActionResult`).
//
// Rectangles here are global, bottom-left origin, y upward (the space of the screen frames);
// Accessibility positions are converted at the edge (`WindowAccessibilityAccess`).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/windows/GuestWindowRestoreState.h"
#include "core/foundation/Date.h"
#include "core/foundation/Geometry.h"
#include "core/foundation/Json.h"
#include "platform/Accessibility.h"
#include "platform/WindowServer.h"

namespace corvane::windowengine {

// Equal only when the process, its launch date, the element and the window number all agree;
// the key of every per-window table.
struct WindowTargetID {
  int32_t pid = 0;
  std::optional<Date> launchDate;
  platform::AXUIElementRef element;  // the program's own windows: the application element
  std::optional<int64_t> nativeWindowNumber;

  bool operator==(const WindowTargetID& other) const;
  // An order for maps and sets, over the same fields as equality.
  bool operator<(const WindowTargetID& other) const;
};

size_t hashValue(const WindowTargetID& id);

// A window of another process (`nativeWindow` absent) or one of the program's own windows,
// named by its window number.
struct WindowTarget {
  WindowTargetID id;
  std::optional<platform::WindowID> nativeWindow;

  bool isOwnWindow() const { return nativeWindow.has_value(); }
  bool operator==(const WindowTarget&) const = default;
};

struct WindowDisplay {
  uint32_t id = 0;
  Rect frame;
  Rect visibleFrame;  // the work area windows are laid out in
  std::string name;

  bool operator==(const WindowDisplay&) const = default;
};

enum class WindowActionResult { applied, unavailable, insufficientWindows, cannotFit, spaceBoundary, failed };

// The case name, for the log.
std::string_view caseName(WindowActionResult result);

// One window-list window taken when a trigger was captured.
struct WindowCapturedWindow {
  uint32_t number = 0;
  Rect frame;
  bool operator==(const WindowCapturedWindow&) const = default;
};

// The displays' frames, respectively work areas, in list order.
std::vector<Rect> displayFrames(const std::vector<WindowDisplay>& displays);
std::vector<Rect> workAreas(const std::vector<WindowDisplay>& displays);

// Whether the request that runs is still the latest one.
using WindowIsCurrent = std::function<bool()>;

// The one tolerance of the window engine: both frames usable and minimum x, minimum y, width
// and height each within 2 points.
bool framesMatch(const std::optional<Rect>& a, const Rect& b);

}  // namespace corvane::windowengine

namespace corvane {

template <>
struct EnumTraits<windowengine::WindowActionResult> {
  static constexpr std::string_view typeName = "WindowActionResult";
  static constexpr std::array table{
      std::pair{windowengine::WindowActionResult::applied, std::string_view("applied")},
      std::pair{windowengine::WindowActionResult::unavailable, std::string_view("unavailable")},
      std::pair{windowengine::WindowActionResult::insufficientWindows, std::string_view("insufficientWindows")},
      std::pair{windowengine::WindowActionResult::cannotFit, std::string_view("cannotFit")},
      std::pair{windowengine::WindowActionResult::spaceBoundary, std::string_view("spaceBoundary")},
      std::pair{windowengine::WindowActionResult::failed, std::string_view("failed")},
  };
};

}  // namespace corvane

template <>
struct std::hash<corvane::windowengine::WindowTargetID> {
  size_t operator()(const corvane::windowengine::WindowTargetID& id) const noexcept {
    return corvane::windowengine::hashValue(id);
  }
};
