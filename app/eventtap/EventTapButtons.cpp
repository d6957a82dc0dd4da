// The button path: attribution of button edges to devices, consumed releases, the gesture
// machine (clicks, double clicks, long presses), the chord step and the HID-only buttons.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/eventtap/EventTapEngine.h"
#include "app/eventtap/EventTapHeldActions.h"
#include "app/system/KestrelTouch.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

namespace eventtap_buttons {

bool isDown(EventType t) {
  return t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
}

bool leadsChordByMappings(int button, ModifierSet modifiers, const std::vector<MouseMapping>& mappings) {
  if (button == 1) return false;
  return std::any_of(mappings.begin(), mappings.end(), [&](const MouseMapping& m) {
    return m.trigger.sourceButton == button && m.trigger.modifiers == modifiers && m.trigger.chordButton &&
           m.trigger.pressKind == ButtonPressKind::single && !m.trigger.requiresLongPress;
  });
}

bool isWindowSessionAction(const MappingAction& a) {
  return a.is<MappingAction::WindowManagement>() || a.is<MappingAction::WindowDrag>() ||
         a.is<MappingAction::WindowResize>();
}

using eventtap_held::isWhileHeldSequence;
using eventtap_held::mouseHoldSpec;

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

bool EventTapEngine::takesDirectBackgroundClick(int button, ModifierSet modifiers) const {
  const auto& clicks = configuration_.backgroundWindowClickSettings;
  return ports_.backgroundClicks != nullptr && modifiers.isEmpty() &&
         ((button == 1 && clicks.directLeftClick) || (button == 2 && clicks.directRightClick));
}

const MouseMapping* EventTapEngine::exactMapping(const std::vector<MouseMapping>& mappings, int64_t button,
                                                 ModifierSet modifiers, std::optional<int64_t> chord) {
  for (const auto& m : mappings) {
    const auto& t = m.trigger;
    if (t.sourceButton == button && t.modifiers == modifiers && t.chordButton == chord &&
        t.pressKind == ButtonPressKind::single && !t.requiresLongPress) {
      return &m;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- tap button path

TapResult EventTapEngine::handleButtonPath(EventType type, Event& event, const std::optional<std::string>& attributed,
                                           const std::optional<std::string>& actionSource, EventSources& sources) {
  if (!sources.source) sources.source.emplace();
  std::string& source = *sources.source;
  using namespace eventtap_buttons;
  int64_t field = event.integerField(EventField::mouseEventButtonNumber);
  if (field < 0 || field > 31) return TapResult::pass();
  const int button = static_cast<int>(field) + 1;
  const bool down = eventtap_buttons::isDown(type);
  const ModifierSet modifiers = eventModifiers(event, down);
  const Point location = event.location();
  DeferredWork after;
  std::unique_lock guard(lock_);
  auto finish = [&](TapResult r) {
    guard.unlock();
    after.run();
    return r;
  };

  if (down) {
    if (endLatchedMotionScrollLocked(attributed, after)) {
      consumedButtons_.consume(button, attributed);
      return finish(TapResult::swallow());
    }
  } else {
    if (ports_.windows != nullptr) {
      ports_.windows->releaseDragButton(button, actionSource, location);
      ports_.windows->updateResizeSession(button, actionSource, location);
    }
    releaseMouseHoldsForButton(button, actionSource);
    endSequenceHoldsForButton(button, actionSource);
    if (activeDirectionalDrag_ && activeDirectionalDrag_->button == button && actionSource &&
        *actionSource == activeDirectionalDrag_->sourceDeviceID) {
      endDirectionalDragLocked();
    }
    endButtonWheelSessionsLocked(button, actionSource);
    releaseMotionScrollLocked(button, actionSource, after);
    releaseCanvasPanLocked(button, actionSource, location, after);
    if (const auto& p = stateMachine_.pending(); p && !p->deviceID && p->button == button) {
      clearButtonGestureStateLocked();
      consumedButtons_.consumeRelease(button, std::nullopt);
      return finish(TapResult::swallow());
    }
    if (provisionalWindowPanel_ && provisionalWindowPanel_->first == button && attributed &&
        *attributed == provisionalWindowPanel_->second) {
      provisionalWindowPanel_.reset();
    }
    bool found = consumedButtons_.consumeRelease(button, attributed);
    if (!found) found = consumedButtons_.consumeRelease(button, std::nullopt);
    if (found) {
      traceStep(currentTraceContext(), MouseClickTraceDetail::Layer::engine,
                MouseClickTraceDetail::Outcome::releaseConsumed);
      if (const auto& p = stateMachine_.pending(); p && p->button == button) {
        stateMachine_.buttonUp(button, attributed);
        updateWheelChordObservationLocked();
      }
      if (auto* g = pendingGestureLocked(button, actionSource)) discardPendingGestureLocked(*g);
      return finish(TapResult::swallow());
    }
  }

  // `source` is storage kept by the caller: assigning reuses its text.
  bool isAttributed = false;
  if (attributed) {
    source.assign(*attributed);
    isAttributed = true;
  } else if (!connectedDeviceIDs_.empty()) {
    source.assign(connectedDeviceIDs_.front());
  } else {
    source.clear();
    if (capturesDiagnostics()) {
      recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::inputSourceUnresolved, DiagnosticSeverity::warning,
                       std::nullopt, true, inputDetail(DiagnosticInputSource::quartz, down, button));
    }
    if (down && takesDirectBackgroundClick(button, modifiers)) {
      guard.unlock();
      after.run();
      return ports_.backgroundClicks->handleMouseDown(button, event, location) ? TapResult::swallow()
                                                                                : TapResult::pass();
    }
    return finish(TapResult::pass());
  }
  if (capturesDiagnostics()) {
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info, source,
                     true, inputDetail(DiagnosticInputSource::quartz, down, button));
  }
  if (ports_.diagnostics != nullptr) {
    ports_.diagnostics->observeButton(source, button, DiagnosticObservationSource::eventTap, DiagnosticInputSource::quartz,
                                      down ? DiagnosticInputPhase::down : DiagnosticInputPhase::up);
  }
  if (down && !isAttributed && stateMachine_.pending()) {
    unattributedButtonDowns_.erase(button);
    unattributedActionSources_.erase(button);
    const auto& p = *stateMachine_.pending();
    if (p.button == button) {
      if (p.deviceID) {
        quartzButtonSources_[button] = *p.deviceID;
      } else {
        quartzButtonSources_.erase(button);
      }
    }
    return finish(TapResult::pass());
  }
  if (!down && pendingGestureLocked(button, attributed) != nullptr) {
    if (const auto& p = stateMachine_.pending(); p && p->button == button) {
      stateMachine_.buttonUp(button, attributed);
      updateWheelChordObservationLocked();
    }
  }

  // The gesture machine first.
  const double pressTime = eventTime(event);
  ButtonGestureHandling handling = beginButtonGestureLocked(button, down, modifiers, source, isAttributed, location,
                                                            pressTime, resolvedButtonMappings_, after);
  switch (handling.kind) {
    case ButtonGestureHandling::Kind::execute:
      recordDiagnostic(DiagnosticStage::gesture, DiagnosticCode::gestureClaimedInput, DiagnosticSeverity::info,
                       handling.sourceDeviceID, true);
      recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info,
                       handling.sourceDeviceID, true);
      guard.unlock();
      after.run();
      executeMapping(*handling.mapping, handling.activationButtons, handling.sourceDeviceID, false, location, false);
      return TapResult::swallow();
    case ButtonGestureHandling::Kind::passThrough:
      recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingPassThrough, DiagnosticSeverity::info, source,
                       true);
      return finish(TapResult::pass());
    case ButtonGestureHandling::Kind::consume:
      recordDiagnostic(DiagnosticStage::gesture, DiagnosticCode::gestureClaimedInput, DiagnosticSeverity::info, source,
                       true);
      return finish(TapResult::swallow());
    case ButtonGestureHandling::Kind::notHandled:
      break;
  }

