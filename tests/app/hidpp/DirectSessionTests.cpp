// The direct session: lifecycle, controls, DPI and battery against a simulated mouse.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/hidpp/HIDPPTestSupport.h"

using namespace corvane;
using hidpp_test::ControlEdge;
using hidpp_test::DirectRig;
using hidpp_test::report20;

namespace {

constexpr uint8_t kControlsIndex = 4;  // 0x1B04 in the simulated mouse's table
constexpr uint8_t kBatteryIndex = 3;   // 0x1004

bool isDiverted(DirectRig& rig, uint16_t id) {
  for (const auto& c : rig.peer.state().controls) {
    if (c.controlID == id) return c.diverted;
  }
  return false;
}

}  // namespace

TEST(HIDPPDirectSession, StartFindsControlsBatteryAndDPI) {
  DirectRig rig;
  rig.session->start();
  rig.session->start();  // no effect
  rig.host.advance(10);

  ASSERT_EQ(rig.ready.size(), 1u);
  EXPECT_EQ(rig.ready[0], (std::map<int, std::string>{{17, "button.gesture"}, {18, "button.smartShift"}}));
  EXPECT_TRUE(isDiverted(rig, 0x00C3));
  EXPECT_TRUE(isDiverted(rig, 0x00C4));
  EXPECT_FALSE(isDiverted(rig, 0x0053));
  ASSERT_EQ(rig.attempts.size(), 1u);
  EXPECT_EQ(rig.attempts[0].configuredButtons, (std::vector<int64_t>{17, 18}));
  EXPECT_EQ(rig.attempts[0].willRetry, false);
  EXPECT_EQ(rig.finished, 1);

  ASSERT_EQ(rig.batteries.size(), 1u);
  EXPECT_EQ(rig.batteries[0].percent(), 80);

  ASSERT_EQ(rig.dpiStatuses.size(), 2u);
  EXPECT_TRUE(rig.dpiStatuses[0].is<HardwareDPIStatus::Checking>());
  auto state = rig.dpiStatuses[1].state();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->currentDPI, 1600);
  EXPECT_EQ(state->supportedDPIs(), (std::vector<int64_t>{400, 800, 1000, 1600, 3200}));
  EXPECT_EQ(state->defaultDPI, 1000);

  // One writer: the first request of the session is the wireless status lookup at 0.6 s.
  EXPECT_EQ(rig.peer.requests().front(), report20({0x11, 0xFF, 0x00, 0x08, 0x1D, 0x4B}));
}

TEST(HIDPPDirectSession, DivertedPressesReleasesAndStop) {
  DirectRig rig;
  rig.session->start();
  rig.host.advance(10);

  rig.peer.sendDivertedButtons({0x00C3});
  rig.host.advance(0.1);
  rig.peer.sendDivertedButtons({0x00C3, 0x00C4});
  rig.host.advance(0.1);
  rig.peer.sendDivertedButtons({0x00C4});
  rig.host.advance(0.1);
  EXPECT_EQ(rig.edges, (std::vector<ControlEdge>{{17, true, "button.gesture"},
                                                 {18, true, "button.smartShift"},
                                                 {17, false, "button.gesture"}}));
  EXPECT_EQ(rig.observedIDs, (std::vector<uint16_t>{0x00C3, 0x00C4, 0x00C3}));
  EXPECT_EQ(rig.session->pressedControls(), (std::set<uint16_t>{0x00C4}));

  // A five-byte notification holds nothing: everything held is released.
  rig.edges.clear();
  rig.device->sendInputReport({0x11, 0xFF, kControlsIndex, 0x00, 0x00});
  rig.host.advance(0.1);
  EXPECT_EQ(rig.edges, (std::vector<ControlEdge>{{18, false, "button.smartShift"}}));

  // Held at stop: released before the completion; the original reporting is written back.
  rig.peer.sendDivertedButtons({0x00C3});
  rig.host.advance(0.1);
  rig.edges.clear();
  std::vector<std::string> order;
  rig.session->onControl = [&](int b, bool p, const std::string&) {
    order.push_back("control " + std::to_string(b) + (p ? " down" : " up"));
  };
  rig.session->stop([&] { order.push_back("first"); });
  rig.session->stop([&] { order.push_back("second"); });
  rig.host.advance(1);
  EXPECT_EQ(order, (std::vector<std::string>{"control 17 up", "first", "second"}));
  EXPECT_FALSE(isDiverted(rig, 0x00C3));
  EXPECT_FALSE(isDiverted(rig, 0x00C4));
  EXPECT_FALSE(rig.session->isRunning());
  EXPECT_FALSE(rig.device->isOpen());

  // After the stop, reports are dropped and queued requests do not write.
  rig.peer.sendDivertedButtons({0x00C4});
  rig.device->clearWrittenReports();
  rig.session->scheduleBatteryRefresh(0, 0);
  rig.host.advance(5);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_TRUE(rig.device->writtenReports().empty());
}

