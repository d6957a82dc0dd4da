#pragma once
// An action bound to an extra control of a mouse (a registered HID, learned raw or vendor
// control) rather than to a numbered button. It runs through a plain button-2 proxy mapping
// so every action takes the same path as a button mapping.

#include <optional>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/config/SystemControlPayloads.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/DPIAdjustmentStep.h"
#include "core/vocabulary/RegisteredPhysicalControl.h"

namespace corvane {

struct ExtendedControlMapping {
  Uuid id;
  RegisteredPhysicalControl control;
  MappingAction action;
  bool isEnabled = true;
  std::optional<ScreenZoomRestorePolicy> screenZoomRestorePolicy;
  std::optional<DisplayBrightnessTarget> displayBrightnessTarget;
  std::optional<DPIAdjustmentStep> dpiAdjustmentStep;
  std::optional<double> windowTransitionDuration;

  const PhysicalControlAddress& address() const { return control.address; }
  // The mapping handed to the action executor: same id, a plain press of button 2.
  MouseMapping executionProxy() const;
  // Whether the action can be run from an extra control (no held-button or device actions).
  bool isSupportedByDirectExtendedInput() const;

  static ExtendedControlMapping fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const ExtendedControlMapping&) const = default;
};

}  // namespace corvane
