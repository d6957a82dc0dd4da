// The document a new user starts with: a global profile holding the four modifier wheel presets
// on the vertical wheel, and nothing else; fresh random ids on every call.
#include "core/config/CorvaneConfiguration.h"

#include <algorithm>
#include <cmath>

#include "core/config/WheelInputDirection.h"

namespace corvane {

namespace {

struct PresetRow {
  ModifierWheelPresetKind kind;
  ModifierSet trigger;
  ScrollDirection up;
  ScrollDirection down;
  ModifierSet scrollModifiers;
  double speedFactor;
};

MouseMapping presetMapping(const PresetRow& row, WheelInputDirection wheel, ScrollDirection direction) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(wheel_direction::controlID(wheel), row.trigger, std::nullopt, ButtonPressKind::single, false);
  const double sensitivity = std::clamp(std::log2(row.speedFactor), -1.0, 1.0);
  m.action = MappingAction::configuredScroll(ScrollSpec::make(direction, ScrollMode::linear, row.scrollModifiers, 0.0,
                                                              sensitivity, ScrollBehavior::verticalAndHorizontal,
                                                              ScrollInputMode::mouse, 4.02, false));
  m.isEnabled = true;
  m.wheelModifierPreset = row.kind;
  return m;
}

}  // namespace

CorvaneConfiguration CorvaneConfiguration::newUserConfiguration() {
  Profile global = CorvaneConfiguration::newGlobalProfile();
  const PresetRow rows[] = {
      {ModifierWheelPresetKind::horizontal, ModifierSet::shift, ScrollDirection::left, ScrollDirection::right, {}, 1},
      {ModifierWheelPresetKind::zoom, ModifierSet::command, ScrollDirection::up, ScrollDirection::down,
       ModifierSet::command, 1},
      {ModifierWheelPresetKind::quick, ModifierSet::control, ScrollDirection::up, ScrollDirection::down, {}, 2},
      {ModifierWheelPresetKind::precise, ModifierSet::option, ScrollDirection::up, ScrollDirection::down, {}, 0.5},
  };
  std::vector<MouseMapping> mappings;
  for (const auto& row : rows) {
    mappings.push_back(presetMapping(row, WheelInputDirection::verticalUp, row.up));
    mappings.push_back(presetMapping(row, WheelInputDirection::verticalDown, row.down));
  }
  global.setCombinationRules(mappings);
  return CorvaneConfiguration::make(3, {}, {std::move(global)}, BackgroundWindowClickSettings{}, {}, {},
                                    {MacroLibraryGroup::defaultGroup()});
}


}  // namespace corvane
