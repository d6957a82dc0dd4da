#include <gtest/gtest.h>

#include "core/devices/LogitechHIDPP.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Status = LogitechReceiverInventoryParser::PairingStatus;
using Info = LogitechReceiverInventoryParser::PairingInfo;
using Dir = WheelInputDirection;

TEST(LogitechHIDPPAddress, AddressesAndReports) {
  const auto direct = LogitechHIDPPAddress::direct();
  const auto receiver = LogitechHIDPPAddress::receiver();
  const auto slot3 = LogitechHIDPPAddress::receiverSlot(3);
  EXPECT_EQ(direct.reportAddress(), 0xFF);
  EXPECT_EQ(receiver.reportAddress(), 0xFF);
  EXPECT_EQ(slot3.reportAddress(), 3);
  EXPECT_TRUE(direct.matchesResponseAddress(0x00));
  EXPECT_TRUE(direct.matchesResponseAddress(0xFF));
  EXPECT_FALSE(direct.matchesResponseAddress(0x01));
  EXPECT_FALSE(receiver.matchesResponseAddress(0x00));
  EXPECT_TRUE(receiver.matchesResponseAddress(0xFF));
  EXPECT_TRUE(slot3.matchesResponseAddress(3));
  EXPECT_FALSE(slot3.matchesResponseAddress(0xFF));

  const auto receiverSlot = [](const Bytes& b) { return LogitechHIDPPAddress::receiverSlot(b); };
  EXPECT_EQ(receiverSlot(Bytes{0x11, 0x03, 0x0A, 0x1B}), 3);
  EXPECT_EQ(receiverSlot(Bytes{0x10, 0x01}), 1);
  EXPECT_EQ(receiverSlot(Bytes{0x11, 0xFF, 0x00}), std::nullopt);
  EXPECT_EQ(receiverSlot(Bytes{0x10, 0x00, 0x00}), std::nullopt);
  EXPECT_EQ(receiverSlot(Bytes{0x02, 0x03}), std::nullopt);
  EXPECT_EQ(receiverSlot(Bytes{0x11}), std::nullopt);

  const auto isReceiverConnectionChange = [](const Bytes& b) { return LogitechHIDPPAddress::isReceiverConnectionChange(b); };
  EXPECT_TRUE(isReceiverConnectionChange(Bytes{0x10, 0x01, 0x41, 0x04, 0x82, 0x40, 0x40}));
  EXPECT_TRUE(isReceiverConnectionChange(Bytes{0x10, 0x06, 0x40}));
  EXPECT_FALSE(isReceiverConnectionChange(Bytes{0x11, 0x01, 0x41, 0x04}));
  EXPECT_FALSE(isReceiverConnectionChange(Bytes{0x10, 0x07, 0x41}));
  EXPECT_FALSE(isReceiverConnectionChange(Bytes{0x10, 0x00, 0x41}));
  EXPECT_FALSE(isReceiverConnectionChange(Bytes{0x10, 0x01, 0x42}));
  EXPECT_FALSE(isReceiverConnectionChange(Bytes{0x10, 0x01}));
}

// Unifying pairing register replies: sub-address, 2 unused, wpid (BE), 2 unused, type.
TEST(LogitechReceiverPairingInfo, DecodeAndUniqueMouse) {
  const auto decode = [](uint8_t slot, const Bytes& b) { return LogitechReceiverPairingInfo::decode(slot, b); };
  const Bytes mouse{0x20, 0x0A, 0x00, 0x40, 0x82, 0x04, 0x01, 0xF2};
  EXPECT_EQ(decode(1, mouse), (LogitechReceiverPairingInfo{1, 0x4082, 2}));
  EXPECT_TRUE(decode(1, mouse)->isMouse());
  EXPECT_EQ(decode(7, mouse), std::nullopt);
  EXPECT_EQ(decode(0, mouse), std::nullopt);
  EXPECT_EQ(decode(1, Bytes(mouse.begin(), mouse.end() - 1)), std::nullopt);
  EXPECT_EQ(decode(2, Bytes{0x21, 0, 0, 0, 0, 0, 0, 0}), (LogitechReceiverPairingInfo{2, 0, 0}));

  const LogitechReceiverPairingInfo m1{1, 0x4082, 2}, k2{2, 0x4023, 1}, m3{3, 0x405E, 2};
  EXPECT_EQ(LogitechReceiverPairingInfo::uniqueMouse({m1, k2}), m1);
  EXPECT_EQ(LogitechReceiverPairingInfo::uniqueMouse({m1, k2, m3}), std::nullopt);
  EXPECT_EQ(LogitechReceiverPairingInfo::uniqueMouse({k2}), std::nullopt);
}

