// The HID++ request channel of the direct session: framing, reply matching, failures.
#include <gtest/gtest.h>

#include "app/hidpp/HIDPPFraming.h"
#include "app/hidpp/HIDPPSessionChannels.h"
#include "tests/app/hidpp/HIDPPTestSupport.h"

using namespace corvane;
using hidpp_test::DirectRig;
using hidpp_test::report20;
using ChannelOutcome = LogitechHIDPPMonitor::RequestOutcome;
using ChannelFailure = LogitechHIDPPMonitor::RequestFailure;

namespace {

struct SettledRig : DirectRig {
  SettledRig() {
    session->start();
    host.advance(15);  // the first probes and the controls configuration are done
    peer.device().clearWrittenReports();
  }
};

}  // namespace

TEST(HIDPPRequestChannel, FramesLongRequestsAndTruncatesParameters) {
  SettledRig rig;
  rig.request(6, 1);
  std::vector<uint8_t> params(17);
  for (size_t i = 0; i < params.size(); ++i) params[i] = static_cast<uint8_t>(i + 1);
  rig.request(6, 0, params);
  const auto& written = rig.device->writtenReports();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].reportID, 0x11u);
  EXPECT_EQ(written[0].bytes, report20({0x11, 0xFF, 0x06, 0x18}));
  std::vector<uint8_t> expected = {0x11, 0xFF, 0x06, 0x08};
  for (int i = 1; i <= 16; ++i) expected.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(written[1].bytes, expected);
}

TEST(HIDPPRequestChannel, ReplyMatchingTable) {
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
    EXPECT_EQ(LogitechHIDPPMonitor::replyMatches(c.report, c.address, 0x09, 0x18), c.matches)
        << testing::PrintToString(c.report);
  }
}

TEST(HIDPPRequestChannel, RepliesErrorsAndFeatureLookups) {
  SettledRig rig;
  auto reply = rig.request(6, 0);
  ASSERT_TRUE(reply.isReply());
  EXPECT_EQ(reply.payload.size(), 16u);
  EXPECT_FALSE(rig.session->lastRequestFailure());

  rig.peer.inject(sim::SimHidppFault::error(0x05).on(6));
  auto error = rig.request(6, 0);
  EXPECT_EQ(error.kind, ChannelOutcome::Kind::protocolError);
  EXPECT_EQ(error.errorCode, 0x05);
  EXPECT_EQ(rig.session->lastRequestFailure(), ChannelFailure{ChannelFailure::Kind::protocolError});

  // The lookup the DPI, SmartShift and battery reads of a direct device make.
  struct LookupCase {
    std::optional<uint8_t> errorCode;
    uint16_t feature;
    HIDPPLookup::Kind kind;
    uint8_t index;
  };
  using K = HIDPPLookup::Kind;
  const std::vector<LookupCase> lookups = {{std::nullopt, 0x2201, K::found, 8},
                                           {std::nullopt, 0x4521, K::absent, 0},  // the device answers index 0
                                           {0x06, 0x2201, K::absent, 0},
                                           {0x02, 0x2201, K::absent, 0},
                                           {0x08, 0x2201, K::rejected, 0},
                                           {0x05, 0x2201, K::rejected, 0}};
  for (const auto& c : lookups) {
    if (c.errorCode) rig.peer.inject(sim::SimHidppFault::error(*c.errorCode).on(0));
    HIDPPLookup result;
    rig.onQueue([&] {
      DirectHIDPPChannel channel(*rig.session);
      result = HIDPPExchange::lookUp(channel, c.feature);
    });
    EXPECT_EQ(result.kind, c.kind) << int(c.errorCode.value_or(0));
    EXPECT_EQ(result.index, c.index);
  }
  std::optional<uint8_t> indexByte;
  rig.onQueue([&] { indexByte = rig.session->lookUpFeatureIndexByte(0x4521); });
  EXPECT_EQ(indexByte, 0);  // the byte as replied, 0 included
}

