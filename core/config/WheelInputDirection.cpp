#include "core/config/WheelInputDirection.h"

namespace corvane {

int controlID(WheelInputDirection d) {
  switch (d) {
    case WheelInputDirection::verticalUp: return 101;
    case WheelInputDirection::verticalDown: return 102;
    case WheelInputDirection::horizontalLeft: return 31;
    case WheelInputDirection::horizontalRight: return 32;
  }
  return 0;
}

ScrollDirection defaultScrollDirection(WheelInputDirection d) {
  switch (d) {
    case WheelInputDirection::verticalUp: return ScrollDirection::up;
    case WheelInputDirection::verticalDown: return ScrollDirection::down;
    case WheelInputDirection::horizontalLeft: return ScrollDirection::left;
    case WheelInputDirection::horizontalRight: return ScrollDirection::right;
  }
  return ScrollDirection::up;
}

std::string titleKey(WheelInputDirection d) { return "wheel.direction." + std::string(rawValue(d)); }

bool isVertical(WheelInputDirection d) {
  return d == WheelInputDirection::verticalUp || d == WheelInputDirection::verticalDown;
}

WheelInputDirection oppositeHorizontal(WheelInputDirection d) {
  switch (d) {
    case WheelInputDirection::horizontalLeft: return WheelInputDirection::horizontalRight;
    case WheelInputDirection::horizontalRight: return WheelInputDirection::horizontalLeft;
    case WheelInputDirection::verticalUp:
    case WheelInputDirection::verticalDown: return d;
  }
  return d;
}

}  // namespace corvane

namespace corvane::wheel_direction {

std::optional<WheelInputDirection> directionForControlID(int64_t id) {
  for (WheelInputDirection d : allCases<WheelInputDirection>()) {
    if (controlID(d) == id) return d;
  }
  return std::nullopt;
}

namespace {
// |x| without overflow for the most negative value.
uint64_t magnitude(int64_t x) { return x < 0 ? uint64_t(0) - static_cast<uint64_t>(x) : static_cast<uint64_t>(x); }
}  // namespace

std::optional<WheelInputDirection> resolve(int64_t verticalDelta, int64_t horizontalDelta,
                                           std::optional<WheelInputDirection> observedHorizontalDirection) {
  if (verticalDelta == 0 && horizontalDelta == 0) return std::nullopt;
  if (verticalDelta != 0 && magnitude(verticalDelta) >= magnitude(horizontalDelta)) {
    return verticalDelta > 0 ? WheelInputDirection::verticalUp : WheelInputDirection::verticalDown;
  }
  if (observedHorizontalDirection && !isVertical(*observedHorizontalDirection)) return observedHorizontalDirection;
  return horizontalDelta > 0 ? WheelInputDirection::horizontalLeft : WheelInputDirection::horizontalRight;
}

std::optional<WheelInputDirection> directionForHIDPPThumbWheelRotation(int16_t rotation,
                                                                       WheelInputDirection positiveDirection) {
  if (rotation == 0 || isVertical(positiveDirection)) return std::nullopt;
  if (rotation < 0) return positiveDirection;
  return oppositeHorizontal(positiveDirection);
}

}  // namespace corvane::wheel_direction

namespace corvane::thumb_wheel_calibration {

std::optional<ThumbWheelDirectionCalibration> calibrationForPhysicalLeftRawDirection(WheelInputDirection raw) {
  switch (raw) {
    case WheelInputDirection::horizontalLeft: return ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft;
    case WheelInputDirection::horizontalRight: return ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft;
    case WheelInputDirection::verticalUp:
    case WheelInputDirection::verticalDown: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace corvane::thumb_wheel_calibration

namespace corvane {

WheelInputDirection resolvedDirection(ThumbWheelDirectionCalibration calibration, WheelInputDirection raw) {
  if (calibration == ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft && !isVertical(raw)) {
    return oppositeHorizontal(raw);
  }
  return raw;
}

}  // namespace corvane
