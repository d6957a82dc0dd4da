// What the monitor makes of its HID++ sessions' reports: controls, thumb wheels, receiver
// inventories and slots, failures, and the wheel, DPI and thumb-wheel requests it forwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/foundation/Localization.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

namespace hid_session_handler_tests {

using Phase = HIDLifecycleDiagnostic::Phase;

// The monitor's log lines without their time stamps.
std::vector<std::string> logLines(const HIDDeviceMonitor& monitor, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& entry : monitor.diagnosticLogEntries.value()) {
    auto text = entry.substr(entry.find("  ") + 2);
    if (text.starts_with(prefix)) out.push_back(text);
  }
  return out;
}

// A Bluetooth Logitech mouse with its direct session.
struct DirectRig : MonitorRig {
  std::shared_ptr<FakeSession> session;
  std::vector<HIDDeviceMonitor::ButtonEvent> buttons;
  std::vector<HIDDeviceMonitor::WheelEvent> wheels;
  std::vector<std::string> activity;
  std::vector<DeviceIdentity> discovered;
  std::vector<std::tuple<uint16_t, int64_t, double>> vendorWheel;

  DirectRig() {
    monitor->onButtonEvent = [this](const HIDDeviceMonitor::ButtonEvent& e) { buttons.push_back(e); };
    monitor->onWheelEvent = [this](const HIDDeviceMonitor::WheelEvent& e) { wheels.push_back(e); };
    monitor->onDeviceActivity = [this](const std::string& id) { activity.push_back(id); };
    monitor->onDeviceDiscovered = [this](const DeviceIdentity& d) { discovered.push_back(d); };
    monitor->onVendorHorizontalWheelObservation = [this](const std::string&, uint16_t feature, int64_t delta,
                                                         double at) { vendorWheel.emplace_back(feature, delta, at); };
    monitor->horizontalWheelDirectionTransform = [](const std::string&, WheelInputDirection d) {
      return d == WheelInputDirection::horizontalLeft ? WheelInputDirection::horizontalRight
                                                      : WheelInputDirection::horizontalLeft;
    };
    host.hid().plug(fx::bluetoothMouse());
    monitor->startMonitoring();
    host.advance(0.5);
    session = sessions.made.at(0);
  }
  DeviceIdentity identity() const { return monitor->connectedDevices.value().at(0); }
};

// A mouse behind a Unifying receiver with its receiver session.
struct ReceiverMouse : MonitorRig {
  std::shared_ptr<FakeSession> session;
  std::string mouseID;
  std::vector<HIDDeviceMonitor::ButtonEvent> buttons;
  std::vector<std::optional<uint8_t>> inventories;
  std::vector<DeviceIdentity> discovered;

  ReceiverMouse() {
    monitor->onButtonEvent = [this](const HIDDeviceMonitor::ButtonEvent& e) { buttons.push_back(e); };
    monitor->onDeviceDiscovered = [this](const DeviceIdentity& d) { discovered.push_back(d); };
    monitor->onLogitechReceiverInventory = [this](const std::string&, const HIDPPSessionPort::Inventory&,
                                                  std::optional<uint8_t> slot) { inventories.push_back(slot); };
    host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
    monitor->startMonitoring();
    host.advance(0.1);
    mouseID = connectedIDs().at(0);
    session = sessions.made.at(0);
  }
  // The mouse paired to slot 2, beside a keyboard on slot 1.
  void associate(std::optional<std::string> logicalName = std::string("MX Test")) {
    session->handlers.onInventory(receiverInventory({{1, 1, true}, {2, 2, true, true, logicalName, "Receiver Name"}}));
  }
  DeviceIdentity identity() const { return monitor->connectedDevices.value().at(0); }
};

}  // namespace hid_session_handler_tests

using namespace hid_session_handler_tests;

