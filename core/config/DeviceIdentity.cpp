#include "core/config/DeviceIdentity.h"

#include <algorithm>

#include "core/foundation/JsonFields.h"

namespace corvane {

std::string DeviceIdentity::id() const {
  const std::string v = std::to_string(vendorID.value_or(0));
  const std::string p = std::to_string(productID.value_or(0));
  if (serialNumber && !serialNumber->empty()) return v + ":" + p + ":serial:" + *serialNumber;
  return v + ":" + p + ":" + transport + ":" + std::to_string(locationID.value_or(0));
}

std::string DeviceIdentity::displayName() const {
  if (customName && !customName->empty()) return *customName;
  return productName;
}

int64_t DeviceIdentity::buttonCount() const { return std::max<int64_t>(static_cast<int64_t>(buttonUsages.size()), 3); }

std::vector<int64_t> DeviceIdentity::availableButtons() const {
  std::set<int64_t> all = buttonUsages;
  all.insert({1, 2, 3});
  return {all.begin(), all.end()};
}

std::vector<int64_t> DeviceIdentity::visibleButtonMappingControls() const {
  std::set<int64_t> all = buttonUsages;
  all.insert({1, 2, 3, 4, 5});
  for (auto d : allCases<WheelInputDirection>()) all.erase(wheel_direction::controlID(d));
  return {all.begin(), all.end()};
}

std::set<int64_t> DeviceIdentity::initiallyAvailableButtonUsages(const std::set<int64_t>& reportedButtonUsages) {
  std::set<int64_t> out;
  for (int64_t u : reportedButtonUsages) {
    if (u >= 1 && u <= 5) out.insert(u);
  }
  return out;
}

namespace {
constexpr auto kDeviceIdentityFields = jsonFields(
    jsonField("vendorID", &DeviceIdentity::vendorID),
    jsonField("productID", &DeviceIdentity::productID),
    jsonField("serialNumber", &DeviceIdentity::serialNumber),
    jsonField("locationID", &DeviceIdentity::locationID),
    jsonField("transport", &DeviceIdentity::transport),
    jsonField("manufacturer", &DeviceIdentity::manufacturer),
    jsonField("productName", &DeviceIdentity::productName),
    jsonField("buttonUsages", &DeviceIdentity::buttonUsages),
    jsonField("specialButtonKeys", &DeviceIdentity::specialButtonKeys),
    jsonField("hasHorizontalWheel", &DeviceIdentity::hasHorizontalWheel),
    jsonField("thumbWheelDirectionCalibration", &DeviceIdentity::thumbWheelDirectionCalibration),
    jsonField("physicalWheelSettings", &DeviceIdentity::physicalWheelSettings),
    jsonField("hardwareWheelSettings", &DeviceIdentity::hardwareWheelSettings),
    jsonField("hardwareWheelApplicationSettings", &DeviceIdentity::hardwareWheelApplicationSettings),
    jsonField("receiverSlotKey", &DeviceIdentity::receiverSlotKey),
    jsonField("receiverSlotFingerprint", &DeviceIdentity::receiverSlotFingerprint),
    jsonField("receiverLastDisconnectedAt", &DeviceIdentity::receiverLastDisconnectedAt),
    jsonField("customName", &DeviceIdentity::customName),
    jsonField("lastConnectedAt", &DeviceIdentity::lastConnectedAt));
}  // namespace

DeviceIdentity DeviceIdentity::fromJson(const JsonIn& in) { return kDeviceIdentityFields.decode(in); }

Json DeviceIdentity::toJson() const { return kDeviceIdentityFields.encode(*this); }

}  // namespace corvane
