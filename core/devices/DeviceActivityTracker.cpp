#include "core/devices/DeviceActivityTracker.h"

#include <cmath>
#include <limits>

namespace corvane {

DeviceActivityTracker::DeviceActivityTracker(int64_t threshold, double window)
    : movementThreshold(threshold < 1 ? 1 : threshold),
      accumulationWindow(std::isnan(window) || window < 0 ? 0 : window) {}

bool DeviceActivityTracker::recordMovement(const std::string& deviceID, int64_t delta, double timestamp) {
  if (delta == 0) return false;
  if (auto last = lastMovementTimes.find(deviceID);
      last != lastMovementTimes.end() && timestamp - last->second > accumulationWindow) {
    movementTotals[deviceID] = 0;
  }
  lastMovementTimes[deviceID] = timestamp;
  // |INT64_MIN| does not fit; the sum saturates instead of overflowing.
  const int64_t magnitude = delta == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                                         : (delta < 0 ? -delta : delta);
  int64_t& total = movementTotals[deviceID];
  total = total > std::numeric_limits<int64_t>::max() - magnitude ? std::numeric_limits<int64_t>::max()
                                                                   : total + magnitude;
  if (total >= movementThreshold) {
    total = 0;
    return true;
  }
  return false;
}

void DeviceActivityTracker::recordExplicitActivity(const std::string& deviceID) {
  movementTotals[deviceID] = 0;
  lastMovementTimes.erase(deviceID);
}

}  // namespace corvane
