#pragma once
// The hardware wheel (ratchet, free spin, SmartShift) as the wheel page edits it: the settings
// in force for a device and the ratchet popover that commits each change at once.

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

}  // namespace corvane::pages
