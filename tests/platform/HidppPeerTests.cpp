// The simulated HID++ peers, exchanged with as a session does: the request goes out from a
// serial queue, which then waits on a semaphore for the reply that the main queue delivers.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/devices/DeviceBatteryParser.h"
#include "core/devices/LogitechHIDPP.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {
namespace {

using platform::HidReportType;
using platform::HidResult;
using Bytes = std::vector<uint8_t>;
namespace F = SimHidFixtures;

Bytes longRequest(uint8_t index, uint8_t feature, uint8_t function, Bytes params = {}) {
  Bytes r(20, 0);
  r[0] = 0x11;
  r[1] = index;
  r[2] = feature;
  r[3] = static_cast<uint8_t>((function << 4) | 0x08);
  for (size_t i = 0; i < params.size() && i < 16; ++i) r[4 + i] = params[i];
  return r;
}

// A minimal request channel: one outstanding request, replies matched by device index,
// feature index and function byte (or an error reply naming them).
struct HidppClient {
  SimulatedHost& host;
  std::shared_ptr<platform::HidDevice> device;
  std::shared_ptr<platform::DispatchQueue> queue = host.dispatch().makeSerialQueue("app.corvane.hidpp");
  std::optional<Bytes> pendingRequest;
  std::optional<Bytes> reply;
  double replyUptime = 0;
  std::shared_ptr<platform::Semaphore> semaphore;
  std::vector<Bytes> unmatched;
  Subscription token;

  HidppClient(SimulatedHost& h, std::shared_ptr<platform::HidDevice> d) : host(h), device(std::move(d)) {
    EXPECT_EQ(device->open(), HidResult::success);
    token = device->registerInputReportCallback([this](const platform::HidInputReport& r) {
      if (pendingRequest && matches(*pendingRequest, r.bytes)) {
        reply = r.bytes;
        replyUptime = host.clock().uptime();
        pendingRequest.reset();
        semaphore->signal();
        return;
      }
      unmatched.push_back(r.bytes);
    });
  }

  static bool matches(const Bytes& request, const Bytes& r) {
    if (r.size() < 4 || (r[0] != 0x10 && r[0] != 0x11)) return false;
    const bool indexOK = request[1] == 0xFF ? (r[1] == 0xFF || r[1] == 0x00) : r[1] == request[1];
    if (!indexOK) return false;
    if (request[0] == 0x10) return (r[2] == request[2] && r[3] == request[3]) || (r[2] == 0x8F && r.size() >= 5 && r[3] == request[2]);
    return (r[2] == request[2] && r[3] == request[3]) || (r[2] == 0xFF && r.size() >= 6 && r[3] == request[2] && r[4] == request[3]);
  }

  // On the serial queue; the outcome lands in `outcome` (none: timed out or not sent).
  void send(Bytes request, std::optional<Bytes>& outcome, double timeout = 1.2) {
    queue->async([this, request, &outcome, timeout] {
      semaphore = host.dispatch().makeSemaphore(0);
      pendingRequest = request;
      reply.reset();
      if (device->setReport(HidReportType::output, request[0], request) != HidResult::success) {
        pendingRequest.reset();
        outcome.reset();
        return;
      }
      EXPECT_FALSE(reply) << "a reply arrived inside setReport";
      semaphore->wait(timeout);
      pendingRequest.reset();
      outcome = reply;
    });
  }

