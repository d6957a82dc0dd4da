#include "app/editor/MappingEditorModel.h"

#include "app/editor/RadialSlotEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/editor/MappingEditorSummaries.h"
#include "core/config/WheelInputDirection.h"
#include "core/diagnostics/OpenURLValidator.h"
#include "core/foundation/Localization.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionTitles.h"
#include "core/titles/MappingSummaries.h"
#include "core/windows/WindowCommandConversions.h"
#include "core/windows/WindowDragGeometry.h"

namespace corvane::editor {

namespace {

// An empty path means no path: a switch-to-application action stored either way opens the same.
std::optional<std::string> mappingEditorNormalizedPath(const std::optional<std::string>& path) {
  if (!path || path->empty()) return std::nullopt;
  return path;
}

OpenTarget mappingEditorApplicationTarget(std::string bundleIdentifier, const std::optional<std::string>& path,
                                          std::string name) {
  return OpenTarget{OpenTarget::Application{std::move(bundleIdentifier), mappingEditorNormalizedPath(path),
                                            std::move(name)}};
}

std::optional<MouseClickMethod> mappingEditorClickMethod(ClickMethodSelection method) {
  switch (method) {
    case ClickMethodSelection::single: return MouseClickMethod::single;
    case ClickMethodSelection::doubleClick: return MouseClickMethod::doubleClick;
    case ClickMethodSelection::tripleClick: return MouseClickMethod::tripleClick;
    case ClickMethodSelection::clickLock: return std::nullopt;
  }
  return std::nullopt;
}

void mappingEditorApplyScrollSpec(MappingEditorDraft& d, const ScrollSpec& s) {
  d.scrollDirection = s.direction;
  d.scrollMode = s.mode;
  d.scrollModifiers = s.modifiers;
  d.scrollAcceleration = s.acceleration;
  d.scrollSensitivity = s.sensitivity;
  d.scrollBehavior = s.behavior;
  d.scrollInputMode = s.inputMode;
  d.scrollSpeed = s.speed;
  d.scrollReverseDirection = s.reverseDirection;
}

// "Not set" in a scroll card unsets the action only when that card is the active one.
void mappingEditorClearScrollCard(MappingEditorDraft& d, ScrollConfigurationPanel card) {
  if (d.scrollConfigurationPanel == card) d.scrollConfigurationPanel = ScrollConfigurationPanel::unset;
}

int64_t mappingEditorFirstButtonExcept(const std::vector<int64_t>& buttons, int64_t other) {
  for (int64_t b : buttons) {
    if (b != 1 && b != other) return b;
  }
  return 2;
}

}  // namespace

MappingEditorModel::MappingEditorModel(MappingEditorInputs inputs, SaveMapping save)
    : inputs_(std::move(inputs)), save_(std::move(save)) {
  availableButtons_ = inputs_.availableButtons.empty() ? std::vector<int64_t>{1, 2, 3, 4, 5} : inputs_.availableButtons;

  // The click panel offers buttons 1 to 30 (never wheel directions), always with the first three.
  std::set<int64_t> outputs{1, 2, 3};
  for (int64_t b : inputs_.outputButtons.value_or(availableButtons_)) {
    if (b >= 1 && b <= 30 && !isWheelDirectionControl(b)) outputs.insert(b);
  }
  for (int64_t b : outputs) {
    if (auto click = clickActionForMouseButton(b)) outputButtonActions_.push_back(*click);
  }
  if (!inputs_.outputButtonNameKeys) inputs_.outputButtonNameKeys = inputs_.buttonNameKeys;

  windowTransitionDurationFallback_ = WindowTransition::normalized(inputs_.windowTransitionDurationFallback);

  loadOriginal();
  loadedDraft_ = draft_;
  if (auto action = draftAction()) baseline_ = makeEditedMapping(*action);
}

void MappingEditorModel::loadOriginal() {
  const auto& original = inputs_.original;
  auto& d = draft_;

  // Trigger.
  if (original) {
    d.sourceButton = original->trigger.sourceButton;
    d.modifiers = original->trigger.modifiers;
    d.chordEnabled = original->trigger.chordButton.has_value();
  } else {
    d.sourceButton = mappingEditorFirstButtonExcept(availableButtons_, 1);
  }
  d.chordButton = (original && original->trigger.chordButton)
                      ? *original->trigger.chordButton
                      : mappingEditorFirstButtonExcept(availableButtons_, d.sourceButton);

  d.windowTransitionDuration =
      (!original || inputs_.isUnsavedMapping) ? std::optional<double>(0.16) : original->windowTransitionDuration;
  d.appShortcutAction = inputs_.defaultAppShortcutAction;

  // Per-action options.
  if (original) {
    if (original->screenZoomRestorePolicy) {
      d.screenZoomRestorePolicy = *original->screenZoomRestorePolicy;
    } else if (original->action == MappingAction::zoom(ZoomAction::screenZoomIn)) {
      d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::manual;
    }
    d.displayBrightnessTarget = original->displayBrightnessTarget.value_or(d.displayBrightnessTarget);
    d.dpiAdjustmentStep = original->dpiAdjustmentStep.value_or(d.dpiAdjustmentStep);
  }
  d.scrollDirection =
      inputs_.editorContext == MappingEditorContext::wheel ? ScrollDirection::down : ScrollDirection::autoDirection;

  if (original) {
    loadAction(original->action);
    if (MouseQuickActions::canonicalItem(original->action) == MouseQuickActions::Item::calculator) {
      d.systemOperationSelection = SystemOperationSelection::Calculator{};
      d.kind = ActionKind::systemControl;
    }
  }

  // Outputs the click panel does not offer load as its first output.
  if (d.clickMethod != ClickMethodSelection::clickLock &&
      std::find(outputButtonActions_.begin(), outputButtonActions_.end(), d.clickAction) ==
          outputButtonActions_.end()) {
    d.clickAction = outputButtonActions_.empty() ? MouseOutputAction::leftClick : outputButtonActions_.front();
  }

  if (const auto& command = inputs_.initialRadialCommand) {
    d.kind = ActionKind::systemControl;
    if (command->is<WindowPanelCommand::ShowDesktop>()) {
      d.systemOperationSelection = SystemOperationSelection::System{SystemControlAction::showDesktop};
    } else if (command->is<WindowPanelCommand::SelectionScreenshot>()) {
      d.systemOperationSelection = SystemOperationSelection::System{SystemControlAction::selectionScreenshot};
    } else {
      d.systemOperationSelection = SystemOperationSelection::RadialWindow{*command};
    }
  }

  if (inputs_.startsWithShortcutRecorder) {
    const auto* keyboard = original ? original->action.getIf<MappingAction::KeyboardShortcut>() : nullptr;
    d.systemShortcut = keyboard ? std::optional<ShortcutSpec>(keyboard->value) : std::nullopt;
    d.systemShortcutAutofocusRequestID = Uuid::random();
    d.systemOperationSelection = SystemOperationSelection::KeyboardShortcut{};
    d.kind = ActionKind::systemControl;
  }

  // A plain button that can be held edits its whole gesture set.
  if (original && inputs_.gestureMappings && original->trigger.isDirectButtonRule() &&
      original->trigger.sourceButton != 1 && inputs_.supportsHeldInput && !inputs_.editsRadialSlot) {
    d.gestureDraft = MouseGestureDraft(original->trigger.sourceButton, inputs_.buttonNameKeys, *inputs_.gestureMappings);
    d.kind = ActionKind::gesture;
  }

  if (d.kind == ActionKind::scroll) {
    d.scrollConfigurationPanel = d.scrollDirection == ScrollDirection::autoDirection
                                     ? ScrollConfigurationPanel::follow
                                     : ScrollConfigurationPanel::wheelDirection;
  }
  d.lastFixedScrollDirection =
      d.scrollDirection == ScrollDirection::autoDirection ? ScrollDirection::up : d.scrollDirection;

  d.actionLoopRowIDs.clear();
  for (size_t i = 0; i < d.loopDraft.actions().size(); ++i) d.actionLoopRowIDs.push_back(Uuid::random());

  if (d.appShortcutAction) d.appActionBrowsingApplicationID = d.appShortcutAction->appIdentifier;
  std::string category = "browser";
  if (d.appActionBrowsingApplicationID) {
    auto found = inputs_.appActionCategoryIDs.find(*d.appActionBrowsingApplicationID);
    if (found != inputs_.appActionCategoryIDs.end() && !found->second.empty()) category = found->second;
  }
  d.expandedAppActionCategoryIDs = {category};
}

namespace {

void mappingEditorSelectSystemCategory(MappingEditorDraft& d, SystemControlAction x) {
  d.systemOperationSelection = SystemOperationSelection::System{x};
  d.systemControlSelection.value = SystemControlSelection::System{x};
  d.systemControlAction = x;
}

void mappingEditorSelectMediaCategory(MappingEditorDraft& d, MusicControlAction m, bool setsAction) {
  d.systemOperationSelection = SystemOperationSelection::Media{m};
  d.systemControlSelection.value = SystemControlSelection::Media{m};
  if (setsAction) d.musicAction = m;
}

// The older system actions land in the categories that took them over.
void mappingEditorLoadSystemAction(MappingEditorDraft& d, SystemAction action) {
  using Sel = SystemOperationSelection;
  switch (action) {
    case SystemAction::missionControl:
      mappingEditorSelectSystemCategory(d, SystemControlAction::missionControl);
      break;
    case SystemAction::showDesktop: d.systemOperationSelection = Sel::System{SystemControlAction::showDesktop}; break;
    case SystemAction::appSwitcher:
      d.systemOperationSelection = Sel::ApplicationSwitcher{ApplicationSwitcherAction::nextApplication};
      break;
    case SystemAction::spaceLeft:
      d.systemOperationSelection = Sel::Space{MissionControlAction::moveLeftSpace};
      d.windowSwitchAction = WindowSwitchAction::previousDesktop;
      break;
    case SystemAction::spaceRight:
      d.systemOperationSelection = Sel::Space{MissionControlAction::moveRightSpace};
      d.windowSwitchAction = WindowSwitchAction::nextDesktop;
      break;
    case SystemAction::lockScreen:
      d.systemOperationSelection = Sel::Power{SystemControlAction::lockScreen};
      d.systemControlSelection.value = SystemControlSelection::Power{SystemControlAction::lockScreen};
      break;
    case SystemAction::playPause: mappingEditorSelectMediaCategory(d, MusicControlAction::play, false); break;
    case SystemAction::previousTrack: mappingEditorSelectMediaCategory(d, MusicControlAction::previous, true); break;
    case SystemAction::nextTrack: mappingEditorSelectMediaCategory(d, MusicControlAction::next, true); break;
    case SystemAction::volumeUp: mappingEditorSelectMediaCategory(d, MusicControlAction::volumeUp, true); break;
    case SystemAction::volumeDown: mappingEditorSelectMediaCategory(d, MusicControlAction::volumeDown, true); break;
    case SystemAction::mute: mappingEditorSelectMediaCategory(d, MusicControlAction::mute, true); break;
  }
}

void mappingEditorLoadMissionControlAction(MappingEditorDraft& d, MissionControlAction action) {
  using Sel = SystemOperationSelection;
  switch (action) {
    case MissionControlAction::missionControl:
      d.systemOperationSelection = Sel::System{SystemControlAction::missionControl};
      d.systemControlAction = SystemControlAction::missionControl;
      break;
    case MissionControlAction::applicationWindows: d.systemOperationSelection = Sel::ApplicationWindows{}; break;
    case MissionControlAction::moveLeftSpace:
      d.systemOperationSelection = Sel::Space{action};
      d.windowSwitchAction = WindowSwitchAction::previousDesktop;
      break;
    case MissionControlAction::moveRightSpace:
      d.systemOperationSelection = Sel::Space{action};
      d.windowSwitchAction = WindowSwitchAction::nextDesktop;
      break;
    default:
      d.kind = ActionKind::missionControl;
      d.missionAction = action;
  }
}

void mappingEditorLoadMouseOutput(MappingEditorDraft& d, MouseOutputAction action) {
  d.kind = ActionKind::click;
  switch (action) {
    case MouseOutputAction::clickLock:
      d.clickMethod = ClickMethodSelection::clickLock;
      d.clickAction = MouseOutputAction::leftClick;
      break;
    case MouseOutputAction::leftDoubleClick:
      d.clickMethod = ClickMethodSelection::doubleClick;
      d.clickAction = MouseOutputAction::leftClick;
      break;
    case MouseOutputAction::tripleClick:
      d.clickMethod = ClickMethodSelection::tripleClick;
      d.clickAction = MouseOutputAction::leftClick;
      break;
    default:
      d.clickMethod = ClickMethodSelection::single;
      d.clickAction = action;
  }
}

void mappingEditorLoadMouseClick(MappingEditorDraft& d, const MouseClickSpec& click) {
  d.kind = ActionKind::click;
  d.clickModifiers = click.modifiers;
  if (click.action == MouseOutputAction::clickLock) {
    d.clickMethod = ClickMethodSelection::clickLock;
    d.clickAction = MouseOutputAction::leftClick;
  } else {
    d.clickAction = click.action;
    d.clickMethod = click.method == MouseClickMethod::doubleClick   ? ClickMethodSelection::doubleClick
                    : click.method == MouseClickMethod::tripleClick ? ClickMethodSelection::tripleClick
                                                                    : ClickMethodSelection::single;
  }
}

// The actions that open something: an application, an address, a file or several targets.
bool mappingEditorLoadOpenAction(MappingEditorDraft& d, const MappingAction& action) {
  using A = MappingAction;
  if (const auto* to = action.getIf<A::SwitchToApplication>()) {
    d.kind = ActionKind::open;
    d.openMode = OpenMode::application;
    d.applicationBundleID = to->bundleIdentifier;
    d.applicationPath = to->path.value_or("");
    d.applicationName = to->name;
    d.openTargets = {mappingEditorApplicationTarget(to->bundleIdentifier, to->path, to->name)};
  } else if (const auto* open = action.getIf<A::OpenApplication>()) {
    d.kind = ActionKind::open;
    d.openMode = OpenMode::application;
    d.applicationBundleID = open->bundleIdentifier;
    d.applicationPath = open->path.value_or("");
    // Without a path nothing names the application yet; the panel shows its placeholder.
    d.applicationName = d.applicationPath.empty() ? std::string()
                                                  : std::filesystem::path(d.applicationPath).stem().string();
    d.openTargets = {mappingEditorApplicationTarget(open->bundleIdentifier, open->path, d.applicationName)};
  } else if (const auto* url = action.getIf<A::OpenURL>()) {
    d.kind = ActionKind::open;
    d.openMode = OpenMode::url;
    d.urlValue = url->value;
    d.openTargets = {OpenTarget{OpenTarget::Url{url->value}}};
  } else if (const auto* file = action.getIf<A::OpenFile>()) {
    d.kind = ActionKind::open;
    d.openMode = OpenMode::file;
    d.fileBookmark = file->bookmark;
    d.fileName = file->displayName;
    d.openTargets = {OpenTarget{OpenTarget::File{file->bookmark, file->displayName}}};
  } else if (const auto* targets = action.getIf<A::OpenTargets>()) {
    d.kind = ActionKind::open;
    d.openMode = OpenMode::application;
    d.openTargets = targets->value;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void MappingEditorModel::loadAction(const MappingAction& action) {
  using A = MappingAction;
  using Sel = SystemOperationSelection;
  auto& d = draft_;
  d.kind = ActionKind::systemControl;
  if (mappingEditorLoadOpenAction(d, action)) return;

  if (const auto* k = action.getIf<A::KeyboardShortcut>()) {
    d.systemOperationSelection = Sel::KeyboardShortcut{};
    d.shortcut = k->value;
    d.systemShortcut = k->value;
  } else if (const auto* seq = action.getIf<A::ActionSequence>()) {
    d.kind = ActionKind::shortcut;
    d.sequenceSteps = sequence_step_list::draftSteps(seq->value);
  } else if (const auto* rep = action.getIf<A::RepeatedActionSequence>()) {
    d.kind = ActionKind::shortcut;
    d.sequenceSteps = sequence_step_list::draftSteps(rep->value.steps);
    d.sequenceMacroName = rep->value.name;
    d.sequenceRepeatCount = rep->value.repeatCount;
    d.sequenceExecutionMode = rep->value.executionMode;
  } else if (const auto* app = action.getIf<A::AppShortcut>()) {
    d.kind = ActionKind::appShortcut;
    d.appShortcutAction = app->value;
  } else if (const auto* sys = action.getIf<A::System>()) {
    mappingEditorLoadSystemAction(d, sys->value);
  } else if (const auto* sc = action.getIf<A::SystemControl>()) {
    if (isWindowOperation(sc->value)) {
      d.systemOperationSelection = Sel::Window{sc->value};
    } else if (isPowerOperation(sc->value)) {
      d.systemOperationSelection = Sel::Power{sc->value};
      d.systemControlSelection.value = SystemControlSelection::Power{sc->value};
      d.powerManagementAction = sc->value;
    } else {
      mappingEditorSelectSystemCategory(d, sc->value);
    }
  } else if (const auto* z = action.getIf<A::Zoom>()) {
    d.systemOperationSelection = Sel::Zoom{z->value};
    d.zoomAction = z->value;
  } else if (const auto* mc = action.getIf<A::MissionControl>()) {
    mappingEditorLoadMissionControlAction(d, mc->value);
  } else if (const auto* music = action.getIf<A::MusicControl>()) {
    mappingEditorSelectMediaCategory(d, music->value, true);
  } else if (const auto* sw = action.getIf<A::ApplicationSwitcher>()) {
    d.systemOperationSelection = Sel::ApplicationSwitcher{sw->value};
    d.appSwitcherAction = sw->value;
    d.windowSwitchAction = sw->value == ApplicationSwitcherAction::previousApplication
                               ? WindowSwitchAction::previousApplication
                               : WindowSwitchAction::nextApplication;
  } else if (action.is<A::CursorSnapping>()) {
    d.kind = ActionKind::noAction;
  } else if (const auto* dev = action.getIf<A::DeviceControl>()) {
    d.systemOperationSelection = Sel::Device{dev->value};
    d.deviceControlAction = dev->value;
  } else if (const auto* mouse = action.getIf<A::Mouse>()) {
    mappingEditorLoadMouseOutput(d, mouse->value);
  } else if (const auto* click = action.getIf<A::MouseClick>()) {
    mappingEditorLoadMouseClick(d, click->value);
  } else if (const auto* scroll = action.getIf<A::Scroll>()) {
    d.kind = ActionKind::scroll;
    d.scrollDirection = scroll->value;
  } else if (const auto* configured = action.getIf<A::ConfiguredScroll>()) {
    d.kind = ActionKind::scroll;
    mappingEditorApplyScrollSpec(d, configured->value);
  } else if (const auto* loop = action.getIf<A::ActionLoop>()) {
    d.kind = ActionKind::actionLoop;
    d.loopDraft = loop->value;
  } else if (const auto* tiling = action.getIf<A::WindowTiling>()) {
    d.systemOperationSelection = Sel::WindowTiling{tiling->value};
  } else if (const auto* arrangement = action.getIf<A::WindowArrangementAction>()) {
    d.systemOperationSelection = Sel::WindowArrangementChoice{arrangement->value};
  } else if (action.is<A::CanvasPan>()) {
    d.systemOperationSelection = Sel::CanvasPan{};
  } else if (action.is<A::WindowManagement>()) {
    d.systemOperationSelection = Sel::WindowManagement{};
  } else if (action.is<A::WindowDrag>()) {
    d.systemOperationSelection = Sel::WindowDrag{};
  } else if (action.is<A::WindowResize>()) {
    d.systemOperationSelection = Sel::WindowResize{};
  } else {
    d.kind = ActionKind::noAction;
  }
}

void MappingEditorModel::loadDraftState(const MappingAction& action) {
  using A = MappingAction;
  using Sel = SystemOperationSelection;
  auto& d = draft_;
  if (const auto* k = action.getIf<A::KeyboardShortcut>()) {
    d.systemShortcut = k->value;
    d.systemOperationSelection = Sel::KeyboardShortcut{};
  } else if (const auto* sc = action.getIf<A::SystemControl>()) {
    d.systemOperationSelection = Sel::System{sc->value};
  } else if (const auto* z = action.getIf<A::Zoom>()) {
    d.systemOperationSelection = Sel::Zoom{z->value};
  } else if (const auto* mc = action.getIf<A::MissionControl>()) {
    d.systemOperationSelection = Sel::Space{mc->value};
  } else if (const auto* music = action.getIf<A::MusicControl>()) {
    d.systemOperationSelection = Sel::Media{music->value};
  } else if (const auto* sw = action.getIf<A::ApplicationSwitcher>()) {
    d.systemOperationSelection = Sel::ApplicationSwitcher{sw->value};
  } else if (const auto* scroll = action.getIf<A::Scroll>()) {
    const ScrollSpec s = ScrollSpec::make(scroll->value, ScrollMode::acceleration, ModifierSet{},
                                          ScrollSpec::defaultAcceleration, ScrollSpec::defaultSensitivity,
                                          ScrollBehavior::verticalAndHorizontal, ScrollInputMode::mouse,
                                          ScrollSpec::defaultSpeed, false);
    mappingEditorApplyScrollSpec(d, s);
    d.scrollConfigurationPanel = ScrollConfigurationPanel::wheelDirection;
    d.kind = ActionKind::scroll;
    return;
  } else if (action.is<A::NoAction>()) {
    d.kind = ActionKind::noAction;
    return;
  } else {
    return;
  }
  d.kind = ActionKind::systemControl;
}

bool MappingEditorModel::kindStatesUntouched() const {
  const auto& a = draft_;
  const auto& b = loadedDraft_;
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ActionKind::click:
      return a.clickAction == b.clickAction && a.clickMethod == b.clickMethod && a.clickModifiers == b.clickModifiers;
    case ActionKind::scroll:
      return a.scrollDirection == b.scrollDirection && a.scrollMode == b.scrollMode &&
             a.scrollModifiers == b.scrollModifiers && a.scrollAcceleration == b.scrollAcceleration &&
             a.scrollSensitivity == b.scrollSensitivity && a.scrollBehavior == b.scrollBehavior &&
             a.scrollInputMode == b.scrollInputMode && a.scrollSpeed == b.scrollSpeed &&
             a.scrollReverseDirection == b.scrollReverseDirection &&
             a.scrollConfigurationPanel == b.scrollConfigurationPanel;
    case ActionKind::shortcut:
      return sequence_step_list::draftActions(a.sequenceSteps) == sequence_step_list::draftActions(b.sequenceSteps) &&
             a.sequenceRepeatCount == b.sequenceRepeatCount &&
             a.sequenceExecutionMode == b.sequenceExecutionMode && a.sequenceMacroName == b.sequenceMacroName;
    case ActionKind::appShortcut: return a.appShortcutAction == b.appShortcutAction;
    case ActionKind::systemControl:
      return a.systemOperationSelection == b.systemOperationSelection && a.systemShortcut == b.systemShortcut;
    case ActionKind::missionControl: return a.missionAction == b.missionAction;
    case ActionKind::actionLoop: return a.loopDraft == b.loopDraft;
    case ActionKind::open: return a.openTargets == b.openTargets;
    case ActionKind::noAction: return true;
    default: return false;
  }
}

std::optional<MappingAction> MappingEditorModel::draftAction() const {
  // An untouched kind keeps the stored action as it was, even where the panel would store it
  // in another form or could not show it (back and forward, hold, cursor snapping, old cases).
  if (inputs_.original && !inputs_.initialRadialCommand && !inputs_.startsWithShortcutRecorder &&
      kindStatesUntouched()) {
    return inputs_.original->action;
  }
  return convertDraft();
}

std::optional<MappingAction> MappingEditorModel::convertDraft() const {
  using A = MappingAction;
  const auto& d = draft_;
  const auto& original = inputs_.original;
  switch (d.kind) {
    case ActionKind::gesture: return std::nullopt;
    case ActionKind::click: {
      const auto method = mappingEditorClickMethod(d.clickMethod);
      if (original) {
        if (const auto* stored = original->action.getIf<A::MouseClick>()) {
          const MouseClickSpec& spec = stored->value;
          const bool sameLock =
              spec.action == MouseOutputAction::clickLock && d.clickMethod == ClickMethodSelection::clickLock;
          const bool sameClick = spec.action == d.clickAction && method && *method == spec.method;
          if (spec.modifiers == d.clickModifiers && (sameLock || sameClick)) return original->action;
        }
      }
      if (!method) {
        if (d.clickModifiers.isEmpty()) return A::mouse(MouseOutputAction::clickLock);
        return A::mouseClick(MouseClickSpec::make(MouseOutputAction::clickLock, std::nullopt, d.clickModifiers));
      }
      if (std::find(outputButtonActions_.begin(), outputButtonActions_.end(), d.clickAction) ==
          outputButtonActions_.end()) {
        return std::nullopt;
      }
      return A::mouseClick(MouseClickSpec::make(d.clickAction, method, d.clickModifiers));
    }
    case ActionKind::scroll:
      if (d.scrollConfigurationPanel == ScrollConfigurationPanel::unset) return std::nullopt;
      return A::configuredScroll(ScrollSpec::make(d.scrollDirection, d.scrollMode, d.scrollModifiers,
                                                  d.scrollAcceleration, d.scrollSensitivity, d.scrollBehavior,
                                                  d.scrollInputMode, d.scrollSpeed, d.scrollReverseDirection));
    case ActionKind::shortcut:
      if (d.sequenceSteps.empty()) return std::nullopt;
      return A::repeatedActionSequence(ActionSequenceSpec::make(d.sequenceMacroName,
                                                                sequence_step_list::draftActions(d.sequenceSteps),
                                                                d.sequenceRepeatCount, d.sequenceExecutionMode));
    case ActionKind::appShortcut:
      if (!d.appShortcutAction) return std::nullopt;
      return A::appShortcut(*d.appShortcutAction);
    case ActionKind::systemControl:
      if (d.systemOperationSelection.is<SystemOperationSelection::KeyboardShortcut>()) {
        if (!d.systemShortcut) return std::nullopt;
        return A::keyboardShortcut(*d.systemShortcut);
      }
      return systemOperationAction(d.systemOperationSelection);
    case ActionKind::missionControl: return A::missionControl(d.missionAction);
    case ActionKind::actionLoop:
      if (d.loopDraft.actions().empty()) return std::nullopt;
      return A::actionLoop(d.loopDraft);
    case ActionKind::open: {
      if (d.openTargets.empty()) return std::nullopt;
      if (original && d.openTargets.size() == 1) {
        const auto* stored = original->action.getIf<A::SwitchToApplication>();
        const auto* target = std::get_if<OpenTarget::Application>(&d.openTargets.front().value);
        if (stored && target && stored->bundleIdentifier == target->bundleIdentifier &&
            mappingEditorNormalizedPath(stored->path) == mappingEditorNormalizedPath(target->path) &&
            stored->name == target->name) {
          return original->action;
        }
      }
      return A::openTargets(d.openTargets);
    }
    case ActionKind::noAction: return A::noAction();
    default: return std::nullopt;
  }
}

MouseTrigger MappingEditorModel::editedTrigger() const {
  if (inputs_.original) return inputs_.original->trigger;
  const auto& d = draft_;
  return MouseTrigger(d.sourceButton, d.modifiers, d.chordEnabled ? std::optional<int64_t>(d.chordButton) : std::nullopt);
}

MouseMapping MappingEditorModel::makeEditedMapping(const MappingAction& action) const {
  const auto& original = inputs_.original;
  const auto& d = draft_;
  MouseMapping m;
  m.id = original ? original->id : Uuid::random();
  m.trigger = editedTrigger();
  m.action = action;
  m.isEnabled = original ? original->isEnabled : true;
  const bool sameAction = original && original->action == action;
  // An option the user left as loaded keeps the stored value (a stored "none" stays none).
  auto option = [&](bool belongs, auto draftValue, auto loadedValue, const auto& storedValue) {
    using T = decltype(draftValue);
    if (!belongs) return std::optional<T>();
    if (sameAction && draftValue == loadedValue) return storedValue;
    return std::optional<T>(draftValue);
  };
  m.screenZoomRestorePolicy = option(action.containsScreenZoomIn(), d.screenZoomRestorePolicy,
                                     loadedDraft_.screenZoomRestorePolicy,
                                     original ? original->screenZoomRestorePolicy : std::nullopt);
  m.displayBrightnessTarget = option(action.containsDisplayBrightnessAdjustment(), d.displayBrightnessTarget,
                                     loadedDraft_.displayBrightnessTarget,
                                     original ? original->displayBrightnessTarget : std::nullopt);
  m.dpiAdjustmentStep = option(action.containsDPIAdjustment(), d.dpiAdjustmentStep, loadedDraft_.dpiAdjustmentStep,
                               original ? original->dpiAdjustmentStep : std::nullopt);
  m.windowTransitionDuration = d.windowTransitionDuration;
  if (original && action.is<MappingAction::WindowManagement>()) {
    m.windowManagementShowsAllDisplays = original->windowManagementShowsAllDisplays;
    m.windowManagementPanelStyle = original->windowManagementPanelStyle;
  }
  if (sameAction) {
    m.dragPairID = original->dragPairID;
    m.heldScrollMode = original->heldScrollMode;
    m.wheelModifierPreset = original->wheelModifierPreset;
  }
  return m;
}

std::optional<std::string> MappingEditorModel::validationError() const {
  const MouseTrigger trigger = editedTrigger();
  // A chord of a button with itself can never fire; say so rather than call it unsafe.
  if (trigger.chordButton && *trigger.chordButton == trigger.sourceButton) return "mapping.chordSameButton";
  if (!trigger.isSafe()) return "mapping.unsafe";
  const auto action = draftAction();
  if (!action) return "mapping.incomplete";
  if (auto refusal = sequenceExecutionRefusal(*action, trigger.sourceButton, inputs_.supportsHeldInput)) return refusal;
  if (inputs_.isActionSupported && !inputs_.isActionSupported(*action)) return "mapping.extensionUnsupported";
  if (draft_.kind == ActionKind::systemControl && !isSystemOperationSupported(draft_.systemOperationSelection)) {
    return "mapping.extensionUnsupported";
  }
  // Addresses that came in with a stored or imported mapping are held to the sheet's rule too.
  if (draft_.kind == ActionKind::open && !openTargetsAreValid(draft_.openTargets)) return "action.openURLValidationError";
  return std::nullopt;
}

std::string MappingEditorModel::refusalKey(const EditResult& result) {
  if (!result.refusal) return "mapping.saveFailed";
  switch (*result.refusal) {
    case EditRefusal::conflict: return "mapping.conflict";
    case EditRefusal::unsafe: return "mapping.unsafe";
    case EditRefusal::missingProfile: return "mapping.missingProfile";
    case EditRefusal::applicationProfile: return "mapping.globalProfileOnly";
    case EditRefusal::empty: return "mapping.incomplete";
    case EditRefusal::invalid: return "mapping.invalid";
  }
  return "mapping.saveFailed";
}

bool MappingEditorModel::commit() {
  if (const auto presets = commitThumbWheelPresets()) return *presets;
  if (auto closes = commitGestureDraft()) return *closes;
  // A recording ends here with its steps, also when the draft is then refused.
  if (draft_.isSequenceRecording || draft_.isSequenceRecordingPaused) stopSequenceRecording(true);
  if (auto error = validationError()) {
    errorText_ = std::move(error);
    return false;
  }
  // Nothing changed: nothing to write, and the sheet closes as after a save.
  if (inputs_.original && !inputs_.isUnsavedMapping && !hasUnsavedChanges() && !thumbWheelPresetsChanged()) return true;
  const MouseMapping mapping = makeEditedMapping(*draftAction());
  if (const auto stored = storeThroughThumbWheelPresets(mapping)) return *stored;
  const EditResult result = save_ ? save_(mapping) : EditResult::written(false);
  if (result) return true;
  errorText_ = refusalKey(result);
  saveRefusal_ = errorText_;
  showsSaveConflict_ = true;
  return false;
}

MappingEditorLayout MappingEditorModel::layout() const {
  if (inputs_.editsRadialSlot) return MappingEditorLayout::radialSlot;
  return draft_.actionLoopChildMode ? MappingEditorLayout::actionLoopChild : MappingEditorLayout::standard;
}

KindPanel MappingEditorModel::kindPanel() const {
  switch (draft_.kind) {
    case ActionKind::gesture: return draft_.gestureDraft ? KindPanel::gestureSettings : KindPanel::fallback;
    case ActionKind::click: return KindPanel::click;
    case ActionKind::scroll: return KindPanel::scroll;
    case ActionKind::systemControl: return KindPanel::systemOperation;
    case ActionKind::shortcut: return KindPanel::sequence;
    case ActionKind::actionLoop: return KindPanel::actionLoop;
    case ActionKind::open: return KindPanel::open;
    case ActionKind::noAction: return KindPanel::noAction;
    case ActionKind::appShortcut: return KindPanel::appActions;
    default: return KindPanel::fallback;
  }
}

std::pair<int, int> MappingEditorModel::layoutSize() const {
  return inputs_.editsRadialSlot ? std::pair{358, 282} : std::pair{628, 398};
}

ActionSummary MappingEditorModel::currentActionSummary() const {
  const auto& d = draft_;
  auto named = [](const std::string& key, const std::string& plain) {
    return key.empty() ? plain : localizedString(key, plain);
  };
  switch (d.kind) {
    case ActionKind::gesture: return {localizedString("action.kind.gesture"), "hand.draw"};
    case ActionKind::click:
      return {clickSummary(d, inputs_.outputButtonNameKeys.value_or(inputs_.buttonNameKeys)), "computermouse"};
    case ActionKind::scroll: return {scrollSummary(d), "arrow.up.and.down.and.arrow.left.and.right"};
    case ActionKind::shortcut: {
      if (inputs_.editsRadialSlot) {
        return {d.sequenceMacroName.value_or(localizedString("macro.unnamed")), "keyboard"};
      }
      return {sequenceSummary(d, inputs_.outputButtonNameKeys.value_or(inputs_.buttonNameKeys)), "keyboard"};
    }
    case ActionKind::windowManagement: return switchAndZoomSummary(d);
    case ActionKind::appShortcut: {
      if (!d.appShortcutAction) return {localizedString("appAction.selectAction"), "bolt.square"};
      const auto& a = *d.appShortcutAction;
      ActionSummary summary{named(a.appNameKey, a.appName) + " \u2192 " + named(a.actionNameKey, a.actionName),
                            a.actionIcon, a.appIdentifier};
      summary.applicationBundleIdentifiers = a.bundleIdentifiers;
      return summary;
    }
    case ActionKind::systemControl: return systemOperationSummary(d);
    case ActionKind::missionControl: {
      ActionSummary summary{missionControlActionTitle(d.missionAction), "rectangle.3.group"};
      if (d.missionAction == MissionControlAction::moveLeftSpace) {
        summary.symbolName = WindowActionSymbols::switchLeftSpace;
        summary.navigationGlyphAction = MappingAction::missionControl(d.missionAction);
      } else if (d.missionAction == MissionControlAction::moveRightSpace) {
        summary.symbolName = WindowActionSymbols::switchRightSpace;
        summary.navigationGlyphAction = MappingAction::missionControl(d.missionAction);
      }
      return summary;
    }
    case ActionKind::actionLoop: return {localizedString("action.kind.actionLoop"), "repeat"};
    case ActionKind::open:
      if (d.openTargets.empty()) return {localizedString("action.noOpenTargets"), "doc.on.doc"};
      {
        // Every count is a count ("Open 1 Item"), in the plural form the language gives it.
        const auto count = static_cast<int64_t>(d.openTargets.size());
        return {formatLocalized(localizedPluralString("action.openTargetsCountFormat", count), {count}), "doc.on.doc"};
      }
    case ActionKind::noAction: return {localizedString("action.kind.noAction"), "nosign"};
    default: return {localizedString(actionKindTitleKey(d.kind)), std::string(actionKindSymbolName(d.kind))};
  }
}

std::optional<ScrollBehavior> MappingEditorModel::followScrollRange() const {
  if (draft_.scrollConfigurationPanel != ScrollConfigurationPanel::follow) return std::nullopt;
  return draft_.scrollBehavior;
}

void MappingEditorModel::chooseFollowScrollRange(std::optional<ScrollBehavior> behavior) {
  auto& d = draft_;
  if (!behavior) {
    mappingEditorClearScrollCard(d, ScrollConfigurationPanel::follow);
    return;
  }
  d.scrollBehavior = *behavior;
  d.scrollDirection = ScrollDirection::autoDirection;
  d.scrollConfigurationPanel = ScrollConfigurationPanel::follow;
  errorText_.reset();
}

std::optional<ScrollDirection> MappingEditorModel::wheelScrollDirection() const {
  if (draft_.scrollConfigurationPanel != ScrollConfigurationPanel::wheelDirection) return std::nullopt;
  return draft_.scrollDirection;
}

void MappingEditorModel::chooseWheelScrollDirection(std::optional<ScrollDirection> direction) {
  auto& d = draft_;
  if (!direction) {
    mappingEditorClearScrollCard(d, ScrollConfigurationPanel::wheelDirection);
    return;
  }
  if (*direction == ScrollDirection::autoDirection) return;
  d.scrollDirection = *direction;
  d.lastFixedScrollDirection = *direction;
  d.scrollConfigurationPanel = ScrollConfigurationPanel::wheelDirection;
  errorText_.reset();
}

void MappingEditorModel::setFollowScrollSpeed(double speed) {
  if (std::isnan(speed)) return;
  draft_.scrollSpeed = std::clamp(speed, 0.0, 20.0);
}

double MappingEditorModel::directionalSpeedMultiplier() const { return std::exp2(draft_.scrollSensitivity); }

void MappingEditorModel::setDirectionalSpeedMultiplier(double multiplier) {
  if (std::isnan(multiplier)) return;
  draft_.scrollSensitivity = multiplier <= 0.5 ? -1.0 : std::log2(std::min(multiplier, 2.0));
}

void MappingEditorModel::addApplicationTarget(const std::string& bundleIdentifier, const std::string& path,
                                              const std::string& name) {
  auto& d = draft_;
  d.applicationBundleID = bundleIdentifier;
  d.applicationPath = path;
  d.applicationName = name;
  d.openTargets.push_back(mappingEditorApplicationTarget(bundleIdentifier, path, name));
  errorText_.reset();
}

void MappingEditorModel::addFileTarget(const Data& bookmark, const std::string& displayName) {
  draft_.fileBookmark = bookmark;
  draft_.fileName = displayName;
  draft_.openTargets.push_back(OpenTarget{OpenTarget::File{bookmark, displayName}});
  errorText_.reset();
}

bool MappingEditorModel::addURLTarget(const std::string& text) {
  // Checked as the address sheet checks it: an http or https address with a host, trimmed.
  const auto address = OpenURLValidator::normalizedHTTPURL(text);
  if (!address) return false;
  draft_.urlValue = *address;
  draft_.openTargets.push_back(OpenTarget{OpenTarget::Url{*address}});
  errorText_.reset();
  return true;
}

void MappingEditorModel::removeOpenTarget(size_t position) {
  if (position < draft_.openTargets.size()) {
    draft_.openTargets.erase(draft_.openTargets.begin() + static_cast<std::ptrdiff_t>(position));
  }
}

std::vector<ActionGroup> MappingEditorModel::actionGroups() const {
  std::vector<ActionGroup> groups;
  if (draft_.gestureDraft) groups.push_back({"gesture", "action.kind.gesture", {ActionKind::gesture}});
  for (auto& g : actionLoopChildGroups()) groups.push_back(std::move(g));
  groups.push_back({"other", "action.group.other", {ActionKind::shortcut, ActionKind::actionLoop}});
  return groups;
}

std::vector<ActionGroup> MappingEditorModel::actionLoopChildGroups() {
  return {{"mouse", "action.group.mouse", {ActionKind::click, ActionKind::scroll, ActionKind::open}},
          {"systemControl", "action.group.systemControl", {ActionKind::systemControl, ActionKind::appShortcut}}};
}

void MappingEditorModel::selectActionKind(ActionKind kind) {
  if (draft_.kind == ActionKind::appShortcut && kind != ActionKind::appShortcut) leaveAppActionsPanel();
  draft_.kind = kind;
}

void MappingEditorModel::updateHoveredActionKind(bool hovering, ActionKind kind) {
  if (hovering) {
    hoveredActionKind_ = kind;
  } else if (hoveredActionKind_ == kind) {
    hoveredActionKind_.reset();
  }
}

void MappingEditorModel::resetOpenTargetDrafts() {
  auto& d = draft_;
  d.applicationBundleID.clear();
  d.applicationPath.clear();
  d.applicationName.clear();
  d.fileName.clear();
  d.fileBookmark.reset();
  d.urlValue = "https://";
}

void MappingEditorModel::resetDraftState() {
  auto& d = draft_;
  const bool wheel = inputs_.editorContext == MappingEditorContext::wheel;
  errorText_.reset();
  d.clickAction = MouseOutputAction::leftClick;
  d.clickMethod = ClickMethodSelection::single;
  d.clickModifiers = ModifierSet{};
  d.scrollDirection = wheel ? ScrollDirection::down : ScrollDirection::autoDirection;
  resetScrollDraftStates();
  d.scrollConfigurationPanel = wheel ? ScrollConfigurationPanel::wheelDirection : ScrollConfigurationPanel::follow;
  d.systemControlAction = SystemControlAction::missionControl;
  d.systemControlSelection.value = SystemControlSelection::System{SystemControlAction::missionControl};
  d.systemOperationSelection = SystemOperationSelection::System{SystemControlAction::missionControl};
  d.zoomAction = ZoomAction::shortcutZoomIn;
  d.musicAction = MusicControlAction::play;
  d.appSwitcherAction = ApplicationSwitcherAction::nextApplication;
  d.windowSwitchAction = WindowSwitchAction::nextApplication;
  d.openMode = OpenMode::application;
  resetOpenTargetDrafts();
  d.openTargets.clear();
  d.appShortcutAction.reset();
  d.appActionBrowsingApplicationID.reset();
  d.kind = ActionKind::systemControl;
}

void MappingEditorModel::beginAddingLoopAction() {
  // The loop's child editor has no sequence panel: a recording ends without its steps.
  if (draft_.isSequenceRecording || draft_.isSequenceRecordingPaused) stopSequenceRecording(false);
  resetDraftState();
  draft_.kind = ActionKind::systemControl;
  draft_.actionLoopChildMode = ActionLoopChildMode::add;
}

bool MappingEditorModel::isScreenZoomSelected() const {
  return draft_.kind == ActionKind::systemControl &&
         (draft_.systemOperationSelection == SystemOperationSelection::Zoom{ZoomAction::screenZoomIn} ||
          draft_.systemOperationSelection == SystemOperationSelection::Zoom{ZoomAction::screenZoomOut});
}

bool MappingEditorModel::canAddLoopAction() const {
  const auto action = convertDraft();
  return action && action->isActionLoopEntry();
}

bool MappingEditorModel::commitLoopAction() {
  // The add page builds a new action from the panels; the edited mapping's own action is no
  // stand-in for it.
  const auto action = convertDraft();
  if (!action || !action->isActionLoopEntry()) {
    errorText_ = "mapping.incomplete";
    return false;
  }
  auto actions = draft_.loopDraft.actions();
  actions.push_back(*action);
  draft_.loopDraft.setActions(std::move(actions));
  draft_.actionLoopRowIDs.push_back(Uuid::random());
  leaveActionLoopChildMode();
  return true;
}

void MappingEditorModel::leaveActionLoopChildMode() {
  errorText_.reset();
  draft_.actionLoopChildMode.reset();
  draft_.kind = ActionKind::actionLoop;
}

void MappingEditorModel::syncActionLoopRowIDs() {
  auto& d = draft_;
  if (d.actionLoopRowIDs.size() == d.loopDraft.actions().size()) return;
  d.actionLoopRowIDs.clear();
  for (size_t i = 0; i < d.loopDraft.actions().size(); ++i) d.actionLoopRowIDs.push_back(Uuid::random());
  d.draggingLoopActionID.reset();
}

void MappingEditorModel::clearActionLoop() {
  draft_.loopDraft = ActionLoopSpec();
  draft_.actionLoopRowIDs.clear();
  draft_.draggingLoopActionID.reset();
}

void MappingEditorModel::moveLoopAction(size_t position, int offset) {
  const auto target = static_cast<int64_t>(position) + offset;
  const auto count = static_cast<int64_t>(std::min(draft_.loopDraft.actions().size(), draft_.actionLoopRowIDs.size()));
  if (static_cast<int64_t>(position) >= count || target < 0 || target >= count) return;
  swapLoopActions(position, static_cast<size_t>(target));
}

void MappingEditorModel::swapLoopActions(size_t first, size_t second) {
  const size_t count = std::min(draft_.loopDraft.actions().size(), draft_.actionLoopRowIDs.size());
  if (first == second || first >= count || second >= count) return;
  auto actions = draft_.loopDraft.actions();
  std::swap(actions[first], actions[second]);
  std::swap(draft_.actionLoopRowIDs[first], draft_.actionLoopRowIDs[second]);
  draft_.loopDraft.setActions(std::move(actions));
}

void MappingEditorModel::deleteLoopAction(size_t position) {
  if (position >= draft_.loopDraft.actions().size() || position >= draft_.actionLoopRowIDs.size()) return;
  auto actions = draft_.loopDraft.actions();
  actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(position));
  draft_.actionLoopRowIDs.erase(draft_.actionLoopRowIDs.begin() + static_cast<std::ptrdiff_t>(position));
  draft_.loopDraft.setActions(std::move(actions));
}

void MappingEditorModel::loopDropEntered(const Uuid& targetRowID) {
  auto& d = draft_;
  if (!d.draggingLoopActionID || *d.draggingLoopActionID == targetRowID) return;
  const auto& ids = d.actionLoopRowIDs;
  const auto from = std::find(ids.begin(), ids.end(), *d.draggingLoopActionID) - ids.begin();
  const auto to = std::find(ids.begin(), ids.end(), targetRowID) - ids.begin();
  const auto count = static_cast<std::ptrdiff_t>(std::min(ids.size(), d.loopDraft.actions().size()));
  if (from >= count || to >= count) return;
  auto actions = d.loopDraft.actions();
  MappingAction moved = actions[static_cast<size_t>(from)];
  const Uuid movedID = ids[static_cast<size_t>(from)];
  actions.erase(actions.begin() + from);
  d.actionLoopRowIDs.erase(d.actionLoopRowIDs.begin() + from);
  // The dragged row lands directly before the hovered one (so never last: kept as designed).
  const auto insertAt = from < to ? to - 1 : to;
  actions.insert(actions.begin() + insertAt, std::move(moved));
  d.actionLoopRowIDs.insert(d.actionLoopRowIDs.begin() + insertAt, movedID);
  d.loopDraft.setActions(std::move(actions));
}

SystemOperationSelection MappingEditorModel::categorySystemOperationSelection(SystemOperationCategory category) const {
  const auto& current = draft_.systemOperationSelection;
  return systemOperationCategory(current) == category ? current : SystemOperationSelection::None{};
}

void MappingEditorModel::selectSystemOperation(const SystemOperationSelection& choice,
                                               SystemOperationCategory category) {
  auto& d = draft_;
  if (choice.is<SystemOperationSelection::None>()) {
    if (!categorySystemOperationSelection(category).is<SystemOperationSelection::None>()) {
      d.systemOperationSelection = SystemOperationSelection::None{};
    }
    return;
  }
  // The recorder takes the focus once each time the shortcut operation is chosen anew.
  if (choice.is<SystemOperationSelection::KeyboardShortcut>() &&
      !d.systemOperationSelection.is<SystemOperationSelection::KeyboardShortcut>()) {
    d.systemShortcutAutofocusRequestID = Uuid::random();
  }
  d.systemOperationSelection = choice;
  errorText_.reset();
}

ActionOptionControl MappingEditorModel::actionOptionControl() const {
  using Sel = SystemOperationSelection;
  const auto& selection = draft_.systemOperationSelection;
  if (!inputs_.editsRadialSlot && !draft_.actionLoopChildMode) {
    if (const auto action = draftAction(); action && windowPlacementCommand(*action)) {
      return ActionOptionControl::windowTransition;
    }
  }
  if (selection == Sel{Sel::System{SystemControlAction::keyboardBacklightUp}} ||
      selection == Sel{Sel::System{SystemControlAction::keyboardBacklightDown}}) {
    return ActionOptionControl::brightnessTarget;
  }
  if (selection == Sel{Sel::Zoom{ZoomAction::screenZoomIn}}) return ActionOptionControl::restorePolicy;
  if (selection == Sel{Sel::Device{DeviceControlAction::increaseDPI}} ||
      selection == Sel{Sel::Device{DeviceControlAction::decreaseDPI}}) {
    return ActionOptionControl::dpiStep;
  }
  return ActionOptionControl::none;
}

bool MappingEditorModel::isSystemOperationSupported(const SystemOperationSelection& selection) const {
  // Radial window commands exist only in a radial slot's editor, and only the slot's commands.
  if (const auto* r = selection.getIf<SystemOperationSelection::RadialWindow>()) {
    const auto& commands = RadialWheelSlot::windowCommands();
    return inputs_.editsRadialSlot && std::find(commands.begin(), commands.end(), r->value) != commands.end();
  }
  const auto action = systemOperationAction(selection);
  if (!action) return true;
  if (action->is<MappingAction::CanvasPan>() || action->is<MappingAction::WindowManagement>() ||
      action->is<MappingAction::WindowDrag>() || action->is<MappingAction::WindowResize>()) {
    const bool wheelSource = wheel_direction::directionForControlID(draft_.sourceButton).has_value();
    const bool wheelChord =
        draft_.chordEnabled && wheel_direction::directionForControlID(draft_.chordButton).has_value();
    if (!inputs_.supportsHeldInput || inputs_.editorContext == MappingEditorContext::wheel || wheelSource ||
        wheelChord) {
      return false;
    }
  }
  return !inputs_.isActionSupported || inputs_.isActionSupported(*action);
}

std::string MappingEditorModel::languageMode() { return std::string(rawValue(AppLanguages::current())); }

std::vector<SystemOperationMenuOption> MappingEditorModel::systemOperationMenuOptions(
    SystemOperationCategory category) {
  using Sel = SystemOperationSelection;
  if (inputs_.editsRadialSlot && category == SystemOperationCategory::window) return radialWindowMenuOptions(*this);
  const Sel& current = draft_.systemOperationSelection;
  auto accepts = [this](const MappingAction& action) {
    return !inputs_.isActionSupported || inputs_.isActionSupported(action);
  };
  const bool smartZoom = inputs_.editorContext == MappingEditorContext::button ||
                         current == Sel{Sel::Zoom{ZoomAction::smartZoom}};
  const bool dpi = inputs_.supportsHardwareDPIActions &&
                   accepts(MappingAction::deviceControl(DeviceControlAction::increaseDPI)) &&
                   accepts(MappingAction::deviceControl(DeviceControlAction::decreaseDPI));
  // A copy: the rewrites and the filter below follow the current choice, the kept list stays as built.
  std::vector<SystemOperationMenuOption> rows =
      systemOperationMenuOptionsCache_.categoryOptions(category, languageMode(), smartZoom, dpi);

  if (category == SystemOperationCategory::window) {
    if (current.is<Sel::CanvasPan>()) {
      rows.insert(rows.begin(), {systemOperationOption(Sel::CanvasPan{}), SystemOperationMenuOption{}});
    }
    // A stored window operation that a layout now stands for is shown as that layout's entry.
    if (const auto* legacy = current.getIf<Sel::Window>()) {
      std::optional<Sel> modern;
      switch (legacy->value) {
        case SystemControlAction::maximizeWindow: modern = Sel::WindowTiling{WindowLayout::maximize}; break;
        case SystemControlAction::leftHalfWindow: modern = Sel::WindowTiling{WindowLayout::leftHalf}; break;
        case SystemControlAction::rightHalfWindow: modern = Sel::WindowTiling{WindowLayout::rightHalf}; break;
        case SystemControlAction::centerWindow: modern = Sel::WindowTiling{WindowLayout::center}; break;
        case SystemControlAction::minimizeApplication:
          modern = Sel::Window{SystemControlAction::minimizeWindow};
          break;
        default: break;
      }
      auto entry = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return modern && r.value == modern; });
      if (entry != rows.end()) {
        entry->value = current;
        if (entry->title.empty()) entry->title = systemOperationTitle(*modern);
        entry->submenuTitle.clear();
        entry->selectionTitle.clear();
      }
    }
  }

