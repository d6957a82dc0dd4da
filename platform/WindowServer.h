#pragma once
// The window server: the on-screen window list and the Spaces (managed desktops) of each display.
//
// Bounds are in the top-left space of Displays.h. The window list is front to back. Spaces are
// numbered by the window server (managed Space ids); a display's Spaces are listed left to
// right, ordinary desktops first, then the full-screen Spaces of full-screen windows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "platform/Displays.h"

namespace corvane::platform {

using WindowID = uint32_t;
inline constexpr WindowID kNullWindowID = 0;
using SpaceID = uint64_t;

// Options of the window-list query, bit values as the system's.
enum WindowListOption : uint32_t {
  kWindowListOptionAll = 0,
  kWindowListOptionOnScreenOnly = 1,
  kWindowListOptionOnScreenAboveWindow = 2,
  kWindowListOptionOnScreenBelowWindow = 4,
  kWindowListOptionIncludingWindow = 8,
  kWindowListExcludeDesktopElements = 16,
};

// One entry of the window list (the system's window dictionary).
struct WindowInfo {
  WindowID number = 0;              // kCGWindowNumber
  int32_t ownerPID = 0;             // kCGWindowOwnerPID
  std::string ownerName;            // kCGWindowOwnerName
  Rect bounds;                      // kCGWindowBounds
  int32_t layer = 0;                // kCGWindowLayer: 0 normal windows, 20 the Dock, 25 the menu bar
  double alpha = 1.0;               // kCGWindowAlpha
  bool isOnScreen = false;          // kCGWindowIsOnscreen
  std::optional<std::string> name;  // kCGWindowName: the title, when shared

  bool operator==(const WindowInfo&) const = default;
};

// Space types as the system numbers them.
inline constexpr int kSpaceTypeDesktop = 0;
inline constexpr int kSpaceTypeFullScreen = 4;

struct ManagedSpace {
  SpaceID id = 0;  // "ManagedSpaceID"
  int type = kSpaceTypeDesktop;
  bool operator==(const ManagedSpace&) const = default;
};

// One display's Spaces (an entry of the managed display spaces).
struct ManagedDisplaySpaces {
  DisplayID display = 0;
  std::string displayIdentifier;  // "Display Identifier": the display's UUID text
  SpaceID currentSpace = 0;       // "Current Space"
  std::vector<ManagedSpace> spaces;
  bool operator==(const ManagedDisplaySpaces&) const = default;
};

// Which Spaces `copySpacesForWindows` considers.
enum SpaceMask : uint32_t {
  kSpaceMaskCurrent = 5,
  kSpaceMaskOther = 6,
  kSpaceMaskAll = 7,
};

// The program's own top-level windows, as its interface reports them (the window server of
// this machine does not list them for it).
struct OwnWindowRecord {
  WindowID number = 0;
  std::string title;
  Rect frame;  // top-left space
  Size minimumSize;
  std::optional<Size> maximumSize;
  bool resizable = true;
  bool visible = true;
  bool minimized = false;
  bool operator==(const OwnWindowRecord&) const = default;
};

// What a direct Space request came to.
enum class SpaceRequest {
  notOffered,  // this window server takes no such request: go the way a person would
  done,
  failed,
};

class WindowServer {
 public:
  virtual ~WindowServer() = default;

  // --- Window list. None when the query fails.
  // `relativeToWindow` is the window of the above/below/including options (kNullWindowID else).
  virtual std::optional<std::vector<WindowInfo>> copyWindowInfo(uint32_t options, WindowID relativeToWindow) const = 0;

  // --- Spaces. None when the query fails.
  virtual std::optional<std::vector<ManagedDisplaySpaces>> copyManagedDisplaySpaces() const = 0;
  // The ids of the Spaces (under `mask`) that hold any of the windows.
  virtual std::optional<std::vector<SpaceID>> copySpacesForWindows(uint32_t mask,
                                                                   const std::vector<WindowID>& windows) const = 0;
  // The current Space of the display holding the pointer (the active Space).
  virtual SpaceID activeSpace() const = 0;

  // --- Direct Space requests, for a window server that moves windows between Spaces and
  // switches Spaces when a client asks. Spaces are ids of `copyManagedDisplaySpaces`; each
  // request answers once it took effect or a bounded wait ran out. Not offered unless a
  // back-end says so.
  virtual SpaceRequest moveWindowToSpace(WindowID, SpaceID) { return SpaceRequest::notOffered; }
  // Makes the Space the current one of its display.
  virtual SpaceRequest switchToSpace(SpaceID) { return SpaceRequest::notOffered; }
  // Turns the window manager's show-desktop state over (every window out of the way, or all back),
  // as its own Show Desktop does; answers like the Space requests.
  virtual SpaceRequest toggleShowingDesktop() { return SpaceRequest::notOffered; }

  // --- The program's own windows: the complete current list, replacing the previous one. A
  // window server that sees them itself ignores it.
  virtual void publishOwnWindows(int32_t pid, const std::vector<OwnWindowRecord>& windows) = 0;
};

}  // namespace corvane::platform