  // The chord step; mappings it fires run with the lock held. Routing records are high
  // frequency: without a capture not even their device is copied.
  auto record = [&](DiagnosticStage stage, DiagnosticCode code) {
    if (capturesDiagnostics()) recordDiagnostic(stage, code, DiagnosticSeverity::info, source, true);
  };
  const auto& mappings = resolvedButtonMappings_;
  auto fire = [&](const MouseMapping& mapping, const std::set<int64_t>& buttons) {
    if (isMotionScroll(mapping.action)) {
      beginMotionScrollLocked(mapping.action.getIf<MappingAction::ConfiguredScroll>()->value, buttons, source, false,
                              after);
    } else if (mapping.action.is<MappingAction::CanvasPan>()) {
      beginCanvasPanLocked(buttons, source, mapping.id, location);
    } else {
      executeMapping(mapping, buttons, sources.source, false, location, false);
    }
  };
  if (down) {
    auto output = stateMachine_.buttonDown(
        button, modifiers, attributed,
        [&](int b, ModifierSet m) { return leadsChordByMappings(b, m, mappings); },
        [&](int l, int s, ModifierSet m) { return exactMapping(mappings, l, m, s) != nullptr; });
    updateWheelChordObservationLocked();
    using O = ChordStateMachine::Output;
    if (output.is<O::FireSingle>()) {
      const auto& f = output.get<O::FireSingle>();
      const MouseMapping* m = exactMapping(mappings, f.button, f.modifiers, std::nullopt);
      if (m == nullptr) {
        if (takesDirectBackgroundClick(f.button, f.modifiers)) {
          guard.unlock();
          after.run();
          return ports_.backgroundClicks->handleMouseDown(button, event, location) ? TapResult::swallow()
                                                                                    : TapResult::pass();
        }
        return finish(TapResult::pass());
      }
      record(DiagnosticStage::routing, DiagnosticCode::routingMatched);
      consumedButtons_.consume(f.button, attributed);
      fire(*m, sources.oneButton(f.button));
      return finish(TapResult::swallow());
    }
    if (output.is<O::FireChord>()) {
      const auto& f = output.get<O::FireChord>();
      const MouseMapping* m = exactMapping(mappings, f.leader, f.modifiers, f.second);
      if (m == nullptr) return finish(TapResult::pass());
      record(DiagnosticStage::chord, DiagnosticCode::chordMatched);
      record(DiagnosticStage::routing, DiagnosticCode::routingMatched);
      cancelProvisionalWindowPanelLocked(f.leader, after);
      consumedButtons_.consume(std::set<int>{f.leader, f.second}, attributed);
      if (auto* g = pendingGestureLocked(f.leader, attributed)) discardPendingGestureLocked(*g);
      fire(*m, {f.leader, f.second});
      return finish(TapResult::swallow());
    }
    if (output.is<O::PassThrough>()) {
      record(DiagnosticStage::routing, DiagnosticCode::routingNoMatch);
      return finish(TapResult::pass());
    }
    if (output.is<O::HoldLeader>()) {
      openProvisionalWindowPanelLocked(after);
      record(DiagnosticStage::chord, DiagnosticCode::chordLeaderHeld);
      return finish(TapResult::swallow());
    }
    consumedButtons_.consume(button, attributed);
    record(DiagnosticStage::chord, DiagnosticCode::chordRejected);
    return finish(TapResult::swallow());
  }

