// The failure policy of each feature, for a mouse on its own interface and for the device behind
// a receiver's slot: each case runs against both sessions, which keep their own rules where they
// differ (the thumb wheel whose information cannot be read, the device without the controls
// feature, unreadable rows of the control table, the status probes' retries, a DPI set on a state
// that cannot be read, the battery's search and retries).
#include <gtest/gtest.h>

#include "tests/app/hidpp/HIDPPTestSupport.h"

using namespace corvane;
using hidpp_test::DirectRig;
using hidpp_test::mouseSlot;
using hidpp_test::ReceiverRig;
using Failure = LogitechReceiverHIDPPSession::Failure;

namespace failure_policy_tests {

constexpr uint8_t kControlsIndex = 4;    // 0x1B04 in the simulated mouse's table
constexpr uint8_t kSmartShiftIndex = 6;  // 0x2111
constexpr uint8_t kThumbWheelIndex = 7;  // 0x2150
constexpr uint8_t kDPIIndex = 8;         // 0x2201

// A receiver with the mouse in slot 1, its inventory done.
struct SlotRig : ReceiverRig {
  explicit SlotRig(sim::SimHidppReceiver::Slot slot = mouseSlot(), std::set<int> expected = {})
      : ReceiverRig(sim::SimHidppReceiver::Kind::unifying, std::move(expected)) {
    peer.pair(1, std::move(slot));
    session->onControlConfigurationAttempt = [this](uint8_t, const HIDLifecycleDiagnostic& d) { attempts.push_back(d); };
    session->onControlConfigurationFinished = [this](uint8_t) { ++finished; };
    session->onHorizontalWheelCapability = [this](const Session::HorizontalWheelCapability& c) { wheels.push_back(c); };
    session->onHorizontalWheel = [this](const Session::HorizontalWheelObservation& o) { rotations.push_back(o.direction); };
    session->onHardwareWheelStatus = [this](uint8_t, const HardwareWheelStatus& s) { wheelStatuses.push_back(s); };
    session->onHardwareDPIStatus = [this](uint8_t, const HardwareDPIStatus& s) { dpiStatuses.push_back(s); };
  }
  void start() {
    session->start();
    host.advance(5);
  }

