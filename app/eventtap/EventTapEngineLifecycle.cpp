// The engine's lifecycle: the taps it creates, starting and stopping, the recovery from a
// disabled tap, the wheel-chord and pointer-motion tap callbacks, and the emergency stop.
#include <cmath>

#include "app/eventtap/EventTapEngineUnits.h"
#include "app/eventtap/EventTapRules.h"
#include "core/input/CursorMotionEngine.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// Every tap of the engine goes first at the HID location and holds the engine weakly: a
// callback that outlives the engine passes its event.
std::shared_ptr<platform::EventTap> EventTapEngine::createHeadTap(
    platform::EventMask mask, platform::TapResult (EventTapEngine::*handler)(EventType, Event&)) {
  // The tap keeps the engine's handle itself (the handle owns nothing and the engine empties
  // it when it goes), so an event costs no reference counting.
  std::shared_ptr<EventTapEngine* const> self = self_;
  return events_.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                           platform::EventTapOptions::defaultTap, mask,
                           [self, handler](platform::EventTapProxy, EventType type, Event& event) {
                             if (*self == nullptr) return TapResult::pass();
                             return ((*self)->*handler)(type, event);
                           });
}

bool EventTapEngine::createMainTap() {
  auto created = createHeadTap(eventtap_engine::mainTapEventMask(), &EventTapEngine::traceTapEvent);
  if (!created) return false;
  shared_.tap = std::move(created);
  events_.tapEnable(*shared_.tap, true);
  return true;
}

void EventTapEngine::start() {
  if (shared_.tap) return;
  if (createMainTap()) {
    {
      std::scoped_lock guard(shared_.lock);
      chords_.reraiseWheelChordTapLocked();
    }
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapStarted, DiagnosticSeverity::notice,
                              std::nullopt, false);
    publishStatus({StatusKind::running, {}});
  } else {
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapCreateFailed,
                              DiagnosticSeverity::warning, std::nullopt, false);
    publishStatus({StatusKind::permissionRequired, {}});
  }
}

void EventTapEngine::stop() {
  {
    std::scoped_lock guard(shared_.lock);
    chords_.dropWheelChordObservationLocked();
  }
  if (ports_.actions != nullptr) ports_.actions->invalidateWindowSwitchResults();
  if (ports_.backgroundClicks != nullptr) ports_.backgroundClicks->cancelPendingClick();
  if (ports_.actions != nullptr) {
    ports_.actions->stopActionLoop();
    ports_.actions->releaseClickLock();
  }
  endEveryGesture();
  if (ports_.actions != nullptr) ports_.actions->releaseAllMouseHolds();
  resetScrollState();
  keys_.forgetEscape();
  sessions_.stopPointerMotion();
  {
    // A stopped engine remembers nothing of the input it saw.
    std::scoped_lock guard(shared_.lock);
    buttons_.forgetInputLocked();
    shared_.unattributedButtonDowns.clear();
    shared_.consumedButtons.reset();
    wheel_.forgetInputLocked();
  }
  if (shared_.tap) {
    events_.tapEnable(*shared_.tap, false);
    events_.tapInvalidate(*shared_.tap);
    shared_.tap.reset();
    publishStatus({StatusKind::stopped, {}});
  }
}

void EventTapEngine::reinstallTap() {
  if (!shared_.tap) return;
  auto old = shared_.tap;
  if (!createMainTap()) {
    shared_.tap = old;
    return;
  }
  events_.tapEnable(*old, false);
  events_.tapInvalidate(*old);
  std::scoped_lock guard(shared_.lock);
  chords_.reraiseWheelChordTapLocked();
}