// A direct device's held set is every control it lists, diverted or not, and the line says them
// all; only the diverted controls make edges.
TEST(HIDPPDirectSession, HeldControlsThatAreNotDivertedAreKeptAndSaidButMakeNoEdge) {
  DirectRig rig;
  rig.session->start();
  rig.host.advance(10);
  ASSERT_FALSE(isDiverted(rig, 0x0053));
  rig.peer.sendDivertedButtons({0x00C3, 0x0053});
  rig.host.advance(0.1);
  EXPECT_EQ(rig.session->pressedControls(), (std::set<uint16_t>{0x0053, 0x00C3}));
  rig.peer.sendDivertedButtons({0x0053});
  rig.host.advance(0.1);
  rig.device->sendInputReport({0x11, 0xFF, kControlsIndex, 0x00, 0x00});  // nothing held
  rig.host.advance(0.1);
  EXPECT_EQ(rig.edges, (std::vector<ControlEdge>{{17, true, "button.gesture"}, {17, false, "button.gesture"}}));
  std::vector<std::string> lines;
  for (const auto& r : rig.host.log().records("LogitechHIDPP")) {
    if (r.message.starts_with("Advanced controls")) lines.push_back(r.message);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Advanced controls pressed=0053,00C3 released=",
                                             "Advanced controls pressed= released=00C3",
                                             "Advanced controls pressed= released=0053"}));
}

// A late reply to one of our own requests carries software id 8 and must not be read as a
// notification that nothing is held.
TEST(HIDPPDirectSession, LateReplyIsNotANotification) {
  DirectRig rig;
  rig.session->start();
  rig.host.advance(10);
  rig.peer.sendDivertedButtons({0x00C3});
  rig.host.advance(0.1);
  ASSERT_EQ(rig.edges.size(), 1u);

  // Function 0 of the controls feature answered late: 0x11 0xFF idx 0x08 count...
  rig.device->sendInputReport(report20({0x11, 0xFF, kControlsIndex, 0x08, 0x05}));
  rig.device->sendInputReport(report20({0x11, 0xFF, kControlsIndex, 0x0F}));
  rig.host.advance(0.1);
  EXPECT_EQ(rig.edges.size(), 1u);
  EXPECT_EQ(rig.session->pressedControls(), (std::set<uint16_t>{0x00C3}));
}

TEST(HIDPPDirectSession, ReconfigurationReleasesAndKeepsOriginalReporting) {
  DirectRig rig;
  rig.session->start();
  rig.host.advance(10);
  rig.peer.sendDivertedButtons({0x00C3});
  rig.host.advance(0.1);
  rig.edges.clear();

  rig.peer.sendReconfigurationRequest();
  rig.host.advance(0.1);
  EXPECT_EQ(rig.reconfigurationRequests, 1);
  rig.session->reconfigureControls();
  rig.host.advance(5);
  EXPECT_EQ(rig.edges, (std::vector<ControlEdge>{{17, false, "button.gesture"}}));
  EXPECT_EQ(rig.ready.size(), 2u);
  // The original (undiverted) reporting survives the second divert and is given back at stop.
  rig.session->stop();
  rig.host.advance(1);
  EXPECT_FALSE(isDiverted(rig, 0x00C3));
}

