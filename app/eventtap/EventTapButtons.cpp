#include "app/eventtap/EventTapButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/eventtap/EventTapRules.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

bool EventTapButtons::takesDirectBackgroundClick(int button, ModifierSet modifiers) const {
  const auto& clicks = shared_.configuration.backgroundWindowClickSettings;
  return context_.ports.backgroundClicks != nullptr && modifiers.isEmpty() &&
         ((button == 1 && clicks.directLeftClick) || (button == 2 && clicks.directRightClick));
}

// ---------------------------------------------------------------- tap button path

// A button edge of the main tap, in order under `lock`: a press ends a latched motion scroll, a
// release ends what its button drove and may be a consumed one; then the edge's device, the
// click gestures and the chord step. Each step either settles the edge (releasing `lock` and
// running the deferred work itself) or hands it on.
TapResult EventTapButtons::handleButtonPath(EventType type, Event& event, const std::optional<std::string>& attributed,
                                            const std::optional<std::string>& actionSource, EventSources& sources) {
  if (!sources.source) sources.source.emplace();
  int64_t field = event.integerField(EventField::mouseEventButtonNumber);
  if (field < 0 || field > 31) return TapResult::pass();
  ButtonEdge edge(event, attributed, actionSource, sources);
  edge.button = static_cast<int>(field) + 1;
  edge.down = eventtap_buttons::isDown(type);
  edge.modifiers = siblings_.keys.eventModifiers(event, edge.down);
  edge.location = event.location();
  DeferredWork after;
  std::unique_lock guard(shared_.lock);
  if (edge.down) {
    if (siblings_.sessions.endLatchedMotionScrollLocked(attributed, after)) {
      shared_.consumedButtons.consume(edge.button, attributed);
      return unlockAndRun(guard, after, TapResult::swallow());
    }
  } else if (releaseLocked(edge, after)) {
    return unlockAndRun(guard, after, TapResult::swallow());
  }
  if (auto settled = sourceStepLocked(edge, guard, after)) return *settled;
  if (auto settled = gestureStepLocked(edge, guard, after)) return *settled;
  return siblings_.chords.chordStepLocked(edge, guard, after);
}

// A release ends the window sessions, holds, drag, wheel sessions, motion scroll and canvas pan
// its button drove; true when the release itself is swallowed (a chord leader without a device,
// or a consumed release).
bool EventTapButtons::releaseLocked(ButtonEdge& edge, DeferredWork& after) {
  const int button = edge.button;
  const auto& attributed = edge.attributed;
  const auto& actionSource = edge.actionSource;
  if (context_.ports.windows != nullptr && context_.ports.windows->anySessionRuns()) {
    context_.ports.windows->releaseDragButton(button, actionSource, edge.location);
    context_.ports.windows->updateResizeSession(button, actionSource, edge.location);
  }
  siblings_.sessions.releaseMouseHoldsForButton(button, actionSource);
  siblings_.sessions.endSequenceHoldsForButton(button, actionSource);
  siblings_.drags.endDirectionalDragOfLocked(button, actionSource);
  siblings_.wheelOutput.endButtonWheelSessionsLocked(button, actionSource);
  siblings_.sessions.releaseMotionScrollLocked(button, actionSource, after);
  siblings_.sessions.releaseCanvasPanLocked(button, actionSource, edge.location, after);
  if (const auto& p = shared_.stateMachine.pending(); p && !p->deviceID && p->button == button) {
    siblings_.chords.clearButtonGestureStateLocked();
    shared_.consumedButtons.consumeRelease(button, std::nullopt);
    return true;
  }
  siblings_.chords.provisionalPanelReleasedLocked(button, attributed);
  bool found = shared_.consumedButtons.consumeRelease(button, attributed);
  if (!found) found = shared_.consumedButtons.consumeRelease(button, std::nullopt);
  if (!found) return false;
  context_.traceCurrentStep(MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::releaseConsumed);
  if (const auto& p = shared_.stateMachine.pending(); p && p->button == button) {
    shared_.stateMachine.buttonUp(button, attributed);
    siblings_.chords.updateWheelChordObservationLocked();
  }
  if (auto* g = siblings_.clicks.pendingGestureLocked(button, actionSource)) {
    siblings_.clicks.discardPendingGestureLocked(*g);
  }
  return true;
}