TEST(LogitechReceiverInventoryParser, PairingStatusTables) {
  using namespace LogitechReceiverInventoryParser;
  struct Case {
    const char* name;
    Status got;
    Status expected;
  };
  for (const auto& c : std::vector<Case>{
           {"unifying mouse", pairingStatus(Bytes{0x20, 0x0A, 0x00, 0x40, 0x82, 0x04, 0x01, 0x02, 0x07}),
            Status::paired(Info{0x4082, 2, std::nullopt})},
           {"unifying 8 bytes", pairingStatus(Bytes{0x20, 0x0A, 0x00, 0x40, 0x82, 0x04, 0x01, 0x02}), Status::malformed()},
           {"unifying empty slot", pairingStatus(Bytes{0x21, 0, 0, 0, 0, 0, 0, 0xF0, 0}), Status::empty()},
           {"unifying no wpid", pairingStatus(Bytes{0x21, 0, 0, 0, 0, 0, 0, 0x02, 0}), Status::malformed()},
           {"unifying no type", pairingStatus(Bytes{0x21, 0, 0, 0x40, 0x82, 0, 0, 0x00, 0}), Status::malformed()},
           {"bolt online mouse", boltPairingStatus(Bytes{0x51, 0x02, 0x82, 0x40, 0, 0, 0, 0}),
            Status::paired(Info{0x4082, 2, true})},
           {"bolt offline mouse", boltPairingStatus(Bytes{0x51, 0x42, 0x82, 0x40, 0, 0, 0, 0, 0, 0}),
            Status::paired(Info{0x4082, 2, false})},
           {"bolt 7 bytes", boltPairingStatus(Bytes{0x51, 0x02, 0x82, 0x40, 0, 0, 0}), Status::malformed()},
           {"bolt empty", boltPairingStatus(Bytes{0x52, 0x40, 0, 0, 0, 0, 0, 0}), Status::empty()},
           {"bolt half", boltPairingStatus(Bytes{0x52, 0x01, 0, 0, 0, 0, 0, 0}), Status::malformed()},
           {"empty payload", pairingStatus(Bytes{}), Status::malformed()},
       }) {
    EXPECT_EQ(c.got, c.expected) << c.name;
  }
  EXPECT_EQ(pairingInfo(Bytes{0x20, 0x0A, 0x00, 0x40, 0x82, 0x04, 0x01, 0x02, 0x07}), (Info{0x4082, 2, std::nullopt}));
  EXPECT_EQ(pairingInfo(Bytes{0x21, 0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt);
  EXPECT_EQ(pairingInfo(Bytes{0x21}), std::nullopt);
}

TEST(LogitechReceiverInventoryParser, SerialNumbersAndNames) {
  using namespace LogitechReceiverInventoryParser;
  EXPECT_EQ(serialNumber(Bytes{0x30, 0x0A, 0xB0, 0x00, 0x01, 0x1A, 0x40}), "0AB00001");
  EXPECT_EQ(serialNumber(Bytes{0x30, 0, 0, 0, 0, 0x1A}), std::nullopt);
  EXPECT_EQ(serialNumber(Bytes{0x30, 0x0A, 0xB0, 0x00}), std::nullopt);

  EXPECT_EQ(receiverName(Bytes{0x40, 0x04, 'M', 'X', ' ', '3', 'x', 'y'}), "MX 3");
  EXPECT_EQ(receiverName(Bytes{0x40, 0x0A, 'M', 'X'}), "MX");  // length larger than the payload
  EXPECT_EQ(receiverName(Bytes{0x40, 0x00, 'M'}), std::nullopt);
  EXPECT_EQ(receiverName(Bytes{0x40}), std::nullopt);
  EXPECT_EQ(receiverName(Bytes{0x40, 0x02, 0xC3, 0x28}), std::nullopt);  // invalid UTF-8
  EXPECT_EQ(receiverName(Bytes{0x40, 0x03, 'a', 0xC3, 0xA9}), "a\xC3\xA9");
  EXPECT_EQ(receiverName(Bytes{0x40, 0x02, 'a', 0xC3, 0xA9}), std::nullopt);  // cut inside a character

  EXPECT_EQ(boltReceiverName(Bytes{0x61, 0x01, 0x05, 'M', 'X', ' ', 'A', 'n', 0, 0}), "MX An");
  EXPECT_EQ(boltReceiverName(Bytes{0x61, 0x02, 0x05, 'M', 'X'}), std::nullopt);
  EXPECT_EQ(boltReceiverName(Bytes{0x61, 0x01, 0x00, 'M'}), std::nullopt);
  EXPECT_EQ(boltReceiverName(Bytes{0x61, 0x01}), std::nullopt);
}

TEST(LogitechReprogrammableControlsParser, ControlInfoReportingAndNotifications) {
  using namespace LogitechReprogrammableControlsParser;
  auto d = descriptor(Bytes{0x00, 0x52, 0x00, 0x38, 0x21, 0x00, 0x00, 0x00, 0x01, 0x00});
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, (Descriptor{0x0052, 0x0038, 0x0121}));
  EXPECT_TRUE(d->isMouseButton());
  EXPECT_TRUE(d->isDivertable());
  EXPECT_FALSE((Descriptor{0xC3, 0xAE, 0x0010}).isDivertable());
  EXPECT_TRUE((Descriptor{0xC3, 0xAE, 0x0040}).isDivertable());
  EXPECT_EQ(descriptor(Bytes{0x00, 0x52, 0x00, 0x38, 0x21, 0x00, 0x00, 0x00}), std::nullopt);

  EXPECT_EQ(reportingFlags(Bytes{0x00, 0x52, 0x03, 0x00, 0x00, 0x02}, 0x52), 0x0203);
  EXPECT_EQ(reportingFlags(Bytes{0x00, 0x52, 0x03, 0x00, 0x00}, 0x52), 0x0003);
  EXPECT_EQ(reportingFlags(Bytes{0x00, 0x53, 0x03, 0x00, 0x00, 0x02}, 0x52), std::nullopt);
  EXPECT_EQ(reportingFlags(Bytes{0x00, 0x53, 0x03}, std::nullopt), 0x0003);
  EXPECT_EQ(reportingFlags(Bytes{0x00, 0x53}, std::nullopt), std::nullopt);

  EXPECT_EQ(pressedControlIDs(Bytes{0x00, 0x52, 0x00, 0x53, 0x00, 0x00, 0x00, 0x56}), (std::set<uint16_t>{0x52, 0x53}));
  EXPECT_EQ(pressedControlIDs(Bytes{0x00, 0xC3, 0x01}), (std::set<uint16_t>{0xC3}));
  EXPECT_EQ(pressedControlIDs(Bytes{0x00}), std::set<uint16_t>{});
  EXPECT_EQ(pressedControlIDs(Bytes(16, 0)), std::set<uint16_t>{});
  Bytes many;
  for (uint16_t id = 1; id <= 12; ++id) {
    many.push_back(0);
    many.push_back(static_cast<uint8_t>(id));
  }
  EXPECT_EQ(pressedControlIDs(many).size(), 12u);  // no fixed maximum
}

TEST(LogitechHIDPPHorizontalWheelParser, DirectionsFromInfoAndNotifications) {
  using namespace LogitechHIDPPHorizontalWheelParser;
  EXPECT_EQ(positiveDirection(Bytes{0x00, 0x12, 0x00, 0x08, 0x01}), Dir::horizontalRight);
  EXPECT_EQ(positiveDirection(Bytes{0x00, 0x12, 0x00, 0x08, 0xFE}), Dir::horizontalLeft);
  EXPECT_EQ(positiveDirection(Bytes{0x00, 0x12, 0x00, 0x08}), std::nullopt);

  const Bytes minus5{0xFF, 0xFB, 0x00, 0x01};
  const Bytes plus5{0x00, 0x05};
  EXPECT_EQ(direction(minus5, Dir::horizontalRight), Dir::horizontalRight);
  EXPECT_EQ(direction(plus5, Dir::horizontalRight), Dir::horizontalLeft);
  EXPECT_EQ(direction(minus5, Dir::horizontalLeft), Dir::horizontalLeft);
  EXPECT_EQ(direction(plus5, Dir::horizontalLeft), Dir::horizontalRight);
  EXPECT_EQ(direction(Bytes{0x80, 0x00}, Dir::horizontalLeft), Dir::horizontalLeft);  // most negative
  EXPECT_EQ(direction(Bytes{0x00, 0x00, 0x05}, Dir::horizontalLeft), std::nullopt);
  EXPECT_EQ(direction(Bytes{0x05}, Dir::horizontalLeft), std::nullopt);
  EXPECT_EQ(direction(plus5, Dir::verticalUp), std::nullopt);
}

TEST(LogitechThumbWheelReporting, StatusAndRequest) {
  using R = LogitechThumbWheelReporting;
  EXPECT_EQ(R::fromPayload(Bytes{2, 0}), std::nullopt);
  EXPECT_EQ(R::fromPayload(Bytes{1}), std::nullopt);
  EXPECT_EQ(R::fromPayload(Bytes{1, 3}), (R{true, true}));
  EXPECT_EQ(R::fromPayload(Bytes{0, 2, 9}), (R{false, false}));
  EXPECT_EQ((R{false, true}).parameters(), (Bytes{0, 1, 0}));
  EXPECT_EQ((R{true, false}).parameters(), (Bytes{1, 0, 0}));
}

TEST(LogitechMouseButtonSpyParser, BitmapsAndTransitions) {
  using namespace LogitechMouseButtonSpyParser;
  Bytes report{0x11, 0x02, 0x0C, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bitmap(report, 2, 0x0C), 0x0005);
  EXPECT_EQ(bitmap(report, 1, 0x0C), std::nullopt);
  EXPECT_EQ(bitmap(report, 2, 0x0D), std::nullopt);
  report[3] = 0x1A;  // a reply, not a notification
  EXPECT_EQ(bitmap(report, 2, 0x0C), std::nullopt);
  EXPECT_EQ(bitmap(Bytes{0x10, 0x02, 0x0C, 0x00, 0x00, 0x05, 0x00}, 2, 0x0C), std::nullopt);
  EXPECT_EQ(bitmap(Bytes{0x11, 0x02, 0x0C, 0x00, 0x00}, 2, 0x0C), std::nullopt);

  BitmapTransition t(0x0003, 0x0006);
  EXPECT_EQ(t.pressed, 0x0004);
  EXPECT_EQ(t.released, 0x0001);
  EXPECT_EQ(t.previous, 0x0003);
  EXPECT_EQ(t.current, 0x0006);
}

TEST(LogitechDeviceNameReader, AdvancesByWhatEachChunkCarries) {
  auto chunk = [](std::string_view text, size_t size = 16) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
  };
  struct Case {
    const char* name;
    size_t length;
    std::vector<Bytes> chunks;
    std::vector<uint8_t> indices;  // asked for before each chunk
    std::optional<std::string> want;
  };
  for (const auto& c : std::vector<Case>{
           {"full chunks", 20, {chunk("ABCDEFGHIJKLMNOP"), chunk("QRST")}, {0, 16}, "ABCDEFGHIJKLMNOPQRST"},
           {"15 bytes a chunk", 20, {chunk("ABCDEFGHIJKLMNO"), chunk("PQRST")}, {0, 15}, "ABCDEFGHIJKLMNOPQRST"},
           {"shorter than announced", 10, {chunk("ABC"), chunk("")}, {0, 3}, "ABC"},
           {"longer than announced", 3, {chunk("ABCDEF")}, {0}, "ABC"},
           {"nothing", 4, {chunk("")}, {0}, std::nullopt},
           {"not UTF-8", 2, {Bytes{0xC3, 0x28}}, {0}, std::nullopt},
       }) {
    LogitechDeviceNameReader reader(c.length);
    std::vector<uint8_t> asked;
    for (const auto& bytes : c.chunks) {
      if (reader.isComplete()) break;
      asked.push_back(reader.nextIndex());
      if (!reader.append(bytes)) break;
    }
    EXPECT_EQ(asked, c.indices) << c.name;
    EXPECT_EQ(reader.name(), c.want) << c.name;
  }
}

