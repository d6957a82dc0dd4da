// The receiver session: channel, inventory of Unifying and Bolt receivers, slot batteries,
// connection changes and stopping.
#include <gtest/gtest.h>

#include "tests/app/hidpp/HIDPPTestSupport.h"

using namespace corvane;
using ReceiverSession = LogitechReceiverHIDPPSession;
using ReceiverFailure = LogitechReceiverHIDPPSession::Failure;
using ReceiverProbe = LogitechReceiverHIDPPSession::ReceiverSlotProbe;

using hidpp_test::mouseSlot;
using hidpp_test::ReceiverRig;

TEST(HIDPPReceiverChannel, RegisterReplyMatching) {
  struct Case {
    std::vector<uint8_t> report;
    bool shortMatch;    // a pending 0x81/0x02 read
    bool pairingMatch;  // a pending 0xB5/0x21 read
  };
  const std::vector<Case> cases = {
      {{0x10, 0xFF, 0x81, 0x02, 0x00, 0x01, 0x00}, true, false},
      {{0x11, 0xFF, 0x81, 0x02, 0x00}, true, false},              // either report length
      {{0x10, 0xFF, 0x8F, 0x81, 0x02, 0x05, 0x00}, true, false},  // HID++ 1.0 error
      {{0x10, 0xFF, 0x83, 0xB5, 0x21, 0x00}, false, true},
      {{0x10, 0xFF, 0x83, 0xB5, 0x22, 0x00}, false, false},       // another sub-register
      {{0x11, 0xFF, 0x8F, 0x83, 0xB5, 0x02}, false, true},        // an error names no sub-register
      {{0x10, 0x01, 0x83, 0xB5, 0x21, 0x00}, false, false},       // from a slot, not the receiver
      {{0x10, 0xFF, 0x8F, 0x83}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReceiverSession::shortRegisterReplyMatches(c.report, 0x81, 0x02), c.shortMatch) << testing::PrintToString(c.report);
    EXPECT_EQ(ReceiverSession::pairingRegisterReplyMatches(c.report, 0xB5, 0x21), c.pairingMatch)
        << testing::PrintToString(c.report);
  }
  EXPECT_EQ(ReceiverSession::pairingRegisterRequest(0x61, {0x01}), (std::vector<uint8_t>{0x10, 0xFF, 0x83, 0xB5, 0x61, 0x01, 0x00}));
}

// Register reads of the receiver go through the same transport as the slots' requests; their
// HID++ 1.0 error replies are protocol errors too.
TEST(HIDPPReceiverChannel, RegisterReadsAndTheirErrors) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  rig.session->start();
  rig.host.advance(10);
  rig.device->clearWrittenReports();
  auto read = [&](std::function<HIDPPReply()> request, std::optional<std::vector<uint8_t>> answer = std::nullopt) {
    if (answer) {
      rig.peer.inject(sim::SimHidppFault::missing());
      rig.device->sendInputReport(*answer, 0.05);
    }
    HIDPPReply reply;
    rig.session->queue().async([&] { reply = request(); });
    rig.host.advance(2);
    return reply;
  };
  const auto connection = read([&] { return rig.session->readShortRegister(0x81, 0x02); });
  EXPECT_TRUE(connection.ok());
  ASSERT_FALSE(rig.device->writtenReports().empty());
  EXPECT_EQ(rig.device->writtenReports().back().reportID, 0x10u);
  EXPECT_EQ(rig.device->writtenReports().back().bytes, (std::vector<uint8_t>{0x10, 0xFF, 0x81, 0x02, 0x00, 0x00, 0x00}));

  const auto refused = read([&] { return rig.session->readShortRegister(0x81, 0x02); },
                            std::vector<uint8_t>{0x10, 0xFF, 0x8F, 0x81, 0x02, 0x05, 0x00});
  EXPECT_EQ(refused.kind, HIDPPReply::Kind::protocolError);
  EXPECT_EQ(refused.errorCode, 0x05);
  // An error of five bytes names no code.
  const auto shortError = read([&] { return rig.session->readPairingRegister(0xB5, 0x21, {}); },
                               std::vector<uint8_t>{0x11, 0xFF, 0x8F, 0x83, 0xB5});
  EXPECT_EQ(shortError.kind, HIDPPReply::Kind::protocolError);
  EXPECT_EQ(shortError.errorCode, 0);

  // More than two parameter bytes: nothing is sent.
  rig.device->clearWrittenReports();
  const auto tooLong = read([&] { return rig.session->readPairingRegister(0xB5, 0x61, {1, 2, 3}); });
  EXPECT_EQ(tooLong.kind, HIDPPReply::Kind::unavailable);
  EXPECT_TRUE(rig.device->writtenReports().empty());
}

