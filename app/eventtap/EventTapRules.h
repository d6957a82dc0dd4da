#pragma once
// The pure rules the behaviour units of the event tap engine share: which events a tap sees, which
// mapped actions last while held or step the switcher, the exact mapping of a trigger, wheel delta
// fields and their scaling. No state: each answer comes from its arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/eventtap/EventTapHeldActions.h"
#include "core/config/MouseMapping.h"
#include "core/config/WheelInputDirection.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/input/WheelModifierRouting.h"
#include "platform/EventSystem.h"

namespace corvane {

namespace eventtap_engine {

// Asked several times of every event: inline.
inline bool isButtonType(platform::EventType t) {
  using platform::EventType;
  switch (t) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
      return true;
    default:
      return false;
  }
}

inline bool isDownType(platform::EventType t) {
  using platform::EventType;
  return t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
}

inline bool isPointerType(platform::EventType t) {
  using platform::EventType;
  return t == EventType::mouseMoved || t == EventType::leftMouseDragged || t == EventType::rightMouseDragged ||
         t == EventType::otherMouseDragged;
}

platform::EventMask mainTapEventMask();

}  // namespace eventtap_engine

namespace eventtap_buttons {

inline bool isDown(platform::EventType t) { return eventtap_engine::isDownType(t); }

// A single press, not long, of another button than the primary, with a chord button: a press
// of its button and modifiers leads a chord.
bool isChordLeaderTrigger(const MouseTrigger& t);

// The first mapping whose trigger is exactly (button, modifiers, chord, single, no long
// press): a button's single press, a button chord, or a wheel chord (chord = control id).
const MouseMapping* exactMapping(const std::vector<MouseMapping>& mappings, int64_t button, ModifierSet modifiers,
                                 std::optional<int64_t> chord);

// The previous and next application window actions, which use the window captured at the press.
bool switchesApplicationWindows(const MappingAction& action);

bool isWindowSessionAction(const MappingAction& a);

using eventtap_held::isWhileHeldSequence;
using eventtap_held::mouseHoldSpec;

// A single mapping that lasts while its button is held.
bool isHeldAction(const MappingAction& a);

bool isHoldable(const MappingAction& a);

bool isMotionScroll(const MappingAction& a);

// Whether a device (none: null) is the one an optional identifier names.
bool sameDevice(const std::optional<std::string>& a, const std::string* b);

DiagnosticEventDetail inputDetail(DiagnosticInputSource source, bool down, int button);

}  // namespace eventtap_buttons

namespace eventtap_execution {

using eventtap_held::isWhileHeldSequence;
using eventtap_held::mouseHoldSpec;

int buttonOfDrag(platform::EventType type, const platform::Event& event);

bool isSwitcherStep(const MappingAction& a);

}  // namespace eventtap_execution

namespace eventtap_wheel {

DiagnosticWheelDirection diagnosticDirection(WheelInputDirection d);

DiagnosticEventDetail scrollDetail(WheelInputDirection d);

bool isAutoConfiguredScroll(const MappingAction& a);

// Whether the mappings hold the chord of the chord mapping's leader on `direction` with exactly
// `action` (a scroll preset spread over the wheel directions of a held button).
bool leaderChordHasAction(WheelInputDirection direction, const MappingAction& action,
                          const std::vector<MouseMapping>& mappings, const MouseMapping& chord);

// Whether the accelerated scrolling takes the event.
bool takesWheelDynamicsRoute(const WheelModifierResolution& resolution, std::optional<WheelScrollSpeed> speed,
                             bool hasWheelMapping);

}  // namespace eventtap_wheel

namespace eventtap_wheel_output {

const platform::EventField* deltaFields(bool horizontal);

void clearDeltaFields(platform::Event& event);

double roundHalfAwayFromZero(double v);

// |value| × gain, capped, rounded half away from zero and at least 1; a zero stays zero.
int64_t scaledMagnitude(int64_t value, double gain);

bool isLeftSpace(const MappingAction& a);

bool isSpaceStep(const MappingAction& a);

std::optional<ZoomAction> pinchZoom(const MappingAction& a);

std::optional<SystemControlAction> rotation(const MappingAction& a);

}  // namespace eventtap_wheel_output

}  // namespace corvane
