#include "app/nativebridge/SyntheticGestureEvents.h"

#include <bit>
#include <cmath>
#include <limits>

namespace corvane {

namespace SyntheticGestureEventsDetail {
using platform::EventField;
constexpr EventField gestureField(uint32_t n) { return static_cast<EventField>(n); }
}  // namespace SyntheticGestureEventsDetail

std::optional<platform::Event> makeMagnifyOrRotateGestureEvent(platform::EventSystem& events,
                                                               const MappingAction& action, int64_t phase,
                                                               double value) {
  using namespace SyntheticGestureEventsDetail;
  if (!std::isfinite(value)) return std::nullopt;
  bool rotation = false;
  if (const auto* control = action.getIf<MappingAction::SystemControl>();
      control && (control->value == SystemControlAction::rotateLeft || control->value == SystemControlAction::rotateRight)) {
    rotation = true;
  } else if (const auto* zoom = action.getIf<MappingAction::Zoom>();
             zoom && (zoom->value == ZoomAction::pinchZoomIn || zoom->value == ZoomAction::pinchZoomOut)) {
    rotation = false;
  } else {
    return std::nullopt;
  }
  auto event = events.createEvent(nullptr);
  if (!event) return std::nullopt;
  event->setIntegerField(EventField::eventType, 29);
  if (rotation) {
    event->setIntegerField(EventField::gestureHIDType, 5);
    event->setDoubleField(EventField::gestureRotationValue, -value);
  } else {
    event->setIntegerField(EventField::gestureHIDType, 8);
    event->setDoubleField(EventField::gestureZoomValue, value);
  }
  event->setIntegerField(EventField::gesturePhase, phase);
  return event;
}

std::vector<platform::Event> makeDockSwipeGestureEvents(platform::EventSystem& events, int64_t phase, int64_t motion,
                                                        double progress, double velocity, DockSwipeRecipe recipe,
                                                        NBDockSwipeHIDSupport* hidSupport) {
  using namespace SyntheticGestureEventsDetail;
  if (motion < 1 || motion > 3 || !std::isfinite(progress) || !std::isfinite(velocity)) return {};
  // A phase that does not fit the HID event's 32-bit phase is refused rather than truncated.
  if (phase < 0 || phase > int64_t{std::numeric_limits<uint32_t>::max()}) return {};
  auto event = events.createEvent(nullptr);
  if (!event) return {};
  event->setIntegerField(EventField::eventType, 30);

  if (recipe == DockSwipeRecipe::hidEvent) {
    if (!NBAttachDockSwipe(hidSupport, *event, static_cast<int32_t>(static_cast<uint32_t>(phase)),
                           static_cast<int32_t>(motion), -progress, velocity, event->timestamp())) {
      return {};
    }
    return {*event};
  }

  const double motionBits =
      static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(motion)));  // a subnormal, by design
  event->setIntegerField(EventField::eventSourceUnixProcessID, kDockSwipeSourcePID);
  event->setIntegerField(EventField::gestureHIDType, 23);
  event->setIntegerField(EventField::gesturePhase, phase);
  event->setIntegerField(gestureField(134), phase);
  event->setDoubleField(gestureField(124), progress);
  event->setIntegerField(gestureField(135), std::bit_cast<uint32_t>(static_cast<float>(progress)));
  event->setDoubleField(gestureField(119), motionBits);
  event->setDoubleField(gestureField(139), motionBits);
  event->setIntegerField(gestureField(123), motion);
  event->setIntegerField(gestureField(165), motion);
  event->setDoubleField(gestureField(129), velocity);
  event->setDoubleField(gestureField(130), velocity);
  event->setIntegerField(gestureField(136), 1);

  auto companion = events.createEvent(nullptr);
  if (!companion) return {};
  companion->setIntegerField(EventField::eventType, 29);
  companion->setIntegerField(EventField::eventSourceUnixProcessID, kDockSwipeSourcePID);
  return {*event, *companion};
}

}  // namespace corvane
