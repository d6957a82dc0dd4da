#include "core/devices/HardwareWheelTransition.h"

#include <algorithm>

#include "core/devices/ByteReader.h"

namespace corvane {

namespace {
int clampThreshold(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 1, 254)); }

bool wantsAWrite(const std::optional<HardwareWheelSettings>& settings) {
  return settings && settings->preferredMode != HardwareWheelModePreference::unchanged;
}
}  // namespace

namespace HardwareWheelTransitionPlanner {

HardwareWheelTransitionPlan plan(const HardwareWheelState& liveState,
                                 const std::optional<HardwareWheelSettings>& globalSettings,
                                 const std::optional<HardwareWheelSettings>& applicationOverride,
                                 const std::optional<HardwareWheelState>& existingSnapshot,
                                 bool applicationOverrideIsActive, bool engineIsEnabled) {
  HardwareWheelTransitionPlan out;
  if (applicationOverrideIsActive && applicationOverride) {
    // The device's own state is captured before the override changes it.
    out.snapshot = existingSnapshot ? existingSnapshot : std::optional(liveState);
    if (wantsAWrite(applicationOverride)) out.target = applicationOverride;
    return out;
  }
  const bool globalApplies = engineIsEnabled && wantsAWrite(globalSettings);
  if (!existingSnapshot) {
    if (globalApplies) out.target = globalSettings;
    return out;
  }
  out.target = globalApplies ? *globalSettings : settings(*existingSnapshot);
  out.snapshot = existingSnapshot;
  out.clearsSnapshotAfterSuccess = true;
  return out;
}

HardwareWheelSettings settings(const HardwareWheelState& restoring) {
  HardwareWheelSettings s;
  s.preferredMode = restoring.mode == HardwareWheelMode::ratchet ? HardwareWheelModePreference::ratchet
                                                                 : HardwareWheelModePreference::freeSpin;
  s.smartShiftEnabled = restoring.smartShiftEnabled;
  s.threshold = clampThreshold(restoring.threshold);
  s.managesAutomaticSwitch = true;
  return s;
}

bool state(const HardwareWheelState& current, const HardwareWheelSettings& wanted) {
  HardwareWheelMode mode = HardwareWheelMode::ratchet;
  switch (wanted.preferredMode) {
    case HardwareWheelModePreference::unchanged:
      return true;
    case HardwareWheelModePreference::ratchet:
      mode = HardwareWheelMode::ratchet;
      break;
    case HardwareWheelModePreference::freeSpin:
      mode = HardwareWheelMode::freeSpin;
      break;
  }
  const bool smartShiftMatches = current.smartShiftEnabled == wanted.smartShiftEnabled &&
                                 (!wanted.smartShiftEnabled || current.threshold == wanted.threshold);
  if (wanted.managesAutomaticSwitch) {
    // With SmartShift on, the wheel may be in either mode at any moment.
    if (!wanted.smartShiftEnabled && current.mode != mode) return false;
    return smartShiftMatches;
  }
  if (current.mode != mode) return false;
  if (mode == HardwareWheelMode::freeSpin) return true;
  return smartShiftMatches;
}

bool canShowControls(const std::optional<HardwareWheelStatus>& status, bool previouslyVerified) {
  if (!status) return false;
  if (status->is<HardwareWheelStatus::Ready>()) return true;
  if (status->is<HardwareWheelStatus::Unsupported>() || status->is<HardwareWheelStatus::Disconnected>()) return false;
  return previouslyVerified;  // checking, transportRejected, requestTimedOut, readFailed
}

}  // namespace HardwareWheelTransitionPlanner

namespace HardwareWheelHIDPPCodec {

std::optional<HardwareWheelState> decodeStatus(std::span<const uint8_t> payload, int64_t defaultThreshold) {
  ByteReader r(payload);
  if (!r.has(2)) return std::nullopt;
  const uint8_t modeByte = *r.u8(0);
  const uint8_t thresholdByte = *r.u8(1);
  if (thresholdByte == 0 || (modeByte != 1 && modeByte != 2)) return std::nullopt;
  HardwareWheelState s;
  s.mode = modeByte == 1 ? HardwareWheelMode::freeSpin : HardwareWheelMode::ratchet;
  s.defaultThreshold = clampThreshold(defaultThreshold);
  s.smartShiftEnabled = thresholdByte != 255;
  s.threshold = s.smartShiftEnabled ? thresholdByte : s.defaultThreshold;
  return s;
}

std::vector<uint8_t> changeParameters(std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                                      std::optional<int64_t> threshold) {
  uint8_t modeByte = 0;
  if (mode) modeByte = *mode == HardwareWheelMode::freeSpin ? 1 : 2;
  uint8_t thresholdByte = 0;
  if (smartShiftEnabled) {
    thresholdByte = *smartShiftEnabled ? static_cast<uint8_t>(threshold ? clampThreshold(*threshold) : 20) : 255;
  }
  return {modeByte, thresholdByte, 0};
}

}  // namespace HardwareWheelHIDPPCodec

}  // namespace corvane
