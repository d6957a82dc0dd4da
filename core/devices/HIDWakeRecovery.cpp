#include "core/devices/HIDWakeRecovery.h"

#include "core/devices/ByteReader.h"
#include "core/devices/LogitechHIDPP.h"

namespace corvane {

void HIDWakeRecovery::prepareForSleep(const std::set<std::string>& deviceIDs) {
  ++generation_;  // unsigned: wraps
  isSleeping_ = true;
  recoveringDeviceIDs.insert(deviceIDs.begin(), deviceIDs.end());
}

uint64_t HIDWakeRecovery::beginWake(const std::set<std::string>& deviceIDs) {
  ++generation_;
  isSleeping_ = false;
  isRecovering_ = true;
  recoveringDeviceIDs.insert(deviceIDs.begin(), deviceIDs.end());
  return generation_;
}

void HIDWakeRecovery::trackDevice(const std::string& deviceID) {
  if (isSleeping_ || isRecovering_) recoveringDeviceIDs.insert(deviceID);
}

void HIDWakeRecovery::finishAll() {
  isRecovering_ = false;
  recoveringDeviceIDs.clear();
}

void HIDWakeRecovery::cancel() {
  ++generation_;
  isSleeping_ = false;
  isRecovering_ = false;
  recoveringDeviceIDs.clear();
}

bool HIDWakeRecovery::defersButtonDiscovery(const std::string& deviceID, int64_t usage,
                                            const std::set<int64_t>& knownUsages) const {
  return recoveringDeviceIDs.contains(deviceID) && usage >= 6 && !knownUsages.contains(usage);
}

bool HIDWakeRecovery::shouldRestartDirectMonitor(std::optional<int64_t> vendorID, std::string_view transport) {
  if (vendorID != kLogitechVendorID) return false;
  std::string lower(transport);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.starts_with("bluetooth");
}

namespace HIDPPReconfiguration {

bool isRequested(std::span<const uint8_t> report, const LogitechHIDPPAddress& address, uint8_t featureIndex) {
  ByteReader r(report);
  if (!r.has(7)) return false;
  const uint8_t reportID = *r.u8(0);
  if (reportID != 0x10 && reportID != 0x11) return false;
  // A reply address test: the slot itself, 0xFF for the receiver, 0xFF or 0x00 when direct.
  if (!address.matchesResponseAddress(*r.u8(1))) return false;
  if (featureIndex == 0 || *r.u8(2) != featureIndex) return false;
  return *r.u8(3) == 0 && *r.u8(5) == 1;
}

}  // namespace HIDPPReconfiguration

}  // namespace corvane
