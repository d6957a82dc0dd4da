#pragma once
// The Dock window switcher's world on the host: switchable windows of another application
// through Accessibility and the on-screen window list, activation by "AXFrontmost" and
// "AXRaise", and the focus test. Every element gets a 0.04 s messaging time-out before it is
// asked anything, and every step that takes time is preceded by the switcher's check. Work for
// other applications is refused on the main thread. The program's own windows are reached
// through `TrackpadOwnDockWindowsPort` (their window objects belong to the pointer-target
// runtime's own-window controller), always on the main thread.

#include "app/trackpad/TrackpadDockWindowSwitcher.h"
#include "platform/Host.h"

namespace corvane {

// The program's own windows as the Dock window switcher reaches them. Main thread only; the
// environment hops there (synchronously) when called from a worker.
class TrackpadOwnDockWindowsPort {
 public:
  virtual ~TrackpadOwnDockWindowsPort() = default;
  // The own windows that can be switched to (usable, not full screen), each with its number, and
  // the number of the key window, else the main window.
  virtual TrackpadDockWindowSwitcher::Snapshot switchableWindows() = 0;
  // Activates the program and brings the window forward; false when it is not switchable.
  virtual bool activateAndRaise(int64_t windowNumber) = 0;
  // The program is the active application and the window is its key window.
  virtual bool isFocused(int64_t windowNumber) = 0;
};

struct TrackpadDockWindowEnvironment {
  static constexpr double kMessagingTimeout = 0.04;
  static constexpr size_t kChildLimit = 24;
  static constexpr uint32_t kOnScreenWindowListOptions = 17;  // on screen only, no desktop elements

  // The host and the own windows (none: the program's own windows are never switched) must
  // outlive the environment.
  static TrackpadDockWindowSwitcher::Environment live(platform::Host& host,
                                                      TrackpadOwnDockWindowsPort* ownWindows = nullptr);
};

}  // namespace corvane
