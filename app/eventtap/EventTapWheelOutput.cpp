// The wheel output of the engine: the accelerated (dynamics) scrolling of speed presets and
// modifier or held-button wheel presets, the per-device transform, the rewrite of a tick into
// another direction with fractional carry, the hand-off to the smooth-scroll animator, and the
// wheel chords carried out as native gestures (Spaces, Dock, zoom, rotation, switcher).
#include <algorithm>
#include <cmath>

#include "app/actions/WheelScrollAnimator.h"
#include "app/eventtap/EventTapEngine.h"
#include "app/system/FrameDriver.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/WheelSourcePolicies.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::TapResult;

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
  if (z == nullptr || (z->value != ZoomAction::pinchZoomIn && z->value != ZoomAction::pinchZoomOut)) return std::nullopt;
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

TapResult EventTapEngine::deliverWheelEvent(const Event& event, bool isNew, const ScrollExperienceSettings& experience) {
  auto result = [&] { return isNew ? TapResult::replace(event) : TapResult::pass(); };
  if (ports_.actions == nullptr || experience.smoothness == WheelSmoothness::off || wheelInputPassedUncopied(event)) {
    return result();
  }
  if (ports_.actions->enqueueScroll(event, experience, WheelScrollOutputOptions{}, host_.clock().uptime())) {
    return TapResult::swallow();
  }
  return result();
}

// No copy: the user's scroll goes on unchanged rather than being lost; the marker keeps the
// main tap from handling it a second time.
std::optional<Event> EventTapEngine::copyWheelEvent(Event& event) {
  std::optional<Event> copy = events_.createCopy(event);
  if (!copy) event.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  return copy;
}

bool EventTapEngine::wheelInputPassedUncopied(const Event& event) {
  return event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker;
}

std::optional<Event> EventTapEngine::scaledWheelEvent(Event& event, WheelAxis axis, bool reversed, double gain) {
  if (!reversed && std::abs(gain - 1) < 0.001) return std::nullopt;
  std::optional<Event> copy = copyWheelEvent(event);
  if (!copy) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    const EventField f = eventtap_wheel_output::deltaFields(axis == WheelAxis::horizontal)[i];
    copy->setIntegerField(f, PhysicalWheelDeltaTransform::apply(copy->integerField(f), gain, reversed));
  }
  return copy;
}

std::optional<Event> EventTapEngine::rewriteWheelEvent(Event& event, WheelInputDirection inputDirection,
                                                       WheelAxis axis, ScrollDirection outputDirection,
                                                       ModifierSet modifiers, bool enforcesOutputDirection, double gain,
                                                       const std::optional<WheelFractionKey>& fractionKey) {
  using namespace eventtap_wheel_output;
  if (outputDirection == ScrollDirection::autoDirection) return std::nullopt;
  const bool inputOnEventAxis = corvane::isVertical(inputDirection) == (axis == WheelAxis::vertical);
  if (inputOnEventAxis &&
      !WheelScrollRemapPolicy::shouldRewrite(inputDirection, outputDirection, gain, modifiers, enforcesOutputDirection)) {
    return std::nullopt;
  }
  std::optional<Event> copy = copyWheelEvent(event);
  if (!copy) return std::nullopt;
  const int64_t sign = outputDirection == ScrollDirection::up || outputDirection == ScrollDirection::left ? 1 : -1;
  const bool outputHorizontal = outputDirection == ScrollDirection::left || outputDirection == ScrollDirection::right;
  const EventField* input = deltaFields(axis == WheelAxis::horizontal);
  int64_t values[3];
  {
    std::scoped_lock guard(lock_);
    WheelScrollFractionalAccumulator* accumulator = nullptr;
    if (fractionKey) accumulator = &wheelFractions_[*fractionKey];
    for (int i = 0; i < 3; ++i) {
      const int64_t v = event.integerField(input[i]);
      if (v == 0) {
        values[i] = 0;
      } else if (accumulator != nullptr) {
        values[i] = accumulator->consume(std::abs(static_cast<double>(v)) * gain, i);
      } else {
        values[i] = scaledMagnitude(v, gain);
      }
    }
  }
  clearDeltaFields(*copy);
  for (int i = 0; i < 3; ++i) copy->setIntegerField(deltaFields(outputHorizontal)[i], values[i] * sign);
  copy->setFlags(modifiers.eventFlags());
  return copy;
}

