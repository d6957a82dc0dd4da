// Multi-window arrangements of WindowAccessibilityEngine: choosing the windows behind the
// target, applying all frames at once, and putting every touched window back on failure.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app/windows/WindowAccessibilityEngine.h"

namespace corvane::windowengine {

namespace WindowAccessibilityEngineArrangements {

WindowAccessibilityEngine::FramedWindows zip(const WindowAccessibilityEngine::Candidates& candidates,
                                             const std::vector<Rect>& frames) {
  WindowAccessibilityEngine::FramedWindows pairs;
  for (size_t i = 0; i < candidates.size() && i < frames.size(); ++i)
    pairs.emplace_back(candidates[i].first, frames[i]);
  return pairs;
}

WindowAccessibilityEngine::FramedWindows starts(const WindowAccessibilityEngine::Candidates& candidates) {
  return WindowAccessibilityEngine::FramedWindows(candidates.begin(), candidates.end());
}

double mainLength(TrackpadTripleLayout layout, const Rect& r) {
  return layout == TrackpadTripleLayout::columns ? r.absWidth() : r.absHeight();
}

double crossLength(TrackpadTripleLayout layout, const Rect& r) {
  return layout == TrackpadTripleLayout::columns ? r.absHeight() : r.absWidth();
}

WindowArrangement thirdsArrangement(TrackpadTripleLayout layout) {
  return layout == TrackpadTripleLayout::columns ? WindowArrangement::thirdColumns : WindowArrangement::thirdRows;
}

}  // namespace WindowAccessibilityEngineArrangements

Rect WindowAccessibilityEngine::cellFrame(const WindowTarget& window, const Rect& current, WindowLayout layout,
                                          const Rect& workArea) const {
  if (environment_.canResize(window)) {
    const auto f = frame(layout, current, workArea);
    return f ? layoutSpacing_.frame(*f, workArea) : current;
  }
  return frameForFixedWindow(layout, current, workArea).value_or(current);
}

std::optional<WindowAccessibilityEngine::Candidates> WindowAccessibilityEngine::chooseArrangementWindows(
    const WindowTarget& target, const std::vector<WindowDisplay>& displays, size_t limit,
    const WindowIsCurrent& isCurrent, Rect* workArea) {
  const auto& env = environment_;
  if (!isCurrent()) return std::nullopt;
  if (!env.isUsable(target) || !movable(target) || env.isFullScreen(target)) return std::nullopt;
  const auto start = env.frame(target);
  if (!start) return std::nullopt;
  const auto frames = displayFrames(displays);
  const auto index = screenIndex(*start, frames);
  if (!index) return std::nullopt;
  const WindowDisplay& display = displays[*index];
  *workArea = display.visibleFrame;
  Candidates candidates{{target, *start}};
  std::unordered_set<WindowTargetID> seen{target.id};
  for (const auto& window : env.orderedWindows(target, display, displays)) {
    if (!isCurrent()) return std::nullopt;
    if (candidates.size() >= limit) break;
    if (!seen.insert(window.id).second) continue;
    if (!isCurrent()) continue;
    if (!env.isUsable(window) || !movable(window) || env.isFullScreen(window)) continue;
    const auto current = env.frame(window);
    if (!current || screenIndex(*current, frames) != index) continue;
    candidates.emplace_back(window, *current);
  }
  return candidates;
}

bool WindowAccessibilityEngine::recheckCandidates(const Candidates& candidates,
                                                  const WindowIsCurrent& isCurrent) const {
  for (const auto& [window, start] : candidates) {
    if (!isCurrent() || !environment_.isUsable(window) || !movable(window) || environment_.isFullScreen(window)) {
      return false;
    }
  }
  return true;
}

WindowActionResult WindowAccessibilityEngine::arrange(WindowArrangement arrangement, const WindowTarget& target,
                                                      const std::vector<WindowDisplay>& displays,
                                                      const WindowIsCurrent& isCurrent) {
  Rect workArea;
  const auto candidates = chooseArrangementWindows(target, displays, count(arrangement), isCurrent, &workArea);
  if (!candidates || !recheckCandidates(*candidates, isCurrent) || !isCurrent()) return WindowActionResult::unavailable;
  const auto cells = layouts(arrangement);
  std::vector<Rect> frames;
  for (size_t i = 0; i < candidates->size(); ++i) {
    frames.push_back(cellFrame((*candidates)[i].first, (*candidates)[i].second, cells[i], workArea));
  }
  const auto result = applyArrangementFrames(*candidates, frames, isCurrent);
  if (result != WindowActionResult::applied) return result;
  return candidates->size() < count(arrangement) ? WindowActionResult::insufficientWindows
                                                 : WindowActionResult::applied;
}

WindowActionResult WindowAccessibilityEngine::arrangeThree(TrackpadTripleLayout layout, const WindowTarget& target,
                                                           const std::vector<WindowDisplay>& displays,
                                                           const WindowIsCurrent& isCurrent) {
  namespace A = WindowAccessibilityEngineArrangements;
  const auto& env = environment_;
  spacingFrames_ = workAreas(displays);
  Rect workArea;
  const auto chosen = chooseArrangementWindows(target, displays, 3, isCurrent, &workArea);
  if (!chosen) return WindowActionResult::unavailable;
  const Candidates& candidates = *chosen;
  const WindowArrangement thirds = A::thirdsArrangement(layout);
  if (candidates.size() < 3) {
    const auto cells = layouts(thirds);
    std::vector<Rect> frames;
    for (size_t i = 0; i < candidates.size(); ++i) {
      frames.push_back(cellFrame(candidates[i].first, candidates[i].second, cells[i], workArea));
    }
    const auto result = applyArrangementFrames(candidates, frames, isCurrent);
    return result == WindowActionResult::applied ? WindowActionResult::insufficientWindows : result;
  }
  for (const auto& [window, start] : candidates) {
    if (!env.canResize(window)) return arrange(thirds, target, displays, isCurrent);
  }
  if (!recheckCandidates(candidates, isCurrent) || !isCurrent()) return WindowActionResult::unavailable;
  const auto evenFrames = frames(layout, workArea);
  if (evenFrames.size() != 3) return WindowActionResult::unavailable;
  std::vector<Rect> current;
  for (const auto& f : evenFrames) current.push_back(layoutSpacing_.frame(f, workArea));
  const auto unmaximized = prepareArrangementWindows(candidates, isCurrent);
  if (!unmaximized) return WindowActionResult::unavailable;

  std::vector<double> minimums{0, 0, 0};
  size_t attempted = 0;
  int passes = 0;
  const auto giveUp = [&](WindowActionResult failure) {
    return rollback(failure, candidates, *unmaximized, attempted, isCurrent);
  };
  for (;;) {
    const auto pass = applyPass(candidates, current, isCurrent);
    if (pass.superseded) return WindowActionResult::unavailable;
    attempted = std::max(attempted, pass.attempted);
    if (!settle(isCurrent)) return WindowActionResult::unavailable;
    const auto result =
        pass.succeeded ? verifyFrames(A::zip(candidates, current), isCurrent) : WindowActionResult::failed;
    if (!isCurrent()) return WindowActionResult::unavailable;
    if (result == WindowActionResult::applied) {
      bookkeeping(candidates, current);
      return WindowActionResult::applied;
    }
    if (result != WindowActionResult::cannotFit) return giveUp(result);

    // Give more room to windows that would not shrink to their cell.
    ++passes;
    bool changed = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const auto actual = env.frame(candidates[i].first);
      if (!actual) return giveUp(WindowActionResult::cannotFit);
      const Rect& cell = current[i];
      if (std::fabs(A::crossLength(layout, *actual) - A::crossLength(layout, cell)) > 2 ||
          A::mainLength(layout, cell) - 2 > A::mainLength(layout, *actual)) {
        return giveUp(WindowActionResult::cannotFit);
      }
      const double needed = A::mainLength(layout, *actual);
      if (needed > A::mainLength(layout, cell) + 2 && needed > minimums[i]) {
        minimums[i] = needed;
        changed = true;
      }
    }
    if (!changed) return giveUp(WindowActionResult::cannotFit);
    std::vector<double> spacedMinimums = minimums;
    for (size_t i = 0; i < 3; ++i) {
      if (spacedMinimums[i] == 0) continue;
      const Rect& even = evenFrames[i];
      spacedMinimums[i] += A::mainLength(layout, even) - A::mainLength(layout, layoutSpacing_.frame(even, workArea));
    }
    const auto adapted = frames(layout, workArea, spacedMinimums);
    if (!adapted) return giveUp(WindowActionResult::cannotFit);
    std::vector<Rect> next;
    for (const auto& f : *adapted) next.push_back(layoutSpacing_.frame(f, workArea));
    if (next == current) return giveUp(WindowActionResult::cannotFit);
    current = std::move(next);
    if (passes == 4) return giveUp(WindowActionResult::cannotFit);
  }
}

