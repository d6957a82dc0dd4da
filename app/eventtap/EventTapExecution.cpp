// Running fired mappings: window sessions, held button outputs and while-held sequences that
// last as long as their buttons, motion scroll and canvas pan sessions, and the pointer path
// that feeds drags, holds, pans and motion scrolls.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/eventtap/EventTapEngine.h"
#include "app/eventtap/EventTapHeldActions.h"
#include "app/system/KestrelTouch.h"
#include "core/input/KestrelAnimations.h"
#include "core/input/MouseGestureSlots.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

namespace eventtap_execution {

using eventtap_held::isWhileHeldSequence;
using eventtap_held::mouseHoldSpec;

int buttonOfDrag(EventType type, const Event& event) {
  switch (type) {
    case EventType::leftMouseDragged:
      return 1;
    case EventType::rightMouseDragged:
      return 2;
    case EventType::otherMouseDragged:
      return static_cast<int>(event.integerField(EventField::mouseEventButtonNumber)) + 1;
    default:
      return 0;
  }
}

}  // namespace eventtap_execution

// ---------------------------------------------------------------- execution

void EventTapEngine::executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                                    const std::string& sourceDeviceID, bool isProvisional, Point point,
                                    bool usesCurrentPointer, const EventTapActionPort::WindowCapture& windowCapture) {
  executeMappingFrom(mapping, activationButtons, sourceDeviceID, nullptr, isProvisional, point, usesCurrentPointer,
                     windowCapture);
}

void EventTapEngine::executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                                    const std::optional<std::string>& sourceDeviceID, bool isProvisional, Point point,
                                    bool usesCurrentPointer, const EventTapActionPort::WindowCapture& windowCapture) {
  executeMappingFrom(mapping, activationButtons, *sourceDeviceID, &sourceDeviceID, isProvisional, point,
                     usesCurrentPointer, windowCapture);
}

void EventTapEngine::executeMappingFrom(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                                        const std::string& sourceDeviceID,
                                        const std::optional<std::string>* sourceAsOptional, bool isProvisional,
                                        Point point, bool usesCurrentPointer,
                                        const EventTapActionPort::WindowCapture& windowCapture) {
  using namespace eventtap_execution;
  if (mappingDispatcher) {
    mappingDispatcher(mapping, sourceDeviceID);
    return;
  }
  const MappingAction& action = mapping.action;
  if (action.is<MappingAction::WindowResize>()) {
    if (ports_.windows == nullptr) return;
    ports_.windows->finishDrag();
    ports_.windows->cancelSession();
    ports_.windows->beginResize(activationButtons, sourceDeviceID, mapping.trigger.modifiers.eventFlags(),
                                currentPointerLocation());
    return;
  }
  if (action.is<MappingAction::WindowDrag>()) {
    if (ports_.windows == nullptr) return;
    ports_.windows->finishResize();
    ports_.windows->beginDrag(activationButtons, sourceDeviceID, currentPointerLocation());
    return;
  }
  if (action.is<MappingAction::WindowManagement>()) {
    if (ports_.windows == nullptr) return;
    ports_.windows->finishResize();
    ports_.windows->finishDrag();
    Point anchor = usesCurrentPointer ? currentPointerLocation() : point;
    ports_.windows->beginSession(mapping.trigger.sourceButton, sourceDeviceID, isProvisional, anchor);
    return;
  }
  if (isWhileHeldSequence(action)) {
    {
      std::scoped_lock guard(sequenceHoldLock_);
      if (activeSequenceHolds_.contains(mapping.id)) return;
      activeSequenceHolds_[mapping.id] = ActiveSequenceHold{mapping.id, activationButtons, sourceDeviceID};
    }
    if (ports_.actions != nullptr) ports_.actions->perform(mapping, sourceDeviceID);
    return;
  }
  if (auto spec = mouseHoldSpec(action)) {
    Uuid id;
    {
      std::scoped_lock guard(mouseHoldLock_);
      for (const auto& [holdID, hold] : activeMouseHolds_) {
        if (hold.sourceDeviceID == sourceDeviceID && hold.activationButtons == activationButtons) return;
      }
      if (!raiseDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold)) {
        id = Uuid();
      } else {
        id = Uuid::random();
        activeMouseHolds_[id] = ActiveMouseHold{id, activationButtons, sourceDeviceID};
      }
    }
    if (ports_.actions == nullptr) return;
    if (id == Uuid()) {
      ports_.actions->perform(mapping, sourceDeviceID);
    } else {
      ports_.actions->beginMouseHold(*spec, id);
    }
    return;
  }
  if (sourceAsOptional != nullptr) {
    performFiredMapping(mapping, *sourceAsOptional, windowCapture);
  } else {
    performFiredMapping(mapping, sourceDeviceID, windowCapture);
  }
}

