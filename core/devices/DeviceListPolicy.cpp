#include "core/devices/DeviceListPolicy.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/foundation/Text.h"

namespace corvane::DeviceListPolicy {

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return text::folded(a, {.caseInsensitive = true}) == text::folded(b, {.caseInsensitive = true});
}

DeviceIdentity merged(const DeviceIdentity& connected, const DeviceIdentity& known) {
  DeviceIdentity out = connected;
  out.customName = known.customName;
  out.physicalWheelSettings = known.physicalWheelSettings;
  out.hardwareWheelSettings = known.hardwareWheelSettings;
  out.hardwareWheelApplicationSettings = known.hardwareWheelApplicationSettings;
  out.lastConnectedAt = known.lastConnectedAt;
  std::map<int64_t, std::string> keys = known.specialButtonKeys.value_or(std::map<int64_t, std::string>{});
  for (const auto& [button, key] : connected.specialButtonKeys.value_or(std::map<int64_t, std::string>{})) {
    keys.insert_or_assign(button, key);
  }
  out.specialButtonKeys = keys.empty() ? std::nullopt : std::optional(std::move(keys));
  return out;
}

}  // namespace

std::vector<DeviceIdentity> visibleDevices(const std::vector<DeviceIdentity>& knownDevices,
                                           const std::vector<DeviceIdentity>& connectedDevices) {
  // Ids are expected to be unique; of two known devices with one id the first is used.
  std::map<std::string, const DeviceIdentity*> knownByID;
  for (const auto& known : knownDevices) knownByID.try_emplace(known.id(), &known);
  std::vector<DeviceIdentity> out;
  out.reserve(connectedDevices.size());
  for (const auto& connected : connectedDevices) {
    auto found = knownByID.find(connected.id());
    out.push_back(found == knownByID.end() ? connected : merged(connected, *found->second));
  }
  return out;
}

std::vector<DeviceIdentity> deviceCenterDevices(const std::vector<DeviceIdentity>& knownDevices,
                                                const std::vector<DeviceIdentity>& connectedDevices) {
  std::vector<DeviceIdentity> out = visibleDevices(knownDevices, connectedDevices);
  std::set<std::string> visibleIDs;
  for (const auto& d : out) visibleIDs.insert(d.id());
  std::vector<const DeviceIdentity*> receiverDevices;
  for (const auto& known : knownDevices) {
    if (known.receiverSlotKey) receiverDevices.push_back(&known);
  }
  for (const auto& known : knownDevices) {
    if (visibleIDs.contains(known.id())) continue;
    if (!known.receiverSlotKey && !receiverDevices.empty()) {
      const bool repeatsAReceiverDevice =
          std::any_of(receiverDevices.begin(), receiverDevices.end(), [&](const DeviceIdentity* r) {
            return r->vendorID == known.vendorID && r->productID == known.productID && r->transport == known.transport &&
                   (equalIgnoringCase(r->productName, known.productName) ||
                    equalIgnoringCase(known.productName, "USB Receiver"));
          });
      if (repeatsAReceiverDevice) continue;
    }
    out.push_back(known);
  }
  return out;
}

}  // namespace corvane::DeviceListPolicy
