// Device and receiver records: remembered, refreshed, merged by receiver slot, renamed and
// forgotten; verified tilt controls take over the device's tilt mappings.

#include <algorithm>

#include "app/store/ConfigStore.h"
#include "app/store/ConfigStoreSupport.h"
#include "core/foundation/Text.h"

namespace corvane {
using store_support::findDevice;

namespace config_store_devices {

// Receiver slot records absorbed within this many seconds of their disconnection.
constexpr double kReceiverReconnectWindow = 20.0;

std::optional<size_t> devicePosition(const CorvaneConfiguration& configuration, const std::string& id) {
  for (size_t i = 0; i < configuration.devices.size(); ++i) {
    if (configuration.devices[i].id() == id) return i;
  }
  return std::nullopt;
}

bool sameAddress(const PhysicalControlAddress& a, const PhysicalControlAddress& b) {
  return a.logicalDeviceID == b.logicalDeviceID && a.controlID == b.controlID;
}

}  // namespace config_store_devices

void ConfigStore::rememberConnectedDevice(const DeviceIdentity& identity) {
  const Date stamp = now();
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* stored = findDevice(configuration, identity.id());
  if (!stored) {
    DeviceIdentity added = identity;
    added.lastConnectedAt = stamp;
    configuration.devices.push_back(std::move(added));
    save(std::move(configuration));
    return;
  }
  DeviceIdentity record = identity;
  record.customName = stored->customName;
  record.thumbWheelDirectionCalibration = stored->thumbWheelDirectionCalibration;
  record.physicalWheelSettings = stored->physicalWheelSettings;
  record.hardwareWheelSettings = stored->hardwareWheelSettings;
  record.hardwareWheelApplicationSettings = std::nullopt;
  record.hasHorizontalWheel = stored->hasHorizontalWheel.value_or(false) || identity.hasHorizontalWheel.value_or(false);
  record.lastConnectedAt = stamp;
  std::map<int64_t, std::string> keys = stored->specialButtonKeys.value_or(std::map<int64_t, std::string>{});
  for (const auto& entry : keys) record.buttonUsages.insert(entry.first);
  if (identity.specialButtonKeys) {
    for (const auto& [usage, name] : *identity.specialButtonKeys) keys[usage] = name;
  }
  record.specialButtonKeys = keys.empty() ? std::nullopt : std::optional(std::move(keys));
  *stored = std::move(record);
  save(std::move(configuration));
}

void ConfigStore::markHorizontalWheelDetected(const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device || device->hasHorizontalWheel == true) return;
  device->hasHorizontalWheel = true;
  save(std::move(configuration));
}

void ConfigStore::recordButtonUsage(const std::string& deviceID, int64_t usage,
                                    const std::optional<std::string>& specialKey) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  const bool known = device->buttonUsages.contains(usage);
  if (known) {
    if (!specialKey) return;
    if (device->specialButtonKeys) {
      auto entry = device->specialButtonKeys->find(usage);
      if (entry != device->specialButtonKeys->end() && entry->second == *specialKey) return;
    }
  }
  device->buttonUsages.insert(usage);
  if (specialKey) {
    if (!device->specialButtonKeys) device->specialButtonKeys.emplace();
    (*device->specialButtonKeys)[usage] = *specialKey;
  }
  save(std::move(configuration));
}