void EventTapEngine::performReleasedMapping(const MouseMapping& mapping,
                                            const std::optional<std::string>& sourceDeviceID,
                                            const EventTapActionPort::WindowCapture& windowCapture) {
  using namespace eventtap_execution;
  MouseMapping adapted = mapping;
  if (auto spec = mouseHoldSpec(mapping.action)) {
    adapted.action = MappingAction::mouseClick(
        MouseClickSpec::make(spec->action, MouseClickMethod::single, spec->modifiers, spec->characterKey));
  } else if (isWhileHeldSequence(mapping.action)) {
    ActionSequenceSpec once = mapping.action.getIf<MappingAction::RepeatedActionSequence>()->value;
    once.repeatCount = 1;
    once.executionMode = ActionSequenceExecutionMode::count;
    adapted.action = MappingAction::repeatedActionSequence(once);
  } else if (mapping.action.is<MappingAction::WindowManagement>() || mapping.action.is<MappingAction::WindowDrag>() ||
             mapping.action.is<MappingAction::WindowResize>()) {
    return;
  }
  performFiredMapping(adapted, sourceDeviceID, windowCapture);
}

void EventTapEngine::beginMotionScrollLocked(const ScrollSpec& spec, const std::set<int64_t>& activationButtons,
                                             const std::string& sourceDeviceID, bool startsLatched,
                                             DeferredWork& after) {
  if (!raiseDemand(PointerMotionObservationDemand::Consumer::motionScroll)) return;
  activeMotionScroll_ = ActiveMotionScroll{MotionScrollActivation::make(activationButtons, startsLatched), spec,
                                           sourceDeviceID, {}, lastPointerLocation_};
  after.add([this, behavior = spec.behavior] {
    if (onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::began(behavior));
  });
}

void EventTapEngine::setMotionScrollLocked(std::optional<ActiveMotionScroll> scroll) {
  activeMotionScroll_ = std::move(scroll);
  if (!activeMotionScroll_) dropDemand(PointerMotionObservationDemand::Consumer::motionScroll);
}

void EventTapEngine::beginCanvasPanLocked(const std::set<int64_t>& buttons, const std::string& deviceID,
                                          const Uuid& mappingID, Point location) {
  if (!raiseDemand(PointerMotionObservationDemand::Consumer::canvasPan)) return;
  ActiveCanvasPan pan;
  pan.activation = CanvasPanActivation::make(buttons);
  pan.strategy = canvasPanStrategy(currentBundleID_);
  pan.sourceDeviceID = deviceID;
  pan.mappingID = mappingID;
  pan.startLocation = location;
  pan.lastLocation = location;
  activeCanvasPan_ = pan;
}

void EventTapEngine::setCanvasPanLocked(std::optional<ActiveCanvasPan> pan) {
  activeCanvasPan_ = std::move(pan);
  if (!activeCanvasPan_) dropDemand(PointerMotionObservationDemand::Consumer::canvasPan);
}

