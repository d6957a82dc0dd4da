// Applying layouts and the trackpad window operations of WindowAccessibilityEngine.

#include <algorithm>

#include "app/windows/WindowAccessibilityEngine.h"
#include "core/trackpad/TrackpadDisplayGeometry.h"
#include "core/windows/WindowDisplayPanelLayout.h"

namespace corvane::windowengine {

Rect WindowAccessibilityEngine::spacedFrame(const Rect& rect) const {
  const auto index = screenIndex(rect, spacingFrames_);
  if (!index) return rect;
  return layoutSpacing_.frame(rect, spacingFrames_[*index]);
}

bool WindowAccessibilityEngine::settle(const WindowIsCurrent& isCurrent) {
  if (!isCurrent()) return false;
  environment_.waitForArrangement();
  return isCurrent();
}

WindowActionResult WindowAccessibilityEngine::applyLayout(const std::vector<LayoutItem>& items,
                                                          const std::optional<WindowDisplay>& display, bool spaced,
                                                          const WindowIsCurrent& current) {
  const auto& env = environment_;
  FramedWindows planned;
  planned.reserve(items.size());
  for (const auto& item : items) {
    Rect frame = item.wanted;
    if (spaced && env.canResize(item.target)) frame = spacedFrame(frame);
    planned.emplace_back(item.target, frame);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& [target, frame] = planned[i];
    if (!prepareForLayout(target, current)) return WindowActionResult::unavailable;
    rememberOriginal(target, std::nullopt, items[i].present);
    if (display && env.transferFrame) {
      const Rect start = env.frame(target).value_or(items[i].present);
      if (env.transferFrame(target, start, frame, *display, current)) continue;
      return current() ? WindowActionResult::failed : WindowActionResult::unavailable;
    }
    if (display && env.prepareDisplay) {
      if (!env.prepareDisplay(target, *display) || !current()) return WindowActionResult::unavailable;
    }
    env.setFrame(target, frame);
  }
  if (!settle(current)) return WindowActionResult::unavailable;
  const auto result = verifyFrames(planned, current);
  if (result != WindowActionResult::applied) return result;
  registerSnappedFrames(planned);
  return WindowActionResult::applied;
}

WindowActionResult WindowAccessibilityEngine::moveKeepingSize(WindowLayout layout, const WindowTarget& target,
                                                              const WindowIsCurrent& current, const Rect& layoutFrame,
                                                              const Rect& workArea) {
  const auto& env = environment_;
  if (!current() || !env.isUsable(target) || !env.canMove(target) || env.isFullScreen(target)) {
    return WindowActionResult::unavailable;
  }
  const auto present = env.frame(target);
  if (!present || !isUsable(*present)) return WindowActionResult::cannotFit;
  const Rect p = present->standardized();
  const Rect l = layoutFrame.standardized();
  const Rect w = workArea.standardized();
  if (p.width < l.width - 2 || p.height < l.height - 2) return WindowActionResult::cannotFit;
  if (!(p.width > l.width + 2 || p.height > l.height + 2)) return WindowActionResult::cannotFit;
  if (p.width > w.width + 2 || p.height > w.height + 2) return WindowActionResult::cannotFit;
  const auto wanted = frameForFixedWindow(layout, p, l);
  if (!wanted) return WindowActionResult::cannotFit;
  if (!current()) return WindowActionResult::unavailable;
  env.setFrame(target, *wanted);
  if (!current()) return WindowActionResult::unavailable;
  env.waitForArrangement();
  if (!current()) return WindowActionResult::unavailable;
  const auto result = verifyFrames({{target, *wanted}}, current);
  if (result == WindowActionResult::applied) registerSnappedFrames({{target, *wanted}});
  return result;
}

WindowActionResult WindowAccessibilityEngine::putBackAfterFailedLayout(const WindowTarget& target, const Rect& present,
                                                                       bool hadOriginal, WindowActionResult result,
                                                                       const WindowIsCurrent& current) {
  if (!current()) return WindowActionResult::unavailable;
  environment_.setFrame(target, present);
  environment_.waitForArrangement();
  if (!current()) return WindowActionResult::unavailable;
  // A failed first layout leaves no remembered frame behind once the window is back.
  if (verifyFrames({{target, present}}, current) == WindowActionResult::applied && !hadOriginal &&
      !guestRestoreState(target)) {
    forgetOriginal(target);
  }
  return current() ? result : WindowActionResult::unavailable;
}

std::optional<std::pair<Rect, size_t>> WindowAccessibilityEngine::startTrackpadMove(
    const WindowTarget& target, const std::vector<WindowDisplay>& displays, const WindowIsCurrent& current) {
  const auto& env = environment_;
  spacingFrames_ = workAreas(displays);
  if (!current() || !env.isUsable(target) || !movable(target) || env.isFullScreen(target)) return std::nullopt;
  const auto present = env.frame(target);
  if (!present) return std::nullopt;
  const auto index = screenIndex(*present, displayFrames(displays));
  if (!index) return std::nullopt;
  return std::pair{*present, *index};
}

WindowActionResult WindowAccessibilityEngine::applySnapLayout(const TrackpadSnapLayout& snap,
                                                              const WindowTarget& target,
                                                              const std::vector<WindowDisplay>& displays,
                                                              const WindowIsCurrent& current) {
  const auto& env = environment_;
  const auto start = startTrackpadMove(target, displays, current);
  if (!start) return WindowActionResult::unavailable;
  const Rect& present = start->first;
  const Rect workArea = displays[start->second].visibleFrame;
  const bool resizable = env.canResize(target);
  const auto wanted = resizable ? snap.frame(workArea) : snap.frameForFixedWindow(present, workArea);
  if (!wanted) return WindowActionResult::unavailable;
  const bool hadOriginal = originalFrame(target).has_value();
  auto result = applyLayout({{target, present, *wanted}}, std::nullopt, true, current);
  if (result == WindowActionResult::cannotFit && resizable) {
    for (const Rect& fallback : snap.fallbackFrames(workArea)) {
      if (fallback == *wanted) continue;
      if (!current()) return WindowActionResult::unavailable;
      result = applyLayout({{target, present, fallback}}, std::nullopt, true, current);
      if (result != WindowActionResult::cannotFit) break;
    }
  }
  if (result != WindowActionResult::cannotFit && result != WindowActionResult::failed) return result;
  return putBackAfterFailedLayout(target, present, hadOriginal, result, current);
}

WindowActionResult WindowAccessibilityEngine::centerWindow(const WindowTarget& target,
                                                           const std::vector<WindowDisplay>& displays,
                                                           const WindowIsCurrent& current) {
  const auto& env = environment_;
  if (!current() || !env.isUsable(target) || env.isFullScreen(target)) return WindowActionResult::unavailable;
  const auto present = env.frame(target);
  if (!present) return WindowActionResult::unavailable;
  const auto index = sourceScreenIndex(*present, displayFrames(displays));
  if (!index || *index >= displays.size()) return WindowActionResult::unavailable;
  const Rect workArea = displays[*index].visibleFrame;
  if (!prepareForLayout(target, current)) return WindowActionResult::unavailable;
  Size size = present->size();
  const auto guest = guestRestoreState(target);
  if (guest && guest->normalFrame) {
    size = guest->normalFrame->size();
  } else if (const auto original = originalFrame(target)) {
    size = original->size();
  }
  const auto wanted = env.canResize(target) ? frame(WindowLayout::center, Rect(present->origin(), size), workArea)
                                            : frameForFixedWindow(WindowLayout::center, *present, workArea);
  if (!wanted || !current()) return WindowActionResult::unavailable;
  if (!framesMatch(env.frame(target), *wanted)) {
    if (!current()) return WindowActionResult::unavailable;
    env.setFrame(target, *wanted);
    env.waitForArrangement();
  }
  if (!current()) return WindowActionResult::unavailable;
  const auto result = verifyFrames({{target, *wanted}}, current);
  if (result == WindowActionResult::applied) forgetOriginal(target);
  return result;
}

WindowActionResult WindowAccessibilityEngine::moveToNeighborDisplay(TrackpadDirection direction,
                                                                    const WindowTarget& target,
                                                                    const std::vector<WindowDisplay>& displays,
                                                                    const WindowIsCurrent& current) {
  const auto& env = environment_;
  const auto start = startTrackpadMove(target, displays, current);
  if (!start) return WindowActionResult::unavailable;
  const auto& [present, index] = *start;
  std::vector<WindowPanelDisplay> panelDisplays;
  for (const auto& d : displays) panelDisplays.push_back(WindowPanelDisplay{d.id, d.frame, d.visibleFrame, ""});
  const auto neighbor = TrackpadDisplayGeometry::neighbor(displays[index].id, direction, panelDisplays);
  if (!neighbor) return WindowActionResult::unavailable;
  const auto destination =
      std::find_if(displays.begin(), displays.end(), [&](const WindowDisplay& d) { return d.id == *neighbor; });
  if (destination == displays.end()) return WindowActionResult::unavailable;
  const auto wanted = TrackpadDisplayGeometry::transferredFrame(present, displays[index].visibleFrame,
                                                                destination->visibleFrame, env.canResize(target));
  if (!wanted) return WindowActionResult::unavailable;
  return applyLayout({{target, present, *wanted}}, *destination, false, current);
}

WindowActionResult WindowAccessibilityEngine::minimizeOrClose(const WindowTarget& target,
                                                              const WindowIsCurrent& current) {
  const auto& env = environment_;
  if (!current() || !env.isUsable(target)) return WindowActionResult::unavailable;
  // Only a close command closes a window: a window that says it cannot be minimised (which a
  // passing Accessibility error also makes it say) is left alone, and a minimise that fails is
  // reported; closing instead would lose the user's work.
  if (!env.canMinimize(target) || !current()) return WindowActionResult::unavailable;
  return env.minimize(target) ? WindowActionResult::applied : WindowActionResult::failed;
}

bool WindowAccessibilityEngine::fixedWindowFrame(
    const WindowTarget& target, const Rect& frame, const WindowAXEnvironment& environment,
    const std::function<bool(const WindowTarget&, const Rect&)>& moveFixedWindow) {
  // Own windows: the environment's own-window frame change already refuses a new size for a
  // window that cannot be resized.
  if (environment.canResize(target) || target.nativeWindow) return environment.setFrame(target, frame);
  if (moveFixedWindow && moveFixedWindow(target, frame)) return true;
  return framesMatch(environment.frame(target), frame);
}

WindowAXEnvironment WindowAccessibilityEngine::fixedWindowEnvironment(
    const WindowAXEnvironment& environment, std::function<bool(const WindowTarget&, const Rect&)> moveFixedWindow) {
  WindowAXEnvironment copy = environment;
  copy.setFrame = [environment, moveFixedWindow = std::move(moveFixedWindow)](const WindowTarget& target,
                                                                              const Rect& frame) {
    return fixedWindowFrame(target, frame, environment, moveFixedWindow);
  };
  return copy;
}

WindowActionResult WindowAccessibilityEngine::withEnvironment(WindowAXEnvironment environment,
                                                              const std::function<WindowActionResult()>& body) {
  std::swap(environment_, environment);
  const auto result = body();
  std::swap(environment_, environment);
  return result;
}

}  // namespace corvane::windowengine
