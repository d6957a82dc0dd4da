#include "app/eventtap/EventTapEngine.h"

#include <cmath>

#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "core/input/CursorMotionEngine.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

namespace eventtap_engine {

// The 13 types of the main tap; mouse moved travels on the pointer-motion tap on demand.
constexpr EventType kMainTapTypes[] = {
    EventType::leftMouseDown,     EventType::leftMouseUp,      EventType::rightMouseDown, EventType::rightMouseUp,
    EventType::otherMouseDown,    EventType::otherMouseUp,     EventType::leftMouseDragged,
    EventType::rightMouseDragged, EventType::otherMouseDragged, EventType::scrollWheel,   EventType::keyDown,
    EventType::keyUp,             EventType::flagsChanged};

bool isButtonType(EventType t) {
  switch (t) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
      return true;
    default:
      return false;
  }
}

bool isDownType(EventType t) {
  return t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
}

bool isPointerType(EventType t) {
  return t == EventType::mouseMoved || t == EventType::leftMouseDragged || t == EventType::rightMouseDragged ||
         t == EventType::otherMouseDragged;
}

platform::EventMask mainTapEventMask() {
  platform::EventMask mask = 0;
  for (EventType t : kMainTapTypes) mask |= platform::eventMaskBit(t);
  return mask;
}

}  // namespace eventtap_engine

EventTapEngine::EventTapEngine(platform::Host& host, EventTapCollaborators collaborators)
    : host_(host),
      events_(host.eventSystem()),
      main_(host.dispatch().mainQueue()),
      ports_(collaborators),
      self_(std::make_shared<EventTapEngine*>(this)),
      buttonClock_(host.eventSystem().machTimebase().numerator, host.eventSystem().machTimebase().denominator) {
  configuration_.version = CorvaneConfiguration::kCurrentVersion;
  configuration_.profiles = {CorvaneConfiguration::newGlobalProfile()};
  resolvedButtonMappings_ = DefaultNavigationMapping::applyingDefaults({});
  lastPointerLocation_ = events_.cursorPosition();
  if (ports_.diagnostics != nullptr) clickTrace_ = ports_.diagnostics->mouseClickTrace();
  // The executor's posted clicks join the trace of the press that caused them.
  if (ports_.diagnostics != nullptr && ports_.actions != nullptr) {
    ports_.actions->attachClickTrace(ports_.diagnostics->mouseClickTraceReference());
  }
  isScrollDirectionInvertedFromDevice = [&events = events_](const Event& event) {
    auto local = events.applicationEvent(event);
    return local.has_value() && local->isDirectionInvertedFromDevice;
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
        {mainQueueHook([](EventTapEngine& e) { e.windowSessionChanged(C::windowManagement); }),
         mainQueueHook([](EventTapEngine& e) { e.windowSessionChanged(C::windowDrag); }),
         mainQueueHook([](EventTapEngine& e) { e.windowSessionChanged(C::windowResize); })});
  }
  if (ports_.actions != nullptr) {
    std::weak_ptr<EventTapEngine*> weak = self_;
    platform::DispatchQueue* queue = &main_;
    ports_.actions->setMouseHoldEndedObserver([weak, queue](const Uuid& id) {
      queue->async([weak, id] {
        auto strong = weak.lock();
        if (strong && *strong != nullptr) (*strong)->mouseHoldEnded(id);
      });
    });
  }
}

EventTapEngine::~EventTapEngine() {
  *self_ = nullptr;
  if (ports_.windows != nullptr) ports_.windows->setTrackingObservers({});
  if (ports_.actions != nullptr) ports_.actions->setMouseHoldEndedObserver({});
  frontmostSubscription_.cancel();
  for (auto* t : {&tap_, &wheelChordTap_, &pointerMotionTap_}) {
    if (*t) events_.tapInvalidate(**t);
  }
}

// A collaborator's callback never calls into the engine inline: the collaborator may be
// running inside a call the engine made with `lock_` held (a chord firing, a click count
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

