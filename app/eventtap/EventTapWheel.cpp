#include "app/eventtap/EventTapWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/eventtap/EventTapRules.h"
#include "core/input/MouseGestureSlots.h"
#include "core/input/WheelSourcePolicies.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

void EventTapWheel::recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp) {
  std::scoped_lock guard(shared_.lock);
  state_.observedWheelSource = ObservedWheelSource{deviceID, direction, timestamp};
}

void EventTapWheel::wheelSourceDeviceIDLocked(WheelInputDirection direction, bool isContinuous, double now,
                                              std::optional<std::string>& device) {
  if (isContinuous) {
    device.reset();
    return;
  }
  if (const auto& observed = state_.observedWheelSource;
      observed &&
      WheelInputSourcePolicy::matchesObservation(direction, observed->direction, now - observed->timestamp, false) &&
      std::find(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end(), observed->deviceID) !=
          shared_.connectedDeviceIDs.end()) {
    assignDevice(device, &observed->deviceID);
    return;
  }
  if (corvane::isVertical(direction)) {
    // Copied into the kept storage rather than returned: a wheel tick allocates no text.
    assignDevice(device, WheelInputSourcePolicy::fallbackVerticalDevice(false, shared_.connectedDeviceIDs));
    return;
  }
  std::vector<std::string> horizontal;
  for (const auto& d : shared_.connectedDevices) {
    if (d.hasHorizontalWheel.value_or(false) || shared_.configuredHorizontalWheelDeviceIDs.contains(d.id())) {
      horizontal.push_back(d.id());
    }
  }
  device = WheelInputSourcePolicy::fallbackHorizontalDeviceID(
      direction, false, horizontal,
      shared_.interfaceFeedbackEnabled ? shared_.preferredInterfaceFeedbackDeviceID : std::nullopt,
      shared_.connectedDeviceIDs);
}

std::optional<std::pair<std::string, WheelInputDirection>> EventTapWheel::observedHorizontalSourceLocked(
    double now) const {
  if (!state_.observedWheelSource || corvane::isVertical(state_.observedWheelSource->direction)) return std::nullopt;
  const double age = now - state_.observedWheelSource->timestamp;
  if (age < 0 || age > kAttributionWindow ||
      std::find(shared_.connectedDeviceIDs.begin(), shared_.connectedDeviceIDs.end(),
                state_.observedWheelSource->deviceID) == shared_.connectedDeviceIDs.end()) {
    return std::nullopt;
  }
  return std::pair{state_.observedWheelSource->deviceID, state_.observedWheelSource->direction};
}

// The application switcher holds Command itself while a wheel or drag gesture steps it.
void EventTapWheel::removeHeldCommandLocked(ModifierSet& modifiers, const std::string& deviceID) const {
  if (siblings_.wheelOutput.switcherHoldsCommandLocked(deviceID)) modifiers.remove(ModifierSet::command);
  const ActiveDirectionalDrag* drag = siblings_.drags.directionalDragLocked();
  if (drag != nullptr && drag->sourceDeviceID == deviceID && drag->stepping &&
      !drag->mapping.trigger.modifiers.contains(ModifierSet::command)) {
    modifiers.remove(ModifierSet::command);
  }
}

WheelInputDirection EventTapWheel::calibratedWheelDirectionLocked(WheelInputDirection direction,
                                                                  const std::string& deviceID) const {
  if (corvane::isVertical(direction)) return direction;
  auto it = shared_.thumbWheelCalibrationsByDeviceID.find(deviceID);
  return it == shared_.thumbWheelCalibrationsByDeviceID.end() ? direction : resolvedDirection(it->second, direction);
}

bool EventTapWheel::consumePendingTiltNativeScrollLocked(const std::string& deviceID, double now) {
  std::erase_if(state_.pendingTiltNativeScrolls,
                [&](const PendingTiltNativeScroll& p) { return now - p.timestamp > 0.2; });
  auto it = std::find_if(state_.pendingTiltNativeScrolls.begin(), state_.pendingTiltNativeScrolls.end(),
                         [&](const PendingTiltNativeScroll& p) { return p.sourceDeviceID == deviceID; });
  if (it == state_.pendingTiltNativeScrolls.end()) return false;
  state_.pendingTiltNativeScrolls.erase(it);
  return true;
}

