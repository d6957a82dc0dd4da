// The wheel path (attribution, wheel mappings and chords with their trigger gate, per-device
// gain and reversal, smooth scrolling on the display link) and configuration application.
#include <algorithm>
#include <cmath>

#include "app/eventtap/EventTapEngine.h"
#include "core/input/CursorMotionEngine.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"
#include "core/input/WheelSourcePolicies.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

namespace eventtap_wheel {

constexpr EventField kVerticalFields[] = {EventField::scrollWheelEventDeltaAxis1,
                                          EventField::scrollWheelEventPointDeltaAxis1,
                                          EventField::scrollWheelEventFixedPtDeltaAxis1};
constexpr EventField kHorizontalFields[] = {EventField::scrollWheelEventDeltaAxis2,
                                            EventField::scrollWheelEventPointDeltaAxis2,
                                            EventField::scrollWheelEventFixedPtDeltaAxis2};

const MouseMapping* wheelChord(const std::vector<MouseMapping>& mappings, int64_t leader, ModifierSet modifiers,
                               std::optional<int64_t> control) {
  for (const auto& m : mappings) {
    const auto& t = m.trigger;
    if (t.sourceButton == leader && t.modifiers == modifiers && t.chordButton == control &&
        t.pressKind == ButtonPressKind::single && !t.requiresLongPress) {
      return &m;
    }
  }
  return nullptr;
}

}  // namespace eventtap_wheel

std::optional<MouseMapping> EventTapEngine::wheelMappingLocked(WheelInputDirection direction,
                                                               ModifierSet modifiers) const {
  if (const auto* m = eventtap_wheel::wheelChord(resolvedMappings_, controlID(direction), modifiers, std::nullopt)) {
    return *m;
  }
  return std::nullopt;
}

void EventTapEngine::recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp) {
  std::scoped_lock guard(lock_);
  observedWheelSource_ = ObservedWheelSource{deviceID, direction, timestamp};
}

std::optional<std::string> EventTapEngine::wheelSourceDeviceIDLocked(WheelInputDirection direction, bool isContinuous,
                                                                     double now) {
  if (isContinuous) return std::nullopt;
  if (observedWheelSource_ && corvane::isVertical(observedWheelSource_->direction) ==
                                  corvane::isVertical(direction)) {
    double age = now - observedWheelSource_->timestamp;
    if (age >= 0 && age <= kAttributionWindow &&
        std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), observedWheelSource_->deviceID) !=
            connectedDeviceIDs_.end()) {
      return observedWheelSource_->deviceID;
    }
  }
  if (corvane::isVertical(direction)) {
    return WheelInputSourcePolicy::fallbackVerticalDeviceID(false, connectedDeviceIDs_);
  }
  std::vector<std::string> horizontal;
  for (const auto& d : connectedDevices_) {
    if (d.hasHorizontalWheel.value_or(false)) horizontal.push_back(d.id());
  }
  return WheelInputSourcePolicy::fallbackHorizontalDeviceID(direction, false, horizontal, std::nullopt,
                                                            connectedDeviceIDs_);
}

