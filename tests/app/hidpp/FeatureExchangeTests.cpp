// The exchanges both sessions share, over a scripted channel: which requests go out and where
// the battery search ends.
#include <gtest/gtest.h>

#include <map>

#include "app/hidpp/HIDPPFeatureExchange.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/devices/HardwareDPI.h"

using namespace corvane;

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = HIDPPReply::Kind;

// Answers lookups from a feature table and other requests from scripted replies; anything not
// scripted times out.
class ScriptedChannel final : public HIDPPFeatureChannel {
 public:
  std::map<uint16_t, HIDPPReply> lookups;                         // by feature id
  std::map<std::pair<uint8_t, uint8_t>, HIDPPReply> replies;     // by (index, function)
  std::vector<std::pair<uint8_t, LogitechHIDPPCall>> sent;
  HIDPPSessionKind kind = HIDPPSessionKind::receiverSlot;

  HIDPPReply call(uint8_t featureIndex, const LogitechHIDPPCall& call) override {
    sent.emplace_back(featureIndex, call);
    if (featureIndex == 0) {
      const uint16_t id = static_cast<uint16_t>((call.parameters.at(0) << 8) | call.parameters.at(1));
      if (auto it = lookups.find(id); it != lookups.end()) return it->second;
      return payload({0});
    }
    if (auto it = replies.find({featureIndex, call.function}); it != replies.end()) return it->second;
    return of(Kind::timedOut);
  }
  bool cancelled() const override { return false; }
  HIDPPSessionKind sessionKind() const override { return kind; }

  static HIDPPReply payload(Bytes bytes) {
    HIDPPReply reply = of(Kind::payload);
    reply.payload = std::move(bytes);
    return reply;
  }
  static HIDPPReply of(Kind kind, uint8_t errorCode = 0x05) {
    HIDPPReply reply;
    reply.kind = kind;
    reply.errorCode = errorCode;
    return reply;
  }
};

// Each session searches as its own rules say: behind a receiver the unified feature (with a
// percentage), the level status, then the voltage, a time-out on the unified lookup going on;
// a direct device the unified feature and the level status only, any failed lookup ending the
// search and an error reply to the unified capabilities going on to the level status.
TEST(HIDPPFeatureExchange, BatterySearchEndsWhereTheOrderSays) {
  using End = HIDPPExchange::BatteryRead::End;
  constexpr auto receiver = HIDPPSessionKind::receiverSlot;
  constexpr auto direct = HIDPPSessionKind::direct;
  const auto found = [](uint8_t index) { return ScriptedChannel::payload({index}); };
  const HIDPPReply caps = ScriptedChannel::payload({0x0F, 0x02});
  const HIDPPReply noPercentage = ScriptedChannel::payload({0x0F, 0x00});
  const HIDPPReply unifiedStatus = ScriptedChannel::payload({55, 0x04, 1, 0});
  const HIDPPReply levelStatus = ScriptedChannel::payload({80, 0, 0});
  const HIDPPReply voltage = ScriptedChannel::payload({0x0F, 0x3C});
  const HIDPPReply refused = ScriptedChannel::of(Kind::protocolError);
  const HIDPPReply timedOut = ScriptedChannel::of(Kind::timedOut);
  struct Case {
    const char* name;
    HIDPPSessionKind kind;
    std::map<uint16_t, HIDPPReply> lookups;
    std::map<std::pair<uint8_t, uint8_t>, HIDPPReply> replies;
    End end;
    uint16_t featureID;
    std::optional<int64_t> percent;
  };
  const std::vector<Case> cases = {
      {"unified", receiver, {{0x1004, found(3)}}, {{{3, 0}, caps}, {{3, 1}, unifiedStatus}}, End::bound, 0x1004, 55},
      {"unified without percentage, then level status", receiver,
       {{0x1004, found(3)}, {0x1000, found(4)}}, {{{3, 0}, noPercentage}, {{4, 0}, levelStatus}},
       End::bound, 0x1000, 80},
      {"capabilities refused: no further search", receiver,
       {{0x1004, found(3)}, {0x1000, found(4)}}, {{{3, 0}, refused}, {{4, 0}, levelStatus}},
       End::capabilitiesFailed, 0x1004, std::nullopt},
      {"unified status unreadable", receiver, {{0x1004, found(3)}}, {{{3, 0}, caps}}, End::stateFailed, 0x1004,
       std::nullopt},
      {"unified lookup timed out, level status found", receiver,
       {{0x1004, timedOut}, {0x1000, found(4)}}, {{{4, 0}, levelStatus}}, End::bound, 0x1000, 80},
      {"level status lookup timed out", receiver, {{0x1000, timedOut}}, {}, End::lookupFailed, 0x1000, std::nullopt},
      {"any error reply to a lookup means absent", receiver, {{0x1004, refused}, {0x1001, found(5)}},
       {{{5, 0}, voltage}}, End::bound, 0x1001, 57},
      {"voltage only", receiver, {{0x1001, found(5)}}, {{{5, 0}, voltage}}, End::bound, 0x1001, 57},
      {"none", receiver, {}, {}, End::unsupported, 0x1001, std::nullopt},
      {"endpoint gone", receiver, {{0x1004, ScriptedChannel::of(Kind::unavailable)}}, {}, End::lookupFailed, 0x1004,
       std::nullopt},

      {"direct: unified", direct, {{0x1004, found(3)}}, {{{3, 0}, caps}, {{3, 1}, unifiedStatus}}, End::bound, 0x1004,
       55},
      {"direct: capabilities refused, level status read", direct,
       {{0x1004, found(3)}, {0x1000, found(4)}}, {{{3, 0}, refused}, {{4, 0}, levelStatus}}, End::bound, 0x1000, 80},
      {"direct: capabilities unanswered", direct, {{0x1004, found(3)}, {0x1000, found(4)}},
       {{{4, 0}, levelStatus}}, End::capabilitiesFailed, 0x1004, std::nullopt},
      {"direct: unified lookup timed out ends the search", direct, {{0x1004, timedOut}, {0x1000, found(4)}},
       {{{4, 0}, levelStatus}}, End::lookupFailed, 0x1004, std::nullopt},
      {"direct: an error that does not say absent ends the search", direct, {{0x1004, refused}, {0x1000, found(4)}},
       {{{4, 0}, levelStatus}}, End::lookupFailed, 0x1004, std::nullopt},
      {"direct: an error that says absent goes on", direct,
       {{0x1004, ScriptedChannel::of(Kind::protocolError, 2)}, {0x1000, found(4)}}, {{{4, 0}, levelStatus}},
       End::bound, 0x1000, 80},
      {"direct: the voltage is not searched", direct, {{0x1001, found(5)}}, {{{5, 0}, voltage}}, End::unsupported,
       0x1000, std::nullopt},
  };
  for (const auto& c : cases) {
    ScriptedChannel channel;
    channel.kind = c.kind;
    channel.lookups = c.lookups;
    channel.replies = c.replies;
    const auto read = HIDPPExchange::readBattery(channel);
    EXPECT_EQ(read.end, c.end) << c.name;
    EXPECT_EQ(read.featureID, c.featureID) << c.name;
    EXPECT_EQ(read.state ? read.state->percent() : std::nullopt, c.percent) << c.name;
    if (read.end == End::bound) {
      ASSERT_TRUE(read.feature) << c.name;
      EXPECT_EQ(read.feature->featureID(), c.featureID) << c.name;
    }
    if (c.kind == direct) {
      for (const auto& [index, call] : channel.sent) {
        EXPECT_FALSE(index == 0 && call.parameters.at(0) == 0x10 && call.parameters.at(1) == 0x01) << c.name;
      }
    }
  }
}

