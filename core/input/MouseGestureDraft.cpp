#include "core/input/MouseGestureDraft.h"

#include <algorithm>
#include <array>

#include "core/foundation/Uuid.h"
#include "core/input/ButtonPolicies.h"

namespace corvane {

namespace {

using S = MouseGestureSlot;

// The drag preset's action list is addressed by this slot order.
constexpr std::array<MouseGestureSlot, 5> kDragPresetSlots{S::single, S::left, S::right, S::up, S::down};
constexpr std::array<MouseGestureSlot, 8> kAllSlots{S::single, S::doubleClick, S::left,    S::right,
                                                    S::up,     S::down,        S::wheelUp, S::wheelDown};

MouseMapping freshMapping(Uuid id, MouseTrigger trigger, MappingAction action, bool enabled = true) {
  MouseMapping m;
  m.id = id;
  m.trigger = std::move(trigger);
  m.action = std::move(action);
  m.isEnabled = enabled;
  return m;
}

const MouseMapping* firstMatching(const std::vector<MouseMapping>& list, const MouseTrigger& trigger) {
  for (const auto& m : list)
    if (m.trigger == trigger) return &m;
  return nullptr;
}

std::vector<MouseMapping> ownedBy(const std::vector<MouseMapping>& list, int64_t button) {
  std::vector<MouseMapping> out;
  for (const auto& m : list)
    if (ButtonDefaultMappingPolicy::owns(m.trigger, button)) out.push_back(m);
  return out;
}

bool sameSet(const std::vector<MouseMapping>& a, const std::vector<MouseMapping>& b) {
  auto within = [](const std::vector<MouseMapping>& x, const std::vector<MouseMapping>& y) {
    return std::all_of(x.begin(), x.end(), [&](const MouseMapping& m) { return std::find(y.begin(), y.end(), m) != y.end(); });
  };
  return within(a, b) && within(b, a);
}

}  // namespace

MouseGestureDraft::MouseGestureDraft(int64_t button, const std::map<int64_t, std::string>& specialKeys,
                                     std::vector<MouseMapping> effectiveMappings)
    : button(button),
      baseline(std::move(effectiveMappings)),
      factoryClickAction(ButtonDefaultMappingPolicy::action(button, specialKeys)) {
  auto key = specialKeys.find(button);
  std::string special = key == specialKeys.end() ? std::string() : key->second;
  includesPresetClick = special == "button.gesture" || special == "button.smartShift";

  for (auto slot : kAllSlots)
    if (auto* m = firstMatching(baseline, slotTrigger(slot))) mappings.emplace(slot, *m);

  auto holds = [&](MouseGestureSlot slot, const MappingAction& action, std::optional<HeldScrollMode> mode,
                   bool checkMode) {
    auto it = mappings.find(slot);
    return it != mappings.end() && it->second.isEnabled && it->second.action == action &&
           (!checkMode || it->second.heldScrollMode == mode);
  };

  for (auto preset : allCases<MouseDragPreset>()) {
    if (preset == MouseDragPreset::custom) continue;
    auto actions = mouse_drag_preset::actions(preset);
    bool all = true;
    for (size_t i = 0; i < kDragPresetSlots.size() && all; ++i) {
      if (kDragPresetSlots[i] == S::single && !includesPresetClick) continue;
      all = holds(kDragPresetSlots[i], actions[i], std::nullopt, false);
    }
    if (all) {
      dragPreset = preset;
      break;
    }
  }

  for (auto preset : allCases<MouseScrollPreset>()) {
    if (preset == MouseScrollPreset::custom) continue;
    auto actions = mouse_scroll_preset::actions(preset);
    auto mode = mouse_scroll_preset::mode(preset);
    if (holds(S::wheelUp, actions[0], mode, true) && holds(S::wheelDown, actions[1], mode, true)) {
      scrollPreset = preset;
      break;
    }
  }
}

bool MouseGestureDraft::canEdit(MouseGestureSlot slot) const {
  return !(mouse_gesture_slot::isWheel(slot) && !supportsHeldScroll());
}

std::optional<MappingAction> MouseGestureDraft::action(MouseGestureSlot slot) const {
  if (auto it = mappings.find(slot); it != mappings.end())
    return it->second.isEnabled ? it->second.action : MappingAction::noAction();
  if (slot == S::single) return factoryClickAction;
  return std::nullopt;
}

bool MouseGestureDraft::isActive(MouseGestureSlot slot) const {
  auto it = mappings.find(slot);
  return it != mappings.end() && it->second.isEnabled && !it->second.action.is<MappingAction::NoAction>();
}

std::vector<std::string> MouseGestureDraft::summaryTitleKeys() const {
  std::vector<std::string> keys;
  auto add = [&](const std::string& k) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  };
  if (std::any_of(mouse_gesture_slot::directions.begin(), mouse_gesture_slot::directions.end(),
                  [&](auto s) { return isActive(s); }))
    keys.push_back(mouse_drag_preset::titleKey(dragPreset));
  if (isActive(S::wheelUp) || isActive(S::wheelDown)) keys.push_back(mouse_scroll_preset::titleKey(scrollPreset));
  if (keys.empty() && isActive(S::doubleClick)) keys.push_back("wheel.scope.custom");
  if (!restoresButtonDefaults) {
    // Owned mappings the editor cannot show (triple clicks, long presses, any-direction drags,
    // horizontal-wheel chords) still make the button custom.
    bool hidden = std::any_of(baseline.begin(), baseline.end(), [&](const MouseMapping& m) {
      if (!m.isEnabled || m.action.is<MappingAction::NoAction>()) return false;
      if (!ButtonDefaultMappingPolicy::owns(m.trigger, button)) return false;
      return std::none_of(kAllSlots.begin(), kAllSlots.end(), [&](auto s) { return m.trigger == slotTrigger(s); });
    });
    if (hidden) add("wheel.scope.custom");
  }
  return keys;
}

