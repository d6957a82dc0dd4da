#include "app/eventtap/EventTapSessions.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "app/eventtap/EventTapRules.h"
#include "core/config/CanvasPan.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

namespace {
// The deltas of a pointer event: how far it moved the pointer.
Point motionOf(const Event& event) {
  return {static_cast<double>(event.integerField(EventField::mouseEventDeltaX)),
          static_cast<double>(event.integerField(EventField::mouseEventDeltaY))};
}
}  // namespace

// ---------------------------------------------------------------- pointer-motion tap

bool EventTapSessions::installPointerMotionTap() {
  if (state_.pointerMotionTap) {
    context_.events.tapEnable(*state_.pointerMotionTap, true);
    return true;
  }
  auto created = context_.createPointerMotionTap ? context_.createPointerMotionTap() : nullptr;
  if (!created) {
    context_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapCreateFailed,
                              DiagnosticSeverity::warning, std::nullopt, false);
    return false;
  }
  state_.pointerMotionTap = std::move(created);
  context_.events.tapEnable(*state_.pointerMotionTap, true);
  return true;
}

void EventTapSessions::pausePointerMotionTap() {
  if (state_.pointerMotionTap) context_.events.tapEnable(*state_.pointerMotionTap, false);
}

void EventTapSessions::removePointerMotionTap() {
  if (!state_.pointerMotionTap) return;
  context_.events.tapEnable(*state_.pointerMotionTap, false);
  context_.events.tapInvalidate(*state_.pointerMotionTap);
  state_.pointerMotionTap.reset();
}

void EventTapSessions::stopPointerMotion() {
  std::scoped_lock guard(state_.motionLock);
  // A later start makes a fresh observation: no consumer, not listening.
  state_.pointerMotion.reset();
  removePointerMotionTap();
}

void EventTapSessions::reenablePointerMotionTap() {
  std::scoped_lock guard(state_.motionLock);
  if (state_.pointerMotion && state_.pointerMotion->isRunning() && state_.pointerMotionTap)
    context_.events.tapEnable(*state_.pointerMotionTap, true);
}

corvane::PointerMotionObservation& EventTapSessions::pointerMotionLocked() {
  if (!state_.pointerMotion) {
    // The tap is paused rather than removed between uses; the engine's stop removes it.
    state_.pointerMotion = std::make_unique<corvane::PointerMotionObservation>(
        [this] { return installPointerMotionTap(); }, [this] { pausePointerMotionTap(); });
  }
  return *state_.pointerMotion;
}

bool EventTapSessions::raiseDemand(PointerMotionObservationDemand::Consumer consumer) {
  std::scoped_lock guard(state_.motionLock);
  return pointerMotionLocked().activate(consumer);
}

void EventTapSessions::dropDemand(PointerMotionObservationDemand::Consumer consumer) {
  std::scoped_lock guard(state_.motionLock);
  pointerMotionLocked().setDemand(consumer);
}

void EventTapSessions::windowSessionChanged(PointerMotionObservationDemand::Consumer consumer) {
  if (context_.ports.windows == nullptr) return;
  using C = PointerMotionObservationDemand::Consumer;
  bool has = consumer == C::windowManagement ? context_.ports.windows->hasActionSession()
             : consumer == C::windowDrag     ? context_.ports.windows->hasDragSession()
                                             : context_.ports.windows->hasResizeSession();
  bool raised = true;
  {
    // The demand is interpretation state: it changes under `lock` like every other consumer's.
    std::scoped_lock guard(shared_.lock);
    if (has) {
      raised = raiseDemand(consumer);
    } else {
      dropDemand(consumer);
    }
  }
  if (!raised) {
    if (consumer == C::windowManagement) context_.ports.windows->cancelSession();
    if (consumer == C::windowDrag) context_.ports.windows->finishDrag();
    if (consumer == C::windowResize) context_.ports.windows->finishResize();
  }
}

