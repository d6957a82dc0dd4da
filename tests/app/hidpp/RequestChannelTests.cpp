// The HID++ request channel, as each session uses it: the direct session's device (index 0xFF)
// and a receiver session's slot 1. Framing, reply matching, error replies, time-outs, refused
// writes, the output reports an interface accepts, and requests refused on the main thread,
// once a stop has begun and after an abandon.
#include <gtest/gtest.h>

#include <set>

#include "app/hidpp/HIDPPDevice.h"
#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "tests/app/hidpp/HIDPPTestSupport.h"

using namespace corvane;
using hidpp_test::report20;
using Kind = HIDPPReply::Kind;

namespace {

enum class SessionKind { direct, receiver };

// A started session of either kind, settled (its first probes done), with the peer that answers
// it. The channel tests talk to the mouse's SmartShift feature at index 6.
struct ChannelRig {
  static constexpr uint8_t kFeature = 6;

  explicit ChannelRig(SessionKind k)
      : kind(k),
        directRig(k == SessionKind::direct ? std::make_unique<hidpp_test::DirectRig>() : nullptr),
        receiverRig(k == SessionKind::receiver ? std::make_unique<hidpp_test::ReceiverRig>() : nullptr),
        host(directRig ? directRig->host : receiverRig->host),
        device(directRig ? directRig->device : receiverRig->device) {
    if (directRig) directRig->session->start();
    if (receiverRig) {
      receiverRig->peer.pair(1, hidpp_test::mouseSlot());
      receiverRig->session->start();
    }
    host.advance(15);
    device->clearWrittenReports();
  }

  LogitechHIDPPAddress address() const {
    return kind == SessionKind::direct ? LogitechHIDPPAddress::direct() : LogitechHIDPPAddress::receiverSlot(1);
  }
  uint8_t deviceIndex() const { return address().reportAddress(); }
  double timeout() const {
    return kind == SessionKind::direct ? LogitechHIDPPMonitor::kReplyTimeout : LogitechReceiverHIDPPSession::kReplyTimeout;
  }
  HIDPPTransport& transport() { return directRig ? directRig->session->transport() : receiverRig->session->transport(); }
  platform::DispatchQueue& queue() { return directRig ? directRig->session->queue() : receiverRig->session->queue(); }
  void inject(sim::SimHidppFault fault) {
    if (directRig) directRig->peer.inject(fault);
    if (receiverRig) receiverRig->peer.inject(fault);
  }
  void setLatency(double seconds) {
    if (directRig) directRig->peer.setLatency(seconds);
    if (receiverRig) receiverRig->peer.setLatency(seconds);
  }
  // The mouse: on its own interface, or paired to slot 1.
  sim::SimHidppDeviceState& mouse() { return directRig ? directRig->peer.state() : receiverRig->peer.slot(1)->device; }
  void stop(std::function<void()> done) {
    if (directRig) directRig->session->stop(std::move(done));
    if (receiverRig) receiverRig->session->stop(std::move(done));
  }
  void abandon() {
    if (directRig) directRig->session->abandon();
    if (receiverRig) receiverRig->session->abandon();
  }

  // One request on the session's queue; `started` and `ended` say when it ran.
  HIDPPReply request(uint8_t function, std::vector<uint8_t> params = {}, uint8_t feature = kFeature,
                     double seconds = 3.0) {
    HIDPPReply reply;
    queue().async([&, function, params, feature] {
      started = host.clock().uptime();
      reply = transport().featureRequest(address(), feature, {function, params});
      ended = host.clock().uptime();
    });
    host.advance(seconds);
    return reply;
  }

  SessionKind kind;
  // One of the two, stopped when it goes.
  std::unique_ptr<hidpp_test::DirectRig> directRig;
  std::unique_ptr<hidpp_test::ReceiverRig> receiverRig;
  sim::SimulatedHost& host;
  std::shared_ptr<sim::SimHidDevice> device;
  double started = 0, ended = 0;
};

class HIDPPRequestChannel : public testing::TestWithParam<SessionKind> {};

std::string nameOf(const testing::TestParamInfo<SessionKind>& info) {
  return info.param == SessionKind::direct ? "Direct" : "ReceiverSlot";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothSessions, HIDPPRequestChannel,
                         testing::Values(SessionKind::direct, SessionKind::receiver), nameOf);

TEST_P(HIDPPRequestChannel, FramesLongRequestsToTheSessionsDevice) {
  ChannelRig rig(GetParam());
  rig.request(1);
  std::vector<uint8_t> params(17);
  for (size_t i = 0; i < params.size(); ++i) params[i] = static_cast<uint8_t>(i + 1);
  rig.request(0, params);
  const auto& written = rig.device->writtenReports();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].reportID, 0x11u);
  EXPECT_EQ(written[0].bytes, report20({0x11, rig.deviceIndex(), 0x06, 0x18}));
  // Parameters past the 16th are not sent.
  std::vector<uint8_t> expected = {0x11, rig.deviceIndex(), 0x06, 0x08};
  for (int i = 1; i <= 16; ++i) expected.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(written[1].bytes, expected);
}

