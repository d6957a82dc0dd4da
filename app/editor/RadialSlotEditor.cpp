#include "app/editor/RadialSlotEditor.h"

#include <algorithm>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane::editor {

namespace radial_slot_editor {

bool sameRadialCommand(const WindowPanelCommand& a, const WindowPanelCommand& b) {
  // The maximize layout and fill are one command; the menu shows one of them.
  auto normal = [](const WindowPanelCommand& c) {
    return c == WindowPanelCommand::layout(WindowLayout::maximize) ? WindowPanelCommand::fill() : c;
  };
  return normal(a) == normal(b);
}

SystemOperationMenuOption commandOption(const WindowPanelCommand& command) {
  SystemOperationMenuOption o;
  o.value = SystemOperationSelection::RadialWindow{command};
  o.title = localizedString(command.titleKey());
  o.symbolName = command.symbolName();
  return o;
}

}  // namespace radial_slot_editor

std::optional<WindowPanelCommand> radialWindowCommand(const SystemOperationSelection& selection) {
  if (const auto* r = selection.getIf<SystemOperationSelection::RadialWindow>()) return r->value;
  const auto action = systemOperationAction(selection);
  if (!action) return std::nullopt;
  if (*action == MappingAction::systemControl(SystemControlAction::minimizeApplication)) {
    return WindowPanelCommand::minimize();
  }
  return RadialWheelSlot::windowCommand(*action);
}

std::vector<SystemOperationMenuOption> radialWindowMenuOptions(const MappingEditorModel& model) {
  using Sel = SystemOperationSelection;
  const Sel& current = model.draft().systemOperationSelection;
  const bool fillChosen = current == Sel{Sel::RadialWindow{WindowPanelCommand::fill()}};
  std::vector<WindowPanelCommand> commands;
  for (const auto& c : RadialWheelSlot::windowCommands()) {
    if (c.is<WindowPanelCommand::ShowDesktop>() || c.is<WindowPanelCommand::SelectionScreenshot>()) continue;
    if (fillChosen ? c == WindowPanelCommand::layout(WindowLayout::maximize) : c == WindowPanelCommand::fill()) continue;
    if (std::find(commands.begin(), commands.end(), c) == commands.end()) commands.push_back(c);
  }
  std::vector<std::pair<std::string, WindowPanelCommand>> titled;
  for (const auto& c : commands) titled.emplace_back(localizedString(c.titleKey()), c);
  const std::string locale = AppLanguages::locale(AppLanguages::current());
  std::stable_sort(titled.begin(), titled.end(), [&locale](const auto& a, const auto& b) {
    return text::localizedStandardCompare(a.first, b.first, locale) < 0;
  });

  std::vector<SystemOperationMenuOption> menu;
  SystemOperationMenuOption notSet;
  notSet.value = Sel::None{};
  notSet.title = localizedString("common.notSet");
  menu.push_back(std::move(notSet));
  for (const auto& [title, command] : titled) menu.push_back(radial_slot_editor::commandOption(command));

  // A stored choice with an action is shown as the entry of its command.
  if (systemOperationAction(current)) {
    if (const auto command = radialWindowCommand(current)) {
      for (auto& entry : menu) {
        const auto* r = entry.value ? entry.value->getIf<Sel::RadialWindow>() : nullptr;
        if (r && radial_slot_editor::sameRadialCommand(r->value, *command)) {
          entry.value = current;
          if (entry.title.empty()) entry.title = systemOperationTitle(current);
          entry.submenuTitle.clear();
          entry.selectionTitle.clear();
          break;
        }
      }
    }
  }

  // The window operations no slot command stands for, that the slot may still run.
  std::vector<SystemOperationMenuOption> extra;
  for (auto& entry : buildSystemOperationMenuOptions(SystemOperationCategory::window, false, false)) {
    if (entry.isSeparator() || entry.value->is<Sel::None>()) continue;
    if (!model.isSystemOperationSupported(*entry.value)) continue;
    const auto command = radialWindowCommand(*entry.value);
    const bool listed = command && std::any_of(commands.begin(), commands.end(), [&](const auto& c) {
                          return radial_slot_editor::sameRadialCommand(c, *command);
                        });
    if (!listed) extra.push_back(std::move(entry));
  }
  if (!extra.empty()) {
    menu.push_back(SystemOperationMenuOption{});
    for (auto& entry : extra) menu.push_back(std::move(entry));
  }
  return menu;
}

RadialSummaryEnding radialSummaryEnding(const MappingEditorDraft& draft) {
  return draft.kind == ActionKind::systemControl &&
                 draft.systemOperationSelection.is<SystemOperationSelection::KeyboardShortcut>()
             ? RadialSummaryEnding::shortcutRecorder
             : RadialSummaryEnding::title;
}

ActionOptionControl radialSummaryOptionControl(const MappingEditorModel& model) {
  if (model.draft().kind != ActionKind::systemControl) return ActionOptionControl::none;
  const auto control = model.actionOptionControl();
  return control == ActionOptionControl::windowTransition ? ActionOptionControl::none : control;
}

std::optional<RadialWheelSlot::Action> radialDraftAction(const MappingEditorModel& model) {
  const auto& in = model.inputs();
  const auto& d = model.draft();
  if (!in.editsRadialSlot || d.isSequenceRecording) return std::nullopt;
  if (d.kind == ActionKind::systemControl) {
    if (const auto* r = d.systemOperationSelection.getIf<SystemOperationSelection::RadialWindow>()) {
      return RadialWheelSlot::Action::window(r->value);
    }
  }
  if (!in.original) return std::nullopt;
  const auto action = model.draftAction();
  if (!action) return std::nullopt;
  if (in.isActionSupported && !in.isActionSupported(*action)) return std::nullopt;
  if (d.kind == ActionKind::systemControl && !model.isSystemOperationSupported(d.systemOperationSelection)) {
    return std::nullopt;
  }
  MouseMapping m;
  m.id = in.original->id;
  m.trigger = MouseTrigger(2, ModifierSet{});
  m.action = *action;
  m.isEnabled = true;
  if (action->containsScreenZoomIn()) m.screenZoomRestorePolicy = d.screenZoomRestorePolicy;
  if (action->containsDisplayBrightnessAdjustment()) m.displayBrightnessTarget = d.displayBrightnessTarget;
  return RadialWheelSlot::Action::mapping(std::move(m));
}

void selectRadialActionKind(MappingEditorModel& model, ActionKind kind) {
  const auto& d = model.draft();
  if (kind != ActionKind::shortcut && (d.isSequenceRecording || d.isSequenceRecordingPaused)) {
    model.stopSequenceRecording(true);
  }
  model.selectActionKind(kind);
}

RadialDraftReporter::RadialDraftReporter(const MappingEditorModel& model, Report report)
    : model_(model), report_(std::move(report)), last_(radialDraftAction(model)) {}

void RadialDraftReporter::update() {
  auto now = radialDraftAction(model_);
  if (now == last_) return;
  last_ = std::move(now);
  if (report_) report_(last_);
}

}  // namespace corvane::editor
