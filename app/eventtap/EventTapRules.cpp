#include "app/eventtap/EventTapRules.h"

#include <algorithm>
#include <cmath>

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;

namespace eventtap_engine {

// The 13 types of the main tap; mouse moved travels on the pointer-motion tap on demand.
constexpr EventType kMainTapTypes[] = {
    EventType::leftMouseDown,     EventType::leftMouseUp,  EventType::rightMouseDown,   EventType::rightMouseUp,
    EventType::otherMouseDown,    EventType::otherMouseUp, EventType::leftMouseDragged, EventType::rightMouseDragged,
    EventType::otherMouseDragged, EventType::scrollWheel,  EventType::keyDown,          EventType::keyUp,
    EventType::flagsChanged};

platform::EventMask mainTapEventMask() {
  platform::EventMask mask = 0;
  for (EventType t : kMainTapTypes) mask |= platform::eventMaskBit(t);
  return mask;
}

}  // namespace eventtap_engine

namespace eventtap_buttons {

bool isChordLeaderTrigger(const MouseTrigger& t) {
  return t.sourceButton != 1 && t.chordButton && t.pressKind == ButtonPressKind::single && !t.requiresLongPress;
}

const MouseMapping* exactMapping(const std::vector<MouseMapping>& mappings, int64_t button, ModifierSet modifiers,
                                 std::optional<int64_t> chord) {
  for (const auto& m : mappings) {
    const auto& t = m.trigger;
    if (t.sourceButton == button && t.modifiers == modifiers && t.chordButton == chord &&
        t.pressKind == ButtonPressKind::single && !t.requiresLongPress) {
      return &m;
    }
  }
  return nullptr;
}

bool switchesApplicationWindows(const MappingAction& action) {
  const auto* c = action.getIf<MappingAction::SystemControl>();
  return c != nullptr && (c->value == SystemControlAction::previousApplicationWindow ||
                          c->value == SystemControlAction::nextApplicationWindow);
}

bool isWindowSessionAction(const MappingAction& a) {
  return a.is<MappingAction::WindowManagement>() || a.is<MappingAction::WindowDrag>() ||
         a.is<MappingAction::WindowResize>();
}

// A single mapping that lasts while its button is held.
bool isHeldAction(const MappingAction& a) {
  return isWindowSessionAction(a) || isWhileHeldSequence(a) || mouseHoldSpec(a).has_value();
}

bool isHoldable(const MappingAction& a) {
  return a.is<MappingAction::WindowDrag>() || a.is<MappingAction::WindowResize>() || mouseHoldSpec(a).has_value();
}

bool isMotionScroll(const MappingAction& a) {
  const auto* s = a.getIf<MappingAction::ConfiguredScroll>();
  return s != nullptr && s->value.direction == ScrollDirection::autoDirection;
}

// Whether a device (none: null) is the one an optional identifier names.
bool sameDevice(const std::optional<std::string>& a, const std::string* b) {
  return b == nullptr ? !a.has_value() : a.has_value() && *a == *b;
}

DiagnosticEventDetail inputDetail(DiagnosticInputSource source, bool down, int button) {
  DiagnosticEventDetail d;
  d.inputSource = source;
  d.inputPhase = down ? DiagnosticInputPhase::down : DiagnosticInputPhase::up;
  d.button = button;
  return d;
}

}  // namespace eventtap_buttons

namespace eventtap_execution {

int buttonOfDrag(EventType type, const Event& event) {
  switch (type) {
    case EventType::leftMouseDragged:
      return 1;
    case EventType::rightMouseDragged:
      return 2;
    case EventType::otherMouseDragged:
      return static_cast<int>(event.integerField(EventField::mouseEventButtonNumber)) + 1;
    default:
      return 0;
  }
}

bool isSwitcherStep(const MappingAction& a) {
  const auto* s = a.getIf<MappingAction::ApplicationSwitcher>();
  return s != nullptr && (s->value == ApplicationSwitcherAction::nextApplication ||
                          s->value == ApplicationSwitcherAction::previousApplication);
}

}  // namespace eventtap_execution