void EventTapSessions::mouseHoldEnded(const Uuid& holdID) {
  std::scoped_lock guard(shared_.lock);
  bool emptied = false;
  {
    std::scoped_lock holds(state_.mouseHoldLock);
    emptied = state_.activeMouseHolds.erase(holdID) > 0 && state_.activeMouseHolds.empty();
  }
  if (emptied) dropDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold);
}

void EventTapSessions::beginMotionScrollLocked(const ScrollSpec& spec, const std::set<int64_t>& activationButtons,
                                               const std::string& sourceDeviceID, bool startsLatched,
                                               DeferredWork& after) {
  if (!raiseDemand(PointerMotionObservationDemand::Consumer::motionScroll)) return;
  state_.activeMotionScroll = ActiveMotionScroll{MotionScrollActivation::make(activationButtons, startsLatched),
                                                 spec,
                                                 sourceDeviceID,
                                                 {},
                                                 shared_.lastPointerLocation};
  after.add([this, behavior = spec.behavior] {
    if (context_.hooks.onMotionScrollFeedback)
      context_.hooks.onMotionScrollFeedback(MotionScrollFeedbackEvent::began(behavior));
  });
}

void EventTapSessions::setMotionScrollLocked(std::optional<ActiveMotionScroll> scroll) {
  state_.activeMotionScroll = std::move(scroll);
  if (!state_.activeMotionScroll) dropDemand(PointerMotionObservationDemand::Consumer::motionScroll);
}

void EventTapSessions::beginCanvasPanLocked(const std::set<int64_t>& buttons, const std::string& deviceID,
                                            const Uuid& mappingID, Point location) {
  if (!raiseDemand(PointerMotionObservationDemand::Consumer::canvasPan)) return;
  ActiveCanvasPan pan;
  pan.activation = CanvasPanActivation::make(buttons);
  pan.strategy = canvasPanStrategy(shared_.currentBundleID);
  pan.sourceDeviceID = deviceID;
  pan.mappingID = mappingID;
  pan.startLocation = location;
  pan.lastLocation = location;
  state_.activeCanvasPan = pan;
}

void EventTapSessions::setCanvasPanLocked(std::optional<ActiveCanvasPan> pan) {
  state_.activeCanvasPan = std::move(pan);
  if (!state_.activeCanvasPan) dropDemand(PointerMotionObservationDemand::Consumer::canvasPan);
}

bool EventTapSessions::latchedMotionScrollOfLocked(const std::string& deviceID) const {
  const auto& scroll = state_.activeMotionScroll;
  return scroll && scroll->sourceDeviceID == deviceID && scroll->activation.activationButtons.empty() &&
         scroll->activation.heldButtons.empty() && !scroll->activation.movedWhileHeld;
}

bool EventTapSessions::endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after) {
  if (!deviceID || !state_.activeMotionScroll || state_.activeMotionScroll->sourceDeviceID != *deviceID ||
      !state_.activeMotionScroll->activation.isLatched()) {
    return false;
  }
  setMotionScrollLocked(std::nullopt);
  after.add([this] {
    if (context_.hooks.onMotionScrollFeedback)
      context_.hooks.onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  });
  return true;
}

void EventTapSessions::releaseMotionScrollLocked(int button, const std::optional<std::string>& deviceID,
                                                 DeferredWork& after) {
  if (!state_.activeMotionScroll || !deviceID || *deviceID != state_.activeMotionScroll->sourceDeviceID ||
      !state_.activeMotionScroll->activation.activationButtons.contains(button)) {
    return;
  }
  if (state_.activeMotionScroll->activation.release(button) == MotionScrollReleaseOutcome::ended) {
    setMotionScrollLocked(std::nullopt);
    after.add([this] {
      if (context_.hooks.onMotionScrollFeedback)
        context_.hooks.onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
    });
  }
}

