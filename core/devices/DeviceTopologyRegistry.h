#pragma once
// Holds the device topology in memory and decides which logical device each HID endpoint
// belongs to. Safe to call from any thread; every operation holds `lock` for its whole run and
// calls nothing outside the registry.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "core/devices/DeviceTopology.h"

namespace corvane {

class DeviceTopologyRegistry final {
 public:
  DeviceTopologyRegistry() = default;
  DeviceTopologyRegistry(const DeviceTopologyRegistry&) = delete;
  DeviceTopologyRegistry& operator=(const DeviceTopologyRegistry&) = delete;

  LogicalDeviceDescriptor registerEndpoint(const HIDEndpointDescriptor& endpoint, const TransportDescriptor& transport);
  ReceiverDescriptor registerReceiverEndpoint(const HIDEndpointDescriptor& endpoint, const ReceiverID& receiverID,
                                              const TransportDescriptor& transport);
  LogicalDeviceDescriptor associate(const ReceiverSlotID& receiverSlot, const std::set<HIDEndpointID>& endpointIDs,
                                    const std::optional<std::string>& verifiedDeviceToken,
                                    const std::optional<std::string>& receiverSlotContinuityToken);
  std::optional<LogicalDeviceDescriptor> logicalDevice(const HIDEndpointID& endpointID) const;
  // Removes the receiver, its slot bindings and the devices that are still associated with it.
  void removeReceiver(const ReceiverID& receiverID);
  DeviceTopologySnapshot snapshot() const;

 private:
  // Not locked: callers hold `lock`.
  LogicalDeviceDescriptor makeEndpointDevice(const HIDEndpointID& endpointID);

  mutable std::mutex lock;
  std::map<TransportID, TransportDescriptor> transports;
  std::map<ReceiverID, ReceiverDescriptor> receivers;
  std::map<HIDEndpointID, HIDEndpointDescriptor> endpoints;
  std::map<LogicalDeviceID, LogicalDeviceDescriptor> devices;
  std::map<HIDEndpointID, LogicalDeviceID> deviceByEndpoint;
  std::map<ReceiverSlotID, ReceiverSlotBinding> receiverSlots;
};

}  // namespace corvane
