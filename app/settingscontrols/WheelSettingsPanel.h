#pragma once
// The scroll-wheel settings block of one profile on one device: which rows are active, their
// hints, the option lists of its pop-ups and what each choice writes. The panel owns no
// setting: every value comes in through a binding from the wheel page, which decides what a
// write means. Its only state is whether the ratchet and advanced-speed popovers show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "app/settingscontrols/SettingBinding.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/input/WheelModifierRouting.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane::settings {

// The speed pop-up's value: a preset, per-axis speeds no preset expresses (`legacy`), or the
// pseudo-choice that opens the advanced popover (never written to the speed).
struct WheelSpeedSelection {
  enum class Kind { legacy, preset, advanced };
  Kind kind = Kind::preset;
  WheelScrollSpeed speed = WheelScrollSpeed::system;

  static WheelSpeedSelection legacy() { return {Kind::legacy, WheelScrollSpeed::system}; }
  static WheelSpeedSelection preset(WheelScrollSpeed s) { return {Kind::preset, s}; }
  static WheelSpeedSelection advanced() { return {Kind::advanced, WheelScrollSpeed::system}; }
  bool operator==(const WheelSpeedSelection& o) const {
    return kind == o.kind && (kind != Kind::preset || speed == o.speed);
  }
  std::string toText() const;
};

// The reversal pop-up's value: a unified mode, or none for a setting no mode expresses.
struct WheelReversalSelection {
  std::optional<WheelReversalMode> mode;
  bool operator==(const WheelReversalSelection&) const = default;
  std::string toText() const { return mode ? std::to_string(static_cast<int>(*mode)) : "legacy"; }
};

template <>
inline std::string rightAccessoryValueText(const WheelSpeedSelection& value) {
  return value.toText();
}
template <>
inline std::string rightAccessoryValueText(const WheelReversalSelection& value) {
  return value.toText();
}

class WheelSettingsPanel {
 public:
  struct Inputs {
    SettingBinding<WheelSmoothness> smoothness;
    SettingBinding<bool> simulateTrackpad;
    SettingBinding<bool> automaticPrecision;
    SettingBinding<WheelSpeedSelection> speed;
    SettingBinding<WheelReversalMode> reversal;
    std::optional<std::string> legacyReversalDescription;
    bool isEditable = true;
    bool isApplicationProfile = false;
    SettingBinding<bool> applicationOverride;
    bool hasRatchetContent = false;
    std::function<SettingBinding<ModifierWheelPresetTrigger>(ModifierWheelPresetKind)> modifierSelection;
    std::function<std::vector<NativeRightAccessoryOption<ModifierWheelPresetTrigger>>(ModifierWheelPresetKind)>
        modifierOptions;
  };

  enum class SwitchRowID { trackpadSimulation, automaticPrecision };
  struct SwitchRow {
    std::string titleKey;
    std::string detailKey;
    std::string hintKey;  // tooltip and accessibility hint
    bool isActive = false;
    SettingBinding<bool> value;
  };
  struct ModifierRow {
    ModifierWheelPresetKind kind;
    std::string titleKey;
    int column;  // 0 left, 1 right
  };
  // A row title: the primary colour at 85 % when active, the disabled text colour otherwise.
  struct TitleStyle {
    bool disabledColor = false;
    double opacity = 0.85;
    bool operator==(const TitleStyle&) const = default;
  };

  explicit WheelSettingsPanel(Inputs inputs) : inputs_(std::move(inputs)) {}
  void update(Inputs inputs) { inputs_ = std::move(inputs); }
  const Inputs& inputs() const { return inputs_; }

  bool popUpRowsActive() const { return inputs_.isEditable; }
  SwitchRow switchRow(SwitchRowID id) const;
  // A pop-up row's tooltip key: its own title while editable, the inherited notice otherwise.
  std::string popUpRowHint(const std::string& titleKey) const;
  static TitleStyle titleStyle(bool active) { return active ? TitleStyle{false, 0.85} : TitleStyle{true, 1}; }

  NativeRightAccessoryPicker<WheelSmoothness>::Inputs smoothnessPicker() const;
  NativeRightAccessoryPicker<WheelReversalSelection>::Inputs reversalPicker() const;
  // The reversal pop-up's own tooltip (text, not a key: the legacy description is text).
  std::string reversalToolTip() const;
  NativeRightAccessoryPicker<WheelSpeedSelection>::Inputs speedPicker();
  std::string speedToolTipKey() const;
  NativeRightAccessoryPicker<ModifierWheelPresetTrigger>::Inputs modifierPicker(ModifierWheelPresetKind kind) const;
  static const std::vector<ModifierRow>& modifierRows();

  // The scope options of an application profile; never disabled by `isEditable`.
  bool showsScopeOptions() const { return inputs_.isApplicationProfile; }
  bool scopeSelected(bool custom) const { return inputs_.applicationOverride.value() == custom; }
  void chooseScope(bool custom) const { inputs_.applicationOverride.write(custom); }

  bool showsRatchetEntry() const { return inputs_.hasRatchetContent; }
  bool ratchetEntryEnabled() const { return !inputs_.isApplicationProfile; }
  double ratchetEntryOpacity() const { return inputs_.isApplicationProfile ? 0.45 : 1.0; }
  static constexpr const char* kRatchetToolTipKey = "wheel.hardware.globalOnly";
  // The entry is a popover button with a chevron and no hover background.
  static constexpr const char* kRatchetEntryTitleKey = "wheel.ratchet.entry";
  static constexpr const char* kRatchetEntryIdentifier = "wheel.ratchet";

  bool showingRatchet = false;
  bool showingAdvanced = false;

 private:
  Inputs inputs_;
};

}  // namespace corvane::settings
