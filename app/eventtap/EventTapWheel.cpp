// The wheel path (attribution, wheel mappings and chords with their trigger gate, per-device
// gain and reversal, smooth scrolling on the display link) and configuration application.
#include <algorithm>
#include <cmath>

#include "app/eventtap/EventTapEngine.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/input/CursorMotionEngine.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"
#include "core/input/MouseGestureSlots.h"
#include "core/input/WheelSourcePolicies.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

void EventTapEngine::recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp) {
  std::scoped_lock guard(lock_);
  observedWheelSource_ = ObservedWheelSource{deviceID, direction, timestamp};
}

void EventTapEngine::wheelSourceDeviceIDLocked(WheelInputDirection direction, bool isContinuous, double now,
                                               std::optional<std::string>& device) {
  if (isContinuous) {
    device.reset();
    return;
  }
  if (observedWheelSource_ && corvane::isVertical(observedWheelSource_->direction) ==
                                  corvane::isVertical(direction)) {
    double age = now - observedWheelSource_->timestamp;
    if (age >= 0 && age <= kAttributionWindow &&
        std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), observedWheelSource_->deviceID) !=
            connectedDeviceIDs_.end()) {
      assignDevice(device, &observedWheelSource_->deviceID);
      return;
    }
  }
  if (corvane::isVertical(direction)) {
    // Copied into the kept storage rather than returned: a wheel tick allocates no text.
    assignDevice(device, WheelInputSourcePolicy::fallbackVerticalDevice(false, connectedDeviceIDs_));
    return;
  }
  std::vector<std::string> horizontal;
  for (const auto& d : connectedDevices_) {
    if (d.hasHorizontalWheel.value_or(false) || configuredHorizontalWheelDeviceIDs_.contains(d.id())) {
      horizontal.push_back(d.id());
    }
  }
  device = WheelInputSourcePolicy::fallbackHorizontalDeviceID(
      direction, false, horizontal, interfaceFeedbackEnabled_ ? preferredInterfaceFeedbackDeviceID_ : std::nullopt,
      connectedDeviceIDs_);
}

void EventTapEngine::setInterfaceFeedbackEnabled(bool enabled) {
  std::scoped_lock guard(lock_);
  interfaceFeedbackEnabled_ = enabled;
}

void EventTapEngine::setThumbWheelCalibrationDeviceID(const std::optional<std::string>& deviceID) {
  std::scoped_lock guard(lock_);
  thumbWheelCalibrationDeviceID_ = deviceID;
}

EventTapEngine::FeedbackSettings EventTapEngine::feedbackSettings() const {
  std::scoped_lock guard(lock_);
  return {interfaceFeedbackEnabled_, preferredInterfaceFeedbackDeviceID_, thumbWheelCalibrationDeviceID_,
          hardwareWheelModes_};
}

std::optional<std::pair<std::string, WheelInputDirection>> EventTapEngine::observedHorizontalSourceLocked(
    double now) const {
  if (!observedWheelSource_ || corvane::isVertical(observedWheelSource_->direction)) return std::nullopt;
  const double age = now - observedWheelSource_->timestamp;
  if (age < 0 || age > kAttributionWindow ||
      std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), observedWheelSource_->deviceID) ==
          connectedDeviceIDs_.end()) {
    return std::nullopt;
  }
  return std::pair{observedWheelSource_->deviceID, observedWheelSource_->direction};
}

// The application switcher holds Command itself while a wheel or drag gesture steps it.
void EventTapEngine::removeHeldCommandLocked(ModifierSet& modifiers, const std::string& deviceID) const {
  if (activeNativeWheel_ && activeNativeWheel_->sourceDeviceID == deviceID && activeNativeWheel_->family == 4 &&
      !activeNativeWheel_->modifiers.contains(ModifierSet::command)) {
    modifiers.remove(ModifierSet::command);
  }
  if (activeDirectionalDrag_ && activeDirectionalDrag_->sourceDeviceID == deviceID && activeDirectionalDrag_->stepping &&
      !activeDirectionalDrag_->mapping.trigger.modifiers.contains(ModifierSet::command)) {
    modifiers.remove(ModifierSet::command);
  }
}

WheelInputDirection EventTapEngine::calibratedWheelDirectionLocked(WheelInputDirection direction,
                                                                   const std::string& deviceID) const {
  if (corvane::isVertical(direction)) return direction;
  auto it = thumbWheelCalibrationsByDeviceID_.find(deviceID);
  return it == thumbWheelCalibrationsByDeviceID_.end() ? direction : resolvedDirection(it->second, direction);
}

