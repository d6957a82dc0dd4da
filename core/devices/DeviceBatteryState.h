#pragma once
// The battery vocabulary of the whole system: the outcome of battery work for one device,
// where a level came from, and the matching of the operating system's readings to a device.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/foundation/Json.h"

namespace corvane {

struct DeviceIdentity;

enum class DeviceBatteryChargeLevel { sufficient, low, critical };

template <>
struct EnumTraits<DeviceBatteryChargeLevel> {
  static constexpr std::string_view typeName = "DeviceBatteryChargeLevel";
  static constexpr std::array table{std::pair{DeviceBatteryChargeLevel::sufficient, std::string_view("sufficient")},
                                    std::pair{DeviceBatteryChargeLevel::low, std::string_view("low")},
                                    std::pair{DeviceBatteryChargeLevel::critical, std::string_view("critical")}};
};

// The raw value is also the priority: a higher value wins. A Bluetooth Battery Service level
// is reported as macOSSystem; there is no Bluetooth case.
enum class DeviceBatterySource { macOSSystem = 0, standardHID = 1, logitechHIDPP = 2 };

template <>
struct EnumTraits<DeviceBatterySource> {
  static constexpr std::string_view typeName = "DeviceBatterySource";
  static constexpr std::array table{std::pair{DeviceBatterySource::macOSSystem, int64_t{0}},
                                    std::pair{DeviceBatterySource::standardHID, int64_t{1}},
                                    std::pair{DeviceBatterySource::logitechHIDPP, int64_t{2}}};
};

struct DeviceBatteryState {
  struct Available {
    int64_t percent = 0;
    bool charging = false;
    bool operator==(const Available&) const = default;
  };
  struct Reading {
    bool operator==(const Reading&) const = default;
  };
  struct Unsupported {
    bool operator==(const Unsupported&) const = default;
  };
  struct ReadFailed {
    bool operator==(const ReadFailed&) const = default;
  };
  struct Disconnected {
    bool operator==(const Disconnected&) const = default;
  };
  std::variant<Available, Reading, Unsupported, ReadFailed, Disconnected> value;

  static DeviceBatteryState available(int64_t percent, bool charging) { return {Available{percent, charging}}; }
  static DeviceBatteryState reading() { return {Reading{}}; }
  static DeviceBatteryState unsupported() { return {Unsupported{}}; }
  static DeviceBatteryState readFailed() { return {ReadFailed{}}; }
  static DeviceBatteryState disconnected() { return {Disconnected{}}; }

  template <class C>
  bool is() const {
    return std::holds_alternative<C>(value);
  }
  bool isAvailable() const { return is<Available>(); }
  std::optional<int64_t> percent() const;
  std::optional<DeviceBatteryChargeLevel> chargeLevel() const;
  // "available(55, charging)", "reading", ...: for logs and test messages.
  std::string description() const;

  bool operator==(const DeviceBatteryState&) const = default;
};

struct SystemDeviceBatteryReading {
  uint64_t registryID = 0;
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<std::string> serialNumber;
  std::optional<int64_t> locationID;
  std::string manufacturer;
  std::string productName;
  int64_t percent = 0;
  bool charging = false;

  bool operator==(const SystemDeviceBatteryReading&) const = default;
};

namespace SystemDeviceBatteryMatcher {

// The identification of a device that the matcher compares (the fields of DeviceIdentity it reads).
struct Subject {
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<std::string> serialNumber;
  std::optional<int64_t> locationID;
  std::string manufacturer;
  std::string productName;
};

// The reading that belongs to the device, or none when none qualifies or two are equally good.
std::optional<SystemDeviceBatteryReading> bestMatch(const Subject& device,
                                                    const std::vector<SystemDeviceBatteryReading>& readings);
std::optional<SystemDeviceBatteryReading> bestMatch(const DeviceIdentity& device,
                                                    const std::vector<SystemDeviceBatteryReading>& readings);

// The pieces, exposed for tests: a score or none when the reading belongs to another device;
// the normalised form of a text; the trigram similarity of two normalised texts.
std::optional<int> score(const Subject& device, const SystemDeviceBatteryReading& reading);
std::string normalized(std::string_view text);
double trigramSimilarity(std::string_view a, std::string_view b);

}  // namespace SystemDeviceBatteryMatcher

}  // namespace corvane
