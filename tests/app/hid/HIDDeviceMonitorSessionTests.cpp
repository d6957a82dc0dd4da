#include <gtest/gtest.h>

#include <algorithm>

#include "core/devices/DeviceLogID.h"
#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

namespace hid_monitor_session_tests {


std::vector<std::string> phasesOf(const RecordingDiagnostics& d, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& t : d.trail()) {
    if (t.starts_with(prefix)) out.push_back(t);
  }
  return out;
}

}  // namespace hid_monitor_session_tests

using namespace hid_monitor_session_tests;

TEST(HIDDeviceMonitorNativePointer, AppliesWithASlightlyDifferentReadBackAndRestores) {
  MonitorRig rig;
  rig.bridge.services[0x1D57] = FakePointerService{400, 0.6875, true, 0.0004};
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  EXPECT_TRUE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1200, 1.5));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::applied);
  EXPECT_NEAR(rig.bridge.services[0x1D57].resolution, 800.0004, 1e-9);
  EXPECT_EQ(rig.bridge.services[0x1D57].acceleration, 1.5);
  // A read-back further off than 0.001 is not applied: the device is rolled back.
  rig.bridge.services[0x1D57].readBackOffset = 0.01;
  EXPECT_FALSE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1000, 1.0));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::restoreFailed);
  rig.bridge.services[0x1D57].readBackOffset = 0;
  EXPECT_TRUE(rig.monitor->restoreNativeCursor(kUsbID));
  EXPECT_EQ(rig.bridge.services[0x1D57].resolution, 400);
  EXPECT_EQ(rig.bridge.services[0x1D57].acceleration, 0.6875);
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::systemDefault);
}

TEST(HIDDeviceMonitorNativePointer, MappingClampsSensitivityAndAcceleration) {
  MonitorRig rig;
  rig.bridge.services[0x1D57] = FakePointerService{};
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  struct Case {
    double sensitivity, acceleration, resolution, writtenAcceleration;
  };
  for (const Case& c : std::vector<Case>{{1600, 0.5, 400, 0.5},
                                         {1, -1, 1995, 0},
                                         {5000, 9, 10, 5},
                                         {NAN, NAN, 400, 0.6875}}) {
    EXPECT_TRUE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, c.sensitivity, c.acceleration));
    EXPECT_EQ(rig.bridge.services[0x1D57].resolution, c.resolution);
    EXPECT_EQ(rig.bridge.services[0x1D57].acceleration, c.writtenAcceleration);
  }
  EXPECT_FALSE(rig.monitor->applyNativeCursorSettings("0:0:Unknown:0", true, CursorMode::custom, 1600, 1));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at("0:0:Unknown:0"), NativeCursorStatus::disconnected);
}

TEST(HIDDeviceMonitorNativePointer, StopKeepsSnapshotsThatFailedToRestoreAndRetriesThem) {
  MonitorRig rig;
  rig.bridge.services[0x1D57] = FakePointerService{};
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  ASSERT_TRUE(rig.monitor->applyNativeCursorSettings(kUsbID, true, CursorMode::custom, 1000, 2));
  rig.bridge.services[0x1D57].writable = false;
  rig.monitor->stopMonitoring();
  // The user's own values are still known after the failed restore.
  EXPECT_TRUE(rig.monitor->hasNativeCursorSnapshot(kUsbID));
  EXPECT_EQ(rig.monitor->nativeCursorStatuses.value().at(kUsbID), NativeCursorStatus::restoreFailed);
  rig.bridge.services[0x1D57].writable = true;
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  rig.monitor->stopMonitoring();
  EXPECT_FALSE(rig.monitor->hasNativeCursorSnapshot(kUsbID));
  EXPECT_TRUE(rig.monitor->nativeCursorStatuses.value().empty());
  EXPECT_EQ(rig.bridge.services[0x1D57].resolution, 400);
  EXPECT_EQ(rig.bridge.services[0x1D57].acceleration, 0.6875);
}

