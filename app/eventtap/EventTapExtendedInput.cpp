// Extra controls that reach the engine as normalized events, and the shadow events that
// describe system mouse events in the same vocabulary.
#include <cstdlib>

#include "app/eventtap/EventTapEngineUnits.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

NormalizedInputEvent EventTapEngine::makeShadowWheelEvent(bool isHorizontal, int64_t delta, double now) {
  NormalizedInputEvent e;
  e.id = Uuid::random();
  e.deviceAttribution = InputDeviceAttribution::unattributed;
  CanonicalControl c = isHorizontal ? CanonicalControl::horizontalWheel : CanonicalControl::verticalWheel;
  e.control.id = PhysicalControlID::canonical(c);
  e.control.kind = isHorizontal ? PhysicalControlKind::horizontalWheel : PhysicalControlKind::verticalWheel;
  e.control.source = InputSource::cgEvent;
  e.control.supportedPhases = {NormalizedInputPhase::delta};
  e.phase = NormalizedInputPhase::delta;
  e.value = delta;
  e.timestamp = now;
  return e;
}

NormalizedInputEvent EventTapEngine::makeShadowButtonEvent(int button, bool isPress, double now) {
  NormalizedInputEvent e;
  e.id = Uuid::random();
  e.deviceAttribution = InputDeviceAttribution::unattributed;
  if (auto c = canonicalButtonForLegacyMouseButton(button)) {
    e.control.id = PhysicalControlID::canonical(*c);
  } else {
    e.control.id = PhysicalControlID::unattributedSystemEvent("mouse.unknownButton");
  }
  e.control.kind = PhysicalControlKind::button;
  e.control.source = InputSource::cgEvent;
  e.control.supportedPhases = {NormalizedInputPhase::down, NormalizedInputPhase::up};
  e.control.legacyAliases = {LegacyControlAlias{button}};
  e.phase = isPress ? NormalizedInputPhase::down : NormalizedInputPhase::up;
  e.value = isPress ? 1 : 0;
  e.timestamp = now;
  return e;
}

void EventTapEngine::emitShadowInput(EventType type, const Event& event) {
  const double now = host_.clock().uptime();
  if (type == EventType::scrollWheel) {
    auto firstNonZero = [&](EventField point, EventField fixed, EventField line) -> int64_t {
      if (int64_t v = event.integerField(point); v != 0) return v;
      if (int64_t v = static_cast<int64_t>(event.doubleField(fixed)); v != 0) return v;
      return event.integerField(line);
    };
    int64_t v = firstNonZero(EventField::scrollWheelEventPointDeltaAxis1, EventField::scrollWheelEventFixedPtDeltaAxis1,
                             EventField::scrollWheelEventDeltaAxis1);
    int64_t h = firstNonZero(EventField::scrollWheelEventPointDeltaAxis2, EventField::scrollWheelEventFixedPtDeltaAxis2,
                             EventField::scrollWheelEventDeltaAxis2);
    if (v != 0) {
      const bool horizontal = std::llabs(h) > std::llabs(v);
      onShadowInput(makeShadowWheelEvent(horizontal, horizontal ? h : v, now));
    } else if (h != 0) {
      onShadowInput(makeShadowWheelEvent(true, h, now));
    }
    return;
  }
  const bool press =
      type == EventType::leftMouseDown || type == EventType::rightMouseDown || type == EventType::otherMouseDown;
  const bool release =
      type == EventType::leftMouseUp || type == EventType::rightMouseUp || type == EventType::otherMouseUp;
  if (!press && !release) return;
  const int64_t field = event.integerField(EventField::mouseEventButtonNumber);
  if (field < 0) return;
  onShadowInput(makeShadowButtonEvent(static_cast<int>(field) + 1, press, now));
}

void EventTapEngine::handleExtendedControl(const NormalizedInputEvent& event,
                                           const std::optional<std::string>& sourceDeviceID) {
  if (event.phase != NormalizedInputPhase::down || !event.deviceID) return;
  std::optional<MouseMapping> proxy;
  {
    std::scoped_lock guard(shared_.lock);
    for (const auto& m : shared_.configuration.resolvedExtendedControlMappings(shared_.currentBundleID)) {
      if (m.control.address.logicalDeviceID == *event.deviceID && m.control.address.controlID == event.control.id) {
        proxy = m.executionProxy();
        break;
      }
    }
    if (proxy && event.control.kind == PhysicalControlKind::tilt && sourceDeviceID) {
      wheel_.notePendingTiltLocked(*sourceDeviceID, event.timestamp);
    }
  }
  const std::string device = event.deviceID->rawValue;
  if (!proxy) {
    context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingNoMatch, DiagnosticSeverity::info,
                              device, true);
    return;
  }
  context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info, device,
                            true);
  execution_.performFiredMapping(*proxy, device);
}

}  // namespace corvane
