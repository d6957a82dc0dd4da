#include <gtest/gtest.h>

#include <algorithm>

#include "core/controls/PhysicalControlRegistry.h"
#include "core/devices/DeviceLogID.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

namespace hid_monitor_input_tests {


struct InputRig : MonitorRig {
  std::vector<std::string> trail;
  std::shared_ptr<sim::SimHidDevice> usb;

  InputRig() {
    monitor->onButtonSourceEvent = [this](const HIDDeviceMonitor::ButtonEvent& e) {
      trail.push_back("source " + std::to_string(e.button) + (e.isDown ? " down" : " up"));
    };
    monitor->onButtonEvent = [this](const HIDDeviceMonitor::ButtonEvent& e) {
      trail.push_back("button " + std::to_string(e.button) + (e.isDown ? " down" : " up"));
    };
    monitor->onWheelEvent = [this](const HIDDeviceMonitor::WheelEvent& e) {
      trail.push_back("wheel " + std::string(rawValue(e.rawDirection)) + "->" + std::string(rawValue(e.direction)));
    };
    usb = host.hid().plug(fx::usbMouse());
    monitor->startMonitoring();
    host.advance(0.01);
  }
};

}  // namespace hid_monitor_input_tests

using namespace hid_monitor_input_tests;

TEST(HIDDeviceMonitorInput, WithoutObservationThereAreNoValueQueues) {
  InputRig rig;
  EXPECT_TRUE(rig.monitor->currentValueMatching().empty());
  rig.usb->press(1);
  rig.usb->release(1);
  rig.host.advance(0.01);
  EXPECT_TRUE(rig.trail.empty());
  // The wheel rule asks for a second device before it observes anything.
  rig.monitor->runtimeWheelObservationEnabled = true;
  rig.monitor->updateInputReportCallbackRegistration();
  EXPECT_TRUE(rig.monitor->currentValueMatching().empty());
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->currentValueMatching().size(), 7u);
  rig.usb->press(2);
  rig.usb->pulse(0x01, 0x38, -3);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.trail, (std::vector<std::string>{"source 2 down", "wheel verticalDown->verticalDown"}));
}

TEST(HIDDeviceMonitorInput, ButtonFeedbackAndStandardValuesReachTheControlsRegistry) {
  InputRig rig;
  PhysicalControlRegistry registry;
  std::vector<std::string> values;
  rig.monitor->onStandardHIDValue = [&](const std::string& deviceID, int64_t page, int64_t usage,
                                        std::optional<int64_t> reportID, int64_t value, double) {
    values.push_back(std::to_string(page) + "/" + std::to_string(usage) + "=" + std::to_string(value));
    registry.registerStandardHID(LogicalDeviceID(deviceID), HIDEndpointID("hid:" + deviceID), page, usage, reportID);
  };
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons | InterfaceFeedbackScope::wheel});
  rig.usb->press(3);
  rig.usb->release(3);
  rig.usb->press(7);
  rig.usb->release(7);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.trail, (std::vector<std::string>{"source 3 down", "button 3 down", "source 3 up", "button 3 up",
                                                 "source 7 down", "button 7 down", "source 7 up", "button 7 up"}));
  EXPECT_EQ(values, (std::vector<std::string>{"9/3=1", "9/3=0", "9/7=1", "9/7=0"}));
  EXPECT_EQ(registry.controls(LogicalDeviceID(kUsbID)).size(), 2u);
  // Button 7 was new: it joined the identity and was recorded once.
  EXPECT_TRUE(rig.monitor->connectedDevices.value()[0].buttonUsages.contains(7));
  auto trail = rig.diagnostics.trail();
  EXPECT_EQ(std::count(trail.begin(), trail.end(), "buttonPublished@" + kUsbID), 1);
  EXPECT_EQ(std::count(trail.begin(), trail.end(), "unknownButtonDecision@" + kUsbID), 1);
  ASSERT_TRUE(rig.monitor->lastButtonEvent.value());
  EXPECT_EQ(rig.monitor->lastButtonEvent.value()->button, 7);
  EXPECT_FALSE(rig.monitor->lastButtonEvent.value()->isDown);
  // Dropping the buttons member clears the feedback at once.
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::wheel});
  EXPECT_FALSE(rig.monitor->lastButtonEvent.value());
}

