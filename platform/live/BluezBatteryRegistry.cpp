#include "platform/live/BluezBatteryRegistry.h"

#include <cctype>
#include <set>

namespace corvane::live {

namespace bluez_registry {

// Hex digits only, lower case: "AA:BB:…" and "aa-bb-…" are the same address.
std::string addressKey(const std::string& text) {
  std::string key;
  for (unsigned char c : text) {
    if (std::isxdigit(c)) key.push_back(static_cast<char>(std::tolower(c)));
  }
  return key;
}

// The same for the same address; the top bit set keeps it apart from small ids (a power
// supply's is a hash of its name).
uint64_t registryID(const std::string& address) {
  uint64_t id = 0;
  for (char c : addressKey(address)) id = id * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
  return (uint64_t{1} << 63) | id;
}

}  // namespace bluez_registry

std::vector<platform::RegistryService> BluezBatteryRegistry::matchingServices(const std::string& className) {
  using platform::RegistryEntry;
  using platform::RegistryValue;
  std::vector<platform::RegistryService> out = powerSupplies_.matchingServices(className);
  if (className != platform::kDeviceBatteryServiceClass) return out;
  std::set<std::string> kernelAddresses;
  for (const auto& service : out) {
    for (const RegistryEntry& entry : service.properties.dictionary) {
      if (entry.key == "SerialNumber" && entry.value.kind == RegistryValue::Kind::text)
        kernelAddresses.insert(bluez_registry::addressKey(entry.value.text));
    }
  }
  for (const auto& [path, device] : bluetooth_.devices()) {
    if (!device.connected || !device.batteryPercent) continue;
    if (kernelAddresses.contains(bluez_registry::addressKey(device.address))) continue;
    std::vector<RegistryEntry> entries;
    entries.push_back({"BatteryPercent", RegistryValue::of(*device.batteryPercent)});
    if (!device.name.empty()) entries.push_back({"Product", RegistryValue::of(device.name)});
    entries.push_back({"SerialNumber", RegistryValue::of(device.address)});
    if (device.vendorID) entries.push_back({"VendorID", RegistryValue::of(*device.vendorID)});
    if (device.productID) entries.push_back({"ProductID", RegistryValue::of(*device.productID)});
    out.push_back({bluez_registry::registryID(device.address), RegistryValue::dictionaryOf(std::move(entries))});
  }
  return out;
}

}  // namespace corvane::live
