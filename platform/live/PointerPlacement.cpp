#include "platform/live/PointerPlacement.h"

#include <cmath>

#include "platform/live/EvdevTranslation.h"

namespace corvane::live {

using platform::Event;

bool PointerPlacement::needsPlacing(const Event& event, Point followed) const {
  const auto type = event.type();
  if (!placer_ || !(isButtonDown(type) || isButtonUp(type))) return false;
  const Point at = event.location();
  if (!at.isFinite()) return false;
  return std::round(at.x) != std::round(followed.x + shift_.x) || std::round(at.y) != std::round(followed.y + shift_.y);
}

void PointerPlacement::placeFor(const Event& event, Point& followed) {
  const auto type = event.type();
  const bool down = isButtonDown(type);
  if (!down && !isButtonUp(type)) return;
  if (needsPlacing(event, followed)) {
    const Point at{std::round(event.location().x), std::round(event.location().y)};
    if (placer_(at)) {
      ++placements_;
      if (down) {
        // The user's pointer goes on being followed, less the motion the desktop never had; the
        // desktop's stands at the press.
        followed = {followed.x - lag_.x, followed.y - lag_.y};
        lag_ = {};
        shift_ = {at.x - followed.x, at.y - followed.y};
      } else {
        followed = at;
        shift_ = {};
      }
      return;
    }
  }
  // A release where the desktop's pointer stands: the followed pointer is brought there.
  if (!down && (shift_.x != 0 || shift_.y != 0)) {
    followed = {followed.x + shift_.x, followed.y + shift_.y};
    shift_ = {};
    ++placements_;
  }
}

void PointerPlacement::motionNotWritten(Point delta) {
  if (delta.x == 0 && delta.y == 0) return;
  lag_ = {lag_.x + delta.x, lag_.y + delta.y};
  ++placements_;  // a position asked for before is out of date
}

void PointerPlacement::motionWrittenAsRead() { lag_ = {}; }

}  // namespace corvane::live
