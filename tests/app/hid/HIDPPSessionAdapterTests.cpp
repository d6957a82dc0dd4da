// The monitor over the real HID++ sessions (its default factory), against simulated HID++ peers.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sim/SimHidpp.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

namespace hidpp_session_adapter_tests {

// A monitor with no session factory: it makes real sessions.
struct RealSessionRig {
  sim::SimulatedHost host;
  RecordingDiagnostics diagnostics;
  FakeNativeBridge bridge;
  std::unique_ptr<HIDDeviceMonitor> monitor;

  RealSessionRig() {
    monitor = std::make_unique<HIDDeviceMonitor>(host, std::vector<DeviceIdentity>{}, HIDWakeRecovery{});
    monitor->diagnostics = &diagnostics;
    monitor->nativePointerBridge = &bridge;
  }
  ~RealSessionRig() {
    monitor->stopMonitoring();
    host.advance(5);
  }
  std::vector<std::string> connectedIDs() const {
    std::vector<std::string> ids;
    for (const DeviceIdentity& d : monitor->connectedDevices.value()) ids.push_back(d.id());
    return ids;
  }
  size_t count(const std::string& entry) const {
    auto trail = diagnostics.trail();
    return static_cast<size_t>(std::count(trail.begin(), trail.end(), entry));
  }
};

}  // namespace hidpp_session_adapter_tests

using namespace hidpp_session_adapter_tests;

TEST(HIDPPSessionAdapter, BluetoothMouseGetsARealDirectSessionThatStopEnds) {
  RealSessionRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  sim::SimHidppDirectDevice peer(mouse);
  rig.monitor->startMonitoring();
  rig.host.advance(3);
  ASSERT_EQ(rig.connectedIDs(), (std::vector<std::string>{kBluetoothID}));
  auto session = rig.monitor->session(kBluetoothID);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->kind(), HIDLifecycleDiagnostic::SessionKind::direct);
  EXPECT_TRUE(session->isRunning());
  EXPECT_FALSE(peer.requests().empty());
  // The session's own first configuration is what the monitor's recovery hears.
  const HIDControlRecovery* recovery = rig.monitor->controlRecovery(kBluetoothID);
  ASSERT_TRUE(recovery);
  EXPECT_NE(recovery->phase(), HIDControlRecovery::Phase::configuring);
  // The battery comes over HID++ too.
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID).percent(), 80);

  // The device asks to be configured again (after the recovery's cool-down): the monitor's
  // recovery runs another round.
  rig.host.advance(10);
  const size_t recoveryChanges = rig.count("recoveryStateChanged@" + kBluetoothID);
  const size_t requestsBefore = peer.requests().size();
  ASSERT_TRUE(peer.sendReconfigurationRequest());
  rig.host.advance(3);
  EXPECT_GT(rig.count("recoveryStateChanged@" + kBluetoothID), recoveryChanges);
  EXPECT_GT(peer.requests().size(), requestsBefore);
  EXPECT_NE(rig.monitor->controlRecovery(kBluetoothID)->phase(), HIDControlRecovery::Phase::configuring);

  rig.monitor->stopMonitoring();
  rig.host.advance(3);
  EXPECT_FALSE(session->isRunning());
  EXPECT_EQ(rig.count("sessionRetired@" + kBluetoothID), 1u);
}