TEST(HIDPPReceiverInventory, UnifyingWithOfflineAndEmptySlots) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  auto noBattery = mouseSlot();
  noBattery.device.features = {sim::HidppFeature::root, sim::HidppFeature::featureSet, sim::HidppFeature::deviceName};
  rig.peer.pair(2, noBattery);
  rig.peer.pair(3, mouseSlot(false));
  rig.session->start();
  rig.host.advance(10);

  ASSERT_EQ(rig.inventories.size(), 1u);
  EXPECT_EQ(rig.slotsOf(0), (std::vector<uint8_t>{1, 2, 3}));
  const auto& first = rig.inventories[0].slots[0];
  EXPECT_EQ(first.wpid, 0x4082);
  EXPECT_EQ(first.deviceType, 2);
  EXPECT_EQ(first.isOnline, std::nullopt);
  EXPECT_EQ(first.serialNumber, "1A2B3C4D");
  EXPECT_EQ(first.logicalDeviceName, "Wireless Mouse");
  EXPECT_EQ(rig.inventories[0].slots[2].logicalDeviceName, std::nullopt);  // asleep: no name
  EXPECT_EQ(rig.inventories[0].receiver.vendorID, 0x046D);
  EXPECT_EQ(rig.session->verifiedSlots(), (std::set<uint8_t>{1, 2, 3}));

  ASSERT_EQ(rig.batteries.size(), 1u);
  EXPECT_EQ(rig.batteries[0].slot, 1);
  EXPECT_EQ(rig.batteries[0].featureID, 0x1004);
  EXPECT_EQ(rig.batteries[0].state.percent(), 80);
  // A device without a battery feature is told; the asleep one's search ends when its level
  // status lookup times out (the unified one's time-out goes on), told once: a slot's battery is
  // read again only at the next refresh.
  using Failures = std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>;
  const Failures told{{ReceiverFailure::featureNotSupported, 2}, {ReceiverFailure::featureDiscoveryTimeout, 3}};
  EXPECT_EQ(rig.failures, told);
  rig.host.advance(15);
  EXPECT_EQ(rig.failures, told);

  // The probes begin with the connection-state read and slot 1's pairing information.
  ASSERT_GE(rig.probes.size(), 5u);
  EXPECT_EQ(rig.probes[0].stage, ReceiverProbe::Stage::receiverConnectionState);
  EXPECT_EQ(rig.probes[0].outcome, ReceiverProbe::Outcome::request);
  EXPECT_EQ(rig.probes[1].outcome, ReceiverProbe::Outcome::response);
  EXPECT_EQ(rig.probes[2].request, (std::vector<uint8_t>{0x10, 0xFF, 0x83, 0xB5, 0x20, 0x00, 0x00}));
  EXPECT_EQ(rig.probes[4].outcome, ReceiverProbe::Outcome::success);
  EXPECT_EQ(rig.probes[4].slot, 1);
}

