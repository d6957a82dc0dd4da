// The application model's derived answers: what the settings and the status item read from the
// published state.

#include <algorithm>

#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "core/devices/DeviceListPolicy.h"

namespace corvane {

std::optional<Profile> AppModel::selectedProfile() const {
  const auto id = selectedProfileID.value();
  if (!id) return std::nullopt;
  for (const auto& profile : store_->configuration().profiles) {
    if (profile.id == *id) return profile;
  }
  return std::nullopt;
}

std::optional<DeviceIdentity> AppModel::selectedDevice() const {
  const auto visible = DeviceListPolicy::visibleDevices(store_->configuration().devices, connectedDevices.value());
  if (const auto selected = selectedDeviceID.value()) {
    for (const auto& device : visible) {
      if (device.id() == *selected) return device;
    }
  }
  if (visible.empty()) return std::nullopt;
  return visible.front();
}

std::optional<HardwareDPIStatus> AppModel::selectedHardwareDPIStatus() const {
  const auto selected = selectedDeviceID.value();
  if (!selected) return std::nullopt;
  if (!isConnected(*selected)) return HardwareDPIStatus::disconnected();
  const auto statuses = hardwareDPIStatuses.value();
  auto it = statuses.find(*selected);
  if (it == statuses.end()) return std::nullopt;
  return it->second;
}

std::optional<HardwareDPIState> AppModel::selectedHardwareDPIState(const std::string& deviceID) const {
  if (!isConnected(deviceID)) return std::nullopt;
  return hardwareDPIStateRetention_.state(deviceID);
}

bool AppModel::canAdjustHardwareDPI() const {
  const auto status = selectedHardwareDPIStatus();
  if (!status || !status->state()) return false;
  const auto selected = selectedDeviceID.value();
  if (!selected || !selectedHardwareDPIState(*selected)) return false;
  return isRuntimeAllowed() && driverConflicts.value().empty();
}

DeviceBatteryState AppModel::batteryState(const std::string& deviceID) const {
  if (!isConnected(deviceID)) return DeviceBatteryState::disconnected();
  const auto states = batteryStates.value();
  auto it = states.find(deviceID);
  return it == states.end() ? DeviceBatteryState::reading() : it->second;
}

void AppModel::publishTrackpadFeatureNotice() {
  auto key = trackpadFeatureNoticeKey();
  if (trackpadFeatureNotice.value() != key) trackpadFeatureNotice.set(std::move(key));
}

std::optional<std::string> AppModel::trackpadFeatureNoticeKey() const {
  const auto notice = TrackpadFeaturePolicy::notice(trackpadFeaturePreference.value(), trackpadHardwarePresence.value(),
                                                    permissions_->hasRequiredPermissions(),
                                                    trackpadInputUnavailable.value(),
                                                    trackpadEngine_ && trackpadEngine_->isMonitoring());
  if (!notice) return std::nullopt;
  return localizationKey(*notice);
}

}  // namespace corvane
