#pragma once
// The Dock window switcher's world on the host: switchable windows of another application
// through Accessibility and the on-screen window list, activation by "AXFrontmost" and
// "AXRaise", and the focus test. Every element gets a 0.04 s messaging time-out before it is
// asked anything, and every step that takes time is preceded by the switcher's check. Work for
// other applications is refused on the main thread. The program's own windows are not
// switched here yet (their window objects belong to the own-window controller).

#include "app/trackpad/TrackpadDockWindowSwitcher.h"
#include "platform/Host.h"

namespace corvane {

struct TrackpadDockWindowEnvironment {
  static constexpr double kMessagingTimeout = 0.04;
  static constexpr size_t kChildLimit = 24;
  static constexpr uint32_t kOnScreenWindowListOptions = 17;  // on screen only, no desktop elements

  // The host must outlive the environment.
  static TrackpadDockWindowSwitcher::Environment live(platform::Host& host);
};

}  // namespace corvane
