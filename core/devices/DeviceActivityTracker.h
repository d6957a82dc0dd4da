#pragma once
// Sums small pointer movements per device into activity: a sum that reaches the threshold is
// one activity; a pause longer than the window starts a new sum.

#include <cstdint>
#include <map>
#include <string>

namespace corvane {

class DeviceActivityTracker {
 public:
  // The threshold is at least 1; a negative or NaN window becomes 0.
  DeviceActivityTracker(int64_t movementThreshold, double accumulationWindow);

  // True when this movement completes an activity. Time in seconds on one clock.
  bool recordMovement(const std::string& deviceID, int64_t delta, double timestamp);
  void recordExplicitActivity(const std::string& deviceID);

  bool operator==(const DeviceActivityTracker&) const = default;

 private:
  std::map<std::string, int64_t> movementTotals;
  std::map<std::string, double> lastMovementTimes;
  int64_t movementThreshold;
  double accumulationWindow;
};

}  // namespace corvane
