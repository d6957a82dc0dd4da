// Raw reports from the other collections of a tracked mouse, their endpoint ids and the one
// independent source of wheel-tilt evidence per device.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "tests/app/hid/HIDMonitorTestSupport.h"

using namespace corvane;
using namespace corvane::hid_test;
namespace fx = corvane::sim::SimHidFixtures;

namespace hid_raw_ingress_tests {

std::string hashText(std::vector<uint8_t> bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIx64, GenericRawHIDEndpointObserver::descriptorHash(bytes));
  return text;
}

// A vendor collection with a vendor input byte and an AC Pan input.
std::vector<uint8_t> vendorWithPanDescriptor() {
  return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x21, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
          0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x05, 0x0C, 0x0A, 0x38, 0x02, 0x15, 0x81, 0x25, 0x7F, 0x75,
          0x08, 0x95, 0x01, 0x81, 0x06, 0xC0};
}

struct RawRig : MonitorRig {
  struct Seen {
    std::string deviceID;
    std::string endpoint;
    int64_t reportID;
  };
  std::vector<Seen> additional;
  std::vector<Seen> evidence;

  RawRig() {
    monitor->onAdditionalRawHIDReport = [this](const std::string& id, const HIDEndpointID& endpoint, int64_t reportID,
                                               const std::vector<uint8_t>&, double) {
      additional.push_back({id, endpoint.rawValue, reportID});
    };
    monitor->onIndependentVendorTiltEvidenceReport = [this](const std::string& id, const HIDEndpointID& endpoint,
                                                            int64_t reportID, const std::vector<uint8_t>&, double) {
      evidence.push_back({id, endpoint.rawValue, reportID});
    };
  }
  void captureRaw(bool on) {
    monitor->rawHIDLearningCaptureEnabled = on;
    monitor->updateInputReportCallbackRegistration();
  }
};

const std::string kMouseA = "7511:44311:USB:336592896";

}  // namespace hid_raw_ingress_tests

using namespace hid_raw_ingress_tests;

TEST(GenericRawHIDEndpointObserver, EndpointIdsAreFixedByTheirParts) {
  EXPECT_EQ(hashText({}), "14650fb0739d0383");
  EXPECT_EQ(hashText({'a', 'b', 'c'}), "e16801510db89efd");
  sim::SimulatedHost host;
  auto device = host.hid().plug(sim::SimHidDeviceBuilder()
                                    .transport("USB")
                                    .locationID(20)
                                    .set(platform::HidKey::primaryUsagePage, int64_t{65280})
                                    .set(platform::HidKey::primaryUsage, int64_t{1})
                                    .descriptor({0x06, 0x00, 0xFF, 0x09, 0x01}));
  auto keys = GenericRawHIDEndpointObserver::correlationKeys(*device);
  EXPECT_EQ(keys, (std::vector<std::string>{"location:USB:20"}));
  EXPECT_EQ(GenericRawHIDEndpointObserver::endpointID(*device, keys).rawValue,
            "raw:location:USB:20:usage.65280.1:descriptor.f8bf181bafd9e2a4");
  auto unique = host.hid().plug(fx::vendorInterface().uniqueID("U-1").remove(platform::HidKey::reportDescriptor));
  EXPECT_EQ(GenericRawHIDEndpointObserver::correlationKeys(*unique),
            (std::vector<std::string>{"physical:USB:U-1", "location:USB:339738624"}));
  EXPECT_TRUE(GenericRawHIDEndpointObserver::endpointID(*unique, GenericRawHIDEndpointObserver::correlationKeys(*unique))
                  .rawValue.starts_with("raw:physical:USB:U-1:usage.0.0:descriptor.14650fb0739d0383"));
}

TEST(GenericRawHIDEndpointObserver, VendorCollectionOfOneMouseForwardsItsReports) {
  RawRig rig;
  auto mouse = rig.host.hid().plug(fx::usbMouse().uniqueID("PHYS-1"));
  auto vendor = rig.host.hid().plug(fx::vendorInterface().uniqueID("PHYS-1").locationID(0x14100000));
  auto keyboard = rig.host.hid().plug(fx::keyboard().uniqueID("PHYS-1"));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  // Raw capture off: no observer runs and nothing arrives.
  EXPECT_FALSE(rig.monitor->rawEndpointObserver() && rig.monitor->rawEndpointObserver()->isRunning());
  vendor->sendInputReport({0x20, 1, 2, 3, 4, 5, 6, 7, 8});
  rig.host.advance(0.1);
  EXPECT_TRUE(rig.additional.empty());

  rig.captureRaw(true);
  rig.host.advance(0.1);
  const auto* observer = rig.monitor->rawEndpointObserver();
  ASSERT_TRUE(observer && observer->isRunning());
  EXPECT_EQ(observer->candidateOwner(vendor->handle()), kMouseA);
  EXPECT_FALSE(observer->candidateOwner(keyboard->handle()));  // keyboards never
  EXPECT_FALSE(observer->candidateOwner(mouse->handle()));     // nor the pointing collection itself
  vendor->sendInputReport({0x20, 1, 2, 3, 4, 5, 6, 7, 8});
  rig.host.advance(0.1);
  ASSERT_EQ(rig.additional.size(), 1u);
  EXPECT_EQ(rig.additional[0].deviceID, kMouseA);
  EXPECT_TRUE(rig.additional[0].endpoint.starts_with("raw:physical:USB:PHYS-1:usage.65280.1:descriptor."));
  EXPECT_EQ(rig.additional[0].reportID, 0x20);
  ASSERT_EQ(rig.evidence.size(), 1u);  // a vendor-only collection is independent tilt evidence

  rig.captureRaw(false);
  EXPECT_FALSE(observer->isRunning());
}

