#include "platform/live/EvdevTranslation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/EventSystemBase.h"
#include "platform/live/QtKeyCodes.h"

namespace corvane::live {

using platform::Event;
using platform::EventField;
using platform::EventType;

namespace {

constexpr int kWheelUnit = 120;  // high-resolution units per notch
// A notch is ten points: twelve units a point.
constexpr int64_t kUnitsPerPoint = kWheelUnit / 10;

bool hasAll(const std::set<uint16_t>& set, std::initializer_list<uint16_t> codes) {
  for (auto code : codes)
    if (!set.count(code)) return false;
  return true;
}

// Modifier slots of EvdevInputState::heldModifiers.
int modifierSlot(platform::EventFlags flag) {
  switch (flag) {
    case platform::EventFlag::shift: return 0;
    case platform::EventFlag::control: return 1;
    case platform::EventFlag::option: return 2;
    case platform::EventFlag::command: return 3;
    case platform::EventFlag::secondaryFn: return 4;
    default: return -1;
  }
}

// Unsigned: a record's time is whatever the device says, and wraps rather than overflows.
uint64_t recordNanoseconds(const input_event& record) {
  return static_cast<uint64_t>(record.input_event_sec) * 1000000000ull +
         static_cast<uint64_t>(record.input_event_usec) * 1000ull;
}

// A sum of a device's deltas, as the int32 fields of the records it writes back.
int32_t saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

EventType buttonType(int64_t number, bool down) {
  if (number == 0) return down ? EventType::leftMouseDown : EventType::leftMouseUp;
  if (number == 1) return down ? EventType::rightMouseDown : EventType::rightMouseUp;
  return down ? EventType::otherMouseDown : EventType::otherMouseUp;
}

}  // namespace

uint32_t evdevRoles(const EvdevCapabilities& caps) {
  uint32_t roles = 0;
  const bool multitouch = caps.absolute.count(ABS_MT_SLOT) && caps.absolute.count(ABS_MT_POSITION_X) &&
                          caps.absolute.count(ABS_MT_POSITION_Y);
  // A touchscreen (direct) is no touchpad; a touchpad says it points or is a button pad, or
  // has finger tools.
  if (multitouch && !caps.properties.count(INPUT_PROP_DIRECT) &&
      (caps.properties.count(INPUT_PROP_POINTER) || caps.properties.count(INPUT_PROP_BUTTONPAD) ||
       caps.keys.count(BTN_TOOL_FINGER)))
    roles |= EvdevRole::touchpad;
  bool mouseButtons = false;
  for (uint16_t code = BTN_MOUSE; code < BTN_MOUSE + 16; ++code) mouseButtons = mouseButtons || caps.keys.count(code);
  const bool motion = hasAll(caps.relative, {REL_X, REL_Y});
  const bool wheel = caps.relative.count(REL_WHEEL) || caps.relative.count(REL_HWHEEL);
  if (!(roles & EvdevRole::touchpad) && (motion || (wheel && mouseButtons) || (mouseButtons && motion)))
    roles |= EvdevRole::pointer;
  if (hasAll(caps.keys, {KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER})) roles |= EvdevRole::keyboard;
  return roles;
}

std::optional<int64_t> buttonNumberOfLinuxCode(uint16_t code) {
  if (code >= BTN_MOUSE && code < BTN_MOUSE + 16) return int64_t{code} - BTN_MOUSE;
  if (code >= BTN_TRIGGER_HAPPY1 && code <= BTN_TRIGGER_HAPPY40) return 16 + int64_t{code} - BTN_TRIGGER_HAPPY1;
  return std::nullopt;
}

std::optional<uint16_t> linuxCodeOfButtonNumber(int64_t number) {
  if (number >= 0 && number < 16) return static_cast<uint16_t>(BTN_MOUSE + number);
  if (number >= 16 && number < 56) return static_cast<uint16_t>(BTN_TRIGGER_HAPPY1 + (number - 16));
  return std::nullopt;
}

platform::EventFlags modifierFlagOfLinuxKey(uint16_t code) {
  switch (code) {
    case KEY_LEFTSHIFT: case KEY_RIGHTSHIFT: return platform::EventFlag::shift;
    case KEY_LEFTCTRL: case KEY_RIGHTCTRL: return platform::EventFlag::control;
    case KEY_LEFTALT: case KEY_RIGHTALT: return platform::EventFlag::option;
    case KEY_LEFTMETA: case KEY_RIGHTMETA: return platform::EventFlag::command;
    case KEY_CAPSLOCK: return platform::EventFlag::alphaShift;
    case KEY_FN: return platform::EventFlag::secondaryFn;
    default: return 0;
  }
}

std::vector<uint16_t> EvdevTranslator::heldCodes() const {
  std::vector<uint16_t> out;
  if (held_.none()) return out;  // mostly: asked at every grab change
  for (size_t code = 0; code < held_.size(); ++code)
    if (held_.test(code)) out.push_back(static_cast<uint16_t>(code));
  return out;
}

bool EvdevTranslator::releaseAll(const timeval& time, EvdevInputState& shared, EvdevFrame& frame) {
  frame.clear();
  dropping_ = false;
  for (size_t code = 0; code < held_.size(); ++code)
    if (held_.test(code)) frame.records.push_back(input_event{time, EV_KEY, static_cast<uint16_t>(code), 0});
  if (frame.records.empty()) return false;
  frame.end = input_event{time, EV_SYN, SYN_REPORT, 0};
  translate(shared, frame);
  return true;
}

void EvdevTranslator::appendReleasesOfUnpressed(const std::set<uint16_t>& pressed, const timeval& time,
                                                EvdevFrame& frame) const {
  for (size_t code = 0; code < held_.size(); ++code)
    if (held_.test(code) && !pressed.count(static_cast<uint16_t>(code)))
      frame.records.push_back(input_event{time, EV_KEY, static_cast<uint16_t>(code), 0});
}

bool EvdevTranslator::releaseWhatIsNotPressed(const std::set<uint16_t>& pressed, const timeval& time,
                                              EvdevInputState& shared, EvdevFrame& frame) {
  frame.clear();
  if (held_.none()) return false;
  appendReleasesOfUnpressed(pressed, time, frame);
  if (frame.records.empty()) return false;
  frame.end = input_event{time, EV_SYN, SYN_REPORT, 0};
  translate(shared, frame);
  return true;
}

bool EvdevTranslator::feedSynchronisation(const input_event& record, EvdevInputState& shared, EvdevFrame& frame,
                                          const PressedKeys& pressedNow) {
  if (record.type == EV_SYN && record.code == SYN_DROPPED) {
    dropping_ = true;
    frame.clear();
    return false;
  }
  if (dropping_) {
    if (record.type != EV_SYN || record.code != SYN_REPORT) return false;
    dropping_ = false;
    frame.clear();
    // The kernel's key state now: what was lost is made up, releases first so that no
    // button edge is dropped and none is doubled.
    if (auto pressed = pressedNow ? pressedNow() : std::nullopt) {
      appendReleasesOfUnpressed(*pressed, record.time, frame);
      for (auto code : *pressed)
        if (code < held_.size() && !held_.test(code))
          frame.records.push_back(input_event{record.time, EV_KEY, code, 1});
    }
    frame.end = record;
    translate(shared, frame);
    return true;
  }
  if (record.type == EV_SYN && record.code == SYN_REPORT) {
    frame.end = record;
    translate(shared, frame);
    return true;
  }
  frame.records.push_back(record);
  return false;
}

void EvdevTranslator::translate(EvdevInputState& shared, EvdevFrame& frame) {
  // Wheel records point at this until their event is made, the last of the frame.
  constexpr int32_t kWheelOwner = -2;
  const size_t count = frame.records.size();
  frame.owner.assign(count, -1);
  frame.events.clear();
  frame.hasButtons = false;
  const auto ticks = static_cast<int64_t>(recordNanoseconds(frame.end) - static_cast<uint64_t>(shared.tickOffsetNanoseconds));
  const uint64_t timestamp = ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
  auto newEvent = [&](EventType type) -> Event& {
    Event& e = frame.events.emplace_back(type);
    e.setTimestamp(timestamp);
    return e;
  };

  // One look at the records for the sums of motion and wheels; keys are taken in order below.
  // Motion's event comes first, so its records belong to event 0. Sums are wide: a device may
  // send values near the limits of its records.
  int64_t dx = 0, dy = 0;
  bool motion = false, keys = false, wheel = false;
  int64_t lines[2] = {0, 0}, hires[2] = {0, 0};
  bool hasHires[2] = {false, false};
  for (size_t i = 0; i < count; ++i) {
    const auto& r = frame.records[i];
    if (r.type == EV_KEY) {
      keys = true;
      continue;
    }
    if (r.type != EV_REL) continue;
    switch (r.code) {
      case REL_X: dx += r.value; motion = true; frame.owner[i] = 0; continue;
      case REL_Y: dy += r.value; motion = true; frame.owner[i] = 0; continue;
      case REL_WHEEL: lines[0] += r.value; break;
      case REL_HWHEEL: lines[1] -= r.value; break;
      case REL_WHEEL_HI_RES: hires[0] += r.value; hasHires[0] = true; break;
      case REL_HWHEEL_HI_RES: hires[1] -= r.value; hasHires[1] = true; break;
      default: continue;
    }
    wheel = true;
    frame.owner[i] = kWheelOwner;
  }

  // A wheel's step under a point waits for the step that makes one, its records with it.
  int64_t points[2] = {0, 0};
  if (wheel) wheel = holdStepsUnderAPoint(frame, lines, hires, hasHires, points);
  const size_t recordCount = frame.records.size();

  // Motion first: the pointer gets where the frame's clicks happen.
  if (motion) {
    EventType type = EventType::mouseMoved;
    int64_t number = 0;
    if (held_.test(BTN_LEFT)) {
      type = EventType::leftMouseDragged;
    } else if (held_.test(BTN_RIGHT)) {
      type = EventType::rightMouseDragged;
      number = 1;
    } else if (heldButtons_ > 0) {
      type = EventType::otherMouseDragged;
      // The lowest held, over every button number (the high buttons' too).
      for (int64_t n = 2; auto code = linuxCodeOfButtonNumber(n); ++n)
        if (held_.test(*code)) {
          number = n;
          break;
        }
    }
    shared.pointer = {shared.pointer.x + static_cast<double>(dx), shared.pointer.y + static_cast<double>(dy)};
    Event& e = newEvent(type);
    e.setIntegerField(EventField::mouseEventDeltaX, dx);
    e.setIntegerField(EventField::mouseEventDeltaY, dy);
    if (number != 0) e.setIntegerField(EventField::mouseEventButtonNumber, number);
    e.setLocation(shared.pointer);
    e.setFlags(shared.modifierFlags);
  }

  // Buttons and keys, in the order pressed. A key's scan code (MSC_SCAN, sent just before it)
  // belongs to the key's event: swallowed or changed with it, so that what a mirror shows of a
  // swallowed press is nothing at all.
  size_t scan = SIZE_MAX;  // the scan code waiting for its key
  size_t keyScan = SIZE_MAX;  // the scan code of the key in hand
  auto own = [&](size_t record) {
    const auto event = static_cast<int32_t>(frame.events.size() - 1);
    frame.owner[record] = event;
    if (keyScan != SIZE_MAX) frame.owner[keyScan] = event;
  };
  for (size_t i = 0; keys && i < recordCount; ++i) {
    const auto& r = frame.records[i];
    if (r.type == EV_MSC) {
      if (r.code == MSC_SCAN) scan = i;
      continue;
    }
    keyScan = std::exchange(scan, SIZE_MAX);
    if (r.type != EV_KEY || r.code >= held_.size()) continue;
    if (auto number = buttonNumberOfLinuxCode(r.code)) {
      if (r.value != 0 && r.value != 1) continue;
      const bool down = r.value == 1;
      if (held_.test(r.code) == down) continue;  // no edge: passed on as it is
      held_.set(r.code, down);
      heldButtons_ += down ? 1 : -1;
      frame.hasButtons = true;
      Event& e = newEvent(buttonType(*number, down));
      e.setIntegerField(EventField::mouseEventButtonNumber, *number);
      e.setIntegerField(EventField::mouseEventClickState, 1);
      e.setLocation(shared.pointer);
      e.setFlags(shared.modifierFlags);
      own(i);
      continue;
    }
    if (r.value < 0 || r.value > 2) continue;
    const bool down = r.value != 0;
    if (const auto flag = modifierFlagOfLinuxKey(r.code)) {
      if (r.value == 2 || held_.test(r.code) == down) continue;
      const auto virtualKey = QtKeyCodes::virtualKeyCodeOfLinuxKey(r.code);
      if (!virtualKey) continue;
      held_.set(r.code, down);
      if (flag == platform::EventFlag::alphaShift) {
        if (down) shared.modifierFlags ^= flag;
      } else if (const int slot = modifierSlot(flag); slot >= 0) {
        shared.heldModifiers[slot] = std::max(0, shared.heldModifiers[slot] + (down ? 1 : -1));
        shared.modifierFlags = shared.heldModifiers[slot] > 0 ? (shared.modifierFlags | flag)
                                                              : (shared.modifierFlags & ~flag);
      }
      Event& e = newEvent(EventType::flagsChanged);
      e.setIntegerField(EventField::keyboardEventKeycode, *virtualKey);
      e.setLocation(shared.pointer);
      e.setFlags(shared.modifierFlags);
      own(i);
      continue;
    }
    if (const auto keyType = QtKeyCodes::systemDefinedKeyTypeOfLinuxKey(r.code); keyType && r.value != 2) {
      if (held_.test(r.code) == down) continue;
      held_.set(r.code, down);
      Event& e = newEvent(EventType::systemDefined);
      e.setLocation(shared.pointer);
      e.setFlags(shared.modifierFlags);
      e.setSystemDefined({8, int64_t{*keyType} * 65536 + (down ? 0x0A00 : 0x0B00), -1, 0});
      own(i);
      continue;
    }
    const auto virtualKey = QtKeyCodes::virtualKeyCodeOfLinuxKey(r.code);
    if (!virtualKey) {
      // Passed on untranslated, but known to be held: a grab waits for its release too.
      if (r.value != 2) held_.set(r.code, down);
      continue;
    }
    if (r.value != 2) {
      if (held_.test(r.code) == down) continue;
      held_.set(r.code, down);
    }
    Event& e = newEvent(down ? EventType::keyDown : EventType::keyUp);
    e.setIntegerField(EventField::keyboardEventKeycode, *virtualKey);
    if (r.value == 2) e.setIntegerField(EventField::keyboardEventAutorepeat, 1);
    e.setLocation(shared.pointer);
    e.setFlags(shared.modifierFlags | platform::EventSystemBase::standardKeyFlags(*virtualKey));
    own(i);
  }

  // Wheels last.
  if (wheel) {
    Event& e = newEvent(EventType::scrollWheel);
    static constexpr EventField lineFields[2] = {EventField::scrollWheelEventDeltaAxis1,
                                                 EventField::scrollWheelEventDeltaAxis2};
    static constexpr EventField fixedFields[2] = {EventField::scrollWheelEventFixedPtDeltaAxis1,
                                                  EventField::scrollWheelEventFixedPtDeltaAxis2};
    static constexpr EventField pointFields[2] = {EventField::scrollWheelEventPointDeltaAxis1,
                                                  EventField::scrollWheelEventPointDeltaAxis2};
    for (int axis = 0; axis < 2; ++axis) {
      const double amount = hasHires[axis] ? static_cast<double>(hires[axis]) / kWheelUnit : static_cast<double>(lines[axis]);
      if (lines[axis] != 0) e.setIntegerField(lineFields[axis], lines[axis]);
      if (amount != 0) {
        e.setDoubleField(fixedFields[axis], amount);
        const int64_t whole = hasHires[axis] ? points[axis] : lines[axis] * 10;
        if (whole != 0) e.setIntegerField(pointFields[axis], whole);
      }
    }
    e.setLocation(shared.pointer);
    e.setFlags(shared.modifierFlags);
    const auto index = static_cast<int32_t>(frame.events.size() - 1);
    for (auto& owner : frame.owner)
      if (owner == kWheelOwner) owner = index;
  }
}

int64_t EvdevTranslator::wholePoints(int axis, int64_t units) {
  int64_t& residue = pointResidue_[axis];
  if ((residue > 0 && units < 0) || (residue < 0 && units > 0)) residue = 0;  // turned back
  const int64_t total = residue + units;
  const int64_t points = total / kUnitsPerPoint;  // toward zero: what is left has the step's sign
  residue = total - points * kUnitsPerPoint;
  return points;
}

bool EvdevTranslator::holdStepsUnderAPoint(EvdevFrame& frame, int64_t lines[2], int64_t hires[2], bool hasHires[2],
                                           int64_t points[2]) {
  static constexpr uint16_t lineCodes[2] = {REL_WHEEL, REL_HWHEEL};
  static constexpr uint16_t hiresCodes[2] = {REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES};
  // Per axis: 0 leaves its records as they are, 1 takes them out to wait, 2 sums the waiting
  // ones into them.
  int action[2] = {0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    if (!hasHires[axis]) continue;
    points[axis] = wholePoints(axis, hires[axis]);
    WaitingWheel& waiting = waiting_[axis];
    // The program's signs back to the records' (axis 2 counts leftward).
    const int64_t units = axis == 1 ? -hires[axis] : hires[axis];
    // Turned back: what waits of the other way is dropped, as its fraction is.
    if ((waiting.units > 0 && units < 0) || (waiting.units < 0 && units > 0)) waiting = WaitingWheel{};
    // A step that carries the kernel's notch does not wait, whatever its points: its line is
    // its notch's, which the kernel counts on after a turn back as the fraction is not.
    if (points[axis] == 0 && lines[axis] == 0) {
      action[axis] = 1;
      waiting.any = true;
      waiting.units += units;
      hires[axis] = 0;
      hasHires[axis] = false;
    } else if (waiting.any) {
      action[axis] = 2;
      hires[axis] += axis == 1 ? -waiting.units : waiting.units;
    }
  }
  if (action[0] == 0 && action[1] == 0) return true;
  auto axisOf = [](const input_event& r) {
    if (r.type != EV_REL) return -1;
    if (r.code == REL_WHEEL || r.code == REL_WHEEL_HI_RES) return 0;
    if (r.code == REL_HWHEEL || r.code == REL_HWHEEL_HI_RES) return 1;
    return -1;
  };
  // An axis that takes the waiting records has its own summed with them into one line record
  // (when it has lines) and one high-resolution record, where its first record was.
  int64_t frameLines[2] = {0, 0}, frameUnits[2] = {0, 0};
  for (const auto& r : frame.records) {
    const int axis = axisOf(r);
    if (axis >= 0 && action[axis] == 2) (r.code == lineCodes[axis] ? frameLines : frameUnits)[axis] += r.value;
  }
  auto& records = scratchRecords_;
  auto& owner = scratchOwner_;
  records.clear();
  owner.clear();
  bool written[2] = {false, false};
  for (size_t i = 0; i < frame.records.size(); ++i) {
    const input_event& r = frame.records[i];
    const int axis = axisOf(r);
    if (axis < 0 || action[axis] == 0) {
      records.push_back(r);
      owner.push_back(frame.owner[i]);
      continue;
    }
    if (action[axis] == 1 || std::exchange(written[axis], true)) continue;
    WaitingWheel& waiting = waiting_[axis];
    if (const int64_t sum = frameLines[axis]; sum != 0) {
      records.push_back(input_event{r.time, EV_REL, lineCodes[axis], saturated(sum)});
      owner.push_back(frame.owner[i]);
    }
    records.push_back(input_event{r.time, EV_REL, hiresCodes[axis], saturated(frameUnits[axis] + waiting.units)});
    owner.push_back(frame.owner[i]);
    waiting = WaitingWheel{};
  }
  std::swap(frame.records, records);
  std::swap(frame.owner, owner);
  // What waits makes no event; an axis that did not wait still does.
  for (int axis = 0; axis < 2; ++axis)
    if (action[axis] != 1 && (hasHires[axis] || lines[axis] != 0)) return true;
  return false;
}

bool EvdevEmitter::append(const Event& event, std::vector<input_event>& out) {
  const size_t before = out.size();
  auto push = [&out](uint16_t type, uint16_t code, int32_t value) {
    out.push_back(input_event{{0, 0}, type, code, value});
  };
  switch (event.type()) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp: {
      const auto t = event.type();
      const bool down = t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
      const int64_t number = (t == EventType::leftMouseDown || t == EventType::leftMouseUp)     ? 0
                             : (t == EventType::rightMouseDown || t == EventType::rightMouseUp) ? 1
                                                    : event.integerField(EventField::mouseEventButtonNumber);
      if (auto code = linuxCodeOfButtonNumber(number)) push(EV_KEY, *code, down ? 1 : 0);
      break;
    }
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged: {
      const auto dx = event.integerField(EventField::mouseEventDeltaX);
      const auto dy = event.integerField(EventField::mouseEventDeltaY);
      if (dx != 0) push(EV_REL, REL_X, saturated(dx));
      if (dy != 0) push(EV_REL, REL_Y, saturated(dy));
      break;
    }
    case EventType::scrollWheel: {
      static constexpr EventField lineFields[2] = {EventField::scrollWheelEventDeltaAxis1,
                                                   EventField::scrollWheelEventDeltaAxis2};
      static constexpr EventField fixedFields[2] = {EventField::scrollWheelEventFixedPtDeltaAxis1,
                                                    EventField::scrollWheelEventFixedPtDeltaAxis2};
      static constexpr EventField pointFields[2] = {EventField::scrollWheelEventPointDeltaAxis1,
                                                    EventField::scrollWheelEventPointDeltaAxis2};
      static constexpr uint16_t hiresCodes[2] = {REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES};
      static constexpr uint16_t lineCodes[2] = {REL_WHEEL, REL_HWHEEL};
      // A continuous (pixel) scroll goes by its points, in steps finer than a notch; its line
      // deltas are whole lines and would drop what is less than one. Others go by lines.
      // The classic notches: a scroll in lines carries its own (a wheel's, the kernel's notch
      // the translator read with the step, none for a step between notches) and posts exactly
      // those, wherever its units leave the sum; a continuous one has none of a wheel's, and its
      // notches follow its units, summed from where the scroll last turned back.
      const bool continuous = event.integerField(EventField::scrollWheelEventIsContinuous) != 0;
      for (int axis = 0; axis < 2; ++axis) {
        double amount = 0;  // in high-resolution units
        if (continuous) {
          amount = event.doubleField(pointFields[axis]) * static_cast<double>(kUnitsPerPoint);
        } else {
          amount = event.doubleField(fixedFields[axis]);
          if (amount == 0) amount = static_cast<double>(event.integerField(lineFields[axis]));
          amount *= kWheelUnit;
        }
        if (amount == 0 || !std::isfinite(amount)) continue;
        const double sign = axis == 1 ? -1.0 : 1.0;  // the kernel's horizontal axis counts rightward
        // Bounded: an event may say anything, a record holds an int32.
        const double scaled = std::clamp(sign * amount, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
        const auto units = static_cast<int32_t>(std::llround(scaled));
        if (units == 0) continue;
        push(EV_REL, hiresCodes[axis], units);
        if (!continuous) {
          const auto lines = static_cast<int64_t>(sign) * event.integerField(lineFields[axis]);
          if (lines != 0) push(EV_REL, lineCodes[axis], saturated(lines));
          continue;
        }
        int64_t& sum = wheelRemainder_[axis];
        if ((sum > 0 && units < 0) || (sum < 0 && units > 0)) sum = 0;  // turned back
        sum += units;
        const int64_t notches = sum / kWheelUnit;
        if (notches != 0) {
          sum -= notches * kWheelUnit;
          push(EV_REL, lineCodes[axis], static_cast<int32_t>(notches));
        }
      }
      break;
    }
    case EventType::keyDown:
    case EventType::keyUp: {
      const auto vk = event.integerField(EventField::keyboardEventKeycode);
      if (vk < 0 || vk > 0xFFFF) break;
      if (auto code = QtKeyCodes::linuxKeyCode(static_cast<uint16_t>(vk))) {
        const bool repeat = event.integerField(EventField::keyboardEventAutorepeat) != 0;
        push(EV_KEY, *code, event.type() == EventType::keyUp ? 0 : (repeat ? 2 : 1));
      }
      break;
    }
    case EventType::flagsChanged: {
      const auto vk = event.integerField(EventField::keyboardEventKeycode);
      if (vk < 0 || vk > 0xFFFF) break;
      if (auto code = QtKeyCodes::linuxKeyCode(static_cast<uint16_t>(vk))) {
        const auto flag = QtKeyCodes::modifierFlag(static_cast<uint16_t>(vk));
        if (flag == platform::EventFlag::alphaShift) {
          push(EV_KEY, *code, 1);
          push(EV_KEY, *code, 0);
        } else {
          push(EV_KEY, *code, (event.flags() & flag) ? 1 : 0);
        }
      }
      break;
    }
    case EventType::systemDefined: {
      const auto& data = event.systemDefined();
      if (data.subtype != 8) break;
      const int state = static_cast<int>((data.data1 >> 8) & 0xFF);
      if (state != 0x0A && state != 0x0B) break;
      if (auto code = QtKeyCodes::linuxKeyOfSystemDefinedKeyType(static_cast<int>(data.data1 >> 16)))
        push(EV_KEY, *code, state == 0x0A ? 1 : 0);
      break;
    }
    default:
      break;
  }
  return out.size() > before;
}

}  // namespace corvane::live
