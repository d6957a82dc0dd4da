#include "app/editor/ActionLoopRowLabels.h"

#include "core/titles/ActionSymbols.h"

#include <filesystem>

#include "app/editor/ClickPanelModel.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane::editor {

namespace {

std::string actionLoopRowOutputName(MouseOutputAction output, const std::map<int64_t, std::string>& names) {
  if (const auto number = mouseButtonNumber(output)) return mouseButtonTitle(*number, names);
  return mouseOutputActionTitle(output);
}

ShortcutHint actionLoopRowSystemHint(SystemAction action) {
  switch (action) {
    case SystemAction::appSwitcher: return shortcutHint("\u2325Tab", ModifierSet::option);
    case SystemAction::spaceLeft: return shortcutHint("\u2303\u2190", ModifierSet::control);
    case SystemAction::spaceRight: return shortcutHint("\u2303\u2192", ModifierSet::control);
    default: return {};
  }
}

ShortcutHint actionLoopRowZoomHint(ZoomAction zoom) {
  switch (zoom) {
    case ZoomAction::shortcutZoomIn: return shortcutHint("\u2303+", ModifierSet::control);
    case ZoomAction::shortcutZoomOut: return shortcutHint("\u2303-", ModifierSet::control);
    case ZoomAction::shortcutZoomReset: return shortcutHint("\u23030", ModifierSet::control);
    default: return {};
  }
}

ShortcutHint actionLoopRowMissionHint(MissionControlAction mission) {
  switch (mission) {
    case MissionControlAction::moveLeftSpace: return shortcutHint("\u2303\u2190", ModifierSet::control);
    case MissionControlAction::moveRightSpace: return shortcutHint("\u2303\u2192", ModifierSet::control);
    default: return {};
  }
}

}  // namespace

ShortcutHint shortcutHint(const std::string& text, ModifierSet modifiers) {
  const std::string key = shortcutKeyText(ShortcutSpec(0, modifiers, text));
  const ModifierSet shown = modifiers.subtracting(ModifierSet::function);
  if (shown.isEmpty() || key.empty()) return {key, key};
  return {labelledShortcutText(ShortcutSpec(0, shown, key)), shown.symbols() + " " + key};
}

namespace {

struct TitleAndHint {
  std::string title;
  ShortcutHint hint;
};

TitleAndHint labelOf(const MappingAction& action, const std::map<int64_t, std::string>& outputButtonNameKeys);

}  // namespace

ActionLoopRowLabel actionLoopRowLabel(const MappingAction& action,
                                      const std::map<int64_t, std::string>& outputButtonNameKeys) {
  if (const auto* shortcut = action.getIf<MappingAction::KeyboardShortcut>()) {
    // The shortcut is the title: its keys' names, or the glyphs alone where they do not fit.
    const ShortcutSpec& s = shortcut->value;
    if (s.systemDefinedKey) {
      return {shortcutDisplayTitle(s, s.systemDefinedKey), {},
              shortcutDisplayTitle(s, s.systemDefinedKey, ModifierNaming::glyphs)};
    }
    return {labelledShortcutText(s), {}, s.display};
  }
  TitleAndHint label = labelOf(action, outputButtonNameKeys);
  return {label.title, std::move(label.hint), label.title};
}

