#pragma once
// The bindings a wheel page hands the wheel settings panel, kept in local storage.

#include <map>

#include "app/settingscontrols/WheelSettingsPanel.h"
#include "core/foundation/Localization.h"
#include "tests/ui/controls/ControlTestSupport.h"

namespace corvane::ui_controls_test {

using settings::WheelSettingsPanel;
using settings::WheelSpeedSelection;

struct WheelPageState {
  Stored<WheelSmoothness> smoothness{WheelSmoothness::regular};
  Stored<bool> trackpad{false};
  Stored<bool> precise{true};
  Stored<WheelSpeedSelection> speed{WheelSpeedSelection::preset(WheelScrollSpeed::medium)};
  Stored<WheelReversalMode> reversal{WheelReversalMode::verticalOnly};
  Stored<bool> override_{true};
  std::map<ModifierWheelPresetKind, Stored<ModifierWheelPresetTrigger>> triggers{
      {ModifierWheelPresetKind::horizontal, Stored(ModifierWheelPresetTrigger::modifier(ModifierSet::shift))},
      {ModifierWheelPresetKind::zoom, Stored(ModifierWheelPresetTrigger::modifier(ModifierSet::command))},
      {ModifierWheelPresetKind::precise, Stored(ModifierWheelPresetTrigger::modifier(ModifierSet::option))},
      {ModifierWheelPresetKind::quick, Stored(ModifierWheelPresetTrigger::disabled())}};
  bool editable = true;
  bool application = false;
  bool ratchet = true;

  WheelSettingsPanel::Inputs inputs() {
    WheelSettingsPanel::Inputs in;
    in.smoothness = smoothness.binding();
    in.simulateTrackpad = trackpad.binding();
    in.automaticPrecision = precise.binding();
    in.speed = speed.binding();
    in.reversal = reversal.binding();
    in.isEditable = editable;
    in.isApplicationProfile = application;
    in.applicationOverride = override_.binding();
    in.hasRatchetContent = ratchet;
    in.modifierSelection = [this](ModifierWheelPresetKind kind) { return triggers.at(kind).binding(); };
    in.modifierOptions = [](ModifierWheelPresetKind) {
      using O = settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>;
      return std::vector<O>{O::item(ModifierWheelPresetTrigger::disabled(), localizedString("wheel.experience.off")),
                            O::separator(),
                            O::item(ModifierWheelPresetTrigger::modifier(ModifierSet::shift), "\u21E7"),
                            O::item(ModifierWheelPresetTrigger::modifier(ModifierSet::command), "\u2318"),
                            O::item(ModifierWheelPresetTrigger::modifier(ModifierSet::option), "\u2325")};
    };
    return in;
  }
};

}  // namespace corvane::ui_controls_test
