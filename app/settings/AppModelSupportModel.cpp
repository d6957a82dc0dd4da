#include "app/settings/AppModelSupportModel.h"

#include "app/hid/HIDDeviceMonitor.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"

namespace corvane {

namespace app_model_support_model {

SupportModel::PermissionStatus supportStatus(PermissionManager::Status status) {
  switch (status) {
    case PermissionManager::Status::granted: return SupportModel::PermissionStatus::granted;
    case PermissionManager::Status::deniedOrNotGranted: return SupportModel::PermissionStatus::deniedOrNotGranted;
    case PermissionManager::Status::needsRestart: return SupportModel::PermissionStatus::needsRestart;
    case PermissionManager::Status::unknown: return SupportModel::PermissionStatus::unknown;
  }
  return SupportModel::PermissionStatus::unknown;
}

}  // namespace app_model_support_model

void AppModelSupportModel::reapplyDeviceConfiguration() { model_.applyConfiguration(); }

std::vector<std::string> AppModelSupportModel::connectedDeviceIDs() const {
  std::vector<std::string> ids;
  for (const auto& device : model_.connectedDevices.value()) ids.push_back(device.id());
  return ids;
}

DeviceBatteryState AppModelSupportModel::batteryState(const std::string& deviceID) const {
  return model_.batteryState(deviceID);
}

std::map<std::string, HardwareWheelStatus> AppModelSupportModel::hardwareWheelStatuses() const {
  return model_.hidMonitor().hardwareWheelStatuses.value();
}

std::string AppModelSupportModel::buildRevision() const { return VersionInformation::versionText(build_); }

SupportModel::PermissionStatus AppModelSupportModel::accessibilityStatus() const {
  return app_model_support_model::supportStatus(model_.permissions().accessibilityStatus.value());
}

SupportModel::PermissionStatus AppModelSupportModel::inputMonitoringStatus() const {
  return app_model_support_model::supportStatus(model_.permissions().inputMonitoringStatus.value());
}

SupportModel::EngineStatus AppModelSupportModel::engineStatus() const {
  switch (model_.engineStatus.value().kind) {
    case EventTapEngine::StatusKind::failed: return EngineStatus::failed;
    case EventTapEngine::StatusKind::stopped: return EngineStatus::stopped;
    case EventTapEngine::StatusKind::running: return EngineStatus::running;
    case EventTapEngine::StatusKind::permissionRequired: return EngineStatus::permissionRequired;
  }
  return EngineStatus::stopped;
}

bool AppModelSupportModel::hidMonitorIsOpen() const { return model_.hidMonitor().isOpen.value(); }

size_t AppModelSupportModel::savedDeviceCount() const { return model_.store().configuration().devices.size(); }

size_t AppModelSupportModel::monitorDeviceCount() const { return model_.hidMonitor().connectedDevices.value().size(); }

}  // namespace corvane