TEST(HIDDeviceMonitorRecovery, ControlConfigurationBacksOffAlongTheLadder) {
  MonitorRig rig;
  rig.monitor->savedSpecialButtonKeys = [](const std::string&) {
    return std::map<int64_t, std::string>{{6, "button.gesture"}};
  };
  rig.sessions.configuredAnswer = std::set<int64_t>{};  // never manages button 6
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(60);
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  auto& session = *rig.sessions.made[0];
  std::vector<double> offsets;
  for (double t : session.attemptTimes) offsets.push_back(t - session.attemptTimes[0]);
  // Each attempt answers 0.1 s later; the retry follows after 0.5, 1, 2, 4 and 8 s.
  std::vector<double> expected{0, 0.6, 1.7, 3.8, 7.9, 16.0};
  ASSERT_EQ(offsets.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(offsets[i], expected[i], 1e-9) << i;
  EXPECT_EQ(rig.monitor->controlRecovery(kBluetoothID)->phase(), HIDControlRecovery::Phase::incomplete);
  const auto& last = rig.diagnostics.entries.back();
  ASSERT_TRUE(last.detail && last.detail->hidLifecycle);
  EXPECT_EQ(last.detail->hidLifecycle->phase, HIDLifecycleDiagnostic::Phase::recoveryStateChanged);
  EXPECT_EQ(last.detail->hidLifecycle->recoveryState, "incomplete");
  EXPECT_EQ(last.detail->hidLifecycle->expectedButtons, (std::vector<int64_t>{6}));
  EXPECT_EQ(last.detail->hidLifecycle->willRetry, false);
}

TEST(HIDDeviceMonitorRecovery, ADeviceAskingToBeConfiguredDuringAnAttemptIsConfiguredAgainAfterIt) {
  MonitorRig rig;
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  auto& session = *rig.sessions.made[0];
  ASSERT_EQ(session.attemptTimes.size(), 1u);  // the session's first attempt runs
  ASSERT_TRUE(session.handlers.onReconfigurationRequested);
  session.handlers.onReconfigurationRequested();
  rig.host.advance(5);
  // The first attempt answers 0.1 s after it started; the request follows at once.
  ASSERT_EQ(session.attemptTimes.size(), 2u);
  EXPECT_NEAR(session.attemptTimes[1] - session.attemptTimes[0], 0.1, 1e-9);
  EXPECT_EQ(rig.monitor->controlRecovery(kBluetoothID)->phase(), HIDControlRecovery::Phase::ready);
  // Once ready, a request within 10 s of the last attempt starts none.
  session.handlers.onReconfigurationRequested();
  EXPECT_EQ(session.attemptTimes.size(), 2u);
}

TEST(HIDDeviceMonitorRecovery, SleepCancelsAndWakeRestartsBluetoothSessions) {
  MonitorRig rig;
  rig.sessions.configuredAnswer = std::set<int64_t>{};
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.host.hid().plug(fx::usbMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(1);
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  EXPECT_EQ(rig.monitor->controlRecovery(kBluetoothID)->phase(), HIDControlRecovery::Phase::ready);
  rig.monitor->prepareForSleep();
  EXPECT_TRUE(rig.monitor->wakeRecovery().isSleeping());
  EXPECT_EQ(rig.monitor->controlRecovery(kBluetoothID), nullptr);
  rig.monitor->handleWake();
  EXPECT_TRUE(rig.monitor->wakeRecovery().isRecovering());
  rig.host.advance(0.7);
  EXPECT_EQ(rig.sessions.made.size(), 1u);  // the restart waits 0.75 s
  rig.host.advance(0.1);
  // The old session is retired first; the new one starts once its stop completed.
  EXPECT_EQ(rig.sessions.made[0]->stops, 1);
  auto entries = rig.monitor->diagnosticLogEntries.value();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const std::string& line) {
    return line.ends_with("Logitech Bluetooth wake recovery restarting device=" + DeviceLogID::of(kBluetoothID));
  }));
  rig.host.advance(0.2);
  ASSERT_EQ(rig.sessions.made.size(), 2u);
  EXPECT_TRUE(rig.sessions.made[1]->running);
  rig.host.advance(1);
  // The new session's configuration finished the device's recovery.
  EXPECT_EQ(rig.monitor->wakeRecovery().recoveringDeviceCount(), 0u);
  EXPECT_EQ(phasesOf(rig.diagnostics, "s"),
            (std::vector<std::string>{"sessionStarted@" + kBluetoothID, "sleepPrepared", "sessionRetiring@" + kBluetoothID,
                                      "sessionRetired@" + kBluetoothID, "sessionStarted@" + kBluetoothID}));
  EXPECT_EQ(phasesOf(rig.diagnostics, "wake"), (std::vector<std::string>{"wakeScheduled", "wakeStarted"}));
  // The watchdog closes the wake at 30 s.
  rig.host.advance(30);
  EXPECT_FALSE(rig.monitor->wakeRecovery().isRecovering());
  EXPECT_EQ(phasesOf(rig.diagnostics, "wake"), (std::vector<std::string>{"wakeScheduled", "wakeStarted", "wakeExpired"}));
}

