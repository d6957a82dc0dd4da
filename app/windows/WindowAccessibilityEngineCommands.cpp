// Running one window panel command on one window (WindowAccessibilityEngine::performPanelCommand).

#include <algorithm>
#include <unordered_set>

#include "app/windows/WindowAccessibilityEngine.h"
#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/windows/WindowDisplayPanelLayout.h"

namespace corvane::windowengine {

namespace WindowAccessibilityEngineCommands {

// The halves and quarters keep a window that is too large in place of its layout; thirds fall
// back to a half instead.
bool keepsSizeWhenTooLarge(WindowLayout layout) {
  switch (layout) {
    case WindowLayout::leftHalf:
    case WindowLayout::rightHalf:
    case WindowLayout::topHalf:
    case WindowLayout::bottomHalf:
    case WindowLayout::topLeftQuarter:
    case WindowLayout::topRightQuarter:
    case WindowLayout::bottomLeftQuarter:
    case WindowLayout::bottomRightQuarter:
      return true;
    default:
      return false;
  }
}

}  // namespace WindowAccessibilityEngineCommands

WindowActionResult WindowAccessibilityEngine::performPanelCommand(const WindowPanelCommand& command,
                                                                  const WindowTarget& target,
                                                                  const std::vector<WindowDisplay>& displays,
                                                                  std::optional<uint32_t> displayNumber,
                                                                  const WindowIsCurrent& isCurrent) {
  using Kind = WindowPanelCommand::Kind;
  const auto& env = environment_;
  spacingFrames_ = workAreas(displays);
  if (!isCurrent() || command.kind() == Kind::cancel || !env.isUsable(target)) return WindowActionResult::unavailable;
  const auto present = env.frame(target);
  if (!present) return WindowActionResult::unavailable;
  const auto sourceIndex = sourceScreenIndex(*present, displayFrames(displays));
  if (!sourceIndex || *sourceIndex >= displays.size()) return WindowActionResult::unavailable;
  const WindowDisplay& source = displays[*sourceIndex];
  const WindowDisplay* destination = &source;
  if (displayNumber) {
    auto it =
        std::find_if(displays.begin(), displays.end(), [&](const WindowDisplay& d) { return d.id == *displayNumber; });
    if (it == displays.end()) return WindowActionResult::unavailable;
    destination = &*it;
  }
  const std::optional<WindowDisplay> other =
      destination->id != source.id ? std::optional<WindowDisplay>(*destination) : std::nullopt;
  const Kind kind = command.kind();
  if (env.isFullScreen(target) && kind != Kind::fullScreen && kind != Kind::minimize && kind != Kind::close) {
    return WindowActionResult::unavailable;
  }
  const Rect workArea = destination->visibleFrame;

  switch (kind) {
    case Kind::layout: {
      const WindowLayout layout = command.get<WindowPanelCommand::Layout>().layout;
      if (layout == WindowLayout::maximize) return performMaximize(target, *present, workArea, other, isCurrent);
      return performLayout(layout, target, *present, workArea, other, isCurrent);
    }
    case Kind::arrange: {
      const WindowArrangement arrangement = command.get<WindowPanelCommand::Arrange>().arrangement;
      if (!usesPreflight(arrangement)) {
        return performDirectArrangement(arrangement, target, *present, *destination, other, displays, isCurrent);
      }
      WindowActionResult result;
      if (arrangement == WindowArrangement::thirdColumns) {
        result = arrangeThree(TrackpadTripleLayout::columns, target, displays, isCurrent);
      } else if (arrangement == WindowArrangement::thirdRows) {
        result = arrangeThree(TrackpadTripleLayout::rows, target, displays, isCurrent);
      } else {
        result = arrange(arrangement, target, displays, isCurrent);
      }
      if (result != WindowActionResult::cannotFit) return result;
      return arrange(halfFallback(arrangement), target, displays, isCurrent);
    }
    case Kind::arrangeThree: {
      const TrackpadTripleLayout layout = command.get<WindowPanelCommand::ArrangeThree>().layout;
      const auto result = arrangeThree(layout, target, displays, isCurrent);
      if (result != WindowActionResult::cannotFit) return result;
      return arrange(layout == TrackpadTripleLayout::rows ? WindowArrangement::vertical : WindowArrangement::horizontal,
                     target, displays, isCurrent);
    }
    case Kind::moveToDisplay: {
      if (!movable(target)) return WindowActionResult::unavailable;
      const auto spot = WindowDisplayPanelLayout::sameSpot(*present, source.visibleFrame, workArea);
      if (!spot) return WindowActionResult::unavailable;
      return applyLayout({{target, *present, *spot}}, other, false, isCurrent);
    }
    case Kind::restore:
      return restoreOriginal(target, isCurrent, *present);
    case Kind::minimize:
      return minimizeOrClose(target, isCurrent);
    case Kind::close:
      if (!env.canClose(target) || !isCurrent() || !env.close(target)) return WindowActionResult::unavailable;
      forgetOriginal(target);
      return WindowActionResult::applied;
    case Kind::fullScreen:
      // Superseded after the common start, the request answers failed like a toggle that did
      // not happen; the controller drops results that are no longer current.
      return isCurrent() && env.toggleFullScreen(target) ? WindowActionResult::applied : WindowActionResult::failed;
    case Kind::fill:
    case Kind::nearMaximize: {
      if (!movable(target) || !env.canResize(target)) return WindowActionResult::unavailable;
      const auto wanted = WindowManagementGeometry::previewFrame(command, *present, workArea);
      if (!wanted) return WindowActionResult::unavailable;
      return applyLayout({{target, *present, *wanted}}, other, true, isCurrent);
    }
    case Kind::cancel:
    case Kind::radialAction:
    case Kind::showDesktop:
    case Kind::selectionScreenshot:
      return WindowActionResult::unavailable;
  }
  return WindowActionResult::unavailable;
}

WindowActionResult WindowAccessibilityEngine::performMaximize(const WindowTarget& target, const Rect& present,
                                                              const Rect& workArea,
                                                              const std::optional<WindowDisplay>& otherDisplay,
                                                              const WindowIsCurrent& isCurrent) {
  const auto& env = environment_;
  if (!env.canResize(target) || !isCurrent() || !env.activateAndRaise(target)) return WindowActionResult::unavailable;
  const Rect maximized = spacedFrame(workArea);
  if (WindowMaximizePolicy::shouldRestore(present, maximized, originalFrame(target).has_value())) {
    const auto restored = restoreOriginal(target, isCurrent, present);
    if (restored != WindowActionResult::cannotFit && restored != WindowActionResult::failed) return restored;
  }
  if (!isCurrent() || !env.isUsable(target) || !movable(target) || !env.canResize(target)) {
    return WindowActionResult::unavailable;
  }
  // On another display the window is carried across first, as every other layout is.
  return applyLayout({{target, present, maximized}}, otherDisplay, false, isCurrent);
}

WindowActionResult WindowAccessibilityEngine::performLayout(WindowLayout layout, const WindowTarget& target,
                                                            const Rect& present, const Rect& workArea,
                                                            const std::optional<WindowDisplay>& otherDisplay,
                                                            const WindowIsCurrent& isCurrent) {
  const auto& env = environment_;
  if (!movable(target)) return WindowActionResult::unavailable;
  const auto wanted =
      env.canResize(target) ? frame(layout, present, workArea) : frameForFixedWindow(layout, present, workArea);
  if (!wanted) return WindowActionResult::unavailable;
  const bool hadOriginal = originalFrame(target).has_value();
  const auto result =
      applyLayout({{target, present, *wanted}}, otherDisplay, layout != WindowLayout::center, isCurrent);
  if (result != WindowActionResult::cannotFit) return result;
  if (WindowAccessibilityEngineCommands::keepsSizeWhenTooLarge(layout)) {
    return moveKeepingSize(layout, target, isCurrent, spacedFrame(*wanted), workArea);
  }
  const auto half = halfFallbackFrame(layout, present, workArea);
  if (!half) return WindowActionResult::cannotFit;
  const auto fallback = applyLayout({{target, present, *half}}, otherDisplay, true, isCurrent);
  if (fallback != WindowActionResult::cannotFit && fallback != WindowActionResult::failed) return fallback;
  return putBackAfterFailedLayout(target, present, hadOriginal, fallback, isCurrent);
}

WindowActionResult WindowAccessibilityEngine::performDirectArrangement(WindowArrangement arrangement,
                                                                       const WindowTarget& target, const Rect& present,
                                                                       const WindowDisplay& destination,
                                                                       const std::optional<WindowDisplay>& otherDisplay,
                                                                       const std::vector<WindowDisplay>& displays,
                                                                       const WindowIsCurrent& isCurrent) {
  const auto& env = environment_;
  if (!movable(target)) return WindowActionResult::unavailable;
  const Rect workArea = destination.visibleFrame;
  const auto cells = layouts(arrangement);
  const size_t wantedCount = count(arrangement);
  const Rect first = cellFrame(target, present, cells[0], workArea);
  if (!prepareForLayout(target, isCurrent)) return WindowActionResult::unavailable;
  rememberOriginal(target, std::nullopt, present);
  if (!isCurrent()) return WindowActionResult::unavailable;
  if (otherDisplay && env.prepareDisplay) {
    if (!env.prepareDisplay(target, *otherDisplay) || !isCurrent()) return WindowActionResult::unavailable;
  }
  if (!groupFrameTransition_) env.setFrame(target, first);
  FramedWindows placed{{target, first}};
  std::unordered_set<WindowTargetID> seen{target.id};
  for (const auto& window : env.orderedWindows(target, destination, displays)) {
    if (!isCurrent()) return WindowActionResult::unavailable;
    if (placed.size() >= wantedCount) break;
    if (!seen.insert(window.id).second) continue;
    if (!env.isUsable(window) || env.isFullScreen(window) || !movable(window)) continue;
    const auto current = env.frame(window);
    if (!current || !prepareForLayout(window, isCurrent)) continue;
    const Rect cell = cellFrame(window, *current, cells[placed.size()], workArea);
    rememberOriginal(window, std::nullopt, *current);
    if (!groupFrameTransition_) env.setFrame(window, cell);
    placed.emplace_back(window, cell);
  }
  if (groupFrameTransition_) groupFrameTransition_(placed);
  if (!settle(isCurrent)) return WindowActionResult::unavailable;
  const auto result = verifyFrames(placed, isCurrent);
  if (result != WindowActionResult::applied) return result;
  registerSnappedFrames(placed);
  return placed.size() < wantedCount ? WindowActionResult::insufficientWindows : WindowActionResult::applied;
}

}  // namespace corvane::windowengine