  // Drop what this input cannot use; keep separators only between two kept entries.
  std::vector<SystemOperationMenuOption> result;
  bool pendingSeparator = false;
  std::optional<std::string> pendingSubmenuSeparator;
  for (auto& row : rows) {
    if (row.isSeparator()) {
      if (row.submenuTitle.empty()) {
        if (!result.empty()) pendingSeparator = true;
        pendingSubmenuSeparator.reset();
      } else {
        pendingSubmenuSeparator = row.submenuTitle;
      }
      continue;
    }
    if (!isSystemOperationSupported(*row.value)) continue;
    if (pendingSeparator) {
      result.push_back(SystemOperationMenuOption{});
    } else if (pendingSubmenuSeparator && !result.empty() && result.back().submenuTitle == *pendingSubmenuSeparator &&
               row.submenuTitle == *pendingSubmenuSeparator) {
      SystemOperationMenuOption separator;
      separator.submenuTitle = *pendingSubmenuSeparator;
      result.push_back(std::move(separator));
    }
    pendingSeparator = false;
    pendingSubmenuSeparator.reset();
    result.push_back(std::move(row));
  }
  return result;
}

void MappingEditorModel::startAppActionScan(const AppActionApplication& application, bool openIfNeeded,
                                            std::function<void(bool succeeded)> finished) {
  if (!inputs_.appActionScans.start) return;
  if (appActionScanRequest_ && inputs_.appActionScans.cancel) inputs_.appActionScans.cancel(*appActionScanRequest_);
  std::weak_ptr<bool> alive = alive_;
  struct ScanState {
    std::optional<int64_t> request;
    bool finished = false;
  };
  auto state = std::make_shared<ScanState>();
  auto completion = [this, alive, state, finished = std::move(finished)](bool succeeded) {
    if (alive.expired()) return;
    state->finished = true;
    // A completion of a scan this editor no longer waits for changes nothing.
    if (state->request && appActionScanRequest_ != state->request) return;
    appActionScanRequest_.reset();
    if (!succeeded) draft_.appActionFailureMessage = "appAction.scanFailed";
    if (finished) finished(succeeded);
  };
  appActionScanRequest_.reset();
  const int64_t started = inputs_.appActionScans.start(application, openIfNeeded, completion);
  state->request = started;
  if (!state->finished) appActionScanRequest_ = started;
}

void MappingEditorModel::leaveAppActionsPanel() {
  draft_.appActionScanQueue.clear();
  draft_.appActionOpenScanContinuesQueue = false;
  if (appActionScanRequest_ && inputs_.appActionScans.cancel) inputs_.appActionScans.cancel(*appActionScanRequest_);
  appActionScanRequest_.reset();
}

void MappingEditorModel::cancelAppActionScan() {
  if (appActionScanRequest_ && inputs_.appActionScans.cancel) inputs_.appActionScans.cancel(*appActionScanRequest_);
  appActionScanRequest_.reset();
}

bool MappingEditorModel::openTargetsAreValid(const std::vector<OpenTarget>& targets) {
  return std::all_of(targets.begin(), targets.end(), [](const OpenTarget& target) {
    const auto* url = std::get_if<OpenTarget::Url>(&target.value);
    return !url || OpenURLValidator::normalizedHTTPURL(url->url) == url->url;
  });
}

bool MappingEditorModel::hasUnsavedChanges() const {
  const auto action = draftAction();
  if (!action || !baseline_) return action.has_value() != baseline_.has_value();
  MouseMapping current = makeEditedMapping(*action);
  current.id = baseline_->id;
  return current != *baseline_;
}

}  // namespace corvane::editor
