#include "app/hid/SystemBatteryRegistryReader.h"

#include <charconv>
#include <map>

#include "core/foundation/Text.h"

namespace corvane {

const std::vector<std::string>& SystemBatteryRegistryReader::serviceClasses() {
  static const std::vector<std::string> classes{"AppleDeviceManagementHIDEventService", "AppleBluetoothHIDMouse",
                                                "BNBMouseDevice", "AppleHSBluetoothDevice"};
  return classes;
}

std::vector<SystemDeviceBatteryReading> SystemBatteryRegistryReader::readings() const {
  std::map<uint64_t, SystemDeviceBatteryReading> byID;
  for (const std::string& className : serviceClasses()) {
    for (const platform::RegistryService& service : registry_.matchingServices(className)) {
      if (auto r = reading(service)) byID.insert_or_assign(r->registryID, *r);
    }
  }
  std::vector<SystemDeviceBatteryReading> out;
  for (auto& [id, r] : byID) out.push_back(std::move(r));
  return out;
}

std::optional<SystemDeviceBatteryReading> SystemBatteryRegistryReader::reading(const platform::RegistryService& service) {
  const platform::RegistryValue& p = service.properties;
  if (p.kind != platform::RegistryValue::Kind::dictionary) return std::nullopt;
  auto percent = integerProperty(p, {"BatteryPercent", "BatteryLevel", "Battery Level"});
  if (!percent || *percent < 0 || *percent > 100) return std::nullopt;
  SystemDeviceBatteryReading r;
  r.registryID = service.registryID;
  r.percent = *percent;
  auto status = stringProperty(p, {"BatteryStatus", "Battery Status"});
  if (auto charging = integerProperty(p, {"BatteryCharging", "IsCharging", "Charging"})) {
    r.charging = *charging != 0;
  } else {
    r.charging = status && text::lowercased(*status).find("charging") != std::string::npos;
  }
  r.vendorID = integerProperty(p, {"VendorID", "Vendor ID"});
  r.productID = integerProperty(p, {"ProductID", "Product ID"});
  r.serialNumber = stringProperty(p, {"SerialNumber", "Serial Number", "DeviceAddress"});
  r.locationID = integerProperty(p, {"LocationID", "Location ID"});
  r.manufacturer = stringProperty(p, {"Manufacturer", "Vendor"}).value_or("");
  r.productName = stringProperty(p, {"Product", "ProductName", "Bluetooth Product Name"}).value_or("");
  return r;
}

const platform::RegistryValue* SystemBatteryRegistryReader::findProperty(const platform::RegistryValue& value,
                                                                         const std::set<std::string>& names) {
  using Kind = platform::RegistryValue::Kind;
  if (value.kind == Kind::dictionary) {
    for (const platform::RegistryEntry& entry : value.dictionary) {
      if (names.contains(entry.key)) return &entry.value;
    }
    for (const platform::RegistryEntry& entry : value.dictionary) {
      if (const auto* found = findProperty(entry.value, names)) return found;
    }
    return nullptr;
  }
  if (value.kind == Kind::array) {
    for (const platform::RegistryValue& element : value.array) {
      if (const auto* found = findProperty(element, names)) return found;
    }
  }
  return nullptr;
}

std::optional<int64_t> SystemBatteryRegistryReader::integerProperty(const platform::RegistryValue& properties,
                                                                    const std::set<std::string>& names) {
  const platform::RegistryValue* found = findProperty(properties, names);
  if (!found) return std::nullopt;
  if (found->kind == platform::RegistryValue::Kind::number) return found->number;
  if (found->kind != platform::RegistryValue::Kind::text || found->text.empty()) return std::nullopt;
  std::string_view digits = found->text;
  bool plus = digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  if (digits.empty() || (plus && digits.front() == '-')) return std::nullopt;
  int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<std::string> SystemBatteryRegistryReader::stringProperty(const platform::RegistryValue& properties,
                                                                       const std::set<std::string>& names) {
  const platform::RegistryValue* found = findProperty(properties, names);
  if (!found || found->kind != platform::RegistryValue::Kind::text) return std::nullopt;
  return found->text;
}

}  // namespace corvane