TEST(HIDPPReceiverInventory, BoltWithOfflineSlotAndPairingError) {
  ReceiverRig rig(sim::SimHidppReceiver::Kind::bolt);
  // Slot 1's device has its battery at index 8 (where slot 4's has its DPI) and answers its
  // capabilities with an error, at every attempt.
  auto failing = mouseSlot();
  failing.device.features = {sim::HidppFeature::root,          sim::HidppFeature::featureSet,
                             sim::HidppFeature::deviceName,    sim::HidppFeature::reprogrammableControls,
                             sim::HidppFeature::thumbWheel,    sim::HidppFeature::wirelessDeviceStatus,
                             sim::HidppFeature::smartShiftEnhanced, sim::HidppFeature::adjustableDPI,
                             sim::HidppFeature::unifiedBattery};
  rig.peer.pair(1, failing);
  rig.peer.pair(2, mouseSlot(false));
  rig.peer.pair(4, mouseSlot());
  rig.peer.inject(sim::SimHidppFault::error(0x05).on(8, 0).times(1000));
  rig.session->start();
  rig.host.advance(15);
  ASSERT_EQ(rig.inventories.size(), 1u);
  EXPECT_EQ(rig.slotsOf(0), (std::vector<uint8_t>{1, 2, 4}));
  EXPECT_EQ(rig.inventories[0].slots[0].isOnline, true);
  EXPECT_EQ(rig.failures, (std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>{
                              {ReceiverFailure::requestTimeout, 1}}));
  ASSERT_EQ(rig.batteries.size(), 1u);
  EXPECT_EQ(rig.batteries[0].slot, 4);
  for (const auto& s : rig.inventories[0].slots) {
    if (s.slot == 2) {
      EXPECT_EQ(s.isOnline, false);
    }
  }
  // No battery discovery for the offline slot, and no failure for it either.
  for (const auto& b : rig.batteries) EXPECT_NE(b.slot, 2);
  for (const auto& f : rig.failures) EXPECT_NE(f.second, std::optional<uint8_t>(2));
  // Bolt names are read with the parameter byte 0x01.
  bool sawNameRead = false;
  for (const auto& r : rig.peer.requests()) {
    if (r.size() >= 6 && r[2] == 0x83 && r[3] == 0xB5 && r[4] == 0x61) sawNameRead = r[5] == 0x01;
  }
  EXPECT_TRUE(sawNameRead);
}

TEST(HIDPPReceiverBattery, ByFeature) {
  struct Case {
    std::vector<uint16_t> features;
    std::optional<uint16_t> boundFeature;
    std::optional<ReceiverFailure> failure;
  };
  const std::vector<Case> cases = {
      {{sim::HidppFeature::unifiedBattery}, 0x1004, std::nullopt},
      {{sim::HidppFeature::batteryStatus}, 0x1000, std::nullopt},
      {{sim::HidppFeature::batteryVoltage}, 0x1001, std::nullopt},
      {{}, std::nullopt, ReceiverFailure::featureNotSupported},
  };
  for (const auto& c : cases) {
    ReceiverRig rig;
    auto slot = mouseSlot();
    slot.device.features = {sim::HidppFeature::root, sim::HidppFeature::featureSet};
    slot.device.features.insert(slot.device.features.end(), c.features.begin(), c.features.end());
    rig.peer.pair(1, slot);
    rig.session->start();
    rig.host.advance(5);
    if (c.boundFeature) {
      ASSERT_EQ(rig.batteries.size(), 1u);
      EXPECT_EQ(rig.batteries[0].featureID, *c.boundFeature);
      EXPECT_TRUE(rig.batteries[0].state.isAvailable()) << rig.batteries[0].state.description();
      EXPECT_TRUE(rig.failures.empty());
      // Later readings come from notifications.
      rig.peer.slot(1)->device.batteryPercent = 30;
      rig.peer.slot(1)->device.batteryStatus1000 = 0;
      if (rig.peer.sendBatteryChange(1)) {
        rig.host.advance(0.1);
        ASSERT_EQ(rig.batteries.size(), 2u);
        EXPECT_EQ(rig.batteries[1].slot, 1);
        EXPECT_EQ(rig.batteries[1].state.percent(), *c.boundFeature == 0x1001 ? rig.batteries[0].state.percent() : 30);
      }
    } else {
      EXPECT_TRUE(rig.batteries.empty());
      EXPECT_EQ(rig.failures, (std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>{{*c.failure, 1}}));
    }
  }
}