// A direct device's table is read whole; a receiver slot's up to 64 rows.
TEST(HIDPPFeatureExchange, ControlTablesAreReadAsFarAsTheSessionReads) {
  for (const auto kind : {HIDPPSessionKind::direct, HIDPPSessionKind::receiverSlot}) {
    ScriptedChannel channel;
    channel.kind = kind;
    channel.replies[{4, 0}] = ScriptedChannel::payload({70});
    channel.replies[{4, 1}] = ScriptedChannel::payload({0x00, 0xC3, 0x00, 0xA9, 0x31, 0, 0, 0, 0});
    const auto table = HIDPPExchange::readControlTable(channel, 4);
    ASSERT_TRUE(table);
    const bool direct = kind == HIDPPSessionKind::direct;
    EXPECT_EQ(table->rows.size(), direct ? 70u : 64u);
    EXPECT_EQ(table->complete, direct);
  }
}

// A failure shows as the same status on both sessions, but for a request that could not be sent:
// behind a receiver that is a rejected transport, on a direct device a failed read.
TEST(HIDPPFeatureExchange, FailuresShowAsStatuses) {
  using F = HIDPPFailure;
  struct Case {
    F failure;
    bool directRejected, directTimedOut, receiverRejected, receiverTimedOut;
  };
  for (const Case c : {Case{F::refused, true, false, true, false}, Case{F::unavailable, false, false, true, false},
                       Case{F::timedOut, false, true, false, true}, Case{F::rejected, false, false, false, false},
                       Case{F::malformed, false, false, false, false}}) {
    const auto direct = statusOf<HardwareDPIStatus>(c.failure, HIDPPSessionKind::direct);
    const auto receiver = statusOf<HardwareWheelStatus>(c.failure, HIDPPSessionKind::receiverSlot);
    EXPECT_EQ(direct.is<HardwareDPIStatus::TransportRejected>(), c.directRejected) << int(c.failure);
    EXPECT_EQ(direct.is<HardwareDPIStatus::RequestTimedOut>(), c.directTimedOut) << int(c.failure);
    EXPECT_EQ(direct.is<HardwareDPIStatus::ReadFailed>(), !c.directRejected && !c.directTimedOut) << int(c.failure);
    EXPECT_EQ(receiver.is<HardwareWheelStatus::TransportRejected>(), c.receiverRejected) << int(c.failure);
    EXPECT_EQ(receiver.is<HardwareWheelStatus::RequestTimedOut>(), c.receiverTimedOut) << int(c.failure);
    EXPECT_EQ(receiver.is<HardwareWheelStatus::ReadFailed>(), !c.receiverRejected && !c.receiverTimedOut)
        << int(c.failure);
  }
}

