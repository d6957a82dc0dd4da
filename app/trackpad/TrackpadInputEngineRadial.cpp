// The radial window panel driven by a chord of three or four contacts: its activation, the
// drive of a running panel session from the filtered frames, and the pointer monitor while a
// selection runs.

#include "app/trackpad/TrackpadInputEngine.h"

#include <algorithm>
#include <cmath>
#include "core/input/CursorMotionEngine.h"
#include "core/trackpad/TrackpadConfiguration.h"

namespace corvane {

using platform::EventField;
using platform::EventType;

void TrackpadInputEngine::resetRadialActivation() {
  radialActivation_ = TrackpadRadialActivation(radialActivation_.requiredContacts() == 4 ? 4 : 3);
}

bool TrackpadInputEngine::radialFrame(const TrackpadContactFrame& raw, const TrackpadRestingContacts::Result& filtered,
                                      const std::optional<TrackpadContactSamples>& samples) {
  using State = TrackpadRadialActivation::State;
  using Phase = TrackpadRadialTraceDetail::Phase;
  const TrackpadContactFrame& chord = filtered.frame;
  if (radialGesture_.isActive()) {
    recordRadialTrace(Phase::contactFrame, {raw, chord, samples, std::nullopt, std::nullopt, nullptr, std::nullopt});
    radialDrive(raw, chord);
    return true;
  }
  if (filtered.startsFreshChord) {
    resetRadialActivation();
    waitForRadialLift_ = false;
  }
  if (chord.count == 0) waitForRadialLift_ = false;
  // Without a panel to open, the chord never activates: as with radial activation off.
  const bool available = radialActivationContacts_ && ports_.radialPanel;
  const bool result = available && !waitForRadialLift_ && radialActivation_.receive(chord);
  recordRadialTrace(Phase::contactFrame,
                    {raw, chord, samples, filtered.startsFreshChord, std::nullopt, nullptr, std::nullopt});
  const State state = radialActivation_.state();
  const bool spent = state == State::idle || state == State::blocked || state == State::activated;
  if (radialPreparing_ && !result && spent) {
    cancelInteraction(false, true, "receive(_:contacts:)");
    return true;
  }
  if (chord.count <= 2) {
    if (raw.count < 3) return false;
    if (spent) {
      if (!waitForLift_) cancelInteraction(false, true, "receive(_:contacts:)");
      return true;
    }
  }
  const auto frontmost = host_.workspace().frontmostApplication();
  const std::optional<std::string> bundleID = frontmost ? frontmost->bundleIdentifier : std::nullopt;
  if (!available || (!result && spent) || !radialActivationModifiers().isEmpty() ||
      isTrackpadIgnored(configuration_, bundleID)) {
    cancelInteraction(false, true, "receive(_:contacts:)");
    return true;
  }
  if (!radialPreparing_) {
    // Whatever gesture ran gives way to the chord; the activation keeps its progress.
    cancelInteraction(false, false, "receive(_:contacts:)");
    waitForLift_ = false;
    radialPreparing_ = true;
  }
  if (!result) return true;
  radialPreparing_ = false;
  if (const auto traceID = radialCaptureBookkeeping()) {
    if (const auto slot = radialTraceSlot(Phase::activationRequested)) {
      ports_.diagnostics->recordRadialTrace(radialTraceDetail(*slot, __LINE__), *traceID);
    }
  }
  radialGesture_ = TrackpadRadialGesture(chord.count == 4 ? 4 : 3);
  (void)radialGesture_.receive(chord);
  if (chord.count == 3 && ports_.contacts) ports_.contacts->setThreeFingerMotionDevice(raw.device);
  radialContactCount_ = raw.count;
  radialCapturesSystemDrag_ = systemThreeFingerDragEnabled();
  radialModifiers_ = ModifierSet();
  const auto configuration = configuration_;
  ports_.radialPanel->beginSession(
      radialActivationPoint(), radialInteraction_,
      [configuration](const std::optional<std::string>& bundle) -> std::optional<TrackpadGestureOptions> {
        if (isTrackpadIgnored(configuration, bundle)) return std::nullopt;
        return resolvedTrackpadOptions(configuration, bundle);
      });
  return true;
}

void TrackpadInputEngine::radialDrive(const TrackpadContactFrame& raw, const TrackpadContactFrame& chord) {
  using Kind = TrackpadRadialGesture::Update::Kind;
  if (!ports_.radialPanel || !ports_.radialPanel->hasSession()) {
    cancelInteraction(false, true, "receive(_:contacts:)");
    return;
  }
  radialContactCount_ = raw.count;
  const auto update = radialGesture_.receive(chord);
  if (!update) return;
  switch (update->kind) {
    case Kind::began: return;
    case Kind::selecting:
      if (ports_.contacts) ports_.contacts->setThreeFingerMotionDevice(0);
      if (!startRadialPointerMonitor()) cancelInteraction(false, true, "receive(_:contacts:)");
      return;
    case Kind::ended:
      if (ports_.contacts) ports_.contacts->setThreeFingerMotionDevice(0);
      stopRadialPointerMonitor();
      radialModifiers_.reset();
      ports_.radialPanel->releaseSession();
      recognizer_.reset();
      resetRadialActivation();
      waitForLift_ = contactsDown_;
      return;
    case Kind::cancelled: cancelInteraction(false, true, "receive(_:contacts:)"); return;
    case Kind::chordMoved:
      ports_.radialPanel->moveSessionPointer(
          {update->offset.width * kRadialChordScale, update->offset.height * kRadialChordScale});
      return;
  }
}

bool TrackpadInputEngine::startRadialPointerMonitor() {
  if (ports_.pointerObservation)
    return ports_.pointerObservation->activate(PointerMotionObservationDemand::Consumer::windowManagement);
  if (radialPointerTap_) return true;
  Weak weak = self_;
  auto& events = host_.eventSystem();
  radialPointerTap_ = events.tapCreate(
      platform::EventTapLocation::session, platform::EventTapPlacement::tailAppend, platform::EventTapOptions::listenOnly,
      platform::eventMaskBit(EventType::mouseMoved),
      [weak](platform::EventTapProxy, EventType type, platform::Event& event) {
        auto self = weak.lock();
        if (self && *self) (*self)->radialPointerMoved(type, event);
        return platform::TapResult::pass();
      });
  if (!radialPointerTap_) return false;
  events.tapEnable(*radialPointerTap_, true);
  return true;
}

void TrackpadInputEngine::stopRadialPointerMonitor() {
  if (ports_.pointerObservation)
    ports_.pointerObservation->setDemand(PointerMotionObservationDemand::Consumer::windowManagement);
  if (!radialPointerTap_) return;
  host_.eventSystem().tapEnable(*radialPointerTap_, false);
  host_.eventSystem().tapInvalidate(*radialPointerTap_);
  radialPointerTap_.reset();
}

void TrackpadInputEngine::radialPointerMoved(EventType type, const platform::Event& event) {
  if (platform::isTapDisabled(type)) {
    cancelInteraction(true, true, "startRadialPointerMonitor()");
    return;
  }
  if (type == EventType::mouseMoved && radialGesture_.isSelecting() &&
      event.integerField(EventField::eventSourceUserData) != CursorEventSource::syntheticMarker && ports_.radialPanel) {
    ports_.radialPanel->updateSession(type, event);
  }
}

namespace trackpad_engine_radial {
constexpr int64_t kEscape = 53;
constexpr auto kGestureSubtype = static_cast<EventField>(110);

TrackpadRadialSystemDrag::Input systemDragInput(EventType type) {
  switch (type) {
    case EventType::leftMouseDown: return TrackpadRadialSystemDrag::Input::leftDown;
    case EventType::leftMouseDragged: return TrackpadRadialSystemDrag::Input::leftDragged;
    case EventType::leftMouseUp: return TrackpadRadialSystemDrag::Input::leftUp;
    default: return TrackpadRadialSystemDrag::Input::other;
  }
}

bool isMouseDown(EventType type) {
  return type == EventType::leftMouseDown || type == EventType::rightMouseDown || type == EventType::otherMouseDown;
}

// Input that must keep a forming chord from opening the panel.
bool interferesWithChord(EventType type, const platform::Event& event) {
  const int64_t subtype = event.integerField(kGestureSubtype);
  switch (type) {
    case EventType::scrollWheel: return event.integerField(EventField::scrollWheelEventIsContinuous) != 0;
    case EventType::zoom: return subtype == 8;
    case EventType::dockControl: return subtype == 23;
    case EventType::gesture: return subtype == 8 || subtype == 16 || subtype == 22;
    case EventType::leftMouseDragged:
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown: return true;
    case EventType::keyDown: return event.integerField(EventField::keyboardEventKeycode) == kEscape;
    case EventType::flagsChanged: return !ModifierSet::fromEventFlags(event.flags()).isEmpty();
    default: return false;
  }
}
}  // namespace trackpad_engine_radial

std::optional<std::optional<platform::Event>> TrackpadInputEngine::interceptRadial(EventType type,
                                                                                   const platform::Event& event) {
  using namespace trackpad_engine_radial;
  using Disposition = TrackpadRadialSystemDrag::Disposition;
  const bool touch = event.integerField(EventField::mouseEventSubtype) == 3 && radialMouseEventSourcePID(event) == 0;
  const bool canBegin = !isMacroCaptureActive() && radialGesture_.isActive() && !radialGesture_.isSelecting() &&
                        radialContactCount_ >= 3 && radialCapturesSystemDrag_;
  switch (radialSystemDrag_.receive(systemDragInput(type), touch, canBegin)) {
    case Disposition::suppress: return std::optional<platform::Event>();
    case Disposition::pointerMotion: {
      if (radialGesture_.isActive() && radialActivationContacts_ == 3 && !radialGesture_.isSelecting()) {
        return std::optional<platform::Event>();
      }
      auto copy = host_.eventSystem().createCopy(event);
      if (!copy) return std::optional<platform::Event>();
      copy->setType(EventType::mouseMoved);
      return copy;
    }
    case Disposition::native: break;
  }
  if (isMacroCaptureActive()) return std::optional<platform::Event>(event);
  using Phase = TrackpadRadialTraceDetail::Phase;
  recordRadialTrace(Phase::nativeEvent, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, type, &event, std::nullopt});
  // The system's own sequences of a three-finger chord, held back per kind as they begin.
  if (radialActivationContacts_ == 3 && radialMouseEventSourcePID(event) == 0 && ports_.nativeGestures) {
    const bool holds = radialGesture_.isActive() && !radialGesture_.isSelecting() && radialContactsDown_;
    if (ports_.nativeGestures->record(type, event, holds, now())) return std::optional<platform::Event>();
  }
  if (!radialGesture_.isActive() && interferesWithChord(type, event)) {
    if (radialActivation_.state() != TrackpadRadialActivation::State::idle) radialActivation_.cancel();
    recordRadialTrace(Phase::nativeVeto, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, type, &event, std::nullopt});
  }
  return std::nullopt;
}

}  // namespace corvane