void EventTapWheel::notePendingTiltLocked(const std::string& deviceID, double timestamp) {
  state_.pendingTiltNativeScrolls.push_back({deviceID, timestamp});
}

void EventTapWheel::forgetInputLocked() {
  state_.wheelActionTriggerGate.reset();
  state_.lastWheelInputTime.clear();
  state_.observedWheelSource.reset();
  state_.pendingTiltNativeScrolls.clear();
}

std::optional<std::pair<int64_t, int64_t>> EventTapWheel::discreteWheelDeltas(const Event& event) {
  auto first = [&](EventField point, EventField fixed, EventField line) {
    if (int64_t v = event.integerField(point); v != 0) return v;
    if (int64_t v = event.integerField(fixed); v != 0) return v;
    return event.integerField(line);
  };
  const int64_t vertical = first(EventField::scrollWheelEventPointDeltaAxis1,
                                 EventField::scrollWheelEventFixedPtDeltaAxis1, EventField::scrollWheelEventDeltaAxis1);
  const int64_t horizontal =
      first(EventField::scrollWheelEventPointDeltaAxis2, EventField::scrollWheelEventFixedPtDeltaAxis2,
            EventField::scrollWheelEventDeltaAxis2);
  if (!WheelInputSourcePolicy::isDiscreteWheel(event.integerField(EventField::scrollWheelEventIsContinuous) != 0,
                                               event.integerField(EventField::scrollWheelEventScrollPhase),
                                               event.integerField(EventField::scrollWheelEventMomentumPhase),
                                               event.integerField(EventField::tabletEventDeviceID), vertical,
                                               horizontal)) {
    return std::nullopt;
  }
  return std::pair{vertical, horizontal};
}

// A wheel tick, in order: reading and filtering (only discrete one-axis ticks are interpreted),
// direction and device, the per-device screens, the chord step of a held leader, mapping,
// routing and settings under `lock`; then, with `lock` released, one outcome.
TapResult EventTapWheel::handleScrollWheel(Event& event) {
  const auto deltas = discreteWheelDeltas(event);
  if (!deltas) return TapResult::pass();
  WheelTick tick;
  tick.vertical = deltas->first;
  tick.horizontal = deltas->second;
  tick.axis = tick.vertical != 0 && std::abs(tick.vertical) >= std::abs(tick.horizontal) ? WheelAxis::vertical
                                                                                         : WheelAxis::horizontal;
  tick.modifiers = ModifierSet::fromEventFlags(event.flags());
  tick.inverted = tick.axis == WheelAxis::vertical && context_.hooks.isScrollDirectionInvertedFromDevice &&
                  context_.hooks.isScrollDirectionInvertedFromDevice(event);
  tick.now = context_.host.clock().uptime();

  std::unique_lock guard(shared_.lock);
  if (!resolveTickDirectionLocked(tick)) return TapResult::pass();
  const EventSourcesLease sources(shared_);
  wheelSourceDeviceIDLocked(tick.direction, false, tick.now, sources->wheelSource);
  tick.source = &sources->wheelSource;
  if (!sources->wheelSource) {
    if (context_.capturesDiagnostics()) {
      context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::inputSourceUnresolved,
                                DiagnosticSeverity::warning, std::nullopt, true,
                                eventtap_wheel::scrollDetail(tick.direction));
    }
    return TapResult::pass();
  }
  if (screenTickLocked(tick)) return TapResult::swallow();
  // The panel's cancellation calls out: it runs once `lock` is released.
  DeferredWork afterChord;
  if (chordStepLocked(tick, afterChord)) return TapResult::swallow();
  const bool passes = routeTickLocked(event, tick);
  guard.unlock();
  afterChord.run();
  if (passes) return TapResult::pass();
  if (tick.reportsHorizontal && context_.hooks.onHorizontalWheelActivity) {
    context_.hooks.onHorizontalWheelActivity(tick.device(), tick.mapped);
  }
  return applyTick(event, tick);
}

// Routing records of the tick's device; the record is only built when a store takes it.
void EventTapWheel::note(const WheelTick& tick, DiagnosticStage stage, DiagnosticCode code) {
  if (context_.ports.diagnostics != nullptr) {
    context_.recordDiagnostic(stage, code, DiagnosticSeverity::info, *tick.source, true);
  }
}

