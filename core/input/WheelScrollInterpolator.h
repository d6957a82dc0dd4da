#pragma once
// Smooth scrolling: each wheel input's distance is spread over a short animation that the
// caller samples once per display frame. Times are seconds of uptime passed in by the caller.

#include <cmath>
#include <optional>

#include "core/config/ScrollExperienceSettings.h"
#include "core/input/WheelScrollCadence.h"

namespace corvane {

struct WheelScrollAnimationVector {
  double vertical = 0;
  double horizontal = 0;

  bool isZero() const { return std::abs(vertical) < 1e-6 && std::abs(horizontal) < 1e-6; }
  bool operator==(const WheelScrollAnimationVector&) const = default;
};

struct WheelScrollAnimationProfile {
  double baseDuration = 0;
  double dragCoefficient = 0;
  double dragExponent = 0;
  double stopSpeed = 0;
  bool isTouchCurve = false;

  static WheelScrollAnimationProfile resolved(WheelSmoothness smoothness, std::optional<double> inputInterval,
                                              const WheelScrollOutputOptions& options);
  static WheelScrollAnimationProfile resolved(WheelSmoothness smoothness, std::optional<double> inputInterval) {
    return resolved(smoothness, inputInterval, WheelScrollOutputOptions{});
  }

  bool operator==(const WheelScrollAnimationProfile&) const = default;
};

class WheelScrollInterpolator {
 public:
  WheelScrollInterpolator() = default;

  bool isActive() const { return animation_.has_value(); }
  bool isInMomentumPhase() const { return isInMomentumPhase_; }
  std::optional<double> lastSampleTime() const { return lastSampleTime_; }
  WheelScrollAnimationVector remaining() const;

  bool reverses(double vertical, double horizontal) const;
  bool add(double vertical, double horizontal, double at, double duration,
           const std::optional<WheelScrollAnimationProfile>& profile);
  WheelScrollAnimationVector sample(double at);
  void cancel();

  // The planned length of the running animation in seconds (before the 1.5 s cap), for callers
  // and tests that need to know when it ends.
  std::optional<double> plannedDuration() const;

 private:
  struct FrictionCurve {
    double distance = 0;
    double speed = 0;
    double baseTime = 0;
    double tailTime = 0;
    WheelScrollAnimationProfile profile;

    static FrictionCurve make(double distance, const WheelScrollAnimationProfile& profile);
    double progress(double tau) const;
  };
  struct Animation {
    WheelScrollAnimationVector total;
    WheelScrollAnimationVector emitted;
    double start = 0;
    double duration = 0;
    std::optional<FrictionCurve> friction;
    bool touchCurve = false;
  };

  std::optional<Animation> animation_;
  std::optional<double> lastSampleTime_;
  bool isInMomentumPhase_ = false;
};

// The fixed touch timing curve: the fraction at linear progress x (cubic Bezier through (0,0)
// and (1,1) with control points (0,0) and (0.5,1)), solved by 24 halvings.
double wheelTouchCurveFraction(double x);

}  // namespace corvane
