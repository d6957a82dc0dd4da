#pragma once
// Turns connections, disconnections and battery reports from several sources into the one
// state shown per device: stale generations are dropped, sources are ranked, and a jump of the
// level is held back until the identical report arrives twice.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/devices/DeviceBatteryState.h"

namespace corvane {

class DeviceBatteryRegistry {
 public:
  const std::map<std::string, DeviceBatteryState>& states() const { return states_; }

  int64_t connect(const std::string& deviceID);
  void disconnect(const std::string& deviceID);
  bool update(const std::string& deviceID, int64_t generation, const DeviceBatteryState& state,
              DeviceBatterySource source);
  bool failIfStillReading(const std::string& deviceID, int64_t generation);
  std::optional<int64_t> generation(const std::string& deviceID) const;

  bool operator==(const DeviceBatteryRegistry&) const = default;

 private:
  struct PendingChange {
    DeviceBatteryState state;
    DeviceBatterySource source;
    bool operator==(const PendingChange&) const = default;
  };
  int64_t advanceGeneration(const std::string& deviceID);

  std::map<std::string, DeviceBatteryState> states_;
  std::map<std::string, int64_t> generations;
  std::map<std::string, DeviceBatterySource> sources;
  std::map<std::string, PendingChange> pendingChanges;
};

}  // namespace corvane