bool EventTapWheel::resolveTickDirectionLocked(WheelTick& tick) {
  tick.observedHorizontal = observedHorizontalSourceLocked(tick.now);
  std::optional<WheelInputDirection> resolved = wheel_direction::resolve(
      tick.vertical, tick.horizontal,
      tick.observedHorizontal ? std::optional<WheelInputDirection>(tick.observedHorizontal->second) : std::nullopt);
  if (!resolved) {
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::inputSourceUnresolved,
                              DiagnosticSeverity::warning, std::nullopt, true, DiagnosticEventDetail{});
    return false;
  }
  tick.direction = *resolved;
  if (tick.inverted) {
    if (tick.direction == WheelInputDirection::verticalUp) {
      tick.direction = WheelInputDirection::verticalDown;
    } else if (tick.direction == WheelInputDirection::verticalDown) {
      tick.direction = WheelInputDirection::verticalUp;
    }
  }
  return true;
}

// The device's calibration, a thumb wheel being calibrated, the scroll of a mapped tilt and a
// latched motion scroll of the device: true when the tick is swallowed here.
bool EventTapWheel::screenTickLocked(WheelTick& tick) {
  const std::string& device = tick.device();
  tick.mapped = calibratedWheelDirectionLocked(tick.direction, device);
  tick.mappedVertical = corvane::isVertical(tick.mapped);
  removeHeldCommandLocked(tick.modifiers, device);
  if (!corvane::isVertical(tick.direction) && shared_.thumbWheelCalibrationDeviceID == device) return true;
  if (!tick.mappedVertical && consumePendingTiltNativeScrollLocked(device, tick.now)) {
    note(tick, DiagnosticStage::routing, DiagnosticCode::routingMatched);
    return true;
  }
  if (context_.capturesDiagnostics()) {
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info,
                              device, true, eventtap_wheel::scrollDetail(tick.mapped));
    context_.ports.diagnostics->observeWheelDirection(device, tick.mapped);
  }
  return siblings_.sessions.latchedMotionScrollOfLocked(device);
}

// Chords of a held leader: true when the chord machine suppresses the tick.
bool EventTapWheel::chordStepLocked(WheelTick& tick, DeferredWork& afterChord) {
  const std::string& device = tick.device();
  tick.reportsHorizontal = shared_.interfaceFeedbackEnabled && !tick.mappedVertical;
  const ActiveDirectionalDrag* drag = siblings_.drags.directionalDragLocked();
  const bool dragTakeover = drag != nullptr && drag->sourceDeviceID == device && shared_.stateMachine.pending() &&
                            shared_.stateMachine.pending()->button == drag->button &&
                            eventtap_wheel::isAutoConfiguredScroll(drag->mapping.action);
  tick.control = controlID(tick.mapped);
  const auto output = shared_.stateMachine.transientControl(
      tick.control, tick.modifiers, *tick.source, dragTakeover, [&](int leader, int second, ModifierSet mods) {
        return eventtap_buttons::exactMapping(shared_.resolvedMappings, leader, mods, second) != nullptr;
      });
  siblings_.chords.updateWheelChordObservationLocked();
  if (output.is<ChordStateMachine::Output::Suppress>()) return true;
  if (output.is<ChordStateMachine::Output::FireChord>()) {
    const auto* fired = &output.get<ChordStateMachine::Output::FireChord>();
    if (dragTakeover) siblings_.drags.cancelDirectionalDragLocked();
    if (const auto* m =
            eventtap_buttons::exactMapping(shared_.resolvedMappings, fired->leader, fired->modifiers, fired->second)) {
      tick.chord = *m;
      tick.consumed = {fired->leader};
    }
  }
  if (tick.chord) {
    siblings_.chords.cancelProvisionalWindowPanelLocked(static_cast<int>(tick.chord->trigger.sourceButton), afterChord);
    for (int64_t b : tick.consumed) {
      shared_.consumedButtons.consume(static_cast<int>(b), device);
      if (auto* g = siblings_.clicks.pendingGestureLocked(static_cast<int>(b), device)) {
        siblings_.clicks.discardPendingGestureLocked(*g);
      }
    }
  }
  return false;
}

