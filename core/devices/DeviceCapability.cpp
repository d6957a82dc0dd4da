#include "core/devices/DeviceCapability.h"

namespace corvane {

Json CapabilityState::toJson() const {
  Json o{{"kind", corvane::toJson(kind)}};
  putOptional(o, "value", value);
  putOptional(o, "reason", reason);
  return o;
}
CapabilityState CapabilityState::fromJson(const JsonIn& in) {
  in.requireObject();
  return {in.required<CapabilityStateKind>("kind"), in.optional<std::string>("value"),
          in.optional<std::string>("reason")};
}

DeviceCapability DeviceCapability::make(LogicalDeviceID logicalDeviceID, DeviceCapabilityKind kind,
                                        CapabilityAccess access, std::optional<CapabilitySource> source,
                                        CapabilitySupport support, std::optional<CapabilityState> state,
                                        std::optional<std::string> value, std::optional<Date> updatedAt) {
  DeviceCapability c;
  c.logicalDeviceID = std::move(logicalDeviceID);
  c.kind = kind;
  c.access = access;
  c.source = source;
  c.support = support;
  c.state = state ? std::move(*state) : (value ? CapabilityState::available(value) : CapabilityState::unknown());
  c.value = std::move(value);
  c.updatedAt = updatedAt;
  return c;
}

std::string DeviceCapability::makeID(const LogicalDeviceID& device, DeviceCapabilityKind kind) {
  return device.rawValue + "/" + std::string(rawValue(kind));
}
std::string DeviceCapability::id() const { return makeID(logicalDeviceID, kind); }

Json DeviceCapability::toJson() const {
  Json o{{"logicalDeviceID", logicalDeviceID.toJson()},
         {"kind", corvane::toJson(kind)},
         {"access", corvane::toJson(access)},
         {"support", corvane::toJson(support)},
         {"state", state.toJson()}};
  putOptional(o, "source", source);
  putOptional(o, "value", value);
  putOptional(o, "updatedAt", updatedAt);
  return o;
}
DeviceCapability DeviceCapability::fromJson(const JsonIn& in) {
  in.requireObject();
  DeviceCapability c;
  c.logicalDeviceID = in.required<LogicalDeviceID>("logicalDeviceID");
  c.kind = in.required<DeviceCapabilityKind>("kind");
  c.access = in.value<CapabilityAccess>("access", CapabilityAccess::unknown);
  c.source = in.optional<CapabilitySource>("source");
  c.value = in.optional<std::string>("value");
  c.support = in.value<CapabilitySupport>("support", CapabilitySupport::unknown);
  auto state = in.optional<CapabilityState>("state");
  c.state = state ? std::move(*state) : (c.value ? CapabilityState::available(c.value) : CapabilityState::unknown());
  c.updatedAt = in.optional<Date>("updatedAt");
  return c;
}

std::string ReceiverOperationCapability::makeID(const ReceiverID& receiver, ReceiverOperationKind kind) {
  return receiver.id() + "/" + std::string(rawValue(kind));
}
std::string ReceiverOperationCapability::id() const { return makeID(receiverID, kind); }

Json ReceiverOperationCapability::toJson() const {
  Json o{{"receiverID", receiverID.toJson()},
         {"kind", corvane::toJson(kind)},
         {"support", corvane::toJson(support)},
         {"state", state.toJson()}};
  putOptional(o, "source", source);
  putOptional(o, "updatedAt", updatedAt);
  return o;
}
ReceiverOperationCapability ReceiverOperationCapability::fromJson(const JsonIn& in) {
  in.requireObject();
  ReceiverOperationCapability c;
  c.receiverID = in.required<ReceiverID>("receiverID");
  c.kind = in.required<ReceiverOperationKind>("kind");
  c.source = in.optional<CapabilitySource>("source");
  c.support = in.required<CapabilitySupport>("support");
  c.state = in.required<CapabilityState>("state");
  c.updatedAt = in.optional<Date>("updatedAt");
  return c;
}

void CapabilityRegistry::upsert(const DeviceCapability& capability) {
  std::string key = capability.id();
  std::scoped_lock guard(lock);
  values.insert_or_assign(std::move(key), capability);
}

std::optional<DeviceCapability> CapabilityRegistry::capability(const LogicalDeviceID& device,
                                                               DeviceCapabilityKind kind) const {
  const std::string key = DeviceCapability::makeID(device, kind);
  std::scoped_lock guard(lock);
  auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

void ReceiverCapabilityRegistry::upsert(const ReceiverOperationCapability& capability) {
  std::string key = capability.id();
  std::scoped_lock guard(lock);
  values.insert_or_assign(std::move(key), capability);
}

std::optional<ReceiverOperationCapability> ReceiverCapabilityRegistry::capability(const ReceiverID& receiver,
                                                                                  ReceiverOperationKind kind) const {
  const std::string key = ReceiverOperationCapability::makeID(receiver, kind);
  std::scoped_lock guard(lock);
  auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

}  // namespace corvane
