#pragma once
// Runs one engine command with its frame changes animated. By itself every frame change of the
// engine jumps; for the duration of the body this routes the environment's single-window
// `setFrame` and the engine's group frame change through a `WindowFrameTransition`, all drawing
// on one time budget: the first change may use the whole duration, later ones only what is
// left, and once it is spent frames are set at once. The engine's own members are put back
// afterwards, also when the body throws.
//
// Written over any environment with the members of `WindowFrameEnvironment` (the engine's
// environment fits as it is), so the engine can call it from its `withLiveTransition`.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/windows/WindowControllerPorts.h"
#include "app/windows/WindowFrameTransition.h"

namespace corvane::window_live_transition {

// The duration of one call: none → 0.18 s, not finite → 0.18 s, else limited to 0…0.3 s.
inline double normalizedDuration(std::optional<double> duration) {
  const double d = duration.value_or(WindowFrameTransition::defaultDuration);
  return std::isfinite(d) ? std::clamp(d, 0.0, WindowFrameTransition::maximumDuration)
                          : WindowFrameTransition::defaultDuration;
}

// One allowance for every animated change of a command.
class TimeBudget {
 public:
  TimeBudget(double duration, std::function<double()> now) : duration_(duration), now_(std::move(now)) {}
  double remaining() {
    if (notStarted_) {
      deadline_ = now_() + duration_;
      notStarted_ = false;
    }
    const double left = deadline_ - now_();
    return left < 0.000001 ? 0 : left;
  }

 private:
  double duration_;
  std::function<double()> now_;
  double deadline_ = 0;
  bool notStarted_ = true;
};

template <class Environment>
windowports::WindowFrameEnvironment frameView(const Environment& environment) {
  return windowports::WindowFrameEnvironment{environment.frame,   environment.setFrame,     environment.isUsable,
                                             environment.canMove, environment.isFullScreen, environment.waitForArrangement};
}

template <class Environment, class Result>
Result run(WindowFrameTransition* transition, Environment& environment,
           std::function<bool(const windowports::WindowFramePairs&)>& groupFrameTransition,
           std::optional<double> duration, const windowports::WindowIsCurrent& isCurrent,
           const std::function<Result()>& body) {
  if (!transition || (duration && *duration == 0)) return body();
  const double d = normalizedDuration(duration);
  const Environment saved = environment;
  const auto savedGroup = groupFrameTransition;
  const auto view = frameView(saved);
  auto budget = std::make_shared<TimeBudget>(d, transition->now);
  auto skipNextWait = std::make_shared<bool>(false);

  environment.setFrame = [transition, view, budget, skipNextWait, isCurrent](const windowports::WindowTarget& target,
                                                                             const Rect& frame) {
    const bool ok = transition->animate({{target, frame}}, view, budget->remaining(), false, isCurrent);
    *skipNextWait = transition->isRecentlySlow(target.id);
    return ok;
  };
  environment.waitForArrangement = [view, skipNextWait] {
    if (*skipNextWait) {
      *skipNextWait = false;
      return;
    }
    view.waitForArrangement();
  };
  groupFrameTransition = [transition, view, budget, isCurrent](const windowports::WindowFramePairs& pairs) {
    return transition->animate(pairs, view, budget->remaining(), true, isCurrent);
  };

  struct Restore {
    Environment& environment;
    std::function<bool(const windowports::WindowFramePairs&)>& group;
    const Environment& savedEnvironment;
    const std::function<bool(const windowports::WindowFramePairs&)>& savedGroup;
    ~Restore() {
      environment = savedEnvironment;
      group = savedGroup;
    }
  } restore{environment, groupFrameTransition, saved, savedGroup};
  return body();
}

}  // namespace corvane::window_live_transition