  std::vector<HIDLifecycleDiagnostic> attempts;
  int finished = 0;
  std::vector<Session::HorizontalWheelCapability> wheels;
  std::vector<WheelInputDirection> rotations;
  std::vector<HardwareWheelStatus> wheelStatuses;
  std::vector<HardwareDPIStatus> dpiStatuses;
};

struct Attempt {
  bool discoverySucceeded;
  bool willRetry;
  bool operator==(const Attempt&) const = default;
};
std::vector<Attempt> attemptsOf(const std::vector<HIDLifecycleDiagnostic>& records) {
  std::vector<Attempt> out;
  for (const auto& r : records) out.push_back({r.discoverySucceeded.value_or(false), r.willRetry.value_or(false)});
  return out;
}


// The thumb wheel's information cannot be read. A direct device's wheel is still taken, its
// native reporting held, and its rotation read with rotation to the left as the positive
// direction (this mouse's is to the right). A receiver's slot reports the failure and takes no
// wheel: its reporting stays diverted and its rotation is not read, until a later call finds it.
TEST(HIDPPFailurePolicy, ThumbWheelWithoutItsInformation) {
  auto state = sim::SimHidppDeviceState::mouse();
  state.thumbWheelDiverted = true;
  {
    DirectRig rig(state);
    rig.peer.inject(sim::SimHidppFault::missing().on(kThumbWheelIndex, 0));
    std::vector<WheelInputDirection> steps;
    rig.session->onThumbWheelInput = [&](WheelInputDirection d) { steps.push_back(d); };
    rig.session->start();
    rig.session->setThumbWheelReporting(true, true);
    rig.host.advance(5);
    EXPECT_FALSE(rig.peer.state().thumbWheelDiverted);
    rig.peer.sendThumbWheelRotation(-8);
    rig.host.advance(0.1);
    EXPECT_EQ(steps, (std::vector<WheelInputDirection>{WheelInputDirection::horizontalLeft}));
  }
  {
    sim::SimHidppReceiver::Slot slot = mouseSlot();
    slot.device = state;
    SlotRig rig(slot);
    rig.peer.inject(sim::SimHidppFault::missing().on(kThumbWheelIndex, 0));
    rig.start();
    rig.session->configureHorizontalWheel(1);
    rig.session->setNativeThumbWheelReporting(1, true);
    rig.host.advance(3);
    EXPECT_EQ(rig.failures, (ReceiverRig::Failures{{Failure::requestTimeout, 1}}));
    EXPECT_TRUE(rig.wheels.empty());
    EXPECT_TRUE(rig.peer.slot(1)->device.thumbWheelDiverted);
    rig.peer.sendThumbWheelRotation(1, -8);
    rig.host.advance(0.1);
    EXPECT_TRUE(rig.rotations.empty());
    // Once the information is read, the wheel is taken with its own direction.
    rig.session->configureHorizontalWheel(1);
    rig.host.advance(3);
    ASSERT_EQ(rig.wheels.size(), 1u);
    EXPECT_EQ(rig.wheels[0].positiveDirection, WheelInputDirection::horizontalRight);
    EXPECT_FALSE(rig.peer.slot(1)->device.thumbWheelDiverted);
    rig.peer.sendThumbWheelRotation(1, -8);
    rig.host.advance(0.1);
    EXPECT_EQ(rig.rotations, (std::vector<WheelInputDirection>{WheelInputDirection::horizontalRight}));
  }
}

// A device without the controls feature. A receiver's slot is done after one attempt. A direct
// device is asked again while its owner expects buttons of it (up to four attempts), and is done
// at once when the owner expects none.
TEST(HIDPPFailurePolicy, NoControlsFeature) {
  auto state = sim::SimHidppDeviceState::mouse();
  std::erase(state.features, sim::HidppFeature::reprogrammableControls);
  {
    DirectRig rig(state, {17, 18});
    rig.session->start();
    rig.host.advance(10);
    EXPECT_EQ(attemptsOf(rig.attempts), (std::vector<Attempt>{{true, true}, {true, true}, {true, true}, {true, false}}));
    EXPECT_EQ(rig.finished, 1);
  }
  {
    DirectRig rig(state);
    rig.session->start();
    rig.host.advance(10);
    EXPECT_EQ(attemptsOf(rig.attempts), (std::vector<Attempt>{{true, false}}));
    EXPECT_EQ(rig.finished, 1);
  }
  {
    sim::SimHidppReceiver::Slot slot = mouseSlot();
    slot.device = state;
    SlotRig rig(slot, {17, 18});
    rig.start();
    rig.session->configureReprogrammableControls(1, false);
    rig.host.advance(10);
    EXPECT_EQ(attemptsOf(rig.attempts), (std::vector<Attempt>{{true, false}}));
    EXPECT_EQ(rig.finished, 1);
  }
}

// A control table with a row that could not be read. Behind a receiver that is no success: the
// attempt is tried again, although every expected button was found in the rows that were read. A
// direct device skips the row: with every expected button diverted it is done at once.
TEST(HIDPPFailurePolicy, AnUnreadableRowOfTheControlTable) {
  const auto firstRow = sim::SimHidppFault::missing().on(kControlsIndex, 1);  // row 0, once
  {
    DirectRig rig(sim::SimHidppDeviceState::mouse(), {17, 18});
    rig.peer.inject(firstRow);
    rig.session->start();
    rig.host.advance(10);
    EXPECT_EQ(attemptsOf(rig.attempts), (std::vector<Attempt>{{true, false}}));
    EXPECT_EQ(rig.finished, 1);
    ASSERT_EQ(rig.ready.size(), 1u);
    EXPECT_EQ(rig.ready[0].size(), 2u);
  }
  {
    SlotRig rig;
    rig.peer.inject(firstRow);
    rig.start();
    rig.session->configureReprogrammableControls(1, false);
    rig.host.advance(10);
    EXPECT_EQ(attemptsOf(rig.attempts), (std::vector<Attempt>{{false, true}, {true, false}}));
    EXPECT_EQ(rig.finished, 1);
  }
}

// A direct device's wheel status is read up to three times before a failure is shown; a
// receiver slot's probe reads once and shows what it read.
TEST(HIDPPFailurePolicy, StatusProbes) {
  struct Case {
    int missingReplies;
    bool directReady;
    bool slotReady;
  };
  for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, true, false}, Case{3, false, false}}) {
    const auto fault = sim::SimHidppFault::missing().on(kSmartShiftIndex, 1).times(c.missingReplies);
    {
      DirectRig rig;
      std::vector<HardwareWheelStatus> statuses;
      rig.session->onHardwareWheelStatus = [&](const HardwareWheelStatus& s) { statuses.push_back(s); };
      rig.peer.inject(fault);
      rig.session->start();
      rig.host.advance(10);
      ASSERT_EQ(statuses.size(), 2u) << c.missingReplies;
      EXPECT_EQ(statuses[1].state().has_value(), c.directReady) << c.missingReplies;
      if (!c.directReady) EXPECT_TRUE(statuses[1].is<HardwareWheelStatus::RequestTimedOut>());
    }
    {
      SlotRig rig;
      rig.start();
      rig.peer.inject(fault);
      rig.session->probeHardwareWheelStatus(1);
      rig.host.advance(10);
      ASSERT_EQ(rig.wheelStatuses.size(), 2u) << c.missingReplies;
      EXPECT_TRUE(rig.wheelStatuses[0].is<HardwareWheelStatus::Checking>());
      EXPECT_EQ(rig.wheelStatuses[1].state().has_value(), c.slotReady) << c.missingReplies;
      if (!c.slotReady) EXPECT_TRUE(rig.wheelStatuses[1].is<HardwareWheelStatus::RequestTimedOut>());
    }
  }
}

