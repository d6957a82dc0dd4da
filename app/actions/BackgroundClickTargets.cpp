// The live look-ups of the background click-through: which window a click is for, bringing it
// forward, and knowing when it is focused.
#include <algorithm>
#include <cmath>

#include "app/actions/BackgroundWindowClickThrough.h"
#include "platform/Host.h"

namespace corvane {

namespace background_click_targets {

using platform::AXUIElementRef;

std::optional<Rect> frameOf(platform::Host& host, const AXUIElementRef& element) {
  auto& ax = host.accessibility();
  const auto position = ax.copyAttributeValue(element, platform::kAXPositionAttribute);
  const auto size = ax.copyAttributeValue(element, platform::kAXSizeAttribute);
  if (!position.ok() || !size.ok()) return std::nullopt;
  const auto p = position.value.pointValue();
  const auto s = size.value.sizeValue();
  if (!p || !s) return std::nullopt;
  return Rect{p->x, p->y, s->width, s->height};
}

// Within a point of each other in origin and size, both with an area.
bool framesMatch(const Rect& a, const Rect& b) {
  if (!(a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0)) return false;
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.width - b.width) <= 1 &&
         std::abs(a.height - b.height) <= 1;
}

AXUIElementRef withTimeout(platform::Host& host, AXUIElementRef element, double seconds) {
  if (element) host.accessibility().setMessagingTimeout(element, static_cast<float>(seconds));
  return element;
}

// A click into a menu is never held back: walk up from the hit element until a window or the
// application says it is not in one, within a small budget.
bool outsideMenus(platform::Host& host, const AXUIElementRef& hit) {
  using C = BackgroundWindowClickThrough;
  auto& ax = host.accessibility();
  const double deadline = host.clock().uptime() + C::kMenuTestBudget;
  AXUIElementRef element = hit;
  for (int visited = 0; visited < C::kMenuTestMaximumElements; ++visited) {
    const double remaining = deadline - host.clock().uptime();
    if (!(remaining > 0)) return false;
    withTimeout(host, element, std::min(remaining, C::kMenuTestRequestTimeout));
    const auto role = ax.copyAttributeValue(element, platform::kAXRoleAttribute);
    const auto parent = ax.copyAttributeValue(element, platform::kAXParentAttribute);
    const auto roleText = role.ok() ? role.value.stringValue() : std::nullopt;
    if (!roleText) return false;
    if (*roleText == "AXMenu" || *roleText == "AXMenuItem" || *roleText == "AXMenuBar" || *roleText == "AXMenuBarItem")
      return false;
    if (*roleText == "AXWindow" || *roleText == "AXApplication") return true;
    auto next = parent.ok() ? parent.value.elementValue() : nullptr;
    if (!next) return false;
    element = std::move(next);
  }
  return false;
}

}  // namespace background_click_targets

std::optional<BackgroundWindowClickThrough::ListedWindow> BackgroundWindowClickThrough::windowListClickTarget(
    const std::vector<platform::WindowInfo>& windows, Point point, int32_t ownPID, int32_t hitPID) {
  if (hitPID == ownPID) return std::nullopt;
  for (const auto& w : windows)
    if (w.layer == kPopUpMenuWindowLevel && w.alpha > 0) return std::nullopt;  // a menu is open
  for (const auto& w : windows) {
    if (w.layer != 0 || !(w.alpha > 0) || w.ownerPID <= 0 || !w.bounds.contains(point)) continue;
    if (w.ownerPID != hitPID) return std::nullopt;  // another application's window is in front
    return ListedWindow{w.ownerPID, w.number, w.bounds};
  }
  return std::nullopt;
}

