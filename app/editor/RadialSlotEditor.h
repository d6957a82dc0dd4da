#pragma once
// The radial slot editor's decisions: the action kinds a slot offers, the radial window menu of
// the window category, which ending the summary row has, and the slot action the edited draft
// stands for, reported to the radial wheel editor after every change.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "core/config/RadialWheelSlot.h"

namespace corvane::editor {

inline constexpr std::array<ActionKind, 5> kRadialActionKinds{ActionKind::systemControl, ActionKind::appShortcut,
                                                              ActionKind::open, ActionKind::shortcut,
                                                              ActionKind::noAction};
// Whether the slot editor's action-type picker offers the kind.
constexpr bool isRadialActionKind(ActionKind kind) {
  for (ActionKind offered : kRadialActionKinds) {
    if (offered == kind) return true;
  }
  return false;
}

// Not set, then the slot's window commands sorted by title (fill standing in for the maximize
// layout, or the other way round when fill is chosen), then after a separator the window
// operations that have no slot command but that the slot may run.
std::vector<SystemOperationMenuOption> radialWindowMenuOptions(const MappingEditorModel& model);

// The window command a choice runs as a slot sees it: minimize for the legacy application
// minimise, else the command of its action; none without one.
std::optional<WindowPanelCommand> radialWindowCommand(const SystemOperationSelection& selection);

// The shortcut recorder replaces the summary title while the shortcut operation is chosen.
enum class RadialSummaryEnding { shortcutRecorder, title };
RadialSummaryEnding radialSummaryEnding(const MappingEditorDraft& draft);
// The option control after the title: only for system operations, never the transition control.
ActionOptionControl radialSummaryOptionControl(const MappingEditorModel& model);

// A chosen window command as itself; any other complete, supported action as a mapping with the
// slot's fixed trigger and only the options its action uses; none while incomplete or refused,
// and none while a recording runs (a paused one shows what it has).
std::optional<RadialWheelSlot::Action> radialDraftAction(const MappingEditorModel& model);

// The action-type picker's choice: leaving the key sequence for another kind ends a running or
// paused recording, keeping what it recorded.
void selectRadialActionKind(MappingEditorModel& model, ActionKind kind);

// Tells the radial wheel editor each time the slot action changes (never its first value).
class RadialDraftReporter {
 public:
  using Report = std::function<void(const std::optional<RadialWheelSlot::Action>&)>;
  RadialDraftReporter(const MappingEditorModel& model, Report report);
  // Called after every change of the editor's states.
  void update();

 private:
  const MappingEditorModel& model_;
  Report report_;
  std::optional<RadialWheelSlot::Action> last_;
};

}  // namespace corvane::editor
