#include "core/input/MouseQuickActions.h"

namespace corvane {

namespace MouseQuickActions {

namespace {
// Copy, paste and undo are Control's on this desktop (Super's are the desktop's own: GNOME's
// Super+V opens its notification list). A quick action stored with Command stays the shortcut
// it was recorded as; it is simply no longer one of these choices.
MappingAction control(uint16_t keyCode, const char* display) {
  return MappingAction::keyboardShortcut(ShortcutSpec(keyCode, ModifierSet::control, display, std::nullopt));
}

}  // namespace

std::optional<MappingAction> action(Item item) {
  using A = MappingAction;
  switch (item) {
    case Item::back: return A::systemControl(SystemControlAction::back);
    case Item::forward: return A::systemControl(SystemControlAction::forward);
    case Item::smartZoom: return A::zoom(ZoomAction::smartZoom);
    case Item::copy: return control(8, "\u2303C");
    case Item::paste: return control(9, "\u2303V");
    case Item::undo: return control(6, "\u2303Z");
    case Item::selectionScreenshot: return A::systemControl(SystemControlAction::selectionScreenshot);
    case Item::missionControl: return A::missionControl(MissionControlAction::missionControl);
    case Item::applicationWindows: return A::missionControl(MissionControlAction::applicationWindows);
    case Item::desktop: return A::systemControl(SystemControlAction::revealDesktop);
    case Item::leftSpace: return A::missionControl(MissionControlAction::moveLeftSpace);
    case Item::rightSpace: return A::missionControl(MissionControlAction::moveRightSpace);
    case Item::calculator: return A::switchToApplication("com.apple.calculator", std::nullopt, "Calculator");
    case Item::playPause: return A::musicControl(MusicControlAction::play);
    case Item::previous: return A::musicControl(MusicControlAction::previous);
    case Item::next: return A::musicControl(MusicControlAction::next);
    case Item::volumeUp: return A::musicControl(MusicControlAction::volumeUp);
    case Item::volumeDown: return A::musicControl(MusicControlAction::volumeDown);
    case Item::mute: return A::musicControl(MusicControlAction::mute);
    case Item::windowPanel: return A::windowManagement();
    case Item::minimize: return A::systemControl(SystemControlAction::minimizeWindow);
    case Item::maximize: return A::systemControl(SystemControlAction::maximizeWindow);
    case Item::keyboardShortcut: return std::nullopt;
    case Item::noAction: return A::noAction();
    case Item::chooseAction: return std::nullopt;
  }
  return std::nullopt;
}

std::string titleKey(Item item) {
  switch (item) {
    case Item::back: return "systemControl.back";
    case Item::forward: return "systemControl.forward";
    case Item::smartZoom: return "zoom.smartZoom";
    case Item::copy: return "sequence.shortcutPreset.copy";
    case Item::paste: return "sequence.shortcutPreset.paste";
    case Item::undo: return "sequence.shortcutPreset.undo";
    case Item::selectionScreenshot: return "systemControl.selectionScreenshot";
    case Item::missionControl: return "mission.missionControl";
    case Item::applicationWindows: return "mission.applicationWindows";
    case Item::desktop: return "system.showDesktop";
    case Item::leftSpace: return "windowMenu.swipeLeft";
    case Item::rightSpace: return "windowMenu.swipeRight";
    case Item::calculator: return "quickAction.calculator";
    case Item::playPause: return "music.play";
    case Item::previous: return "music.previous";
    case Item::next: return "music.next";
    case Item::volumeUp: return "music.volumeUp";
    case Item::volumeDown: return "music.volumeDown";
    case Item::mute: return "music.mute";
    case Item::windowPanel: return "quickAction.windowPanel";
    case Item::minimize: return "systemControl.minimizeWindow";
    case Item::maximize: return "systemControl.maximizeWindow";
    case Item::keyboardShortcut: return "systemOperation.keyboardShortcut";
    case Item::noAction: return "action.kind.noAction";
    case Item::chooseAction: return "mouseGesture.chooseAction";
  }
  return {};
}

const std::vector<std::vector<Item>>& groups() {
  static const std::vector<std::vector<Item>> kGroups{
      {Item::back, Item::forward, Item::smartZoom},
      {Item::copy, Item::paste, Item::undo, Item::selectionScreenshot},
      {Item::missionControl, Item::applicationWindows, Item::desktop, Item::leftSpace, Item::rightSpace,
       Item::calculator},
      {Item::playPause, Item::previous, Item::next, Item::volumeUp, Item::volumeDown, Item::mute},
      {Item::windowPanel, Item::minimize, Item::maximize},
      {Item::keyboardShortcut, Item::noAction, Item::chooseAction},
  };
  return kGroups;
}

bool hasPlainParameters(const MouseMapping& m) {
  return m.isEnabled && !m.screenZoomRestorePolicy && !m.displayBrightnessTarget && !m.dpiAdjustmentStep &&
         !m.windowTransitionDuration && !m.windowManagementShowsAllDisplays && !m.windowManagementPanelStyle &&
         !m.heldScrollMode && !m.wheelModifierPreset;
}

std::optional<Item> canonicalItem(const MouseMapping& mapping) {
  if (!hasPlainParameters(mapping)) return std::nullopt;
  return canonicalItem(mapping.action);
}

std::optional<Item> canonicalItem(const MappingAction& original) {
  using A = MappingAction;
  MappingAction action = original;
  if (auto* k = original.getIf<A::KeyboardShortcut>()) {
    if (!k->value.systemDefinedKey && k->value.modifiers == ModifierSet::control) {
      switch (k->value.keyCode) {
        case 6: return Item::undo;
        case 8: return Item::copy;
        case 9: return Item::paste;
        default: return std::nullopt;
      }
    }
  } else if (auto* s = original.getIf<A::System>()) {
    switch (s->value) {
      case SystemAction::missionControl: action = A::missionControl(MissionControlAction::missionControl); break;
      case SystemAction::spaceLeft: action = A::missionControl(MissionControlAction::moveLeftSpace); break;
      case SystemAction::spaceRight: action = A::missionControl(MissionControlAction::moveRightSpace); break;
      case SystemAction::playPause: action = A::musicControl(MusicControlAction::play); break;
      case SystemAction::previousTrack: action = A::musicControl(MusicControlAction::previous); break;
      case SystemAction::nextTrack: action = A::musicControl(MusicControlAction::next); break;
      case SystemAction::volumeUp: action = A::musicControl(MusicControlAction::volumeUp); break;
      case SystemAction::volumeDown: action = A::musicControl(MusicControlAction::volumeDown); break;
      case SystemAction::mute: action = A::musicControl(MusicControlAction::mute); break;
      default: break;
    }
  } else if (auto* c = original.getIf<A::SystemControl>()) {
    if (c->value == SystemControlAction::missionControl) action = A::missionControl(MissionControlAction::missionControl);
  } else if (auto* sw = original.getIf<A::SwitchToApplication>()) {
    if (sw->bundleIdentifier == "com.apple.calculator" && !sw->path) return Item::calculator;
  } else if (auto* open = original.getIf<A::OpenApplication>()) {
    if (open->bundleIdentifier == "com.apple.calculator" && !open->path) return Item::calculator;
  } else if (auto* targets = original.getIf<A::OpenTargets>()) {
    if (targets->value.size() == 1) {
      auto* app = std::get_if<OpenTarget::Application>(&targets->value.front().value);
      if (app && app->bundleIdentifier == "com.apple.calculator" && !app->path) return Item::calculator;
      return std::nullopt;
    }
  } else if (auto* mouse = original.getIf<A::Mouse>()) {
    if (mouse->value == MouseOutputAction::back) action = A::systemControl(SystemControlAction::back);
    if (mouse->value == MouseOutputAction::forward) action = A::systemControl(SystemControlAction::forward);
  } else if (auto* click = original.getIf<A::MouseClick>()) {
    const MouseClickSpec& spec = click->value;
    if (spec.method == MouseClickMethod::single && spec.modifiers.isEmpty() && !spec.characterKey) {
      if (spec.action == MouseOutputAction::back) return Item::back;
      if (spec.action == MouseOutputAction::forward) return Item::forward;
      return std::nullopt;
    }
  } else if (auto* tiling = original.getIf<A::WindowTiling>()) {
    if (tiling->value == WindowLayout::maximize) action = A::systemControl(SystemControlAction::maximizeWindow);
  }
  for (const auto& group : groups()) {
    for (Item item : group) {
      auto a = MouseQuickActions::action(item);
      if (a && *a == action) return item;
    }
  }
  return std::nullopt;
}

std::optional<std::string> disabledReason(Item item, const MouseTrigger& trigger, bool supportsHeldInput) {
  if (item != Item::windowPanel) return std::nullopt;
  if (!supportsHeldInput || isWheelDirectionControl(trigger.sourceButton) ||
      (trigger.chordButton && isWheelDirectionControl(*trigger.chordButton))) {
    return "quickAction.requiresHeldInput";
  }
  return std::nullopt;
}

}  // namespace MouseQuickActions

}  // namespace corvane