TEST(HIDSessionHandlersDirect, ReadyPublishesNamedControlsOnceAndLaterNamesWin) {
  DirectRig rig;
  size_t connectedBefore = rig.diagnostics.connected.size();
  rig.session->handlers.onReady({{6, "button.gesture"}});
  rig.session->handlers.onReady({{6, "button.gestureNew"}, {7, "button.modeShift"}});
  const DeviceIdentity identity = rig.identity();
  EXPECT_EQ(std::count(identity.buttonUsages.begin(), identity.buttonUsages.end(), 6), 1);
  EXPECT_TRUE(identity.buttonUsages.contains(7));
  EXPECT_EQ(identity.specialButtonKeys,
            (std::map<int64_t, std::string>{{6, "button.gestureNew"}, {7, "button.modeShift"}}));
  EXPECT_EQ(rig.diagnostics.connected.size(), connectedBefore + 2);
  ASSERT_GE(rig.discovered.size(), 2u);
  EXPECT_EQ(rig.discovered.back(), identity);
  auto published = rig.diagnostics.records(Phase::controlsPublished);
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[0].sessionKind, HIDLifecycleDiagnostic::SessionKind::direct);
}

TEST(HIDSessionHandlersDirect, ControlsPublishFeedbackOnlyWithTheButtonsScopeButAlwaysReachTheOwner) {
  DirectRig rig;
  rig.session->handlers.onControl(6, true, "button.gesture");
  rig.session->handlers.onControl(6, false, "button.gesture");
  EXPECT_FALSE(rig.monitor->lastButtonEvent.value());
  ASSERT_EQ(rig.buttons.size(), 2u);
  EXPECT_EQ(rig.buttons[0].specialNameKey, "button.gesture");
  EXPECT_EQ(rig.activity, (std::vector<std::string>{kBluetoothID}));  // the press only
  EXPECT_EQ(rig.diagnostics.buttons,
            (std::vector<RecordingDiagnostics::ButtonObservation>{{kBluetoothID, 6, DiagnosticInputPhase::down},
                                                                  {kBluetoothID, 6, DiagnosticInputPhase::up}}));
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons});
  rig.session->handlers.onControl(7, true, "button.modeShift");
  ASSERT_TRUE(rig.monitor->lastButtonEvent.value());
  EXPECT_EQ(rig.monitor->lastButtonEvent.value()->button, 7);

  std::vector<std::tuple<uint16_t, std::optional<int64_t>, bool>> observed;
  rig.monitor->onVendorControlObservation = [&](const std::string&, uint16_t cid, std::optional<int64_t> button,
                                                bool down, double) { observed.emplace_back(cid, button, down); };
  rig.session->handlers.onObservedControl(0x00C3, 6, true, "button.gesture");
  EXPECT_EQ(observed, (std::vector<std::tuple<uint16_t, std::optional<int64_t>, bool>>{{0x00C3, 6, true}}));
}

TEST(HIDSessionHandlersDirect, ThumbWheelStepsCarryRawAndTransformedDirections) {
  DirectRig rig;
  rig.session->handlers.onThumbWheelInput(WheelInputDirection::horizontalRight);
  // Marked as having a horizontal wheel on the next turn of the main queue.
  EXPECT_FALSE(rig.monitor->observedHorizontalWheelDeviceIDs.value().contains(kBluetoothID));
  rig.host.advance(0.01);
  EXPECT_TRUE(rig.monitor->observedHorizontalWheelDeviceIDs.value().contains(kBluetoothID));
  EXPECT_TRUE(rig.identity().hasHorizontalWheel.value_or(false));
  rig.diagnostics.reproducing = true;
  rig.session->handlers.onThumbWheelInput(WheelInputDirection::horizontalLeft);
  ASSERT_EQ(rig.wheels.size(), 2u);
  EXPECT_EQ(rig.wheels[0].rawDirection, WheelInputDirection::horizontalRight);
  EXPECT_EQ(rig.wheels[0].direction, WheelInputDirection::horizontalLeft);
  EXPECT_EQ(rig.wheels[1].rawDirection, WheelInputDirection::horizontalLeft);
  ASSERT_EQ(rig.vendorWheel.size(), 2u);
  EXPECT_EQ(std::get<0>(rig.vendorWheel[0]), 0x2150);
  EXPECT_EQ(std::get<1>(rig.vendorWheel[0]), 1);
  EXPECT_EQ(std::get<1>(rig.vendorWheel[1]), -1);
  // Only steps during a reproduction capture reach the store, with their raw direction.
  EXPECT_EQ(rig.diagnostics.wheelDirections,
            (std::vector<std::pair<std::string, DiagnosticWheelDirection>>{{kBluetoothID, DiagnosticWheelDirection::left}}));

  // Activity feedback of a directly attached mouse needs the wheel scope.
  rig.session->handlers.onThumbWheelActivity(WheelInputDirection::horizontalRight);
  rig.host.advance(0.01);
  EXPECT_FALSE(rig.monitor->activeWheelDirection.value());
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::wheel});
  rig.session->handlers.onThumbWheelActivity(WheelInputDirection::horizontalRight);
  EXPECT_FALSE(rig.monitor->activeWheelDirection.value());  // not before the next turn
  rig.host.advance(0.01);
  EXPECT_EQ(rig.monitor->activeWheelDirection.value(), WheelInputDirection::horizontalLeft);
  EXPECT_EQ(rig.monitor->lastWheelEvent.value()->rawDirection, WheelInputDirection::horizontalRight);
}

