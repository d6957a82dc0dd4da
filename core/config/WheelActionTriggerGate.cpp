#include "core/config/WheelActionTriggerGate.h"

#include <algorithm>
#include <limits>

namespace corvane {

bool WheelActionTriggerGate::passesRepeatTest(WheelInputDirection direction, double timestamp) {
  auto it = lastFireTime_.find(direction);
  const double last = it == lastFireTime_.end() ? -std::numeric_limits<double>::infinity() : it->second;
  if (timestamp - last >= repeatInterval) {
    lastFireTime_[direction] = timestamp;
    return true;
  }
  return false;
}

bool WheelActionTriggerGate::shouldFire(WheelInputDirection direction, int64_t magnitude, bool isHighResolutionHorizontal,
                                        double timestamp) {
  if (wheel_direction::isVertical(direction) || !isHighResolutionHorizontal) {
    return passesRepeatTest(direction, timestamp);
  }
  if (lastHorizontalDirection_ != direction) {
    accumulatedHorizontalMagnitude_[direction] = 0;
    lastHorizontalDirection_ = direction;
  } else if (auto it = lastInputTime_.find(direction);
             it != lastInputTime_.end() && timestamp - it->second > gestureResetInterval) {
    accumulatedHorizontalMagnitude_[direction] = 0;
  }
  lastInputTime_[direction] = timestamp;

  int64_t step;
  if (magnitude == std::numeric_limits<int64_t>::min()) {
    step = horizontalPointThreshold;
  } else {
    step = std::clamp<int64_t>(magnitude < 0 ? -magnitude : magnitude, 1, horizontalPointThreshold);
  }
  auto found = accumulatedHorizontalMagnitude_.find(direction);
  const int64_t sum = (found == accumulatedHorizontalMagnitude_.end() ? 0 : found->second) + step;
  accumulatedHorizontalMagnitude_[direction] = std::min(sum, horizontalPointThreshold);
  if (sum < horizontalPointThreshold) return false;
  if (!passesRepeatTest(direction, timestamp)) return false;
  accumulatedHorizontalMagnitude_[direction] = 0;
  return true;
}

void WheelActionTriggerGate::reset() {
  accumulatedHorizontalMagnitude_.clear();
  lastInputTime_.clear();
  lastFireTime_.clear();
  lastHorizontalDirection_.reset();
}

}  // namespace corvane