TEST(HIDDeviceMonitorInput, RawReportsTurnIntoDownAndUpThroughTheRegistry) {
  InputRig rig;
  PhysicalControlRegistry registry;
  HIDEndpointID endpoint("hid:" + kUsbID);
  registry.registerVerifiedRaw(VerifiedRawControl{
      LogicalDeviceID(kUsbID), RawControlSignature(endpoint, 0, {RawControlChange{0, 0x20, 0x00, 0x20}})});
  std::vector<std::string> phases;
  rig.monitor->onRawHIDReport = [&](const std::string& deviceID, int64_t reportID, const std::vector<uint8_t>& bytes,
                                    double timestamp) {
    RawHIDObservation observation{Uuid::random(), LogicalDeviceID(deviceID), endpoint, reportID, bytes, timestamp};
    for (const NormalizedInputEvent& e : registry.normalizedEvents(observation)) {
      phases.push_back(std::string(rawValue(e.phase)));
    }
  };
  rig.usb->press(6);
  rig.host.advance(0.01);
  EXPECT_TRUE(phases.empty());  // no raw capture asked for yet
  rig.monitor->rawHIDLearningCaptureEnabled = true;
  rig.monitor->updateInputReportCallbackRegistration();
  rig.usb->release(6);
  rig.usb->press(6);
  rig.usb->release(6);
  rig.host.advance(0.01);
  EXPECT_EQ(phases, (std::vector<std::string>{"down", "up"}));
}

// Raw reports are captured exactly while the capture policy asks for them: for the diagnostic
// capture, for a mapped control with a raw signature or for the learning capture.
TEST(HIDDeviceMonitorInput, RawReportsFlowExactlyWhileTheCapturePolicyAsks) {
  InputRig rig;
  int reports = 0;
  rig.monitor->onRawHIDReport = [&](const std::string&, int64_t, const std::vector<uint8_t>&, double) { ++reports; };
  for (int bits = 0; bits < 8; ++bits) {
    const bool diagnostic = (bits & 1) != 0, mappedRaw = (bits & 2) != 0, learning = (bits & 4) != 0;
    SCOPED_TRACE(std::to_string(diagnostic) + std::to_string(mappedRaw) + std::to_string(learning));
    rig.monitor->setDiagnosticCaptureEnabled(diagnostic);
    rig.monitor->extendedInputCaptureRequirements = ExtendedInputCaptureRequirements(false, mappedRaw);
    rig.monitor->rawHIDLearningCaptureEnabled = learning;
    rig.monitor->updateInputReportCallbackRegistration();
    reports = 0;
    rig.usb->press(6);
    rig.usb->release(6);
    rig.host.advance(0.01);
    EXPECT_EQ(reports > 0, RawInputCapturePolicy::requiresRawReports(diagnostic, mappedRaw, learning));
  }
}

