#pragma once
// The hardware wheel mode of mice whose main wheel switches between ratchet and free spin,
// with automatic switching (SmartShift) above a threshold: the user's wish, the device's
// report and the outcome of asking the device.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/foundation/ClosedRange.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/HardwareFeatureStatus.h"

namespace corvane {

enum class HardwareWheelMode { ratchet, freeSpin };
enum class HardwareWheelModePreference { unchanged, ratchet, freeSpin };

template <>
struct EnumTraits<HardwareWheelMode> {
  static constexpr std::string_view typeName = "HardwareWheelMode";
  static constexpr std::array table{std::pair{HardwareWheelMode::ratchet, std::string_view("ratchet")},
                                    std::pair{HardwareWheelMode::freeSpin, std::string_view("freeSpin")}};
};
template <>
struct EnumTraits<HardwareWheelModePreference> {
  static constexpr std::string_view typeName = "HardwareWheelModePreference";
  static constexpr std::array table{std::pair{HardwareWheelModePreference::unchanged, std::string_view("unchanged")},
                                    std::pair{HardwareWheelModePreference::ratchet, std::string_view("ratchet")},
                                    std::pair{HardwareWheelModePreference::freeSpin, std::string_view("freeSpin")}};
};

struct HardwareWheelSettings {
  static constexpr int defaultThreshold = 20;
  // 255 is the device's value for SmartShift off, so the usable range stops at 254.
  static constexpr ClosedRange<int> thresholdRange{1, 254};
  static constexpr ClosedRange<int> recommendedThresholdRange{8, 50};

  HardwareWheelModePreference preferredMode = HardwareWheelModePreference::unchanged;
  bool smartShiftEnabled = true;
  int threshold = defaultThreshold;
  bool managesAutomaticSwitch = false;

  // Clamps the threshold into 1...254.
  static HardwareWheelSettings make(HardwareWheelModePreference preferredMode, bool smartShiftEnabled, int64_t threshold,
                                    bool managesAutomaticSwitch);

  // Absent when free spin is preferred and the automatic switch is left as the device has it.
  std::optional<bool> appliedSmartShiftEnabled() const;
  std::optional<int> appliedThreshold() const;
  bool thresholdIsRecommended() const;
  // The threshold as a 0...100 position across the recommended range.
  int switchingPercent() const;
  static int thresholdForSwitchingPercent(int64_t percent);
  static int recommendedThreshold(std::optional<int64_t> value);

  static HardwareWheelSettings fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const HardwareWheelSettings&) const = default;
};

// What a device reports; not stored.
struct HardwareWheelState {
  HardwareWheelMode mode = HardwareWheelMode::ratchet;
  bool smartShiftEnabled = false;
  int threshold = 0;
  int defaultThreshold = 0;

  bool operator==(const HardwareWheelState&) const = default;
};

// The outcome of reading or writing a device's wheel mode.
using HardwareWheelStatus = HardwareFeatureStatus<HardwareWheelState>;

}  // namespace corvane
