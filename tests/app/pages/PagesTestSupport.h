#pragma once
// The wheel and cursor pages over a real store in the simulated host's folder, fakes of the
// application model's ports, and the three mice the pages are drawn for: a plain USB mouse, a
// HID++ mouse with SmartShift and a thumb wheel, and a receiver with two devices.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/pages/PagesPorts.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Uuid.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/FreshConfigStore.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::pages_test {

class FakeWheelMonitor final : public WheelPageModelPort {
 public:
  std::map<std::string, HardwareWheelStatus> statuses;
  std::set<std::string> observedHorizontal;
  std::optional<PagesWheelEvent> lastEvent;
  std::optional<WheelInputDirection> active;
  std::set<std::string> dpiDevices;
  std::optional<std::string> calibrating;
  std::vector<std::string> calls;
  sim::SimSymbolicHotKeys hotKeys;

  std::optional<HardwareWheelStatus> hardwareWheelStatus(const std::string& id) const override {
    auto it = statuses.find(id);
    if (it == statuses.end()) return std::nullopt;
    return it->second;
  }
  void retryHardwareWheelStatus(const std::string& id) override { calls.push_back("retry " + id); }
  void scheduleHardwareWheelReconcile(double delay) override { calls.push_back("reconcile " + std::to_string(int(delay))); }
  bool hasObservedHorizontalWheel(const std::string& id) const override { return observedHorizontal.count(id) > 0; }
  std::optional<PagesWheelEvent> lastWheelEvent() const override { return lastEvent; }
  std::optional<WheelInputDirection> activeWheelDirection() const override { return active; }
  void beginThumbWheelCalibration(const std::string& id) override { calibrating = id; }
  void endThumbWheelCalibration() override { calibrating.reset(); }
  bool hasHardwareDPIState(const std::string& id) const override { return dpiDevices.count(id) > 0; }
  const platform::SymbolicHotKeys& symbolicHotKeys() const override { return hotKeys; }
  Subscription observeMonitor(std::function<void()> changed) override {
    monitorObserver = std::move(changed);
    return Subscription([this] { monitorObserver = nullptr; });
  }
  Subscription observeCalibration(
      std::function<void(const std::optional<ThumbWheelCalibrationObservationValue>&)> observer) override {
    calibrationObserver = std::move(observer);
    return Subscription([this] { calibrationObserver = nullptr; });
  }
  void changed() {
    if (monitorObserver) monitorObserver();
  }
  std::function<void()> monitorObserver;
  std::function<void(const std::optional<ThumbWheelCalibrationObservationValue>&)> calibrationObserver;
};

// Per-device pointer settings and DPI as the application model keeps them for the selection.
class FakeCursorModel final : public CursorPageModelPort {
 public:
  explicit FakeCursorModel(platform::UserDefaults& defaults) : defaults_(defaults) {}

  std::optional<std::string> selected;
  std::map<std::string, CursorSettings> cursor;
  std::map<std::string, HardwareDPISettings> dpiSettings;
  std::map<std::string, HardwareDPIStatus> dpiStatuses;
  bool driverConflict = false;
  std::vector<std::string> restored;  // devices given the system cursor back ("*" for all)
  std::vector<int64_t> dpiWrites;
  int beeps = 0;

  CursorSettings& current() { return cursor[selected.value_or("")]; }
  void select(const std::optional<std::string>& id) {
    selected = id;
    changed();
  }
  void changed() {
    if (observer) observer();
  }