bool EventTapEngine::endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after) {
  if (!deviceID || !activeMotionScroll_ || activeMotionScroll_->sourceDeviceID != *deviceID ||
      !activeMotionScroll_->activation.isLatched()) {
    return false;
  }
  setMotionScrollLocked(std::nullopt);
  after.add([this] {
    if (onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  });
  return true;
}

void EventTapEngine::releaseMotionScrollLocked(int button, const std::optional<std::string>& deviceID,
                                               DeferredWork& after) {
  if (!activeMotionScroll_ || !deviceID || *deviceID != activeMotionScroll_->sourceDeviceID ||
      !activeMotionScroll_->activation.activationButtons.contains(button)) {
    return;
  }
  if (activeMotionScroll_->activation.release(button) == MotionScrollReleaseOutcome::ended) {
    setMotionScrollLocked(std::nullopt);
    after.add([this] {
      if (onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
    });
  }
}

void EventTapEngine::releaseCanvasPanLocked(int button, const std::optional<std::string>& deviceID, Point location,
                                            DeferredWork& after) {
  if (!activeCanvasPan_ || !deviceID || *deviceID != activeCanvasPan_->sourceDeviceID ||
      !activeCanvasPan_->activation.activationButtons.contains(button)) {
    return;
  }
  if (activeCanvasPan_->activation.release(button) == CanvasPanReleaseOutcome::ended) {
    ActiveCanvasPan ended = *activeCanvasPan_;
    setCanvasPanLocked(std::nullopt);
    if (ended.hasStartedDragging && ports_.actions != nullptr) {
      after.add([this, ended, location] { ports_.actions->endCanvasPan(ended.strategy, location); });
    }
  }
}

bool EventTapEngine::endMotionScroll() {
  bool was = false;
  {
    std::scoped_lock guard(lock_);
    was = activeMotionScroll_.has_value();
    setMotionScrollLocked(std::nullopt);
  }
  if (was && onMotionScrollFeedback) onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  return was;
}

bool EventTapEngine::cancelCanvasPan() {
  std::optional<ActiveCanvasPan> pan;
  {
    std::scoped_lock guard(lock_);
    pan = activeCanvasPan_;
    setCanvasPanLocked(std::nullopt);
  }
  // The release always goes out: a missing one would leave Space or a button down system-wide.
  if (pan && pan->hasStartedDragging && ports_.actions != nullptr) {
    Point at = pan->lastLocation;
    if (auto e = events_.createEvent(nullptr)) at = e->location();
    ports_.actions->endCanvasPan(pan->strategy, at);
  }
  return pan.has_value();
}

void EventTapEngine::releaseMouseHolds(const std::function<bool(const ActiveMouseHold&)>& select) {
  std::vector<Uuid> removed;
  bool empty = false;
  {
    std::scoped_lock guard(mouseHoldLock_);
    for (auto it = activeMouseHolds_.begin(); it != activeMouseHolds_.end();) {
      if (select(it->second)) {
        removed.push_back(it->first);
        it = activeMouseHolds_.erase(it);
      } else {
        ++it;
      }
    }
    empty = activeMouseHolds_.empty();
    if (empty && !removed.empty()) dropDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold);
  }
  if (ports_.actions == nullptr) return;
  for (const auto& id : removed) ports_.actions->releaseMouseHold(id);
}

void EventTapEngine::endSequenceHolds(const std::function<bool(const ActiveSequenceHold&)>& select) {
  std::vector<Uuid> removed;
  {
    std::scoped_lock guard(sequenceHoldLock_);
    for (auto it = activeSequenceHolds_.begin(); it != activeSequenceHolds_.end();) {
      if (select(it->second)) {
        removed.push_back(it->first);
        it = activeSequenceHolds_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (ports_.actions == nullptr) return;
  for (const auto& id : removed) ports_.actions->endHeldActionSequence(id);
}

void EventTapEngine::releaseMouseHoldsForButton(int button, const std::optional<std::string>& deviceID) {
  if (!deviceID) return;
  releaseMouseHolds([&](const ActiveMouseHold& h) {
    return h.sourceDeviceID == *deviceID && h.activationButtons.contains(button);
  });
}

void EventTapEngine::endSequenceHoldsForButton(int button, const std::optional<std::string>& deviceID) {
  if (!deviceID) return;
  endSequenceHolds([&](const ActiveSequenceHold& h) {
    return h.sourceDeviceID == *deviceID && h.activationButtons.contains(button);
  });
}

void EventTapEngine::releaseAllMouseHolds() {
  releaseMouseHolds([](const ActiveMouseHold&) { return true; });
}

void EventTapEngine::cancelActiveGestures() {
  if (ports_.windows != nullptr) {
    ports_.windows->finishDrag();
    ports_.windows->finishResize();
    ports_.windows->cancelSession();
  }
  endMotionScroll();
  cancelCanvasPan();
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
  if (ports_.actions != nullptr) {
    ports_.actions->cancelAllActionSequences();
    ports_.actions->stopActionLoop();
  }
}

// ---------------------------------------------------------------- pointer path

namespace eventtap_execution {

bool isSwitcherStep(const MappingAction& a) {
  const auto* s = a.getIf<MappingAction::ApplicationSwitcher>();
  return s != nullptr && (s->value == ApplicationSwitcherAction::nextApplication ||
                          s->value == ApplicationSwitcherAction::previousApplication);
}

}  // namespace eventtap_execution

bool EventTapEngine::continueDirectionalDrag(EventType type, const Event& event) {
  using namespace eventtap_execution;
  std::optional<MouseMapping> step;
  Uuid session;
  std::string device;
  {
    std::scoped_lock guard(lock_);
    if (!activeDirectionalDrag_) return false;
    ActiveDirectionalDrag& drag = *activeDirectionalDrag_;
    int button = buttonOfDrag(type, event);
    if (type == EventType::mouseMoved) button = drag.button;
    if (button != drag.button) return false;
    const MappingAction& action = drag.mapping.action;
    const auto repeatKind = pointerGestureRepeatKind(action);
    if (!drag.dockMotion && !drag.continuous && !drag.stepping && !repeatKind) return true;
    double dx = static_cast<double>(event.integerField(EventField::mouseEventDeltaX));
    double dy = static_cast<double>(event.integerField(EventField::mouseEventDeltaY));
    if (dx == 0 && dy == 0) {
      dx = event.location().x - drag.lastLocation.x;
      dy = event.location().y - drag.lastLocation.y;
    }
    drag.lastLocation = event.location();
    if (drag.dockMotion || drag.continuous) {
      applyDirectionalDragMotionLocked(drag, kPhaseChanged, dx, dy);
      if (!nativeGestureObserver && !mappingDispatcher && gesturePointerFreeze_) gesturePointerFreeze_->hold();
      return true;
    }
    const ButtonPressKind kind = drag.mapping.trigger.pressKind;
    if (kind == ButtonPressKind::dragAny) return true;
    ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
    if (isSwitcherStep(action) && !drag.mapping.trigger.modifiers.contains(ModifierSet::command)) {
      modifiers.remove(ModifierSet::command);
    }
    if (modifiers != drag.mapping.trigger.modifiers) {
      endPointerAndWheelGesturesLocked();
      return true;
    }
    const bool horizontal = kind == ButtonPressKind::dragLeft || kind == ButtonPressKind::dragRight;
    const double distance = horizontal ? dx : dy;
    ButtonPressKind direction = horizontal ? (dx < 0 ? ButtonPressKind::dragLeft : ButtonPressKind::dragRight)
                                           : (dy < 0 ? ButtonPressKind::dragUp : ButtonPressKind::dragDown);
    auto it = drag.directionalMappings.find(direction);
    std::optional<PointerGestureRepeatKind> stepKind;
    if (it != drag.directionalMappings.end()) stepKind = pointerGestureRepeatKind(it->second.action);
    if (isSwitcherStep(action) || (it != drag.directionalMappings.end() && isSwitcherStep(it->second.action))) {
      stepKind = PointerGestureRepeatKind::navigation;
    }
    if (!stepKind || (it != drag.directionalMappings.end() && isSwitcherStep(it->second.action) != isSwitcherStep(action))) {
      drag.steps.discardTravel();
      return true;
    }
    if (drag.steps.consume(distance, *stepKind, host_.clock().uptime())) {
      if (isSwitcherStep(it->second.action)) {
        if (ports_.actions != nullptr) ports_.actions->stepApplicationSwitcher(it->second.action, kPhaseChanged);
      } else {
        step = it->second;
        session = drag.sessionID;
        device = drag.sourceDeviceID;
      }
    }
  }
  if (step) {
    // Runs later on the main queue, and only while the same drag is still going.
    std::weak_ptr<EventTapEngine*> weak = self_;
    main_.async([weak, session, device, mapping = *step] {
      auto strong = weak.lock();
      if (!strong || *strong == nullptr) return;
      EventTapEngine& engine = **strong;
      {
        std::scoped_lock guard(engine.lock_);
        if (!engine.activeDirectionalDrag_ || engine.activeDirectionalDrag_->sessionID != session) return;
      }
      engine.performFiredMapping(mapping, device);
    });
  }
  return true;
}

bool EventTapEngine::forwardMouseHoldDrag(EventType type, const Event& event) {
  int button = eventtap_execution::buttonOfDrag(type, event);
  std::vector<Uuid> ids;
  {
    std::scoped_lock guard(mouseHoldLock_);
    for (const auto& [id, hold] : activeMouseHolds_) {
      if (type == EventType::mouseMoved || hold.activationButtons.contains(button)) ids.push_back(id);
    }
  }
  if (ports_.actions != nullptr) {
    for (const auto& id : ids) ports_.actions->dragMouseHold(id, event.location());
  }
  return !ids.empty();
}

EventTapEngine::ButtonGestureHandling EventTapEngine::handlePointerDrag(EventType type, const Event& event) {
  using namespace eventtap_execution;
  std::unique_lock guard(lock_);
  int button = buttonOfDrag(type, event);
  if (type == EventType::mouseMoved) {
    const PendingButtonGesture* only = nullptr;
    int count = 0;
    for (const auto& [key, g] : pendingButtonGestures_) {
      if (!g.isDown) continue;
      auto single = g.mappings.find(ButtonPressKind::single);
      bool holdable = single != g.mappings.end() &&
                      (single->second.action.is<MappingAction::WindowDrag>() ||
                       single->second.action.is<MappingAction::WindowResize>() || mouseHoldSpec(single->second.action));
      if (!g.directionalMappings.empty() || holdable) {
        only = &g;
        ++count;
      }
    }
    button = count == 1 ? only->button : 0;
  }
  PendingButtonGesture* gesture = nullptr;
  int found = 0;
  for (auto& [key, g] : pendingButtonGestures_) {
    if (g.isDown && g.button == button) {
      gesture = &g;
      ++found;
    }
  }
  if (found != 1) return ButtonGestureHandling::notHandled();
  // The press waits for its device only as long as a HID edge could still claim it.
  if (!gesture->deviceIsAttributed && host_.clock().uptime() - gesture->downTime <= kAttributionWindow) {
    return ButtonGestureHandling::consume();
  }
  const ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
  std::map<ButtonPressKind, MouseMapping> candidates;
  for (const auto& [trigger, m] : gesture->directionalMappings) {
    if (trigger.modifiers == modifiers) candidates.insert_or_assign(trigger.pressKind, m);
  }
  const double dx = event.location().x - gesture->downLocation.x;
  const double dy = event.location().y - gesture->downLocation.y;
  auto replayClick = [&]() {
    PendingButtonGesture g = *gesture;
    g.cancelWindowCapture();
    if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
    if (g.longPressWorkItem) g.longPressWorkItem->cancel();
    pendingButtonGestures_.erase(g.key());
    updateDirectionalMotionDemandLocked();
    if (const auto& p = stateMachine_.pending(); p && p->button == g.button) stateMachine_ = ChordStateMachine();
    updateWheelChordObservationLocked();
    guard.unlock();
    if (ports_.actions != nullptr) ports_.actions->postMouseButtonDown(g.button, g.downLocation);
    return ButtonGestureHandling::passThrough();
  };
  if (!gesture->deviceIsAttributed) {
    // No HID edge claimed the press in time: it goes back to the system first, then this
    // motion (sent on after it) and everything after it pass, the release included, so the
    // applications see one whole drag and no click after it.
    unattributedButtonDowns_.erase(gesture->button);
    replayClick();
    if (ports_.actions != nullptr) ports_.actions->repostPointerEvent(event);
    return ButtonGestureHandling::consume();
  }
  auto claim = [&](const PendingButtonGesture& g) {
    g.cancelWindowCapture();
    pendingButtonGestures_.erase(g.key());
    updateDirectionalMotionDemandLocked();
    stateMachine_.claimGesture(g.button, modifiers, chordDeviceIDLocked(g.button, g.sourceDeviceID));
    updateWheelChordObservationLocked();
    consumedButtons_.consume(g.button, g.sourceDeviceID);
  };
  if (!candidates.empty()) {
    bool anyWindow = std::any_of(candidates.begin(), candidates.end(), [](const auto& c) {
      const auto& a = c.second.action;
      return a.template is<MappingAction::WindowManagement>() || a.template is<MappingAction::WindowDrag>() ||
             a.template is<MappingAction::WindowResize>() || a.template is<MappingAction::WindowTiling>() ||
             a.template is<MappingAction::WindowArrangementAction>();
    });
    const bool strict = gesture->sharesWheelInput && !candidates.contains(ButtonPressKind::dragAny);
    const double threshold = strict && !anyWindow ? 24 : 8;
    const double big = std::max(std::abs(dx), std::abs(dy));
    if (big < threshold) return ButtonGestureHandling::consume();
    if (strict && std::min(std::abs(dx), std::abs(dy)) * 1.4 > big) return ButtonGestureHandling::consume();
    ButtonPressKind direction = std::abs(dx) >= std::abs(dy)
                                    ? (dx < 0 ? ButtonPressKind::dragLeft : ButtonPressKind::dragRight)
                                    : (dy < 0 ? ButtonPressKind::dragUp : ButtonPressKind::dragDown);
    auto chosen = candidates.find(direction);
    if (chosen == candidates.end()) chosen = candidates.find(ButtonPressKind::dragAny);
    if (chosen == candidates.end()) {
      if (gesture->sharesWheelInput) return ButtonGestureHandling::consume();
      return replayClick();
    }
    PendingButtonGesture g = *gesture;
    if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
    if (g.longPressWorkItem) g.longPressWorkItem->cancel();
    MouseMapping mapping = chosen->second;
    ActiveDirectionalDrag drag;
    drag.sessionID = Uuid::random();
    drag.button = g.button;
    drag.mappingID = mapping.id;
    drag.mapping = mapping;
    drag.sourceDeviceID = g.sourceDeviceID;
    drag.lastLocation = event.location();
    drag.steps = PointerGestureSteps::activatedAt(host_.clock().uptime());
    drag.directionalMappings = candidates;
    drag.continuous = isContinuousPointerGesture(mapping.action);
    drag.stepping = isSwitcherStep(mapping.action) && mapping.trigger.pressKind != ButtonPressKind::dragAny;
    std::map<ButtonPressKind, MappingAction> candidateActions;
    for (const auto& [k, m] : candidates) candidateActions.emplace(k, m.action);
    const MappingAction panAction = mouse_drag_preset::actions(MouseDragPreset::panAndScroll).at(1);
    if (candidateActions.size() == 4 &&
        std::all_of(candidateActions.begin(), candidateActions.end(), [&](const auto& c) { return c.second == panAction; })) {
      drag.usesKestrelPan = true;
      drag.naturalPan = host_.defaults().standard().boolean("com.apple.swipescrolldirection").value_or(true);
    }
    const bool appExpose = appExposeGestureEnabled ? appExposeGestureEnabled() : false;
    if (KestrelDragPolicy::usesNativeSpaceNavigation(candidateActions, mapping.action, appExpose)) {
      beginDockMotionLocked(drag, direction);
    }
    if (activeDirectionalDrag_ && activeDirectionalDrag_->sessionID != drag.sessionID) {
      // A new drag replaces the running one without ending its gesture.
      activeDirectionalDrag_.reset();
    }
    activeDirectionalDrag_ = drag;
    // A one-shot window switch runs with the press's window capture; any other drag drops it.
    const bool oneShot = !drag.dockMotion && !drag.continuous && !drag.stepping;
    EventTapActionPort::WindowCapture windowCapture =
        oneShot && switchesApplicationWindows(mapping.action) ? std::exchange(g.windowCapture, nullptr) : nullptr;
    claim(g);
    if (!oneShot) {
      if (drag.dockMotion || (drag.continuous && mapping.action.is<MappingAction::ConfiguredScroll>())) {
        panOrigin_ = event.location();
        panInvertedFromDevice_ = drag.usesKestrelPan ? std::optional<bool>(drag.naturalPan) : std::nullopt;
        if (!nativeGestureObserver && !mappingDispatcher) gesturePointerFreeze().begin(event.location());
      }
      applyDirectionalDragMotionLocked(*activeDirectionalDrag_, kPhaseBegan, dx, dy);
      return ButtonGestureHandling::consume();
    }
    guard.unlock();
    executeMapping(mapping, {g.button}, g.sourceDeviceID, false, Point{}, true, windowCapture);
    return ButtonGestureHandling::consume();
  }
  std::optional<MouseMapping> held;
  if (modifiers == gesture->modifiers) {
    if (auto s = gesture->mappings.find(ButtonPressKind::single); s != gesture->mappings.end()) {
      const auto& a = s->second.action;
      if (a.is<MappingAction::WindowDrag>() || a.is<MappingAction::WindowResize>() || mouseHoldSpec(a)) held = s->second;
    }
  }
  if (!gesture->directionalMappings.empty() && !held) {
    if (gesture->sharesWheelInput) return ButtonGestureHandling::consume();
    return replayClick();
  }
  if (gesture->longPressReady || gesture->longPressFired) return ButtonGestureHandling::consume();
  if (held) {
    double limit = gesture->sharesWheelInput ? 64 : 9;
    if (dx * dx + dy * dy < limit) return ButtonGestureHandling::consume();
    PendingButtonGesture g = *gesture;
    if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
    if (g.longPressWorkItem) g.longPressWorkItem->cancel();
    claim(g);
    return ButtonGestureHandling::execute(*held, {g.button}, g.sourceDeviceID);
  }
  if (gesture->sharesWheelInput) return ButtonGestureHandling::consume();
  if (gesture->mappings.contains(ButtonPressKind::doubleClick) && std::hypot(dx, dy) < 8) {
    return ButtonGestureHandling::consume();
  }
  return replayClick();
}

TapResult EventTapEngine::handleCanvasPanAndMotionScroll(Event& event) {
  std::unique_lock guard(lock_);
  if (activeCanvasPan_) {
    ActiveCanvasPan& pan = *activeCanvasPan_;
    Point at = event.location();
    CanvasPanStrategy strategy = pan.strategy;
    bool begins = !pan.hasStartedDragging;
    Point start = pan.startLocation;
    pan.hasStartedDragging = true;
    pan.lastLocation = at;
    guard.unlock();
    if (ports_.actions != nullptr) {
      if (begins) ports_.actions->beginCanvasPan(strategy, start);
      ports_.actions->dragCanvasPan(strategy, at);
    }
    return TapResult::swallow();
  }
  if (!activeMotionScroll_) return TapResult::pass();
  ActiveMotionScroll& scroll = *activeMotionScroll_;
  Point at = event.location();
  Point last = scroll.lastLocation.value_or(at);
  scroll.lastLocation = at;
  auto dx = static_cast<int64_t>(std::llround(at.x - last.x));
  auto dy = static_cast<int64_t>(std::llround(at.y - last.y));
  scroll.activation.recordMotion(dx, dy);
  if (!scroll.activation.shouldScroll()) return TapResult::swallow();
  ScrollMotionDelta delta = scroll.accumulator.consume(motionVector(scroll.spec, dx, dy));
  guard.unlock();
  if (!delta.isZero() && ports_.actions != nullptr) {
    ports_.actions->postConfiguredScroll(delta.vertical, delta.horizontal, 0, 0);
  }
  return TapResult::swallow();
}

}  // namespace corvane
