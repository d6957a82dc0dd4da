#include "core/devices/DeviceBatteryRegistry.h"

namespace corvane {

int64_t DeviceBatteryRegistry::advanceGeneration(const std::string& deviceID) {
  auto found = generations.find(deviceID);
  const int64_t next = found == generations.end() ? 1 : found->second + 1;
  generations[deviceID] = next;
  sources.erase(deviceID);
  pendingChanges.erase(deviceID);
  return next;
}

int64_t DeviceBatteryRegistry::connect(const std::string& deviceID) {
  const int64_t next = advanceGeneration(deviceID);
  states_.insert_or_assign(deviceID, DeviceBatteryState::reading());
  return next;
}

void DeviceBatteryRegistry::disconnect(const std::string& deviceID) {
  advanceGeneration(deviceID);
  states_.insert_or_assign(deviceID, DeviceBatteryState::disconnected());
}

bool DeviceBatteryRegistry::update(const std::string& deviceID, int64_t generation, const DeviceBatteryState& state,
                                   DeviceBatterySource source) {
  auto current = generations.find(deviceID);
  if (current == generations.end() || current->second != generation) return false;

  auto shown = states_.find(deviceID);
  if (shown != states_.end() && shown->second.isAvailable()) {
    if (!state.isAvailable()) return false;
    auto stored = sources.find(deviceID);
    const auto rank = rawValue(stored == sources.end() ? DeviceBatterySource::standardHID : stored->second);
    const auto offered = rawValue(source);
    if (offered < rank) return false;
    if (offered == rank) {
      const int64_t before = *shown->second.percent();
      const int64_t after = *state.percent();
      // Unsigned subtraction gives the true distance even across the whole 64-bit range.
      const uint64_t distance = after >= before ? static_cast<uint64_t>(after) - static_cast<uint64_t>(before)
                                                : static_cast<uint64_t>(before) - static_cast<uint64_t>(after);
      const bool bigJump = distance >= 10;
      if (bigJump) {
        PendingChange offeredChange{state, source};
        auto pending = pendingChanges.find(deviceID);
        if (pending == pendingChanges.end() || !(pending->second == offeredChange)) {
          pendingChanges.insert_or_assign(deviceID, offeredChange);
          return false;
        }
      }
    }
  }
  pendingChanges.erase(deviceID);
  states_.insert_or_assign(deviceID, state);
  sources.insert_or_assign(deviceID, source);
  return true;
}

bool DeviceBatteryRegistry::failIfStillReading(const std::string& deviceID, int64_t generation) {
  auto current = generations.find(deviceID);
  if (current == generations.end() || current->second != generation) return false;
  auto shown = states_.find(deviceID);
  if (shown == states_.end() || !shown->second.is<DeviceBatteryState::Reading>()) return false;
  shown->second = DeviceBatteryState::readFailed();
  return true;
}

std::optional<int64_t> DeviceBatteryRegistry::generation(const std::string& deviceID) const {
  auto found = generations.find(deviceID);
  if (found == generations.end()) return std::nullopt;
  return found->second;
}

}  // namespace corvane