// Every tap of the engine goes first at the HID location and holds the engine weakly: a
// callback that outlives the engine passes its event.
std::shared_ptr<platform::EventTap> EventTapEngine::createHeadTap(
    platform::EventMask mask, platform::TapResult (EventTapEngine::*handler)(EventType, Event&)) {
  std::weak_ptr<EventTapEngine*> weak = self_;
  return events_.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                           platform::EventTapOptions::defaultTap, mask,
                           [weak, handler](platform::EventTapProxy, EventType type, Event& event) {
                             auto strong = weak.lock();
                             if (!strong || *strong == nullptr) return TapResult::pass();
                             return ((*strong)->*handler)(type, event);
                           });
}

bool EventTapEngine::createMainTap() {
  auto created = createHeadTap(eventtap_engine::mainTapEventMask(), &EventTapEngine::traceTapEvent);
  if (!created) return false;
  tap_ = std::move(created);
  events_.tapEnable(*tap_, true);
  return true;
}

void EventTapEngine::start() {
  if (tap_) return;
  if (createMainTap()) {
    {
      std::scoped_lock guard(lock_);
      if (wheelChordObservation_.required) {
        if (wheelChordObservation_.isRunning) {
          wheelChordObservation_.isRunning = false;
          removeWheelChordTap();
        }
        wheelChordObservation_.isRunning = installWheelChordTap();
      }
    }
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapStarted, DiagnosticSeverity::notice,
                     std::nullopt, false);
    publishStatus({StatusKind::running, {}});
  } else {
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapCreateFailed, DiagnosticSeverity::warning,
                     std::nullopt, false);
    publishStatus({StatusKind::permissionRequired, {}});
  }
}

