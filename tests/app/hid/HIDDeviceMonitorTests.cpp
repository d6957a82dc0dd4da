#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/devices/DeviceLogID.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

TEST(HIDDeviceMonitorDiscovery, ConnectsAndDisconnectsEachFixtureWithCallbacksInOrder) {
  MonitorRig rig;
  std::vector<std::string> events;
  rig.monitor->onDeviceDiscovered = [&](const DeviceIdentity& d) { events.push_back("discovered " + d.id()); };
  auto usb = rig.host.hid().plug(fx::usbMouse());
  auto keyboard = rig.host.hid().plug(fx::keyboard());
  auto vendor = rig.host.hid().plug(fx::vendorInterface());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  auto bt = rig.host.hid().plug(fx::bluetoothMouse());
  rig.host.advance(0.1);

  EXPECT_TRUE(rig.monitor->isOpen.value());
  const std::string usbID = "7511:44311:USB:336592896";
  const std::string btID = "1133:45108:serial:C0FFEE42";
  // Only pointing devices; sorted by product name.
  EXPECT_EQ(rig.connectedIDs(), (std::vector<std::string>{usbID, btID}));
  EXPECT_EQ(events, (std::vector<std::string>{"discovered " + usbID, "discovered " + btID}));
  DeviceIdentity usbIdentity = rig.monitor->connectedDevices.value()[0];
  EXPECT_EQ(usbIdentity.productName, "Optical Mouse");
  EXPECT_EQ(usbIdentity.transport, "USB");
  EXPECT_EQ(usbIdentity.buttonUsages, (std::set<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(usbID), NativeCursorStatus::pending);
  // The Logitech Bluetooth mouse got a direct session.
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  EXPECT_EQ(rig.sessions.made[0]->deviceID, btID);
  EXPECT_TRUE(rig.sessions.made[0]->running);

  rig.host.hid().unplug(bt);
  rig.host.advance(0.1);
  EXPECT_EQ(rig.connectedIDs(), (std::vector<std::string>{usbID}));
  EXPECT_EQ(rig.monitor->batteryStates.value().at(btID), DeviceBatteryState::disconnected());
  EXPECT_EQ(rig.monitor->hardwareWheelStatuses.value().at(btID), HardwareWheelStatus::disconnected());
  EXPECT_EQ(rig.monitor->hardwareDPIStatuses.value().at(btID), HardwareDPIStatus::disconnected());
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(btID), NativeCursorStatus::disconnected);
  EXPECT_EQ(rig.sessions.made[0]->stops, 1);
  EXPECT_EQ(rig.monitor->deviceRef(btID), nullptr);

  rig.host.hid().unplug(usb);
  rig.host.advance(0.1);
  EXPECT_TRUE(rig.connectedIDs().empty());
  EXPECT_EQ(rig.monitor->trackedCollectionCount(), 0u);
  EXPECT_EQ(rig.diagnostics.connected, (std::vector<std::string>{usbID, btID}));
  EXPECT_EQ(rig.diagnostics.disconnected, (std::vector<std::string>{btID, usbID}));
}

TEST(HIDDeviceMonitorDiscovery, IdentityDefaultsAndDeviceIDForms) {
  sim::SimulatedHost host;
  struct Case {
    sim::SimHidDeviceBuilder builder;
    std::string id;
  };
  std::vector<Case> cases{
      {sim::SimHidDeviceBuilder().vendorID(1133).productID(49291).transport("USB").locationID(5), "1133:49291:USB:5"},
      {sim::SimHidDeviceBuilder().vendorID(1133).productID(49291).transport("USB").locationID(5).serialNumber("ABC"),
       "1133:49291:serial:ABC"},
      {sim::SimHidDeviceBuilder().vendorID(1133).productID(49291).transport("USB").locationID(5).serialNumber(""),
       "1133:49291:USB:5"},
      {sim::SimHidDeviceBuilder(), "0:0:Unknown:0"},
      // A mistyped property counts as missing.
      {sim::SimHidDeviceBuilder().set(platform::HidKey::vendorID, std::string("1133")), "0:0:Unknown:0"},
  };
  for (const Case& c : cases) {
    auto device = host.hid().plug(c.builder);
    DeviceIdentity identity = HIDDeviceMonitor::makeDeviceIdentity(*device);
    EXPECT_EQ(identity.id(), c.id);
  }
  DeviceIdentity bare = HIDDeviceMonitor::makeDeviceIdentity(*host.hid().plug(sim::SimHidDeviceBuilder()));
  EXPECT_EQ(bare.manufacturer, "");
  EXPECT_FALSE(bare.productName.empty());
  EXPECT_EQ(HIDDeviceMonitor::makeDeviceIdentity(*host.hid().plug(sim::SimHidDeviceBuilder()), std::set<int64_t>{1, 2, 3, 4, 5, 6, 7})
                .buttonUsages,
            (std::set<int64_t>{1, 2, 3, 4, 5}));
}

