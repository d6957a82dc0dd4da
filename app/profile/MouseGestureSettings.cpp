#include "app/profile/MouseGestureSettings.h"

#include "core/foundation/Localization.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionSymbols.h"

namespace corvane {

namespace mouse_gesture_settings {

bool isClickSlot(MouseGestureSlot slot) {
  return slot == MouseGestureSlot::single || slot == MouseGestureSlot::doubleClick;
}

std::string restoreTitle(const std::string& presetTitleKey) {
  return formatLocalized(localizedString("mouseGesture.restorePreset"), {localizedString(presetTitleKey)});
}

}  // namespace mouse_gesture_settings

std::string MouseGestureSettingsModel::slotSymbol(MouseGestureSlot slot) {
  switch (slot) {
    case MouseGestureSlot::left: return "\u2190";
    case MouseGestureSlot::right: return "\u2192";
    case MouseGestureSlot::up:
    case MouseGestureSlot::wheelUp: return "\u2191";
    case MouseGestureSlot::down:
    case MouseGestureSlot::wheelDown: return "\u2193";
    case MouseGestureSlot::single:
    case MouseGestureSlot::doubleClick: return "\u25CB";
  }
  return {};
}

std::optional<std::string> MouseGestureSettingsModel::entryImageName(const GestureMenuEntry& entry) {
  if (entry.imageAction) return systemSymbolImageName(*entry.imageAction);
  if (entry.imageItem) return quickActionImageName(*entry.imageItem);
  if (entry.value && entry.value->kind == GestureActionChoice::Kind::notSet) return std::string(kNotSetActionSymbolName);
  return std::nullopt;
}

bool MouseGestureSettingsModel::isHoldScrollEnabled() const { return current().supportsHeldScroll(); }

MouseGestureSlotRow MouseGestureSettingsModel::row(MouseGestureSlot slot) const {
  const MouseGestureDraft draft = current();
  const GestureChoices choices(draft, host_.supportsHeldInput, host_.isActionSupported);
  MouseGestureSlotRow row;
  row.slot = slot;
  row.symbol = slotSymbol(slot);
  row.title = localizedString(slot == MouseGestureSlot::single ? "action.kind.click" : mouse_gesture_slot::titleKey(slot));
  row.isClickRow = mouse_gesture_settings::isClickSlot(slot);
  const bool wheelOff = mouse_gesture_slot::isWheel(slot) && !draft.supportsHeldScroll();
  row.opacity = wheelOff ? kDisabledOpacity : 1;
  row.isEnabled = !wheelOff;
  row.height = slot == MouseGestureSlot::single ? 28 : 26;
  row.leadingPadding = row.isClickRow ? 10 : 26;
  row.isPlaceholder = !choices.effectiveMapping(slot);
  row.selection = choices.currentChoice(slot);
  row.options = choices.actionOptions(slot);
  row.accessibilityIdentifier = "mouseGesture." + std::string(rawValue(slot));
  return row;
}

std::vector<MouseGestureSlotRow> MouseGestureSettingsModel::directionRows() const {
  std::vector<MouseGestureSlotRow> rows;
  for (auto slot : mouse_gesture_slot::directions) rows.push_back(row(slot));
  return rows;
}

std::vector<MouseGestureSlotRow> MouseGestureSettingsModel::wheelRows() const {
  return {row(MouseGestureSlot::wheelUp), row(MouseGestureSlot::wheelDown)};
}

MouseGesturePresetHeader<MouseDragPreset> MouseGestureSettingsModel::dragHeader() const {
  const MouseGestureDraft draft = current();
  MouseGesturePresetHeader<MouseDragPreset> header;
  header.title = localizedString("mouseGesture.holdDrag");
  for (auto preset : allCases<MouseDragPreset>()) {
    header.entries.push_back({preset, localizedString(mouse_drag_preset::titleKey(preset)),
                              std::string(dragPresetSymbolName(preset))});
  }
  header.selection = draft.dragPreset;
  header.restorePreset =
      draft.dragPreset == MouseDragPreset::custom ? MouseDragPreset::windowNavigation : draft.dragPreset;
  header.restoreTitle = mouse_gesture_settings::restoreTitle(mouse_drag_preset::titleKey(header.restorePreset));
  return header;
}

MouseGesturePresetHeader<MouseScrollPreset> MouseGestureSettingsModel::scrollHeader() const {
  const MouseGestureDraft draft = current();
  MouseGesturePresetHeader<MouseScrollPreset> header;
  header.title = localizedString("mouseGesture.holdScroll");
  header.isEnabled = draft.supportsHeldScroll();
  header.titleOpacity = header.isEnabled ? 1 : kDisabledOpacity;
  for (auto preset : allCases<MouseScrollPreset>()) {
    if (mouse_scroll_preset::separatorBefore(preset)) header.entries.push_back({});
    header.entries.push_back({preset, localizedString(mouse_scroll_preset::titleKey(preset)),
                              std::string(scrollPresetSymbolName(preset))});
  }
  header.selection = draft.scrollPreset;
  header.restorePreset =
      draft.scrollPreset == MouseScrollPreset::custom ? MouseScrollPreset::desktopAndLaunchpad : draft.scrollPreset;
  header.restoreTitle = mouse_gesture_settings::restoreTitle(mouse_scroll_preset::titleKey(header.restorePreset));
  return header;
}

void MouseGestureSettingsModel::select(const GestureActionChoice& choice, MouseGestureSlot slot) {
  const MouseGestureDraft draft = current();
  if (!draft.canEdit(slot)) return;
  const GestureChoices choices(draft, host_.supportsHeldInput, host_.isActionSupported);
  using K = GestureActionChoice::Kind;
  switch (choice.kind) {
    case K::action: {
      if (!choice.action) return;
      const auto item = MouseQuickActions::canonicalItem(*choice.action);
      if (!item || choices.unavailableReason(*item, slot)) return;
      if (choices.currentChoice(slot) == choice) return;
      write([&](MouseGestureDraft& d) { d.setQuickAction(*choice.action, slot); });
      return;
    }
    case K::notSet:
      if (slot == MouseGestureSlot::single && !draft.factoryClickAction.is<MappingAction::NoAction>()) return;
      if (choices.currentChoice(slot).kind == K::notSet) return;
      write([&](MouseGestureDraft& d) { d.unset(slot); });
      return;
    case K::current: return;
    case K::keyboardShortcut:
      if (host_.recordShortcut) {
        host_.recordShortcut(slot);
      } else if (host_.editAction) {
        host_.editAction(slot);
      }
      return;
    case K::chooseAction:
      if (host_.editAction) host_.editAction(slot);
      return;
  }
}

void MouseGestureSettingsModel::chooseDragPreset(MouseDragPreset preset) {
  write([preset](MouseGestureDraft& d) { d.apply(preset, true); });
}

void MouseGestureSettingsModel::chooseScrollPreset(MouseScrollPreset preset) {
  write([preset](MouseGestureDraft& d) { d.apply(preset); });
}

void MouseGestureSettingsModel::restoreDragPreset() {
  const MouseDragPreset preset = dragHeader().restorePreset;
  write([preset](MouseGestureDraft& d) { d.restoreDragPreset(preset); });
}

void MouseGestureSettingsModel::restoreScrollPreset() {
  const MouseScrollPreset preset = scrollHeader().restorePreset;
  write([preset](MouseGestureDraft& d) { d.apply(preset); });
}

}  // namespace corvane
