#include "core/config/ScrollSpec.h"

#include <cmath>

namespace corvane {

double ScrollSpec::clampedAcceleration(double value) {
  if (std::isnan(value)) return defaultAcceleration;
  if (value <= 0) value = 0;
  if (value > 20) value = 20;
  return value;
}

double ScrollSpec::clampedSensitivity(double value) {
  if (std::isnan(value)) return defaultSensitivity;
  if (value <= -1) value = -1;
  if (value > 1) value = 1;
  return value;
}

double ScrollSpec::clampedSpeed(double value) {
  if (std::isnan(value)) return defaultSpeed;
  if (value <= 0) value = 0;
  if (value > 20) value = 20;
  return value;
}

ScrollSpec ScrollSpec::make(ScrollDirection direction, ScrollMode mode, ModifierSet modifiers, double acceleration,
                            double sensitivity, ScrollBehavior behavior, ScrollInputMode inputMode, double speed,
                            bool reverseDirection) {
  ScrollSpec s;
  s.direction = direction;
  s.mode = mode;
  s.modifiers = modifiers;
  s.acceleration = clampedAcceleration(acceleration);
  s.sensitivity = clampedSensitivity(sensitivity);
  s.behavior = behavior;
  s.inputMode = inputMode;
  s.speed = clampedSpeed(speed);
  s.reverseDirection = reverseDirection;
  return s;
}

ScrollSpec ScrollSpec::withDirection(ScrollDirection direction) {
  ScrollSpec s;
  s.direction = direction;
  return s;
}

ScrollSpec ScrollSpec::fromJson(const JsonIn& in) {
  in.requireObject();
  // One statement per key, in the stated order (a call's arguments are evaluated in an order of
  // the compiler's choosing): the first bad key is the one reported.
  const auto direction = in.required<ScrollDirection>("direction");
  const auto mode = in.value("mode", ScrollMode::acceleration);
  const auto modifiers = in.value("modifiers", ModifierSet());
  const double acceleration = in.value("acceleration", defaultAcceleration);
  const double sensitivity = in.value("sensitivity", defaultSensitivity);
  const auto behavior = in.value("behavior", ScrollBehavior::verticalAndHorizontal);
  const auto inputMode = in.value("inputMode", ScrollInputMode::mouse);
  const double speed = in.value("speed", defaultSpeed);
  const bool reverseDirection = in.value("reverseDirection", false);
  return make(direction, mode, modifiers, acceleration, sensitivity, behavior, inputMode, speed, reverseDirection);
}

Json ScrollSpec::toJson() const {
  Json o = Json::object();
  o["direction"] = corvane::toJson(direction);
  o["mode"] = corvane::toJson(mode);
  o["modifiers"] = modifiers.toJson();
  o["acceleration"] = corvane::toJson(acceleration);
  o["sensitivity"] = corvane::toJson(sensitivity);
  o["behavior"] = corvane::toJson(behavior);
  o["inputMode"] = corvane::toJson(inputMode);
  o["speed"] = corvane::toJson(speed);
  o["reverseDirection"] = reverseDirection;
  return o;
}

}  // namespace corvane
