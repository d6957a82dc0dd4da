#pragma once
// How wheel scrolling feels: smoothness, trackpad simulation, per-application overrides and
// the gain that configured scroll actions apply from how fast notches arrive.

#include <optional>
#include <string>
#include <string_view>

#include "core/config/HardwareWheelSettings.h"
#include "core/config/ScrollSpec.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

enum class WheelSmoothness { off, regular, high };

template <>
struct EnumTraits<WheelSmoothness> {
  static constexpr std::string_view typeName = "WheelSmoothness";
  static constexpr std::array table{std::pair{WheelSmoothness::off, std::string_view("off")},
                                    std::pair{WheelSmoothness::regular, std::string_view("regular")},
                                    std::pair{WheelSmoothness::high, std::string_view("high")}};
};

struct ScrollExperienceSettings {
  WheelSmoothness smoothness = WheelSmoothness::regular;
  bool simulateTrackpad = false;
  bool automaticPrecision = false;

  // Trackpad simulation only takes effect at high smoothness.
  bool effectiveTrackpadSimulation() const { return simulateTrackpad && smoothness == WheelSmoothness::high; }
  // Seconds: 0 off, 0.18 regular, 0.22 high.
  double animationDuration() const;

  static ScrollExperienceSettings fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const ScrollExperienceSettings&) const = default;
};

struct ApplicationScrollOverride {
  static constexpr double defaultMultiplier = 1.0;

  ScrollExperienceSettings experience;
  bool isEnabled = true;
  std::optional<WheelReversalMode> reversalMode;
  bool modifierDirectionFollowsWheel = false;
  double verticalSpeedMultiplier = defaultMultiplier;
  double horizontalSpeedMultiplier = defaultMultiplier;
  std::optional<WheelScrollSpeed> unifiedSpeed;

  // Clamps both multipliers into 0.5...2.0 (a value that is no number becomes 1.0).
  static ApplicationScrollOverride make(ScrollExperienceSettings experience, double verticalSpeedMultiplier,
                                        double horizontalSpeedMultiplier,
                                        std::optional<WheelScrollSpeed> unifiedSpeed = std::nullopt,
                                        bool isEnabled = true,
                                        std::optional<WheelReversalMode> reversalMode = std::nullopt,
                                        bool modifierDirectionFollowsWheel = false);
  static double clampedMultiplier(double value);

  static ApplicationScrollOverride fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const ApplicationScrollOverride&) const = default;
};

namespace WheelAccelerationPolicy {
// The factor applied to a wheel-driven configured scroll; `inputInterval` is the time in
// seconds since the previous wheel input.
double gain(const ScrollSpec& spec, double inputInterval, std::optional<HardwareWheelMode> hardwareMode);
}  // namespace WheelAccelerationPolicy

}  // namespace corvane