bool MouseGestureDraft::needsClickConfirmation(MouseDragPreset preset) const {
  if (preset == MouseDragPreset::custom || !includesPresetClick) return false;
  auto it = mappings.find(S::single);
  if (it == mappings.end() || it->second.action.is<MappingAction::NoAction>()) return false;
  return it->second.action != mouse_drag_preset::actions(preset)[0];
}

MouseMapping MouseGestureDraft::mappingForEditor(MouseGestureSlot slot) const {
  if (auto it = mappings.find(slot); it != mappings.end() && it->second.isEnabled) return it->second;
  MappingAction a = slot == S::single && !includesPresetClick ? factoryClickAction : MappingAction::noAction();
  return freshMapping(Uuid::random(), slotTrigger(slot), a);
}

void MouseGestureDraft::storeAction(MouseGestureSlot slot, const MappingAction& action,
                                    std::optional<HeldScrollMode> mode) {
  auto it = mappings.find(slot);
  MouseMapping m = it != mappings.end() ? it->second : freshMapping(Uuid::random(), slotTrigger(slot), action);
  m.action = action;
  m.isEnabled = true;
  m.heldScrollMode = mode;
  mappings.insert_or_assign(slot, std::move(m));
  changedSlots.insert(slot);
}

void MouseGestureDraft::setAction(const MappingAction& action, MouseGestureSlot slot) {
  if (!canEdit(slot)) return;
  storeAction(slot, action, std::nullopt);
  if (mouse_gesture_slot::isDirection(slot) || (slot == S::single && includesPresetClick))
    dragPreset = MouseDragPreset::custom;
  if (mouse_gesture_slot::isWheel(slot)) scrollPreset = MouseScrollPreset::custom;
}

void MouseGestureDraft::setQuickAction(const MappingAction& action, MouseGestureSlot slot) {
  if (!canEdit(slot)) return;
  auto it = mappings.find(slot);
  Uuid id = it != mappings.end() ? it->second.id : Uuid::random();
  setAction(action, slot);
  // A quick action clears the slot's per-action options.
  mappings.insert_or_assign(slot, freshMapping(id, slotTrigger(slot), action));
}

