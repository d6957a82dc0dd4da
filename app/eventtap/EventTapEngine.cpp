#include "app/eventtap/EventTapEngine.h"

#include "app/eventtap/EventTapEngineUnits.h"
#include "app/eventtap/EventTapRules.h"
#include "core/input/CursorMotionEngine.h"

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
      units_(std::make_unique<Units>(
          host, ports_,
          eventtap::EngineHooks{mappingDispatcher, originalClickForwarder, nativeGestureObserver,
                                isScrollDirectionInvertedFromDevice, appExposeGestureEnabled, onMotionScrollFeedback,
                                onHorizontalWheelActivity})),
      shared_(units_->shared),
      context_(units_->context),
      buttons_(units_->buttons),
      clicks_(units_->clicks),
      chords_(units_->chords),
      drags_(units_->drags),
      wheel_(units_->wheel),
      wheelOutput_(units_->wheelOutput),
      keys_(units_->keys),
      sessions_(units_->sessions),
      execution_(units_->execution) {
  shared_.configuration.version = CorvaneConfiguration::kCurrentVersion;
  shared_.configuration.profiles = {CorvaneConfiguration::newGlobalProfile()};
  shared_.setResolvedButtonMappings(DefaultNavigationMapping::applyingDefaults({}));
  shared_.lastPointerLocation = events_.cursorPosition();
  context_.createWheelChordTap = [this] {
    return createHeadTap(platform::eventMaskBit(EventType::scrollWheel), &EventTapEngine::handleWheelChordEvent);
  };
  context_.createPointerMotionTap = [this] {
    return createHeadTap(platform::eventMaskBit(EventType::mouseMoved), &EventTapEngine::handlePointerMotionEvent);
  };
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
  context_.release();
  if (ports_.windows != nullptr) ports_.windows->setTrackingObservers({});
  if (ports_.actions != nullptr) ports_.actions->setMouseHoldEndedObserver({});
  const std::shared_ptr<platform::EventTap>* taps[] = {&shared_.tap, &chords_.wheelChordTap(),
                                                       &sessions_.state().pointerMotionTap};
  for (const auto* t : taps) {
    if (*t) events_.tapInvalidate(**t);
  }
}

// A collaborator's callback never calls into the engine inline: the collaborator may be
// running inside a call the engine made with `lock` held (a chord firing, a click count
// performed at a press or a release), and the lock is not recursive. The hop also makes a released engine a no-op.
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

bool EventTapEngine::hasMainTap() const { return shared_.tap != nullptr; }
std::shared_ptr<platform::EventTap> EventTapEngine::mainTap() const { return shared_.tap; }
bool EventTapEngine::isWheelChordTapInstalled() const { return chords_.wheelChordTap() != nullptr; }
bool EventTapEngine::isPointerMotionTapInstalled() const { return sessions_.state().pointerMotionTap != nullptr; }

bool EventTapEngine::isPointerMotionObserved() const {
  std::scoped_lock guard(sessions_.state().motionLock);
  const auto& observation = sessions_.state().pointerMotion;
  return observation && observation->isRunning();
}

std::set<PointerMotionObservationDemand::Consumer> EventTapEngine::pointerMotionConsumers() const {
  std::scoped_lock guard(sessions_.state().motionLock);
  const auto& observation = sessions_.state().pointerMotion;
  if (!observation) return {};
  return observation->demand().consumers;
}

size_t EventTapEngine::activeMouseHoldCount() const {
  std::scoped_lock guard(sessions_.state().mouseHoldLock);
  return sessions_.state().activeMouseHolds.size();
}

size_t EventTapEngine::activeSequenceHoldCount() const {
  std::scoped_lock guard(sessions_.state().sequenceHoldLock);
  return sessions_.state().activeSequenceHolds.size();
}

bool EventTapEngine::hasCanvasPan() const {
  std::scoped_lock guard(shared_.lock);
  return sessions_.state().activeCanvasPan.has_value();
}

bool EventTapEngine::hasMotionScroll() const {
  std::scoped_lock guard(shared_.lock);
  return sessions_.state().activeMotionScroll.has_value();
}