TEST(HIDPPDirectSession, ControlsRetryUntilTheFourthAttempt) {
  DirectRig rig(sim::SimHidppDeviceState::mouse(), {17, 18});
  // Every controls-feature lookup times out.
  rig.peer.inject(sim::SimHidppFault::missing().on(0, 0).times(1000));
  rig.session->start();
  rig.host.advance(30);
  ASSERT_EQ(rig.attempts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rig.attempts[i].attempt, static_cast<int64_t>(i + 1));
    EXPECT_EQ(rig.attempts[i].discoverySucceeded, false);
    EXPECT_EQ(rig.attempts[i].willRetry, i < 3);
  }
  EXPECT_EQ(rig.finished, 1);
  rig.session->stop();
  rig.host.advance(2);
}

TEST(HIDPPDirectSession, TheControlsConfigurationSaysWhatItConfiguredOrCouldNotRead) {
  auto withoutControls = sim::SimHidppDeviceState::mouse();
  std::erase(withoutControls.features, uint16_t{0x1B04});
  struct Case {
    const char* name;
    sim::SimHidppDeviceState state;
    bool countUnanswered;
    platform::LogLevel level;
    const char* line;  // none: the session says nothing of its own about the controls
  };
  const Case cases[] = {
      {"configured", sim::SimHidppDeviceState::mouse(), false, platform::LogLevel::info,
       "Configured 2 advanced Logitech controls"},
      {"unreadable table", sim::SimHidppDeviceState::mouse(), true, platform::LogLevel::error,
       "Could not read HID++ control table"},
      {"no controls feature", withoutControls, false, platform::LogLevel::info, nullptr},
  };
  for (const auto& c : cases) {
    DirectRig rig(c.state);
    if (c.countUnanswered) rig.peer.inject(sim::SimHidppFault::missing().on(kControlsIndex, 0).times(1000));
    rig.session->start();
    rig.host.advance(10);
    if (c.line) {
      const auto records = rig.host.log().records("LogitechHIDPP");
      const auto said = std::find_if(records.begin(), records.end(),
                                     [&](const platform::LogRecord& r) { return r.message == c.line; });
      ASSERT_NE(said, records.end()) << c.name;
      EXPECT_EQ(said->level, c.level) << c.name;
    }
    // The receiver's lines, which name a slot, are not the direct session's.
    EXPECT_FALSE(rig.host.log().contains("Reprogrammable controls")) << c.name;
    EXPECT_FALSE(rig.host.log().contains("advanced Logitech controls") && !c.line) << c.name;
  }
}

