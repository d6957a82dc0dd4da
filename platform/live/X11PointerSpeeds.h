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
// While the program holds a mouse its motion reaches the server through the program's mirror
// of it, so the mouse's speed is its mirror's too: a speed set on a mouse is set on the mirrors
// the server reads of it (found by the kernel's record of each: its name, ids and physical path
// name the node it mirrors), and once following, a mirror that comes, or whose mouse's speed
// another client changes, is given the mouse's speed.
//
// Thread safety: every call may come from any thread (each asks the server).

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DevicePointerSpeeds.h"

namespace corvane::live {

class X11Connection;

namespace x11_pointer_speeds {

// A pointer device with a speed, as the server and the kernel device behind it describe it.
struct Pointer {
  uint32_t device = 0;  // the server's id
  std::string name;     // the server's name
  float speed = 0;
  bool touchpad = false;
  // The kernel device (its node eventN and its sysfs record); number -1 without one.
  int number = -1;
  std::string kernelName, phys, uniq;
  std::optional<uint32_t> bus, vendor, product;
  bool operator==(const Pointer&) const = default;
};

// Each of `pointers` that is the program's mirror of another of them: (the mirror, the mouse).
std::vector<std::pair<uint32_t, uint32_t>> mirrors(const std::vector<Pointer>& pointers);

}  // namespace x11_pointer_speeds

class X11PointerSpeeds final : public platform::DevicePointerSpeeds {
 public:
  explicit X11PointerSpeeds(std::shared_ptr<X11Connection> connection, std::filesystem::path sysfsRoot = "/sys")
      : connection_(std::move(connection)), sysfsRoot_(std::move(sysfsRoot)) {}
  ~X11PointerSpeeds() override;
  X11PointerSpeeds(const X11PointerSpeeds&) = delete;
  X11PointerSpeeds& operator=(const X11PointerSpeeds&) = delete;

  std::vector<platform::DevicePointerSpeed> devices() override;
  std::optional<float> speed(uint32_t device) override;
  // True when the device and each of its mirrors took it.
  bool setSpeed(uint32_t device, float speed) override;

  // Gives each mirror its mouse's speed now and whenever the server's devices or a speed
  // change (on a connection and a thread of its own); false when the server offers no XInput 2.
  bool followMirrors();

 private:
  std::vector<x11_pointer_speeds::Pointer> pointers();
  void giveMirrorsTheirSpeeds();

  std::shared_ptr<X11Connection> connection_;
  std::filesystem::path sysfsRoot_;
  std::shared_ptr<X11Connection> events_;
  std::mutex lock;  // one writer at a time: a mirror never keeps a speed its mouse had before
};

}  // namespace corvane::live
