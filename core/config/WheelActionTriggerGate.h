#pragma once
// Decides when wheel motion mapped to an action fires it: at most once per 0.12 s per
// direction, and for high-resolution horizontal input only once 12 points have gathered.

#include <cstdint>
#include <map>
#include <optional>

#include "core/config/WheelInputDirection.h"

namespace corvane {

class WheelActionTriggerGate {
 public:
  static constexpr int64_t horizontalPointThreshold = 12;
  static constexpr double repeatInterval = 0.12;        // seconds
  static constexpr double gestureResetInterval = 0.2;   // seconds

  // `timestamp` in seconds; `magnitude` in points for high-resolution horizontal input.
  bool shouldFire(WheelInputDirection direction, int64_t magnitude, bool isHighResolutionHorizontal, double timestamp);
  void reset();

  bool operator==(const WheelActionTriggerGate&) const = default;

 private:
  bool passesRepeatTest(WheelInputDirection direction, double timestamp);

  std::map<WheelInputDirection, int64_t> accumulatedHorizontalMagnitude_;
  std::map<WheelInputDirection, double> lastInputTime_;
  std::map<WheelInputDirection, double> lastFireTime_;
  std::optional<WheelInputDirection> lastHorizontalDirection_;
};

}  // namespace corvane
