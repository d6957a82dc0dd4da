#include "app/shell/AppModelWindowSwitching.h"

#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "app/windows/WindowAccessibilityAccess.h"
#include "platform/Host.h"

namespace corvane {

std::optional<WindowSwitchTarget> captureMouseWindowSwitchTarget(platform::Host& host, Point point,
                                                                 const std::function<bool()>& isCurrent) {
  const PointerTargetAX ax(host);
  TrackpadCaptureRequest request;
  request.point = point;
  request.acceptsAnywhere = true;
  request.isCurrent = isCurrent;
  const auto captured = captureTrackpadTarget(ax, request);
  if (!captured || captured->pid <= 0) return std::nullopt;
  WindowSwitchTarget target;
  target.processIdentifier = captured->pid;
  if (captured->window) {
    // Windows of other applications are named by their element; the switcher wants the number.
    const auto& id = captured->window->id;
    if (id.nativeWindowNumber && *id.nativeWindowNumber > 0) {
      target.windowNumber = static_cast<uint64_t>(*id.nativeWindowNumber);
    } else if (id.element) {
      if (const auto number = windowengine::WindowAccessibilityAccess::windowNumber(host.accessibility(), id.element)) {
        target.windowNumber = *number;
      }
    }
  }
  return target;
}

AppModelWindowCycling::AppModelWindowCycling(TrackpadDockWindowSwitcher::Environment environment)
    : environment_(environment), switcher_(std::move(environment)) {}

std::optional<trackpadport::TrackpadTarget> AppModelWindowCycling::dockTarget(const WindowSwitchTarget& target) const {
  // The program's own windows are not reached from here; a target without a window has no
  // window to start from.
  if (target.ownWindow || !target.windowNumber || target.processIdentifier <= 0) return std::nullopt;
  trackpadport::TrackpadTarget dock;
  dock.region = TrackpadRegion::anywhere;
  dock.pid = target.processIdentifier;
  dock.launchDate = environment_.applicationLaunchDate ? environment_.applicationLaunchDate(dock.pid) : std::nullopt;
  trackpadport::WindowTarget window;
  window.pid = dock.pid;
  window.launchDate = dock.launchDate;
  window.nativeWindowNumber = static_cast<int64_t>(*target.windowNumber);
  dock.window = window;
  return dock;
}

std::optional<uint64_t> AppModelWindowCycling::beginSession(const WindowSwitchTarget& target, int direction,
                                                            ApplicationWindowSwitchScope scope,
                                                            const std::function<bool()>& isCurrent) {
  const auto dock = dockTarget(target);
  if (!dock) return std::nullopt;
  const auto next = switcher_.nextWindow(*dock, direction, scope, isCurrent);
  if (!next || !next->nativeWindowNumber) return std::nullopt;
  const auto number = static_cast<uint64_t>(*next->nativeWindowNumber);
  std::scoped_lock guard(lock_);
  chosen_.clear();  // one session at a time: the switcher's queue is serial
  chosen_.emplace(std::pair{dock->pid, number}, *next);
  return number;
}

WindowSwitchResult AppModelWindowCycling::switchForMouse(uint64_t window, const WindowSwitchTarget& target,
                                                         ApplicationWindowSwitchScope scope,
                                                         const std::function<bool()>& isCurrent) {
  const auto dock = dockTarget(target);
  if (!dock) return WindowSwitchResult::unavailable;
  std::optional<trackpadport::WindowTarget> chosen;
  {
    std::scoped_lock guard(lock_);
    if (auto found = chosen_.find({dock->pid, window}); found != chosen_.end()) chosen = found->second;
  }
  if (!chosen) return WindowSwitchResult::unavailable;
  switch (switcher_.switchWindows(*chosen, *dock, scope, isCurrent)) {
    case trackpadport::WindowActionResult::applied:
      return WindowSwitchResult::switched;
    case trackpadport::WindowActionResult::failed:
      return WindowSwitchResult::failed;
    default:
      return WindowSwitchResult::unavailable;
  }
}

}  // namespace corvane
