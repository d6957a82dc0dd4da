#pragma once
// Held-button pointer gestures: which actions repeat with pointer travel and at what pace, the
// stepping of that travel, the signed amount of continuous drag gestures (rotate, pinch zoom),
// and the set of features that need pointer-motion events.

#include <optional>
#include <set>

#include "core/config/MappingAction.h"
#include "core/config/MouseTrigger.h"

namespace corvane {

enum class PointerGestureRepeatKind { adjustment, navigation };

// Points of travel per step, and the minimum seconds between steps.
double distance(PointerGestureRepeatKind kind);
double interval(PointerGestureRepeatKind kind);

std::optional<PointerGestureRepeatKind> pointerGestureRepeatKind(const MappingAction& action);
bool isPointerApplicationSelection(const MappingAction& action);
// Rotation and pinch zoom, and the motion scroll (a configured scroll in the automatic direction).
bool isContinuousPointerGesture(const MappingAction& action);
// Rotation and pinch zoom only.
bool isContinuousWheelGesture(const MappingAction& action);

struct PointerGestureSteps {
  double pending = 0;
  double sign = 0;
  double lastFire = 0;

  static PointerGestureSteps activatedAt(double time) { return {0, 0, time}; }
  bool consume(double distance, PointerGestureRepeatKind kind, double at);
  void discardTravel() { pending = sign = 0; }

  bool operator==(const PointerGestureSteps&) const = default;
};

struct PointerMotionObservationDemand {
  enum class Consumer { mappedMouseHold, canvasPan, motionScroll, windowManagement, windowResize, windowDrag, windowDirection };

  std::set<Consumer> consumers;

  bool isRequired() const { return !consumers.empty(); }
  void setActive(bool active, Consumer consumer) {
    if (active) {
      consumers.insert(consumer);
    } else {
      consumers.erase(consumer);
    }
  }
};

namespace MouseGestureMotionPolicy {
// The signed amount of a continuous action for one pointer delta of a directional drag (screen
// coordinates, y down); motion in the drag's own direction is positive.
double amount(const MappingAction& action, ButtonPressKind press, double dx, double dy);
}  // namespace MouseGestureMotionPolicy

}  // namespace corvane
