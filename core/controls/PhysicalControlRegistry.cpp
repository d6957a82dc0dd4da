#include "core/controls/PhysicalControlRegistry.h"

#include <algorithm>

#include "core/controls/PhysicalControlFactory.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace {

PhysicalControl rawReportControl(const LogicalDeviceID& device, PhysicalControlID id, PhysicalControlKind kind,
                                 const RawControlSignature& signature) {
  PhysicalControl control;
  control.logicalDeviceID = device;
  control.id = std::move(id);
  control.kind = kind;
  control.source = InputSource::rawHID;
  control.descriptor.reportID = signature.reportID;
  control.descriptor.endpointID = signature.endpointID;
  control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
  return control;
}

}  // namespace

void PhysicalControlRegistry::restore(const std::vector<RegisteredPhysicalControl>& controls) {
  std::scoped_lock guard(lock);
  for (const RegisteredPhysicalControl& entry : controls) {
    controls_.insert_or_assign(entry.address, entry);
    if (entry.rawSignature) rawAddresses.insert_or_assign(*entry.rawSignature, entry.address);
  }
}

std::optional<RegisteredPhysicalControl> PhysicalControlRegistry::registerStandardHID(
    const LogicalDeviceID& device, const std::optional<HIDEndpointID>& endpoint, int64_t usagePage, int64_t usage,
    std::optional<int64_t> reportID) {
  std::optional<PhysicalControl> control =
      PhysicalControlFactory::standardHIDControl(device, endpoint, usagePage, usage, reportID);
  if (!control) return std::nullopt;
  PhysicalControlAddress address{device, control->id};
  RegisteredPhysicalControl entry{address, *control,
                                  control->id.namespace_ == PhysicalControlNamespace::canonical
                                      ? PhysicalControlRegistrationSource::canonicalHID
                                      : PhysicalControlRegistrationSource::standardHID,
                                  PhysicalControlFactory::displayName(*control), std::nullopt};

  std::scoped_lock guard(lock);
  // The first registration stands, even when this one describes the control differently.
  auto [it, inserted] = controls_.try_emplace(address, std::move(entry));
  return it->second;
}

RegisteredPhysicalControl PhysicalControlRegistry::registerVerifiedRaw(const VerifiedRawControl& verified) {
  std::scoped_lock guard(lock);
  if (auto known = rawAddresses.find(verified.signature); known != rawAddresses.end()) {
    if (auto existing = controls_.find(known->second); existing != controls_.end()) return existing->second;
  }
  const auto ordinal = 1 + std::count_if(controls_.begin(), controls_.end(), [&](const auto& item) {
                         return item.first.logicalDeviceID == verified.logicalDeviceID &&
                                item.second.source == PhysicalControlRegistrationSource::verifiedRawLearning;
                       });
  PhysicalControlID id = PhysicalControlID::deviceBound(verified.logicalDeviceID, PhysicalControlNamespace::rawHID,
                                                        "learned." + verified.signature.id());
  PhysicalControlAddress address{verified.logicalDeviceID, id};
  RegisteredPhysicalControl entry{
      address, rawReportControl(verified.logicalDeviceID, id, PhysicalControlKind::unknown, verified.signature),
      PhysicalControlRegistrationSource::verifiedRawLearning, "Unknown Control " + std::to_string(ordinal),
      verified.signature};
  controls_.insert_or_assign(address, entry);
  rawAddresses.insert_or_assign(verified.signature, address);
  return entry;
}

