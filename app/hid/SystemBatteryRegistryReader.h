#pragma once
// The battery readings the system keeps as registry properties of device services, one per
// registry entry, sorted by registry id. No state: every call reads the registry afresh.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/devices/DeviceBatteryState.h"
#include "platform/Batteries.h"

namespace corvane {

class SystemBatteryRegistryReader {
 public:
  // The classes read, in this order; a later class's reading replaces an earlier one's.
  static const std::vector<std::string>& serviceClasses();

  explicit SystemBatteryRegistryReader(platform::SystemRegistry& registry) : registry_(registry) {}

  std::vector<SystemDeviceBatteryReading> readings() const;
  static std::optional<SystemDeviceBatteryReading> reading(const platform::RegistryService& service);

  // Depth-first: a dictionary's own keys in its order first, then its values in order.
  static const platform::RegistryValue* findProperty(const platform::RegistryValue& value,
                                                     const std::set<std::string>& names);
  static std::optional<int64_t> integerProperty(const platform::RegistryValue& properties,
                                                const std::set<std::string>& names);
  static std::optional<std::string> stringProperty(const platform::RegistryValue& properties,
                                                   const std::set<std::string>& names);

 private:
  platform::SystemRegistry& registry_;
};

}  // namespace corvane
