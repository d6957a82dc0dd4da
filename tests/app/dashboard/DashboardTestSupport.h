#pragma once
// A device for the device center's tests and a fake of its port that records what it is asked
// to write.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/dashboard/DeviceCenterPort.h"

namespace corvane::dashboard_test {

inline DeviceIdentity device(int64_t product, std::string name, std::string transport = "USB") {
  DeviceIdentity d;
  d.vendorID = 0x46D;
  d.productID = product;
  d.serialNumber = "S" + std::to_string(product);
  d.transport = std::move(transport);
  d.productName = std::move(name);
  d.buttonUsages = {1, 2, 3, 4, 5};
  return d;
}

class FakeDeviceCenterPort final : public DeviceCenterPort {
 public:
  std::vector<DeviceIdentity> storedDevices() const override { return stored; }
  std::vector<DeviceIdentity> connectedDevices() const override { return connected; }
  std::optional<std::string> selectedDeviceID() const override { return shown; }
  DeviceBatteryState batteryState(const std::string& id) const override {
    const auto found = batteries.find(id);
    return found != batteries.end() ? found->second : DeviceBatteryState::reading();
  }
  std::vector<std::string> driverConflictNames() const override { return conflicts; }
  bool isEnabled() const override { return enabled; }
  EngineState engineState() const override { return engine; }
  std::optional<DeviceCenterButtonEvent> lastButtonEvent() const override { return lastButton; }
  Date now() const override { return clock; }
  std::string timeZoneID() const override { return "UTC"; }
  void rememberDevice(const DeviceIdentity& d) override {
    calls.push_back("remember " + d.id());
    stored.push_back(d);
  }
  void renameDevice(const std::string& id, const std::string& name) override {
    calls.push_back("rename " + id + " '" + name + "'");
    for (auto& d : stored) {
      if (d.id() == id) d.customName = name;
    }
  }
  void forgetDevice(const std::string& id) override {
    calls.push_back("forget " + id);
    std::erase_if(stored, [&](const DeviceIdentity& d) { return d.id() == id; });
  }
  void quitConflictingDrivers() override { calls.push_back("quit drivers"); }
  std::vector<Subscription> observe(std::function<void()> changed) override {
    onChange = std::move(changed);
    return {};
  }

  std::vector<DeviceIdentity> stored;
  std::vector<DeviceIdentity> connected;
  std::optional<std::string> shown;
  std::vector<std::string> conflicts;
  bool enabled = true;
  EngineState engine = EngineState::running;
  std::optional<DeviceCenterButtonEvent> lastButton;
  Date clock = *Date::parseIso8601("2026-03-07T15:00:00Z");
  std::map<std::string, DeviceBatteryState> batteries;
  std::vector<std::string> calls;
  std::function<void()> onChange;
};

}  // namespace corvane::dashboard_test