  std::optional<std::string> selectedDeviceID() const override { return selected; }
  CursorSettings selectedCursorSettings() const override {
    auto it = cursor.find(selected.value_or(""));
    return it == cursor.end() ? CursorSettings{} : it->second;
  }
  HardwareDPISettings selectedHardwareDPISettings() const override {
    auto it = dpiSettings.find(selected.value_or(""));
    return it == dpiSettings.end() ? HardwareDPISettings{} : it->second;
  }
  std::optional<HardwareDPIState> selectedHardwareDPIState() const override {
    if (auto s = selectedHardwareDPIStatus()) return s->state();
    return std::nullopt;
  }
  std::optional<HardwareDPIStatus> selectedHardwareDPIStatus() const override {
    auto it = dpiStatuses.find(selected.value_or(""));
    if (!selected || it == dpiStatuses.end()) return std::nullopt;
    return it->second;
  }
  bool canAdjustHardwareDPI() const override {
    auto s = selectedHardwareDPIStatus();
    return !driverConflict && s && s->is<HardwareDPIStatus::Ready>();
  }
  void setCursorSpeedEnabled(bool enabled) override {
    current().mode = enabled ? CursorMode::custom : CursorMode::system;
    changed();
  }
  void setCursorAcceleration(double a) override {
    current().displayedAcceleration = a;
    changed();
  }
  void setCursorSensitivity(double s) override {
    current().displayedSensitivity = s;
    changed();
  }
  void resetCursorSettings() override {
    current().displayedSensitivity = CursorSettings::defaultDisplayedSensitivity;
    current().displayedAcceleration = CursorSettings::defaultDisplayedAcceleration;
    changed();
  }
  void restoreSystemCursorSettings(const std::optional<std::string>& id) override {
    restored.push_back(id.value_or("*"));
    cursor[id.value_or(selected.value_or(""))] = CursorSettings{CursorMode::system, 1600, 0.6875};
    changed();
  }
  void setHardwareDPIManagementEnabled(bool enabled) override {
    if (enabled && !canAdjustHardwareDPI()) return;
    auto& s = dpiSettings[selected.value_or("")];
    s = HardwareDPISettings(enabled, s.preferredDPI());
    changed();
  }
  void setHardwareDPI(int64_t dpi) override {
    auto state = selectedHardwareDPIState();
    if (!state || !selectedHardwareDPISettings().isEnabled() || !canAdjustHardwareDPI()) return;
    dpiWrites.push_back(dpi);
    auto& s = dpiSettings[selected.value_or("")];
    s = HardwareDPISettings(true, state->nearestSupportedDPI(dpi));
    changed();
  }
  platform::UserDefaults& cursorDefaults() override { return defaults_; }
  void beep() override { ++beeps; }
  Subscription observe(std::function<void()> c) override {
    observer = std::move(c);
    return Subscription([this] { observer = nullptr; });
  }
  std::function<void()> observer;

 private:
  platform::UserDefaults& defaults_;
};

// ----- devices -----

inline DeviceIdentity plainMouse() {
  DeviceIdentity d;
  d.vendorID = 0x1234;
  d.productID = 0x0001;
  d.serialNumber = "PLAIN";
  d.transport = "USB";
  d.manufacturer = "Generic";
  d.productName = "Office Mouse";
  d.buttonUsages = {1, 2, 3};
  return d;
}

inline DeviceIdentity hidppMouse() {
  DeviceIdentity d;
  d.vendorID = 0x046D;
  d.productID = 0xB034;
  d.serialNumber = "MX1";
  d.transport = "Bluetooth Low Energy";
  d.manufacturer = "Logitech";
  d.productName = "MX Master Example";
  d.buttonUsages = {1, 2, 3, 4, 5};
  d.hasHorizontalWheel = true;
  return d;
}

// The two devices paired to one receiver: a thumb-wheel mouse and a small mouse.
inline std::vector<DeviceIdentity> receiverDevices() {
  DeviceIdentity a = hidppMouse();
  a.productID = 0xC548;
  a.serialNumber = "RCV-1";
  a.transport = "USB";
  a.productName = "Receiver Slot 1";
  DeviceIdentity b = a;
  b.serialNumber = "RCV-2";
  b.productName = "Receiver Slot 2";
  b.hasHorizontalWheel = std::nullopt;
  b.buttonUsages = {1, 2, 3, 4, 5};
  return {a, b};
}

inline HardwareWheelStatus readyWheel(HardwareWheelMode mode = HardwareWheelMode::ratchet, bool smartShift = true,
                                      int threshold = 20, int defaultThreshold = 20) {
  return HardwareWheelStatus::ready(HardwareWheelState{mode, smartShift, threshold, defaultThreshold});
}

inline const Uuid kGlobalID = Uuid::fromCounter(900);
inline const Uuid kAppID = Uuid::fromCounter(901);

class PagesTest : public ::testing::Test {
 protected:
  PagesTest() : uuids_(ScopedUuidSource::sequential(5000)) {}

  // Starts the store with a global profile, one application profile and the given devices.
  void start(std::vector<DeviceIdentity> devices, std::vector<MouseMapping> global = {},
             std::vector<MouseMapping> app = {}) {
    CorvaneConfiguration c;
    c.version = 3;
    c.profiles.push_back(Profile::make(kGlobalID, std::nullopt, std::nullopt, true, std::move(global)));
    c.profiles.push_back(Profile::make(kAppID, "com.example.writer", "Writer", true, std::move(app)));
    c.devices = std::move(devices);
    store_.reset();
    store_ = test_support::freshConfigStore(host_, c);
  }
  Profile stored(const Uuid& id) const { return test_support::storedProfile(*store_, id); }
  DeviceIdentity storedDevice(const std::string& id) const {
    for (const auto& d : store_->configuration().devices) {
      if (d.id() == id) return d;
    }
    return DeviceIdentity{};
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  ScopedUuidSource uuids_;
  FakeWheelMonitor monitor_;
  std::unique_ptr<ConfigStore> store_;
};

}  // namespace corvane::pages_test