TEST(HIDSessionHandlersDirect, StatusesReachThePublishedStateAndTheStore) {
  DirectRig rig;
  HardwareWheelState state{HardwareWheelMode::freeSpin, true, 12, 20};
  rig.session->handlers.onHardwareWheelStatus(HardwareWheelStatus::ready(state));
  rig.session->handlers.onHardwareDPIStatus(HardwareDPIStatus::readFailed());
  EXPECT_EQ(rig.monitor->hardwareWheelStatuses.value().at(kBluetoothID), HardwareWheelStatus::ready(state));
  EXPECT_EQ(rig.monitor->hardwareDPIStatuses.value().at(kBluetoothID), HardwareDPIStatus::readFailed());
  EXPECT_EQ(rig.diagnostics.wheelCapabilities.back(),
            std::make_pair(kBluetoothID, DiagnosticHardwareWheelCapability::ready));
}

TEST(HIDSessionHandlersDirect, AttemptsOfAStaleSessionAreRecordedAsNotAccepted) {
  DirectRig rig;
  rig.host.advance(1);
  auto accepted = rig.diagnostics.records(Phase::configurationAttempt);
  ASSERT_FALSE(accepted.empty());
  EXPECT_EQ(accepted.back().callbackAccepted, true);
  EXPECT_EQ(accepted.back().sessionWakeGeneration, rig.monitor->wakeRecovery().generation());
  ASSERT_TRUE(accepted.back().sessionConnectionGeneration);
  // After sleep and wake the old session's reports count for nothing, but are still recorded.
  auto old = rig.session;
  rig.monitor->prepareForSleep();
  rig.monitor->handleWake();
  rig.host.advance(2);
  HIDLifecycleDiagnostic attempt(Phase::configurationAttempt);
  attempt.sessionKind = HIDLifecycleDiagnostic::SessionKind::direct;
  attempt.attempt = 2;
  old->handlers.onConfigurationAttempt(attempt);
  old->handlers.onConfigurationFinished();
  old->handlers.onBatteryState(DeviceBatteryState::available(1, false));
  EXPECT_EQ(rig.diagnostics.records(Phase::configurationAttempt).back().callbackAccepted, false);
  EXPECT_EQ(rig.diagnostics.records(Phase::configurationFinished).back().callbackAccepted, false);
  EXPECT_NE(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(1, false));
}

TEST(HIDSessionHandlersReceiver, InventoryAssociatesNamesAndConfiguresTheMouse) {
  ReceiverMouse rig;
  rig.associate();
  EXPECT_EQ(rig.monitor->receiverSlot(rig.mouseID), 2);
  EXPECT_EQ(rig.session->associatedSlot, 2);
  EXPECT_EQ(rig.identity().productName, "MX Test");
  EXPECT_EQ(rig.discovered.back().productName, "MX Test");
  EXPECT_EQ(rig.inventories, (std::vector<std::optional<uint8_t>>{2}));
  EXPECT_EQ(rig.session->horizontalWheelConfigurations, 1);
  EXPECT_EQ(rig.session->calls,
            (std::vector<std::string>{"thumbWheel required=0 restore=0", "probeWheel", "refreshDPI"}));
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver verified"),
            (std::vector<std::string>{"Logitech receiver verified vid=0x046D pid=0xC52B address=0xFF slots=2"}));
  auto slots = logLines(*rig.monitor, "Logitech receiver slot=");
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_TRUE(slots[0].starts_with("Logitech receiver slot=1 logical-device=unknown association=inventory-only evidence="));
  // The paired device's name stays out of the log.
  EXPECT_TRUE(slots[1].starts_with("Logitech receiver slot=2 logical-device=named association=verified evidence="));
  for (const auto& line : slots) EXPECT_EQ(line.find("MX Test"), std::string::npos) << line;
  std::vector<int64_t> detected;
  for (const auto& e : rig.diagnostics.entries) {
    if (e.code == DiagnosticCode::logitechReceiverSlotDetected) detected.push_back(*e.detail->receiverSlot);
  }
  EXPECT_EQ(detected, (std::vector<int64_t>{1, 2}));

  // Without a logical name the receiver's name serves, without both the generic one.
  rig.associate(std::nullopt);
  EXPECT_EQ(rig.identity().productName, "Receiver Name");
  rig.session->handlers.onInventory(receiverInventory({{2, 2, true}}));
  EXPECT_EQ(rig.identity().productName, localizedString("device.logitechMouse"));
  // No associated slot: the name stays and the owner hears no slot.
  rig.session->handlers.onInventory(receiverInventory({{2, 2, true}, {3, 2, true}}));
  EXPECT_EQ(rig.identity().productName, localizedString("device.logitechMouse"));
  EXPECT_EQ(rig.inventories.back(), std::nullopt);
  EXPECT_EQ(rig.session->associatedSlot, std::nullopt);
}