// The edge's device: the attributed one, else the first connected device; with none the edge
// passes (or goes to the background-window click-through). A press nobody attributed while a
// chord leader waits passes too.
std::optional<TapResult> EventTapButtons::sourceStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                           DeferredWork& after) {
  using eventtap_buttons::inputDetail;
  // The source is storage kept by the caller: assigning reuses its text.
  std::string& source = edge.source();
  const int button = edge.button;
  const bool down = edge.down;
  if (edge.attributed) {
    if (source != *edge.attributed) source.assign(*edge.attributed);
    edge.isAttributed = true;
  } else if (!shared_.connectedDeviceIDs.empty()) {
    if (source != shared_.connectedDeviceIDs.front()) source.assign(shared_.connectedDeviceIDs.front());
  } else {
    source.clear();
    if (context_.capturesDiagnostics()) {
      context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::inputSourceUnresolved,
                                DiagnosticSeverity::warning, std::nullopt, true,
                                inputDetail(DiagnosticInputSource::quartz, down, button));
    }
    if (down && takesDirectBackgroundClick(button, edge.modifiers)) return directBackgroundClick(edge, guard, after);
    return unlockAndRun(guard, after, TapResult::pass());
  }
  if (context_.capturesDiagnostics()) {
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info,
                              source, true, inputDetail(DiagnosticInputSource::quartz, down, button));
  }
  if (context_.ports.diagnostics != nullptr) {
    context_.ports.diagnostics->observeButton(source, button, DiagnosticObservationSource::eventTap,
                                              DiagnosticInputSource::quartz,
                                              down ? DiagnosticInputPhase::down : DiagnosticInputPhase::up);
  }
  if (down && !edge.isAttributed && shared_.stateMachine.pending()) {
    shared_.unattributedButtonDowns.erase(button);
    state_.unattributedActionSources.erase(button);
    const auto& p = *shared_.stateMachine.pending();
    if (p.button == button) {
      if (p.deviceID) {
        state_.quartzButtonSources[button] = *p.deviceID;
      } else {
        state_.quartzButtonSources.erase(button);
      }
    }
    return unlockAndRun(guard, after, TapResult::pass());
  }
  if (!down && siblings_.clicks.pendingGestureLocked(button, edge.attributed) != nullptr) {
    if (const auto& p = shared_.stateMachine.pending(); p && p->button == button) {
      shared_.stateMachine.buttonUp(button, edge.attributed);
      siblings_.chords.updateWheelChordObservationLocked();
    }
  }
  return std::nullopt;
}

// An unmapped press the background-window click-through may take, once `lock` is released.
TapResult EventTapButtons::directBackgroundClick(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                 DeferredWork& after) {
  guard.unlock();
  after.run();
  return context_.ports.backgroundClicks->handleMouseDown(edge.button, edge.event, edge.location) ? TapResult::swallow()
                                                                                                  : TapResult::pass();
}

// The gesture machine first: it may execute, pass or swallow the edge, or leave it to the chords.
std::optional<TapResult> EventTapButtons::gestureStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                                            DeferredWork& after) {
  const std::string& source = edge.source();
  const double pressTime = context_.eventTime(edge.event, edge.sources.receivedAt);
  ButtonGestureHandling handling = siblings_.clicks.beginButtonGestureLocked(
      edge.button, edge.down, edge.modifiers, source, edge.isAttributed, edge.location, pressTime, after);
  switch (handling.kind) {
    case ButtonGestureHandling::Kind::execute:
      context_.recordDiagnostic(DiagnosticStage::gesture, DiagnosticCode::gestureClaimedInput, DiagnosticSeverity::info,
                                handling.sourceDeviceID, true);
      context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info,
                                handling.sourceDeviceID, true);
      guard.unlock();
      after.run();
      siblings_.execution.executeMapping(*handling.mapping, handling.activationButtons, handling.sourceDeviceID, false,
                                         edge.location, false);
      return TapResult::swallow();
    case ButtonGestureHandling::Kind::passThrough:
      context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingPassThrough, DiagnosticSeverity::info,
                                source, true);
      return unlockAndRun(guard, after, TapResult::pass());
    case ButtonGestureHandling::Kind::consume:
      context_.recordDiagnostic(DiagnosticStage::gesture, DiagnosticCode::gestureClaimedInput, DiagnosticSeverity::info,
                                source, true);
      return unlockAndRun(guard, after, TapResult::swallow());
    case ButtonGestureHandling::Kind::notHandled:
      break;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- attribution

