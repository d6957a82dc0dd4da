#include "app/eventtap/EventTapExecution.h"

#include "app/eventtap/EventTapRules.h"

namespace corvane::eventtap {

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
  if (context_.hooks.mappingDispatcher) {
    context_.hooks.mappingDispatcher(mapping, sourceDeviceID);
    return;
  }
  const MappingAction& action = mapping.action;
  if (action.is<MappingAction::WindowResize>()) {
    if (context_.ports.windows == nullptr) return;
    context_.ports.windows->finishDrag();
    context_.ports.windows->cancelSession();
    context_.ports.windows->beginResize(activationButtons, sourceDeviceID, mapping.trigger.modifiers.eventFlags(),
                                        context_.currentPointerLocation());
    return;
  }
  if (action.is<MappingAction::WindowDrag>()) {
    if (context_.ports.windows == nullptr) return;
    context_.ports.windows->finishResize();
    context_.ports.windows->beginDrag(activationButtons, sourceDeviceID, context_.currentPointerLocation());
    return;
  }
  if (action.is<MappingAction::WindowManagement>()) {
    if (context_.ports.windows == nullptr) return;
    context_.ports.windows->finishResize();
    context_.ports.windows->finishDrag();
    Point anchor = usesCurrentPointer ? context_.currentPointerLocation() : point;
    context_.ports.windows->beginSession(mapping.trigger.sourceButton, sourceDeviceID, isProvisional, anchor);
    return;
  }
  if (isWhileHeldSequence(action)) {
    if (!siblings_.sessions.beginSequenceHold(mapping.id, activationButtons, sourceDeviceID)) return;
    if (context_.ports.actions != nullptr) context_.ports.actions->perform(mapping, sourceDeviceID);
    return;
  }
  if (auto spec = mouseHoldSpec(action)) {
    const std::optional<Uuid> id = siblings_.sessions.beginMouseHold(activationButtons, sourceDeviceID);
    if (!id || context_.ports.actions == nullptr) return;
    if (*id == Uuid()) {
      context_.ports.actions->perform(mapping, sourceDeviceID);
    } else {
      context_.ports.actions->beginMouseHold(*spec, *id);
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
  if (context_.hooks.mappingDispatcher) {
    context_.hooks.mappingDispatcher(mapping, deviceID);
  } else if (context_.ports.actions == nullptr) {
    return;
  } else if (windowCapture) {
    context_.ports.actions->performCapturingWindow(mapping, deviceID, windowCapture);
  } else {
    context_.ports.actions->perform(mapping, deviceID);
  }
}

// The executor's running action sequences.
void EventTapExecution::endGestures() {
  if (context_.ports.actions != nullptr) context_.ports.actions->cancelAllActionSequences();
}

}  // namespace corvane::eventtap
