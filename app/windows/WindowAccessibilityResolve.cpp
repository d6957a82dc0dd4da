// Finding windows again (captured windows, the windows of a display), moving windows between
// displays and the maximised state of guest windows, for WindowAccessibilityAccess.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "app/windows/WindowAccessibilityAccess.h"
#include "core/windows/WindowPolicies.h"

namespace corvane::windowengine {

// --- resolving captured windows

std::optional<WindowTarget> WindowAccessibilityAccess::axResolveCaptured(int32_t pid, const Rect& frame) {
  // Every window of the application, without a count limit or a time budget.
  for (auto& element : applicationWindows(pid, std::numeric_limits<size_t>::max())) {
    auto target = makeTarget(pid, element);
    if (framesMatch(windowFrame(target), frame) && isStandardWindow(target)) return target;
  }
  return std::nullopt;
}

std::optional<WindowTarget> WindowAccessibilityAccess::axResolveCapturedWindow(int32_t pid, uint32_t number,
                                                                             const Rect& frame) {
  const double deadline = now() + kCapturedBudget;
  std::vector<Candidate> candidates;
  std::vector<WindowTarget> targets;
  for (auto& element : applicationWindows(pid, kCapturedWindowLimit)) {
    if (now() >= deadline) return std::nullopt;
    auto target = makeTarget(pid, element);
    if (const auto n = windowNumber(element)) {
      if (*n != number) continue;
      if (isStandardWindow(target)) return target;
      return std::nullopt;
    }
    candidates.push_back(Candidate{std::nullopt, windowFrame(target)});
    targets.push_back(std::move(target));
  }
  const auto index = TrackpadWindowLookup::matchingCandidate(candidates, number, frame, frame.center());
  if (!index || now() >= deadline) return std::nullopt;
  if (!isStandardWindow(targets[*index])) return std::nullopt;
  return targets[*index];
}

std::optional<WindowTarget> WindowAccessibilityAccess::axResolveCapturedWindows(
    int32_t pid, const std::vector<WindowCapturedWindow>& stack) {
  const double deadline = now() + kCapturedBudget;
  std::vector<Candidate> candidates;
  std::vector<WindowTarget> targets;
  for (auto& element : applicationWindows(pid, kCapturedWindowLimit)) {
    if (now() >= deadline) return std::nullopt;
    auto target = makeTarget(pid, element);
    if (const auto n = windowNumber(element)) {
      candidates.push_back(Candidate{*n, std::nullopt});
    } else {
      candidates.push_back(Candidate{std::nullopt, windowFrame(target)});
    }
    targets.push_back(std::move(target));
  }
  for (const auto& captured : stack) {
    std::optional<size_t> index;
    for (size_t i = 0; i < candidates.size() && !index; ++i) {
      if (candidates[i].number == captured.number) index = i;
    }
    if (!index) index = TrackpadWindowLookup::matchingCandidate(candidates, captured.number, captured.frame, captured.frame.center());
    if (!index) return std::nullopt;
    switch (capturedStackDecision(targets[*index], deadline)) {
      case StackDecision::accept:
        if (now() >= deadline) return std::nullopt;
        return targets[*index];
      case StackDecision::skip:
        continue;
      case StackDecision::stop:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

WindowAccessibilityAccess::StackDecision WindowAccessibilityAccess::capturedStackDecision(const WindowTarget& target,
                                                                                          double deadline) {
  if (now() >= deadline) return StackDecision::stop;
  const auto& element = target.id.element;
  const auto modal = readBool(element, platform::kAXModalAttribute);
  if (modal == std::optional<bool>(true)) return StackDecision::stop;
  if (isStandardWindow(target)) return StackDecision::accept;
  const auto role = readText(element, platform::kAXRoleAttribute);
  const auto subrole = readText(element, platform::kAXSubroleAttribute);
  const auto main = readBool(element, platform::kAXMainAttribute);
  const auto focused = readBool(element, platform::kAXFocusedAttribute);
  if (!role) return StackDecision::stop;
  const auto skipWhenUnfocused = [&] {
    return focused == std::optional<bool>(false) ? StackDecision::skip : StackDecision::stop;
  };
  if (*role == "AXHelpTag") {
    if (main != std::optional<bool>(false) || !modal) return StackDecision::stop;
    return skipWhenUnfocused();
  }
  if (*role == "AXWindow") {
    if (!modal || (subrole != "AXDialog" && subrole != "AXFloatingWindow") || main != std::optional<bool>(false)) {
      return StackDecision::stop;
    }
    return skipWhenUnfocused();
  }
  return StackDecision::stop;
}

// --- the windows of a display

std::vector<WindowTarget> WindowAccessibilityAccess::axOrderedWindows(const WindowTarget& anchor,
                                                                    const WindowDisplay& display, bool excludeSelf,
                                                                    size_t limit) {
  constexpr double kBudget = 0.5;
  constexpr size_t kEntryLimit = 80;
  constexpr size_t kWindowsPerProcess = 30;
  constexpr double kOriginTolerance = 5;
  std::vector<WindowTarget> result;
  const auto list = host_.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!list) return result;
  const double deadline = now() + kBudget;
  const double maxY = mainDisplayMaxY();
  std::map<int32_t, std::vector<std::pair<WindowTarget, Rect>>> cache;
  for (size_t i = 0; i < list->size() && i < kEntryLimit; ++i) {
    if (now() >= deadline) break;
    const auto& entry = (*list)[i];
    if (entry.layer != 0) continue;
    const int32_t pid = entry.ownerPID;
    if (excludeSelf && pid == ownPid_) continue;
    if (const auto app = host_.workspace().runningApplication(pid); app && app->bundleIdentifier == "com.apple.dock") {
      continue;
    }
    const Rect bounds = platform::DisplayCoordinates::flip(entry.bounds, maxY);
    if (!display.visibleFrame.contains(bounds.center())) continue;
    auto found = cache.find(pid);
    if (found == cache.end()) {
      std::vector<std::pair<WindowTarget, Rect>> pairs;
      for (auto& element : applicationWindows(pid, kWindowsPerProcess)) {
        if (now() >= deadline) break;
        auto target = makeTarget(pid, element);
        if (auto frame = windowFrame(target)) pairs.emplace_back(std::move(target), *frame);
      }
      found = cache.emplace(pid, std::move(pairs)).first;
    }
    for (const auto& [target, frame] : found->second) {
      if (target.id == anchor.id) continue;
      const auto& targetID = target.id;  // clang 14 cannot capture a structured binding
      if (std::any_of(result.begin(), result.end(), [&](const WindowTarget& t) { return t.id == targetID; })) continue;
      if (std::fabs(frame.x - bounds.x) < kOriginTolerance && std::fabs(frame.y - bounds.y) < kOriginTolerance) {
        result.push_back(target);
        break;
      }
    }
    if (result.size() >= limit) break;
  }
  return result;
}

// --- moving between displays

Point WindowAccessibilityAccess::centerPosition(Size size, const Rect& visible) {
  return Point{visible.midX() - size.width * 0.5,
               std::min(visible.maxY() - size.height, visible.midY() - size.height * 0.5)};
}

bool WindowAccessibilityAccess::axPrepareDisplay(const WindowTarget& target, const WindowDisplay& display) {
  const auto frame = windowFrame(target);
  if (!frame || !isUsable(display.visibleFrame)) return false;
  const Point origin = centerPosition(frame->size(), display.visibleFrame);
  const bool moved = withEnhancedUserInterfaceDisabled(
      target, [&] { return setPositionBottomLeft(target, origin, frame->height, mainDisplayMaxY()); });
  return moved && waitUntilOnDisplay(target, display, nullptr);
}

bool WindowAccessibilityAccess::waitUntilOnDisplay(const WindowTarget& target, const WindowDisplay& display,
                                                   const WindowIsCurrent* isCurrent) {
  constexpr double kLimit = 0.35;
  constexpr double kFirstPause = 0.1;
  constexpr double kPollPause = 0.015;
  const auto current = [&] { return !isCurrent || (*isCurrent)(); };
  const double deadline = now() + kLimit;
  if (!current()) return false;
  pause(kFirstPause);
  if (!current()) return false;
  for (;;) {
    if (const auto frame = windowFrame(target); frame && display.frame.contains(frame->center())) return true;
    pause(kPollPause);
    if (!current()) return false;
    if (now() >= deadline) return false;
  }
}

bool WindowAccessibilityAccess::axMoveOntoDisplay(const WindowTarget& target, const WindowDisplay& display,
                                                const WindowIsCurrent& isCurrent) {
  if (!isCurrent()) return false;
  const auto frame = windowFrame(target);
  if (!frame || !isUsable(display.visibleFrame)) return false;
  const Point origin = centerPosition(frame->size(), display.visibleFrame);
  const bool moved = withEnhancedUserInterfaceDisabled(target, [&] {
    if (!isCurrent()) return false;
    return setPositionBottomLeft(target, origin, frame->height, mainDisplayMaxY());
  });
  return moved && waitUntilOnDisplay(target, display, &isCurrent);
}

bool WindowAccessibilityAccess::axTransferFrame(const WindowTarget& target, const Rect& current, const Rect& destination,
                                              const WindowDisplay& display, const WindowIsCurrent& isCurrent) {
  if (!isCurrent()) return false;
  const Rect c = current.standardized();
  const Rect d = destination.standardized();
  const Point interim{d.minX(), d.maxY() - c.height};
  bool reduceMotion = false;
  if (host_.dispatch().isMainThread()) {
    reduceMotion = host_.workspace().accessibilityDisplayShouldReduceMotion();
  } else {
    host_.dispatch().mainQueue().sync(
        [&] { reduceMotion = host_.workspace().accessibilityDisplayShouldReduceMotion(); });
  }
  const double maxY = mainDisplayMaxY();
  const bool moved = withEnhancedUserInterfaceDisabled(target, [&] {
    return animatedPositionMove(target, c.origin(), interim, c.size(), reduceMotion, isCurrent, maxY);
  });
  if (!isCurrent()) return false;
  bool arrived = false;
  if (moved) {
    arrived = waitUntilOnDisplay(target, display, &isCurrent);
    if (!isCurrent()) return false;
  }
  if (!arrived) {
    if (!axMoveOntoDisplay(target, display, isCurrent) || !isCurrent()) return false;
  }
  if (!isCurrent()) return false;
  axApplyFrame(target, destination);  // the verification that follows decides
  return isCurrent();
}

bool WindowAccessibilityAccess::animatedPositionMove(const WindowTarget& target, Point from, Point to, Size size,
                                                     bool reduceMotion, const WindowIsCurrent& isCurrent,
                                                     double mainMaxY) {
  constexpr double kDuration = 0.25;
  constexpr int kSteps = 15;
  if (!from.isFinite() || !to.isFinite() || !isCurrent()) return false;
  const auto set = [&](Point p) {
    host_.accessibility().setMessagingTimeout(target.id.element, static_cast<float>(kMessagingTimeout));
    return setPositionBottomLeft(target, p, size.height, mainMaxY);
  };
  if (reduceMotion || std::hypot(to.x - from.x, to.y - from.y) < 2) return isCurrent() && set(to);
  const double start = now();
  Point last = from;
  for (int k = 1; k <= kSteps; ++k) {
    const double due = start + k * kDuration / kSteps;
    if (due > now()) pause(due - now());
    if (!isCurrent()) return false;
    const double t = std::clamp((now() - start) * 4, 0.0, 1.0);
    Point position = to;
    if (t < 1) {
      const double eased = (3 - 2 * t) * t * t;
      position =
          Point{roundHalfAway(from.x + (to.x - from.x) * eased), roundHalfAway(from.y + (to.y - from.y) * eased)};
    }
    if (position != last) {
      if (!isCurrent() || !set(position)) return false;
      last = position;
    }
    if (t >= 1) return true;
    if (k < kSteps && !isCurrent()) return false;
  }
  if (!isCurrent()) return false;
  return last == to || set(to);
}

// --- guest windows

std::optional<std::string> WindowAccessibilityAccess::bundleIdentifier(int32_t pid) const {
  const auto app = host_.workspace().runningApplication(pid);
  return app ? app->bundleIdentifier : std::nullopt;
}

bool WindowAccessibilityAccess::isGuestProcess(int32_t pid) const {
  const auto bundle = bundleIdentifier(pid);
  return bundle && bundle->starts_with(GuestWindowLayoutPolicy::bundlePrefix);
}

std::optional<bool> WindowAccessibilityAccess::axGuestMaximized(const WindowTarget& target) {
  if (target.nativeWindow || !isGuestProcess(target.id.pid)) return std::nullopt;
  return readBool(target.id.element, kGuestMaximizedAttribute);
}

bool WindowAccessibilityAccess::axCanPrepareGuestLayout(const WindowTarget& target) {
  const auto& element = target.id.element;
  return GuestWindowLayoutPolicy::canPrepare(GuestWindowLayoutPolicy::GuestWindowFacts{
      .bundleID = [&] { return bundleIdentifier(target.id.pid); },
      .maximized = [&] { return axGuestMaximized(target); },
      // An unreadable state counts as full screen.
      .fullscreen = [&] { return readBool(element, platform::kAXFullScreenAttribute) != std::optional<bool>(false); },
      .resizable = [&] { return axAttributeIsSettable(element, platform::kAXSizeAttribute); },
      .hasZoomButton = [&] { return axZoomButton(target) != nullptr; }});
}

bool WindowAccessibilityAccess::axSetGuestMaximized(const WindowTarget& target, bool maximized,
                                                  const WindowIsCurrent& allowed) {
  if (target.nativeWindow || !isGuestProcess(target.id.pid)) return false;
  const auto number = windowNumber(target.id.element);
  if (!number) return false;
  const auto& element = target.id.element;
  return GuestWindowLayoutPolicy::setMaximized(
      maximized, [&] { return axGuestMaximized(target); },
      [&] { return axAttributeIsSettable(element, platform::kAXPositionAttribute); },
      [&] {
        return isStandardWindow(target) && windowNumber(element) == number &&
               readBool(element, platform::kAXFullScreenAttribute) == std::optional<bool>(false);
      },
      [&] {
        const auto button = axZoomButton(target);
        if (!button || !allowed()) return;
        onMainIfOwn(button, [&] { host_.accessibility().performAction(button, platform::kAXPressAction); });
      },
      allowed, [this] { return now(); }, [this](double seconds) { pause(seconds); });
}

}  // namespace corvane::windowengine
