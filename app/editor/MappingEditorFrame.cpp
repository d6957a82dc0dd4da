#include "app/editor/MappingEditorFrame.h"

#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "core/vocabulary/WindowLayout.h"

#include <type_traits>

namespace corvane::editor {

std::string mappingEditorTitle(const MappingEditorModel& model) {
  const auto& in = model.inputs();
  // An override is used as given, even an empty one.
  const std::string input = in.inputDisplayNameOverride
                                ? *in.inputDisplayNameOverride
                                : mouseButtonTitle(model.draft().sourceButton, in.buttonNameKeys);
  if (in.applicationProfileName && !in.applicationProfileName->empty()) {
    return formatLocalized(localizedString("mapping.applicationSettingFormat", "mapping.applicationSettingFormat"),
                           {*in.applicationProfileName, input});
  }
  return formatLocalized(localizedString("mapping.settingFormat", "mapping.settingFormat"), {input});
}

std::string executeTitle(const ActionSummary& summary) {
  return formatLocalized(localizedString("action.executeFormat", "action.executeFormat"), {summary.title});
}

std::optional<std::string> systemOperationHelpKey(const SystemOperationSelection& selection) {
  using S = SystemOperationSelection;
  if (const auto* w = selection.getIf<S::Window>()) {
    switch (w->value) {
      case SystemControlAction::nearMaximizeWindow: return "windowMenu.nearMaximize.help";
      case SystemControlAction::activateApplication: return "windowMenu.activateApplication.help";
      case SystemControlAction::hideApplication: return "windowMenu.hideApplication.help";
      case SystemControlAction::restoreApplication: return "windowMenu.restoreApplication.help";
      case SystemControlAction::quitApplication: return "windowMenu.quitApplication.help";
      case SystemControlAction::newApplicationWindow: return "windowMenu.newWindow.help";
      case SystemControlAction::closeTab: return "windowMenu.closeTab.help";
      default: return std::nullopt;
    }
  }
  if (const auto* t = selection.getIf<S::WindowTiling>()) {
    if (isFractional(t->value)) return "windowMenu.moreTiling.help";
    return std::nullopt;
  }
  if (selection.is<S::WindowArrangementChoice>()) return "windowMenu.arrangement.help";
  if (selection.is<S::WindowManagement>()) return "windowMenu.layoutPanel.help";
  return std::nullopt;
}

std::string executeToolTip(const MappingEditorModel& model) {
  std::string tip = executeTitle(model.currentActionSummary());
  if (model.draft().kind == ActionKind::systemControl) {
    if (auto key = systemOperationHelpKey(model.draft().systemOperationSelection)) {
      tip += "\n" + localizedString(*key, *key);
    }
  }
  return tip;
}

bool isDraftActionUnset(const MappingEditorDraft& draft) {
  switch (draft.kind) {
    case ActionKind::systemControl: return draft.systemOperationSelection.is<SystemOperationSelection::None>();
    case ActionKind::scroll: return draft.scrollConfigurationPanel == ScrollConfigurationPanel::unset;
    default: return false;
  }
}

std::optional<std::string> mappingEditorWarningLine(const MappingEditorModel& model) {
  if (!model.errorText()) return std::nullopt;
  return "\u26A0 " + localizedString(*model.errorText());
}

std::vector<MissionControlAction> missionControlChoices(MappingEditorContext context) {
  if (context == MappingEditorContext::wheel) return {MissionControlAction::moveLeftSpace, MissionControlAction::moveRightSpace};
  return {MissionControlAction::missionControl};
}

double shownWindowTransitionDuration(const MappingEditorModel& model) {
  return model.draft().windowTransitionDuration.value_or(model.windowTransitionDurationFallback());
}

namespace mapping_editor_frame {

template <class T>
std::vector<std::pair<T, std::string>> titledCases(const std::string& prefix) {
  std::vector<std::pair<T, std::string>> out;
  for (const auto& [value, raw] : EnumTraits<T>::table) {
    std::string key = prefix;
    if constexpr (std::is_same_v<std::decay_t<decltype(raw)>, std::string_view>) {
      key += std::string(raw);
    } else {
      key += std::to_string(raw);
    }
    out.emplace_back(value, localizedString(key, key));
  }
  return out;
}

}  // namespace mapping_editor_frame

std::vector<std::pair<DisplayBrightnessTarget, std::string>> displayBrightnessTargetChoices() {
  return mapping_editor_frame::titledCases<DisplayBrightnessTarget>("displayBrightness.target.");
}

std::vector<std::pair<ScreenZoomRestorePolicy, std::string>> screenZoomRestorePolicyChoices() {
  return mapping_editor_frame::titledCases<ScreenZoomRestorePolicy>("zoom.restorePolicy.");
}

std::vector<std::pair<DPIAdjustmentStep, std::string>> dpiAdjustmentStepChoices() {
  return mapping_editor_frame::titledCases<DPIAdjustmentStep>("dpi.adjustmentStep.");
}

MappingEditorInputs mappingEditorInputs(const MappingEditorRequest& request) {
  MappingEditorInputs in;
  in.availableButtons = request.availableButtons;
  in.buttonNameKeys = request.buttonNameKeys;
  if (!request.outputButtons.empty()) in.outputButtons = request.outputButtons;
  if (request.outputButtonNameKeys) in.outputButtonNameKeys = *request.outputButtonNameKeys;
  in.original = request.original;
  // A template the profile does not hold yet still opens on its action.
  in.isUnsavedMapping = request.original && request.isNewMapping;
  in.inputDisplayNameOverride = request.inputDisplayNameOverride;
  in.applicationProfileName = request.applicationProfileName;
  in.supportsHeldInput = request.supportsHeldInput;
  in.supportsHardwareDPIActions = request.supportsHardwareDPIActions;
  in.isActionSupported = request.isActionSupported;
  if (request.windowTransitionDuration) in.windowTransitionDurationFallback = *request.windowTransitionDuration;
  in.startsWithShortcutRecorder = request.startsWithShortcutRecorder;
  // A button's gesture set is edited only where it can be stored as a whole.
  if (request.saveGestures && !request.isExtendedControlEditor) {
    in.gestureMappings = request.effectiveMappings;
    in.saveGestures = request.saveGestures;
  }
  if (request.editsWheelDirection) in.editorContext = MappingEditorContext::wheel;
  in.saveThumbWheelPresets = request.saveThumbWheelPresets;
  in.editsRadialSlot = static_cast<bool>(request.radialDraftChanged);
  in.initialRadialCommand = request.initialRadialCommand;
  return in;
}

MappingEditorModel::SaveMapping mappingEditorSave(std::function<bool(const MouseMapping&)> save) {
  return [save = std::move(save)](const MouseMapping& mapping) {
    return EditResult::written(save ? save(mapping) : false);
  };
}

MappingEditorModel::SaveMapping mappingEditorSave(
    const MappingEditorRequest& request, std::function<std::optional<WindowLayoutSettings>()> windowLayoutDraft) {
  return [save = request.save, withLayout = request.saveWithWindowLayout,
          draft = std::move(windowLayoutDraft)](const MouseMapping& mapping) {
    if (mapping.action.is<MappingAction::WindowManagement>() && withLayout && draft) {
      if (const auto settings = draft()) return EditResult::written(withLayout(mapping, *settings));
    }
    return EditResult::written(save ? save(mapping) : false);
  };
}

}  // namespace corvane::editor