// --- the all-or-nothing steps

std::optional<WindowAccessibilityEngine::UnmaximizedTable> WindowAccessibilityEngine::prepareArrangementWindows(
    const Candidates& candidates, const WindowIsCurrent& isCurrent) {
  const auto& env = environment_;
  UnmaximizedTable table;
  for (const auto& [window, start] : candidates) {
    const bool guest = env.canPrepareGuestLayout(window);
    const bool prepared = prepareForLayout(window, isCurrent);
    if (guest && env.guestMaximized(window) == std::optional<bool>(false)) {
      if (const auto normal = env.frame(window)) table[window.id] = *normal;
    }
    if (prepared) continue;
    // Put the guest windows already taken out of their maximised state back into it.
    for (const auto& [other, otherStart] : candidates) {
      auto it = table.find(other.id);
      if (it == table.end() || !isCurrent()) continue;
      restoreWindowFrame(other, GuestWindowRestoreState{it->second}, isCurrent, otherStart);
    }
    return std::nullopt;
  }
  return table;
}

WindowAccessibilityEngine::ApplyPass WindowAccessibilityEngine::applyPass(const Candidates& candidates,
                                                                          const std::vector<Rect>& frames,
                                                                          const WindowIsCurrent& isCurrent) {
  if (groupFrameTransition_) {
    return ApplyPass{groupFrameTransition_(WindowAccessibilityEngineArrangements::zip(candidates, frames)),
                     candidates.size(), false};
  }
  ApplyPass pass;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!isCurrent()) return ApplyPass{false, pass.attempted, true};
    pass.attempted = std::max(pass.attempted, i + 1);
    const auto& window = candidates[i].first;
    if (environment_.setFrame(window, frames[i])) continue;
    if (framesMatch(environment_.frame(window), frames[i])) continue;
    return pass;  // later windows are not touched
  }
  pass.succeeded = true;
  return pass;
}

