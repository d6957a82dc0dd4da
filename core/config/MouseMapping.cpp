#include "core/config/MouseMapping.h"

#include <algorithm>

namespace corvane {

MouseMapping MouseMapping::fromJson(const JsonIn& in) {
  in.requireObject();
  MouseMapping m;
  m.id = in.required<Uuid>("id");
  m.trigger = in.required<MouseTrigger>("trigger");
  m.action = in.required<MappingAction>("action");
  m.isEnabled = in.required<bool>("isEnabled");
  m.screenZoomRestorePolicy = in.optional<ScreenZoomRestorePolicy>("screenZoomRestorePolicy");
  m.displayBrightnessTarget = in.optional<DisplayBrightnessTarget>("displayBrightnessTarget");
  m.dpiAdjustmentStep = in.optional<DPIAdjustmentStep>("dpiAdjustmentStep");
  m.windowTransitionDuration = in.optional<double>("windowTransitionDuration");
  m.windowManagementShowsAllDisplays = in.optional<bool>("windowManagementShowsAllDisplays");
  m.windowManagementPanelStyle = in.optional<WindowLayoutPanelStyle>("windowManagementPanelStyle");
  m.dragPairID = in.optional<Uuid>("dragPairID");
  m.heldScrollMode = in.optional<HeldScrollMode>("heldScrollMode");
  m.wheelModifierPreset = in.optional<ModifierWheelPresetKind>("wheelModifierPreset");
  return m;
}

Json MouseMapping::toJson() const {
  Json o = Json::object();
  o["id"] = id.uuidString();
  o["trigger"] = trigger.toJson();
  o["action"] = action.toJson();
  o["isEnabled"] = isEnabled;
  putOptional(o, "screenZoomRestorePolicy", screenZoomRestorePolicy);
  putOptional(o, "displayBrightnessTarget", displayBrightnessTarget);
  putOptional(o, "dpiAdjustmentStep", dpiAdjustmentStep);
  putOptional(o, "windowTransitionDuration", windowTransitionDuration);
  putOptional(o, "windowManagementShowsAllDisplays", windowManagementShowsAllDisplays);
  putOptional(o, "windowManagementPanelStyle", windowManagementPanelStyle);
  putOptional(o, "dragPairID", dragPairID);
  putOptional(o, "heldScrollMode", heldScrollMode);
  putOptional(o, "wheelModifierPreset", wheelModifierPreset);
  return o;
}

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