TapResult EventTapEngine::postWheelDynamicsScroll(Event& event, WheelAxis axis,
                                                  const std::optional<std::string>& deviceID,
                                                  const WheelModifierResolution& resolution,
                                                  std::optional<WheelScrollSpeed> speed, double now,
                                                  const PhysicalWheelSettings& physical,
                                                  const ScrollExperienceSettings& experience, ModifierSet modifiers) {
  using namespace eventtap_wheel_output;
  const bool inputHorizontal = axis == WheelAxis::horizontal;
  const auto [pointV, pointH] = scrollEventPointDeltas(event);
  const double delta = inputHorizontal ? pointH : pointV;
  if (delta == 0 || !std::isfinite(delta)) return TapResult::pass();
  std::optional<Event> copy = copyWheelEvent(event);
  if (!copy) return TapResult::pass();

  const auto& effect = resolution.effect;
  const bool outputHorizontal = inputHorizontal || (effect && effect->kind == ModifierWheelPresetKind::horizontal);
  const bool zoom = effect && effect->kind == ModifierWheelPresetKind::zoom;
  const bool magnification = resolution.usesZoomDistance();
  WheelScrollInputMode inputMode = resolution.inputMode();
  if (!speed && !(resolution.input && resolution.input->isModern)) inputMode = WheelScrollInputMode::normal;
  const WheelSmoothness smoothness = zoom ? WheelSmoothness::off : experience.smoothness;

  std::optional<double> distance;
  double gain = 1;
  {
    std::scoped_lock guard(lock_);
    std::optional<WheelDynamicsKey> key;
    if (deviceID) {
      key = WheelDynamicsKey{*deviceID, outputHorizontal, speed.value_or(WheelScrollSpeed::system),
                             WheelScrollOutputOptions{inputMode, false, zoom}, modifiers};
    }
    if (key != wheelDynamicsKey_) {
      wheelCadence_ = WheelScrollCadence{};
      wheelDynamicsKey_ = key;
    }
    if (!wheelDynamicsLastTime_ || now - *wheelDynamicsLastTime_ > 0.16) {
      // The display under the pointer sets the pixel distance; measured once per run of ticks.
      if (auto screen = screenUnderPoint(host_.displays(), events_.cursorPosition())) {
        wheelDisplayHeight_ = screen->frame.height;
        wheelDisplayWidth_ = screen->frame.width;
      }
    }
    wheelDynamicsLastTime_ = now;
    const std::optional<double> interval = wheelCadence_.record(now, delta > 0 ? 1 : -1, smoothness,
                                                                experience.automaticPrecision, inputMode, magnification);
    distance = WheelScrollDistancePolicy::pixels(speed.value_or(WheelScrollSpeed::system), smoothness,
                                                 experience.automaticPrecision, inputMode, magnification, interval,
                                                 outputHorizontal ? wheelDisplayWidth_ : wheelDisplayHeight_,
                                                 inputHorizontal);
    if (distance) {
      gain = WheelScrollDistancePolicy::burstGain(wheelCadence_.swipes, smoothness, inputMode, magnification);
    }
    activeWheelPresetModifiers_.reset();
    activeWheelPresetLeader_.reset();
    if (magnification && !modifiers.isEmpty()) activeWheelPresetModifiers_ = modifiers;
    if (magnification && deviceID && effect) {
      if (const auto* held = std::get_if<ModifierWheelPresetTrigger::HeldMouseButton>(&effect->state.trigger.value)) {
        activeWheelPresetLeader_ = std::pair{static_cast<int>(held->button), *deviceID};
      }
    }
  }
  double multiplier = 1;
  if (!speed && inputMode == WheelScrollInputMode::normal) {
    multiplier = (effect ? effect->state.speedMultiplier : 1.0) *
                 (resolution.input ? resolution.input->state.speedMultiplier : 1.0);
  }
  double value = distance.value_or(std::abs(delta)) * gain * multiplier;
  value = std::min(value, 1e9);
  if (delta < 0) value = -value;
  bool reversed = false;
  if (physical.modifierDirectionFollowsWheel || !effect) {
    reversed = outputHorizontal ? physical.horizontal.isReversed : physical.vertical.isReversed;
  } else {
    reversed = effect->state.isReversed;
  }
  if (reversed) value = -value;

  clearDeltaFields(*copy);
  const EventField* out = deltaFields(outputHorizontal);
  const double lineMagnitude = std::max(1.0, std::trunc(std::abs(value) / 10));
  copy->setIntegerField(out[0], static_cast<int64_t>(value < 0 ? -lineMagnitude : lineMagnitude));
  copy->setIntegerField(out[1], static_cast<int64_t>(roundHalfAwayFromZero(value)));
  copy->setDoubleField(out[2], value / 10);
  copy->setFlags(resolution.outputModifiers().eventFlags());

  if (smoothness == WheelSmoothness::off || zoom || ports_.actions == nullptr) {
    if (ports_.actions != nullptr) ports_.actions->cancelScrollAnimation();
    return TapResult::replace(*copy);
  }
  const WheelScrollOutputOptions options{inputMode, false, false};
  if (ports_.actions->enqueueScroll(*copy, experience, options, host_.clock().uptime())) return TapResult::swallow();
  return TapResult::replace(*copy);
}