TEST(LogitechPairedDeviceTraffic, ReportsOfPairedDevices) {
  using namespace LogitechPairedDeviceTraffic;
  EXPECT_TRUE(isDJReport(0x20));
  EXPECT_TRUE(isDJReport(0x21));
  EXPECT_FALSE(isDJReport(0x11));
  EXPECT_EQ(hidppSlot(Bytes{0x11, 0x02, 0x04, 0x00}), 2);
  EXPECT_EQ(hidppSlot(Bytes{0x12, 0x06}), 6);
  EXPECT_EQ(hidppSlot(Bytes{0x11, 0xFF, 0x04}), std::nullopt);  // the device or receiver itself
  EXPECT_EQ(hidppSlot(Bytes{0x20, 0x01, 0x01}), std::nullopt);
  EXPECT_EQ(hidppSlot(Bytes{0x11}), std::nullopt);
  EXPECT_EQ(connectedDeviceKind(Bytes{0x10, 0x01, 0x41, 0x04, 0x41, 0x82, 0x40}), 1);
  EXPECT_EQ(connectedDeviceKind(Bytes{0x10, 0x02, 0x41, 0x04, 0x02, 0x82, 0x40}), 2);
  EXPECT_EQ(connectedDeviceKind(Bytes{0x10, 0xFF, 0x41, 0x04, 0x02}), std::nullopt);
  EXPECT_EQ(connectedDeviceKind(Bytes{0x10, 0x02, 0x40, 0x04, 0x02}), std::nullopt);
  EXPECT_EQ(connectedDeviceKind(Bytes{0x10, 0x02, 0x41, 0x04}), std::nullopt);
  for (uint8_t kind : {2, 8, 9}) EXPECT_TRUE(isPointingKind(kind));
  for (uint8_t kind : {0, 1, 3, 4}) EXPECT_FALSE(isPointingKind(kind));
}

}  // namespace
}  // namespace corvane