void EventTapEngine::stop() {
  {
    std::scoped_lock guard(lock_);
    wheelChordObservation_.required = false;
    if (wheelChordObservation_.isRunning) {
      wheelChordObservation_.isRunning = false;
      removeWheelChordTap();
    }
  }
  if (ports_.actions != nullptr) ports_.actions->invalidateWindowSwitchResults();
  if (ports_.windows != nullptr) {
    ports_.windows->finishDrag();
    ports_.windows->finishResize();
    ports_.windows->cancelSession();
  }
  if (ports_.backgroundClicks != nullptr) ports_.backgroundClicks->cancelPendingClick();
  if (ports_.actions != nullptr) {
    ports_.actions->stopActionLoop();
    ports_.actions->releaseClickLock();
  }
  releaseAllMouseHolds();
  {
    std::scoped_lock guard(sequenceHoldLock_);
    activeSequenceHolds_.clear();
  }
  if (ports_.actions != nullptr) {
    ports_.actions->cancelAllActionSequences();
    ports_.actions->releaseAllMouseHolds();
  }
  resetScrollState();
  consumesEscapeKeyUp_ = false;
  bool motionScrollWasRunning = false;
  std::optional<ActiveCanvasPan> pan;
  {
    std::scoped_lock guard(motionLock_);
    pointerMotion_.demand = {};
    if (pointerMotion_.isRunning) {
      pointerMotion_.isRunning = false;
      pausePointerMotionTap();
    }
    removePointerMotionTap();
  }
  {
    std::scoped_lock guard(lock_);
    motionScrollWasRunning = activeMotionScroll_.has_value();
    activeMotionScroll_.reset();
    pan = activeCanvasPan_;
    activeCanvasPan_.reset();
    endPointerAndWheelGesturesLocked();
  }
  if (motionScrollWasRunning && onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  if (pan && pan->hasStartedDragging && ports_.actions != nullptr) {
    ports_.actions->endCanvasPan(pan->strategy, currentPointerLocation());
  }
  {
    std::scoped_lock guard(lock_);
    stateMachine_ = ChordStateMachine();
    updateWheelChordObservationLocked();
    cancelPendingButtonGesturesLocked();
    provisionalWindowPanel_.reset();
    observedButtonSources_.reset();
    quartzButtonSources_.clear();
    unattributedButtonDowns_.clear();
    unattributedActionSources_.clear();
    consumedButtons_.reset();
    wheelActionTriggerGate_.reset();
    lastWheelInputTime_.clear();
    observedWheelSource_.reset();
    pendingTiltNativeScrolls_.clear();
  }
  if (tap_) {
    events_.tapEnable(*tap_, false);
    events_.tapInvalidate(*tap_);
    tap_.reset();
    publishStatus({StatusKind::stopped, {}});
  }
}

void EventTapEngine::reinstallTap() {
  if (!tap_) return;
  auto old = tap_;
  if (!createMainTap()) {
    tap_ = old;
    return;
  }
  events_.tapEnable(*old, false);
  events_.tapInvalidate(*old);
  std::scoped_lock guard(lock_);
  if (wheelChordObservation_.required) {
    if (wheelChordObservation_.isRunning) {
      wheelChordObservation_.isRunning = false;
      removeWheelChordTap();
    }
    wheelChordObservation_.isRunning = installWheelChordTap();
  }
}

// ---------------------------------------------------------------- wheel-chord tap

bool EventTapEngine::installWheelChordTap() {
  if (!tap_) return false;
  auto created = createHeadTap(platform::eventMaskBit(EventType::scrollWheel), &EventTapEngine::handleWheelChordEvent);
  if (!created) return false;
  if (wheelChordTap_) events_.tapInvalidate(*wheelChordTap_);
  wheelChordTap_ = std::move(created);
  events_.tapEnable(*wheelChordTap_, true);
  return true;
}

void EventTapEngine::removeWheelChordTap() {
  if (!wheelChordTap_) return;
  events_.tapEnable(*wheelChordTap_, false);
  events_.tapInvalidate(*wheelChordTap_);
  wheelChordTap_.reset();
}

void EventTapEngine::updateWheelChordObservationLocked() {
  std::optional<WheelChordLeader> leader;
  if (const auto& p = stateMachine_.pending()) leader = WheelChordLeader{p->button, p->modifiers, p->deviceID};
  if (leader == observedWheelChordLeader_) return;
  observedWheelChordLeader_ = leader;
  if (!leader) {
    if (wheelChordObservation_.required) {
      wheelChordObservation_.required = false;
      if (wheelChordObservation_.isRunning) {
        wheelChordObservation_.isRunning = false;
        removeWheelChordTap();
      }
    }
    return;
  }
  bool needed = false;
  if (leader->deviceID && std::find(connectedDeviceIDs_.begin(), connectedDeviceIDs_.end(), *leader->deviceID) !=
                              connectedDeviceIDs_.end()) {
    for (const auto& m : resolvedMappings_) {
      if (m.trigger.sourceButton == leader->button && m.trigger.modifiers == leader->modifiers &&
          m.trigger.chordButton && wheel_direction::directionForControlID(*m.trigger.chordButton)) {
        needed = true;
        break;
      }
    }
  }
  if (needed == wheelChordObservation_.required) return;
  wheelChordObservation_.required = needed;
  if (needed) {
    wheelChordObservation_.isRunning = installWheelChordTap();
  } else if (wheelChordObservation_.isRunning) {
    wheelChordObservation_.isRunning = false;
    removeWheelChordTap();
  }
}

// The wheel-chord tap, newer than the main tap, sees a held leader's wheel chords first: it runs
// the main routine on them and posts what comes out as the program's own event.
TapResult EventTapEngine::handleWheelChordEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) return traceTapEvent(type, event);
  if (type != EventType::scrollWheel) return TapResult::pass();
  if (ports_.macroCapture != nullptr && ports_.macroCapture->isCaptureActive()) return TapResult::pass();
  if (event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker) {
    return TapResult::pass();
  }
  const auto deltas = discreteWheelDeltas(event);
  if (!deltas) return TapResult::pass();
  const auto [vertical, horizontal] = *deltas;
  const bool inverted = vertical != 0 && std::abs(vertical) >= std::abs(horizontal) &&
                        isScrollDirectionInvertedFromDevice && isScrollDirectionInvertedFromDevice(event);
  {
    std::scoped_lock guard(lock_);
    const double now = host_.clock().uptime();
    const auto hint = observedHorizontalSourceLocked(now);
    auto direction = wheel_direction::resolve(vertical, horizontal,
                                              hint ? std::optional<WheelInputDirection>(hint->second) : std::nullopt);
    if (!direction) return TapResult::pass();
    if (inverted) {
      direction = *direction == WheelInputDirection::verticalUp ? WheelInputDirection::verticalDown
                  : *direction == WheelInputDirection::verticalDown ? WheelInputDirection::verticalUp
                                                                     : *direction;
    }
    std::optional<std::string> device;
    wheelSourceDeviceIDLocked(*direction, false, now, device);
    if (!device) return TapResult::pass();
    ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
    removeHeldCommandLocked(modifiers, *device);
    const WheelInputDirection mapped = calibratedWheelDirectionLocked(*direction, *device);
    const auto& pending = stateMachine_.pending();
    if (!pending || pending->deviceID != device || pending->modifiers != modifiers) return TapResult::pass();
    const MouseTrigger chord(pending->button, modifiers, controlID(mapped), ButtonPressKind::single);
    if (std::none_of(resolvedMappings_.begin(), resolvedMappings_.end(),
                     [&](const MouseMapping& m) { return m.trigger == chord; })) {
      return TapResult::pass();
    }
  }
  TapResult result = handleTapEvent(type, event);
  if (result.swallows()) return result;
  Event& out = result.replaces() ? result.replacement() : event;
  std::optional<Event> copy = events_.createCopy(out);
  if (copy) {
    copy->setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
    if (ports_.actions != nullptr && ports_.actions->repostScrollEvent(*copy)) return TapResult::swallow();
  }
  // No copy, or no one to post it: the scroll goes on marked rather than being lost.
  out.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  return result;
}