  auto output = stateMachine_.buttonUp(button, attributed);
  updateWheelChordObservationLocked();
  using O = ChordStateMachine::Output;
  if (output.is<O::FireSingle>()) {
    const auto& f = output.get<O::FireSingle>();
    const MouseMapping* m = exactMapping(mappings, f.button, f.modifiers, std::nullopt);
    if (m == nullptr) {
      record(DiagnosticStage::routing, DiagnosticCode::routingNoMatch);
      if (ports_.actions != nullptr) ports_.actions->postDeferredClick(f.button, location);
    } else {
      record(DiagnosticStage::routing, DiagnosticCode::routingMatched);
      if (isMotionScroll(m->action)) {
        beginMotionScrollLocked(m->action.getIf<MappingAction::ConfiguredScroll>()->value, {f.button}, source, true,
                                after);
      } else {
        performReleasedMapping(*m, source);
      }
    }
    return finish(TapResult::swallow());
  }
  if (output.is<O::Suppress>()) {
    record(DiagnosticStage::chord, DiagnosticCode::chordRejected);
    return finish(TapResult::swallow());
  }
  return finish(TapResult::pass());
}

// ---------------------------------------------------------------- attribution

void EventTapEngine::attributeButtonEventLocked(int button, bool isDown, double at, std::optional<std::string>& device) {
  const std::optional<std::string> observed = observedButtonSources_.take(button, isDown, at, connectedDeviceIDs_);
  const std::string* found = observed ? &*observed : nullptr;
  if (found == nullptr) {
    if (isDown) {
      if (connectedDeviceIDs_.size() == 1) found = &connectedDeviceIDs_.front();
    } else if (auto it = quartzButtonSources_.find(button); it != quartzButtonSources_.end()) {
      found = &it->second;
    } else if (connectedDeviceIDs_.size() == 1) {
      found = &connectedDeviceIDs_.front();
    }
  }
  // Copied before the tables below change (`found` may name one of their entries).
  assignDevice(device, found);
  if (isDown) {
    if (device) {
      quartzButtonSources_[button] = *device;
      unattributedActionSources_.erase(button);
      unattributedButtonDowns_.erase(button);
    } else {
      quartzButtonSources_.erase(button);
      if (!connectedDeviceIDs_.empty()) {
        unattributedActionSources_[button] = connectedDeviceIDs_.front();
      } else {
        unattributedActionSources_.erase(button);
      }
      unattributedButtonDowns_[button] = at;
    }
    consumedButtons_.consumeRelease(button, device);
    consumedButtons_.consumeRelease(button, std::nullopt);
  } else {
    if (auto it = quartzButtonSources_.find(button); it != quartzButtonSources_.end() && device && it->second == *device) {
      quartzButtonSources_.erase(it);
    }
    if (const auto& p = stateMachine_.pending(); p && p->button == button && p->deviceID != device) {
      if (p->deviceID) {
        quartzButtonSources_[button] = *p->deviceID;
      } else {
        quartzButtonSources_.erase(button);
      }
    }
    unattributedButtonDowns_.erase(button);
  }
}

void EventTapEngine::recordButtonSource(const HIDButtonEvent& event) {
  ButtonGestureHandling handling;
  DeferredWork after;
  {
    std::scoped_lock guard(lock_);
    if (std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), event.deviceID) == connectedDeviceIDs_.end()) {
      return;
    }
    observedButtonSources_.record(event.button, event.isDown, event.deviceID, event.timestamp);
    auto it = unattributedButtonDowns_.find(event.button);
    if (event.isDown && it != unattributedButtonDowns_.end() &&
        std::abs(it->second - event.timestamp) <= kAttributionWindow) {
      quartzButtonSources_[event.button] = event.deviceID;
      unattributedButtonDowns_.erase(it);
      observedButtonSources_.discard(event.button, true, event.deviceID, event.timestamp);
      handling = attributePendingGestureLocked(event.button, event.deviceID, after);
      if (pendingGestureLocked(event.button, event.deviceID) != nullptr) unattributedActionSources_.erase(event.button);
      if (stateMachine_.attributePendingLeader(event.button, event.deviceID)) {
        updateWheelChordObservationLocked();
        unattributedActionSources_.erase(event.button);
        consumedButtons_.attributeRelease(event.button, event.deviceID);
        openProvisionalWindowPanelLocked(after);
      } else {
        updateWheelChordObservationLocked();
      }
    }
  }
  after.run();
  if (handling.kind == ButtonGestureHandling::Kind::execute) {
    executeMapping(*handling.mapping, handling.activationButtons, handling.sourceDeviceID, false, Point{}, true);
  }
}

