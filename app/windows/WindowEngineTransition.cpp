#include "app/windows/WindowEngineTransition.h"

#include <algorithm>
#include <cmath>

namespace corvane::windowengine {

namespace WindowEngineTransition {

Backed backed(const WindowAXEnvironment& unchanged, std::shared_ptr<WindowEngineFrameTransition> transition,
              std::function<double()> duration, WindowIsCurrent isCurrent) {
  auto skipNextWait = std::make_shared<bool>(false);
  Backed result{unchanged, {}};
  result.environment.setFrame = [unchanged, transition, duration, isCurrent, skipNextWait](const WindowTarget& target,
                                                                                           const Rect& frame) {
    const bool done = transition->apply({{target, frame}}, unchanged, duration(), false, isCurrent);
    const auto slow = transition->slowWindow();
    *skipNextWait = slow && slow->id == target.id && transition->now() - slow->measured < kSlowWindowMemory;
    return done;
  };
  result.environment.waitForArrangement = [unchanged, skipNextWait] {
    if (*skipNextWait) {
      *skipNextWait = false;
      return;
    }
    unchanged.waitForArrangement();
  };
  result.groupFrameTransition = [unchanged, transition, duration,
                                 isCurrent](const WindowAccessibilityEngine::FramedWindows& windows) {
    return transition->apply(windows, unchanged, duration(), true, isCurrent);
  };
  return result;
}

WindowActionResult withLiveTransition(WindowAccessibilityEngine& engine,
                                      const std::shared_ptr<WindowEngineFrameTransition>& transition,
                                      std::optional<double> duration, const WindowIsCurrent& isCurrent,
                                      const std::function<WindowActionResult()>& body) {
  if (!transition || duration == 0.0) return body();
  const double seconds =
      duration && std::isfinite(*duration) ? std::clamp(*duration, 0.0, kMaximumDuration) : kDefaultDuration;
  const WindowAXEnvironment previous = engine.environment();
  const auto previousGroup = engine.groupFrameTransition();
  auto animated = backed(
      previous, transition, [seconds] { return seconds; }, isCurrent);
  engine.setEnvironment(std::move(animated.environment));
  engine.setGroupFrameTransition(std::move(animated.groupFrameTransition));
  const auto result = body();
  engine.setEnvironment(previous);
  engine.setGroupFrameTransition(previousGroup);
  return result;
}

}  // namespace WindowEngineTransition

}  // namespace corvane::windowengine