// A battery read that fails is reported for the slot and not tried again by the session: the
// next inventory refresh reads it.
TEST(HIDPPReceiverBattery, AFailedReadIsReportedAndReadAgainAtTheNextRefresh) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  rig.peer.inject(sim::SimHidppFault::error(0x05).on(3, 0));  // the capabilities, once
  rig.session->start();
  rig.host.advance(15);
  EXPECT_TRUE(rig.batteries.empty());
  EXPECT_EQ(rig.failures, (std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>{
                              {ReceiverFailure::requestTimeout, 1}}));
  rig.session->requestInventoryRefresh(0);
  rig.host.advance(10);
  ASSERT_EQ(rig.batteries.size(), 1u);
  EXPECT_EQ(rig.batteries[0].state.percent(), 80);
  EXPECT_EQ(rig.failures.size(), 1u);
}

TEST(HIDPPReceiverInventory, RefreshWhenASlotWakes) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot(false));
  rig.session->start();
  rig.host.advance(10);
  ASSERT_EQ(rig.inventories.size(), 1u);
  EXPECT_TRUE(rig.batteries.empty());
  const size_t reads = rig.connectionStateReads();

  // The mouse wakes: three connection notifications in a burst give one refresh.
  rig.peer.setOnline(1, true);
  rig.peer.sendRaw({0x10, 0x01, 0x41, 0x04, 0x02, 0x82, 0x40}, 0.05);
  rig.peer.sendRaw({0x10, 0x01, 0x41, 0x04, 0x02, 0x82, 0x40}, 0.08);
  rig.host.advance(10);
  EXPECT_EQ(rig.connectionStateReads(), reads + 1);
  ASSERT_EQ(rig.inventories.size(), 2u);
  ASSERT_EQ(rig.batteries.size(), 1u);
  EXPECT_EQ(rig.batteries[0].state.percent(), 80);
}

TEST(HIDPPReceiverInventory, UnansweredReceiverIsNotVerified) {
  ReceiverRig rig;
  rig.peer.inject(sim::SimHidppFault::missing().times(1000));
  rig.session->start();
  rig.host.advance(20);
  ASSERT_EQ(rig.inventories.size(), 1u);
  EXPECT_TRUE(rig.inventories[0].slots.empty());
  EXPECT_EQ(rig.failures, (std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>{{ReceiverFailure::receiverNotVerified, std::nullopt}}));

  ReceiverRig empty;
  empty.session->start();
  empty.host.advance(10);
  EXPECT_EQ(empty.failures, (std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>{{ReceiverFailure::slotNotFound, std::nullopt}}));
}

// A stop during a refresh cancels it at once: no failure is reported for the refresh, and the
// stop is not held up by the remaining reads.
TEST(HIDPPReceiverSession, StopDuringRefreshCancelsIt) {
  ReceiverRig rig;
  rig.peer.inject(sim::SimHidppFault::missing().times(1000));
  rig.session->start();
  // The owner stops it while the connection-state read is waiting on the queue.
  bool stopped = false;
  double stoppedAt = 0;
  const double start = rig.host.clock().uptime();
  rig.host.dispatch().mainQueue().asyncAfter(0.3, [&] {
    rig.session->stop([&] {
      stopped = true;
      stoppedAt = rig.host.clock().uptime();
    });
  });
  rig.host.advance(0.5);
  EXPECT_TRUE(stopped);
  EXPECT_NEAR(stoppedAt - start, 0.3, 1e-9);
  EXPECT_FALSE(rig.device->isOpen());
  rig.host.advance(30);
  EXPECT_TRUE(rig.failures.empty());
  EXPECT_TRUE(rig.inventories.empty());
}

// A second stop's completion runs only once the endpoint is let go, after the first's.
TEST(HIDPPReceiverSession, SecondStopWaitsForTheFirst) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  rig.session->start();
  rig.host.advance(5);
  std::vector<std::string> order;
  rig.session->stop([&] { order.push_back(std::string("first open=") + (rig.device->isOpen() ? "1" : "0")); });
  rig.session->stop([&] { order.push_back(std::string("second open=") + (rig.device->isOpen() ? "1" : "0")); });
  EXPECT_TRUE(order.empty());
  rig.host.advance(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first open=0", "second open=0"}));

  bool idle = false;
  auto fresh = ReceiverSession::make(rig.host, rig.device, {});
  fresh->stop([&] { idle = true; });
  EXPECT_TRUE(idle);  // never started: at once
}

