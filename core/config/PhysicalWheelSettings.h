#pragma once
// Per-device (or per-application override) speed and reversal of both wheel axes, applied to
// integer wheel deltas; and main-wheel reversal expressed as a pair of plain wheel mappings.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/config/MouseMapping.h"
#include "core/config/ScrollSpec.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/ClosedRange.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

struct WheelAxisSettings {
  static constexpr ClosedRange<double> speedRange{0.5, 2.0};
  static constexpr double defaultSpeed = 1.0;

  double speedMultiplier = defaultSpeed;
  bool isReversed = false;

  // Clamps the multiplier into 0.5...2.0; a value that is no number becomes 1.0.
  static WheelAxisSettings make(double speedMultiplier, bool isReversed);
  static double clampedSpeed(double value);

  static WheelAxisSettings fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const WheelAxisSettings&) const = default;
};

struct PhysicalWheelSettings {
  WheelAxisSettings vertical;
  WheelAxisSettings horizontal;
  std::optional<WheelScrollSpeed> unifiedSpeed;
  bool usesUnifiedReversal = false;
  bool modifierDirectionFollowsWheel = false;

  WheelReversalMode reversalMode() const;
  PhysicalWheelSettings settingReversalMode(WheelReversalMode mode) const;
  PhysicalWheelSettings settingUnifiedReversal(bool reversed) const;
  PhysicalWheelSettings settingUnifiedSpeed(WheelScrollSpeed speed) const;
  const WheelAxisSettings& settings(WheelInputDirection direction) const;
  // The mapped direction (or the input's own), flipped when the input's axis is reversed.
  ScrollDirection outputDirection(WheelInputDirection direction, std::optional<ScrollDirection> mappedDirection) const;

  static PhysicalWheelSettings fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const PhysicalWheelSettings&) const = default;
};

namespace PhysicalWheelDeltaTransform {
// Scales a wheel delta; a non-zero delta never shrinks to 0, an unusable gain gives 0.
int64_t apply(int64_t delta, double gain, bool isReversed);
}  // namespace PhysicalWheelDeltaTransform

namespace MainWheelReverseRules {
bool isReversed(const std::vector<MouseMapping>& mappings);
bool canSetReversed(const std::vector<MouseMapping>& mappings);
std::vector<MouseMapping> applying(bool reversed, std::vector<MouseMapping> mappings);
}  // namespace MainWheelReverseRules

}  // namespace corvane
