#include <gtest/gtest.h>

#include "core/devices/DeviceActivityTracker.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/HIDWakeRecovery.h"

namespace corvane {
namespace {

using Phase = HIDControlRecovery::Phase;
using Bytes = std::vector<uint8_t>;

TEST(DeviceActivityTracker, SumsMovementWithinTheWindow) {
  DeviceActivityTracker t(10, 0.5);
  EXPECT_FALSE(t.recordMovement("a", 4, 0.0));
  EXPECT_FALSE(t.recordMovement("a", -4, 0.1));
  EXPECT_FALSE(t.recordMovement("b", 9, 0.1));  // devices are independent
  EXPECT_TRUE(t.recordMovement("a", 3, 0.2));   // 11
  EXPECT_FALSE(t.recordMovement("a", 5, 0.3));  // starts from 0

  DeviceActivityTracker pause(10, 0.5);
  EXPECT_FALSE(pause.recordMovement("a", 6, 0.0));
  EXPECT_FALSE(pause.recordMovement("a", 6, 0.625));  // pause of more than the window resets first
  EXPECT_TRUE(pause.recordMovement("a", 6, 0.875));

  DeviceActivityTracker exact(10, 0.5);
  EXPECT_FALSE(exact.recordMovement("a", 6, 0.0));
  EXPECT_TRUE(exact.recordMovement("a", 6, 0.5));  // a pause of exactly the window keeps the sum

  DeviceActivityTracker zero(10, 0.5);
  EXPECT_FALSE(zero.recordMovement("a", 6, 0.0));
  EXPECT_FALSE(zero.recordMovement("a", 0, 0.375));  // does not refresh the time
  EXPECT_FALSE(zero.recordMovement("a", 6, 0.625));  // 0.625 after the last real movement: reset
}

TEST(DeviceActivityTracker, ClampsSettingsAndExplicitActivityResets) {
  DeviceActivityTracker every(-3, 1.0);
  EXPECT_TRUE(every.recordMovement("a", 1, 0.0));
  EXPECT_TRUE(every.recordMovement("a", -1, 0.0));

  DeviceActivityTracker negativeWindow(10, -1.0);
  EXPECT_FALSE(negativeWindow.recordMovement("a", 6, 0.0));
  EXPECT_FALSE(negativeWindow.recordMovement("a", 6, 0.25));
  EXPECT_EQ(DeviceActivityTracker(10, std::nan("")), DeviceActivityTracker(10, 0.0));

  DeviceActivityTracker t(10, 0.5);
  t.recordExplicitActivity("never");
  EXPECT_FALSE(t.recordMovement("a", 6, 0.0));
  t.recordExplicitActivity("a");
  EXPECT_FALSE(t.recordMovement("a", 6, 0.1));
  EXPECT_TRUE(t.recordMovement("a", 4, 0.2));
  EXPECT_TRUE(t.recordMovement("a", INT64_MIN, 0.3));  // magnitude saturates
}

TEST(HIDControlRecovery, RetryLadder) {
  HIDControlRecovery r({6, 7});
  std::vector<double> delays;
  while (auto d = r.nextRetryDelay()) delays.push_back(*d);
  EXPECT_EQ(delays, (std::vector<double>{0.5, 1.0, 2.0, 4.0, 8.0}));
  EXPECT_EQ(r.retryCount(), 5);

  for (auto setUp : {+[](HIDControlRecovery& x) { x.beginConfiguration(); },
                     +[](HIDControlRecovery& x) {
                       x.observe(true, {}, {6, 7});
                       x.finishConfiguration();
                     },
                     +[](HIDControlRecovery& x) { x.cancel(); }}) {
    HIDControlRecovery other({6, 7});
    setUp(other);
    EXPECT_EQ(other.nextRetryDelay(), std::nullopt);
    EXPECT_EQ(other.retryCount(), 0);
  }
}

TEST(HIDControlRecovery, FinishingDecidesReadyOrIncomplete) {
  HIDControlRecovery empty;
  empty.beginConfiguration();
  empty.observe(true, {}, {});
  empty.finishConfiguration();
  EXPECT_EQ(empty.phase(), Phase::ready);
  EXPECT_FALSE(empty.requiresButtonObservation());

  HIDControlRecovery failed({6});
  failed.beginConfiguration();
  failed.observe(false, {6}, {6});
  failed.finishConfiguration();
  EXPECT_EQ(failed.phase(), Phase::incomplete);

  HIDControlRecovery growing({6});
  growing.nextRetryDelay();
  growing.beginConfiguration();
  growing.observe(true, {7}, {7});
  EXPECT_EQ(growing.expectedButtons(), (std::set<int64_t>{6, 7}));
  growing.finishConfiguration();
  EXPECT_EQ(growing.phase(), Phase::incomplete);  // 6 still expected
  EXPECT_EQ(growing.retryCount(), 1);
  growing.beginConfiguration();
  EXPECT_TRUE(growing.configuredButtons().empty());
  growing.observe(true, {}, {6, 7, 8});
  growing.finishConfiguration();
  EXPECT_EQ(growing.phase(), Phase::ready);
  EXPECT_EQ(growing.retryCount(), 0);
  EXPECT_TRUE(growing.requiresButtonObservation());
  growing.waitForDevice();
  EXPECT_EQ(growing.phase(), Phase::waitingForDevice);
  EXPECT_FALSE(growing.discoverySucceeded());
}

TEST(HIDControlRecovery, ActivityCooldownIsInclusive) {
  HIDControlRecovery r({6});
  EXPECT_TRUE(r.acceptActivity(100.0, false));  // no previous attempt
  EXPECT_EQ(r.lastAttemptTime(), 100.0);
  r.markAttempt(200.0);
  EXPECT_FALSE(r.acceptActivity(209.99, false));
  r.nextRetryDelay();
  EXPECT_TRUE(r.acceptActivity(210.0, false));
  EXPECT_EQ(r.retryCount(), 0);

  HIDControlRecovery ready;
  ready.observe(true, {}, {});
  ready.finishConfiguration();
  EXPECT_FALSE(ready.acceptActivity(50.0, false));
  EXPECT_TRUE(ready.acceptActivity(50.0, true));
  EXPECT_EQ(ready.phase(), Phase::ready);

  HIDControlRecovery configuring;
  configuring.beginConfiguration();
  EXPECT_FALSE(configuring.acceptActivity(50.0, true));
}

TEST(HIDControlRecovery, CancelledIsFinalExceptForMarkAttempt) {
  HIDControlRecovery r({6});
  r.cancel();
  const HIDControlRecovery before = r;
  r.beginConfiguration();
  r.observe(true, {7}, {6, 7});
  r.finishConfiguration();
  r.waitForDevice();
  EXPECT_FALSE(r.acceptActivity(1000.0, true));
  EXPECT_EQ(r, before);
  EXPECT_FALSE(r.requiresButtonObservation());
  r.markAttempt(5.0);
  EXPECT_EQ(r.lastAttemptTime(), 5.0);
  EXPECT_EQ(enumFromRaw<Phase>("cancelled"), Phase::cancelled);
  EXPECT_EQ(enumFromRaw<Phase>("done"), std::nullopt);
}

TEST(LogitechControlConfigurationPolicy, ShouldRetry) {
  using LogitechControlConfigurationPolicy::shouldRetry;
  EXPECT_TRUE(shouldRetry(3, true, {6, 7}, {6}));
  EXPECT_TRUE(shouldRetry(1, false, {}, {}));
  EXPECT_FALSE(shouldRetry(2, true, {6}, {6, 7}));
  for (int attempt : {4, 5, 0, -1}) EXPECT_FALSE(shouldRetry(attempt, false, {6}, {})) << attempt;
}

TEST(LogitechControlConfigurationPolicy, GestureFallback) {
  using LogitechControlConfigurationPolicy::GestureFallbackSubject;
  using LogitechControlConfigurationPolicy::isGestureFallback;
  const GestureFallbackSubject base{0x046D, "USB", std::nullopt, {1, 2, 3}};
  EXPECT_TRUE(isGestureFallback(6, base, true));
  auto with = [&](auto change) {
    GestureFallbackSubject s = base;
    change(s);
    return s;
  };
  for (const char* transport : {"usb", "Bluetooth Low Energy", "bluetooth", "BLUETOOTH"}) {
    EXPECT_TRUE(isGestureFallback(6, with([&](auto& s) { s.transport = transport; }), true)) << transport;
  }
  for (const char* transport : {"USB-C", "", " usb", "SPI"}) {
    EXPECT_FALSE(isGestureFallback(6, with([&](auto& s) { s.transport = transport; }), true)) << transport;
  }
  EXPECT_FALSE(isGestureFallback(7, base, true));
  EXPECT_FALSE(isGestureFallback(6, base, false));
  EXPECT_FALSE(isGestureFallback(6, with([](auto& s) { s.vendorID.reset(); }), true));
  EXPECT_FALSE(isGestureFallback(6, with([](auto& s) { s.vendorID = 0x046E; }), true));
  EXPECT_FALSE(isGestureFallback(6, with([](auto& s) { s.buttonUsages = {6}; }), true));
  EXPECT_TRUE(isGestureFallback(
      6, with([](auto& s) { s.specialButtonKeys = std::map<int64_t, std::string>{{17, "button.gesture"}}; }), false));
  EXPECT_FALSE(isGestureFallback(
      6, with([](auto& s) { s.specialButtonKeys = std::map<int64_t, std::string>{{16, "button.gesture"}}; }), false));
}

TEST(ReceiverPointingAssociation, OnlyASingleVerifiedPointingDeviceAssociates) {
  using C = ReceiverPointingAssociation::Candidate;
  using A = ReceiverPointingAssociation;
  struct Case {
    std::vector<C> candidates;
    A expected;
  };
  for (const auto& c : std::vector<Case>{
           {{}, A::waitingForDevice()},
           {{C{1, 1, true, true}, C{2, 2, true, std::nullopt}}, A::associated(2)},  // keyboard and mouse
           {{C{1, 2, true, true}, C{2, 8, true, true}}, A::ambiguous()},
           {{C{1, 2, false, true}, C{2, 9, true, false}}, A::waitingForDevice()},  // unverified, offline
           {{C{3, std::nullopt, true, true}}, A::waitingForDevice()},                // no type counts as 0
           {{C{4, 9, true, true}}, A::associated(4)},
       }) {
    auto got = A::fromCandidates(c.candidates);
    EXPECT_EQ(got, c.expected) << got.diagnosticState();
  }
  EXPECT_EQ(A::associated(3).slot(), 3);
  EXPECT_EQ(A::ambiguous().slot(), std::nullopt);
  EXPECT_EQ(A::associated(3).diagnosticState(), "associated");
  EXPECT_EQ(A::waitingForDevice().diagnosticState(), "waitingForDevice");
  EXPECT_EQ(A::ambiguous().diagnosticState(), "ambiguous");
}

TEST(HIDBluetoothCollectionAliases, RemovingOneRemovesItsServiceSiblings) {
  HIDBluetoothCollectionAliases a;
  a.insert(1, 100);
  a.insert(2, 100);
  a.insert(3, 100);
  a.insert(4, 200);
  EXPECT_EQ(a.remove(9), std::set<uintptr_t>{9});
  EXPECT_EQ(a.remove(2), (std::set<uintptr_t>{1, 2, 3}));
  EXPECT_EQ(a.serviceID(1), std::nullopt);
  EXPECT_EQ(a.serviceID(4), 200u);
  a.insert(4, 300);
  EXPECT_EQ(a.serviceID(4), 300u);
}

TEST(HIDInputReportLifecycle, StartStopAndAcceptance) {
  HIDInputReportLifecycle l;
  EXPECT_FALSE(l.acceptsReport(20));
  EXPECT_FALSE(l.stop());
  EXPECT_TRUE(l.start());
  EXPECT_FALSE(l.start());
  EXPECT_TRUE(l.acceptsReport(1));
  EXPECT_FALSE(l.acceptsReport(0));
  EXPECT_TRUE(l.stop());
  EXPECT_FALSE(l.acceptsReport(20));
}

TEST(HIDWakeRecovery, GenerationsAndRecoveringSet) {
  HIDWakeRecovery w;
  EXPECT_EQ(w.generation(), 0u);
  w.trackDevice("idle");
  EXPECT_EQ(w.recoveringDeviceCount(), 0u);
  w.beginConfiguration("cfg");
  EXPECT_EQ(w.recoveringDeviceCount(), 1u);

  w.prepareForSleep({"a"});
  EXPECT_EQ(w.generation(), 1u);
  EXPECT_FALSE(w.isCurrent(1));  // sleeping
  w.trackDevice("b");
  EXPECT_EQ(w.beginWake({"c"}), 2u);
  EXPECT_TRUE(w.isCurrent(2));
  EXPECT_FALSE(w.isCurrent(1));
  EXPECT_EQ(w.recoveringDeviceCount(), 4u);
  for (const char* d : {"a", "b", "c", "cfg"}) w.finish(d);
  EXPECT_EQ(w.recoveringDeviceCount(), 0u);
  EXPECT_TRUE(w.isRecovering());
  w.trackDevice("d");
  w.finishAll();
  EXPECT_FALSE(w.isRecovering());
  EXPECT_EQ(w.recoveringDeviceCount(), 0u);
  EXPECT_EQ(w.generation(), 2u);
  w.prepareForSleep({});
  w.cancel();
  EXPECT_EQ(w.generation(), 4u);
  EXPECT_FALSE(w.isSleeping());
  EXPECT_TRUE(w.isCurrent(4));
}

TEST(HIDWakeRecovery, DefersOnlyNewExtraButtonsOfRecoveringDevices) {
  HIDWakeRecovery w;
  w.beginWake({"d"});
  EXPECT_TRUE(w.defersButtonDiscovery("d", 6, {1, 2}));
  EXPECT_FALSE(w.defersButtonDiscovery("d", 5, {}));
  EXPECT_FALSE(w.defersButtonDiscovery("d", 6, {6}));
  EXPECT_FALSE(w.defersButtonDiscovery("other", 6, {}));
  EXPECT_TRUE(HIDWakeRecovery::shouldRestartDirectMonitor(1133, "Bluetooth Low Energy"));
  EXPECT_FALSE(HIDWakeRecovery::shouldRestartDirectMonitor(1133, "USB"));
  EXPECT_FALSE(HIDWakeRecovery::shouldRestartDirectMonitor(std::nullopt, "Bluetooth"));
}

TEST(HIDPPReconfiguration, RecognisesTheStatusBroadcastRequest) {
  using HIDPPReconfiguration::isRequested;
  const auto direct = LogitechHIDPPAddress::direct();
  const auto slot2 = LogitechHIDPPAddress::receiverSlot(2);
  const auto receiver = LogitechHIDPPAddress::receiver();
  struct Case {
    const char* name;
    Bytes report;
    LogitechHIDPPAddress address;
    uint8_t featureIndex;
    bool expected;
  };
  for (const auto& c : std::vector<Case>{
           {"long, direct 0xFF", {0x11, 0xFF, 0x05, 0x00, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, direct, 5, true},
           {"short, direct 0x00", {0x10, 0x00, 0x05, 0x00, 0x00, 0x01, 0x02}, direct, 5, true},
           {"slot 2", {0x10, 0x02, 0x05, 0x00, 0x00, 0x01, 0x00}, slot2, 5, true},
           {"other slot", {0x10, 0x03, 0x05, 0x00, 0x00, 0x01, 0x00}, slot2, 5, false},
           {"receiver 0xFF", {0x10, 0xFF, 0x05, 0x00, 0x00, 0x01, 0x00}, receiver, 5, true},
           {"receiver 0x00", {0x10, 0x00, 0x05, 0x00, 0x00, 0x01, 0x00}, receiver, 5, false},
           {"6 bytes", {0x10, 0xFF, 0x05, 0x00, 0x00, 0x01}, direct, 5, false},
           {"feature index 0", {0x10, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00}, direct, 0, false},
           {"other feature", {0x10, 0xFF, 0x06, 0x00, 0x00, 0x01, 0x00}, direct, 5, false},
           {"reply with software id", {0x10, 0xFF, 0x05, 0x01, 0x00, 0x01, 0x00}, direct, 5, false},
           {"request field 0", {0x10, 0xFF, 0x05, 0x00, 0x01, 0x00, 0x00}, direct, 5, false},
           {"not HID++", {0x20, 0xFF, 0x05, 0x00, 0x00, 0x01, 0x00}, direct, 5, false},
       }) {
    EXPECT_EQ(isRequested(c.report, c.address, c.featureIndex), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace corvane
