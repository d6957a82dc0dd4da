#pragma once
// The stored record of one mouse the program has seen: what the HID layer reports, what has
// been learned about it, and the settings that belong to the device rather than a profile.
// `id` is the one text by which every part of the program matches a stored device.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/HardwareWheelSettings.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Json.h"

namespace corvane {

struct DeviceIdentity {
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<std::string> serialNumber;
  std::optional<int64_t> locationID;
  std::string transport;
  std::string manufacturer;
  std::string productName;
  std::set<int64_t> buttonUsages;
  std::optional<std::map<int64_t, std::string>> specialButtonKeys;
  std::optional<bool> hasHorizontalWheel;
  std::optional<ThumbWheelDirectionCalibration> thumbWheelDirectionCalibration;
  std::optional<PhysicalWheelSettings> physicalWheelSettings;
  std::optional<HardwareWheelSettings> hardwareWheelSettings;
  std::optional<std::map<std::string, HardwareWheelSettings>> hardwareWheelApplicationSettings;
  std::optional<std::string> receiverSlotKey;
  std::optional<std::string> receiverSlotFingerprint;
  std::optional<Date> receiverLastDisconnectedAt;
  std::optional<std::string> customName;
  std::optional<Date> lastConnectedAt;

  // "V:P:serial:S" with a serial number, else "V:P:transport:location".
  std::string id() const;
  std::string displayName() const;
  int64_t buttonCount() const;
  std::vector<int64_t> availableButtons() const;
  std::vector<int64_t> visibleButtonMappingControls() const;
  // Of the usages a newly connected device reports, those from 1 to 5.
  static std::set<int64_t> initiallyAvailableButtonUsages(const std::set<int64_t>& reportedButtonUsages);

  static DeviceIdentity fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const DeviceIdentity&) const = default;
};

}  // namespace corvane