TEST(HIDPPSessionAdapter, ReceiverSlotBatteryReachesTheMonitorAndStopEndsTheSession) {
  RealSessionRig rig;
  auto parts = rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  sim::SimHidppReceiver receiver(parts.back(), sim::SimHidppReceiver::Kind::unifying);
  sim::SimHidppReceiver::Slot paired;
  paired.device.batteryPercent = 55;
  receiver.pair(2, paired);
  rig.monitor->startMonitoring();
  rig.host.advance(3);
  ASSERT_EQ(rig.connectedIDs().size(), 1u);
  const std::string mouseID = rig.connectedIDs()[0];
  auto session = rig.monitor->session(mouseID);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->kind(), HIDLifecycleDiagnostic::SessionKind::receiver);
  EXPECT_TRUE(session->isRunning());
  EXPECT_EQ(rig.monitor->receiverSlot(mouseID), 2);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(mouseID).percent(), 55);

  // A later change on the slot is published as well.
  receiver.slot(2)->device.batteryPercent = 50;  // a small step: a big jump waits for confirmation
  ASSERT_TRUE(receiver.sendBatteryChange(2));
  rig.host.advance(0.5);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(mouseID).percent(), 50);

  rig.monitor->stopMonitoring();
  rig.host.advance(3);
  EXPECT_FALSE(session->isRunning());
  EXPECT_EQ(rig.count("sessionRetired@" + mouseID), 1u);
}

TEST(HIDPPSessionAdapter, ReceiverWithoutAPointingSlotFailsRequestsAtOnce) {
  RealSessionRig rig;
  auto parts = rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  sim::SimHidppReceiver receiver(parts.back(), sim::SimHidppReceiver::Kind::unifying);
  sim::SimHidppReceiver::Slot keyboard;
  keyboard.kind = 1;
  receiver.pair(1, keyboard);
  rig.monitor->startMonitoring();
  rig.host.advance(3);
  ASSERT_EQ(rig.connectedIDs().size(), 1u);
  const std::string mouseID = rig.connectedIDs()[0];
  EXPECT_FALSE(rig.monitor->receiverSlot(mouseID));
  std::optional<std::map<std::string, bool>> results;
  rig.monitor->restoreHardwareWheelSettings({{mouseID, HardwareWheelSettings{}}},
                                            [&](std::map<std::string, bool> r) { results = std::move(r); });
  rig.host.advance(0.01);
  ASSERT_TRUE(results);
  EXPECT_FALSE(results->at(mouseID));
  std::optional<std::optional<HardwareDPIState>> dpi;
  rig.monitor->adjustHardwareDPI(HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi100, mouseID,
                                 [&](std::optional<HardwareDPIState> s) { dpi = s; });
  rig.host.advance(0.01);
  ASSERT_TRUE(dpi);
  EXPECT_FALSE(*dpi);
}

TEST(HIDPPSessionAdapter, QuitRestoreWithRealSessionsEndsWithinTheBound) {
  RealSessionRig rig;
  auto a = rig.host.hid().plug(fx::bluetoothMouse().serialNumber("A"));
  auto b = rig.host.hid().plug(fx::bluetoothMouse().serialNumber("B").locationID(2));
  auto c = rig.host.hid().plug(fx::bluetoothMouse().serialNumber("C").locationID(3));
  sim::SimHidppDirectDevice peerA(a);
  sim::SimHidppDirectDevice peerB(b);
  auto peerC = std::make_unique<sim::SimHidppDirectDevice>(c);
  rig.monitor->startMonitoring();
  rig.host.advance(5);
  const std::string idA = "1133:45108:serial:A", idB = "1133:45108:serial:B", idC = "1133:45108:serial:C";
  for (const auto& id : {idA, idB, idC}) {
    ASSERT_TRUE(rig.monitor->session(id)) << id;
    ASSERT_TRUE(rig.monitor->session(id)->isRunning()) << id;
  }
  // The third device falls silent.
  peerC.reset();

  HardwareWheelSettings settings = HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, true, 30, true);
  std::optional<std::map<std::string, bool>> results;
  double finishedAt = 0;
  const double started = rig.host.clock().uptime();
  rig.monitor->restoreHardwareWheelSettings({{idA, settings}, {idB, settings}, {idC, settings}},
                                            [&](std::map<std::string, bool> r) {
                                              results = std::move(r);
                                              finishedAt = rig.host.clock().uptime();
                                            });
  EXPECT_FALSE(results);
  for (int step = 0; step < 40 && !results; ++step) rig.host.advance(0.1);
  ASSERT_TRUE(results);
  EXPECT_LE(finishedAt - started, HIDDeviceMonitor::kQuitRestoreBound + 1e-6);
  EXPECT_EQ(*results, (std::map<std::string, bool>{{idA, true}, {idB, true}, {idC, false}}));
  for (auto* peer : {&peerA, &peerB}) {
    EXPECT_EQ(peer->state().wheelMode, 1);  // free spin
    EXPECT_EQ(peer->state().smartShiftThreshold, 30);
  }
}