// The standard wheel values are observed exactly while the observation policy asks for them:
// with the runtime wheel observation on and at least two devices connected.
TEST(HIDDeviceMonitorInput, WheelValuesAreObservedExactlyWhileTheObservationPolicyAsks) {
  InputRig rig;
  const platform::HidMatching wheel{{platform::HidKey::usagePage, int64_t{1}},
                                    {platform::HidKey::usage, int64_t{0x38}}};
  std::shared_ptr<sim::SimHidDevice> second;
  for (bool runtime : {false, true}) {
    for (size_t devices : {1u, 2u, 1u}) {
      SCOPED_TRACE(std::to_string(runtime) + " " + std::to_string(devices));
      if (devices == 2 && !second) second = rig.host.hid().plug(fx::bluetoothMouse());
      if (devices == 1 && second) {
        rig.host.hid().unplug(second);
        second.reset();
      }
      rig.monitor->runtimeWheelObservationEnabled = runtime;
      rig.monitor->updateInputReportCallbackRegistration();
      rig.host.advance(0.01);
      const size_t connected = rig.monitor->connectedDevices.value().size();
      ASSERT_EQ(connected, devices);
      const auto& matching = rig.monitor->currentValueMatching();
      EXPECT_EQ(std::find(matching.begin(), matching.end(), wheel) != matching.end(),
                WheelSourceObservationPolicy::requiresStandardWheelValues(runtime, static_cast<int64_t>(connected)));
    }
  }
}

// A receiver whose first collection is a mouse (report 2) and whose second a keyboard (report
// 1): while raw capture runs, its keystrokes never reach the raw reports of the mouse.
TEST(HIDDeviceMonitorInput, KeyboardReportsOfAMouseFirstDeviceAreNotRawReports) {
  MonitorRig rig;
  const std::vector<uint8_t> descriptor = {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x02,  // Mouse, report 2
      0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
      0x95, 0x01, 0x75, 0x05, 0x81, 0x01,
      0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,
      0xC0,
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,  // Keyboard, report 1
      0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
      0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,
      0xC0,
  };
  auto receiver = rig.host.hid().plug(fx::usbMouse().productID(0x5678).descriptor(descriptor));
  std::vector<int64_t> reportIDs;
  rig.monitor->onRawHIDReport = [&](const std::string&, int64_t reportID, const std::vector<uint8_t>&, double) {
    reportIDs.push_back(reportID);
  };
  rig.monitor->startMonitoring();
  rig.monitor->rawHIDLearningCaptureEnabled = true;
  rig.monitor->updateInputReportCallbackRegistration();
  rig.host.advance(0.01);
  ASSERT_EQ(rig.connectedIDs().size(), 1u);
  receiver->sendInputReport({0x01, 0x02, 0x04, 0, 0, 0, 0, 0});  // Shift+"a"
  receiver->sendInputReport({0x02, 0x01, 0x00, 0x00});          // button 1
  rig.host.advance(0.01);
  EXPECT_EQ(reportIDs, (std::vector<int64_t>{2}));
}

TEST(HIDDeviceMonitorInput, ACPanAndWheelDirectionsWithTheOwnersTransform) {
  InputRig rig;
  rig.monitor->horizontalWheelDirectionTransform = [](const std::string&, WheelInputDirection raw) {
    return raw == WheelInputDirection::horizontalLeft ? WheelInputDirection::horizontalRight
                                                      : WheelInputDirection::horizontalLeft;
  };
  std::vector<std::string> discovered;
  rig.monitor->onDeviceDiscovered = [&](const DeviceIdentity& d) {
    discovered.push_back(d.id() + (d.hasHorizontalWheel.value_or(false) ? " horizontal" : ""));
  };
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::wheel});
  struct Case {
    uint32_t page, usage;
    int64_t value;
    std::string expected;
  };
  std::vector<Case> cases{
      {0x01, 0x38, 2, "wheel verticalUp->verticalUp"},
      {0x01, 0x38, -1, "wheel verticalDown->verticalDown"},
      {0x0C, 0x238, 5, "wheel horizontalLeft->horizontalRight"},
      {0x0C, 0x238, -5, "wheel horizontalRight->horizontalLeft"},
  };
  for (const Case& c : cases) {
    rig.trail.clear();
    rig.usb->pulse(c.page, c.usage, c.value);
    rig.host.advance(0.01);
    EXPECT_EQ(rig.trail, (std::vector<std::string>{c.expected}));
  }
  EXPECT_EQ(rig.monitor->observedHorizontalWheelDeviceIDs.value(), (std::set<std::string>{kUsbID}));
  EXPECT_EQ(discovered, (std::vector<std::string>{kUsbID + " horizontal"}));  // once
  EXPECT_EQ(rig.monitor->activeWheelDirection.value(), WheelInputDirection::horizontalLeft);
  rig.host.advance(HIDDeviceMonitor::kWheelFeedbackClearDelay);
  EXPECT_FALSE(rig.monitor->activeWheelDirection.value());
  // A wheel that keeps turning stays shown until 0.18 s after its last notch, then shows again
  // at the next one.
  for (int notch = 0; notch < 4; ++notch) {
    rig.usb->pulse(0x01, 0x38, 2);
    rig.host.advance(0.1);
    EXPECT_EQ(rig.monitor->activeWheelDirection.value(), WheelInputDirection::verticalUp) << notch;
  }
  rig.host.advance(0.07);
  EXPECT_EQ(rig.monitor->activeWheelDirection.value(), WheelInputDirection::verticalUp);
  rig.host.advance(0.02);
  EXPECT_FALSE(rig.monitor->activeWheelDirection.value());
  rig.usb->pulse(0x01, 0x38, -1);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->activeWheelDirection.value(), WheelInputDirection::verticalDown);
  rig.host.advance(HIDDeviceMonitor::kWheelFeedbackClearDelay);
  EXPECT_FALSE(rig.monitor->activeWheelDirection.value());
  ASSERT_TRUE(rig.monitor->lastWheelEvent.value());
  rig.monitor->setInterfaceFeedbackScope({});
  EXPECT_FALSE(rig.monitor->lastWheelEvent.value());
}