void EventTapButtons::attributeButtonEventLocked(int button, bool isDown, double at,
                                                 std::optional<std::string>& device) {
  const std::optional<std::string> observed =
      state_.observedButtonSources.take(button, isDown, at, shared_.connectedDeviceIDs);
  const std::string* found = observed ? &*observed : nullptr;
  if (found == nullptr) {
    if (isDown) {
      if (shared_.connectedDeviceIDs.size() == 1) found = &shared_.connectedDeviceIDs.front();
    } else if (auto it = state_.quartzButtonSources.find(button); it != state_.quartzButtonSources.end()) {
      found = &it->second;
    } else if (shared_.connectedDeviceIDs.size() == 1) {
      found = &shared_.connectedDeviceIDs.front();
    }
  }
  // Copied before the tables below change (`found` may name one of their entries).
  assignDevice(device, found);
  if (isDown) {
    if (device) {
      // The same device pressing again (the usual case) keeps its entry's text.
      if (std::string& kept = state_.quartzButtonSources[button]; kept != *device) kept.assign(*device);
      state_.unattributedActionSources.erase(button);
      // Attributed presses leave the table empty: no look-up then.
      if (!shared_.unattributedButtonDowns.empty()) shared_.unattributedButtonDowns.erase(button);
    } else {
      state_.quartzButtonSources.erase(button);
      if (!shared_.connectedDeviceIDs.empty()) {
        state_.unattributedActionSources[button] = shared_.connectedDeviceIDs.front();
      } else {
        state_.unattributedActionSources.erase(button);
      }
      shared_.unattributedButtonDowns[button] = at;
    }
    shared_.consumedButtons.consumeRelease(button, device);
    shared_.consumedButtons.consumeRelease(button, std::nullopt);
  } else {
    if (auto it = state_.quartzButtonSources.find(button);
        it != state_.quartzButtonSources.end() && device && it->second == *device) {
      state_.quartzButtonSources.erase(it);
    }
    if (const auto& p = shared_.stateMachine.pending(); p && p->button == button && p->deviceID != device) {
      if (p->deviceID) {
        state_.quartzButtonSources[button] = *p->deviceID;
      } else {
        state_.quartzButtonSources.erase(button);
      }
    }
    if (!shared_.unattributedButtonDowns.empty()) shared_.unattributedButtonDowns.erase(button);
  }
}

void EventTapButtons::recordButtonSource(const HIDButtonEvent& event) {
  ButtonGestureHandling handling;
  DeferredWork after;
  {
    std::scoped_lock guard(shared_.lock);
    if (std::find(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end(), event.deviceID) ==
        shared_.connectedDeviceIDs.end()) {
      return;
    }
    state_.observedButtonSources.record(event.button, event.isDown, event.deviceID, event.timestamp);
    auto it = shared_.unattributedButtonDowns.find(event.button);
    if (event.isDown && it != shared_.unattributedButtonDowns.end() &&
        std::abs(it->second - event.timestamp) <= kAttributionWindow) {
      state_.quartzButtonSources[event.button] = event.deviceID;
      shared_.unattributedButtonDowns.erase(it);
      state_.observedButtonSources.discard(event.button, true, event.deviceID, event.timestamp);
      handling = siblings_.clicks.attributePendingGestureLocked(event.button, event.deviceID, after);
      if (siblings_.clicks.pendingGestureLocked(event.button, event.deviceID) != nullptr)
        state_.unattributedActionSources.erase(event.button);
      if (shared_.stateMachine.attributePendingLeader(event.button, event.deviceID)) {
        siblings_.chords.updateWheelChordObservationLocked();
        state_.unattributedActionSources.erase(event.button);
        shared_.consumedButtons.attributeRelease(event.button, event.deviceID);
        siblings_.chords.openProvisionalWindowPanelLocked(after);
      } else {
        siblings_.chords.updateWheelChordObservationLocked();
      }
    }
  }
  after.run();
  if (handling.kind == ButtonGestureHandling::Kind::execute) {
    siblings_.execution.executeMapping(*handling.mapping, handling.activationButtons, handling.sourceDeviceID, false,
                                       Point{}, true);
  }
}