  std::optional<Bytes> exchange(Bytes request, double timeout = 1.2) {
    std::optional<Bytes> outcome;
    send(std::move(request), outcome, timeout);
    host.advance(timeout + 0.1);
    return outcome;
  }
};

struct HidppDirectTest : ::testing::Test {
  SimulatedHost host;
  std::shared_ptr<SimHidDevice> mouse = host.hid().plug(F::bluetoothMouse());
  SimHidppDirectDevice peer{mouse};
  HidppClient client{host, mouse};
};

TEST_F(HidppDirectTest, AnswersFeatureLookupsAndFunctionsFromItsTable) {
  struct Case {
    Bytes request;
    Bytes payloadStart;
  };
  const std::vector<Case> cases = {
      {longRequest(0xFF, 0, 0, {0x22, 0x01}), {8, 0, 0}},  // getFeature(0x2201)
      {longRequest(0xFF, 0, 0, {0x1B, 0x04}), {4}},
      {longRequest(0xFF, 0, 0, {0x1E, 0x00}), {0}},        // absent
      {longRequest(0xFF, 0, 1, {0, 0, 0x5A}), {4, 5, 0x5A}},  // ping
      {longRequest(0xFF, 1, 0), {8}},                        // feature count
      {longRequest(0xFF, 1, 1, {6}), {0x21, 0x11}},
      {longRequest(0xFF, 2, 0), {14}},                       // name length
      {longRequest(0xFF, 2, 1, {9}), {'M', 'o', 'u', 's', 'e', 0}},
      {longRequest(0xFF, 3, 1), {80, 8, 0, 0}},              // unified battery
      {longRequest(0xFF, 4, 1, {3}), {0x00, 0xC3, 0x00, 0xA9, 0x31}},
      {longRequest(0xFF, 6, 1), {2, 12}},                    // SmartShift status
      {longRequest(0xFF, 8, 2, {0}), {0, 0x06, 0x40, 0x03, 0xE8}},
      {longRequest(0xFF, 9, 0), {0xFF, 0x09, 0x08, 0x06}},   // no feature 9: error
      {longRequest(0xFF, 8, 5), {0xFF, 0x08, 0x58, 0x07}},   // no function 5
  };
  for (const auto& c : cases) {
    auto reply = client.exchange(c.request);
    ASSERT_TRUE(reply) << int(c.request[2]) << "/" << int(c.request[3]);
    if (c.payloadStart[0] == 0xFF) {
      EXPECT_EQ(Bytes(reply->begin() + 2, reply->begin() + 6), c.payloadStart);
    } else {
      EXPECT_EQ(Bytes(reply->begin() + 4, reply->begin() + 4 + c.payloadStart.size()), c.payloadStart);
    }
  }
  EXPECT_EQ(peer.requests().size(), cases.size());
}

TEST_F(HidppDirectTest, WritesChangeTheDeviceState) {
  auto set = client.exchange(longRequest(0xFF, 8, 3, {0, 0x0C, 0x80}));  // 3200 DPI
  ASSERT_TRUE(set);
  EXPECT_EQ(peer.state().dpi, 3200);
  auto refused = client.exchange(longRequest(0xFF, 8, 3, {0, 0x0C, 0x81}));
  EXPECT_EQ((*refused)[2], 0xFF);
  EXPECT_EQ((*refused)[5], 0x02);
  EXPECT_EQ(peer.state().dpi, 3200);

  client.exchange(longRequest(0xFF, 4, 3, {0x00, 0xC3, 0x03}));  // divert, valid bit set
  auto reporting = client.exchange(longRequest(0xFF, 4, 2, {0x00, 0xC3}));
  EXPECT_EQ(LogitechReprogrammableControlsParser::reportingFlags(std::span(*reporting).subspan(4), 0x00C3), 1);

  client.exchange(longRequest(0xFF, 6, 2, {1, 255, 0}));  // free spin, SmartShift off
  EXPECT_EQ(peer.state().wheelMode, 1);
  EXPECT_EQ(peer.state().smartShiftThreshold, 255);

  client.exchange(longRequest(0xFF, 7, 2, LogitechThumbWheelReporting{true, true}.parameters()));
  auto status = client.exchange(longRequest(0xFF, 7, 1));
  EXPECT_EQ(LogitechThumbWheelReporting::fromPayload(std::span(*status).subspan(4)), (LogitechThumbWheelReporting{true, true}));
}

TEST(HidppOlderDeviceTest, OriginalSmartShiftAndTheOlderBatteryFeatures) {
  SimulatedHost host;
  auto mouse = host.hid().plug(F::bluetoothMouse());
  SimHidppDeviceState state;
  state.features = {HidppFeature::root, HidppFeature::featureSet, HidppFeature::batteryStatus,
                    HidppFeature::batteryVoltage, HidppFeature::smartShift};
  state.batteryStatus1000 = 1;
  SimHidppDirectDevice peer(mouse, state);
  HidppClient client(host, mouse);
  auto payload = [&](Bytes request) {
    auto reply = client.exchange(std::move(request));
    return reply ? Bytes(reply->begin() + 4, reply->end()) : Bytes{};
  };
  EXPECT_EQ(payload(longRequest(0xFF, 0, 0, {0x22, 0x01}))[0], 0);  // no adjustable DPI
  EXPECT_EQ(DeviceBatteryParser::hidpp1000(payload(longRequest(0xFF, 2, 0))), DeviceBatteryState::available(80, true));
  EXPECT_EQ(DeviceBatteryParser::hidpp1001(payload(longRequest(0xFF, 3, 0))), DeviceBatteryState::available(57, false));
  EXPECT_EQ(payload(longRequest(0xFF, 4, 0))[2], 12);  // default threshold in byte 2
  payload(longRequest(0xFF, 4, 1, {1, 30}));
  EXPECT_EQ(peer.state().wheelMode, 1);
  EXPECT_EQ(peer.state().smartShiftThreshold, 30);
  ASSERT_TRUE(peer.sendBatteryChange());
  host.runDue();
  ASSERT_FALSE(client.unmatched.empty());
  EXPECT_EQ(client.unmatched.back()[2], 2);  // a 0x1000 notification from its index
}

TEST_F(HidppDirectTest, RepliesArriveFromTheMainQueueAfterTheLatency) {
  peer.setLatency(0.05);
  const double start = host.clock().uptime();
  auto outcome = client.exchange(longRequest(0xFF, 0, 0, {0x22, 0x01}));  // none inside setReport: see send()
  ASSERT_TRUE(outcome);
  EXPECT_EQ((*outcome)[4], 8);
  EXPECT_DOUBLE_EQ(client.replyUptime, start + 0.05);
  // Written from the main queue, the reply could not arrive before the main queue runs again:
  // a caller that waits on the main thread sees a time-out.
  std::optional<Bytes> blocked = Bytes{};
  host.dispatch().mainQueue().async([&] {
    client.device->setReport(HidReportType::output, 0x11, longRequest(0xFF, 0, 0, {0x22, 0x01}));
    client.pendingRequest = longRequest(0xFF, 0, 0, {0x22, 0x01});
    client.semaphore = host.dispatch().makeSemaphore(0);
    if (!client.semaphore->wait(1.2)) blocked.reset();
  });
  host.advance(1.3);
  EXPECT_FALSE(blocked);
}

TEST_F(HidppDirectTest, InjectedFaults) {
  struct Case {
    std::string name;
    SimHidppFault fault;
    bool answered;
    uint8_t errorCode;  // 0: a normal reply
    size_t strays;
  };
  const std::vector<Case> cases = {
      {"missing", SimHidppFault::missing(), false, 0, 0},
      {"error", SimHidppFault::error(0x08), true, 0x08, 0},
      {"other software id", SimHidppFault::otherSoftwareID(), true, 0, 1},
      {"late past the wait", SimHidppFault::late(1.5), false, 0, 1},
      {"late within the wait", SimHidppFault::late(1.0), true, 0, 0},
      {"other request", SimHidppFault::missing().on(3), true, 0, 0},
  };
  for (const auto& c : cases) {
    client.unmatched.clear();
    peer.inject(c.fault);
    const double start = host.clock().uptime();
    auto reply = client.exchange(longRequest(0xFF, 6, 1));
    host.advance(1.0);  // let stragglers in
    EXPECT_EQ(reply.has_value(), c.answered) << c.name;
    if (reply && c.errorCode) {
      EXPECT_EQ(Bytes(reply->begin(), reply->begin() + 6), (Bytes{0x11, 0xFF, 0xFF, 0x06, 0x18, c.errorCode})) << c.name;
    } else if (reply) {
      EXPECT_EQ((*reply)[3], 0x18) << c.name;
    }
    EXPECT_EQ(client.unmatched.size(), c.strays) << c.name;
    if (c.strays && c.fault.kind == SimHidppFault::Kind::otherSoftwareID) {
      EXPECT_EQ(client.unmatched[0][3], 0x11);
    }
    EXPECT_GT(host.clock().uptime(), start);
  }
}

TEST_F(HidppDirectTest, LateReplyAfterANewerRequestIsNotTakenForIt) {
  peer.inject(SimHidppFault::late(2.0).on(0));
  std::optional<Bytes> first;
  std::optional<Bytes> second;
  const double start = host.clock().uptime();
  client.send(longRequest(0xFF, 0, 0, {0x22, 0x01}), first);
  client.send(longRequest(0xFF, 0, 0, {0x1B, 0x04}), second);  // queued behind the first
  host.advance(1.25);
  EXPECT_FALSE(first);  // timed out at start + 1.2
  ASSERT_TRUE(second);
  EXPECT_EQ((*second)[4], 4);  // its own answer, not the late one (index 8)
  EXPECT_TRUE(client.unmatched.empty());
  host.dispatch().advanceTo(start + 2.0);
  ASSERT_EQ(client.unmatched.size(), 1u);
  EXPECT_EQ(client.unmatched[0][4], 8);
}

TEST_F(HidppDirectTest, NotificationBetweenRequestAndReply) {
  peer.setLatency(0.05);
  std::optional<Bytes> outcome;
  client.send(longRequest(0xFF, 4, 0), outcome);
  ASSERT_TRUE(peer.sendDivertedButtons({0x00C3}, 0.02));
  ASSERT_TRUE(peer.sendThumbWheelRotation(-8, 0.03));
  ASSERT_TRUE(peer.sendBatteryChange(0.04));
  ASSERT_TRUE(peer.sendReconfigurationRequest(0.045));
  host.advance(0.1);
  ASSERT_TRUE(outcome);
  EXPECT_EQ((*outcome)[4], 5);
  ASSERT_EQ(client.unmatched.size(), 4u);
  EXPECT_EQ(LogitechReprogrammableControlsParser::pressedControlIDs(std::span(client.unmatched[0]).subspan(4)),
            (std::set<uint16_t>{0x00C3}));
  EXPECT_EQ(LogitechHIDPPHorizontalWheelParser::direction(std::span(client.unmatched[1]).subspan(4),
                                                          WheelInputDirection::horizontalLeft),
            WheelInputDirection::horizontalLeft);
  EXPECT_EQ(DeviceBatteryParser::hidpp1004(Bytes{0x0F, 0x02}, std::span(client.unmatched[2]).subspan(4)),
            DeviceBatteryState::available(80, false));
  EXPECT_EQ(client.unmatched[3][2], 5);  // wireless device status index
  EXPECT_EQ(client.unmatched[3][5], 1);
}

TEST_F(HidppDirectTest, DeviceGoneMidRequest) {
  auto manager = host.hid().makeManager();
  std::vector<std::string> removed;
  manager->setDeviceRemovalCallback([&](std::shared_ptr<platform::HidDevice>) { removed.push_back("gone"); });
  ASSERT_EQ(manager->open(), HidResult::success);
  host.runDue();
  peer.inject(SimHidppFault::unplug());
  auto reply = client.exchange(longRequest(0xFF, 0, 0, {0x22, 0x01}));
  EXPECT_FALSE(reply);
  EXPECT_FALSE(mouse->isAttached());
  EXPECT_EQ(removed, (std::vector<std::string>{"gone"}));
  EXPECT_EQ(mouse->setReport(HidReportType::output, 0x11, longRequest(0xFF, 0, 0)), HidResult::noDevice);
}

struct HidppReceiverTest : ::testing::TestWithParam<SimHidppReceiver::Kind> {
  SimulatedHost host;
  std::vector<std::shared_ptr<SimHidDevice>> interfaces = host.hid().plug(F::compositeReceiver(
      GetParam() == SimHidppReceiver::Kind::bolt ? F::ReceiverKind::bolt : F::ReceiverKind::unifying));
  SimHidppReceiver receiver{interfaces[2], GetParam()};
  HidppClient client{host, interfaces[2]};

