#include "app/windows/WindowSyntheticDrag.h"

#include <algorithm>
#include <cmath>

#include "core/input/CursorMotionEngine.h"
#include "platform/Displays.h"
#include "platform/Host.h"
#include "platform/SystemServices.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"

namespace corvane::window_synthetic_drag {

constexpr const char* kWindowSyntheticDragDockBundleID = "com.apple.dock";

std::optional<WindowDragTarget> targetAt(platform::Host& host, Point point) {
  if (!host.permissions().isProcessTrusted()) return std::nullopt;
  const auto list = host.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!list) return std::nullopt;
  if (std::any_of(list->begin(), list->end(), [](const auto& info) { return info.layer == popUpMenuLayer; })) {
    return std::nullopt;
  }
  const auto entry = std::find_if(list->begin(), list->end(), [point](const platform::WindowInfo& info) {
    return info.layer == 0 && info.bounds.contains(point) && info.alpha > 0;
  });
  if (entry == list->end() || entry->number == platform::kNullWindowID) return std::nullopt;
  const auto app = host.workspace().runningApplication(entry->ownerPID);
  if (!app || app->activationPolicy == platform::ActivationPolicy::prohibited ||
      app->bundleIdentifier == kWindowSyntheticDragDockBundleID) {
    return std::nullopt;
  }
  return WindowDragTarget{entry->ownerPID, entry->number, entry->bounds, app->bundleIdentifier, app->launchDate};
}

bool isSameProcess(platform::Host& host, const WindowDragTarget& target, Point point) {
  const auto app = host.workspace().runningApplication(target.pid);
  if (!app || app->launchDate != target.launchDate) return false;
  const auto now = targetAt(host, point);
  if (!now || now->pid != target.pid || now->number != target.number) return false;
  const Rect& a = now->frame;
  const Rect& b = target.frame;
  return std::fabs(a.minX() - b.minX()) < 2 && std::fabs(a.minY() - b.minY()) < 2 &&
         std::fabs(a.absWidth() - b.absWidth()) < 2 && std::fabs(a.absHeight() - b.absHeight()) < 2;
}

void rewrite(platform::Event& event, platform::EventType type, Point location, platform::EventFlags strip) {
  event.setType(type);
  event.setLocation(Point{roundHalfAway(location.x), roundHalfAway(location.y)});
  event.setFlags(event.flags() & ~strip);
  event.setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  event.setIntegerField(platform::EventField::mouseEventButtonNumber, 0);
  event.setIntegerField(platform::EventField::mouseEventClickState, 1);
}

std::vector<Subscription> observeEndings(platform::Host& host, std::function<std::optional<int32_t>()> targetPID,
                                         std::function<void()> finish) {
  std::vector<Subscription> subscriptions;
  subscriptions.push_back(host.displays().addScreenParametersObserver([finish] { finish(); }));
  subscriptions.push_back(host.workspace().addObserver(
      platform::WorkspaceNotification::didTerminateApplication,
      [targetPID, finish](const platform::WorkspaceEvent& event) {
        if (event.application && targetPID() == event.application->processIdentifier) finish();
      }));
  return subscriptions;
}

std::optional<platform::Event> makeClosingUp(platform::EventSystem& events, Point location, platform::EventFlags strip) {
  auto source = events.createSource(platform::EventSourceStateID::hidSystemState);
  if (!source) return std::nullopt;
  source->setLocalEventsSuppressionInterval(0);
  auto up = events.createMouseEvent(source.get(), platform::EventType::leftMouseUp, location, 0);
  if (!up) return std::nullopt;
  rewrite(*up, platform::EventType::leftMouseUp, location, strip);
  return up;
}

}  // namespace corvane::window_synthetic_drag