TEST(HIDDeviceMonitorBattery, StandardElementsPublishPercentageAndCharging) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  mouse->setElementValue(0x06, 0x20, 64);
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(64, false));
  EXPECT_EQ(rig.diagnostics.batterySupported, (std::vector<std::string>{kBluetoothID}));
  // Reports carrying the level and the charging flag, seen through the value queue.
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons});
  mouse->setInput(0x85, 0x44, 1);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(64, true));
  mouse->setInput(0x06, 0x20, 63);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(63, true));
}

// The charging flag read with a level is the one later levels from the value queue carry, and
// the read is logged with its source and state.
TEST(HIDDeviceMonitorBattery, AReadLevelKeepsItsChargingFlagForLaterLevels) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  mouse->setElementValue(0x06, 0x20, 64);
  mouse->setElementValue(0x85, 0x44, 1);
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(64, true));
  const auto lines = rig.monitor->diagnosticLogEntries.value();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.ends_with("Battery read device=" + DeviceLogID::of(kBluetoothID) +
                       " source=standardHID state=available(percent: 64, charging: true)");
  }));
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons});
  mouse->setInput(0x06, 0x20, 63);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(63, true));
}

// A battery element the device has not reported yet holds no level: the read waits for the
// device (or the other sources) instead of showing an empty battery, and the first level the
// device sends is shown at once rather than held back as a jump from 0.
TEST(HIDDeviceMonitorBattery, AnUnreportedLevelIsNoReading) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::reading());
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons});
  mouse->setInput(0x06, 0x20, 64);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(64, false));
}

// A battery the device keeps in a feature report is asked of it: the level and the charging
// flag are read at connection, and read again at a refresh. A device that never answers fails
// its three attempts and ends as a failed read.
TEST(HIDDeviceMonitorBattery, ALevelInAFeatureReportIsAskedOfTheDevice) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::featureBatteryMouse());
  mouse->setElementValue(0x06, 0x20, 57);
  mouse->setElementValue(0x85, 0x44, 1);
  auto silent = rig.host.hid().plug(fx::featureBatteryMouse().serialNumber("SILENT").locationID(0x14600000));
  silent->answerFeatureReports(false);
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  const std::string id = "7511:44320:USB:340787200";
  EXPECT_EQ(rig.monitor->batteryStates.value().at(id), DeviceBatteryState::available(57, true));
  const auto lines = rig.monitor->diagnosticLogEntries.value();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.ends_with("Battery read device=" + DeviceLogID::of(id) +
                       " source=standardHID state=available(percent: 57, charging: true)");
  }));
  const std::string silentID = "7511:44320:serial:SILENT";
  EXPECT_EQ(rig.monitor->batteryStates.value().at(silentID), DeviceBatteryState::reading());
  rig.host.advance(10.5);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(silentID), DeviceBatteryState::readFailed());
  EXPECT_EQ(silent->featureReportRequests(), (std::vector<uint32_t>{5, 5, 5}));

  mouse->setElementValue(0x06, 0x20, 55);
  rig.monitor->refreshBatteryStates();
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(id), DeviceBatteryState::available(55, true));
}