TEST(HIDPPSessionAdapter, DirectDivertedControlsAndThumbWheelReachTheOwner) {
  RealSessionRig rig;
  std::vector<HIDDeviceMonitor::ButtonEvent> buttons;
  std::vector<HIDDeviceMonitor::WheelEvent> wheels;
  rig.monitor->onButtonEvent = [&](const HIDDeviceMonitor::ButtonEvent& e) { buttons.push_back(e); };
  rig.monitor->onWheelEvent = [&](const HIDDeviceMonitor::WheelEvent& e) { wheels.push_back(e); };
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  sim::SimHidppDirectDevice peer(mouse);
  rig.monitor->startMonitoring();
  rig.host.advance(3);
  // The session's ready report names the diverted controls on the device.
  auto identity = rig.monitor->connectedDevices.value().at(0);
  ASSERT_TRUE(identity.specialButtonKeys);
  EXPECT_FALSE(identity.specialButtonKeys->empty());
  EXPECT_GE(rig.count("controlsPublished@" + kBluetoothID), 1u);
  const int64_t pseudoButton = identity.specialButtonKeys->begin()->first;

  ASSERT_TRUE(peer.sendDivertedButtons({0x00C3}));
  rig.host.advance(0.1);
  ASSERT_TRUE(peer.sendDivertedButtons({}));
  rig.host.advance(0.1);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].button, pseudoButton);
  EXPECT_TRUE(buttons[0].isDown);
  EXPECT_FALSE(buttons[1].isDown);

  ASSERT_TRUE(peer.sendThumbWheelRotation(5));
  rig.host.advance(0.1);
  ASSERT_FALSE(wheels.empty());
  EXPECT_TRUE(rig.monitor->observedHorizontalWheelDeviceIDs.value().contains(kBluetoothID));
}

TEST(HIDPPSessionAdapter, ReceiverInventoryNamesTheMouseAndItsControlsArePublished) {
  RealSessionRig rig;
  std::vector<HIDDeviceMonitor::ButtonEvent> buttons;
  rig.monitor->onButtonEvent = [&](const HIDDeviceMonitor::ButtonEvent& e) { buttons.push_back(e); };
  auto parts = rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  sim::SimHidppReceiver receiver(parts.back(), sim::SimHidppReceiver::Kind::unifying);
  sim::SimHidppReceiver::Slot paired;
  paired.device.name = "Travel Mouse";
  receiver.pair(2, paired);
  rig.monitor->startMonitoring();
  rig.host.advance(5);
  const std::string mouseID = rig.connectedIDs().at(0);
  ASSERT_EQ(rig.monitor->receiverSlot(mouseID), 2);
  auto identity = rig.monitor->connectedDevices.value().at(0);
  EXPECT_EQ(identity.productName, "Travel Mouse");
  ASSERT_TRUE(identity.specialButtonKeys);
  EXPECT_EQ(rig.count("controlsPublished@" + mouseID), 1u);
  EXPECT_TRUE(rig.monitor->hardwareWheelStatuses.value().contains(mouseID));
  EXPECT_TRUE(rig.monitor->hardwareDPIStatuses.value().contains(mouseID));
  bool probeLogged = false;
  for (const std::string& line : rig.monitor->diagnosticLogEntries.value()) {
    probeLogged = probeLogged || line.find("Logitech receiver B5 probe slot=") != std::string::npos;
  }
  EXPECT_TRUE(probeLogged);

  ASSERT_TRUE(receiver.sendDivertedButtons(2, {0x00C3}));
  rig.host.advance(0.1);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_TRUE(buttons[0].isDown);
  EXPECT_TRUE(rig.monitor->lastButtonEvent.value());
}
