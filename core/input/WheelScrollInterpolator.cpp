#include "core/input/WheelScrollInterpolator.h"

#include <algorithm>

namespace corvane {

WheelScrollAnimationProfile WheelScrollAnimationProfile::resolved(WheelSmoothness smoothness,
                                                                  std::optional<double> inputInterval,
                                                                  const WheelScrollOutputOptions& options) {
  if (options.magnification && options.inputMode != WheelScrollInputMode::precise) return {0.25, 1, 1, 1, true};
  if (options.inputMode == WheelScrollInputMode::quick) return {0.3, 30, 0.7, 1, false};
  if (options.inputMode == WheelScrollInputMode::precise) return {0.14, 15, 1.05, 50, false};
  if (smoothness == WheelSmoothness::high) return {0.22, 40, 0.7, 30, false};
  const double i = inputInterval ? std::clamp(*inputInterval, 0.001, 0.16) : 0.16;
  const double base = 0.18 - 0.07 * std::expm1(4 * (0.16 - i) / 0.159) / std::expm1(4.0);
  return {base, 23, 1, 30, false};
}

WheelScrollAnimationVector WheelScrollInterpolator::remaining() const {
  if (!animation_) return {};
  return {animation_->total.vertical - animation_->emitted.vertical,
          animation_->total.horizontal - animation_->emitted.horizontal};
}

std::optional<double> WheelScrollInterpolator::plannedDuration() const {
  if (!animation_) return std::nullopt;
  return animation_->duration;
}

bool WheelScrollInterpolator::reverses(double a, double b) const {
  if (!animation_) return false;
  const WheelScrollAnimationVector r = remaining();
  if (r.vertical != 0 && a != 0 && std::signbit(r.vertical) != std::signbit(a)) return true;
  if (r.horizontal != 0 && b != 0) return std::signbit(r.horizontal) != std::signbit(b);
  return false;
}

bool WheelScrollInterpolator::add(double a, double b, double t, double d,
                                  const std::optional<WheelScrollAnimationProfile>& profile) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(t) || !std::isfinite(d)) return false;
  if (a == 0 && b == 0) return false;
  const bool rev = reverses(a, b);
  WheelScrollAnimationVector carried;
  double start = t;
  if (animation_ && !rev) {
    carried = remaining();
    start = std::min(t, lastSampleTime_.value_or(animation_->start));
  }
  Animation next;
  next.total = {std::clamp(a + carried.vertical, -1e9, 1e9), std::clamp(b + carried.horizontal, -1e9, 1e9)};
  next.start = start;
  if (!profile) {
    next.duration = std::max(d, 0.001);
  } else if (profile->isTouchCurve) {
    next.touchCurve = true;
    next.duration = std::max(d, 0.001);
  } else {
    next.friction = FrictionCurve::make(std::hypot(next.total.vertical, next.total.horizontal), *profile);
    next.duration = next.friction->baseTime + next.friction->tailTime;
  }
  animation_ = next;
  isInMomentumPhase_ = false;
  return rev;
}

namespace {
// x to the power q. The regular profiles drag linearly (q is 1), where the power is x itself: the
// same value without the library call, on every wheel notch.
double frictionPower(double x, double q) { return q == 1 ? x : std::pow(x, q); }
}  // namespace

WheelScrollInterpolator::FrictionCurve WheelScrollInterpolator::FrictionCurve::make(
    double distance, const WheelScrollAnimationProfile& p) {
  FrictionCurve c;
  c.distance = distance;
  c.profile = p;
  const double s = p.stopSpeed, k = p.dragCoefficient, n = p.dragExponent, q = 2 - n;
  double v = distance / p.baseDuration;
  if (v <= s) {
    c.speed = v;
    c.baseTime = p.baseDuration;
    c.tailTime = 0;
    return c;
  }
  const double sq = frictionPower(s, q);
  double g = (frictionPower(v, q) - sq) / (k * q);
  if (distance < g) {
    v = frictionPower(distance * k * q + sq, 1 / q);
    g = (frictionPower(v, q) - sq) / (k * q);
  }
  c.speed = v;
  c.baseTime = std::max(0.0, (distance - g) / v);
  c.tailTime = n == 1 ? std::log(v / s) / k : (std::pow(v, 1 - n) - std::pow(s, 1 - n)) / (k * (1 - n));
  return c;
}

double WheelScrollInterpolator::FrictionCurve::progress(double tau) const {
  if (tau >= baseTime + tailTime) return 1;
  if (tau <= baseTime) return std::max(0.0, tau * speed / distance);
  const double k = profile.dragCoefficient, n = profile.dragExponent, q = 2 - n;
  const double u = tau - baseTime;
  const double v = n == 1 ? speed * std::exp(-k * u)
                          : std::pow(std::max(0.0, std::pow(speed, 1 - n) - u * k * (1 - n)), 1 / (1 - n));
  const double travelled = baseTime * speed + (frictionPower(speed, q) - frictionPower(v, q)) / (k * q);
  return std::clamp(travelled / distance, 0.0, 1.0);
}

double wheelTouchCurveFraction(double x) {
  if (x >= 1) return 1;
  double lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    const double mid = (lo + hi) / 2;
    const double at = 1.5 * mid * mid - 0.5 * mid * mid * mid;
    if (x > at) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double s = (lo + hi) / 2;
  return 3 * s * s - 2 * s * s * s;
}

WheelScrollAnimationVector WheelScrollInterpolator::sample(double t) {
  if (!std::isfinite(t) || !animation_) return {};
  if (lastSampleTime_ && t < *lastSampleTime_) return {};
  Animation& anim = *animation_;
  const double elapsed = std::max(0.0, t - anim.start);
  // No animation plays longer than 1.5 s; a longer plan is played proportionally faster.
  const double played = anim.duration <= 1.5 ? anim.duration : 1.5;
  const double x = std::min(1.0, elapsed / played);
  const double tau = elapsed * anim.duration / played;
  double w;
  if (anim.touchCurve) {
    w = wheelTouchCurveFraction(x);
  } else if (!anim.friction) {
    w = 1 - (1 - x) * (1 - x) * (1 - x);
  } else {
    w = anim.friction->progress(tau);
  }
  const WheelScrollAnimationVector out{w * anim.total.vertical - anim.emitted.vertical,
                                       w * anim.total.horizontal - anim.emitted.horizontal};
  lastSampleTime_ = t;
  isInMomentumPhase_ = anim.friction && anim.friction->tailTime > 0 && tau >= anim.friction->baseTime;
  if (elapsed >= played) {
    animation_.reset();
  } else {
    anim.emitted = {w * anim.total.vertical, w * anim.total.horizontal};
  }
  return out;
}

void WheelScrollInterpolator::cancel() {
  animation_.reset();
  lastSampleTime_.reset();
  isInMomentumPhase_ = false;
}

}  // namespace corvane