RegisteredPhysicalControl PhysicalControlRegistry::registerVerifiedWheelTilt(const LogicalDeviceID& device,
                                                                             WheelTiltDirection direction,
                                                                             const RawControlSignature& signature,
                                                                             const std::string& displayName) {
  std::scoped_lock guard(lock);
  if (auto known = rawAddresses.find(signature); known != rawAddresses.end()) {
    if (auto existing = controls_.find(known->second); existing != controls_.end()) {
      if (existing->second.wheelTiltDirection() == direction) return existing->second;
      // A learned control or the other tilt direction gives up this signature.
      rawPressedStates.erase(existing->first);
      controls_.erase(existing);
      rawAddresses.erase(known);
    }
  }
  PhysicalControlID id =
      PhysicalControlID::deviceBound(device, PhysicalControlNamespace::rawHID,
                                     "wheelTilt." + std::string(rawValue(direction)) + "." + signature.id());
  PhysicalControlAddress address{device, id};
  RegisteredPhysicalControl entry{address, rawReportControl(device, id, PhysicalControlKind::tilt, signature),
                                  PhysicalControlRegistrationSource::vendorAdapter, displayName, signature};
  controls_.insert_or_assign(address, entry);
  rawAddresses.insert_or_assign(signature, address);
  return entry;
}

std::optional<RegisteredPhysicalControl> PhysicalControlRegistry::rename(const PhysicalControlAddress& address,
                                                                         const std::string& name) {
  std::string trimmed = text::trimmed(name);
  if (trimmed.empty()) return std::nullopt;
  std::scoped_lock guard(lock);
  auto it = controls_.find(address);
  if (it == controls_.end()) return std::nullopt;
  it->second.displayName = std::move(trimmed);
  return it->second;
}

std::vector<RegisteredPhysicalControl> PhysicalControlRegistry::controls(
    const std::optional<LogicalDeviceID>& device) const {
  std::vector<RegisteredPhysicalControl> result;
  {
    std::scoped_lock guard(lock);
    for (const auto& [address, entry] : controls_) {
      if (!device || address.logicalDeviceID == *device) result.push_back(entry);
    }
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const RegisteredPhysicalControl& a, const RegisteredPhysicalControl& b) { return a.id() < b.id(); });
  return result;
}

std::optional<RegisteredPhysicalControl> PhysicalControlRegistry::control(const PhysicalControlAddress& address) const {
  std::scoped_lock guard(lock);
  auto it = controls_.find(address);
  if (it == controls_.end()) return std::nullopt;
  return it->second;
}

std::vector<NormalizedInputEvent> PhysicalControlRegistry::normalizedEvents(const RawHIDObservation& observation) {
  std::vector<NormalizedInputEvent> events;
  {
    std::scoped_lock guard(lock);
    for (const auto& [address, entry] : controls_) {
      if (address.logicalDeviceID != observation.logicalDeviceID || !entry.rawSignature) continue;
      const RawControlSignature& signature = *entry.rawSignature;
      if (signature.endpointID != observation.endpointID || signature.reportID != observation.reportID) continue;
      const RawControlPressState state = signature.pressState(observation.bytes);
      if (state == RawControlPressState::none) continue;
      const bool pressed = state == RawControlPressState::pressed;
      auto [previous, first] = rawPressedStates.try_emplace(address, pressed);
      bool changed;
      if (first) {
        changed = pressed;  // a first reading of released is the resting state, not an event
      } else {
        changed = previous->second != pressed;
        previous->second = pressed;
      }
      if (!changed) continue;
      NormalizedInputEvent event;
      event.deviceID = observation.logicalDeviceID;
      event.deviceAttribution = InputDeviceAttribution::exact;
      event.control = entry.control;
      event.phase = pressed ? NormalizedInputPhase::down : NormalizedInputPhase::up;
      event.value = pressed ? 1 : 0;
      event.timestamp = observation.timestamp;
      events.push_back(std::move(event));
    }
  }
  // Ids are drawn after the lock is released: the id source is replaceable outside code.
  for (NormalizedInputEvent& event : events) event.id = Uuid::random();
  return events;
}

std::optional<NormalizedInputEvent> PhysicalControlRegistry::normalizedEvent(const RawHIDObservation& observation) {
  std::vector<NormalizedInputEvent> events = normalizedEvents(observation);
  if (events.size() != 1) return std::nullopt;
  return std::move(events.front());
}

}  // namespace corvane