TEST(HIDDeviceMonitorBattery, DeviceWithoutElementsIsUnsupportedAndAnUnreadLogitechTimesOut) {
  MonitorRig rig;
  rig.host.hid().plug(fx::usbMouse());
  auto logitech = rig.host.hid().plug(fx::bluetoothMouse().descriptor(fx::mouseDescriptor()));
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kUsbID), DeviceBatteryState::unsupported());
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::reading());
  rig.host.advance(20);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::readFailed());
}

TEST(HIDDeviceMonitorBattery, SystemReadingAndBluetoothBatteryServiceFillTheGaps) {
  MonitorRig rig;
  // The USB mouse has no battery elements; the system lists a reading for it.
  rig.host.registry().add("AppleDeviceManagementHIDEventService",
                          platform::RegistryValue::dictionaryOf(
                              {{"BatteryPercent", platform::RegistryValue::of(int64_t{42})},
                               {"VendorID", platform::RegistryValue::of(int64_t{0x1D57})},
                               {"ProductID", platform::RegistryValue::of(int64_t{0xAD17})},
                               {"Product", platform::RegistryValue::of("Optical Mouse")}}));
  rig.host.hid().plug(fx::usbMouse());
  // A Bluetooth Low Energy mouse of another maker, reachable through the Battery Service.
  Uuid peripheral = Uuid::fromCounter(9);
  rig.host.bluetooth().addPeripheral(sim::SimBluetoothPeripheralDescription::batteryMouse(peripheral, 66));
  rig.host.hid().plug(fx::usbMouse().vendorID(0x0A5C).transport("Bluetooth Low Energy").serialNumber("LE1")
                          .uniqueID(peripheral.uuidString()));
  // And one whose peripheral never answers.
  Uuid silent = Uuid::fromCounter(10);
  auto quiet = sim::SimBluetoothPeripheralDescription::batteryMouse(silent, 10);
  quiet.silent = true;
  rig.host.bluetooth().addPeripheral(quiet);
  rig.host.hid().plug(fx::usbMouse().vendorID(0x0A5C).transport("Bluetooth Low Energy").serialNumber("LE2")
                          .uniqueID(silent.uuidString()));
  rig.monitor->startMonitoring();
  rig.host.advance(1);
  auto states = rig.monitor->batteryStates.value();
  EXPECT_EQ(states.at(kUsbID), DeviceBatteryState::available(42, false));
  EXPECT_EQ(states.at("2652:44311:serial:LE1"), DeviceBatteryState::available(66, false));
  EXPECT_EQ(states.at("2652:44311:serial:LE2"), DeviceBatteryState::reading());
  rig.host.advance(19);
  EXPECT_EQ(rig.monitor->batteryStates.value().at("2652:44311:serial:LE2"), DeviceBatteryState::readFailed());
  auto lines = rig.monitor->diagnosticLogEntries.value();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.ends_with("Bluetooth battery read failed device=" + DeviceLogID::of("2652:44311:serial:LE2") +
                       " attempt=2 reason=Bluetooth battery "
                       "read timed out");
  }));
}