TEST(HIDPPReceiverSession, UnusableEndpointAndVanishingReceiver) {
  sim::SimulatedHost host;
  auto narrow = host.hid().plug(sim::SimHidFixtures::usbMouse());
  auto session = ReceiverSession::make(host, narrow, {});
  std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>> failures;
  session->onFailure = [&](ReceiverFailure f, std::optional<uint8_t> s) { failures.emplace_back(f, s); };
  session->start();
  host.advance(1);
  EXPECT_FALSE(session->isRunning());
  EXPECT_EQ(failures, (std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>>{{ReceiverFailure::endpointUnavailable, std::nullopt}}));
  EXPECT_EQ(ReceiverSession::rawValue(ReceiverFailure::endpointUnavailable), "endpoint-unavailable");
  // Raw values read back exactly: every failure's own text, nothing else.
  using F = ReceiverFailure;
  for (F f : {F::receiverNotVerified, F::slotNotFound, F::logicalDeviceOffline, F::featureNotSupported,
              F::featureDiscoveryTimeout, F::requestTimeout, F::malformedResponse, F::endpointUnavailable}) {
    EXPECT_EQ(ReceiverSession::failureFromRaw(ReceiverSession::rawValue(f)), f) << ReceiverSession::rawValue(f);
  }
  for (const char* text : {"Receiver-not-verified", "receiver-not-verified ", "", "timeout"}) {
    EXPECT_EQ(ReceiverSession::failureFromRaw(text), std::nullopt) << text;
  }

  // The receiver goes away in the middle of the inventory.
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  rig.peer.inject(sim::SimHidppFault::unplug().on(0x83));
  rig.session->start();
  rig.host.advance(10);
  ASSERT_EQ(rig.inventories.size(), 1u);
  EXPECT_TRUE(rig.inventories[0].slots.empty());
}

TEST(HIDPPReceiverSession, SlotDiagnosticDescription) {
  ReceiverSession::SlotIdentity only;
  only.wpid = 0x1234;
  only.isOnline = false;
  EXPECT_EQ(only.diagnosticDescription(), "B5 pairing WPID=1234 offline");
  ReceiverSession::SlotIdentity full{2, 0x4082, 2, true, "1A2B3C4D", "M720", 0x02, "Wireless Mouse"};
  // Logged: which evidence was read, never the serial number or the names.
  EXPECT_EQ(full.diagnosticDescription(),
            "B5 pairing WPID=4082 type=2 online serial=read receiver-name=read Root(0000)->0005 index=02 "
            "HID++ 0005=read");
}