void ConfigStore::assignReceiverSlotIdentity(const std::string& deviceID, std::optional<int64_t> receiverVendorID,
                                             std::optional<int64_t> receiverProductID,
                                             const std::optional<std::string>& receiverHardwareIdentifier,
                                             uint8_t slot, uint16_t wirelessProductID, uint8_t deviceType) {
  CorvaneConfiguration configuration = this->configuration();
  const auto own = config_store_devices::devicePosition(configuration, deviceID);
  if (!own) return;
  const std::string vendor = std::to_string(receiverVendorID.value_or(0));
  const std::string product = std::to_string(receiverProductID.value_or(0));
  const std::string slotText = std::to_string(static_cast<unsigned>(slot));
  const std::string fingerprint = "v" + vendor + ":p" + product + ":slot" + slotText + ":wpid" +
                                  std::to_string(static_cast<unsigned>(wirelessProductID)) + ":type" +
                                  std::to_string(static_cast<unsigned>(deviceType));
  std::optional<std::string> hardwareKey;
  if (receiverHardwareIdentifier) {
    hardwareKey = "receiver-hardware:v" + vendor + ":p" + product + ":id" + *receiverHardwareIdentifier + ":slot" +
                  slotText;
  }
  const Date stamp = now();

  std::vector<size_t> candidates;
  for (size_t i = 0; i < configuration.devices.size(); ++i) {
    if (i == *own) continue;
    const DeviceIdentity& record = configuration.devices[i];
    if (hardwareKey) {
      if (record.receiverSlotKey == hardwareKey) candidates.push_back(i);
    } else if (record.receiverSlotFingerprint == fingerprint && record.receiverLastDisconnectedAt &&
               stamp.secondsSinceReferenceDate - record.receiverLastDisconnectedAt->secondsSinceReferenceDate <=
                   config_store_devices::kReceiverReconnectWindow) {
      candidates.push_back(i);
    }
  }

  if (candidates.size() == 1) {
    const size_t candidate = candidates.front();
    DeviceIdentity merged = mergedDeviceIdentity(configuration.devices[candidate], configuration.devices[*own]);
    configuration.devices.erase(configuration.devices.begin() + static_cast<ptrdiff_t>(candidate));
    const size_t position = candidate < *own ? *own - 1 : *own;
    configuration.devices[position] = std::move(merged);
  } else {
    DeviceIdentity& record = configuration.devices[*own];
    if (hardwareKey) {
      record.receiverSlotKey = hardwareKey;
    } else if (!record.receiverSlotKey) {
      record.receiverSlotKey = "receiver-local:" + Uuid::random().uuidString();
    }
    record.receiverSlotFingerprint = fingerprint;
    record.receiverLastDisconnectedAt = std::nullopt;
  }
  save(std::move(configuration));
}

void ConfigStore::markReceiverDeviceDisconnected(const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device || !device->receiverSlotKey) return;
  device->receiverLastDisconnectedAt = now();
  save(std::move(configuration));
}

void ConfigStore::forgetDevice(const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  const auto removed = std::erase_if(configuration.devices, [&](const DeviceIdentity& d) { return d.id() == deviceID; });
  if (removed == 0) return;
  save(std::move(configuration));
}

void ConfigStore::renameDevice(const std::string& deviceID, const std::string& name) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  device->customName = text::trimmed(name);
  save(std::move(configuration));
}

void ConfigStore::setThumbWheelDirectionCalibration(ThumbWheelDirectionCalibration calibration,
                                                    const std::string& deviceID) {
  CorvaneConfiguration configuration = this->configuration();
  DeviceIdentity* device = findDevice(configuration, deviceID);
  if (!device) return;
  device->thumbWheelDirectionCalibration = calibration;
  save(std::move(configuration));
}

void ConfigStore::addWheelTiltMappings(const std::string& logicalDeviceID, const RegisteredPhysicalControl& left,
                                       const RegisteredPhysicalControl& right) {
  const LogicalDeviceID device(logicalDeviceID);
  CorvaneConfiguration configuration = this->configuration();
  bool changed = false;
  for (Profile& profile : configuration.profiles) {
    std::vector<ExtendedControlMapping> tilt;
    std::vector<ExtendedControlMapping> kept;
    for (const ExtendedControlMapping& m : profile.extendedControlMappings) {
      if (m.control.address.logicalDeviceID == device && m.control.wheelTiltDirection()) {
        tilt.push_back(m);
      } else {
        kept.push_back(m);
      }
    }
    if (tilt.empty()) continue;
    const std::pair<WheelTiltDirection, const RegisteredPhysicalControl*> verified[] = {
        {WheelTiltDirection::left, &left}, {WheelTiltDirection::right, &right}};
    for (const auto& entry : verified) {
      // Plain variables, not a structured binding: lambdas capture them with every compiler.
      const WheelTiltDirection direction = entry.first;
      const RegisteredPhysicalControl* control = entry.second;
      auto picked = std::find_if(tilt.begin(), tilt.end(), [&](const ExtendedControlMapping& m) {
        return config_store_devices::sameAddress(m.control.address, control->address);
      });
      if (picked == tilt.end()) {
        picked = std::find_if(tilt.begin(), tilt.end(), [&](const ExtendedControlMapping& m) {
          return m.control.wheelTiltDirection() == direction;
        });
      }
      if (picked == tilt.end()) continue;
      ExtendedControlMapping moved = *picked;
      moved.control = *control;
      kept.push_back(std::move(moved));
    }
    if (kept != profile.extendedControlMappings) {
      profile.extendedControlMappings = std::move(kept);
      changed = true;
    }
  }
  if (changed) save(std::move(configuration));
}

}  // namespace corvane