TEST(HIDPPFeatureExchange, LookupsDPIAndSmartShift) {
  ScriptedChannel channel;
  channel.kind = HIDPPSessionKind::direct;
  channel.lookups = {{0x2201, ScriptedChannel::payload({8})}, {0x2111, ScriptedChannel::of(Kind::protocolError)}};
  // On a direct device only the error codes that say so mean absence: 5 does not.
  const auto rejected = HIDPPExchange::lookUp(channel, 0x2111);
  EXPECT_EQ(rejected.kind, HIDPPLookup::Kind::failed);
  EXPECT_EQ(rejected.failure, HIDPPFailure::rejected);
  for (uint8_t code : {2, 3, 6, 7, 9}) {
    channel.lookups[0x2111].errorCode = code;
    EXPECT_EQ(HIDPPExchange::lookUp(channel, 0x2111).kind, HIDPPLookup::Kind::absent) << int(code);
  }
  // Behind a receiver every error reply does.
  channel.kind = HIDPPSessionKind::receiverSlot;
  for (uint8_t code : {5, 8, 0}) {
    channel.lookups[0x2111].errorCode = code;
    EXPECT_EQ(HIDPPExchange::lookUp(channel, 0x2111).kind, HIDPPLookup::Kind::absent) << int(code);
  }
  channel.lookups[0x2111] = ScriptedChannel::of(Kind::timedOut);
  EXPECT_EQ(HIDPPExchange::lookUp(channel, 0x2111).failure, HIDPPFailure::timedOut);
  channel.kind = HIDPPSessionKind::direct;
  const auto dpi = HIDPPExchange::lookUp(channel, 0x2201);
  EXPECT_EQ(dpi.kind, HIDPPLookup::Kind::found);
  EXPECT_EQ(dpi.index, 8);

  channel.replies = {{{8, 1}, ScriptedChannel::payload({0x00, 0x03, 0x20})},
                     {{8, 2}, ScriptedChannel::payload({0x00, 0x06, 0x40, 0x03, 0x20})}};
  // A list that never ends is given up after 32 pages, without asking for the current value.
  channel.sent.clear();
  auto read = HIDPPExchange::readDPI(channel, 8);
  EXPECT_FALSE(read.value);
  EXPECT_EQ(read.failure, HIDPPFailure::malformed);
  EXPECT_EQ(channel.sent.size(), 32u);
  channel.replies.erase({8, 1});
  read = HIDPPExchange::readDPI(channel, 8);
  EXPECT_EQ(read.failure, HIDPPFailure::timedOut);
  channel.replies[{8, 1}] = ScriptedChannel::payload({0x00, 0x03, 0x20, 0x06, 0x40, 0x00, 0x00});
  channel.sent.clear();
  read = HIDPPExchange::readDPI(channel, 8);
  ASSERT_TRUE(read.value);
  EXPECT_EQ(read.value->supportedDPIs(), (std::vector<int64_t>{800, 1600}));
  EXPECT_EQ(read.value->currentDPI, 1600);
  EXPECT_EQ(channel.sent.size(), 2u);

  // SmartShift: the original form once the enhanced one is absent.
  channel.lookups = {{0x2110, ScriptedChannel::payload({6})}};
  channel.replies = {{{6, 0}, ScriptedChannel::payload({2, 12, 20})}};
  auto resolution = HIDPPExchange::resolveSmartShift(channel);
  ASSERT_TRUE(resolution.feature);
  EXPECT_EQ(*resolution.feature, LogitechSmartShiftFeature(6, false, 20));
  channel.lookups = {};
  resolution = HIDPPExchange::resolveSmartShift(channel);
  EXPECT_TRUE(resolution.absent);
  channel.lookups = {{0x2111, ScriptedChannel::payload({5})}};
  channel.replies = {{{5, 0}, ScriptedChannel::payload({1, 0})}};
  resolution = HIDPPExchange::resolveSmartShift(channel);
  EXPECT_FALSE(resolution.feature);
  EXPECT_FALSE(resolution.absent);
  EXPECT_EQ(resolution.failure, HIDPPFailure::malformed);
}

}  // namespace