  void SetUp() override {
    receiver.pair(1, {});
    SimHidppReceiver::Slot keyboard;
    keyboard.kind = 1;
    keyboard.wirelessProductID = 0x4075;
    keyboard.online = false;
    keyboard.device.name = "Keyboard K3";
    receiver.pair(3, keyboard);
  }
  bool bolt() const { return GetParam() == SimHidppReceiver::Kind::bolt; }
  std::optional<Bytes> readB5(uint8_t sub, uint8_t p0 = 0) { return client.exchange({0x10, 0xFF, 0x83, 0xB5, sub, p0, 0}, 0.75); }
};

TEST_P(HidppReceiverTest, RegisterMapOfPairedSlots) {
  auto state = client.exchange({0x10, 0xFF, 0x81, 0x02, 0, 0, 0}, 0.75);
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)[5], 1);  // one device online

  using namespace LogitechReceiverInventoryParser;
  auto first = readB5(0x20);
  ASSERT_TRUE(first);
  if (bolt()) {
    EXPECT_EQ(Bytes(first->begin(), first->begin() + 6), (Bytes{0x10, 0xFF, 0x8F, 0x83, 0xB5, 0x0B}));
    auto slot1 = readB5(0x51);
    EXPECT_EQ(boltPairingStatus(std::span(*slot1).subspan(4)), PairingStatus::paired({0x4082, 2, true}));
    auto slot2 = readB5(0x52);
    EXPECT_EQ(boltPairingStatus(std::span(*slot2).subspan(4)), PairingStatus::empty());
    auto slot3 = readB5(0x53);
    EXPECT_EQ(boltPairingStatus(std::span(*slot3).subspan(4)), PairingStatus::paired({0x4075, 1, false}));
    auto name = readB5(0x63, 0x01);
    EXPECT_EQ(boltReceiverName(std::span(*name).subspan(4)), "Keyboard K3");
  } else {
    EXPECT_EQ(pairingStatus(std::span(*first).subspan(4)), PairingStatus::paired({0x4082, 2, std::nullopt}));
    const Bytes empty = readB5(0x21).value_or(Bytes{});
    const Bytes serial = readB5(0x30).value_or(Bytes{});
    const Bytes name = readB5(0x42).value_or(Bytes{});
    EXPECT_EQ(pairingStatus(std::span(empty).subspan(4)), PairingStatus::empty());
    EXPECT_EQ(serialNumber(std::span(serial).subspan(4)), "1A2B3C4D");
    EXPECT_EQ(receiverName(std::span(name).subspan(4)), "Keyboard K3");
    auto boltRead = readB5(0x51);
    EXPECT_EQ((*boltRead)[2], 0x8F);
  }
}