namespace {

TitleAndHint labelOf(const MappingAction& action, const std::map<int64_t, std::string>& outputButtonNameKeys) {
  using A = MappingAction;
  if (const auto* app = action.getIf<A::AppShortcut>()) {
    const auto& a = app->value;
    return {a.actionNameKey.empty() ? a.actionName : localizedString(a.actionNameKey, a.actionName),
            shortcutHint(a.shortcut.display, a.shortcut.modifiers)};
  }
  if (const auto* s = action.getIf<A::System>()) return {systemActionTitle(s->value), actionLoopRowSystemHint(s->value)};
  if (const auto* sc = action.getIf<A::SystemControl>()) {
    const auto raw = rawValue(sc->value);
    return {localizedString("systemControl." + std::string(raw), humanizedRawValue(raw)), {}};
  }
  if (const auto* z = action.getIf<A::Zoom>()) return {zoomActionTitle(z->value), actionLoopRowZoomHint(z->value)};
  if (const auto* m = action.getIf<A::MissionControl>()) {
    return {missionControlActionTitle(m->value), actionLoopRowMissionHint(m->value)};
  }
  if (const auto* music = action.getIf<A::MusicControl>()) return {musicControlActionTitle(music->value), {}};
  if (const auto* sw = action.getIf<A::ApplicationSwitcher>()) {
    ShortcutHint hint;
    if (sw->value == ApplicationSwitcherAction::nextApplication) {
      hint = shortcutHint("\u2325Tab", ModifierSet::option);
    } else if (sw->value == ApplicationSwitcherAction::previousApplication) {
      hint = shortcutHint("\u2325\u21E7Tab", ModifierSet({ModifierSet::option, ModifierSet::shift}));
    }
    return {applicationSwitcherActionTitle(sw->value), hint};
  }
  if (const auto* to = action.getIf<A::SwitchToApplication>()) return {to->name, {}};
  if (const auto* open = action.getIf<A::OpenApplication>()) {
    if (open->path && !open->path->empty()) return {std::filesystem::path(*open->path).stem().string(), {}};
    return {localizedString("action.noApplication"), {}};
  }
  if (const auto* url = action.getIf<A::OpenURL>()) return {url->value, {}};
  if (const auto* file = action.getIf<A::OpenFile>()) return {file->displayName, {}};
  if (const auto* targets = action.getIf<A::OpenTargets>()) {
    std::string names;
    for (const auto& target : targets->value) names += (names.empty() ? "" : ", ") + target.displayName();
    return {names, {}};
  }
  if (const auto* mouse = action.getIf<A::Mouse>()) return {actionLoopRowOutputName(mouse->value, outputButtonNameKeys), {}};
  if (const auto* click = action.getIf<A::MouseClick>()) {
    const auto& spec = click->value;
    if (spec.action == MouseOutputAction::clickLock) return {mouseOutputActionTitle(MouseOutputAction::clickLock), {}};
    const auto method = spec.method == MouseClickMethod::doubleClick   ? ClickMethodSelection::doubleClick
                        : spec.method == MouseClickMethod::tripleClick ? ClickMethodSelection::tripleClick
                                                                       : ClickMethodSelection::single;
    return {formatLocalized(localizedString("mouse.clickDescriptionFormat"),
                            {actionLoopRowOutputName(spec.action, outputButtonNameKeys),
                             click_panel::clickMethodTitle(method)}),
            {}};
  }
  if (const auto* scroll = action.getIf<A::Scroll>()) return {scrollDirectionTitle(scroll->value), {}};
  if (const auto* configured = action.getIf<A::ConfiguredScroll>()) {
    return {scrollDirectionTitle(configured->value.direction), {}};
  }
  if (const auto* tiling = action.getIf<A::WindowTiling>()) return {localizedString(titleKey(tiling->value)), {}};
  if (const auto* arrangement = action.getIf<A::WindowArrangementAction>()) {
    return {localizedString(titleKey(arrangement->value)), {}};
  }
  if (action.is<A::WindowManagement>()) return {localizedString("windowManagement.title"), {}};
  if (action.is<A::WindowDrag>()) return {localizedString("windowDrag.title"), {}};
  if (action.is<A::WindowResize>()) return {localizedString("windowResize.title"), {}};
  return {action.title(), {}};
}

}  // namespace

std::string actionLoopRowSymbolName(const MappingAction& action) {
  using A = MappingAction;
  if (action.is<A::KeyboardShortcut>() || action.is<A::ActionSequence>() || action.is<A::RepeatedActionSequence>() ||
      action.is<A::CursorSnapping>() || action.is<A::DeviceControl>() || action.is<A::ActionLoop>() ||
      action.is<A::CanvasPan>() || action.is<A::NoAction>()) {
    return "gearshape";
  }
  if (action.is<A::SwitchToApplication>() || action.is<A::OpenApplication>()) return "app";
  if (action.is<A::OpenFile>()) return "folder";
  if (action.is<A::OpenTargets>()) return "doc.on.doc";
  if (action.is<A::Scroll>() || action.is<A::ConfiguredScroll>()) return "arrow.up.and.down.and.arrow.left.and.right";
  return std::string(mappingActionSymbolName(action));
}

}  // namespace corvane::editor
