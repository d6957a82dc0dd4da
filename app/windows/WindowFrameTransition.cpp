#include "app/windows/WindowFrameTransition.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/windows/WindowDragGeometry.h"

namespace corvane {

using windowports::WindowFrameEnvironment;
using windowports::WindowFramePairs;
using windowports::WindowIsCurrent;
using windowports::WindowTargetID;

namespace window_frame_transition {

bool within(const Rect& a, const Rect& b, double tolerance) {
  return std::fabs(a.minX() - b.minX()) <= tolerance && std::fabs(a.minY() - b.minY()) <= tolerance &&
         std::fabs(a.absWidth() - b.absWidth()) <= tolerance && std::fabs(a.absHeight() - b.absHeight()) <= tolerance;
}

bool blocked(const WindowFrameEnvironment& environment, const windowports::WindowTarget& target) {
  return !environment.isUsable(target) || !environment.canMove(target) || environment.isFullScreen(target);
}

}  // namespace window_frame_transition

WindowFrameTransition::WindowFrameTransition(std::function<double()> now, std::function<void(double)> wait,
                                             std::function<bool()> reduceMotion)
    : now(std::move(now)), wait(std::move(wait)), reduceMotion(std::move(reduceMotion)) {}

bool WindowFrameTransition::isRecentlySlow(const WindowTargetID& id) const {
  return slowWindow && slowWindow->id == id && now() - slowWindow->measured < slowWindowLifetime;
}

bool WindowFrameTransition::animate(const WindowFramePairs& pairs, const WindowFrameEnvironment& environment,
                                    std::optional<double> requested, bool group, const WindowIsCurrent& isCurrent) {
  if (!isCurrent() || pairs.empty()) return false;
  for (const auto& [target, frame] : pairs) {
    if (!isUsable(frame)) return false;
  }
  double d = requested.value_or(defaultDuration);
  d = std::isfinite(d) ? std::clamp(d, 0.0, maximumDuration) : defaultDuration;

  std::optional<WindowTargetID> single;
  if (pairs.size() == 1) single = pairs.front().first.id;
  const bool recentlySlow = single && isRecentlySlow(*single);

  std::vector<std::optional<Rect>> starts(pairs.size());
  bool animates = false;
  if (d > 0 && !recentlySlow && !reduceMotion()) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      starts[i] = environment.frame(pairs[i].first);
      if (starts[i] && isUsable(*starts[i]) && !window_frame_transition::within(*starts[i], pairs[i].second, animationThreshold)) {
        animates = true;
      }
    }
  }
  if (!animates) return setDirectly(pairs, environment, single, recentlySlow, group, isCurrent);

  const double start = now();
  const int n = std::clamp(static_cast<int>(std::ceil(stepsPerSecond * d)), 1, maximumSteps);
  bool finishNow = false;
  if (!isCurrent()) return false;
  for (int i = 1;; ++i) {
    if (!finishNow) {
      const double due = start + d * i / n - now();
      if (due > 0) wait(std::min(d / n, due));
    }
    if (!isCurrent()) return false;
    const double p = finishNow ? 1.0 : std::min(1.0, std::max(static_cast<double>(i) / n, (now() - start) / d));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const auto& [target, goal] = pairs[k];
      const Rect from = starts[k] && isUsable(*starts[k]) ? *starts[k] : goal;
      const auto frame = WindowFrameInterpolation::frame(from, goal, p);
      if (!frame) return false;
      const double before = now();
      const bool ok = environment.setFrame(target, *frame);
      if (single && isCurrent()) {
        if (i == 1 && p < 1 && ok && now() - before < slowChange) (void)environment.frame(target);
        if (now() - before >= slowChange) {
          slowWindow = SlowWindow{*single, now()};
          finishNow = true;
        } else {
          finishNow = false;
        }
      }
      if (!isCurrent()) return false;
      if (!ok) {
        if (window_frame_transition::blocked(environment, target)) return false;
        if (!isCurrent()) return false;
      }
    }
    if (p >= 1) return verify(pairs, environment, group, false, isCurrent);
    if (!isCurrent()) return false;
  }
}

bool WindowFrameTransition::setDirectly(const WindowFramePairs& pairs, const WindowFrameEnvironment& environment,
                                        const std::optional<WindowTargetID>& single, bool recentlySlow, bool group,
                                        const WindowIsCurrent& isCurrent) {
  bool allSet = true;
  for (const auto& [target, goal] : pairs) {
    if (!isCurrent()) return false;
    const double before = now();
    const bool ok = environment.setFrame(target, goal);
    if (single && isCurrent()) {
      if (recentlySlow && ok && now() - before < slowChange) (void)environment.frame(target);
      if (now() - before >= slowChange) slowWindow = SlowWindow{*single, now()};
    }
    allSet = allSet && ok;
  }
  if (!allSet) return false;
  // A set that the application acknowledged is not proof that the window got there (a
  // minimum size, a refused move), so the direct path checks the result like the animated
  // one. A window whose frame cannot be read at all is taken at its word.
  return verify(pairs, environment, group, true, isCurrent);
}

bool WindowFrameTransition::verify(const WindowFramePairs& pairs, const WindowFrameEnvironment& environment,
                                   bool group, bool acceptUnreadable, const WindowIsCurrent& isCurrent) {
  using window_frame_transition::within;
  bool result = true;
  for (const auto& [target, goal] : pairs) {
    if (!isCurrent()) return false;
    const auto first = environment.frame(target);
    if (first && within(*first, goal, tolerance)) continue;
    if (!first && acceptUnreadable) continue;
    const auto second = environment.frame(target);
    if (second && second->absWidth() >= goal.absWidth() - tolerance && second->absHeight() >= goal.absHeight() - tolerance &&
        (second->absWidth() > goal.absWidth() + tolerance || second->absHeight() > goal.absHeight() + tolerance)) {
      if (!group) result = false;
      continue;
    }
    if (window_frame_transition::blocked(environment, target) || !isCurrent()) {
      result = false;
      continue;
    }
    (void)environment.setFrame(target, goal);
    if (!isCurrent()) {
      result = false;
      continue;
    }
    if (auto again = environment.frame(target); again && within(*again, goal, tolerance)) continue;
    environment.waitForArrangement();
    if (!isCurrent()) {
      result = false;
      continue;
    }
    if (auto last = environment.frame(target); last && within(*last, goal, tolerance)) continue;
    result = false;
  }
  return result && isCurrent();
}

}  // namespace corvane
