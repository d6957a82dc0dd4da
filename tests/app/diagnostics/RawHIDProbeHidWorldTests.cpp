// The raw HID probe over the simulated HID world, through the manager the program uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/diagnostics/RawHIDProbe.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/diagnostics/RawHIDProbeFixtures.h"

using namespace corvane;

namespace raw_hid_probe_hid_world_tests {

using sim::SimHidFixtures::compositeReceiver;
using sim::SimHidFixtures::ReceiverKind;

class RawHIDProbeHidWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe.onInventory = [this](std::vector<RawHIDProbeEndpointInventory> list) { inventory = std::move(list); };
    probe.onRecord = [this](const RawHIDProbeRecord& r) { records.push_back(r); };
  }
  std::string endpointOf(int64_t productID, int64_t primaryUsage) const {
    for (const auto& e : inventory)
      if (e.productID == productID && e.primaryUsage == primaryUsage) return e.endpointID;
    return {};
  }

  sim::SimulatedHost host;
  RawHIDProbe probe{host, RawHIDProbe::Options{{"alice"}}};
  std::vector<RawHIDProbeEndpointInventory> inventory;
  std::vector<RawHIDProbeRecord> records;
};

TEST_F(RawHIDProbeHidWorldTest, KeyboardCollectionsOfReceiversNeverReachTheRecords) {
  auto receiver = host.hid().plug(compositeReceiver(ReceiverKind::unifying));
  ASSERT_EQ(receiver.size(), 3u);
  auto mixed = host.hid().plug(diagnostics_test::mouseFirstReceiver());
  probe.start();
  host.advance(0.01);

  // The receiver's keyboard interface is no endpoint; its mouse and HID++ interfaces are, and so
  // is the mouse-first receiver, its name without its owner's.
  ASSERT_EQ(inventory.size(), 3u);
  for (const auto& e : inventory) EXPECT_NE(e.primaryUsage, 6) << e.endpointID;
  const std::string mixedID = endpointOf(0x5678, 2);
  ASSERT_FALSE(mixedID.empty());
  const auto mixedInventory = *std::find_if(inventory.begin(), inventory.end(),
                                            [&](const auto& e) { return e.endpointID == mixedID; });
  EXPECT_EQ(mixedInventory.product, "<name>'s Receiver");

  // Keystrokes: "a" with Shift on the receiver's keyboard interface and in the mouse-first
  // receiver's keyboard collection, as whole reports and as element values.
  receiver[0]->sendInputReport({0x02, 0x00, 0x04, 0, 0, 0, 0, 0});
  mixed->sendInputReport({0x01, 0x02, 0x04, 0, 0, 0, 0, 0});
  EXPECT_TRUE(mixed->setInput(0x07, 0xE1, 1));
  // A click on the mouse-first receiver still counts.
  EXPECT_TRUE(mixed->press(1));
  host.advance(0.1);

  bool clicked = false;
  for (const auto& r : records) {
    SCOPED_TRACE(r.toJson().dump());
    EXPECT_NE(r.elementUsagePage, 0x07);
    EXPECT_NE(r.collectionUsage, 6);
    if (r.endpointID == mixedID) {
      EXPECT_NE(r.reportID, 1);
    }
    if (r.rawBytesHex) {
      EXPECT_EQ(r.rawBytesHex->find("0204"), std::string::npos);
    }
    clicked = clicked || (r.endpointID == mixedID && r.elementUsagePage == 0x09 && r.integerValue == 1);
  }
  EXPECT_TRUE(clicked);
}

TEST_F(RawHIDProbeHidWorldTest, AMouseButtonReportIsRecordedUntilTheProbeStops) {
  auto mouse = host.hid().plug(sim::SimHidFixtures::usbMouse());
  probe.start();
  host.advance(0.01);
  ASSERT_EQ(inventory.size(), 1u);
  const std::string id = inventory[0].endpointID;

  ASSERT_TRUE(mouse->press(1));
  host.advance(0.1);
  const auto report = std::find_if(records.begin(), records.end(), [&](const RawHIDProbeRecord& r) {
    return r.source == RawHIDProbeSource::inputReport;
  });
  ASSERT_NE(report, records.end());
  EXPECT_EQ(report->endpointID, id);
  EXPECT_EQ(report->classification, RawHIDProbeClassification::button);
  ASSERT_TRUE(report->rawBytesHex);
  EXPECT_EQ(report->rawBytesHex->substr(0, 2), "01");  // button 1 down
  const bool buttonValue = std::any_of(records.begin(), records.end(), [&](const RawHIDProbeRecord& r) {
    return r.source == RawHIDProbeSource::inputElement && r.elementUsagePage == 0x09 && r.elementUsage == 1 &&
           r.integerValue == 1;
  });
  EXPECT_TRUE(buttonValue);

  // Stopped: nothing more, not even what was already on its way.
  ASSERT_TRUE(mouse->release(1));
  probe.stop();
  const size_t before = records.size();
  host.advance(0.1);
  EXPECT_EQ(records.size(), before);
}

// A keyboard paired to a receiver types during a capture: the receiver's HID++ interface carries
// its keystrokes as DJ reports and its slot's HID++ reports. None is recorded; the paired mouse's
// HID++ reports, once its slot is known as a mouse, are.
TEST_F(RawHIDProbeHidWorldTest, APairedKeyboardTypingOnTheReceiverNeverReachesTheRecords) {
  auto receiver = host.hid().plug(compositeReceiver(ReceiverKind::unifying));
  ASSERT_EQ(receiver.size(), 3u);
  auto hidpp = receiver[2];
  probe.start();
  host.advance(0.01);
  std::string hidppID;
  for (const auto& e : inventory)
    if (e.primaryUsagePage == 0xFF00) hidppID = e.endpointID;
  ASSERT_FALSE(hidppID.empty()) << "the receiver's HID++ interface is an endpoint";

  auto padded = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
  };
  // Connection notifications: a keyboard (kind 1) on slot 2, a mouse (kind 2) on slot 1.
  hidpp->sendInputReport({0x10, 0x02, 0x41, 0x04, 0x01, 0x2D, 0x40});
  hidpp->sendInputReport({0x10, 0x01, 0x41, 0x04, 0x02, 0x82, 0x40});
  // The keyboard types "a" and Shift+"b": DJ reports short and long, a diverted key of its slot,
  // and a report of slot 3, whose kind was never told.
  hidpp->sendInputReport(padded({0x20, 0x02, 0x01, 0x00, 0x00, 0x04}, 15));
  hidpp->sendInputReport(padded({0x21, 0x02, 0x01, 0x02, 0x00, 0x05}, 32));
  hidpp->sendInputReport(padded({0x11, 0x02, 0x05, 0x00, 0x00, 0xE3}, 20));
  hidpp->sendInputReport(padded({0x11, 0x03, 0x05, 0x00, 0x00, 0x06}, 20));
  // The mouse on slot 1 turns its thumb wheel.
  hidpp->sendInputReport(padded({0x11, 0x01, 0x06, 0x00, 0x00, 0x05}, 20));
  host.advance(0.1);

  std::vector<std::string> hidppReports;
  for (const auto& r : records) {
    if (r.endpointID != hidppID || !r.rawBytesHex) continue;
    hidppReports.push_back(r.rawBytesHex->substr(0, 6));
    EXPECT_NE(r.reportID, 0x20);
    EXPECT_NE(r.reportID, 0x21);
  }
  EXPECT_EQ(hidppReports, (std::vector<std::string>{"100141", "110106"}));
}

}  // namespace raw_hid_probe_hid_world_tests
