#pragma once
// The payload of a configured scroll action: direction, the wheel-gain parameters and the
// shape of motion scrolling.

#include <string_view>

#include "core/config/ModifierSet.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class ScrollDirection { autoDirection, up, down, left, right };
enum class ScrollMode { acceleration, linear };
enum class ScrollBehavior { verticalAndHorizontal, verticalOnly, horizontalOnly };
enum class ScrollInputMode { mouse, trackball };

template <>
struct EnumTraits<ScrollDirection> {
  static constexpr std::string_view typeName = "ScrollDirection";
  static constexpr std::array table{std::pair{ScrollDirection::autoDirection, std::string_view("auto")},
                                    std::pair{ScrollDirection::up, std::string_view("up")},
                                    std::pair{ScrollDirection::down, std::string_view("down")},
                                    std::pair{ScrollDirection::left, std::string_view("left")},
                                    std::pair{ScrollDirection::right, std::string_view("right")}};
};
template <>
struct EnumTraits<ScrollMode> {
  static constexpr std::string_view typeName = "ScrollMode";
  static constexpr std::array table{std::pair{ScrollMode::acceleration, std::string_view("acceleration")},
                                    std::pair{ScrollMode::linear, std::string_view("linear")}};
};
template <>
struct EnumTraits<ScrollBehavior> {
  static constexpr std::string_view typeName = "ScrollBehavior";
  static constexpr std::array table{
      std::pair{ScrollBehavior::verticalAndHorizontal, std::string_view("verticalAndHorizontal")},
      std::pair{ScrollBehavior::verticalOnly, std::string_view("verticalOnly")},
      std::pair{ScrollBehavior::horizontalOnly, std::string_view("horizontalOnly")}};
};
template <>
struct EnumTraits<ScrollInputMode> {
  static constexpr std::string_view typeName = "ScrollInputMode";
  static constexpr std::array table{std::pair{ScrollInputMode::mouse, std::string_view("mouse")},
                                    std::pair{ScrollInputMode::trackball, std::string_view("trackball")}};
};

struct ScrollSpec {
  static constexpr double defaultAcceleration = 0.3125;
  static constexpr double defaultSensitivity = 0.0;
  // The neutral speed: motion scrolling divides by it, so the default gives a factor of 1.
  static constexpr double defaultSpeed = 4.02;

  ScrollDirection direction = ScrollDirection::autoDirection;
  ScrollMode mode = ScrollMode::acceleration;
  ModifierSet modifiers;
  double acceleration = defaultAcceleration;
  double sensitivity = defaultSensitivity;
  ScrollBehavior behavior = ScrollBehavior::verticalAndHorizontal;
  ScrollInputMode inputMode = ScrollInputMode::mouse;
  double speed = defaultSpeed;
  bool reverseDirection = false;

  // Clamps acceleration to 0...20, sensitivity to -1...1 and speed to 0...20, infinite values
  // included; a value that is no number becomes the field's default (it would pass the clamp and
  // make every later save fail).
  static ScrollSpec make(ScrollDirection direction, ScrollMode mode, ModifierSet modifiers, double acceleration,
                         double sensitivity, ScrollBehavior behavior, ScrollInputMode inputMode, double speed,
                         bool reverseDirection);
  // The default scroll payload with the given direction.
  static ScrollSpec withDirection(ScrollDirection direction);

  static double clampedAcceleration(double value);
  static double clampedSensitivity(double value);
  static double clampedSpeed(double value);

  static ScrollSpec fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const ScrollSpec&) const = default;
};

}  // namespace corvane
