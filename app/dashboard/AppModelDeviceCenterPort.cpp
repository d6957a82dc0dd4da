#include "app/dashboard/AppModelDeviceCenterPort.h"

#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "platform/Clock.h"

namespace corvane {

std::vector<DeviceIdentity> AppModelDeviceCenterPort::storedDevices() const {
  return model_.store().configuration().devices;
}

std::vector<DeviceIdentity> AppModelDeviceCenterPort::connectedDevices() const { return model_.connectedDevices.value(); }

std::optional<std::string> AppModelDeviceCenterPort::selectedDeviceID() const {
  const auto device = model_.selectedDevice();
  return device ? std::optional(device->id()) : std::nullopt;
}

DeviceBatteryState AppModelDeviceCenterPort::batteryState(const std::string& deviceID) const {
  return model_.batteryState(deviceID);
}

std::vector<std::string> AppModelDeviceCenterPort::driverConflictNames() const {
  std::vector<std::string> names;
  for (const auto& conflict : model_.driverConflicts.value()) names.push_back(conflict.name);
  return names;
}

bool AppModelDeviceCenterPort::isEnabled() const { return model_.isEnabled.value(); }

DeviceCenterPort::EngineState AppModelDeviceCenterPort::engineState() const {
  switch (model_.engineStatus.value().kind) {
    case EventTapEngine::StatusKind::running:
      return EngineState::running;
    case EventTapEngine::StatusKind::stopped:
      return EngineState::stopped;
    case EventTapEngine::StatusKind::permissionRequired:
      return EngineState::permissionRequired;
    case EventTapEngine::StatusKind::failed:
      return EngineState::failed;
  }
  return EngineState::stopped;
}

std::optional<DeviceCenterButtonEvent> AppModelDeviceCenterPort::lastButtonEvent() const {
  const auto event = model_.hidMonitor().lastButtonEvent.value();
  if (!event) return std::nullopt;
  return DeviceCenterButtonEvent{event->deviceID, event->button, event->isDown};
}

Date AppModelDeviceCenterPort::now() const { return clock_.now(); }

void AppModelDeviceCenterPort::rememberDevice(const DeviceIdentity& device) {
  model_.store().rememberConnectedDevice(device);
}

void AppModelDeviceCenterPort::renameDevice(const std::string& deviceID, const std::string& name) {
  model_.store().renameDevice(deviceID, name);
}

void AppModelDeviceCenterPort::forgetDevice(const std::string& deviceID) { model_.store().forgetDevice(deviceID); }

void AppModelDeviceCenterPort::quitConflictingDrivers() { model_.quitConflictingDrivers(); }

std::vector<Subscription> AppModelDeviceCenterPort::observe(std::function<void()> changed) {
  std::vector<Subscription> subscriptions;
  auto relay = [changed](const auto&) { changed(); };
  subscriptions.push_back(model_.store().publishedConfiguration().subscribe(relay));
  subscriptions.push_back(model_.connectedDevices.subscribe(relay));
  subscriptions.push_back(model_.selectedDeviceID.subscribe(relay));
  subscriptions.push_back(model_.batteryStates.subscribe(relay));
  subscriptions.push_back(model_.driverConflicts.subscribe(relay));
  subscriptions.push_back(model_.isEnabled.subscribe(relay));
  subscriptions.push_back(model_.engineStatus.subscribe(relay));
  subscriptions.push_back(model_.hidMonitor().lastButtonEvent.subscribe(relay));
  return subscriptions;
}

}  // namespace corvane