TEST(HIDPPReceiverControls, DivertPressReleaseAndStop) {
  ReceiverRig rig;
  rig.peer.pair(2, mouseSlot());
  std::vector<ReceiverSession::ReprogrammableControlsCapability> capabilities;
  std::vector<std::tuple<uint8_t, uint16_t, int, bool>> edges;
  int finished = 0;
  rig.session->onReprogrammableControlsCapability = [&](const auto& c) { capabilities.push_back(c); };
  rig.session->onReprogrammableControl = [&](const ReceiverSession::ReprogrammableControlObservation& o) {
    edges.emplace_back(o.slot, o.control.controlID, o.control.pseudoButton, o.isDown);
  };
  rig.session->onControlConfigurationFinished = [&](uint8_t) { ++finished; };
  rig.session->start();
  rig.host.advance(5);
  rig.session->configureReprogrammableControls(2, false);
  rig.host.advance(5);
  ASSERT_EQ(capabilities.size(), 1u);
  ASSERT_EQ(capabilities[0].controls.size(), 2u);
  EXPECT_EQ(capabilities[0].controls[0].pseudoButton, 17);
  EXPECT_EQ(capabilities[0].controls[1].nameKey, "button.smartShift");
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(rig.peer.slot(2)->device.controls[3].diverted);  // 0x00C3

  rig.peer.sendDivertedButtons(2, {0x00C3});
  rig.host.advance(0.1);
  rig.peer.sendDivertedButtons(2, {0x00C3, 0x00C4, 0x0053});  // 0x0053 is not diverted
  rig.host.advance(0.1);
  // A late reply with software id 8 is no notification: nothing is released.
  rig.device->sendInputReport({0x11, 0x02, capabilities[0].featureIndex, 0x08, 0x00, 0x00});
  rig.host.advance(0.1);
  EXPECT_EQ(edges, (std::vector<std::tuple<uint8_t, uint16_t, int, bool>>{{2, 0x00C3, 17, true}, {2, 0x00C4, 18, true}}));
  // The held controls' line is the direct device's; a slot's presses go to its owner alone.
  EXPECT_FALSE(rig.host.log().contains("Advanced controls"));

  // Held at stop: released; the original reporting is written back.
  edges.clear();
  rig.session->stop();
  rig.host.advance(2);
  EXPECT_EQ(edges.size(), 2u);
  for (const auto& e : edges) EXPECT_FALSE(std::get<3>(e));
  EXPECT_FALSE(rig.peer.slot(2)->device.controls[3].diverted);
  EXPECT_FALSE(rig.peer.slot(2)->device.controls[4].diverted);
}

TEST(HIDPPReceiverControls, RetriesAndRefreshDropsStaleRetries) {
  ReceiverRig rig(sim::SimHidppReceiver::Kind::unifying, {17, 18, 19});  // 19 is never found
  rig.peer.pair(1, mouseSlot());
  std::vector<HIDLifecycleDiagnostic> attempts;
  int finished = 0;
  rig.session->onControlConfigurationAttempt = [&](uint8_t, const HIDLifecycleDiagnostic& d) { attempts.push_back(d); };
  rig.session->onControlConfigurationFinished = [&](uint8_t) { ++finished; };
  rig.session->start();
  rig.host.advance(5);
  rig.session->configureReprogrammableControls(1, false);
  rig.host.advance(20);
  ASSERT_EQ(attempts.size(), 4u);
  EXPECT_EQ(attempts[3].willRetry, false);
  EXPECT_EQ(finished, 1);

  // A refresh between attempts drops the pending retry silently.
  attempts.clear();
  rig.session->configureReprogrammableControls(1, true);
  rig.host.advance(0.5);
  ASSERT_EQ(attempts.size(), 1u);
  rig.session->requestInventoryRefresh(0);
  rig.host.advance(20);
  EXPECT_EQ(attempts.size(), 1u);
  EXPECT_EQ(finished, 1);
}

// The slot's lines name the feature index the way each says: in decimal where the table could
// not be read, as two hexadecimal digits in the summary.
TEST(HIDPPReceiverControls, TheTableLinesNameTheFeatureIndex) {
  for (const bool countAnswered : {false, true}) {
    SCOPED_TRACE(countAnswered);
    ReceiverRig rig;
    auto slot = mouseSlot();
    // Features the session never asks about push the controls to index 12.
    auto& features = slot.device.features;
    features.insert(features.begin() + 2, {0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108});
    ASSERT_EQ(slot.device.featureIndex(0x1B04), std::optional<uint8_t>(12));
    rig.peer.pair(2, slot);
    if (!countAnswered) rig.peer.inject(sim::SimHidppFault::missing().on(12, 0).times(1000));
    rig.session->start();
    rig.host.advance(5);
    rig.session->configureReprogrammableControls(2, false);
    rig.host.advance(20);
    if (countAnswered) {
      EXPECT_TRUE(rig.host.log().contains("Reprogrammable controls slot=2 feature=0C discovered=2 active=2"));
    } else {
      EXPECT_TRUE(rig.host.log().contains("Reprogrammable controls table unavailable slot=2 feature=12"));
      EXPECT_FALSE(rig.host.log().contains("feature=0C"));
    }
  }
}

