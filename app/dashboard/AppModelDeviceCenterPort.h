#pragma once
// The device center's port over the application model, its store and HID monitor.

#include "app/dashboard/DeviceCenterPort.h"

namespace corvane {

class AppModel;
namespace platform {
class Clock;
}

class AppModelDeviceCenterPort final : public DeviceCenterPort {
 public:
  AppModelDeviceCenterPort(AppModel& model, const platform::Clock& clock) : model_(model), clock_(clock) {}

  std::vector<DeviceIdentity> storedDevices() const override;
  std::vector<DeviceIdentity> connectedDevices() const override;
  std::optional<std::string> selectedDeviceID() const override;
  DeviceBatteryState batteryState(const std::string& deviceID) const override;
  std::vector<std::string> driverConflictNames() const override;
  bool isEnabled() const override;
  EngineState engineState() const override;
  std::optional<DeviceCenterButtonEvent> lastButtonEvent() const override;
  Date now() const override;
  void rememberDevice(const DeviceIdentity& device) override;
  void renameDevice(const std::string& deviceID, const std::string& name) override;
  void forgetDevice(const std::string& deviceID) override;
  void quitConflictingDrivers() override;
  std::vector<Subscription> observe(std::function<void()> changed) override;

 private:
  AppModel& model_;
  const platform::Clock& clock_;
};

}  // namespace corvane