void MouseGestureDraft::clearToDisabled(MouseGestureSlot slot) {
  auto it = mappings.find(slot);
  MappingAction current = it != mappings.end() ? it->second.action : MappingAction::noAction();
  setAction(current, slot);
  mappings.at(slot).isEnabled = false;
}

void MouseGestureDraft::unset(MouseGestureSlot slot) {
  if (!canEdit(slot)) return;
  // A disabled mapping stays so that it overrides an inherited one when merged.
  clearToDisabled(slot);
}

void MouseGestureDraft::restoreClickDefault() {
  if (includesPresetClick) return;
  if (factoryClickAction.is<MappingAction::NoAction>())
    unset(S::single);
  else
    setQuickAction(factoryClickAction, S::single);
}

void MouseGestureDraft::setMapping(const MouseMapping& mapping, MouseGestureSlot slot) {
  if (!canEdit(slot)) return;
  auto it = mappings.find(slot);
  MouseMapping candidate = it != mappings.end() ? it->second : freshMapping(Uuid::random(), slotTrigger(slot), {});
  candidate.action = mapping.action;
  candidate.screenZoomRestorePolicy = mapping.screenZoomRestorePolicy;
  candidate.displayBrightnessTarget = mapping.displayBrightnessTarget;
  candidate.dpiAdjustmentStep = mapping.dpiAdjustmentStep;
  candidate.windowTransitionDuration = mapping.windowTransitionDuration;
  candidate.windowManagementShowsAllDisplays = mapping.windowManagementShowsAllDisplays;
  candidate.windowManagementPanelStyle = mapping.windowManagementPanelStyle;
  candidate.dragPairID = mapping.dragPairID;
  candidate.heldScrollMode = mapping.heldScrollMode;
  candidate.wheelModifierPreset = mapping.wheelModifierPreset;
  candidate.isEnabled = true;
  if (it != mappings.end() && candidate == it->second) return;
  setAction(mapping.action, slot);
  mappings.insert_or_assign(slot, std::move(candidate));
}

void MouseGestureDraft::setLibraryMapping(const MouseMapping& mapping, MouseGestureSlot slot) {
  if (!canEdit(slot)) return;
  if (auto it = mappings.find(slot); it != mappings.end() && it->second.isEnabled) {
    setMapping(mapping, slot);
    return;
  }
  MouseMapping e = mappingForEditor(slot);
  MouseMapping m = mapping;
  m.id = e.id;
  m.trigger = e.trigger;
  if (ButtonDefaultMappingPolicy::isDefault(mapping.action, e.action)) m.action = e.action;
  // Picking the default for an empty slot leaves it empty.
  if (m == e) return;
  setMapping(mapping, slot);
}

void MouseGestureDraft::restoreDefaults() {
  restoresButtonDefaults = true;
  mappings.clear();
  changedSlots = std::set<MouseGestureSlot>(kAllSlots.begin(), kAllSlots.end());
  dragPreset = MouseDragPreset::custom;
  scrollPreset = MouseScrollPreset::custom;
}

bool MouseGestureDraft::apply(MouseDragPreset preset, bool confirmClickReplacement) {
  if (!confirmClickReplacement && needsClickConfirmation(preset)) return false;
  dragPreset = preset;
  if (preset == MouseDragPreset::custom) {
    for (auto d : mouse_gesture_slot::directions) {
      setQuickAction(MappingAction::noAction(), d);
      clearToDisabled(d);
    }
    return true;
  }
  auto actions = mouse_drag_preset::actions(preset);
  for (size_t i = 0; i < kDragPresetSlots.size(); ++i) {
    if (kDragPresetSlots[i] == S::single && !includesPresetClick) continue;
    storeAction(kDragPresetSlots[i], actions[i], std::nullopt);
  }
  return true;
}