// A button only the HID monitor sees: observed, its release ends what it drove, then the click
// gestures and the chord step decide under `lock`; what they fire runs once it is released.
void EventTapButtons::handleHIDButtonEvent(const HIDButtonEvent& event) {
  observeHIDButton(event);
  if (!event.isDown) releaseHIDButton(event.button, event.deviceID);
  HIDButtonFiring firing;
  DeferredWork after;
  bool proceeds = false;
  {
    std::scoped_lock guard(shared_.lock);
    proceeds = interpretHIDButtonLocked(event, firing, after);
  }
  after.run();
  if (proceeds) runHIDButtonFiring(event.deviceID, firing);
}

void EventTapButtons::observeHIDButton(const HIDButtonEvent& event) {
  const int b = event.button;
  const std::string& d = event.deviceID;
  // A new press ends the momentum of a pointer pan.
  if (event.isDown) siblings_.drags.stopPointerPanMomentumUnlessDragging();
  if (context_.capturesDiagnostics()) {
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info, d,
                              true, eventtap_buttons::inputDetail(DiagnosticInputSource::vendorHID, event.isDown, b));
  }
  if (context_.ports.diagnostics != nullptr) {
    context_.ports.diagnostics->observeButton(d, b, DiagnosticObservationSource::vendorHID,
                                              DiagnosticInputSource::vendorHID,
                                              event.isDown ? DiagnosticInputPhase::down : DiagnosticInputPhase::up);
  }
}

// A HID release ends the window sessions, holds, drag, wheel sessions, motion scroll and canvas
// pan of its button and device.
void EventTapButtons::releaseHIDButton(int b, const std::string& d) {
  Point here = context_.currentPointerLocation();
  if (context_.ports.windows != nullptr) {
    context_.ports.windows->releaseDragButton(b, d, here);
    context_.ports.windows->updateResizeSession(b, d, here);
    context_.ports.windows->releaseActionSession(b, d);
  }
  siblings_.sessions.releaseMouseHoldsForButton(b, d);
  siblings_.sessions.endSequenceHoldsForButton(b, d);
  DeferredWork after;
  {
    std::scoped_lock guard(shared_.lock);
    siblings_.drags.endDirectionalDragOfLocked(b, d);
    siblings_.wheelOutput.endButtonWheelSessionsLocked(b, d);
    siblings_.sessions.releaseMotionScrollLocked(b, d, after);
    siblings_.sessions.releaseCanvasPanLocked(b, d, here, after);
  }
  after.run();
}

