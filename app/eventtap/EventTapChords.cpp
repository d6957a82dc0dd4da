#include "app/eventtap/EventTapChords.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/eventtap/EventTapRules.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// ---------------------------------------------------------------- wheel-chord tap

bool EventTapChords::installWheelChordTap() {
  if (!shared_.tap) return false;
  auto created = context_.createWheelChordTap ? context_.createWheelChordTap() : nullptr;
  if (!created) return false;
  if (state_.wheelChordTap) context_.events.tapInvalidate(*state_.wheelChordTap);
  state_.wheelChordTap = std::move(created);
  context_.events.tapEnable(*state_.wheelChordTap, true);
  return true;
}

void EventTapChords::removeWheelChordTap() {
  if (!state_.wheelChordTap) return;
  context_.events.tapEnable(*state_.wheelChordTap, false);
  context_.events.tapInvalidate(*state_.wheelChordTap);
  state_.wheelChordTap.reset();
}

void EventTapChords::reraiseWheelChordTapLocked() {
  if (!state_.wheelChordObservation.required) return;
  if (state_.wheelChordObservation.isRunning) {
    state_.wheelChordObservation.isRunning = false;
    removeWheelChordTap();
  }
  state_.wheelChordObservation.isRunning = installWheelChordTap();
}

void EventTapChords::dropWheelChordObservationLocked() {
  state_.wheelChordObservation.required = false;
  if (state_.wheelChordObservation.isRunning) {
    state_.wheelChordObservation.isRunning = false;
    removeWheelChordTap();
  }
}

void EventTapChords::updateWheelChordObservationLocked() {
  std::optional<WheelChordLeader> leader;
  if (const auto& p = shared_.stateMachine.pending()) leader = WheelChordLeader{p->button, p->modifiers, p->deviceID};
  if (leader == state_.observedWheelChordLeader) return;
  state_.observedWheelChordLeader = leader;
  if (!leader) {
    if (state_.wheelChordObservation.required) {
      state_.wheelChordObservation.required = false;
      if (state_.wheelChordObservation.isRunning) {
        state_.wheelChordObservation.isRunning = false;
        removeWheelChordTap();
      }
    }
    return;
  }
  bool needed = false;
  if (leader->deviceID && std::find(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end(),
                                    *leader->deviceID) != shared_.connectedDeviceIDs.end()) {
    for (const auto& m : shared_.resolvedMappings) {
      if (m.trigger.sourceButton == leader->button && m.trigger.modifiers == leader->modifiers &&
          m.trigger.chordButton && wheel_direction::directionForControlID(*m.trigger.chordButton)) {
        needed = true;
        break;
      }
    }
  }
  if (needed == state_.wheelChordObservation.required) return;
  state_.wheelChordObservation.required = needed;
  if (needed) {
    state_.wheelChordObservation.isRunning = installWheelChordTap();
  } else if (state_.wheelChordObservation.isRunning) {
    state_.wheelChordObservation.isRunning = false;
    removeWheelChordTap();
  }
}

std::optional<std::string> EventTapChords::chordDeviceIDLocked(int button, const std::string& deviceID) const {
  if (const auto& p = shared_.stateMachine.pending(); p && p->button == button) {
    if (!p->deviceID) return std::nullopt;
    return deviceID;
  }
  if (shared_.unattributedButtonDowns.contains(button)) return std::nullopt;
  return deviceID;
}

bool EventTapChords::leadsChordLocked(int button, ModifierSet modifiers, const std::string* keyDevice) const {
  if (!shared_.leadsChord(button, modifiers)) return false;
  const auto& p = shared_.stateMachine.pending();
  return !p || (p->button == button && eventtap_buttons::sameDevice(p->deviceID, keyDevice));
}

void EventTapChords::openProvisionalWindowPanelLocked(DeferredWork& after) {
  if (state_.provisionalWindowPanel) return;
  const auto& p = shared_.stateMachine.pending();
  if (!p || !p->deviceID) return;
  auto* g = siblings_.clicks.pendingGestureLocked(p->button, p->deviceID);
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
  siblings_.clicks.discardPendingGestureLocked(*g);
  state_.provisionalWindowPanel = std::pair{leader, device};
  shared_.consumedButtons.consume(leader, device);
  siblings_.execution.executeMapping(mapping, {leader}, device, true, anchor, false);
  (void)after;
}

void EventTapChords::cancelProvisionalWindowPanelLocked(int button, DeferredWork& after) {
  if (!state_.provisionalWindowPanel || state_.provisionalWindowPanel->first != button) return;
  state_.provisionalWindowPanel.reset();
  if (context_.ports.windows != nullptr) after.add([&ports = context_.ports] { ports.windows->cancelSession(); });
}

void EventTapChords::provisionalPanelReleasedLocked(int button, const std::optional<std::string>& deviceID) {
  if (state_.provisionalWindowPanel && state_.provisionalWindowPanel->first == button && deviceID &&
      *deviceID == state_.provisionalWindowPanel->second) {
    state_.provisionalWindowPanel.reset();
  }
}