void EventTapEngine::handleHIDButtonEvent(const HIDButtonEvent& event) {
  using namespace eventtap_buttons;
  const int b = event.button;
  const std::string& d = event.deviceID;
  if (event.isDown && pointerPanAnimator_) {
    bool dragging = false;
    {
      std::scoped_lock guard(lock_);
      dragging = activeDirectionalDrag_.has_value();
    }
    // A new press ends the momentum of a pointer pan.
    if (!dragging) pointerPanAnimator_->stop();
  }
  if (capturesDiagnostics()) {
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info, d, true,
                     inputDetail(DiagnosticInputSource::vendorHID, event.isDown, b));
  }
  if (ports_.diagnostics != nullptr) {
    ports_.diagnostics->observeButton(d, b, DiagnosticObservationSource::vendorHID, DiagnosticInputSource::vendorHID,
                                      event.isDown ? DiagnosticInputPhase::down : DiagnosticInputPhase::up);
  }
  if (!event.isDown) {
    Point here = currentPointerLocation();
    if (ports_.windows != nullptr) {
      ports_.windows->releaseDragButton(b, d, here);
      ports_.windows->updateResizeSession(b, d, here);
      ports_.windows->releaseActionSession(b, d);
    }
    releaseMouseHoldsForButton(b, d);
    endSequenceHoldsForButton(b, d);
    DeferredWork after;
    {
      std::scoped_lock guard(lock_);
      if (activeDirectionalDrag_ && activeDirectionalDrag_->button == b && activeDirectionalDrag_->sourceDeviceID == d) {
        endDirectionalDragLocked();
      }
      endButtonWheelSessionsLocked(b, d);
      releaseMotionScrollLocked(b, d, after);
      releaseCanvasPanLocked(b, d, here, after);
    }
    after.run();
  }

  std::optional<MouseMapping> fired;
  std::set<int64_t> buttons;
  bool firedOnRelease = false;
  bool rejected = false;
  DeferredWork after;
  {
    std::unique_lock guard(lock_);
    if (std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), d) == connectedDeviceIDs_.end()) return;
    if (event.isDown) {
      consumedButtons_.consumeRelease(b, d);
    } else if (provisionalWindowPanel_ && *provisionalWindowPanel_ == std::pair{b, d}) {
      provisionalWindowPanel_.reset();
    }
    const ModifierSet modifiers = ModifierSet::fromEventFlags(events_.flagsState(platform::EventSourceStateID::combinedSessionState));
    if (event.isDown && endLatchedMotionScrollLocked(d, after)) {
      guard.unlock();
      after.run();
      return;
    }
    if (!event.isDown) {
      if (consumedButtons_.consumeRelease(b, d)) {
        if (const auto& p = stateMachine_.pending(); p && p->button == b) {
          stateMachine_.buttonUp(b, d);
          updateWheelChordObservationLocked();
        }
        if (auto* g = pendingGestureLocked(b, d)) discardPendingGestureLocked(*g);
        guard.unlock();
        after.run();
        return;
      }
      if (pendingGestureLocked(b, d) != nullptr) {
        if (const auto& p = stateMachine_.pending(); p && p->button == b) {
          stateMachine_.buttonUp(b, d);
          updateWheelChordObservationLocked();
        }
      }
    }
    const auto& mappings = resolvedButtonMappings_;
    ButtonGestureHandling h = beginButtonGestureLocked(b, event.isDown, modifiers, d, true, currentPointerLocation(),
                                                       event.timestamp, mappings, after);
    using O = ChordStateMachine::Output;
    if (h.kind == ButtonGestureHandling::Kind::execute) {
      fired = h.mapping;
      buttons = h.activationButtons;
    } else if (h.kind == ButtonGestureHandling::Kind::notHandled && event.isDown) {
      auto output = stateMachine_.buttonDown(
          b, modifiers, d, [&](int x, ModifierSet m) { return leadsChordByMappings(x, m, mappings); },
          [&](int l, int s, ModifierSet m) { return exactMapping(mappings, l, m, s) != nullptr; });
      updateWheelChordObservationLocked();
      if (output.is<O::FireSingle>()) {
        const auto& f = output.get<O::FireSingle>();
        if (const auto* m = exactMapping(mappings, f.button, f.modifiers, std::nullopt)) {
          fired = *m;
          buttons = {f.button};
        }
      } else if (output.is<O::FireChord>()) {
        const auto& f = output.get<O::FireChord>();
        if (const auto* m = exactMapping(mappings, f.leader, f.modifiers, f.second)) {
          cancelProvisionalWindowPanelLocked(f.leader, after);
          consumedButtons_.consume(std::set<int>{f.leader, f.second}, d);
          if (auto* g = pendingGestureLocked(f.leader, d)) discardPendingGestureLocked(*g);
          fired = *m;
          buttons = {f.leader, f.second};
        } else {
          rejected = true;
        }
      } else if (output.is<O::HoldLeader>()) {
        // A held leader is not a rejection: it waits for its second input.
        openProvisionalWindowPanelLocked(after);
        recordDiagnostic(DiagnosticStage::chord, DiagnosticCode::chordLeaderHeld, DiagnosticSeverity::info, d, true);
        rejected = true;
      } else if (output.is<O::Suppress>()) {
        consumedButtons_.consume(b, d);
        rejected = true;
      }
      if (rejected && !output.is<O::HoldLeader>()) {
        recordDiagnostic(DiagnosticStage::chord, DiagnosticCode::chordRejected, DiagnosticSeverity::info, d, true);
      }
    } else if (h.kind == ButtonGestureHandling::Kind::notHandled) {
      auto output = stateMachine_.buttonUp(b, d);
      updateWheelChordObservationLocked();
      if (output.is<O::FireSingle>()) {
        const auto& f = output.get<O::FireSingle>();
        if (const auto* m = exactMapping(mappings, f.button, f.modifiers, std::nullopt)) {
          fired = *m;
          buttons = {f.button};
          firedOnRelease = true;
        }
      }
    }
  }
  after.run();
  if (!fired) {
    if (!rejected) {
      recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingNoMatch, DiagnosticSeverity::info, d, true);
    }
    return;
  }
  recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info, d, true);
  if (isMotionScroll(fired->action)) {
    DeferredWork more;
    {
      std::scoped_lock guard(lock_);
      beginMotionScrollLocked(fired->action.getIf<MappingAction::ConfiguredScroll>()->value, buttons, d, firedOnRelease,
                              more);
    }
    more.run();
  } else if (firedOnRelease) {
    performReleasedMapping(*fired, d);
  } else if (fired->action.is<MappingAction::CanvasPan>()) {
    std::scoped_lock guard(lock_);
    beginCanvasPanLocked(buttons, d, fired->id, currentPointerLocation());
  } else {
    executeMapping(*fired, buttons, d, false, Point{}, true);
  }
}