TEST(HIDDeviceMonitorRecovery, WakeWhileClosedIsOnlyRecordedAndTheWatchdogEndsAStuckRecovery) {
  MonitorRig rig;
  rig.monitor->handleWake();
  EXPECT_EQ(rig.diagnostics.trail(), (std::vector<std::string>{"wakeSkipped"}));
  rig.sessions.configuredAnswer = std::set<int64_t>{};
  rig.monitor->savedSpecialButtonKeys = [](const std::string&) {
    return std::map<int64_t, std::string>{{6, "button.gesture"}};
  };
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(1);
  rig.monitor->prepareForSleep();
  rig.monitor->handleWake();
  rig.host.advance(29);
  EXPECT_TRUE(rig.monitor->wakeRecovery().isRecovering());
  rig.host.advance(1);
  EXPECT_FALSE(rig.monitor->wakeRecovery().isRecovering());
  EXPECT_EQ(phasesOf(rig.diagnostics, "wake").back(), "wakeExpired");
}

TEST(HIDDeviceMonitorReceiver, MouseBehindAReceiverGetsAReceiverSessionOnItsHIDppInterface) {
  MonitorRig rig;
  std::vector<std::string> offline;
  rig.monitor->onLogitechReceiverOffline = [&](const std::string& id, const std::string& receiver) {
    offline.push_back(id + " " + receiver);
  };
  auto parts = rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  ASSERT_EQ(rig.connectedIDs().size(), 1u);
  std::string mouseID = rig.connectedIDs()[0];
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  EXPECT_EQ(rig.sessions.made[0]->sessionKind, HIDLifecycleDiagnostic::SessionKind::receiver);
  EXPECT_EQ(rig.sessions.made[0]->deviceID, mouseID);
  // The inventory binds the mouse to its slot: one verified pointing device online.
  rig.sessions.made[0]->handlers.onInventory(receiverInventory({{1, 1, true}, {2, 2, true}, {3, 2, false}}));
  EXPECT_EQ(rig.monitor->receiverSlot(mouseID), 2);
  const auto decision = rig.diagnostics.records(HIDLifecycleDiagnostic::Phase::associationDecision).back();
  EXPECT_EQ(decision.phase, HIDLifecycleDiagnostic::Phase::associationDecision);
  EXPECT_EQ(decision.associationState, "associated");
  EXPECT_EQ(decision.candidateSlots, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(decision.onlineSlots, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(decision.receiverSlot, 2);
  // Two pointing devices online: ambiguous, no slot.
  rig.sessions.made[0]->handlers.onInventory(receiverInventory({{2, 2, true}, {4, 2, std::nullopt}}));
  EXPECT_FALSE(rig.monitor->receiverSlot(mouseID));
  EXPECT_EQ(rig.diagnostics.records(HIDLifecycleDiagnostic::Phase::associationDecision).back().associationState,
            "ambiguous");
  // The receiver's HID++ interface goes away: its session is dropped and the owner told which
  // receiver went (the identity the session read from its endpoint).
  EXPECT_EQ(rig.sessions.made[0]->receiverIdentity().vendorID, 0x046D);
  rig.sessions.made[0]->receiver.hardwareIdentifier = "RCV-1";
  rig.host.hid().unplug(parts[2]);
  rig.host.advance(0.1);
  EXPECT_EQ(offline, (std::vector<std::string>{mouseID + " vid=0x046D pid=0xC52B hardware-id=RCV-1"}));
  EXPECT_EQ(rig.sessions.made[0]->stops, 1);
  // The mouse is set up again on what remains: its own collection.
  ASSERT_TRUE(rig.monitor->session(mouseID));
  EXPECT_EQ(rig.monitor->session(mouseID)->kind(), HIDLifecycleDiagnostic::SessionKind::direct);
  EXPECT_FALSE(rig.monitor->receiverSlot(mouseID));
}

// The inventory that finds the mouse's slot configures that slot's controls as they are; an
// attempt of the recovery (here the device asking to be configured again) starts from scratch.
TEST(HIDDeviceMonitorReceiver, TheSlotsFirstConfigurationKeepsItsControlsAndARecoveryAttemptResetsThem) {
  MonitorRig rig;
  rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  auto& session = *rig.sessions.made[0];
  session.handlers.onInventory(receiverInventory({{2, 2, true}}));
  EXPECT_EQ(session.attemptResets, (std::vector<bool>{false}));
  rig.host.advance(1);  // the attempt has ended
  ASSERT_TRUE(session.handlers.onSlotReconfigurationRequested);
  session.handlers.onSlotReconfigurationRequested(2);
  rig.host.advance(0);
  EXPECT_EQ(session.attemptResets, (std::vector<bool>{false, true}));
}

// After a wake a mouse behind a receiver gets a fresh receiver session: the owner is told its
// receiver went offline, the log says why, and the slot is learnt again from the new session.
TEST(HIDDeviceMonitorRecovery, WakeRestartsAReceiverSessionThroughTheReceiverRestart) {
  MonitorRig rig;
  std::vector<std::string> offline;
  rig.monitor->onLogitechReceiverOffline = [&](const std::string& id, const std::string& receiver) {
    offline.push_back(id + " " + receiver);
  };
  rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  ASSERT_EQ(rig.connectedIDs().size(), 1u);
  const std::string mouseID = rig.connectedIDs()[0];
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  rig.sessions.made[0]->handlers.onInventory(receiverInventory({{2, 2, true}}));
  ASSERT_EQ(rig.monitor->receiverSlot(mouseID), 2);
  rig.sessions.made[0]->receiver.hardwareIdentifier = "RCV-1";
  rig.monitor->prepareForSleep();
  rig.monitor->handleWake();
  rig.host.advance(0.8);
  const auto log = rig.monitor->diagnosticLogEntries.value();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
    return line.ends_with("Logitech receiver recovery restarting device=" + DeviceLogID::of(mouseID));
  }));
  EXPECT_EQ(offline, (std::vector<std::string>{mouseID + " vid=0x046D pid=0xC52B hardware-id=RCV-1"}));
  EXPECT_EQ(rig.sessions.made[0]->stops, 1);
  EXPECT_FALSE(rig.monitor->receiverSlot(mouseID));
  rig.host.advance(0.5);
  ASSERT_EQ(rig.sessions.made.size(), 2u);
  EXPECT_EQ(rig.sessions.made[1]->sessionKind, HIDLifecycleDiagnostic::SessionKind::receiver);
}