TEST(HIDSessionHandlersReceiver, AssociationDecisionsFollowTheSlotsOnOffer) {
  struct Case {
    std::vector<SlotSpec> slots;
    std::string state;
    std::optional<int64_t> slot;
    std::vector<int64_t> candidates;
    std::vector<int64_t> online;
  };
  const std::vector<Case> cases{
      {{{1, 1, true}, {2, 2, true}}, "associated", 2, {1, 2}, {1, 2}},
      {{{1, 2, true}, {2, 2, true}}, "ambiguous", std::nullopt, {1, 2}, {1, 2}},
      {{{2, 2, false}}, "waitingForDevice", std::nullopt, {2}, {}},
      {{{3, 2, true, false}}, "waitingForDevice", std::nullopt, {}, {3}},  // no wpid: never associated
      {{{4, 2, std::nullopt}}, "associated", 4, {4}, {4}},
  };
  for (const Case& c : cases) {
    ReceiverMouse rig;
    rig.session->handlers.onInventory(receiverInventory(c.slots));
    auto decision = rig.diagnostics.records(Phase::associationDecision).back();
    EXPECT_EQ(decision.associationState, c.state);
    EXPECT_EQ(decision.receiverSlot, c.slot);
    EXPECT_EQ(decision.candidateSlots, c.candidates);
    EXPECT_EQ(decision.onlineSlots, c.online);
    EXPECT_EQ(rig.monitor->receiverSlot(rig.mouseID).has_value(), c.slot.has_value());
  }
}

TEST(HIDSessionHandlersReceiver, OnlyTheAssociatedSlotsReportsCount) {
  ReceiverMouse rig;
  HIDPPSessionPort::BatteryObservation battery{2, 0x1004, 0x08, {0x50, 0x00}, DeviceBatteryState::available(80, true)};
  rig.session->handlers.onBattery(battery);  // no slot associated yet
  EXPECT_NE(rig.monitor->batteryStates.value().at(rig.mouseID), DeviceBatteryState::available(80, true));
  rig.associate();
  rig.session->handlers.onBattery(battery);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(rig.mouseID), DeviceBatteryState::available(80, true));
  battery.slot = 1;
  battery.state = DeviceBatteryState::available(10, false);
  rig.session->handlers.onBattery(battery);
  EXPECT_EQ(rig.monitor->batteryStates.value().at(rig.mouseID), DeviceBatteryState::available(80, true));
  EXPECT_EQ(logLines(*rig.monitor, "Logitech battery"),
            (std::vector<std::string>{"Logitech battery slot=2 feature=1004 index=08 raw=50 00 state=percent=80 charging=true"}));

  rig.session->handlers.onSlotHardwareWheelStatus(1, HardwareWheelStatus::unsupported());
  rig.session->handlers.onSlotHardwareDPIStatus(2, HardwareDPIStatus::ready(HardwareDPIState::make(800, {400, 800, 1600})));
  rig.session->handlers.onSlotHardwareWheelStatus(
      2, HardwareWheelStatus::ready(HardwareWheelState{HardwareWheelMode::ratchet, false, 30, 20}));
  EXPECT_TRUE(rig.monitor->hardwareWheelStatuses.value().at(rig.mouseID).is<HardwareWheelStatus::Ready>());
  EXPECT_EQ(logLines(*rig.monitor, "Logitech hardware-"),
            (std::vector<std::string>{"Logitech hardware-dpi slot=2 status=ready current=800 supported=400,800,1600",
                                      "Logitech hardware-wheel slot=2 status=ready mode=ratchet smart-shift=false threshold=30"}));
}