void MouseGestureDraft::apply(MouseScrollPreset preset) {
  if (!supportsHeldScroll()) return;
  scrollPreset = preset;
  if (preset == MouseScrollPreset::custom) {
    for (auto w : {S::wheelUp, S::wheelDown}) {
      setQuickAction(MappingAction::noAction(), w);
      clearToDisabled(w);
    }
    return;
  }
  auto actions = mouse_scroll_preset::actions(preset);
  auto mode = mouse_scroll_preset::mode(preset);
  storeAction(S::wheelUp, actions[0], mode);
  storeAction(S::wheelDown, actions[1], mode);
}

void MouseGestureDraft::restoreDragPreset(MouseDragPreset preset) {
  if (preset == MouseDragPreset::custom) return;
  auto actions = mouse_drag_preset::actions(preset);
  for (size_t i = 1; i < kDragPresetSlots.size(); ++i) storeAction(kDragPresetSlots[i], actions[i], std::nullopt);
  dragPreset = !includesPresetClick || action(S::single) == actions[0] ? preset : MouseDragPreset::custom;
}

std::optional<std::vector<MouseMapping>> MouseGestureDraft::merging(std::vector<MouseMapping> into,
                                                                    const std::vector<MouseMapping>& effective,
                                                                    const std::vector<MouseMapping>& inherited) const {
  // The primary button is never remapped from the gesture editor.
  if (button == 1) return std::nullopt;
  std::vector<MouseMapping> out = std::move(into);
  const MouseTrigger plainClick = slotTrigger(S::single);

  if (restoresButtonDefaults) {
    if (!sameSet(ownedBy(effective, button), ownedBy(baseline, button))) return std::nullopt;
    std::erase_if(out, [&](const MouseMapping& m) { return ButtonDefaultMappingPolicy::owns(m.trigger, button); });
    // Shadow the global profile's mappings of this button.
    for (const auto& m : ownedBy(inherited, button)) {
      bool inDraft = std::any_of(mappings.begin(), mappings.end(), [&](const auto& e) { return e.second.trigger == m.trigger; });
      if (inDraft) continue;
      bool isPlainClick = !m.trigger.chordButton && m.trigger.pressKind == ButtonPressKind::single &&
                          !m.trigger.requiresLongPress;
      out.push_back(isPlainClick ? freshMapping(Uuid::random(), m.trigger, factoryClickAction, true)
                                 : freshMapping(Uuid::random(), m.trigger, MappingAction::noAction(), false));
    }
    if (factoryClickAction.is<MappingAction::NoAction>() && !mappings.contains(S::single) &&
        !firstMatching(out, plainClick))
      out.push_back(freshMapping(Uuid::random(), plainClick, MappingAction::noAction(), true));
  }

  const MouseTrigger anyDrag(button, {}, std::nullopt, ButtonPressKind::dragAny);
  for (auto slot : changedSlots) {
    auto own = mappings.find(slot);
    if (restoresButtonDefaults && own == mappings.end()) continue;
    MouseTrigger t = slotTrigger(slot);
    const MouseMapping* now = firstMatching(effective, t);
    const MouseMapping* then = firstMatching(baseline, t);
    if ((now == nullptr) != (then == nullptr) || (now && !(*now == *then))) return std::nullopt;
    if (mouse_gesture_slot::isDirection(slot)) {
      const auto& list = restoresButtonDefaults ? out : effective;
      if (std::any_of(list.begin(), list.end(), [&](const MouseMapping& m) { return m.isEnabled && m.trigger == anyDrag; }))
        return std::nullopt;
    }
    if (own == mappings.end() || !own->second.trigger.isSafe()) return std::nullopt;
    MouseMapping x = own->second;
    auto target = std::find_if(out.begin(), out.end(), [&](const MouseMapping& m) { return m.trigger == t; });
    if (target != out.end()) {
      x.id = target->id;
      *target = std::move(x);
    } else {
      x.id = Uuid::random();
      out.push_back(std::move(x));
    }
  }

  for (size_t i = 0; i < out.size(); ++i) {
    if (!out[i].isEnabled) continue;
    for (size_t j = i + 1; j < out.size(); ++j)
      if (out[j].isEnabled && out[i].trigger.conflicts(out[j].trigger)) return std::nullopt;
  }
  return out;
}

}  // namespace corvane
