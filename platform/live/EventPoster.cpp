#include "platform/live/EventPoster.h"

#include <algorithm>
#include <cmath>

namespace corvane::live {

using platform::Event;
using platform::EventType;

bool isKeyEvent(EventType t) {
  return t == EventType::keyDown || t == EventType::keyUp || t == EventType::flagsChanged;
}

std::optional<uint16_t> buttonCodeOf(const Event& event) {
  const auto t = event.type();
  if (t == EventType::leftMouseDown || t == EventType::leftMouseUp) return BTN_LEFT;
  if (t == EventType::rightMouseDown || t == EventType::rightMouseUp) return BTN_RIGHT;
  return linuxCodeOfButtonNumber(event.integerField(platform::EventField::mouseEventButtonNumber));
}

namespace {
// A press or release of a button 17 and up (the kernel's joystick buttons).
bool postsHighButton(const Event& event) {
  const auto type = event.type();
  if (type != EventType::otherMouseDown && type != EventType::otherMouseUp) return false;
  const auto code = linuxCodeOfButtonNumber(event.integerField(platform::EventField::mouseEventButtonNumber));
  return code && *code >= BTN_TRIGGER_HAPPY1 && *code <= BTN_TRIGGER_HAPPY40;
}

}  // namespace

bool EventPoster::post(const Event& event) {
  if (!posting_.exists()) return false;
  if (!posting_.declaresHighButtons() && postsHighButton(event)) posting_.declareHighButtons();
  const bool any = postRecords(event);
  // Without a queue each post is a turn of its own.
  if (!posting_.queue()) {
    modifiers_.endScrollStream();
    modifiers_.endOfTurn();
  }
  // Also with nothing queued: the turn's end ends what a posted key wanted.
  posting_.writeSoon();
  return any;
}

bool EventPoster::postRecords(const Event& event) {
  const auto type = event.type();
  const platform::EventFlags flags = event.flags();
  records_.clear();
  if (!emitter_.append(event, records_)) {
    // No records of its own; a key event still says which modifiers it wants.
    if (isKeyEvent(type)) modifiers_.beforeKey(flags);
    return false;
  }
  // A posted modifier key's own record is not written: what the posted keys hold is, with the
  // rest of the desktop's modifiers brought to its flags.
  if (isKeyEvent(type) && records_.size() == 1 && records_[0].type == EV_KEY &&
      DesktopModifiers::isModifierKey(records_[0].code)) {
    modifiers_.postedModifierKey(records_[0].code, records_[0].value != 0, flags);
    return true;
  }
  std::optional<uint16_t> button;
  if (isButtonDown(type) || isButtonUp(type)) button = buttonCodeOf(event);
  if (button) {
    // What was posted before it is written where the desktop's pointer stands now.
    if (placement_.needsPlacing(event, state_.pointer) && posting_.hasQueued()) posting_.flush();
    placement_.placeFor(event, state_.pointer);
  }
  if (isKeyEvent(type) || type == EventType::systemDefined) {
    modifiers_.beforeKey(flags);
  } else if (button && isButtonDown(type)) {
    modifiers_.beforeButtonDown(*button, flags);
  } else if (button) {
    modifiers_.beforeButtonUp(*button, flags);
  } else if (type == EventType::scrollWheel) {
    modifiers_.beforeScroll(flags);
  }
  posting_.queueReport(records_);
  if (button && isButtonUp(type)) modifiers_.afterButtonUp(*button);
  return true;
}

bool EventPoster::moveRelatively(Point location) {
  if (!posting_.exists()) return false;
  Point& pointer = state_.pointer;
  // Bounded: a move no screen needs is no reason for an overflow.
  const double dx = std::clamp(std::round(location.x - pointer.x), -1e6, 1e6);
  const double dy = std::clamp(std::round(location.y - pointer.y), -1e6, 1e6);
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;  // nowhere to move to
  log_.once("relative", "The pointer is moved by relative motion (the display server offers no absolute position): the "
                        "desktop's pointer acceleration may make it land elsewhere");
  if (dx == 0 && dy == 0) return true;
  records_.clear();
  if (dx != 0) records_.push_back(input_event{{0, 0}, EV_REL, REL_X, static_cast<int32_t>(dx)});
  if (dy != 0) records_.push_back(input_event{{0, 0}, EV_REL, REL_Y, static_cast<int32_t>(dy)});
  if (!posting_.writeMotion(records_)) return false;
  pointer = {pointer.x + dx, pointer.y + dy};
  return true;
}

}  // namespace corvane::live