// The wheel-chord tap, newer than the main tap, sees a held leader's wheel chords first: it runs
// the main routine on them and posts what comes out as the program's own event.
TapResult EventTapEngine::handleWheelChordEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) return traceTapEvent(type, event);
  if (type != EventType::scrollWheel) return TapResult::pass();
  if (ports_.macroCapture != nullptr && ports_.macroCapture->isCaptureActive()) return TapResult::pass();
  if (event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker) {
    return TapResult::pass();
  }
  const auto deltas = wheel_.discreteWheelDeltas(event);
  if (!deltas) return TapResult::pass();
  const auto [vertical, horizontal] = *deltas;
  const bool inverted = vertical != 0 && std::abs(vertical) >= std::abs(horizontal) &&
                        isScrollDirectionInvertedFromDevice && isScrollDirectionInvertedFromDevice(event);
  {
    std::scoped_lock guard(shared_.lock);
    const double now = host_.clock().uptime();
    const auto hint = wheel_.observedHorizontalSourceLocked(now);
    auto direction = wheel_direction::resolve(vertical, horizontal,
                                              hint ? std::optional<WheelInputDirection>(hint->second) : std::nullopt);
    if (!direction) return TapResult::pass();
    if (inverted) {
      direction = *direction == WheelInputDirection::verticalUp     ? WheelInputDirection::verticalDown
                  : *direction == WheelInputDirection::verticalDown ? WheelInputDirection::verticalUp
                                                                    : *direction;
    }
    std::optional<std::string> device;
    wheel_.wheelSourceDeviceIDLocked(*direction, false, now, device);
    if (!device) return TapResult::pass();
    ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
    wheel_.removeHeldCommandLocked(modifiers, *device);
    const WheelInputDirection mapped = wheel_.calibratedWheelDirectionLocked(*direction, *device);
    const auto& pending = shared_.stateMachine.pending();
    if (!pending || pending->deviceID != device || pending->modifiers != modifiers) return TapResult::pass();
    const MouseTrigger chord(pending->button, modifiers, controlID(mapped), ButtonPressKind::single);
    if (std::none_of(shared_.resolvedMappings.begin(), shared_.resolvedMappings.end(),
                     [&](const MouseMapping& m) { return m.trigger == chord; })) {
      return TapResult::pass();
    }
  }
  TapResult result = handleTapEvent(type, event);
  if (result.swallows()) return result;
  Event& out = result.replaces() ? result.replacement() : event;
  std::optional<Event> copy = events_.createCopy(out);
  if (copy) {
    copy->setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
    if (ports_.actions != nullptr && ports_.actions->repostScrollEvent(*copy)) return TapResult::swallow();
  }
  // No copy, or no one to post it: the scroll goes on marked rather than being lost.
  out.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  return result;
}

TapResult EventTapEngine::handlePointerMotionEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) {
    sessions_.reenablePointerMotionTap();
    return TapResult::pass();
  }
  return handleTapEvent(type, event);
}

TapResult EventTapEngine::recoverFromDisabledTap(Event&) {
  context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapDisabled, DiagnosticSeverity::warning,
                            std::nullopt, false);
  if (ports_.backgroundClicks != nullptr) ports_.backgroundClicks->cancelPendingClick();
  endEveryGesture();
  resetScrollState();
  keys_.forgetEscape();
  if (shared_.tap) events_.tapEnable(*shared_.tap, true);
  DiagnosticEventDetail detail;
  detail.isRecovered = true;
  context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapRecovered, DiagnosticSeverity::notice,
                            std::nullopt, false, detail);
  publishStatus({StatusKind::running, {}});
  return TapResult::pass();
}

void EventTapEngine::endEveryGesture() {
  for (eventtap::GestureUnit* unit : units_->inEndingOrder()) unit->endGestures();
}

void EventTapEngine::cancelActiveGestures() {
  endEveryGesture();
  if (ports_.actions != nullptr) ports_.actions->stopActionLoop();
}

void EventTapEngine::resetScrollState() {
  drags_.stopGestureAnimators();
  if (ports_.actions != nullptr) ports_.actions->resetScrollAnimation();
  std::scoped_lock guard(shared_.lock);
  wheelOutput_.resetWheelDynamicsLocked();
}

}  // namespace corvane
