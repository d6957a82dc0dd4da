#include "app/eventtap/EventTapEngine.h"

#include <cmath>

#include "app/eventtap/EventTapEngineUnits.h"
#include "app/eventtap/EventTapRules.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

EventTapEngine::EventTapEngine(platform::Host& host, EventTapCollaborators collaborators)
    : host_(host),
      events_(host.eventSystem()),
      main_(host.dispatch().mainQueue()),
      ports_(collaborators),
      self_(std::make_shared<EventTapEngine*>(this)),
      buttonClock_(host.eventSystem().machTimebase().numerator, host.eventSystem().machTimebase().denominator),
      units_(std::make_unique<Units>(*this)),
      state_(units_->state),
      buttons_(units_->buttons),
      clicks_(units_->clicks),
      chords_(units_->chords),
      drags_(units_->drags),
      wheel_(units_->wheel),
      wheelOutput_(units_->wheelOutput),
      keys_(units_->keys),
      sessions_(units_->sessions),
      execution_(units_->execution) {
  state_.configuration.version = CorvaneConfiguration::kCurrentVersion;
  state_.configuration.profiles = {CorvaneConfiguration::newGlobalProfile()};
  state_.setResolvedButtonMappings(DefaultNavigationMapping::applyingDefaults({}));
  state_.lastPointerLocation = events_.cursorPosition();
  if (ports_.diagnostics != nullptr) clickTrace_ = ports_.diagnostics->mouseClickTrace();
  // The executor's posted clicks join the trace of the press that caused them.
  if (ports_.diagnostics != nullptr && ports_.actions != nullptr) {
    ports_.actions->attachClickTrace(ports_.diagnostics->mouseClickTraceReference());
  }
  isScrollDirectionInvertedFromDevice = [&events = events_](const Event& event) {
    return events.isDirectionInvertedFromDevice(event);
  };
  appExposeGestureEnabled = [&host] {
    auto dock = host.defaults().persistentDomain("com.apple.dock");
    if (!dock) return false;
    auto it = dock->find("showAppExposeGestureEnabled");
    if (it == dock->end()) return false;
    if (auto b = it->second.asBool()) return *b;
    if (auto n = it->second.asDouble()) return *n != 0;
    return false;
  };
  if (ports_.windows != nullptr) {
    using C = PointerMotionObservationDemand::Consumer;
    ports_.windows->setTrackingObservers(
        {mainQueueHook([](EventTapEngine& e) { e.sessions_.windowSessionChanged(C::windowManagement); }),
         mainQueueHook([](EventTapEngine& e) { e.sessions_.windowSessionChanged(C::windowDrag); }),
         mainQueueHook([](EventTapEngine& e) { e.sessions_.windowSessionChanged(C::windowResize); })});
  }
  if (ports_.actions != nullptr) {
    std::weak_ptr<EventTapEngine*> weak = self_;
    platform::DispatchQueue* queue = &main_;
    ports_.actions->setMouseHoldEndedObserver([weak, queue](const Uuid& id) {
      queue->async([weak, id] {
        auto strong = weak.lock();
        if (strong && *strong != nullptr) (*strong)->sessions_.mouseHoldEnded(id);
      });
    });
  }
}

EventTapEngine::~EventTapEngine() {
  *self_ = nullptr;
  if (ports_.windows != nullptr) ports_.windows->setTrackingObservers({});
  if (ports_.actions != nullptr) ports_.actions->setMouseHoldEndedObserver({});
  for (auto* t : {&state_.tap, &state_.wheelChordTap, &state_.pointerMotionTap}) {
    if (*t) events_.tapInvalidate(**t);
  }
}

// A collaborator's callback never calls into the engine inline: the collaborator may be
// running inside a call the engine made with `lock` held (a chord firing, a click count
// finalising), and the lock is not recursive. The hop also makes a released engine a no-op.
std::function<void()> EventTapEngine::mainQueueHook(std::function<void(EventTapEngine&)> body) {
  std::weak_ptr<EventTapEngine*> weak = self_;
  platform::DispatchQueue* queue = &main_;
  return [weak, queue, body = std::move(body)] {
    queue->async([weak, body] {
      auto strong = weak.lock();
      if (strong && *strong != nullptr) body(**strong);
    });
  };
}

// ---------------------------------------------------------------- lifecycle

void EventTapEngine::publishStatus(Status status) {
  std::weak_ptr<EventTapEngine*> weak = self_;
  main_.async([weak, status] {
    auto strong = weak.lock();
    if (!strong || *strong == nullptr) return;
    if ((*strong)->onStatusChange) (*strong)->onStatusChange(status);
  });
}

