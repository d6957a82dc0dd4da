#include "app/pointertarget/TrackpadWheelNativeGestures.h"

namespace corvane {

namespace wheel_native_gestures {
int64_t field(const platform::Event& event, int number) {
  return event.integerField(static_cast<platform::EventField>(number));
}
bool isTrackedGestureType(int64_t hidType) {
  switch (hidType) {
    case 5: case 6: case 8: case 16: case 22: case 23: case 32: return true;
    default: return false;
  }
}
}  // namespace wheel_native_gestures

bool TrackpadWheelNativeGestures::record(uint32_t type, const platform::Event& event, bool capture, double now) {
  using wheel_native_gestures::field;
  std::pair<Kind, int64_t> kind;
  bool began = false, ended = false;
  switch (type) {
    case 22: {  // scroll wheel: continuous scrolls only
      if (field(event, 88) == 0) return false;
      kind = {Kind::scroll, 0};
      const int64_t phase = field(event, 99);
      began = phase == 1 || phase == 128;
      ended = field(event, 123) == 3;
      break;
    }
    case 28:
    case 29:
    case 30: {
      if (type == 28) {
        kind = {Kind::zoom, 0};
      } else if (type == 29) {
        const int64_t hid = field(event, 110);
        if (!wheel_native_gestures::isTrackedGestureType(hid)) return false;
        kind = {Kind::gesture, hid};
      } else {
        if (field(event, 110) != 23) return false;
        kind = {Kind::dockSwipe, field(event, 123)};
      }
      const int64_t phase = field(event, 132);
      began = phase == 1 || phase == 128;
      ended = phase == 4 || phase == 8;
      break;
    }
    default:
      return false;
  }

  auto it = sequences_.find(kind);
  const bool fresh = it != sequences_.end() && now - it->second.lastEvent <= kSequenceGap;
  const bool decision = (began || !fresh) ? capture : it->second.captured;
  if (ended) {
    sequences_.erase(kind);
  } else if (fresh || capture || began) {
    sequences_[kind] = Sequence{decision, now};
  } else {
    sequences_.erase(kind);
  }
  return decision;
}

}  // namespace corvane
