#include "app/eventtap/EventTapWheelOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/actions/WheelScrollAnimator.h"
#include "app/eventtap/EventTapRules.h"
#include "app/system/FrameDriver.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/KestrelAnimations.h"
#include "core/input/WheelSourcePolicies.h"

namespace corvane::eventtap {

// Out of line: the animators are complete types only here.
WheelOutputState::WheelOutputState() = default;
WheelOutputState::~WheelOutputState() = default;

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

TapResult EventTapWheelOutput::deliverWheelEvent(const Event& event, bool isNew,
                                                 const ScrollExperienceSettings& experience) {
  auto result = [&] { return isNew ? TapResult::replace(event) : TapResult::pass(); };
  if (context_.ports.actions == nullptr || experience.smoothness == WheelSmoothness::off ||
      wheelInputPassedUncopied(event)) {
    return result();
  }
  if (context_.ports.actions->enqueueScroll(event, experience, WheelScrollOutputOptions{},
                                            context_.host.clock().uptime())) {
    return TapResult::swallow();
  }
  return result();
}

// No copy: the user's scroll goes on unchanged rather than being lost; the marker keeps the
// main tap from handling it a second time.
std::optional<Event> EventTapWheelOutput::copyWheelEvent(Event& event) {
  std::optional<Event> copy = context_.events.createCopy(event);
  if (!copy) event.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  return copy;
}

bool EventTapWheelOutput::wheelInputPassedUncopied(const Event& event) {
  return event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker;
}

std::optional<Event> EventTapWheelOutput::scaledWheelEvent(Event& event, WheelAxis axis, bool reversed, double gain) {
  if (!reversed && std::abs(gain - 1) < 0.001) return std::nullopt;
  std::optional<Event> copy = copyWheelEvent(event);
  if (!copy) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    const EventField f = eventtap_wheel_output::deltaFields(axis == WheelAxis::horizontal)[i];
    copy->setIntegerField(f, PhysicalWheelDeltaTransform::apply(copy->integerField(f), gain, reversed));
  }
  return copy;
}