TEST(HIDPPRequestChannel, MissingLateAndStrayReplies) {
  SettledRig rig;
  // No reply: timed out after 1.2 s, and the session stays usable.
  rig.peer.inject(sim::SimHidppFault::missing().on(6));
  double started = 0, ended = 0;
  ChannelOutcome outcome;
  rig.onQueue([&] {
    started = rig.host.clock().uptime();
    outcome = rig.session->sendRequest(6, 0, {});
    ended = rig.host.clock().uptime();
  });
  EXPECT_EQ(outcome.kind, ChannelOutcome::Kind::failed);
  EXPECT_NEAR(ended - started, LogitechHIDPPMonitor::kReplyTimeout, 1e-9);
  EXPECT_EQ(rig.session->lastRequestFailure(), ChannelFailure{ChannelFailure::Kind::timedOut});
  EXPECT_TRUE(rig.request(6, 0).isReply());

  // A late reply within the deadline is used; one after it is not, and the next request is not
  // confused by it.
  rig.peer.inject(sim::SimHidppFault::late(1.0).on(6));
  EXPECT_TRUE(rig.request(6, 0).isReply());
  rig.peer.inject(sim::SimHidppFault::late(2.0).on(6));
  rig.onQueue([&] { outcome = rig.session->sendRequest(6, 0, {}); }, 1.5);
  EXPECT_EQ(outcome.kind, ChannelOutcome::Kind::failed);
  rig.host.advance(1.0);
  EXPECT_TRUE(rig.request(8, 2).isReply());

  // A copy with another software id arrives first and is passed over.
  rig.peer.inject(sim::SimHidppFault::otherSoftwareID(0x03).on(8));
  auto dpi = rig.request(8, 2);
  ASSERT_TRUE(dpi.isReply());
  EXPECT_EQ(HardwareDPIHIDPPCodec::currentDPI(dpi.payload), 1600);
}

TEST(HIDPPRequestChannel, RefusedWritesAndVanishingDevice) {
  SettledRig rig;
  rig.device->setWriteResult(platform::HidResult::notPermitted);
  EXPECT_EQ(rig.request(6, 0).kind, ChannelOutcome::Kind::failed);
  EXPECT_EQ(rig.session->lastRequestFailure(),
            (ChannelFailure{ChannelFailure::Kind::transport, platform::hidResultCode(platform::HidResult::notPermitted)}));
  EXPECT_TRUE(rig.host.log().contains("IOHIDDeviceSetReport failed"));
  rig.device->setWriteResult(platform::HidResult::success);

  // The device goes away while the request waits: the request times out, later writes fail.
  rig.peer.inject(sim::SimHidppFault::unplug().on(6));
  EXPECT_EQ(rig.request(6, 0).kind, ChannelOutcome::Kind::failed);
  EXPECT_EQ(rig.session->lastRequestFailure()->kind, ChannelFailure::Kind::timedOut);
  EXPECT_EQ(rig.request(6, 0).kind, ChannelOutcome::Kind::failed);
  EXPECT_EQ(rig.session->lastRequestFailure()->kind, ChannelFailure::Kind::transport);
}

TEST(HIDPPRequestChannel, NeverWaitsOnTheMainThread) {
  SettledRig rig;
  const double before = rig.host.clock().uptime();
  ChannelOutcome outcome;
  rig.host.dispatch().mainQueue().async([&] { outcome = rig.session->sendRequest(6, 0, {}); });
  rig.host.runDue();
  EXPECT_EQ(outcome.kind, ChannelOutcome::Kind::failed);
  EXPECT_EQ(rig.host.clock().uptime(), before);  // refused at once, no 1.2 s stall
  EXPECT_TRUE(rig.device->writtenReports().empty());
}

TEST(HIDPPRequestChannel, OutputReportDiscovery) {
  sim::SimulatedHost host;
  auto withLong = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  auto a = LogitechHIDPPMonitor::make(host, withLong, LogitechHIDPPAddress::direct(),
                                      LogitechHIDPPMonitor::Mode::fullDevice, {});
  EXPECT_TRUE(a->hasLongHIDPPOutputReport());
  EXPECT_TRUE(a->hasShortHIDPPOutputReport());
  EXPECT_EQ(a->reportBufferLength(), 64);

  // No output elements: the maximum output size decides.
  auto plain = host.hid().plug(
      sim::SimHidFixtures::usbMouse().set(platform::HidKey::maxOutputReportSize, int64_t{20}));
  auto b = LogitechHIDPPMonitor::make(host, plain, LogitechHIDPPAddress::direct(),
                                      LogitechHIDPPMonitor::Mode::fullDevice, {});
  ASSERT_EQ(b->outputReportLength(), 20);
  EXPECT_TRUE(b->hasLongHIDPPOutputReport());
  EXPECT_TRUE(b->hasShortHIDPPOutputReport());

  // A device without a usable long report never gets a request.
  auto none = host.hid().plug(sim::SimHidFixtures::usbMouse());
  auto c = LogitechHIDPPMonitor::make(host, none, LogitechHIDPPAddress::direct(),
                                      LogitechHIDPPMonitor::Mode::fullDevice, {});
  EXPECT_FALSE(c->hasLongHIDPPOutputReport());
  c->start();
  host.advance(20);
  EXPECT_TRUE(none->writtenReports().empty());
  // Every probe and retry is refused, but the reason is logged once for the device.
  size_t missingReportLines = 0;
  for (const auto& record : host.log().records()) {
    missingReportLines += record.message.find("No compatible HID++ long output report") != std::string::npos;
  }
  EXPECT_EQ(missingReportLines, 1u);
  c->stop();
  host.advance(1);
}