void EventTapChords::clearButtonGestureStateLocked() {
  siblings_.drags.endPointerAndWheelGesturesLocked();
  if (const auto& p = shared_.stateMachine.pending()) shared_.consumedButtons.consume(p->button, p->deviceID);
  for (const auto& [key, g] : shared_.pendingButtonGestures) {
    if (g.isDown) shared_.consumedButtons.consume(g.button, g.key().deviceID);
  }
  shared_.stateMachine = ChordStateMachine();
  updateWheelChordObservationLocked();
  siblings_.buttons.forgetObservedSourcesLocked();
  siblings_.clicks.cancelPendingButtonGesturesLocked();
  state_.provisionalWindowPanel.reset();
}

// ---------------------------------------------------------------- chord step of the button path

// The chord step of a button edge the click gestures left alone; mappings it fires run with
// `lock` held. Settles the edge: releases `lock` and runs the deferred work.
TapResult EventTapChords::chordStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard, DeferredWork& after) {
  if (edge.down) return chordDownLocked(edge, guard, after);
  const auto& mappings = shared_.resolvedButtonMappings;
  auto output = shared_.stateMachine.buttonUp(edge.button, edge.attributed);
  updateWheelChordObservationLocked();
  using O = ChordStateMachine::Output;
  if (output.is<O::FireSingle>()) {
    const auto& f = output.get<O::FireSingle>();
    const MouseMapping* m = eventtap_buttons::exactMapping(mappings, f.button, f.modifiers, std::nullopt);
    if (m == nullptr) {
      recordRouting(edge, DiagnosticStage::routing, DiagnosticCode::routingNoMatch);
      if (context_.ports.actions != nullptr) context_.ports.actions->postDeferredClick(f.button, edge.location, f.modifiers);
    } else {
      recordRouting(edge, DiagnosticStage::routing, DiagnosticCode::routingMatched);
      if (eventtap_buttons::isMotionScroll(m->action)) {
        siblings_.sessions.beginMotionScrollLocked(m->action.getIf<MappingAction::ConfiguredScroll>()->value,
                                                   {f.button}, edge.source(), true, after);
      } else {
        siblings_.execution.performReleasedMapping(*m, edge.source());
      }
    }
    return unlockAndRun(guard, after, TapResult::swallow());
  }
  if (output.is<O::Suppress>()) {
    recordRouting(edge, DiagnosticStage::chord, DiagnosticCode::chordRejected);
    return unlockAndRun(guard, after, TapResult::swallow());
  }
  return unlockAndRun(guard, after, TapResult::pass());
}

TapResult EventTapChords::chordDownLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard, DeferredWork& after) {
  const auto& mappings = shared_.resolvedButtonMappings;
  const auto& attributed = edge.attributed;
  auto output = shared_.stateMachine.buttonDown(
      edge.button, edge.modifiers, attributed, [&](int b, ModifierSet m) { return shared_.leadsChord(b, m); },
      [&](int l, int s, ModifierSet m) { return eventtap_buttons::exactMapping(mappings, l, m, s) != nullptr; });
  updateWheelChordObservationLocked();
  using O = ChordStateMachine::Output;
  if (output.is<O::FireSingle>()) {
    const auto& f = output.get<O::FireSingle>();
    const MouseMapping* m = eventtap_buttons::exactMapping(mappings, f.button, f.modifiers, std::nullopt);
    if (m == nullptr) {
      if (siblings_.buttons.takesDirectBackgroundClick(f.button, f.modifiers)) {
        return siblings_.buttons.directBackgroundClick(edge, guard, after);
      }
      return unlockAndRun(guard, after, TapResult::pass());
    }
    recordRouting(edge, DiagnosticStage::routing, DiagnosticCode::routingMatched);
    shared_.consumedButtons.consume(f.button, attributed);
    fireLocked(edge, *m, edge.sources.oneButton(f.button), after);
    return unlockAndRun(guard, after, TapResult::swallow());
  }
  if (output.is<O::FireChord>()) {
    const auto& f = output.get<O::FireChord>();
    const MouseMapping* m = eventtap_buttons::exactMapping(mappings, f.leader, f.modifiers, f.second);
    if (m == nullptr) return unlockAndRun(guard, after, TapResult::pass());
    recordRouting(edge, DiagnosticStage::chord, DiagnosticCode::chordMatched);
    recordRouting(edge, DiagnosticStage::routing, DiagnosticCode::routingMatched);
    cancelProvisionalWindowPanelLocked(f.leader, after);
    shared_.consumedButtons.consume(std::set<int>{f.leader, f.second}, attributed);
    if (auto* g = siblings_.clicks.pendingGestureLocked(f.leader, attributed)) {
      siblings_.clicks.discardPendingGestureLocked(*g);
    }
    fireLocked(edge, *m, {f.leader, f.second}, after);
    return unlockAndRun(guard, after, TapResult::swallow());
  }
  if (output.is<O::PassThrough>()) {
    recordRouting(edge, DiagnosticStage::routing, DiagnosticCode::routingNoMatch);
    return unlockAndRun(guard, after, TapResult::pass());
  }
  if (output.is<O::HoldLeader>()) {
    openProvisionalWindowPanelLocked(after);
    recordRouting(edge, DiagnosticStage::chord, DiagnosticCode::chordLeaderHeld);
    return unlockAndRun(guard, after, TapResult::swallow());
  }
  shared_.consumedButtons.consume(edge.button, attributed);
  recordRouting(edge, DiagnosticStage::chord, DiagnosticCode::chordRejected);
  return unlockAndRun(guard, after, TapResult::swallow());
}