// Mapping, routing and settings: true when the tick passes untouched (a modifier no mapping or
// preset takes).
bool EventTapWheel::routeTickLocked(const Event& event, WheelTick& tick) {
  const std::string& device = tick.device();
  const auto& mappings = shared_.resolvedMappings;
  if (const auto* m = eventtap_buttons::exactMapping(mappings, tick.control, tick.modifiers, std::nullopt)) {
    tick.wheelMapping = *m;
  } else if (!tick.mappedVertical) {
    const int fallback = tick.mapped == WheelInputDirection::horizontalLeft ? 103 : 104;
    if (const auto* f = eventtap_buttons::exactMapping(mappings, fallback, tick.modifiers, std::nullopt)) {
      tick.wheelMapping = *f;
    }
  }
  const auto& bindings = shared_.wheelModifierBindings;
  if (!tick.chord) {
    tick.resolution = WheelModifierRouting::resolve(
        bindings, tick.modifiers, tick.wheelMapping ? std::optional<Uuid>(tick.wheelMapping->id) : std::nullopt,
        std::nullopt);
  } else if (std::any_of(bindings.begin(), bindings.end(),
                         [&](const auto& b) { return b.isModern && b.mappingIDs.contains(tick.chord->id); })) {
    tick.resolution = WheelModifierRouting::resolve(bindings, tick.modifiers, std::nullopt, tick.chord->id);
  }
  resolveTickSettingsLocked(tick);
  // Modifiers that nothing maps pass the tick on, unless the accelerated scrolling takes it.
  if (ModifierWheelRoutingPolicy::shouldPassThrough(tick.modifiers, tick.wheelMapping.has_value(),
                                                    tick.chord.has_value()) &&
      !tick.dynamicsRoute) {
    note(tick, DiagnosticStage::routing, DiagnosticCode::routingPassThrough);
    return true;
  }
  if (auto it = state_.lastWheelInputTime.find(tick.control); it != state_.lastWheelInputTime.end()) {
    tick.inputInterval = tick.now - it->second;
  }
  state_.lastWheelInputTime[tick.control] = tick.now;
  if (auto it = shared_.hardwareWheelModes.find(device); it != shared_.hardwareWheelModes.end()) {
    tick.hardwareMode = it->second;
  }
  const int64_t magnitude = tick.mappedVertical ? tick.vertical : tick.horizontal;
  tick.fire = state_.wheelActionTriggerGate.shouldFire(
      tick.mapped, magnitude,
      !tick.mappedVertical && event.integerField(EventField::scrollWheelEventPointDeltaAxis2) != 0, tick.now);
  tick.experience = shared_.resolvedScrollExperience;
  if (tick.chord) tick.chordPreset = chordPresetLocked(*tick.chord);
  return false;
}

// The device's or application's speed and reversal, and whether the accelerated scrolling takes
// the tick. Vertical ticks take the event device's own settings.
void EventTapWheel::resolveTickSettingsLocked(WheelTick& tick) {
  const std::string& device = tick.device();
  std::string horizontalSettingsDevice;
  if (!tick.mappedVertical) {
    horizontalSettingsDevice = WheelPhysicalSettingsSourcePolicy::deviceID(
        tick.mapped, device,
        tick.observedHorizontal ? std::optional<std::string>(tick.observedHorizontal->first) : std::nullopt);
  }
  const std::string& settingsDevice = tick.mappedVertical ? device : horizontalSettingsDevice;
  if (auto it = shared_.physicalWheelSettingsByDeviceID.find(settingsDevice);
      it != shared_.physicalWheelSettingsByDeviceID.end()) {
    tick.physical = it->second;
  }
  const WheelAxisSettings& axisSettings = tick.physical.settings(tick.mapped);
  tick.axisReversed = axisSettings.isReversed;
  tick.speedFactor = axisSettings.speedMultiplier;
  if (const auto& appSpeed = tick.mappedVertical ? shared_.resolvedApplicationScrollSpeedVertical
                                                 : shared_.resolvedApplicationScrollSpeedHorizontal) {
    tick.speedFactor = *appSpeed;
  }
  tick.speedPreset = shared_.resolvedApplicationWheelOverride ? shared_.resolvedApplicationWheelOverride->unifiedSpeed
                                                              : tick.physical.unifiedSpeed;
  tick.dynamicsRoute = tick.resolution && eventtap_wheel::takesWheelDynamicsRoute(*tick.resolution, tick.speedPreset,
                                                                                  tick.wheelMapping.has_value());
}

