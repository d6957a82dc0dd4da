#include "app/dashboard/DeviceCenterModel.h"

#include <algorithm>

#include "app/dashboard/DeviceCenterLayout.h"
#include "core/devices/DeviceListPolicy.h"
#include "core/foundation/Localization.h"
#include "core/foundation/RelativeDateFormat.h"
#include "core/foundation/Text.h"
#include "core/titles/ActionTitles.h"

namespace corvane {

const std::array<const char*, 7>& DeviceCenterModel::detailLabelKeys() {
  static const std::array<const char*, 7> keys{"device.displayName",         "device.connection",
                                               "device.lastConnected",       "device.identifiableButtons",
                                               "device.mappingStatus",       "device.battery",
                                               "diagnostics.lastButton"};
  return keys;
}

DeviceCenterModel::DeviceCenterModel(DeviceCenterPort& port) : port_(port) {
  selectedDeviceID_ = port_.selectedDeviceID();
  if (!selectedDeviceID_) {
    const auto connected = port_.connectedDevices();
    if (!connected.empty()) {
      selectedDeviceID_ = connected.front().id();
    } else if (const auto stored = port_.storedDevices(); !stored.empty()) {
      selectedDeviceID_ = stored.front().id();
    }
  }
  for (const auto& device : listedDevices()) lastListedIDs_.push_back(device.id());
}

void DeviceCenterModel::changed() {
  if (onStateChange) onStateChange();
}

std::vector<DeviceIdentity> DeviceCenterModel::listedDevices() const {
  return DeviceListPolicy::deviceCenterDevices(port_.storedDevices(), port_.connectedDevices());
}

bool DeviceCenterModel::isConnected(const std::string& deviceID) const {
  const auto connected = port_.connectedDevices();
  return std::any_of(connected.begin(), connected.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
}

std::string DeviceCenterModel::connectionText(const std::string& deviceID) const {
  return localizedString(isConnected(deviceID) ? "device.connected" : "battery.disconnected");
}

double DeviceCenterModel::contentHeight() const {
  return DeviceCenterLayout::deviceCenterContentHeight(static_cast<int>(listedDevices().size()), selectedDevice().has_value(),
                                           static_cast<int>(port_.driverConflictNames().size()));
}

std::optional<DeviceIdentity> DeviceCenterModel::selectedDevice() const {
  if (!selectedDeviceID_) return std::nullopt;
  for (auto& device : listedDevices()) {
    if (device.id() == *selectedDeviceID_) return device;
  }
  return std::nullopt;
}

void DeviceCenterModel::select(const std::optional<std::string>& deviceID) {
  if (deviceID == selectedDeviceID_) return;
  selectedDeviceID_ = deviceID;
  // A rename of another device ends with its commit when the selection moves away from it.
  if (session_ && (!deviceID || *deviceID != session_->deviceID)) endRenameNow(true);
  changed();
}

std::optional<std::string> DeviceCenterModel::fallbackSelection(const std::vector<DeviceIdentity>& listed) const {
  if (auto shown = port_.selectedDeviceID()) return shown;
  if (!listed.empty()) return listed.front().id();
  return std::nullopt;
}

void DeviceCenterModel::contentShown() {
  const auto listed = listedDevices();
  select(fallbackSelection(listed));
}

void DeviceCenterModel::refresh() {
  const auto listed = listedDevices();
  std::vector<std::string> ids;
  for (const auto& device : listed) ids.push_back(device.id());
  if (ids == lastListedIDs_) return;
  lastListedIDs_ = ids;
  if (selectedDeviceID_ && std::find(ids.begin(), ids.end(), *selectedDeviceID_) != ids.end()) return;
  select(fallbackSelection(listed));
}

void DeviceCenterModel::contentRemoved() {
  if (session_) {
    endRenameNow(true);
    changed();
  }
}

void DeviceCenterModel::startRename(const DeviceIdentity& device, DeviceNamePlace place) {
  const std::string id = device.id();
  if (session_) {
    // The same field again: nothing changes, the field stays.
    if (session_->deviceID == id && session_->place == place) return;
    endRenameNow(true);
  }
  selectedDeviceID_ = id;
  const auto stored = port_.storedDevices();
  const auto record = std::find_if(stored.begin(), stored.end(), [&](const DeviceIdentity& d) { return d.id() == id; });
  draft_ = record != stored.end() ? record->displayName() : device.displayName();
  session_ = RenameSession{nextSessionID_++, id, place};
  changed();
}

bool DeviceCenterModel::isRenaming(const std::string& deviceID, DeviceNamePlace place) const {
  return session_ && session_->deviceID == deviceID && session_->place == place;
}

void DeviceCenterModel::endRename(uint64_t sessionID, bool commit) {
  if (!session_ || session_->id != sessionID) return;
  endRenameNow(commit);
  changed();
}

void DeviceCenterModel::endRenameNow(bool commit) {
  if (!session_) return;
  const RenameSession session = *session_;
  const std::string name = text::trimmed(draft_);
  session_.reset();
  if (!commit) return;
  const auto stored = port_.storedDevices();
  const auto record =
      std::find_if(stored.begin(), stored.end(), [&](const DeviceIdentity& d) { return d.id() == session.deviceID; });
  if (record != stored.end()) {
    if (name == record->displayName()) return;
    port_.renameDevice(session.deviceID, name);
    return;
  }
  // A connected device the configuration has not stored yet: its record is made first, so the
  // name the user typed is kept rather than dropped.
  const auto listed = listedDevices();
  const auto device =
      std::find_if(listed.begin(), listed.end(), [&](const DeviceIdentity& d) { return d.id() == session.deviceID; });
  if (device == listed.end() || name == device->displayName()) return;
  port_.rememberDevice(*device);
  port_.renameDevice(session.deviceID, name);
}

void DeviceCenterModel::requestRemoval(const DeviceIdentity& device) {
  if (!canRemove(device.id())) return;
  removingDevice_ = device;
  changed();
}

std::optional<DeviceCenterModel::RemovalAlert> DeviceCenterModel::removalAlert() const {
  if (!removingDevice_) return std::nullopt;
  return RemovalAlert{localizedString("device.remove.confirmTitle"),
                      formatLocalized(localizedString("device.remove.confirmMessage"), {removingDevice_->displayName()}),
                      canRemove(removingDevice_->id())};
}

void DeviceCenterModel::confirmRemoval() {
  if (!removingDevice_) return;
  const DeviceIdentity device = *removingDevice_;
  removingDevice_.reset();
  if (isConnected(device.id())) {
    changed();
    return;
  }
  const std::string id = device.id();
  if (selectedDeviceID_ == id) {
    std::optional<std::string> next;
    for (const auto& listed : listedDevices()) {
      if (listed.id() != id) {
        next = listed.id();
        break;
      }
    }
    select(next);
  }
  port_.forgetDevice(id);
  changed();
}

void DeviceCenterModel::cancelRemoval() {
  if (!removingDevice_) return;
  removingDevice_.reset();
  changed();
}

std::string DeviceCenterModel::lastConnectedText(const DeviceIdentity& device) const {
  if (!device.lastConnectedAt) return "\u2014";
  return formatRelativeDateTime(*device.lastConnectedAt, port_.now(), AppLanguages::locale(AppLanguages::current()),
                                port_.timeZoneID());
}

std::string DeviceCenterModel::buttonsText(const DeviceIdentity& device) const {
  return formatLocalized(localizedString("device.buttonsFormat"),
                         {static_cast<int64_t>(device.availableButtons().size())});
}

DeviceCenterModel::StatusText DeviceCenterModel::mappingStatus() const {
  using Engine = DeviceCenterPort::EngineState;
  const Engine engine = port_.engineState();
  const bool conflicts = !port_.driverConflictNames().empty();
  if (port_.isEnabled() && engine == Engine::running && !conflicts) {
    return {localizedString("device.mappingStatus.normal"), DeviceCenterTextColor::green};
  }
  if (!port_.isEnabled()) return {localizedString("engine.paused"), DeviceCenterTextColor::orange};
  if (engine == Engine::running) return {localizedString("engine.running"), DeviceCenterTextColor::orange};
  return {localizedString("engine.waiting"), DeviceCenterTextColor::orange};
}

DeviceCenterModel::StatusText DeviceCenterModel::lastButton(const DeviceIdentity& device) const {
  const auto event = port_.lastButtonEvent();
  if (!event || event->deviceID != device.id()) return {"\u2014", DeviceCenterTextColor::secondaryLabel};
  const std::string title = mouseButtonTitle(event->button, device.specialButtonKeys.value_or(ButtonNameKeys{}));
  return {title + " " + (event->isDown ? "\u2193" : "\u2191"), DeviceCenterTextColor::label};
}

}  // namespace corvane
