#pragma once
// The four directions a wheel can be turned or tilted, each mapped like a button under a fixed
// control number, and the per-device calibration of which raw thumb-wheel side is physical left.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/ScrollSpec.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class WheelInputDirection { verticalUp, verticalDown, horizontalLeft, horizontalRight };

template <>
struct EnumTraits<WheelInputDirection> {
  static constexpr std::string_view typeName = "WheelInputDirection";
  static constexpr std::array table{
      std::pair{WheelInputDirection::verticalUp, std::string_view("verticalUp")},
      std::pair{WheelInputDirection::verticalDown, std::string_view("verticalDown")},
      std::pair{WheelInputDirection::horizontalLeft, std::string_view("horizontalLeft")},
      std::pair{WheelInputDirection::horizontalRight, std::string_view("horizontalRight")}};
};

// The button number under which the direction is mapped: 101, 102, 31, 32.
int controlID(WheelInputDirection d);
ScrollDirection defaultScrollDirection(WheelInputDirection d);
// "wheel.direction." + raw value.
std::string titleKey(WheelInputDirection d);
bool isVertical(WheelInputDirection d);
// Left and right swapped; vertical directions unchanged.
WheelInputDirection oppositeHorizontal(WheelInputDirection d);

namespace wheel_direction {
using corvane::controlID;
using corvane::defaultScrollDirection;
using corvane::isVertical;
using corvane::oppositeHorizontal;
using corvane::titleKey;

std::optional<WheelInputDirection> directionForControlID(int64_t controlID);
// The direction of one wheel event; a tie goes to vertical.
std::optional<WheelInputDirection> resolve(int64_t verticalDelta, int64_t horizontalDelta,
                                           std::optional<WheelInputDirection> observedHorizontalDirection);
// A negative rotation yields `positiveDirection`, a positive one its opposite.
std::optional<WheelInputDirection> directionForHIDPPThumbWheelRotation(int16_t rotation,
                                                                       WheelInputDirection positiveDirection);

}  // namespace wheel_direction

enum class ThumbWheelDirectionCalibration { rawLeftIsPhysicalLeft, rawRightIsPhysicalLeft };

template <>
struct EnumTraits<ThumbWheelDirectionCalibration> {
  static constexpr std::string_view typeName = "ThumbWheelDirectionCalibration";
  static constexpr std::array table{
      std::pair{ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft, std::string_view("rawLeftIsPhysicalLeft")},
      std::pair{ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft, std::string_view("rawRightIsPhysicalLeft")}};
};

WheelInputDirection resolvedDirection(ThumbWheelDirectionCalibration calibration, WheelInputDirection raw);

namespace thumb_wheel_calibration {

// From the raw direction reported while the user turned the wheel physically left.
std::optional<ThumbWheelDirectionCalibration> calibrationForPhysicalLeftRawDirection(WheelInputDirection raw);
using corvane::resolvedDirection;

}  // namespace thumb_wheel_calibration

}  // namespace corvane
