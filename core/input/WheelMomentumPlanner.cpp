#include "core/input/WheelMomentumPlanner.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
constexpr double kStopSpeed = 12;

double blended(double fresh, double old) {
  bool agree = fresh == 0 || old == 0 || std::signbit(fresh) == std::signbit(old);
  return agree ? 0.55 * fresh + 0.45 * old : fresh;
}
}  // namespace

void WheelMomentumPlanner::recordInput(const WheelScrollAnimationVector& delta, double t) {
  if (!std::isfinite(delta.vertical) || !std::isfinite(delta.horizontal) || !std::isfinite(t)) return;
  lastSampleTime_.reset();
  isActive_ = false;
  if (lastInputTime_) {
    const double dt = t - *lastInputTime_;
    if (dt >= 1.0 / 240 && dt <= 0.12) {
      const WheelScrollAnimationVector fresh{delta.vertical / dt, delta.horizontal / dt};
      const bool agrees = (fresh.vertical == 0 || velocity_.vertical == 0 ||
                           std::signbit(fresh.vertical) == std::signbit(velocity_.vertical)) &&
                          (fresh.horizontal == 0 || velocity_.horizontal == 0 ||
                           std::signbit(fresh.horizontal) == std::signbit(velocity_.horizontal));
      velocity_ = agrees ? WheelScrollAnimationVector{blended(fresh.vertical, velocity_.vertical),
                                                      blended(fresh.horizontal, velocity_.horizontal)}
                         : fresh;
    } else {
      velocity_ = {};
    }
  } else {
    velocity_ = {};
  }
  lastInputTime_ = t;
}

bool WheelMomentumPlanner::begin(double t) {
  if (!std::isfinite(t) || std::hypot(velocity_.vertical, velocity_.horizontal) < kStopSpeed) {
    isActive_ = false;
    return false;
  }
  lastSampleTime_ = t;
  isActive_ = true;
  return true;
}

WheelScrollAnimationVector WheelMomentumPlanner::sample(double t) {
  if (!isActive_ || !std::isfinite(t) || !lastSampleTime_) return {};
  double dt = t - *lastSampleTime_;
  if (dt <= 0) return {};
  dt = std::min(dt, 0.05);
  const double k = std::exp(-10 * dt);
  const WheelScrollAnimationVector emitted{velocity_.vertical * (1 - k) / 10, velocity_.horizontal * (1 - k) / 10};
  velocity_ = {velocity_.vertical * k, velocity_.horizontal * k};
  lastSampleTime_ = t;
  if (std::hypot(velocity_.vertical, velocity_.horizontal) < kStopSpeed) isActive_ = false;
  return emitted;
}

bool WheelInputAvailability::isAvailable(WheelInputDirection direction, std::optional<bool> persistedHorizontalCapability,
                                         std::optional<bool> liveHorizontalCapability,
                                         std::optional<WheelInputDirection> lastObservedDirection,
                                         const std::optional<std::string>& lastObservedDeviceID,
                                         const std::string& deviceID) {
  if (wheel_direction::isVertical(direction)) return true;
  if (persistedHorizontalCapability.value_or(false) || liveHorizontalCapability.value_or(false)) return true;
  return !deviceID.empty() && lastObservedDeviceID == deviceID && lastObservedDirection &&
         !wheel_direction::isVertical(*lastObservedDirection);
}

}  // namespace corvane