TEST(HIDPPDirectSession, BatteryByFeature) {
  struct Case {
    std::vector<uint16_t> batteryFeatures;
    std::optional<int64_t> percent;
    bool unsupported;
  };
  const std::vector<Case> cases = {
      {{sim::HidppFeature::unifiedBattery}, 80, false},
      {{sim::HidppFeature::batteryStatus}, 80, false},
      // A directly attached device is searched no further than the level status: one that
      // reports its voltage only has no battery the session reads.
      {{sim::HidppFeature::batteryVoltage}, std::nullopt, true},
      {{}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto state = sim::SimHidppDeviceState::mouse();
    state.features = {sim::HidppFeature::root, sim::HidppFeature::featureSet};
    state.features.insert(state.features.end(), c.batteryFeatures.begin(), c.batteryFeatures.end());
    DirectRig rig(state);
    rig.session->start();
    rig.host.advance(5);
    ASSERT_EQ(rig.batteries.size(), 1u);
    EXPECT_EQ(rig.batteries[0].percent(), c.percent) << rig.batteries[0].description();
    EXPECT_EQ(rig.batteries[0].is<DeviceBatteryState::Unsupported>(), c.unsupported);
  }
}

TEST(HIDPPDirectSession, BatteryNotificationsAndRetries) {
  DirectRig rig;
  // Every battery read times out: attempts at 0.7 s, +2 s, +8 s, then readFailed.
  rig.peer.inject(sim::SimHidppFault::missing().on(kBatteryIndex).times(1000));
  rig.session->start();
  rig.host.advance(3);
  EXPECT_TRUE(rig.batteries.empty());
  // Not bound yet: a notification is ignored.
  rig.peer.sendBatteryChange();
  rig.host.advance(20);
  ASSERT_EQ(rig.batteries.size(), 1u);
  EXPECT_TRUE(rig.batteries[0].is<DeviceBatteryState::ReadFailed>());

  DirectRig bound;
  bound.session->start();
  bound.host.advance(3);
  bound.peer.state().batteryPercent = 42;
  bound.peer.state().chargingStatus = 1;
  bound.peer.sendBatteryChange();
  bound.host.advance(0.1);
  ASSERT_EQ(bound.batteries.size(), 2u);
  EXPECT_EQ(bound.batteries[1], DeviceBatteryState::available(42, true));
}

TEST(HIDPPDirectSession, SetAndAdjustDPI) {
  DirectRig rig;
  rig.session->start();
  rig.host.advance(5);
  rig.dpiStatuses.clear();

  std::vector<bool> results;
  rig.session->setHardwareDPI(800, [&](bool ok) { results.push_back(ok); });
  rig.host.advance(2);
  EXPECT_EQ(rig.peer.state().dpi, 800);
  // A value the device does not list is refused, as by a receiver's slot: nothing is written
  // (no neighbour either) and the write ends on a failure status.
  const size_t writesBefore = rig.device->writtenReports().size();
  rig.session->setHardwareDPI(1700, [&](bool ok) { results.push_back(ok); });
  rig.host.advance(2);
  EXPECT_EQ(rig.peer.state().dpi, 800);
  for (size_t i = writesBefore; i < rig.device->writtenReports().size(); ++i) {
    const auto& bytes = rig.device->writtenReports()[i].bytes;
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_NE(bytes[3] >> 4, 3) << "a set-DPI request was sent";
  }
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  ASSERT_EQ(rig.dpiStatuses.size(), 2u);
  EXPECT_EQ(rig.dpiStatuses[0].state()->currentDPI, 800);
  EXPECT_TRUE(rig.dpiStatuses[1].is<HardwareDPIStatus::ReadFailed>());

  struct Case {
    int64_t from;
    HardwareDPIAdjustment direction;
    DPIAdjustmentStep step;
    int64_t to;
  };
  const std::vector<Case> cases = {{800, HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi200, 1000},
                                   {1000, HardwareDPIAdjustment::decrease, DPIAdjustmentStep::dpi50, 800},
                                   {3200, HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi500, 3200}};
  for (const auto& c : cases) {
    rig.peer.state().dpi = c.from;
    rig.dpiStatuses.clear();
    std::optional<HardwareDPIState> completed;
    rig.session->adjustHardwareDPI(c.direction, c.step, [&](std::optional<HardwareDPIState> s) { completed = s; });
    rig.host.advance(2);
    ASSERT_TRUE(completed) << c.from;
    EXPECT_EQ(completed->currentDPI, c.to);
    EXPECT_EQ(rig.peer.state().dpi, c.to);
    ASSERT_FALSE(rig.dpiStatuses.empty());
    EXPECT_TRUE(rig.dpiStatuses.front().is<HardwareDPIStatus::Checking>());
    EXPECT_EQ(rig.dpiStatuses.back().state()->currentDPI, c.to);
  }

  // An adjustment that cannot read the DPI ends on a failure status, never on "checking".
  rig.peer.inject(sim::SimHidppFault::missing().on(8));
  rig.dpiStatuses.clear();
  bool called = false;
  std::optional<HardwareDPIState> completed;
  rig.session->adjustHardwareDPI(HardwareDPIAdjustment::increase, DPIAdjustmentStep::dpi50,
                                 [&](std::optional<HardwareDPIState> s) {
                                   called = true;
                                   completed = s;
                                 });
  rig.host.advance(3);
  EXPECT_TRUE(called);
  EXPECT_FALSE(completed);
  ASSERT_EQ(rig.dpiStatuses.size(), 2u);
  EXPECT_TRUE(rig.dpiStatuses[1].is<HardwareDPIStatus::RequestTimedOut>());
}

TEST(HIDPPDirectSession, DPIProbeRetriesAndReportsTheFailure) {
  DirectRig rig;
  rig.peer.inject(sim::SimHidppFault::missing().on(0, 0).times(1000));  // every lookup times out
  rig.session->start();
  rig.host.advance(30);
  ASSERT_FALSE(rig.dpiStatuses.empty());
  EXPECT_TRUE(rig.dpiStatuses.back().is<HardwareDPIStatus::RequestTimedOut>());

  // A device without 0x2201 is unsupported.
  auto state = sim::SimHidppDeviceState::mouse();
  state.features = {sim::HidppFeature::root, sim::HidppFeature::featureSet};
  DirectRig bare(state);
  bare.session->start();
  bare.host.advance(5);
  ASSERT_EQ(bare.dpiStatuses.size(), 2u);
  EXPECT_TRUE(bare.dpiStatuses[1].is<HardwareDPIStatus::Unsupported>());
}

// A host too busy to take the mouse's first replies in time (each comes after the deadline,
// still in order), then free again: the probes' retries read every feature at its own index. A
// late reply is never the answer of the next request to the same feature and function (every
// feature lookup is one: feature 0, function 0).
TEST(HIDPPDirectSession, RepliesAfterTheDeadlineAreNotTheNextRequestsAnswers) {
  for (const double late : {LogitechHIDPPMonitor::kReplyTimeout + 0.05, 2 * LogitechHIDPPMonitor::kReplyTimeout + 0.3}) {
    DirectRig rig;
    std::vector<HardwareWheelStatus> wheels;
    rig.session->onHardwareWheelStatus = [&](const HardwareWheelStatus& s) { wheels.push_back(s); };
    rig.peer.setLatency(late);
    rig.session->start();
    rig.host.advance(3.0);  // the first requests of the controls, battery, wheel and DPI probes
    ASSERT_TRUE(rig.host.log().contains("HID++ request timed out")) << late;
    rig.peer.setLatency(0.008);
    rig.host.advance(30);

    ASSERT_FALSE(rig.dpiStatuses.empty()) << late;
    const auto dpi = rig.dpiStatuses.back().state();
    ASSERT_TRUE(dpi) << late << " " << rig.dpiStatuses.back().value.index();
    EXPECT_EQ(dpi->currentDPI, 1600);
    EXPECT_EQ(dpi->supportedDPIs(), (std::vector<int64_t>{400, 800, 1000, 1600, 3200}));
    ASSERT_FALSE(wheels.empty()) << late;
    ASSERT_TRUE(wheels.back().state()) << late << " " << wheels.back().value.index();
    EXPECT_EQ(wheels.back().state()->threshold, 12);
    ASSERT_FALSE(rig.batteries.empty()) << late;
    EXPECT_EQ(rig.batteries.back().percent(), 80) << rig.batteries.back().description();
    // The DPI feature was asked for its list and value at its own index, 8.
    size_t dpiReads = 0;
    for (const auto& r : rig.peer.requests()) dpiReads += r.size() >= 4 && r[2] == 8 && (r[3] >> 4) == 2;
    EXPECT_GE(dpiReads, 1u) << late;
  }
}

TEST(HIDPPDirectSession, OpenFailureAndStopOfAnIdleSession) {
  DirectRig rig;
  rig.device->setOpenResult(platform::HidResult::notPermitted);
  rig.session->start();
  rig.host.advance(30);
  EXPECT_TRUE(rig.host.log().contains("IOHIDDeviceOpen failed"));

  DirectRig idle;
  bool done = false;
  idle.session->stop([&] { done = true; });
  EXPECT_TRUE(done);  // never started: at once

  // The owner lets go of a started session: it lives until its stop has finished.
  DirectRig owned;
  owned.session->start();
  owned.host.advance(5);
  std::weak_ptr<LogitechHIDPPMonitor> weak = owned.session;
  owned.session->stop();
  owned.session.reset();
  EXPECT_FALSE(weak.expired());
  owned.host.advance(2);
  EXPECT_TRUE(weak.expired());
}

TEST(HIDPPDirectSession, RefusedWritesReopenTheDeviceOnce) {
  DirectRig rig;
  rig.device->setWriteResult(platform::HidResult::notPermitted);
  rig.session->start();
  rig.host.advance(1.2);  // the wheel and DPI probes' first attempts were refused
  const int opens = rig.device->transportOpenCount();
  EXPECT_GE(opens, 2);
  rig.device->setWriteResult(platform::HidResult::success);
  rig.host.advance(3);
  ASSERT_FALSE(rig.dpiStatuses.empty());
  ASSERT_TRUE(rig.dpiStatuses.back().state());
  EXPECT_EQ(rig.dpiStatuses.back().state()->currentDPI, 1600);
}
