#include <gtest/gtest.h>

#include "core/controls/PhysicalControlRegistry.h"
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
