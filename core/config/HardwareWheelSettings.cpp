#include "core/config/HardwareWheelSettings.h"

#include <algorithm>
#include <cmath>

namespace corvane {

HardwareWheelSettings HardwareWheelSettings::make(HardwareWheelModePreference preferredMode, bool smartShiftEnabled,
                                                  int64_t threshold, bool managesAutomaticSwitch) {
  HardwareWheelSettings s;
  s.preferredMode = preferredMode;
  s.smartShiftEnabled = smartShiftEnabled;
  s.threshold = static_cast<int>(std::clamp<int64_t>(threshold, thresholdRange.lowerBound, thresholdRange.upperBound));
  s.managesAutomaticSwitch = managesAutomaticSwitch;
  return s;
}

std::optional<bool> HardwareWheelSettings::appliedSmartShiftEnabled() const {
  if (preferredMode == HardwareWheelModePreference::freeSpin && !managesAutomaticSwitch) return std::nullopt;
  return smartShiftEnabled;
}

std::optional<int> HardwareWheelSettings::appliedThreshold() const {
  if (preferredMode == HardwareWheelModePreference::freeSpin && !managesAutomaticSwitch) return std::nullopt;
  return threshold;
}

bool HardwareWheelSettings::thresholdIsRecommended() const {
  return recommendedThresholdRange.contains(threshold);
}

int HardwareWheelSettings::switchingPercent() const {
  const int clamped = recommendedThresholdRange.clamped(threshold);
  const double fraction = static_cast<double>(clamped - recommendedThresholdRange.lowerBound) / 42.0;
  return static_cast<int>(std::round(fraction * 100.0));
}

int HardwareWheelSettings::thresholdForSwitchingPercent(int64_t percent) {
  const int64_t clamped = std::clamp<int64_t>(percent, 0, 100);
  return static_cast<int>(std::round(static_cast<double>(clamped) / 100.0 * 42.0)) + recommendedThresholdRange.lowerBound;
}

int HardwareWheelSettings::recommendedThreshold(std::optional<int64_t> value) {
  if (!value) return defaultThreshold;
  return static_cast<int>(std::clamp<int64_t>(*value, recommendedThresholdRange.lowerBound, recommendedThresholdRange.upperBound));
}

HardwareWheelSettings HardwareWheelSettings::fromJson(const JsonIn& in) {
  in.requireObject();
  // One statement per key, in the stated order: the first bad key is the one reported.
  const auto preferredMode = in.value("preferredMode", HardwareWheelModePreference::unchanged);
  const auto smartShiftEnabled = in.value("smartShiftEnabled", true);
  const auto threshold = in.value<int64_t>("threshold", defaultThreshold);
  const auto managesAutomaticSwitch = in.value("managesAutomaticSwitch", false);
  return make(preferredMode, smartShiftEnabled, threshold, managesAutomaticSwitch);
}

Json HardwareWheelSettings::toJson() const {
  return Json{{"preferredMode", corvane::toJson(preferredMode)},
              {"smartShiftEnabled", smartShiftEnabled},
              {"threshold", threshold},
              {"managesAutomaticSwitch", managesAutomaticSwitch}};
}

}  // namespace corvane