TEST(HIDDeviceMonitorDiscovery, MatchingListsHaveTheirSizes) {
  EXPECT_EQ(HIDDeviceMonitor::pointingDeviceMatching().size(), 6u);
  EXPECT_EQ(HIDDeviceMonitor::inputValueMatching(false, false, false).size(), 4u);
  auto buttons = HIDDeviceMonitor::inputValueMatching(false, false, true);
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_EQ(std::get<int64_t>(buttons[0].at("UsagePage")), 9);
  auto wheels = HIDDeviceMonitor::inputValueMatching(false, true, false);
  ASSERT_EQ(wheels.size(), 6u);
  EXPECT_EQ(std::get<int64_t>(wheels[0].at("Usage")), 0x38);
  EXPECT_EQ(HIDDeviceMonitor::inputValueMatching(true, false, false).size(), 7u);
}

TEST(HIDDeviceMonitorDiscovery, BuiltInCollectionsAreIgnoredAndStartIsIdempotent) {
  MonitorRig rig;
  rig.host.hid().plug(fx::usbMouse().builtIn(true));
  rig.monitor->startMonitoring();
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  EXPECT_TRUE(rig.connectedIDs().empty());
  auto trail = rig.diagnostics.trail();
  EXPECT_EQ(std::count(trail.begin(), trail.end(), "managerStarted"), 1);
}

TEST(HIDDeviceMonitorDiscovery, OpenFailureIsLoggedAndRecorded) {
  MonitorRig rig;
  rig.host.hid().setManagerOpenResult(platform::HidResult::notPermitted);
  rig.monitor->startMonitoring();
  EXPECT_FALSE(rig.monitor->isOpen.value());
  EXPECT_EQ(rig.diagnostics.trail(), (std::vector<std::string>{"managerStarted", "HID_MONITOR_OPEN_FAILED"}));
  ASSERT_FALSE(rig.monitor->diagnosticLogEntries.value().empty());
  EXPECT_TRUE(rig.monitor->diagnosticLogEntries.value().back().ends_with(
      "  HID manager open failed result=" + std::to_string(platform::hidResultCode(platform::HidResult::notPermitted))));
}

TEST(HIDDeviceMonitorDiscovery, LogLinesNameDevicesByIdsNotProductNames) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::usbMouse().product("Alice's Mouse"));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  rig.host.hid().unplug(mouse);
  rig.host.advance(0.1);
  auto lines = rig.monitor->diagnosticLogEntries.value();
  bool sawConnect = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Alice"), std::string::npos) << line;
    EXPECT_EQ(line.substr(0, 21), "2025-01-01 00:00:00  ");
    if (line.ends_with("Device connected device=7511:44311:USB:336592896 vid=0x1D57 pid=0xAD17 transport=USB "
                       "batteryElements=0")) {
      sawConnect = true;
    }
  }
  EXPECT_TRUE(sawConnect);
  EXPECT_FALSE(rig.host.log().contains("Alice"));
}

// A device with a serial number: its id's serial never reaches a log line, in the device log or
// the program's log, from its plugging in to its going (whatever the serial number holds); the
// log names it by a short stable hash instead.
TEST(HIDDeviceMonitorDiscovery, LogLinesCarryNoSerialNumber) {
  for (const std::string serial : {"SN-ALICE-0042", "SN 0042 ALICE"}) {
    SCOPED_TRACE(serial);
    MonitorRig rig;
    auto mouse = rig.host.hid().plug(fx::usbMouse().serialNumber(serial));
    rig.monitor->startMonitoring();
    rig.host.advance(0.1);
    const std::string id = "7511:44311:serial:" + serial;
    ASSERT_EQ(rig.connectedIDs(), (std::vector<std::string>{id}));
    // As the model words a failed write and a verified control (the id inside a longer one).
    rig.monitor->log("Hardware DPI write failed for " + id + ": timed out");
    rig.monitor->log("wheel tilt verified left=endpoint:hid:" + id + "/hid:12");
    rig.host.hid().unplug(mouse);
    rig.host.advance(0.1);
    const std::string logged = "device=" + DeviceLogID::of(id);
    bool named = false;
    for (const std::string& line : rig.monitor->diagnosticLogEntries.value()) {
      EXPECT_EQ(line.find("ALICE"), std::string::npos) << line;
      named = named || line.find(logged + " ") != std::string::npos;
    }
    EXPECT_TRUE(named) << "no line names the device by " << logged;
    EXPECT_FALSE(rig.host.log().contains("ALICE"));
  }
}