// Two pointing devices whose HID++ sessions run on one receiver interface are both retired after
// a wake; when the interface's retirement completes, every device on it gets its session back,
// not only the one whose session finished stopping.
TEST(HIDDeviceMonitorRecovery, ARetiredTransportReconnectsEveryDeviceOnIt) {
  MonitorRig rig;
  rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  sim::SimHidDeviceBuilder second;
  second.vendorID(0x046D).productID(0xC52C).product("Second").manufacturer("Logitech").transport("USB")
      .locationID(0x14200000).descriptor(fx::mouseDescriptor());
  rig.host.hid().plug(second.build());
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  const auto ids = rig.connectedIDs();
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_EQ(rig.sessions.made.size(), 2u);
  for (const auto& id : ids) {
    ASSERT_TRUE(rig.monitor->session(id)) << id;
    EXPECT_EQ(rig.monitor->session(id)->kind(), HIDLifecycleDiagnostic::SessionKind::receiver) << id;
  }
  rig.monitor->prepareForSleep();
  rig.monitor->handleWake();
  rig.host.advance(2);
  EXPECT_EQ(rig.sessions.made.size(), 4u);
  for (const auto& id : ids) {
    ASSERT_TRUE(rig.monitor->session(id)) << id << " has no session after the wake";
    EXPECT_TRUE(rig.monitor->session(id)->isRunning()) << id;
  }
}

// The receiver's HID++ interface may come after its mouse, even after the bounded wait for it
// ran out, and comes back with a restart of the monitor: each time the mouse's session moves
// onto it as it appears.
TEST(HIDDeviceMonitorReceiver, AReceiverInterfaceArrivingLaterOrAfterARestartCarriesTheSession) {
  MonitorRig rig;
  auto parts = fx::compositeReceiver(fx::ReceiverKind::bolt);
  rig.host.hid().plug(std::vector(parts.begin(), parts.begin() + 2));
  rig.monitor->startMonitoring();
  rig.host.advance(120);
  ASSERT_EQ(rig.connectedIDs().size(), 1u);
  const std::string mouseID = rig.connectedIDs()[0];
  ASSERT_TRUE(rig.monitor->session(mouseID));
  EXPECT_EQ(rig.monitor->session(mouseID)->kind(), HIDLifecycleDiagnostic::SessionKind::direct);
  const auto log = rig.monitor->diagnosticLogEntries.value();
  ASSERT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("Logitech receiver association exhausted") != std::string::npos;
  })) << "the wait for the interface has not run out";

  rig.host.hid().plug(parts[2]);
  rig.host.advance(0.1);
  ASSERT_TRUE(rig.monitor->session(mouseID));
  EXPECT_EQ(rig.monitor->session(mouseID)->kind(), HIDLifecycleDiagnostic::SessionKind::receiver);

  rig.monitor->stopMonitoring();
  rig.host.advance(1);
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  ASSERT_TRUE(rig.monitor->session(mouseID));
  EXPECT_EQ(rig.monitor->session(mouseID)->kind(), HIDLifecycleDiagnostic::SessionKind::receiver);
}

