#pragma once
// The wheel tab of the profile page for one profile on one mouse: the bindings it hands the
// shared wheel settings panel (what each reads from the store's configuration and which store
// operation a change runs), the direction cards of its side column with their mapping editor
// requests, the ratchet entry, and the thumb-wheel direction calibration flow. The page owns
// no stored data; every value is read afresh from the store and the monitor port.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/pages/HardwareWheelModels.h"
#include "app/pages/PagesPorts.h"
#include "app/profile/ProfilePage.h"
#include "app/settingscontrols/WheelSettingsPanel.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/foundation/Geometry.h"
#include "core/input/ThumbWheelQuickPresets.h"

namespace corvane::pages {

enum class ThumbWheelCalibrationStep { physicalLeft, physicalRight };

// A direction card's editor: the profile page's request (in the wheel context; for a
// thumb-wheel direction with the thumb-wheel presets and their save) and its direction.
struct WheelDirectionEditorRequest {
  MappingEditorRequest request;
  WheelInputDirection direction = WheelInputDirection::verticalUp;
};

class WheelSettingsPage final {
 public:
  static constexpr double kWidth = 748;
  static constexpr double kHeight = 368;
  static constexpr double kCardHeight = 66;
  // A direction card under the pointer takes the label colour at 6 %.
  static constexpr double kCardHoverLabelOpacity = 0.06;

  WheelSettingsPage(ConfigStore& store, WheelPageModelPort& monitor, Profile profile, DeviceIdentity device);
  ~WheelSettingsPage();
  WheelSettingsPage(const WheelSettingsPage&) = delete;
  WheelSettingsPage& operator=(const WheelSettingsPage&) = delete;

  ConfigStore& store() { return store_; }
  WheelPageModelPort& monitor() { return monitor_; }

  // ----- derived values -----
  Profile currentProfile() const;
  DeviceIdentity currentDevice() const;
  bool isApplicationProfile() const { return currentProfile().applicationBundleID.has_value(); }
  bool isCustom() const;
  std::optional<Uuid> globalProfileID() const;
  PhysicalWheelSettings effectiveWheelSettings() const;
  ScrollExperienceSettings effectiveScrollExperience() const;
  Uuid presetProfileID() const;
  ModifierWheelPresetState presetState(ModifierWheelPresetKind kind) const;
  settings::WheelSpeedSelection speedSelection() const;
  WheelReversalMode reversalMode() const;
  std::optional<std::string> legacyReversalDescription() const;
  std::vector<settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>> modifierOptions(
      ModifierWheelPresetKind kind) const;
  // The panel's inputs, each binding writing through the store.
  settings::WheelSettingsPanel::Inputs panelInputs();
  // The advanced speeds' bindings (vertical, horizontal).
  settings::SettingBinding<double> speedMultiplier(bool vertical);

  // ----- ratchet -----
  bool showsRatchetControl() const;
  // The monitor changed: remembers devices whose hardware wheel was seen ready.
  void monitorChanged();
  const std::set<std::string>& verifiedRatchetDevices() const { return verifiedRatchetDevices_; }
  RatchetSettingsPopover::Commit ratchetCommit();

  // ----- direction cards -----
  bool hasThumbWheel() const;
  bool isDirectionAvailable(WheelInputDirection d) const;
  std::vector<WheelInputDirection> listedDirections() const;
  bool horizontalCardsAccessible() const;
  std::optional<MouseMapping> existingMapping(WheelInputDirection d) const;
  ThumbWheelPresetDraft thumbWheelPresets() const;
  MouseMapping mappingForEditing(WheelInputDirection d) const;
  AssignmentCard card(WheelInputDirection d) const;
  void restoreDefault(WheelInputDirection d);
  // A card's edit: opens the editor (does nothing for a direction not available).
  void edit(WheelInputDirection d);
  const std::optional<MouseMapping>& editingMapping() const { return editingMapping_; }
  std::optional<WheelDirectionEditorRequest> editorRequest() const;
  void editorDismissed();

  // ----- thumb-wheel calibration -----
  // The header button: none without a thumb wheel; the start text button or the recalibrate
  // icon button once a calibration is stored.
  enum class CalibrationButton { none, start, recalibrate };
  CalibrationButton calibrationButton() const;
  void startCalibration();
  void handleCalibrationObservation(const std::optional<ThumbWheelCalibrationObservationValue>& observation);
  void cancelCalibration();
  // The alert's isPresented binding was set.
  void setCalibrationPresented(bool presented);
  bool showingThumbWheelCalibration() const { return showingCalibration_; }
  ThumbWheelCalibrationStep thumbWheelCalibrationStep() const { return calibrationStep_; }
  std::string calibrationMessage() const;
  bool isThumbWheelCalibrationHintVisible() const { return hintVisible_; }
  // The recalibrate button's hover hint reports its visibility here.
  void setCalibrationHintVisible(bool visible);
  // The bubble over the page: while the hint is visible and the recalibrate button is there.
  bool showsCalibrationHint() const;
  // Where the bubble's centre goes for a recalibrate button at `button` (y grows downwards):
  // at the button's horizontal centre, 24 points above its top edge.
  static Point calibrationHintCentre(const Rect& button);
  // The page leaves the screen: a running calibration is cancelled.
  void leave();

  std::function<void()> onStateChange;

 private:
  CorvaneConfiguration configuration() const;
  void writeExperience(const std::function<void(ScrollExperienceSettings&)>& edit);
  void applyModifier(ModifierWheelPresetKind kind, const ModifierWheelPresetTrigger& trigger);
  void notify();

  ConfigStore& store_;
  WheelPageModelPort& monitor_;
  Profile profile_;
  DeviceIdentity device_;
  std::optional<MouseMapping> editingMapping_;
  std::set<std::string> verifiedRatchetDevices_;
  bool showingCalibration_ = false;
  ThumbWheelCalibrationStep calibrationStep_ = ThumbWheelCalibrationStep::physicalLeft;
  std::optional<WheelInputDirection> physicalLeftRawDirection_;
  bool hintVisible_ = false;
};

}  // namespace corvane::pages