// ---------------------------------------------------------------- pointer-motion tap

bool EventTapEngine::installPointerMotionTap() {
  if (pointerMotionTap_) {
    events_.tapEnable(*pointerMotionTap_, true);
    return true;
  }
  auto created = createHeadTap(platform::eventMaskBit(EventType::mouseMoved), &EventTapEngine::handlePointerMotionEvent);
  if (!created) {
    recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapCreateFailed, DiagnosticSeverity::warning,
                     std::nullopt, false);
    return false;
  }
  pointerMotionTap_ = std::move(created);
  events_.tapEnable(*pointerMotionTap_, true);
  return true;
}

void EventTapEngine::pausePointerMotionTap() {
  if (pointerMotionTap_) events_.tapEnable(*pointerMotionTap_, false);
}

void EventTapEngine::removePointerMotionTap() {
  if (!pointerMotionTap_) return;
  events_.tapEnable(*pointerMotionTap_, false);
  events_.tapInvalidate(*pointerMotionTap_);
  pointerMotionTap_.reset();
}

TapResult EventTapEngine::handlePointerMotionEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) {
    std::scoped_lock guard(motionLock_);
    if (pointerMotion_.isRunning && pointerMotionTap_) events_.tapEnable(*pointerMotionTap_, true);
    return TapResult::pass();
  }
  return handleTapEvent(type, event);
}

bool EventTapEngine::raiseDemand(PointerMotionObservationDemand::Consumer consumer) {
  std::scoped_lock guard(motionLock_);
  if (!pointerMotion_.isRunning) {
    if (!installPointerMotionTap()) return false;
    pointerMotion_.isRunning = true;
  }
  pointerMotion_.demand.setActive(true, consumer);
  return true;
}

void EventTapEngine::dropDemand(PointerMotionObservationDemand::Consumer consumer) {
  std::scoped_lock guard(motionLock_);
  pointerMotion_.demand.setActive(false, consumer);
  if (!pointerMotion_.demand.isRequired()) {
    pointerMotion_.demand = {};
    if (pointerMotion_.isRunning) {
      pointerMotion_.isRunning = false;
      pausePointerMotionTap();
    }
  }
}