// ---------------------------------------------------------------- native wheel gestures

std::optional<HeldScrollMode> EventTapEngine::heldScrollFamilyLocked(const MouseMapping& mapping) const {
  if (!mapping.heldScrollMode || !mapping.trigger.chordButton) return std::nullopt;
  const HeldScrollMode mode = *mapping.heldScrollMode;
  const int64_t up = controlID(WheelInputDirection::verticalUp);
  const int64_t down = controlID(WheelInputDirection::verticalDown);
  const bool isUp = *mapping.trigger.chordButton == up;
  MappingAction upAction = MappingAction::systemControl(SystemControlAction::revealDesktop);
  MappingAction downAction = MappingAction::systemControl(SystemControlAction::launchpad);
  if (mode == HeldScrollMode::applicationNavigation) {
    upAction = MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication);
    downAction = MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication);
  }
  if (mapping.action != (isUp ? upAction : downAction)) return std::nullopt;
  const int64_t opposite = isUp ? down : up;
  for (const auto& m : resolvedMappings_) {
    const auto& t = m.trigger;
    if (t.sourceButton == mapping.trigger.sourceButton && t.modifiers == mapping.trigger.modifiers &&
        t.chordButton == opposite && t.pressKind == ButtonPressKind::single && !t.requiresLongPress &&
        m.action == (isUp ? downAction : upAction) && m.heldScrollMode == mode) {
      return mode;
    }
  }
  return std::nullopt;
}