void WindowAccessibilityEngine::bookkeeping(const Candidates& candidates, const std::vector<Rect>& frames) {
  for (const auto& [window, start] : candidates) rememberOriginal(window, std::nullopt, start);
  registerSnappedFrames(WindowAccessibilityEngineArrangements::zip(candidates, frames));
}

WindowActionResult WindowAccessibilityEngine::rollback(WindowActionResult failure, const Candidates& candidates,
                                                       const UnmaximizedTable& unmaximized, size_t attempted,
                                                       const WindowIsCurrent& isCurrent) {
  if (!isCurrent()) return WindowActionResult::unavailable;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto& [window, start] = candidates[i];
    const auto guest = unmaximized.find(window.id);
    if (i >= attempted && guest == unmaximized.end()) continue;
    if (!isCurrent()) return WindowActionResult::unavailable;
    if (guest != unmaximized.end()) {
      restoreWindowFrame(window, GuestWindowRestoreState{guest->second}, isCurrent, start);
    } else {
      environment_.setFrame(window, start);
    }
  }
  if (!settle(isCurrent)) return WindowActionResult::unavailable;
  const auto verified = verifyFrames(WindowAccessibilityEngineArrangements::starts(candidates), isCurrent);
  if (!isCurrent() || verified == WindowActionResult::unavailable) return WindowActionResult::unavailable;
  return verified == WindowActionResult::applied ? failure : WindowActionResult::failed;
}

WindowActionResult WindowAccessibilityEngine::applyArrangementFrames(const Candidates& candidates,
                                                                     const std::vector<Rect>& frames,
                                                                     const WindowIsCurrent& isCurrent) {
  const auto unmaximized = prepareArrangementWindows(candidates, isCurrent);
  if (!unmaximized) return WindowActionResult::unavailable;
  const auto pass = applyPass(candidates, frames, isCurrent);
  if (pass.superseded || !settle(isCurrent)) return WindowActionResult::unavailable;
  const auto result = pass.succeeded
                          ? verifyFrames(WindowAccessibilityEngineArrangements::zip(candidates, frames), isCurrent)
                          : WindowActionResult::failed;
  if (result == WindowActionResult::applied) {
    if (!isCurrent()) return WindowActionResult::unavailable;
    bookkeeping(candidates, frames);
    return WindowActionResult::applied;
  }
  if (result == WindowActionResult::unavailable) return WindowActionResult::unavailable;
  return rollback(result, candidates, *unmaximized, pass.attempted, isCurrent);
}

}  // namespace corvane::windowengine