bool EventTapEngine::consumePendingTiltNativeScrollLocked(const std::string& deviceID, double now) {
  std::erase_if(pendingTiltNativeScrolls_, [&](const PendingTiltNativeScroll& p) { return now - p.timestamp > 0.2; });
  auto it = std::find_if(pendingTiltNativeScrolls_.begin(), pendingTiltNativeScrolls_.end(),
                         [&](const PendingTiltNativeScroll& p) { return p.sourceDeviceID == deviceID; });
  if (it == pendingTiltNativeScrolls_.end()) return false;
  pendingTiltNativeScrolls_.erase(it);
  return true;
}

void EventTapEngine::endWheelPresetLeaderLocked(int button, const std::optional<std::string>& deviceID) {
  if (!activeWheelPresetLeader_ || activeWheelPresetLeader_->first != button || !deviceID ||
      *deviceID != activeWheelPresetLeader_->second) {
    return;
  }
  if (ports_.actions != nullptr) ports_.actions->cancelScrollAnimation();
  activeWheelPresetLeader_.reset();
  activeWheelPresetModifiers_.reset();
}

void EventTapEngine::resetWheelDynamicsLocked() {
  wheelCadence_ = WheelScrollCadence{};
  wheelDynamicsKey_.reset();
  wheelDynamicsLastTime_.reset();
  activeWheelPresetModifiers_.reset();
  activeWheelPresetLeader_.reset();
}