// False when the edge is settled here (a device not connected, a press that ends a latched
// motion scroll, a consumed release); else `firing` holds what the gestures or chords fired.
bool EventTapButtons::interpretHIDButtonLocked(const HIDButtonEvent& event, HIDButtonFiring& firing,
                                               DeferredWork& after) {
  const int b = event.button;
  const std::string& d = event.deviceID;
  const auto& connected = shared_.connectedDeviceIDs;
  if (std::find(connected.begin(), connected.end(), d) == connected.end()) return false;
  if (event.isDown) {
    shared_.consumedButtons.consumeRelease(b, d);
  } else {
    siblings_.chords.provisionalPanelReleasedLocked(b, d);
  }
  const ModifierSet modifiers =
      ModifierSet::fromEventFlags(context_.events.flagsState(platform::EventSourceStateID::combinedSessionState));
  if (event.isDown && siblings_.sessions.endLatchedMotionScrollLocked(d, after)) return false;
  if (!event.isDown) {
    if (shared_.consumedButtons.consumeRelease(b, d)) {
      if (const auto& p = shared_.stateMachine.pending(); p && p->button == b) {
        shared_.stateMachine.buttonUp(b, d);
        siblings_.chords.updateWheelChordObservationLocked();
      }
      if (auto* g = siblings_.clicks.pendingGestureLocked(b, d)) siblings_.clicks.discardPendingGestureLocked(*g);
      return false;
    }
    if (siblings_.clicks.pendingGestureLocked(b, d) != nullptr) {
      if (const auto& p = shared_.stateMachine.pending(); p && p->button == b) {
        shared_.stateMachine.buttonUp(b, d);
        siblings_.chords.updateWheelChordObservationLocked();
      }
    }
  }
  ButtonGestureHandling h = siblings_.clicks.beginButtonGestureLocked(
      b, event.isDown, modifiers, d, true, context_.currentPointerLocation(), event.timestamp, after);
  if (h.kind == ButtonGestureHandling::Kind::execute) {
    firing.fired = h.mapping;
    firing.buttons = h.activationButtons;
  } else if (h.kind == ButtonGestureHandling::Kind::notHandled) {
    siblings_.chords.hidChordStepLocked(b, event.isDown, modifiers, d, firing, after);
  }
  return true;
}

// What the gestures or chords fired for a HID button, with `lock` released.
void EventTapButtons::runHIDButtonFiring(const std::string& d, const HIDButtonFiring& firing) {
  const auto& fired = firing.fired;
  if (!fired) {
    if (!firing.rejected) {
      context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingNoMatch, DiagnosticSeverity::info, d,
                                true);
    }
    return;
  }
  context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info, d,
                            true);
  if (eventtap_buttons::isMotionScroll(fired->action)) {
    DeferredWork more;
    {
      std::scoped_lock guard(shared_.lock);
      siblings_.sessions.beginMotionScrollLocked(fired->action.getIf<MappingAction::ConfiguredScroll>()->value,
                                                 firing.buttons, d, firing.firedOnRelease, more);
    }
    more.run();
  } else if (firing.firedOnRelease) {
    siblings_.execution.performReleasedMapping(*fired, d);
  } else if (fired->action.is<MappingAction::CanvasPan>()) {
    std::scoped_lock guard(shared_.lock);
    siblings_.sessions.beginCanvasPanLocked(firing.buttons, d, fired->id, context_.currentPointerLocation());
  } else {
    siblings_.execution.executeMapping(*fired, firing.buttons, d, false, Point{}, true);
  }
}

// The devices of a button edge of the main tap, in the engine's kept storage (see EventSources):
// the attributed device, and the device the release's actions belong to.
void EventTapButtons::attributeTapEdge(EventType type, const Event& event, EventSources& sources,
                                       const std::optional<std::string>*& attributedRef,
                                       const std::optional<std::string>*& actionSourceRef) {
  int button = static_cast<int>(event.integerField(EventField::mouseEventButtonNumber)) + 1;
  bool down = eventtap_engine::isDownType(type);
  std::scoped_lock guard(shared_.lock);
  // A new press ends the momentum of a pointer pan.
  if (down) siblings_.drags.stopPointerPanMomentumUnlessDraggingLocked();
  sources.receivedAt = context_.host.clock().uptime();
  attributeButtonEventLocked(button, down, sources.receivedAt, sources.attributed);
  attributedRef = &sources.attributed;
  if (down) {
    actionSourceRef = attributedRef;
  } else if (auto it = state_.unattributedActionSources.find(button); it != state_.unattributedActionSources.end()) {
    assignDevice(sources.actionSource, &it->second);
    actionSourceRef = &sources.actionSource;
    state_.unattributedActionSources.erase(it);
  } else {
    actionSourceRef = attributedRef;
  }
}

void EventTapButtons::forgetInputLocked() {
  state_.quartzButtonSources.clear();
  state_.unattributedActionSources.clear();
}

// Button edges start no gesture of their own: the units they hand them to end theirs.
void EventTapButtons::endGestures() {}

}  // namespace corvane::eventtap
