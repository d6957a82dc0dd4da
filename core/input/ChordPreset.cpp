#include "core/input/ChordPreset.h"

#include <algorithm>

namespace corvane {

std::string chord_preset::titleKey(ChordPreset preset) {
  switch (preset) {
    case ChordPreset::selectionScreenshot: return "systemControl.selectionScreenshot";
    case ChordPreset::playPause: return "system.playPause";
    default: return "chords.preset." + std::string(rawValue(preset));
  }
}

std::set<int> chord_preset::requiredButtons(ChordPreset preset) {
  switch (preset) {
    case ChordPreset::missionControl: return {4};
    case ChordPreset::showDesktop: return {4, 2};
    case ChordPreset::spaceSwitching: return {5};
    case ChordPreset::horizontalScrolling: return {4};
    case ChordPreset::volumeControl: return {5};
    case ChordPreset::selectionScreenshot: return {5, 2};
    case ChordPreset::playPause: return {5, 3};
  }
  return {};
}

namespace {
struct PresetRow {
  int64_t source;
  std::optional<int64_t> chord;
  ButtonPressKind kind;
  MappingAction action;
};

std::vector<PresetRow> rows(ChordPreset preset) {
  using K = ButtonPressKind;
  switch (preset) {
    case ChordPreset::missionControl:
      return {{4, std::nullopt, K::dragUp, MappingAction::missionControl(MissionControlAction::missionControl)}};
    case ChordPreset::showDesktop:
      return {{4, 2, K::single, MappingAction::systemControl(SystemControlAction::showDesktop)}};
    case ChordPreset::spaceSwitching:
      return {{5, std::nullopt, K::dragLeft, MappingAction::missionControl(MissionControlAction::moveLeftSpace)},
              {5, std::nullopt, K::dragRight, MappingAction::missionControl(MissionControlAction::moveRightSpace)}};
    case ChordPreset::horizontalScrolling:
      return {{4, 101, K::single, MappingAction::scroll(ScrollDirection::left)},
              {4, 102, K::single, MappingAction::scroll(ScrollDirection::right)}};
    case ChordPreset::volumeControl:
      return {{5, 101, K::single, MappingAction::musicControl(MusicControlAction::volumeUp)},
              {5, 102, K::single, MappingAction::musicControl(MusicControlAction::volumeDown)}};
    case ChordPreset::selectionScreenshot:
      return {{5, 2, K::single, MappingAction::systemControl(SystemControlAction::selectionScreenshot)}};
    case ChordPreset::playPause:
      return {{5, 3, K::single, MappingAction::musicControl(MusicControlAction::play)}};
  }
  return {};
}

}  // namespace

std::vector<CombinationRule> chord_preset::combinationRules(ChordPreset preset) {
  std::vector<CombinationRule> result;
  for (auto& row : rows(preset)) {
    MouseMapping m;
    m.id = Uuid::random();
    m.trigger = MouseTrigger(row.source, ModifierSet{}, row.chord, row.kind, false);
    m.action = std::move(row.action);
    m.isEnabled = true;
    result.push_back(CombinationRule{std::move(m)});
  }
  return result;
}

std::vector<MouseTrigger> chord_preset::conflictingTriggers(ChordPreset preset, const std::vector<MouseTrigger>& existing) {
  std::vector<MouseTrigger> result;
  for (const auto& rule : combinationRules(preset)) {
    const MouseTrigger& p = rule.mapping.trigger;
    bool hit = std::any_of(existing.begin(), existing.end(), [&](const MouseTrigger& e) { return e.conflicts(p); });
    if (hit && std::find(result.begin(), result.end(), p) == result.end()) result.push_back(p);
  }
  return result;
}

}  // namespace corvane