// The first non-zero of the point, fixed-point and line deltas of an axis.
namespace eventtap_wheel {

DiagnosticWheelDirection diagnosticDirection(WheelInputDirection d) {
  switch (d) {
    case WheelInputDirection::verticalUp: return DiagnosticWheelDirection::up;
    case WheelInputDirection::verticalDown: return DiagnosticWheelDirection::down;
    case WheelInputDirection::horizontalLeft: return DiagnosticWheelDirection::left;
    case WheelInputDirection::horizontalRight: return DiagnosticWheelDirection::right;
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

bool isSwitcherStepAction(const MappingAction& a) {
  const auto* s = a.getIf<MappingAction::ApplicationSwitcher>();
  return s != nullptr && (s->value == ApplicationSwitcherAction::nextApplication ||
                          s->value == ApplicationSwitcherAction::previousApplication);
}

bool isAutoConfiguredScroll(const MappingAction& a) {
  const auto* c = a.getIf<MappingAction::ConfiguredScroll>();
  return c != nullptr && c->value.direction == ScrollDirection::autoDirection;
}

// Whether the mappings hold the chord of the chord mapping's leader on `direction` with exactly
// `action` (a scroll preset spread over the wheel directions of a held button).
bool leaderChordHasAction(WheelInputDirection direction, const MappingAction& action,
                          const std::vector<MouseMapping>& mappings, const MouseMapping& chord) {
  const auto* m = EventTapEngine::exactMapping(mappings, chord.trigger.sourceButton, chord.trigger.modifiers, controlID(direction));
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

std::optional<std::pair<int64_t, int64_t>> EventTapEngine::discreteWheelDeltas(const Event& event) {
  auto first = [&](EventField point, EventField fixed, EventField line) {
    if (int64_t v = event.integerField(point); v != 0) return v;
    if (int64_t v = event.integerField(fixed); v != 0) return v;
    return event.integerField(line);
  };
  const int64_t vertical = first(EventField::scrollWheelEventPointDeltaAxis1,
                                 EventField::scrollWheelEventFixedPtDeltaAxis1, EventField::scrollWheelEventDeltaAxis1);
  const int64_t horizontal = first(EventField::scrollWheelEventPointDeltaAxis2,
                                   EventField::scrollWheelEventFixedPtDeltaAxis2, EventField::scrollWheelEventDeltaAxis2);
  if (event.integerField(EventField::scrollWheelEventIsContinuous) != 0 ||
      event.integerField(EventField::scrollWheelEventScrollPhase) != 0 ||
      event.integerField(EventField::scrollWheelEventMomentumPhase) != 0 ||
      event.integerField(EventField::tabletEventDeviceID) != 0 || (vertical != 0 && horizontal != 0)) {
    return std::nullopt;
  }
  return std::pair{vertical, horizontal};
}

TapResult EventTapEngine::handleScrollWheel(Event& event) {
  using namespace eventtap_wheel;
  // Reading and filtering: only discrete one-axis ticks are interpreted.
  const auto deltas = discreteWheelDeltas(event);
  if (!deltas) return TapResult::pass();
  const auto [vertical, horizontal] = *deltas;
  const WheelAxis axis =
      vertical != 0 && std::abs(vertical) >= std::abs(horizontal) ? WheelAxis::vertical : WheelAxis::horizontal;
  ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
  const bool inverted = axis == WheelAxis::vertical && isScrollDirectionInvertedFromDevice &&
                        isScrollDirectionInvertedFromDevice(event);
  const double now = host_.clock().uptime();

  std::unique_lock guard(lock_);
  const auto observedHorizontal = observedHorizontalSourceLocked(now);
  std::optional<WheelInputDirection> resolved = wheel_direction::resolve(
      vertical, horizontal,
      observedHorizontal ? std::optional<WheelInputDirection>(observedHorizontal->second) : std::nullopt);
  if (!resolved) {
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::inputSourceUnresolved, DiagnosticSeverity::warning,
                     std::nullopt, true, DiagnosticEventDetail{});
    return TapResult::pass();
  }
  WheelInputDirection direction = *resolved;
  if (inverted) {
    if (direction == WheelInputDirection::verticalUp) {
      direction = WheelInputDirection::verticalDown;
    } else if (direction == WheelInputDirection::verticalDown) {
      direction = WheelInputDirection::verticalUp;
    }
  }
  const EventSourcesLease sources(*this);
  wheelSourceDeviceIDLocked(direction, false, now, sources->wheelSource);
  const std::optional<std::string>& source = sources->wheelSource;
  if (!source) {
    if (capturesDiagnostics()) {
      recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::inputSourceUnresolved, DiagnosticSeverity::warning,
                       std::nullopt, true, scrollDetail(direction));
    }
    return TapResult::pass();
  }
  const std::string& device = *source;
  // Routing records of this device; the record is only built when a store takes it.
  auto note = [&](DiagnosticStage stage, DiagnosticCode code) {
    if (ports_.diagnostics != nullptr) recordDiagnostic(stage, code, DiagnosticSeverity::info, source, true);
  };
  const WheelInputDirection mapped = calibratedWheelDirectionLocked(direction, device);
  const bool mappedVertical = corvane::isVertical(mapped);
  removeHeldCommandLocked(modifiers, device);
  if (!corvane::isVertical(direction) && thumbWheelCalibrationDeviceID_ == device) return TapResult::swallow();
  if (!mappedVertical && consumePendingTiltNativeScrollLocked(device, now)) {
    note(DiagnosticStage::routing, DiagnosticCode::routingMatched);
    return TapResult::swallow();
  }
  if (capturesDiagnostics()) {
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info, device, true,
                     scrollDetail(mapped));
    ports_.diagnostics->observeWheelDirection(device, mapped);
  }
  if (activeMotionScroll_ && activeMotionScroll_->sourceDeviceID == device &&
      activeMotionScroll_->activation.activationButtons.empty() && activeMotionScroll_->activation.heldButtons.empty() &&
      !activeMotionScroll_->activation.movedWhileHeld) {
    return TapResult::swallow();
  }

  // Chords of a held leader.
  const bool reportsHorizontal = interfaceFeedbackEnabled_ && !mappedVertical;
  const bool dragTakeover = activeDirectionalDrag_ && activeDirectionalDrag_->sourceDeviceID == device &&
                            stateMachine_.pending() && stateMachine_.pending()->button == activeDirectionalDrag_->button &&
                            isAutoConfiguredScroll(activeDirectionalDrag_->mapping.action);
  const int control = controlID(mapped);
  const auto output = stateMachine_.transientControl(
      control, modifiers, source, dragTakeover, [&](int leader, int second, ModifierSet mods) {
        return exactMapping(resolvedMappings_, leader, mods, second) != nullptr;
      });
  updateWheelChordObservationLocked();
  if (output.is<ChordStateMachine::Output::Suppress>()) return TapResult::swallow();
  std::optional<MouseMapping> chord;
  std::set<int64_t> consumed;
  if (output.is<ChordStateMachine::Output::FireChord>()) {
    const auto* fired = &output.get<ChordStateMachine::Output::FireChord>();
    if (dragTakeover) {
      nativeGestureEndingPhase_ = kPhaseCancelled;
      endDirectionalDragLocked();
      nativeGestureEndingPhase_ = kPhaseEnded;
    }
    if (const auto* m = exactMapping(resolvedMappings_, fired->leader, fired->modifiers, fired->second)) {
      chord = *m;
      consumed = {fired->leader};
    }
  }
  // The panel's cancellation calls out: it runs once `lock_` is released.
  DeferredWork afterChord;
  if (chord) {
    cancelProvisionalWindowPanelLocked(static_cast<int>(chord->trigger.sourceButton), afterChord);
    for (int64_t b : consumed) {
      consumedButtons_.consume(static_cast<int>(b), device);
      if (auto* g = pendingGestureLocked(static_cast<int>(b), device)) discardPendingGestureLocked(*g);
    }
  }

  // Mapping, routing and settings.
  std::optional<MouseMapping> wheelMapping;
  if (const auto* m = exactMapping(resolvedMappings_, control, modifiers, std::nullopt)) {
    wheelMapping = *m;
  } else if (!mappedVertical) {
    const int fallback = mapped == WheelInputDirection::horizontalLeft ? 103 : 104;
    if (const auto* f = exactMapping(resolvedMappings_, fallback, modifiers, std::nullopt)) wheelMapping = *f;
  }
  std::optional<WheelModifierResolution> resolution;
  if (!chord) {
    resolution = WheelModifierRouting::resolve(
        wheelModifierBindings_, modifiers, wheelMapping ? std::optional<Uuid>(wheelMapping->id) : std::nullopt,
        std::nullopt);
  } else if (std::any_of(wheelModifierBindings_.begin(), wheelModifierBindings_.end(), [&](const auto& b) {
               return b.isModern && b.mappingIDs.contains(chord->id);
             })) {
    resolution = WheelModifierRouting::resolve(wheelModifierBindings_, modifiers, std::nullopt, chord->id);
  }
  // Vertical ticks take the event device's own settings.
  std::string horizontalSettingsDevice;
  if (!mappedVertical) {
    horizontalSettingsDevice = WheelPhysicalSettingsSourcePolicy::deviceID(
        mapped, device, observedHorizontal ? std::optional<std::string>(observedHorizontal->first) : std::nullopt);
  }
  const std::string& settingsDevice = mappedVertical ? device : horizontalSettingsDevice;
  PhysicalWheelSettings physical;
  if (auto it = physicalWheelSettingsByDeviceID_.find(settingsDevice); it != physicalWheelSettingsByDeviceID_.end()) {
    physical = it->second;
  }
  const WheelAxisSettings& axisSettings = physical.settings(mapped);
  double speedFactor = axisSettings.speedMultiplier;
  if (const auto& appSpeed =
          mappedVertical ? resolvedApplicationScrollSpeedVertical_ : resolvedApplicationScrollSpeedHorizontal_) {
    speedFactor = *appSpeed;
  }
  const std::optional<WheelScrollSpeed> speedPreset =
      resolvedApplicationWheelOverride_ ? resolvedApplicationWheelOverride_->unifiedSpeed : physical.unifiedSpeed;
  const bool dynamicsRoute =
      resolution && takesWheelDynamicsRoute(*resolution, speedPreset, wheelMapping.has_value());
  if (!chord && !modifiers.isEmpty() && !wheelMapping && !dynamicsRoute) {
    note(DiagnosticStage::routing, DiagnosticCode::routingPassThrough);
    guard.unlock();
    afterChord.run();
    return TapResult::pass();
  }
  double inputInterval = 0.12;
  if (auto it = lastWheelInputTime_.find(control); it != lastWheelInputTime_.end()) inputInterval = now - it->second;
  lastWheelInputTime_[control] = now;
  std::optional<HardwareWheelMode> hardwareMode;
  if (auto it = hardwareWheelModes_.find(device); it != hardwareWheelModes_.end()) hardwareMode = it->second;
  const int64_t magnitude = mappedVertical ? vertical : horizontal;
  const bool fire = wheelActionTriggerGate_.shouldFire(
      mapped, magnitude, !mappedVertical && event.integerField(EventField::scrollWheelEventPointDeltaAxis2) != 0, now);
  const ScrollExperienceSettings experience = resolvedScrollExperience_;
  // A held button whose wheel chords carry a scroll preset scrolls in that preset's way.
  std::optional<ModifierWheelPresetKind> chordPreset;
  if (chord) {
    static constexpr std::pair<MouseScrollPreset, ModifierWheelPresetKind> kPresets[] = {
        {MouseScrollPreset::horizontal, ModifierWheelPresetKind::horizontal},
        {MouseScrollPreset::quick, ModifierWheelPresetKind::quick},
        {MouseScrollPreset::precise, ModifierWheelPresetKind::precise}};
    for (const auto& [preset, kind] : kPresets) {
      const std::vector<MappingAction> actions = mouse_scroll_preset::actions(preset);
      if (actions.size() == 2 &&
          leaderChordHasAction(WheelInputDirection::verticalUp, actions[0], resolvedMappings_, *chord) &&
          leaderChordHasAction(WheelInputDirection::verticalDown, actions[1], resolvedMappings_, *chord)) {
        chordPreset = kind;
        break;
      }
    }
  }
  guard.unlock();
  afterChord.run();
  if (reportsHorizontal && onHorizontalWheelActivity) onHorizontalWheelActivity(device, mapped);

  // Outcomes.
  if (chord && pointerPanAnimator_) pointerPanAnimator_->stop();
  if (dynamicsRoute) {
    return postWheelDynamicsScroll(event, axis, device, *resolution, speedPreset, now, physical, experience, modifiers);
  }
  if (!chord && !wheelMapping) {
    note(DiagnosticStage::routing, DiagnosticCode::routingNoMatch);
    if (!speedPreset) {
      auto scaled = scaledWheelEvent(event, axis, axisSettings.isReversed, speedFactor);
      return scaled ? deliverWheelEvent(*scaled, true, experience) : deliverWheelEvent(event, false, experience);
    }
    return postWheelDynamicsScroll(event, axis, device, WheelModifierResolution{}, speedPreset, now, physical,
                                   experience, modifiers);
  }
  if (chord) {
    if (chordPreset) {
      const ModifierWheelPresetKind kind = *chordPreset;
      WheelModifierBinding binding;
      binding.kind = kind;
      binding.state = ModifierWheelPresetState::make(
          ModifierWheelPresetTrigger::heldMouseButton(chord->trigger.sourceButton),
          kind == ModifierWheelPresetKind::horizontal ? speedFactor : 1.0, false, VariableWheelSpeedMode::accelerated);
      binding.mappingIDs = {chord->id};
      binding.isModern = true;
      WheelModifierResolution presetResolution;
      if (kind == ModifierWheelPresetKind::horizontal) {
        presetResolution.effect = binding;
      } else {
        presetResolution.input = binding;
      }
      return postWheelDynamicsScroll(event, axis, device, presetResolution, speedPreset, now, PhysicalWheelSettings{},
                                     experience, modifiers);
    }
    note(DiagnosticStage::chord, DiagnosticCode::chordMatched);
    const EventField pointField = mappedVertical ? EventField::scrollWheelEventPointDeltaAxis1
                                                 : EventField::scrollWheelEventPointDeltaAxis2;
    const EventField lineField =
        mappedVertical ? EventField::scrollWheelEventDeltaAxis1 : EventField::scrollWheelEventDeltaAxis2;
    double amount = std::abs(static_cast<double>(event.integerField(pointField)));
    if (amount == 0) amount = 10 * std::abs(static_cast<double>(event.integerField(lineField)));
    amount = std::max(amount, 1.0);
    if (performNativeWheelGesture(*chord, device, mapped, amount)) return TapResult::swallow();
    const auto* configured = chord->action.getIf<MappingAction::ConfiguredScroll>();
    const bool rewrites = chord->action.is<MappingAction::Scroll>() ||
                          (configured != nullptr && configured->value.direction != ScrollDirection::autoDirection);
    if (!rewrites) {
      note(DiagnosticStage::routing, DiagnosticCode::routingMatched);
      if (fire) {
        if (configured != nullptr) {
          DeferredWork after;
          {
            std::scoped_lock relock(lock_);
            beginMotionScrollLocked(configured->value, consumed, device, false, after);
          }
          after.run();
        } else {
          performFiredMapping(*chord, device);
        }
      }
      return TapResult::swallow();
    }
  }

  const MouseMapping& applied = chord ? *chord : *wheelMapping;
  note(DiagnosticStage::routing, DiagnosticCode::routingMatched);
  if (chord) physical = PhysicalWheelSettings{};
  const bool enforces = observedHorizontal.has_value() || inverted;
  if (const auto* scroll = applied.action.getIf<MappingAction::Scroll>()) {
    const ScrollDirection out = physical.outputDirection(mapped, scroll->value);
    const double gain = speedPreset ? 1.0 : speedFactor;
    auto rewritten = rewriteWheelEvent(event, mapped, axis, out, ModifierSet{}, enforces, gain, std::nullopt);
    Event& result = rewritten ? *rewritten : event;
    if (speedPreset && scroll->value != ScrollDirection::autoDirection) {
      const WheelAxis outAxis =
          out == ScrollDirection::left || out == ScrollDirection::right ? WheelAxis::horizontal : WheelAxis::vertical;
      return postWheelDynamicsScroll(result, outAxis, device, WheelModifierResolution{}, speedPreset, now,
                                     PhysicalWheelSettings{}, experience, modifiers);
    }
    return deliverWheelEvent(result, rewritten.has_value(), experience);
  }
  if (const auto* configured = applied.action.getIf<MappingAction::ConfiguredScroll>()) {
    const ScrollSpec& spec = configured->value;
    if (spec.direction != ScrollDirection::autoDirection) {
      const ScrollDirection out = physical.outputDirection(mapped, spec.direction);
      const double gain = WheelAccelerationPolicy::gain(spec, inputInterval, hardwareMode);
      std::optional<WheelFractionKey> key;
      if (spec.mode == ScrollMode::linear && spec.sensitivity < 0) key = WheelFractionKey{applied.id, device};
      auto rewritten = rewriteWheelEvent(event, mapped, axis, out, spec.modifiers, enforces, gain, key);
      return rewritten ? deliverWheelEvent(*rewritten, true, experience) : deliverWheelEvent(event, false, experience);
    }
    if (fire) {
      if (ports_.actions != nullptr) ports_.actions->cancelScrollAnimation();
      DeferredWork after;
      {
        std::scoped_lock relock(lock_);
        if (!activeMotionScroll_) beginMotionScrollLocked(spec, {}, device, true, after);
      }
      after.run();
    }
    return TapResult::swallow();
  }
  if (fire) performFiredMapping(applied, device);
  return TapResult::swallow();
}

void EventTapEngine::performFiredMapping(const MouseMapping& mapping, const std::optional<std::string>& deviceID,
                                         const EventTapActionPort::WindowCapture& windowCapture) {
  if (mappingDispatcher) {
    mappingDispatcher(mapping, deviceID);
  } else if (ports_.actions == nullptr) {
    return;
  } else if (windowCapture) {
    ports_.actions->performCapturingWindow(mapping, deviceID, windowCapture);
  } else {
    ports_.actions->perform(mapping, deviceID);
  }
}

void EventTapEngine::resetScrollState() {
  stopGestureAnimators();
  if (ports_.actions != nullptr) ports_.actions->resetScrollAnimation();
  std::scoped_lock guard(lock_);
  resetWheelDynamicsLocked();
}

// ---------------------------------------------------------------- configuration

void EventTapEngine::applyConfiguration(const CorvaneConfiguration& configuration,
                                        const std::vector<DeviceIdentity>& connectedDevices,
                                        const std::optional<std::string>& applicationBundleID,
                                        const std::map<std::string, HardwareWheelMode>& hardwareWheelModes,
                                        const std::optional<std::string>& preferredInterfaceFeedbackDeviceID) {
  bool configurationUnchanged = false;
  bool sameApplication = false;
  bool noDeviceRemoved = false;
  bool motionScrollEnded = false;
  std::optional<ActiveCanvasPan> endedPan;
  ScrollExperienceSettings previousExperience;
  ScrollExperienceSettings newExperience;
  {
    std::scoped_lock guard(lock_);
    previousExperience = resolvedScrollExperience_;
    configurationUnchanged = hasAppliedConfiguration_ && configuration_ == configuration;
    sameApplication = hasAppliedConfiguration_ && currentBundleID_ == applicationBundleID;
    std::set<std::string> previousDevices(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end());
    configuration_ = configuration;
    connectedDevices_ = connectedDevices;
    connectedDeviceIDs_.clear();
    for (const auto& d : connectedDevices) connectedDeviceIDs_.push_back(d.id());
    std::set<std::string> now(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end());
    noDeviceRemoved = std::includes(now.begin(), now.end(), previousDevices.begin(), previousDevices.end());
    currentBundleID_ = applicationBundleID;
    hardwareWheelModes_ = hardwareWheelModes;
    preferredInterfaceFeedbackDeviceID_ = preferredInterfaceFeedbackDeviceID;
    configuredHorizontalWheelDeviceIDs_.clear();
    physicalWheelSettingsByDeviceID_.clear();
    thumbWheelCalibrationsByDeviceID_.clear();
    for (const auto& d : configuration.devices) {
      if (d.hasHorizontalWheel.value_or(false)) configuredHorizontalWheelDeviceIDs_.insert(d.id());
      physicalWheelSettingsByDeviceID_.insert_or_assign(d.id(),
                                                        configuration.physicalWheelSettings(d.id(), applicationBundleID));
      if (d.thumbWheelDirectionCalibration) {
        thumbWheelCalibrationsByDeviceID_.insert_or_assign(d.id(), *d.thumbWheelDirectionCalibration);
      }
    }
    hasAppliedConfiguration_ = true;
    newExperience = configuration.resolvedScrollExperience(applicationBundleID);
    const std::vector<MouseMapping> previousMappings = resolvedMappings_;
    auto mappings = configuration.resolvedMappings(applicationBundleID, false);
    if (mappings != resolvedMappings_) {
      resolvedMappings_ = std::move(mappings);
      resolvedButtonMappings_ = DefaultNavigationMapping::applyingDefaults(resolvedMappings_);
    }
    if (!(configurationUnchanged && sameApplication) || !wheelBindingsResolved_) {
      wheelModifierBindings_ = ModifierWheelPresetRules::runtimeBindings(resolvedMappings_);
      resolvedApplicationWheelOverride_ = configuration.activeApplicationWheelOverride(applicationBundleID);
      wheelBindingsResolved_ = true;
    }
    resolvedScrollExperience_ = newExperience;
    resolvedApplicationScrollSpeedVertical_.reset();
    resolvedApplicationScrollSpeedHorizontal_.reset();
    if (resolvedApplicationWheelOverride_) {
      resolvedApplicationScrollSpeedVertical_ = resolvedApplicationWheelOverride_->verticalSpeedMultiplier;
      resolvedApplicationScrollSpeedHorizontal_ = resolvedApplicationWheelOverride_->horizontalSpeedMultiplier;
    }
    auto connected = [&](const std::string& id) { return now.contains(id); };
    if (activeMotionScroll_ &&
        (!connected(activeMotionScroll_->sourceDeviceID) || !sameApplication || !configurationUnchanged)) {
      setMotionScrollLocked(std::nullopt);
      motionScrollEnded = true;
    }
    if (activeCanvasPan_) {
      bool keeps = connected(activeCanvasPan_->sourceDeviceID) && sameApplication &&
                   std::any_of(resolvedMappings_.begin(), resolvedMappings_.end(), [&](const MouseMapping& m) {
                     return m.id == activeCanvasPan_->mappingID && m.action.is<MappingAction::CanvasPan>();
                   });
      if (!keeps) {
        endedPan = activeCanvasPan_;
        setCanvasPanLocked(std::nullopt);
      }
    }
    // A wheel gesture that switches applications or Spaces keeps its held leader when the
    // frontmost application changes under it.
    const bool keep = !sameApplication && configurationUnchanged && noDeviceRemoved &&
                      canKeepGestureStateAcrossApplicationChangeLocked(previousMappings, resolvedMappings_);
    if (activeDirectionalDrag_) {
      bool keeps = connected(activeDirectionalDrag_->sourceDeviceID) && configurationUnchanged &&
                   (sameApplication || keep) &&
                   std::any_of(resolvedMappings_.begin(), resolvedMappings_.end(),
                               [&](const MouseMapping& m) { return m.id == activeDirectionalDrag_->mappingID; });
      if (!keeps) endPointerAndWheelGesturesLocked();
    }
    if (!(sameApplication && configurationUnchanged && noDeviceRemoved)) {
      resetWheelDynamicsLocked();
      wheelFractions_.clear();
      if (!keep) clearButtonGestureStateLocked();
    }
  }
  if (!(configurationUnchanged && noDeviceRemoved) && ports_.actions != nullptr) {
    ports_.actions->invalidateWindowSwitchResults();
  }
  if (sameApplication && configurationUnchanged && noDeviceRemoved) {
    std::set<std::string> ids;
    {
      std::scoped_lock guard(lock_);
      ids.insert(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end());
    }
    releaseMouseHolds([&](const ActiveMouseHold& h) { return !ids.contains(h.sourceDeviceID); });
    endSequenceHolds([&](const ActiveSequenceHold& h) { return !ids.contains(h.sourceDeviceID); });
  } else {
    if (ports_.windows != nullptr) {
      // A modifier-drag session started in the application that is now frontmost survives an
      // application change of an unchanged document (the drag itself may have switched it).
      const bool onlyApplicationChanged = !sameApplication && configurationUnchanged && noDeviceRemoved;
      if (!onlyApplicationChanged || ports_.windows->dragSessionBundleID() != applicationBundleID) {
        ports_.windows->finishDrag();
      }
      if (!onlyApplicationChanged || ports_.windows->resizeSessionBundleID() != applicationBundleID) {
        ports_.windows->finishResize();
      }
      ports_.windows->cancelSession();
    }
    {
      std::scoped_lock guard(lock_);
      cancelPendingButtonGesturesLocked();
    }
    releaseAllMouseHolds();
    endSequenceHolds([](const ActiveSequenceHold&) { return true; });
    if (ports_.actions != nullptr) ports_.actions->cancelAllActionSequences();
  }
  if (motionScrollEnded && onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  if (endedPan && endedPan->hasStartedDragging && ports_.actions != nullptr) {
    ports_.actions->endCanvasPan(endedPan->strategy, currentPointerLocation());
  }
  if ((!(previousExperience == newExperience) || !(sameApplication && configurationUnchanged && noDeviceRemoved)) &&
      ports_.actions != nullptr) {
    ports_.actions->cancelScrollAnimation();
  }
}

bool EventTapEngine::canKeepGestureStateAcrossApplicationChangeLocked(const std::vector<MouseMapping>& previous,
                                                                     const std::vector<MouseMapping>& next) const {
  const auto& p = stateMachine_.pending();
  if (!p || p->interaction != ChordStateMachine::Interaction::wheel || !p->deviceID ||
      std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), *p->deviceID) == connectedDeviceIDs_.end()) {
    return false;
  }
  const auto* upMapping = exactMapping(previous, p->button, p->modifiers,
                                                     controlID(WheelInputDirection::verticalUp));
  const auto* downMapping = exactMapping(previous, p->button, p->modifiers,
                                                       controlID(WheelInputDirection::verticalDown));
  auto contained = [&](const MouseMapping* m) { return std::find(next.begin(), next.end(), *m) != next.end(); };
  if (upMapping == nullptr || downMapping == nullptr || !contained(upMapping) || !contained(downMapping)) return false;
  auto side = [](const MappingAction& a) -> int {
    if (const auto* s = a.getIf<MappingAction::System>()) {
      if (s->value == SystemAction::spaceLeft) return 1;
      if (s->value == SystemAction::spaceRight) return -1;
    }
    if (const auto* m = a.getIf<MappingAction::MissionControl>()) {
      if (m->value == MissionControlAction::moveLeftSpace) return 1;
      if (m->value == MissionControlAction::moveRightSpace) return -1;
    }
    if (const auto* s = a.getIf<MappingAction::ApplicationSwitcher>()) {
      if (s->value == ApplicationSwitcherAction::nextApplication) return 2;
      if (s->value == ApplicationSwitcherAction::previousApplication) return -2;
    }
    if (const auto* c = a.getIf<MappingAction::SystemControl>()) {
      if (c->value == SystemControlAction::launchpad) return 3;
      if (c->value == SystemControlAction::revealDesktop) return -3;
    }
    return 0;
  };
  const int a = side(upMapping->action);
  return a != 0 && a == -side(downMapping->action);
}

