#pragma once
// The hardware wheel (ratchet, free spin, SmartShift) as the wheel page edits it: the settings
// in force for a device, the ratchet popover that commits each change at once, and the sheet
// that edits a draft until Save. The sheet's presenter builds a fresh draft from the device's
// state for every presentation to another device, so no draft of one device is shown for
// another.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/pages/PagesPorts.h"
#include "core/config/DeviceIdentity.h"
#include "core/config/Profile.h"

namespace corvane {
class ConfigStore;
}

namespace corvane::pages {

// The settings in force: the stored ones, completed from the device's report where they leave
// the device's own choice.
HardwareWheelSettings effectiveHardwareWheelSettings(const std::optional<HardwareWheelSettings>& stored,
                                                     const std::optional<HardwareWheelStatus>& status);

struct HardwareWheelStatusLine {
  std::string textKey;
  std::string symbol;
  bool warning = false;  // orange rather than grey
  double height = 0;
  bool offersRetry = false;
  bool operator==(const HardwareWheelStatusLine&) const = default;
};
// The sheet's status line; none for `ready` and no status.
std::optional<HardwareWheelStatusLine> hardwareWheelStatusLine(const std::optional<HardwareWheelStatus>& status);
// The popover's status row (read failures and a disconnected device), with Retry.
std::optional<std::string> ratchetStatusKey(const std::optional<HardwareWheelStatus>& status);

// Looks up the device in the store's configuration (the given copy when it is not there).
DeviceIdentity currentDeviceIn(const ConfigStore& store, const DeviceIdentity& device);

class RatchetSettingsPopover final {
 public:
  using Commit = std::function<void(const HardwareWheelSettings&)>;
  RatchetSettingsPopover(ConfigStore& store, WheelPageModelPort& monitor, DeviceIdentity device, Commit commit);

  std::optional<HardwareWheelStatus> status() const { return monitor_.hardwareWheelStatus(device_.id()); }
  bool isEditable() const;
  HardwareWheelSettings effective() const;
  bool smartShiftOn() const { return effective().smartShiftEnabled; }
  void setSmartShift(bool on);
  int sensitivityPercent() const { return effective().switchingPercent(); }
  void setSensitivityPercent(double percent);
  HardwareWheelModePreference selectedMode() const { return effective().preferredMode; }
  void chooseManualMode(HardwareWheelModePreference mode);
  HardwareWheelModePreference manualMode() const { return manualMode_; }
  std::optional<std::string> statusKey() const { return ratchetStatusKey(status()); }
  void retry() { monitor_.retryHardwareWheelStatus(device_.id()); }
  WheelPageModelPort& monitor() const { return monitor_; }

 private:
  ConfigStore& store_;
  WheelPageModelPort& monitor_;
  DeviceIdentity device_;
  Commit commit_;
  HardwareWheelModePreference manualMode_;
};

class HardwareWheelSheet final {
 public:
  static constexpr double kWidth = 480;
  enum class ThresholdAid { slider, tooEasy, tooHard };

  HardwareWheelSheet(ConfigStore& store, WheelPageModelPort& monitor, Profile profile, DeviceIdentity device);

  const DeviceIdentity& device() const { return device_; }
  const Profile& profile() const { return profile_; }
  const HardwareWheelSettings& draft() const { return draft_; }
  const HardwareWheelSettings& initialDraft() const { return initialDraft_; }
  bool hasEditedDraft() const { return hasEdited_; }
  bool hadExplicitSettingsAtPresentation() const { return hadExplicit_; }
  std::optional<HardwareWheelStatus> status() const { return monitor_.hardwareWheelStatus(device_.id()); }
  bool isApplicationProfile() const;

  // The device's status changed: an unedited draft follows the device's report.
  void statusChanged();
  bool controlsDisabled() const;
  bool saveEnabled() const { return !controlsDisabled(); }
  double disabledOpacity() const { return controlsDisabled() ? 0.52 : 1.0; }

  void chooseMode(HardwareWheelModePreference mode);
  // The mode strip's segments: the selected one in the accent, the one under the pointer (when
  // not selected) in the label colour at 5 %, easing over 0.1 s; the strip itself at 3 %.
  enum class SegmentFill { none, selected, hovered };
  static constexpr double kStripFillOpacity = 0.03;
  static constexpr double kHoverFillOpacity = 0.05;
  static constexpr double kHoverAnimationDuration = 0.1;
  // The pointer entered (true) or left (false) a segment.
  void setSegmentHovered(HardwareWheelModePreference mode, bool hovered);
  const std::optional<HardwareWheelModePreference>& hoveredMode() const { return hoveredMode_; }
  SegmentFill segmentFill(HardwareWheelModePreference mode) const;
  void setSmartShift(bool on);
  void setThreshold(int64_t threshold);
  ThresholdAid thresholdAid() const;
  bool thresholdAidEnabled() const { return draft_.smartShiftEnabled && !controlsDisabled(); }
  double thresholdAidOpacity() const { return thresholdAidEnabled() ? 1.0 : 0.42; }
  // The warning line for a threshold outside 8…50 (empty inside it).
  std::string thresholdWarning() const;
  void adjustThreshold();

  std::optional<HardwareWheelStatusLine> statusLine() const;
  double contentHeight() const;
  static double contentHeight(bool applicationProfile, const std::optional<HardwareWheelStatus>& status,
                              HardwareWheelModePreference mode);
  // Stores the whole draft (not for an application profile); true when the sheet closes.
  bool save();
  void retry() { monitor_.retryHardwareWheelStatus(device_.id()); }
  WheelPageModelPort& monitor() const { return monitor_; }

 private:
  HardwareWheelSettings baseline() const;
  ConfigStore& store_;
  WheelPageModelPort& monitor_;
  Profile profile_;
  DeviceIdentity device_;
  bool hadExplicit_ = false;
  HardwareWheelSettings initialDraft_;
  HardwareWheelSettings draft_;
  bool hasEdited_ = false;
  std::optional<HardwareWheelModePreference> hoveredMode_;
};

// Opens the sheet for a device and keeps its content between presentations only while it
// still belongs to the same device and profile and no presentation has ended since.
class HardwareWheelSheetPresenter final {
 public:
  HardwareWheelSheetPresenter(ConfigStore& store, WheelPageModelPort& monitor) : store_(store), monitor_(monitor) {}
  // The content to show for this device and profile.
  HardwareWheelSheet& present(const Profile& profile, const DeviceIdentity& device);
  // The sheet ended (Save, Cancel or its close button): the next presentation starts afresh.
  void ended() { needsContentReset_ = true; }
  HardwareWheelSheet* content() { return content_.get(); }

 private:
  ConfigStore& store_;
  WheelPageModelPort& monitor_;
  std::unique_ptr<HardwareWheelSheet> content_;
  bool needsContentReset_ = false;
};

}  // namespace corvane::pages
