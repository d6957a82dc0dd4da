#pragma once
// The native pointer controller's HID event system over a display server that keeps one speed
// per pointing device (platform::DevicePointerSpeeds): each device with a speed is a service
// with the vendor, product and location ids of the kernel device behind it, conforming to
// pointer (every one) and mouse (all but touchpads), whose pointer resolution and acceleration
// (16.16 fixed point) stand for its one speed.
//
// The pair and the speed: the server keeps a single number from -1 to 1 where the pair holds
// two, so the pair is mapped onto it, monotonically in each (a lower resolution or a higher
// acceleration is never slower) and with the pair of the "System" cursor settings (sensitivity
// 1600, so resolution 400, and acceleration 0.6875) at the server's default 0:
//
//   speed = clamp(f(resolution) + (acceleration - 0.6875) / 8, -1, 1)
//   f(x)  = (400 - x) / 390 for x up to 400 (10 gives 1), -(x - 400) / 1595 above (1995 gives -1)
//
// with the resolution held to 10...1995 first. A speed set elsewhere reads as the pair of the
// same speed with acceleration 0.6875. The client remembers, per device, the pairs it last
// reported or wrote and the speed each stood for: a device whose speed is still one of them
// reads as that pair, and writing a remembered pair back writes exactly its speed, so what was
// read when a mouse came is what a restore puts back, to the bit.

#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "app/nativebridge/NativePointerController.h"

namespace corvane {

namespace platform {
class DevicePointerSpeeds;
}

// The mapping above. The inverse gives the resolution for a speed, acceleration 0.6875.
float NBPointerSpeedForPair(double resolution, double acceleration);
double NBPointerResolutionForSpeed(float speed);
inline constexpr double kNBPointerSpeedDefaultAcceleration = 0.6875;

class NBPointerSpeedEventSystemClient final : public NBHIDEventSystemClient {
 public:
  // `speeds` outlives the client.
  explicit NBPointerSpeedEventSystemClient(platform::DevicePointerSpeeds& speeds);
  std::vector<std::shared_ptr<NBHIDServiceClient>> copyServices() override;

  // What a device's service reads and writes, in fixed point.
  struct Pair {
    int32_t resolution = 0;
    int32_t acceleration = 0;
    bool operator==(const Pair&) const = default;
  };
  std::optional<Pair> currentPair(uint32_t device);
  bool setPair(uint32_t device, Pair pair);

 private:
  struct Known {
    Pair pair;
    float speed = 0;
  };
  void remember(uint32_t device, Known known);

  platform::DevicePointerSpeeds& speeds_;
  std::map<uint32_t, std::deque<Known>> known_;  // most recent last
};

}  // namespace corvane