TEST(HIDSessionHandlersReceiver, ControlsOfTheSlotArePublishedAndShownWhateverTheScope) {
  ReceiverMouse rig;
  rig.associate();
  using Control = LogitechReceiverHIDPPSession::ReprogrammableControl;
  HIDPPSessionPort::ReprogrammableControlsCapability capability{
      2, 0x0A, {Control{0x00C3, 0, 0, 6, "button.gesture"}, Control{0x00C4, 0, 0, 17, "button.gestureAlt"}}, {6, 17}};
  rig.session->handlers.onReprogrammableControlsCapability(capability);
  EXPECT_TRUE(rig.monitor->hasReceiverGestureControl(rig.mouseID));
  EXPECT_EQ(rig.identity().specialButtonKeys,
            (std::map<int64_t, std::string>{{6, "button.gesture"}, {17, "button.gestureAlt"}}));
  auto published = rig.diagnostics.records(Phase::controlsPublished);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].receiverSlot, 2);
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver slot=2 reprogrammable-controls"),
            (std::vector<std::string>{"Logitech receiver slot=2 reprogrammable-controls feature=1B04 index=0A controls=00C3,00C4"}));

  rig.session->handlers.onReprogrammableControl({2, 0x0A, capability.controls[0], true});
  ASSERT_TRUE(rig.monitor->lastButtonEvent.value());  // empty feedback scope, still shown
  EXPECT_EQ(rig.monitor->lastButtonEvent.value()->button, 6);
  ASSERT_EQ(rig.buttons.size(), 1u);
  EXPECT_EQ(rig.buttons[0].specialNameKey, "button.gesture");
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver slot=2 reprogrammable-control "),
            (std::vector<std::string>{"Logitech receiver slot=2 reprogrammable-control cid=00C3 button=6 phase=down"}));
  rig.session->handlers.onReprogrammableControl({1, 0x0A, capability.controls[0], false});  // another slot
  EXPECT_EQ(rig.buttons.size(), 1u);
  // The next inventory forgets the gesture control until the capability comes again.
  rig.associate();
  EXPECT_FALSE(rig.monitor->hasReceiverGestureControl(rig.mouseID));
}

TEST(HIDSessionHandlersReceiver, ThumbWheelStepsShowActivityWithAnyFeedbackScope) {
  ReceiverMouse rig;
  rig.associate();
  rig.session->handlers.onHorizontalWheelCapability({2, 0x0B, WheelInputDirection::horizontalRight});
  EXPECT_TRUE(rig.monitor->observedHorizontalWheelDeviceIDs.value().contains(rig.mouseID));
  rig.session->handlers.onHorizontalWheel({2, 0x0B, -3, WheelInputDirection::horizontalLeft});
  EXPECT_FALSE(rig.monitor->activeWheelDirection.value());
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons});
  rig.session->handlers.onHorizontalWheel({2, 0x0B, -3, WheelInputDirection::horizontalLeft});
  EXPECT_EQ(rig.monitor->activeWheelDirection.value(), WheelInputDirection::horizontalLeft);
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver slot=2 horizontal-wheel"),
            (std::vector<std::string>{
                "Logitech receiver slot=2 horizontal-wheel feature=2150 index=0B positive-direction=horizontalRight",
                "Logitech receiver slot=2 horizontal-wheel feature=2150 index=0B rotation=-3 direction=horizontalLeft",
                "Logitech receiver slot=2 horizontal-wheel feature=2150 index=0B rotation=-3 direction=horizontalLeft"}));
}