// ---------------------------------------------------------------- gestures

EventTapEngine::PendingButtonGesture* EventTapEngine::pendingGestureLocked(int button,
                                                                           const std::optional<std::string>& deviceID) {
  auto it = pendingButtonGestures_.find(ButtonGestureKeyRef{deviceID ? &*deviceID : nullptr, button});
  return it == pendingButtonGestures_.end() ? nullptr : &it->second;
}

std::optional<std::string> EventTapEngine::chordDeviceIDLocked(int button, const std::string& deviceID) const {
  if (const auto& p = stateMachine_.pending(); p && p->button == button) {
    if (!p->deviceID) return std::nullopt;
    return deviceID;
  }
  if (unattributedButtonDowns_.contains(button)) return std::nullopt;
  return deviceID;
}

bool EventTapEngine::leadsChordLocked(int button, ModifierSet modifiers, const std::string* keyDevice,
                                      const std::vector<MouseMapping>& mappings) const {
  if (!eventtap_buttons::leadsChordByMappings(button, modifiers, mappings)) return false;
  const auto& p = stateMachine_.pending();
  return !p || (p->button == button && eventtap_buttons::sameDevice(p->deviceID, keyDevice));
}

EventTapEngine::ButtonGestureHandling EventTapEngine::beginButtonGestureLocked(
    int button, bool isDown, ModifierSet modifiers, const std::string& deviceID, bool deviceIsAttributed,
    Point location, double timestamp, const std::vector<MouseMapping>& mappings, DeferredWork& after) {
  using namespace eventtap_buttons;
  if (!std::isfinite(timestamp)) return ButtonGestureHandling::notHandled();
  // The gesture's key names the device without copying it.
  const std::string* keyDevice = deviceIsAttributed ? &deviceID : nullptr;
  const ButtonGestureKeyRef key{keyDevice, button};
  if (!isDown) {
    auto it = pendingButtonGestures_.find(key);
    if (it == pendingButtonGestures_.end()) {
      if (deviceIsAttributed) {
        if (auto* u = pendingGestureLocked(button, std::nullopt)) {
          discardPendingGestureLocked(*u);
          return ButtonGestureHandling::consume();
        }
      }
      return ButtonGestureHandling::notHandled();
    }
    PendingButtonGesture& g = it->second;
    if (timestamp < g.downTime || !g.isDown) return ButtonGestureHandling::consume();
    g.isDown = false;
    if (g.longPressWorkItem) {
      g.longPressWorkItem->cancel();
      g.longPressWorkItem.reset();
    }
    if (g.longPressReady || g.longPressFired) {
      pendingButtonGestures_.erase(it);
      updateDirectionalMotionDemandLocked();
      return ButtonGestureHandling::consume();
    }
    double now = host_.clock().uptime();
    double end = g.downTime + g.interval;
    if (g.clickCount == 1 && g.mappings.contains(ButtonPressKind::doubleClick) && std::isfinite(now) &&
        std::isfinite(end) && now < end) {
      scheduleGestureFinalizationLocked(g);
      updateDirectionalMotionDemandLocked();
      return ButtonGestureHandling::consume();
    }
    PendingButtonGesture done = g;
    pendingButtonGestures_.erase(it);
    updateDirectionalMotionDemandLocked();
    finalizeButtonGestureLocked(done, done.clickCount, after);
    return ButtonGestureHandling::consume();
  }

  // The second button of a pending chord belongs to the chord machine.
  if (const auto& p = stateMachine_.pending(); p && p->button != button && sameDevice(p->deviceID, keyDevice) &&
                                                exactMapping(mappings, p->button, p->modifiers, button) != nullptr) {
    return ButtonGestureHandling::notHandled();
  }
  // Whether the press needs a gesture record at all is known from the mappings alone; the
  // record's copies of them are only made when it does (a plain single press needs none).
  const MouseMapping* lastSingle = nullptr;
  bool hasDoubleOrLong = false;
  bool hasDirectional = false;
  for (const auto& m : mappings) {
    const auto& t = m.trigger;
    if (t.sourceButton != button) continue;
    if (press_kind::isDrag(t.pressKind)) {
      if (!t.chordButton && !t.requiresLongPress) hasDirectional = true;
      continue;
    }
    if (t.modifiers != modifiers || t.chordButton || t.requiresLongPress) continue;
    if (t.pressKind == ButtonPressKind::single) lastSingle = &m;
    if (t.pressKind == ButtonPressKind::doubleClick || t.pressKind == ButtonPressKind::longPress) hasDoubleOrLong = true;
  }
  const bool leadsChord = leadsChordLocked(button, modifiers, keyDevice, mappings);

  if (auto it = pendingButtonGestures_.find(key); it != pendingButtonGestures_.end()) {
    PendingButtonGesture& e = it->second;
    if (e.isDown || e.downTime > timestamp) return ButtonGestureHandling::consume();
    if (e.deviceIsAttributed && e.modifiers == modifiers && std::isfinite(e.downTime) &&
        timestamp <= e.downTime + e.interval) {
      if (e.finalizationWorkItem) {
        e.finalizationWorkItem->cancel();
        e.finalizationWorkItem.reset();
      }
      const int previous = e.clickCount;
      e.clickCount = std::min(e.clickCount + 1, 3);
      e.downTime = timestamp;
      e.downLocation = location;
      e.isDown = true;
      auto dbl = e.mappings.find(ButtonPressKind::doubleClick);
      if (previous == 1 && dbl != e.mappings.end() && isWindowSessionAction(dbl->second.action) && !leadsChord) {
        MouseMapping mapping = dbl->second;
        if (e.longPressWorkItem) e.longPressWorkItem->cancel();
        e.cancelWindowCapture();
        pendingButtonGestures_.erase(it);
        updateDirectionalMotionDemandLocked();
        consumedButtons_.consume(button, keyDevice ? std::optional<std::string>(*keyDevice) : std::nullopt);
        stateMachine_.claimGesture(button, modifiers, chordDeviceIDLocked(button, deviceID));
        updateWheelChordObservationLocked();
        return ButtonGestureHandling::execute(mapping, {button}, deviceID);
      }
      updateDirectionalMotionDemandLocked();
      return leadsChord ? ButtonGestureHandling::notHandled() : ButtonGestureHandling::consume();
    }
    PendingButtonGesture old = e;
    pendingButtonGestures_.erase(it);
    if (old.finalizationWorkItem) old.finalizationWorkItem->cancel();
    if (old.longPressWorkItem) old.longPressWorkItem->cancel();
    if (!old.longPressReady && !old.longPressFired) finalizeButtonGestureLocked(old, old.clickCount, after);
  }
  const bool singleHeld = lastSingle != nullptr && isHeldAction(lastSingle->action);
  if (!hasDoubleOrLong && !hasDirectional && !(leadsChord && singleHeld)) return ButtonGestureHandling::notHandled();
  std::map<ButtonPressKind, MouseMapping> byKind;
  std::map<MouseTrigger, MouseMapping> directional;
  for (const auto& m : mappings) {
    const auto& t = m.trigger;
    if (t.sourceButton != button) continue;
    if (press_kind::isDrag(t.pressKind)) {
      if (!t.chordButton && !t.requiresLongPress) directional.insert_or_assign(t, m);
      continue;
    }
    if (t.modifiers != modifiers || t.chordButton || t.requiresLongPress) continue;
    if (t.pressKind == ButtonPressKind::single || t.pressKind == ButtonPressKind::doubleClick ||
        t.pressKind == ButtonPressKind::longPress) {
      byKind.insert_or_assign(t.pressKind, m);
    }
  }
  return armButtonGestureLocked(button, modifiers, deviceID, deviceIsAttributed, std::move(byKind), location, timestamp,
                                std::move(directional), leadsChord);
}