std::vector<MouseMapping> EventTapEngine::resolvedMappings() const {
  std::scoped_lock guard(shared_.lock);
  return shared_.resolvedMappings;
}

TapResult EventTapEngine::traceTapEvent(EventType type, Event& event) {
  // The program's own events pass at once when no capture runs; while one runs they take the
  // traced way below, so that their bypass is recorded.
  if (!platform::isTapDisabled(type) &&
      event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker &&
      !capturesDiagnostics()) {
    return TapResult::pass();
  }
  MouseClickTrace* const clickTrace = context_.clickTrace();
  if (clickTrace == nullptr || !eventtap_engine::isButtonType(type) || !capturesDiagnostics() ||
      !clickTrace->isRecording()) {
    return handleTapEvent(type, event);
  }
  using Layer = MouseClickTraceDetail::Layer;
  using Outcome = MouseClickTraceDetail::Outcome;
  const std::optional<MouseClickTrace::Context> context = clickTrace->registerPress(event, Layer::engine);
  const std::optional<MouseClickTrace::Context> kept = clickTrace->currentContext();
  if (context) clickTrace->setCurrentContext(context);
  context_.traceStep(context, Layer::engine, Outcome::entered);
  TapResult result = handleTapEvent(type, event);
  context_.traceStep(context, Layer::engine,
                     result.swallows()                                        ? Outcome::consumed
                     : result.passes() || result.replacement().type() == type ? Outcome::passed
                                                                              : Outcome::transformed);
  clickTrace->setCurrentContext(kept);
  return result;
}

TapResult EventTapEngine::handleTapEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) return recoverFromDisabledTap(event);
  // The program's own events (four per posted shortcut) pass at once; only a capture traces them.
  if (event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker) {
    context_.traceCurrentStep(MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::syntheticBypass);
    return TapResult::pass();
  }
  if (eventtap_engine::isPointerType(type) || eventtap_engine::isButtonType(type))
    shared_.lastPointerLocation = event.location();
  if (onShadowInput) emitShadowInput(type, event);
  if (ports_.macroCapture != nullptr && ports_.macroCapture->isCaptureActive()) {
    context_.traceCurrentStep(MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::recorderBypass);
    if (ports_.windows != nullptr) {
      ports_.windows->finishDrag();
      ports_.windows->finishResize();
      ports_.windows->cancelSession();
    }
    return TapResult::pass();
  }

  // The button event's devices, in the engine's kept storage (see EventSources).
  static const std::optional<std::string> kNoDevice;
  std::optional<eventtap::EventSourcesLease> sources;
  const std::optional<std::string>* attributedRef = &kNoDevice;
  const std::optional<std::string>* actionSourceRef = &kNoDevice;
  if (eventtap_engine::isButtonType(type)) {
    sources.emplace(shared_);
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
  std::optional<eventtap::EventSources> unused;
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
      context_.traceCurrentStep(
          kLayers[step], swallows ? MouseClickTraceDetail::Outcome::consumed : MouseClickTraceDetail::Outcome::passed);
    }
    return swallows ? TapResult::swallow() : TapResult::pass();
  }
  return std::nullopt;
}

bool EventTapEngine::hasNativeWheelGesture() const {
  std::scoped_lock guard(shared_.lock);
  return wheelOutput_.hasNativeWheelGestureLocked();
}

bool EventTapEngine::hasDirectionalDrag() const {
  std::scoped_lock guard(shared_.lock);
  return drags_.directionalDragLocked() != nullptr;
}

// ---------------------------------------------------------------- device-side input

void EventTapEngine::recordButtonSource(const HIDButtonEvent& event) { buttons_.recordButtonSource(event); }

void EventTapEngine::handleHIDButtonEvent(const HIDButtonEvent& event) { buttons_.handleHIDButtonEvent(event); }

void EventTapEngine::recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp) {
  wheel_.recordWheelSource(deviceID, direction, timestamp);
}

}  // namespace corvane
