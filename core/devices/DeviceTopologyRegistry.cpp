#include "core/devices/DeviceTopologyRegistry.h"

#include <algorithm>
#include <vector>

namespace corvane {

LogicalDeviceDescriptor DeviceTopologyRegistry::makeEndpointDevice(const HIDEndpointID& endpointID) {
  LogicalDeviceDescriptor device{LogicalDeviceID("endpoint:" + endpointID.rawValue), {endpointID}, std::nullopt,
                                 LogicalDeviceIdentityOrigin::endpoint};
  devices.insert_or_assign(device.id, device);
  deviceByEndpoint.insert_or_assign(endpointID, device.id);
  return device;
}

LogicalDeviceDescriptor DeviceTopologyRegistry::registerEndpoint(const HIDEndpointDescriptor& endpoint,
                                                                 const TransportDescriptor& transport) {
  std::scoped_lock guard(lock);
  transports.insert_or_assign(transport.id, transport);
  endpoints.insert_or_assign(endpoint.id, endpoint);
  if (auto mapped = deviceByEndpoint.find(endpoint.id); mapped != deviceByEndpoint.end()) {
    if (auto device = devices.find(mapped->second); device != devices.end()) return device->second;
  }
  return makeEndpointDevice(endpoint.id);
}

ReceiverDescriptor DeviceTopologyRegistry::registerReceiverEndpoint(const HIDEndpointDescriptor& endpoint,
                                                                    const ReceiverID& receiverID,
                                                                    const TransportDescriptor& transport) {
  std::scoped_lock guard(lock);
  transports.insert_or_assign(transport.id, transport);
  endpoints.insert_or_assign(endpoint.id, endpoint);
  ReceiverDescriptor receiver{receiverID};
  receivers.insert_or_assign(receiverID, receiver);
  return receiver;
}

LogicalDeviceDescriptor DeviceTopologyRegistry::associate(const ReceiverSlotID& receiverSlot,
                                                          const std::set<HIDEndpointID>& endpointIDs,
                                                          const std::optional<std::string>& verifiedDeviceToken,
                                                          const std::optional<std::string>& receiverSlotContinuityToken) {
  std::scoped_lock guard(lock);
  std::set<LogicalDeviceID> previous;
  for (const auto& endpoint : endpointIDs) {
    if (auto mapped = deviceByEndpoint.find(endpoint); mapped != deviceByEndpoint.end()) previous.insert(mapped->second);
  }

  LogicalDeviceDescriptor device;
  if (verifiedDeviceToken) {
    device.id = LogicalDeviceID("vendor:" + *verifiedDeviceToken);
    device.identityOrigin = LogicalDeviceIdentityOrigin::vendorVerified;
  } else if (receiverSlotContinuityToken) {
    device.id = LogicalDeviceID("receiver-continuity:" + *receiverSlotContinuityToken);
    device.identityOrigin = LogicalDeviceIdentityOrigin::receiverSlot;
  } else {
    device.id = LogicalDeviceID(receiverSlot.id());
    device.identityOrigin = LogicalDeviceIdentityOrigin::receiverSlot;
  }
  device.endpointIDs = endpointIDs;
  device.receiverSlotID = receiverSlot;

  devices.insert_or_assign(device.id, device);
  for (const auto& endpoint : endpointIDs) deviceByEndpoint.insert_or_assign(endpoint, device.id);
  receivers.insert_or_assign(receiverSlot.receiverID, ReceiverDescriptor{receiverSlot.receiverID});
  receiverSlots.insert_or_assign(receiverSlot, ReceiverSlotBinding{receiverSlot, endpointIDs, device.id});

  for (const auto& old : previous) {
    if (old == device.id) continue;
    auto found = devices.find(old);
    if (found == devices.end() || found->second.identityOrigin != LogicalDeviceIdentityOrigin::endpoint) continue;
    const bool keepsAnEndpoint =
        std::any_of(found->second.endpointIDs.begin(), found->second.endpointIDs.end(), [&](const HIDEndpointID& e) {
          auto mapped = deviceByEndpoint.find(e);
          return mapped != deviceByEndpoint.end() && mapped->second == old;
        });
    if (!keepsAnEndpoint) devices.erase(found);
  }
  return device;
}

std::optional<LogicalDeviceDescriptor> DeviceTopologyRegistry::logicalDevice(const HIDEndpointID& endpointID) const {
  std::scoped_lock guard(lock);
  auto mapped = deviceByEndpoint.find(endpointID);
  if (mapped == deviceByEndpoint.end()) return std::nullopt;
  auto device = devices.find(mapped->second);
  if (device == devices.end()) return std::nullopt;
  return device->second;
}

void DeviceTopologyRegistry::removeReceiver(const ReceiverID& receiverID) {
  std::scoped_lock guard(lock);
  std::vector<ReceiverSlotBinding> bindings;
  for (const auto& [slot, binding] : receiverSlots) {
    if (slot.receiverID == receiverID) bindings.push_back(binding);
  }
  for (const auto& binding : bindings) {
    receiverSlots.erase(binding.slotID);
    auto found = devices.find(binding.logicalDeviceID);
    if (found == devices.end()) continue;
    // A device that has since been associated through another receiver lives there now and
    // must not go with this one.
    const auto& slot = found->second.receiverSlotID;
    if (!slot || slot->receiverID != receiverID) continue;
    const LogicalDeviceDescriptor removed = found->second;
    devices.erase(found);
    for (const auto& endpoint : removed.endpointIDs) {
      auto mapped = deviceByEndpoint.find(endpoint);
      if (mapped != deviceByEndpoint.end() && mapped->second == removed.id) makeEndpointDevice(endpoint);
    }
  }
  receivers.erase(receiverID);
}

namespace {
template <class Map, class Key>
auto sortedValues(const Map& map, Key key) {
  std::vector<typename Map::mapped_type> values;
  values.reserve(map.size());
  for (const auto& [k, v] : map) values.push_back(v);
  std::stable_sort(values.begin(), values.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return values;
}
}  // namespace

DeviceTopologySnapshot DeviceTopologyRegistry::snapshot() const {
  std::scoped_lock guard(lock);
  // std::string compares bytes, which for UTF-8 is code-point order.
  return DeviceTopologySnapshot{
      sortedValues(transports, [](const TransportDescriptor& t) { return t.id.rawValue; }),
      sortedValues(receivers, [](const ReceiverDescriptor& r) { return r.id.id(); }),
      sortedValues(endpoints, [](const HIDEndpointDescriptor& e) { return e.id.rawValue; }),
      sortedValues(devices, [](const LogicalDeviceDescriptor& d) { return d.id.rawValue; }),
      sortedValues(receiverSlots, [](const ReceiverSlotBinding& b) { return b.slotID.id(); })};
}

}  // namespace corvane