TEST_P(HidppReceiverTest, SlotsAnswerFeatureRequestsAndReportTheirLink) {
  auto lookup = client.exchange(longRequest(1, 0, 0, {0x21, 0x11}), 0.75);
  ASSERT_TRUE(lookup);
  EXPECT_EQ((*lookup)[1], 1);
  EXPECT_EQ((*lookup)[4], 6);
  // A sleeping device: the receiver's HID++ 1.0 error, which no feature request takes.
  EXPECT_FALSE(client.exchange(longRequest(3, 0, 0, {0x21, 0x11}), 0.75));
  ASSERT_EQ(client.unmatched.size(), 1u);
  EXPECT_EQ(client.unmatched[0][2], 0x8F);

  client.unmatched.clear();
  ASSERT_TRUE(receiver.setOnline(1, false));
  ASSERT_TRUE(receiver.sendThumbWheelRotation(1, 8));
  ASSERT_TRUE(receiver.sendBatteryChange(1));
  EXPECT_FALSE(receiver.sendDivertedButtons(5, {0x00C3}));
  host.runDue();
  ASSERT_EQ(client.unmatched.size(), 3u);
  EXPECT_TRUE(LogitechHIDPPAddress::isReceiverConnectionChange(client.unmatched[0]));
  EXPECT_EQ(client.unmatched[0][4] & 0x40, 0x40);
  EXPECT_EQ(LogitechHIDPPAddress::receiverSlot(client.unmatched[1]), 1);
  EXPECT_EQ(client.unmatched[2][2], 3);  // the unified battery feature of the slot's device
}

INSTANTIATE_TEST_SUITE_P(Kinds, HidppReceiverTest,
                         ::testing::Values(SimHidppReceiver::Kind::unifying, SimHidppReceiver::Kind::bolt));

}  // namespace
}  // namespace corvane::sim