namespace corvane {

// --- Radial trace records ---

std::optional<std::string> TrackpadInputEngine::radialCaptureBookkeeping() {
  if (!ports_.diagnostics) {
    radialCaptureID_.reset();
    return std::nullopt;
  }
  const auto capture = ports_.diagnostics->capture();
  if (!capture.active || !capture.available || !capture.traceID) {
    radialCaptureID_.reset();
    return std::nullopt;
  }
  if (radialCaptureID_ != capture.traceID) {
    radialCaptureID_ = capture.traceID;
    radialTraceRecords_ = 0;
    radialInteraction_ = 0;
    radialHadContacts_ = false;
  }
  return capture.traceID;
}

std::optional<TrackpadRadialTraceDetail::Phase> TrackpadInputEngine::radialTraceSlot(TrackpadRadialTraceDetail::Phase phase) {
  if (radialTraceRecords_ > kRadialTraceLimit) return std::nullopt;
  const bool atLimit = radialTraceRecords_ == kRadialTraceLimit;
  radialTraceRecords_ += 1;
  return atLimit ? TrackpadRadialTraceDetail::Phase::captureLimit : phase;
}

TrackpadRadialTraceDetail TrackpadInputEngine::radialTraceDetail(TrackpadRadialTraceDetail::Phase phase,
                                                                 int64_t sourceLine) {
  TrackpadRadialTraceDetail d(phase, radialInteraction_);
  d.uptimeMilliseconds = now() * 1000;
  d.activationState = radialActivation_.state();
  d.requiredContacts = radialActivationContacts_ ? std::optional<int64_t>(*radialActivationContacts_) : std::nullopt;
  d.preparing = radialPreparing_;
  d.active = radialGesture_.isActive();
  d.selecting = radialGesture_.isSelecting();
  d.controllerActive = ports_.radialPanel && ports_.radialPanel->hasSession();
  d.waitingForLift = waitForLift_;
  d.waitingForRadialLift = waitForRadialLift_;
  if (sourceLine) d.sourceLine = sourceLine;
  return d;
}

void TrackpadInputEngine::recordRadialTrace(TrackpadRadialTraceDetail::Phase phase, const RadialTraceInput& input) {
  const auto traceID = radialCaptureBookkeeping();
  if (!traceID) return;
  if (input.raw) {
    if (input.raw->count > 0 && !radialHadContacts_) radialInteraction_ += 1;
    radialHadContacts_ = input.raw->count > 0;
  } else if (!radialHadContacts_ && !radialGesture_.isActive() && !radialPreparing_) {
    return;  // events outside an interaction are not traced
  }
  const auto* event = input.event;
  const auto fieldOf = [event](int field) { return event->integerField(static_cast<EventField>(field)); };
  if (event && input.eventType == EventType::gesture && fieldOf(110) == 0) return;
  const auto slot = radialTraceSlot(phase);
  if (!slot) return;
  auto d = radialTraceDetail(*slot, input.sourceLine.value_or(0));
  if (!input.sourceLine) d.sourceLine.reset();
  if (input.raw) {
    d.rawContacts = input.raw->count;
    if (std::isfinite(input.raw->time)) d.nativeFrameTime = input.raw->time;
  }
  if (input.filtered) d.normalizedContacts = input.filtered->count;
  d.normalizationRestart = input.normalizationRestart;
  if (input.samples && input.samples->count() <= TrackpadContactSamples::capacity) {
    std::optional<double> oldest;
    for (int i = 0; i < input.samples->count(); ++i) {
      const double age = (*input.samples)[i].age;
      if (std::isfinite(age) && age >= 0) oldest = std::max(oldest.value_or(age), age);
    }
    if (oldest) d.maximumContactAgeMilliseconds = *oldest * 1000;
  }
  if (event && input.eventType) {
    const auto type = *input.eventType;
    const auto raw = platform::rawValue(type);
    d.eventType = raw;
    if (raw == 28 || raw == 29) d.gestureSubtype = fieldOf(110);
    if (raw == 1 || raw == 2 || raw == 3 || raw == 4 || raw == 6 || raw == 7 || raw == 25 || raw == 26 || raw == 27) {
      d.mouseSubtype = fieldOf(7);
    }
    d.systemSource = radialMouseEventSourcePID(*event) == 0;
    if (type == EventType::scrollWheel) {
      d.continuousScroll = fieldOf(88) != 0;
      d.hasScrollDelta = fieldOf(96) != 0 || fieldOf(97) != 0;
      d.scrollPhase = fieldOf(99);
      d.momentumPhase = fieldOf(123);
    }
  }
  ports_.diagnostics->recordRadialTrace(d, *traceID);
}

}  // namespace corvane