TEST(HIDSessionHandlersReceiver, SlotProbesAreLoggedWithPlaceholders) {
  ReceiverMouse rig;
  using Probe = HIDPPSessionPort::ReceiverSlotProbe;
  rig.session->handlers.onReceiverSlotProbe(
      Probe{std::nullopt, Probe::Stage::receiverConnectionState, Probe::Outcome::timeout, {}, std::nullopt, std::nullopt});
  rig.session->handlers.onReceiverSlotProbe(Probe{3, Probe::Stage::pairingInfo, Probe::Outcome::rejected,
                                                  {0x10, 0xFF, 0x83, 0xB5}, std::vector<uint8_t>{0x10, 0xFF, 0x8F},
                                                  uint8_t{0x03}});
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver B5"),
            (std::vector<std::string>{
                "Logitech receiver B5 probe slot=receiver stage=receiver-connection-state outcome=timeout request= "
                "response=- protocol-error=-",
                "Logitech receiver B5 probe slot=3 stage=b5-pairing-info outcome=rejected request=10 FF 83 B5 "
                "response=10 FF 8F protocol-error=0x03"}));

  // Replies that carry a serial number or a name keep only their header in the log.
  rig.session->handlers.onReceiverSlotProbe(Probe{1, Probe::Stage::extendedPairingInfo, Probe::Outcome::success,
                                                  {0x10, 0xFF, 0x83, 0xB5, 0x30},
                                                  std::vector<uint8_t>{0x11, 0xFF, 0x83, 0xB5, 0x30, 0x1A, 0x2B, 0x3C,
                                                                       0x4D},
                                                  std::nullopt});
  rig.session->handlers.onReceiverSlotProbe(Probe{1, Probe::Stage::pairingName, Probe::Outcome::success,
                                                  {0x10, 0xFF, 0x83, 0xB5, 0x40},
                                                  std::vector<uint8_t>{0x11, 0xFF, 0x83, 0xB5, 0x40, 0x03, 'B', 'o', 'b'},
                                                  std::nullopt});
  const auto lines = logLines(*rig.monitor, "Logitech receiver B5");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[2].find("response=11 FF 83 B5 30 +4 bytes "), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("response=11 FF 83 B5 40 +4 bytes "), std::string::npos) << lines[3];
}

TEST(HIDSessionHandlersReceiver, LongReportsOfTheSlotAreItsTiltEvidence) {
  ReceiverMouse rig;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> additional;
  std::vector<std::vector<uint8_t>> evidence;
  rig.monitor->onAdditionalRawHIDReport = [&](const std::string&, const HIDEndpointID& id, int64_t reportID,
                                              const std::vector<uint8_t>& bytes, double) {
    EXPECT_EQ(reportID, 0x11);
    additional.emplace_back(id.rawValue, bytes);
  };
  rig.monitor->onIndependentVendorTiltEvidenceReport = [&](const std::string&, const HIDEndpointID&, int64_t,
                                                           const std::vector<uint8_t>& bytes, double) {
    evidence.push_back(bytes);
  };
  const std::vector<uint8_t> report{0x11, 0x02, 0x0B, 0x00, 0x05};
  rig.session->handlers.onUnsolicitedLongReport(report);  // no slot yet
  rig.associate();
  rig.session->handlers.onUnsolicitedLongReport({0x11, 0x01, 0x0B, 0x00});  // another slot
  rig.session->handlers.onUnsolicitedLongReport({0x10, 0x02, 0x0B, 0x00});  // a short report
  rig.session->handlers.onUnsolicitedLongReport({0x11, 0x02, 0x0B});        // too short
  rig.session->handlers.onUnsolicitedLongReport(report);
  ASSERT_EQ(additional.size(), 1u);
  EXPECT_EQ(additional[0].first, "raw:receiver:" + rig.mouseID + ":usage.65280.1");
  EXPECT_EQ(evidence, (std::vector<std::vector<uint8_t>>{report}));
  EXPECT_EQ(logLines(*rig.monitor, "wheel-tilt"),
            (std::vector<std::string>{"wheel-tilt raw-ingress device=" + rig.mouseID +
                                      " receiver-fallback endpoint=raw:receiver:" + rig.mouseID + ":usage.65280.1"}));
}

