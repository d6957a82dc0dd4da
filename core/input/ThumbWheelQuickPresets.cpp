#include "core/input/ThumbWheelQuickPresets.h"

#include "core/config/SystemControlPayloads.h"

namespace corvane {

namespace thumb_wheel_preset {

std::optional<std::array<MappingAction, 2>> actions(ThumbWheelQuickPreset preset) {
  using A = MappingAction;
  using P = ThumbWheelQuickPreset;
  constexpr uint16_t kTab = 48;
  switch (preset) {
    case P::horizontal: return std::array{A::scroll(ScrollDirection::left), A::scroll(ScrollDirection::right)};
    case P::zoom: return std::array{A::zoom(ZoomAction::pinchZoomOut), A::zoom(ZoomAction::pinchZoomIn)};
    case P::volume:
      return std::array{A::musicControl(MusicControlAction::volumeDown), A::musicControl(MusicControlAction::volumeUp)};
    case P::tabs:
      return std::array{
          A::keyboardShortcut(ShortcutSpec(kTab, {ModifierSet::control, ModifierSet::shift}, "\u2303\u21E7Tab")),
          A::keyboardShortcut(ShortcutSpec(kTab, {ModifierSet::control}, "\u2303Tab"))};
    case P::keyboardShortcut: return std::nullopt;
    case P::brightness:
      return std::array{
          A::keyboardShortcut(ShortcutSpec(0, {}, "\u263C\u2193", SystemDefinedShortcutKey::brightnessDown)),
          A::keyboardShortcut(ShortcutSpec(0, {}, "\u263C\u2191", SystemDefinedShortcutKey::brightnessUp))};
    case P::desktops:
      return std::array{A::missionControl(MissionControlAction::moveLeftSpace),
                        A::missionControl(MissionControlAction::moveRightSpace)};
    case P::applications:
      return std::array{A::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
                        A::applicationSwitcher(ApplicationSwitcherAction::nextApplication)};
    case P::pages:
      return std::array{A::systemControl(SystemControlAction::back), A::systemControl(SystemControlAction::forward)};
    case P::noAction: return std::array{A::noAction(), A::noAction()};
  }
  return std::nullopt;
}

std::string titleKey(ThumbWheelQuickPreset preset) { return "thumbWheel.preset." + std::string(rawValue(preset)); }

const std::vector<ThumbWheelQuickPreset>& recommended() {
  using P = ThumbWheelQuickPreset;
  static const std::vector<P> list{P::horizontal, P::zoom, P::volume, P::tabs, P::brightness, P::applications};
  return list;
}

const std::vector<ThumbWheelQuickPreset>& other() {
  using P = ThumbWheelQuickPreset;
  static const std::vector<P> list{P::desktops, P::pages, P::keyboardShortcut, P::noAction};
  return list;
}

}  // namespace thumb_wheel_preset

namespace {

// Left is mapped under 31 and right under 32; older documents used 103 and 104.
MouseTrigger plainTrigger(int64_t control) { return MouseTrigger(control, {}, std::nullopt, ButtonPressKind::single); }
MouseTrigger plainTrigger(WheelInputDirection d) { return plainTrigger(controlID(d)); }
MouseTrigger legacyPlainTrigger(WheelInputDirection d) {
  return plainTrigger(d == WheelInputDirection::horizontalLeft ? 103 : 104);
}

std::optional<MouseMapping> directionMapping(const std::vector<MouseMapping>& list, WheelInputDirection d) {
  for (const auto& trigger : {plainTrigger(d), legacyPlainTrigger(d)})
    for (const auto& m : list)
      if (m.trigger == trigger) return m;
  return std::nullopt;
}

std::map<WheelInputDirection, MouseMapping> directionMappings(const std::vector<MouseMapping>& list) {
  std::map<WheelInputDirection, MouseMapping> out;
  for (auto d : ThumbWheelPresetDraft::directions)
    if (auto m = directionMapping(list, d)) out.emplace(d, *m);
  return out;
}

const ShortcutSpec* shortcutOf(const MouseMapping& m) {
  auto* k = m.action.getIf<MappingAction::KeyboardShortcut>();
  return k ? &k->value : nullptr;
}

MouseMapping plainMapping(Uuid id, MouseTrigger trigger, MappingAction action) {
  MouseMapping m;
  m.id = id;
  m.trigger = std::move(trigger);
  m.action = std::move(action);
  m.isEnabled = true;
  return m;
}

}  // namespace

ThumbWheelPresetDraft::ThumbWheelPresetDraft(const std::vector<MouseMapping>& effectiveMappings,
                                             const std::vector<MouseMapping>& inheritedMappings)
    : mappings(directionMappings(effectiveMappings)), inherited(directionMappings(inheritedMappings)) {
  seedShortcutDrafts();
}

void ThumbWheelPresetDraft::seedShortcutDrafts() {
  for (auto d : directions)
    if (auto it = mappings.find(d); it != mappings.end())
      if (auto* s = shortcutOf(it->second)) shortcutDrafts[d] = *s;
}

bool ThumbWheelPresetDraft::isComplete() const {
  if (!isEditingShortcuts) return true;
  for (auto d : directions)
    if (!shortcutDrafts.contains(d)) return false;
  return true;
}

std::optional<ShortcutSpec> ThumbWheelPresetDraft::shortcut(WheelInputDirection d) const {
  auto it = shortcutDrafts.find(d);
  if (it == shortcutDrafts.end()) return std::nullopt;
  return it->second;
}

MappingAction ThumbWheelPresetDraft::action(WheelInputDirection d) const {
  if (auto it = mappings.find(d); it != mappings.end()) return it->second.action;
  return MappingAction::scroll(defaultScrollDirection(d));
}

std::vector<MouseMapping> ThumbWheelPresetDraft::editedMappings() const {
  std::vector<MouseMapping> out;
  for (auto d : directions) {
    if (!changedDirections.contains(d) || restoredDirections.contains(d)) continue;
    if (auto it = mappings.find(d); it != mappings.end()) out.push_back(it->second);
  }
  return out;
}

MouseMapping ThumbWheelPresetDraft::presetMapping(WheelInputDirection d, MappingAction action) const {
  auto it = mappings.find(d);
  Uuid id = it != mappings.end() ? it->second.id : Uuid::random();
  return plainMapping(id, plainTrigger(d), std::move(action));
}

void ThumbWheelPresetDraft::recordEdit(WheelInputDirection d, MouseMapping m) {
  if (auto* s = shortcutOf(m)) shortcutDrafts[d] = *s;
  mappings[d] = std::move(m);
  changedDirections.insert(d);
  restoredDirections.erase(d);
}

void ThumbWheelPresetDraft::commitShortcuts() {
  if (!isComplete()) return;
  for (auto d : directions) {
    auto s = shortcutDrafts.find(d);
    if (s == shortcutDrafts.end()) continue;
    auto current = mappings.find(d);
    if (current != mappings.end()) {
      auto* existing = shortcutOf(current->second);
      if (existing && *existing == s->second) continue;
    }
    recordEdit(d, presetMapping(d, MappingAction::keyboardShortcut(s->second)));
  }
  isEditingShortcuts = true;
}

void ThumbWheelPresetDraft::apply(ThumbWheelQuickPreset preset) {
  isEditingShortcuts = preset == ThumbWheelQuickPreset::keyboardShortcut;
  if (preset == ThumbWheelQuickPreset::keyboardShortcut) {
    if (shortcutDrafts.empty()) seedShortcutDrafts();
    commitShortcuts();
    return;
  }
  // Shortcuts typed earlier survive trying another preset.
  auto typed = shortcutDrafts;
  auto actions = thumb_wheel_preset::actions(preset);
  for (size_t i = 0; i < directions.size(); ++i) recordEdit(directions[i], presetMapping(directions[i], (*actions)[i]));
  shortcutDrafts = std::move(typed);
}

void ThumbWheelPresetDraft::setMapping(const MouseMapping& mapping) {
  for (auto d : directions) {
    if (mapping.trigger != plainTrigger(d)) continue;
    isEditingShortcuts = false;
    recordEdit(d, mapping);
    return;
  }
}

void ThumbWheelPresetDraft::setShortcut(const std::optional<ShortcutSpec>& spec, WheelInputDirection d) {
  if (isVertical(d)) return;
  if (spec)
    shortcutDrafts[d] = *spec;
  else
    shortcutDrafts.erase(d);
  isEditingShortcuts = true;
  commitShortcuts();
}

void ThumbWheelPresetDraft::restoreDefaults() {
  isEditingShortcuts = false;
  shortcutDrafts.clear();
  for (auto d : directions) {
    if (auto it = inherited.find(d); it != inherited.end())
      mappings[d] = it->second;
    else
      mappings.erase(d);
    changedDirections.insert(d);
    restoredDirections.insert(d);
  }
  seedShortcutDrafts();
}

std::optional<ThumbWheelQuickPreset> ThumbWheelPresetDraft::selectedPreset() const {
  if (isEditingShortcuts) return ThumbWheelQuickPreset::keyboardShortcut;
  for (auto preset : allCases<ThumbWheelQuickPreset>()) {
    if (preset == ThumbWheelQuickPreset::keyboardShortcut) continue;
    auto actions = *thumb_wheel_preset::actions(preset);
    bool matches = true;
    for (size_t i = 0; i < directions.size() && matches; ++i) {
      auto d = directions[i];
      if (auto it = mappings.find(d); it != mappings.end()) {
        matches = it->second == plainMapping(it->second.id, it->second.trigger, actions[i]);
      } else {
        matches = actions[i] == MappingAction::scroll(defaultScrollDirection(d));
      }
    }
    if (matches) return preset;
  }
  for (auto d : directions) {
    auto it = mappings.find(d);
    if (it == mappings.end() || !it->second.isEnabled || !shortcutOf(it->second)) return std::nullopt;
  }
  return ThumbWheelQuickPreset::keyboardShortcut;
}

std::optional<std::vector<MouseMapping>> ThumbWheelPresetDraft::merging(std::vector<MouseMapping> list) const {
  if (!isComplete()) return std::nullopt;
  for (auto d : directions) {
    if (!changedDirections.contains(d)) continue;
    MouseTrigger plain = plainTrigger(d), legacy = legacyPlainTrigger(d);
    std::optional<Uuid> previousID;
    if (auto m = directionMapping(list, d)) previousID = m->id;
    std::erase_if(list, [&](const MouseMapping& m) { return m.trigger == plain || m.trigger == legacy; });
    if (restoredDirections.contains(d)) continue;
    auto it = mappings.find(d);
    if (it == mappings.end() || it->second.trigger != plain || !it->second.trigger.isSafe()) return std::nullopt;
    MouseMapping m = it->second;
    m.id = previousID.value_or(Uuid::random());
    list.push_back(std::move(m));
  }
  return list;
}

}  // namespace corvane
