#pragma once
// The desktop's pointer settings on an X display whose input driver is libinput: each pointer
// device the server reads through it publishes its settings as device properties, which the
// desktop's settings write. Natural scrolling is the mice's "libinput Natural Scrolling
// Enabled" (a touchpad's own, which desktops set apart, does not count; libinput gives only
// touchpads "libinput Tapping Enabled"). A display whose pointers have no such property (another
// input driver, a virtual server) publishes none.
//
// Thread safety: every call may come from any thread (each asks the server, with one round trip
// per pointer).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopPointerSettings.h"

namespace corvane::live {

class X11Connection;

namespace x11_pointer_settings {

// What the server says of one of its pointer devices.
struct Pointer {
  std::string name;
  std::optional<bool> naturalScrolling;  // none: the device has no such property
  bool touchpad = false;
};

// The mice's natural scrolling: the first mouse, in the server's order, that publishes it.
std::optional<bool> naturalScrolling(const std::vector<Pointer>& pointers);

// The value of an 8-bit property reply (its bytes, header included): the first item, or none
// for a reply of another format, no items, or fewer bytes than it says.
std::optional<uint8_t> firstByte(const std::vector<uint8_t>& reply);

}  // namespace x11_pointer_settings

class X11PointerSettings final : public platform::DesktopPointerSettings {
 public:
  explicit X11PointerSettings(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}
  std::optional<bool> naturalScrolling() override;

 private:
  std::shared_ptr<X11Connection> connection_;
};

}  // namespace corvane::live