TEST_P(HIDPPRequestChannel, RepliesErrorRepliesAndLookups) {
  ChannelRig rig(GetParam());
  const auto reply = rig.request(1);
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.payload.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(reply.report.begin(), reply.report.begin() + 4),
            (std::vector<uint8_t>{0x11, rig.deviceIndex(), 0x06, 0x18}));

  rig.inject(sim::SimHidppFault::error(0x05).on(ChannelRig::kFeature));
  const auto error = rig.request(1);
  EXPECT_EQ(error.kind, Kind::protocolError);
  EXPECT_EQ(error.errorCode, 0x05);
  EXPECT_EQ(error.report.size(), 20u);
  EXPECT_TRUE(rig.host.log().contains("HID++ protocol error feature=6 function=1 code=5"));

  // On a direct device only the codes that say "no such feature" mean absent, any other error
  // leaves the answer unknown; behind a receiver every error reply means absent.
  struct LookupCase {
    std::optional<uint8_t> errorCode;
    uint16_t feature;
    HIDPPLookup::Kind kind;
    uint8_t index;
  };
  using L = HIDPPLookup::Kind;
  const L otherError = GetParam() == SessionKind::direct ? L::failed : L::absent;
  const std::vector<LookupCase> lookups = {{std::nullopt, 0x2201, L::found, 8},
                                           {std::nullopt, 0x4521, L::absent, 0},  // the device answers index 0
                                           {0x06, 0x2201, L::absent, 0},
                                           {0x02, 0x2201, L::absent, 0},
                                           {0x08, 0x2201, otherError, 0},  // busy
                                           {0x05, 0x2201, otherError, 0}};
  for (const auto& c : lookups) {
    if (c.errorCode) rig.inject(sim::SimHidppFault::error(*c.errorCode).on(0));
    HIDPPLookup result;
    rig.queue().async([&] {
      HIDPPDevice device(rig.transport(), rig.host.logger("test"), rig.address(), [] { return false; }, {});
      result = HIDPPExchange::lookUp(device, c.feature);
    });
    rig.host.advance(3);
    EXPECT_EQ(result.kind, c.kind) << int(c.errorCode.value_or(0));
    EXPECT_EQ(result.index, c.index);
    if (c.kind == L::failed) EXPECT_EQ(result.failure, HIDPPFailure::rejected);
  }
}

TEST_P(HIDPPRequestChannel, MissingLateAndStrayReplies) {
  ChannelRig rig(GetParam());
  // No reply: timed out after the session's wait, and the session stays usable.
  rig.inject(sim::SimHidppFault::missing().on(ChannelRig::kFeature));
  EXPECT_EQ(rig.request(1).kind, Kind::timedOut);
  EXPECT_NEAR(rig.ended - rig.started, rig.timeout(), 1e-9);
  EXPECT_TRUE(rig.host.log().contains("HID++ request timed out feature=6 function=1"));
  EXPECT_TRUE(rig.request(1).ok());

  // A late reply within the deadline is used; one after it is not, and the next request is not
  // confused by it.
  rig.inject(sim::SimHidppFault::late(rig.timeout() - 0.2).on(ChannelRig::kFeature));
  EXPECT_TRUE(rig.request(1).ok());
  rig.inject(sim::SimHidppFault::late(rig.timeout() + 0.5).on(ChannelRig::kFeature));
  EXPECT_EQ(rig.request(1, {}, ChannelRig::kFeature, rig.timeout() + 0.1).kind, Kind::timedOut);
  rig.host.advance(1.0);
  EXPECT_TRUE(rig.request(2).ok());

  // A copy with another software id arrives first and is passed over.
  rig.inject(sim::SimHidppFault::otherSoftwareID(0x03).on(ChannelRig::kFeature));
  const auto reply = rig.request(1);
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.report[3], HIDPPFraming::functionByte(1, rig.transport().softwareID()));
}

