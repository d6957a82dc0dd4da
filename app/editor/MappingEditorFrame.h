#pragma once
// What the editor's frame and its execute rows say, without a view: the title row, the execute
// sentence and its tooltip, whether the draft still counts as unset (placeholder colours), the
// warning line every panel layout shows, the Mission Control choices of the fallback panel and
// the transition-duration binding. Also the presenter's request turned into the model's inputs.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "app/profile/ProfilePage.h"

namespace corvane::editor {

// "mapping.settingFormat" with the input's name, or "mapping.applicationSettingFormat" with the
// application's name first when the mapping belongs to an application's profile.
std::string mappingEditorTitle(const MappingEditorModel& model);

// "action.executeFormat" filled with the summary's title.
std::string executeTitle(const ActionSummary& summary);
// The execute title, and below it the help of the chosen system operation when it has one.
std::string executeToolTip(const MappingEditorModel& model);
std::optional<std::string> systemOperationHelpKey(const SystemOperationSelection& selection);

// Nothing chosen yet: a system operation of "none", or a scroll action with no card chosen.
bool isDraftActionUnset(const MappingEditorDraft& draft);

// "⚠ " and the refusal's text, shown at the bottom of every panel layout; none without a refusal.
std::optional<std::string> mappingEditorWarningLine(const MappingEditorModel& model);

// The Mission Control picker of the fallback panel: the button context offers Mission Control
// alone, the wheel context the two neighbouring desktops.
std::vector<MissionControlAction> missionControlChoices(MappingEditorContext context);

// The transition duration the option control shows: the draft's own once set, else the fallback.
double shownWindowTransitionDuration(const MappingEditorModel& model);

// The choices of the option pop-ups after a system operation, with their titles, in order.
std::vector<std::pair<DisplayBrightnessTarget, std::string>> displayBrightnessTargetChoices();
std::vector<std::pair<ScreenZoomRestorePolicy, std::string>> screenZoomRestorePolicyChoices();
std::vector<std::pair<DPIAdjustmentStep, std::string>> dpiAdjustmentStepChoices();

// The profile page's request as the model's inputs, and its Boolean save as the model's.
MappingEditorInputs mappingEditorInputs(const MappingEditorRequest& request);
MappingEditorModel::SaveMapping mappingEditorSave(std::function<bool(const MouseMapping&)> save);
// As above, except that a committed layout-panel operation goes with the draft window-layout
// settings through `saveWithWindowLayout` when the presenter gave one and a draft exists.
MappingEditorModel::SaveMapping mappingEditorSave(
    const MappingEditorRequest& request, std::function<std::optional<WindowLayoutSettings>()> windowLayoutDraft);

}  // namespace corvane::editor