void EventTapEngine::updateDirectionalMotionDemandLocked() {
  auto isWindowAction = [](const MappingAction& a) {
    return a.is<MappingAction::WindowTiling>() || a.is<MappingAction::WindowArrangementAction>() ||
           a.is<MappingAction::WindowManagement>() || a.is<MappingAction::WindowDrag>() ||
           a.is<MappingAction::WindowResize>();
  };
  bool needed = false;
  for (const auto& [key, g] : pendingButtonGestures_) {
    if (!g.isDown) continue;
    for (const auto& [trigger, m] : g.directionalMappings) {
      if (press_kind::isDrag(trigger.pressKind) || isWindowAction(m.action)) needed = true;
    }
    if (auto it = g.mappings.find(ButtonPressKind::single); it != g.mappings.end()) {
      const auto& a = it->second.action;
      if (a.is<MappingAction::WindowDrag>() || a.is<MappingAction::WindowResize>()) needed = true;
      if (const auto* m = a.getIf<MappingAction::Mouse>()) {
        needed = needed || (m->value != MouseOutputAction::clickLock && mouseButtonNumber(m->value));
      }
      if (const auto* c = a.getIf<MappingAction::MouseClick>()) {
        needed = needed || (c->value.action != MouseOutputAction::clickLock && mouseButtonNumber(c->value.action) &&
                            (c->value.method == MouseClickMethod::single || c->value.method == MouseClickMethod::hold));
      }
    }
  }
  if (activeDirectionalDrag_) {
    const auto& m = activeDirectionalDrag_->mapping;
    if (press_kind::isDrag(m.trigger.pressKind) || isWindowAction(m.action)) needed = true;
  }
  using C = PointerMotionObservationDemand::Consumer;
  if (needed) {
    raiseDemand(C::windowDirection);
  } else {
    dropDemand(C::windowDirection);
  }
}

void EventTapEngine::windowSessionChanged(PointerMotionObservationDemand::Consumer consumer) {
  if (ports_.windows == nullptr) return;
  using C = PointerMotionObservationDemand::Consumer;
  bool has = consumer == C::windowManagement ? ports_.windows->hasActionSession()
             : consumer == C::windowDrag     ? ports_.windows->hasDragSession()
                                             : ports_.windows->hasResizeSession();
  bool raised = true;
  {
    // The demand is interpretation state: it changes under `lock` like every other consumer's.
    std::scoped_lock guard(lock_);
    if (has) {
      raised = raiseDemand(consumer);
    } else {
      dropDemand(consumer);
    }
  }
  if (!raised) {
    if (consumer == C::windowManagement) ports_.windows->cancelSession();
    if (consumer == C::windowDrag) ports_.windows->finishDrag();
    if (consumer == C::windowResize) ports_.windows->finishResize();
  }
}

void EventTapEngine::mouseHoldEnded(const Uuid& holdID) {
  std::scoped_lock guard(lock_);
  bool emptied = false;
  {
    std::scoped_lock holds(mouseHoldLock_);
    emptied = activeMouseHolds_.erase(holdID) > 0 && activeMouseHolds_.empty();
  }
  if (emptied) dropDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold);
}

bool EventTapEngine::isPointerMotionObserved() const {
  std::scoped_lock guard(motionLock_);
  return pointerMotion_.isRunning;
}

std::set<PointerMotionObservationDemand::Consumer> EventTapEngine::pointerMotionConsumers() const {
  std::scoped_lock guard(motionLock_);
  return pointerMotion_.demand.consumers;
}

size_t EventTapEngine::activeMouseHoldCount() const {
  std::scoped_lock guard(mouseHoldLock_);
  return activeMouseHolds_.size();
}

size_t EventTapEngine::activeSequenceHoldCount() const {
  std::scoped_lock guard(sequenceHoldLock_);
  return activeSequenceHolds_.size();
}

bool EventTapEngine::hasCanvasPan() const {
  std::scoped_lock guard(lock_);
  return activeCanvasPan_.has_value();
}

bool EventTapEngine::hasMotionScroll() const {
  std::scoped_lock guard(lock_);
  return activeMotionScroll_.has_value();
}

