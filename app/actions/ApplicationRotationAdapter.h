#pragma once
// Rotate-left and rotate-right gestures: when an image viewer lies under the pointer its
// rotate buttons are pressed, one press per rotation step; otherwise the gesture goes out as
// native rotation gesture events. Used on the executor's context-action queue only.

#include <functional>
#include <optional>

#include "core/foundation/Geometry.h"
#include "core/input/ButtonPolicies.h"

namespace corvane {

// A found viewer: `rotate(step)` presses its buttons (positive step clockwise) and answers
// whether every press succeeded.
struct ApplicationRotationTarget {
  std::function<bool(int step)> rotate;
};

class ApplicationRotationAdapter final {
 public:
  // Finds the viewer under a point (top-left global coordinates); the live one goes through
  // Accessibility. Unset: never a viewer.
  using Resolver = std::function<std::optional<ApplicationRotationTarget>(Point)>;
  // Posts one native rotation gesture phase with a value.
  using NativePoster = std::function<void(int64_t phase, double degrees)>;

  explicit ApplicationRotationAdapter(Resolver resolve = nullptr) : resolve_(std::move(resolve)) {}

  void apply(int64_t phase, double degrees, Point location, double time, const NativePoster& postNative);
  bool isNativeSession() const { return nativeSession_; }
  bool hasTarget() const { return target_.has_value(); }
  void setResolver(Resolver resolve) { resolve_ = std::move(resolve); }

 private:
  Resolver resolve_;
  std::optional<ApplicationRotationTarget> target_;
  ApplicationRotationSteps steps_;
  bool nativeSession_ = false;
};

}  // namespace corvane
