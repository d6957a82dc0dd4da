#include "app/pages/HardwareWheelModels.h"

#include <algorithm>
#include <cmath>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"

namespace corvane::pages {

namespace hardware_wheel_models {

std::optional<HardwareWheelState> readyState(const std::optional<HardwareWheelStatus>& status) {
  return status ? status->state() : std::nullopt;
}

}  // namespace hardware_wheel_models


HardwareWheelSettings effectiveHardwareWheelSettings(const std::optional<HardwareWheelSettings>& stored,
                                                     const std::optional<HardwareWheelStatus>& status) {
  const auto ready = hardware_wheel_models::readyState(status);
  if (stored && stored->preferredMode == HardwareWheelModePreference::ratchet) return *stored;
  if (stored && stored->preferredMode == HardwareWheelModePreference::freeSpin) {
    if (!status || stored->managesAutomaticSwitch) return *stored;
    if (ready) return {HardwareWheelModePreference::freeSpin, ready->smartShiftEnabled, ready->threshold, false};
    return {stored->preferredMode, stored->smartShiftEnabled, stored->threshold, false};
  }
  if (ready) {
    return HardwareWheelSettings::make(ready->mode == HardwareWheelMode::freeSpin ? HardwareWheelModePreference::freeSpin
                                                                                  : HardwareWheelModePreference::ratchet,
                                       ready->smartShiftEnabled, ready->threshold, false);
  }
  return {HardwareWheelModePreference::ratchet, true, HardwareWheelSettings::defaultThreshold, false};
}

std::optional<std::string> ratchetStatusKey(const std::optional<HardwareWheelStatus>& status) {
  if (!status) return std::nullopt;
  if (status->is<HardwareWheelStatus::TransportRejected>()) return "wheel.hardware.status.transportRejected";
  if (status->is<HardwareWheelStatus::RequestTimedOut>()) return "wheel.hardware.status.requestTimedOut";
  if (status->is<HardwareWheelStatus::ReadFailed>()) return "wheel.hardware.status.readFailed";
  if (status->is<HardwareWheelStatus::Disconnected>()) return "wheel.hardware.status.disconnected";
  return std::nullopt;
}

DeviceIdentity currentDeviceIn(const ConfigStore& store, const DeviceIdentity& device) {
  const auto config = store.configuration();
  for (const auto& d : config.devices) {
    if (d.id() == device.id()) return d;
  }
  return device;
}

// ----- RatchetSettingsPopover -----

RatchetSettingsPopover::RatchetSettingsPopover(ConfigStore& store, WheelPageModelPort& monitor, DeviceIdentity device,
                                               Commit commit)
    : store_(store), monitor_(monitor), device_(std::move(device)), commit_(std::move(commit)) {
  manualMode_ = effective().preferredMode == HardwareWheelModePreference::freeSpin ? HardwareWheelModePreference::freeSpin : HardwareWheelModePreference::ratchet;
}

bool RatchetSettingsPopover::isEditable() const { return hardware_wheel_models::readyState(status()).has_value(); }

HardwareWheelSettings RatchetSettingsPopover::effective() const {
  return effectiveHardwareWheelSettings(currentDeviceIn(store_, device_).hardwareWheelSettings, status());
}

void RatchetSettingsPopover::setSmartShift(bool on) {
  if (!isEditable()) return;
  const HardwareWheelSettings e = effective();
  if (on) {
    manualMode_ = e.preferredMode;
    commit_({HardwareWheelModePreference::ratchet, true, e.threshold, true});
  } else {
    commit_({manualMode_, false, e.threshold, true});
  }
}

void RatchetSettingsPopover::setSensitivityPercent(double percent) {
  if (!isEditable() || !std::isfinite(percent)) return;
  const auto p = static_cast<int64_t>(std::round(percent));
  commit_({HardwareWheelModePreference::ratchet, true, HardwareWheelSettings::thresholdForSwitchingPercent(p), true});
}

void RatchetSettingsPopover::chooseManualMode(HardwareWheelModePreference mode) {
  if (!isEditable()) return;
  manualMode_ = mode;
  commit_({mode, false, effective().threshold, true});
}

}  // namespace corvane::pages
