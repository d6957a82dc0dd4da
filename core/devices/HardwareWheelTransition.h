#pragma once
// Decisions around the hardware wheel settings of SmartShift wheels (HID++ 0x2110/0x2111):
// what to write now, when to keep and give back the device's own state, whether a state
// already satisfies settings, whether the controls may be shown, and the payload codec.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/config/HardwareWheelSettings.h"

namespace corvane {

struct HardwareWheelTransitionPlan {
  std::optional<HardwareWheelSettings> target;
  std::optional<HardwareWheelState> snapshot;
  bool clearsSnapshotAfterSuccess = false;

  bool operator==(const HardwareWheelTransitionPlan&) const = default;
};

namespace HardwareWheelTransitionPlanner {

HardwareWheelTransitionPlan plan(const HardwareWheelState& liveState,
                                 const std::optional<HardwareWheelSettings>& globalSettings,
                                 const std::optional<HardwareWheelSettings>& applicationOverride,
                                 const std::optional<HardwareWheelState>& existingSnapshot,
                                 bool applicationOverrideIsActive, bool engineIsEnabled);
HardwareWheelSettings settings(const HardwareWheelState& restoring);
bool state(const HardwareWheelState& state, const HardwareWheelSettings& matches);
bool canShowControls(const std::optional<HardwareWheelStatus>& status, bool previouslyVerified);

}  // namespace HardwareWheelTransitionPlanner

namespace HardwareWheelHIDPPCodec {

std::optional<HardwareWheelState> decodeStatus(std::span<const uint8_t> payload, int64_t defaultThreshold);
// Always three bytes: mode (0 unchanged, 1 free spin, 2 ratchet), threshold (0 unchanged,
// 255 SmartShift off), 0.
std::vector<uint8_t> changeParameters(std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                                      std::optional<int64_t> threshold);

}  // namespace HardwareWheelHIDPPCodec

}  // namespace corvane
