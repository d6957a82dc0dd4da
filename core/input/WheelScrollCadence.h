#pragma once
// How far one wheel tick scrolls: the rhythm of the ticks (bursts and swipes), the distance per
// tick from speed, smoothness, input mode, cadence and display size, the extra gain of repeated
// fast bursts, and the carry of fractional distances between events.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/config/ScrollExperienceSettings.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

enum class WheelScrollInputMode { normal, quick, precise };

template <>
struct EnumTraits<WheelScrollInputMode> {
  static constexpr std::string_view typeName = "WheelScrollInputMode";
  static constexpr std::array table{
      std::pair{WheelScrollInputMode::normal, std::string_view("normal")},
      std::pair{WheelScrollInputMode::quick, std::string_view("quick")},
      std::pair{WheelScrollInputMode::precise, std::string_view("precise")},
  };
};

struct WheelScrollOutputOptions {
  WheelScrollInputMode inputMode = WheelScrollInputMode::normal;
  bool magnification = false;
  bool wheelZoom = false;

  bool animates(const ScrollExperienceSettings& settings) const;
  bool sendsGesturePhases(const ScrollExperienceSettings& settings) const;
  WheelSmoothness dynamicsSmoothness(const ScrollExperienceSettings& settings) const;

  bool operator==(const WheelScrollOutputOptions&) const = default;
};

struct WheelScrollCadence {
  std::optional<double> previous;
  int sign = 0;
  std::array<double, 3> intervals{0, 0, 0};
  int count = 0;
  int index = 0;
  int ticks = 0;
  int sequenceTicks = 0;
  double sequenceStart = 0;
  int swipes = 0;

  // The mean interval of the current burst, or nothing for the first tick of a burst.
  std::optional<double> record(double at, int sign, WheelSmoothness smoothness, bool automaticPrecision,
                               WheelScrollInputMode inputMode, bool magnification);

  bool operator==(const WheelScrollCadence&) const = default;
};

namespace WheelScrollDistancePolicy {
// Pixels per tick; nothing means the system's own distance applies.
std::optional<double> pixels(WheelScrollSpeed speed, WheelSmoothness smoothness, bool automaticPrecision,
                             WheelScrollInputMode inputMode, bool magnification, std::optional<double> interval,
                             double displayPixels, bool horizontal);
double burstGain(int swipes, WheelSmoothness smoothness, WheelScrollInputMode inputMode, bool magnification);
}  // namespace WheelScrollDistancePolicy

struct WheelScrollFractionalAccumulator {
  double line = 0;
  double point = 0;
  double fixed = 0;

  // Channel 0 = line delta, 1 = point delta, any other = fixed-point delta. Takes magnitudes.
  int64_t consume(double value, int channel);

  bool operator==(const WheelScrollFractionalAccumulator&) const = default;
};

namespace WheelMagnificationActivationPolicy {
bool needsActivation(const std::optional<std::string>& bundleIdentifier);
double initialChangedAmount(double x);
}  // namespace WheelMagnificationActivationPolicy

}  // namespace corvane