TapResult EventTapEngine::handleScrollWheel(Event& event) {
  using namespace eventtap_wheel;
  const bool continuous = event.integerField(EventField::scrollWheelEventIsContinuous) != 0;
  const int64_t vertical = event.integerField(EventField::scrollWheelEventDeltaAxis1);
  const int64_t horizontal = event.integerField(EventField::scrollWheelEventDeltaAxis2);
  if (!WheelInputSourcePolicy::isDiscreteWheel(continuous, event.integerField(EventField::scrollWheelEventScrollPhase),
                                               event.integerField(EventField::scrollWheelEventMomentumPhase),
                                               event.integerField(EventField::tabletEventDeviceID), vertical,
                                               horizontal)) {
    return TapResult::pass();
  }
  const WheelInputDirection direction = vertical > 0   ? WheelInputDirection::verticalUp
                                        : vertical < 0 ? WheelInputDirection::verticalDown
                                        : horizontal > 0 ? WheelInputDirection::horizontalLeft
                                                         : WheelInputDirection::horizontalRight;
  const double now = host_.clock().uptime();
  const ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
  std::optional<MouseMapping> fire;
  std::optional<std::string> device;
  bool gated = false;
  PhysicalWheelSettings physical;
  {
    std::scoped_lock guard(lock_);
    device = wheelSourceDeviceIDLocked(direction, continuous, now);
    // The horizontal scroll a mapped tilt also produces is swallowed: the tilt ran its action.
    if (device && !corvane::isVertical(direction)) {
      std::erase_if(pendingTiltNativeScrolls_,
                    [&](const PendingTiltNativeScroll& p) { return now - p.timestamp > 0.2; });
      auto it = std::find_if(pendingTiltNativeScrolls_.begin(), pendingTiltNativeScrolls_.end(),
                             [&](const PendingTiltNativeScroll& p) { return p.sourceDeviceID == *device; });
      if (it != pendingTiltNativeScrolls_.end()) {
        pendingTiltNativeScrolls_.erase(it);
        return TapResult::swallow();
      }
    }
    const int control = controlID(direction);
    const int64_t magnitude = std::abs(corvane::isVertical(direction) ? vertical : horizontal);
    // A held chord leader of this device with a chord on this wheel direction.
    if (const auto& p = stateMachine_.pending(); p && p->deviceID == device) {
      if (const auto* m = wheelChord(resolvedMappings_, p->button, p->modifiers, control)) {
        auto output = stateMachine_.transientControl(
            control, p->modifiers, device, false, [&](int l, int c, ModifierSet mods) {
              return wheelChord(resolvedMappings_, l, mods, c) != nullptr;
            });
        updateWheelChordObservationLocked();
        if (output.is<ChordStateMachine::Output::FireChord>()) {
          gated = true;
          if (wheelActionTriggerGate_.shouldFire(direction, magnitude, false, now)) fire = *m;
        } else if (output.is<ChordStateMachine::Output::Suppress>()) {
          gated = true;
        }
      }
    }
    if (!gated) {
      if (auto m = wheelMappingLocked(direction, modifiers)) {
        gated = true;
        if (wheelActionTriggerGate_.shouldFire(direction, magnitude, false, now)) fire = m;
      }
    }
    if (device && configuration_.device(*device) != nullptr) {
      physical = configuration_.physicalWheelSettings(*device, currentBundleID_);
    }
  }
  if (device && !corvane::isVertical(direction) && onHorizontalWheelActivity) onHorizontalWheelActivity(*device, direction);
  if (gated) {
    if (fire) {
      recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info, device, true);
      if (ports_.actions != nullptr) ports_.actions->perform(*fire, device);
    } else {
      recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingThrottled, DiagnosticSeverity::info, device,
                       true);
    }
    return TapResult::swallow();
  }

  // Per-device gain and reversal rewrite a copy; the input event is never changed.
  const WheelAxisSettings& axis = physical.settings(direction);
  const double gain = axis.speedMultiplier;
  std::optional<Event> rewritten;
  if (axis.isReversed || std::abs(gain - 1) >= 0.001) {
    rewritten = events_.createCopy(event);
    if (!rewritten) {
      // No copy: hand the user's scroll on unchanged rather than lose it; the marker keeps the
      // main tap from handling it a second time.
      event.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
      return TapResult::pass();
    }
    for (EventField f : corvane::isVertical(direction) ? kVerticalFields : kHorizontalFields) {
      rewritten->setIntegerField(
          f, PhysicalWheelDeltaTransform::apply(rewritten->integerField(f), gain, axis.isReversed));
    }
  }
  const Event& outgoing = rewritten ? *rewritten : event;
  if (offerSmoothScroll(outgoing)) return TapResult::swallow();
  if (rewritten) return TapResult::replace(*rewritten);
  return TapResult::pass();
}

// ---------------------------------------------------------------- smooth scrolling

