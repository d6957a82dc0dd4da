#include "app/settingscontrols/WheelSettingsPanel.h"

#include "core/foundation/Localization.h"

namespace corvane::settings {

namespace wheel_settings_panel {

template <class Value>
NativeRightAccessoryOption<Value> titled(Value value, std::string_view key) {
  return NativeRightAccessoryOption<Value>::item(std::move(value), localizedString(key));
}

template <class Value>
typename NativeRightAccessoryPicker<Value>::Inputs wheelPicker(SettingBinding<Value> selection,
                                                               std::vector<NativeRightAccessoryOption<Value>> options,
                                                               std::string_view titleKey, bool isEnabled) {
  typename NativeRightAccessoryPicker<Value>::Inputs in;
  in.selection = std::move(selection);
  in.options = std::move(options);
  in.accessibilityLabel = localizedString(titleKey);
  in.presentation = NativeRightAccessoryPresentation::wheel;
  in.isEnabled = isEnabled;
  return in;
}

}  // namespace wheel_settings_panel

std::string WheelSpeedSelection::toText() const {
  switch (kind) {
    case Kind::legacy: return "legacy";
    case Kind::advanced: return "advanced";
    case Kind::preset: return "preset." + std::string(rawValue(speed));
  }
  return "";
}

WheelSettingsPanel::SwitchRow WheelSettingsPanel::switchRow(SwitchRowID id) const {
  SwitchRow row;
  bool available = false;
  if (id == SwitchRowID::trackpadSimulation) {
    row.titleKey = "wheel.experience.trackpad";
    row.value = inputs_.simulateTrackpad;
    available = inputs_.smoothness.value() == WheelSmoothness::high;
  } else {
    row.titleKey = "wheel.experience.precise";
    row.value = inputs_.automaticPrecision;
    auto speed = inputs_.speed.value();
    available = speed.kind == WheelSpeedSelection::Kind::preset && speed.speed != WheelScrollSpeed::system;
  }
  row.detailKey = row.titleKey + ".detail";
  row.isActive = inputs_.isEditable && available;
  row.hintKey = !inputs_.isEditable ? "wheel.scope.inherited.detail"
                : available         ? row.detailKey
                                    : row.titleKey + ".unavailable";
  return row;
}

std::string WheelSettingsPanel::popUpRowHint(const std::string& titleKey) const {
  return inputs_.isEditable ? titleKey : "wheel.scope.inherited.detail";
}

NativeRightAccessoryPicker<WheelSmoothness>::Inputs WheelSettingsPanel::smoothnessPicker() const {
  std::vector<NativeRightAccessoryOption<WheelSmoothness>> options;
  for (auto s : allCases<WheelSmoothness>()) {
    options.push_back(wheel_settings_panel::titled(s, "wheel.experience." + std::string(rawValue(s))));
  }
  return wheel_settings_panel::wheelPicker(inputs_.smoothness, std::move(options), "wheel.experience.smoothness",
                                           inputs_.isEditable);
}

NativeRightAccessoryPicker<WheelReversalSelection>::Inputs WheelSettingsPanel::reversalPicker() const {
  auto base = inputs_.reversal;
  bool legacy = inputs_.legacyReversalDescription.has_value();
  SettingBinding<WheelReversalSelection> selection{
      [base, legacy] { return legacy ? WheelReversalSelection{} : WheelReversalSelection{base.value()}; },
      [base](const WheelReversalSelection& s) {
        // The legacy entry writes nothing.
        if (s.mode) base.write(*s.mode);
      }};
  std::vector<NativeRightAccessoryOption<WheelReversalSelection>> options;
  if (legacy) {
    options.push_back(wheel_settings_panel::titled(WheelReversalSelection{}, "wheel.reversal.legacy"));
    options.push_back(NativeRightAccessoryOption<WheelReversalSelection>::separator());
  }
  for (auto mode : allCases<WheelReversalMode>()) {
    options.push_back(
        wheel_settings_panel::titled(WheelReversalSelection{mode}, "wheel.reversal." + std::string(rawValue(mode))));
  }
  return wheel_settings_panel::wheelPicker(selection, std::move(options), "wheel.experience.reverseDirection",
                                           inputs_.isEditable);
}

std::string WheelSettingsPanel::reversalToolTip() const {
  return inputs_.legacyReversalDescription ? *inputs_.legacyReversalDescription
                                           : localizedString("wheel.reversal.unified.detail");
}

NativeRightAccessoryPicker<WheelSpeedSelection>::Inputs WheelSettingsPanel::speedPicker() {
  auto base = inputs_.speed;
  SettingBinding<WheelSpeedSelection> selection{[base] { return base.value(); },
                                                [this, base](const WheelSpeedSelection& s) {
                                                  if (s.kind == WheelSpeedSelection::Kind::advanced) {
                                                    showingAdvanced = true;
                                                  } else {
                                                    base.write(s);
                                                  }
                                                }};
  using O = NativeRightAccessoryOption<WheelSpeedSelection>;
  using wheel_settings_panel::titled;
  std::vector<O> options;
  if (base.value().kind == WheelSpeedSelection::Kind::legacy) {
    options.push_back(titled(WheelSpeedSelection::legacy(), "wheel.scope.custom"));
    options.push_back(O::separator());
  }
  options.push_back(titled(WheelSpeedSelection::preset(WheelScrollSpeed::system), "wheel.experience.speed.system"));
  options.push_back(O::separator());
  options.push_back(titled(WheelSpeedSelection::preset(WheelScrollSpeed::slow), "common.slow"));
  options.push_back(titled(WheelSpeedSelection::preset(WheelScrollSpeed::medium), "wheel.experience.speed.medium"));
  options.push_back(titled(WheelSpeedSelection::preset(WheelScrollSpeed::fast), "common.fast"));
  options.push_back(O::separator());
  options.push_back(titled(WheelSpeedSelection::advanced(), "wheel.advanced.configuration"));
  return wheel_settings_panel::wheelPicker(selection, std::move(options), "wheel.experience.speed", inputs_.isEditable);
}

std::string WheelSettingsPanel::speedToolTipKey() const {
  return inputs_.speed.value().kind == WheelSpeedSelection::Kind::legacy ? "wheel.experience.legacySpeed.detail"
                                                                           : "wheel.experience.speed";
}

NativeRightAccessoryPicker<ModifierWheelPresetTrigger>::Inputs WheelSettingsPanel::modifierPicker(
    ModifierWheelPresetKind kind) const {
  std::string titleKey;
  for (const auto& row : modifierRows()) {
    if (row.kind == kind) titleKey = row.titleKey;
  }
  SettingBinding<ModifierWheelPresetTrigger> selection;
  if (inputs_.modifierSelection) selection = inputs_.modifierSelection(kind);
  std::vector<NativeRightAccessoryOption<ModifierWheelPresetTrigger>> options;
  if (inputs_.modifierOptions) options = inputs_.modifierOptions(kind);
  return wheel_settings_panel::wheelPicker(selection, std::move(options), titleKey, inputs_.isEditable);
}

const std::vector<WheelSettingsPanel::ModifierRow>& WheelSettingsPanel::modifierRows() {
  static const std::vector<ModifierRow> kRows{
      {ModifierWheelPresetKind::horizontal, "wheel.modifier.horizontal", 0},
      {ModifierWheelPresetKind::zoom, "wheel.modifier.zoom", 0},
      {ModifierWheelPresetKind::precise, "mouseGesture.scroll.precise", 1},
      {ModifierWheelPresetKind::quick, "mouseGesture.scroll.quick", 1},
  };
  return kRows;
}

}  // namespace corvane::settings
