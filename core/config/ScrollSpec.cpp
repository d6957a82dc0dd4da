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
  return make(in.required<ScrollDirection>("direction"), in.value("mode", ScrollMode::acceleration),
              in.value("modifiers", ModifierSet()), in.value("acceleration", defaultAcceleration),
              in.value("sensitivity", defaultSensitivity), in.value("behavior", ScrollBehavior::verticalAndHorizontal),
              in.value("inputMode", ScrollInputMode::mouse), in.value("speed", defaultSpeed),
              in.value("reverseDirection", false));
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
