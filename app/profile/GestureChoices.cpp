#include "app/profile/GestureChoices.h"

#include <algorithm>

#include "core/config/WheelInputDirection.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"

namespace corvane {

namespace gesture_choices {

bool isQuickOrPrecise(const MappingAction& action, MouseScrollPreset preset) {
  auto actions = mouse_scroll_preset::actions(preset);
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

bool isAnyQuickAction(const MappingAction& action) {
  for (const auto& group : MouseQuickActions::groups()) {
    for (auto item : group) {
      auto a = MouseQuickActions::action(item);
      if (a && *a == action) return true;
    }
  }
  return false;
}

}  // namespace gesture_choices

MappingAction GestureChoices::panScrollAction() { return MappingAction::configuredScroll(ScrollSpec{}); }

std::optional<MouseMapping> GestureChoices::effectiveMapping(MouseGestureSlot slot) const {
  if (auto it = draft_.mappings.find(slot); it != draft_.mappings.end() && it->second.isEnabled) return it->second;
  if (slot == MouseGestureSlot::single && !draft_.includesPresetClick &&
      !draft_.factoryClickAction.is<MappingAction::NoAction>()) {
    MouseMapping m;
    m.id = Uuid::random();
    m.trigger = mouse_gesture_slot::trigger(MouseGestureSlot::single, draft_.button);
    m.action = draft_.factoryClickAction;
    return m;
  }
  return std::nullopt;
}

GestureActionChoice GestureChoices::currentChoice(MouseGestureSlot slot) const {
  auto mapping = effectiveMapping(slot);
  if (!mapping) return GestureActionChoice::notSet();
  auto item = MouseQuickActions::canonicalItem(*mapping);
  if (!item) return GestureActionChoice::current();
  auto action = MouseQuickActions::action(*item);
  if (!action) return GestureActionChoice::current();
  return GestureActionChoice::of(*action);
}

std::optional<std::string> GestureChoices::unavailableReason(MouseQuickActions::Item item, MouseGestureSlot slot) const {
  if (!draft_.canEdit(slot)) return "quickAction.unsupportedTrigger";
  if (auto reason = MouseQuickActions::disabledReason(item, mouse_gesture_slot::trigger(slot, draft_.button),
                                                      supportsHeldInput_)) {
    return reason;
  }
  auto action = MouseQuickActions::action(item);
  if (!action) return std::nullopt;
  if (accepts(*action)) return std::nullopt;
  return "quickAction.unsupportedTrigger";
}

std::vector<GestureMenuEntry> GestureChoices::actionOptions(MouseGestureSlot slot) const {
  std::vector<GestureMenuEntry> list;
  const GestureActionChoice choice = currentChoice(slot);
  if (choice.kind == GestureActionChoice::Kind::current) {
    const MouseMapping mapping = *effectiveMapping(slot);
    GestureMenuEntry entry;
    entry.value = GestureActionChoice::current();
    entry.title = currentTitle(mapping, slot);
    entry.imageAction = mapping.action;
    if (mapping.heldScrollMode || (mouse_gesture_slot::isDirection(slot) && mapping.action == panScrollAction())) {
      entry.selectionTitle = actionTitle(mapping.action, slot);
    }
    if (mapping.action.is<MappingAction::WindowManagement>()) {
      auto reason = unavailableReason(MouseQuickActions::Item::windowPanel, slot);
      entry.isEnabled = !reason;
      if (reason) entry.help = localizedString(*reason);
    } else if (!accepts(mapping.action)) {
      entry.isEnabled = false;
      entry.help = localizedString("quickAction.unsupportedTrigger");
    }
    list.push_back(entry);
    list.push_back(GestureMenuEntry{});
  }
  if (slot != MouseGestureSlot::single || draft_.factoryClickAction.is<MappingAction::NoAction>()) {
    GestureMenuEntry notSet;
    notSet.value = GestureActionChoice::notSet();
    notSet.title = localizedString("common.notSet");
    list.push_back(notSet);
  }
  for (const auto& group : MouseQuickActions::groups()) {
    if (!list.empty() && !list.back().isSeparator()) list.push_back(GestureMenuEntry{});
    for (auto item : group) {
      GestureMenuEntry entry;
      auto action = MouseQuickActions::action(item);
      if (action) {
        entry.value = GestureActionChoice::of(*action);
      } else {
        entry.value = GestureActionChoice{item == MouseQuickActions::Item::keyboardShortcut
                                              ? GestureActionChoice::Kind::keyboardShortcut
                                              : GestureActionChoice::Kind::chooseAction,
                                          std::nullopt};
      }
      entry.title = localizedString(MouseQuickActions::titleKey(item));
      entry.imageItem = item;
      if (auto reason = unavailableReason(item, slot)) {
        entry.isEnabled = false;
        entry.help = localizedString(*reason);
      }
      list.push_back(entry);
    }
  }
  return list;
}

std::string GestureChoices::currentTitle(const MouseMapping& mapping, MouseGestureSlot slot) {
  const MappingAction& action = mapping.action;
  if (action == MappingAction::systemControl(SystemControlAction::showDesktop) ||
      action == MappingAction::system(SystemAction::showDesktop)) {
    return localizedString("mouseGesture.desktopMinimizeAll");
  }
  std::vector<std::string> parts;
  if (auto* shortcut = action.getIf<MappingAction::KeyboardShortcut>()) {
    parts.push_back(shortcut->value.systemDefinedKey
                        ? shortcutDisplayTitle(shortcut->value, shortcut->value.systemDefinedKey)
                        : mouseMappingActionTitle(mapping));
    for (auto [modifier, glyph] : ModifierSet::allCases()) {
      if (shortcut->value.modifiers.contains(modifier) && parts[0].find(glyph) == std::string::npos) {
        parts.push_back(labelledModifiersText(shortcut->value.modifiers));
        break;
      }
    }
  } else if (action == MappingAction::missionControl(MissionControlAction::applicationWindows) ||
             action == MappingAction::systemControl(SystemControlAction::revealDesktop) ||
             action == MappingAction::systemControl(SystemControlAction::launchpad)) {
    parts.push_back(actionTitle(action, slot));
  } else {
    parts.push_back(mouseMappingActionTitle(mapping));
  }
  if (action.is<MappingAction::ConfiguredScroll>() &&
      (gesture_choices::isQuickOrPrecise(action, MouseScrollPreset::quick) ||
       gesture_choices::isQuickOrPrecise(action, MouseScrollPreset::precise))) {
    parts = {actionTitle(action, slot)};
  }
  if (mapping.displayBrightnessTarget) {
    parts.push_back(localizedString("displayBrightness.target." + std::string(rawValue(*mapping.displayBrightnessTarget))));
  }
  if (mapping.windowManagementPanelStyle) {
    parts.push_back(localizedString("windowManagement.style." + std::string(rawValue(*mapping.windowManagementPanelStyle))));
  }
  if (mapping.windowManagementShowsAllDisplays) {
    parts.push_back(localizedString("windowManagement.showAllDisplays") + ": " +
                    localizedString(*mapping.windowManagementShowsAllDisplays ? "common.on" : "common.off"));
  }
  if (mapping.heldScrollMode) {
    const MouseScrollPreset preset = *mapping.heldScrollMode == HeldScrollMode::desktopAndLaunchpad
                                         ? MouseScrollPreset::desktopAndLaunchpad
                                         : MouseScrollPreset::applicationNavigation;
    parts.push_back(localizedString(mouse_scroll_preset::titleKey(preset)));
  }
  if (parts.size() == 1 && gesture_choices::isAnyQuickAction(action)) parts.push_back(localizedString("wheel.scope.custom"));
  std::string joined;
  for (const auto& part : parts) {
    if (!joined.empty()) joined += " \u00B7 ";
    joined += part;
  }
  return joined;
}

std::string GestureChoices::actionTitle(const MappingAction& action, MouseGestureSlot slot) {
  if (auto* c = action.getIf<MappingAction::SystemControl>()) {
    if (c->value == SystemControlAction::launchpad) return localizedString("mouseGesture.launchpad");
    if (c->value == SystemControlAction::revealDesktop) {
      return localizedString("systemControl.showDesktop", humanizedRawValue("showDesktop"));
    }
    return systemControlActionTitle(c->value);
  }
  if (auto* z = action.getIf<MappingAction::Zoom>()) return zoomActionTitle(z->value);
  if (auto* m = action.getIf<MappingAction::MissionControl>()) {
    if (m->value == MissionControlAction::applicationWindows) return localizedString("mission.applicationWindows");
    return missionControlActionTitle(m->value);
  }
  if (auto* m = action.getIf<MappingAction::MusicControl>()) return musicControlActionTitle(m->value);
  if (auto* a = action.getIf<MappingAction::ApplicationSwitcher>()) return applicationSwitcherActionTitle(a->value);
  if (auto* m = action.getIf<MappingAction::Mouse>()) return mouseOutputActionTitle(m->value);
  if (auto* s = action.getIf<MappingAction::Scroll>()) return scrollDirectionTitle(s->value);
  if (auto* s = action.getIf<MappingAction::ConfiguredScroll>()) {
    const std::string direction(rawValue(s->value.direction));
    if (s->value.direction == ScrollDirection::autoDirection && mouse_gesture_slot::isDirection(slot)) {
      return localizedString("mouseGesture.pan." + std::string(rawValue(slot)));
    }
    if (gesture_choices::isQuickOrPrecise(action, MouseScrollPreset::quick)) {
      return localizedString("mouseGesture.quick." + direction);
    }
    if (gesture_choices::isQuickOrPrecise(action, MouseScrollPreset::precise)) {
      return localizedString("mouseGesture.precise." + direction);
    }
    return scrollDirectionTitle(s->value.direction);
  }
  if (action.is<MappingAction::NoAction>()) return localizedString("action.kind.noAction");
  return mappingActionTitle(action);
}

}  // namespace corvane