void EventTapSessions::releaseCanvasPanLocked(int button, const std::optional<std::string>& deviceID, Point location,
                                              DeferredWork& after) {
  if (!state_.activeCanvasPan || !deviceID || *deviceID != state_.activeCanvasPan->sourceDeviceID ||
      !state_.activeCanvasPan->activation.activationButtons.contains(button)) {
    return;
  }
  if (state_.activeCanvasPan->activation.release(button) == CanvasPanReleaseOutcome::ended) {
    ActiveCanvasPan ended = *state_.activeCanvasPan;
    setCanvasPanLocked(std::nullopt);
    if (ended.hasStartedDragging && context_.ports.actions != nullptr) {
      after.add([this, ended, location] { context_.ports.actions->endCanvasPan(ended.strategy, location); });
    }
  }
}

bool EventTapSessions::endMotionScroll() {
  bool was = false;
  {
    std::scoped_lock guard(shared_.lock);
    was = state_.activeMotionScroll.has_value();
    setMotionScrollLocked(std::nullopt);
  }
  if (was && context_.hooks.onMotionScrollFeedback)
    context_.hooks.onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  return was;
}

bool EventTapSessions::cancelCanvasPan() {
  std::optional<ActiveCanvasPan> pan;
  {
    std::scoped_lock guard(shared_.lock);
    pan = state_.activeCanvasPan;
    setCanvasPanLocked(std::nullopt);
  }
  // The release always goes out: a missing one would leave Space or a button down system-wide.
  if (pan && pan->hasStartedDragging && context_.ports.actions != nullptr) {
    Point at = pan->lastLocation;
    if (auto e = context_.events.createEvent(nullptr)) at = e->location();
    context_.ports.actions->endCanvasPan(pan->strategy, at);
  }
  return pan.has_value();
}

void EventTapSessions::releaseMouseHolds(const std::function<bool(const ActiveMouseHold&)>& select) {
  std::vector<Uuid> removed;
  bool empty = false;
  {
    std::scoped_lock guard(state_.mouseHoldLock);
    for (auto it = state_.activeMouseHolds.begin(); it != state_.activeMouseHolds.end();) {
      if (select(it->second)) {
        removed.push_back(it->first);
        it = state_.activeMouseHolds.erase(it);
      } else {
        ++it;
      }
    }
    empty = state_.activeMouseHolds.empty();
    if (empty && !removed.empty()) dropDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold);
  }
  if (context_.ports.actions == nullptr) return;
  for (const auto& id : removed) context_.ports.actions->releaseMouseHold(id);
}