bool EventTapEngine::offerSmoothScroll(const Event& event) {
  ScrollExperienceSettings experience;
  {
    std::scoped_lock guard(lock_);
    experience = resolvedScrollExperience_;
  }
  if (experience.smoothness == WheelSmoothness::off || ports_.actions == nullptr) return false;
  const int64_t lines1 = event.integerField(EventField::scrollWheelEventDeltaAxis1);
  const int64_t lines2 = event.integerField(EventField::scrollWheelEventDeltaAxis2);
  if ((lines1 != 0) == (lines2 != 0)) return false;
  // Each notch travels its point delta (a line is ten points when the event has none).
  double v = event.doubleField(EventField::scrollWheelEventPointDeltaAxis1);
  double h = event.doubleField(EventField::scrollWheelEventPointDeltaAxis2);
  if (v == 0 && lines1 != 0) v = static_cast<double>(lines1) * 10;
  if (h == 0 && lines2 != 0) h = static_cast<double>(lines2) * 10;
  const double now = host_.clock().uptime();
  if (v == 0 && h == 0) return false;
  smoothScroll_.add(v, h, now, experience.animationDuration(),
                    WheelScrollAnimationProfile::resolved(experience.smoothness, std::nullopt));
  if (!smoothScrollLink_) {
    std::weak_ptr<EventTapEngine*> weak = self_;
    smoothScrollLink_ = host_.dispatch().makeDisplayLink([weak](const platform::DisplayLinkFrame&) {
      auto strong = weak.lock();
      if (strong && *strong != nullptr) (*strong)->smoothScrollFrame();
    });
  }
  smoothScrollLink_->setPaused(false);
  return true;
}

void EventTapEngine::smoothScrollFrame() {
  const double now = host_.clock().uptime();
  WheelScrollAnimationVector step = smoothScroll_.sample(now);
  smoothScrollCarry_.vertical += step.vertical;
  smoothScrollCarry_.horizontal += step.horizontal;
  const auto v = static_cast<int64_t>(std::trunc(smoothScrollCarry_.vertical));
  const auto h = static_cast<int64_t>(std::trunc(smoothScrollCarry_.horizontal));
  smoothScrollCarry_.vertical -= static_cast<double>(v);
  smoothScrollCarry_.horizontal -= static_cast<double>(h);
  const bool active = smoothScroll_.isActive();
  if (v != 0 || h != 0) {
    ports_.actions->postConfiguredScroll(v, h, smoothScrollStarted_ ? kPhaseChanged : kPhaseBegan, 0);
    smoothScrollStarted_ = true;
  }
  if (!active) {
    if (smoothScrollStarted_) ports_.actions->postConfiguredScroll(0, 0, kPhaseEnded, 0);
    smoothScrollStarted_ = false;
    smoothScrollCarry_ = {};
    if (smoothScrollLink_) smoothScrollLink_->setPaused(true);
  }
}

void EventTapEngine::resetScrollState() {
  smoothScroll_.cancel();
  smoothScrollCarry_ = {};
  smoothScrollStarted_ = false;
  if (smoothScrollLink_) smoothScrollLink_->setPaused(true);
}

// ---------------------------------------------------------------- configuration

void EventTapEngine::applyConfiguration(const CorvaneConfiguration& configuration,
                                        const std::vector<DeviceIdentity>& connectedDevices,
                                        const std::optional<std::string>& applicationBundleID) {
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
    hasAppliedConfiguration_ = true;
    newExperience = configuration.resolvedScrollExperience(applicationBundleID);
    const std::vector<MouseMapping> previousMappings = resolvedMappings_;
    auto mappings = configuration.resolvedMappings(applicationBundleID, false);
    if (mappings != resolvedMappings_) {
      resolvedMappings_ = std::move(mappings);
      resolvedButtonMappings_ = DefaultNavigationMapping::applyingDefaults(resolvedMappings_);
    }
    resolvedScrollExperience_ = newExperience;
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
      if (!keeps) endDirectionalDragLocked();
    }
    if (!(sameApplication && configurationUnchanged && noDeviceRemoved)) {
      wheelActionTriggerGate_.reset();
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
  if (motionScrollEnded && onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedback::ended);
  if (endedPan && endedPan->hasStartedDragging && ports_.actions != nullptr) {
    ports_.actions->endCanvasPan(endedPan->strategy, currentPointerLocation());
  }
  if (!(previousExperience == newExperience) || !(sameApplication && configurationUnchanged && noDeviceRemoved)) {
    resetScrollState();
  }
}

bool EventTapEngine::canKeepGestureStateAcrossApplicationChangeLocked(const std::vector<MouseMapping>& previous,
                                                                     const std::vector<MouseMapping>& next) const {
  const auto& p = stateMachine_.pending();
  if (!p || p->interaction != ChordStateMachine::Interaction::wheel || !p->deviceID ||
      std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), *p->deviceID) == connectedDeviceIDs_.end()) {
    return false;
  }
  const auto* upMapping = eventtap_wheel::wheelChord(previous, p->button, p->modifiers,
                                                     controlID(WheelInputDirection::verticalUp));
  const auto* downMapping = eventtap_wheel::wheelChord(previous, p->button, p->modifiers,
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
