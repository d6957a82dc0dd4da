#pragma once
// Animated frame changes. The frame transition itself belongs to the window controllers; the
// engine reaches it through `WindowEngineFrameTransition`, and `WindowEngineTransition::backed`
// builds the environment copy and group transition that an animated command runs with.

#include <functional>
#include <memory>
#include <optional>

#include "app/windows/WindowAccessibilityEngine.h"

namespace corvane::windowengine {

class WindowEngineFrameTransition {
 public:
  struct SlowWindow {
    WindowTargetID id;
    double measured = 0;  // on the transition's clock
  };

  virtual ~WindowEngineFrameTransition() = default;
  // Moves the windows to their frames in steps through the environment's setFrame; stops when
  // isCurrent answers false. True when every window reached its frame within 2 points (or, with
  // `toleratesLarger`, stays larger than it). An absent duration is the transition's own.
  virtual bool apply(const WindowAccessibilityEngine::FramedWindows& windows, const WindowAXEnvironment& environment,
                     std::optional<double> duration, bool toleratesLarger, const WindowIsCurrent& isCurrent) = 0;
  virtual double now() const = 0;
  // The last window whose change was found slow, and when.
  virtual std::optional<SlowWindow> slowWindow() const = 0;
};

namespace WindowEngineTransition {

// A slow window's next settle pause is skipped for this long after it was measured.
inline constexpr double kSlowWindowMemory = 15;
inline constexpr double kDefaultDuration = 0.18;
inline constexpr double kMaximumDuration = 0.3;

struct Backed {
  WindowAXEnvironment environment;
  WindowAccessibilityEngine::GroupFrameTransition groupFrameTransition;
};

// `unchanged` with setFrame and waitForArrangement replaced by their transition-backed forms:
// a single-window change runs through the transition (not tolerating a window that stays
// larger), and the settle pause after a slow window's change is skipped once.
Backed backed(const WindowAXEnvironment& unchanged, std::shared_ptr<WindowEngineFrameTransition> transition,
              std::function<double()> duration, WindowIsCurrent isCurrent);

// Runs `body` on the engine with the transition-backed environment and group transition, then
// puts the engine's own back. Without a transition, or with a duration of 0, the body runs as
// is. An absent or non-finite duration is 0.18 s; any other is limited to 0…0.3 s.
WindowActionResult withLiveTransition(WindowAccessibilityEngine& engine,
                                      const std::shared_ptr<WindowEngineFrameTransition>& transition,
                                      std::optional<double> duration, const WindowIsCurrent& isCurrent,
                                      const std::function<WindowActionResult()>& body);

}  // namespace WindowEngineTransition

}  // namespace corvane::windowengine