std::vector<MouseMapping> EventTapEngine::resolvedMappings() const {
  std::scoped_lock guard(lock_);
  return resolvedMappings_;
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

// ---------------------------------------------------------------- dispatch

ModifierSet EventTapEngine::eventModifiers(const Event& event, bool isDown) const {
  ModifierSet m = ModifierSet::fromEventFlags(event.flags());
  if (isDown && !m.contains(ModifierSet::function)) {
    platform::EventFlags combined = events_.flagsState(platform::EventSourceStateID::combinedSessionState);
    platform::EventFlags hid = events_.flagsState(platform::EventSourceStateID::hidSystemState);
    platform::EventFlags current = (combined & ~platform::EventFlag::secondaryFn) | (hid & platform::EventFlag::secondaryFn);
    if ((current & platform::EventFlag::secondaryFn) != 0) m.insert(ModifierSet::function);
  }
  return m;
}

double EventTapEngine::eventTime(const Event& event) const {
  return buttonClock_.uptime(event.timestamp(), host_.clock().uptime());
}

// Where a release goes when no fresh event can tell the pointer: the last location any event
// showed, never the origin.
Point EventTapEngine::currentPointerLocation() const {
  if (auto e = events_.createEvent(nullptr)) return e->location();
  return lastPointerLocation_;
}

std::optional<MouseClickTrace::Context> EventTapEngine::currentTraceContext() const {
  return clickTrace_ != nullptr && capturesDiagnostics() ? clickTrace_->currentContext() : std::nullopt;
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
            result.swallows()                                         ? Outcome::consumed
            : result.passes() || result.replacement().type() == type ? Outcome::passed
                                                                      : Outcome::transformed);
  clickTrace_->setCurrentContext(kept);
  return result;
}

TapResult EventTapEngine::handleTapEvent(EventType type, Event& event) {
  if (platform::isTapDisabled(type)) return recoverFromDisabledTap(event);
  if (event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker) {
    if (clickTrace_ != nullptr) {
      traceStep(currentTraceContext(), MouseClickTraceDetail::Layer::engine,
                MouseClickTraceDetail::Outcome::syntheticBypass);
    }
    return TapResult::pass();
  }
  if (eventtap_engine::isPointerType(type) || eventtap_engine::isButtonType(type)) lastPointerLocation_ = event.location();
  if (onShadowInput) emitShadowInput(type, event);
  if (ports_.macroCapture != nullptr && ports_.macroCapture->isCaptureActive()) {
    traceStep(currentTraceContext(), MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::recorderBypass);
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
    sources.emplace(*this);
    int button = static_cast<int>(event.integerField(EventField::mouseEventButtonNumber)) + 1;
    bool down = eventtap_engine::isDownType(type);
    std::scoped_lock guard(lock_);
    // A new press ends the momentum of a pointer pan.
    if (down && !activeDirectionalDrag_ && pointerPanAnimator_) pointerPanAnimator_->stop();
    attributeButtonEventLocked(button, down, host_.clock().uptime(), (*sources)->attributed);
    attributedRef = &(*sources)->attributed;
    if (down) {
      actionSourceRef = attributedRef;
    } else if (auto it = unattributedActionSources_.find(button); it != unattributedActionSources_.end()) {
      assignDevice((*sources)->actionSource, &it->second);
      actionSourceRef = &(*sources)->actionSource;
      unattributedActionSources_.erase(it);
    } else {
      actionSourceRef = attributedRef;
    }
  }
  const std::optional<std::string>& attributed = *attributedRef;
  const std::optional<std::string>& actionSource = *actionSourceRef;

  if (ports_.windows != nullptr) {
    using Layer = MouseClickTraceDetail::Layer;
    static constexpr Layer kLayers[] = {Layer::windowResize, Layer::windowDrag, Layer::windowActions};
    for (int step = 0; step < 3; ++step) {
      WindowSessionAnswer answer = step == 0   ? ports_.windows->resizeHandleEvent(type, event)
                                   : step == 1 ? ports_.windows->dragHandleEvent(type, event)
                                               : ports_.windows->actionUpdateSession(type, event, actionSource);
      if (answer == WindowSessionAnswer::notHandled) continue;
      const bool swallows = answer == WindowSessionAnswer::swallow;
      if (eventtap_engine::isButtonType(type)) {
        traceStep(currentTraceContext(), kLayers[step],
                  swallows ? MouseClickTraceDetail::Outcome::consumed : MouseClickTraceDetail::Outcome::passed);
      }
      return swallows ? TapResult::swallow() : TapResult::pass();
    }
  }

  if (eventtap_engine::isPointerType(type)) {
    if (ports_.backgroundClicks != nullptr && ports_.backgroundClicks->handleMouseEvent(type, event)) {
      return TapResult::swallow();
    }
    if (continueDirectionalDrag(type, event)) return TapResult::swallow();
    if (forwardMouseHoldDrag(type, event)) return TapResult::swallow();
    ButtonGestureHandling h = handlePointerDrag(type, event);
    switch (h.kind) {
      case ButtonGestureHandling::Kind::execute:
        executeMapping(*h.mapping, h.activationButtons, h.sourceDeviceID, false, event.location(), false);
        return TapResult::swallow();
      case ButtonGestureHandling::Kind::notHandled:
        return handleCanvasPanAndMotionScroll(event);
      case ButtonGestureHandling::Kind::passThrough:
        return TapResult::pass();
      case ButtonGestureHandling::Kind::consume:
        return TapResult::swallow();
    }
  }
  if (type == EventType::keyDown || type == EventType::keyUp) return handleEscapeKey(type, event);
  if (type == EventType::flagsChanged) {
    // Other modifiers end the running modifier-wheel zoom preset's animation.
    bool cancels = false;
    {
      std::scoped_lock guard(lock_);
      if (activeWheelPresetModifiers_ && *activeWheelPresetModifiers_ != ModifierSet::fromEventFlags(event.flags())) {
        activeWheelPresetModifiers_.reset();
        cancels = true;
      }
    }
    if (cancels && ports_.actions != nullptr) ports_.actions->cancelScrollAnimation();
    return TapResult::pass();
  }
  if (type == EventType::scrollWheel) return handleScrollWheel(event);
  if (ports_.backgroundClicks != nullptr && ports_.backgroundClicks->handleMouseEvent(type, event)) {
    return TapResult::swallow();
  }
  std::optional<EventSources> unused;
  return handleButtonPath(type, event, attributed, actionSource, sources ? **sources : unused.emplace());
}

