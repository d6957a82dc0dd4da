#include "app/eventtap/EventTapSessions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "app/eventtap/EventTapEngineUnits.h"
#include "app/eventtap/EventTapHeldActions.h"
#include "app/eventtap/EventTapRules.h"
#include "core/config/CanvasPan.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// ---------------------------------------------------------------- pointer-motion tap

bool EventTapSessions::installPointerMotionTap() {
  if (state_.pointerMotionTap) {
    engine_.events_.tapEnable(*state_.pointerMotionTap, true);
    return true;
  }
  auto created =
      engine_.createHeadTap(platform::eventMaskBit(EventType::mouseMoved), &EventTapEngine::handlePointerMotionEvent);
  if (!created) {
    engine_.recordDiagnostic(DiagnosticStage::eventTap, DiagnosticCode::eventTapCreateFailed,
                             DiagnosticSeverity::warning, std::nullopt, false);
    return false;
  }
  state_.pointerMotionTap = std::move(created);
  engine_.events_.tapEnable(*state_.pointerMotionTap, true);
  return true;
}

void EventTapSessions::pausePointerMotionTap() {
  if (state_.pointerMotionTap) engine_.events_.tapEnable(*state_.pointerMotionTap, false);
}

void EventTapSessions::removePointerMotionTap() {
  if (!state_.pointerMotionTap) return;
  engine_.events_.tapEnable(*state_.pointerMotionTap, false);
  engine_.events_.tapInvalidate(*state_.pointerMotionTap);
  state_.pointerMotionTap.reset();
}

bool EventTapSessions::raiseDemand(PointerMotionObservationDemand::Consumer consumer) {
  std::scoped_lock guard(state_.motionLock);
  if (!state_.pointerMotion.isRunning) {
    if (!installPointerMotionTap()) return false;
    state_.pointerMotion.isRunning = true;
  }
  state_.pointerMotion.demand.setActive(true, consumer);
  return true;
}

void EventTapSessions::dropDemand(PointerMotionObservationDemand::Consumer consumer) {
  std::scoped_lock guard(state_.motionLock);
  state_.pointerMotion.demand.setActive(false, consumer);
  if (!state_.pointerMotion.demand.isRequired()) {
    state_.pointerMotion.demand = {};
    if (state_.pointerMotion.isRunning) {
      state_.pointerMotion.isRunning = false;
      pausePointerMotionTap();
    }
  }
}

void EventTapSessions::windowSessionChanged(PointerMotionObservationDemand::Consumer consumer) {
  if (engine_.ports_.windows == nullptr) return;
  using C = PointerMotionObservationDemand::Consumer;
  bool has = consumer == C::windowManagement ? engine_.ports_.windows->hasActionSession()
             : consumer == C::windowDrag     ? engine_.ports_.windows->hasDragSession()
                                             : engine_.ports_.windows->hasResizeSession();
  bool raised = true;
  {
    // The demand is interpretation state: it changes under `lock` like every other consumer's.
    std::scoped_lock guard(state_.lock);
    if (has) {
      raised = raiseDemand(consumer);
    } else {
      dropDemand(consumer);
    }
  }
  if (!raised) {
    if (consumer == C::windowManagement) engine_.ports_.windows->cancelSession();
    if (consumer == C::windowDrag) engine_.ports_.windows->finishDrag();
    if (consumer == C::windowResize) engine_.ports_.windows->finishResize();
  }
}

void EventTapSessions::mouseHoldEnded(const Uuid& holdID) {
  std::scoped_lock guard(state_.lock);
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
                                                 state_.lastPointerLocation};
  after.add([this, behavior = spec.behavior] {
    if (engine_.onMotionScrollFeedback) engine_.onMotionScrollFeedback(MotionScrollFeedbackEvent::began(behavior));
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
  pan.strategy = canvasPanStrategy(state_.currentBundleID);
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

bool EventTapSessions::endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after) {
  if (!deviceID || !state_.activeMotionScroll || state_.activeMotionScroll->sourceDeviceID != *deviceID ||
      !state_.activeMotionScroll->activation.isLatched()) {
    return false;
  }
  setMotionScrollLocked(std::nullopt);
  after.add([this] {
    if (engine_.onMotionScrollFeedback) engine_.onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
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
      if (engine_.onMotionScrollFeedback) engine_.onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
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
    if (ended.hasStartedDragging && engine_.ports_.actions != nullptr) {
      after.add([this, ended, location] { engine_.ports_.actions->endCanvasPan(ended.strategy, location); });
    }
  }
}

bool EventTapSessions::endMotionScroll() {
  bool was = false;
  {
    std::scoped_lock guard(state_.lock);
    was = state_.activeMotionScroll.has_value();
    setMotionScrollLocked(std::nullopt);
  }
  if (was && engine_.onMotionScrollFeedback) engine_.onMotionScrollFeedback(MotionScrollFeedbackEvent::ended());
  return was;
}

bool EventTapSessions::cancelCanvasPan() {
  std::optional<ActiveCanvasPan> pan;
  {
    std::scoped_lock guard(state_.lock);
    pan = state_.activeCanvasPan;
    setCanvasPanLocked(std::nullopt);
  }
  // The release always goes out: a missing one would leave Space or a button down system-wide.
  if (pan && pan->hasStartedDragging && engine_.ports_.actions != nullptr) {
    Point at = pan->lastLocation;
    if (auto e = engine_.events_.createEvent(nullptr)) at = e->location();
    engine_.ports_.actions->endCanvasPan(pan->strategy, at);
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
  if (engine_.ports_.actions == nullptr) return;
  for (const auto& id : removed) engine_.ports_.actions->releaseMouseHold(id);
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
  if (engine_.ports_.actions == nullptr) return;
  for (const auto& id : removed) engine_.ports_.actions->endHeldActionSequence(id);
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
  if (engine_.ports_.actions != nullptr) {
    for (const auto& id : ids) engine_.ports_.actions->dragMouseHold(id, event.location());
  }
  return !ids.empty();
}

TapResult EventTapSessions::handleCanvasPanAndMotionScroll(Event& event) {
  std::unique_lock guard(state_.lock);
  if (state_.activeCanvasPan) {
    ActiveCanvasPan& pan = *state_.activeCanvasPan;
    Point at = event.location();
    CanvasPanStrategy strategy = pan.strategy;
    bool begins = !pan.hasStartedDragging;
    Point start = pan.startLocation;
    pan.hasStartedDragging = true;
    pan.lastLocation = at;
    guard.unlock();
    if (engine_.ports_.actions != nullptr) {
      if (begins) engine_.ports_.actions->beginCanvasPan(strategy, start);
      engine_.ports_.actions->dragCanvasPan(strategy, at);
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
  if (!delta.isZero() && engine_.ports_.actions != nullptr) {
    engine_.ports_.actions->postConfiguredScroll(delta.vertical, delta.horizontal, 0, 0);
  }
  return TapResult::swallow();
}

// Window sessions, motion scroll, canvas pan (its release always goes out), mouse holds and
// while-held sequences.
void EventTapSessions::endGestures() {
  if (engine_.ports_.windows != nullptr) {
    engine_.ports_.windows->finishDrag();
    engine_.ports_.windows->finishResize();
    engine_.ports_.windows->cancelSession();
  }
  endMotionScroll();
  cancelCanvasPan();
  releaseAllMouseHolds();
  std::scoped_lock guard(state_.sequenceHoldLock);
  state_.activeSequenceHolds.clear();
}

}  // namespace corvane::eventtap
