#include "core/input/CursorMotionEngine.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
constexpr double kNominalInterval = 0.008;

// Half away from zero.
double cursorRoundHalfAway(double v) { return std::round(v); }
}  // namespace

FractionalDeltaAccumulator::Output FractionalDeltaAccumulator::accumulate(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    reset();
    return {};
  }
  // 2^63 - 2048 is the largest double below 2^63, so the truncation always fits.
  constexpr double limit = 9223372036854773760.0;
  double sx = std::clamp(x + remainderX, -limit, limit);
  double sy = std::clamp(y + remainderY, -limit, limit);
  double wx = std::trunc(sx);
  double wy = std::trunc(sy);
  remainderX = sx - wx;
  remainderY = sy - wy;
  return {static_cast<int64_t>(wx), static_cast<int64_t>(wy)};
}

CursorMotionSample CursorMotionEngine::process(int64_t rawX, int64_t rawY, double timestamp,
                                               const CursorSettings& settings) {
  if (!std::isfinite(timestamp)) timestamp = previousTimestamp ? *previousTimestamp + kNominalInterval : kNominalInterval;
  double interval = kNominalInterval;
  if (previousTimestamp) {
    interval = timestamp - *previousTimestamp;
    if (interval <= 0 || interval > resetInterval) {
      smoothedVelocity = 0;
      accumulator.reset();
      interval = kNominalInterval;
    }
  }
  previousTimestamp = timestamp;

  CursorMotionSample s;
  s.rawX = rawX;
  s.rawY = rawY;
  s.deltaTime = std::min(maximumDeltaTime, std::max(minimumDeltaTime, interval));
  s.velocity = std::hypot(static_cast<double>(rawX), static_cast<double>(rawY)) / s.deltaTime;
  double factor = 1 - std::exp(-s.deltaTime / smoothingTimeConstant);
  double smoothed = (s.velocity - smoothedVelocity) * factor + smoothedVelocity;
  if (!std::isfinite(smoothed)) smoothed = 0;
  smoothedVelocity = smoothed;
  s.smoothedVelocity = smoothed;
  s.sensitivityGain = settings.sensitivityGain();
  s.accelerationGain = settings.mode == CursorMode::custom
                           ? CursorAccelerationCurve::gain(smoothed, settings.accelerationStrength())
                           : 1;
  s.finalGain = std::min(maximumFinalGain, std::max(minimumFinalGain, s.sensitivityGain * s.accelerationGain));
  auto out = accumulator.accumulate(static_cast<double>(rawX) * s.finalGain, static_cast<double>(rawY) * s.finalGain);
  // Output is clamped; the remainder stays as the accumulator left it.
  s.outputX = std::clamp(out.x, -maximumOutputDelta, maximumOutputDelta);
  s.outputY = std::clamp(out.y, -maximumOutputDelta, maximumOutputDelta);
  return s;
}

double CursorAccelerationCurve::gain(double velocity, double strength) {
  if (!std::isfinite(velocity) || !std::isfinite(strength) || !(strength > 0)) return 1;
  double excess = std::max(0.0, velocity - velocityThreshold);
  double ramp = 1 - std::exp(-excess / velocityScale);
  double g = 1 + std::min(strength, maximumGain - 1) * ramp;
  return std::clamp(g, 1.0, maximumGain);
}

std::optional<CursorEventDeltaResolver::Delta> CursorEventDeltaResolver::resolve(
    int64_t fieldX, int64_t fieldY, double currentX, double currentY, std::optional<double> previousX,
    std::optional<double> previousY) {
  if (fieldX != 0 || fieldY != 0) return Delta{fieldX, fieldY};
  if (!previousX || !previousY) return std::nullopt;
  if (!std::isfinite(currentX) || !std::isfinite(currentY) || !std::isfinite(*previousX) ||
      !std::isfinite(*previousY)) {
    return std::nullopt;
  }
  double dx = cursorRoundHalfAway(currentX - *previousX);
  double dy = cursorRoundHalfAway(currentY - *previousY);
  // Bound checked in double, before any conversion can overflow.
  const double bound = static_cast<double>(maximumPositionFallbackDelta);
  if (std::abs(dx) > bound || std::abs(dy) > bound) return std::nullopt;
  if (dx == 0 && dy == 0) return std::nullopt;
  return Delta{static_cast<int64_t>(dx), static_cast<int64_t>(dy)};
}

bool CursorEventSource::shouldProcess(CursorEventKind kind, int64_t marker, const CursorSettings& settings) {
  return settings.mode != CursorMode::system && kind != CursorEventKind::unsupported && marker != syntheticMarker;
}

std::optional<int> CursorTimestampMatcher::closestIndex(const std::vector<double>& timestamps, double near,
                                                        double maximumDifference) {
  if (!std::isfinite(near) || !std::isfinite(maximumDifference) || maximumDifference < 0) return std::nullopt;
  std::optional<int> best;
  double bestDistance = 0;
  for (size_t i = 0; i < timestamps.size(); ++i) {
    double t = timestamps[i];
    if (!std::isfinite(t)) continue;
    double d = std::abs(near - t);
    if (d > maximumDifference) continue;
    if (!best || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace corvane
