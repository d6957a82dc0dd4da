#pragma once
// Timing models of the synthetic trackpad-style gestures: an animated dock swipe of one Space,
// a touch scroll or zoom spread over a few frames, and the mapping of mouse drags to dock-swipe
// progress. Phases are the gesture event raw values: 1 began, 2 changed, 4 ended, 8 cancelled.

#include <cstdint>
#include <map>
#include <optional>

#include "core/config/MappingAction.h"
#include "core/config/MouseTrigger.h"
#include "core/input/WheelScrollInterpolator.h"

namespace corvane {

class KestrelDockSwipeAnimation {
 public:
  static constexpr double duration = 0.18;

  struct Frame {
    double progress = 0;
    double velocity = 0;
    int64_t phase = 0;
    bool operator==(const Frame&) const = default;
  };

  bool isRunning() const { return isRunning_; }
  void start(double direction, double at, double frameInterval);
  std::optional<Frame> sample(double at);
  std::optional<Frame> cancel();

 private:
  bool isRunning_ = false;
  double animationStartTime_ = 0;
  double animationDuration_ = duration;
  double animationValueTotal_ = 0;
  double lastAnimationValue_ = 0;
  double lastFrameTime_ = 0;
  double timeBetweenFrames_ = 1.0 / 60;
  bool hasProducedDeltas_ = false;
  double dockSwipeOriginOffset_ = 0;
  double dockSwipeLastDelta_ = 0;
};

class KestrelTouchAnimation {
 public:
  enum class Curve { linear, touch };

  struct Frame {
    WheelScrollAnimationVector delta;
    int64_t phase = 0;
    bool operator==(const Frame&) const = default;
  };

  bool isRunning() const { return isRunning_; }
  void add(const WheelScrollAnimationVector& delta, double at, double duration, Curve curve, double frameInterval);
  std::optional<Frame> sample(double at);
  std::optional<Frame> cancel();

 private:
  WheelScrollAnimationVector total_;
  WheelScrollAnimationVector emitted_;
  double start_ = 0;
  double end_ = 0;
  double lastTime_ = 0;
  bool began_ = false;
  bool finalMotionSent_ = false;
  Curve curve_ = Curve::linear;
  bool isRunning_ = false;
};

namespace KestrelDragPolicy {
double progress(double dx, double dy, bool horizontal, double width, double height, int64_t spaces);
bool isSpaceNavigation(const std::map<ButtonPressKind, MappingAction>& mappings);
bool usesNativeSpaceNavigation(const std::map<ButtonPressKind, MappingAction>& mappings,
                               const MappingAction& selectedAction, bool appExposeGestureEnabled);
}  // namespace KestrelDragPolicy

}  // namespace corvane