EventTapEngine::ButtonGestureHandling EventTapEngine::armButtonGestureLocked(
    int button, ModifierSet modifiers, const std::string& deviceID, bool deviceIsAttributed,
    std::map<ButtonPressKind, MouseMapping> mappings, Point location, double timestamp,
    std::map<MouseTrigger, MouseMapping> directional, bool leadsChord) {
  using namespace eventtap_buttons;
  auto single = mappings.find(ButtonPressKind::single);
  const bool singleHeld = single != mappings.end() && isHeldAction(single->second.action);
  const bool needs = mappings.contains(ButtonPressKind::doubleClick) || mappings.contains(ButtonPressKind::longPress) ||
                     !directional.empty() || (leadsChord && singleHeld);
  if (!needs) return ButtonGestureHandling::notHandled();
  const bool singleHoldable = single != mappings.end() && isHoldable(single->second.action);
  if (!directional.empty() || singleHoldable) {
    if (!raiseDemand(PointerMotionObservationDemand::Consumer::windowDirection)) {
      return ButtonGestureHandling::notHandled();
    }
  }
  PendingButtonGesture g;
  g.id = Uuid::random();
  g.traceContext = currentTraceContext();
  g.button = button;
  g.modifiers = modifiers;
  g.sourceDeviceID = deviceID;
  g.deviceIsAttributed = deviceIsAttributed;
  g.location = location;
  g.downLocation = location;
  // Window-switching actions switch among the windows of the application under the press: the
  // capture starts now, while the press is still being classified.
  const auto switchesWindows = [](const auto& m) { return switchesApplicationWindows(m.second.action); };
  if (ports_.actions != nullptr && (std::any_of(mappings.begin(), mappings.end(), switchesWindows) ||
                                    std::any_of(directional.begin(), directional.end(), switchesWindows))) {
    g.windowCapture = ports_.actions->beginWindowSwitchCapture(location);
  }
  g.mappings = std::move(mappings);
  g.directionalMappings = std::move(directional);
  g.sharesWheelInput = std::any_of(resolvedMappings_.begin(), resolvedMappings_.end(), [&](const MouseMapping& m) {
    return m.trigger.sourceButton == button && m.trigger.modifiers == modifiers && m.trigger.chordButton &&
           wheel_direction::directionForControlID(*m.trigger.chordButton).has_value();
  });
  g.downTime = timestamp;
  double interval = host_.eventSystem().doubleClickInterval();
  g.interval = (std::isfinite(interval) && interval >= 0) ? interval : 0;
  const bool armLongPress =
      g.mappings.contains(ButtonPressKind::longPress) ||
      (singleHeld && !(g.sharesWheelInput && (single->second.action.is<MappingAction::WindowDrag>() ||
                                              single->second.action.is<MappingAction::WindowResize>())));
  if (armLongPress) scheduleLongPressLocked(g);
  pendingButtonGestures_[g.key()] = std::move(g);
  updateDirectionalMotionDemandLocked();
  return leadsChord ? ButtonGestureHandling::notHandled() : ButtonGestureHandling::consume();
}

bool EventTapEngine::switchesApplicationWindows(const MappingAction& action) {
  const auto* c = action.getIf<MappingAction::SystemControl>();
  return c != nullptr && (c->value == SystemControlAction::previousApplicationWindow ||
                          c->value == SystemControlAction::nextApplicationWindow);
}

