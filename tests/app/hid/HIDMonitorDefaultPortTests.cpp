// The monitor over the diagnostic store and the native bridge's pointer controller.
#include <gtest/gtest.h>

#include "app/diagnostics/DiagnosticStore.h"
#include "app/hid/HIDMonitorDefaultPorts.h"
#include "app/nativebridge/NativePointerController.h"
#include "platform/DevicePointerSpeeds.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

namespace hid_monitor_default_port_tests {

struct PointerServiceStub final : NBHIDServiceClient {
  std::map<std::string, NBPropertyValue> properties;
  bool conformsTo(uint32_t page, uint32_t usage) const override { return page == 1 && usage == 2; }
  std::optional<NBPropertyValue> copyProperty(const std::string& key) const override {
    auto it = properties.find(key);
    return it == properties.end() ? std::nullopt : std::optional<NBPropertyValue>(it->second);
  }
  bool setProperty(const std::string& key, const NBPropertyValue& value) override {
    properties[key] = value;
    return true;
  }
  double fixed(const std::string& key) const { return NBFixedPointToDouble(properties.at(key).value.integer); }
};

struct EventSystemStub final : NBHIDEventSystemClient {
  std::vector<std::shared_ptr<NBHIDServiceClient>> services;
  std::vector<std::shared_ptr<NBHIDServiceClient>> copyServices() override { return services; }
};

NBPropertyValue stubNumber(int64_t v) { return NBPropertyValue::plain(NBPlainValue::ofInteger(v)); }

// A monitor writing to a real diagnostic store.
struct StoreRig {
  sim::SimulatedHost host;
  DiagnosticStore store{host, DiagnosticStore::Options{std::nullopt, {"2.1", "57", false}}};
  FakeSessionFactory sessions;
  HIDDeviceMonitor monitor{host, {}, HIDWakeRecovery{}};

  StoreRig() {
    sessions.host = &host;
    monitor.sessionFactory = &sessions;
    monitor.useDiagnosticStore(store);
  }
};

}  // namespace hid_monitor_default_port_tests

using namespace hid_monitor_default_port_tests;

TEST(HIDMonitorDefaultPorts, DiagnosticStoreHearsDevicesAndMonitorEvents) {
  StoreRig rig;
  auto& [host, store, sessions, monitor] = rig;
  auto mouse = host.hid().plug(fx::usbMouse());
  monitor.startMonitoring();
  host.advance(0.5);
  auto snapshot = store.snapshot();
  ASSERT_EQ(snapshot.devices.size(), 1u);
  EXPECT_EQ(snapshot.devices[0].vendorID, 0x1D57);
  EXPECT_EQ(snapshot.devices[0].transport, "USB");
  EXPECT_NE(snapshot.events.find("HID_MONITOR_OPENED"), std::string::npos);
  host.hid().unplug(mouse);
  host.advance(0.5);
  EXPECT_NE(store.snapshot().events.find("DEVICE_DISCONNECTED"), std::string::npos);
}

TEST(HIDMonitorDefaultPorts, ReproductionCaptureWritesInputAndProbeEventsToTheStore) {
  StoreRig rig;
  auto& [host, store, sessions, monitor] = rig;
  auto mouse = host.hid().plug(fx::usbMouse());
  monitor.startMonitoring();
  host.advance(0.5);
  store.startReproduction(false);
  monitor.setDiagnosticCaptureEnabled(store.isReproducing().value());
  host.advance(0.1);
  mouse->pulse(0x01, 0x38, 1);
  mouse->press(2);
  host.advance(0.1);
  monitor.setDiagnosticCaptureEnabled(false);
  store.stopReproduction(false);
  auto events = store.snapshot().events;
  EXPECT_NE(events.find("RAW_HID_PROBE_STARTED"), std::string::npos);
  EXPECT_NE(events.find("RAW_HID_PROBE_STOPPED"), std::string::npos);
  EXPECT_NE(events.find("HID_INPUT_OBSERVED"), std::string::npos);
  EXPECT_NE(events.find("\"wheelDirection\":\"up\""), std::string::npos);
}

TEST(HIDMonitorDefaultPorts, NativePointerSettingsGoThroughTheNativeBridgeController) {
  MonitorRig rig;
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);

  // The host keeps no per-device speed: the default bridge has no client, the settings are unavailable.
  rig.monitor->nativePointerBridge = nullptr;
  EXPECT_FALSE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1600, 1.0));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::unavailable);

  auto service = std::make_shared<PointerServiceStub>();
  service->properties = {{"VendorID", stubNumber(7511)},
                         {"ProductID", stubNumber(44311)},
                         {"LocationID", stubNumber(336592896)},
                         {"HIDPointerResolution", stubNumber(*NBDoubleToFixedPoint(400))},
                         {"HIDMouseAcceleration", stubNumber(*NBDoubleToFixedPoint(0.5))}};
  auto client = std::make_shared<EventSystemStub>();
  client->services = {service};
  NativeBridgePointerBridge bridge([client] { return client; });
  rig.monitor->nativePointerBridge = &bridge;
  ASSERT_TRUE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1600, 1.25));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::applied);
  EXPECT_EQ(service->fixed("HIDPointerResolution"), 400);  // 2000 - 1600
  EXPECT_EQ(service->fixed("HIDMouseAcceleration"), 1.25);
  ASSERT_TRUE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1000, 1.25));
  EXPECT_EQ(service->fixed("HIDPointerResolution"), 1000);
  ASSERT_TRUE(rig.monitor->restoreNativeCursor(kUsbID));
  EXPECT_EQ(service->fixed("HIDPointerResolution"), 400);
  EXPECT_EQ(service->fixed("HIDMouseAcceleration"), 0.5);
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::systemDefault);
}

namespace hid_monitor_default_port_tests {

// A display server's per-device speeds (the libinput driver's: a float, -1...1 only).
struct ServerSpeeds final : platform::DevicePointerSpeeds {
  std::vector<platform::DevicePointerSpeed> list;
  std::vector<platform::DevicePointerSpeed> devices() override { return list; }
  std::optional<float> speed(uint32_t device) override {
    for (const auto& d : list) {
      if (d.device == device) return d.speed;
    }
    return std::nullopt;
  }
  bool setSpeed(uint32_t device, float speed) override {
    for (auto& d : list) {
      if (d.device == device && speed >= -1 && speed <= 1) {
        d.speed = speed;
        return true;
      }
    }
    return false;
  }
};

}  // namespace hid_monitor_default_port_tests

TEST(HIDMonitorDefaultPorts, NativePointerSettingsWriteTheServersSpeedOfTheMouseAndPutItBack) {
  MonitorRig rig;
  ServerSpeeds speeds;
  // The mouse as the server reads it (same ids and location as its HID device), and another.
  speeds.list = {{4, 0x046D, 0xC077, 0x22220000, true, 0.25f}, {9, 0x1D57, 0xAD17, 0x14100000, true, 0.3f}};
  rig.host.setDevicePointerSpeeds(&speeds);
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  rig.monitor->nativePointerBridge = nullptr;  // the monitor's own bridge, over the host

  ASSERT_TRUE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1795, 1.0));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::applied);
  EXPECT_EQ(speeds.list[1].speed, 0.5390625f);  // resolution 205: 0.5, acceleration 1: + 0.0390625
  EXPECT_EQ(speeds.list[0].speed, 0.25f);
  ASSERT_TRUE(rig.monitor->restoreNativeCursor(kUsbID));
  EXPECT_EQ(speeds.list[1].speed, 0.3f);
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::systemDefault);
}