// A held button whose wheel chords carry a scroll preset scrolls in that preset's way.
std::optional<ModifierWheelPresetKind> EventTapWheel::chordPresetLocked(const MouseMapping& chord) const {
  static constexpr std::pair<MouseScrollPreset, ModifierWheelPresetKind> kPresets[] = {
      {MouseScrollPreset::horizontal, ModifierWheelPresetKind::horizontal},
      {MouseScrollPreset::quick, ModifierWheelPresetKind::quick},
      {MouseScrollPreset::precise, ModifierWheelPresetKind::precise}};
  for (const auto& [preset, kind] : kPresets) {
    const std::vector<MappingAction> actions = mouse_scroll_preset::actions(preset);
    if (actions.size() == 2 &&
        eventtap_wheel::leaderChordHasAction(WheelInputDirection::verticalUp, actions[0], shared_.resolvedMappings,
                                             chord) &&
        eventtap_wheel::leaderChordHasAction(WheelInputDirection::verticalDown, actions[1], shared_.resolvedMappings,
                                             chord)) {
      return kind;
    }
  }
  return std::nullopt;
}

// Outcomes: the accelerated scrolling, an unmapped tick (scaled or accelerated), a chord, or
// the wheel mapping.
TapResult EventTapWheel::applyTick(Event& event, WheelTick& tick) {
  auto& output = siblings_.wheelOutput;
  const std::string& device = tick.device();
  if (tick.chord) siblings_.drags.stopPointerPanMomentum();
  if (tick.dynamicsRoute) {
    return output.postWheelDynamicsScroll(event, tick.axis, device, *tick.resolution, tick.speedPreset, tick.now,
                                          tick.physical, tick.experience, tick.modifiers);
  }
  if (!tick.chord && !tick.wheelMapping) {
    note(tick, DiagnosticStage::routing, DiagnosticCode::routingNoMatch);
    if (!tick.speedPreset) {
      auto scaled = output.scaledWheelEvent(event, tick.axis, tick.axisReversed, tick.speedFactor);
      return scaled ? output.deliverWheelEvent(*scaled, true, tick.experience)
                    : output.deliverWheelEvent(event, false, tick.experience);
    }
    return output.postWheelDynamicsScroll(event, tick.axis, device, WheelModifierResolution{}, tick.speedPreset,
                                          tick.now, tick.physical, tick.experience, tick.modifiers);
  }
  if (tick.chord) {
    if (auto result = applyChord(event, tick)) return *result;
  }
  return applyWheelMapping(event, tick);
}

// A chord of a held leader: its scroll preset, a native gesture, or a fired action. Nothing
// when the chord rewrites the tick as a wheel mapping does.
std::optional<TapResult> EventTapWheel::applyChord(Event& event, WheelTick& tick) {
  const MouseMapping& chord = *tick.chord;
  const std::string& device = tick.device();
  if (tick.chordPreset) {
    const ModifierWheelPresetKind kind = *tick.chordPreset;
    WheelModifierBinding binding;
    binding.kind = kind;
    binding.state =
        ModifierWheelPresetState::make(ModifierWheelPresetTrigger::heldMouseButton(chord.trigger.sourceButton),
                                       kind == ModifierWheelPresetKind::horizontal ? tick.speedFactor : 1.0, false,
                                       VariableWheelSpeedMode::accelerated);
    binding.mappingIDs = {chord.id};
    binding.isModern = true;
    WheelModifierResolution presetResolution;
    if (kind == ModifierWheelPresetKind::horizontal) {
      presetResolution.effect = binding;
    } else {
      presetResolution.input = binding;
    }
    return siblings_.wheelOutput.postWheelDynamicsScroll(event, tick.axis, device, presetResolution, tick.speedPreset,
                                                         tick.now, PhysicalWheelSettings{}, tick.experience,
                                                         tick.modifiers);
  }
  note(tick, DiagnosticStage::chord, DiagnosticCode::chordMatched);
  const EventField pointField =
      tick.mappedVertical ? EventField::scrollWheelEventPointDeltaAxis1 : EventField::scrollWheelEventPointDeltaAxis2;
  const EventField lineField =
      tick.mappedVertical ? EventField::scrollWheelEventDeltaAxis1 : EventField::scrollWheelEventDeltaAxis2;
  double amount = std::abs(static_cast<double>(event.integerField(pointField)));
  if (amount == 0) amount = 10 * std::abs(static_cast<double>(event.integerField(lineField)));
  amount = std::max(amount, 1.0);
  if (siblings_.wheelOutput.performNativeWheelGesture(chord, device, tick.mapped, amount)) return TapResult::swallow();
  const auto* configured = chord.action.getIf<MappingAction::ConfiguredScroll>();
  const bool rewrites = chord.action.is<MappingAction::Scroll>() ||
                        (configured != nullptr && configured->value.direction != ScrollDirection::autoDirection);
  if (rewrites) return std::nullopt;
  note(tick, DiagnosticStage::routing, DiagnosticCode::routingMatched);
  if (tick.fire) {
    if (configured != nullptr) {
      DeferredWork after;
      {
        std::scoped_lock relock(shared_.lock);
        siblings_.sessions.beginMotionScrollLocked(configured->value, tick.consumed, device, false, after);
      }
      after.run();
    } else {
      siblings_.execution.performFiredMapping(chord, device);
    }
  }
  return TapResult::swallow();
}