TEST(GenericRawHIDEndpointObserver, SharedKeysNameNoOwnerAndTheFirstIndependentSourceWins) {
  RawRig rig;
  rig.captureRaw(true);
  auto first = rig.host.hid().plug(fx::usbMouse().uniqueID("SHARED"));
  auto second = rig.host.hid().plug(fx::usbMouse().uniqueID("SHARED").serialNumber("S2").productID(0x1234).locationID(7));
  auto vendor = rig.host.hid().plug(fx::vendorInterface().uniqueID("SHARED").locationID(99));
  auto panVendor = rig.host.hid().plug(
      fx::vendorInterface().uniqueID("SHARED").locationID(98).productID(0x4444).descriptor(vendorWithPanDescriptor()));
  rig.monitor->startMonitoring();
  rig.host.advance(0.1);
  const auto* observer = rig.monitor->rawEndpointObserver();
  ASSERT_TRUE(observer);
  EXPECT_FALSE(observer->candidateOwner(vendor->handle()));  // two mice share the key
  rig.host.hid().unplug(second);
  rig.host.advance(0.1);
  EXPECT_EQ(observer->candidateOwner(vendor->handle()), kMouseA);
  EXPECT_EQ(observer->candidateOwner(panVendor->handle()), kMouseA);
  EXPECT_FALSE(GenericRawHIDEndpointObserver::isIndependentVendorControlEndpoint(*panVendor));

  // The AC Pan collection delivers raw reports but no tilt evidence; the first independent
  // source to deliver stays the only one.
  panVendor->sendInputReport({0x21, 5, 1});
  vendor->sendInputReport({0x20, 1, 2, 3, 4, 5, 6, 7, 8});
  rig.host.advance(0.1);
  EXPECT_EQ(rig.additional.size(), 2u);
  ASSERT_EQ(rig.evidence.size(), 1u);
  EXPECT_TRUE(rig.evidence[0].endpoint.find("descriptor.") != std::string::npos);
  auto lines = rig.monitor->diagnosticLogEntries.value();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("wheel-tilt raw-ingress device=" + kMouseA + " generic endpoint=raw:physical:USB:SHARED") !=
           std::string::npos;
  }));
  (void)first;
}

// A receiver's HID++ interface carries the input of every paired device. While raw capture runs,
// a keyboard paired to the same receiver types: none of its reports reaches the mouse's extra
// raw reports (the device log's shadow lines) or its tilt evidence.
TEST(GenericRawHIDEndpointObserver, PairedKeyboardTypingOnTheReceiverIsNeverForwarded) {
  RawRig rig;
  auto receiver = rig.host.hid().plug(fx::compositeReceiver(fx::ReceiverKind::unifying));
  ASSERT_EQ(receiver.size(), 3u);
  auto hidpp = receiver[2];
  rig.monitor->startMonitoring();
  rig.captureRaw(true);
  rig.host.advance(0.1);
  const auto* observer = rig.monitor->rawEndpointObserver();
  ASSERT_TRUE(observer);
  ASSERT_TRUE(observer->candidateOwner(hidpp->handle())) << "the receiver's vendor interface belongs to its mouse";

  auto padded = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
  };
  // "a", Shift+"b" and a release from the keyboard on slot 2: DJ keyboard reports, short and
  // long, and a slot-addressed HID++ notification (a diverted key).
  hidpp->sendInputReport(padded({0x20, 0x02, 0x01, 0x00, 0x00, 0x04}, 15));
  hidpp->sendInputReport(padded({0x21, 0x02, 0x01, 0x02, 0x00, 0x05}, 32));
  hidpp->sendInputReport(padded({0x20, 0x02, 0x01}, 15));
  hidpp->sendInputReport(padded({0x11, 0x02, 0x05, 0x00, 0x00, 0xE3}, 20));
  hidpp->sendInputReport(padded({0x10, 0x02, 0x41, 0x04, 0x01, 0x2D, 0x40}, 7));
  rig.host.advance(0.1);
  for (const auto& seen : rig.additional) ADD_FAILURE() << "forwarded report " << seen.reportID;
  EXPECT_TRUE(rig.evidence.empty());

  // The receiver's own HID++ reports still reach the mouse.
  hidpp->sendInputReport(padded({0x10, 0xFF, 0x4A, 0x00}, 7));
  rig.host.advance(0.1);
  ASSERT_EQ(rig.additional.size(), 1u);
  EXPECT_EQ(rig.additional[0].reportID, 0x10);
}

// A vendor interface that also holds a keyboard collection: its keyboard report is dropped, its
// vendor report forwarded.
TEST(GenericRawHIDEndpointObserver, KeyboardReportsOfAVendorInterfaceAreNeverForwarded) {
  RawRig rig;
  // Vendor collection in report 0x30, keyboard collection (modifiers, one key) in report 0x31.
  const std::vector<uint8_t> descriptor = {
      0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x30, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
      0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0,
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x31, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,
      0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x25, 0x65, 0x19, 0x00,
      0x29, 0x65, 0x81, 0x00, 0xC0};
  rig.host.hid().plug(fx::usbMouse().uniqueID("PHYS-K"));
  auto vendor = rig.host.hid().plug(fx::vendorInterface().uniqueID("PHYS-K").descriptor(descriptor));
  rig.monitor->startMonitoring();
  rig.captureRaw(true);
  rig.host.advance(0.1);
  ASSERT_TRUE(rig.monitor->rawEndpointObserver()->candidateOwner(vendor->handle()));
  vendor->sendInputReport({0x31, 0x02, 0x04});
  vendor->sendInputReport({0x30, 0x07});
  rig.host.advance(0.1);
  ASSERT_EQ(rig.additional.size(), 1u);
  EXPECT_EQ(rig.additional[0].reportID, 0x30);
}