TEST(HIDDeviceMonitorInput, PointerPollingTellsWhichOfTwoMiceMoves) {
  MonitorRig rig;
  std::vector<std::string> activity;
  rig.monitor->onDeviceActivity = [&](const std::string& id) { activity.push_back(id); };
  auto usb = rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  usb->pulse(0x01, 0x30, 4);
  rig.host.advance(1);
  EXPECT_TRUE(activity.empty());  // one mouse: no polling
  auto second = rig.host.hid().plug(fx::usbMouse().locationID(7).product("Second"));
  rig.host.advance(0.3);
  usb->setInput(0x01, 0x30, 3);
  rig.host.advance(0.2);
  usb->setInput(0x01, 0x30, 5);
  rig.host.advance(0.2);
  ASSERT_FALSE(activity.empty());
  EXPECT_EQ(activity.back(), kUsbID);
  activity.clear();
  rig.host.hid().unplug(second);
  rig.host.advance(0.1);
  usb->setInput(0x01, 0x30, 9);
  rig.host.advance(1);
  EXPECT_TRUE(activity.empty());  // back to one: polling stopped
}

TEST(HIDDeviceMonitorCapture, ReproductionCaptureRecordsInputAndRunsTheRawProbe) {
  MonitorRig rig;
  auto usb = rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  rig.monitor->setDiagnosticCaptureEnabled(true);
  EXPECT_TRUE(rig.monitor->isRawHIDProbeRunning());
  rig.host.advance(0.1);
  ASSERT_GE(rig.diagnostics.probeTrail.size(), 2u);
  EXPECT_EQ(rig.diagnostics.probeTrail[0], "begin");
  EXPECT_EQ(rig.diagnostics.probeTrail[1], "inventory");
  // Passing the same value again neither starts nor stops anything.
  rig.monitor->setDiagnosticCaptureEnabled(true);
  EXPECT_EQ(std::count(rig.diagnostics.probeTrail.begin(), rig.diagnostics.probeTrail.end(), "begin"), 1);

  // Wheel input is recorded only while the store captures a reproduction; buttons always go to
  // the store, which records them as input during a capture.
  usb->pulse(0x01, 0x38, 2);
  rig.host.advance(0.01);
  EXPECT_TRUE(rig.diagnostics.inputObservations.empty());
  rig.diagnostics.reproducing = true;
  usb->pulse(0x01, 0x38, -2);
  usb->press(1);
  rig.host.advance(0.01);
  ASSERT_EQ(rig.diagnostics.inputObservations.size(), 1u);
  const auto& [deviceID, detail] = rig.diagnostics.inputObservations[0];
  EXPECT_EQ(deviceID, kUsbID);
  EXPECT_EQ(detail.inputSource, DiagnosticInputSource::hid);
  EXPECT_EQ(detail.inputPhase, DiagnosticInputPhase::scroll);
  EXPECT_EQ(detail.wheelDirection, DiagnosticWheelDirection::down);
  EXPECT_EQ(rig.diagnostics.wheelDirections.back(), std::make_pair(kUsbID, DiagnosticWheelDirection::down));
  ASSERT_FALSE(rig.diagnostics.buttons.empty());
  EXPECT_EQ(rig.diagnostics.buttons.back(), (RecordingDiagnostics::ButtonObservation{kUsbID, 1, DiagnosticInputPhase::down}));

  rig.monitor->setDiagnosticCaptureEnabled(false);
  EXPECT_FALSE(rig.monitor->isRawHIDProbeRunning());
  EXPECT_EQ(rig.diagnostics.probeTrail.back(), "finish");
  // Stopping the monitor during a capture ends the probe's snapshot as well.
  rig.monitor->setDiagnosticCaptureEnabled(true);
  rig.monitor->stopMonitoring();
  EXPECT_FALSE(rig.monitor->isRawHIDProbeRunning());
  EXPECT_EQ(std::count(rig.diagnostics.probeTrail.begin(), rig.diagnostics.probeTrail.end(), "finish"), 2);
}
