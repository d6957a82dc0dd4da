#include "core/config/CanvasPan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {
// Truncation or rounding into the signed 64-bit range: beyond it the nearest end, NaN 0.
int64_t saturated(double whole) {
  if (std::isnan(whole)) return 0;
  constexpr double upper = 9223372036854775808.0;  // 2^63
  if (whole >= upper) return std::numeric_limits<int64_t>::max();
  if (whole < -upper) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(whole);
}

uint64_t magnitude(int64_t v) {
  return v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
}
}  // namespace

CanvasPanStrategy canvasPanStrategy(const std::optional<std::string>& bundleIdentifier) {
  if (bundleIdentifier == "com.figma.Desktop" || bundleIdentifier == "org.blenderfoundation.blender") {
    return CanvasPanStrategy::middleButtonDrag;
  }
  return CanvasPanStrategy::spacePrimaryDrag;
}

CanvasPanReleaseOutcome CanvasPanActivation::release(int64_t button) {
  heldButtons.erase(button);
  return heldButtons.empty() ? CanvasPanReleaseOutcome::ended : CanvasPanReleaseOutcome::stillHeld;
}

MotionScrollActivation MotionScrollActivation::make(const std::set<int64_t>& buttons, bool startsLatched) {
  MotionScrollActivation a;
  a.activationButtons = buttons;
  if (!startsLatched) a.heldButtons = buttons;
  return a;
}

void MotionScrollActivation::recordMotion(int64_t dx, int64_t dy) {
  if (heldButtons.empty()) return;
  const uint64_t m = std::max(magnitude(dx), magnitude(dy));
  if (m == 0) return;
  const uint64_t room = std::numeric_limits<uint64_t>::max() - accumulatedPointerDistance;
  accumulatedPointerDistance = m > room ? std::numeric_limits<uint64_t>::max() : accumulatedPointerDistance + m;
  movedWhileHeld = accumulatedPointerDistance >= latchMovementThreshold;
}

MotionScrollReleaseOutcome MotionScrollActivation::release(int64_t button) {
  if (heldButtons.erase(button) == 0) {
    return heldButtons.empty() ? MotionScrollReleaseOutcome::ended : MotionScrollReleaseOutcome::stillHeld;
  }
  if (!heldButtons.empty()) return MotionScrollReleaseOutcome::stillHeld;
  return movedWhileHeld ? MotionScrollReleaseOutcome::ended : MotionScrollReleaseOutcome::latched;
}

ScrollMotionVector motionVector(const ScrollSpec& spec, int64_t pointerDeltaX, int64_t pointerDeltaY) {
  if (spec.direction != ScrollDirection::autoDirection) return {};
  const double factor = spec.speed <= 0 ? 0 : std::min(spec.speed, 20.0) / 4.02;
  ScrollMotionVector v;
  v.vertical = spec.behavior == ScrollBehavior::horizontalOnly ? 0 : -static_cast<double>(pointerDeltaY) * factor;
  v.horizontal = spec.behavior == ScrollBehavior::verticalOnly ? 0 : -static_cast<double>(pointerDeltaX) * factor;
  if (spec.reverseDirection) v = {-v.vertical, -v.horizontal};
  return v;
}

ScrollMotionDelta motionDelta(const ScrollSpec& spec, int64_t pointerDeltaX, int64_t pointerDeltaY) {
  const ScrollMotionVector v = motionVector(spec, pointerDeltaX, pointerDeltaY);
  return {saturated(std::round(v.vertical)), saturated(std::round(v.horizontal))};
}

ScrollMotionDelta MotionScrollPixelAccumulator::consume(const ScrollMotionVector& vector) {
  auto axis = [](double component, double& remainder) {
    const double total = component + remainder;
    const int64_t whole = std::isfinite(total) ? saturated(std::trunc(total)) : 0;
    remainder = remainder + (component - static_cast<double>(whole));
    return whole;
  };
  const int64_t vertical = axis(vector.vertical, verticalRemainder);
  const int64_t horizontal = axis(vector.horizontal, horizontalRemainder);
  return {vertical, horizontal};
}

}  // namespace corvane