std::optional<Event> EventTapWheelOutput::rewriteWheelEvent(Event& event, WheelInputDirection inputDirection,
                                                            WheelAxis axis, ScrollDirection outputDirection,
                                                            ModifierSet modifiers, bool enforcesOutputDirection,
                                                            double gain,
                                                            const std::optional<WheelFractionKey>& fractionKey) {
  using namespace eventtap_wheel_output;
  if (outputDirection == ScrollDirection::autoDirection) return std::nullopt;
  const bool inputOnEventAxis = corvane::isVertical(inputDirection) == (axis == WheelAxis::vertical);
  if (inputOnEventAxis && !WheelScrollRemapPolicy::shouldRewrite(inputDirection, outputDirection, gain, modifiers,
                                                                 enforcesOutputDirection)) {
    return std::nullopt;
  }
  std::optional<Event> copy = copyWheelEvent(event);
  if (!copy) return std::nullopt;
  const int64_t sign = outputDirection == ScrollDirection::up || outputDirection == ScrollDirection::left ? 1 : -1;
  const bool outputHorizontal = outputDirection == ScrollDirection::left || outputDirection == ScrollDirection::right;
  const EventField* input = deltaFields(axis == WheelAxis::horizontal);
  int64_t values[3];
  {
    std::scoped_lock guard(shared_.lock);
    WheelScrollFractionalAccumulator* accumulator = nullptr;
    if (fractionKey) accumulator = &state_.wheelFractions[*fractionKey];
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

TapResult EventTapWheelOutput::postWheelDynamicsScroll(
    Event& event, WheelAxis axis, const std::optional<std::string>& deviceID, const WheelModifierResolution& resolution,
    std::optional<WheelScrollSpeed> speed, double now, const PhysicalWheelSettings& physical,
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
    std::scoped_lock guard(shared_.lock);
    std::optional<WheelDynamicsKey> key;
    if (deviceID) {
      key = WheelDynamicsKey{*deviceID, outputHorizontal, speed.value_or(WheelScrollSpeed::system),
                             WheelScrollOutputOptions{inputMode, false, zoom}, modifiers};
    }
    if (key != state_.wheelDynamicsKey) {
      state_.wheelCadence = WheelScrollCadence{};
      state_.wheelDynamicsKey = key;
    }
    if (!state_.wheelDynamicsLastTime || now - *state_.wheelDynamicsLastTime > 0.16) {
      // The display under the pointer sets the pixel distance; measured once per run of ticks.
      if (auto screen = screenUnderPoint(context_.host.displays(), context_.events.cursorPosition())) {
        state_.wheelDisplayHeight = screen->frame.height;
        state_.wheelDisplayWidth = screen->frame.width;
      }
    }
    state_.wheelDynamicsLastTime = now;
    const std::optional<double> interval = state_.wheelCadence.record(
        now, delta > 0 ? 1 : -1, smoothness, experience.automaticPrecision, inputMode, magnification);
    distance = WheelScrollDistancePolicy::pixels(
        speed.value_or(WheelScrollSpeed::system), smoothness, experience.automaticPrecision, inputMode, magnification,
        interval, outputHorizontal ? state_.wheelDisplayWidth : state_.wheelDisplayHeight, inputHorizontal);
    if (distance) {
      gain = WheelScrollDistancePolicy::burstGain(state_.wheelCadence.swipes, smoothness, inputMode, magnification);
    }
    state_.activeWheelPresetModifiers.reset();
    state_.activeWheelPresetLeader.reset();
    if (magnification && !modifiers.isEmpty()) state_.activeWheelPresetModifiers = modifiers;
    if (magnification && deviceID && effect) {
      if (const auto* held = std::get_if<ModifierWheelPresetTrigger::HeldMouseButton>(&effect->state.trigger.value)) {
        state_.activeWheelPresetLeader = std::pair{static_cast<int>(held->button), *deviceID};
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

  if (smoothness == WheelSmoothness::off || zoom || context_.ports.actions == nullptr) {
    if (context_.ports.actions != nullptr) context_.ports.actions->cancelScrollAnimation();
    return TapResult::replace(*copy);
  }
  const WheelScrollOutputOptions options{inputMode, false, false};
  if (context_.ports.actions->enqueueScroll(*copy, experience, options, context_.host.clock().uptime()))
    return TapResult::swallow();
  return TapResult::replace(*copy);
}

// ---------------------------------------------------------------- native wheel gestures

std::optional<HeldScrollMode> EventTapWheelOutput::heldScrollFamilyLocked(const MouseMapping& mapping) const {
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
  for (const auto& m : shared_.resolvedMappings) {
    const auto& t = m.trigger;
    if (t.sourceButton == mapping.trigger.sourceButton && t.modifiers == mapping.trigger.modifiers &&
        t.chordButton == opposite && t.pressKind == ButtonPressKind::single && !t.requiresLongPress &&
        m.action == (isUp ? downAction : upAction) && m.heldScrollMode == mode) {
      return mode;
    }
  }
  return std::nullopt;
}

bool EventTapWheelOutput::performNativeWheelGesture(const MouseMapping& mapping, const std::string& deviceID,
                                                    WheelInputDirection direction, double amount) {
  using namespace eventtap_wheel_output;
  std::scoped_lock guard(shared_.lock);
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
  if (state_.activeNativeWheel &&
      (state_.activeNativeWheel->button != button || state_.activeNativeWheel->sourceDeviceID != deviceID ||
       state_.activeNativeWheel->family != family)) {
    desktopWheelAnimator().stop();
    spacesWheelAnimator().stop();
    contentWheelAnimator().stop();
    setActiveNativeWheelLocked(std::nullopt, kPhaseEnded);
  }
  if (family != 3) desktopWheelAnimator().stop();
  if (family != 5) spacesWheelAnimator().stop();
  if (family != 1 && family != 2) contentWheelAnimator().stop();
  ActiveNativeWheel wheel = state_.activeNativeWheel.value_or(
      ActiveNativeWheel{button, deviceID, family, mapping.trigger.modifiers, mapping.action, std::nullopt, 0, false});
  const double now = context_.host.clock().uptime();
  switch (family) {
    case 3:
      desktopWheelAnimator().begin(direction == WheelInputDirection::verticalUp ? 1 : -1, now);
      break;
    case 4:
      wheel.selectionMagnitude += amount;
      if (wheel.selectionMagnitude >= 10) {
        wheel.selectionMagnitude = std::fmod(wheel.selectionMagnitude, 10);
        if (context_.ports.actions != nullptr) {
          context_.ports.actions->stepApplicationSwitcher(mapping.action,
                                                          wheel.hasSelectedApplication ? kPhaseChanged : kPhaseBegan);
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
      if (shared_.resolvedApplicationWheelOverride && shared_.resolvedApplicationWheelOverride->unifiedSpeed) {
        if (*shared_.resolvedApplicationWheelOverride->unifiedSpeed != WheelScrollSpeed::system) {
          speed = *shared_.resolvedApplicationWheelOverride->unifiedSpeed;
        }
      } else if (auto it = shared_.physicalWheelSettingsByDeviceID.find(deviceID);
                 it != shared_.physicalWheelSettingsByDeviceID.end() && it->second.unifiedSpeed &&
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
        if (context_.ports.actions != nullptr)
          context_.ports.actions->performZoomStep(mapping.action, sign * distance / 800);
      } else {
        contentWheelAnimator().add({sign * distance * 0.125, 0}, now);
      }
      state_.contentWheelAction = mapping.action;
      break;
    }
  }
  state_.activeNativeWheel = wheel;
  return true;
}

void EventTapWheelOutput::setActiveNativeWheelLocked(std::optional<ActiveNativeWheel> value, int64_t endingPhase) {
  std::optional<ActiveNativeWheel> previous = std::move(state_.activeNativeWheel);
  state_.activeNativeWheel = std::move(value);
  if (!state_.activeNativeWheel && previous) endNativeWheelGesture(*previous, endingPhase);
}

void EventTapWheelOutput::endNativeWheelLocked(int64_t phase) { setActiveNativeWheelLocked(std::nullopt, phase); }

void EventTapWheelOutput::endNativeWheelGesture(const ActiveNativeWheel& gesture, int64_t phase) {
  switch (gesture.family) {
    case 1:
    case 2:
      if (phase == kPhaseCancelled) contentWheelAnimator().stop();
      return;
    case 3:
      if (phase == kPhaseCancelled) desktopWheelAnimator().stop();
      return;
    case 4:
      if (gesture.hasSelectedApplication && context_.ports.actions != nullptr) {
        context_.ports.actions->stepApplicationSwitcher(gesture.action, phase);
      }
      return;
    case 5:
      if (phase == kPhaseCancelled) spacesWheelAnimator().stop();
      return;
    default:
      if (context_.ports.actions != nullptr) context_.ports.actions->postZoomGesture(gesture.action, phase, 0);
      return;
  }
}

// The application switcher holds Command itself while a wheel gesture steps it.
bool EventTapWheelOutput::switcherHoldsCommandLocked(const std::string& deviceID) const {
  const auto& wheel = state_.activeNativeWheel;
  return wheel && wheel->sourceDeviceID == deviceID && wheel->family == 4 &&
         !wheel->modifiers.contains(ModifierSet::command);
}

// A released button ends the native wheel gesture and the held-button wheel preset it led.
void EventTapWheelOutput::endButtonWheelSessionsLocked(int button, const std::optional<std::string>& deviceID) {
  if (state_.activeNativeWheel && state_.activeNativeWheel->button == button && deviceID &&
      state_.activeNativeWheel->sourceDeviceID == *deviceID) {
    setActiveNativeWheelLocked(std::nullopt, kPhaseEnded);
  }
  if (!state_.activeWheelPresetLeader || state_.activeWheelPresetLeader->first != button || !deviceID ||
      *deviceID != state_.activeWheelPresetLeader->second) {
    return;
  }
  if (context_.ports.actions != nullptr) context_.ports.actions->cancelScrollAnimation();
  state_.activeWheelPresetLeader.reset();
  state_.activeWheelPresetModifiers.reset();
}

bool EventTapWheelOutput::endModifierPresetLocked(ModifierSet modifiers) {
  if (!state_.activeWheelPresetModifiers || *state_.activeWheelPresetModifiers == modifiers) return false;
  state_.activeWheelPresetModifiers.reset();
  return true;
}

void EventTapWheelOutput::resetWheelDynamicsLocked() {
  state_.wheelCadence = WheelScrollCadence{};
  state_.wheelDynamicsKey.reset();
  state_.wheelDynamicsLastTime.reset();
  state_.activeWheelPresetModifiers.reset();
  state_.activeWheelPresetLeader.reset();
}

// ---------------------------------------------------------------- animators

KestrelDockSwipeAnimator& EventTapWheelOutput::desktopWheelAnimator() {
  if (!state_.desktopWheelAnimator) {
    state_.desktopWheelAnimator = std::make_unique<KestrelDockSwipeAnimator>(
        context_.weakly([&ports = context_.ports](const KestrelDockSwipeAnimation::Frame& f) {
          if (ports.actions != nullptr) ports.actions->postDockSwipeDelta(f.phase, f.progress, f.velocity);
        }),
        screenFrameDriverFactory(context_.host, true), mainQueueEndScheduler(context_.host));
  }
  return *state_.desktopWheelAnimator;
}

KestrelDockSwipeAnimator& EventTapWheelOutput::spacesWheelAnimator() {
  if (!state_.spacesWheelAnimator) {
    state_.spacesWheelAnimator = std::make_unique<KestrelDockSwipeAnimator>(
        context_.weakly([&ports = context_.ports](const KestrelDockSwipeAnimation::Frame& f) {
          if (ports.actions != nullptr) ports.actions->postDockSwipe(f.phase, 1, -f.progress, -f.velocity);
        }),
        screenFrameDriverFactory(context_.host, true), mainQueueEndScheduler(context_.host));
  }
  return *state_.spacesWheelAnimator;
}

KestrelTouchAnimator& EventTapWheelOutput::contentWheelAnimator() {
  if (!state_.contentWheelAnimator) {
    state_.contentWheelAnimator = std::make_unique<KestrelTouchAnimator>(
        context_.weakly([this](const WheelScrollAnimationVector& v, int64_t phase, int64_t) {
          if (context_.ports.actions != nullptr) {
            context_.ports.actions->postZoomGesture(state_.contentWheelAction, phase, v.vertical);
          }
        }),
        screenFrameDriverFactory(context_.host, /*fallBackToFirstScreen=*/false), false);
  }
  return *state_.contentWheelAnimator;
}

void EventTapWheelOutput::stopWheelAnimators() {
  if (state_.desktopWheelAnimator) state_.desktopWheelAnimator->stop();
  if (state_.spacesWheelAnimator) state_.spacesWheelAnimator->stop();
  if (state_.contentWheelAnimator) state_.contentWheelAnimator->stop();
}

// The native wheel gesture ends with the pointer gestures (the directional drags' `endGestures`).
void EventTapWheelOutput::endGestures() {}

}  // namespace corvane::eventtap
