#include "app/trackpad/TrackpadDockWindowSwitcher.h"

#include <algorithm>

namespace corvane {

using trackpadport::TrackpadTarget;
using trackpadport::WindowActionResult;
using trackpadport::WindowTarget;

bool TrackpadDockWindowSwitcher::isTargetCurrent(const TrackpadTarget& target, ApplicationWindowSwitchScope scope) const {
  if (!allows(scope, target.region, target.window || target.ownWindow)) return false;
  if (target.pid <= 0 || !target.launchDate) return false;
  // A relaunch that reuses the process identifier is another application.
  return environment_.applicationLaunchDate && environment_.applicationLaunchDate(target.pid) == target.launchDate;
}

bool TrackpadDockWindowSwitcher::isCandidate(const WindowTarget& window, const TrackpadTarget& target) {
  return window.pid == target.pid && window.launchDate == target.launchDate && window.nativeWindowNumber &&
         *window.nativeWindowNumber > 0;
}

TrackpadDockWindowSwitcher::Check TrackpadDockWindowSwitcher::stillCurrent(const TrackpadTarget& target,
                                                                           ApplicationWindowSwitchScope scope,
                                                                           const Check& isCurrent, double deadline) const {
  return [this, target, scope, isCurrent, deadline] {
    return isCurrent() && environment_.now() < deadline && isTargetCurrent(target, scope);
  };
}

std::optional<WindowTarget> TrackpadDockWindowSwitcher::nextWindow(const TrackpadTarget& target, int direction,
                                                                   ApplicationWindowSwitchScope scope,
                                                                   const Check& isCurrent) const {
  const double start = environment_.now();
  if (direction != -1 && direction != 1) return std::nullopt;
  const auto current = stillCurrent(target, scope, isCurrent, start + kSettleDeadline);
  if (!current()) return std::nullopt;
  const auto snapshot = environment_.snapshot(target, current);
  if (!snapshot || !current() || snapshot->windows.size() > kWindowLimit) return std::nullopt;
  std::vector<WindowTarget> candidates;
  for (const auto& w : snapshot->windows) {
    if (isCandidate(w, target)) candidates.push_back(w);
  }
  // Window-number order, not stacking order: repeated switching visits every window in turn.
  std::stable_sort(candidates.begin(), candidates.end(), [](const WindowTarget& a, const WindowTarget& b) {
    return *a.nativeWindowNumber < *b.nativeWindowNumber;
  });
  if (candidates.size() < 2) return std::nullopt;
  for (size_t i = 1; i < candidates.size(); ++i) {
    if (candidates[i].nativeWindowNumber == candidates[i - 1].nativeWindowNumber) return std::nullopt;
  }
  if (!current()) return std::nullopt;
  std::function<bool(const WindowTarget&)> isCurrentWindow;
  if (target.region != TrackpadRegion::dock && scope == ApplicationWindowSwitchScope::mouse) {
    std::optional<int64_t> key;
    if (target.window && target.window->nativeWindowNumber) {
      key = target.window->nativeWindowNumber;
    } else if (target.ownWindow) {
      key = target.ownWindow;
    }
    if (key) {
      isCurrentWindow = [key](const WindowTarget& w) { return w.nativeWindowNumber == key; };
    } else if (target.window) {
      const auto element = target.window->element;
      isCurrentWindow = [element](const WindowTarget& w) { return platform::sameElement(w.element, element); };
    } else {
      return std::nullopt;
    }
  } else {
    if (!snapshot->focusedWindowNumber) return std::nullopt;
    const auto key = snapshot->focusedWindowNumber;
    isCurrentWindow = [key](const WindowTarget& w) { return w.nativeWindowNumber == key; };
  }
  const auto found = std::find_if(candidates.begin(), candidates.end(), isCurrentWindow);
  if (found == candidates.end() || !current()) return std::nullopt;
  const auto count = static_cast<long>(candidates.size());
  const long index = (std::distance(candidates.begin(), found) + direction + count) % count;
  return candidates[static_cast<size_t>(index)];
}

WindowActionResult TrackpadDockWindowSwitcher::switchWindows(const WindowTarget& window, const TrackpadTarget& target,
                                                             ApplicationWindowSwitchScope scope,
                                                             const Check& isCurrent) const {
  const double start = environment_.now();
  const double deadline = start + kSettleDeadline;
  const auto current = stillCurrent(target, scope, isCurrent, deadline);
  if (!current() || !isCandidate(window, target)) return WindowActionResult::unavailable;
  const auto snapshot = environment_.snapshot(target, current);
  if (!snapshot || !current()) return WindowActionResult::unavailable;
  if (snapshot->windows.empty() || snapshot->windows.size() > kWindowLimit) return WindowActionResult::unavailable;
  if (std::none_of(snapshot->windows.begin(), snapshot->windows.end(),
                   [&](const WindowTarget& w) { return w == window; })) {
    return WindowActionResult::unavailable;
  }
  // `failed` only while the request is still current: the system did not do what was asked.
  auto failedIfCurrent = [&] { return current() ? WindowActionResult::failed : WindowActionResult::unavailable; };
  if (!environment_.activateAndRaise(window, target, current)) return failedIfCurrent();
  if (!isCurrent()) return WindowActionResult::unavailable;
  for (int check = 1; check <= kFocusChecks; ++check) {
    if (!(environment_.now() < deadline) || !isTargetCurrent(target, scope)) return WindowActionResult::unavailable;
    if (environment_.isFocused(window, target, current)) {
      return current() ? WindowActionResult::applied : WindowActionResult::unavailable;
    }
    if (check == kFocusChecks) return failedIfCurrent();
    environment_.pause(kFocusPause);
    if (!isCurrent()) return WindowActionResult::unavailable;
  }
  return WindowActionResult::unavailable;
}

}  // namespace corvane