// The wheel mapping (or a rewriting chord): a direction rewrite with the mapping's gain, a
// motion scroll, or a fired action through the trigger gate.
TapResult EventTapWheel::applyWheelMapping(Event& event, WheelTick& tick) {
  auto& output = siblings_.wheelOutput;
  const std::string& device = tick.device();
  const MouseMapping& applied = tick.chord ? *tick.chord : *tick.wheelMapping;
  note(tick, DiagnosticStage::routing, DiagnosticCode::routingMatched);
  if (tick.chord) tick.physical = PhysicalWheelSettings{};
  const bool enforces = tick.observedHorizontal.has_value() || tick.inverted;
  if (const auto* scroll = applied.action.getIf<MappingAction::Scroll>()) {
    const ScrollDirection out = tick.physical.outputDirection(tick.mapped, scroll->value);
    const double gain = tick.speedPreset ? 1.0 : tick.speedFactor;
    auto rewritten =
        output.rewriteWheelEvent(event, tick.mapped, tick.axis, out, ModifierSet{}, enforces, gain, std::nullopt);
    Event& result = rewritten ? *rewritten : event;
    if (tick.speedPreset && scroll->value != ScrollDirection::autoDirection) {
      const WheelAxis outAxis =
          out == ScrollDirection::left || out == ScrollDirection::right ? WheelAxis::horizontal : WheelAxis::vertical;
      return output.postWheelDynamicsScroll(result, outAxis, device, WheelModifierResolution{}, tick.speedPreset,
                                            tick.now, PhysicalWheelSettings{}, tick.experience, tick.modifiers);
    }
    return output.deliverWheelEvent(result, rewritten.has_value(), tick.experience);
  }
  if (const auto* configured = applied.action.getIf<MappingAction::ConfiguredScroll>()) {
    const ScrollSpec& spec = configured->value;
    if (spec.direction != ScrollDirection::autoDirection) {
      const ScrollDirection out = tick.physical.outputDirection(tick.mapped, spec.direction);
      const double gain = WheelAccelerationPolicy::gain(spec, tick.inputInterval, tick.hardwareMode);
      std::optional<WheelFractionKey> key;
      if (spec.mode == ScrollMode::linear && spec.sensitivity < 0) key = WheelFractionKey{applied.id, device};
      auto rewritten =
          output.rewriteWheelEvent(event, tick.mapped, tick.axis, out, spec.modifiers, enforces, gain, key);
      return rewritten ? output.deliverWheelEvent(*rewritten, true, tick.experience)
                       : output.deliverWheelEvent(event, false, tick.experience);
    }
    if (tick.fire) {
      if (context_.ports.actions != nullptr) context_.ports.actions->cancelScrollAnimation();
      DeferredWork after;
      {
        std::scoped_lock relock(shared_.lock);
        if (!siblings_.sessions.hasMotionScrollLocked())
          siblings_.sessions.beginMotionScrollLocked(spec, {}, device, true, after);
      }
      after.run();
    }
    return TapResult::swallow();
  }
  if (tick.fire) siblings_.execution.performFiredMapping(applied, device);
  return TapResult::swallow();
}

// Nothing lasts here beyond an event: the wheel's cadence is reset with the scroll state.
void EventTapWheel::endGestures() {}

}  // namespace corvane::eventtap
