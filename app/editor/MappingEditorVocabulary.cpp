#include "app/editor/MappingEditorVocabulary.h"

#include "core/foundation/CubicBezier.h"
#include "core/input/MouseQuickActions.h"

namespace corvane::editor {

namespace {
struct MappingEditorVocabularyKindRow {
  ActionKind kind;
  std::string_view raw;
  std::string_view symbol;
  std::string_view sidebarImage;  // empty: the symbol alone
};
constexpr std::array<MappingEditorVocabularyKindRow, 15> kMappingEditorVocabularyKinds{{
    {ActionKind::gesture, "gesture", "hand.draw", ""},
    {ActionKind::click, "click", "computermouse", "ActionSidebarClick"},
    {ActionKind::scroll, "scroll", "arrow.up.and.down.and.arrow.left.and.right", "ActionSidebarScroll"},
    {ActionKind::shortcut, "shortcut", "keyboard", "ActionSidebarShortcut"},
    {ActionKind::appShortcut, "appShortcut", "bolt.square", "ActionSidebarAppActions"},
    {ActionKind::windowManagement, "windowManagement", "macwindow.on.rectangle", "ActionSidebarWindowManagement"},
    {ActionKind::systemControl, "systemControl", "desktopcomputer", "ActionSidebarSystemControl"},
    {ActionKind::missionControl, "missionControl", "rectangle.3.group", ""},
    {ActionKind::musicControl, "musicControl", "music.note", ""},
    {ActionKind::actionLoop, "actionLoop", "repeat", ""},
    {ActionKind::powerManagement, "powerManagement", "power", ""},
    {ActionKind::cursorSnapping, "cursorSnapping", "cursorarrow.rays", ""},
    {ActionKind::open, "open", "doc.on.doc", "ActionSidebarOpen"},
    {ActionKind::deviceControl, "deviceControl", "gearshape", ""},
    {ActionKind::noAction, "noAction", "nosign", "ActionSidebarNoAction"},
}};
}  // namespace

std::string_view actionKindRawValue(ActionKind kind) {
  return kMappingEditorVocabularyKinds[static_cast<size_t>(kind)].raw;
}

std::optional<ActionKind> actionKindFromRawValue(std::string_view raw) {
  for (const auto& row : kMappingEditorVocabularyKinds) {
    if (row.raw == raw) return row.kind;
  }
  return std::nullopt;
}

std::string_view actionKindSymbolName(ActionKind kind) {
  return kMappingEditorVocabularyKinds[static_cast<size_t>(kind)].symbol;
}

std::string actionKindTitleKey(ActionKind kind) { return "action.kind." + std::string(actionKindRawValue(kind)); }

std::optional<std::string_view> actionKindSidebarImageName(ActionKind kind) {
  const std::string_view name = kMappingEditorVocabularyKinds[static_cast<size_t>(kind)].sidebarImage;
  if (name.empty()) return std::nullopt;
  return name;
}

double listReorderProgress(double linear) { return cubicBezierTiming(linear, 0.42, 0.0, 0.58, 1.0); }

bool isWindowOperation(SystemControlAction action) {
  using S = SystemControlAction;
  switch (action) {
    case S::closeWindow: case S::minimizeWindow: case S::maximizeWindow: case S::nearMaximizeWindow:
    case S::fullscreenWindow: case S::leftHalfWindow: case S::rightHalfWindow: case S::centerWindow:
      return true;
    default:
      // activateApplication through moveWindowRightSpace, in declaration order.
      return action >= S::activateApplication && action <= S::moveWindowRightSpace;
  }
}

bool isPowerOperation(SystemControlAction action) {
  using S = SystemControlAction;
  switch (action) {
    case S::lockScreen: case S::sleep: case S::screenSaver: case S::logOut: case S::turnOffDisplay:
    case S::restart: case S::shutDown:
      return true;
    default:
      return false;
  }
}

std::optional<MappingAction> systemOperationAction(const SystemOperationSelection& selection) {
  using Sel = SystemOperationSelection;
  using A = MappingAction;
  return std::visit(
      [](const auto& choice) -> std::optional<MappingAction> {
        using C = std::decay_t<decltype(choice)>;
        if constexpr (std::is_same_v<C, Sel::None> || std::is_same_v<C, Sel::KeyboardShortcut> ||
                      std::is_same_v<C, Sel::RadialWindow>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<C, Sel::System> || std::is_same_v<C, Sel::Window> ||
                             std::is_same_v<C, Sel::Power>) {
          return A::systemControl(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::WindowTiling>) {
          return A::windowTiling(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::WindowArrangementChoice>) {
          return A::windowArrangement(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::Zoom>) {
          return A::zoom(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::Media>) {
          return A::musicControl(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::Device>) {
          return A::deviceControl(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::ApplicationSwitcher>) {
          return A::applicationSwitcher(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::Space>) {
          return A::missionControl(choice.value);
        } else if constexpr (std::is_same_v<C, Sel::Calculator>) {
          return MouseQuickActions::action(MouseQuickActions::Item::calculator);
        } else if constexpr (std::is_same_v<C, Sel::ApplicationWindows>) {
          return A::missionControl(MissionControlAction::applicationWindows);
        } else if constexpr (std::is_same_v<C, Sel::WindowManagement>) {
          return A::windowManagement();
        } else if constexpr (std::is_same_v<C, Sel::WindowDrag>) {
          return A::windowDrag();
        } else if constexpr (std::is_same_v<C, Sel::WindowResize>) {
          return A::windowResize();
        } else {
          static_assert(std::is_same_v<C, Sel::CanvasPan>);
          return A::canvasPan();
        }
      },
      selection.value);
}

}  // namespace corvane::editor