std::set<std::string> EventTapEngine::thumbWheelReportingDeviceIDs() const {
  if (!tap_) return {};
  std::scoped_lock guard(lock_);
  return LogitechThumbWheelReportingScope::deviceIDs(resolvedMappings_, connectedDevices_);
}

void EventTapEngine::recordDeviceRoutingSnapshots() {
  std::vector<DeviceIdentity> connected;
  std::vector<DeviceIdentity> saved;
  {
    std::scoped_lock guard(lock_);
    connected = connectedDevices_;
    saved = configuration_.devices;
  }
  if (ports_.diagnostics == nullptr || !ports_.diagnostics->isAvailable()) return;
  std::sort(connected.begin(), connected.end(),
            [](const DeviceIdentity& a, const DeviceIdentity& b) { return a.id() < b.id(); });
  auto snapshot = [&](const DeviceIdentity* device) {
    HIDLifecycleDiagnostic d(HIDLifecycleDiagnostic::Phase::routingSnapshot);
    d.runtimeDeviceCount = static_cast<int64_t>(connected.size());
    d.savedDeviceCount = static_cast<int64_t>(saved.size());
    if (device != nullptr) {
      auto buttons = [](const DeviceIdentity& i) { return std::vector<int64_t>(i.buttonUsages.begin(), i.buttonUsages.end()); };
      auto special = [](const DeviceIdentity& i) -> std::optional<std::vector<int64_t>> {
        if (!i.specialButtonKeys || i.specialButtonKeys->empty()) return std::nullopt;
        std::vector<int64_t> keys;
        for (const auto& [k, v] : *i.specialButtonKeys) keys.push_back(k);
        return keys;
      };
      d.knownButtons = buttons(*device);
      d.specialButtons = special(*device);
      auto match = std::find_if(saved.begin(), saved.end(), [&](const DeviceIdentity& s) { return s.id() == device->id(); });
      d.savedIdentityMatched = match != saved.end();
      if (match != saved.end()) {
        d.savedButtons = buttons(*match);
        d.savedSpecialButtons = special(*match);
      }
    }
    DiagnosticEventDetail detail;
    detail.hidLifecycle = d;
    ports_.diagnostics->record(DiagnosticStage::routing, DiagnosticCode::hidLifecycle, DiagnosticSeverity::info,
                               device != nullptr ? std::optional<std::string>(device->id()) : std::nullopt, false,
                               detail);
  };
  if (connected.empty()) {
    snapshot(nullptr);
    return;
  }
  for (const auto& d : connected) snapshot(&d);
}

void EventTapEngine::followFrontmostApplication() {
  frontmostSubscription_ = host_.workspace().addObserver(
      platform::WorkspaceNotification::didActivateApplication,
      [weak = std::weak_ptr<EventTapEngine*>(self_)](const platform::WorkspaceEvent& event) {
        auto strong = weak.lock();
        if (!strong || *strong == nullptr) return;
        EventTapEngine& engine = **strong;
        CorvaneConfiguration configuration;
        std::vector<DeviceIdentity> devices;
        {
          std::scoped_lock guard(engine.lock_);
          configuration = engine.configuration_;
          devices = engine.connectedDevices_;
        }
        std::optional<std::string> bundle;
        if (event.application) bundle = event.application->bundleIdentifier;
        engine.applyConfiguration(configuration, devices, bundle);
      });
}

}  // namespace corvane