namespace eventtap_wheel {

DiagnosticWheelDirection diagnosticDirection(WheelInputDirection d) {
  switch (d) {
    case WheelInputDirection::verticalUp:
      return DiagnosticWheelDirection::up;
    case WheelInputDirection::verticalDown:
      return DiagnosticWheelDirection::down;
    case WheelInputDirection::horizontalLeft:
      return DiagnosticWheelDirection::left;
    case WheelInputDirection::horizontalRight:
      return DiagnosticWheelDirection::right;
  }
  return DiagnosticWheelDirection::up;
}

DiagnosticEventDetail scrollDetail(WheelInputDirection d) {
  DiagnosticEventDetail detail;
  detail.inputSource = DiagnosticInputSource::quartz;
  detail.inputPhase = DiagnosticInputPhase::scroll;
  detail.wheelDirection = diagnosticDirection(d);
  return detail;
}

bool isAutoConfiguredScroll(const MappingAction& a) {
  const auto* c = a.getIf<MappingAction::ConfiguredScroll>();
  return c != nullptr && c->value.direction == ScrollDirection::autoDirection;
}

// Whether the mappings hold the chord of the chord mapping's leader on `direction` with exactly
// `action` (a scroll preset spread over the wheel directions of a held button).
bool leaderChordHasAction(WheelInputDirection direction, const MappingAction& action,
                          const std::vector<MouseMapping>& mappings, const MouseMapping& chord) {
  const auto* m = eventtap_buttons::exactMapping(mappings, chord.trigger.sourceButton, chord.trigger.modifiers,
                                                 controlID(direction));
  return m != nullptr && m->action == action;
}

// Whether the accelerated scrolling takes the event.
bool takesWheelDynamicsRoute(const WheelModifierResolution& resolution, std::optional<WheelScrollSpeed> speed,
                             bool hasWheelMapping) {
  if (resolution.effect && resolution.effect->isModern) return true;
  if (speed) return true;
  if (resolution.input && resolution.input->isModern) return true;
  return resolution.effect.has_value() && hasWheelMapping;
}

}  // namespace eventtap_wheel

namespace eventtap_wheel_output {

// Line, point and fixed-point delta fields of each axis, in that order.
constexpr EventField kVerticalDeltaFields[] = {EventField::scrollWheelEventDeltaAxis1,
                                               EventField::scrollWheelEventPointDeltaAxis1,
                                               EventField::scrollWheelEventFixedPtDeltaAxis1};
constexpr EventField kHorizontalDeltaFields[] = {EventField::scrollWheelEventDeltaAxis2,
                                                 EventField::scrollWheelEventPointDeltaAxis2,
                                                 EventField::scrollWheelEventFixedPtDeltaAxis2};

const EventField* deltaFields(bool horizontal) { return horizontal ? kHorizontalDeltaFields : kVerticalDeltaFields; }

void clearDeltaFields(Event& event) {
  for (bool h : {false, true}) {
    for (int i = 0; i < 3; ++i) event.setIntegerField(deltaFields(h)[i], 0);
  }
}

double roundHalfAwayFromZero(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// |value| × gain, capped, rounded half away from zero and at least 1; a zero stays zero.
int64_t scaledMagnitude(int64_t value, double gain) {
  if (value == 0) return 0;
  double m = std::min(std::abs(static_cast<double>(value)) * gain, 1e12);
  if (!std::isfinite(m)) return 0;
  return std::max<int64_t>(1, static_cast<int64_t>(roundHalfAwayFromZero(m)));
}

bool isLeftSpace(const MappingAction& a) {
  if (const auto* m = a.getIf<MappingAction::MissionControl>()) return m->value == MissionControlAction::moveLeftSpace;
  if (const auto* s = a.getIf<MappingAction::System>()) return s->value == SystemAction::spaceLeft;
  return false;
}

bool isSpaceStep(const MappingAction& a) {
  if (const auto* m = a.getIf<MappingAction::MissionControl>()) {
    return m->value == MissionControlAction::moveLeftSpace || m->value == MissionControlAction::moveRightSpace;
  }
  if (const auto* s = a.getIf<MappingAction::System>()) {
    return s->value == SystemAction::spaceLeft || s->value == SystemAction::spaceRight;
  }
  return false;
}

std::optional<ZoomAction> pinchZoom(const MappingAction& a) {
  const auto* z = a.getIf<MappingAction::Zoom>();
  if (z == nullptr || (z->value != ZoomAction::pinchZoomIn && z->value != ZoomAction::pinchZoomOut))
    return std::nullopt;
  return z->value;
}

std::optional<SystemControlAction> rotation(const MappingAction& a) {
  const auto* c = a.getIf<MappingAction::SystemControl>();
  if (c == nullptr || (c->value != SystemControlAction::rotateLeft && c->value != SystemControlAction::rotateRight)) {
    return std::nullopt;
  }
  return c->value;
}

}  // namespace eventtap_wheel_output

}  // namespace corvane
