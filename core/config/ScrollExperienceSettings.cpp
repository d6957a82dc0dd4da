#include "core/config/ScrollExperienceSettings.h"

#include <algorithm>
#include <cmath>

#include "core/config/PhysicalWheelSettings.h"

namespace corvane {

double ScrollExperienceSettings::animationDuration() const {
  switch (smoothness) {
    case WheelSmoothness::off: return 0.0;
    case WheelSmoothness::regular: return 0.18;
    case WheelSmoothness::high: return 0.22;
  }
  return 0.0;
}

ScrollExperienceSettings ScrollExperienceSettings::fromJson(const JsonIn& in) {
  in.requireObject();
  ScrollExperienceSettings s;
  s.smoothness = in.value("smoothness", WheelSmoothness::regular);
  s.simulateTrackpad = in.value("simulateTrackpad", false);
  s.automaticPrecision = in.value("automaticPrecision", false);
  return s;
}

Json ScrollExperienceSettings::toJson() const {
  return Json{{"smoothness", corvane::toJson(smoothness)},
              {"simulateTrackpad", simulateTrackpad},
              {"automaticPrecision", automaticPrecision}};
}

double ApplicationScrollOverride::clampedMultiplier(double value) {
  // The same speed range as the wheel's own axes.
  return WheelAxisSettings::clampedSpeed(value);
}

ApplicationScrollOverride ApplicationScrollOverride::make(ScrollExperienceSettings experience,
                                                          double verticalSpeedMultiplier,
                                                          double horizontalSpeedMultiplier,
                                                          std::optional<WheelScrollSpeed> unifiedSpeed, bool isEnabled,
                                                          std::optional<WheelReversalMode> reversalMode,
                                                          bool modifierDirectionFollowsWheel) {
  ApplicationScrollOverride o;
  o.experience = experience;
  o.isEnabled = isEnabled;
  o.reversalMode = reversalMode;
  o.modifierDirectionFollowsWheel = modifierDirectionFollowsWheel;
  o.verticalSpeedMultiplier = clampedMultiplier(verticalSpeedMultiplier);
  o.horizontalSpeedMultiplier = clampedMultiplier(horizontalSpeedMultiplier);
  o.unifiedSpeed = unifiedSpeed;
  return o;
}

ApplicationScrollOverride ApplicationScrollOverride::fromJson(const JsonIn& in) {
  in.requireObject();
  // One statement per key, in the order of the fields: the first bad key is the one reported.
  const auto experience = in.value("experience", ScrollExperienceSettings{});
  const auto isEnabled = in.value("isEnabled", true);
  const auto reversalMode = in.optional<WheelReversalMode>("reversalMode");
  const auto modifierDirectionFollowsWheel = in.value("modifierDirectionFollowsWheel", false);
  const auto verticalSpeedMultiplier = in.value("verticalSpeedMultiplier", defaultMultiplier);
  const auto horizontalSpeedMultiplier = in.value("horizontalSpeedMultiplier", defaultMultiplier);
  const auto unifiedSpeed = in.optional<WheelScrollSpeed>("unifiedSpeed");
  return make(experience, verticalSpeedMultiplier, horizontalSpeedMultiplier, unifiedSpeed, isEnabled, reversalMode,
              modifierDirectionFollowsWheel);
}

Json ApplicationScrollOverride::toJson() const {
  Json o = Json::object();
  o["experience"] = experience.toJson();
  o["isEnabled"] = isEnabled;
  putOptional(o, "reversalMode", reversalMode);
  o["modifierDirectionFollowsWheel"] = modifierDirectionFollowsWheel;
  o["verticalSpeedMultiplier"] = corvane::toJson(verticalSpeedMultiplier);
  o["horizontalSpeedMultiplier"] = corvane::toJson(horizontalSpeedMultiplier);
  putOptional(o, "unifiedSpeed", unifiedSpeed);
  return o;
}

namespace WheelAccelerationPolicy {

double gain(const ScrollSpec& spec, double inputInterval, std::optional<HardwareWheelMode> hardwareMode) {
  const double sensitivity = ScrollSpec::clampedSensitivity(spec.sensitivity);
  const double base = std::pow(2.0, sensitivity);
  if (spec.mode == ScrollMode::linear || hardwareMode == HardwareWheelMode::freeSpin) return base;
  double ramp = (0.12 - inputInterval) / 0.105;
  // An unknown interval gives no acceleration rather than a NaN gain.
  if (std::isnan(ramp)) ramp = 0;
  ramp = std::clamp(ramp, 0.0, 1.0);
  const double boost = ScrollSpec::clampedAcceleration(spec.acceleration);
  return std::clamp(base * (boost * ramp + 1.0), 0.05, 20.0);
}

}  // namespace WheelAccelerationPolicy

}  // namespace corvane
