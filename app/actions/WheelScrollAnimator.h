#pragma once
// Smooth scrolling: wheel ticks spread over display frames. Each frame samples the interpolator
// for the distance due, rounds it to whole pixels and lines carrying the fractions, and posts
// continuous scroll events through the executor (with trackpad phases when asked), or a
// magnification gesture in zoom mode. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/config/ModifierSet.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/input/WheelScrollCadence.h"
#include "core/input/WheelScrollInterpolator.h"
#include "platform/Displays.h"
#include "platform/EventSystem.h"

namespace corvane {

class ActionExecutor;

// Drives the animator once per frame.
class WheelScrollFrameDriver {
 public:
  virtual ~WheelScrollFrameDriver() = default;
  virtual bool isPaused() const = 0;
  virtual void setPaused(bool paused) = 0;
  virtual void invalidate() = 0;
};

// (vertical, horizontal) point deltas of a scroll event: the point delta, else the fixed-point
// delta × 10, else the line delta × 10, per axis.
std::pair<double, double> scrollEventPointDeltas(const platform::Event& event);

class WheelScrollAnimator final {
 public:
  // Makes a driver that calls `onFrame` each frame; none when there is no screen.
  using FrameDriverFactory = std::function<std::unique_ptr<WheelScrollFrameDriver>(std::function<void()> onFrame)>;

  // Defaults: a display link of the host, and the executor's magnification target.
  explicit WheelScrollAnimator(ActionExecutor& executor, FrameDriverFactory makeFrameDriver = nullptr,
                               std::function<std::optional<std::string>()> magnificationTarget = nullptr);
  ~WheelScrollAnimator();
  WheelScrollAnimator(const WheelScrollAnimator&) = delete;
  WheelScrollAnimator& operator=(const WheelScrollAnimator&) = delete;

  // True when the animator took the input over (the caller swallows the event).
  bool addInput(const platform::Event& event, const ScrollExperienceSettings& settings,
                const WheelScrollOutputOptions& options, double time);
  void cancel();
  void reset();
  // One frame at uptime `t` (the driver's callback).
  void step(double t);

  bool isAnimating() const { return interpolator_.isActive(); }
  bool hasFrameDriver() const { return displayLink_ != nullptr; }
  std::optional<platform::DisplayID> displayID() const { return displayID_; }

 private:
  static int64_t takeWholeUnits(double& residue, double& bias);
  std::optional<double> recordInputInterval(double time);
  void clearResidues();
  void followPointerDisplay();
  void postFrame(int64_t v, int64_t h, int64_t scrollPhase, int64_t momentumPhase);
  void finishPhases();
  std::unique_ptr<WheelScrollFrameDriver> makeDisplayLinkFrameDriver(std::function<void()> onFrame);

  ActionExecutor& executor_;
  FrameDriverFactory makeFrameDriver_;
  std::function<std::optional<std::string>()> magnificationTarget_;
  std::unique_ptr<WheelScrollFrameDriver> displayLink_;
  std::optional<platform::DisplayID> displayID_;
  WheelScrollInterpolator interpolator_;
  ScrollExperienceSettings settings_;
  WheelScrollOutputOptions options_;
  ModifierSet modifiers_;
  std::optional<double> lastInputTime_;
  std::array<double, 3> intervals_{0, 0, 0};
  int intervalCount_ = 0;
  int intervalIndex_ = 0;
  double verticalResidue_ = 0, horizontalResidue_ = 0;
  double verticalBias_ = 0, horizontalBias_ = 0;
  double lineVerticalResidue_ = 0, lineHorizontalResidue_ = 0;
  double lineVerticalBias_ = 0, lineHorizontalBias_ = 0;
  bool gestureStarted_ = false;
  bool momentumStarted_ = false;
  bool momentumHasPosted_ = false;
};

}  // namespace corvane
