#include "core/input/KestrelAnimations.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
constexpr double kFullSwipe = 600;  // animation units of one whole Space
constexpr int64_t kBegan = 1, kChanged = 2, kEnded = 4, kCancelled = 8;

bool isTiny(const WheelScrollAnimationVector& v) { return std::abs(v.vertical) < 1e-6 && std::abs(v.horizontal) < 1e-6; }
}  // namespace

void KestrelDockSwipeAnimation::start(double direction, double at, double frameInterval) {
  *this = KestrelDockSwipeAnimation();
  if (!std::isfinite(at) || direction == 0 || !std::isfinite(direction) || !std::isfinite(frameInterval) ||
      !(frameInterval > 0)) {
    return;
  }
  timeBetweenFrames_ = frameInterval;
  animationStartTime_ = lastFrameTime_ = at - frameInterval;
  animationDuration_ = std::ceil(duration / frameInterval) * frameInterval;
  animationValueTotal_ = direction > 0 ? kFullSwipe : -kFullSwipe;
  isRunning_ = true;
}

std::optional<KestrelDockSwipeAnimation::Frame> KestrelDockSwipeAnimation::sample(double at) {
  if (!isRunning_ || !std::isfinite(at) || at < lastFrameTime_) return std::nullopt;
  const double end = animationStartTime_ + animationDuration_;
  const double previous = lastFrameTime_;
  double t = at;
  // The last frame lands exactly on the end.
  if (at >= end || std::abs(end - at) < std::abs(end - (at + timeBetweenFrames_))) t = end;
  lastFrameTime_ = t;
  const double value = animationValueTotal_ * std::clamp((t - animationStartTime_) / animationDuration_, 0.0, 1.0);
  const double delta = value - lastAnimationValue_;
  lastAnimationValue_ = value;
  if (previous >= end && hasProducedDeltas_) {
    isRunning_ = false;
    const bool offsetPositive = dockSwipeOriginOffset_ > 0;
    const bool lastPositive = dockSwipeLastDelta_ > 0;
    Frame frame{dockSwipeOriginOffset_, 100 * dockSwipeLastDelta_, offsetPositive != lastPositive ? kCancelled : kEnded};
    dockSwipeLastDelta_ = 0;
    return frame;
  }
  if (delta == 0) return std::nullopt;
  const double step = delta / kFullSwipe;
  int64_t phase;
  if (!hasProducedDeltas_) {
    dockSwipeOriginOffset_ = step;
    phase = kBegan;
  } else {
    dockSwipeOriginOffset_ += step;
    phase = kChanged;
  }
  hasProducedDeltas_ = true;
  dockSwipeLastDelta_ = step;
  return Frame{dockSwipeOriginOffset_, 0, phase};
}

std::optional<KestrelDockSwipeAnimation::Frame> KestrelDockSwipeAnimation::cancel() {
  if (!isRunning_) return std::nullopt;
  isRunning_ = false;
  if (!hasProducedDeltas_) return std::nullopt;
  Frame frame{dockSwipeOriginOffset_, 100 * dockSwipeLastDelta_, kCancelled};
  dockSwipeLastDelta_ = 0;
  return frame;
}

void KestrelTouchAnimation::add(const WheelScrollAnimationVector& delta, double at, double duration, Curve curve,
                                double frameInterval) {
  if (!std::isfinite(at) || !std::isfinite(delta.vertical) || !std::isfinite(delta.horizontal)) return;
  if (!std::isfinite(duration) || !(duration > 0) || !std::isfinite(frameInterval) || !(frameInterval > 0)) return;
  if (isTiny(delta)) return;
  // What the previous animation had not yet emitted is carried into the new one.
  total_ = {total_.vertical + delta.vertical - emitted_.vertical,
            total_.horizontal + delta.horizontal - emitted_.horizontal};
  emitted_ = {};
  curve_ = curve;
  start_ = lastTime_ = at - frameInterval;
  end_ = start_ + std::ceil(duration / frameInterval) * frameInterval;
  finalMotionSent_ = false;
  isRunning_ = true;
}

std::optional<KestrelTouchAnimation::Frame> KestrelTouchAnimation::sample(double at) {
  if (!isRunning_ || !std::isfinite(at) || at < lastTime_) return std::nullopt;
  lastTime_ = at;
  if (finalMotionSent_) {
    const bool hadBegun = began_;
    isRunning_ = false;
    began_ = false;
    total_ = emitted_ = {};
    // An ended frame only closes a gesture that began; a sequence whose motion never produced a
    // frame ends silently.
    if (!hadBegun) return std::nullopt;
    return Frame{{}, kEnded};
  }
  const double x = std::clamp((at - start_) / (end_ - start_), 0.0, 1.0);
  const double w = curve_ == Curve::linear ? x : wheelTouchCurveFraction(x);
  const WheelScrollAnimationVector delta{total_.vertical * w - emitted_.vertical,
                                         total_.horizontal * w - emitted_.horizontal};
  emitted_ = {total_.vertical * w, total_.horizontal * w};
  finalMotionSent_ = x == 1;
  if (isTiny(delta)) return std::nullopt;
  if (!began_) {
    began_ = true;
    return Frame{delta, kBegan};
  }
  return Frame{delta, kChanged};
}

std::optional<KestrelTouchAnimation::Frame> KestrelTouchAnimation::cancel() {
  const bool hadBegun = began_;
  *this = KestrelTouchAnimation();
  if (!hadBegun) return std::nullopt;
  return Frame{{}, kCancelled};
}

double KestrelDragPolicy::progress(double dx, double dy, bool horizontal, double width, double height, int64_t spaces) {
  if (!std::isfinite(dx) || !std::isfinite(dy) || !(width > 0) || !(height > 0)) return 0;
  if (horizontal) {
    const double k = spaces > 1 ? 1 + 1.0 / static_cast<double>(spaces - 1) : 2;
    return -dx * k / (width + 63);
  }
  return dy / height;
}

bool KestrelDragPolicy::isSpaceNavigation(const std::map<ButtonPressKind, MappingAction>& mappings) {
  auto is = [&](ButtonPressKind kind, MissionControlAction expected) {
    auto it = mappings.find(kind);
    return it != mappings.end() && it->second == MappingAction::missionControl(expected);
  };
  return is(ButtonPressKind::dragLeft, MissionControlAction::moveLeftSpace) &&
         is(ButtonPressKind::dragRight, MissionControlAction::moveRightSpace) &&
         is(ButtonPressKind::dragUp, MissionControlAction::missionControl) &&
         is(ButtonPressKind::dragDown, MissionControlAction::applicationWindows);
}

bool KestrelDragPolicy::usesNativeSpaceNavigation(const std::map<ButtonPressKind, MappingAction>& mappings,
                                                  const MappingAction& selectedAction, bool appExposeGestureEnabled) {
  return isSpaceNavigation(mappings) &&
         (appExposeGestureEnabled || selectedAction != MappingAction::missionControl(MissionControlAction::applicationWindows));
}

}  // namespace corvane