// Setting a DPI whose list cannot be read writes nothing. A direct device shows why at once; a
// receiver's slot reads its state again and shows that (here it reads, so the current state).
TEST(HIDPPFailurePolicy, SettingTheDPIWhenTheStateCannotBeRead) {
  const auto unreadable = sim::SimHidppFault::missing().on(kDPIIndex, 1);  // the list's first page, once
  {
    DirectRig rig;
    rig.session->start();
    rig.host.advance(5);
    rig.dpiStatuses.clear();
    rig.peer.inject(unreadable);
    std::optional<bool> result;
    rig.session->setHardwareDPI(800, [&](bool ok) { result = ok; });
    rig.host.advance(3);
    EXPECT_EQ(result, false);
    ASSERT_EQ(rig.dpiStatuses.size(), 1u);
    EXPECT_TRUE(rig.dpiStatuses[0].is<HardwareDPIStatus::RequestTimedOut>());
    EXPECT_EQ(rig.peer.state().dpi, 1600);
  }
  {
    SlotRig rig;
    rig.start();
    rig.peer.inject(unreadable);
    std::optional<bool> result;
    rig.session->setHardwareDPI(800, 1, [&](bool ok) { result = ok; });
    rig.host.advance(3);
    EXPECT_EQ(result, false);
    ASSERT_EQ(rig.dpiStatuses.size(), 2u);
    EXPECT_TRUE(rig.dpiStatuses[0].is<HardwareDPIStatus::Checking>());
    ASSERT_TRUE(rig.dpiStatuses[1].state());
    EXPECT_EQ(rig.dpiStatuses[1].state()->currentDPI, 1600);
    EXPECT_EQ(rig.peer.slot(1)->device.dpi, 1600);
  }
}

// A value the device does not list is not written: a direct device shows a failed read, a
// receiver's slot its status as it stands.
TEST(HIDPPFailurePolicy, SettingADPIThatIsNotListed) {
  {
    DirectRig rig;
    rig.session->start();
    rig.host.advance(5);
    rig.dpiStatuses.clear();
    std::optional<bool> result;
    rig.session->setHardwareDPI(900, [&](bool ok) { result = ok; });
    rig.host.advance(3);
    EXPECT_EQ(result, false);
    ASSERT_EQ(rig.dpiStatuses.size(), 1u);
    EXPECT_TRUE(rig.dpiStatuses[0].is<HardwareDPIStatus::ReadFailed>());
  }
  {
    SlotRig rig;
    rig.start();
    std::optional<bool> result;
    rig.session->setHardwareDPI(900, 1, [&](bool ok) { result = ok; });
    rig.host.advance(3);
    EXPECT_EQ(result, false);
    ASSERT_EQ(rig.dpiStatuses.size(), 2u);
    ASSERT_TRUE(rig.dpiStatuses[1].state());
    EXPECT_EQ(rig.dpiStatuses[1].state()->currentDPI, 1600);
    EXPECT_EQ(rig.peer.slot(1)->device.dpi, 1600);
  }
}

// A battery read that fails. A direct device tries again after 2 s and 8 s; a receiver's slot
// reports the failure once and reads again only at the next refresh.
TEST(HIDPPFailurePolicy, BatteryReadsThatFail) {
  constexpr uint8_t kBatteryIndex = 3;  // 0x1004
  const auto unanswered = sim::SimHidppFault::missing().on(kBatteryIndex, 1).times(2);  // the status, twice
  {
    DirectRig rig;
    rig.peer.inject(unanswered);
    rig.session->start();
    rig.host.advance(1);
    EXPECT_TRUE(rig.batteries.empty());
    rig.host.advance(15);
    ASSERT_EQ(rig.batteries.size(), 1u);
    EXPECT_EQ(rig.batteries[0].percent(), std::optional<int64_t>(80));
  }
  {
    SlotRig rig;
    rig.peer.inject(unanswered);
    rig.start();
    rig.host.advance(15);
    EXPECT_TRUE(rig.batteries.empty());
    EXPECT_EQ(rig.failures, (ReceiverRig::Failures{{Failure::malformedResponse, 1}}));
  }
}

// Battery features a direct device is not searched for: one with only the voltage feature has
// no battery to read, while behind a receiver the voltage is bound.
TEST(HIDPPFailurePolicy, TheVoltageFeatureIsForTheReceiversSlots) {
  auto state = sim::SimHidppDeviceState::mouse();
  std::replace(state.features.begin(), state.features.end(), uint16_t{sim::HidppFeature::unifiedBattery},
               uint16_t{sim::HidppFeature::batteryVoltage});
  {
    DirectRig rig(state);
    rig.session->start();
    rig.host.advance(5);
    ASSERT_EQ(rig.batteries.size(), 1u);
    EXPECT_EQ(rig.batteries[0], DeviceBatteryState::unsupported());
  }
  {
    sim::SimHidppReceiver::Slot slot = mouseSlot();
    slot.device = state;
    SlotRig rig(slot);
    rig.start();
    ASSERT_EQ(rig.batteries.size(), 1u);
    EXPECT_EQ(rig.batteries[0].featureID, 0x1001);
    EXPECT_TRUE(rig.failures.empty());
  }
}

}  // namespace failure_policy_tests
