#pragma once
// The display server's own pointer speed of each pointing device it reads, where its input
// driver keeps one per device: a number from -1 (slowest) to 1 (fastest), 0 the driver's
// default. A host whose server keeps no such speed offers none.

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::platform {

struct DevicePointerSpeed {
  uint32_t device = 0;  // the server's id of the device, for speed() and setSpeed()
  // The kernel device the server reads, as the HID service names the same device.
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<int64_t> locationID;
  bool mouse = false;  // a mouse rather than a touchpad
  float speed = 0;
  bool operator==(const DevicePointerSpeed&) const = default;
};

class DevicePointerSpeeds {
 public:
  virtual ~DevicePointerSpeeds() = default;
  // The server's pointing devices that have a speed of their own, but for the program's own.
  virtual std::vector<DevicePointerSpeed> devices() = 0;
  // None when the device is gone or has no speed.
  virtual std::optional<float> speed(uint32_t device) = 0;
  // Whether the server took it; a device without a speed is never given one.
  virtual bool setSpeed(uint32_t device, float speed) = 0;
};

}  // namespace corvane::platform