TEST(HIDPPReceiverHardware, SlotSmartShiftAndDPI) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  std::vector<HardwareWheelStatus> wheel;
  std::vector<HardwareDPIStatus> dpi;
  rig.session->onHardwareWheelStatus = [&](uint8_t slot, const HardwareWheelStatus& s) {
    EXPECT_EQ(slot, 1);
    wheel.push_back(s);
  };
  rig.session->onHardwareDPIStatus = [&](uint8_t slot, const HardwareDPIStatus& s) {
    EXPECT_EQ(slot, 1);
    dpi.push_back(s);
  };
  rig.session->start();
  rig.host.advance(5);

  rig.session->probeHardwareWheelStatus(1);
  rig.host.advance(2);
  ASSERT_EQ(wheel.size(), 2u);
  EXPECT_TRUE(wheel[0].is<HardwareWheelStatus::Checking>());
  EXPECT_EQ(wheel[1].state()->mode, HardwareWheelMode::ratchet);

  rig.session->toggleHardwareWheelMode(1);
  rig.host.advance(2);
  EXPECT_EQ(rig.peer.slot(1)->device.wheelMode, 1);
  std::optional<bool> applied;
  rig.session->applyHardwareWheelSettings(
      HardwareWheelSettings::make(HardwareWheelModePreference::ratchet, true, 30, true), 1,
      [&](bool ok) { applied = ok; });
  rig.host.advance(2);
  EXPECT_EQ(applied, true);
  EXPECT_EQ(rig.peer.slot(1)->device.wheelMode, 2);
  EXPECT_EQ(rig.peer.slot(1)->device.smartShiftThreshold, 30);
  EXPECT_EQ(wheel.back().state()->threshold, 30);

  rig.session->refreshHardwareDPIStatus(1);
  rig.host.advance(2);
  ASSERT_TRUE(dpi.back().state());
  EXPECT_EQ(dpi.back().state()->currentDPI, 1600);
  std::vector<bool> set;
  rig.session->setHardwareDPI(800, 1, [&](bool ok) { set.push_back(ok); });
  rig.host.advance(3);
  EXPECT_EQ(dpi.back().state()->currentDPI, 800);
  rig.session->setHardwareDPI(900, 1, [&](bool ok) { set.push_back(ok); });  // not listed: not written
  rig.host.advance(3);
  EXPECT_EQ(set, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.peer.slot(1)->device.dpi, 800);
  // Nothing is written; the slot's status as it stands is shown.
  ASSERT_TRUE(dpi.back().state());
  EXPECT_EQ(dpi.back().state()->currentDPI, 800);

  std::optional<HardwareDPIState> adjusted;
  rig.session->adjustHardwareDPI(1, HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi200,
                                 [&](std::optional<HardwareDPIState> s) { adjusted = s; });
  rig.host.advance(3);
  ASSERT_TRUE(adjusted);
  EXPECT_EQ(adjusted->currentDPI, 1000);

  // A slot that is not verified is unsupported.
  rig.session->refreshHardwareDPIStatus(4);
  rig.session->onHardwareDPIStatus = [&](uint8_t slot, const HardwareDPIStatus& s) {
    if (slot == 4) dpi.push_back(s);
  };
  rig.host.advance(1);
  EXPECT_TRUE(dpi.back().is<HardwareDPIStatus::Unsupported>());
}