bool EventTapEngine::hasMainTap() const { return state_.tap != nullptr; }
std::shared_ptr<platform::EventTap> EventTapEngine::mainTap() const { return state_.tap; }
bool EventTapEngine::isWheelChordTapInstalled() const { return state_.wheelChordTap != nullptr; }
bool EventTapEngine::isPointerMotionTapInstalled() const { return state_.pointerMotionTap != nullptr; }

bool EventTapEngine::isPointerMotionObserved() const {
  std::scoped_lock guard(state_.motionLock);
  return state_.pointerMotion.isRunning;
}

std::set<PointerMotionObservationDemand::Consumer> EventTapEngine::pointerMotionConsumers() const {
  std::scoped_lock guard(state_.motionLock);
  return state_.pointerMotion.demand.consumers;
}

size_t EventTapEngine::activeMouseHoldCount() const {
  std::scoped_lock guard(state_.mouseHoldLock);
  return state_.activeMouseHolds.size();
}

size_t EventTapEngine::activeSequenceHoldCount() const {
  std::scoped_lock guard(state_.sequenceHoldLock);
  return state_.activeSequenceHolds.size();
}

bool EventTapEngine::hasCanvasPan() const {
  std::scoped_lock guard(state_.lock);
  return state_.activeCanvasPan.has_value();
}

bool EventTapEngine::hasMotionScroll() const {
  std::scoped_lock guard(state_.lock);
  return state_.activeMotionScroll.has_value();
}

std::vector<MouseMapping> EventTapEngine::resolvedMappings() const {
  std::scoped_lock guard(state_.lock);
  return state_.resolvedMappings;
}

void EventTapEngine::recordDiagnostic(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                                      const std::optional<std::string>& deviceID, bool highFrequency,
                                      std::optional<DiagnosticEventDetail> detail) {
  if (ports_.diagnostics == nullptr) return;
  // Decided before anything is built: without a capture, high-frequency records are dropped.
  const bool capturing = ports_.diagnostics->isCapturing();
  if (highFrequency && !capturing) return;
  // A record made while a traced press is handled carries that press's next step.
  if (capturing && clickTrace_ != nullptr && clickTrace_->isRecording()) {
    if (auto step = clickTrace_->nextStep()) {
      if (!detail) detail = DiagnosticEventDetail{};
      detail->mouseClickTrace = *step;
    }
  }
  ports_.diagnostics->record(stage, code, severity, deviceID, highFrequency, detail);
}

double EventTapEngine::eventTime(const Event& event) const {
  return buttonClock_.uptime(event.timestamp(), host_.clock().uptime());
}

// Where a release goes when no fresh event can tell the pointer: the last location any event
// showed, never the origin.
Point EventTapEngine::currentPointerLocation() const {
  if (auto e = events_.createEvent(nullptr)) return e->location();
  return state_.lastPointerLocation;
}

std::optional<MouseClickTrace::Context> EventTapEngine::currentTraceContext() const {
  return clickTrace_ != nullptr && capturesDiagnostics() ? clickTrace_->currentContext() : std::nullopt;
}

void EventTapEngine::traceCurrentStep(MouseClickTraceDetail::Layer layer, MouseClickTraceDetail::Outcome outcome) {
  if (clickTrace_ == nullptr || !capturesDiagnostics()) return;
  traceStep(clickTrace_->currentContext(), layer, outcome);
}

void EventTapEngine::traceStep(const std::optional<MouseClickTrace::Context>& context,
                               MouseClickTraceDetail::Layer layer, MouseClickTraceDetail::Outcome outcome) {
  if (clickTrace_ != nullptr && context) clickTrace_->recordStep(context, layer, outcome);
}

void EventTapEngine::runInTraceContext(const std::optional<MouseClickTrace::Context>& context,
                                       const std::function<void()>& body) {
  if (clickTrace_ == nullptr || !context) {
    body();
    return;
  }
  const auto kept = clickTrace_->currentContext();
  clickTrace_->setCurrentContext(context);
  body();
  clickTrace_->setCurrentContext(kept);
}

TapResult EventTapEngine::traceTapEvent(EventType type, Event& event) {
  // The program's own events pass at once when no capture runs; while one runs they take the
  // traced way below, so that their bypass is recorded.
  if (!platform::isTapDisabled(type) &&
      event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker &&
      !capturesDiagnostics()) {
    return TapResult::pass();
  }
  if (clickTrace_ == nullptr || !eventtap_engine::isButtonType(type) || !capturesDiagnostics() ||
      !clickTrace_->isRecording()) {
    return handleTapEvent(type, event);
  }
  using Layer = MouseClickTraceDetail::Layer;
  using Outcome = MouseClickTraceDetail::Outcome;
  const std::optional<MouseClickTrace::Context> context = clickTrace_->registerPress(event, Layer::engine);
  const std::optional<MouseClickTrace::Context> kept = clickTrace_->currentContext();
  if (context) clickTrace_->setCurrentContext(context);
  traceStep(context, Layer::engine, Outcome::entered);
  TapResult result = handleTapEvent(type, event);
  traceStep(context, Layer::engine,
            result.swallows()                                        ? Outcome::consumed
            : result.passes() || result.replacement().type() == type ? Outcome::passed
                                                                     : Outcome::transformed);
  clickTrace_->setCurrentContext(kept);
  return result;
}

