#pragma once
// Sleep and wake of the host: which devices still have to be configured again, and a
// generation that tells delayed wake work whether it still belongs to the latest event.
// Also the HID++ notification in which a device asks to be configured again.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "core/devices/LogitechHIDPP.h"

namespace corvane {

class HIDWakeRecovery {
 public:
  bool isSleeping() const { return isSleeping_; }
  bool isRecovering() const { return isRecovering_; }
  uint64_t generation() const { return generation_; }
  size_t recoveringDeviceCount() const { return recoveringDeviceIDs.size(); }

  void prepareForSleep(const std::set<std::string>& deviceIDs);
  uint64_t beginWake(const std::set<std::string>& deviceIDs);
  bool isCurrent(uint64_t generation) const { return generation == generation_ && !isSleeping_; }
  void trackDevice(const std::string& deviceID);
  void beginConfiguration(const std::string& deviceID) { recoveringDeviceIDs.insert(deviceID); }
  void finish(const std::string& deviceID) { recoveringDeviceIDs.erase(deviceID); }
  void finishAll();
  void cancel();
  bool defersButtonDiscovery(const std::string& deviceID, int64_t usage, const std::set<int64_t>& knownUsages) const;

  static bool shouldRestartDirectMonitor(std::optional<int64_t> vendorID, std::string_view transport);

  bool operator==(const HIDWakeRecovery&) const = default;

 private:
  bool isSleeping_ = false;
  bool isRecovering_ = false;
  uint64_t generation_ = 0;
  std::set<std::string> recoveringDeviceIDs;
};

namespace HIDPPReconfiguration {

// Whole report: the wireless-device-status broadcast (feature index `featureIndex`, 0 when the
// device lacks the feature) of this address, unsolicited, with the request field set.
bool isRequested(std::span<const uint8_t> report, const LogitechHIDPPAddress& address, uint8_t featureIndex);

}  // namespace HIDPPReconfiguration

}  // namespace corvane