TEST(HIDSessionHandlersReceiver, FailuresBeforeTheMouseIsFoundRestartTheSessionThreeTimes) {
  ReceiverMouse rig;
  using F = HIDPPSessionPort::Failure;
  for (int failure = 1; failure <= 4; ++failure) {
    auto current = rig.sessions.made.back();
    current->handlers.onFailure(F::requestTimeout, std::nullopt);
    rig.host.advance(2.5);  // the restart, the old session's stop and the new session
  }
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver recovery"),
            (std::vector<std::string>{
                "Logitech receiver recovery scheduled device=" + rig.mouseID + " attempt=1 delay=0.20 failure=request-timeout",
                "Logitech receiver recovery restarting device=" + rig.mouseID,
                "Logitech receiver recovery scheduled device=" + rig.mouseID + " attempt=2 delay=0.75 failure=request-timeout",
                "Logitech receiver recovery restarting device=" + rig.mouseID,
                "Logitech receiver recovery scheduled device=" + rig.mouseID + " attempt=3 delay=1.80 failure=request-timeout",
                "Logitech receiver recovery restarting device=" + rig.mouseID,
                "Logitech receiver recovery exhausted device=" + rig.mouseID + " failure=request-timeout"}));
  EXPECT_EQ(rig.sessions.made.size(), 4u);
  EXPECT_EQ(logLines(*rig.monitor, "Logitech receiver lifecycle failure=").size(), 4u);

  // Failures that no restart mends, or any failure once the mouse is found, restart nothing.
  ReceiverMouse other;
  other.session->handlers.onFailure(F::featureNotSupported, 2);
  other.associate();
  other.session->handlers.onFailure(F::requestTimeout, 2);
  other.host.advance(3);
  EXPECT_EQ(other.sessions.made.size(), 1u);
  EXPECT_TRUE(logLines(*other.monitor, "Logitech receiver recovery").empty());
}

TEST(HIDSessionHandlersReceiver, ConfigurationWaitsForTheInventoryAndFollowsTheSlot) {
  ReceiverMouse rig;
  // No slot yet: the recovery waits for the device and configures nothing.
  EXPECT_EQ(rig.monitor->controlRecovery(rig.mouseID)->phase(), HIDControlRecovery::Phase::waitingForDevice);
  EXPECT_EQ(rig.session->configureAttempts, 0);
  rig.associate();
  EXPECT_EQ(rig.session->configureAttempts, 1);
  rig.host.advance(0.2);
  auto finished = rig.diagnostics.records(Phase::configurationFinished);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].receiverSlot, 2);
  EXPECT_EQ(finished[0].callbackAccepted, true);
  EXPECT_EQ(rig.monitor->controlRecovery(rig.mouseID)->phase(), HIDControlRecovery::Phase::ready);
  // A finish for a slot that is not the mouse is recorded as not accepted.
  rig.session->handlers.onControlConfigurationFinished(1);
  EXPECT_EQ(rig.diagnostics.records(Phase::configurationFinished).back().callbackAccepted, false);
  // An inventory that loses the mouse ends the attempt and the ladder asks for a fresh one.
  rig.session->handlers.onInventory(receiverInventory({{1, 1, true}}));
  rig.host.advance(0.6);
  EXPECT_GE(rig.session->inventoryRefreshes, 1);
}

TEST(HIDDeviceMonitorHardwareRequests, WheelAndDPIRequestsGoToTheSessionThatHasTheMouse) {
  ReceiverMouse rig;
  rig.host.hid().plug(fx::usbMouse());
  rig.host.advance(0.1);
  // No session, or a receiver session without a slot: unsupported.
  for (const std::string& id : {kUsbID, rig.mouseID}) {
    rig.monitor->refreshHardwareWheelStatus(id);
    rig.monitor->refreshHardwareDPIStatus(id);
    EXPECT_EQ(rig.monitor->hardwareWheelStatuses.value().at(id), HardwareWheelStatus::unsupported());
    EXPECT_EQ(rig.monitor->hardwareDPIStatuses.value().at(id), HardwareDPIStatus::unsupported());
  }
  rig.associate();
  rig.session->calls.clear();
  rig.monitor->probeHardwareWheelStatus(rig.mouseID);
  rig.monitor->refreshHardwareWheelStatus(rig.mouseID);
  rig.monitor->refreshHardwareDPIStatus(rig.mouseID);
  EXPECT_EQ(rig.session->calls, (std::vector<std::string>{"probeWheel", "refreshWheel", "refreshDPI"}));
}