TEST(HIDPPReceiverThumbWheel, CapabilityRotationAndNativeReporting) {
  ReceiverRig rig;
  auto slot = mouseSlot();
  slot.device.thumbWheelDiverted = true;
  rig.peer.pair(1, slot);
  std::vector<ReceiverSession::HorizontalWheelCapability> capabilities;
  std::vector<ReceiverSession::HorizontalWheelObservation> rotations;
  rig.session->onHorizontalWheelCapability = [&](const auto& c) { capabilities.push_back(c); };
  rig.session->onHorizontalWheel = [&](const auto& o) { rotations.push_back(o); };
  rig.session->start();
  rig.host.advance(5);
  rig.session->configureHorizontalWheel(1);
  rig.session->setNativeThumbWheelReporting(1, true);
  rig.host.advance(3);
  ASSERT_EQ(capabilities.size(), 1u);
  EXPECT_EQ(capabilities[0].positiveDirection, WheelInputDirection::horizontalRight);
  EXPECT_FALSE(rig.peer.slot(1)->device.thumbWheelDiverted);

  rig.peer.sendThumbWheelRotation(1, -8);
  rig.peer.sendThumbWheelRotation(1, 8, 0.5);
  rig.host.advance(1);
  ASSERT_EQ(rotations.size(), 2u);
  EXPECT_EQ(rotations[0].rawRotation, -8);
  EXPECT_EQ(rotations[0].direction, WheelInputDirection::horizontalRight);
  EXPECT_EQ(rotations[1].direction, WheelInputDirection::horizontalLeft);

  // A slot that is not verified is offline; at stop the original diversion comes back.
  std::vector<std::pair<ReceiverFailure, std::optional<uint8_t>>> expected = {{ReceiverFailure::logicalDeviceOffline, 5}};
  rig.session->configureHorizontalWheel(5);
  rig.host.advance(1);
  EXPECT_EQ(rig.failures, expected);
  rig.session->stop();
  rig.host.advance(2);
  EXPECT_TRUE(rig.peer.slot(1)->device.thumbWheelDiverted);
}

TEST(HIDPPReceiverSession, ReconfigurationRequestsAndUnsolicitedReports) {
  ReceiverRig rig;
  rig.peer.pair(1, mouseSlot());
  std::vector<uint8_t> requests;
  size_t unsolicited = 0;
  rig.session->onReconfigurationRequested = [&](uint8_t slot) { requests.push_back(slot); };
  rig.session->onUnsolicitedLongReport = [&](const std::vector<uint8_t>&) { ++unsolicited; };
  rig.session->start();
  rig.host.advance(5);
  rig.session->discoverWirelessDeviceStatus(1);
  rig.host.advance(1);
  unsolicited = 0;
  std::vector<uint8_t> report(20, 0);
  report[0] = 0x11;
  report[1] = 1;
  report[2] = 5;  // 0x1D4B in the mouse's table
  report[4] = 0x01;
  report[5] = 0x01;
  rig.peer.sendRaw(report);
  rig.host.advance(0.1);
  EXPECT_EQ(requests, (std::vector<uint8_t>{1}));
  EXPECT_EQ(unsolicited, 1u);
}

// Behind a receiver too, a request of a slot's thumb-wheel reporting whose reply was lost is tried
// again, and a slot that never answers is given up after the bounded attempts.
TEST(HIDPPReceiverThumbWheel, AReportingRequestThatTimedOutIsTriedAgain) {
  // With 2, the read of the wheel's detection and the read of the owner's wish both get no answer.
  for (const int unanswered : {2, 1000}) {
    SCOPED_TRACE(unanswered);
    ReceiverRig rig;
    auto slot = mouseSlot();
    slot.device.thumbWheelDiverted = true;
    const uint8_t index = *slot.device.featureIndex(sim::HidppFeature::thumbWheel);
    rig.peer.pair(1, slot);
    rig.session->start();
    rig.host.advance(5);
    rig.peer.inject(sim::SimHidppFault::missing().on(index, 1).times(unanswered));
    rig.session->setNativeThumbWheelReporting(1, true);
    rig.session->configureHorizontalWheel(1);
    rig.host.advance(30);
    size_t reads = 0;
    for (const auto& r : rig.peer.requests()) reads += r.size() >= 4 && r[1] == 1 && r[2] == index && (r[3] >> 4) == 1;
    if (unanswered == 2) {
      EXPECT_FALSE(rig.peer.slot(1)->device.thumbWheelDiverted);
      continue;
    }
    EXPECT_TRUE(rig.peer.slot(1)->device.thumbWheelDiverted);
    // The wheel's detection applies the wish once; the owner's wish for the slot, applied right
    // after, replaces that attempt with its own three.
    EXPECT_EQ(reads, 4u);
    EXPECT_TRUE(rig.host.log().contains("Thumb wheel native reporting slot=1 given up after 3 attempts without an answer"));
  }
}
