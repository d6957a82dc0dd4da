#include "core/config/DeviceIdentity.h"

#include <algorithm>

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

DeviceIdentity DeviceIdentity::fromJson(const JsonIn& in) {
  in.requireObject();
  DeviceIdentity d;
  d.vendorID = in.optional<int64_t>("vendorID");
  d.productID = in.optional<int64_t>("productID");
  d.serialNumber = in.optional<std::string>("serialNumber");
  d.locationID = in.optional<int64_t>("locationID");
  d.transport = in.required<std::string>("transport");
  d.manufacturer = in.required<std::string>("manufacturer");
  d.productName = in.required<std::string>("productName");
  d.buttonUsages = in.required<std::set<int64_t>>("buttonUsages");
  d.specialButtonKeys = in.optional<std::map<int64_t, std::string>>("specialButtonKeys");
  d.hasHorizontalWheel = in.optional<bool>("hasHorizontalWheel");
  d.thumbWheelDirectionCalibration = in.optional<ThumbWheelDirectionCalibration>("thumbWheelDirectionCalibration");
  d.physicalWheelSettings = in.optional<PhysicalWheelSettings>("physicalWheelSettings");
  d.hardwareWheelSettings = in.optional<HardwareWheelSettings>("hardwareWheelSettings");
  d.hardwareWheelApplicationSettings =
      in.optional<std::map<std::string, HardwareWheelSettings>>("hardwareWheelApplicationSettings");
  d.receiverSlotKey = in.optional<std::string>("receiverSlotKey");
  d.receiverSlotFingerprint = in.optional<std::string>("receiverSlotFingerprint");
  d.receiverLastDisconnectedAt = in.optional<Date>("receiverLastDisconnectedAt");
  d.customName = in.optional<std::string>("customName");
  d.lastConnectedAt = in.optional<Date>("lastConnectedAt");
  return d;
}

Json DeviceIdentity::toJson() const {
  Json o = Json::object();
  putOptional(o, "vendorID", vendorID);
  putOptional(o, "productID", productID);
  putOptional(o, "serialNumber", serialNumber);
  putOptional(o, "locationID", locationID);
  o["transport"] = transport;
  o["manufacturer"] = manufacturer;
  o["productName"] = productName;
  o["buttonUsages"] = corvane::toJson(buttonUsages);
  putOptional(o, "specialButtonKeys", specialButtonKeys);
  putOptional(o, "hasHorizontalWheel", hasHorizontalWheel);
  putOptional(o, "thumbWheelDirectionCalibration", thumbWheelDirectionCalibration);
  putOptional(o, "physicalWheelSettings", physicalWheelSettings);
  putOptional(o, "hardwareWheelSettings", hardwareWheelSettings);
  putOptional(o, "hardwareWheelApplicationSettings", hardwareWheelApplicationSettings);
  putOptional(o, "receiverSlotKey", receiverSlotKey);
  putOptional(o, "receiverSlotFingerprint", receiverSlotFingerprint);
  putOptional(o, "receiverLastDisconnectedAt", receiverLastDisconnectedAt);
  putOptional(o, "customName", customName);
  putOptional(o, "lastConnectedAt", lastConnectedAt);
  return o;
}

}  // namespace corvane
