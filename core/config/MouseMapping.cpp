#include "core/config/MouseMapping.h"

#include <algorithm>

#include "core/foundation/JsonFields.h"

namespace corvane {

namespace {
constexpr auto kMouseMappingFields = jsonFields(
    jsonField("id", &MouseMapping::id), jsonField("trigger", &MouseMapping::trigger),
    jsonField("action", &MouseMapping::action), jsonField("isEnabled", &MouseMapping::isEnabled),
    jsonField("screenZoomRestorePolicy", &MouseMapping::screenZoomRestorePolicy),
    jsonField("displayBrightnessTarget", &MouseMapping::displayBrightnessTarget),
    jsonField("dpiAdjustmentStep", &MouseMapping::dpiAdjustmentStep),
    jsonField("windowTransitionDuration", &MouseMapping::windowTransitionDuration),
    jsonField("windowManagementShowsAllDisplays", &MouseMapping::windowManagementShowsAllDisplays),
    jsonField("windowManagementPanelStyle", &MouseMapping::windowManagementPanelStyle),
    jsonField("dragPairID", &MouseMapping::dragPairID), jsonField("heldScrollMode", &MouseMapping::heldScrollMode),
    jsonField("wheelModifierPreset", &MouseMapping::wheelModifierPreset));
}  // namespace

MouseMapping MouseMapping::fromJson(const JsonIn& in) { return kMouseMappingFields.decode(in); }

Json MouseMapping::toJson() const { return kMouseMappingFields.encode(*this); }

namespace DefaultNavigationMapping {

std::optional<MouseMapping> make(int64_t mouseButton) {
  SystemControlAction action;
  if (mouseButton == 4) {
    action = SystemControlAction::back;
  } else if (mouseButton == 5) {
    action = SystemControlAction::forward;
  } else {
    return std::nullopt;
  }
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(mouseButton, ModifierSet());
  m.action = MappingAction::systemControl(action);
  m.isEnabled = true;
  return m;
}

std::vector<MouseMapping> applyingDefaults(std::vector<MouseMapping> mappings) {
  for (int64_t button : {4, 5}) {
    const bool mapped = std::any_of(mappings.begin(), mappings.end(), [button](const MouseMapping& m) {
      const MouseTrigger& t = m.trigger;
      return t.sourceButton == button && t.modifiers.isEmpty() && !t.chordButton &&
             t.pressKind == ButtonPressKind::single && !t.requiresLongPress;
    });
    if (!mapped) mappings.push_back(*make(button));
  }
  return mappings;
}

}  // namespace DefaultNavigationMapping

}  // namespace corvane
