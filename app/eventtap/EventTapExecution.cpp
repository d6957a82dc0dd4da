#include "app/eventtap/EventTapExecution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "app/eventtap/EventTapEngineUnits.h"
#include "app/eventtap/EventTapHeldActions.h"
#include "app/eventtap/EventTapRules.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// ---------------------------------------------------------------- execution

void EventTapExecution::executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                                       const std::string& sourceDeviceID, bool isProvisional, Point point,
                                       bool usesCurrentPointer,
                                       const EventTapActionPort::WindowCapture& windowCapture) {
  executeMappingFrom(mapping, activationButtons, sourceDeviceID, nullptr, isProvisional, point, usesCurrentPointer,
                     windowCapture);
}

void EventTapExecution::executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                                       const std::optional<std::string>& sourceDeviceID, bool isProvisional,
                                       Point point, bool usesCurrentPointer,
                                       const EventTapActionPort::WindowCapture& windowCapture) {
  executeMappingFrom(mapping, activationButtons, *sourceDeviceID, &sourceDeviceID, isProvisional, point,
                     usesCurrentPointer, windowCapture);
}

void EventTapExecution::executeMappingFrom(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                                           const std::string& sourceDeviceID,
                                           const std::optional<std::string>* sourceAsOptional, bool isProvisional,
                                           Point point, bool usesCurrentPointer,
                                           const EventTapActionPort::WindowCapture& windowCapture) {
  using namespace eventtap_execution;
  if (engine_.mappingDispatcher) {
    engine_.mappingDispatcher(mapping, sourceDeviceID);
    return;
  }
  const MappingAction& action = mapping.action;
  if (action.is<MappingAction::WindowResize>()) {
    if (engine_.ports_.windows == nullptr) return;
    engine_.ports_.windows->finishDrag();
    engine_.ports_.windows->cancelSession();
    engine_.ports_.windows->beginResize(activationButtons, sourceDeviceID, mapping.trigger.modifiers.eventFlags(),
                                        engine_.currentPointerLocation());
    return;
  }
  if (action.is<MappingAction::WindowDrag>()) {
    if (engine_.ports_.windows == nullptr) return;
    engine_.ports_.windows->finishResize();
    engine_.ports_.windows->beginDrag(activationButtons, sourceDeviceID, engine_.currentPointerLocation());
    return;
  }
  if (action.is<MappingAction::WindowManagement>()) {
    if (engine_.ports_.windows == nullptr) return;
    engine_.ports_.windows->finishResize();
    engine_.ports_.windows->finishDrag();
    Point anchor = usesCurrentPointer ? engine_.currentPointerLocation() : point;
    engine_.ports_.windows->beginSession(mapping.trigger.sourceButton, sourceDeviceID, isProvisional, anchor);
    return;
  }
  if (isWhileHeldSequence(action)) {
    {
      std::scoped_lock guard(state_.sequenceHoldLock);
      if (state_.activeSequenceHolds.contains(mapping.id)) return;
      state_.activeSequenceHolds.set(mapping.id, ActiveSequenceHold{mapping.id, activationButtons, sourceDeviceID});
    }
    if (engine_.ports_.actions != nullptr) engine_.ports_.actions->perform(mapping, sourceDeviceID);
    return;
  }
  if (auto spec = mouseHoldSpec(action)) {
    Uuid id;
    {
      std::scoped_lock guard(state_.mouseHoldLock);
      for (const auto& [holdID, hold] : state_.activeMouseHolds) {
        if (hold.sourceDeviceID == sourceDeviceID && hold.activationButtons == activationButtons) return;
      }
      if (!engine_.sessions_.raiseDemand(PointerMotionObservationDemand::Consumer::mappedMouseHold)) {
        id = Uuid();
      } else {
        id = Uuid::random();
        state_.activeMouseHolds.set(id, ActiveMouseHold{id, activationButtons, sourceDeviceID});
      }
    }
    if (engine_.ports_.actions == nullptr) return;
    if (id == Uuid()) {
      engine_.ports_.actions->perform(mapping, sourceDeviceID);
    } else {
      engine_.ports_.actions->beginMouseHold(*spec, id);
    }
    return;
  }
  if (sourceAsOptional != nullptr) {
    performFiredMapping(mapping, *sourceAsOptional, windowCapture);
  } else {
    performFiredMapping(mapping, sourceDeviceID, windowCapture);
  }
}

void EventTapExecution::performReleasedMapping(const MouseMapping& mapping,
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

void EventTapExecution::performFiredMapping(const MouseMapping& mapping, const std::optional<std::string>& deviceID,
                                            const EventTapActionPort::WindowCapture& windowCapture) {
  if (engine_.mappingDispatcher) {
    engine_.mappingDispatcher(mapping, deviceID);
  } else if (engine_.ports_.actions == nullptr) {
    return;
  } else if (windowCapture) {
    engine_.ports_.actions->performCapturingWindow(mapping, deviceID, windowCapture);
  } else {
    engine_.ports_.actions->perform(mapping, deviceID);
  }
}

// The executor's running action sequences.
void EventTapExecution::endGestures() {
  if (engine_.ports_.actions != nullptr) engine_.ports_.actions->cancelAllActionSequences();
}

}  // namespace corvane::eventtap