TEST(HIDDeviceMonitorSessions, QuitRestoreWaitsForAnsweringDevicesUpToTheBound) {
  MonitorRig rig;
  // Three Logitech mice; the third never answers.
  auto a = rig.host.hid().plug(fx::bluetoothMouse().serialNumber("A"));
  auto b = rig.host.hid().plug(fx::bluetoothMouse().serialNumber("B").locationID(2));
  auto c = rig.host.hid().plug(fx::bluetoothMouse().serialNumber("C").locationID(3));
  rig.sessions.answersByDevice["1133:45108:serial:C"] = false;
  rig.monitor->startMonitoring();
  rig.host.advance(0.5);
  ASSERT_EQ(rig.sessions.made.size(), 3u);
  HardwareWheelSettings settings;
  std::map<std::string, HardwareWheelSettings> saved{
      {"1133:45108:serial:A", settings}, {"1133:45108:serial:B", settings}, {"1133:45108:serial:C", settings}};
  std::optional<std::map<std::string, bool>> results;
  std::vector<std::string> shutdown;
  double started = rig.host.clock().uptime();
  rig.monitor->restoreHardwareWheelSettings(saved, [&](std::map<std::string, bool> r) {
    results = std::move(r);
    shutdown.push_back("remaining steps");
  });
  // Nothing blocked: the main queue keeps turning and the answers arrive.
  EXPECT_FALSE(results);
  rig.host.advance(1.0);
  EXPECT_FALSE(results);
  rig.host.advance(HIDDeviceMonitor::kQuitRestoreBound);
  ASSERT_TRUE(results);
  EXPECT_EQ(*results, (std::map<std::string, bool>{
                          {"1133:45108:serial:A", true}, {"1133:45108:serial:B", true}, {"1133:45108:serial:C", false}}));
  EXPECT_EQ(shutdown, (std::vector<std::string>{"remaining steps"}));
  for (const auto& session : rig.sessions.made) EXPECT_EQ(session->wheelWrites.size(), 1u);
  EXPECT_LT(rig.host.clock().uptime() - started, 3.5);

  // All answering: it finishes as soon as the last one has.
  rig.sessions.made[2]->answers = true;
  results.reset();
  rig.monitor->restoreHardwareWheelSettings(saved, [&](std::map<std::string, bool> r) { results = std::move(r); });
  rig.host.advance(0.1);
  ASSERT_TRUE(results);
  EXPECT_EQ(results->at("1133:45108:serial:C"), true);
}

TEST(HIDDeviceMonitorSessions, DPIAdjustEndsWithAStatusWhenTheSessionHasGone) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.5);
  std::vector<std::optional<HardwareDPIState>> answers;
  rig.monitor->adjustHardwareDPI(HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi100, kBluetoothID,
                                 [&](std::optional<HardwareDPIState> s) { answers.push_back(s); });
  EXPECT_EQ(rig.monitor->hardwareDPIStatuses.value().at(kBluetoothID), HardwareDPIStatus::checking());
  rig.host.advance(0.5);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0]);
  EXPECT_TRUE(std::holds_alternative<HardwareDPIStatus::Ready>(rig.monitor->hardwareDPIStatuses.value().at(kBluetoothID).value));
  // The session stops before the adjustment reaches it.
  rig.monitor->adjustHardwareDPI(HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi100, kBluetoothID,
                                 [&](std::optional<HardwareDPIState> s) { answers.push_back(s); });
  rig.sessions.made[0]->running = false;
  rig.host.advance(0.5);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1]);
  EXPECT_EQ(rig.monitor->hardwareDPIStatuses.value().at(kBluetoothID), HardwareDPIStatus::requestTimedOut());
  // No session at all: the completion runs with no value.
  rig.monitor->adjustHardwareDPI(HardwareDPIAdjustment::decrease, DPIAdjustmentStep::dpi50, kUsbID,
                                 [&](std::optional<HardwareDPIState> s) { answers.push_back(s); });
  rig.host.advance(0.1);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_FALSE(answers[2]);
}

