#pragma once
// Each pointing device's speed on an X display whose input driver is libinput: the device
// property "libinput Accel Speed" (one float, -1...1) of every pointer device the server reads
// through it. The kernel device behind an X device is its "Device Node" (/dev/input/eventN),
// whose sysfs folder gives the ids the HID service gives the same device (vendor, product, and
// the location from its physical path or Bluetooth address). The program's own virtual devices
// (their names begin with its prefix) are left out, and a device without the property is never
// given one: a display whose pointers lack it (another input driver, a virtual server) offers
// no device.
//
// Thread safety: every call may come from any thread (each asks the server).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/DevicePointerSpeeds.h"

namespace corvane::live {

class X11Connection;

class X11PointerSpeeds final : public platform::DevicePointerSpeeds {
 public:
  explicit X11PointerSpeeds(std::shared_ptr<X11Connection> connection, std::filesystem::path sysfsRoot = "/sys")
      : connection_(std::move(connection)), sysfsRoot_(std::move(sysfsRoot)) {}
  std::vector<platform::DevicePointerSpeed> devices() override;
  std::optional<float> speed(uint32_t device) override;
  bool setSpeed(uint32_t device, float speed) override;

 private:
  std::shared_ptr<X11Connection> connection_;
  std::filesystem::path sysfsRoot_;
};

}  // namespace corvane::live
