// The mapping editor's sequence panel: the step list, the recording control, the execution
// count and the toolbar's hover state.

#include <algorithm>

#include "app/editor/MappingEditorModel.h"
#include "core/config/WheelInputDirection.h"

namespace corvane::editor {

MappingEditorModel::~MappingEditorModel() {
  if (draft_.isSequenceRecording || draft_.isSequenceRecordingPaused) stopSequenceRecording(false);
}

std::optional<std::string> MappingEditorModel::sequenceExecutionRefusal(const MappingAction& action,
                                                                        int64_t sourceButton, bool supportsHeldInput) {
  const auto* rep = action.getIf<MappingAction::RepeatedActionSequence>();
  if (!rep || rep->value.executionMode != ActionSequenceExecutionMode::whileHeld) return std::nullopt;
  if (supportsHeldInput && !wheel_direction::directionForControlID(sourceButton)) return std::nullopt;
  return "sequence.whileHeldRequiresButton";
}

std::optional<std::string> MappingEditorModel::thumbWheelPresetRefusal(const std::vector<MouseMapping>& editedMappings,
                                                                       bool supportsHeldInput) {
  for (const auto& mapping : editedMappings) {
    if (auto refusal = sequenceExecutionRefusal(mapping.action, mapping.trigger.sourceButton, supportsHeldInput)) {
      return refusal;
    }
  }
  return std::nullopt;
}

std::vector<SequenceDisplayStep> MappingEditorModel::sequenceDisplaySteps() const {
  return sequence_step_list::displaySteps(draft_.sequenceSteps);
}

void MappingEditorModel::resetSequenceStepEditing() {
  draft_.editingSequenceWaitID.reset();
  draft_.sequenceWaitEditingDraft.clear();
  draft_.expandedSequenceDisplayStepIDs.clear();
}

void MappingEditorModel::setSequenceSteps(std::vector<ActionSequenceStep> steps) {
  draft_.sequenceSteps = sequence_step_list::draftSteps(steps);
  resetSequenceStepEditing();
}

void MappingEditorModel::toggleSequenceStepExpansion(const Uuid& rowID) {
  auto& expanded = draft_.expandedSequenceDisplayStepIDs;
  if (!expanded.erase(rowID)) expanded.insert(rowID);
}

void MappingEditorModel::moveSequenceDisplayStep(size_t index, int offset) {
  sequence_step_list::moveDisplayStep(draft_.sequenceSteps, index, offset);
}

void MappingEditorModel::deleteSequenceDisplayStep(const SequenceDisplayStep& row) {
  const auto range = row.action.sourceStepRange;
  if (range.lowerBound >= draft_.sequenceSteps.size() || range.upperBound > draft_.sequenceSteps.size()) return;
  if (draft_.editingSequenceWaitID == row.id) {
    draft_.editingSequenceWaitID.reset();
    draft_.sequenceWaitEditingDraft.clear();
  }
  sequence_step_list::deleteRange(draft_.sequenceSteps, range);
}

void MappingEditorModel::beginSequenceWaitEditing(const Uuid& stepID, double seconds) {
  draft_.editingSequenceWaitID = stepID;
  draft_.sequenceWaitEditingDraft = std::to_string(sequence_step_list::waitMilliseconds(seconds));
}

void MappingEditorModel::setSequenceWaitEditingDraft(std::string_view typed) {
  draft_.sequenceWaitEditingDraft = sequence_step_list::filteredWaitDraft(typed);
}

void MappingEditorModel::finishSequenceWaitEditing(const Uuid& stepID, bool commit) {
  if (draft_.editingSequenceWaitID != stepID) return;
  if (commit) {
    const auto ms = sequence_step_list::committedWaitMilliseconds(draft_.sequenceWaitEditingDraft);
    auto& steps = draft_.sequenceSteps;
    const auto at =
        std::find_if(steps.begin(), steps.end(), [&](const SequenceDraftStep& s) { return s.id == stepID; });
    if (ms && at != steps.end()) at->action = ActionSequenceStep::wait(static_cast<double>(*ms) / 1000);
  }
  draft_.editingSequenceWaitID.reset();
  draft_.sequenceWaitEditingDraft.clear();
}

void MappingEditorModel::beginSequenceStepDrag(const Uuid& rowID) { draft_.draggingSequenceStepID = rowID; }

bool MappingEditorModel::sequenceDropEntered(const Uuid& targetRowID, std::string_view payload) {
  const auto& dragging = draft_.draggingSequenceStepID;
  // A drag from elsewhere (or one this list no longer follows) never reorders the steps.
  if (!dragging || payload != dragging->uuidString() || *dragging == targetRowID) return false;
  return sequence_step_list::moveDisplayStepOnto(draft_.sequenceSteps, *dragging, targetRowID);
}

bool MappingEditorModel::performSequenceDrop(std::string_view payload) {
  const auto& dragging = draft_.draggingSequenceStepID;
  if (!dragging || payload != dragging->uuidString()) return false;
  draft_.draggingSequenceStepID.reset();
  return true;
}

SequenceRecordingState MappingEditorModel::sequenceRecordingState() const {
  if (draft_.isSequenceRecording) return SequenceRecordingState::recording;
  return draft_.isSequenceRecordingPaused ? SequenceRecordingState::paused : SequenceRecordingState::idle;
}

void MappingEditorModel::toggleSequenceRecording() {
  errorText_.reset();
  MacroRecorder* recorder = inputs_.macroRecorder;
  switch (sequenceRecordingState()) {
    case SequenceRecordingState::recording:
      if (recorder) recorder->pauseCapture();
      draft_.isSequenceRecording = false;
      draft_.isSequenceRecordingPaused = true;
      return;
    case SequenceRecordingState::paused:
      if (recorder && recorder->resumeCapture()) {
        draft_.isSequenceRecordingPaused = false;
        draft_.isSequenceRecording = true;
      } else {
        stopSequenceRecording(true);
        errorText_ = "sequence.recordingStoppedFocus";
      }
      return;
    case SequenceRecordingState::idle: break;
  }
  const auto window = recorder ? recorder->keyWindowNumber() : std::nullopt;
  if (!window) {
    errorText_ = "sequence.recordingRequiresActiveWindow";
    return;
  }
  draft_.sequenceRecordingBaseline = draft_.sequenceSteps;
  draft_.sequenceRecordedStepsReceived = 0;
  draft_.isSequenceRecording = true;
  draft_.isSequenceRecordingPaused = false;
  std::weak_ptr<bool> alive = alive_;
  recorder->start(
      *window, inputs_.outputButtonNameKeys.value_or(inputs_.buttonNameKeys),
      [this, alive](const std::vector<ActionSequenceStep>& steps) {
        if (alive.lock()) appendRecordedSequenceSteps(steps);
      },
      [this, alive](const std::vector<ActionSequenceStep>&, MacroRecordingStopReason reason) {
        if (alive.lock()) handleSequenceRecordingStopped(reason);
      });
}

void MappingEditorModel::appendRecordedSequenceSteps(const std::vector<ActionSequenceStep>& steps) {
  // Steps a pause hands over arrive while the flag still says recording.
  if (!draft_.isSequenceRecording && !draft_.isSequenceRecordingPaused) return;
  for (auto& step : sequence_step_list::draftSteps(steps)) draft_.sequenceSteps.push_back(std::move(step));
  draft_.sequenceRecordedStepsReceived += steps.size();
  if (sequenceRecordingObserver_) sequenceRecordingObserver_();
}

void MappingEditorModel::handleSequenceRecordingStopped(MacroRecordingStopReason reason) {
  if (!draft_.isSequenceRecording && !draft_.isSequenceRecordingPaused) return;
  draft_.isSequenceRecording = false;
  draft_.isSequenceRecordingPaused = false;
  draft_.sequenceRecordingBaseline.clear();
  draft_.sequenceRecordedStepsReceived = 0;
  switch (reason) {
    case MacroRecordingStopReason::windowLostFocus: errorText_ = "sequence.recordingStoppedFocus"; break;
    case MacroRecordingStopReason::inactivityTimeout: errorText_ = "sequence.recordingStoppedInactive"; break;
    case MacroRecordingStopReason::inputLimitReached: errorText_ = "sequence.recordingStoppedLimit"; break;
    case MacroRecordingStopReason::manuallyStopped: break;
  }
  if (sequenceRecordingObserver_) sequenceRecordingObserver_();
}

void MappingEditorModel::stopSequenceRecording(bool keepSteps) {
  std::vector<ActionSequenceStep> recorded;
  if (inputs_.macroRecorder) recorded = inputs_.macroRecorder->stop(MacroRecordingStopReason::manuallyStopped, false);
  if (keepSteps) {
    // The draft already holds what was streamed in, with any edits made while paused; only
    // the steps recorded since the last batch are still to come.
    const size_t received = std::min(draft_.sequenceRecordedStepsReceived, recorded.size());
    for (size_t i = received; i < recorded.size(); ++i) draft_.sequenceSteps.push_back({Uuid::random(), recorded[i]});
  } else {
    draft_.sequenceSteps = std::move(draft_.sequenceRecordingBaseline);
  }
  draft_.isSequenceRecording = false;
  draft_.isSequenceRecordingPaused = false;
  draft_.sequenceRecordingBaseline.clear();
  draft_.sequenceRecordedStepsReceived = 0;
}

void MappingEditorModel::clearSequenceSteps() {
  if (draft_.isSequenceRecording || draft_.isSequenceRecordingPaused) stopSequenceRecording(true);
  draft_.sequenceSteps.clear();
  resetSequenceStepEditing();
  if (sequenceResetObserver_) sequenceResetObserver_(false);
}

bool MappingEditorModel::cancelEdits(bool fromShortcut) {
  if (fromShortcut && !acceptsEditorShortcuts()) return false;
  if (draft_.isSequenceRecording || draft_.isSequenceRecordingPaused) stopSequenceRecording(false);
  return true;
}

void MappingEditorModel::updateHoveredSequenceToolbarControl(bool hovering, SequenceToolbarControl control) {
  auto& hovered = draft_.hoveredSequenceToolbarControl;
  if (hovering) {
    hovered = control;
  } else if (hovered == control) {
    hovered.reset();
  }
}

std::string MappingEditorModel::sequenceRepeatTitle() const {
  return sequence_repeat_menu::title(draft_.sequenceExecutionMode, draft_.sequenceRepeatCount);
}

std::vector<SequenceRepeatMenuItem> MappingEditorModel::sequenceRepeatMenuItems() const {
  return sequence_repeat_menu::items(!inputs_.editsRadialSlot);
}

bool MappingEditorModel::chooseSequenceRepeatItem(std::string_view representedObject) {
  const auto previous = draft_.sequenceExecutionMode;
  const auto outcome =
      sequence_repeat_menu::choose(representedObject, draft_.sequenceExecutionMode, draft_.sequenceRepeatCount);
  if (outcome != sequence_repeat_menu::ChoiceOutcome::showCustomCount) return false;
  draft_.sequenceModeBeforeCustomCount = previous;
  return true;
}

std::string MappingEditorModel::customSequenceRepeatFieldText() const {
  return sequence_repeat_menu::customFieldText(draft_.sequenceRepeatCount);
}

void MappingEditorModel::finishCustomSequenceRepeatCount(const std::optional<std::string>& text) {
  const auto previous = std::exchange(draft_.sequenceModeBeforeCustomCount, std::nullopt);
  if (!text) {
    if (previous) draft_.sequenceExecutionMode = *previous;
    return;
  }
  if (auto count = sequence_repeat_menu::committedCount(*text)) {
    draft_.sequenceExecutionMode = ActionSequenceExecutionMode::count;
    draft_.sequenceRepeatCount = *count;
  }
}

}  // namespace corvane::editor