TapResult EventTapEngine::handleTapEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) return recoverFromDisabledTap(event);
  // The program's own events (four per posted shortcut) pass at once; only a capture traces them.
  if (event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker) {
    traceCurrentStep(MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::syntheticBypass);
    return TapResult::pass();
  }
  if (eventtap_engine::isPointerType(type) || eventtap_engine::isButtonType(type))
    state_.lastPointerLocation = event.location();
  if (onShadowInput) emitShadowInput(type, event);
  if (ports_.macroCapture != nullptr && ports_.macroCapture->isCaptureActive()) {
    traceCurrentStep(MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::recorderBypass);
    if (ports_.windows != nullptr) {
      ports_.windows->finishDrag();
      ports_.windows->finishResize();
      ports_.windows->cancelSession();
    }
    return TapResult::pass();
  }

  // The button event's devices, in the engine's kept storage (see EventSources).
  static const std::optional<std::string> kNoDevice;
  std::optional<EventSourcesLease> sources;
  const std::optional<std::string>* attributedRef = &kNoDevice;
  const std::optional<std::string>* actionSourceRef = &kNoDevice;
  if (eventtap_engine::isButtonType(type)) {
    sources.emplace(state_);
    buttons_.attributeTapEdge(type, event, **sources, attributedRef, actionSourceRef);
  }
  const std::optional<std::string>& attributed = *attributedRef;
  const std::optional<std::string>& actionSource = *actionSourceRef;

  if (ports_.windows != nullptr && ports_.windows->anySessionRuns()) {
    if (auto answered = windowSessionsAnswer(type, event, actionSource)) return *answered;
  }

  if (eventtap_engine::isPointerType(type)) return drags_.handlePointerEvent(type, event);
  if (type == EventType::keyDown || type == EventType::keyUp) return keys_.handleEscapeKey(type, event);
  if (type == EventType::flagsChanged) return keys_.handleFlagsChanged(event);
  if (type == EventType::scrollWheel) return wheel_.handleScrollWheel(event);
  if (ports_.backgroundClicks != nullptr && ports_.backgroundClicks->handleMouseEvent(type, event)) {
    return TapResult::swallow();
  }
  std::optional<EventSources> unused;
  return buttons_.handleButtonPath(type, event, attributed, actionSource, sources ? **sources : unused.emplace());
}

// The window resize, drag and panel sessions see the event first and may pass or swallow it.
std::optional<TapResult> EventTapEngine::windowSessionsAnswer(EventType type, Event& event,
                                                              const std::optional<std::string>& actionSource) {
  using Layer = MouseClickTraceDetail::Layer;
  static constexpr Layer kLayers[] = {Layer::windowResize, Layer::windowDrag, Layer::windowActions};
  for (int step = 0; step < 3; ++step) {
    WindowSessionAnswer answer = step == 0   ? ports_.windows->resizeHandleEvent(type, event)
                                 : step == 1 ? ports_.windows->dragHandleEvent(type, event)
                                             : ports_.windows->actionUpdateSession(type, event, actionSource);
    if (answer == WindowSessionAnswer::notHandled) continue;
    const bool swallows = answer == WindowSessionAnswer::swallow;
    if (eventtap_engine::isButtonType(type)) {
      traceCurrentStep(kLayers[step],
                       swallows ? MouseClickTraceDetail::Outcome::consumed : MouseClickTraceDetail::Outcome::passed);
    }
    return swallows ? TapResult::swallow() : TapResult::pass();
  }
  return std::nullopt;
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

bool EventTapEngine::hasNativeWheelGesture() const {
  std::scoped_lock guard(state_.lock);
  return state_.activeNativeWheel.has_value();
}

bool EventTapEngine::hasDirectionalDrag() const {
  std::scoped_lock guard(state_.lock);
  return state_.activeDirectionalDrag.has_value();
}

// ---------------------------------------------------------------- device-side input

void EventTapEngine::recordButtonSource(const HIDButtonEvent& event) { buttons_.recordButtonSource(event); }

void EventTapEngine::handleHIDButtonEvent(const HIDButtonEvent& event) { buttons_.handleHIDButtonEvent(event); }

void EventTapEngine::recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp) {
  wheel_.recordWheelSource(deviceID, direction, timestamp);
}

}  // namespace corvane
