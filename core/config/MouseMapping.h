#pragma once
// One trigger bound to one action, with the options only some actions use; the rules a
// profile files mappings into; and the built-in back/forward mappings of buttons 4 and 5.

#include <optional>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseTrigger.h"
#include "core/config/SystemControlPayloads.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/DPIAdjustmentStep.h"
#include "core/vocabulary/WheelSettingKinds.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"

namespace corvane {

struct MouseMapping {
  Uuid id;
  MouseTrigger trigger;
  MappingAction action;
  bool isEnabled = true;
  std::optional<ScreenZoomRestorePolicy> screenZoomRestorePolicy;
  std::optional<DisplayBrightnessTarget> displayBrightnessTarget;
  std::optional<DPIAdjustmentStep> dpiAdjustmentStep;
  std::optional<double> windowTransitionDuration;
  std::optional<bool> windowManagementShowsAllDisplays;
  std::optional<WindowLayoutPanelStyle> windowManagementPanelStyle;
  std::optional<Uuid> dragPairID;
  std::optional<HeldScrollMode> heldScrollMode;
  std::optional<ModifierWheelPresetKind> wheelModifierPreset;

  WindowLayoutPanelStyle effectiveWindowManagementPanelStyle() const {
    return windowManagementPanelStyle.value_or(WindowLayoutPanelStyle::radial);
  }

  static MouseMapping fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const MouseMapping&) const = default;
};

// A plain press of a button.
struct ButtonRule {
  MouseMapping mapping;
  const Uuid& id() const { return mapping.id; }
  static ButtonRule fromJson(const JsonIn& in) { return {in.required<MouseMapping>("mapping")}; }
  Json toJson() const { return Json{{"mapping", mapping.toJson()}}; }
  bool operator==(const ButtonRule&) const = default;
};

// Every other trigger: modifiers, chords, gestures, wheel directions.
struct CombinationRule {
  MouseMapping mapping;
  const Uuid& id() const { return mapping.id; }
  static CombinationRule fromJson(const JsonIn& in) { return {in.required<MouseMapping>("mapping")}; }
  Json toJson() const { return Json{{"mapping", mapping.toJson()}}; }
  bool operator==(const CombinationRule&) const = default;
};

namespace DefaultNavigationMapping {
// Button 4 goes back, button 5 forward; other buttons have no default. Fresh random id.
std::optional<MouseMapping> make(int64_t mouseButton);
// Appends the defaults of buttons 4 and 5 that no plain mapping of the button replaces.
std::vector<MouseMapping> applyingDefaults(std::vector<MouseMapping> mappings);
}  // namespace DefaultNavigationMapping

}  // namespace corvane