TEST(HIDDeviceMonitorDiscovery, LogKeepsTheLast250Lines) {
  MonitorRig rig;
  for (int i = 0; i < 300; ++i) rig.monitor->log("line " + std::to_string(i));
  auto lines = rig.monitor->diagnosticLogEntries.value();
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_TRUE(lines.front().ends_with("line 50"));
  EXPECT_TRUE(lines.back().ends_with("line 299"));
}

// A line's time stamp is the user's own wall clock: the same moment reads differently in two
// time zones, and the unified log gets the message alone.
TEST(HIDDeviceMonitorDiscovery, LogLinesAreStampedInTheLocalTimeZone) {
  struct Zone {
    const char* tz;
    const char* stamp;
  };
  const std::optional<std::string> saved =
      std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
  for (const Zone& zone : {Zone{"UTC0", "2026-03-01 22:30:05"}, Zone{"JST-9", "2026-03-02 07:30:05"}}) {
    SCOPED_TRACE(zone.tz);
    setenv("TZ", zone.tz, 1);
    tzset();
    MonitorRig rig;
    rig.host.clock().setDate(*Date::parseIso8601("2026-03-01T22:30:05Z"));
    rig.monitor->log("HID monitor starting");
    EXPECT_EQ(rig.monitor->diagnosticLogEntries.value().back(), std::string(zone.stamp) + "  HID monitor starting");
    EXPECT_TRUE(rig.host.log().contains("HID monitor starting"));
  }
  if (saved) {
    setenv("TZ", saved->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(HIDDeviceMonitorDiscovery, LifecycleRecordsCarryExactPhasesAndCounts) {
  MonitorRig rig;
  auto first = rig.host.hid().plug(fx::usbMouse());
  // A second interface of the same mouse: same identity, another collection.
  auto second = rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  const std::string id = "7511:44311:USB:336592896";
  EXPECT_EQ(rig.connectedIDs(), (std::vector<std::string>{id}));
  EXPECT_EQ(rig.monitor->trackedCollectionCount(), 2u);
  // Removing the connected collection keeps the device on the other one, never on the dead one.
  rig.host.hid().unplug(first);
  rig.host.advance(0.1);
  EXPECT_EQ(rig.connectedIDs(), (std::vector<std::string>{id}));
  ASSERT_NE(rig.monitor->deviceRef(id), nullptr);
  EXPECT_EQ(rig.monitor->deviceRef(id)->handle(), second->handle());
  rig.host.hid().unplug(second);
  rig.host.advance(0.1);
  rig.monitor->stopMonitoring();
  EXPECT_EQ(rig.diagnostics.trail(),
            (std::vector<std::string>{"managerStarted", "HID_MONITOR_OPENED", "collectionAdded@" + id,
                                      "collectionAdded@" + id, "collectionRemoved@" + id, "collectionRemoved@" + id,
                                      "managerStopped"}));
  const auto& added = *rig.diagnostics.entries[2].detail->hidLifecycle;
  EXPECT_EQ(added.managerGeneration, 1u);
  EXPECT_EQ(added.managerOpen, true);
  EXPECT_EQ(added.trackedCollectionCount, 1);
  EXPECT_EQ(added.runtimeDeviceCount, 1);
  EXPECT_EQ(added.connectionGeneration, 1);
  EXPECT_EQ(added.knownButtons, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(added.uptimeMilliseconds, 1000000u);
}

TEST(HIDDeviceMonitorDiscovery, StopWithoutStartPublishesButRecordsNoStop) {
  MonitorRig rig;
  rig.monitor->stopMonitoring();
  rig.monitor->stopMonitoring();
  EXPECT_FALSE(rig.monitor->isOpen.value());
  EXPECT_TRUE(rig.diagnostics.trail().empty());
}

TEST(HIDDeviceMonitorDiscovery, LogitechBluetoothMouseMovesToItsLongReportCollection) {
  MonitorRig rig;
  std::vector<std::string> discovered;
  rig.monitor->onDeviceDiscovered = [&](const DeviceIdentity& d) { discovered.push_back(d.id()); };
  auto shortOne = rig.host.hid().plug(fx::bluetoothMouse().set(platform::HidKey::maxOutputReportSize, int64_t{0})
                                          .descriptor(fx::mouseDescriptor()));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  ASSERT_EQ(rig.connectedIDs(), (std::vector<std::string>{kBluetoothID}));
  EXPECT_EQ(rig.monitor->deviceRef(kBluetoothID)->handle(), shortOne->handle());
  auto longOne = rig.host.hid().plug(fx::bluetoothMouse());
  rig.host.advance(0.1);
  EXPECT_EQ(rig.monitor->deviceRef(kBluetoothID)->handle(), longOne->handle());
  EXPECT_EQ(discovered, (std::vector<std::string>{kBluetoothID, kBluetoothID}));
  // A later short collection never replaces it; losing the long one falls back to the short.
  rig.host.hid().plug(fx::bluetoothMouse().set(platform::HidKey::maxOutputReportSize, int64_t{0})
                          .descriptor(fx::mouseDescriptor()));
  rig.host.advance(0.1);
  EXPECT_EQ(rig.monitor->deviceRef(kBluetoothID)->handle(), longOne->handle());
  rig.host.hid().unplug(longOne);
  rig.host.advance(0.1);
  ASSERT_NE(rig.monitor->deviceRef(kBluetoothID), nullptr);
  EXPECT_NE(rig.monitor->deviceRef(kBluetoothID)->handle(), longOne->handle());
  EXPECT_EQ(rig.connectedIDs(), (std::vector<std::string>{kBluetoothID}));
}

TEST(HIDDeviceMonitorDiscovery, BluetoothCollectionsWhoseServiceWentAwayAreDropped) {
  MonitorRig rig;
  // A collection reported after its registry service has gone is never tracked.
  auto ghost = rig.host.hid().plug(fx::bluetoothMouse());
  rig.host.hid().removeRegistryService(*ghost->registryEntryID());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  EXPECT_TRUE(rig.connectedIDs().empty());
  EXPECT_EQ(rig.monitor->trackedCollectionCount(), 0u);

  // A connected mouse's service vanishes while its object is still reported; the mouse's next
  // collection replaces the stale one at once.
  auto first = rig.host.hid().plug(fx::bluetoothMouse().set(platform::HidKey::maxOutputReportSize, int64_t{0}));
  rig.host.advance(0.1);
  ASSERT_EQ(rig.monitor->deviceRef(kBluetoothID)->handle(), first->handle());
  rig.host.hid().removeRegistryService(*first->registryEntryID());
  auto second = rig.host.hid().plug(fx::bluetoothMouse().set(platform::HidKey::maxOutputReportSize, int64_t{0}));
  rig.host.advance(0.1);
  ASSERT_NE(rig.monitor->deviceRef(kBluetoothID), nullptr);
  EXPECT_EQ(rig.monitor->deviceRef(kBluetoothID)->handle(), second->handle());
  EXPECT_EQ(rig.monitor->trackedCollectionCount(), 1u);
  EXPECT_EQ(rig.connectedIDs(), (std::vector<std::string>{kBluetoothID}));

  // The same found at wake: the stale object is removed before the sessions come back.
  rig.host.hid().removeRegistryService(*second->registryEntryID());
  rig.monitor->prepareForSleep();
  rig.monitor->handleWake();
  rig.host.advance(1);
  EXPECT_TRUE(rig.connectedIDs().empty());
  EXPECT_EQ(rig.monitor->trackedCollectionCount(), 0u);
}

TEST(HIDDeviceMonitorDiscovery, DeviceSummariesAnnounceConnectedDevicesAgain) {
  MonitorRig rig;
  rig.host.hid().plug(fx::usbMouse());
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  rig.diagnostics.connected.clear();
  rig.monitor->reportDeviceSummaries();
  EXPECT_EQ(rig.diagnostics.connected, (std::vector<std::string>{kUsbID, kBluetoothID}));
}

TEST(HIDDeviceMonitorDiscovery, ConfigurationSnapshotsCompareSavedAndConnectedDevices) {
  MonitorRig rig;
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  DeviceIdentity saved = rig.monitor->connectedDevices.value()[0];
  saved.buttonUsages = {1, 2, 3, 4, 5, 8};
  saved.specialButtonKeys = std::map<int64_t, std::string>{{8, "button.back"}};
  size_t before = rig.diagnostics.entries.size();
  rig.monitor->recordDeviceConfigurationDiagnostics(3, {saved, DeviceIdentity{}});
  ASSERT_EQ(rig.diagnostics.entries.size(), before + 2);
  const auto& exported = *rig.diagnostics.entries[before].detail->hidLifecycle;
  EXPECT_EQ(exported.phase, HIDLifecycleDiagnostic::Phase::exportSnapshot);
  EXPECT_EQ(exported.modelDeviceCount, 3);
  EXPECT_EQ(exported.savedDeviceCount, 2);
  const auto& device = *rig.diagnostics.entries[before + 1].detail->hidLifecycle;
  EXPECT_EQ(device.savedIdentityMatched, true);
  EXPECT_EQ(device.savedButtons, (std::vector<int64_t>{1, 2, 3, 4, 5, 8}));
  EXPECT_EQ(device.savedSpecialButtons, (std::vector<int64_t>{8}));
  EXPECT_EQ(device.knownButtons, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rig.diagnostics.entries[before + 1].deviceID, kUsbID);
}