TEST(HIDDeviceMonitorSessions, AnAbsoluteDPIGoesThroughTheDevicesSession) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.5);
  std::vector<bool> answers;
  EXPECT_TRUE(rig.monitor->setHardwareDPI(kBluetoothID, 1600, [&](bool ok) { answers.push_back(ok); }));
  EXPECT_TRUE(answers.empty());  // never before the call returns
  rig.host.advance(0.5);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(rig.sessions.made[0]->calls.back(), "setDPI 1600");
  // A session that stopped before the write reached it says no.
  EXPECT_TRUE(rig.monitor->setHardwareDPI(kBluetoothID, 800, [&](bool ok) { answers.push_back(ok); }));
  rig.sessions.made[0]->running = false;
  rig.host.advance(0.5);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  // No session at all: refused at once, the completion never runs.
  EXPECT_FALSE(rig.monitor->setHardwareDPI(kUsbID, 800, [&](bool ok) { answers.push_back(ok); }));
  rig.host.advance(0.5);
  EXPECT_EQ(answers.size(), 2u);
}

TEST(HIDDeviceMonitorSessions, SessionReportsCountOnlyFromTheCurrentSession) {
  MonitorRig rig;
  auto mouse = rig.host.hid().plug(fx::bluetoothMouse().descriptor(fx::mouseDescriptor()));
  rig.monitor->startMonitoring();
  rig.host.advance(0.5);
  ASSERT_EQ(rig.sessions.made.size(), 1u);
  auto first = rig.sessions.made[0];
  first->handlers.onBatteryState(DeviceBatteryState::available(80, true));
  first->handlers.onHardwareWheelStatus(HardwareWheelStatus::unsupported());
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(80, true));
  EXPECT_EQ(rig.monitor->hardwareWheelStatuses.value().at(kBluetoothID), HardwareWheelStatus::unsupported());
  // The device goes and comes back: the old session's late reports change nothing.
  rig.host.hid().unplug(mouse);
  rig.host.advance(0.5);
  rig.host.hid().plug(fx::bluetoothMouse().descriptor(fx::mouseDescriptor()));
  rig.host.advance(0.5);
  ASSERT_EQ(rig.sessions.made.size(), 2u);
  first->handlers.onBatteryState(DeviceBatteryState::available(5, false));
  first->handlers.onHardwareDPIStatus(HardwareDPIStatus::unsupported());
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::reading());
  EXPECT_FALSE(rig.monitor->hardwareDPIStatuses.value().contains(kBluetoothID) &&
               rig.monitor->hardwareDPIStatuses.value().at(kBluetoothID) == HardwareDPIStatus::unsupported());
  rig.sessions.made[1]->handlers.onBatteryState(DeviceBatteryState::available(60, false));
  EXPECT_EQ(rig.monitor->batteryStates.value().at(kBluetoothID), DeviceBatteryState::available(60, false));
}

TEST(HIDDeviceMonitorSessions, ButtonsAreWatchedWhileAControlRecoveryIsUnfinished) {
  MonitorRig rig;
  auto hasButtonPage = [&] {
    const auto& list = rig.monitor->currentValueMatching();
    return std::any_of(list.begin(), list.end(), [](const platform::HidMatching& m) {
      auto page = m.find(platform::HidKey::usagePage);
      return page != m.end() && std::get_if<int64_t>(&page->second) && *std::get_if<int64_t>(&page->second) == 9;
    });
  };
  rig.host.hid().plug(fx::bluetoothMouse());
  rig.monitor->startMonitoring();
  rig.host.advance(0.01);
  EXPECT_TRUE(hasButtonPage());  // configuring
  rig.sessions.made[0]->discoveryAnswer = false;
  rig.host.advance(0.2);
  ASSERT_EQ(rig.monitor->controlRecovery(kBluetoothID)->phase(), HIDControlRecovery::Phase::incomplete);
  EXPECT_TRUE(hasButtonPage());
  // Ready with no control expected: nothing needs the buttons any more.
  rig.sessions.made[0]->discoveryAnswer = true;
  rig.host.advance(1);
  ASSERT_EQ(rig.monitor->controlRecovery(kBluetoothID)->phase(), HIDControlRecovery::Phase::ready);
  EXPECT_FALSE(hasButtonPage());
}
