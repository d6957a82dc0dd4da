// The radial window panel driven by a chord of three or four contacts: its activation, the
// drive of a running panel session from the filtered frames, and the pointer monitor while a
// selection runs.

#include "app/trackpad/TrackpadInputEngine.h"
#include "core/input/CursorMotionEngine.h"
#include "core/trackpad/TrackpadConfiguration.h"

namespace corvane {

using platform::EventField;
using platform::EventType;

void TrackpadInputEngine::resetRadialActivation() {
  radialActivation_ = TrackpadRadialActivation(radialActivation_.requiredContacts() == 4 ? 4 : 3);
}

bool TrackpadInputEngine::radialFrame(const TrackpadContactFrame& raw, const TrackpadRestingContacts::Result& filtered) {
  using State = TrackpadRadialActivation::State;
  const TrackpadContactFrame& chord = filtered.frame;
  if (radialGesture_.isActive()) {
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
  const bool canBegin = radialGesture_.isActive() && !radialGesture_.isSelecting() && radialContactCount_ >= 3 &&
                        radialCapturesSystemDrag_;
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
  if (!radialGesture_.isActive() && interferesWithChord(type, event)) {
    if (radialActivation_.state() != TrackpadRadialActivation::State::idle) radialActivation_.cancel();
  }
  return std::nullopt;
}

}  // namespace corvane