void EventTapSessions::endSequenceHolds(const std::function<bool(const ActiveSequenceHold&)>& select) {
  std::vector<Uuid> removed;
  {
    std::scoped_lock guard(state_.sequenceHoldLock);
    for (auto it = state_.activeSequenceHolds.begin(); it != state_.activeSequenceHolds.end();) {
      if (select(it->second)) {
        removed.push_back(it->first);
        it = state_.activeSequenceHolds.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (context_.ports.actions == nullptr) return;
  for (const auto& id : removed) context_.ports.actions->endHeldActionSequence(id);
}

bool EventTapSessions::beginSequenceHold(const Uuid& mappingID, const std::set<int64_t>& activationButtons,
                                         const std::string& sourceDeviceID) {
  std::scoped_lock guard(state_.sequenceHoldLock);
  if (state_.activeSequenceHolds.contains(mappingID)) return false;
  state_.activeSequenceHolds.set(mappingID, ActiveSequenceHold{mappingID, activationButtons, sourceDeviceID});
  return true;
}

std::optional<Uuid> EventTapSessions::beginMouseHold(const std::set<int64_t>& activationButtons,
                                                     const std::string& sourceDeviceID) {
  std::scoped_lock guard(state_.mouseHoldLock);
  for (const auto& [holdID, hold] : state_.activeMouseHolds) {
    if (hold.sourceDeviceID == sourceDeviceID && hold.activationButtons == activationButtons) return std::nullopt;
  }
  if (!raiseDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold)) return Uuid();
  const Uuid id = Uuid::random();
  state_.activeMouseHolds.set(id, ActiveMouseHold{id, activationButtons, sourceDeviceID});
  return id;
}

// Most releases find no hold at all: then neither lock nor scan.
void EventTapSessions::releaseMouseHoldsForButton(int button, const std::optional<std::string>& deviceID) {
  if (!deviceID || !state_.activeMouseHolds.mayHoldAny()) return;
  releaseMouseHolds(
      [&](const ActiveMouseHold& h) { return h.sourceDeviceID == *deviceID && h.activationButtons.contains(button); });
}

void EventTapSessions::endSequenceHoldsForButton(int button, const std::optional<std::string>& deviceID) {
  if (!deviceID || !state_.activeSequenceHolds.mayHoldAny()) return;
  endSequenceHolds([&](const ActiveSequenceHold& h) {
    return h.sourceDeviceID == *deviceID && h.activationButtons.contains(button);
  });
}

void EventTapSessions::releaseAllMouseHolds() {
  releaseMouseHolds([](const ActiveMouseHold&) { return true; });
}

bool EventTapSessions::forwardMouseHoldDrag(EventType type, const Event& event) {
  if (!state_.activeMouseHolds.mayHoldAny()) return false;
  int button = eventtap_execution::buttonOfDrag(type, event);
  std::vector<Uuid> ids;
  {
    std::scoped_lock guard(state_.mouseHoldLock);
    for (const auto& [id, hold] : state_.activeMouseHolds) {
      if (type == EventType::mouseMoved || hold.activationButtons.contains(button)) ids.push_back(id);
    }
  }
  if (context_.ports.actions != nullptr) {
    // The motion swallowed here is what the held button's drag moves the pointer by.
    const Point motion = motionOf(event);
    for (const auto& id : ids) context_.ports.actions->dragMouseHold(id, event.location(), motion);
  }
  return !ids.empty();
}

TapResult EventTapSessions::handleCanvasPanAndMotionScroll(Event& event) {
  std::unique_lock guard(shared_.lock);
  if (state_.activeCanvasPan) {
    ActiveCanvasPan& pan = *state_.activeCanvasPan;
    Point at = event.location();
    CanvasPanStrategy strategy = pan.strategy;
    bool begins = !pan.hasStartedDragging;
    Point start = pan.startLocation;
    pan.hasStartedDragging = true;
    pan.lastLocation = at;
    guard.unlock();
    if (context_.ports.actions != nullptr) {
      if (begins) context_.ports.actions->beginCanvasPan(strategy, start);
      context_.ports.actions->dragCanvasPan(strategy, at, motionOf(event));
    }
    return TapResult::swallow();
  }
  if (!state_.activeMotionScroll) return TapResult::pass();
  ActiveMotionScroll& scroll = *state_.activeMotionScroll;
  Point at = event.location();
  Point last = scroll.lastLocation.value_or(at);
  scroll.lastLocation = at;
  auto dx = static_cast<int64_t>(std::llround(at.x - last.x));
  auto dy = static_cast<int64_t>(std::llround(at.y - last.y));
  scroll.activation.recordMotion(dx, dy);
  if (!scroll.activation.shouldScroll()) return TapResult::swallow();
  ScrollMotionDelta delta = scroll.accumulator.consume(motionVector(scroll.spec, dx, dy));
  guard.unlock();
  if (!delta.isZero() && context_.ports.actions != nullptr) {
    context_.ports.actions->postConfiguredScroll(delta.vertical, delta.horizontal, 0, 0);
  }
  return TapResult::swallow();
}

// Window sessions, motion scroll, canvas pan (its release always goes out), mouse holds and
// while-held sequences.
void EventTapSessions::endGestures() {
  if (context_.ports.windows != nullptr) {
    context_.ports.windows->finishDrag();
    context_.ports.windows->finishResize();
    context_.ports.windows->cancelSession();
  }
  endMotionScroll();
  cancelCanvasPan();
  releaseAllMouseHolds();
  std::scoped_lock guard(state_.sequenceHoldLock);
  state_.activeSequenceHolds.clear();
}

}  // namespace corvane::eventtap
