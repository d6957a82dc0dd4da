#pragma once
// What the support bundle reads of the program, over the application model: the settings
// window's feedback mail builds its bundle through this.

#include "app/diagnostics/SupportBundleController.h"
#include "app/settings/VersionInformation.h"

namespace corvane {

class AppModel;

class AppModelSupportModel final : public SupportModel {
 public:
  AppModelSupportModel(AppModel& model, BuildInformation build) : model_(model), build_(std::move(build)) {}

  void reapplyDeviceConfiguration() override;
  std::vector<std::string> connectedDeviceIDs() const override;
  DeviceBatteryState batteryState(const std::string& deviceID) const override;
  std::map<std::string, HardwareWheelStatus> hardwareWheelStatuses() const override;
  std::string buildRevision() const override;
  PermissionStatus accessibilityStatus() const override;
  PermissionStatus inputMonitoringStatus() const override;
  EngineStatus engineStatus() const override;
  bool hidMonitorIsOpen() const override;
  size_t savedDeviceCount() const override;
  size_t monitorDeviceCount() const override;

 private:
  AppModel& model_;
  BuildInformation build_;
};

}  // namespace corvane
