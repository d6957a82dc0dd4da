#pragma once
// What the device center needs of the application model and its store; `AppModelDeviceCenterPort`
// is the program's, tests use a fake.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config/DeviceIdentity.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/foundation/Date.h"
#include "core/foundation/Published.h"

namespace corvane {

struct DeviceCenterButtonEvent {
  std::string deviceID;
  int64_t button = 0;
  bool isDown = false;
};

class DeviceCenterPort {
 public:
  enum class EngineState { running, stopped, permissionRequired, failed };

  virtual ~DeviceCenterPort() = default;
  // The configuration's stored devices and the connected ones.
  virtual std::vector<DeviceIdentity> storedDevices() const = 0;
  virtual std::vector<DeviceIdentity> connectedDevices() const = 0;
  // The device the main window shows.
  virtual std::optional<std::string> selectedDeviceID() const = 0;
  virtual DeviceBatteryState batteryState(const std::string& deviceID) const = 0;
  virtual std::vector<std::string> driverConflictNames() const = 0;
  virtual bool isEnabled() const = 0;
  virtual EngineState engineState() const = 0;
  virtual std::optional<DeviceCenterButtonEvent> lastButtonEvent() const = 0;
  // The clock and time zone the last connection is told in (empty: the system's zone).
  virtual Date now() const = 0;
  virtual std::string timeZoneID() const { return {}; }

  // Stores a connected device that has no record yet.
  virtual void rememberDevice(const DeviceIdentity& device) = 0;
  virtual void renameDevice(const std::string& deviceID, const std::string& name) = 0;
  virtual void forgetDevice(const std::string& deviceID) = 0;
  virtual void quitConflictingDrivers() = 0;
  // `changed` runs after any change of what the device center shows, on the thread that made it.
  virtual std::vector<Subscription> observe(std::function<void()> changed) = 0;
};

}  // namespace corvane