std::optional<BackgroundWindowClickThrough::Target> BackgroundWindowClickThrough::findBackgroundClickTarget(
    platform::Host& host, Point point) {
  using namespace background_click_targets;
  auto& ax = host.accessibility();
  if (!host.permissions().isProcessTrusted()) return std::nullopt;
  const auto windows = host.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!windows) return std::nullopt;
  const auto systemWide = withTimeout(host, ax.createSystemWide(), kMessagingTimeout);
  const auto hit = ax.copyElementAtPosition(systemWide, static_cast<float>(point.x), static_cast<float>(point.y));
  if (!hit.ok() || !hit.value) return std::nullopt;
  if (!outsideMenus(host, hit.value)) return std::nullopt;
  withTimeout(host, hit.value, kMessagingTimeout);
  const auto pid = ax.getPid(hit.value);
  if (!pid.ok()) return std::nullopt;
  const auto listed =
      windowListClickTarget(*windows, point, host.workspace().currentApplication().processIdentifier, pid.value);
  if (!listed) return std::nullopt;

  // The window element of that window-list entry.
  AXUIElementRef window;
  const auto hitWindow = ax.copyAttributeValue(hit.value, platform::kAXWindowAttribute);
  if (auto element = hitWindow.ok() ? hitWindow.value.elementValue() : nullptr) {
    withTimeout(host, element, kMessagingTimeout);
    const auto frame = frameOf(host, element);
    if (!frame || !framesMatch(*frame, listed->bounds)) return std::nullopt;
    window = element;
  } else {
    const auto application = withTimeout(host, ax.createApplication(listed->processIdentifier), kMessagingTimeout);
    const auto all = ax.copyAttributeValue(application, platform::kAXWindowsAttribute);
    const auto candidates = all.ok() ? all.value.elementsValue() : std::nullopt;
    if (!candidates) return std::nullopt;
    const double deadline = host.clock().uptime() + kWindowSearchBudget;
    int matches = 0;
    for (const auto& candidate : *candidates) {
      if (!(host.clock().uptime() < deadline)) return std::nullopt;
      if (!candidate) continue;
      withTimeout(host, candidate, kMessagingTimeout);
      const auto frame = frameOf(host, candidate);
      if (frame && framesMatch(*frame, listed->bounds)) {
        ++matches;
        window = candidate;
      }
    }
    if (matches != 1) return std::nullopt;
  }

  const auto running = host.workspace().runningApplication(listed->processIdentifier);
  if (!running || running->isTerminated || running->activationPolicy != platform::ActivationPolicy::regular)
    return std::nullopt;
  const auto front = host.workspace().frontmostApplication();
  if (front && front->processIdentifier == listed->processIdentifier) {
    const auto application = withTimeout(host, ax.createApplication(listed->processIdentifier), kMessagingTimeout);
    const auto focused = ax.copyAttributeValue(application, platform::kAXFocusedWindowAttribute);
    if (focused.ok() && platform::sameElement(focused.value.elementValue(), window)) return std::nullopt;
  }
  return Target{listed->processIdentifier, listed->number, window};
}

bool BackgroundWindowClickThrough::activateClickTarget(platform::Host& host, const Target& target) {
  using namespace background_click_targets;
  auto& ax = host.accessibility();
  const auto running = host.workspace().runningApplication(target.processIdentifier);
  if (!running || running->activationPolicy != platform::ActivationPolicy::regular || !target.window) return false;
  const auto application = withTimeout(host, ax.createApplication(target.processIdentifier), kMessagingTimeout);
  if (!host.workspace().activateApplication(target.processIdentifier, 0) &&
      ax.setAttributeValue(application, platform::kAXFrontmostAttribute, true) != platform::AXError::success)
    return false;
  withTimeout(host, target.window, kMessagingTimeout);
  const bool raised = ax.performAction(target.window, platform::kAXRaiseAction) == platform::AXError::success;
  ax.setAttributeValue(target.window, platform::kAXMainAttribute, true);
  ax.setAttributeValue(target.window, platform::kAXFocusedAttribute, true);
  return raised;
}

bool BackgroundWindowClickThrough::isClickTargetReady(platform::Host& host, const Target& target) {
  using namespace background_click_targets;
  const auto front = host.workspace().frontmostApplication();
  if (!front || front->processIdentifier != target.processIdentifier) return false;
  auto& ax = host.accessibility();
  const auto application = withTimeout(host, ax.createApplication(target.processIdentifier), kMessagingTimeout);
  const auto focused = ax.copyAttributeValue(application, platform::kAXFocusedWindowAttribute);
  return focused.ok() && platform::sameElement(focused.value.elementValue(), target.window);
}

BackgroundWindowClickThrough::Environment BackgroundWindowClickThrough::liveEnvironment(platform::Host& host) {
  return hostEnvironment(
      host, [&host](Point point) { return findBackgroundClickTarget(host, point); },
      [&host](const Target& target) { return activateClickTarget(host, target); },
      [&host](const Target& target) { return isClickTargetReady(host, target); });
}

}  // namespace corvane