void EventTapEngine::scheduleLongPressLocked(PendingButtonGesture& gesture) {
  if (gesture.longPressWorkItem) gesture.longPressWorkItem->cancel();
  std::weak_ptr<EventTapEngine*> weak = self_;
  Uuid id = gesture.id;
  auto item = std::make_shared<platform::WorkItem>([weak, id, trace = gesture.traceContext] {
    auto strong = weak.lock();
    if (strong && *strong != nullptr) (*strong)->runInTraceContext(trace, [&] { (*strong)->longPressDue(id); });
  });
  gesture.longPressWorkItem = item;
  double delay = std::max(0.0, gesture.downTime + kLongPressDelay - host_.clock().uptime());
  main_.asyncAfter(delay, item);
}

void EventTapEngine::scheduleGestureFinalizationLocked(PendingButtonGesture& gesture) {
  if (gesture.finalizationWorkItem) gesture.finalizationWorkItem->cancel();
  std::weak_ptr<EventTapEngine*> weak = self_;
  Uuid id = gesture.id;
  int count = gesture.clickCount;
  auto item = std::make_shared<platform::WorkItem>([weak, id, count, trace = gesture.traceContext] {
    auto strong = weak.lock();
    if (strong && *strong != nullptr) {
      (*strong)->runInTraceContext(trace, [&] { (*strong)->gestureFinalizationDue(id, count); });
    }
  });
  gesture.finalizationWorkItem = item;
  double delay = std::max(0.0, gesture.downTime + gesture.interval - host_.clock().uptime());
  main_.asyncAfter(delay, item);
}

void EventTapEngine::gestureFinalizationDue(const Uuid& id, int count) {
  DeferredWork after;
  {
    std::scoped_lock guard(lock_);
    auto it = std::find_if(pendingButtonGestures_.begin(), pendingButtonGestures_.end(),
                           [&](const auto& entry) { return entry.second.id == id; });
    if (it == pendingButtonGestures_.end()) return;
    PendingButtonGesture& g = it->second;
    if (g.clickCount != count || g.isDown || g.longPressReady || g.longPressFired) return;
    if (host_.clock().uptime() < g.downTime + g.interval) {
      scheduleGestureFinalizationLocked(g);
      return;
    }
    PendingButtonGesture done = g;
    pendingButtonGestures_.erase(it);
    updateDirectionalMotionDemandLocked();
    finalizeButtonGestureLocked(done, count, after);
  }
  after.run();
}

void EventTapEngine::longPressDue(const Uuid& id) {
  std::optional<MouseMapping> mapping;
  std::string device;
  int button = 0;
  EventTapActionPort::WindowCapture windowCapture;
  {
    std::scoped_lock guard(lock_);
    auto it = std::find_if(pendingButtonGestures_.begin(), pendingButtonGestures_.end(),
                           [&](const auto& entry) { return entry.second.id == id; });
    if (it == pendingButtonGestures_.end()) return;
    PendingButtonGesture& g = it->second;
    if (!g.deviceIsAttributed || !g.isDown || g.longPressReady || g.longPressFired) return;
    if (auto lp = g.mappings.find(ButtonPressKind::longPress); lp != g.mappings.end()) {
      mapping = lp->second;
    } else if (auto s = g.mappings.find(ButtonPressKind::single);
               s != g.mappings.end() && eventtap_buttons::isHeldAction(s->second.action)) {
      mapping = s->second;
    }
    g.longPressReady = true;
    g.longPressFired = mapping.has_value();
    if (g.finalizationWorkItem) {
      g.finalizationWorkItem->cancel();
      g.finalizationWorkItem.reset();
    }
    g.longPressWorkItem.reset();
    windowCapture = std::exchange(g.windowCapture, nullptr);
    device = g.sourceDeviceID;
    button = g.button;
    stateMachine_.claimGesture(g.button, g.modifiers, chordDeviceIDLocked(g.button, g.sourceDeviceID));
    updateWheelChordObservationLocked();
  }
  if (mapping) {
    recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info, device, true);
    executeMapping(*mapping, {button}, device, false, Point{}, true, windowCapture);
  }
}

void EventTapEngine::finalizeButtonGestureLocked(const PendingButtonGesture& gesture, int count, DeferredWork& after) {
  using namespace eventtap_buttons;
  ButtonPressKind kind = count == 1   ? ButtonPressKind::single
                         : count == 2 ? ButtonPressKind::doubleClick
                                      : ButtonPressKind::tripleClick;
  auto it = gesture.mappings.find(kind);
  if (it == gesture.mappings.end()) {
    gesture.cancelWindowCapture();  // the press was a plain click after all
    if (originalClickForwarder) {
      originalClickForwarder(gesture.button, gesture.location, count);
    } else if (ports_.actions != nullptr) {
      ports_.actions->postMouseClickOnMain(gesture.button, count, gesture.location);
    }
    return;
  }
  const MouseMapping& mapping = it->second;
  recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info,
                   gesture.sourceDeviceID, true);
  if (isMotionScroll(mapping.action)) {
    beginMotionScrollLocked(mapping.action.getIf<MappingAction::ConfiguredScroll>()->value, {gesture.button},
                            gesture.sourceDeviceID, !gesture.isDown, after);
  } else if (gesture.isDown) {
    consumedButtons_.consume(gesture.button, gesture.key().deviceID);
    executeMapping(mapping, {gesture.button}, gesture.sourceDeviceID, false, Point{}, true, gesture.windowCapture);
  } else {
    performReleasedMapping(mapping, gesture.sourceDeviceID, gesture.windowCapture);
  }
}

void EventTapEngine::discardPendingGestureLocked(const PendingButtonGesture& gesture) {
  traceStep(gesture.traceContext, MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::cancelled);
  gesture.cancelWindowCapture();
  if (gesture.finalizationWorkItem) gesture.finalizationWorkItem->cancel();
  if (gesture.longPressWorkItem) gesture.longPressWorkItem->cancel();
  pendingButtonGestures_.erase(gesture.key());
  updateDirectionalMotionDemandLocked();
}