// A busy host: the reply to a request comes after its deadline, and before the reply to the
// next request to the same feature and function. That request gets its own answer (the DPI
// read after the device changed), not the late one; every request after a time-out carries the
// next software id, so that the requests of a fresh session begin with 8.
TEST_P(HIDPPRequestChannel, AReplyAfterTheDeadlineIsNotTheNextRequestsAnswer) {
  ChannelRig rig(GetParam());
  constexpr uint8_t kDPI = 8;  // 0x2201 in the mouse's table
  const auto currentDPI = [](const HIDPPReply& r) { return HardwareDPIHIDPPCodec::currentDPI(r.payload); };
  EXPECT_EQ(rig.transport().softwareID(), 8);
  const auto first = rig.request(2, {}, kDPI);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.report[3], 0x28);
  EXPECT_EQ(currentDPI(first), 1600);

  rig.setLatency(0.5);
  rig.inject(sim::SimHidppFault::late(rig.timeout() + 0.3).on(kDPI, 2));
  EXPECT_EQ(rig.request(2, {}, kDPI, rig.timeout() + 0.01).kind, Kind::timedOut);
  rig.mouse().dpi = 800;
  const auto second = rig.request(2, {}, kDPI);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(currentDPI(second), 800);
  EXPECT_EQ(second.report[3], 0x29);
  const size_t written = rig.device->writtenReports().size();
  ASSERT_GE(written, 2u);
  EXPECT_EQ(rig.device->writtenReports()[written - 1].bytes[3], 0x29);
  EXPECT_EQ(rig.device->writtenReports()[written - 2].bytes[3], 0x28);

  // Fifteen time-outs later the software ids have gone round once, never through 0.
  rig.setLatency(0.008);
  rig.inject(sim::SimHidppFault::missing().on(kDPI, 2).times(14));
  std::set<uint8_t> ids;
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(rig.request(2, {}, kDPI, rig.timeout() + 0.01).kind, Kind::timedOut);
    ids.insert(rig.device->writtenReports().back().bytes[3] & 0x0F);
  }
  EXPECT_EQ(ids, (std::set<uint8_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(rig.transport().softwareID(), 8);
  EXPECT_TRUE(rig.request(2, {}, kDPI).ok());
}

// While a request to feature 6, function 1 waits, only its own reply is taken: everything else
// goes on to the session's ordinary dispatch.
TEST_P(HIDPPRequestChannel, OnlyTheMatchingReportAnswers) {
  const bool direct = GetParam() == SessionKind::direct;
  const uint8_t me = direct ? 0xFF : 0x01;
  struct Case {
    const char* name;
    std::vector<uint8_t> report;
    std::optional<Kind> taken;  // none: not taken, the request times out
  };
  const std::vector<Case> cases = {
      {"the reply", report20({0x11, me, 0x06, 0x18, 0x01}), Kind::payload},
      {"a short report", {0x10, me, 0x06, 0x18, 0x01, 0x00, 0x00}, Kind::payload},
      {"device index 0", report20({0x11, 0x00, 0x06, 0x18, 0x01}),
       direct ? std::optional(Kind::payload) : std::nullopt},  // a direct device may answer as 0
      {"another device", report20({0x11, 0x02, 0x06, 0x18, 0x01}), std::nullopt},
      {"the receiver", report20({0x11, 0xFF, 0x06, 0x18, 0x01}), direct ? std::optional(Kind::payload) : std::nullopt},
      {"a notification", report20({0x11, me, 0x06, 0x00, 0x01}), std::nullopt},
      {"another software id", report20({0x11, me, 0x06, 0x19, 0x01}), std::nullopt},
      {"another function", report20({0x11, me, 0x06, 0x28, 0x01}), std::nullopt},
      {"another feature", report20({0x11, me, 0x07, 0x18, 0x01}), std::nullopt},
      {"three bytes", {0x11, me, 0x06}, std::nullopt},
      {"an error of five bytes", {0x11, me, 0xFF, 0x06, 0x18}, std::nullopt},
      {"an error reply", {0x11, me, 0xFF, 0x06, 0x18, 0x09}, Kind::protocolError},
      {"an error of another request", {0x11, me, 0xFF, 0x06, 0x28, 0x09}, std::nullopt},
      {"another report id", report20({0x12, me, 0x06, 0x18, 0x01}), std::nullopt},
  };
  for (const auto& c : cases) {
    ChannelRig rig(GetParam());
    rig.inject(sim::SimHidppFault::missing().on(ChannelRig::kFeature));
    rig.device->sendInputReport(c.report, 0.1);
    const auto reply = rig.request(1);
    EXPECT_EQ(reply.kind, c.taken.value_or(Kind::timedOut)) << c.name;
    if (c.taken) EXPECT_EQ(reply.report, c.report) << c.name;
    if (reply.kind == Kind::protocolError) EXPECT_EQ(reply.errorCode, 0x09) << c.name;
  }
}

TEST_P(HIDPPRequestChannel, RefusedWritesAndAVanishingDevice) {
  ChannelRig rig(GetParam());
  rig.device->setWriteResult(platform::HidResult::notPermitted);
  const auto refused = rig.request(1);
  EXPECT_EQ(refused.kind, Kind::refused);
  EXPECT_EQ(refused.status, platform::hidResultCode(platform::HidResult::notPermitted));
  EXPECT_EQ(rig.ended, rig.started);  // no wait for a reply that cannot come
  EXPECT_TRUE(rig.host.log().contains("IOHIDDeviceSetReport failed"));
  rig.device->setWriteResult(platform::HidResult::success);
  EXPECT_TRUE(rig.request(1).ok());

  // The device goes away while the request waits: the request times out, later writes fail.
  rig.inject(sim::SimHidppFault::unplug().on(ChannelRig::kFeature));
  EXPECT_EQ(rig.request(1).kind, Kind::timedOut);
  EXPECT_EQ(rig.request(1).kind, Kind::refused);
}

TEST_P(HIDPPRequestChannel, NeverWaitsOnTheMainThread) {
  ChannelRig rig(GetParam());
  const double before = rig.host.clock().uptime();
  HIDPPReply reply;
  reply.kind = Kind::payload;
  rig.host.dispatch().mainQueue().async(
      [&] { reply = rig.transport().featureRequest(rig.address(), ChannelRig::kFeature, {1, {}}); });
  rig.host.runDue();
  EXPECT_EQ(reply.kind, Kind::unavailable);
  EXPECT_EQ(rig.host.clock().uptime(), before);  // refused at once, no stall
  EXPECT_TRUE(rig.device->writtenReports().empty());
  EXPECT_TRUE(rig.host.log().contains("HID++ request refused on the main thread"));
}

// A stop ends a waiting request at once and refuses new ones, except its own restoring writes.
TEST_P(HIDPPRequestChannel, AStopEndsTheWaitingRequestAndRefusesNewOnes) {
  ChannelRig rig(GetParam());
  rig.inject(sim::SimHidppFault::missing().on(ChannelRig::kFeature));
  bool stopped = false;
  rig.host.dispatch().mainQueue().asyncAfter(0.3, [&] { rig.stop([&] { stopped = true; }); });
  const double start = rig.host.clock().uptime();
  const auto waiting = rig.request(1);
  EXPECT_EQ(waiting.kind, Kind::timedOut);
  EXPECT_NEAR(rig.ended - start, 0.3, 1e-9);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(rig.device->isOpen());

  rig.device->clearWrittenReports();
  HIDPPReply after;
  after.kind = Kind::payload;
  rig.queue().async([&] { after = rig.transport().featureRequest(rig.address(), ChannelRig::kFeature, {1, {}}); });
  rig.host.advance(3);
  EXPECT_EQ(after.kind, Kind::unavailable);
  EXPECT_TRUE(rig.device->writtenReports().empty());
}

TEST_P(HIDPPRequestChannel, AnAbandonEndsTheWaitingRequestAndRefusesNewOnes) {
  ChannelRig rig(GetParam());
  rig.inject(sim::SimHidppFault::missing().on(ChannelRig::kFeature));
  rig.host.dispatch().mainQueue().asyncAfter(0.3, [&] { rig.abandon(); });
  const double start = rig.host.clock().uptime();
  EXPECT_EQ(rig.request(1).kind, Kind::timedOut);
  EXPECT_NEAR(rig.ended - start, 0.3, 1e-9);
  EXPECT_FALSE(rig.device->isOpen());

  rig.device->clearWrittenReports();
  const auto after = rig.transport().featureRequest(rig.address(), ChannelRig::kFeature, {1, {}});
  EXPECT_EQ(after.kind, Kind::unavailable);
  EXPECT_TRUE(rig.device->writtenReports().empty());

  // A stop after it has nothing left to do: its completion runs at once.
  bool stopped = false;
  rig.stop([&] { stopped = true; });
  EXPECT_TRUE(stopped);
}

// Which requests an interface takes, from its output reports: the same rule for both sessions.
TEST(HIDPPOutputReports, TheInterfaceDecidesWhatGoesOut) {
  namespace fx = sim::SimHidFixtures;
  const auto hidpp = fx::hidppDescriptor();
  const std::vector<uint8_t> shortOnly(hidpp.begin(), hidpp.begin() + 27);
  const std::vector<uint8_t> longOnly = {0x06, 0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x11, 0x75, 0x08, 0x95, 0x13, 0x15,
                                         0x00, 0x26, 0xFF, 0x00, 0x09, 0x02, 0x81, 0x00, 0x09, 0x02, 0x91, 0x00, 0xC0};
  struct Case {
    const char* name;
    sim::SimHidDeviceBuilder device;
    bool takesShort;
    bool takesLong;
  };
  const std::vector<Case> cases = {
      {"both reports", fx::usbMouse().descriptor(hidpp), true, true},
      {"the short report only", fx::usbMouse().descriptor(shortOnly), true, false},
      // A long enough output size does not stand in for a report the interface lists without it.
      {"the short report, 64 bytes out", fx::usbMouse().descriptor(shortOnly).set(platform::HidKey::maxOutputReportSize, int64_t{64}),
       true, false},
      {"the long report only", fx::usbMouse().descriptor(longOnly), false, true},
      // No output report listed: the largest output report decides.
      {"none listed, 20 bytes out", fx::usbMouse().set(platform::HidKey::maxOutputReportSize, int64_t{20}), true, true},
      {"none listed, 19 bytes out", fx::usbMouse().set(platform::HidKey::maxOutputReportSize, int64_t{19}), true, false},
      {"no output", fx::usbMouse(), false, false},
  };
  for (const auto& c : cases) {
    sim::SimulatedHost host;
    auto device = host.hid().plug(c.device);
    auto direct = LogitechHIDPPMonitor::make(host, device, LogitechHIDPPAddress::direct(),
                                             LogitechHIDPPMonitor::Mode::fullDevice, {});
    auto receiver = LogitechReceiverHIDPPSession::make(host, device, {});
    for (HIDPPTransport* transport : {&direct->transport(), &receiver->transport()}) {
      EXPECT_EQ(transport->accepts(0x10, 7), c.takesShort) << c.name;
      EXPECT_EQ(transport->accepts(0x11, 20), c.takesLong) << c.name;
    }
    EXPECT_EQ(direct->transport().reportBufferLength(), 64);

    // A direct device without the long report never gets a request, and the reason is logged
    // once for all its probes and retries.
    direct->start();
    host.advance(20);
    if (!c.takesLong) {
      EXPECT_TRUE(device->writtenReports().empty()) << c.name;
      size_t lines = 0;
      for (const auto& record : host.log().records()) {
        lines += record.message.find("No compatible HID++ long output report") != std::string::npos;
      }
      EXPECT_EQ(lines, 1u) << c.name;
    }
    direct->stop();
    host.advance(2);

    // A receiver needs both: without them it does not start.
    std::optional<LogitechReceiverHIDPPSession::Failure> failure;
    receiver->onFailure = [&](LogitechReceiverHIDPPSession::Failure f, std::optional<uint8_t>) { failure = f; };
    receiver->start();
    host.advance(1);
    EXPECT_EQ(receiver->isRunning(), c.takesShort && c.takesLong) << c.name;
    if (!(c.takesShort && c.takesLong)) EXPECT_EQ(failure, LogitechReceiverHIDPPSession::Failure::endpointUnavailable) << c.name;
    receiver->stop();
    host.advance(5);
  }
}

TEST(HIDPPReplyMatching, ByAddressFeatureAndFunction) {
  const auto direct = LogitechHIDPPAddress::direct();
  const auto slot2 = LogitechHIDPPAddress::receiverSlot(2);
  struct Case {
    std::vector<uint8_t> report;
    LogitechHIDPPAddress address;
    bool matches;
  };
  const std::vector<Case> cases = {
      {{0x11, 0xFF, 0x09, 0x18, 0x01}, direct, true},
      {{0x11, 0x00, 0x09, 0x18, 0x01}, direct, true},   // a direct device may answer as index 0
      {{0x10, 0xFF, 0x09, 0x18, 0x01}, direct, true},   // either report length
      {{0x11, 0x02, 0x09, 0x18}, slot2, true},
      {{0x11, 0x00, 0x09, 0x18}, slot2, false},
      {{0x11, 0xFF, 0x09, 0x00, 0x01}, direct, false},  // a notification of the same feature
      {{0x11, 0xFF, 0x09, 0x19, 0x01}, direct, false},  // another software id
      {{0x11, 0xFF, 0xFF, 0x09, 0x18, 0x05}, direct, true},
      {{0x11, 0xFF, 0xFF, 0x09, 0x18}, direct, false},  // an error reply needs 6 bytes
      {{0x11, 0xFF, 0x09}, direct, false},
      {{0x12, 0xFF, 0x09, 0x18}, direct, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HIDPPFraming::replyMatches(c.report, c.address, 0x09, 0x18), c.matches) << testing::PrintToString(c.report);
  }
}