// Routing records are high frequency: without a capture not even their device is copied.
void EventTapChords::recordRouting(const ButtonEdge& edge, DiagnosticStage stage, DiagnosticCode code) {
  if (context_.capturesDiagnostics()) {
    context_.recordDiagnostic(stage, code, DiagnosticSeverity::info, edge.source(), true);
  }
}

// A mapping the chord step fired on a press: a motion scroll or canvas pan begins here, anything
// else executes.
void EventTapChords::fireLocked(ButtonEdge& edge, const MouseMapping& mapping, const std::set<int64_t>& buttons,
                                DeferredWork& after) {
  if (eventtap_buttons::isMotionScroll(mapping.action)) {
    siblings_.sessions.beginMotionScrollLocked(mapping.action.getIf<MappingAction::ConfiguredScroll>()->value, buttons,
                                               edge.source(), false, after);
  } else if (mapping.action.is<MappingAction::CanvasPan>()) {
    siblings_.sessions.beginCanvasPanLocked(buttons, edge.source(), mapping.id, edge.location);
  } else {
    siblings_.execution.executeMapping(mapping, buttons, edge.sources.source, false, edge.location, false);
  }
}

// The chord step of a button only the HID monitor sees (the click gestures left it alone).
void EventTapChords::hidChordStepLocked(int b, bool isDown, ModifierSet modifiers, const std::string& d,
                                        HIDButtonFiring& firing, DeferredWork& after) {
  const auto& mappings = shared_.resolvedButtonMappings;
  using O = ChordStateMachine::Output;
  if (!isDown) {
    auto output = shared_.stateMachine.buttonUp(b, d);
    updateWheelChordObservationLocked();
    if (output.is<O::FireSingle>()) {
      const auto& f = output.get<O::FireSingle>();
      if (const auto* m = eventtap_buttons::exactMapping(mappings, f.button, f.modifiers, std::nullopt)) {
        firing.fired = *m;
        firing.buttons = {f.button};
        firing.firedOnRelease = true;
      }
    }
    return;
  }
  auto output = shared_.stateMachine.buttonDown(
      b, modifiers, d, [&](int x, ModifierSet m) { return shared_.leadsChord(x, m); },
      [&](int l, int s, ModifierSet m) { return eventtap_buttons::exactMapping(mappings, l, m, s) != nullptr; });
  updateWheelChordObservationLocked();
  if (output.is<O::FireSingle>()) {
    const auto& f = output.get<O::FireSingle>();
    if (const auto* m = eventtap_buttons::exactMapping(mappings, f.button, f.modifiers, std::nullopt)) {
      firing.fired = *m;
      firing.buttons = {f.button};
    }
  } else if (output.is<O::FireChord>()) {
    const auto& f = output.get<O::FireChord>();
    if (const auto* m = eventtap_buttons::exactMapping(mappings, f.leader, f.modifiers, f.second)) {
      cancelProvisionalWindowPanelLocked(f.leader, after);
      shared_.consumedButtons.consume(std::set<int>{f.leader, f.second}, d);
      if (auto* g = siblings_.clicks.pendingGestureLocked(f.leader, d))
        siblings_.clicks.discardPendingGestureLocked(*g);
      firing.fired = *m;
      firing.buttons = {f.leader, f.second};
    } else {
      firing.rejected = true;
    }
  } else if (output.is<O::HoldLeader>()) {
    // A held leader is not a rejection: it waits for its second input.
    openProvisionalWindowPanelLocked(after);
    context_.recordDiagnostic(DiagnosticStage::chord, DiagnosticCode::chordLeaderHeld, DiagnosticSeverity::info, d,
                              true);
    firing.rejected = true;
  } else if (output.is<O::Suppress>()) {
    shared_.consumedButtons.consume(b, d);
    firing.rejected = true;
  }
  if (firing.rejected && !output.is<O::HoldLeader>()) {
    context_.recordDiagnostic(DiagnosticStage::chord, DiagnosticCode::chordRejected, DiagnosticSeverity::info, d, true);
  }
}

// The chord machine and the click gestures of pressed buttons; the releases still to come are
// swallowed.
void EventTapChords::endGestures() {
  std::scoped_lock guard(shared_.lock);
  clearButtonGestureStateLocked();
}

}  // namespace corvane::eventtap