bool EventTapEngine::performNativeWheelGesture(const MouseMapping& mapping, const std::string& deviceID,
                                               WheelInputDirection direction, double amount) {
  using namespace eventtap_wheel_output;
  std::scoped_lock guard(lock_);
  int family = 0;
  if (auto mode = heldScrollFamilyLocked(mapping)) {
    family = *mode == HeldScrollMode::desktopAndLaunchpad ? 3 : 4;
  } else if (isSpaceStep(mapping.action)) {
    family = 5;
  } else if (pinchZoom(mapping.action)) {
    family = 1;
  } else if (rotation(mapping.action)) {
    family = 2;
  } else {
    return false;
  }
  const int button = static_cast<int>(mapping.trigger.sourceButton);
  if (activeNativeWheel_ && (activeNativeWheel_->button != button || activeNativeWheel_->sourceDeviceID != deviceID ||
                             activeNativeWheel_->family != family)) {
    desktopWheelAnimator().stop();
    spacesWheelAnimator().stop();
    contentWheelAnimator().stop();
    setActiveNativeWheelLocked(std::nullopt);
  }
  if (family != 3) desktopWheelAnimator().stop();
  if (family != 5) spacesWheelAnimator().stop();
  if (family != 1 && family != 2) contentWheelAnimator().stop();
  ActiveNativeWheel wheel = activeNativeWheel_.value_or(ActiveNativeWheel{button, deviceID, family,
                                                                          mapping.trigger.modifiers, mapping.action,
                                                                          std::nullopt, 0, false});
  const double now = host_.clock().uptime();
  switch (family) {
    case 3:
      desktopWheelAnimator().begin(direction == WheelInputDirection::verticalUp ? 1 : -1, now);
      break;
    case 4:
      wheel.selectionMagnitude += amount;
      if (wheel.selectionMagnitude >= 10) {
        wheel.selectionMagnitude = std::fmod(wheel.selectionMagnitude, 10);
        if (ports_.actions != nullptr) {
          ports_.actions->stepApplicationSwitcher(mapping.action, wheel.hasSelectedApplication ? kPhaseChanged : kPhaseBegan);
        }
        wheel.hasSelectedApplication = true;
      }
      break;
    case 5:
      spacesWheelAnimator().begin(isLeftSpace(mapping.action) ? 1 : -1, now);
      break;
    default: {
      std::optional<double> interval;
      if (wheel.lastInputTime) interval = now - *wheel.lastInputTime;
      wheel.lastInputTime = now;
      WheelScrollSpeed speed = WheelScrollSpeed::medium;
      if (resolvedApplicationWheelOverride_ && resolvedApplicationWheelOverride_->unifiedSpeed) {
        if (*resolvedApplicationWheelOverride_->unifiedSpeed != WheelScrollSpeed::system) {
          speed = *resolvedApplicationWheelOverride_->unifiedSpeed;
        }
      } else if (auto it = physicalWheelSettingsByDeviceID_.find(deviceID);
                 it != physicalWheelSettingsByDeviceID_.end() && it->second.unifiedSpeed &&
                 *it->second.unifiedSpeed != WheelScrollSpeed::system) {
        speed = *it->second.unifiedSpeed;
      }
      const double distance =
          WheelScrollDistancePolicy::pixels(speed, WheelSmoothness::regular, false, WheelScrollInputMode::normal, true,
                                            interval, 1080, false)
              .value_or(60);
      const bool positive = pinchZoom(mapping.action) == ZoomAction::pinchZoomIn ||
                            rotation(mapping.action) == SystemControlAction::rotateRight;
      const double sign = positive ? 1 : -1;
      if (family == 1) {
        contentWheelAnimator().stop();
        if (ports_.actions != nullptr) ports_.actions->performZoomStep(mapping.action, sign * distance / 800);
      } else {
        contentWheelAnimator().add({sign * distance * 0.125, 0}, now);
      }
      contentWheelAction_ = mapping.action;
      break;
    }
  }
  activeNativeWheel_ = wheel;
  return true;
}

void EventTapEngine::setActiveNativeWheelLocked(std::optional<ActiveNativeWheel> value) {
  std::optional<ActiveNativeWheel> previous = std::move(activeNativeWheel_);
  activeNativeWheel_ = std::move(value);
  if (!activeNativeWheel_ && previous) endNativeWheelGesture(*previous);
}

void EventTapEngine::endNativeWheelGesture(const ActiveNativeWheel& gesture) {
  const int64_t phase = nativeGestureEndingPhase_;
  switch (gesture.family) {
    case 1:
    case 2:
      if (phase == kPhaseCancelled) contentWheelAnimator().stop();
      return;
    case 3:
      if (phase == kPhaseCancelled) desktopWheelAnimator().stop();
      return;
    case 4:
      if (gesture.hasSelectedApplication && ports_.actions != nullptr) {
        ports_.actions->stepApplicationSwitcher(gesture.action, phase);
      }
      return;
    case 5:
      if (phase == kPhaseCancelled) spacesWheelAnimator().stop();
      return;
    default:
      if (ports_.actions != nullptr) ports_.actions->postZoomGesture(gesture.action, phase, 0);
      return;
  }
}

}  // namespace corvane
