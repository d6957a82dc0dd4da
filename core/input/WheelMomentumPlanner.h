#pragma once
// An exponentially decaying wheel glide estimated from recent inputs, and which wheel
// directions a device can offer on the wheel settings page.

#include <optional>
#include <string>

#include "core/config/WheelInputDirection.h"
#include "core/input/WheelScrollInterpolator.h"

namespace corvane {

class WheelMomentumPlanner {
 public:
  bool isActive() const { return isActive_; }
  const WheelScrollAnimationVector& velocity() const { return velocity_; }

  void recordInput(const WheelScrollAnimationVector& delta, double at);
  bool begin(double at);
  WheelScrollAnimationVector sample(double at);
  void cancel() { *this = WheelMomentumPlanner(); }

 private:
  WheelScrollAnimationVector velocity_;
  std::optional<double> lastInputTime_;
  std::optional<double> lastSampleTime_;
  bool isActive_ = false;
};

namespace WheelInputAvailability {
bool isAvailable(WheelInputDirection direction, std::optional<bool> persistedHorizontalCapability,
                 std::optional<bool> liveHorizontalCapability, std::optional<WheelInputDirection> lastObservedDirection,
                 const std::optional<std::string>& lastObservedDeviceID, const std::string& deviceID);
}

}  // namespace corvane