TapResult EventTapEngine::recoverFromDisabledTap(Event&) {
  recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapDisabled, DiagnosticSeverity::warning,
                   std::nullopt, false);
  if (ports_.backgroundClicks != nullptr) ports_.backgroundClicks->cancelPendingClick();
  if (ports_.windows != nullptr) {
    ports_.windows->finishDrag();
    ports_.windows->finishResize();
    ports_.windows->cancelSession();
  }
  cancelCanvasPan();
  endMotionScroll();
  {
    std::scoped_lock guard(lock_);
    endPointerAndWheelGesturesLocked();
    clearButtonGestureStateLocked();
  }
  releaseAllMouseHolds();
  {
    std::scoped_lock guard(sequenceHoldLock_);
    activeSequenceHolds_.clear();
  }
  if (ports_.actions != nullptr) ports_.actions->cancelAllActionSequences();
  resetScrollState();
  consumesEscapeKeyUp_ = false;
  if (tap_) events_.tapEnable(*tap_, true);
  DiagnosticEventDetail detail;
  detail.isRecovered = true;
  recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapRecovered, DiagnosticSeverity::notice,
                   std::nullopt, false, detail);
  publishStatus({StatusKind::running, {}});
  return TapResult::pass();
}

TapResult EventTapEngine::handleEscapeKey(EventType type, Event& event) {
  if (event.integerField(EventField::keyboardEventKeycode) != 53) return TapResult::pass();
  if (type == EventType::keyUp) {
    if (consumesEscapeKeyUp_) {
      consumesEscapeKeyUp_ = false;
      return TapResult::swallow();
    }
    return TapResult::pass();
  }
  if (consumesEscapeKeyUp_) return TapResult::swallow();
  bool ended = false;
  if (ports_.windows != nullptr) ended = ports_.windows->finishResize() || ended;
  {
    std::scoped_lock guard(lock_);
    if (activeDirectionalDrag_) {
      ended = true;
      endPointerAndWheelGesturesLocked();
    }
  }
  if (ports_.windows != nullptr) {
    ended = ports_.windows->finishDrag() || ended;
    ended = ports_.windows->cancelSession() || ended;
  }
  ended = endMotionScroll() || ended;
  ended = cancelCanvasPan() || ended;
  if (ports_.actions != nullptr) {
    ended = ports_.actions->cancelAllActionSequences() || ended;
    ended = ports_.actions->stopActionLoop() || ended;
  }
  if (!ended) return TapResult::pass();
  {
    std::scoped_lock guard(lock_);
    endPointerAndWheelGesturesLocked();
    clearButtonGestureStateLocked();
  }
  consumesEscapeKeyUp_ = true;
  return TapResult::swallow();
}

}  // namespace corvane