// The hardware wheel views reach the monitor through HardwareWheelSheetMonitor alone: its probe
// is the session's probe of the mouse's slot (which says "checking" first), its statuses the
// monitor's, a device without a session unsupported at once.
TEST(HIDDeviceMonitorHardwareRequests, TheWheelViewsProbeThroughTheSheetMonitor) {
  ReceiverMouse rig;
  rig.host.hid().plug(fx::usbMouse());
  rig.host.advance(0.1);
  HardwareWheelSheetMonitor& sheet = *rig.monitor;
  sheet.probeHardwareWheelStatus(kUsbID);
  EXPECT_EQ(sheet.hardwareWheelStatuses.value().at(kUsbID), HardwareWheelStatus::unsupported());
  rig.associate();
  rig.session->calls.clear();
  sheet.probeHardwareWheelStatus(rig.mouseID);
  EXPECT_EQ(rig.session->calls, (std::vector<std::string>{"probeWheel"}));
  rig.session->handlers.onSlotHardwareWheelStatus(2, HardwareWheelStatus::checking());
  EXPECT_EQ(sheet.hardwareWheelStatuses.value().at(rig.mouseID), HardwareWheelStatus::checking());
}

TEST(HIDDeviceMonitorHardwareRequests, NativeThumbWheelDemandIsAppliedNowAndOnceMore) {
  DirectRig rig;
  rig.session->calls.clear();
  rig.monitor->setNativeThumbWheelReporting({kBluetoothID}, std::string("sheet"), true);
  EXPECT_EQ(rig.session->calls, (std::vector<std::string>{"thumbWheel required=1 restore=1"}));
  rig.host.advance(0.74);
  EXPECT_EQ(rig.session->calls.size(), 1u);
  rig.host.advance(0.01);
  EXPECT_EQ(rig.session->calls.size(), 2u);
  // The same demand again does nothing; only a new context applies it again, flag kept.
  rig.monitor->setNativeThumbWheelReporting({kBluetoothID}, std::string("sheet"), std::nullopt);
  EXPECT_EQ(rig.session->calls.size(), 2u);
  rig.monitor->setNativeThumbWheelReporting({kBluetoothID}, std::string("page"), std::nullopt);
  EXPECT_EQ(rig.session->calls.back(), "thumbWheel required=1 restore=1");
  // Dropping the demand has no follow-up.
  rig.host.advance(1);
  size_t before = rig.session->calls.size();
  rig.monitor->setNativeThumbWheelReporting({}, std::nullopt, false);
  rig.host.advance(1);
  EXPECT_EQ(rig.session->calls.size(), before + 1);
  EXPECT_EQ(rig.session->calls.back(), "thumbWheel required=0 restore=0");
}

TEST(HIDDeviceMonitorReceiverAssociation, LateReceiverInterfaceIsWaitedForThreeTimes) {
  // The HID++ interface shows up half a second after the mouse.
  MonitorRig late;
  auto parts = fx::compositeReceiver(fx::ReceiverKind::unifying);
  late.host.hid().plug(parts[0]);
  late.host.hid().plug(parts[1]);
  late.monitor->startMonitoring();
  late.host.advance(0.01);
  const std::string mouseID = late.connectedIDs().at(0);
  EXPECT_EQ(late.monitor->session(mouseID)->kind(), HIDLifecycleDiagnostic::SessionKind::direct);
  late.host.advance(0.49);
  late.host.hid().plug(parts[2]);
  late.host.advance(3);
  EXPECT_EQ(late.monitor->session(mouseID)->kind(), HIDLifecycleDiagnostic::SessionKind::receiver);
  EXPECT_EQ(logLines(*late.monitor, "Logitech receiver association"),
            (std::vector<std::string>{"Logitech receiver association waiting device=" + mouseID + " attempt=1 delay=0.20",
                                      "Logitech receiver association waiting device=" + mouseID + " attempt=2 delay=0.75"}));

  // No interface at all: three waits, then the wait is given up.
  MonitorRig never;
  never.host.hid().plug(parts[0]);
  never.host.hid().plug(parts[1]);
  never.monitor->startMonitoring();
  never.host.advance(5);
  EXPECT_EQ(logLines(*never.monitor, "Logitech receiver association"),
            (std::vector<std::string>{"Logitech receiver association waiting device=" + mouseID + " attempt=1 delay=0.20",
                                      "Logitech receiver association waiting device=" + mouseID + " attempt=2 delay=0.75",
                                      "Logitech receiver association waiting device=" + mouseID + " attempt=3 delay=1.80",
                                      "Logitech receiver association exhausted device=" + mouseID}));

  // A Bluetooth mouse never waits.
  DirectRig bluetooth;
  bluetooth.host.advance(5);
  EXPECT_TRUE(logLines(*bluetooth.monitor, "Logitech receiver association").empty());
}
