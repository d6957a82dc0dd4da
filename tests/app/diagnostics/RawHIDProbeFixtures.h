#pragma once
// HID devices for the raw probe tests, described as data (for the simulated HID world and as the
// manager describes them), and a fake of the probe's HID manager for the callbacks the world
// cannot produce (failed reports, reports without a sender, exact arrival times).

#include <memory>
#include <vector>

#include "app/diagnostics/RawHIDProbe.h"
#include "platform/sim/SimHidFixtures.h"

namespace corvane::diagnostics_test {

class FakeProbeManager final : public RawHIDProbeManager {
 public:
  struct Shared {
    std::vector<RawHIDDeviceInfo> devices;
    bool opens = true;
    Callbacks callbacks;
    int closes = 0;
  };
  explicit FakeProbeManager(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void schedule(Callbacks callbacks) override { shared_->callbacks = std::move(callbacks); }
  bool open() override { return shared_->opens; }
  std::vector<RawHIDDeviceInfo> devices() override { return shared_->devices; }
  void close() override {
    ++shared_->closes;
    shared_->callbacks = {};
  }

 private:
  std::shared_ptr<Shared> shared_;
};

// A receiver whose first collection is a mouse (report 2: buttons 1-3, X, Y) and whose second is
// a keyboard (report 1: modifiers, six key codes), so its primary usage is the mouse; its owner's
// name in the product and manufacturer names (vendor 0x1234, product 0x5678).
inline std::vector<uint8_t> mouseFirstReceiverDescriptor() {
  return {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x02,  // Mouse, report 2
      0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
      0x95, 0x01, 0x75, 0x05, 0x81, 0x01,              //   padding
      0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,
      0xC0,
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,  // Keyboard, report 1
      0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
      0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,
      0xC0,
  };
}
inline sim::SimHidDeviceDescription mouseFirstReceiver() {
  return sim::SimHidDeviceBuilder()
      .vendorID(0x1234)
      .productID(0x5678)
      .product("Alice's Receiver")
      .manufacturer("Made for Alice Smith at /home/alice/devices")
      .transport("USB")
      .descriptor(mouseFirstReceiverDescriptor())
      .build();
}

inline RawHIDElementInfo element(int64_t cookie, int64_t page, int64_t usage, int64_t report, uint32_t type,
                                 std::optional<int64_t> parent = std::nullopt) {
  return RawHIDElementInfo{cookie, page, usage, report, type, 0, 255, parent};
}

// A wireless receiver that is a mouse and, in report 1, a keyboard; its owner's name in the
// product name; a vendor interface in report 0x11.
inline RawHIDDeviceInfo compositeReceiver() {
  RawHIDDeviceInfo d;
  d.hash = 0xA11CE;
  d.properties = {{"VendorID", int64_t{1133}},
                  {"ProductID", int64_t{0xC52B}},
                  {"Product", std::string("Alice's Unifying Receiver")},
                  {"Manufacturer", std::string("Made for Alice Smith at /home/alice/devices")},
                  {"Transport", std::string("USB")},
                  {"PrimaryUsagePage", int64_t{1}},
                  {"PrimaryUsage", int64_t{2}},
                  {"RegistryEntryID", int64_t{4242}}};
  d.elements = std::vector<RawHIDElementInfo>{
      element(1, 0x01, 0x06, 1, 513),         // keyboard collection
      element(2, 0x07, 0xE0, 1, 2, 1),        // modifiers
      element(3, 0x07, 0x00, 1, 1, 1),        // key array
      element(4, 0x08, 0x01, 1, 129, 1),      // LED
      element(10, 0x01, 0x02, 2, 513),        // mouse collection
      element(11, 0x09, 0x01, 2, 2, 10),
      element(12, 0x09, 0x02, 2, 2, 10),
      element(13, 0x01, 0x30, 2, 3, 10),
      element(14, 0x01, 0x31, 2, 3, 10),
      element(15, 0x01, 0x38, 2, 3, 10),      // wheel: report 2 is never thinned
      element(20, 0xFF00, 0x01, 0x11, 513),   // vendor collection
      element(21, 0xFF00, 0x02, 0x11, 1, 20),
  };
  return d;
}

// A plain mouse whose report 1 holds only buttons, X and Y (so it is held and thinned).
inline RawHIDDeviceInfo plainMouse(uint64_t hash = 0xB0B) {
  RawHIDDeviceInfo d;
  d.hash = hash;
  d.properties = {{"VendorID", int64_t{0x1234}}, {"Product", std::string("Mouse")}, {"PrimaryUsagePage", int64_t{1}},
                  {"PrimaryUsage", int64_t{2}}};
  d.elements = std::vector<RawHIDElementInfo>{
      element(1, 0x01, 0x02, 1, 513), element(2, 0x09, 0x01, 1, 2, 1), element(3, 0x01, 0x30, 1, 3, 1),
      element(4, 0x01, 0x31, 1, 3, 1)};
  return d;
}

inline RawHIDDeviceInfo keyboard() {
  RawHIDDeviceInfo d;
  d.hash = 0xCAFE;
  d.properties = {{"PrimaryUsagePage", int64_t{1}}, {"PrimaryUsage", int64_t{6}}};
  d.elements = std::vector<RawHIDElementInfo>{element(1, 0x07, 0x04, 0, 1)};
  return d;
}

inline RawHIDDeviceInfo builtIn() {
  RawHIDDeviceInfo d = plainMouse(0xB1);
  d.properties["Built-In"] = int64_t{1};
  return d;
}

}  // namespace corvane::diagnostics_test
