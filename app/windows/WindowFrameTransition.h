#pragma once
// Moves one window, or several laid out together, to target frames in small timed steps, so a
// layout change reads as a short animation. Accessibility can only set a frame, so every step
// is one frame change; the transition blocks its caller's queue between steps.
//
// A window that takes 0.045 s or more for one change is finished at once and treated as slow
// for 15 s (no intermediate frames), so a sluggish application is not driven through 18 slow
// changes.

#include <functional>
#include <optional>

#include "app/windows/WindowControllerPorts.h"

namespace corvane {

class WindowFrameTransition final {
 public:
  static constexpr double defaultDuration = 0.18;
  static constexpr double maximumDuration = 0.3;
  static constexpr double stepsPerSecond = 60;
  static constexpr int maximumSteps = 18;
  static constexpr double slowChange = 0.045;
  static constexpr double slowWindowLifetime = 15;
  static constexpr double animationThreshold = 1;
  static constexpr double tolerance = 2;

  struct SlowWindow {
    windowports::WindowTargetID id;
    double measured = 0;
  };

  double duration = defaultDuration;
  std::function<double()> now;
  std::function<void(double)> wait;
  std::function<bool()> reduceMotion;
  std::optional<SlowWindow> slowWindow;

  WindowFrameTransition(std::function<double()> now, std::function<void(double)> wait,
                        std::function<bool()> reduceMotion);
  WindowFrameTransition(const WindowFrameTransition&) = delete;
  WindowFrameTransition& operator=(const WindowFrameTransition&) = delete;

  // True when every window reached its target and the command is still current.
  bool animate(const windowports::WindowFramePairs& pairs, const windowports::WindowFrameEnvironment& environment,
               std::optional<double> duration, bool group, const windowports::WindowIsCurrent& isCurrent);

  // Whether `id` was found slow less than 15 s ago.
  bool isRecentlySlow(const windowports::WindowTargetID& id) const;

 private:
  bool setDirectly(const windowports::WindowFramePairs& pairs, const windowports::WindowFrameEnvironment& environment,
                   const std::optional<windowports::WindowTargetID>& single, bool recentlySlow, bool group,
                   const windowports::WindowIsCurrent& isCurrent);
  bool verify(const windowports::WindowFramePairs& pairs, const windowports::WindowFrameEnvironment& environment,
              bool group, bool acceptUnreadable, const windowports::WindowIsCurrent& isCurrent);
};

}  // namespace corvane
