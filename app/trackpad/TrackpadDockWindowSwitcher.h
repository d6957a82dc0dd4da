#pragma once
// Cycles through the windows of one application: from the application's current window (its
// focused one for a Dock item, the one under the pointer for a mouse switch), the neighbouring
// window in window-number order is brought forward and its focus confirmed. Everything it learns
// comes through its `Environment`, so the selection and confirmation run against any world.
// Blocking: call it on a worker queue, never on the main thread.

#include <functional>
#include <optional>
#include <vector>

#include "app/trackpad/TrackpadPorts.h"
#include "core/input/ButtonPolicies.h"

namespace corvane {

class TrackpadDockWindowSwitcher final {
 public:
  static constexpr double kSettleDeadline = 0.45;
  static constexpr int kFocusChecks = 8;
  static constexpr double kFocusPause = 0.03;
  static constexpr size_t kWindowLimit = 32;

  struct Snapshot {
    std::vector<trackpadport::WindowTarget> windows;  // as the environment found them
    std::optional<int64_t> focusedWindowNumber;       // the focused (else main) window
  };
  using Check = std::function<bool()>;
  struct Environment {
    std::function<std::optional<Date>(int32_t pid)> applicationLaunchDate;
    std::function<std::optional<Snapshot>(const trackpadport::TrackpadTarget&, const Check&)> snapshot;
    std::function<bool(const trackpadport::WindowTarget&, const trackpadport::TrackpadTarget&, const Check&)>
        activateAndRaise;
    std::function<bool(const trackpadport::WindowTarget&, const trackpadport::TrackpadTarget&, const Check&)> isFocused;
    std::function<double()> now;
    std::function<void(double seconds)> pause;
  };

  explicit TrackpadDockWindowSwitcher(Environment environment) : environment_(std::move(environment)) {}

  // The window to bring forward: direction +1 the next, −1 the previous.
  std::optional<trackpadport::WindowTarget> nextWindow(const trackpadport::TrackpadTarget& target, int direction,
                                                       ApplicationWindowSwitchScope scope, const Check& isCurrent) const;
  // `applied` once raised and confirmed focused; `failed` when the system did not do it while
  // the request was still current; `unavailable` otherwise.
  trackpadport::WindowActionResult switchWindows(const trackpadport::WindowTarget& window,
                                                 const trackpadport::TrackpadTarget& target,
                                                 ApplicationWindowSwitchScope scope, const Check& isCurrent) const;

 private:
  bool isTargetCurrent(const trackpadport::TrackpadTarget& target, ApplicationWindowSwitchScope scope) const;
  static bool isCandidate(const trackpadport::WindowTarget& window, const trackpadport::TrackpadTarget& target);
  Check stillCurrent(const trackpadport::TrackpadTarget& target, ApplicationWindowSwitchScope scope,
                     const Check& isCurrent, double deadline) const;

  Environment environment_;
};

}  // namespace corvane