EventTapEngine::ButtonGestureHandling EventTapEngine::attributePendingGestureLocked(int button,
                                                                                    const std::string& deviceID,
                                                                                    DeferredWork& after) {
  using namespace eventtap_buttons;
  auto uit = pendingButtonGestures_.find({std::nullopt, button});
  if (uit == pendingButtonGestures_.end() || !uit->second.isDown) return ButtonGestureHandling::notHandled();
  PendingButtonGesture u = uit->second;
  pendingButtonGestures_.erase(uit);
  u.sourceDeviceID = deviceID;
  u.deviceIsAttributed = true;
  if (auto eit = pendingButtonGestures_.find({deviceID, button}); eit != pendingButtonGestures_.end()) {
    PendingButtonGesture& e = eit->second;
    if (e.isDown) {
      if (u.longPressWorkItem) u.longPressWorkItem->cancel();
      u.cancelWindowCapture();
      updateDirectionalMotionDemandLocked();
      return ButtonGestureHandling::consume();
    }
    if (e.modifiers == u.modifiers && std::isfinite(e.downTime) && std::isfinite(u.downTime) &&
        e.downTime <= u.downTime && u.downTime <= e.downTime + e.interval) {
      if (u.longPressWorkItem) u.longPressWorkItem->cancel();
      u.cancelWindowCapture();
      if (e.finalizationWorkItem) {
        e.finalizationWorkItem->cancel();
        e.finalizationWorkItem.reset();
      }
      const int previous = e.clickCount;
      e.clickCount = std::min(e.clickCount + 1, 3);
      e.downTime = u.downTime;
      e.downLocation = u.downLocation;
      e.isDown = true;
      auto dbl = e.mappings.find(ButtonPressKind::doubleClick);
      if (previous == 1 && dbl != e.mappings.end() && isWindowSessionAction(dbl->second.action) &&
          !leadsChordByMappings(button, e.modifiers, resolvedButtonMappings_)) {
        MouseMapping mapping = dbl->second;
        if (e.longPressWorkItem) e.longPressWorkItem->cancel();
        e.cancelWindowCapture();
        ModifierSet modifiers = e.modifiers;
        pendingButtonGestures_.erase(eit);
        updateDirectionalMotionDemandLocked();
        consumedButtons_.consume(button, deviceID);
        stateMachine_.claimGesture(button, modifiers, chordDeviceIDLocked(button, deviceID));
        updateWheelChordObservationLocked();
        return ButtonGestureHandling::execute(mapping, {button}, deviceID);
      }
      u = e;
      pendingButtonGestures_.erase(eit);
    } else {
      PendingButtonGesture old = e;
      pendingButtonGestures_.erase(eit);
      if (old.finalizationWorkItem) old.finalizationWorkItem->cancel();
      if (old.longPressWorkItem) old.longPressWorkItem->cancel();
      if (!old.longPressReady && !old.longPressFired) finalizeButtonGestureLocked(old, old.clickCount, after);
    }
  }
  if (u.longPressWorkItem) scheduleLongPressLocked(u);
  pendingButtonGestures_[u.key()] = std::move(u);
  updateDirectionalMotionDemandLocked();
  return ButtonGestureHandling::consume();
}

void EventTapEngine::openProvisionalWindowPanelLocked(DeferredWork& after) {
  if (provisionalWindowPanel_) return;
  const auto& p = stateMachine_.pending();
  if (!p || !p->deviceID) return;
  auto* g = pendingGestureLocked(p->button, p->deviceID);
  if (g == nullptr || g->mappings.contains(ButtonPressKind::doubleClick) ||
      g->mappings.contains(ButtonPressKind::longPress) || !g->directionalMappings.empty()) {
    return;
  }
  auto single = g->mappings.find(ButtonPressKind::single);
  if (single == g->mappings.end() || !single->second.action.is<MappingAction::WindowManagement>()) return;
  MouseMapping mapping = single->second;
  Point anchor = g->location;
  int leader = p->button;
  std::string device = *p->deviceID;
  discardPendingGestureLocked(*g);
  provisionalWindowPanel_ = std::pair{leader, device};
  consumedButtons_.consume(leader, device);
  executeMapping(mapping, {leader}, device, true, anchor, false);
  (void)after;
}

void EventTapEngine::cancelProvisionalWindowPanelLocked(int button, DeferredWork& after) {
  if (!provisionalWindowPanel_ || provisionalWindowPanel_->first != button) return;
  provisionalWindowPanel_.reset();
  if (ports_.windows != nullptr) after.add([this] { ports_.windows->cancelSession(); });
}

void EventTapEngine::clearButtonGestureStateLocked() {
  endPointerAndWheelGesturesLocked();
  if (const auto& p = stateMachine_.pending()) consumedButtons_.consume(p->button, p->deviceID);
  for (const auto& [key, g] : pendingButtonGestures_) {
    if (g.isDown) consumedButtons_.consume(g.button, g.key().deviceID);
  }
  stateMachine_ = ChordStateMachine();
  updateWheelChordObservationLocked();
  observedButtonSources_.reset();
  cancelPendingButtonGesturesLocked();
  provisionalWindowPanel_.reset();
}

void EventTapEngine::cancelPendingButtonGesturesLocked() {
  for (auto& [key, g] : pendingButtonGestures_) {
    traceStep(g.traceContext, MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::cancelled);
    g.cancelWindowCapture();
    if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
    if (g.longPressWorkItem) g.longPressWorkItem->cancel();
  }
  pendingButtonGestures_.clear();
  updateDirectionalMotionDemandLocked();
}

}  // namespace corvane
