#include "platform/live/PowerSupplyRegistry.h"

#include "platform/live/SysfsText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace corvane::live {

namespace fs = std::filesystem;
using platform::RegistryEntry;
using platform::RegistryValue;

namespace PowerSupplyFiles {

std::optional<std::string> line(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.size() > 256) text.resize(256);
  return text;
}

std::optional<int64_t> decimal(const std::string& text) { return sysfs::decimalNumber(text); }

std::optional<int64_t> hex(const std::string& text) {
  if (auto value = sysfs::hexNumber(text)) return static_cast<int64_t>(*value);
  return std::nullopt;
}

uint64_t stableID(const std::string& name) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace PowerSupplyFiles

std::vector<platform::RegistryService> PowerSupplyRegistry::matchingServices(const std::string& className) {
  using namespace PowerSupplyFiles;
  std::vector<platform::RegistryService> out;
  if (className != platform::kDeviceBatteryServiceClass) return out;
  std::error_code ec;
  std::vector<fs::path> supplies;
  for (fs::directory_iterator it(root_ / "class" / "power_supply", ec), end; !ec && it != end; it.increment(ec))
    supplies.push_back(it->path());
  std::sort(supplies.begin(), supplies.end());
  for (const auto& supply : supplies) {
    if (line(supply / "type") != "Battery" || line(supply / "scope") != "Device") continue;
    std::vector<RegistryEntry> entries;
    if (auto capacity = line(supply / "capacity")) {
      if (auto v = decimal(*capacity)) entries.push_back({"BatteryPercent", RegistryValue::of(*v)});
    }
    if (auto status = line(supply / "status"); status && !status->empty()) {
      entries.push_back({"BatteryStatus", RegistryValue::of(*status)});
      entries.push_back({"BatteryCharging", RegistryValue::of(int64_t{*status == "Charging" ? 1 : 0})});
    }
    if (auto model = line(supply / "model_name"); model && !model->empty())
      entries.push_back({"Product", RegistryValue::of(*model)});
    if (auto maker = line(supply / "manufacturer"); maker && !maker->empty())
      entries.push_back({"Manufacturer", RegistryValue::of(*maker)});
    if (auto serial = line(supply / "serial_number"); serial && !serial->empty())
      entries.push_back({"SerialNumber", RegistryValue::of(*serial)});
    // The HID device the supply belongs to: HID_ID=BBBB:VVVVVVVV:PPPPPPPP.
    std::ifstream uevent(supply / "device" / "uevent");
    for (std::string l; std::getline(uevent, l);) {
      if (l.rfind("HID_ID=", 0) != 0) continue;
      std::istringstream parts(l.substr(7));
      std::string bus, vendor, product;
      if (std::getline(parts, bus, ':') && std::getline(parts, vendor, ':') && std::getline(parts, product)) {
        auto v = hex(vendor);
        auto p = hex(product);
        if (v && p && *v <= 0xFFFF && *p <= 0xFFFF) {
          entries.push_back({"VendorID", RegistryValue::of(*v)});
          entries.push_back({"ProductID", RegistryValue::of(*p)});
        }
      }
      break;
    }
    out.push_back({stableID(supply.filename().string()), RegistryValue::dictionaryOf(std::move(entries))});
  }
  return out;
}

}  // namespace corvane::live
