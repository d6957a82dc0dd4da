// The mapping editor's footer: restore defaults, and when Done may be pressed.

#include "app/editor/MappingEditorModel.h"
#include "app/editor/ThumbWheelPresetsEntry.h"
#include "core/config/WheelInputDirection.h"

namespace corvane::editor {

bool MappingEditorModel::isDoneEnabled() const {
  // The shown presets decide alone: their draft is stored, not the kind's.
  if (thumbWheelPresets_ && thumbWheelPresets_->showsPresetsPanel()) return thumbWheelPresets_->draft()->isComplete();
  const auto& d = draft_;
  switch (d.kind) {
    case ActionKind::scroll: return d.scrollConfigurationPanel != ScrollConfigurationPanel::unset;
    case ActionKind::actionLoop: return !d.loopDraft.actions().empty();
    case ActionKind::systemControl:
      if (d.systemOperationSelection.is<SystemOperationSelection::None>()) return false;
      return !d.systemOperationSelection.is<SystemOperationSelection::KeyboardShortcut>() || d.systemShortcut.has_value();
    default: return true;
  }
}

std::string MappingEditorModel::restoreDefaultsTitleKey(bool compact) const {
  // A gesture set's long title names the button's defaults; its compact row takes the common
  // compact title, since no row fits the long one beside the save-to-library button.
  if (compact) return "action.restoreDefaults.compact";
  return draft_.gestureDraft ? "mouseGesture.restoreButtonDefaults" : "action.restoreDefaults";
}

void MappingEditorModel::resetScrollDraftStates() {
  auto& d = draft_;
  d.scrollMode = ScrollMode::acceleration;
  d.scrollModifiers = ModifierSet{};
  d.scrollAcceleration = ScrollSpec::defaultAcceleration;
  d.scrollSensitivity = ScrollSpec::defaultSensitivity;
  d.scrollBehavior = ScrollBehavior::verticalAndHorizontal;
  d.scrollInputMode = ScrollInputMode::mouse;
  d.scrollSpeed = ScrollSpec::defaultSpeed;
  d.scrollReverseDirection = false;
}

void MappingEditorModel::restoreDefaults() {
  if (thumbWheelPresets_ && thumbWheelPresets_->restoreDefaults()) return;
  auto& d = draft_;
  const bool wheel = inputs_.editorContext == MappingEditorContext::wheel;
  if (d.gestureDraft) {
    if (d.isSequenceRecording || d.isSequenceRecordingPaused) stopSequenceRecording(false);
    d.gestureDraft->restoreDefaults();
    d.gestureWindowLayoutEdited = false;
  }
  d.modifiers = ModifierSet{};
  d.chordEnabled = false;
  d.clickAction = MouseOutputAction::leftClick;
  d.clickMethod = ClickMethodSelection::single;
  d.clickModifiers = ModifierSet{};
  d.shortcut.reset();
  d.sequenceRepeatCount = 1;
  d.sequenceExecutionMode = ActionSequenceExecutionMode::count;
  if (d.isSequenceRecording || d.isSequenceRecordingPaused) stopSequenceRecording(false);
  d.sequenceSteps.clear();
  d.editingSequenceWaitID.reset();
  d.sequenceWaitEditingDraft.clear();
  if (sequenceResetObserver_) sequenceResetObserver_(true);
  resetOpenTargetDrafts();
  d.openTargets.clear();
  d.loopDraft = ActionLoopSpec();
  d.actionLoopRowIDs.clear();
  d.draggingLoopActionID.reset();
  d.appSwitcherAction = ApplicationSwitcherAction::nextApplication;
  d.windowSwitchAction = WindowSwitchAction::nextApplication;
  d.windowManagementSelection = WindowManagementSelection{};
  d.powerManagementAction = SystemControlAction::lockScreen;
  d.systemControlSelection.value = SystemControlSelection::System{SystemControlAction::spotlight};
  d.systemOperationSelection = SystemOperationSelection::None{};
  d.systemShortcut.reset();
  resetScrollDraftStates();
  d.scrollConfigurationPanel = wheel ? ScrollConfigurationPanel::wheelDirection : ScrollConfigurationPanel::unset;
  d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
  d.displayBrightnessTarget = DisplayBrightnessTarget::displayUnderPointer;
  d.dpiAdjustmentStep = DPIAdjustmentStep::dpi50;
  d.windowTransitionDuration = 0.16;
  d.appShortcutAction = inputs_.defaultAppShortcutAction;
  d.appActionBrowsingApplicationID =
      d.appShortcutAction ? std::optional<std::string>(d.appShortcutAction->appIdentifier) : std::nullopt;

  if (const auto direction = wheel_direction::directionForControlID(d.sourceButton)) {
    d.kind = ActionKind::scroll;
    switch (*direction) {
      case WheelInputDirection::verticalUp: d.scrollDirection = ScrollDirection::up; break;
      case WheelInputDirection::verticalDown: d.scrollDirection = ScrollDirection::down; break;
      case WheelInputDirection::horizontalLeft: d.scrollDirection = ScrollDirection::left; break;
      case WheelInputDirection::horizontalRight: d.scrollDirection = ScrollDirection::right; break;
    }
    d.scrollConfigurationPanel = ScrollConfigurationPanel::wheelDirection;
    return;
  }
  d.scrollDirection = wheel ? ScrollDirection::down : ScrollDirection::autoDirection;
  switch (d.sourceButton) {
    case 1:
    case 2:
    case 3:
      d.kind = ActionKind::click;
      d.clickAction = d.sourceButton == 1   ? MouseOutputAction::leftClick
                      : d.sourceButton == 2 ? MouseOutputAction::rightClick
                                            : MouseOutputAction::middleClick;
      break;
    case 4:
    case 5: {
      const auto action = d.sourceButton == 4 ? SystemControlAction::back : SystemControlAction::forward;
      d.kind = ActionKind::systemControl;
      d.systemControlAction = action;
      d.systemControlSelection.value = SystemControlSelection::System{action};
      d.systemOperationSelection = SystemOperationSelection::System{action};
      break;
    }
    default: d.kind = ActionKind::noAction; break;
  }
  if (d.gestureDraft) d.kind = ActionKind::gesture;
}

}  // namespace corvane::editor
