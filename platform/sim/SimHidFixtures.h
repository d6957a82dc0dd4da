#pragma once
// Simulated HID devices as data: a small builder for properties and report descriptors, and
// ready-made devices (a USB mouse with 8 buttons and AC Pan, a Bluetooth mouse with battery
// elements, a USB mouse whose battery is in a feature report, a keyboard, a vendor-interface-only device, and a composite receiver whose last
// interface speaks HID++).

#include <string>
#include <vector>

#include "platform/sim/SimHidWorld.h"

namespace corvane::sim {

class SimHidDeviceBuilder {
 public:
  SimHidDeviceBuilder& vendorID(int64_t v) { return set(platform::HidKey::vendorID, v); }
  SimHidDeviceBuilder& productID(int64_t v) { return set(platform::HidKey::productID, v); }
  SimHidDeviceBuilder& product(std::string v) { return set(platform::HidKey::product, std::move(v)); }
  SimHidDeviceBuilder& manufacturer(std::string v) { return set(platform::HidKey::manufacturer, std::move(v)); }
  SimHidDeviceBuilder& serialNumber(std::string v) { return set(platform::HidKey::serialNumber, std::move(v)); }
  SimHidDeviceBuilder& transport(std::string v) { return set(platform::HidKey::transport, std::move(v)); }
  SimHidDeviceBuilder& locationID(int64_t v) { return set(platform::HidKey::locationID, v); }
  SimHidDeviceBuilder& uniqueID(std::string v) { return set(platform::HidKey::physicalDeviceUniqueID, std::move(v)); }
  SimHidDeviceBuilder& builtIn(bool v) { return set(platform::HidKey::builtIn, int64_t{v ? 1 : 0}); }
  SimHidDeviceBuilder& descriptor(std::vector<uint8_t> bytes) {
    return set(platform::HidKey::reportDescriptor, std::move(bytes));
  }
  // Any property, of any kind (a mistyped one included).
  SimHidDeviceBuilder& set(const std::string& key, platform::HidPropertyValue value) {
    description_.properties[key] = std::move(value);
    return *this;
  }
  SimHidDeviceBuilder& remove(const std::string& key) {
    description_.properties.erase(key);
    return *this;
  }
  SimHidDeviceDescription build() const { return description_; }
  operator SimHidDeviceDescription() const { return description_; }  // NOLINT: builders pass as descriptions

 private:
  SimHidDeviceDescription description_;
};

namespace SimHidFixtures {

// Report descriptors.
// Buttons 1-8 (byte 0), X and Y (16-bit relative), Wheel, AC Pan (8-bit relative); 7 bytes.
std::vector<uint8_t> mouseDescriptor();
// Report 2: buttons 1-5, X, Y, Wheel, AC Pan; report 3: Battery Strength (0-100), Absolute
// State Of Charge (0-100) and Charging (1 bit).
std::vector<uint8_t> batteryMouseDescriptor();
// Report 1: buttons 1-3, X, Y, Wheel; feature report 5: Battery Strength (0-100) and
// Charging (1 bit), which the device sends only when asked (3 bytes with the report id).
std::vector<uint8_t> featureBatteryMouseDescriptor();
// Modifiers (8 variable bits), a reserved byte, six key codes (array); 5 LED output bits.
std::vector<uint8_t> keyboardDescriptor();
// Vendor page 0xFF00: report 0x20 of 8 input bytes and 8 output bytes.
std::vector<uint8_t> vendorDescriptor();
// HID++: report 0x10 (7 bytes) on usage 0xFF00/1, report 0x11 (20 bytes) on 0xFF00/2, both ways.
std::vector<uint8_t> hidppDescriptor();

SimHidDeviceBuilder usbMouse();        // 8 buttons and AC Pan, vendor 0x1D57, USB, location 0x14100000
SimHidDeviceBuilder bluetoothMouse();  // vendor 0x046D, Bluetooth, battery elements, HID++ reports
SimHidDeviceBuilder featureBatteryMouse();  // vendor 0x1D57, USB, its battery in a feature report
SimHidDeviceBuilder keyboard();        // USB keyboard, vendor 0x04D9
SimHidDeviceBuilder vendorInterface(); // only a vendor-defined collection

enum class ReceiverKind { unifying, bolt };
// Three interfaces of one USB receiver (same location): keyboard, mouse, HID++.
std::vector<SimHidDeviceDescription> compositeReceiver(ReceiverKind kind, int64_t locationID = 0x14200000);

}  // namespace SimHidFixtures

}  // namespace corvane::sim
